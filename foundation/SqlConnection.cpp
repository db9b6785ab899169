#include "foundation/SqlConnection.h"

#include "foundation/core/Paths.h"

#include <QDir>
#include <QHash>
#include <QLoggingCategory>
#include <QRegularExpression>
#include <QSqlError>
#include <QSqlQuery>

Q_LOGGING_CATEGORY(lcSql, "aoi.foundation.sql")

namespace SqlConnection {

namespace {

QHash<QString, Dialect> &Dialects()
{
    static QHash<QString, Dialect> dialects;
    return dialects;
}

bool ProbeSqlite(const QSqlDatabase &db)
{
    QSqlQuery probe(db);
    return probe.exec(QStringLiteral("SELECT sqlite_version()"));
}

} // namespace

QString QuoteValue(const QString &value)
{
    QString quoted = value;
    quoted.replace(QLatin1Char('}'), QStringLiteral("}}"));
    return QLatin1Char('{') + quoted + QLatin1Char('}');
}

bool Parse(const QString &connString, KeyValues &pairs, QString *error)
{
    auto fail = [error](const QString &why) {
        if (error)
            *error = why;
        return false;
    };
    KeyValues result;
    const int n = static_cast<int>(connString.size());
    int i = 0;
    while (i < n) {
        const int eq = static_cast<int>(connString.indexOf(QLatin1Char('='), i));
        const int semi = static_cast<int>(connString.indexOf(QLatin1Char(';'), i));
        if (semi == i) { // empty pair
            ++i;
            continue;
        }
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
        while (j < n && connString[j] == QLatin1Char(' '))
            ++j;
        QString value;
        if (j < n && connString[j] == QLatin1Char('{')) {
            ++j;
            bool closed = false;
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
            i = j + 1;
        } else {
            const int end = semi < 0 ? n : semi;
            value = connString.mid(j, end - j).trimmed();
            i = end + 1;
        }
        result.append({key, value});
    }
    pairs = result;
    return true;
}

QString ValueOf(const KeyValues &pairs, const QString &key)
{
    for (const auto &pair : pairs) {
        if (pair.first.compare(key, Qt::CaseInsensitive) == 0)
            return pair.second;
    }
    return QString();
}

bool IsLocalServer(const QString &server)
{
    const QString s = server.trimmed();
    return s == QLatin1String(".") || s.compare(QLatin1String("(local)"), Qt::CaseInsensitive) == 0;
}

QString EmbeddedFolder()
{
    return AppFile(QStringLiteral("SqlData"));
}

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
        QSqlDatabase db = QSqlDatabase::database(connectionName, false);
        db.close();
    }
    QSqlDatabase::removeDatabase(connectionName);
    Dialects().remove(connectionName);
}

bool Open(const QString &connectionName, const QString &connString, QString *error)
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
            if (!why.isEmpty())
                return fail(why);
            db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), connectionName);
            db.setDatabaseName(ResolveCaseInsensitive(EmbeddedFolder(), catalog + QStringLiteral(".sqlite")));
            db.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=5000"));
        } else {
            db = QSqlDatabase::addDatabase(QStringLiteral("QODBC"), connectionName);
            // The whole string goes to the driver manager; user and password are inside it,
            // quoted, so Qt never appends them unquoted.
            db.setDatabaseName(connString);
            db.setConnectOptions(QStringLiteral("SQL_ATTR_LOGIN_TIMEOUT=15"));
        }
        if (!db.isValid())
            why = QStringLiteral("the Qt Sql driver %1 is not installed").arg(db.driverName());
        else if (!db.open())
            why = db.lastError().text();
        else if (!embedded)
            dialect = ProbeSqlite(db) ? Dialect::SQLite : Dialect::SqlServer;
    }
    if (!why.isEmpty())
        return fail(why);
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

Dialect DialectOf(const QSqlDatabase &db)
{
    const auto found = Dialects().constFind(db.connectionName());
    if (found != Dialects().constEnd())
        return *found;
    if (db.driverName() == QLatin1String("QSQLITE"))
        return Dialect::SQLite;
    return ProbeSqlite(db) ? Dialect::SQLite : Dialect::SqlServer;
}

QString QuoteName(const QString &name, Dialect dialect)
{
    static const QRegularExpression plain(QStringLiteral("^[A-Za-z_][A-Za-z0-9_]{0,127}$"));
    if (!plain.match(name).hasMatch())
        return QString();
    if (dialect == Dialect::SqlServer)
        return QLatin1Char('[') + name + QLatin1Char(']');
    return QLatin1Char('"') + name + QLatin1Char('"');
}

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

int Count(QSqlDatabase &db, const QString &statement, const QVariantList &values)
{
    QSqlQuery query(db);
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
