/*
 * Shows the state of both axes, the machine inputs and the latest network texts in a panel that
 * sits in a tab of the main window or floats. The constructor builds the boxes and keeps each
 * label with its text number, so ApplyLanguageTexts can change the language without rebuilding
 * anything. FormShow sets the font, the texts and the two addresses; MotionCardStatusTimer reads
 * the machine and refreshes the rest on each tick. The button, a double click on the top strip and
 * closing the dock window all lead to BtnDockClick.
 */
#include "editor/FrmCheck.h"

#include "editor/FrmMain.h"
#include "foundation/BaseForm.h"
#include "foundation/NetHelpers.h"
#include "foundation/core/MessageTable.h"
#include "foundation/core/NumberText.h"
#include "machine/devices/MachineState.h"

#include <QCloseEvent>
#include <QDockWidget>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QShowEvent>
#include <QTabWidget>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

TFrmCheck *gFrmCheck = nullptr;

namespace {

constexpr int kRefreshMs = 100;

// The form's texts in the four languages (Simplified Chinese, English, Traditional Chinese,
// Japanese).
enum Text {
    // These values index kTexts, so a new one needs its row at the same place there. kTextCount
    // has to stay last because it sizes the table.
    kCaption,
    kXAxis,
    kYAxis,
    kInputs,
    kMessages,
    kStatus,
    kPositiveLimit,
    kNegativeLimit,
    kOrigin,
    kInPosition,
    kMotion,
    kCoordinate,
    kLightCurtain,
    kEmergencyStop,
    kLoadPoint,
    kTest,
    kPause,
    kSent,
    kBroadcast,
    kHost,
    kReceived,
    kClear,
    kTextCount
};
const char *const kTexts[kTextCount][4] = {
    {"检测窗口", "Machine", "檢測視窗", "機械状態"},
    {"X轴", "X Axis", "X軸", "X軸"},
    {"Y轴", "Y Axis", "Y軸", "Y軸"},
    {"输入口状态", "Input States", "輸入口狀態", "入力状態"},
    {"消息", "Messages", "訊息", "メッセージ"},
    {"状态值", "Status", "狀態值", "ステータス"},
    {"正限位", "Positive Limit", "正限位", "正リミット"},
    {"负限位", "Negative Limit", "負限位", "負リミット"},
    {"原点信号", "Origin", "原點訊號", "原点信号"},
    {"到位信号", "In Position", "到位訊號", "位置決め完了"},
    {"运动状态", "Motion", "運動狀態", "動作状態"},
    {"坐标(mm)", "Coordinate (mm)", "座標(mm)", "座標(mm)"},
    {"光幕", "Light Curtain", "光幕", "ライトカーテン"},
    {"急停开关", "Emergency Stop", "急停開關", "非常停止"},
    {"回到进板点", "Back To Load Point", "回到進板點", "搬入位置へ"},
    {"测试", "Test", "測試", "検査"},
    {"暂停", "Pause", "暫停", "一時停止"},
    {"发送", "Sent", "發送", "送信"},
    {"广播地址", "Broadcast", "廣播地址", "ブロードキャスト"},
    {"本机地址", "This Computer", "本機地址", "本機アドレス"},
    {"接收", "Received", "接收", "受信"},
    {"清除", "Clear", "清除", "クリア"},
};

QString TextOf(int id, int language)
{
    // Languages count from 1 and columns from 0: language 2 gives column 1, so kCaption reads
    // "Machine". A number outside 1 to 4 falls back to Simplified Chinese.
    const int column = language >= 1 && language <= 4 ? language - 1 : 0;
    return QString::fromUtf8(kTexts[id][column]);
}

int Language()
{
    return gLanguage.load() > 0 ? gLanguage.load() : 1;
}

QLineEdit *Box(QWidget *parent, const char *name)
{
    auto *box = new QLineEdit(parent);
    box->setObjectName(QString::fromLatin1(name));
    box->setReadOnly(true);
    box->setAlignment(Qt::AlignRight);
    return box;
}

// A flag shown as true is red, false black.
void ShowIn(QLineEdit *box, const QString &text, bool red)
{
    // The timer calls this for the axis and input boxes on each tick, so text and colour are set
    // only when they differ; otherwise the boxes would be rewritten constantly and a selection in
    // them lost.
    if (box->text() != text)
        box->setText(text);
    const QColor colour = red ? QColor(Qt::red) : QColor(Qt::black);
    QPalette palette = box->palette();
    if (palette.color(QPalette::Text) != colour) {
        palette.setColor(QPalette::Text, colour);
        box->setPalette(palette);
    }
}

} // namespace

TFrmCheck::TFrmCheck(TFrmMain *main, QWidget *parent) : QWidget(parent), m_main(main)
{
    setObjectName(QStringLiteral("FrmCheck"));
    // While one instance holds the global pointer, another leaves it alone; the destructor clears
    // it only for the instance that holds it.
    if (!gFrmCheck)
        gFrmCheck = this;
    auto *root = new QVBoxLayout(this);
    root->setContentsMargins(4, 4, 4, 4);

    PanDock = new QWidget(this);
    PanDock->setObjectName(QStringLiteral("PanDock"));
    PanDock->installEventFilter(this);
    auto *dockLayout = new QHBoxLayout(PanDock);
    dockLayout->setContentsMargins(0, 0, 0, 0);
    dockLayout->addStretch(1);
    BtnDock = new QToolButton(PanDock);
    BtnDock->setObjectName(QStringLiteral("BtnDock"));
    BtnDock->setText(QStringLiteral("+ -"));
    connect(BtnDock, &QToolButton::clicked, this, &TFrmCheck::BtnDockClick);
    dockLayout->addWidget(BtnDock);
    root->addWidget(PanDock);

    auto *axes = new QHBoxLayout();
    root->addLayout(axes);
    // The label is created empty and noted with its text number; ApplyLanguageTexts fills it at
    // the end of the constructor and again when the window is shown.
    const auto label = [this](QWidget *parent, QGridLayout *grid, int row, int text) {
        auto *l = new QLabel(parent);
        grid->addWidget(l, row, 0);
        m_labels.emplace_back(l, text);
    };
    const auto axisGroup = [&](const char *name, const std::array<const char *, 7> &boxNames,
                               std::array<QLineEdit *, 7> &boxes) {
        auto *group = new QGroupBox(this);
        group->setObjectName(QString::fromLatin1(name));
        auto *grid = new QGridLayout(group);
        // The row order is fixed in three places: these captions, the box names passed in and the
        // indexes ShowAxis writes to. Row 3 is the origin flag, in RzEdit1 for X and in RzEdit11
        // for Y.
        const int texts[7] = {kStatus, kPositiveLimit, kNegativeLimit, kOrigin, kInPosition, kMotion, kCoordinate};
        for (int i = 0; i < 7; ++i) {
            label(group, grid, i, texts[i]);
            boxes[static_cast<size_t>(i)] = Box(group, boxNames[static_cast<size_t>(i)]);
            grid->addWidget(boxes[static_cast<size_t>(i)], i, 1);
        }
        axes->addWidget(group);
        return group;
    };
    GbX = axisGroup("GbX", {"RzEdit5", "RzEdit4", "RzEdit3", "RzEdit1", "RzEdit6", "RzEdit7", "RzEdit2"}, m_xBoxes);
    GbY = axisGroup("GbY", {"RzEdit8", "RzEdit9", "RzEdit10", "RzEdit11", "RzEdit12", "RzEdit13", "RzEdit14"},
                    m_yBoxes);
    // The members are second names for the same boxes. The X ones do not follow the rows by
    // number: row 0 is RzEdit5 and row 3 is RzEdit1.
    RzEdit5 = m_xBoxes[0], RzEdit4 = m_xBoxes[1], RzEdit3 = m_xBoxes[2], RzEdit1 = m_xBoxes[3];
    RzEdit6 = m_xBoxes[4], RzEdit7 = m_xBoxes[5], RzEdit2 = m_xBoxes[6];
    RzEdit8 = m_yBoxes[0], RzEdit9 = m_yBoxes[1], RzEdit10 = m_yBoxes[2], RzEdit11 = m_yBoxes[3];
    RzEdit12 = m_yBoxes[4], RzEdit13 = m_yBoxes[5], RzEdit14 = m_yBoxes[6];

    GbInputs = new QGroupBox(this);
    GbInputs->setObjectName(QStringLiteral("GbInputs"));
    auto *inputs = new QGridLayout(GbInputs);
    // Entry i of these three arrays describes one input. The boxes must agree with InputBox, which
    // the timer uses to find them again: the pause input is the last entry, in RzEdit20.
    QLineEdit **inputBoxes[kCheckInputCount] = {&RzEdit15, &RzEdit16, &RzEdit17, &RzEdit18, &RzEdit20};
    const char *inputNames[kCheckInputCount] = {"RzEdit15", "RzEdit16", "RzEdit17", "RzEdit18", "RzEdit20"};
    const int inputTexts[kCheckInputCount] = {kLightCurtain, kEmergencyStop, kLoadPoint, kTest, kPause};
    for (int i = 0; i < kCheckInputCount; ++i) {
        label(GbInputs, inputs, i, inputTexts[i]);
        *inputBoxes[i] = Box(GbInputs, inputNames[i]);
        inputs->addWidget(*inputBoxes[i], i, 1);
    }
    root->addWidget(GbInputs);

    GbMessages = new QGroupBox(this);
    GbMessages->setObjectName(QStringLiteral("GbMessages"));
    auto *messages = new QGridLayout(GbMessages);
    label(GbMessages, messages, 0, kSent);
    SendText = Box(GbMessages, "SendText");
    SendText->setAlignment(Qt::AlignLeft);
    messages->addWidget(SendText, 0, 1, 1, 2);
    label(GbMessages, messages, 1, kBroadcast);
    BroadcastAddr = Box(GbMessages, "BroadcastAddr");
    messages->addWidget(BroadcastAddr, 1, 1);
    BitBtn1 = new QToolButton(GbMessages);
    BitBtn1->setObjectName(QStringLiteral("BitBtn1"));
    BitBtn1->setText(QStringLiteral("X"));
    connect(BitBtn1, &QToolButton::clicked, this, &TFrmCheck::BitBtn1Click);
    messages->addWidget(BitBtn1, 1, 2);
    label(GbMessages, messages, 2, kHost);
    HostAddr = Box(GbMessages, "HostAddr");
    messages->addWidget(HostAddr, 2, 1);
    label(GbMessages, messages, 3, kReceived);
    ReceiveText = new QPlainTextEdit(GbMessages);
    ReceiveText->setObjectName(QStringLiteral("ReceiveText"));
    ReceiveText->setReadOnly(true);
    messages->addWidget(ReceiveText, 3, 1, 1, 2);
    root->addWidget(GbMessages, 1);

    MotionCardStatus = new QTimer(this);
    MotionCardStatus->setObjectName(QStringLiteral("MotionCardStatus"));
    MotionCardStatus->setInterval(kRefreshMs);
    connect(MotionCardStatus, &QTimer::timeout, this, &TFrmCheck::MotionCardStatusTimer);

    // Closing the floating window docks it again; the close reaches the dock widget that holds it.
    if (auto *dock = qobject_cast<QDockWidget *>(parent))
        dock->installEventFilter(this);
    // Comes last, since it writes to the groups, the clear button and the labels created above.
    ApplyLanguageTexts(Language());
}

TFrmCheck::~TFrmCheck()
{
    if (gFrmCheck == this)
        gFrmCheck = nullptr;
}

void TFrmCheck::ApplyLanguageTexts(int language)
{
    setWindowTitle(TextOf(kCaption, language));
    GbX->setTitle(TextOf(kXAxis, language));
    GbY->setTitle(TextOf(kYAxis, language));
    GbInputs->setTitle(TextOf(kInputs, language));
    GbMessages->setTitle(TextOf(kMessages, language));
    BitBtn1->setToolTip(TextOf(kClear, language));
    for (const auto &[l, text] : m_labels)
        l->setText(TextOf(text, language));
}

QLineEdit *TFrmCheck::InputBox(CheckInput input) const
{
    // ShowIn uses the box without testing it, so each input the timer loops over needs a case
    // here. The count itself is no input and gives null.
    switch (input) {
    case kCheckLightCurtain:
        return RzEdit15;
    case kCheckEmergencyStop:
        return RzEdit16;
    case kCheckLoadPoint:
        return RzEdit17;
    case kCheckTest:
        return RzEdit18;
    case kCheckPause:
        return RzEdit20;
    case kCheckInputCount:
        break;
    }
    return nullptr;
}

void TFrmCheck::BtnDockClick()
{
    if (!m_main)
        return;
    QDockWidget *dock = m_main->WorkDock(MainActions::WorkForm::Check);
    if (!dock)
        return;
    const int tab = m_main->PcMain->indexOf(m_main->TsCheck);
    if (!dock->isFloating()) {
        m_main->PcMain->setTabVisible(tab, false);
        m_main->SetWorkFormFloating(MainActions::WorkForm::Check, true);
        // Size and place are set once the dock floats, since a docked widget gets them from its
        // layout. Only the width and x change: a left panel 300 wide, in a main window whose
        // client area starts at screen x 100, puts the dock at 400.
        dock->resize(m_main->PcMain->width(), dock->height());
        dock->move(m_main->mapToGlobal(QPoint(m_main->PanClientLeft->width(), 0)).x(), dock->y());
    } else {
        m_main->PcMain->setTabVisible(tab, true);
        m_main->PcMain->setCurrentIndex(tab);
        m_main->SetWorkFormFloating(MainActions::WorkForm::Check, false);
    }
}

void TFrmCheck::FormShow()
{
    const int language = Language();
    ApplyLanguageFont(this, language);
    QFont f = font();
    // Set after ApplyLanguageFont so that the size of 10 points wins over whatever size that call
    // chose.
    f.setPointSize(10);
    setFont(f);
    ApplyLanguageTexts(language);
    BroadcastAddr->setText(gBroadcastAddress);
    HostAddr->setText(NetHelpers::GetHostAddress(gComputerName.isEmpty() ? NetHelpers::GetComputerName()
                                                                          : gComputerName,
                                                 true));
}

void TFrmCheck::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // Only a show made by the program refreshes the texts; one sent by the window system, as after
    // minimising, is left out.
    if (!event->spontaneous())
        FormShow();
}

bool TFrmCheck::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == PanDock && event->type() == QEvent::MouseButtonDblClick) {
        BtnDockClick();
        return true;
    }
    if (watched == parent() && event->type() == QEvent::Close) {
        // The window is not closed: closing it is a dock toggle.
        event->ignore();
        // Ignoring the event and returning true keep the dock widget from hiding itself. The click
        // then runs BtnDockClick, which docks a floating window again.
        BtnDock->click();
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

void TFrmCheck::ShowAxis(int axis, const std::array<QLineEdit *, 7> &boxes)
{
    // One reading serves all seven boxes. Status and coordinate are plain values and stay black,
    // while the flags and the motion text turn red when true.
    const AxisCheck view = ReadAxisCheck(gMotion, axis);
    ShowIn(boxes[0], QString::number(view.status), false);
    ShowIn(boxes[1], CheckFlagText(view.positiveLimit), view.positiveLimit);
    ShowIn(boxes[2], CheckFlagText(view.negativeLimit), view.negativeLimit);
    ShowIn(boxes[3], CheckFlagText(view.origin), view.origin);
    ShowIn(boxes[4], CheckFlagText(view.inPosition), view.inPosition);
    ShowIn(boxes[5], TheMessageTable().Text(view.moving ? QStringLiteral("S1414") : QStringLiteral("S1416")),
           view.moving);
    ShowIn(boxes[6], FloatToFixed(view.coordinate, 2), false);
}

void TFrmCheck::MotionCardStatusTimer()
{
    ShowAxis(0, m_xBoxes);
    ShowAxis(1, m_yBoxes);
    for (int i = 0; i < kCheckInputCount; ++i) {
        const auto input = static_cast<CheckInput>(i);
        const bool active = CheckInputActive(gMotion, input);
        // The last count goes back in with the present state, so m_counts carries each input's
        // count from tick to tick. The colour follows the present state, not the count.
        m_counts[i] = NextInputCount(m_counts[i], active);
        ShowIn(InputBox(input), QString::number(m_counts[i]), active);
    }
    // Masked before the comparison, so the box is compared with exactly what it would show.
    // Setting equal text again would reset the cursor and the scroll position on each tick.
    const QString received = MaskOfdPassword(NetHelpers::ReceivedLog());
    if (ReceiveText->toPlainText() != received)
        ReceiveText->setPlainText(received);
    const QString sent = MaskOfdPassword(NetHelpers::LastSentText());
    if (SendText->text() != sent)
        SendText->setText(sent);
}

void TFrmCheck::BitBtn1Click()
{
    // The stored texts have to be cleared too: with only the boxes emptied, the next timer tick
    // would fill them again.
    NetHelpers::ClearUdpTexts();
    SendText->clear();
    ReceiveText->clear();
}
