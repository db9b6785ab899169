#pragma once
// The statistics panel of the review window (Panel15): boards, OK and NG boards, the board pass
// rate, confirmed and found NG components, NG rate, PPM, component pass rate and false-call rate,
// the small/big board switch, the reset and warning buttons and the warning mark.

#include "results/ReviewStats.h"

#include <QGroupBox>

class QLabel;
class QPushButton;
class QRadioButton;

class TStatsPanel : public QGroupBox
{
    Q_OBJECT
public:
    explicit TStatsPanel(QWidget *parent = nullptr);

    // Captions in language 1 to 4.
    void SetLanguage(int language);
    static QString TextOf(const QString &id, int language);
    // Shows the figures; the NG rate in red when texts say so, else in the window text colour.
    void Show(const ReviewStatsTexts &texts);
    StatsBoardView View() const;

    // Values.
    QLabel *Lbl_TotalQty, *LBL_OkQty, *Lbl_NGQty, *Lbm_ztl, *Lbl_NgCompQty, *Lbl_NgRate, *Lbl_TotalCompQty,
        *Llbl_ppm, *Lbl_NgCompQty1, *Lbl_yjztl, *LblFalseRate;
    // Captions (Label26 is the board pass rate's).
    QLabel *Label26;
    QLabel *Lbl_Warning;
    QRadioButton *RBSmall, *RBBig;
    QPushButton *SpeedButton2, *Sb_DispWarning;

private:
    QList<QPair<QLabel *, QString>> m_captions;
};
