#pragma once
// The step-wise upgrade of the open program from an older data version (ProgM's DBVer) to the
// current one: every table brought to the data module's layout in the order the versions added
// their fields, the fields older versions lacked given their fixed values, the resolution of old
// standards asked for, and the upgraded program saved. User-interface thread only.

#include <functional>

namespace ProgramUpgrade {

// What the upgrade asks of the windows above the program document; whatever is not set is left out.
struct UpgradeHooks
{
    // The standard link window "FrmStandardLink" is open: the standard tables must not change.
    std::function<bool()> StandardLinkWindowOpen;
    // The NC data window's grids detached (false) and attached again (true).
    std::function<void(bool on)> SetNcDataLinksActive;
    // The overview reloads the view of the current side.
    std::function<void()> ReloadSideView;
    // Saves the program (the main window's File > Save).
    std::function<void()> SaveProgram;
};

enum class UpgradeEnd {
    NoProgram,   // nothing open
    Refused,     // S2464: the standard link window is open; the steps done stay in memory, unsaved
    NotUpgraded, // no step marked the program upgraded (current version, or resolution cancelled)
    Saved,       // upgraded and handed to the save, S2460 shown
};

// Runs every step the version read from ProgM needs, each testing that version; each version
// change is posted in the ProgM row. The grids of the tables get no notification per row, one
// refresh at the end.
UpgradeEnd UpgradeProgramData(const UpgradeHooks &hooks);

} // namespace ProgramUpgrade
