/*
 * Ties one threshold slider to the bridge check. FormShow loads the opener's ShortFz into the
 * slider and runs Refresh, which stores the verdict that BridgeCount and Verdict later report.
 */
#include "results/FrmShort2View.h"

#include <QLabel>
#include <QScrollArea>
#include <QScrollBar>

TFrmShort2View::TFrmShort2View(QWidget *parent)
    : TFrmPreviewView(QStringLiteral("连锡查看"), QStringLiteral(" 二值图"), parent)
{
    setObjectName(QStringLiteral("FrmShort2View"));
    ScbFgfzAdd = AddBar("ScbFgfzAdd", "EdFgfzAdd", QStringLiteral("分割阈值"), 30, 150, 30, &ShortFz);
}

void TFrmShort2View::FormShow()
{
    TFrmPreviewView::FormShow();
    FillBar(ScbFgfzAdd, ShortFz);
    ShowPictures(Setup.picture, Bitmap24());
    Refresh();
}

void TFrmShort2View::Refresh()
{
    m_verdict = RunShort2Check(Setup, ShortFz);
    ShowVerdict(m_verdict, QString::number(m_verdict.value), QString::number(m_verdict.allowed));
    ShowPictures(Setup.picture, m_verdict.picture);
}

// Half the width less 10, so 800 gives 390; std::max keeps a tiny form at 1.
void TFrmShort2View::resizeEvent(QResizeEvent *event)
{
    TFrmPreviewView::resizeEvent(event);
    // FormResize: the unprocessed picture takes half the form less 10 pixels.
    ScbRGB->parentWidget()->setFixedWidth(std::max(1, width() / 2 - 10));
}
