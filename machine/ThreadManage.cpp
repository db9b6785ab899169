#include "machine/ThreadManage.h"

#include "foundation/store/StoreState.h"

TUI gUI;
std::atomic<int> gMachineModel{0};
Bitmap24 gGrabBitmap;
Bitmap24 gStdPicture;
tThreadManage *gThreadManage = nullptr;

tThreadManage::tThreadManage()
{
    gStandardsModified = true;
}

tThreadManage::~tThreadManage()
{
    if (gThreadManage == this)
        gThreadManage = nullptr;
}
