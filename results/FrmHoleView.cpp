/*
 * Runs the hole check on one window picture with two values tuned by scroll bars, and shows the
 * verdict and the resulting picture.
 */
#include "results/FrmHoleView.h"

#include <QScrollBar>

TFrmHoleView::TFrmHoleView(QWidget *parent)
    : TFrmPreviewView(QStringLiteral("孔洞引脚查看"), QStringLiteral(" 四色图"), parent)
{
    setObjectName(QStringLiteral("FrmHoleView"));
    ScbFgfz = AddBar("ScbFgfz", "EdFgfz", QStringLiteral("分割阈值增量"), -50, 50, 0, &ShortFz);
    ScbAreaFz = AddBar("ScbAreaFz", "EdGrayFz", QStringLiteral("面积阈值"), 0, 255, 70, &TyFz);
}

void TFrmHoleView::FormShow()
{
    TFrmPreviewView::FormShow();
    // Both values are copied first, so that anything written back to the fields while the first
    // bar is filled cannot change what the second receives.
    const int segmentation = ShortFz, area = TyFz;
    FillBar(ScbFgfz, segmentation);
    FillBar(ScbAreaFz, area);
    Refresh();
}

void TFrmHoleView::Refresh()
{
    m_verdict = RunHoleCheck(CurrentSideContext(), WindowPicture, ShortFz, TyFz);
    ShowVerdict(m_verdict, QString::number(m_verdict.value), QString::number(m_verdict.allowed));
    ShowPictures(WindowPicture, m_verdict.picture);
}
