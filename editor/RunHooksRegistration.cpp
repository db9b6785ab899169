#include "editor/RunHooksRegistration.h"

#include "editor/FormPublicFunc.h"
#include "machine/ThreadManage.h"

void RegisterRunHooks()
{
    RunHooks &hooks = TheRunHooks();
    hooks.StartTest = [] {
        if (gFormPublicFunc)
            gFormPublicFunc->StartTest();
    };
    hooks.FinishTest = [](uint32_t elapsedMs) {
        if (gFormPublicFunc)
            gFormPublicFunc->FinishTest(elapsedMs);
    };
    hooks.ExitOnMachineFault = [] {
        if (gFormPublicFunc)
            gFormPublicFunc->ExitOnMachineFault();
    };
    hooks.IsBarcodeFrameShielded = [] {
        return gFormPublicFunc && gFormPublicFunc->IsBarcodeFrameShielded();
    };
    hooks.SetResultText = [](const QString &text, const QColor &colour) {
        if (gFormPublicFunc)
            gFormPublicFunc->SetResultText(text, colour);
    };
    hooks.ShowBoardNgReview = [](TdsMarkQuoteNG &boardRecords) {
        if (gFormPublicFunc)
            gFormPublicFunc->ShowBoardNgReview(boardRecords);
    };
    hooks.GetCodeOfBoard = [] { return gBarcodeBeforeTest; };
    hooks.ForgetCodeOfBoard = [] { gBarcodeBeforeTest.clear(); };
    hooks.ShowFieldPictureAndStatus = [](const Bitmap24 &picture, const QString &text) {
        if (gFormPublicFunc)
            gFormPublicFunc->ShowFieldPictureAndStatus(text, picture);
    };
}
