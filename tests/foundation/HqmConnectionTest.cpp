/*
 * Checks how the settings in SPCIni.ini become a connection string, how ConnectHqm falls back on
 * the set-up window, and how HqmSchema raises a central database to version 2. Each test has its
 * own temporary folder and key file, and the server "." opens a SQLite file there, so no database
 * server is needed. The schema tests work on a connection named T, while ConnectHqm uses the one
 * named by TheDM().ConnHqm; TearDown closes both. ScriptedDialogs catches the messages, which the
 * tests count or compare.
 */
#include "foundation/HqmConnection.h"

#include "foundation/PublicFunc.h"
#include "foundation/SqlConnection.h"
#include "foundation/core/Dialogs.h"
#include "foundation/core/Paths.h"
#include "foundation/store/DM.h"
#include "platform/protect/DataProtection.h"
#include "tests/support/ScriptedDialogs.h"
#include "tests/support/TempFolder.h"

#include <QDate>
#include <QDir>
#include <QFileInfo>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QVariant>
#include <functional>
#include <gtest/gtest.h>

namespace {

// unixODBC's SQLite driver takes its database path as written, without braces.
QString OdbcSqliteString(const QString &file)
{
    // The path stands unquoted, so it must not hold a ;, which would end the value.
    return QStringLiteral("DRIVER={SQLite3};Database=") + file;
}

// SetUp turns process-wide paths and the key file towards the temporary folder and TearDown turns
// them back, so a test leaves none of them changed for the next.
class HqmConnectionTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_savedAppPath = gAppPath;
        m_savedCwd = QDir::currentPath();
        gAppPath = dir.path();
        QDir::setCurrent(dir.path());
        DataProtection::SetKeyFile(dir.file(QStringLiteral("keys/machine.key")));
    }
    void TearDown() override
    {
        // The tests install a RecordingSetup that is a local variable and is gone by now; clearing
        // the pointer keeps a later ConnectHqm from calling through it.
        SetRemoteSetup(nullptr);
        SqlConnection::Close(TheDM().ConnHqm);
        // The QSqlDatabase and QSqlQuery locals of the test have gone out of scope here, so they
        // no longer hold the connection while it closes.
        SqlConnection::Close(QStringLiteral("T"));
        DataProtection::SetKeyFile(QString());
        QDir::setCurrent(m_savedCwd);
        gAppPath = m_savedAppPath;
    }
    void WriteIni(const QByteArray &text) { dir.write(QStringLiteral("SPCIni.ini"), text); }
    // Opens T on the local server with the catalog as a quoted value. It returns a value, so it
    // can use only EXPECT, as ASSERT needs a void function; after a failed open the test goes on,
    // and its own assertions on the database have to stop it.
    QSqlDatabase OpenLocal(const QString &catalog)
    {
        EXPECT_TRUE(SqlConnection::Open(QStringLiteral("T"), QStringLiteral("SERVER=.;DATABASE=") +
                                                                 SqlConnection::QuoteValue(catalog)));
        return SqlConnection::Database(QStringLiteral("T"));
    }

    TempFolder dir;
    ScriptedDialogs dialogs;

private:
    QString m_savedAppPath;
    QString m_savedCwd;
};

// Gives the first column of the first row. A failed statement or an empty result gives -1, which
// COUNT(*) cannot return, so a broken query is not taken for a count of 0. NULL or text that is no
// number reads as 0.
int Scalar(QSqlDatabase &db, const QString &statement)
{
    QSqlQuery query(db);
    if (!query.exec(statement) || !query.next())
        return -1;
    return query.value(0).toInt();
}

int Version(QSqlDatabase &db)
{
    // If ReadVersion leaves this untouched the result is -1, which differs from the versions 0, 1
    // and 2 that the tests expect.
    int version = -1;
    HqmSchema::ReadVersion(db, version);
    return version;
}

bool HasColumn(QSqlDatabase &db, const QString &table, const QString &column)
{
    QSqlQuery query(db);
    query.prepare(QStringLiteral("SELECT COUNT(*) FROM pragma_table_info(?) WHERE name = ?"));
    query.addBindValue(table);
    query.addBindValue(column);
    return query.exec() && query.next() && query.value(0).toInt() == 1;
}

// sqlite_master lists tables, views and indexes together, so the type is compared too and a table
// cannot pass for a view. The comparison is case-sensitive: the name must be spelt as it was
// created.
bool HasObject(QSqlDatabase &db, const QString &type, const QString &name)
{
    QSqlQuery query(db);
    query.prepare(QStringLiteral("SELECT COUNT(*) FROM sqlite_master WHERE type = ? AND name = ?"));
    query.addBindValue(type);
    query.addBindValue(name);
    return query.exec() && query.next() && query.value(0).toInt() == 1;
}

// Counts exact matches of the text; a dialog of another sort with the same text does not count.
int TimedMessages(const ScriptedDialogs &dialogs, const QString &text)
{
    int n = 0;
    for (const auto &call : dialogs.Calls())
        n += call.what == ScriptedDialogs::What::TimedMessage && call.text == text;
    return n;
}

// Takes the place of the set-up window: it records how it was called and lets a function play the
// user. With an action it reports a confirmed window, with an empty one a cancelled window.
class RecordingSetup : public IRemoteSetup
{
public:
    explicit RecordingSetup(std::function<void()> userAction) : m_action(std::move(userAction)) {}
    bool ShowRemoteSetup(const QString &caption, const QString &iniName, const QString &section) override
    {
        ++shown;
        // The parameters hide the members of the same name, hence this->.
        this->caption = caption;
        this->iniName = iniName;
        this->section = section;
        if (m_action)
            m_action();
        // An empty std::function converts to false, so RecordingSetup setup({}) plays Cancel.
        return static_cast<bool>(m_action);
    }
    int shown = 0;
    QString caption, iniName, section;

private:
    std::function<void()> m_action;
};

} // namespace

// The connection string follows ConFashion; without a file or a usable ConFashion it stays as it was.
TEST_F(HqmConnectionTest, BuildConnStringTable)
{
    // ConFashion 0 gives Trusted_Connection=Yes and 1 gives UID and PWD; a missing value or 2
    // leaves the string alone. An empty server becomes "." and an empty catalog ZEPHQM, but with a
    // DataSourceName the server is ignored and an empty catalog adds no DATABASE, which leaves the
    // choice to the data source.
    const struct
    {
        const char *name;
        const char *ini; // nullptr: no file
        // Values stand in braces with } doubled, so a;PWD=x}b becomes {a;PWD=x}}b}; a DSN gets
        // braces only when it needs them. The port is trimmed and joined with a comma, srv1 and "
        // 1433 " giving {srv1,1433}, but is left out for the server ".". ClientCharset appears
        // with the FreeTDS driver and not with the other one.
        const char *expected;
    } cases[] = {
        {"no file", nullptr, "unchanged"},
        {"ConFashion missing", "[HQMConnect]\nServerName=srv1\nDataBaseName=LIB\n", "unchanged"},
        {"ConFashion 0", "[HQMConnect]\nServerName=srv1\nDataBaseName=LIB\nConFashion=0\n",
         "DRIVER={FreeTDS};SERVER={srv1};DATABASE={LIB};Trusted_Connection=Yes;ClientCharset=UTF-8"},
        {"ConFashion 1",
         "[HQMConnect]\nServerName=srv1\\SQLEXPRESS\nDataBaseName=LIB\nConFashion=1\nUserName=sa\nPassWord="
         "pw\n",
         "DRIVER={FreeTDS};SERVER={srv1\\SQLEXPRESS};DATABASE={LIB};UID={sa};PWD={pw};ClientCharset=UTF-8"},
        {"ConFashion 2", "[HQMConnect]\nServerName=srv1\nDataBaseName=LIB\nConFashion=2\n", "unchanged"},
        {"empty server and catalog", "[HQMConnect]\nServerName=\nDataBaseName=\nConFashion=0\n",
         "DRIVER={FreeTDS};SERVER={.};DATABASE={ZEPHQM};Trusted_Connection=Yes;ClientCharset=UTF-8"},
        {"other section", "[SPCConnect]\nServerName=srv1\nDataBaseName=LIB\nConFashion=0\n", "unchanged"},
        {"data source, catalog of the data source",
         "[HQMConnect]\nDataSourceName=SiteHqm\nDataBaseName=\nConFashion=1\nUserName=u\nPassWord=pw\n",
         "DSN=SiteHqm;UID={u};PWD={pw}"},
        {"data source and catalog",
         "[HQMConnect]\nServerName=ignored\nDataSourceName=SiteHqm\nDataBaseName=LIB\nConFashion=0\n",
         "DSN=SiteHqm;DATABASE={LIB};Trusted_Connection=Yes"},
        {"data source that needs braces", "[HQMConnect]\nDataSourceName=a;b\nConFashion=0\n",
         "DSN={a;b};Trusted_Connection=Yes"},
        {"other driver and port",
         "[HQMConnect]\nServerName=srv1\nServerPort=1434\nDriverName=ODBC Driver 18 for SQL Server\n"
         "DataBaseName=LIB\nConFashion=0\n",
         "DRIVER={ODBC Driver 18 for SQL Server};SERVER={srv1,1434};DATABASE={LIB};Trusted_Connection=Yes"},
        {"FreeTDS with a port", "[HQMConnect]\nServerName=srv1\nServerPort= 1433 \nConFashion=0\n",
         "DRIVER={FreeTDS};SERVER={srv1,1433};DATABASE={ZEPHQM};Trusted_Connection=Yes;ClientCharset=UTF-8"},
        {"port of the local server", "[HQMConnect]\nServerName=.\nServerPort=1433\nConFashion=0\n",
         "DRIVER={FreeTDS};SERVER={.};DATABASE={ZEPHQM};Trusted_Connection=Yes;ClientCharset=UTF-8"},
        {"password with ; and }",
         "[HQMConnect]\nServerName=s\nDataBaseName=d\nConFashion=1\nUserName=u\nPassWord=a;PWD=x}b\n",
         "DRIVER={FreeTDS};SERVER={s};DATABASE={d};UID={u};PWD={a;PWD=x}}b};ClientCharset=UTF-8"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // Removes the file of the row before, so that a row with nullptr really runs without one.
        QFile::remove(dir.file(QStringLiteral("SPCIni.ini")));
        if (c.ini)
            WriteIni(c.ini);
        // The marker tells a string left alone from one that was set to empty.
        QString connString = QStringLiteral("unchanged");
        HqmConnection::BuildConnString(QStringLiteral("SPCIni.ini"), kHqmSection, kHqmDefaultCatalog,
                                       connString);
        EXPECT_EQ(connString, QString::fromLatin1(c.expected));
    }
}

// A password holding ";" and "}" comes back whole as the one PWD value; it adds no key of its own.
TEST_F(HqmConnectionTest, PasswordCannotAddAKey)
{
    // Both login values imitate further pairs. Unescaped, the password would close its brace and
    // start a DATABASE pair; with each } doubled it is written as {}}}};DATABASE=master;{} and
    // stays one value.
    WriteIni("[HQMConnect]\nServerName=s\nDataBaseName=d\nConFashion=1\nUserName=u;Trusted_Connection=Yes\n"
             "PassWord=}};DATABASE=master;{\n");
    QString connString;
    HqmConnection::BuildConnString(QStringLiteral("SPCIni.ini"), kHqmSection, kHqmDefaultCatalog, connString);
    SqlConnection::KeyValues pairs;
    ASSERT_TRUE(SqlConnection::Parse(connString, pairs));
    QStringList keys;
    for (const auto &pair : pairs)
        keys << pair.first;
    // The whole list is compared in order, so an added, repeated or missing key fails.
    EXPECT_EQ(keys, (QStringList{"DRIVER", "SERVER", "DATABASE", "UID", "PWD", "ClientCharset"}));
    EXPECT_EQ(SqlConnection::ValueOf(pairs, QStringLiteral("PWD")), QStringLiteral("}};DATABASE=master;{"));
    EXPECT_EQ(SqlConnection::ValueOf(pairs, QStringLiteral("UID")),
              QStringLiteral("u;Trusted_Connection=Yes"));
    EXPECT_EQ(SqlConnection::ValueOf(pairs, QStringLiteral("DATABASE")), QStringLiteral("d"));
}

// A protected password is read back in clear for the connection only; a plain one of an older
// version is read as it stands.
TEST_F(HqmConnectionTest, ProtectedAndPlainPasswords)
{
    bool ok = false;
    const QString stored = DataProtection::Protect(QStringLiteral("s3;cr}t"), &ok);
    // A key file that cannot be used shows up here rather than as a wrong password further down.
    ASSERT_TRUE(ok);
    ASSERT_TRUE(DataProtection::IsProtected(stored));
    const struct
    {
        const char *name;
        QString value;
    } cases[] = {{"protected", stored}, {"plain", QStringLiteral("s3;cr}t")}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        WriteIni("[HQMConnect]\nServerName=s\nDataBaseName=d\nConFashion=1\nUserName=u\nPassWord=" +
                 c.value.toUtf8() + "\n");
        // Declared inside the loop, so the second round cannot pass with the password left from
        // the first.
        ConnectionSettings settings;
        ASSERT_TRUE(
            ReadConnectionSettings(QStringLiteral("SPCIni.ini"), kHqmSection, kHqmDefaultCatalog, settings));
        EXPECT_EQ(settings.password, QStringLiteral("s3;cr}t"));
    }
    // Another machine's protected value gives no password rather than the cipher text.
    DataProtection::SetKeyFile(dir.file(QStringLiteral("keys/other.key")));
    WriteIni("[HQMConnect]\nServerName=s\nDataBaseName=d\nConFashion=1\nUserName=u\nPassWord=" +
             stored.toUtf8() + "\n");
    ConnectionSettings settings;
    ASSERT_TRUE(
        ReadConnectionSettings(QStringLiteral("SPCIni.ini"), kHqmSection, kHqmDefaultCatalog, settings));
    EXPECT_TRUE(settings.password.isEmpty());
}

// Without usable settings ConnectHqm opens the set-up window once, then connects with what the user
// saved there, and brings the new central database to version 2.
TEST_F(HqmConnectionTest, NoSettingsOpensSetupWindowThenConnects)
{
    // The action writes the file as the window's OK would, because ConnectHqm takes the settings
    // from the file after the window closes. setup has to outlive both ConnectHqm calls, as only
    // its address is installed.
    RecordingSetup setup(
        [this] { WriteIni("[HQMConnect]\nServerName=.\nDataBaseName=LIB\nConFashion=0\n"); });
    SetRemoteSetup(&setup);
    ASSERT_TRUE(HqmConnection::ConnectHqm());
    EXPECT_EQ(setup.shown, 1);
    EXPECT_EQ(setup.caption, gPublicFunc.GetMsgText(QStringLiteral("S3007")));
    EXPECT_EQ(setup.iniName, QStringLiteral("SPCIni.ini"));
    EXPECT_EQ(setup.section, QStringLiteral("HQMConnect"));
    EXPECT_TRUE(HqmConnection::HqmConnected());
    // Server "." with catalog LIB is a SQLite file named after the catalog.
    EXPECT_TRUE(QFileInfo::exists(dir.file(QStringLiteral("SqlData/LIB.sqlite"))));
    QSqlDatabase db = SqlConnection::Database(TheDM().ConnHqm);
    EXPECT_EQ(Version(db), 2);
    // One message for the whole rise to version 2, not one for each version on the way.
    EXPECT_EQ(TimedMessages(dialogs, gPublicFunc.GetMsgText(QStringLiteral("S3003"))), 1);
    EXPECT_EQ(dialogs.Unanswered(), 0);

    // Connecting again finds the settings and the schema in place: no window, no message.
    ASSERT_TRUE(HqmConnection::ConnectHqm());
    EXPECT_EQ(setup.shown, 1);
    EXPECT_EQ(TimedMessages(dialogs, gPublicFunc.GetMsgText(QStringLiteral("S3003"))), 1);
}

// Cancelling the set-up window leaves no string: the connection fails with S3011 as a warning.
TEST_F(HqmConnectionTest, CancelledSetupWarnsCannotLink)
{
    // Server and database alone are not enough: without ConFashion the settings count as unusable,
    // just as without a file.
    const struct
    {
        const char *name;
        const char *ini;
    } cases[] = {{"no file", nullptr},
                 {"ConFashion missing", "[HQMConnect]\nServerName=.\nDataBaseName=LIB\n"}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        QFile::remove(dir.file(QStringLiteral("SPCIni.ini")));
        if (c.ini)
            WriteIni(c.ini);
        // A script for each row, so that Calls() holds the one warning of this row.
        ScriptedDialogs local;
        RecordingSetup setup({});
        SetRemoteSetup(&setup);
        // Queued beforehand, since the warning is shown and answered before ConnectHqm returns.
        local.Answer(true);
        EXPECT_FALSE(HqmConnection::ConnectHqm());
        EXPECT_EQ(setup.shown, 1);
        EXPECT_FALSE(HqmConnection::HqmConnected());
        ASSERT_EQ(local.Calls().size(), 1u);
        EXPECT_EQ(local.Calls()[0].what, ScriptedDialogs::What::Dialog);
        EXPECT_EQ(local.Calls()[0].kind, kDialogWarning);
        EXPECT_EQ(local.Calls()[0].text, gPublicFunc.GetMsgText(QStringLiteral("S3011")));
    }
}

// The schema step can run any number of times: objects that exist count as done, alias rows are
// not doubled, and the success message comes only with the step that raised the version.
TEST_F(HqmConnectionTest, SchemaStepIsIdempotent)
{
    QSqlDatabase db = OpenLocal(QStringLiteral("S"));
    ASSERT_TRUE(HqmSchema::CreateBaseTables(db));
    // The second call meets existing tables and must succeed as well.
    ASSERT_TRUE(HqmSchema::CreateBaseTables(db));
    QSqlQuery insert(db);
    // Two library rows for the version 2 step to copy into PubStandardItem, where NewItem starts
    // equal to Item: R0402 gets the alias R0402.
    ASSERT_TRUE(
        insert.exec(QStringLiteral("INSERT INTO PubStandardM (CustomerNo, PcbKind, Item, StandardId) VALUES "
                                   "('C1', 'PCBA', 'R0402', 1), ('C1', 'PCBA', 'C0603', 2)")));
    QString why;
    ASSERT_TRUE(HqmSchema::Upgrade(db, &why)) << why.toStdString();
    EXPECT_EQ(Version(db), 2);
    EXPECT_EQ(Scalar(db, QStringLiteral("SELECT COUNT(*) FROM PubStandardItem WHERE NewItem = Item")), 2);
    EXPECT_TRUE(HasColumn(db, QStringLiteral("PubStandardDImg"), QStringLiteral("ImgD")));
    EXPECT_TRUE(HasObject(db, QStringLiteral("view"), QStringLiteral("VWPubStandardDImg")));

    // Already at version 2, so this run adds no message to the count below.
    ASSERT_TRUE(HqmSchema::Upgrade(db));
    // Forced back a version, the step meets every object already there and still succeeds.
    ASSERT_TRUE(insert.exec(QStringLiteral("UPDATE Configure SET DBVer = 1")));
    ASSERT_TRUE(HqmSchema::Upgrade(db, &why)) << why.toStdString();
    // From 0 both steps run again, so the version 1 objects are met a second time too.
    ASSERT_TRUE(insert.exec(QStringLiteral("UPDATE Configure SET DBVer = 0")));
    ASSERT_TRUE(HqmSchema::Upgrade(db, &why)) << why.toStdString();
    EXPECT_EQ(Version(db), 2);
    // Still one alias for each library row although the version 2 step has run three times, and
    // Configure keeps its single row.
    EXPECT_EQ(Scalar(db, QStringLiteral("SELECT COUNT(*) FROM PubStandardItem")), 2);
    EXPECT_EQ(Scalar(db, QStringLiteral("SELECT COUNT(*) FROM Configure")), 1);
    // Four upgrades but three messages: 0 to 2, 1 to 2 and 0 to 2 again, with nothing for the run
    // that found version 2.
    EXPECT_EQ(TimedMessages(dialogs, gPublicFunc.GetMsgText(QStringLiteral("S3003"))), 3);
}

// A step that cannot create its objects leaves the version where it was, says nothing, and is
// tried again at the next connection.
TEST_F(HqmConnectionTest, SchemaStepIsHonestAboutFailure)
{
    QSqlDatabase db = OpenLocal(QStringLiteral("F"));
    // No library tables at all: version 1 cannot add ImgD.
    QString why;
    EXPECT_FALSE(HqmSchema::Upgrade(db, &why));
    EXPECT_FALSE(why.isEmpty());
    EXPECT_EQ(Version(db), 0);
    EXPECT_EQ(TimedMessages(dialogs, gPublicFunc.GetMsgText(QStringLiteral("S3003"))), 0);

    // Version 1 succeeds, version 2 cannot copy the library rows while PubStandardM is missing.
    ASSERT_TRUE(HqmSchema::CreateBaseTables(db));
    QSqlQuery query(db);
    ASSERT_TRUE(query.exec(QStringLiteral("DROP TABLE PubStandardM")));
    EXPECT_FALSE(HqmSchema::Upgrade(db, &why));
    // Each version is recorded as soon as its step is done, so a failure in the second step keeps
    // the first and the next run resumes from there.
    EXPECT_EQ(Version(db), 1);
    // Reaching version 1 alone does not bring the success message.
    EXPECT_EQ(TimedMessages(dialogs, gPublicFunc.GetMsgText(QStringLiteral("S3003"))), 0);

    // Makes the dropped table again and leaves those that exist, which removes the cause of the
    // failure; the same Upgrade call then finishes.
    ASSERT_TRUE(HqmSchema::CreateBaseTables(db));
    ASSERT_TRUE(HqmSchema::Upgrade(db, &why)) << why.toStdString();
    EXPECT_EQ(Version(db), 2);
    EXPECT_EQ(TimedMessages(dialogs, gPublicFunc.GetMsgText(QStringLiteral("S3003"))), 1);
}

// A central database whose Configure holds 0 gets the version-1 objects before version 2.
TEST_F(HqmConnectionTest, VersionZeroGetsVersionOneObjectsFirst)
{
    QSqlDatabase db = OpenLocal(QStringLiteral("Z"));
    ASSERT_TRUE(HqmSchema::CreateBaseTables(db));
    QSqlQuery query(db);
    // Here the table exists and holds 0, unlike a database with no Configure at all: the upgrade
    // must go by the number, not by the table being there.
    ASSERT_TRUE(query.exec(QStringLiteral("CREATE TABLE Configure (DBVer int)")));
    ASSERT_TRUE(query.exec(QStringLiteral("INSERT INTO Configure VALUES (0)")));
    ASSERT_TRUE(HqmSchema::Upgrade(db));
    EXPECT_EQ(Version(db), 2);
    EXPECT_TRUE(HasColumn(db, QStringLiteral("PubStandardDImg"), QStringLiteral("ImgD")));
    EXPECT_TRUE(HasObject(db, QStringLiteral("view"), QStringLiteral("VWPubStandardDImg")));
    EXPECT_TRUE(HasObject(db, QStringLiteral("table"), QStringLiteral("PubStandardItem")));
    // The view shows every column of the image table but the learned picture.
    ASSERT_TRUE(query.exec(QStringLiteral("SELECT * FROM VWPubStandardDImg")));
    EXPECT_EQ(query.record().count(),
              Scalar(db, QStringLiteral("SELECT COUNT(*) FROM pragma_table_info('PubStandardDImg')")) - 1);
    // indexOf gives -1 for an unknown field. Together with the count of one less, this shows that
    // ImgD is the column left out and not some other.
    EXPECT_EQ(query.record().indexOf(QStringLiteral("ImgD")), -1);
}

// The same schema step runs over QODBC (unixODBC's SQLite driver).
TEST_F(HqmConnectionTest, SchemaStepOverOdbc)
{
    const QString file = dir.file(QStringLiteral("odbc.db"));
    // A string with a DRIVER goes through ODBC, whereas the one from OpenLocal names just the
    // server "." and a catalog.
    ASSERT_TRUE(SqlConnection::Open(QStringLiteral("T"), OdbcSqliteString(file)));
    QSqlDatabase db = SqlConnection::Database(QStringLiteral("T"));
    // Without this check the rest could pass over another driver and say nothing about ODBC.
    ASSERT_EQ(db.driverName(), QStringLiteral("QODBC"));
    QString why;
    ASSERT_TRUE(HqmSchema::CreateBaseTables(db, &why)) << why.toStdString();
    ASSERT_TRUE(HqmSchema::Upgrade(db, &why)) << why.toStdString();
    EXPECT_EQ(Version(db), 2);
    // The second run has to read version 2 back through ODBC and find nothing left to do.
    ASSERT_TRUE(HqmSchema::Upgrade(db, &why)) << why.toStdString();
}

// The monthly board table of now is made once and named "PCB" + year and month.
TEST_F(HqmConnectionTest, CheckMonthTable)
{
    QSqlDatabase db = OpenLocal(QStringLiteral("M"));
    const QString name = HqmSchema::CheckMonthTable(db);
    // The month keeps its leading zero, so March 2024 gives PCB202403 and the names sort by date.
    EXPECT_EQ(name, QStringLiteral("PCB") + QDate::currentDate().toString(QStringLiteral("yyyyMM")));
    EXPECT_TRUE(HasObject(db, QStringLiteral("table"), name));
    // SQLite index names are unique in the whole database, not within a table, so they carry the
    // month's table name to let several months stand side by side.
    EXPECT_TRUE(HasObject(db, QStringLiteral("index"), QStringLiteral("IX_") + name));
    EXPECT_TRUE(HasObject(db, QStringLiteral("index"), QStringLiteral("IX_") + name + QStringLiteral("_1")));
    // With the table and its indexes in place, a second call must give the same name and not fail
    // on what exists.
    EXPECT_EQ(HqmSchema::CheckMonthTable(db), name);
}
