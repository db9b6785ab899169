/*
 * Reads and writes the central library's tables for standards, windows, image records, part
 * numbers and customers. Rows belong to a customer number, board kind and Item, and values are
 * bound in the order of the statement's placeholders. Plain reads hand back a data packet that the
 * caller loads into a dataset. DeleteStandard and ImportStandard touch several tables and run in a
 * transaction, so a failure on the way rolls back their statements. The column tables near the top
 * drive both the check of an exchange file and the inserts made from it, which keeps the two in
 * step.
 */
#include "standards/PublicLibraryStore.h"

#include "foundation/HqmSqlLog.h"
#include "foundation/PublicHqm.h"
#include "foundation/SqlConnection.h"
#include "foundation/core/Rounding.h"
#include "foundation/store/DM.h"
#include "platform/dataset/ClientDataSet.h"
#include "platform/dataset/Field.h"
#include "platform/dataset/FieldValues.h"
#include "vision/Bitmap24.h"
#include "vision/PictureCodecs.h"

#include <QDate>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QVariantList>
#include <cmath>
#include <limits>
#include <optional>

namespace PublicLibraryStore {

namespace {

// A statement that appends this must bind the customer and then the kind at this point, since the
// placeholders are positional.
const QString kOfCustomerAndKind = QStringLiteral(" where CustomerNo = ? and PcbKind = ?");
// Declares the backslash that ContainsPattern writes as the escape character; a LIKE with such a
// pattern needs this clause behind it.
const QString kLikeEscape = QStringLiteral(" ESCAPE '\\'");

QString ConnectionOf(const QString &name)
{
    return name.isEmpty() ? TheDM().ConnHqm : name;
}

// A text as a bound value: an empty text is bound as "", never as null (the empty customer number
// is a customer of its own).
QVariant Text(const QString &text)
{
    return text.isNull() ? QVariant(QStringLiteral("")) : QVariant(text);
}

// Whether a query finds any row; nullopt when it failed. packet, when given, gets its rows.
std::optional<bool> FindsRows(TPublicHqm &hqm, const QString &statement, const QVariantList &values,
                              QByteArray *packet = nullptr)
{
    // The rows go into a local packet first, so the caller's packet is left alone when the query
    // or the loading fails.
    QByteArray rowsPacket;
    TClientDataSet rows;
    if (!hqm.GetRecodsetBase(statement, rowsPacket, values) || !rows.LoadFromBytes(rowsPacket))
        return std::nullopt;
    if (packet)
        *packet = rowsPacket;
    return !rows.IsEmpty();
}

QString Today()
{
    return QDate::currentDate().toString(QStringLiteral("yyyy/MM/dd"));
}

// The values of an exchange file's row as the import writes them: a missing value is 0 or the
// empty text, as the literal of the toolkit's field texts would be.
QVariant IntOf(const TField *f)
{
    return f->IsNull() ? 0 : f->AsInteger();
}
QVariant RealOf(const TField *f)
{
    return f->IsNull() ? 0.0 : f->AsFloat();
}
// A number as the field holds it: integer fields as integers, the others as reals.
QVariant NumberOf(const TField *f)
{
    // A null becomes 0 whatever the field's type, so the insert never binds a null for a number.
    if (f->IsNull())
        return 0;
    return f->DataType() == ftInteger ? QVariant(f->AsInteger()) : QVariant(f->AsFloat());
}
QVariant TextOf(const TField *f)
{
    return Text(f->AsString());
}
// The day of a date, as "yyyy/MM/dd": from a date field or a date text ("yyyy-mm-dd" or
// "yyyy/mm/dd" with an optional time); any other text stays as it is, a null value is empty.
QVariant DayOf(const TField *f)
{
    if (f->IsNull())
        return Text(QString());
    double dayNumber = 0;
    const bool isDate = f->DataType() == ftDateTime;
    if (isDate)
        dayNumber = f->AsDateTime();
    // Day numbers count from 30 December 1899 and the fraction is the time of day, which floor
    // drops: 2.75 becomes 2 and gives "1900/01/01".
    if (isDate || ParseDateTimeText(f->AsString(), dayNumber))
        return QDate(1899, 12, 30)
            .addDays(static_cast<qint64>(std::floor(dayNumber)))
            .toString(QStringLiteral("yyyy/MM/dd"));
    return Text(f->AsString());
}

// A column of a statement and how its value is taken from the file's field.
struct ColumnValue
{
    const char *name;
    // Null marks a column the file need not supply: ExchangeColumns leaves it out and the import
    // writes 0 for it.
    QVariant (*value)(const TField *);
};

// The window columns of PubStandardD an import writes from the file, in statement order; the
// statement adds GP, DeriveFlag (0) and puts the new id after StandardIdd.
const ColumnValue kWindowColumns[] = {
    {"StandardIdd", NumberOf}, {"ImgId", NumberOf}, {"CompDName", TextOf},      {"DLeft", NumberOf},
    {"DTop", NumberOf},        {"Jd", NumberOf},    {"StandardOrLink", TextOf}, {"CreateTime", DayOf},
};

// The image-record columns of PubStandardDImg from ImgId on, in statement order (GP is 0).
const ColumnValue kRecordColumns[] = {
    {"ImgId", NumberOf},
    {"ImgName", TextOf},
    {"IsBody", TextOf},
    {"InspectKind", TextOf},
    {"IcInspectLength", NumberOf},
    {"NeedInspect", TextOf},
    {"NGType", TextOf},
    {"GP", nullptr},
    {"PS", DayOf},
    {"NA", IntOf},
    {"NB", IntOf},
    {"Dx", RealOf},
    {"Dy", RealOf},
    {"Width1", IntOf},
    {"Height1", IntOf},
    {"StudyQty", IntOf},
    {"Dp", RealOf},
    {"DDP", RealOf},
    {"DPXS", RealOf},
    {"tyfz", RealOf},
    {"pjhd", RealOf},
    {"BGjz", RealOf},
    {"BGfc", RealOf},
    {"GRjz", RealOf},
    {"GRfc", RealOf},
    {"RectArea", IntOf},
    {"SnId", IntOf},
    {"R1", RealOf},
    {"R2", RealOf},
    {"G1", RealOf},
    {"G2", RealOf},
    {"B1", RealOf},
    {"B2", RealOf},
    {"XA", RealOf},
    {"XB", RealOf},
    {"TBN", IntOf},
    {"JX", TextOf},
    {"JDYZ", TextOf},
    {"ShortFx", IntOf},
    {"ShortFz", IntOf},
    {"DwkYn", TextOf},
    {"DwkL", IntOf},
    {"DwkT", IntOf},
    {"DwkW", IntOf},
    {"DwkH", IntOf},
    {"IsPublic", TextOf},
    {"JD", RealOf},
};

// A count of 3 gives "?, ?, ?" and a count of 0 an empty text, which is why PicturesOf handles an
// empty list itself.
QString Placeholders(int count)
{
    QStringList marks;
    for (int i = 0; i < count; ++i)
        marks << QStringLiteral("?");
    return marks.join(QStringLiteral(", "));
}

} // namespace

QStringList ExchangeColumns(ExchangeTable table)
{
    // These three form the key shared by the three tables. The names added below are the ones the
    // import reads by FieldByName, so a column newly read there from the file has to be listed
    // here as well.
    QStringList names{QStringLiteral("CustomerNo"), QStringLiteral("PcbKind"), QStringLiteral("Item")};
    switch (table) {
    case ExchangeTable::Standards:
        // StandardId serves to order the standards and to find their pictures; it is not stored,
        // because the insert assigns a new id. The other names are the fields ImportStandard
        // writes into PubStandardM.
        for (const char *name : {"mmvsp1", "StandardId", "CompTypeId", "CompGP", "CompName", "Width",
                                 "Height", "CompTypeName", "CompCategory", "Cost"})
            names << QString::fromLatin1(name);
        break;
    case ExchangeTable::Windows:
        for (const auto &column : kWindowColumns)
            names << QString::fromLatin1(column.name);
        break;
    case ExchangeTable::ImageRecords:
        names << QStringLiteral("StandardIdd");
        for (const auto &column : kRecordColumns)
            if (column.value)
                names << QString::fromLatin1(column.name);
        break;
    }
    return names;
}

QString ContainsPattern(const QString &text)
{
    // Makes the typed characters match literally anywhere in the column: "5%_A" becomes
    // "%5\%\_A%". An empty text would give "%%", which matches any text, so the callers leave out
    // the whole condition in that case.
    QString escaped;
    escaped.reserve(text.size() + 2);
    for (const QChar ch : text) {
        // "[" opens a character class in SQL Server's LIKE; escaped it is itself on both servers.
        if (ch == QLatin1Char('\\') || ch == QLatin1Char('%') || ch == QLatin1Char('_') ||
            ch == QLatin1Char('['))
            escaped += QLatin1Char('\\');
        escaped += ch;
    }
    return QLatin1Char('%') + escaped + QLatin1Char('%');
}

QVariant HowUmOf(const QVariant &mmvsp1)
{
    bool ok = false;
    const double pixelsPerMm = mmvsp1.isNull() ? 0.0 : mmvsp1.toDouble(&ok);
    if (!ok || pixelsPerMm == 0.0 || !std::isfinite(pixelsPerMm))
        return QVariant();
    const double um = 1000.0 / pixelsPerMm;
    // The range is tested before the rounding because a double beyond int cannot be converted to
    // one. In range, 50 pixels per mm give 20 and 400 give 2.5, rounded to the even 2.
    if (!std::isfinite(um) || um > std::numeric_limits<int>::max() || um < std::numeric_limits<int>::min())
        return QVariant();
    return RoundHalfEven(um);
}

void AppendRows(TClientDataSet &source, TClientDataSet &target,
                const std::function<void(TClientDataSet &source, TClientDataSet &target)> &fill)
{
    // Change logging is off while the rows go in, so they do not count as edits by the user, and
    // is then set back to what the caller had.
    const bool logging = target.LogChanges();
    target.SetLogChanges(false);
    for (source.First(); !source.Eof(); source.Next()) {
        target.Append();
        // Fields are matched by position, so target must begin with the columns of source in the
        // same order. It may have more behind them, which fill can set.
        for (int i = 0; i < source.FieldCount(); ++i)
            target.Fields(i)->SetValue(source.Fields(i)->Value());
        // Runs between Append and Post, while the new row is still open for writing and source
        // still stands on the row it came from.
        if (fill)
            fill(source, target);
        target.Post();
    }
    target.SetLogChanges(logging);
}

bool LoadStandardList(const QByteArray &packet, TClientDataSet &cdsM, QString *error)
{
    // The packet is unpacked into a local dataset first, so that the layout can be extended before
    // any row is stored. An unreadable packet leaves cdsM closed.
    TClientDataSet rows;
    if (!rows.LoadFromBytes(packet, error)) {
        cdsM.Close();
        return false;
    }
    cdsM.Close();
    cdsM.FieldDefs() = rows.FieldDefs();
    // HowUm goes behind the packet's own columns, which keeps the positions AppendRows relies on.
    // A packet that already has the column keeps it in place, and its values are worked out anew.
    const bool hadHowUm = cdsM.FieldDefs().IndexOf(QStringLiteral("HowUm")) >= 0;
    if (!hadHowUm)
        cdsM.FieldDefs().Add(QStringLiteral("HowUm"), ftInteger);
    if (!cdsM.CreateDataSet(error))
        return false;
    TField *howUm = cdsM.FieldByName(QStringLiteral("HowUm"));
    TField *source = rows.FindField(QStringLiteral("mmvsp1"));
    AppendRows(rows, cdsM, [&](TClientDataSet &, TClientDataSet &) {
        howUm->SetValue(HowUmOf(source ? source->Value() : QVariant()));
    });
    // Orders the list by type and then part number; First afterwards puts the cursor on the first
    // row of that order.
    cdsM.SetIndexFieldNames(QStringLiteral("CompTypeId;Item"));
    cdsM.First();
    return true;
}

Store::Store(const QString &connectionName) : m_connection(connectionName)
{
}

bool Store::Standards(const QString &c, const QString &k, QByteArray &packet, const QString &item,
                      const QString &name)
{
    QString statement = QStringLiteral("select * from vwPubStandardM") + kOfCustomerAndKind;
    QVariantList values{Text(c), Text(k)};
    if (!item.isEmpty()) {
        // The part number is searched among the numbers registered in PubStandardItem, so a
        // standard is also found by an additional number and not just by its own Item. The
        // subquery repeats the customer and kind, hence their second binding.
        statement += QStringLiteral(" and Item in (select Item from PubStandardItem") + kOfCustomerAndKind +
                     QStringLiteral(" and NewItem like ?") + kLikeEscape + QLatin1Char(')');
        values << Text(c) << Text(k) << ContainsPattern(item);
    }
    // Appended last, so its value is bound last; with both filters set, six values are bound.
    if (!name.isEmpty()) {
        statement += QStringLiteral(" and CompName like ?") + kLikeEscape;
        values << ContainsPattern(name);
    }
    return TPublicHqm(m_connection).GetRecodsetBase(statement, packet, values);
}

bool Store::Windows(const QString &c, const QString &k, QByteArray &packet, const QString &item)
{
    QString statement = QStringLiteral("select * from PubStandardD") + kOfCustomerAndKind;
    QVariantList values{Text(c), Text(k)};
    if (!item.isEmpty()) {
        // Unlike Standards, this compares the window's own Item and does not look through the
        // additional part numbers.
        statement += QStringLiteral(" and Item like ?") + kLikeEscape;
        values << ContainsPattern(item);
    }
    return TPublicHqm(m_connection).GetRecodsetBase(statement, packet, values);
}

bool Store::PartNumbers(const QString &c, const QString &k, QByteArray &packet)
{
    return TPublicHqm(m_connection)
        .GetRecodsetBase(QStringLiteral("select * from PubStandardItem") + kOfCustomerAndKind, packet,
                         {Text(c), Text(k)});
}

bool Store::Picture(const QString &c, const QString &k, const QString &item, QByteArray &jpeg)
{
    // Cleared first, so true with an empty jpeg tells the caller that the query worked but there
    // is no such standard, while false means the query or its packet failed.
    jpeg.clear();
    QByteArray packet;
    if (!TPublicHqm(m_connection)
             .GetRecodsetBase(QStringLiteral("select CustomerNo, PcbKind, Item, Img from PubStandardM") +
                                  kOfCustomerAndKind + QStringLiteral(" and Item = ?"),
                              packet, {Text(c), Text(k), Text(item)}))
        return false;
    TClientDataSet rows;
    if (!rows.LoadFromBytes(packet))
        return false;
    if (!rows.IsEmpty())
        jpeg = rows.FieldByName(QStringLiteral("Img"))->AsBytes();
    return true;
}

Store::AddResult Store::AddPartNumber(const QString &c, const QString &k, const QString &item,
                                      const QString &newItem)
{
    TPublicHqm hqm(m_connection);
    // Looks for the number among all standards of this customer and kind, so one registered to
    // another standard also counts as existing.
    const std::optional<bool> exists = FindsRows(hqm,
                                                 QStringLiteral("select * from PubStandardItem") +
                                                     kOfCustomerAndKind + QStringLiteral(" and NewItem = ?"),
                                                 {Text(c), Text(k), Text(newItem)});
    // A failed lookup must not pass for "not there", or the insert would go ahead without knowing
    // about a duplicate.
    if (!exists)
        return AddResult::Failed;
    if (*exists)
        return AddResult::Exists;
    return hqm.ExecuteBase(
               QStringLiteral(
                   "insert into PubStandardItem (CustomerNo, PcbKind, Item, NewItem) values (?, ?, ?, ?)"),
               {Text(c), Text(k), Text(item), Text(newItem)})
               ? AddResult::Added
               : AddResult::Failed;
}

Store::RemoveResult Store::RemovePartNumber(const QString &c, const QString &k, const QString &item,
                                            const QString &newItem)
{
    // The row in which NewItem equals Item is the standard's own number. It is refused before the
    // database is asked; DeleteStandard removes it along with the standard.
    if (newItem == item)
        return RemoveResult::OwnPartNumber;
    return TPublicHqm(m_connection)
                   .ExecuteBase(QStringLiteral("delete from PubStandardItem") + kOfCustomerAndKind +
                                    QStringLiteral(" and Item = ? and NewItem = ?"),
                                {Text(c), Text(k), Text(item), Text(newItem)})
               ? RemoveResult::Removed
               : RemoveResult::Failed;
}

bool Store::DeleteStandard(const QString &c, const QString &k, const QString &item, QString *error)
{
    QSqlDatabase db = SqlConnection::Database(ConnectionOf(m_connection));
    QString why;
    // Logs the reason, hands it to the caller and returns false. It does not roll back, so once
    // the transaction has begun that has to happen before this is called.
    auto fail = [&](const QString &reason) {
        why = reason;
        WriteHqmSqlError(QStringLiteral("Delete of public standard failed:") + why);
        if (error)
            *error = why;
        return false;
    };
    if (!db.isOpen())
        return fail(QStringLiteral("not connected"));
    if (!db.transaction())
        return fail(db.lastError().text());
    // Window, picture and part-number rows first, the standard itself last, so no statement
    // meets a row that refers to one already gone.
    const char *const tables[] = {"PubStandardItem", "PubStandardDImg", "PubStandardD", "PubStandardM"};
    for (const char *table : tables) {
        if (!SqlConnection::Run(db,
                                QStringLiteral("DELETE FROM ") + QString::fromLatin1(table) +
                                    kOfCustomerAndKind + QStringLiteral(" and Item = ?"),
                                &why, {Text(c), Text(k), Text(item)})) {
            db.rollback();
            return fail(why);
        }
    }
    if (!db.commit()) {
        // The error text is read before the rollback, which is a database call of its own and may
        // replace the last error.
        why = db.lastError().text();
        db.rollback();
        return fail(why);
    }
    return true;
}

bool Store::ImageRecords(const QString &c, const QString &k, QByteArray &packet)
{
    // Selecting all columns also brings the window pictures in ImgD, which ImportStandard stores
    // when the column is present.
    return TPublicHqm(m_connection)
        .GetRecodsetBase(QStringLiteral("select * from PubStandardDImg") + kOfCustomerAndKind, packet,
                         {Text(c), Text(k)});
}

bool Store::PicturesOf(const QList<qint64> &ids, QByteArray &packet)
{
    // Binds one value for each id, so a caller with many ids should ask in portions, as the export
    // does with its blocks. The rows come in no promised order and have to be matched by
    // StandardId.
    QVariantList values;
    for (const qint64 id : ids)
        values << id;
    // "in ()" is no SQL; no id asks for no row.
    const QString in = ids.isEmpty() ? QStringLiteral("NULL") : Placeholders(static_cast<int>(ids.size()));
    return TPublicHqm(m_connection)
        .GetRecodsetBase(QStringLiteral("SELECT StandardId, Img FROM PubStandardM WHERE StandardId in (") +
                             in + QLatin1Char(')'),
                         packet, values);
}

bool Store::EnsureImportCustomer(const QString &c)
{
    TPublicHqm hqm(m_connection);
    const std::optional<bool> exists = FindsRows(
        hqm, QStringLiteral("select CustomerNo, CustomerName from CustomerInfo where CustomerNo = ?"),
        {Text(c)});
    // Covers two outcomes in one return: false when the lookup failed, true when the customer is
    // already there.
    if (!exists || *exists)
        return exists.has_value();
    // The customer number is bound twice because it also serves as the name of the new customer.
    return hqm.ExecuteBase(QStringLiteral("INSERT INTO CustomerInfo (CustomerNo, CustomerName, CreateDate, "
                                          "Comment) VALUES (?, ?, ?, ?)"),
                           {Text(c), Text(c), Today(), QStringLiteral("FromImport")});
}

Store::ImportResult Store::ImportStandard(const QString &c, const QString &k, TClientDataSet &standard,
                                          TClientDataSet &windows, TClientDataSet &records,
                                          const QByteArray &jpeg, qint64 *newId, QString *error)
{
    QSqlDatabase db = SqlConnection::Database(ConnectionOf(m_connection));
    QString why;
    bool begun = false;
    // The common way out for failures: it rolls back if the transaction has begun, logs, reports
    // the reason and returns Failed. Before the transaction begins it can be used as well, since
    // begun is still false.
    auto fail = [&](const QString &reason) {
        if (begun)
            db.rollback();
        WriteHqmSqlError(QStringLiteral("Import of public standard failed:") + reason);
        if (error)
            *error = reason;
        return ImportResult::Failed;
    };
    if (!db.isOpen())
        return fail(QStringLiteral("not connected"));
    const SqlConnection::Dialect dialect = SqlConnection::DialectOf(db);
    try {
        const QString item = standard.FieldByName(QStringLiteral("Item"))->AsString();
        // The three key values stand first in the inserts below, so their value lists start from
        // this one.
        const QVariantList key{Text(c), Text(k), Text(item)};
        if (!db.transaction())
            return fail(db.lastError().text());
        begun = true;
        QSqlQuery query(db);
        if (!query.prepare(QStringLiteral("select CustomerNo, PcbKind, Item from PubStandardM") +
                           kOfCustomerAndKind + QStringLiteral(" and Item = ?")))
            return fail(query.lastError().text());
        for (const QVariant &value : key)
            query.addBindValue(value);
        if (!query.exec())
            return fail(query.lastError().text());
        if (query.next()) {
            // The result set is released before the transaction ends. Nothing has been written at
            // this point, so the rollback merely closes the transaction.
            query.finish();
            db.rollback();
            return ImportResult::Exists;
        }
        query.finish();

        // The id is taken by the insert itself, under the lock it holds until the commit, so two
        // imports at once cannot take the same one.
        const QString lockHint = dialect == SqlConnection::Dialect::SqlServer
                                     ? QStringLiteral(" WITH (UPDLOCK, HOLDLOCK)")
                                     : QString();
        auto field = [&](const char *name) { return standard.FieldByName(QString::fromLatin1(name)); };
        const QString today = Today();
        // The new id is one above the highest: 42 when that is 41, and 1 in an empty table, where
        // COALESCE turns the null maximum into 0. The database works it out, so StandardId has no
        // placeholder and no value in the list below.
        if (!SqlConnection::Run(
                db,
                QStringLiteral(
                    "INSERT INTO PubStandardM (CustomerNo, PcbKind, Item, mmvsp1, StandardId, CompTypeId, "
                    "BmpId, CompGP, CompPS, IsPublic, CompName, Width, Height, DwByBody, CompTypeName, "
                    "PublicStandardId, CompCategory, Cost, CreateTime) VALUES (?, ?, ?, ?, (SELECT "
                    "COALESCE(MAX(StandardId), 0) + 1 FROM PubStandardM") +
                    lockHint + QStringLiteral("), ?, 0, ?, ?, 'Y', ?, ?, ?, 'N', ?, 100000, ?, ?, ?)"),
                &why,
                {Text(c), Text(k), Text(item), NumberOf(field("mmvsp1")), TextOf(field("CompTypeId")),
                 NumberOf(field("CompGP")), today, TextOf(field("CompName")), NumberOf(field("Width")),
                 NumberOf(field("Height")), TextOf(field("CompTypeName")), NumberOf(field("CompCategory")),
                 NumberOf(field("Cost")), today}))
            return fail(why);
        // The id came from the database, so it is read back by the key inside the same
        // transaction. The window and record rows need it. The inner block ends the query before
        // the next statements run.
        qint64 id = 0;
        {
            QSqlQuery idQuery(db);
            idQuery.prepare(QStringLiteral("select StandardId from PubStandardM") + kOfCustomerAndKind +
                            QStringLiteral(" and Item = ?"));
            for (const QVariant &value : key)
                idQuery.addBindValue(value);
            if (!idQuery.exec() || !idQuery.next())
                return fail(idQuery.lastError().text());
            id = idQuery.value(0).toLongLong();
        }
        TPublicHqm hqm(m_connection);
        // The values must follow the order of the column names passed with them, separated by
        // semicolons in the same way. The window pictures append StandardIdd as a fourth part.
        const QString keyValues = c + QLatin1Char(';') + k + QLatin1Char(';') + item;
        Bitmap24 picture;
        // A missing or undecodable picture is passed over and the standard is added without one,
        // but a good picture that cannot be stored fails the whole standard.
        if (!jpeg.isEmpty() && DecodeJpeg(jpeg, picture) &&
            !hqm.UpdatePic(QStringLiteral("PubStandardM"), QStringLiteral("CustomerNo;PcbKind;Item"), jpeg,
                           QStringLiteral("Img"), keyValues))
            return fail(QStringLiteral("picture of ") + item + QStringLiteral(" not stored"));

        TField *windowItem = windows.FieldByName(QStringLiteral("Item"));
        // Needs windows sorted by Item: Locate goes to the first row of the part number and the
        // loop ends at the first row of another one. A standard without windows skips the block.
        if (windows.Locate(QStringLiteral("Item"), item)) {
            for (; !windows.Eof() && windowItem->AsString() == item; windows.Next()) {
                QVariantList values = key;
                for (const auto &column : kWindowColumns) {
                    values << column.value(windows.FieldByName(QString::fromLatin1(column.name)));
                    // The three key values and StandardIdd make four, so the new id goes in as the
                    // fifth value, where the statement expects StandardId. The size is past 4 from
                    // then on, so this happens once for each row.
                    if (values.size() == 4)
                        values << id;
                }
                if (!SqlConnection::Run(
                        db,
                        QStringLiteral(
                            "INSERT INTO PubStandardD (CustomerNo, PcbKind, Item, StandardIdd, "
                            "StandardId, ImgId, CompDName, DLeft, DTop, Jd, StandardOrLink, GP, "
                            "DeriveFlag, CreateTime) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, 0, 0, ?)"),
                        &why, values))
                    return fail(why);
            }
        }

        TField *recordItem = records.FieldByName(QStringLiteral("Item"));
        // ImgD is not a column the exchange file has to hold, so this may be null and the records
        // then come without learned pictures.
        TField *learned = records.FindField(QStringLiteral("ImgD"));
        QStringList recordNames;
        for (const auto &column : kRecordColumns)
            recordNames << QString::fromLatin1(column.name);
        // Names and placeholders come from kRecordColumns, and the values further down are
        // collected from it in the same order. The 5 stands for the three key columns, StandardIdd
        // and StandardId. The text is the same for all records, so it is built once.
        const QString recordInsert =
            QStringLiteral(
                "INSERT INTO PubStandardDImg (CustomerNo, PcbKind, Item, StandardIdd, StandardId, ") +
            recordNames.join(QStringLiteral(", ")) + QStringLiteral(") VALUES (") +
            Placeholders(5 + static_cast<int>(recordNames.size())) + QLatin1Char(')');
        if (records.Locate(QStringLiteral("Item"), item)) {
            for (; !records.Eof() && recordItem->AsString() == item; records.Next()) {
                const TField *standardIdd = records.FieldByName(QStringLiteral("StandardIdd"));
                QVariantList values = key;
                values << NumberOf(standardIdd) << id;
                // A column without a value function, here GP, gets 0 and is not looked up in the
                // file, which may lack it.
                for (const auto &column : kRecordColumns)
                    values << (column.value
                                   ? column.value(records.FieldByName(QString::fromLatin1(column.name)))
                                   : QVariant(0));
                if (!SqlConnection::Run(db, recordInsert, &why, values))
                    return fail(why);
                // Image records of one window share the key of the picture store: each picture
                // stored replaces the previous one for all of them, none is left without one.
                Bitmap24 windowPicture;
                // Follows the insert because the picture is written into a row that must already
                // exist. A null, undecodable or zero-sized picture leaves the record without one
                // and the import goes on; a failure to store a good one rolls back the standard.
                if (learned && !learned->IsNull() && DecodeBmp(learned->AsBytes(), windowPicture) &&
                    windowPicture.Width() > 0 && windowPicture.Height() > 0 &&
                    !hqm.UpdatePicBitmap(QStringLiteral("PubStandardDImg"),
                                         QStringLiteral("CustomerNo;PcbKind;Item;StandardIdd"), windowPicture,
                                         QStringLiteral("ImgD"),
                                         keyValues + QLatin1Char(';') + standardIdd->AsString(),
                                         TPublicHqm::PictureRows::Every))
                    return fail(QStringLiteral("window picture of ") + item + QStringLiteral(" not stored"));
            }
        }
        if (!db.commit())
            return fail(db.lastError().text());
        // Nothing is left to roll back after the commit. newId is set from here on, so the caller
        // never receives the id of a standard that was rolled back.
        begun = false;
        if (newId)
            *newId = id;
        return ImportResult::Imported;
    } catch (const std::exception &e) {
        // An exception from any step above takes the same way out, so the caller gets Failed and
        // no transaction stays open for the next standard.
        return fail(QString::fromUtf8(e.what()));
    }
}

bool Store::Customers(QByteArray &packet, bool *seeded)
{
    if (seeded)
        *seeded = false;
    TPublicHqm hqm(m_connection);
    const QString select = QStringLiteral("SELECT * FROM CustomerInfo");
    const std::optional<bool> any = FindsRows(hqm, select, {}, &packet);
    // A failed query returns false. A table with customers returns true, and FindsRows has already
    // put its rows into packet.
    if (!any || *any)
        return any.has_value();
    // Only into a table that is still empty: another station may have added a customer since.
    if (!hqm.ExecuteBase(
            QStringLiteral("INSERT INTO CustomerInfo (CustomerNo, CustomerName, CreateDate, Comment) "
                           "SELECT ?, ?, ?, ? WHERE NOT EXISTS (SELECT 1 FROM CustomerInfo)"),
            {QStringLiteral("NEW"), Text(QString()), Today(), Text(QString())}))
        return false;
    if (seeded)
        *seeded = true;
    // Read again because packet still holds the empty result from before the insert. If another
    // station added a customer first, the insert adds nothing and this returns that station's row.
    return hqm.GetRecodsetBase(select, packet);
}

} // namespace PublicLibraryStore
