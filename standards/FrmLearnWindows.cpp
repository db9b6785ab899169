// The run engine's view of the two learning windows and its queued calls to them.

#include "machine/ThreadManage.h"
#include "platform/dataset/ClientDataSet.h"
#include "standards/FrmBatchStudy.h"
#include "standards/FrmLearn.h"

#include <QMetaObject>
#include <QPointer>
#include <QPushButton>

namespace {
// Hands the call to the thread the form lives in, so the caller does not wait for the window.
template <typename Form> void PostTo(Form *form, int message, int recordMessage)
{
    if (!form)
        return;
    QPointer<Form> target(form);
    QMetaObject::invokeMethod(
        form,
        [target, message, recordMessage] {
            // The pointer reads null once the form has been destroyed, so a call that was still
            // queued ends here.
            if (!target)
                return;
            // Any number other than the form's own record message ends up in WMLearnQueue.
            if (message == recordMessage)
                target->WMLearnRecord();
            else
                target->WMLearnQueue();
        },
        Qt::QueuedConnection);
}
} // namespace

void RegisterLearnWindows(RunHooks &hooks)
{
    hooks.LearnFormShowing = [] { return gFrmLearn && gFrmLearn->isVisible(); };
    hooks.BatchFormShowing = [] { return gFrmBatchStudy && gFrmBatchStudy->isVisible(); };
    hooks.BatchGridFull = [] {
        // A missing window or a closed dataset counts as not full; reaching LearnDataRowLimit
        // exactly already counts as full.
        return gFrmBatchStudy && gFrmBatchStudy->LearnData->Active() &&
               gFrmBatchStudy->LearnData->RecordCount() >= gFrmBatchStudy->LearnDataRowLimit;
    };
    hooks.BatchConfirmEnabled = [] { return gFrmBatchStudy && gFrmBatchStudy->BtnConfirm->isEnabled(); };
    hooks.PostLearnForm = [](int message) { PostTo(gFrmLearn, message, WM_LEARN_RECORD); };
    hooks.PostBatchForm = [](int message) { PostTo(gFrmBatchStudy, message, WM_BATCH_LEARN_RECORD); };
}
