#pragma once
// The angle window "修改元件角度": the old angle in one frame, the new one in another, an angle
// box, presets every 45 degrees and the three turn buttons (their tags 90, 270 and 180 are added to
// the new frame's angle). Confirm closes with OK and the new frame's angle as the result. The
// opener puts the number of turned items in the window's "tag" property (several: the result is an
// angle to add). Modal; freed by its opener.

#include "foundation/BaseForm.h"

class QButtonGroup;
class QLabel;
class QPushButton;
class QSpinBox;
class TFrameCanvas;
class Tmyframe;

class TFrmModifyAngle : public TBaseForm
{
    Q_OBJECT
public:
    explicit TFrmModifyAngle(QWidget *parent = nullptr);

    TFrameCanvas *PanOld, *PanNew;
    Tmyframe *FraOld, *FraNew;
    QLabel *Label1, *Label2;
    QSpinBox *SpeAngle;
    QButtonGroup *RdgAngle;
    QPushButton *Btn90, *Btn270, *Btn180, *BtnConfirm, *BtnCancel;

    // The start angle in both frames and the box.
    void SetStartAngle(int angle);
    int ResultAngle() const { return m_result; }

    void TurnButtonClick(QPushButton *button);
    void SpeAngleChange();
    void RdgAngleClick(int index);
    void BtnConfirmClick();

private:
    int m_result = 0;
};
