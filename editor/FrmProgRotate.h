#pragma once
// The program rotation window "程序旋转": turns the open program (or only its current side) by 90,
// 180 or 270 degrees clockwise after a confirmation, with a wait window while it works. A failed
// turn leaves the program as it was and says so. Modal; freed on close.

#include "foundation/BaseForm.h"

class QButtonGroup;
class QCheckBox;
class QGroupBox;
class QPushButton;

class TFrmProgRotate : public TBaseForm
{
    Q_OBJECT
public:
    explicit TFrmProgRotate(QWidget *parent = nullptr);

    QGroupBox *RGBox;
    QButtonGroup *RG; // ids 0, 1, 2: 90, 180, 270 degrees clockwise
    QCheckBox *Cb_NowSide;
    QPushButton *BOK, *SBExit;

    void BOKClick();
    void SBExitClick();
};
