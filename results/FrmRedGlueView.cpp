/*
 * Tunes four values on bars and runs one of two checks on the pictures after each change. The
 * opener sets the public fields, FormShow copies them into the bars and reads the stored
 * parameters, and Refresh then picks the red-glue or the solder check by RedGlueMode. The bars
 * write straight back into the fields, so the opener finds the tuned values there.
 */
#include "results/FrmRedGlueView.h"

#include "editor/FormPublicFunc.h"
#include "foundation/PublicFunc.h"
#include "foundation/core/Rounding.h"
#include "foundation/store/SideDataManage.h"
#include "foundation/store/dsProgSide.h"
#include "foundation/store/dsSnPara.h"

#include <QGridLayout>
#include <QLabel>
#include <QScrollBar>

#include <cmath>

TFrmRedGlueView::TFrmRedGlueView(QWidget *parent)
    : TFrmPreviewView(QStringLiteral("红胶查看"), QStringLiteral(" 四色图"), parent)
{
    setObjectName(QStringLiteral("FrmRedGlueView"));
    ScbFgfzAdd = AddBar("ScbFgfzAdd", "EdFgfzAdd", QStringLiteral("分割阈值增量"), -50, 50, 0, &TyFz);
    ScbPositionAdd =
        AddBar("ScbPositionAdd", "EdPositionAdd", QStringLiteral("分隔线偏移值"), -5, 5, 0, &ShortFx);
    ScbMaskSizeAdd =
        AddBar("ScbMaskSizeAdd", "EdMaskSizeAdd", QStringLiteral("屏蔽厚度增量"), -20, 20, 0, &ShortFz);
    // The bar counts in hundredths: position 150 gives an AreaFactor of 1.5. m_areaPercent keeps
    // the raw position for the red-glue check, while the solder check takes AreaFactor.
    ScbAreaFzXs =
        AddBar("ScbAreaFzXs", "EdAreaFzXs", QStringLiteral("面积倍数"), 0, 300, 100, &m_areaPercent,
               [this](int position) { AreaFactor = gPublicFunc.RoundDecimals(2, position / 100.0); });
    LblFz = new QLabel(this);
    LblFz->setObjectName(QStringLiteral("LblFz"));
    Label6 = new QLabel(QStringLiteral("实际面积:"), this);
    Label6->setObjectName(QStringLiteral("Label6"));
    Label7 = new QLabel(QStringLiteral("允许面积:"), this);
    Label7->setObjectName(QStringLiteral("Label7"));
    // These labels go below the four bars, in rows 4 and 5. They bypass AddBar's row counter, so a
    // bar added after them would land on row 4 as well.
    const int row = Controls()->rowCount();
    Controls()->addWidget(LblFz, row, 0);
    Controls()->addWidget(Label6, row, 1, Qt::AlignRight);
    Controls()->addWidget(Label7, row + 1, 1, Qt::AlignRight);
}

void TFrmRedGlueView::FormShow()
{
    TFrmPreviewView::FormShow();
    if (RedGlueMode && gSideDataManage && gSideDataManage->ProgSide) {
        try {
            gSideDataManage->ProgSide->GetRedParams(RedFz, RedMaxYz, RedArea);
        } catch (const std::exception &) {
        }
        LblFz->setText(QStringLiteral("Yz:") + QString::number(RoundHalfEven(RedFz)));
    }
    // Held over all four bars so that no check runs on half-filled values; the single Refresh
    // follows once Range has been read as well.
    m_filling = true;
    const int threshold = TyFz, position = ShortFx, mask = ShortFz;
    const double factor = AreaFactor;
    FillBar(ScbFgfzAdd, threshold);
    FillBar(ScbPositionAdd, position);
    FillBar(ScbMaskSizeAdd, mask);
    FillBar(ScbAreaFzXs, static_cast<int>(std::lround(factor * 100)));
    // The bar holds whole hundredths only. A factor of 1.234 puts it at 123, but AreaFactor stays
    // 1.234 until the user moves the bar.
    AreaFactor = factor;
    m_filling = false;
    // The window's sample, or the first one when its id names none.
    if (gdsSnPara) {
        try {
            TFormPublicFunc::ReadSolderSampleParams(*gdsSnPara, SnId, Range);
        } catch (const std::exception &) {
        }
    }
    Refresh();
    // Set here and not in the constructor, because the opener chooses RedGlueMode after
    // construction.
    setWindowTitle(RedGlueMode ? QStringLiteral("红胶查看") : QStringLiteral("电极锡膏查看"));
}

void TFrmRedGlueView::Refresh()
{
    // The check may change shift. A changed value goes back through FillBar, which does not call
    // Refresh and so does not start a second run.
    int shift = ShortFx;
    if (RedGlueMode) {
        m_verdict = RunRedGlueCheck(StandardPicture, TestPicture, RedFz, RedArea, m_areaPercent, TyFz,
                                    ShortFz, shift);
        // A passing value is shown unrounded, a failing one as a whole number: 812.4 against 812.
        const QString value =
            m_verdict.ok ? QString::number(m_verdict.value) : QString::number(RoundHalfEven(m_verdict.value));
        ShowVerdict(m_verdict, value, QString::number(RoundHalfEven(m_verdict.allowed)));
    } else {
        m_verdict = RunSolder2Check(CurrentSideContext(), StandardPicture, Range, AreaFactor, SolderTolerance,
                                    TyFz, ShortFz, shift);
        ShowVerdict(m_verdict, QString::number(gPublicFunc.RoundDecimals(3, m_verdict.value)),
                    QString::number(m_verdict.allowed));
    }
    // The check keeps the separation line within its limits.
    if (shift != ShortFx) {
        ShortFx = shift;
        FillBar(ScbPositionAdd, shift);
    }
    ShowPictures(StandardPicture, m_verdict.picture);
}
