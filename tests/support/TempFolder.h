#pragma once
// A folder of its own for one test, removed with everything in it at the end of the test.

#include <QByteArray>
#include <QString>
#include <QTemporaryDir>

class TempFolder
{
public:
    TempFolder();
    QString path() const { return m_dir.path(); }
    QString file(const QString &relativeName) const;
    // Writes bytes to relativeName (creating folders); returns the full path.
    QString write(const QString &relativeName, const QByteArray &bytes) const;

private:
    QTemporaryDir m_dir;
};

QByteArray ReadAll(const QString &fileName);
