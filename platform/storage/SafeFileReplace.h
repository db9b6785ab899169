#pragma once
// Replaces a whole file so that its name never holds a half-written file: the new content is built in
// a temporary file in the same folder, flushed to disk, and renamed over the old file only once it is
// complete. The previous file can be kept under a backup name. A temporary file that was not
// committed is removed when the object goes.
//
//     SafeFileReplace save(fileName);
//     save.SetBackupName(backupName);              // optional
//     if (!save.Begin(&error)) ...
//     ... write and close save.TempFileName() ...
//     if (!save.Commit(&error)) ...                  // the old file is untouched on failure

#include <QByteArray>
#include <QDateTime>
#include <QString>

class SafeFileReplace
{
public:
    explicit SafeFileReplace(const QString &targetFile);
    ~SafeFileReplace();
    SafeFileReplace(const SafeFileReplace &) = delete;
    SafeFileReplace &operator=(const SafeFileReplace &) = delete;

    // On commit the previous file (when there is one) takes this name, replacing an older file of that
    // name in one rename; the backup changes only once the new file is complete.
    void SetBackupName(const QString &backupFile) { m_backupFile = backupFile; }
    // Creates the empty temporary file in the target's folder.
    bool Begin(QString *error = nullptr);
    const QString &TempFileName() const { return m_tempFile; }
    const QString &TargetFile() const { return m_targetFile; }
    // Flushes the temporary file to disk and renames it over the target.
    bool Commit(QString *error = nullptr);
    // Removes the temporary file; the target stays as it was.
    void Discard();

private:
    bool KeepBackup(QString *error);

    QString m_targetFile;
    QString m_backupFile;
    QString m_tempFile;
};

// The whole content of a file written through SafeFileReplace.
bool ReplaceFileContents(const QString &fileName, const QByteArray &bytes, QString *error = nullptr);

// Reserves a new, empty temporary file "<name>.<eight hex digits>.tmp" beside fileName and returns
// its path; empty when none could be made.
QString UniqueTempName(const QString &fileName);
// Whether a file name has the form of the temporary files above.
bool IsSaveTempName(const QString &name);
// Removes the temporary files of interrupted saves in folder (and its subfolders when asked) that
// were last written before olderThan; no other file is touched. Returns how many went.
int RemoveStaleSaveTemps(const QString &folder, const QDateTime &olderThan, bool subfolders);
