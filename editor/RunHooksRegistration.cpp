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
}
