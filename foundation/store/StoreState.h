#pragma once
// The change flags of the open program and their gates. Posts and deletes of change-tracked tables
// set the flags (ApplyChangeRule); opening and saving a program clears them; the main window keeps
// the gates equal to the enabled state of its save and local-save actions. User-interface thread.

#include <QString>

#include <atomic>
#include <functional>

extern std::atomic<bool> gProgramModified;   // changes not yet saved to the program file
extern std::atomic<bool> gLocalSaveModified; // changes since the last local save to LocalDB.Dat
extern std::atomic<bool> gStandardsModified; // standards changed: the standard caches are stale
extern std::atomic<bool> gSaveEnabled;
extern std::atomic<bool> gLocalSaveEnabled;

// After a post or delete on a table: nothing unless the table is change-tracked; then the gated
// flags are set, the data-changed hook runs and, after a post on "StandardImg" or "StandardD",
// gStandardsModified is set.
void ApplyChangeRule(bool changeTracking, const QString &tableName, bool afterPost);

// The form facade's change notification, registered by the editor at start-up; empty by default.
using DataChangedHook = std::function<void()>;
void SetDataChangedHook(DataChangedHook hook);
void NotifyDataChanged();
