#pragma once
// The wave-solder preview "波峰焊查看": the eight CREST parameters and three flags of one window tuned
// on its picture; every change reruns the check with the side's copper reference read again.

#include "results/FrmPreviewView.h"

class TFrmWaveSolderView : public TFrmPreviewView
{
    Q_OBJECT
public:
    explicit TFrmWaveSolderView(QWidget *parent = nullptr);

    // The fields the opener fills before showing and reads after OK.
    WaveSolderValues Values;
    bool Polarity = false;
    Bitmap24 WindowPicture;
    Bitmap24 PinPicture; // handed over by the opener, kept and not used by the check
    const PreviewVerdict &Verdict() const { return m_verdict; }

    QScrollBar *ScbFgfz, *ScbGrayFz, *ScbGrayC, *ScbBlueGreenFz, *ScbBlueFz, *ScbBlackFz, *ScbBrightfz,
        *ScbHoleAdjust;
    QCheckBox *CBbfhAutoPickup, *CbbfhFootFn, *CkbFootFree;

    // RunWaveSolderCheck.
    void Refresh() override;

protected:
    void FormShow() override;

private:
    PreviewVerdict m_verdict;
};
