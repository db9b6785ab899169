#pragma once
// Points the program folder (gAppPath) and the working folder at a test's folder, with the
// data-protection key file inside it, for as long as the scope lives; restores all three after.

#include <QString>

class ProgramFolderScope
{
public:
    explicit ProgramFolderScope(const QString &folder);
    ~ProgramFolderScope();
    ProgramFolderScope(const ProgramFolderScope &) = delete;
    ProgramFolderScope &operator=(const ProgramFolderScope &) = delete;

private:
    QString m_savedAppPath;
    QString m_savedCwd;
};
