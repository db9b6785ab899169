#pragma once
// The review's statements on the SPC database (connection TDM::AC), one operation per statement,
// in two dialects: SQL Server (the site's database over ODBC, with its procedures) and the embedded
// database (the same rows, the procedures' work done in statements). Every value is a bound
// parameter, so a barcode, program name or machine id read from a result file never changes a
// statement; numbers go to the driver as numbers (no locale involved). User-interface thread only.

#include "foundation/SqlConnection.h"
#include "foundation/core/DateTime.h"

#include <QDateTime>
#include <QSqlDatabase>
#include <QSqlRecord>
#include <QString>
#include <QStringList>
#include <QTime>
#include <QVariant>

#include <functional>
#include <memory>
#include <vector>

// Where the statements go: a real connection, or a stand-in in tests.
class ISpcSql
{
public:
    virtual ~ISpcSql() = default;
    virtual SqlConnection::Dialect Dialect() const = 0;
    // One statement with its values bound in order; false with the reason.
    virtual bool Exec(const QString &statement, const QVariantList &values, QString *error) = 0;
    // The rows of a query with its values bound in order; false with the reason.
    virtual bool Select(const QString &statement, const QVariantList &values, std::vector<QSqlRecord> &rows,
                        QString *error) = 0;
    virtual bool Begin(QString *error) = 0;
    virtual bool Commit(QString *error) = 0;
    virtual bool Rollback(QString *error) = 0;
};

// The statements on a Qt Sql connection by its name, in the connection's dialect; the connection is
// looked up at each statement, so a reconnect in between is followed.
class DatabaseSpcSql : public ISpcSql
{
public:
    explicit DatabaseSpcSql(QString connectionName);
    SqlConnection::Dialect Dialect() const override;
    bool Exec(const QString &statement, const QVariantList &values, QString *error) override;
    bool Select(const QString &statement, const QVariantList &values, std::vector<QSqlRecord> &rows,
                QString *error) override;
    bool Begin(QString *error) override;
    bool Commit(QString *error) override;
    bool Rollback(QString *error) override;

private:
    QSqlDatabase Db() const { return SqlConnection::Database(m_connectionName); }
    QString m_connectionName;
};

// The board key as the SPC rows carry it: "yyyy-mm-dd hh:nn:ss.zzz".
QString PcbIdText(TDateTime pcbId);
QString PcbIdText(const QDateTime &pcbId);
// A coordinate as the SPC rows keep it: rounded to 4 decimals (halves to even).
double SpcCoordinate(double value);

// One PCBInfoD row: a confirmed NG component (or any component row when false calls are kept).
struct SpcComponentRow
{
    QString pcbId; // PcbIdText
    QString machineId;
    int yjid = 0;
    int yjidd = 0; // the component's block
    QString bzName;
    QString ngName;
    double xmm = 0, ymm = 0;
    double angle = 0;
    QString loc, item, compName;
    QString pcbBarcode;
    double dx = 0, dy = 0;
    QString rtName;   // the inspection's class
    QString location; // "Y" when repaired
};

// One PCBInfoM row: a board or block.
struct SpcBoardRow
{
    QString pcbId; // PcbIdText
    QString progName;
    QString machineId;
    QString pcbBarcode;
    int ngSum = 0, wpNgSum = 0, okNgSum = 0;
    QString userId;  // operator
    QString classId; // shift
    QString lineId;  // product line
    int compQty = 0, frameQty = 0;
    QString spcName; // this computer
    QString pcbSide;
    int markQuoteLineId = 0; // block number
    QString aoiName;         // the inspecting computer
    QString workingPaper;
    double aoiTestTime = 0;
    int inter = 0; // repaired count
    bool repairFlag = false;
    QString imgPath; // the panel code
    int smallPcbQty = 1, smallPcbNgQty = 0;
};

// A shift of LeveLStucrtD (LeveLID 'Class'): name and time-of-day bounds.
struct SpcShift
{
    QString name;
    QTime begin, end;
};

// True when now lies strictly between begin and end; a shift whose begin is after its end runs
// across midnight. Equal or invalid bounds hold no time.
bool ShiftHolds(const QTime &begin, const QTime &end, const QTime &now);
// The time of day of a stored shift bound: a date-time (any date), a time, or a text "hh:nn[:ss]"
// with or without a date before it. Invalid when it is none of these.
QTime ShiftBoundTime(const QVariant &value);
// The name of the first shift holding now; empty when none does.
QString ShiftNameAt(const std::vector<SpcShift> &shifts, const QTime &now);

class SpcStore
{
public:
    // The statements of the connection TDM::AC.
    SpcStore();
    explicit SpcStore(std::shared_ptr<ISpcSql> sql);

    SqlConnection::Dialect Dialect() const { return m_sql->Dialect(); }
    // The reason of the last failure.
    const QString &LastError() const { return m_error; }

    // The rows of a board, of every machine when machineId is empty, else of that machine's only:
    // SP_DeletePcbInfo on SQL Server, its deletes on the embedded database.
    bool deleteBoard(const QString &pcbId, const QString &machineId);
    bool insertComponent(const SpcComponentRow &row);
    // The row's FDateTime: the server's clock on SQL Server, clientTime on the embedded database.
    bool insertBoard(const SpcBoardRow &row, const QDateTime &clientTime = QDateTime::currentDateTime());
    // SP_AddCb on SQL Server; nothing on the embedded database (the procedure's work is not known).
    bool programChanged(const QString &progName, const QString &machineId, const QString &productLineId);

    // The rows of NgName in table order; empty on failure.
    std::vector<QSqlRecord> ngNames();
    // The shifts of LeveLStucrtD in table order.
    bool shifts(std::vector<SpcShift> &result);
    // The shift holding now; empty when none does or the table cannot be read.
    QString shiftAt(const QTime &now);
    // The operator names in table order (the passwords are not read).
    QStringList operatorNames();
    // True when the operator of that name (compared without case, as the database does) has
    // exactly this password. operatorName gets the name as stored.
    bool checkOperator(const QString &name, const QString &password, QString *operatorName = nullptr);
    // The addresses (MacIP) of the machines whose boards this station receives, in table order.
    QStringList machinesReceiving();
    // The PcbInfoM rows of a barcode (or of a panel code kept in ImgPath), ordered by PCBID; the
    // text compares without case.
    std::vector<QSqlRecord> boardsByBarcode(const QString &barcode);
    std::vector<QSqlRecord> boardsByImgPath(const QString &imgPath);

    bool begin();
    bool commit();
    bool rollback();
    // Runs work inside a transaction: committed when it returns true, rolled back otherwise (the
    // rows before stay as they were). False when work or the commit failed.
    bool inTransaction(const std::function<bool()> &work);

private:
    bool Exec(const QString &statement, const QVariantList &values);
    std::vector<QSqlRecord> Select(const QString &statement, const QVariantList &values, bool *ok = nullptr);
    bool SqlServer() const { return Dialect() == SqlConnection::Dialect::SqlServer; }

    std::shared_ptr<ISpcSql> m_sql;
    QString m_error;
};
