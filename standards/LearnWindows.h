#pragma once
// The two learning windows as the rest of the program reaches them: the learning window gFrmLearn
// (made by the main block before the data module) and the batch learning window gFrmBatchStudy
// (made after the review window). Null before they exist and after they are freed.

struct RunHooks;
struct tLearnElement;
class TFrmLearn;
class TFrmBatchStudy;

extern TFrmLearn *gFrmLearn;
extern TFrmBatchStudy *gFrmBatchStudy;

// Takes the record waiting in the run engine's learn slot into record; in an unattended run
// (study mode 1 and pause mode 1) only frees the slot. False when nothing was taken.
bool TakeLearnRecordFromSlot(tLearnElement &record);

// Lets the run engine see the two windows (showing, the batch window's full grid and confirm
// button) and post them its learn messages, as queued calls.
void RegisterLearnWindows(RunHooks &hooks);
