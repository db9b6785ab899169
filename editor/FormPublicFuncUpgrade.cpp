// The form facade's program data upgrade: the windows it reaches for editor/ProgramUpgrade.h.
#include "editor/FormPublicFunc.h"
#include "editor/ProgramUpgrade.h"

#include "foundation/store/SideDataManage.h"
#include "foundation/store/dsProgSide.h"
#include "machine/ThreadManage.h"

void TFormPublicFunc::UpgradeProgramData()
{
    ProgramUpgrade::UpgradeHooks hooks;
    // Read when the hook is called, not when it is set, so a change during the upgrade is seen.
    hooks.StandardLinkWindowOpen = [] { return gUI.linkWindowOpen.load(); };
    hooks.SetNcDataLinksActive = [this](bool on) { SetNcDataLinksActive(on); };
    // With no bound loader, or no ProgSide to take the data set from, the reload is skipped
    // quietly, so the upgrade can run without either.
    hooks.ReloadSideView = [] {
        const SideDataBindings &bindings = TheSideDataBindings();
        if (bindings.LoadSideView && gSideDataManage && gSideDataManage->ProgSide)
            bindings.LoadSideView(gSideDataManage->ProgSide->DataSet());
    };
    hooks.SaveProgram = m_links.SaveProgram;
    ProgramUpgrade::UpgradeProgramData(hooks);
}
