#pragma once
// The NG review window, one instance for the life of the program (owner: the application), hidden
// until a board is reviewed. The main block sets InMachineProgram before InitNgCheck; with it on the
// review-station branches stay off. This is its frame; the review list, the board tables and the NG
// folders are still to be added.

#include "foundation/BaseForm.h"
#include "results/ReviewWindow.h"

class TsiLang;

class TFrmNgCheck : public TBaseForm
{
    Q_OBJECT
public:
    explicit TFrmNgCheck(QWidget *parent = nullptr);
    ~TFrmNgCheck() override;

    // Start-up of the window after its creation: takes the interface language and connects the
    // SPC database (TDM::AC) when it is closed, running its schema step when InMachineProgram.
    void InitNgCheck();

    bool InMachineProgram = false;
    TsiLang *siLang1;
};
