#pragma once
// Brings the central and the SPC database to the versions the review window needs, and uploads the
// daily production totals and the boards not yet sent from the SPC database to the central one.
// Both upgrades read DBVer of the one-row table Configure and run the steps above it in order; a
// step raises the version only when every object it makes exists afterwards, so a failed step is
// repeated at the next start. SQL Server and the embedded database get the same objects in their
// own dialects (the embedded one has no procedures). User-interface thread only.

#include <QDate>
#include <QSqlDatabase>
#include <QString>

namespace SchemaUpgrades {

// The central database (connection TDM::ConnHqm) to version 1; "OK" as a timed message when this
// call reached it. False with the reason when a step failed or the connection is not open.
bool UpgradeHqmDatabase(QString *error = nullptr);
// The tables an SPC database of version 0 starts with (boards, NG components, shifts, operators, NG
// names, with the columns the steps do not add), each created when missing, in the connection's
// dialect; so an empty database reaches version 10 through the steps.
bool CreateSpcBaseTables(QSqlDatabase &db, QString *error = nullptr);
// What the review's statements need of an embedded SPC database beyond the filed schema: the
// machine table of the review station (MachineInfo) and, while NgName is empty (a new database),
// the NG names of the run engine in Chinese and English for every board kind ('YYNYY') with the
// false call as NgID 15. Nothing on SQL Server, whose schema the site keeps.
bool CompleteEmbeddedSpcSchema(QSqlDatabase &db, QString *error = nullptr);
// The SPC database (connection TDM::AC) to version 10; S3003 as a timed message when this call
// reached it, nothing at version 10 or higher.
bool UpgradeSpcDatabase(QString *error = nullptr);
// The same on a given connection, without the messages' connection lookup.
bool UpgradeSpcDatabaseOn(QSqlDatabase &db, QString *error = nullptr);

// Totals of the days fromDate to toDate of this station (SpcName = gComputerName) into SPCtotal,
// replacing those days' rows of this station, and the boards of those days whose UploadFlag is
// null or 0 (any station) into the central monthly board table, each flagged 1 once it is in.
// Reads with TDM::AC, writes with TDM::ConnHqm (connected first when it is not). False with the
// reason at the first error; boards flagged before it stay flagged.
bool UploadSpcSummaryToHqm(const QDate &fromDate, const QDate &toDate, QString *error = nullptr);

} // namespace SchemaUpgrades
