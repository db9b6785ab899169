// Connection strings come from the settings file, which people edit: the reader must refuse or
// read any text without crashing, and a string rebuilt from what it read, every value quoted, must
// read back to the same keys and values. A string the ODBC checks accept must reach the driver
// manager through Qt's rewriting with the same pairs.
#include "foundation/SqlConnection.h"

#include <cstdint>
#include <cstdlib>

namespace {

// The string QODBC hands the driver manager for a database name (Qt's own rule).
QString AsQtSendsIt(const QString &databaseName)
{
    if (databaseName.contains(QLatin1String(".dsn"), Qt::CaseInsensitive))
        return QStringLiteral("FILEDSN=") + databaseName;
    if (databaseName.contains(QLatin1String("DRIVER="), Qt::CaseInsensitive) ||
        databaseName.contains(QLatin1String("SERVER="), Qt::CaseInsensitive))
        return databaseName;
    return QStringLiteral("DSN=") + databaseName;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString text =
        QString::fromUtf8(reinterpret_cast<const char *>(data), static_cast<qsizetype>(size));
    SqlConnection::KeyValues pairs;
    if (!SqlConnection::Parse(text, pairs))
        return 0;
    QString rebuilt;
    for (const auto &pair : pairs)
        rebuilt += pair.first + QLatin1Char('=') + SqlConnection::QuoteValue(pair.second) + QLatin1Char(';');
    SqlConnection::KeyValues again;
    if (!SqlConnection::Parse(rebuilt, again) || again != pairs)
        std::abort();

    static const QStringList sources{QStringLiteral("SiteHqm")};
    static const QStringList drivers{QStringLiteral("FreeTDS"), QStringLiteral("SQLite3")};
    if (!SqlConnection::OdbcRefusal(text, sources, drivers).isEmpty())
        return 0;
    SqlConnection::KeyValues sent;
    if (!SqlConnection::Parse(AsQtSendsIt(SqlConnection::QtOdbcDatabaseName(text)), sent))
        std::abort();
    for (const auto &pair : pairs) {
        if (SqlConnection::ValueOf(sent, pair.first) != SqlConnection::ValueOf(pairs, pair.first))
            std::abort();
    }
    return 0;
}
