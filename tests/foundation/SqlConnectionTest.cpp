#include "foundation/SqlConnection.h"

#include "foundation/TdsProbe.h"
#include "foundation/core/MessageFormat.h"
#include "foundation/core/Paths.h"
#include "tests/foundation/TdsListener.h"
#include "tests/support/OdbcTestSetup.h"
#include "tests/support/TempFolder.h"

#include <QElapsedTimer>
#include <QFileInfo>
#include <QNetworkDatagram>
#include <QSqlQuery>
#include <QUdpSocket>
#include <future>
#include <gtest/gtest.h>
#include <optional>

namespace {

// unixODBC's SQLite driver takes its database path as written, without braces.
QString OdbcSqliteString(const QString &file)
{
    return QStringLiteral("DRIVER={SQLite3};Database=") + file;
}

class SqlConnectionTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_savedAppPath = gAppPath;
        gAppPath = dir.path();
    }
    void TearDown() override
    {
        SqlConnection::Close(QStringLiteral("T"));
        gAppPath = m_savedAppPath;
    }
    TempFolder dir;

private:
    QString m_savedAppPath;
};

} // namespace

// A quoted value parses back to itself, whatever it holds, and never adds a key.
TEST(SqlConnectionString, QuotedValuesRoundTrip)
{
    const char *const values[] = {"plain",        "a;b",        "x}y", "}}",    "{start",
                                  "k=v;PWD=evil", "  blanks  ", "",    "中文;}"};
    for (const char *raw : values) {
        const QString value = QString::fromUtf8(raw);
        SCOPED_TRACE(raw);
        const QString text = QStringLiteral("DRIVER={FreeTDS};PWD=") + SqlConnection::QuoteValue(value) +
                             QStringLiteral(";UID=") + SqlConnection::QuoteValue(value);
        SqlConnection::KeyValues pairs;
        ASSERT_TRUE(SqlConnection::Parse(text, pairs));
        ASSERT_EQ(pairs.size(), 3);
        EXPECT_EQ(pairs[0].first, QStringLiteral("DRIVER"));
        EXPECT_EQ(pairs[1].first, QStringLiteral("PWD"));
        EXPECT_EQ(pairs[1].second, value);
        EXPECT_EQ(pairs[2].first, QStringLiteral("UID"));
        EXPECT_EQ(pairs[2].second, value);
    }
}

// Broken strings are refused with a reason instead of being half read.
TEST(SqlConnectionString, BrokenStringsAreRefused)
{
    const char *const texts[] = {"PWD={open", "novalue", "=x", "A={b}c", "A={b}};B"};
    for (const char *text : texts) {
        SCOPED_TRACE(text);
        SqlConnection::KeyValues pairs;
        QString why;
        EXPECT_FALSE(SqlConnection::Parse(QString::fromLatin1(text), pairs, &why));
        EXPECT_FALSE(why.isEmpty());
    }
    SqlConnection::KeyValues pairs;
    ASSERT_TRUE(SqlConnection::Parse(QStringLiteral(" Server = . ;; Database=ZEPHQM;"), pairs));
    EXPECT_EQ(SqlConnection::ValueOf(pairs, QStringLiteral("server")), QStringLiteral("."));
    EXPECT_EQ(SqlConnection::ValueOf(pairs, QStringLiteral("DATABASE")), QStringLiteral("ZEPHQM"));
}

// Only "." and "(local)" name the embedded database; a catalog is taken only as a plain file name.
TEST(SqlConnectionString, LocalServerAndCatalogNames)
{
    const struct
    {
        const char *server;
        bool local;
    } servers[] = {{".", true},          {"(local)", true},          {"(LOCAL)", true}, {" . ", true},
                   {"localhost", false}, {"srv\\SQLEXPRESS", false}, {"", false}};
    for (const auto &c : servers) {
        SCOPED_TRACE(c.server);
        EXPECT_EQ(SqlConnection::IsLocalServer(QString::fromLatin1(c.server)), c.local);
    }
    const struct
    {
        const char *catalog;
        bool safe;
    } catalogs[] = {{"ZEPHQM", true}, {"ZEP SPC-V1.2", true}, {"../evil", false},
                    {"a/b", false},   {"a\\b", false},        {".hidden", false},
                    {"", false},      {"c:x", false},         {"   ", false}};
    for (const auto &c : catalogs) {
        SCOPED_TRACE(c.catalog);
        EXPECT_EQ(SqlConnection::IsSafeCatalogName(QString::fromLatin1(c.catalog)), c.safe);
    }
}

// Names are quoted for their dialect and refused unless they are plain SQL names.
TEST(SqlConnectionString, QuoteName)
{
    using SqlConnection::Dialect;
    EXPECT_EQ(SqlConnection::QuoteName(QStringLiteral("PubStandardM"), Dialect::SqlServer),
              QStringLiteral("[PubStandardM]"));
    EXPECT_EQ(SqlConnection::QuoteName(QStringLiteral("Img"), Dialect::SQLite), QStringLiteral("\"Img\""));
    const char *const bad[] = {"a]b", "x; DROP TABLE y", "1abc", "", "a b", "t\"x"};
    for (const char *name : bad) {
        SCOPED_TRACE(name);
        EXPECT_TRUE(SqlConnection::QuoteName(QString::fromLatin1(name), Dialect::SqlServer).isEmpty());
    }
}

// A string reaches the driver manager only when it names a known data source, unbraced, or a known
// driver; names compare without case.
TEST(SqlConnectionString, OdbcRefusals)
{
    const QStringList sources{QStringLiteral("SiteHqm")};
    const QStringList drivers{QStringLiteral("FreeTDS"), QStringLiteral("SQLite3")};
    const struct
    {
        const char *text;
        const char *id; // nullptr: accepted
        const char *value;
    } cases[] = {
        {"DSN=SiteHqm", nullptr, ""},
        {"dsn = sitehqm;DATABASE={LIB};UID={u};PWD={p}", nullptr, ""},
        {"DRIVER={sqlite3};Database=/tmp/x.db", nullptr, ""},
        {"DSN={SiteHqm}", "D0002", "SiteHqm"},
        {"DSN=Site{Hqm", "D0002", "Site{Hqm"},
        {"DSN=NoSuch;DRIVER={FreeTDS}", "D0001", "NoSuch"},
        {"DRIVER={NoSuchDriver};SERVER={x};PWD={secret}", "D0003", "NoSuchDriver"},
        {"SERVER={srv};DATABASE={LIB}", "D0004", ""},
        {"DSN=SiteHqm;PWD={my.DSN}", "D0005", ""},
        {"DRIVER={FreeTDS};SERVER={a};DATABASE={b", nullptr, ""},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.text);
        const QString refusal = SqlConnection::OdbcRefusal(QString::fromLatin1(c.text), sources, drivers);
        if (QByteArray(c.text).endsWith("={b")) {
            EXPECT_FALSE(refusal.isEmpty()); // a broken string says why
            continue;
        }
        if (!c.id) {
            EXPECT_TRUE(refusal.isEmpty()) << refusal.toStdString();
            continue;
        }
        const QString text = SqlConnection::DbText(c.id);
        ASSERT_FALSE(text.isEmpty());
        EXPECT_EQ(refusal, FormatMessage(text, {QString::fromLatin1(c.value)}));
    }
}

// Qt puts "DSN=" before a database name without "DRIVER=" or "SERVER="; the name given to it makes
// the string the driver manager gets carry the same pairs.
TEST(SqlConnectionString, QtOdbcDatabaseName)
{
    const struct
    {
        const char *text;
        const char *given;
    } cases[] = {
        {"DSN=SiteHqm", "SiteHqm"},
        {"DSN=SiteHqm;DATABASE={LIB};UID={u};PWD={p}", "SiteHqm;DATABASE={LIB};UID={u};PWD={p}"},
        {"DATABASE={LIB};DSN=SiteHqm", "SiteHqm;DATABASE={LIB};DSN=SiteHqm"},
        {"DRIVER={FreeTDS};SERVER={s};DATABASE={d}", "DRIVER={FreeTDS};SERVER={s};DATABASE={d}"},
        {"DSN=SiteHqm;PWD={server=x}", "DSN=SiteHqm;PWD={server=x}"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.text);
        const QString given = SqlConnection::QtOdbcDatabaseName(QString::fromLatin1(c.text));
        EXPECT_EQ(given, QString::fromLatin1(c.given));
        // What Qt makes of it.
        const bool prefixed = !given.contains(QLatin1String("DRIVER="), Qt::CaseInsensitive) &&
                              !given.contains(QLatin1String("SERVER="), Qt::CaseInsensitive);
        SqlConnection::KeyValues sent;
        SqlConnection::KeyValues meant;
        ASSERT_TRUE(SqlConnection::Parse(prefixed ? QStringLiteral("DSN=") + given : given, sent));
        ASSERT_TRUE(SqlConnection::Parse(QString::fromLatin1(c.text), meant));
        for (const auto &pair : meant)
            EXPECT_EQ(SqlConnection::ValueOf(sent, pair.first), pair.second) << pair.first.toStdString();
    }
}

// A data source written in braces is refused: the driver would open a throwaway database for it.
TEST_F(SqlConnectionTest, BracedDataSourceOpensNothing)
{
    AddSqliteDataSource(QStringLiteral("Braced"), dir.file(QStringLiteral("braced.db")));
    QString why;
    EXPECT_FALSE(SqlConnection::Open(QStringLiteral("T"), QStringLiteral("DSN={Braced}"), &why));
    EXPECT_FALSE(SqlConnection::IsOpen(QStringLiteral("T")));
    EXPECT_EQ(why, FormatMessage(SqlConnection::DbText("D0002"), {QStringLiteral("Braced")}));
    ASSERT_TRUE(SqlConnection::Open(QStringLiteral("T"), QStringLiteral("DSN=Braced"), &why))
        << why.toStdString();
    QSqlQuery query(SqlConnection::Database(QStringLiteral("T")));
    EXPECT_TRUE(query.exec(QStringLiteral("CREATE TABLE x (a int)")));
    EXPECT_TRUE(QFileInfo::exists(dir.file(QStringLiteral("braced.db"))));
}

// The local server opens an embedded database file named after the catalog under the program folder.
TEST_F(SqlConnectionTest, LocalServerOpensEmbeddedFile)
{
    ASSERT_TRUE(SqlConnection::Open(QStringLiteral("T"),
                                    QStringLiteral("DRIVER={FreeTDS};SERVER={.};DATABASE={ZEPHQM}")));
    EXPECT_TRUE(SqlConnection::IsOpen(QStringLiteral("T")));
    QSqlDatabase db = SqlConnection::Database(QStringLiteral("T"));
    EXPECT_EQ(db.driverName(), QStringLiteral("QSQLITE"));
    EXPECT_EQ(SqlConnection::DialectOf(db), SqlConnection::Dialect::SQLite);
    QSqlQuery query(db);
    EXPECT_TRUE(query.exec(QStringLiteral("CREATE TABLE x (a int)")));
    EXPECT_TRUE(QFileInfo::exists(dir.file(QStringLiteral("SqlData/ZEPHQM.sqlite"))));
    SqlConnection::Close(QStringLiteral("T"));
    EXPECT_FALSE(SqlConnection::IsOpen(QStringLiteral("T")));
}

// A catalog that would leave the database folder, an empty string or a broken one opens nothing.
TEST_F(SqlConnectionTest, RefusedStringsOpenNothing)
{
    const char *const texts[] = {"SERVER=.;DATABASE={../../outside}", "SERVER=.;DATABASE=", "",
                                 "SERVER={.;DATABASE=x"};
    for (const char *text : texts) {
        SCOPED_TRACE(text);
        QString why;
        EXPECT_FALSE(SqlConnection::Open(QStringLiteral("T"), QString::fromLatin1(text), &why));
        EXPECT_FALSE(why.isEmpty());
        EXPECT_FALSE(SqlConnection::IsOpen(QStringLiteral("T")));
    }
    EXPECT_FALSE(QFileInfo::exists(dir.file(QStringLiteral("outside.sqlite"))));
}

// Any other string goes through QODBC: here unixODBC's SQLite driver, which speaks SQLite.
TEST_F(SqlConnectionTest, OdbcPathOpensThroughDriverManager)
{
    const QString file = dir.file(QStringLiteral("odbc.db"));
    const QString text = OdbcSqliteString(file);
    QString why;
    ASSERT_TRUE(SqlConnection::Open(QStringLiteral("T"), text, &why)) << why.toStdString();
    QSqlDatabase db = SqlConnection::Database(QStringLiteral("T"));
    EXPECT_EQ(db.driverName(), QStringLiteral("QODBC"));
    EXPECT_EQ(SqlConnection::DialectOf(db), SqlConnection::Dialect::SQLite);
    QSqlQuery query(db);
    EXPECT_TRUE(query.exec(QStringLiteral("CREATE TABLE x (a int)")));
    SqlConnection::Close(QStringLiteral("T"));
    EXPECT_TRUE(QFileInfo::exists(file));
}

// A server that does not answer gives a clear failure, not a hang or a crash.
TEST_F(SqlConnectionTest, UnknownOdbcDriverFails)
{
    QString why;
    EXPECT_FALSE(SqlConnection::Open(QStringLiteral("T"),
                                     QStringLiteral("DRIVER={NoSuchDriver};SERVER={x};PWD={secret}"), &why));
    EXPECT_FALSE(why.isEmpty());
    EXPECT_FALSE(why.contains(QStringLiteral("secret")));
}

// Where the check before FreeTDS knocks: the port of the server text, else the PORT pair, else
// 1433; no check for an instance without a port (the browser service gives it; FreeTDS asks it
// up to 16 times a second, too slow to show through Open here) or a server text it cannot read.
TEST(TdsProbe, TargetOfServerText)
{
    const struct
    {
        const char *server;
        const char *port;
        const char *host; // nullptr: no check
        int expectedPort;
    } cases[] = {
        {"srv1", "", "srv1", 1433},
        {"srv1,1500", "", "srv1", 1500},
        {" srv1 , 1500 ", "", "srv1", 1500},
        {"srv1", "1600", "srv1", 1600},
        {"srv1,1500", "1600", "srv1", 1500},
        {"srv1\\SQLEXPRESS", "", nullptr, 0},
        {"srv1\\SQLEXPRESS", "1600", "srv1", 1600},
        {"srv1\\SQLEXPRESS,1434", "", "srv1", 1434},
        {"10.0.0.5,1433", "", "10.0.0.5", 1433},
        {"srv1,x", "", nullptr, 0},
        {"srv1,70000", "", nullptr, 0},
        {"srv1", "0", nullptr, 0},
        {"", "", nullptr, 0},
        {",1433", "", nullptr, 0},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string(c.server) + " / " + c.port);
        const auto target = TdsProbe::TargetOf(QString::fromLatin1(c.server), QString::fromLatin1(c.port));
        ASSERT_EQ(target.has_value(), c.host != nullptr);
        if (!target)
            continue;
        EXPECT_EQ(target->host, QString::fromLatin1(c.host));
        EXPECT_EQ(target->port, c.expectedPort);
    }
}

// A FreeTDS server that does not answer the pre-login in time, or answers as something else, is
// refused with its own message before the driver is given the connection; nothing opens.
TEST_F(SqlConnectionTest, FreeTdsServerThatDoesNotAnswerIsRefused)
{
    const struct
    {
        const char *name;
        std::optional<TdsListener::Kind> kind; // none: nobody listens
        bool waitsForTimeout;
    } cases[] = {
        {"nobody listens", std::nullopt, false},
        {"accepts and stays silent", TdsListener::Kind::Silent, true},
        {"accepts and closes", TdsListener::Kind::Closing, false},
        {"another service answers", TdsListener::Kind::Other, false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        std::unique_ptr<TdsListener> server;
        quint16 port = 0;
        if (c.kind) {
            server = std::make_unique<TdsListener>(*c.kind);
            port = server->port;
        } else {
            port = UnusedLocalPort();
        }
        ASSERT_GT(port, 0);
        const QString target = QStringLiteral("127.0.0.1,") + QString::number(port);
        QString why;
        QElapsedTimer elapsed;
        elapsed.start();
        EXPECT_FALSE(SqlConnection::Open(QStringLiteral("T"),
                                         QStringLiteral("DRIVER={FreeTDS};SERVER={") + target +
                                             QStringLiteral("};DATABASE={LIB};UID={u};PWD={secret}"),
                                         &why, 1));
        const qint64 ms = elapsed.elapsed();
        EXPECT_FALSE(SqlConnection::IsOpen(QStringLiteral("T")));
        EXPECT_FALSE(QSqlDatabase::contains(QStringLiteral("T")));
        EXPECT_EQ(why, FormatMessage(SqlConnection::DbText("D0010"), {target}));
        if (c.waitsForTimeout) {
            EXPECT_GE(ms, 900);
        }
        EXPECT_LT(ms, c.waitsForTimeout ? 3000 : 900);
        if (server) {
            EXPECT_EQ(server->accepted.load(), 1); // the driver never knocked
        }
    }
}

// A server answering the pre-login with a tabular result passes the check, and FreeTDS gets the
// quoted string as meant: the server dropping the login gives a connection error, not a complaint
// about the string, and the password is not repeated in it. The pre-login the server received: one
// TDS packet of type 0x12, end of message, packet id 1, its length field the bytes sent, options
// VERSION (6 bytes) and ENCRYPTION "not supported" within the packet, terminated by 0xFF.
TEST_F(SqlConnectionTest, AnsweringServerPassesTheCheck)
{
    TdsListener server(TdsListener::Kind::Tds);
    ASSERT_GT(server.port, 0);
    QString why;
    EXPECT_FALSE(SqlConnection::Open(QStringLiteral("T"),
                                     QStringLiteral("DRIVER={FreeTDS};SERVER={127.0.0.1};PORT=") +
                                         QString::number(server.port) +
                                         QStringLiteral(";DATABASE={x;y};UID={u};PWD={p;w}}d};ClientCharset=UTF-8"),
                                     &why, 1));
    EXPECT_TRUE(why.contains(QStringLiteral("connection failed"))) << why.toStdString();
    EXPECT_FALSE(why.contains(QStringLiteral("p;w")));
    // The check and then FreeTDS itself knocked.
    EXPECT_GE(server.accepted.load(), 2);
    const std::vector<QByteArray> packets = server.Packets();
    ASSERT_GE(packets.size(), 1u);
    const QByteArray &p = packets.front();
    auto byte = [&p](qsizetype i) { return static_cast<quint8>(p.at(i)); };
    auto be16 = [&](qsizetype i) { return (byte(i) << 8) | byte(i + 1); };
    ASSERT_GE(p.size(), 8);
    EXPECT_EQ(byte(0), 0x12);
    EXPECT_EQ(byte(1), 0x01);
    EXPECT_EQ(be16(2), p.size());
    EXPECT_EQ(byte(6), 1);
    // Options: token, offset (from the start of the list), length, until the terminator.
    const QByteArray list = p.mid(8);
    QList<std::pair<int, QByteArray>> options;
    qsizetype at = 0;
    while (at < list.size() && static_cast<quint8>(list.at(at)) != 0xFF) {
        ASSERT_LE(at + 5, list.size());
        const int offset = be16(8 + at + 1);
        const int length = be16(8 + at + 3);
        ASSERT_LE(offset + length, list.size());
        options.append({static_cast<quint8>(list.at(at)), list.mid(offset, length)});
        at += 5;
    }
    ASSERT_LT(at, list.size()) << "no terminator";
    ASSERT_EQ(options.size(), 2);
    EXPECT_EQ(options[0].first, 0x00);
    EXPECT_EQ(options[0].second.size(), 6);
    EXPECT_EQ(options[1].first, 0x01);
    EXPECT_EQ(options[1].second, QByteArray(1, 0x02));
    // Option data lies after the list.
    EXPECT_GE(list.indexOf(options[0].second), at + 1);
}

// A server named by its instance without a port is not checked: FreeTDS asks the server's browser
// service (UDP 1434) for the instance's port and connects there, where the check would have found
// nobody at 1433.
TEST_F(SqlConnectionTest, InstanceWithoutPortIsNotChecked)
{
    TdsListener server(TdsListener::Kind::Tds);
    ASSERT_GT(server.port, 0);
    std::atomic<bool> stop{false};
    std::promise<bool> bound;
    auto boundFuture = bound.get_future();
    std::thread answering([&stop, port = server.port, bound = std::move(bound)]() mutable {
        QUdpSocket browser;
        const bool ok = browser.bind(QHostAddress::LocalHost, 1434);
        bound.set_value(ok);
        while (ok && !stop.load()) {
            if (!browser.waitForReadyRead(20))
                continue;
            while (browser.hasPendingDatagrams()) {
                const QNetworkDatagram request = browser.receiveDatagram();
                const QByteArray text =
                    "ServerName;LOCAL;InstanceName;NOSUCH;IsClustered;No;Version;15.0.2000.5;tcp;" +
                    QByteArray::number(port) + ";;";
                QByteArray reply(1, 0x05);
                reply.append(static_cast<char>(text.size() & 0xFF));
                reply.append(static_cast<char>(text.size() >> 8));
                browser.writeDatagram(reply + text, request.senderAddress(), quint16(request.senderPort()));
            }
        }
    });
    if (!boundFuture.get()) {
        answering.join();
        GTEST_SKIP() << "UDP port 1434 of 127.0.0.1 is taken";
    }
    QString why;
    EXPECT_FALSE(SqlConnection::Open(QStringLiteral("T"),
                                     QStringLiteral("DRIVER={FreeTDS};SERVER={127.0.0.1\\NOSUCH};DATABASE={LIB}"),
                                     &why, 1));
    stop = true;
    answering.join();
    EXPECT_FALSE(why.startsWith(SqlConnection::DbText("D0010").section(QStringLiteral("%s"), 0, 0)))
        << why.toStdString();
    // Only FreeTDS knocked, with its own pre-login.
    const std::vector<QByteArray> packets = server.Packets();
    ASSERT_GE(packets.size(), 1u);
    EXPECT_EQ(packets.front().at(0), 0x12);
    EXPECT_NE(packets.front(), TdsProbe::PreloginPacket());
}
