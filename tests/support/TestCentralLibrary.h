#pragma once
// The central library of a test on the embedded database: the application and working folders
// moved to the test's folder and the central connection opened there with the library's tables;
// Close puts all back.

#include "foundation/HqmConnection.h"
#include "foundation/SqlConnection.h"
#include "foundation/core/Paths.h"
#include "foundation/store/DM.h"

#include <QDir>
#include <QSqlDatabase>
#include <QString>

class TestCentralLibrary
{
public:
    // False when the connection or the library's tables could not be made.
    bool Open(const QString &folder)
    {
        m_savedAppPath = gAppPath;
        m_savedCwd = QDir::currentPath();
        m_open = true;
        gAppPath = folder;
        QDir::setCurrent(folder);
        if (!SqlConnection::Open(TheDM().ConnHqm, QStringLiteral("SERVER=.;DATABASE=Hqm")))
            return false;
        QSqlDatabase db = SqlConnection::Database(TheDM().ConnHqm);
        return HqmSchema::CreateBaseTables(db) && HqmSchema::Upgrade(db);
    }
    void Close()
    {
        if (!m_open)
            return;
        m_open = false;
        SqlConnection::Close(TheDM().ConnHqm);
        QDir::setCurrent(m_savedCwd);
        gAppPath = m_savedAppPath;
    }
    ~TestCentralLibrary() { Close(); }

private:
    QString m_savedAppPath, m_savedCwd;
    bool m_open = false;
};
