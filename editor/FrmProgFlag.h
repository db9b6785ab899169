#pragma once
// The side flag editor FrmProgFlag "定义面标识": teaches the template that tells which side of the
// board is in the machine, like one fiducial of the mark editor, with the field view's mark box
// over the live picture, and writes it into the current ProgSide row once, on "确定". Modeless, one
// at a time, opened by the main window's ActEditProgFlag; gActivity is 8 while it is open. The
// decisions are editor/ProgFlagRules.h. User-interface thread only.

#include "editor/ProgFlagRules.h"
#include "foundation/BaseForm.h"

#include <memory>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QScrollBar;
class TemplateControls;

class TFrmProgFlag : public TBaseForm
{
    Q_OBJECT
public:
    explicit TFrmProgFlag(QWidget *parent = nullptr);
    ~TFrmProgFlag() override;

    QComboBox *CBSide;
    QLabel *mark1picture;
    QCheckBox *CheckRed1, *CheckGreen1, *CheckBlue1, *CBMask;
    QRadioButton *RadioColor1, *RadioAverage1, *RadioLargest1;
    QScrollBar *ScrollContrast1, *ScrollLight1;
    QLineEdit *Edt_XA, *Edt_XB, *Edt_SSFWmm, *Edt_Dmp;
    QPushButton *BtnReset1, *SetPictureM1, *Button1a, *BtnCancel, *BtnClose, *BtnGoToMark1;

    const ProgFlagRules::FlagWork &Work() const { return m_work; }

    // Handlers.
    void SetPictureM1Click();
    void Button1aClick();
    void BtnGoToMark1Click();
    void BtnCloseClick();
    void BtnCancelClick();
    // Leaving one of the four edits: all four read, S2358 on a bad number.
    bool ReadEdits();
    void RefreshDisplay();

protected:
    void FormShow() override;
    void closeEvent(QCloseEvent *event) override;

private:
    std::unique_ptr<TemplateControls> m_template;
    ProgFlagRules::FlagWork m_work;
    bool m_closed = false;
};
