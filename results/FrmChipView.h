#pragma once
// The chip joint preview "Chip焊点查看": the CHIP thresholds and the area tolerance of one window
// tuned on its picture; a value above DPXS x 10 is "NG".

#include "results/FrmPreviewView.h"

class QLineEdit;

class TFrmChipView : public TFrmPreviewView
{
    Q_OBJECT
public:
    explicit TFrmChipView(QWidget *parent = nullptr);

    ChipSolderValues Values;
    Bitmap24 WindowPicture;
    Bitmap24 CutOut; // the window with 0.5 mm more above and below
    const PreviewVerdict &Verdict() const { return m_verdict; }

    QScrollBar *ScbFgfz, *ScbGrayFz, *ScbGrayC, *SBChip, *ScChipDpxs;
    QLineEdit *Edt_dpxs;

    // RunChipCheck.
    void Refresh() override;

protected:
    void FormShow() override;

private:
    void ShowAllowed();
    PreviewVerdict m_verdict;
    int m_dpxsPercent = 25;
};
