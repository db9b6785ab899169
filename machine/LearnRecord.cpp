#include "machine/LearnRecord.h"

void InitLearnRecord(tLearnElement &record)
{
    record = tLearnElement{};
}

void FreeLearnRecord(tLearnElement &record)
{
    record.BzImage = Bitmap24();
    record.DcImage = Bitmap24();
    record.YsDct = Bitmap24();
    record.JtBmp = Bitmap24();
}

void CopyLearnRecord(const tLearnElement &from, tLearnElement &to)
{
    if (&from == &to)
        return;
    // A picture copy takes the source's pixels in one block (the bitmap owns its copy).
    to = from;
}
