/*
 * Reads and writes the SPC database's boards, components, shifts and operators. SpcStore builds
 * the statements and passes them through ISpcSql, which DatabaseSpcSql implements over a named Qt
 * connection; every value is bound to a placeholder. On SQL Server some work goes to stored
 * procedures, on other databases to plain statements or nothing. The store's statements and
 * transaction steps clear m_error before they run, so it describes the latest one and must be read
 * before the next. The free functions prepare values for the tables and work out which shift a
 * time falls in.
 */
#include "results/SpcStore.h"

#include "foundation/store/DM.h"

#include <QLoggingCategory>
#include <QSqlError>
#include <QSqlQuery>

#include <cmath>

Q_DECLARE_LOGGING_CATEGORY(lcSql)

using SqlConnection::Dialect;

// Keeps only the name; the connection is looked up through Db() when a method needs it.
DatabaseSpcSql::DatabaseSpcSql(QString connectionName) : m_connectionName(std::move(connectionName))
{
}

Dialect DatabaseSpcSql::Dialect() const
{
    return SqlConnection::DialectOf(Db());
}

bool DatabaseSpcSql::Exec(const QString &statement, const QVariantList &values, QString *error)
{
    QSqlDatabase db = Db();
    // Checked first so that the caller gets a plain reason instead of a driver error; error may be
    // null.
    if (!db.isOpen()) {
        if (error)
            *error = QStringLiteral("the SPC database is not connected");
        return false;
    }
    return SqlConnection::Run(db, statement, error, values);
}

bool DatabaseSpcSql::Select(const QString &statement, const QVariantList &values,
                            std::vector<QSqlRecord> &rows, QString *error)
{
    // Cleared before anything can fail, so a failed query never leaves the rows of an earlier one.
    rows.clear();
    QSqlDatabase db = Db();
    if (!db.isOpen()) {
        if (error)
            *error = QStringLiteral("the SPC database is not connected");
        return false;
    }
    QSqlQuery query(db);
    // Must be set before the query is executed. One forward pass is enough, since each record is
    // copied into rows.
    query.setForwardOnly(true);
    bool ok = query.prepare(statement);
    if (ok) {
        for (const QVariant &value : values)
            query.addBindValue(value);
        ok = query.exec();
    }
    // Reached by a failed prepare as well as a failed exec; the statement is added to tell which
    // query it was.
    if (!ok) {
        if (error)
            *error = query.lastError().text() + QStringLiteral(" in: ") + statement;
        return false;
    }
    while (query.next())
        rows.push_back(query.record());
    return true;
}

namespace {

// A transaction step of the connection; false with the driver's reason.
bool TransactionStep(QSqlDatabase db, bool (QSqlDatabase::*step)(), QString *error)
{
    // step is one of QSqlDatabase's transaction, commit or rollback. The db parameter is a copy of
    // the handle, but copies share one connection, so the step acts on the caller's.
    if ((db.*step)())
        return true;
    if (error)
        *error = db.lastError().text();
    return false;
}

} // namespace

bool DatabaseSpcSql::Begin(QString *error)
{
    // Qt returns false here when the driver has no transactions.
    return TransactionStep(Db(), &QSqlDatabase::transaction, error);
}

bool DatabaseSpcSql::Commit(QString *error)
{
    return TransactionStep(Db(), &QSqlDatabase::commit, error);
}

bool DatabaseSpcSql::Rollback(QString *error)
{
    return TransactionStep(Db(), &QSqlDatabase::rollback, error);
}

QString PcbIdText(TDateTime pcbId)
{
    // In this pattern mm is the month and nn the minutes, unlike Qt's own patterns. The
    // milliseconds are part of the key.
    return FormatDateTime(QStringLiteral("yyyy-mm-dd hh:nn:ss.zzz"), pcbId);
}

QString PcbIdText(const QDateTime &pcbId)
{
    // Has to keep the pattern of the TDateTime overload: board ids are matched for equality, so a
    // different text would not find its rows.
    return FormatDateTime(QStringLiteral("yyyy-mm-dd hh:nn:ss.zzz"), pcbId);
}

double SpcCoordinate(double value)
{
    // NaN and infinities are stored as 0.
    if (!std::isfinite(value))
        return 0;
    // Rounds to four decimals: 12.34567 becomes 123456.7, then 123457, then 12.3457. A tiny
    // negative such as -0.00003 rounds to -0.0, which the next line turns into 0.
    const double rounded = std::nearbyint(value * 10000.0) / 10000.0;
    return rounded == 0 ? 0.0 : rounded; // no negative zero
}

bool ShiftHolds(const QTime &begin, const QTime &end, const QTime &now)
{
    // A shift with an unreadable bound, or with equal bounds, holds at no time.
    if (!begin.isValid() || !end.isValid() || !now.isValid() || begin == end)
        return false;
    // Both bounds are exclusive, so at exactly 08:00 a shift from 08:00 to 20:00 does not hold
    // yet.
    if (begin < end)
        return begin < now && now < end;
    // The shift runs over midnight: from 20:00 to 08:00 it holds at 23:00 and at 02:00, but not at
    // 12:00.
    return now > begin || now < end;
}

// Reduces a shift bound to its time of day, whether it arrives as a date-time, a time or text. The
// result is an invalid QTime when there is nothing readable, and ShiftHolds then rejects the
// shift.
QTime ShiftBoundTime(const QVariant &value)
{
    if (!value.isValid() || value.isNull())
        return QTime();
    switch (value.metaType().id()) {
    case QMetaType::QDateTime:
        return value.toDateTime().time();
    case QMetaType::QTime:
        return value.toTime();
    default:
        break;
    }
    QString text = value.toString().trimmed();
    const int blank = text.lastIndexOf(QLatin1Char(' '));
    const int tee = text.lastIndexOf(QLatin1Char('T'));
    // Drops a leading date: "1899-12-30 08:00:00" and "1899-12-30T08:00:00" both leave "08:00:00".
    // Without a blank or a T, cut is -1 and the text stays whole.
    const int cut = std::max(blank, tee);
    if (cut >= 0)
        text = text.mid(cut + 1);
    // The whole text must fit a pattern; the H patterns take hours without a leading zero, such as
    // "8:30".
    for (const char *pattern : {"HH:mm:ss.zzz", "HH:mm:ss", "HH:mm", "H:mm:ss", "H:mm"}) {
        const QTime time = QTime::fromString(text, QString::fromLatin1(pattern));
        if (time.isValid())
            return time;
    }
    return QTime();
}

// Where shifts overlap, the first in the list wins; an empty name means that no shift holds.
QString ShiftNameAt(const std::vector<SpcShift> &shifts, const QTime &now)
{
    for (const SpcShift &shift : shifts)
        if (ShiftHolds(shift.begin, shift.end, now))
            return shift.name;
    return QString();
}

SpcStore::SpcStore() : m_sql(std::make_shared<DatabaseSpcSql>(TheDM().AC))
{
}

// Lets a caller supply another ISpcSql in place of the program's own connection.
SpcStore::SpcStore(std::shared_ptr<ISpcSql> sql) : m_sql(std::move(sql))
{
}

bool SpcStore::Exec(const QString &statement, const QVariantList &values)
{
    m_error.clear();
    if (m_sql->Exec(statement, values, &m_error))
        return true;
    qCWarning(lcSql).noquote() << "SPC statement failed:" << m_error;
    return false;
}

// An empty result can mean no match or a failure; ok, which may be null, tells them apart, as does
// m_error.
std::vector<QSqlRecord> SpcStore::Select(const QString &statement, const QVariantList &values, bool *ok)
{
    m_error.clear();
    std::vector<QSqlRecord> rows;
    const bool done = m_sql->Select(statement, values, rows, &m_error);
    if (!done)
        qCWarning(lcSql).noquote() << "SPC query failed:" << m_error;
    if (ok)
        *ok = done;
    return rows;
}

// Deletes a board with its components; an empty machineId deletes the id's rows for every machine.
bool SpcStore::deleteBoard(const QString &pcbId, const QString &machineId)
{
    const bool anyMachine = machineId.isEmpty();
    if (SqlServer())
        return anyMachine ? Exec(QStringLiteral("EXEC SP_DeletePcbInfo ?"), {pcbId})
                          : Exec(QStringLiteral("EXEC SP_DeletePcbInfo ?, ?"), {pcbId, machineId});
    // As the procedure: the component rows go only with a board row of that key.
    if (anyMachine)
        return Exec(QStringLiteral("DELETE FROM PCBInfoD WHERE PCBID = ? AND EXISTS "
                                   "(SELECT 1 FROM PCBInfoM WHERE PCBID = ?)"),
                    {pcbId, pcbId}) &&
               Exec(QStringLiteral("DELETE FROM PCBInfoM WHERE PCBID = ?"), {pcbId});
    // The components must go first, because EXISTS looks for the board row that the second
    // statement removes. If the first statement fails, the second is not run and the board row
    // stays.
    return Exec(QStringLiteral("DELETE FROM PCBInfoD WHERE PCBID = ? AND MachineID = ? AND EXISTS "
                               "(SELECT 1 FROM PCBInfoM WHERE PCBID = ? AND MachineID = ?)"),
                {pcbId, machineId, pcbId, machineId}) &&
           Exec(QStringLiteral("DELETE FROM PCBInfoM WHERE PCBID = ? AND MachineID = ?"), {pcbId, machineId});
}

bool SpcStore::insertComponent(const SpcComponentRow &row)
{
    // Values are bound by position, so their order must follow the column list. The four
    // coordinates go through SpcCoordinate; the angle is bound as given.
    return Exec(
        QStringLiteral("INSERT INTO PCBInfoD (PCBID, MachineID, YJID, YJIDD, BZname, NGname, xmm, ymm, "
                       "Angle, Loc, Item, CompName, PcbBarcode, dx, dy, RtName, Location) "
                       "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
        {row.pcbId, row.machineId, row.yjid, row.yjidd, row.bzName, row.ngName, SpcCoordinate(row.xmm),
         SpcCoordinate(row.ymm), row.angle, row.loc, row.item, row.compName, row.pcbBarcode,
         SpcCoordinate(row.dx), SpcCoordinate(row.dy), row.rtName, row.location});
}

bool SpcStore::insertBoard(const SpcBoardRow &row, const QDateTime &clientTime)
{
    // The %1 stands in the place of FDateTime, the 17th column, and is filled in at the end
    // according to the database.
    const QString columns = QStringLiteral(
        "INSERT INTO PCBInfoM (PCBID, ProgName, MachineID, PcbBarcode, Ngsum, WpNgsum, OkNgSum, UserID, "
        "ClassID, "
        "LineID, CompQty, FrameQty, SpcName, PcbSide, MarkQuoteLineID, AOIName, FDateTime, WorkingPaper, "
        "AoiTestTime, Inter, RepairFlag, ImgPath, SmallPcbQty, SmallPcbNGQty) VALUES (?, ?, ?, ?, ?, ?, ?, "
        "?, ?, "
        "?, ?, ?, ?, ?, ?, ?, %1, ?, ?, ?, ?, ?, ?, ?)");
    QVariantList values = {row.pcbId,   row.progName, row.machineId,       row.pcbBarcode,
                           row.ngSum,   row.wpNgSum,  row.okNgSum,         row.userId,
                           row.classId, row.lineId,   row.compQty,         row.frameQty,
                           row.spcName, row.pcbSide,  row.markQuoteLineId, row.aoiName};
    // SQL Server stamps the row with its own GetDate(), so clientTime is ignored there and 23
    // values are bound. Elsewhere the time is the 24th value and must be added exactly here, after
    // the 16 before it, or all later values shift by one column.
    if (!SqlServer())
        values << PcbIdText(clientTime);
    values << row.workingPaper << row.aoiTestTime << row.inter << (row.repairFlag ? 1 : 0) << row.imgPath
           << row.smallPcbQty << row.smallPcbNgQty;
    return Exec(columns.arg(SqlServer() ? QStringLiteral("GetDate()") : QStringLiteral("?")), values);
}

// Tells the database about a program change through its procedure; on other databases there is
// nothing to do and it reports success.
bool SpcStore::programChanged(const QString &progName, const QString &machineId, const QString &productLineId)
{
    m_error.clear();
    if (!SqlServer())
        return true;
    return Exec(QStringLiteral("EXEC SP_AddCb ?, ?, ?"), {progName, machineId, productLineId});
}

std::vector<QSqlRecord> SpcStore::ngNames()
{
    return Select(QStringLiteral("SELECT * FROM NgName"), {});
}

bool SpcStore::shifts(std::vector<SpcShift> &result)
{
    // After a failed query the list is empty and the return is false. Shifts whose bounds cannot
    // be read stay in the list, but never hold.
    result.clear();
    bool ok = false;
    const std::vector<QSqlRecord> rows =
        Select(QStringLiteral("SELECT CbName, BeginDate, EndDate FROM LeveLStucrtD WHERE LeveLID = ?"),
               {QStringLiteral("Class")}, &ok);
    for (const QSqlRecord &row : rows)
        result.push_back(
            {row.value(0).toString(), ShiftBoundTime(row.value(1)), ShiftBoundTime(row.value(2))});
    return ok;
}

QString SpcStore::shiftAt(const QTime &now)
{
    std::vector<SpcShift> all;
    // The result is not checked: a failed query gives an empty name, just like a time outside all
    // shifts, and only m_error shows the difference.
    shifts(all);
    return ShiftNameAt(all, now);
}

QStringList SpcStore::operatorNames()
{
    QStringList names;
    for (const QSqlRecord &row : Select(QStringLiteral("SELECT OperName FROM Operator"), {}))
        names << row.value(0).toString();
    return names;
}

bool SpcStore::checkOperator(const QString &name, const QString &password, QString *operatorName)
{
    // Refused without a query, so m_error keeps what the previous call left.
    if (name.isEmpty())
        return false;
    // The name finds its rows by the database's comparison; the password is compared here, exactly.
    for (const QSqlRecord &row :
         Select(QStringLiteral("SELECT OperName, Psw FROM Operator WHERE OperName = ?"), {name})) {
        if (row.value(1).toString() == password) {
            // Gives back the name as stored, which can differ from the typed one where the
            // database ignores case; it is untouched when no row matches.
            if (operatorName)
                *operatorName = row.value(0).toString();
            return true;
        }
    }
    return false;
}

QStringList SpcStore::machinesReceiving()
{
    QStringList addresses;
    for (const QSqlRecord &row :
         Select(QStringLiteral("SELECT MacIP FROM MachineInfo WHERE RcvAoiData = ?"), {1}))
        addresses << row.value(0).toString();
    return addresses;
}

std::vector<QSqlRecord> SpcStore::boardsByBarcode(const QString &barcode)
{
    // Several boards can carry one barcode; ids made by PcbIdText start with the year, so the
    // oldest comes first.
    return Select(QStringLiteral("SELECT * FROM PcbInfoM WHERE PcbBarcode = ? ORDER BY PCBID"), {barcode});
}

std::vector<QSqlRecord> SpcStore::boardsByImgPath(const QString &imgPath)
{
    return Select(QStringLiteral("SELECT * FROM PcbInfoM WHERE ImgPath = ? ORDER BY PCBID"), {imgPath});
}

bool SpcStore::begin()
{
    m_error.clear();
    return m_sql->Begin(&m_error);
}

bool SpcStore::commit()
{
    m_error.clear();
    return m_sql->Commit(&m_error);
}

bool SpcStore::rollback()
{
    m_error.clear();
    return m_sql->Rollback(&m_error);
}

// Runs work between begin and commit, and returns true only when both work and the commit
// succeeded. If begin fails, work is not called. work should return at its first failed statement,
// since a later one would clear the reason in m_error.
bool SpcStore::inTransaction(const std::function<bool()> &work)
{
    if (!begin())
        return false;
    if (work() && commit())
        return true;
    // rollback() clears m_error, so the reason of the failure is saved and put back; a failure of
    // the rollback itself is not reported.
    const QString why = m_error;
    rollback();
    m_error = why;
    return false;
}
