#pragma once
// The Gauge R&R summary of the test-result window: one row per board added, with the NG counts of
// that board as the run engine gives them.

#include <vector>

struct TestResultRow
{
    int ngComponents = 0;
    int ngWindows = 0;
};

class TTestResultSummary
{
public:
    // Adds the last board's result, read from gThreadManage; nothing without a run engine.
    void AddLastResult();
    const std::vector<TestResultRow> &Rows() const { return m_rows; }
    void Clear() { m_rows.clear(); }

private:
    std::vector<TestResultRow> m_rows;
};
