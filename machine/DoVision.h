#pragma once
// One vision worker thread's inspection state, tDoVision: private copies of the run's components,
// windows and standard tables and its own inspection dispatcher, so several threads inspect at once
// without locks. The run engine owns one per vision thread and calls it from that thread; the
// copies are refreshed on the user-interface thread before each run.

#include "machine/RunLists.h"
#include "vision/Bitmap24.h"

class TdsNcCompM;
class TdsNcCompD;

class tDoVision
{
public:
    explicit tDoVision(int index);
    ~tDoVision();
    tDoVision(const tDoVision &) = delete;
    tDoVision &operator=(const tDoVision &) = delete;

    int Index() const { return m_index; }
    // User-interface thread, by tThreadManage::BuildComponentList.
    void TakeComponentLists(const TdsNcCompM &components, const TdsNcCompD &windows);
    // Vision thread: inspects every component whose first camera position is entry.
    void ProcessField(int field, const tJtEntry &entry, const Bitmap24 &picture);

private:
    int m_index;
};
