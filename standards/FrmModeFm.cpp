/*
 * Builds the run-mode dialog and moves its state between the widgets and a RunModeControls
 * snapshot. FormShow fills the controls from the globals. A click on a choice that affects others
 * goes through Keep, which reads a snapshot, lets a RunModeRules function change it and writes it
 * back. Confirm turns a snapshot into RunModeValues and applies them. Which choices fit together
 * is decided in RunModeRules, not here, and ReadControls and WriteControls have to cover the same
 * fields, or a rule would lose part of the state.
 */
#include "standards/FrmModeFm.h"

#include "editor/FormPublicFunc.h"
#include "foundation/NamedWidget.h"
#include "foundation/RunMode.h"
#include "foundation/StartupData.h"
#include "foundation/WidgetHelpers.h"
#include "foundation/core/Dialogs.h"
#include "foundation/core/MessageTable.h"
#include "foundation/core/Paths.h"
#include "machine/ThreadManage.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QVBoxLayout>

namespace {

// Simplified Chinese, English, traditional Chinese and Japanese captions by control name.
const CaptionTable &Texts()
{
    // Built on the first call and shared afterwards. A key has to equal the name given to Named in
    // the constructor, so a control renamed there needs its entry renamed here. The spin boxes
    // have no entry because they carry no caption.
    static const CaptionTable texts = {
        {"ModeFm", {"模式设置", "Mode Setting", "模式設定", "モード設定"}},
        {"GpbStudy", {"学习模式:", "Study mode:", "學習模式:", "学習モード:"}},
        {"RdbStudyAll", {"全部学习", "Study all", "全部學習", "すべて学習"}},
        {"RdbStudyNon", {"全部不学习", "Study none", "全部不學習", "学習しない"}},
        {"RdbStudyLim", {"限量学习", "Limited study", "限量學習", "数量限定学習"}},
        {"RdbStudyByNcData", {"按数据学习", "Study by data", "按數據學習", "データ別学習"}},
        {"RdbAppointedStudy", {"指定元件学习", "Study appointed parts", "指定元件學習", "指定部品学習"}},
        {"RdbStudyAfterTest", {"测试后学习", "Study after test", "測試後學習", "検査後学習"}},
        {"LblStudyCompQty", {"学习元件个数:", "Parts to study:", "學習元件個數:", "学習部品数:"}},
        {"CheckBoxBatchStudy", {"批量学习", "Batch study", "批量學習", "一括学習"}},
        {"CBOfflineDebug", {"离线调试", "Offline debug", "離線調試", "オフラインデバッグ"}},
        {"CbNotSaveToDB",
         {"调试时不保存NG数据", "Do not save NG data while debugging", "調試時不保存NG數據",
          "デバッグ中はNGデータを保存しない"}},
        {"PausePanel", {"暂停模式", "Pause mode", "暫停模式", "一時停止モード"}},
        {"RdbPauseAll", {"全部暂停", "Pause on all", "全部暫停", "すべて停止"}},
        {"RdbPauseNon", {"全部不暂停", "Pause on none", "全部不暫停", "停止しない"}},
        {"RdbPauseError", {"错误暂停", "Pause on error", "錯誤暫停", "NGで停止"}},
        {"RdbPauseRight", {"正确暂停", "Pause on correct", "正確暫停", "OKで停止"}},
        {"RdbPauseByNcData", {"按数据暂停", "Pause by data", "按數據暫停", "データ別停止"}},
        {"RdbPauseWCFW",
         {"误差范围大于阀值暂停", "Pause when error range exceeds threshold", "誤差範圍大於閥值暫停",
          "誤差範囲がしきい値超えで停止"}},
        {"LblPauseCompQty", {"暂停元件个数:", "Parts to pause on:", "暫停元件個數:", "停止部品数:"}},
        {"RdgpAuto", {"定位模式", "Positioning", "定位模式", "位置決めモード"}},
        {"RdgpAuto0", {"不自动定位", "No automatic positioning", "不自動定位", "自動位置決めなし"}},
        {"RdgpAuto1",
         {"测试正确自动定位", "Position after a correct test", "測試正確自動定位", "OK時に自動位置決め"}},
        {"RdgpAuto2", {"全部自动定位", "Always position", "全部自動定位", "常に自動位置決め"}},
        {"CkbPcbNotMoveOut",
         {"PCB板不自动移出", "Board not moved out", "PCB板不自動移出", "基板を自動搬出しない"}},
        {"CkbViewJt", {"显示镜头图", "Show field pictures", "顯示鏡頭圖", "視野画像を表示"}},
        {"OutputInfoCheck",
         {"自动输出接口信号", "Output interface signals", "自動輸出介面信號",
          "インターフェース信号を自動出力"}},
        {"CkbInspectAgain", {"二次测试", "Second test", "二次測試", "再検査"}},
        {"CkbDeriveFirstYn",
         {"新派生标准优先学习", "Study new derived standards first", "新派生標準優先學習",
          "新しい派生標準を優先学習"}},
        {"BtnConfirm", {"确定", "OK", "確定", "OK"}},
        {"BtnCancel", {"取消", "Cancel", "取消", "キャンセル"}},
    };
    return texts;
}

QSpinBox *Spin(QWidget *parent, const char *name, int maximum)
{
    auto *spin = Named<QSpinBox>(parent, name);
    // QSpinBox also clamps values set by code: with the maximum of 125 used for SpeStudyQty, a
    // quantity of 200 would be shown and read back as 125.
    spin->setRange(0, maximum);
    return spin;
}

} // namespace

TModeFm::TModeFm(QWidget *parent) : TBaseForm(parent)
{
    setObjectName(QStringLiteral("ModeFm"));
    auto *layout = new QGridLayout(this);

    GpbStudy = Named<QGroupBox>(this, "GpbStudy");
    auto *study = new QVBoxLayout(GpbStudy);
    // The position in this list is the button's index in StudyButtons and in
    // RunModeControls::study, and the RunModeRules constants used further down index the same
    // array. After a reorder, a different button would answer to the same index.
    const char *studyNames[6] = {"RdbStudyAll",      "RdbStudyNon",       "RdbStudyLim",
                                 "RdbStudyByNcData", "RdbAppointedStudy", "RdbStudyAfterTest"};
    for (int i = 0; i < 6; ++i)
        study->addWidget(StudyButtons[static_cast<size_t>(i)] = Named<QRadioButton>(GpbStudy, studyNames[i]));
    study->addWidget(SpeStudyQty = Spin(GpbStudy, "SpeStudyQty", 125));
    study->addWidget(Named<QLabel>(GpbStudy, "LblStudyCompQty"));
    study->addWidget(SpeStudyCompQty = Spin(GpbStudy, "SpeStudyCompQty", 99999));
    layout->addWidget(GpbStudy, 0, 0, 2, 1);

    PausePanel = Named<QGroupBox>(this, "PausePanel");
    auto *pause = new QVBoxLayout(PausePanel);
    // Index i here is pause[i] in the snapshot. Qt makes radio buttons exclusive among siblings,
    // so the separate group box keeps this choice independent of the study mode.
    const char *pauseNames[6] = {"RdbPauseAll",   "RdbPauseNon",      "RdbPauseError",
                                 "RdbPauseRight", "RdbPauseByNcData", "RdbPauseWCFW"};
    for (int i = 0; i < 6; ++i)
        pause->addWidget(PauseButtons[static_cast<size_t>(i)] =
                             Named<QRadioButton>(PausePanel, pauseNames[i]));
    pause->addWidget(WcFWEdit = Spin(PausePanel, "WcFWEdit", 9999));
    pause->addWidget(Named<QLabel>(PausePanel, "LblPauseCompQty"));
    pause->addWidget(SpePauseCompQty = Spin(PausePanel, "SpePauseCompQty", 99999));
    layout->addWidget(PausePanel, 0, 1, 2, 1);

    RdgpAuto = Named<QGroupBox>(this, "RdgpAuto");
    auto *position = new QVBoxLayout(RdgpAuto);
    // The index of the checked button is itself the position value: RdgpAuto2 is read as
    // positionIndex 2.
    const char *positionNames[3] = {"RdgpAuto0", "RdgpAuto1", "RdgpAuto2"};
    for (int i = 0; i < 3; ++i)
        position->addWidget(PositionButtons[static_cast<size_t>(i)] =
                                Named<QRadioButton>(RdgpAuto, positionNames[i]));
    layout->addWidget(RdgpAuto, 0, 2);

    auto *switches = new QVBoxLayout;
    // Pairs the address of each member with its control name, so one loop creates the box, stores
    // it and adds it in list order. The first entry spells out std::pair so that the braced
    // entries after it take the same type.
    for (auto [box, name] : {std::pair{&CheckBoxBatchStudy, "CheckBoxBatchStudy"},
                             {&CBOfflineDebug, "CBOfflineDebug"},
                             {&CbNotSaveToDB, "CbNotSaveToDB"},
                             {&CkbPcbNotMoveOut, "CkbPcbNotMoveOut"},
                             {&CkbViewJt, "CkbViewJt"},
                             {&OutputInfoCheck, "OutputInfoCheck"},
                             {&CkbInspectAgain, "CkbInspectAgain"},
                             {&CkbDeriveFirstYn, "CkbDeriveFirstYn"}})
        switches->addWidget(*box = Named<QCheckBox>(this, name));
    // Stays grey until a snapshot with outputInfoEnabled set is written; the enabled state travels
    // through the snapshot like a value.
    OutputInfoCheck->setEnabled(false);
    layout->addLayout(switches, 1, 2);

    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(BtnConfirm = Named<QPushButton>(this, "BtnConfirm"));
    buttons->addWidget(BtnCancel = Named<QPushButton>(this, "BtnCancel"));
    BtnConfirm->setDefault(true);
    layout->addLayout(buttons, 2, 0, 1, 3);

    connect(BtnConfirm, &QPushButton::clicked, this, &TModeFm::BtnConfirmClick);
    connect(BtnCancel, &QPushButton::clicked, this, &TModeFm::BtnCancelClick);
    // The rules hang on clicked, which Qt emits for user action and not for setChecked.
    // WriteControls can therefore set the same boxes without starting the rules again. By the time
    // clicked arrives the box has already toggled, so the snapshot holds the new state.
    connect(CheckBoxBatchStudy, &QCheckBox::clicked, this, [this] { Keep(RunModeRules::BatchStudyClicked); });
    connect(StudyButtons[RunModeRules::kStudyNone], &QRadioButton::clicked, this,
            [this] { Keep(RunModeRules::StudyNoneClicked); });
    connect(CBOfflineDebug, &QCheckBox::clicked, this, [this] {
        // This rule also needs the station flag, so a lambda adapts it to Keep's single argument
        // and reads the flag at the moment of the click.
        Keep([](RunModeControls &c) { RunModeRules::OfflineDebugClicked(c, gOfflineStation.load()); });
    });
    connect(StudyButtons[RunModeRules::kStudyAfterTest], &QRadioButton::clicked, this,
            [this] { Keep(RunModeRules::StudyAfterTestClicked); });
    // Comes last because captions are matched by control name, so the controls have to exist by
    // now.
    ApplyTexts(gLanguage.load());
}

void TModeFm::ApplyTexts(int language)
{
    WidgetHelpers::ApplyCaptions(this, Texts(), language);
}

// Runs a rule on a full snapshot and writes the whole result back, so a rule may change values and
// enabled states of several controls in one step. The template body is in this file, so its
// callers have to be here too.
template <typename Rule> void TModeFm::Keep(Rule rule)
{
    RunModeControls controls = ReadControls();
    rule(controls);
    WriteControls(controls);
}

int TModeFm::GetStudyMode() const
{
    return RunModeRules::StudyModeOf(ReadControls().study);
}

// The setters go through a full snapshot too, so that whatever else the rule changes along with
// the mode reaches the controls as well.
void TModeFm::SetStudyMode(int mode)
{
    RunModeControls controls = ReadControls();
    RunModeRules::SetStudyMode(controls, mode);
    WriteControls(controls);
}

int TModeFm::GetPauseMode() const
{
    return RunModeRules::PauseModeOf(ReadControls().pause);
}

void TModeFm::SetPauseMode(int mode)
{
    RunModeControls controls = ReadControls();
    RunModeRules::SetPauseMode(controls, mode);
    WriteControls(controls);
}

int TModeFm::GetPositionMode() const
{
    return RunModeRules::PositionModeOf(ReadControls().positionIndex);
}

void TModeFm::SetPositionMode(int mode)
{
    RunModeControls controls = ReadControls();
    // No rule runs here. A mode outside 0 to 2 matches no button, so it leaves the group with
    // nothing checked, and ReadControls then reports -1.
    controls.positionIndex = mode;
    WriteControls(controls);
}

// Takes one consistent picture of the dialog. The enabled flags are read as well as the values,
// because the rules switch controls on and off and WriteControls puts back whatever the snapshot
// holds.
RunModeControls TModeFm::ReadControls() const
{
    RunModeControls c;
    for (size_t i = 0; i < 6; ++i) {
        c.study[i] = StudyButtons[i]->isChecked();
        c.pause[i] = PauseButtons[i]->isChecked();
    }
    // Stays -1 when no position button is checked.
    c.positionIndex = -1;
    for (int i = 0; i < 3; ++i)
        if (PositionButtons[static_cast<size_t>(i)]->isChecked())
            c.positionIndex = i;
    c.studyQty = SpeStudyQty->value();
    c.studyCompQty = SpeStudyCompQty->value();
    c.pauseCompQty = SpePauseCompQty->value();
    c.pauseErrorRange = WcFWEdit->value();
    c.batchStudy = CheckBoxBatchStudy->isChecked();
    c.offlineDebug = CBOfflineDebug->isChecked();
    c.notSaveToDB = CbNotSaveToDB->isChecked();
    c.outputInfo = OutputInfoCheck->isChecked();
    c.pcbNotMoveOut = CkbPcbNotMoveOut->isChecked();
    c.viewJt = CkbViewJt->isChecked();
    c.inspectAgain = CkbInspectAgain->isChecked();
    c.deriveFirst = CkbDeriveFirstYn->isChecked();
    c.offlineDebugEnabled = CBOfflineDebug->isEnabled();
    c.outputInfoEnabled = OutputInfoCheck->isEnabled();
    c.pausePanelEnabled = PausePanel->isEnabled();
    return c;
}

void TModeFm::WriteControls(const RunModeControls &c)
{
    // Radio buttons of a group are exclusive in Qt; with none to check, exclusivity is lifted while
    // they are cleared.
    const auto setGroup = [](std::array<QRadioButton *, 6> &buttons, const std::array<bool, 6> &checked) {
        // An exclusive radio button ignores being unchecked while it is the checked one.
        // Exclusivity is lifted for the whole group first, so the flags can be set in index order
        // without one button changing another.
        for (QRadioButton *b : buttons)
            b->setAutoExclusive(false);
        for (size_t i = 0; i < 6; ++i)
            buttons[i]->setChecked(checked[i]);
        for (QRadioButton *b : buttons)
            b->setAutoExclusive(true);
    };
    setGroup(StudyButtons, c.study);
    setGroup(PauseButtons, c.pause);
    for (int i = 0; i < 3; ++i) {
        // Doing this button by button works too: going from 2 to 0, button 0 is checked while 2
        // still is, and 2 is cleared on the last pass.
        PositionButtons[static_cast<size_t>(i)]->setAutoExclusive(false);
        PositionButtons[static_cast<size_t>(i)]->setChecked(i == c.positionIndex);
        PositionButtons[static_cast<size_t>(i)]->setAutoExclusive(true);
    }
    SpeStudyQty->setValue(c.studyQty);
    SpeStudyCompQty->setValue(c.studyCompQty);
    SpePauseCompQty->setValue(c.pauseCompQty);
    WcFWEdit->setValue(c.pauseErrorRange);
    CheckBoxBatchStudy->setChecked(c.batchStudy);
    CBOfflineDebug->setChecked(c.offlineDebug);
    CbNotSaveToDB->setChecked(c.notSaveToDB);
    OutputInfoCheck->setChecked(c.outputInfo);
    CkbPcbNotMoveOut->setChecked(c.pcbNotMoveOut);
    CkbViewJt->setChecked(c.viewJt);
    CkbInspectAgain->setChecked(c.inspectAgain);
    CkbDeriveFirstYn->setChecked(c.deriveFirst);
    // Enabled states are set apart from the values, so a greyed control still shows its current
    // value.
    CBOfflineDebug->setEnabled(c.offlineDebugEnabled);
    OutputInfoCheck->setEnabled(c.outputInfoEnabled);
    PausePanel->setEnabled(c.pausePanelEnabled);
}

void TModeFm::FormShow()
{
    TBaseForm::FormShow();
    // The language may have changed since the constructor ran.
    ApplyTexts(gLanguage.load());
    // Filling the controls on every show drops edits left over from an earlier showing that was
    // cancelled.
    WriteControls(RunModeRules::FromGlobals(gOfflineStation.load(), IsConveyorModel(gMachineModel.load())));
}

void TModeFm::BtnConfirmClick()
{
    // Confirm works on the snapshot and the two flags, and nothing is stored until Apply is called
    // with the result.
    const RunModeValues values =
        RunModeRules::Confirm(ReadControls(), gOfflineStation.load(), gAutoOutputSignals.load());
    // A failed Apply is reported, but the steps below still run and the dialog closes as accepted.
    if (!RunModeRules::Apply(values, AppFile(QStringLiteral("SPCIni.Ini"))))
        TheDialogs().ShowDialog(TheMessageTable().Text(QStringLiteral("S2328")), kDialogError, true);
    // Follows Apply, so the signal output is refreshed after the new values have been handed over.
    // The form may not exist, hence the test.
    if (gFormPublicFunc)
        gFormPublicFunc->ApplySendSignalOutput();
    RunMode::ShowRunModeStatus();
    accept();
}

void TModeFm::BtnCancelClick()
{
    reject();
}

void ShowRunModeDialog(QWidget *parent)
{
    // Lives on the stack for one showing; exec returns after Confirm or Cancel, and the result is
    // not needed because Confirm has already applied the values.
    TModeFm form(parent);
    form.exec();
}
