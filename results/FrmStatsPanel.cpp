/*
 * Shows figures that arrive as finished texts; no rate is calculated here. The constructor lays
 * out caption and value pairs and records which text id belongs to each caption, so SetLanguage
 * can retranslate the panel at any time without touching the values. Show replaces the values
 * without touching the captions. View tells the owner which board size the user has selected, and
 * the owner supplies matching figures through Show.
 */
#include "results/FrmStatsPanel.h"
#include "results/FormTexts.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPalette>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace {

// Each entry is an id followed by its texts for languages 1 to 4. The ids tie the table to the
// widgets: a figure's caption is found by the name given to its value label, and a radio button's
// text by its object name. Renaming a widget means renaming its entry too.
const FormText kTexts[] = {
    {"Caption", {"统计", "Statistics", "統計", "統計"}},
    {"Lbl_TotalQty", {"PCB数量:", "PCB Qty:", "PCB數量:", "PCB数:"}},
    {"LBL_OkQty", {"OK:", "OK:", "OK:", "OK:"}},
    {"Lbl_NGQty", {"NG:", "NG:", "NG:", "NG:"}},
    {"Lbm_ztl", {"PCB直通率:", "PCB pass rate:", "PCB直通率:", "PCB直行率:"}},
    {"Lbl_NgCompQty", {"确认NG数量:", "Confirmed NG:", "確認NG數量:", "確定NG数:"}},
    {"Lbl_NgRate", {"不良率:", "NG rate:", "不良率:", "不良率:"}},
    {"Lbl_TotalCompQty", {"元件数量:", "Components:", "元件數量:", "部品数:"}},
    {"Llbl_ppm", {"PPM:", "PPM:", "PPM:", "PPM:"}},
    {"Lbl_NgCompQty1", {"初判NG数量:", "Found NG:", "初判NG數量:", "検出NG数:"}},
    {"Lbl_yjztl", {"直通率:", "Pass rate:", "直通率:", "直行率:"}},
    {"LblFalseRate", {"误报率", "False-call rate", "誤報率", "誤報率"}},
    {"Lbl_Warning", {"有报警信息", "Warnings raised", "有警報資訊", "警告あり"}},
    {"RBSmall", {"小板统计", "Small boards", "小板統計", "小基板統計"}},
    {"RBBig", {"大板统计", "Big boards", "大板統計", "大基板統計"}},
    {"SpeedButton2", {"清除统计", "Clear statistics", "清除統計", "統計クリア"}},
    {"Sb_DispWarning", {"查看报警", "Check Warning", "查看警報", "警告を見る"}},
};

} // namespace

QString TStatsPanel::TextOf(const QString &id, int language)
{
    return FormTextOf(kTexts, id, language);
}

TStatsPanel::TStatsPanel(QWidget *parent) : QGroupBox(parent)
{
    setObjectName(QStringLiteral("Panel15"));
    auto *root = new QVBoxLayout(this);
    auto *grid = new QGridLayout;
    root->addLayout(grid);
    int row = 0, column = 0;
    // Adds one caption and value pair and advances the position, two pairs to a row over four grid
    // columns. The eleven calls below fill rows 0 to 4, and the last figure stands alone in row 5.
    // The order of the calls is therefore the order on screen.
    const auto figure = [&](QLabel *&value, const char *name, QLabel *caption = nullptr) {
        if (!caption)
            caption = new QLabel(this);
        // A caption that already has a name, such as Label26, keeps it; the others get Cap_ plus
        // the value's name.
        caption->setObjectName(caption->objectName().isEmpty() ? QStringLiteral("Cap_") + QLatin1String(name)
                                                               : caption->objectName());
        value = new QLabel(this);
        value->setObjectName(QString::fromLatin1(name));
        // Reserves room for a full percentage, so columns do not jump as short figures grow.
        value->setMinimumWidth(value->fontMetrics().horizontalAdvance(QStringLiteral("100.0000%")));
        grid->addWidget(caption, row, column * 2);
        grid->addWidget(value, row, column * 2 + 1);
        // The id stored is that of the value, because the text table is keyed by it.
        m_captions.append({caption, QString::fromLatin1(name)});
        if (++column == 2) {
            column = 0;
            ++row;
        }
    };
    figure(Lbl_TotalQty, "Lbl_TotalQty");
    figure(LBL_OkQty, "LBL_OkQty");
    figure(Lbl_NGQty, "Lbl_NGQty");
    // Made before the call because it is a public member, while the other captions are reachable
    // only through m_captions.
    Label26 = new QLabel(this);
    Label26->setObjectName(QStringLiteral("Label26"));
    figure(Lbm_ztl, "Lbm_ztl", Label26);
    figure(Lbl_TotalCompQty, "Lbl_TotalCompQty");
    figure(Lbl_NgCompQty1, "Lbl_NgCompQty1");
    figure(Lbl_NgCompQty, "Lbl_NgCompQty");
    figure(Lbl_NgRate, "Lbl_NgRate");
    figure(Llbl_ppm, "Llbl_ppm");
    figure(Lbl_yjztl, "Lbl_yjztl");
    figure(LblFalseRate, "LblFalseRate");

    auto *views = new QHBoxLayout;
    RBSmall = new QRadioButton(this);
    RBSmall->setObjectName(QStringLiteral("RBSmall"));
    RBBig = new QRadioButton(this);
    RBBig->setObjectName(QStringLiteral("RBBig"));
    // The two buttons share a parent and so exclude each other; View starts out as Big.
    RBBig->setChecked(true);
    views->addWidget(RBSmall);
    views->addWidget(RBBig);
    views->addStretch();
    root->addLayout(views);
    auto *buttons = new QHBoxLayout;
    SpeedButton2 = new QPushButton(this);
    SpeedButton2->setObjectName(QStringLiteral("SpeedButton2"));
    Sb_DispWarning = new QPushButton(this);
    Sb_DispWarning->setObjectName(QStringLiteral("Sb_DispWarning"));
    Lbl_Warning = new QLabel(this);
    Lbl_Warning->setObjectName(QStringLiteral("Lbl_Warning"));
    Lbl_Warning->setStyleSheet(QStringLiteral("color: red; font-weight: bold"));
    // Starts hidden, and neither Show nor SetLanguage changes that.
    Lbl_Warning->hide();
    buttons->addWidget(SpeedButton2);
    buttons->addWidget(Sb_DispWarning);
    buttons->addWidget(Lbl_Warning);
    buttons->addStretch();
    root->addLayout(buttons);
    // Comes last, since SetLanguage writes to every widget created above.
    SetLanguage(1);
}

void TStatsPanel::SetLanguage(int language)
{
    setTitle(TextOf(QStringLiteral("Caption"), language));
    for (const auto &[caption, id] : m_captions)
        caption->setText(TextOf(id, language));
    for (QWidget *w : {static_cast<QWidget *>(RBSmall), static_cast<QWidget *>(RBBig)})
        static_cast<QRadioButton *>(w)->setText(TextOf(w->objectName(), language));
    SpeedButton2->setText(TextOf(QStringLiteral("SpeedButton2"), language));
    Sb_DispWarning->setText(TextOf(QStringLiteral("Sb_DispWarning"), language));
    Lbl_Warning->setText(TextOf(QStringLiteral("Lbl_Warning"), language));
}

// None is returned when neither button is checked.
StatsBoardView TStatsPanel::View() const
{
    return RBSmall->isChecked() ? StatsBoardView::Small
                                : RBBig->isChecked() ? StatsBoardView::Big : StatsBoardView::None;
}

void TStatsPanel::Show(const ReviewStatsTexts &t)
{
    Lbl_TotalQty->setText(t.TotalQty);
    LBL_OkQty->setText(t.OkQty);
    Lbl_NGQty->setText(t.NgQty);
    Lbm_ztl->setText(t.BoardPassRate);
    Lbl_NgCompQty->setText(t.NgCompConfirmed);
    // The colour is set on every call, in both cases, so a red rate returns to normal with the
    // next good figures. The normal colour is taken from the panel, because the label's own
    // palette may still hold red.
    QPalette palette = Lbl_NgRate->palette();
    palette.setColor(QPalette::WindowText, t.NgRateRed ? QColor(Qt::red) : this->palette().color(QPalette::WindowText));
    Lbl_NgRate->setPalette(palette);
    Lbl_NgRate->setText(t.NgRate);
    Lbl_TotalCompQty->setText(t.CompTotal);
    Llbl_ppm->setText(t.Ppm);
    Lbl_NgCompQty1->setText(t.NgCompFound);
    Lbl_yjztl->setText(t.CompPassRate);
    LblFalseRate->setText(t.FalseCallRate);
}
