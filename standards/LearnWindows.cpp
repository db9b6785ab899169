/*
 * Holds the two learning windows' global pointers, null until assigned, and takes waiting learn
 * records from the engine, whose false means taken.
 */
#include "standards/LearnWindows.h"

#include "foundation/RunMode.h"
#include "machine/ThreadManage.h"

TFrmLearn *gFrmLearn = nullptr;
TFrmBatchStudy *gFrmBatchStudy = nullptr;

bool TakeLearnRecordFromSlot(tLearnElement &record)
{
    if (!gThreadManage)
        return false;
    if (gStudyMode.load() == 1 && gPauseMode.load() == 1) {
        gThreadManage->ReleaseLearnRecord();
        return false;
    }
    return !gThreadManage->TakeLearnRecord(record);
}
