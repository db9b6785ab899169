#pragma once
// The test-result window as the run engine reaches it, gFrmTestResult: its Gauge R&R box CkbGrr and
// BtnAddToListClick, which adds the last board's result to the summary. The result grids and
// pictures are still to be added.

#include "results/TestResult.h"

#include <QWidget>

class QCheckBox;
class QPushButton;
struct RunHooks;

class TFrmTestResult : public QWidget
{
    Q_OBJECT
public:
    explicit TFrmTestResult(QWidget *parent = nullptr);

    void BtnAddToListClick();
    QCheckBox *CkbGrr() const { return m_grr; }
    const TTestResultSummary &Summary() const { return m_summary; }

private:
    QCheckBox *m_grr;
    QPushButton *m_addToList;
    TTestResultSummary m_summary;
};

extern TFrmTestResult *gFrmTestResult;

// Lets the machine I/O poll read the GRR box of gFrmTestResult and add to its summary.
void RegisterTestResultHooks(RunHooks &hooks);
