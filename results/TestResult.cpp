/*
 * Appends the run engine's NG component and window counts as one row.
 */
#include "results/TestResult.h"

#include "machine/ThreadManage.h"

void TTestResultSummary::AddLastResult()
{
    if (!gThreadManage)
        return;
    TestResultRow row;
    gThreadManage->GetNgCounts(row.ngComponents, row.ngWindows);
    m_rows.push_back(row);
}
