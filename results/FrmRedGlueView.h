#pragma once
// The red-glue preview "红胶查看": the threshold, separation-line and mask increments and the area
// multiple of an RGLUE window tuned on its picture against the side's red-glue area; with another
// kind ("电极锡膏查看") the same bars tune a SOLDER2 window of a solder board with its solder-paste
// sample.

#include "results/FrmPreviewView.h"
#include "vision/SolderFunctions.h"

class TFrmRedGlueView : public TFrmPreviewView
{
    Q_OBJECT
public:
    explicit TFrmRedGlueView(QWidget *parent = nullptr);

    // The fields the opener fills before showing and reads after OK.
    bool RedGlueMode = true;
    int SnId = 0;
    double SolderTolerance = 0; // BGjz of a SOLDER2 window
    double AreaFactor = 1;      // DPXS
    int TyFz = 0;               // threshold increment
    int ShortFx = 0;            // position increment
    int ShortFz = 0;            // mask size increment
    Bitmap24 TestPicture;
    Bitmap24 StandardPicture;
    // Read when shown: the side's red-glue values and the window's sample colours.
    double RedFz = 0;
    int RedMaxYz = 0;
    double RedArea = 0;
    SolderColorRange Range;
    const PreviewVerdict &Verdict() const { return m_verdict; }

    QScrollBar *ScbFgfzAdd, *ScbPositionAdd, *ScbMaskSizeAdd, *ScbAreaFzXs;
    QLabel *LblFz, *Label6, *Label7;

    // RunRedGlueCheck, by the mode.
    void Refresh() override;

protected:
    void FormShow() override;

private:
    PreviewVerdict m_verdict;
    int m_areaPercent = 100;
};
