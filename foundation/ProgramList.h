#pragma once
// Adding a program to the program list gdsProgList (MyProgList.cds). The caller saves the list.

#include <QString>

namespace ProgramList {

// Appends a row for progName unless the list already has one of that name (compared without regard
// to case): ProgID one above the highest (1 for an empty list), ProgTypeId, an empty CreatedBy,
// CreatedDate and LastOpenDate now, Memo; and posts it. The second argument is not used. Nothing
// happens while the list does not exist or is not open.
void AddProgramToList(const QString &progName, const QString &ignored, const QString &progTypeId,
                      const QString &memo);

} // namespace ProgramList
