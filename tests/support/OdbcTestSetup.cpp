/*
 * Keeps a private odbcinst.ini and odbc.ini in one temporary folder and points the ODBC driver
 * manager there through environment variables. RegisterTestOdbcDrivers has to run first: it
 * empties odbc.ini, so data sources added earlier would be lost. AddSqliteDataSource then rewrites
 * that odbc.ini, one section per name.
 */
#include "tests/support/OdbcTestSetup.h"

#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <cstdlib>

namespace {

QTemporaryDir &Folder()
{
    // Created on first use and shared from then on; the folder is deleted when the static is
    // destroyed at program exit.
    static QTemporaryDir folder;
    return folder;
}

QString OdbcIni()
{
    return Folder().filePath(QStringLiteral("odbc.ini"));
}

bool WriteText(const QString &fileName, const QByteArray &text)
{
    QFile file(fileName);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(text) == text.size();
}

} // namespace

QString TestOdbcFolder()
{
    return Folder().path();
}

bool RegisterTestOdbcDrivers(QString *error)
{
    const struct
    {
        const char *name;
        const char *library;
    } drivers[] = {{"SQLite3", AOI_SQLITE_ODBC_DRIVER}, {"FreeTDS", AOI_FREETDS_ODBC_DRIVER}};
    QByteArray odbcinst;
    QString missing;
    for (const auto &driver : drivers) {
        const QString library = QString::fromLocal8Bit(driver.library);
        // A driver that is not found is left out and its name noted; the files are still written
        // and the variables set, so the other driver stays usable although the result is false.
        if (library.isEmpty() || !QFileInfo::exists(library)) {
            missing += QStringLiteral(" ") + QString::fromLatin1(driver.name);
            continue;
        }
        odbcinst += QByteArray("[") + driver.name + "]\nDescription=" + driver.name +
                    "\nDriver=" + QFile::encodeName(library) + "\n\n";
    }
    if (!Folder().isValid() || !WriteText(Folder().filePath(QStringLiteral("odbcinst.ini")), odbcinst) ||
        !WriteText(OdbcIni(), QByteArray())) {
        if (error)
            *error = QStringLiteral("cannot write the test ODBC configuration");
        return false;
    }
    // ODBCSYSINI names the folder, ODBCINI the file itself; the 1 replaces a value inherited from
    // the environment.
    setenv("ODBCSYSINI", QFile::encodeName(Folder().path()).constData(), 1);
    setenv("ODBCINI", QFile::encodeName(OdbcIni()).constData(), 1);
    if (!missing.isEmpty()) {
        if (error)
            *error = QStringLiteral("ODBC driver library not found for:") + missing;
        return false;
    }
    return true;
}

void AddSqliteDataSource(const QString &name, const QString &databaseFile)
{
    // Sections of other names are kept; one of this name is replaced.
    QFile in(OdbcIni());
    QByteArray kept;
    if (in.open(QIODevice::ReadOnly)) {
        bool skipping = false;
        for (const QByteArray &line : in.readAll().split('\n')) {
            // A header line decides for the lines up to the next header: adding "B" to sections A,
            // B, C drops "[b]" and its keys, then keeps again from "[C]".
            if (line.startsWith('['))
                skipping = line.trimmed().compare("[" + name.toUtf8() + "]", Qt::CaseInsensitive) == 0;
            if (!skipping && !line.isEmpty())
                kept += line + "\n";
        }
        in.close();
    }
    kept += "[" + name.toUtf8() + "]\nDriver=SQLite3\nDatabase=" + QFile::encodeName(databaseFile) + "\n";
    WriteText(OdbcIni(), kept);
}
