/*
 * Turns an error text into one log line and appends it to a file in the current working folder.
 * The path is worked out anew for each write, so a change of working folder sends later lines to
 * another file. A failed write goes to the lcSql logging category.
 */
#include "foundation/HqmSqlLog.h"

#include <QDir>
#include <QFile>
#include <QLoggingCategory>

Q_DECLARE_LOGGING_CATEGORY(lcSql)

QByteArray HqmSqlErrorLine(const QDateTime &time, const QString &text)
{
    QString oneLine = text;
    // The pair goes first, so a Windows line break becomes one blank and not two.
    oneLine.replace(QLatin1String("\r\n"), QLatin1String(" "));
    oneLine.replace(QLatin1Char('\r'), QLatin1Char(' '));
    oneLine.replace(QLatin1Char('\n'), QLatin1Char(' '));
    const QString stamp = time.toString(QStringLiteral("yyyy-MM-dd hh:mm:ss"));
    return (stamp + QStringLiteral(" :  ") + oneLine).toUtf8() + '\n';
}

QString HqmSqlErrorLogFile()
{
    QString folder = QDir::currentPath();
    if (folder.isEmpty())
        return QString();
    if (!folder.endsWith(QLatin1Char('/')))
        folder += QLatin1Char('/');
    return folder + QStringLiteral("HQMSqlError.log");
}

bool WriteHqmSqlError(const QString &text)
{
    const QString fileName = HqmSqlErrorLogFile();
    if (fileName.isEmpty())
        return true;
    QFile file(fileName);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Append)) {
        qCWarning(lcSql).noquote() << "cannot write" << fileName << ":" << file.errorString();
        return false;
    }
    const QByteArray line = HqmSqlErrorLine(QDateTime::currentDateTime(), text);
    // QFile buffers, so without the flush a full disk would not show here.
    const bool ok = file.write(line) == line.size() && file.flush();
    if (!ok)
        qCWarning(lcSql).noquote() << "cannot write" << fileName << ":" << file.errorString();
    return ok;
}
