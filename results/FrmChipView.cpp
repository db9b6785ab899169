/*
 * Tunes the chip joint thresholds of one window by scroll bars. Each bar puts its position into
 * Values or, for the area tolerance, into a percent that its handler divides by 100; Refresh then
 * runs the check with Values and shows the verdict and both pictures. FormShow loads the bars from
 * the Values found at opening, so these and the pictures must be set before the form is shown.
 */
#include "results/FrmChipView.h"

#include "foundation/PublicFunc.h"

#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QScrollBar>

#include <cmath>

TFrmChipView::TFrmChipView(QWidget *parent)
    : TFrmPreviewView(QStringLiteral("Chip焊点查看"), QStringLiteral(" 四色图"), parent)
{
    setObjectName(QStringLiteral("FrmChipView"));
    ScbFgfz = AddBar("ScbFgfz", "EdFgfz", QStringLiteral("分割阈值"), 0, 255, 60, &Values.threshold);
    ScbGrayFz =
        AddBar("ScbGrayFz", "EdGrayFz", QStringLiteral("灰阶阈值"), 0, 255, 70, &Values.grayThreshold);
    ScbGrayC = AddBar("ScbGrayC", "EdGrayC", QStringLiteral("灰阶差"), 0, 255, 10, &Values.grayDifference);
    SBChip = AddBar("SBChip", "Edt_Chip", QStringLiteral("分割线"), 0, 100, 80, &Values.splitLine);
    ScChipDpxs = AddBar("ScChipDpxs", "EdChipDpxs", QStringLiteral("面积允差"), 0, 300, 25, &m_dpxsPercent,
                        [this](int position) {
                            Values.areaTolerance = position / 100.0;
                            ShowAllowed();
                        });
    Values.areaTolerance = 0.25;
    Edt_dpxs = new QLineEdit(this);
    Edt_dpxs->setObjectName(QStringLiteral("Edt_dpxs"));
    Edt_dpxs->setReadOnly(true);
    Edt_dpxs->setMaximumWidth(70);
    Controls()->addWidget(Edt_dpxs, Controls()->rowCount(), 2);
}

void TFrmChipView::FormShow()
{
    TFrmPreviewView::FormShow();
    // The busy flag keeps the bars from refreshing while they are filled.
    m_filling = true;
    // Filling a bar can write its position back into Values; the copy keeps the given values whole
    // until the last bar is filled.
    const ChipSolderValues given = Values;
    FillBar(ScbFgfz, given.threshold);
    FillBar(ScbGrayFz, given.grayThreshold);
    FillBar(ScbGrayC, given.grayDifference);
    FillBar(SBChip, given.splitLine);
    FillBar(ScChipDpxs, static_cast<int>(std::lround(given.areaTolerance * 100)));
    // The bar holds whole percents: 0.256 sets position 26, whose handler would leave 0.26. The
    // exact value is put back here.
    Values.areaTolerance = given.areaTolerance;
    m_filling = false;
    ShowAllowed();
    Refresh();
}

void TFrmChipView::ShowAllowed()
{
    // A tolerance of 0.25 shows 2.5.
    Edt_dpxs->setText(QString::number(gPublicFunc.RoundDecimals(3, Values.areaTolerance * 10)));
}

void TFrmChipView::Refresh()
{
    m_verdict = RunChipCheck(WindowPicture, CutOut, Values);
    ShowVerdict(m_verdict, QString::number(gPublicFunc.RoundDecimals(3, m_verdict.value)),
                QString::number(gPublicFunc.RoundDecimals(3, m_verdict.allowed)));
    ShowPictures(WindowPicture, m_verdict.picture);
}
