#include "editor/FormPublicFunc.h"

#include "foundation/store/StoreState.h"

TFormPublicFunc *gFormPublicFunc = nullptr;

TFormPublicFunc::TFormPublicFunc()
{
    SetDataChangedHook([this] { NotifyDataChanged(); });
}

TFormPublicFunc::~TFormPublicFunc()
{
    SetDataChangedHook(nullptr);
    if (gFormPublicFunc == this)
        gFormPublicFunc = nullptr;
}

void TFormPublicFunc::StartTest()
{
}

void TFormPublicFunc::FinishTest(uint32_t)
{
}

void TFormPublicFunc::ExitOnMachineFault()
{
}
