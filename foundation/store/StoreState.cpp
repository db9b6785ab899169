/*
 * Keeps the change flags of the open program and reports tracked changes to one replaceable
 * callback. ApplyChangeRule sets the gated flags before it calls NotifyDataChanged, so the hook
 * already sees them.
 */
#include "foundation/store/StoreState.h"

std::atomic<bool> gProgramModified{false};
std::atomic<bool> gLocalSaveModified{false};
std::atomic<bool> gStandardsModified{false};
std::atomic<bool> gSaveEnabled{false};
std::atomic<bool> gLocalSaveEnabled{false};

namespace {
DataChangedHook &Hook()
{
    // Built on first use, so a hook can be registered even while other globals are still being
    // constructed.
    static DataChangedHook hook;
    return hook;
}
} // namespace

void SetDataChangedHook(DataChangedHook hook)
{
    Hook() = std::move(hook);
}

void NotifyDataChanged()
{
    // A copy, so a hook that replaces itself does not destroy the running function.
    const DataChangedHook hook = Hook();
    if (hook)
        hook();
}

void ApplyChangeRule(bool changeTracking, const QString &tableName, bool afterPost)
{
    if (!changeTracking)
        return;
    if (gSaveEnabled)
        gProgramModified = true;
    if (gLocalSaveEnabled)
        gLocalSaveModified = true;
    NotifyDataChanged();
    // Set after the hook has run, so the hook does not yet see this change. The names compare
    // case-sensitively and neither gate applies here.
    if (afterPost && (tableName == QLatin1String("StandardImg") || tableName == QLatin1String("StandardD")))
        gStandardsModified = true;
}
