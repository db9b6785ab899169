#pragma once
// The hole preview "孔洞引脚查看": the segmentation increment and area threshold of a HOLE window
// tuned on its picture; a ring count below the area threshold is "NG".

#include "results/FrmPreviewView.h"

class TFrmHoleView : public TFrmPreviewView
{
    Q_OBJECT
public:
    explicit TFrmHoleView(QWidget *parent = nullptr);

    Bitmap24 WindowPicture;
    int ShortFz = 0; // segmentation increment
    int TyFz = 70;   // area threshold
    const PreviewVerdict &Verdict() const { return m_verdict; }

    QScrollBar *ScbFgfz, *ScbAreaFz;

    // RunHoleCheck.
    void Refresh() override;

protected:
    void FormShow() override;

private:
    PreviewVerdict m_verdict;
};
