#include "foundation/HqmConnection.h"

#include "foundation/PublicFunc.h"
#include "foundation/SchemaUpgrades.h"
#include "foundation/SqlConnection.h"
#include "foundation/core/Dialogs.h"
#include "foundation/core/MessageFormat.h"
#include "foundation/core/Paths.h"
#include "foundation/store/DM.h"
#include "platform/protect/DataProtection.h"
#include "tests/foundation/TdsListener.h"
#include "tests/support/OdbcTestSetup.h"
#include "tests/support/ProgramFolder.h"
#include "tests/support/ScriptedDialogs.h"
#include "tests/support/TempFolder.h"

#include <QDir>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QSqlQuery>
#include <QVariant>
#include <gtest/gtest.h>

// A site's central library and SPC database reached as an administrator sets them up: named ODBC
// data sources (the SQLite ODBC driver stands in for SQL Server), drivers and ports in the settings
// file, and what the user is told when a setting or a schema step fails.

namespace {

class OdbcSiteTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        AddSqliteDataSource(QStringLiteral("SiteHqm"), dir.file(QStringLiteral("site/hqm.db")));
        AddSqliteDataSource(QStringLiteral("SiteSpc"), dir.file(QStringLiteral("site/spc.db")));
        QDir().mkpath(dir.file(QStringLiteral("site")));
    }
    void TearDown() override
    {
        SqlConnection::Close(TheDM().ConnHqm);
        SqlConnection::Close(TheDM().AC);
    }
    void WriteIni(const QByteArray &text) { dir.write(QStringLiteral("SPCIni.ini"), text); }
    int Version(const QString &connection)
    {
        QSqlQuery query(SqlConnection::Database(connection));
        return query.exec(QStringLiteral("SELECT DBVer FROM Configure")) && query.next()
                   ? query.value(0).toInt()
                   : -1;
    }
    QStringList Texts(ScriptedDialogs::What what) const
    {
        QStringList texts;
        for (const auto &call : dialogs.Calls())
            if (call.what == what)
                texts << call.text;
        return texts;
    }

    TempFolder dir;
    ProgramFolderScope folder{dir.path()};
    ScriptedDialogs dialogs;
};

// Values travel through the driver unchanged: CJK text with a quote, 70 KB of bytes of every value,
// a double of 15 significant digits (the SQLite ODBC driver hands numbers over as text with that
// many; SQL Server's float carries all 17).
void ExpectRoundTrip(QSqlDatabase db)
{
    QSqlQuery query(db);
    ASSERT_TRUE(query.exec(QStringLiteral("CREATE TABLE RoundTrip (Id int, Name varchar(100), Pic blob, "
                                          "Value float)")));
    const QString text = QStringLiteral("电阻'R1 抵抗 \"電阻\"");
    QByteArray blob(70 * 1024, Qt::Uninitialized);
    for (qsizetype i = 0; i < blob.size(); ++i)
        blob[i] = static_cast<char>((i * 131 + i / 256) & 0xFF);
    const double value = -1234.56789012345;
    ASSERT_TRUE(
        query.prepare(QStringLiteral("INSERT INTO RoundTrip (Id, Name, Pic, Value) VALUES (?, ?, ?, ?)")));
    query.addBindValue(7);
    query.addBindValue(text);
    query.addBindValue(blob);
    query.addBindValue(value);
    ASSERT_TRUE(query.exec());
    QSqlQuery back(db);
    ASSERT_TRUE(back.prepare(QStringLiteral("SELECT Name, Pic, Value FROM RoundTrip WHERE Name = ?")));
    back.addBindValue(text);
    ASSERT_TRUE(back.exec());
    ASSERT_TRUE(back.next());
    EXPECT_EQ(back.value(0).toString(), text);
    EXPECT_EQ(back.value(1).toByteArray(), blob);
    EXPECT_EQ(back.value(2).toDouble(), value);
    EXPECT_FALSE(back.next());
}

} // namespace

// From a settings file naming data sources, both databases open through QODBC on the data sources'
// files, reach their schema versions from empty, and carry values whole.
TEST_F(OdbcSiteTest, NamedDataSourcesReachTheirVersionsAndCarryValues)
{
    bool ok = false;
    const QString password = DataProtection::Protect(QStringLiteral("p;w}d"), &ok);
    ASSERT_TRUE(ok);
    WriteIni("[HQMConnect]\nDataSourceName=SiteHqm\nConFashion=1\nUserName=site\nPassWord=" +
             password.toUtf8() + "\n\n[SPCConnect]\nDataSourceName=SiteSpc\nConFashion=0\n");

    ASSERT_TRUE(HqmConnection::ConnectHqm())
        << (dialogs.Calls().empty() ? std::string() : dialogs.Calls().back().text.toStdString());
    QSqlDatabase hqm = SqlConnection::Database(TheDM().ConnHqm);
    EXPECT_EQ(hqm.driverName(), QStringLiteral("QODBC"));
    EXPECT_EQ(Version(TheDM().ConnHqm), 2);
    ExpectRoundTrip(hqm);

    ASSERT_TRUE(SpcConnection::ConnectSpc(true));
    EXPECT_TRUE(SpcConnection::SpcConnected());
    QSqlDatabase spc = SqlConnection::Database(TheDM().AC);
    EXPECT_EQ(spc.driverName(), QStringLiteral("QODBC"));
    EXPECT_EQ(Version(TheDM().AC), 10);
    ExpectRoundTrip(spc);

    // Each database is the file of its data source; no catalog file was made beside the program.
    EXPECT_GT(QFileInfo(dir.file(QStringLiteral("site/hqm.db"))).size(), 0);
    EXPECT_GT(QFileInfo(dir.file(QStringLiteral("site/spc.db"))).size(), 0);
    EXPECT_FALSE(QFileInfo::exists(dir.file(QStringLiteral("ZEPHQM"))));
    EXPECT_FALSE(QFileInfo::exists(dir.file(QStringLiteral("SqlData"))));
    const QString updated = gPublicFunc.GetMsgText(QStringLiteral("S3003"));
    EXPECT_EQ(Texts(ScriptedDialogs::What::TimedMessage), (QStringList{updated, updated}));
    EXPECT_TRUE(Texts(ScriptedDialogs::What::Dialog).isEmpty());

    // Connected again, both find their versions and say nothing.
    hqm = QSqlDatabase();
    spc = QSqlDatabase();
    ASSERT_TRUE(HqmConnection::ConnectHqm());
    ASSERT_TRUE(SpcConnection::ConnectSpc(true));
    EXPECT_EQ(dialogs.Calls().size(), 2u);
}

// A schema step that fails on a data source is shown with its reason and leaves that connection
// closed, for either database.
TEST_F(OdbcSiteTest, FailingSchemaStepIsToldAndLeavesTheConnectionClosed)
{
    WriteIni("[HQMConnect]\nDataSourceName=SiteHqm\nConFashion=0\n\n[SPCConnect]\nDataSourceName=SiteSpc\n"
             "ConFashion=0\n");
    // A view where a base table belongs: the table cannot be made.
    for (const auto &[source, view] :
         {std::pair{"SiteHqm", "PubStandardDImg"}, std::pair{"SiteSpc", "PcbInfoM"}}) {
        ASSERT_TRUE(
            SqlConnection::Open(QStringLiteral("T"), QStringLiteral("DSN=") + QString::fromLatin1(source)));
        QSqlQuery query(SqlConnection::Database(QStringLiteral("T")));
        ASSERT_TRUE(
            query.exec(QStringLiteral("CREATE VIEW %1 AS SELECT 1 AS x").arg(QString::fromLatin1(view))));
        query = QSqlQuery();
        SqlConnection::Close(QStringLiteral("T"));
    }
    const struct
    {
        const char *name;
        std::function<bool()> connect;
        std::function<bool()> connected;
        const char *failedId;
        const char *table;
    } cases[] = {
        {"central", [] { return HqmConnection::ConnectHqm(); }, [] { return HqmConnection::HqmConnected(); },
         "D0007", "PubStandardDImg"},
        {"SPC", [] { return SpcConnection::ConnectSpc(true); }, [] { return SpcConnection::SpcConnected(); },
         "D0009", "PcbInfoM"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        ScriptedDialogs local;
        local.Answer(true);
        EXPECT_FALSE(c.connect());
        EXPECT_FALSE(c.connected());
        ASSERT_EQ(local.Calls().size(), 1u);
        EXPECT_EQ(local.Calls()[0].what, ScriptedDialogs::What::Dialog);
        EXPECT_EQ(local.Calls()[0].kind, kDialogWarning);
        const QStringList lines = local.Calls()[0].text.split(QLatin1Char('\n'));
        ASSERT_GE(lines.size(), 2);
        EXPECT_EQ(lines[0], SqlConnection::DbText(c.failedId));
        EXPECT_TRUE(lines[1].contains(QString::fromLatin1(c.table))) << lines[1].toStdString();
    }
}

// Settings that cannot make a connection are refused with their reason after S3011 (or the SPC
// database's own text), and open nothing.
TEST_F(OdbcSiteTest, RefusedSettingsAreToldAndOpenNothing)
{
    const struct
    {
        const char *name;
        const char *section;
        const char *keys;
        const char *reasonId;
        const char *reasonValue; // nullptr: the text has no placeholder
    } cases[] = {
        {"braced data source", "HQMConnect", "DataSourceName={SiteHqm}\n", "D0002", "{SiteHqm}"},
        {"unknown data source", "HQMConnect", "DataSourceName=NoSuchSource\n", "D0001", "NoSuchSource"},
        {"unknown driver", "HQMConnect", "ServerName=srv1\nDriverName=NoSuchDriver\n", "D0003",
         "NoSuchDriver"},
        {"port not a number", "HQMConnect", "ServerName=srv1\nServerPort=14x3\n", "D0006", "14x3"},
        {"port too large", "HQMConnect", "ServerName=srv1\nServerPort=70000\n", "D0006", "70000"},
        {"SPC braced data source", "SPCConnect", "DataSourceName={SiteSpc}\n", "D0002", "{SiteSpc}"},
        {"SPC unknown driver", "SPCConnect", "ServerName=srv1\nDriverName=NoSuchDriver\n", "D0003",
         "NoSuchDriver"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        WriteIni(QByteArray("[") + c.section + "]\nConFashion=1\nUserName=u\nPassWord=secret\n" + c.keys);
        const bool central = QByteArray(c.section) == "HQMConnect";
        ScriptedDialogs local;
        local.Answer(true);
        EXPECT_FALSE(central ? HqmConnection::ConnectHqm() : SpcConnection::ConnectSpc(true));
        EXPECT_FALSE(SqlConnection::IsOpen(central ? TheDM().ConnHqm : TheDM().AC));
        ASSERT_EQ(local.Calls().size(), 1u);
        EXPECT_EQ(local.Calls()[0].kind, kDialogWarning);
        const QString reason = c.reasonValue ? FormatMessage(SqlConnection::DbText(c.reasonId),
                                                             {QString::fromLatin1(c.reasonValue)})
                                             : SqlConnection::DbText(c.reasonId);
        const QString cannotLink =
            central ? gPublicFunc.GetMsgText(QStringLiteral("S3011")) : SqlConnection::DbText("D0008");
        EXPECT_EQ(local.Calls()[0].text, cannotLink + QLatin1Char('\n') + reason);
        EXPECT_FALSE(local.Calls()[0].text.contains(QStringLiteral("secret")));
    }
}

// The server port of the settings reaches the driver as "host,port": the check and then FreeTDS
// knock at that port. A port where no server answers is told like a refused setting, naming the
// server and port.
TEST_F(OdbcSiteTest, ServerPortReachesTheDriver)
{
    const auto settings = [](quint16 port) {
        return "[HQMConnect]\nServerName=127.0.0.1\nServerPort=" + QByteArray::number(port) +
               "\nDataBaseName=LIB\nConFashion=1\nUserName=u\nPassWord=secret\n";
    };
    TdsListener listener(TdsListener::Kind::Tds);
    ASSERT_GT(listener.port, 0);
    WriteIni(settings(listener.port));
    {
        ScriptedDialogs local;
        local.Answer(true);
        EXPECT_FALSE(HqmConnection::ConnectHqm());
        EXPECT_GE(listener.accepted.load(), 2);
        ASSERT_EQ(local.Calls().size(), 1u);
        EXPECT_TRUE(local.Calls()[0].text.startsWith(gPublicFunc.GetMsgText(QStringLiteral("S3011"))));
        EXPECT_FALSE(local.Calls()[0].text.contains(QStringLiteral("secret")));
    }
    const quint16 unused = UnusedLocalPort();
    ASSERT_GT(unused, 0);
    WriteIni(settings(unused));
    ScriptedDialogs local;
    local.Answer(true);
    EXPECT_FALSE(HqmConnection::ConnectHqm());
    EXPECT_FALSE(SqlConnection::IsOpen(TheDM().ConnHqm));
    ASSERT_EQ(local.Calls().size(), 1u);
    EXPECT_EQ(local.Calls()[0].kind, kDialogWarning);
    EXPECT_EQ(local.Calls()[0].text,
              gPublicFunc.GetMsgText(QStringLiteral("S3011")) + QLatin1Char('\n') +
                  FormatMessage(SqlConnection::DbText("D0010"),
                                {QStringLiteral("127.0.0.1,") + QString::number(unused)}));
}

// With no SPC settings the SPC database is the embedded one of the local server, as at a first start.
TEST_F(OdbcSiteTest, SpcWithoutSettingsIsTheLocalDatabase)
{
    ASSERT_TRUE(SpcConnection::ConnectSpc(true));
    EXPECT_EQ(SqlConnection::Database(TheDM().AC).driverName(), QStringLiteral("QSQLITE"));
    EXPECT_TRUE(QFileInfo::exists(dir.file(QStringLiteral("SqlData/ZEPSPCV1.sqlite"))));
    EXPECT_EQ(Version(TheDM().AC), 10);
    // Without the schema step it only connects.
    SqlConnection::Close(TheDM().AC);
    ASSERT_TRUE(SpcConnection::ConnectSpc(false));
    EXPECT_EQ(Texts(ScriptedDialogs::What::TimedMessage).size(), 1);
}

// The base tables read the same in both dialects, SQL Server's with its collation and picture type.
TEST(OdbcSiteSchema, BaseTablesInSqlServerWords)
{
    const QStringList sqlite = HqmSchema::BaseTableDefinitions(SqlConnection::Dialect::SQLite);
    const QStringList server = HqmSchema::BaseTableDefinitions(SqlConnection::Dialect::SqlServer);
    ASSERT_EQ(sqlite.size(), server.size());
    for (qsizetype i = 0; i < server.size(); ++i) {
        SCOPED_TRACE(sqlite[i].toStdString());
        EXPECT_FALSE(server[i].contains(QStringLiteral("NOCASE")));
        EXPECT_FALSE(server[i].contains(QStringLiteral("blob"), Qt::CaseInsensitive));
        EXPECT_EQ(server[i].count(QStringLiteral("COLLATE Chinese_PRC_CI_AS")),
                  sqlite[i].count(QStringLiteral("COLLATE NOCASE")));
        EXPECT_EQ(server[i].count(QStringLiteral(" image")), sqlite[i].count(QStringLiteral(" blob")));
    }
    EXPECT_TRUE(server.join(QString()).contains(QStringLiteral("Img image, PRIMARY KEY")));
}
