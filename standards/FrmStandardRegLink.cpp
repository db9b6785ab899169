// The registration editor's take-over of a public library standard (BtnLink).
#include "standards/FrmStandardReg.h"

#include "editor/FrameCanvas.h"
#include "foundation/ProgramOpen.h"
#include "foundation/StartupData.h"
#include "foundation/store/SideDataManage.h"
#include "foundation/store/dsCompType.h"
#include "foundation/store/dsNcCompM.h"
#include "platform/dataset/ClientDataSet.h"
#include "standards/FrmPubStandardQuery.h"

#include <QLineEdit>
#include <QPushButton>

// A type taken over with a public standard outranks the component's own type. Until a take-over
// succeeds m_takenTypeId is empty and the component decides.
QString TFrmStandardReg::RegisterTypeId() const
{
    return m_takenTypeId.isEmpty() ? m_model.Component().compTypeId : m_takenTypeId;
}

void TFrmStandardReg::BtnLinkClick()
{
    if (m_busy || !m_model.LinkEnabled)
        return;
    PublicStandardTakeover::Choice choice;
    TClientDataSet windows;
    const int appMode = gSideDataManage ? gSideDataManage->AppliModelID : 0;
    bool picked = false;
    // A set m_publicPicker stands in for the query dialog and fills choice and windows itself; the
    // dialog's pick has to be moved over field by field.
    if (m_publicPicker) {
        picked = m_publicPicker(gProgTypeId, appMode, choice, windows);
    } else {
        PublicStandardPick pick;
        picked = PickPublicStandard(this, gProgTypeId, appMode, pick, windows);
        choice.item = pick.item;
        choice.compName = pick.compName;
        choice.compTypeId = pick.compTypeId;
        choice.mmvsp1 = pick.mmvsp1;
        choice.picture = pick.picture;
        choice.pcbKind = pick.pcbKind;
        choice.customerNo = pick.customerNo;
    }
    if (!picked)
        return;
    // Only a pointer to the local data set is handed over, so it serves until this method returns.
    choice.windows = &windows;

    PublicStandardTakeover::Context context;
    context.cameraPixelsPerMm = gPixelsPerMm.load();
    context.types = gdsCompType;
    context.newStandardName = m_settings.newStandardName;
    // While m_busy is set the button handlers guarded by it return at once, so none of them works
    // on the model halfway through TakeOver.
    m_busy = true;
    const PublicStandardTakeover::Outcome outcome = PublicStandardTakeover::TakeOver(m_model, choice, context);
    m_busy = false;
    if (outcome.result == PublicStandardTakeover::Result::Taken) {
        m_takenTypeId = outcome.compTypeId;
        Edt_CompName->setText(outcome.compName);
        Edt_CompTypeName->setText(outcome.compTypeName);
        // Zero or less leaves the checked resolution as it is.
        if (outcome.checkedMicrometres > 0) {
            m_resolution.checked = outcome.checkedMicrometres;
            SetResolutionButtons();
        }
        ShowPictures();
        BindFrames();
    }
    ShowCurrentWindow();
}
