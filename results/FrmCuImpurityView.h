#pragma once
// The copper impurity view: the three threshold increments of a copper impurity window tuned on its
// picture, with the verdict shown at once. The values arrive in TyFz, ShortFx and ShortFz; the
// window picture, the segmented picture and "OK" in green or "NG" in red with the count follow
// every change of a scroll bar. BtnConfirm ends with OK; the opener reads the scroll bars then.

#include "foundation/BaseForm.h"
#include "vision/Bitmap24.h"
#include "vision/InspectionContext.h"

class QLabel;
class QLineEdit;
class QPushButton;
class QScrollArea;
class QScrollBar;

class TFrmCuImpurityView : public TBaseForm
{
    Q_OBJECT
public:
    explicit TFrmCuImpurityView(QWidget *parent = nullptr);

    // The record fields of the three increments: threshold, element and area.
    int TyFz = 0;
    int ShortFx = 0;
    int ShortFz = 0;
    Bitmap24 WindowPicture;
    Bitmap24 ReferencePicture;
    // The side's copper reference the segmentation compares against.
    InspectionContext Context;

    // Segments, counts and shows the verdict and both pictures.
    void RunCuImpurityCheck();
    void ApplyTexts(int language);

    QScrollBar *ScbCuFgyzAdd, *ScbCuCfyzAdd, *ScbCuAreaYzAdd;
    QLineEdit *EdCuFgyzAdd, *EdCuCfyzAdd, *EdCuAreaYzAdd;
    QLabel *LblCuFgyzAdd, *LblCuCfyzAdd, *LblCuAreaYzAdd;
    QLabel *LblResult, *LblCy;
    QScrollArea *SbRGB, *Sb4Color;
    QLabel *ImgRGB, *Img4Color;
    QPushButton *BtnConfirm, *BtnCancel;

protected:
    void FormShow() override;

private:
    QScrollBar *AddIncrement(const char *name, QLineEdit *&edit, QLabel *&label, int minimum, int maximum,
                             int row);
    QScrollArea *AddPictureBox(const char *name, QLabel *&image, int column);
    void ScrollBarChange(QScrollBar *bar);
    bool m_showing = false;
};
