/*
 * Copies component standards between a station's own tables and a shared library database, in both
 * directions. An upload reads one local standard through a prepared view of its master, window and
 * image tables and writes it to the library inside a single transaction. An import first copies
 * library rows into scratch tables and then builds a new standard from them under fresh ids. Both
 * directions gather the windows by image id before they walk the image records, because a window
 * belongs to the image record whose id it carries. The standard id argument goes in as the
 * source's id and, on success, comes back as the id of the new copy.
 */
#include "foundation/PublicLibrary.h"

#include "foundation/HqmSqlLog.h"
#include "foundation/ImageHelpers.h"
#include "foundation/PublicFunc.h"
#include "foundation/PublicHqm.h"
#include "foundation/SqlConnection.h"
#include "foundation/StartupData.h"
#include "foundation/core/DateTime.h"
#include "foundation/core/Dialogs.h"
#include "foundation/core/MessageFormat.h"
#include "foundation/core/Rounding.h"
#include "foundation/store/DM.h"
#include "foundation/store/RowAccess.h"
#include "foundation/store/SideDataManage.h"
#include "foundation/store/dsCompType.h"
#include "foundation/store/dsStandardD.h"
#include "foundation/store/dsStandardImg.h"
#include "foundation/store/dsStandardM.h"
#include "platform/dataset/DataSource.h"
#include "vision/Bitmap24.h"
#include "vision/LearnedImage.h"
#include "vision/PictureCodecs.h"
#include "vision/WindowCutting.h"

#include <QDate>
#include <QLoggingCategory>
#include <QSqlError>
#include <QSqlQuery>
#include <QStringList>
#include <QVariant>
#include <algorithm>
#include <map>
#include <vector>

Q_DECLARE_LOGGING_CATEGORY(lcSql)

namespace PublicLibrary {

namespace {

// On import, a window whose StandardOrLink holds this text causes an image record to be written; a
// window with another text only gets a window row.
const QString kRegister = QStringLiteral("Register");

// The prepared view of one standard in a set of standard tables (master row located, windows and
// image records filtered to the standard and ordered by image), and at the end the tables as the
// rest of the program expects them: filters and links dropped, the usual orders, the remembered
// master links, window and scroll handlers back, on the first window.
class SourceTables
{
public:
    SourceTables(TdsStandardM &m, TdsStandardD &d, TdsStandardImg &img, int standardId)
        : m_m(m), m_d(d), m_img(img)
    {
        if (!m.HasRecords())
            return;
        // The master moves only when its current row is not already the wanted standard. If the
        // standard can't be found, both flags stay false, so the destructor touches nothing and
        // the caller sees Located() as false.
        int current = 0;
        if ((!m.GetStandardID(current) || current != standardId) &&
            !m.Locate(QStringLiteral("StandardId"), standardId))
            return;
        // Everything the destructor puts back is saved here, before the first change: the window
        // position, both master links and both scroll handlers. Reading the links after they are
        // cleared below would lose them for the rest of the program.
        m_mark = d.GetBookmark();
        d.GetMaster(m_dMaster, m_dMasterFields);
        img.GetMaster(m_imgMaster, m_imgMasterFields);
        m_before = d.DataSet().BeforeScroll();
        m_after = d.DataSet().AfterScroll();
        // The handlers come off before filters, orders and positions change, so walking the
        // windows for a copy does not run code meant for a user's scrolling.
        d.DataSet().SetBeforeScroll({});
        d.DataSet().SetAfterScroll({});
        m_prepared = true;
        const QString filter = QStringLiteral("StandardID=%1").arg(standardId);
        // With the links gone, the filter alone decides which rows are visible; standard 12 gives
        // "StandardID=12" on both tables, wherever the master's current row is.
        d.SetMaster(nullptr, QString());
        img.SetMaster(nullptr, QString());
        img.SetFilter(filter);
        d.SetFilter(filter);
        img.SetIndexFieldNames(QStringLiteral("StandardID;ImgID"));
        d.SetIndexFieldNames(QStringLiteral("StandardID;ImgID;StandardIDD"));
        m_located = true;
    }
    ~SourceTables()
    {
        // The destructor runs on every way out of the copying functions, early returns included.
        // The tables are held by reference, so they must outlive this object.
        if (!m_prepared)
            return;
        m_d.SetFilter(QString());
        m_img.SetFilter(QString());
        m_d.SetMaster(nullptr, QString());
        m_img.SetMaster(nullptr, QString());
        m_m.SetIndexFieldNames(QStringLiteral("StandardID"));
        m_d.SetIndexFieldNames(QStringLiteral("StandardID;StandardIDD"));
        m_img.SetIndexFieldNames(QStringLiteral("ImgID"));
        m_img.SetMaster(m_imgMaster, m_imgMasterFields);
        m_d.SetMaster(m_dMaster, m_dMasterFields);
        if (!m_mark.IsEmpty())
            m_d.GotoBookmark(m_mark, true);
        // The handlers return after the jump to the bookmark but before First, so the jump is made
        // without them and the final move is made with them in place.
        m_d.DataSet().SetBeforeScroll(m_before);
        m_d.DataSet().SetAfterScroll(m_after);
        m_d.First();
    }
    // A second instance holding the same saved state would restore the tables twice, so copying is
    // ruled out.
    SourceTables(const SourceTables &) = delete;
    SourceTables &operator=(const SourceTables &) = delete;

    bool Located() const { return m_located; }

private:
    TdsStandardM &m_m;
    TdsStandardD &m_d;
    TdsStandardImg &m_img;
    bool m_prepared = false;
    bool m_located = false;
    TBookmark m_mark;
    TDataSource *m_dMaster = nullptr;
    TDataSource *m_imgMaster = nullptr;
    QString m_dMasterFields;
    QString m_imgMasterFields;
    TDataSetScrollQuery m_before;
    TDataSetNotifyEvent m_after;
};

// One window of a standard as read from the window table.
struct WindowRow
{
    int standardIdd = 0;
    int imgId = 0;
    int left = 0;
    int top = 0;
    int angle = 0;
    QString compDName;
    QString standardOrLink;
    int gp = 0;
    bool derived = false;
    double createTime = 0;
};

// The windows of the filtered window table, by image id, in StandardIDD order.
std::map<int, std::vector<WindowRow>> ReadWindows(TdsStandardD &d)
{
    std::map<int, std::vector<WindowRow>> windows;
    // The window table is left past its last row. An image id without windows gets no entry at
    // all, so callers look ids up with find and treat a miss as "no windows".
    for (d.First(); !d.Eof(); d.Next()) {
        WindowRow w;
        int standardId = 0;
        d.GetStandardIdIdd(standardId, w.standardIdd);
        d.GetImgPlacement(w.imgId, w.left, w.top, w.angle);
        d.GetNameAndLink(w.compDName, w.standardOrLink);
        d.GetGP(w.gp);
        d.GetDeriveFlag(w.derived);
        d.GetCreateTime(w.createTime);
        windows[w.imgId].push_back(w);
    }
    return windows;
}

QString DateText(const QDate &date)
{
    return date.toString(QStringLiteral("yyyy/MM/dd"));
}

QVariant DayText(double day)
{
    // Zero or a negative number means no date and becomes a typed null string, so the column is
    // bound as NULL. For a real day the fraction that carries the time is dropped.
    if (day <= 0)
        return QVariant(QMetaType::fromType<QString>());
    return DateText(DateTimeToQt(day).date());
}

// A date of the library ("yyyy/mm/dd", or a server's date-time text) as a day number; 0 when none.
double DayOf(const QVariant &value)
{
    if (value.isNull())
        return 0;
    // A value that is already numeric is taken as the day number itself; only other types go
    // through the text patterns.
    if (value.metaType().id() == QMetaType::Double || value.metaType().id() == QMetaType::Int)
        return value.toDouble();
    // Only the first ten characters count, so "2024-03-05 14:20:00" is cut to "2024-03-05"; the
    // slash pattern rejects it and the dash pattern accepts it. Text that fits neither pattern
    // gives 0.
    const QString text = value.toString().trimmed();
    for (const QString &pattern : {QStringLiteral("yyyy/MM/dd"), QStringLiteral("yyyy-MM-dd")}) {
        const QDate date = QDate::fromString(text.left(10), pattern);
        if (date.isValid())
            return EncodeDate(date.year(), date.month(), date.day());
    }
    return 0;
}

} // namespace

// Rows are appended, so whatever the target already holds stays. Columns are paired by name rather
// than by position, which lets a query result with a different column order or extra columns feed
// a table. An empty take function accepts every row.
void CopyRowsByName(TClientDataSet &source, TClientDataSet &target, bool datesFromText,
                    const std::function<bool(TClientDataSet &)> &take)
{
    if (!source.Active() || !target.Active())
        return;
    const int fieldCount = target.FieldCount();
    // The pairing is worked out once, before the row loop. A null entry marks a target field for
    // which the source has no column.
    std::vector<const TField *> from(fieldCount, nullptr);
    for (int i = 0; i < fieldCount; ++i)
        from[i] = source.FindField(target.Fields(i)->FieldName());
    // The source is walked to its end, so its position is remembered here and restored after the
    // loop.
    const TBookmark mark = source.GetBookmark();
    for (source.First(); !source.Eof(); source.Next()) {
        // The test sees the source standing on the row in question, before a target row is begun,
        // so a refused row leaves no half-made record.
        if (take && !take(source))
            continue;
        target.Append();
        for (int i = 0; i < fieldCount; ++i) {
            TField *to = target.Fields(i);
            if (!from[i] || from[i]->IsNull())
                continue;
            // A value the target field refuses costs only that field: it is cleared, and the row
            // is still posted with its other values. Posting lies outside the try, so an error
            // there goes to the caller.
            try {
                if (datesFromText && to->DataType() == ftDateTime)
                    to->SetAsDateTime(DayOf(from[i]->Value()));
                else
                    to->SetValue(from[i]->Value());
            } catch (const EDatabaseError &) {
                to->Clear();
            }
        }
        target.Post();
    }
    if (!mark.IsEmpty())
        source.GotoBookmark(mark);
}

namespace {

// The columns of PubStandardDImg taken from the image record's field of the same name.
const char *const kRecordColumns[] = {
    "ImgName",     "IsBody",   "InspectKind", "IcInspectLength",
    "NeedInspect", "NGType",   "GP",          "NA",
    "NB",          "Dx",       "Dy",          "Width1",
    "Height1",     "StudyQty", "Dp",          "DDP",
    "DPXS",        "tyfz",     "pjhd",        "BGjz",
    "BGfc",        "GRjz",     "GRfc",        "SnId",
    "R1",          "R2",       "G1",          "G2",
    "B1",          "B2",       "XA",          "XB",
    "TBN",         "JX",       "JDYZ",        "ShortFx",
    "ShortFz",     "DwkYn",    "DwkL",        "DwkT",
    "DwkW",        "DwkH",     "IsPublic",    "JD",
    "EzImg",       "img",
};

QVariant FieldOrNull(const TDataSetRW &table, const QString &name)
{
    // A missing column yields an invalid QVariant, which tests as null just like an empty field.
    // Callers can therefore name columns that not every table has, and an upload binds NULL for
    // them. The table must stand on the wanted row.
    const TField *field = table.DataSet().FindField(name);
    return field ? field->Value() : QVariant();
}

// The statements of one upload, all on one connection inside one transaction; the first failure is
// kept and every later statement is skipped.
class Statements
{
public:
    explicit Statements(QSqlDatabase &db) : m_db(db) {}

    // The error text doubles as the state: empty means that no statement has failed so far.
    bool Ok() const { return m_error.isEmpty(); }
    const QString &Error() const { return m_error; }

    bool Exec(const QString &statement, const QVariantList &values = {})
    {
        if (!Ok())
            return false;
        QSqlQuery query(m_db);
        if (!query.prepare(statement) || !Bind(query, values) || !query.exec()) {
            // The statement is appended even if the driver gives no message, so the text can't be
            // empty after a failure and Ok() is sure to turn false.
            m_error = query.lastError().text() + QStringLiteral(" in: ") + statement;
            return false;
        }
        return true;
    }
    // The first column of the first row; null when there is none or it failed.
    QVariant Value(const QString &statement, const QVariantList &values = {})
    {
        // Null can mean no row, a NULL in the column or a failure, now or earlier, so a caller
        // that must tell these apart has to ask Ok() as well.
        if (!Ok())
            return QVariant();
        QSqlQuery query(m_db);
        query.setForwardOnly(true);
        if (!query.prepare(statement) || !Bind(query, values) || !query.exec()) {
            m_error = query.lastError().text() + QStringLiteral(" in: ") + statement;
            return QVariant();
        }
        return query.next() ? query.value(0) : QVariant();
    }

private:
    static bool Bind(QSqlQuery &query, const QVariantList &values)
    {
        // Binding is positional: the values must be listed in the order of the question marks. The
        // constant true lets this call stand between prepare and exec in one condition.
        for (const QVariant &value : values)
            query.addBindValue(value);
        return true;
    }
    QSqlDatabase &m_db;
    QString m_error;
};

// A write transaction taken at once: on the embedded database BEGIN IMMEDIATE takes the write lock
// before anything is read, so the library id read inside cannot be read by another station before
// this one's insert. Rolled back unless committed.
class WriteTransaction
{
public:
    explicit WriteTransaction(QSqlDatabase &db)
        : m_db(db), m_native(db.driverName() == QLatin1String("QSQLITE"))
    {
        // The embedded database is driven by plain statements here, and Commit and Rollback follow
        // the same flag, so Qt is not asked to end a transaction that it did not begin.
        if (m_native) {
            QSqlQuery query(m_db);
            m_open = query.exec(QStringLiteral("BEGIN IMMEDIATE"));
            if (!m_open)
                m_error = query.lastError().text();
        } else {
            m_open = m_db.transaction();
            if (!m_open)
                m_error = m_db.lastError().text();
        }
    }
    // An early return from the upload, whatever its cause, ends here, so none of its statements
    // stays in the library.
    ~WriteTransaction()
    {
        if (m_open)
            Rollback();
    }
    WriteTransaction(const WriteTransaction &) = delete;
    WriteTransaction &operator=(const WriteTransaction &) = delete;

    bool Open() const { return m_open; }
    const QString &Error() const { return m_error; }
    bool Commit()
    {
        bool ok = false;
        if (m_native) {
            QSqlQuery query(m_db);
            ok = query.exec(QStringLiteral("COMMIT"));
            if (!ok)
                m_error = query.lastError().text();
        } else {
            ok = m_db.commit();
            if (!ok)
                m_error = m_db.lastError().text();
        }
        // After a failed commit m_open stays true, and the destructor then rolls the transaction
        // back.
        if (ok)
            m_open = false;
        return ok;
    }
    void Rollback()
    {
        if (m_native) {
            QSqlQuery query(m_db);
            query.exec(QStringLiteral("ROLLBACK"));
        } else {
            m_db.rollback();
        }
        m_open = false;
    }

private:
    QSqlDatabase &m_db;
    bool m_native;
    bool m_open = false;
    QString m_error;
};

// The result is always false, so a caller can report a failure and leave in one return statement.
// The detailed reason goes to the two logs, while the user sees only the general message.
bool UploadFailed(const QString &why)
{
    qCWarning(lcSql).noquote() << "public library upload rolled back:" << why;
    WriteHqmSqlError(QStringLiteral("UploadStandardsToHqm rolled back:") + why);
    gPublicFunc.ShowDialog(gPublicFunc.GetMsgText(QStringLiteral("S3012")), kDialogWarning);
    return false;
}

// The learned picture that goes along with an image record: the packed picture for the learned
// kinds, the working picture for "SILK" and "OCV"; empty for other kinds.
Bitmap24 LearnedPictureOf(const TdsStandardImg &img, const QString &kind)
{
    Bitmap24 picture;
    if (IsLearnedKind(kind))
        img.GetCachedPackedImage(picture);
    else if (kind == QLatin1String("SILK") || kind == QLatin1String("OCV"))
        img.GetCachedImage(picture);
    return picture;
}

// The program's new standard named after its type's prefix and its body window's size; the name
// stays when there are no name counters.
void RenameStandard(TdsStandardM &m, int standardId, const QString &compTypeId, int width1, int height1,
                    double mmvsp1)
{
    QString prefix;
    if (gdsCompType && gdsCompType->Active()) {
        const TClientDataSet &types = gdsCompType->DataSet();
        const TField *idField = types.FindField(QStringLiteral("CompTypeId"));
        const TField *prefixField = types.FindField(QStringLiteral("PreChar"));
        // Rows are read by number through ValueAt, which leaves the shared type table's current
        // row where it is. The first matching type wins; without a match the prefix stays empty
        // and a name is still asked for.
        for (int row = 0; idField && prefixField && row < types.RecordCount(); ++row)
            if (types.ValueAt(row, idField->Index()).toString() == compTypeId) {
                prefix = types.ValueAt(row, prefixField->Index()).toString();
                break;
            }
    }
    const QString name = gPublicFunc.NewStandardName(prefix, width1, height1, mmvsp1);
    // The order of the tests matters: without a name the master does not move, and Edit is tried
    // only after Locate has put it on the new standard.
    if (name.isEmpty() || !m.Locate(QStringLiteral("StandardId"), standardId) || !m.Edit())
        return;
    m.SetFieldValue(QStringLiteral("CompName"), name);
    m.Post();
}

} // namespace

bool UploadStandardsToHqm(TdsStandardM &stdM, TdsStandardD &stdD, bool withLearned, const QString &item,
                          int &standardId, const QString &customerNo, const QString &pcbKind,
                          TdsStandardImg &stdImg, const QString &connectionName)
{
    // This comes first so that it is destroyed last, after all reads from the three tables and
    // after the transaction has ended.
    SourceTables source(stdM, stdD, stdImg, standardId);
    if (!source.Located())
        return false;

    QString compTypeId, compName, itemText;
    stdM.GetTypeNameItem(compTypeId, compName, itemText);
    // A given item replaces the one stored in the master row, for the library only; the local row
    // keeps its own.
    if (!item.isEmpty())
        itemText = item;
    Bitmap24 picture;
    QByteArray jpeg;
    // Without a usable picture the byte array stays empty, and the Img column is later written as
    // NULL.
    if (stdM.GetImage(picture) && !picture.IsEmpty())
        jpeg = EncodeJpeg(picture, 50);
    int width = 0, height = 0, category = 0;
    double mmvsp1 = 0, cost = 0;
    stdM.GetWidthHeight(width, height);
    stdM.GetCompCategory(category);
    stdM.GetMmvsp1(mmvsp1);
    stdM.GetCost(cost);

    QSqlDatabase db = SqlConnection::Database(connectionName.isEmpty() ? TheDM().ConnHqm : connectionName);
    if (!db.isOpen())
        return UploadFailed(QStringLiteral("not connected"));
    const bool sqlServer = SqlConnection::DialectOf(db) == SqlConnection::Dialect::SqlServer;

    // The question is asked before the transaction, so no lock is held while the user thinks; the
    // alias is read again inside.
    QString writeItem = itemText;
    {
        // PubStandardItem maps a NewItem to the Item its standard is stored under. If "A-2" points
        // to "A-1" and the library holds "A-1", the user is asked, and a yes makes writeItem
        // "A-1", so that standard is replaced and other aliases of it keep working. Without an
        // alias, or with one that points to nothing, writeItem stays the item itself and no
        // question is asked.
        Statements read(db);
        const QVariant target = read.Value(
            QStringLiteral("SELECT Item FROM PubStandardItem WHERE CustomerNo = ? AND PcbKind = ? AND "
                           "NewItem = ?"),
            {customerNo, pcbKind, itemText});
        if (!read.Ok())
            return UploadFailed(read.Error());
        if (!target.isNull()) {
            const QVariant rows = read.Value(
                QStringLiteral(
                    "SELECT COUNT(*) FROM PubStandardM WHERE CustomerNo = ? AND PcbKind = ? AND Item = ?"),
                {customerNo, pcbKind, target.toString()});
            if (!read.Ok())
                return UploadFailed(read.Error());
            if (rows.toInt() > 0) {
                if (!gPublicFunc.ShowDialog(
                        FormatMessage(gPublicFunc.GetMsgText(QStringLiteral("S3349")), {itemText}),
                        kDialogYesNo))
                    return false;
                writeItem = target.toString();
            }
        }
    }

    WriteTransaction transaction(db);
    if (!transaction.Open())
        return UploadFailed(transaction.Error());
    // From here on every statement uses the connection that holds the transaction. Single results
    // need no check, since the first error blocks all later statements and is looked at before the
    // commit.
    Statements s(db);
    const QString today = DateText(QDate::currentDate());
    // A failed count also reads as 0, but the insert is then skipped because the error is already
    // kept. A new customer gets its number as its name too.
    if (s.Value(QStringLiteral("SELECT COUNT(*) FROM CustomerInfo WHERE CustomerNo = ?"), {customerNo})
            .toInt() == 0)
        s.Exec(
            QStringLiteral("INSERT INTO CustomerInfo (CustomerNo, CustomerName, CreateDate, Comment) VALUES "
                           "(?, ?, ?, ?)"),
            {customerNo, customerNo, today, QStringLiteral("FromAOI")});

    // Aliases of this item whose library standard is gone are dropped.
    s.Exec(QStringLiteral(
               "DELETE FROM PubStandardItem WHERE CustomerNo = ? AND PcbKind = ? AND NewItem = ? AND "
               "NOT EXISTS (SELECT 1 FROM PubStandardM m WHERE m.CustomerNo = PubStandardItem.CustomerNo "
               "AND m.PcbKind = PubStandardItem.PcbKind AND m.Item = PubStandardItem.Item)"),
           {customerNo, pcbKind, itemText});
    // This is counted after the cleanup above, so a dropped alias reads as missing and is written
    // anew once the master row is in.
    const bool aliasExists =
        s.Value(QStringLiteral("SELECT COUNT(*) FROM PubStandardItem WHERE CustomerNo = ? AND "
                               "PcbKind = ? AND NewItem = ?"),
                {customerNo, pcbKind, itemText})
            .toInt() > 0;

    // The replaced standard goes whole: its windows and picture rows with its master row.
    const QVariantList keys{customerNo, pcbKind, writeItem};
    // A table name can't be bound as a parameter, so it is put into the text from this fixed list;
    // the keys are bound.
    for (const char *table : {"PubStandardD", "PubStandardDImg", "PubStandardM"})
        s.Exec(QStringLiteral("DELETE FROM %1 WHERE CustomerNo = ? AND PcbKind = ? AND Item = ?")
                   .arg(QString::fromLatin1(table)),
               keys);
    // On SQL Server the hints hold the lock on the read range until the transaction ends, so two
    // uploads can't compute the same id. The embedded database needs no hint, as its write lock is
    // already taken.
    const QVariant highest =
        s.Value(sqlServer ? QStringLiteral("SELECT MAX(StandardId) FROM PubStandardM WITH "
                                           "(UPDLOCK, HOLDLOCK)")
                          : QStringLiteral("SELECT MAX(StandardId) FROM PubStandardM"));
    // A highest id of 41 gives 42, and an empty table gives 1. The deletion ran before, so a
    // replaced standard no longer counts: if it held 41 and the next highest is 40, the new id is
    // 41 again.
    const int libraryId = highest.isNull() ? 1 : highest.toInt() + 1;

    // Some columns get fixed values inside the statement, so the bound list is shorter than the
    // column list. The type id and today's date are each bound twice, at two separate places; a
    // changed column needs its mark and its value moved together.
    s.Exec(QStringLiteral(
               "INSERT INTO PubStandardM (CustomerNo, PcbKind, Item, mmvsp1, StandardId, CompTypeId, BmpId, "
               "CompGP, CompPS, IsPublic, CompName, Width, Height, DwByBody, CompTypeName, "
               "PublicStandardId, CompCategory, Cost, CreateTime, Img) VALUES (?, ?, ?, ?, ?, ?, 0, 0, ?, "
               "'Y', ?, ?, ?, 'N', ?, 100000, ?, ?, ?, ?)"),
           {customerNo, pcbKind, writeItem, mmvsp1, libraryId, compTypeId, today, compName, width, height,
            compTypeId, category, cost, today,
            jpeg.isEmpty() ? QVariant(QMetaType::fromType<QByteArray>()) : QVariant(jpeg)});
    if (!aliasExists)
        s.Exec(QStringLiteral(
                   "INSERT INTO PubStandardItem (CustomerNo, PcbKind, Item, NewItem) VALUES (?, ?, ?, ?)"),
               {customerNo, pcbKind, writeItem, itemText});

    QStringList columns{QStringLiteral("CustomerNo"),  QStringLiteral("PcbKind"),
                        QStringLiteral("Item"),        QStringLiteral("StandardIdd"),
                        QStringLiteral("StandardId"),  QStringLiteral("ImgId"),
                        QStringLiteral("PS"),          QStringLiteral("RectArea"),
                        QStringLiteral("OverflowLen"), QStringLiteral("ImgD")};
    // The shared names follow the fixed columns here, and the value list below is built in the
    // same order. Both loops run over kRecordColumns, so a name added there reaches the columns,
    // marks and values alike.
    for (const char *name : kRecordColumns)
        columns << QString::fromLatin1(name);
    QStringList marks;
    for (int i = 0; i < columns.size(); ++i)
        marks << QStringLiteral("?");
    const QString insertImage =
        QStringLiteral("INSERT INTO PubStandardDImg (%1) VALUES (%2)")
            .arg(columns.join(QStringLiteral(", ")), marks.join(QStringLiteral(", ")));

    const std::map<int, std::vector<WindowRow>> windows = ReadWindows(stdD);
    // The loop ends at the first failed statement; the check after it tells that case from a
    // normal end.
    for (stdImg.First(); !stdImg.Eof() && s.Ok(); stdImg.Next()) {
        int imgId = 0, recordStandardId = 0;
        stdImg.GetImgIdStandardId(imgId, recordStandardId);
        const QString kind = stdImg.GetFieldValue(QStringLiteral("InspectKind")).toString();
        double ps = 0, rectArea = 0;
        stdImg.GetPS(ps);
        // The area is stored as a whole number with halves going to the even neighbour: 2.5
        // becomes 2 and 3.5 becomes 4.
        stdImg.GetRectArea(rectArea);
        // A null or missing overflow length is written as 0, unlike the shared columns, which keep
        // their nulls.
        const QVariant overflow = FieldOrNull(stdImg, QStringLiteral("OverflowLen"));
        // ImgD starts as a typed null and stays so when learned pictures are not wanted or when
        // this kind of record has none.
        QVariant learned(QMetaType::fromType<QByteArray>());
        if (withLearned) {
            const Bitmap24 picture = LearnedPictureOf(stdImg, kind);
            if (picture.Width() >= 1 && picture.Height() >= 1)
                learned = EncodeBmp(picture);
        }
        // The image id keeps the picture key of each image record of a standard distinct.
        QVariantList values{customerNo,
                            pcbKind,
                            writeItem,
                            imgId,
                            libraryId,
                            imgId,
                            DayText(ps),
                            static_cast<int>(RoundHalfEven(rectArea)),
                            overflow.isNull() ? 0 : overflow.toInt(),
                            learned};
        for (const char *name : kRecordColumns)
            values << FieldOrNull(stdImg, QString::fromLatin1(name));
        s.Exec(insertImage, values);

        // An image record without windows is still uploaded, whereas windows whose image id has no
        // record are not, because they are reached only through their record.
        const auto found = windows.find(imgId);
        if (found == windows.end())
            continue;
        for (const WindowRow &w : found->second)
            s.Exec(QStringLiteral(
                       "INSERT INTO PubStandardD (CustomerNo, PcbKind, Item, StandardIdd, StandardId, "
                       "ImgId, CompDName, DLeft, DTop, Jd, StandardOrLink, GP, DeriveFlag, CreateTime) "
                       "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
                   {customerNo, pcbKind, writeItem, w.standardIdd, libraryId, w.imgId, w.compDName, w.left,
                    w.top, w.angle, w.standardOrLink, w.gp, w.derived ? 1 : 0, DayText(w.createTime)});
    }
    if (!s.Ok())
        return UploadFailed(s.Error());
    if (!transaction.Commit())
        return UploadFailed(transaction.Error());

    // The local standard is marked public only once the library holds it.
    if (stdM.Locate(QStringLiteral("StandardId"), standardId) && stdM.Edit()) {
        stdM.SetPublic(QStringLiteral("Y"), 0);
        stdM.Post();
    }
    // The argument is changed only now, because the Locate above still needs the local id. After a
    // failure the caller's value is untouched.
    standardId = libraryId;
    return true;
}

bool ImportPublicStandard(TdsStandardM &srcM, TdsStandardD &srcD, const QString &newItem, int mode,
                          const Bitmap24 *picture, int &standardId, TdsStandardImg &dstImg,
                          TdsStandardD &dstD, TdsStandardM &dstM, TdsStandardImg &srcImg)
{
    SourceTables source(srcM, srcD, srcImg, standardId);
    if (!source.Located())
        return false;
    // The table names, not the mode, tell whether rows come from or go to the library copies. A
    // library target gets no learned pictures, and a library source allows a picture to be cut
    // from the standard's picture.
    const bool fromPublic = srcImg.TableName() == kPubLicStandardImg;
    const bool toPublic = dstImg.TableName() == kPubLicStandardImg;
    const int sourceId = standardId;

    const int newId = dstM.MaxStandardID + 1;
    QString compTypeId, compName, item;
    srcM.GetTypeNameItem(compTypeId, compName, item);
    Bitmap24 standardPicture;
    QByteArray standardJpeg;
    srcM.GetImage(standardPicture);
    srcM.GetImageJpeg(standardJpeg);
    // A picture passed in wins over the stored one. The stored JPEG bytes must be cleared with it,
    // since they are preferred below and would bring the old picture back.
    if (picture && !picture->IsEmpty()) {
        standardPicture = *picture;
        standardJpeg.clear();
    }
    int width = 0, height = 0, category = 0;
    double mmvsp1 = 0;
    srcM.GetWidthHeight(width, height);
    srcM.GetCompCategory(category);
    srcM.GetMmvsp1(mmvsp1);

    dstM.MaxStandardID = newId;
    dstM.AppendRow();
    dstM.SetStandardID(newId);
    dstM.SetTypeNameItem(compTypeId, compName, newItem.isEmpty() ? item : newItem);
    if (!standardJpeg.isEmpty())
        dstM.SetImageJpeg(standardJpeg);
    else if (!standardPicture.IsEmpty())
        dstM.SetImage(standardPicture);
    // Both rows end up pointing at each other: copying standard 7 to new id 58 stores 7 in the
    // copy and 58 in the source. A source that can't be edited does not stop the import.
    dstM.SetPublic(QStringLiteral("Y"), sourceId);
    dstM.SetWidthHeight(width, height);
    dstM.SetCompCategory(category);
    dstM.SetMmvsp1(mmvsp1);
    dstM.Post();
    if (srcM.Edit()) {
        srcM.SetPublic(QStringLiteral("Y"), newId);
        srcM.Post();
    }

    // Learned pictures of the library standard, by image id; only rows of this library standard,
    // so a replaced standard's rows are never taken.
    std::map<int, QByteArray> central;
    // Mode 2 fetches learned pictures from the library, mode 1 reads them from the source's own
    // ImgD column, and with another value neither is used. The query needs the customer and kind
    // columns in the source master and uses the source's item, not the new one.
    if (mode == 2) {
        const QString customer = FieldOrNull(srcM, QStringLiteral("CustomerNo")).toString();
        const QString kind = FieldOrNull(srcM, QStringLiteral("PcbKind")).toString();
        QByteArray packet;
        gPublicHqm.GetRecodsetBase(
            QStringLiteral("SELECT CustomerNo, PcbKind, Item, ImgD, ImgId FROM PubStandardDImg "
                           "WHERE CustomerNo = ? AND PcbKind = ? AND Item = ? AND StandardId = ?"),
            packet, {customer, kind, item, sourceId});
        TClientDataSet rows;
        // An empty or unreadable answer leaves the map empty, and each record then falls back to
        // its other picture source.
        if (!packet.isEmpty() && rows.LoadFromBytes(packet))
            for (rows.First(); !rows.Eof(); rows.Next())
                central[rows.FieldByName(QStringLiteral("ImgId"))->AsInteger()] =
                    rows.FieldByName(QStringLiteral("ImgD"))->AsBytes();
    }

    const std::map<int, std::vector<WindowRow>> windows = ReadWindows(srcD);
    // Search models are built only when both the master and the image target are the program's own
    // tables.
    const bool programTables = &dstM == gdsStandardM && &dstImg == gdsStandardImg;
    for (srcImg.First(); !srcImg.Eof(); srcImg.Next()) {
        int imgId = 0, recordStandardId = 0;
        srcImg.GetImgIdStandardId(imgId, recordStandardId);
        const auto found = windows.find(imgId);
        // An image record that no window refers to is left out of the copy.
        if (found == windows.end())
            continue;
        QString imgName, isBody, kind, isPublic, needInspect;
        srcImg.GetImgInfo(imgName, isBody, kind, isPublic, needInspect);
        int studyQty = 0;
        QString ngType;
        srcImg.GetStudyQtyNgType(studyQty, ngType);
        double dp = 0, ddp = 0, dpxs = 1;
        srcImg.GetDpDdpDpxs(dp, ddp, dpxs);
        int width1 = 0, height1 = 0;
        srcImg.GetWidth1Height1(width1, height1);
        int gp = 0;
        double ps = 0;
        srcImg.GetGP(gp);
        srcImg.GetPS(ps);
        const int newImgId = dstImg.MaxImgID + 1;

        for (const WindowRow &w : found->second) {
            if (w.standardOrLink == kRegister) {
                dstImg.AppendNewImage();
                dstImg.SetImgIdStandardId(newImgId, newId);
                dstImg.SetImgInfo(imgName, isBody, kind, isPublic, needInspect);
                // Study count and deviation figures start neutral, as for a record that has
                // learned nothing. The source's figures are set further down only if a learned
                // picture came along or the source is not a library copy, so they don't describe a
                // picture that is missing.
                dstImg.SetStudyQtyNgType(0, ngType);
                dstImg.SetDpDdpDpxs(0, 0, 1);
                for (const char *name :
                     {"NA",   "NB",   "TBN",  "XA",   "XB",      "R1",       "R2",      "G1",
                      "G2",   "B1",   "B2",   "pjhd", "ShortFx", "ShortFz",  "TyFz",    "IcInspectLength",
                      "JX",   "JDYZ", "Dx",   "Dy",   "JD",      "Width1",   "Height1", "DwkYn",
                      "DwkL", "DwkT", "DwkW", "DwkH", "SNID",    "RectArea", "BGjz",    "BGfc",
                      "GRjz", "GRfc"}) {
                    const QVariant value = FieldOrNull(srcImg, QString::fromLatin1(name));
                    // Null values and fields the target lacks are skipped, so the new record keeps
                    // what it was created with.
                    if (!value.isNull() && dstImg.FieldExists(QString::fromLatin1(name)))
                        dstImg.SetFieldValue(QString::fromLatin1(name), value);
                }
                if (kind == QLatin1String("CREST") && dstImg.FieldExists(QStringLiteral("OverflowLen")))
                    dstImg.SetFieldValue(QStringLiteral("OverflowLen"),
                                         FieldOrNull(srcImg, QStringLiteral("OverflowLen")));
                if (gp > 0) {
                    dstImg.SetGP(gp);
                    dstImg.SetPS(ps);
                }
                if (!toPublic) {
                    Bitmap24 learned;
                    // The picture is sought in order: the learned one chosen by mode, then the
                    // source's cached picture if the source is not a library copy, otherwise a cut
                    // from the standard's picture.
                    if (mode == 1 && srcImg.FieldExists(QStringLiteral("ImgD")))
                        ReadImgDBlob(srcImg, learned);
                    else if (mode == 2) {
                        const auto blob = central.find(w.imgId);
                        // A blob of ten bytes or fewer is treated as no picture.
                        if (blob != central.end() && blob->second.size() > 10)
                            DecodeBmp(blob->second, learned);
                    }
                    if (!learned.IsEmpty() || !fromPublic) {
                        dstImg.SetStudyQtyNgType(studyQty, ngType);
                        dstImg.SetDpDdpDpxs(dp, ddp, dpxs);
                    }
                    if (learned.IsEmpty() && !fromPublic) {
                        if (IsLearnedKind(kind))
                            srcImg.GetCachedPackedImage(learned);
                        else
                            srcImg.GetCachedImage(learned);
                    } else if (learned.IsEmpty()) {
                        // Left and top belong to the window as it lies on the picture, so a
                        // quarter turn swaps its sides. With left 100, top 50, width 40 and height
                        // 20, the centre is (120, 60) at angle 0 and (110, 70) at 90. Dividing by
                        // 2.0 keeps half pixels.
                        const bool turned = w.angle == 90 || w.angle == 270;
                        const double centreX = w.left + (turned ? height1 : width1) / 2.0;
                        const double centreY = w.top + (turned ? width1 : height1) / 2.0;
                        // A window far larger than the standard picture comes from a damaged library
                        // row; nothing is cut for it.
                        const int limit = 2 * std::max(standardPicture.Width(), standardPicture.Height());
                        Bitmap24 cut;
                        // A standard picture of 300 by 200 gives a limit of 600, so a window 700
                        // wide is skipped. Without a standard picture the limit falls to 0 and no
                        // window with a real size is cut.
                        if (width1 <= limit && height1 <= limit)
                            CutRotatedWindow(standardPicture, cut, width1, centreX, centreY, w.angle, 1.0,
                                             1.0, height1);
                        if (!cut.IsEmpty()) {
                            int na = 0, nb = 0, tbn = 0, xa = 0, xb = 0;
                            double r1 = 0, r2 = 0, g1 = 0, g2 = 0, b1 = 0, b2 = 0;
                            srcImg.GetColorParams(na, nb, tbn, xa, xb, r1, r2, g1, g2, b1, b2);
                            Bitmap24 output;
                            double mean = 0;
                            ImageHelpers::ChannelStats stats;
                            ImageHelpers::PreprocessWindowImage(na, nb, output, cut, mean, stats, kind, xb,
                                                                xa, tbn);
                            // Learned kinds store the fourfold enlarged picture and replace the
                            // copied colour limits with the means and deviations just measured.
                            // Other kinds store the preprocessed cut as it is and keep the limits
                            // copied from the source.
                            if (IsLearnedKind(kind)) {
                                ExpandBitmap4x(output, learned);
                                // The colour statistics of the learned picture go with it.
                                dstImg.SetColorParams(na, nb, tbn, xa, xb, stats.meanR, stats.deviationR,
                                                      stats.meanG, stats.deviationG, stats.meanB,
                                                      stats.deviationB);
                            } else {
                                learned = output;
                            }
                        }
                    }
                    // If no source gave a picture, the record is posted without one.
                    if (!learned.IsEmpty())
                        dstImg.SetCachedImage(learned, kind);
                }
                dstImg.Post();
                // This has to follow Post, so that the record named by the new id is already in
                // the table.
                if (!toPublic && kind == QLatin1String("OCV") && programTables)
                    dstImg.BuildSearchModel(newImgId);
            }
            // Each window gets a row, whether or not it caused an image record; all windows of one
            // source record share the same new image id and keep their own StandardIDD.
            dstD.Append();
            dstD.SetStandardIdIdd(newId, w.standardIdd);
            dstD.SetNameAndLink(w.compDName, w.standardOrLink);
            dstD.SetImgPlacement(newImgId, w.left, w.top, w.angle);
            dstD.SetDeriveFlag(w.derived);
            if (w.createTime > 0)
                dstD.SetCreateTime(w.createTime);
            if (w.gp > 0)
                dstD.SetGP(w.gp);
            dstD.Post();
        }
        // The name depends on the body's size, so it is set when the body's record is reached, and
        // only in the program's own master table.
        if (isBody == QLatin1String("Y") && &dstM == gdsStandardM)
            RenameStandard(dstM, newId, compTypeId, width1, height1, mmvsp1);
    }
    standardId = newId;
    return true;
}

bool ImportPublicStandardItem(TClientDataSet &pubM, TClientDataSet &pubD, const QString &item,
                              const QString &pcbKind, const QString &customerNo)
{
    if (!pubM.Active() || pubM.IsEmpty())
        return false;
    if (!gdsStandardM || !gdsStandardD || !gdsStandardImg)
        return false;
    // The check for an existing item ignores case and reads rows by number, so a refused import
    // leaves the program's current standard selected.
    const TClientDataSet &program = gdsStandardM->DataSet();
    if (program.Active()) {
        const TField *itemField = program.FindField(QStringLiteral("Item"));
        for (int row = 0; itemField && row < program.RecordCount(); ++row) {
            if (program.ValueAt(row, itemField->Index()).toString().compare(item, Qt::CaseInsensitive) == 0) {
                gPublicFunc.ShowDialog(gPublicFunc.GetMsgText(QStringLiteral("S3057")), kDialogHint);
                return false;
            }
        }
    }

    // The library rows are gathered in local tables, so a failure while loading them leaves the
    // program's tables unchanged.
    TdsStandardM tmpM;
    TdsStandardD tmpD;
    TdsStandardImg tmpImg;
    tmpM.SetTableName(kPubLicStandardM);
    tmpD.SetTableName(kPubLicStandardD);
    tmpImg.SetTableName(kPubLicStandardImg);
    // The master copy keeps the library keys, which the learned-picture query needs.
    TClientDataSet &m = tmpM.DataSet();
    // The field list must be complete before CreateDataSet. The two added keys are filled by name
    // from the library rows and read again when learned pictures are fetched.
    m.FieldDefs() = TheDM().CDSStandardM.FieldDefs();
    m.FieldDefs().Add(QStringLiteral("CustomerNo"), ftWideString, 20);
    m.FieldDefs().Add(QStringLiteral("PcbKind"), ftWideString, 12);
    if (!m.CreateDataSet() || !tmpD.CreateTable() || !tmpImg.CreateTable())
        return false;
    // These rows are scratch data that is not sent back as changes, so no change log is kept for
    // them.
    m.SetLogChanges(false);
    CopyRowsByName(pubM, m, true);
    CopyRowsByName(pubD, tmpD.DataSet(), true);
    QByteArray packet;
    // This fetches the image rows of every standard of the customer and kind; the filter set up
    // during the import narrows them to the one wanted.
    gPublicHqm.GetRecodsetBase(
        QStringLiteral("SELECT * FROM VWPubStandardDImg WHERE CustomerNo = ? AND PcbKind = ?"), packet,
        {customerNo, pcbKind});
    TClientDataSet images;
    if (!packet.isEmpty() && images.LoadFromBytes(packet))
        CopyRowsByName(images, tmpImg.DataSet(), true);

    if (!tmpM.Locate(QStringLiteral("Item"), item, loCaseInsensitive))
        return false;
    int libraryId = 0;
    tmpM.GetStandardID(libraryId);
    // The row was found without regard to case, so the library's own spelling is used for the
    // exact comparison in the next query.
    QString libraryItem = tmpM.GetFieldValue(QStringLiteral("Item")).toString();
    Bitmap24 picture;
    // The buffer still holds the image rows; emptying it keeps them from being taken for the
    // master's answer if the next query returns nothing.
    packet.clear();
    gPublicHqm.GetRecodsetBase(QStringLiteral("SELECT CustomerNo, PcbKind, Item, Img FROM PubStandardM WHERE "
                                              "CustomerNo = ? AND PcbKind = ? AND Item = ?"),
                               packet, {customerNo, pcbKind, libraryItem});
    TClientDataSet master;
    if (!packet.isEmpty() && master.LoadFromBytes(packet) && !master.IsEmpty()) {
        const QByteArray jpeg = master.FieldByName(QStringLiteral("Img"))->AsBytes();
        // If there is no stored picture, the bitmap stays empty and the import falls back to what
        // the master row itself holds.
        if (!jpeg.isEmpty())
            DecodeJpeg(jpeg, picture);
    }

    int mode = 0;
    // The setting is tested first, so the user is asked about learned pictures only when it is on;
    // a no leaves mode 0.
    if (gPubSaveStudyData &&
        gPublicFunc.ShowDialog(gPublicFunc.GetMsgText(QStringLiteral("S3357")), kDialogYesNo))
        mode = 2;
    // The empty new item keeps the library's item. The scratch tables carry the library table
    // names, which is how the import recognises a library source.
    if (!ImportPublicStandard(tmpM, tmpD, QString(), mode, &picture, libraryId, *gdsStandardImg,
                              *gdsStandardD, *gdsStandardM, tmpImg))
        return false;
    gPublicFunc.ShowTimedMessage(gPublicFunc.GetMsgText(QStringLiteral("S1498")));
    return true;
}

} // namespace PublicLibrary
