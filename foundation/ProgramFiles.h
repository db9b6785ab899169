#pragma once
// Small file operations of the program files: making a folder with its parents, clearing a
// read-only flag and emptying a folder of its plain files (the learn-data folder or any other).

#include <QString>

namespace ProgramFiles {

// True when the folder exists or was made with every missing parent; otherwise shows the error
// S2365 + path + S2366 and returns false.
bool ForceFolder(const QString &path);
// When the file exists and is read-only, makes it writable (the archive attribute alone).
void ClearReadOnly(const QString &fileName);
// Deletes every plain file of <app>/StudyData; a missing folder or a failed delete is ignored.
void ClearStudyData();
// Deletes every plain file (not folders, not what a link points at) of the folder; errors are ignored.
void DeleteFolderFiles(const QString &folder);

} // namespace ProgramFiles
