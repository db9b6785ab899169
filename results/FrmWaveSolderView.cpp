/*
 * Builds the tuning controls of the preview and ties each one to a member of Values, which the
 * opener fills before showing the window. FormShow puts those given numbers into the controls and
 * then runs the check once. Refresh does the check itself: it updates the shared copper reference,
 * judges WindowPicture with Values and Polarity, and shows the verdict and its picture. The
 * constructor must have created the controls before FormShow can fill them.
 */
#include "results/FrmWaveSolderView.h"

#include "foundation/store/SideDataManage.h"
#include "foundation/store/dsProgSide.h"

#include <QCheckBox>
#include <QScrollBar>

TFrmWaveSolderView::TFrmWaveSolderView(QWidget *parent)
    : TFrmPreviewView(QStringLiteral("波峰焊查看"), QStringLiteral(" 四色图"), parent)
{
    setObjectName(QStringLiteral("FrmWaveSolderView"));
    // Go by the pointers, not the captions: the member names of WaveSolderValues do not match what
    // the bars are called. The bar 亮度阈值 works on RectArea, for example, and 锡洞补偿 on OverflowLen.
    WaveSolderValues &v = Values;
    ScbFgfz = AddBar("ScbFgfz", "EdFgfz", QStringLiteral("分割阈值"), 0, 255, 60, &v.ShortFz);
    ScbGrayFz = AddBar("ScbGrayFz", "EdGrayFz", QStringLiteral("灰阶阈值"), 0, 255, 70, &v.TyFz);
    ScbGrayC = AddBar("ScbGrayC", "EdGrayC", QStringLiteral("灰阶差"), 0, 255, 10, &v.BGjz);
    ScbBlueGreenFz =
        AddBar("ScbBlueGreenFz", "EdBlueGreenFz", QStringLiteral("焊锡区域参数"), 40, 85, 85, &v.BGfc);
    ScbBlueFz = AddBar("ScbBlueFz", "EdBlueFz", QStringLiteral("引脚参数"), 1, 30, 10, &v.GRjz);
    ScbBlackFz = AddBar("ScbBlackFz", "EdBlackFz", QStringLiteral("锡洞参数"), 1, 300, 2, &v.GRfc);
    ScbBrightfz =
        AddBar("ScbBrightfz", "Edt_bfhBrightfz", QStringLiteral("亮度阈值"), 0, 255, 255, &v.RectArea);
    ScbHoleAdjust =
        AddBar("ScbHoleAdjust", "Edt_bfhHoleAdjust", QStringLiteral("锡洞补偿"), 0, 150, 80, &v.OverflowLen);
    CBbfhAutoPickup = AddCheckBox("CBbfhAutoPickup", QStringLiteral("自动"), &v.automatic);
    CbbfhFootFn = AddCheckBox("CbbfhFootFn", QStringLiteral("填充"), &v.fill);
    CkbFootFree = AddCheckBox("CkbFootFree", QStringLiteral("方向不定"), &v.directionFree);
}

void TFrmWaveSolderView::FormShow()
{
    TFrmPreviewView::FormShow();
    m_filling = true;
    // A copy, because the controls hold pointers into Values and setting one may write there while
    // the others are still to be filled.
    const WaveSolderValues given = Values;
    const std::pair<QScrollBar *, int> bars[] = {
        {ScbFgfz, given.ShortFz},      {ScbGrayFz, given.TyFz},           {ScbGrayC, given.BGjz},
        {ScbBlueGreenFz, given.BGfc},  {ScbBlueFz, given.GRjz},           {ScbBlackFz, given.GRfc},
        {ScbBrightfz, given.RectArea}, {ScbHoleAdjust, given.OverflowLen}};
    for (auto [bar, value] : bars)
        FillBar(bar, value);
    CBbfhAutoPickup->setChecked(given.automatic);
    CbbfhFootFn->setChecked(given.fill);
    CkbFootFree->setChecked(given.directionFree);
    // The flags are put back from the copy, so they hold the opener's choice whatever setting the
    // boxes did to them.
    Values.automatic = given.automatic;
    Values.fill = given.fill;
    Values.directionFree = given.directionFree;
    // Released before Refresh, so the check runs once here with the complete set of values.
    m_filling = false;
    Refresh();
}

void TFrmWaveSolderView::Refresh()
{
    // The check compares against the side's copper reference as it is stored now.
    if (gSideDataManage && gSideDataManage->ProgSide) {
        // A reference into the shared side data, so the numbers read here replace those held
        // there. The check is not handed them as an argument. Without a side open, the reference
        // stays as it was.
        CopperReference &ref = gSideDataManage->CopperRef;
        gSideDataManage->ProgSide->GetCopperParams(ref.CuR, ref.CuG, ref.CuB, ref.CuFZ, ref.CuArea);
    }
    // Stored before anything is shown, so Verdict() gives the opener the result of the latest
    // check.
    m_verdict = RunWaveSolderCheck(WindowPicture, Values, Polarity);
    ShowVerdict(m_verdict, QString::number(m_verdict.value), QString::number(kWaveSolderAllowed));
    ShowPictures(WindowPicture, m_verdict.picture);
}
