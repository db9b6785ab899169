/*
 * Turns a connection string into an open, named Qt connection and offers the statement helpers
 * that run on it. Open parses the string into pairs, takes the embedded SQLite route when SERVER
 * names the local machine and the ODBC route otherwise, where names and server are checked before
 * the driver is asked to connect. The dialect found is kept by connection name in one shared
 * table, filled by Open, cleared by Close and read by DialectOf. Looking a connection up does not
 * open it, so Open has to come first.
 */
#include "foundation/SqlConnection.h"

#include "foundation/TdsProbe.h"
#include "foundation/core/MessageFormat.h"
#include "foundation/core/MessageTable.h"
#include "foundation/core/Paths.h"

#include <QDir>
#include <QHash>
#include <QLoggingCategory>
#include <QRegularExpression>
#include <QSqlError>
#include <QSqlQuery>

#include <sql.h>
#include <sqlext.h>

Q_LOGGING_CATEGORY(lcSql, "aoi.foundation.sql")

namespace SqlConnection {

namespace {

// A plain hash without a lock, built at first use, so its users have to stay on one thread.
QHash<QString, Dialect> &Dialects()
{
    static QHash<QString, Dialect> dialects;
    return dialects;
}

// Why a SQL Server named for FreeTDS directly cannot be reached, empty when it answers or no check
// applies: a data source is the site's own configuration, and an instance without a port is found
// through the server's browser service. A name that does not resolve is left to FreeTDS, which may
// know it from freetds.conf and fails at once otherwise.
QString FreeTdsServerRefusal(const KeyValues &pairs, int timeoutSeconds)
{
    if (!ValueOf(pairs, QStringLiteral("DSN")).isEmpty() ||
        ValueOf(pairs, QStringLiteral("DRIVER")).trimmed().compare(kFreeTdsDriver, Qt::CaseInsensitive) != 0)
        return QString();
    const auto target =
        TdsProbe::TargetOf(ValueOf(pairs, QStringLiteral("SERVER")), ValueOf(pairs, QStringLiteral("PORT")));
    // Only NoAnswer refuses; any other result lets the driver try and report its own error. The
    // timeout arrives in seconds and is passed on times 1000, so 5 becomes 5000.
    if (!target || TdsProbe::Knock(*target, timeoutSeconds * 1000) != TdsProbe::Answer::NoAnswer)
        return QString();
    return FormatMessage(DbText("D0010"), {target->host + QLatin1Char(',') + QString::number(target->port)});
}

// sqlite_version() exists in SQLite but not in SQL Server, so a failing statement is the sign of
// the other dialect. A closed connection fails too and gives the same false.
bool ProbeSqlite(const QSqlDatabase &db)
{
    QSqlQuery probe(db);
    return probe.exec(QStringLiteral("SELECT sqlite_version()"));
}

} // namespace

// Doubles each closing brace and wraps the value, so a}b becomes {a}}b}, which Parse reads back as
// a}b. An opening brace needs no doubling, because Parse looks only for the closing one.
QString QuoteValue(const QString &value)
{
    QString quoted = value;
    quoted.replace(QLatin1Char('}'), QStringLiteral("}}"));
    return QLatin1Char('{') + quoted + QLatin1Char('}');
}

// Scans from left to right and collects into local lists, so the caller's pairs and bracedKeys
// stay as they were when it fails. Repeated keys are all kept in their order.
bool Parse(const QString &connString, KeyValues &pairs, QString *error, QStringList *bracedKeys)
{
    auto fail = [error](const QString &why) {
        if (error)
            *error = why;
        return false;
    };
    KeyValues result;
    QStringList braced;
    const int n = static_cast<int>(connString.size());
    int i = 0;
    while (i < n) {
        const int eq = static_cast<int>(connString.indexOf(QLatin1Char('='), i));
        const int semi = static_cast<int>(connString.indexOf(QLatin1Char(';'), i));
        if (semi == i) { // empty pair
            ++i;
            continue;
        }
        // The next semicolon comes before the next equals sign, or there is no equals sign left.
        // Blank text here is skipped, as in "A=1; ;B=2"; anything else is a pair without a value
        // and fails.
        if (eq < 0 || (semi >= 0 && semi < eq)) {
            if (connString.mid(i, semi < 0 ? -1 : semi - i).trimmed().isEmpty()) {
                i = semi < 0 ? n : semi + 1;
                continue;
            }
            return fail(QStringLiteral("connection string: a pair without \"=\""));
        }
        const QString key = connString.mid(i, eq - i).trimmed();
        if (key.isEmpty())
            return fail(QStringLiteral("connection string: a pair without a key"));
        int j = eq + 1;
        // Spaces are skipped first so that a brace after "= " is still recognised as the start of
        // a quoted value.
        while (j < n && connString[j] == QLatin1Char(' '))
            ++j;
        QString value;
        if (j < n && connString[j] == QLatin1Char('{')) {
            ++j;
            bool closed = false;
            // Inside braces a semicolon or equals sign is ordinary text, and two closing braces
            // stand for one: {a}}b;c} gives a}b;c. A single closing brace ends the value.
            while (j < n) {
                if (connString[j] == QLatin1Char('}')) {
                    if (j + 1 < n && connString[j + 1] == QLatin1Char('}')) {
                        value += QLatin1Char('}');
                        j += 2;
                        continue;
                    }
                    closed = true;
                    ++j;
                    break;
                }
                value += connString[j];
                ++j;
            }
            if (!closed)
                return fail(QStringLiteral("connection string: a value in braces without its end"));
            while (j < n && connString[j] == QLatin1Char(' '))
                ++j;
            if (j < n && connString[j] != QLatin1Char(';'))
                return fail(QStringLiteral("connection string: text after a value in braces"));
            // The scan goes on from j, not from semi, which was found before the braces were read
            // and may lie inside the value. At the end of the string i becomes n + 1, which ends
            // the loop.
            i = j + 1;
            braced.append(key);
        } else {
            const int end = semi < 0 ? n : semi;
            // Unquoted values lose their outer spaces; a value in braces keeps them.
            value = connString.mid(j, end - j).trimmed();
            i = end + 1;
        }
        result.append({key, value});
    }
    pairs = result;
    if (bracedKeys)
        *bracedKeys = braced;
    return true;
}

// The first pair with the key wins, whatever its case. A missing key and an empty value both give
// an empty string, so callers can't tell them apart.
QString ValueOf(const KeyValues &pairs, const QString &key)
{
    for (const auto &pair : pairs) {
        if (pair.first.compare(key, Qt::CaseInsensitive) == 0)
            return pair.second;
    }
    return QString();
}

// These two spellings choose the embedded database in Open. Other names, "localhost" included, go
// to ODBC.
bool IsLocalServer(const QString &server)
{
    const QString s = server.trimmed();
    return s == QLatin1String(".") || s.compare(QLatin1String("(local)"), Qt::CaseInsensitive) == 0;
}

bool IsPlainDataSourceName(const QString &name)
{
    // SQL_MAX_DSN_LENGTH of the driver manager is 32.
    static const QString forbidden = QStringLiteral("[]{}(),;?*=!@\\");
    if (name.isEmpty() || name.size() > 32 || name.front().isSpace() || name.back().isSpace())
        return false;
    for (const QChar c : name) {
        if (forbidden.contains(c) || c.category() == QChar::Other_Control)
            return false;
    }
    return true;
}

namespace {

enum class OdbcList { DataSources, Drivers };

QStringList OdbcNames(OdbcList which)
{
    QStringList names;
    SQLHENV env = SQL_NULL_HENV;
    if (!SQL_SUCCEEDED(SQLAllocHandle(SQL_HANDLE_ENV, SQL_NULL_HANDLE, &env)))
        return names;
    // The driver manager needs the ODBC version on the environment before it will list anything;
    // without it the calls below fail and the list stays empty.
    SQLSetEnvAttr(env, SQL_ATTR_ODBC_VERSION, reinterpret_cast<SQLPOINTER>(SQL_OV_ODBC3), 0);
    SQLCHAR name[512];
    SQLCHAR detail[1024];
    SQLSMALLINT nameLength = 0;
    SQLSMALLINT detailLength = 0;
    SQLUSMALLINT direction = SQL_FETCH_FIRST;
    for (;;) {
        const SQLRETURN rc = which == OdbcList::DataSources
                                 ? SQLDataSources(env, direction, name, sizeof name, &nameLength, detail,
                                                  sizeof detail, &detailLength)
                                 : SQLDrivers(env, direction, name, sizeof name, &nameLength, detail,
                                              sizeof detail, &detailLength);
        // The end of the list and an error both stop the loop; names read so far are still
        // returned.
        if (!SQL_SUCCEEDED(rc))
            break;
        names.append(QString::fromUtf8(reinterpret_cast<const char *>(name)));
        direction = SQL_FETCH_NEXT;
    }
    SQLFreeHandle(SQL_HANDLE_ENV, env);
    return names;
}

// Mirrors the test of Qt's QODBC driver, which puts "DSN=" before a database name that contains
// neither text. It has to stay in step with Qt, or the string reaches the driver manager with a
// wrong start.
bool QtWouldPrefixDsn(const QString &databaseName)
{
    return !databaseName.contains(QLatin1String("DRIVER="), Qt::CaseInsensitive) &&
           !databaseName.contains(QLatin1String("SERVER="), Qt::CaseInsensitive);
}

} // namespace

QStringList OdbcDataSources()
{
    return OdbcNames(OdbcList::DataSources);
}

QStringList OdbcDrivers()
{
    return OdbcNames(OdbcList::Drivers);
}

QString DbText(const char *id)
{
    return OwnText(QStringLiteral("data/messages/DbTexts.tsv"), id);
}

// Returns the reason for refusing the string, or an empty text when it is accepted. The installed
// names are passed in, so the result rests on the arguments alone apart from the message texts.
QString OdbcRefusal(const QString &connString, const QStringList &dataSources, const QStringList &drivers)
{
    KeyValues pairs;
    QStringList braced;
    QString why;
    if (!Parse(connString, pairs, &why, &braced))
        return why;
    bool hasDsn = false;
    bool hasDriver = false;
    for (const auto &pair : pairs) {
        if (pair.first.compare(QLatin1String("DSN"), Qt::CaseInsensitive) == 0 && !hasDsn) {
            hasDsn = true;
            // A data source name in braces is refused even when the name itself is plain, which is
            // why Parse reports the braced keys.
            if (braced.contains(pair.first, Qt::CaseInsensitive) || !IsPlainDataSourceName(pair.second))
                return FormatMessage(DbText("D0002"), {pair.second});
            if (!dataSources.contains(pair.second, Qt::CaseInsensitive))
                return FormatMessage(DbText("D0001"), {pair.second});
        } else if (pair.first.compare(QLatin1String("DRIVER"), Qt::CaseInsensitive) == 0 && !hasDriver) {
            hasDriver = true;
            if (!drivers.contains(pair.second.trimmed(), Qt::CaseInsensitive))
                return FormatMessage(DbText("D0003"), {pair.second});
        }
    }
    if (!hasDsn && !hasDriver)
        return DbText("D0004");
    // The whole string is searched, so "DSN=x;FILEDSN=y.dsn" is refused here although x passed the
    // loop.
    if (connString.contains(QLatin1String(".dsn"), Qt::CaseInsensitive))
        return DbText("D0005");
    return QString();
}

QString QtOdbcDatabaseName(const QString &connString)
{
    if (!QtWouldPrefixDsn(connString))
        return connString;
    KeyValues pairs;
    if (!Parse(connString, pairs) || pairs.isEmpty())
        return connString;
    // Qt puts the "DSN=" back, so "DSN=Line1;UID=u" is handed over as "Line1;UID=u" and arrives
    // unchanged.
    if (pairs.front().first.compare(QLatin1String("DSN"), Qt::CaseInsensitive) == 0)
        return connString.mid(connString.indexOf(QLatin1Char('=')) + 1);
    // Qt's "DSN=" then names the data source first; the pair later in the string says the same.
    return ValueOf(pairs, QStringLiteral("DSN")) + QLatin1Char(';') + connString;
}

QString EmbeddedFolder()
{
    return AppFile(QStringLiteral("SqlData"));
}

// The name becomes a file name in EmbeddedFolder. Slashes are not allowed and a dot can't come
// first, so neither a path nor ".." gets through; the length is 1 to 100 characters. The pattern
// admits spaces, so a name of spaces alone is refused separately.
bool IsSafeCatalogName(const QString &catalog)
{
    static const QRegularExpression plain(QStringLiteral("^[A-Za-z0-9_\\- ][A-Za-z0-9_\\-. ]{0,99}$"));
    return plain.match(catalog).hasMatch() && !catalog.trimmed().isEmpty();
}

void Close(const QString &connectionName)
{
    if (!QSqlDatabase::contains(connectionName))
        return;
    {
        // The handle has to be gone before removeDatabase, which otherwise warns that the
        // connection is still in use; hence the inner block.
        QSqlDatabase db = QSqlDatabase::database(connectionName, false);
        db.close();
    }
    QSqlDatabase::removeDatabase(connectionName);
    Dialects().remove(connectionName);
}

// Replaces a connection of the same name. That one is closed before the new string is even parsed,
// so after a failure no connection of this name is left.
bool Open(const QString &connectionName, const QString &connString, QString *error, int loginTimeoutSeconds)
{
    Close(connectionName);
    auto fail = [&](const QString &why) {
        Close(connectionName);
        if (error)
            *error = why;
        qCWarning(lcSql).noquote() << connectionName << "not connected:" << why;
        return false;
    };
    KeyValues pairs;
    QString why;
    if (connString.trimmed().isEmpty())
        return fail(QStringLiteral("no connection settings"));
    if (!Parse(connString, pairs, &why))
        return fail(why);

    // A string without SERVER, such as one naming only a data source, counts as not local and goes
    // to ODBC.
    const bool embedded = IsLocalServer(ValueOf(pairs, QStringLiteral("SERVER")));
    // The database handle lives only inside this block, so a failed connection can be removed
    // without a copy of it still in use.
    Dialect dialect = Dialect::SQLite;
    {
        QSqlDatabase db;
        if (embedded) {
            const QString catalog = ValueOf(pairs, QStringLiteral("DATABASE")).trimmed();
            if (!IsSafeCatalogName(catalog))
                why = QStringLiteral("the database name \"%1\" is not a plain file name").arg(catalog);
            else if (!QDir().mkpath(EmbeddedFolder()))
                why = QStringLiteral("cannot create the folder %1").arg(EmbeddedFolder());
            // Returning from inside the block is possible here because no connection has been
            // registered yet. After addDatabase, errors are kept in why until the handle is gone.
            if (!why.isEmpty())
                return fail(why);
            db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), connectionName);
            db.setDatabaseName(ResolveCaseInsensitive(EmbeddedFolder(), catalog + QStringLiteral(".sqlite")));
            // A statement that meets a lock of another connection waits up to 5000 ms before it
            // fails as busy.
            db.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=5000"));
        } else {
            // Names are checked first; the server is contacted only when they pass, so a wrong
            // name is reported without waiting for the network.
            why = OdbcRefusal(connString, OdbcDataSources(), OdbcDrivers());
            if (why.isEmpty())
                why = FreeTdsServerRefusal(pairs, loginTimeoutSeconds);
            if (!why.isEmpty())
                return fail(why);
            db = QSqlDatabase::addDatabase(QStringLiteral("QODBC"), connectionName);
            // The whole string goes to the driver manager; user and password are inside it,
            // quoted, so Qt never appends them unquoted.
            db.setDatabaseName(QtOdbcDatabaseName(connString));
            db.setConnectOptions(QStringLiteral("SQL_ATTR_LOGIN_TIMEOUT=") + QString::number(loginTimeoutSeconds));
        }
        // A missing driver plugin shows as an invalid handle and is told apart from a failed
        // login. An ODBC data source may itself lead to SQLite, so its dialect is asked for once
        // open; the embedded route keeps the SQLite preset.
        if (!db.isValid())
            why = QStringLiteral("the Qt Sql driver %1 is not installed").arg(db.driverName());
        else if (!db.open())
            why = db.lastError().text();
        else if (!embedded)
            dialect = ProbeSqlite(db) ? Dialect::SQLite : Dialect::SqlServer;
    }
    if (!why.isEmpty())
        return fail(why);
    // Recorded only after a successful open, so DialectOf finds no entry for a failed connection.
    Dialects().insert(connectionName, dialect);
    return true;
}

bool IsOpen(const QString &connectionName)
{
    if (!QSqlDatabase::contains(connectionName))
        return false;
    return QSqlDatabase::database(connectionName, false).isOpen();
}

QSqlDatabase Database(const QString &connectionName)
{
    return QSqlDatabase::database(connectionName, false);
}

// Connections not made by Open have no entry. For them the driver name decides, and otherwise a
// query on each call, as the answer is not stored.
Dialect DialectOf(const QSqlDatabase &db)
{
    const auto found = Dialects().constFind(db.connectionName());
    if (found != Dialects().constEnd())
        return *found;
    if (db.driverName() == QLatin1String("QSQLITE"))
        return Dialect::SQLite;
    return ProbeSqlite(db) ? Dialect::SQLite : Dialect::SqlServer;
}

// Identifiers can't be bound as values, so only letters, digits and underscores are let through,
// up to 128 characters and not starting with a digit. Other names give an empty string, which the
// caller has to check before building a statement.
QString QuoteName(const QString &name, Dialect dialect)
{
    static const QRegularExpression plain(QStringLiteral("^[A-Za-z_][A-Za-z0-9_]{0,127}$"));
    if (!plain.match(name).hasMatch())
        return QString();
    if (dialect == Dialect::SqlServer)
        return QLatin1Char('[') + name + QLatin1Char(']');
    return QLatin1Char('"') + name + QLatin1Char('"');
}

// Values are bound in list order to the placeholders, and execution is reached only when prepare
// succeeded. The error text carries the statement but not the bound values.
bool Run(QSqlDatabase &db, const QString &statement, QString *error, const QVariantList &values)
{
    QSqlQuery query(db);
    const bool ok = query.prepare(statement) && [&] {
        for (const QVariant &value : values)
            query.addBindValue(value);
        return query.exec();
    }();
    if (!ok && error)
        *error = query.lastError().text() + QStringLiteral(" in: ") + statement;
    return ok;
}

// Definitions are written in SQLite's dialect and only translated for SQL Server. The word
// boundaries leave a column name like "blobs" alone, and the match is case-sensitive, so the type
// has to be written in lower case.
QString TableDefinition(const QString &definition, Dialect dialect)
{
    if (dialect == Dialect::SQLite)
        return definition;
    static const QRegularExpression blob(QStringLiteral("\\bblob\\b"));
    QString text = definition;
    text.replace(QLatin1String("COLLATE NOCASE"), QLatin1String("COLLATE Chinese_PRC_CI_AS"));
    text.replace(blob, QStringLiteral("image"));
    return text;
}

// Gives -1 when the statement fails or returns no row, which keeps an error apart from a true
// count of 0. A NULL in the first column reads as 0.
int Count(QSqlDatabase &db, const QString &statement, const QVariantList &values)
{
    QSqlQuery query(db);
    // Has to be set before the statement runs; the rows are then read once without being cached
    // for going back.
    query.setForwardOnly(true);
    if (!query.prepare(statement))
        return -1;
    for (const QVariant &value : values)
        query.addBindValue(value);
    if (!query.exec() || !query.next())
        return -1;
    return query.value(0).toInt();
}

} // namespace SqlConnection
