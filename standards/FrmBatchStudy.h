#pragma once
// The batch learning window, one hidden instance for the life of the program (owner: the
// application). It takes the learn records of the run engine's learn slot; the learning itself
// is not built yet.

#include "foundation/BaseForm.h"
#include "machine/LearnRecord.h"
#include "standards/LearnWindows.h"

class TsiLang;
class TClientDataSet;
class QPushButton;

class TFrmBatchStudy : public TBaseForm
{
    Q_OBJECT
public:
    explicit TFrmBatchStudy(QWidget *parent = nullptr);
    ~TFrmBatchStudy() override;

    TsiLang *siLang1;
    // WM_LEARN_RECORD / WM_BATCH_LEARN_RECORD: takes the record waiting in the run engine's slot,
    // which frees the slot for the next; in an unattended run (study mode 1, pause mode 1) only
    // releases the slot. WM_LEARN_QUEUE / WM_BATCH_LEARN_QUEUE: a board joined the learn queue.
    void WMLearnRecord();
    void WMLearnQueue();
    const tLearnElement &LearnRecord() const { return m_record; }

    // The grid of taken records and its row limit, and the confirm button.
    TClientDataSet *LearnData;
    int LearnDataRowLimit = 0;
    QPushButton *BtnConfirm;

private:
    tLearnElement m_record;
};
