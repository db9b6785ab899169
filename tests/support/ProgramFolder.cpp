/*
 * Swaps the process-wide program and working folders for the test's own; both are read in the
 * initializer list, before the body overwrites them, for the destructor to put back.
 */
#include "tests/support/ProgramFolder.h"

#include "foundation/core/Paths.h"
#include "platform/protect/DataProtection.h"

#include <QDir>

ProgramFolderScope::ProgramFolderScope(const QString &folder)
    : m_savedAppPath(gAppPath), m_savedCwd(QDir::currentPath())
{
    gAppPath = folder;
    QDir::setCurrent(folder);
    DataProtection::SetKeyFile(QDir(folder).filePath(QStringLiteral("keys/machine.key")));
}

ProgramFolderScope::~ProgramFolderScope()
{
    DataProtection::SetKeyFile(QString());
    QDir::setCurrent(m_savedCwd);
    gAppPath = m_savedAppPath;
}
