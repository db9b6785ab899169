#pragma once
// The derive dialog: a new standard picture cut out of a tested picture with the frame, and the
// colour pre-processing of the standard image (channels, colour mode, saturation, contrast,
// brightness) chosen on the processed picture; for OCV windows the silk parameters with a preview
// of the components they find. Reached only through ShowDeriveDialog.

#include "foundation/BaseForm.h"
#include "vision/Bitmap24.h"
#include "vision/dispatch/StdImgData.h"

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QScrollArea;
class QScrollBar;
class QSpinBox;
class TFrameCanvas;
class Tmyframe;

class TFrmDerive : public TBaseForm
{
    Q_OBJECT
public:
    explicit TFrmDerive(QWidget *parent = nullptr);

    // The record worked on and the tested picture as handed in (turned when asked).
    tStdImgData Record;
    Bitmap24 YsDct;

    // Redraws the processed picture from the record and fills the controls without their events.
    void ShowProcessed();
    // Reads the controls into the record; false for a text that is no number (S2358) or nothing
    // changed.
    bool ReadControls();
    void ShowOcvPreview();
    // The framed part of the tested picture, processed as the record says.
    Bitmap24 CutFramePicture();
    QRect FrameRect() const;
    void SetFrameRect(const QRect &frame);

    void Button1Click();
    void WhiteSilkActExecute();
    void BlackSilkActExecute();
    void ConfirmEditActExecute();

    QCheckBox *CkbR, *CkbG, *CkbB;
    QRadioButton *RbMultiColor, *RbAvgColor, *RbMaxColor;
    QSpinBox *SE_TBN;
    QScrollBar *ScbContrast, *ScbBrightNess, *FwOcv, *OcvSize;
    QLineEdit *Edt_Xa, *Edt_XB, *Edt_SilkThreshold, *Edt_SilkSize, *Edt_Interval, *Edt_FineInterval;
    QComboBox *lGass;
    QGroupBox *GpSilk;
    QPushButton *Button1, *WhiteSilkAct, *BlackSilkAct, *ConfirmEditAct, *CloseAct, *OcvView;
    QScrollArea *ScrollBox;
    TFrameCanvas *Canvas;
    Tmyframe *Myframe;
    QLabel *HWindowXCtrl1;

protected:
    void FormShow() override;
    bool FormKeyDown(QKeyEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;

private:
    void SetSilkColours(bool red);
    bool m_busy = true;
};

// Shows the dialog for one derivation: false at once (S2392) for an empty picture; on OK output is
// the frame's cut of the unprocessed (possibly turned) picture and record is written back.
bool ShowDeriveDialog(const Bitmap24 &testPicture, bool turn180, int callerLeft, int callerTop,
                      int frameWidth, int frameHeight, Bitmap24 &output, tStdImgData &record);
