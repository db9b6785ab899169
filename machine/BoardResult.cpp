#include "machine/ThreadManage.h"

// The board records of a run, their consolidation and the board's result files.

void tThreadManage::CreateBoardRecords()
{
}

void tThreadManage::CollectResults()
{
}

void tThreadManage::FinishBoard()
{
}
