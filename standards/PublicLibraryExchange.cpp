/*
 * Carries a customer's public standards out of one library into a file and back into another.
 * Export writes three tables and then the pictures in blocks, while Import checks all of these
 * before it passes the standards one by one to the store. Both number the standards in ascending
 * StandardId, and that shared numbering decides which block holds a picture, so neither order may
 * change alone. The scratch dataset is a work area that both leave closed. Failures inside come as
 * exceptions or through Fail, and leave as false with a reason.
 */
#include "standards/PublicLibraryExchange.h"

#include "foundation/PublicHqm.h"
#include "foundation/core/UiPump.h"
#include "foundation/store/MulFile.h"
#include "platform/dataset/ClientDataSet.h"
#include "platform/dataset/Field.h"
#include "platform/storage/SafeFileReplace.h"
#include "standards/PubStandardQuery.h"
#include "standards/PublicLibraryStore.h"
#include "vision/Bitmap24.h"
#include "vision/PictureCodecs.h"

#include <QFileInfo>
#include <QLoggingCategory>

#include <exception>

Q_LOGGING_CATEGORY(lcExchange, "aoi.standards")

namespace PublicLibraryExchange {

namespace {

using PublicLibraryStore::ExchangeColumns;
using PublicLibraryStore::ExchangeTable;
using PublicLibraryStore::Store;

const QString kStandards = QStringLiteral("PubStandardM");
const QString kWindows = QStringLiteral("PubStandardD");
const QString kRecords = QStringLiteral("PubStandardDImg");
const QString kStandardId = QStringLiteral("StandardId");
const QString kImg = QStringLiteral("Img");

// Stores the reason, if the caller wants one, and returns false so that a check can fail in a
// single return statement.
bool Fail(QString *error, const QString &reason)
{
    if (error)
        *error = reason;
    return false;
}

// The stream of the standards: the list's columns but the calculated HowUm, without the pictures,
// which travel in the blocks.
bool StandardsStream(TClientDataSet &all, TClientDataSet &stream, QString *error)
{
    stream.Close();
    stream.FieldDefs().Clear();
    // Maps a stream column to its list column, because leaving out HowUm shifts those behind it:
    // with HowUm at index 3, stream column 3 is list column 4.
    std::vector<int> columns;
    for (int i = 0; i < all.FieldCount(); ++i) {
        const TField *f = all.Fields(i);
        if (f->FieldName().compare(QStringLiteral("HowUm"), Qt::CaseInsensitive) == 0)
            continue;
        stream.FieldDefs().Add(f->FieldName(), f->DataType(), f->Size());
        columns.push_back(i);
    }
    if (!stream.CreateDataSet(error))
        return false;
    stream.SetLogChanges(false);
    for (all.First(); !all.Eof(); all.Next()) {
        stream.Append();
        for (size_t c = 0; c < columns.size(); ++c) {
            const TField *from = all.Fields(columns[c]);
            // The Img column stays in the layout but null. Import later puts the picture into this
            // same column for the standards it added.
            if (from->FieldName().compare(kImg, Qt::CaseInsensitive) != 0)
                stream.Fields(static_cast<int>(c))->SetValue(from->Value());
        }
        stream.Post();
    }
    return true;
}

// Loads a stream through the scratch dataset into target, a table of its own; the scratch dataset
// is emptied and closed again. False with the reason when the stream is missing or lacks columns.
bool LoadThroughScratch(TMulFile &file, const QString &stream, const QStringList &columns,
                        TClientDataSet &scratch, TClientDataSet &target, QString *error)
{
    const bool loaded = file.LoadDataSet(stream, scratch);
    if (loaded)
        target.CopyDataFrom(scratch);
    // Closed before either return, so a missing stream and a loaded one leave scratch in the same
    // state.
    scratch.Close();
    if (!loaded)
        return Fail(error, QStringLiteral("table %1 is missing").arg(stream));
    // Checking the columns here lets the import use FieldByName on them later without finding one
    // absent halfway through its writing.
    for (const QString &column : columns)
        if (!target.FindField(column))
            return Fail(error, QStringLiteral("table %1 has no column %2").arg(stream, column));
    return true;
}

// Number of standards in the block that ends at the named number.
int BlockRows(int number, int count)
{
    // With 120 standards the rest is 20, so the block ending at 100 holds 50 and the one ending at
    // 120 holds 20. With 100 standards the rest is 0 and the last block is a full one.
    const int rest = count % kBlockSize;
    return number == count && rest != 0 ? rest : kBlockSize;
}

QString ErrorOf(const std::exception &e)
{
    return QString::fromUtf8(e.what());
}

} // namespace

QString ExchangeFileName(const QString &chosen)
{
    // Just the file name is looked at, not its folder: "parts" inside a folder named DBS still
    // gets the ending.
    if (QFileInfo(chosen).fileName().toUpper().contains(QLatin1String("DBS")))
        return chosen;
    return chosen + QStringLiteral(".DBS");
}

QString PictureBlockName(int number, int count)
{
    // Rounds up to the end of the block, then caps it at the count. For 120 standards, number 51
    // gives 100 and "ImgM100", while number 101 gives 150, capped to "ImgM120".
    const int blockEnd = (number + kBlockSize - 1) / kBlockSize * kBlockSize;
    return QStringLiteral("ImgM") + QString::number(std::min(blockEnd, count));
}

QStringList PictureBlockNames(int count)
{
    QStringList names;
    // Steps through the first number of each block, 1, 51, 101 and so on; a count of 0 gives no
    // names.
    for (int number = 1; number <= count; number += kBlockSize)
        names << PictureBlockName(number, count);
    return names;
}

bool Export(const QString &fileName, TClientDataSet &list, TClientDataSet &windows, TClientDataSet &records,
            TClientDataSet &scratch, Store &store, const Progress &progress, QString *error)
{
    if (!list.Active() || list.IsEmpty())
        return Fail(error, QStringLiteral("no standards are listed"));
    // The first listed standard decides whose image records are exported. This moves the caller's
    // cursor.
    list.First();
    const QString c = list.FieldByName(QStringLiteral("CustomerNo"))->AsString();
    const QString k = list.FieldByName(QStringLiteral("PcbKind"))->AsString();
    QByteArray packet;
    QString why;
    if (!store.ImageRecords(c, k, packet) || !records.LoadFromBytes(packet, &why))
        return Fail(error, QStringLiteral("the image records cannot be read: ") + why);

    SafeFileReplace save(fileName);
    if (!save.Begin(&why))
        return Fail(error, why);
    bool written = false;
    try {
        // The file object lives inside the try block, so it is destroyed before Commit puts the
        // temporary file in place.
        TMulFile file(save.TempFileName(), true);
        // Every loaded standard, whatever the type tree shows: the copy has no master range.
        TClientDataSet all;
        if (!all.LoadFromBytes(list.SaveToBytes(), &why))
            throw StorageError(why);
        TClientDataSet standards;
        if (!StandardsStream(all, standards, &why))
            throw StorageError(why);
        if (!file.SaveDataSet(kStandards, standards))
            throw StorageError(QStringLiteral("table %1 not written").arg(kStandards));
        if (!file.SaveDataSet(kWindows, windows))
            throw StorageError(QStringLiteral("the window list is not loaded"));
        if (!file.SaveDataSet(kRecords, records))
            throw StorageError(QStringLiteral("table %1 not written").arg(kRecords));

        // The walk needs ascending StandardId, since the import numbers the standards in that
        // order to find the blocks. Sorting the scratch copy leaves the caller's list in its own
        // order.
        scratch.CopyDataFrom(all);
        scratch.SetIndexFieldNames(kStandardId);
        const int count = scratch.RecordCount();
        QList<qint64> ids;
        int number = 0;
        // Writes the pictures of the collected ids under the name of the block that number has
        // reached, then empties the list for the next block. It throws on failure, so the catch
        // below ends the export.
        auto writeBlock = [&] {
            TClientDataSet block;
            if (!store.PicturesOf(ids, packet) || !block.LoadFromBytes(packet, &why))
                throw StorageError(QStringLiteral("the pictures cannot be read: ") + why);
            if (!file.SaveDataSet(PictureBlockName(number, count), block))
                throw StorageError(
                    QStringLiteral("block %1 not written").arg(PictureBlockName(number, count)));
            ids.clear();
        };
        TField *id = scratch.FieldByName(kStandardId);
        for (scratch.First(); !scratch.Eof(); scratch.Next()) {
            // A standard without an id is counted too, though it brings no picture. Otherwise the
            // numbers behind it would differ from those the import counts.
            ++number;
            if (progress)
                progress(number, count);
            if (!id->IsNull())
                ids << static_cast<qint64>(id->AsFloat());
            if (number % kBlockSize == 0) {
                UiPump::ProcessPendingMessages();
                writeBlock();
            }
        }
        // Writes the remainder: 120 standards leave 20 for here after the blocks at 50 and 100,
        // and 100 standards leave none.
        if (count % kBlockSize != 0)
            writeBlock();
        written = true;
    } catch (const std::exception &e) {
        why = ErrorOf(e);
    }
    scratch.SetIndexFieldNames(QString());
    scratch.Close();
    // Commit is not reached unless the last block was written, so an incomplete file never
    // replaces the old one.
    if (!written || !save.Commit(&why)) {
        qCWarning(lcExchange).noquote() << "exchange file" << fileName << "not written:" << why;
        return Fail(error, why);
    }
    return true;
}

bool Import(const QString &fileName, TClientDataSet &list, TClientDataSet &windows, TClientDataSet &records,
            TClientDataSet &scratch, Store &store, const Progress &progress, ImportReport &report,
            QString *error)
{
    report = ImportReport();
    QString why;
    try {
        TMulFile file(fileName, false);
        TClientDataSet standards, windowRows, recordRows;
        if (!LoadThroughScratch(file, kStandards, ExchangeColumns(ExchangeTable::Standards), scratch,
                                standards, error) ||
            !LoadThroughScratch(file, kWindows, ExchangeColumns(ExchangeTable::Windows), scratch, windowRows,
                                error) ||
            !LoadThroughScratch(file, kRecords, ExchangeColumns(ExchangeTable::ImageRecords), scratch,
                                recordRows, error))
            return false;
        const int count = standards.RecordCount();
        if (count == 0)
            return Fail(error, QStringLiteral("the file holds no standards"));
        // Every block the standards need, with no more rows than the standards it covers, before
        // anything is written.
        for (const QString &name : PictureBlockNames(count)) {
            TClientDataSet block;
            if (!file.LoadDataSet(name, block))
                return Fail(error, QStringLiteral("picture block %1 is missing").arg(name));
            if (!block.FindField(kStandardId) || !block.FindField(kImg))
                return Fail(error, QStringLiteral("picture block %1 has no StandardId or Img").arg(name));
            // The number behind "ImgM" is the block's last standard: "ImgM120" of 120 standards
            // may hold at most 20 rows.
            if (block.RecordCount() > BlockRows(name.mid(4).toInt(), count))
                return Fail(error,
                            QStringLiteral("picture block %1 holds more pictures than standards").arg(name));
        }

        // Customer and board kind are taken from the first row and used for all standards of the
        // file.
        standards.First();
        const QString c = standards.FieldByName(QStringLiteral("CustomerNo"))->AsString();
        const QString k = standards.FieldByName(QStringLiteral("PcbKind"))->AsString();
        if (!store.EnsureImportCustomer(c))
            return Fail(error, QStringLiteral("customer %1 cannot be added").arg(c));

        standards.SetIndexFieldNames(kStandardId);
        // ImportStandard finds the first row of a part number and walks on until the number
        // changes, so rows of one Item must lie together.
        windowRows.SetIndexFieldNames(QStringLiteral("Item;StandardIdd"));
        recordRows.SetIndexFieldNames(QStringLiteral("Item;StandardIdd"));
        TField *item = standards.FieldByName(QStringLiteral("Item"));
        TField *fileId = standards.FieldByName(kStandardId);
        // Img is not among the columns checked above, so this may be null and is tested before
        // use.
        TField *picture = standards.FindField(kImg);
        TClientDataSet block;
        QString blockName;
        const QString exists = TPublicHqm().GetHqmText(QStringLiteral("S2189"));
        int number = 0;
        for (standards.First(); !standards.Eof(); standards.Next()) {
            ++number;
            if (progress)
                progress(number, count);
            UiPump::ProcessPendingMessages();
            const QString name = PictureBlockName(number, count);
            // A block is loaded again when the numbering enters it and then kept for its up to 50
            // standards. The picture is looked up by id, so the row order inside the block does
            // not matter.
            if (name != blockName) {
                file.LoadDataSet(name, block);
                blockName = name;
            }
            QByteArray jpeg;
            if (!fileId->IsNull() && block.Locate(kStandardId, fileId->Value()))
                jpeg = block.FieldByName(kImg)->AsBytes();
            Bitmap24 decoded;
            if (!jpeg.isEmpty() && !DecodeJpeg(jpeg, decoded))
                jpeg.clear(); // not a picture: the standard comes without one
            const QString partNumber = item->AsString();
            switch (store.ImportStandard(c, k, standards, windowRows, recordRows, jpeg, nullptr, &why)) {
            case Store::ImportResult::Imported:
                ++report.imported;
                // Puts the picture into the row in memory so that the list loaded at the end shows
                // it. The sort field StandardId is untouched, so the row keeps its place in the
                // walk.
                if (picture && !jpeg.isEmpty()) {
                    standards.Edit();
                    picture->SetAsBytes(jpeg);
                    standards.Post();
                }
                break;
            case Store::ImportResult::Exists:
                ++report.skipped;
                report.messages << exists + partNumber;
                break;
            case Store::ImportResult::Failed:
                ++report.failed;
                report.messages << PubStandardQuery::Text(QStringLiteral("ImportFailed")) + partNumber;
                qCWarning(lcExchange).noquote() << "standard" << partNumber << "not imported:" << why;
                break;
            }
        }

        standards.SetIndexFieldNames(QString());
        // The lists are replaced only after the loop has ended. LoadStandardList works out HowUm
        // again, which the stream does not carry.
        if (!PublicLibraryStore::LoadStandardList(standards.SaveToBytes(), list, &why) ||
            !windows.LoadFromBytes(windowRows.SaveToBytes(), &why) ||
            !records.LoadFromBytes(recordRows.SaveToBytes(), &why))
            return Fail(error, why);
        windows.SetIndexFieldNames(QStringLiteral("Item;StandardIdd"));
        records.SetIndexFieldNames(QStringLiteral("Item;StandardIdd"));
    } catch (const std::exception &e) {
        // An exception can come while scratch is still loaded, so it is closed here. Standards
        // already committed by the loop stay in the library.
        scratch.Close();
        return Fail(error, ErrorOf(e));
    }
    return true;
}

} // namespace PublicLibraryExchange
