/*
 * Runs the editor's camera field view: a scrollable picture with a tool bar, four edge panels of
 * jog and step controls, and frames drawn over the picture for the components. Mouse events on the
 * picture become a drag, and the chosen tool turns that drag into a selection, a camera move or a
 * new component with its frames. Changed frames go back to the program data through
 * FieldViewStore, which needs the present field size and position. After a move the order is stop
 * or wait, grab a picture, then rebuild the frames. The constructor also registers the view with
 * the frame helpers, which call back into it.
 */
#include "editor/FrmAoiFov.h"

#include "editor/FormPublicFunc.h"
#include "editor/FrameCanvas.h"
#include "editor/FrameGenerator.h"
#include "editor/FrmMain.h"
#include "editor/MainActions.h"
#include "editor/MyFrame.h"
#include "foundation/CameraMotion.h"
#include "foundation/FieldFrames.h"
#include "foundation/FovTools.h"
#include "foundation/PublicFunc.h"
#include "foundation/StartupData.h"
#include "foundation/AoiSys.h"
#include "foundation/core/MessageTable.h"
#include "foundation/core/UiPump.h"
#include "foundation/store/SideDataManage.h"
#include "foundation/store/dsMachine.h"
#include "foundation/store/dsNcCompD.h"
#include "foundation/store/dsNcCompM.h"
#include "foundation/store/dsProgMain.h"
#include "foundation/store/dsSysConfigure.h"
#include "machine/RunState.h"
#include "machine/devices/MachineState.h"
#include "machine/devices/Motion.h"
#include "vision/Bitmap24.h"
#include "vision/PictureCodecs.h"

#include <QAction>
#include <QActionGroup>
#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QLoggingCategory>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QSplitter>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>

// Points at the view from FormCreate until FormDestroy. It is null outside that span, so users
// must test it.
TFrmAoiFov *gFrmAoiFov = nullptr;
std::atomic<int> gLocateAll{0};

using namespace FieldViewRules;

namespace {

Q_LOGGING_CATEGORY(lcFieldView, "aoi.editor.fieldview")

constexpr int kEdgeSize = 34;
constexpr int kPadSize = 28;
using FrameGenerator::kToolMoveTo;

// A language of zero or below counts as not set and falls back to 1, so a caption can be asked for
// before a language is chosen.
QString Caption(const char *id)
{
    const int language = gLanguage.load() > 0 ? gLanguage.load() : 1;
    return MainActions::Text(QString::fromLatin1(id), language);
}

// The component data window stops following the selection while frames are stored.
void UncheckNcAutoMove()
{
    // The window and its box are reached by name and through the property system, so this unit
    // does not need their types. Nothing happens while the window is not registered.
    if (QObject *nc = gFormPublicFunc ? gFormPublicFunc->Form(FacadeForm::NcData) : nullptr)
        if (QObject *box = nc->findChild<QObject *>(QStringLiteral("CkbNcAutoMove")))
            box->setProperty("checked", false);
}

bool RunGoing()
{
    return gTestRunning.load();
}

// Clears the flag however the key command ends.
struct BusyScope
{
    // The flag is held by reference and must outlive the scope. The destructor writes 0 rather
    // than the former value, so two nested scopes on one flag would clear it when the inner one
    // ends.
    explicit BusyScope(uint8_t &flag) : m_flag(flag) { m_flag = 1; }
    ~BusyScope() { m_flag = 0; }
    uint8_t &m_flag;
};

// Gives no value for a key that is not an arrow, and the caller must then supply one.
std::optional<Arrow> ArrowOf(int key)
{
    switch (key) {
    case Qt::Key_Left:
        return Arrow::Left;
    case Qt::Key_Up:
        return Arrow::Up;
    case Qt::Key_Right:
        return Arrow::Right;
    case Qt::Key_Down:
        return Arrow::Down;
    default:
        return std::nullopt;
    }
}

} // namespace

// The three build steps depend on each other in this order: BuildActions fills the tool area made
// by BuildLayout, and FormCreate touches the actions and the mark box.
TFrmAoiFov::TFrmAoiFov(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("FrmAoiFov"));
    setWindowTitle(Caption("FrmAoiFov"));
    // Without a parent the view is a window of its own and stays above the others; inside a parent
    // the flag is not wanted.
    if (!parent)
        setWindowFlag(Qt::WindowStaysOnTopHint);
    BuildLayout();
    BuildActions();
    FormCreate();
}

TFrmAoiFov::~TFrmAoiFov()
{
    FormDestroy();
}

// The hint is data as well as a tooltip: it holds the direction as "dx:dy" and is parsed again
// when the pad is pressed, so changing its text changes the jog. The frame around the label comes
// back through panel and is what the edge panels position.
QLabel *TFrmAoiFov::NewPad(QWidget *parent, QFrame *&panel, const char *panelName, const char *name,
                           const char *hint)
{
    panel = new QFrame(parent);
    panel->setObjectName(QString::fromLatin1(panelName));
    panel->setFrameShape(QFrame::Panel);
    panel->setFrameShadow(QFrame::Raised);
    panel->resize(kPadSize, kPadSize);
    auto *pad = new QLabel(panel);
    pad->setObjectName(QString::fromLatin1(name));
    pad->setToolTip(QString::fromLatin1(hint));
    pad->setAlignment(Qt::AlignCenter);
    pad->setGeometry(2, 2, kPadSize - 4, kPadSize - 4);
    int dx = 0, dy = 0;
    ParseStepHint(pad->toolTip(), dx, dy);
    // The pad shows its direction as an arrow.
    static const char *const arrows[3][3] = {{"↙", "↓", "↘"}, {"←", "·", "→"}, {"↖", "↑", "↗"}};
    // Rows are picked by dy + 1 and columns by dx + 1, with positive dy pointing up. The hint
    // "-1:01" gives dx -1 and dy 1, hence row 2, column 0, the arrow to the upper left. Both parts
    // must stay within -1 to 1 or the index leaves the table.
    pad->setText(QString::fromUtf8(arrows[dy + 1][dx + 1]));
    pad->installEventFilter(this);
    return pad;
}

// As with the pads, the tooltip carries the direction and BtnLeftStepClick reads it back. The "1"
// on the button is the step length, since the parsed direction is added unscaled to the position.
QPushButton *TFrmAoiFov::NewStep(QWidget *parent, const char *name, const char *hint)
{
    auto *button = new QPushButton(parent);
    button->setObjectName(QString::fromLatin1(name));
    button->setToolTip(QString::fromLatin1(hint));
    button->setText(QStringLiteral("1"));
    button->resize(kPadSize, kPadSize - 6);
    connect(button, &QPushButton::clicked, this, [this, button] { BtnLeftStepClick(button); });
    return button;
}

void TFrmAoiFov::BuildLayout()
{
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    PanClient = new QWidget(this);
    PanClient->setObjectName(QStringLiteral("PanClient"));
    outer->addWidget(PanClient);
    auto *clientLayout = new QHBoxLayout(PanClient);
    clientLayout->setContentsMargins(0, 0, 0, 0);
    clientLayout->setSpacing(0);

    PanTools = new QScrollArea(PanClient);
    PanTools->setObjectName(QStringLiteral("PanTools"));
    PanTools->setFixedWidth(40);
    // The tool area carries the chosen tool: its "tag" property holds the tool number and its
    // tooltip the keyword. Drawing reads both, so they have to be changed together.
    PanTools->setProperty("tag", 0);
    clientLayout->addWidget(PanTools);

    PanClientClient = new QWidget(PanClient);
    PanClientClient->setObjectName(QStringLiteral("PanClientClient"));
    clientLayout->addWidget(PanClientClient, 1);
    auto *grid = new QGridLayout(PanClientClient);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setSpacing(0);
    PanUp = new QWidget(PanClientClient);
    PanLeft = new QWidget(PanClientClient);
    PanRight = new QWidget(PanClientClient);
    PanDown = new QWidget(PanClientClient);
    PanUp->setObjectName(QStringLiteral("PanUp"));
    PanLeft->setObjectName(QStringLiteral("PanLeft"));
    PanRight->setObjectName(QStringLiteral("PanRight"));
    PanDown->setObjectName(QStringLiteral("PanDown"));
    PanUp->setFixedHeight(kEdgeSize);
    PanDown->setFixedHeight(kEdgeSize);
    PanLeft->setFixedWidth(kEdgeSize);
    PanRight->setFixedWidth(kEdgeSize);
    // These panels have no layout. The event filter places their controls by hand on each resize.
    for (QWidget *panel : {PanUp, PanLeft, PanRight, PanDown})
        panel->installEventFilter(this);
    grid->addWidget(PanUp, 0, 0, 1, 3);
    grid->addWidget(PanLeft, 1, 0);
    grid->addWidget(PanRight, 1, 2);
    grid->addWidget(PanDown, 2, 0, 1, 3);

    ScbViewMain = new QScrollArea(PanClientClient);
    ScbViewMain->setObjectName(QStringLiteral("ScbViewMain"));
    ScbViewMain->setBackgroundRole(QPalette::Base);
    QPalette white = ScbViewMain->palette();
    white.setColor(QPalette::Base, Qt::white);
    white.setColor(QPalette::Window, Qt::white);
    ScbViewMain->setPalette(white);
    // The canvas keeps the size of the picture instead of stretching with the area, so one widget
    // pixel stays one picture pixel and the scroll bars cover the rest.
    ScbViewMain->setWidgetResizable(false);
    grid->addWidget(ScbViewMain, 1, 1);
    PanViewMain = new TFrameCanvas(QStringLiteral("ImgMain"));
    PanViewMain->setObjectName(QStringLiteral("PanViewMain"));
    PanViewMain->setFocusPolicy(Qt::ClickFocus);
    // The scroll area takes ownership of the canvas here.
    ScbViewMain->setWidget(PanViewMain);

    // Jog pads and step buttons.
    Image2 = NewPad(PanUp, BtnLeftUp, "BtnLeftUp", "Image2", "-1:01");
    Image5 = NewPad(PanUp, BtnUp, "BtnUp", "Image5", "00:01");
    Image3 = NewPad(PanUp, BtnRightUp, "BtnRightUp", "Image3", "01:01");
    Image4 = NewPad(PanLeft, BtnLeft, "BtnLeft", "Image4", "-1:00");
    BtnRight1 = NewPad(PanRight, BtnRight, "BtnRight", "BtnRight1", "01:00");
    Image8 = NewPad(PanDown, BtnLeftDown, "BtnLeftDown", "Image8", "-1:-1");
    Image1 = NewPad(PanDown, BtnDown, "BtnDown", "Image1", "00:-1");
    Image6 = NewPad(PanDown, BtnrRightDown, "BtnrRightDown", "Image6", "01:-1");
    BtnUpStep = NewStep(PanUp, "BtnUpStep", "00:01");
    BtnLeftStep = NewStep(PanLeft, "BtnLeftStep", "-1:00");
    BtnRightStep = NewStep(PanRight, "BtnRightStep", "01:00");
    BtnDownStep = NewStep(PanDown, "BtnDownStep", "00:-1");
    // The two left corner pads keep a constant distance from the corner, so they are placed once
    // here and the resize handlers leave them alone.
    BtnLeftUp->move(1, 3);
    BtnLeftDown->move(1, 3);

    // The one name serves both as caption key and as object name.
    const auto check = [this](QWidget *parent, const char *name) {
        auto *box = new QCheckBox(Caption(name), parent);
        box->setObjectName(QString::fromLatin1(name));
        box->adjustSize();
        return box;
    };
    CkbViewFrame = check(PanDown, "CkbViewFrame");
    CkbViewPic = check(PanUp, "CkbViewPic");
    CkbViewCross = check(PanDown, "CkbViewCross");
    CkbLoop = check(PanDown, "CkbLoop");
    CkbViewPic->move(kPadSize + 8, 8);
    const auto button = [](QWidget *parent, const char *name, const QString &text) {
        auto *b = new QPushButton(text, parent);
        b->setObjectName(QString::fromLatin1(name));
        b->adjustSize();
        return b;
    };
    BtnZoom = button(PanUp, "BtnZoom", QStringLiteral("<>"));
    BtnViewTools = button(PanUp, "BtnViewTools", QStringLiteral("T"));
    BtnViewMainTools = button(PanUp, "BtnViewMainTools", QStringLiteral("M"));
    BtnAutoDrawFrame = button(PanRight, "BtnAutoDrawFrame", QStringLiteral("A"));
    BtnAsModel = button(PanRight, "BtnAsModel", QStringLiteral("Z"));
    FovGoto = button(PanUp, "FovGoto", Caption("FovGoto"));
    FovTest = button(PanUp, "FovTest", Caption("FovTest"));
    FovTest->hide();
    CAD1 = button(PanRight, "CAD1", QStringLiteral("CAD"));
    for (QPushButton *b : {BtnZoom, BtnViewTools, BtnViewMainTools, FovGoto})
        b->setFixedHeight(kPadSize - 4);
    for (QPushButton *b : {BtnZoom, BtnViewTools, BtnViewMainTools})
        b->setFixedWidth(kPadSize + 4);
    // The three buttons are stacked in steps of kPadSize: tops at 4, 32 and 60, each 24 high,
    // which leaves a gap of 4.
    int y = 4;
    for (QPushButton *b : {BtnAutoDrawFrame, BtnAsModel, CAD1}) {
        b->setFixedSize(kPadSize, kPadSize - 4);
        b->move(3, y);
        y += kPadSize;
    }

    EdTmp = new QLineEdit(PanTools);
    EdTmp->setObjectName(QStringLiteral("EdTmp"));
    EdTmp->setGeometry(-200, 0, 10, 10); // the view's focus holder, out of sight
    // Keys typed in the focus holder, on the canvas or on the view itself reach FormKeyDown
    // through the same filter.
    EdTmp->installEventFilter(this);
    PanViewMain->installEventFilter(this);
    installEventFilter(this);

    connect(BtnZoom, &QPushButton::clicked, this, [this] { BtnZoomClick(); });
    connect(BtnViewTools, &QPushButton::clicked, this, [this] { BtnViewToolsClick(); });
    connect(BtnViewMainTools, &QPushButton::clicked, this, [this] { BtnViewMainToolsClick(); });
    connect(CkbViewFrame, &QCheckBox::clicked, this, [this] { CkbViewFrameClick(); });
    connect(CkbLoop, &QCheckBox::clicked, this, [this] { CkbLoopClick(); });
    connect(CAD1, &QPushButton::clicked, this, [this] { CAD1Click(); });

    // The picture, the rubber band, the template frames and the mark box.
    TCanvasImage &image = PanViewMain->Picture();
    MnuPopPan = new QMenu(this);
    MnuPopPan->setObjectName(QStringLiteral("MnuPopPan"));
    image.PopupMenu = MnuPopPan;
    image.OnMouseDown = [this](QObject &, MouseButton b, ShiftState s, int px, int py) {
        ImgMainMouseDown(b, s, px, py);
    };
    image.OnMouseMove = [this](QObject &, ShiftState s, int px, int py) { ImgMainMouseMove(s, px, py); };
    image.OnMouseUp = [this](QObject &, MouseButton b, ShiftState s, int px, int py) {
        ImgMainMouseUp(b, s, px, py);
    };
    image.OnClick = [this](QObject &) { ImgMainClick(); };
    // The rubber band is an unfilled outline. It is shown only while the selection tool is being
    // dragged.
    ShpM = PanViewMain->AddShape(QStringLiteral("ShpM"));
    ShpM->BrushClear = true;
    ShpM->Pen = QPen(QColor(0xFF, 0xFF, 0xE1), 1, Qt::DotLine);
    ShpM->XorPen = true;
    ShpM->Visible = false;
    // Fixed marks a frame as belonging to the view rather than to a component; the rectangle
    // selection skips such frames.
    const auto templateFrame = [this](const char *name) {
        Tmyframe *frame = Tmyframe::Create(*PanViewMain);
        frame->SetName(QString::fromLatin1(name));
        frame->Fixed = true;
        frame->Visible = false;
        frame->Repaint();
        return frame;
    };
    // The templates of the drawing tools with their design-time properties.
    const auto toolFrame = [&templateFrame](int which) {
        Tmyframe *frame = templateFrame(FrameGenerator::TemplateName(which).toLatin1().constData());
        const FrameGenerator::TemplateDefaults d = FrameGenerator::DefaultsOf(which);
        frame->WriteFrameColor(d.color);
        frame->WriteFrameWidth(1);
        // A handle size of zero means that the template keeps the handle colour and size it was
        // created with.
        if (d.handleSize > 0) {
            frame->WriteFrameboxColor(d.handleColor);
            frame->WriteFrameboxSize(d.handleSize);
        }
        frame->WriteWidth1(d.width1);
        frame->WriteHeight1(d.height1);
        frame->WriteFx(d.fx);
        frame->WriteJx(d.jx);
        frame->IsBody = d.isBody;
        frame->EllipseYn = d.ellipse;
        frame->NeedInspect = d.needInspect;
        frame->InspectKind = d.kind;
        frame->Visible = false;
        frame->Repaint();
        return frame;
    };
    using namespace FrameGenerator;
    // The number passed in selects both the object name and the default properties, and the same
    // numbers index the template table in BuildComponentFrames.
    FraBody = toolFrame(Body);
    Fra00 = toolFrame(F00);
    Fra01 = toolFrame(F01);
    Fra02 = toolFrame(F02);
    Fra03 = toolFrame(F03);
    Fra04 = toolFrame(F04);
    Fra05 = toolFrame(F05);
    Fra06 = toolFrame(F06);
    Fra07 = toolFrame(F07);
    Fra08 = toolFrame(F08);
    FraBFH = toolFrame(BFH);
    MarkBox = templateFrame("MarkBox");
    MarkBox->OnMouseUp = [this](QObject &, MouseButton, ShiftState, int, int) { MarkBoxMouseUp(); };
    // Every component frame made on the panel later shares one mouse-up handler.
    TFramePanel &panel = PanViewMain->Panel();
    // The handler that was there before is kept in the capture and called first, so the panel's
    // existing listener goes on working. It is installed after the templates are made, so they do
    // not get the component mouse-up handler from it.
    panel.OnOrderChanged = [this, previous = panel.OnOrderChanged](TFrameModel &frame,
                                                                   TFramePanel::OrderChange change) {
        if (previous)
            previous(frame, change);
        if (change != TFramePanel::OrderChange::Added)
            return;
        // The panel deals in frame models; only those that really are Tmyframe have mouse handlers
        // and a menu.
        if (auto *component = dynamic_cast<Tmyframe *>(&frame)) {
            component->OnMouseUp = [this](QObject &, MouseButton, ShiftState, int, int) { FraBodyMouseUp(); };
            // MnuPop is read when a frame is added, not when this handler is installed, so the
            // menu can be built later, as BuildActions does.
            if (!component->Fixed)
                component->PopupMenu = MnuPop;
        }
    };
}

// An empty caption leaves the name as the text. The action becomes a child of the view under its
// name, which is how RunKeyCommand finds it.
QAction *TFrmAoiFov::NewPopAction(const char *name, int tag, const QString &caption)
{
    auto *action = new QAction(caption.isEmpty() ? QString::fromLatin1(name) : caption, this);
    action->setObjectName(QString::fromLatin1(name));
    // The rights read the tag from the "tag" property, as for the main window's actions.
    MainActions::SetActionTag(action, tag);
    ActPop->addAction(action);
    return action;
}

void TFrmAoiFov::BuildActions()
{
    ActPop = new QActionGroup(this);
    ActPop->setObjectName(QStringLiteral("ActPop"));
    // The group only collects the actions; checking one must not uncheck another.
    ActPop->setExclusive(false);
    ActPop->setProperty("tag", 99);
    // The rights go by the tag, so a renumbered action would fall under other rights. The tags
    // here run from 9901 to 9923, with 9919 left out.
    ActLink = NewPopAction("ActLink", 9901, {});
    ActBreak = NewPopAction("ActBreak", 9902, {});
    ActDel = NewPopAction("ActDel", 9903, {});
    ActAutoGoto = NewPopAction("ActAutoGoto", 9904, {});
    ActStudy = NewPopAction("ActStudy", 9905, {});
    ActCancelStudy = NewPopAction("ActCancelStudy", 9906, {});
    ActPause = NewPopAction("ActPause", 9907, {});
    ActCancelPause = NewPopAction("ActCancelPause", 9908, {});
    ActModifyAngle = NewPopAction("ActModifyAngle", 9909, {});
    ActModifyCompName = NewPopAction("ActModifyCompName", 9910, {});
    ActCopy = NewPopAction("ActCopy", 9911, {});
    ActPaste = NewPopAction("ActPaste", 9912, {});
    ActRegStandard = NewPopAction("ActRegStandard", 9913, {});
    ActRotateGroup = NewPopAction("ActRotateGroup", 9914, {});
    ActSendToBack = NewPopAction("ActSendToBack", 9915, {});
    ActBringToFront = NewPopAction("ActBringToFront", 9916, {});
    ActAssembly = NewPopAction("ActAssembly", 9917, {});
    ActDisassembly = NewPopAction("ActDisassembly", 9918, {});
    ActAutoDrawFrame = NewPopAction("ActAutoDrawFrame", 9920, {});
    ActAsModel = NewPopAction("ActAsModel", 9921, {});
    ActAddJt = NewPopAction("ActAddJt", 9922, Caption("ActAddJt"));
    ActBatchPaste = NewPopAction("ActBatchPaste", 9923, {});
    connect(ActAddJt, &QAction::triggered, this, [this] { ActAddJtExecute(); });
    BuildTools();
    BuildPopupMenus();
}

void TFrmAoiFov::BuildTools()
{
    auto *box = new QWidget;
    box->setObjectName(QStringLiteral("PanToolsBox"));
    auto *layout = new QVBoxLayout(box);
    layout->setContentsMargins(2, 2, 2, 2);
    layout->setSpacing(1);
    ToolGroup = new QButtonGroup(this);
    ToolGroup->setObjectName(QStringLiteral("ToolGroup"));
    ToolGroup->setExclusive(true);
    const int language = gLanguage.load() > 0 ? gLanguage.load() : 1;
    for (const FrameGenerator::ToolButton &tool : FrameGenerator::ToolButtons()) {
        auto *button = new QToolButton(box);
        button->setObjectName(QString::fromLatin1(tool.name));
        // Languages 1 and 3 get the Chinese hint and every other one the English hint.
        const QString hint = language == 1 || language == 3 ? QString::fromUtf8(tool.hintChinese)
                                                              : QString::fromLatin1(tool.hintEnglish);
        button->setToolTip(hint);
        // Only the first four characters fit on the button. The full keyword is kept in a property
        // because it is later handed to AddCompAtView.
        button->setText(QString::fromLatin1(tool.keyword).left(4));
        button->setProperty("tag", tool.tag);
        button->setProperty("keyword", QString::fromLatin1(tool.keyword));
        button->setCheckable(true);
        button->setFixedSize(32, 24);
        // The tag doubles as the group's button id, which lets ToolButton look a button up by its
        // tool number.
        ToolGroup->addButton(button, tool.tag);
        layout->addWidget(button);
        // The library tool has a handler of its own because choosing it also opens the library
        // page.
        if (tool.tag == FrameGenerator::kToolCompLib)
            connect(button, &QToolButton::clicked, this, [this] { BtnCompLibClick(); });
        else
            connect(button, &QToolButton::clicked, this, [this, button] { BtnSelectClick(button); });
    }
    layout->addStretch(1);
    PanTools->setWidget(box);
    PanTools->setWidgetResizable(true);
    PanTools->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // These lookups need the filled button group, so they come after the loop.
    BtnSelect = ToolButton(FrameGenerator::kToolSelect);
    BtnCompLib = ToolButton(FrameGenerator::kToolCompLib);
    BtnSelect->setChecked(true);
    PanTools->setToolTip(QStringLiteral("Select"));
}

// Gives null for a number that no button carries.
QToolButton *TFrmAoiFov::ToolButton(int tag) const
{
    return qobject_cast<QToolButton *>(ToolGroup->button(tag));
}

void TFrmAoiFov::BtnSelectClick(QToolButton *button)
{
    // The tool cannot be changed while the show-components box is disabled. The button group is
    // exclusive and the click has already checked the new button, so the button of the stored tool
    // is checked again.
    if (!CkbViewFrame->isEnabled()) {
        // The tool stays as it was.
        if (QToolButton *current = ToolButton(PanTools->property("tag").toInt()))
            current->setChecked(true);
        return;
    }
    const int tag = button->property("tag").toInt();
    button->setChecked(true);
    PanTools->setProperty("tag", tag);
    PanTools->setToolTip(button->property("keyword").toString());
    // A drag armed with the former tool must not be finished with the new one.
    m_dragArmed = 0;
    // During a test run the tool is still switched, but the focus and the component display are
    // left alone.
    if (RunGoing())
        return;
    EdTmp->setFocus();
    QAction *viewComp = MainAction("ActEditViewComp");
    // A drawing tool can do nothing while components are hidden, because BuildComponentFrames
    // leaves early then. Selecting and moving do not force the display on.
    if (viewComp && !viewComp->isChecked() && tag != FrameGenerator::kToolSelect && tag != kToolMoveTo) {
        viewComp->trigger(); // checks the action and shows the component frames
        PanViewMain->setFocus();
        EdTmp->setFocus();
    }
}

void TFrmAoiFov::BtnCompLibClick()
{
    BtnCompLib->setChecked(true);
    PanTools->setProperty("tag", FrameGenerator::kToolCompLib);
    PanTools->setToolTip(BtnCompLib->property("keyword").toString());
    EdTmp->setFocus();
    if (FrmMain && FrmMain->TsStandardLib) {
        QWidget *page = FrmMain->TsStandardLib;
        const FrameGenerator::StandardLibrarySeam &library = FrameGenerator::TheStandardLibrary();
        // The library window is supplied through a callback that may be unset or may return null;
        // the page is then shown without it.
        if (QWidget *window = library.window ? library.window() : nullptr) {
            // The window is moved into the page only the first time. Qt hides a widget whose
            // parent changes, so the show below is needed.
            if (window->parentWidget() != page) {
                window->setParent(page);
                page->layout()->addWidget(window);
            }
            window->show();
        }
        page->setVisible(true);
        FrmMain->PcMain->setCurrentWidget(page);
    }
    // Unlike the other drawing tools, this one does not switch the component display on; it only
    // tells the user, quoting the action's own text, which action has to be checked.
    if (!MainChecked("ActEditViewComp")) {
        const QAction *viewComp = MainAction("ActEditViewComp");
        gPublicFunc.ShowTimedMessage(gPublicFunc.GetMsgText(QStringLiteral("S1370")) + QStringLiteral("\"") +
                                     (viewComp ? viewComp->text() : QString()) + QStringLiteral("\""));
    }
}

void TFrmAoiFov::FormCreate()
{
    if (IOfflineDebugServer *server = TheOfflineDebugServer())
        server->ClearReceiveLog();
    ActAutoDrawFrame->setEnabled(false);
    m_keyBusy = 0;
    m_keysEnabled = 1;
    m_viewIdle = 1;
    m_dragArmed = 0;
    MarkBox->Visible = false;
    // A one-pixel picture keeps the model picture from being null before a model has been taken.
    m_modelPicture = QImage(1, 1, QImage::Format_RGB32);
    m_modelStandardId = 0;
    m_clipComps = std::make_unique<TdsNcCompM>();
    m_clipComps->CreateTable();
    m_clipWindows = std::make_unique<TdsNcCompD>();
    m_clipWindows->CreateTable();
    gFrmAoiFov = this;
    // A component store that is already installed is kept. The program's store is only put in when
    // there is none.
    if (!TheComponentStore())
        SetComponentStore(&FrameGenerator::ProgramComponentStore());
    SetFieldView(this);
    SetEditorLink(this);
    if (gFormPublicFunc)
        gFormPublicFunc->SetForm(FacadeForm::FieldView, this);
}

// Each registration is withdrawn only if it still names this view or the store put in by
// FormCreate, so one made by somebody else in the meantime stays in force.
void TFrmAoiFov::FormDestroy()
{
    m_clipWindows.reset();
    m_clipComps.reset();
    // This runs from the destructor, where an exception that got out would end the program.
    try {
        if (IOfflineDebugServer *server = TheOfflineDebugServer())
            server->SetServerActive(false, kOfflineLinkPort);
    } catch (...) {
        // Switching the server off at the end may fail; nothing is left to do about it.
    }
    if (TheFieldView() == this)
        SetFieldView(nullptr);
    if (TheEditorLink() == this)
        SetEditorLink(nullptr);
    if (gFormPublicFunc && gFormPublicFunc->Form(FacadeForm::FieldView) == this)
        gFormPublicFunc->SetForm(FacadeForm::FieldView, nullptr);
    if (gFrmAoiFov == this)
        gFrmAoiFov = nullptr;
    if (TheComponentStore() == &FrameGenerator::ProgramComponentStore())
        SetComponentStore(nullptr);
}

// FormShow runs on each show and not just the first, so whatever it does has to bear repeating.
void TFrmAoiFov::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    FormShow();
}

void TFrmAoiFov::FormShow()
{
    // The flag is set before the start is tried, so a failed start is logged once and not repeated
    // on the next show. If no server exists yet the flag stays off and the next show looks again.
    IOfflineDebugServer *server = m_serverOn ? nullptr : TheOfflineDebugServer();
    if (server) {
        m_serverOn = true;
        try {
            server->SetServerActive(true, kOfflineLinkPort);
        } catch (const std::exception &error) {
            qCWarning(lcFieldView) << "offline-debug server not started:" << error.what();
        }
    }
    int noJt = 0, noBZ = 0, ng = 0, ok = 0, fq = 0, cross = 0, jtlj = 0;
    // GetColors fills seven colours, of which only noBZ is used here, for the body template. If it
    // fails the template keeps its colour.
    if (gdsSysConfigure && gdsSysConfigure->GetColors(noJt, noBZ, ng, ok, fq, cross, jtlj))
        FraBody->WriteFrameColor(static_cast<TColor>(noBZ));
    // The boxes and the main window's actions show one state.
    const auto bind = [this](QCheckBox *box, const char *actionName) {
        QAction *action = MainAction(actionName);
        // The property remembers the link, so showing the view again does not connect the signals
        // twice. A missing action leaves no mark, and the next show tries again.
        if (!action || box->property("boundTo").toString() == QLatin1String(actionName))
            return;
        box->setProperty("boundTo", QString::fromLatin1(actionName));
        box->setChecked(action->isChecked());
        connect(action, &QAction::toggled, box, &QCheckBox::setChecked);
        // The clicked signal comes from the user and not from setChecked, so the two directions
        // cannot call each other in a loop. Triggering runs the action's own work; the setChecked
        // after it makes the action agree with the box if the trigger left it otherwise.
        connect(box, &QCheckBox::clicked, action, [action](bool checked) {
            if (action->isChecked() != checked)
                action->trigger();
            action->setChecked(checked);
        });
        connect(action, &QAction::changed, box, [box, action] { box->setEnabled(action->isEnabled()); });
    };
    bind(CkbViewPic, "ActOtherShowPicRealTime");
    bind(CkbViewCross, "ActOtherShowPlus");
    bind(CkbViewFrame, "ActEditViewComp");
    if (QAction *viewComp = MainAction("ActEditViewComp"))
        FovGoto->setEnabled(viewComp->isEnabled());
    // A camera size of zero is raised to 1, since an image needs at least one pixel each way.
    const int w = std::max(1, gCameraWidth.load());
    const int h = std::max(1, gCameraHeight.load());
    TCanvasImage &image = PanViewMain->Picture();
    // The picture is replaced by a black one only when its size differs from the camera's, so
    // showing the view again does not wipe the current image.
    if (image.Picture().width() != w || image.Picture().height() != h) {
        QImage blank(w, h, QImage::Format_RGB32);
        blank.fill(Qt::black);
        image.SetPicture(blank);
    }
    image.Left = 0;
    image.Top = 0;
    PanViewMain->setFixedSize(w, h);
    PanViewMain->move(0, 0);
    ScbViewMain->horizontalScrollBar()->setValue(0);
    ScbViewMain->verticalScrollBar()->setValue(0);
    for (Tmyframe *frame : {FraBody, Fra00, Fra01, Fra02, Fra03, Fra04, Fra05, Fra06, Fra07, Fra08, FraBFH}) {
        frame->Visible = false;
        frame->Repaint();
    }
}

void TFrmAoiFov::closeEvent(QCloseEvent *event)
{
    event->ignore(); // the view lives as long as the main window
}

bool TFrmAoiFov::eventFilter(QObject *watched, QEvent *event)
{
    switch (event->type()) {
    case QEvent::Resize:
        // The resize branches only place the controls; the event itself is passed on.
        if (watched == PanLeft || watched == PanRight)
            PanLeftResize();
        else if (watched == PanUp)
            PanUpResize();
        else if (watched == PanDown)
            PanDownResize();
        break;
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
        // A watched label inside a frame is a jog pad. Its left press and release are consumed
        // here, while the other buttons go on to the label.
        if (auto *pad = qobject_cast<QLabel *>(watched); pad && pad->parentWidget() &&
                                                          qobject_cast<QFrame *>(pad->parentWidget())) {
            if (static_cast<QMouseEvent *>(event)->button() != Qt::LeftButton)
                break;
            if (event->type() == QEvent::MouseButtonPress)
                BtnLeftMouseDown(pad);
            else
                BtnLeftMouseUp(pad);
            return true;
        }
        break;
    case QEvent::KeyPress: {
        auto *key = static_cast<QKeyEvent *>(event);
        // A key that FormKeyDown does not use goes on to the widget that has the focus.
        if (watched == EdTmp || watched == PanViewMain || watched == this) {
            if (FormKeyDown(key->key(), key->modifiers()))
                return true;
        }
        break;
    }
    default:
        break;
    }
    return QWidget::eventFilter(watched, event);
}

// Looks the action up by object name in the main window on each call. The result is null without a
// main window or for an unknown name, so callers must test it.
QAction *TFrmAoiFov::MainAction(const char *name) const
{
    return FrmMain ? FrmMain->findChild<QAction *>(QString::fromLatin1(name)) : nullptr;
}

// A missing action counts as not checked.
bool TFrmAoiFov::MainChecked(const char *name) const
{
    QAction *action = MainAction(name);
    return action && action->isChecked();
}

void TFrmAoiFov::SetMainStatus(int panel, const QString &text)
{
    if (FrmMain)
        FrmMain->SetStatusPanel(panel, text);
}

void TFrmAoiFov::MoveSplitterLeft()
{
    if (FrmMain && FrmMain->SplM) {
        QList<int> sizes = FrmMain->SplM->sizes();
        if (sizes.size() == 2) {
            const int total = sizes[0] + sizes[1];
            // The right pane is set to the present width of its panel and the left one takes the
            // rest, so the total stays the same. With sizes 900 and 300 and a panel 250 wide the
            // result is 950 and 250.
            sizes[1] = FrmMain->PanClientRight->width();
            sizes[0] = total - sizes[1];
            FrmMain->SplM->setSizes(sizes);
        }
    }
}

// Layout of the edge panels.

void TFrmAoiFov::PanLeftResize()
{
    // Handles both side panels. The pad ends at the middle and the step button starts one pixel
    // below it: at a height of 400 the pad's top is 172 and the button's 201.
    const int midLeft = PanLeft->height() / 2;
    BtnLeft->move((PanLeft->width() - BtnLeft->width()) / 2, midLeft - BtnLeft->height());
    BtnLeftStep->move((PanLeft->width() - BtnLeftStep->width()) / 2, midLeft + 1);
    const int midRight = PanRight->height() / 2;
    BtnRight->move((PanRight->width() - BtnRight->width()) / 2, midRight - BtnRight->height());
    BtnRightStep->move((PanRight->width() - BtnRightStep->width()) / 2, midRight + 1);
}

void TFrmAoiFov::PanUpResize()
{
    // The pad ends just before the middle and the step button starts on it. At a width of 600 they
    // stand at 271 and 300, and the first view button follows at 300 + 28 + 8 = 336.
    const int mid = PanUp->width() / 2;
    BtnUp->move(mid - BtnUp->width() - 1, 3);
    BtnUpStep->move(mid, 6);
    BtnRightUp->move(PanUp->width() - BtnRightUp->width() - 1, 3);
    // The view's buttons follow the step button.
    int x = BtnUpStep->x() + BtnUpStep->width() + 8;
    for (QPushButton *b : {BtnZoom, BtnViewTools, BtnViewMainTools, FovGoto}) {
        b->move(x, 4);
        x += b->width() + 4;
    }
}

void TFrmAoiFov::PanDownResize()
{
    const int width = PanDown->width();
    const int mid = width / 2;
    BtnDown->move(mid - BtnDown->width() - 1, 3);
    BtnDownStep->move(mid, 6);
    BtnrRightDown->move(width - BtnrRightDown->width() - 1, 3);
    CkbViewCross->move(width / 4, 8);
    // With a panel 600 wide this box starts at 300 + 28 + 60 = 388. If it is 80 wide it ends at
    // 468, so the loop box goes to 476 instead of 450.
    CkbViewFrame->move(BtnDownStep->x() + BtnDownStep->width() + 60, 8);
    // Three quarters of the width, but never over the show-components box.
    CkbLoop->move(std::max(width * 3 / 4, CkbViewFrame->x() + CkbViewFrame->width() + 8), 8);
}

// Buttons.

void TFrmAoiFov::BtnZoomClick()
{
    // The splitter belongs to the main window, so there is nothing to resize while the view stands
    // elsewhere.
    if (!FrmMain || !FrmMain->isAncestorOf(this))
        return;
    const int v = ZoomFreeWidth(FrmMain->centralWidget() ? FrmMain->centralWidget()->width() : FrmMain->width(),
                                FrmMain->SplM->handleWidth(), gCameraWidth.load(), PanTools->width(),
                                PanLeft->width(), PanRight->width());
    QWidget *right = FrmMain->PanClientRight;
    const int width = ZoomRightPanelWidth(right->width(), v, m_rightPanelRemembered);
    QList<int> sizes = FrmMain->SplM->sizes();
    // The total width is kept: what the right pane is given is taken from the left.
    if (sizes.size() == 2) {
        const int total = sizes[0] + sizes[1];
        FrmMain->SplM->setSizes({total - width, width});
    }
}

void TFrmAoiFov::BtnViewToolsClick()
{
    PanTools->setVisible(!PanTools->isVisible());
}

void TFrmAoiFov::BtnViewMainToolsClick()
{
    if (!FrmMain || !FrmMain->isAncestorOf(this))
        return;
    FrmMain->CtrBarMain->setVisible(!FrmMain->CtrBarMain->isVisible());
    // The splitter is set again from the width of the right panel after the tool bar has come or
    // gone.
    MoveSplitterLeft();
}

// Takes the focus off the box so that the next keys go to the view. EdTmp is a child of the tool
// area and is disabled along with it; the canvas then keeps the focus.
void TFrmAoiFov::CkbViewFrameClick()
{
    PanViewMain->setFocus();
    if (EdTmp->isEnabled())
        EdTmp->setFocus();
}

void TFrmAoiFov::CkbLoopClick()
{
    // Only checking the box starts a test. Unchecking it starts nothing and stops nothing here.
    if (!CkbLoop->isChecked() || !FrmMain)
        return;
    FrmMain->SetStatusPanel(7, QString());
    FrmMain->PostStartTest();
}

void TFrmAoiFov::CAD1Click()
{
    if (QAction *cad = MainAction("ActFileCADLink"))
        cad->trigger();
}

// The picture's mouse.

void TFrmAoiFov::ImgMainMouseDown(MouseButton button, ShiftState shift, int x, int y)
{
    if (button != MouseButton::Left || RunGoing())
        return;
    if (EdTmp->isEnabled())
        EdTmp->setFocus();
    // The start point is kept for the whole drag, and any drag left over from before is dropped.
    m_downX = x;
    m_downY = y;
    m_dragArmed = 0;
    // With Shift held the click turns the selected component and never arms a drag.
    if (shift.shift) {
        ShiftTurn(x, y);
        return;
    }
    const int tool = PanTools->property("tag").toInt();
    if (tool != kToolMoveTo) {
        // Only an armed drag is drawn and finished, so with the tools disabled a press on the
        // picture has no effect on frames.
        if (PanTools->isEnabled())
            m_dragArmed = 1;
        return;
    }
    MoveToClick(x, y);
}

void TFrmAoiFov::ShiftTurn(int x, int y)
{
    TFramePanel &panel = PanViewMain->Panel();
    const TFrameModel *selected = nullptr;
    // Searches from the highest index down, so the last of several selected frames decides which
    // component is turned.
    for (int i = panel.Count() - 1; i >= 0 && !selected; --i)
        if (panel.At(i).FocusMode() > 0)
            selected = &panel.At(i);
    if (!selected)
        return;
    const int compId = selected->CompId;
    int cx = 0, cy = 0, bodyAngle = -1;
    FieldFrames::GetFramesCentre(compId, panel, cx, cy, bodyAngle);
    const std::optional<int> turn = TurnTowardsClick(cx, cy, x, y, bodyAngle);
    if (!turn)
        return; // a click on the centre gives no direction
    // All frames of the component turn about their common centre, selected or not, which keeps
    // them in place relative to each other.
    for (int i = 0; i < panel.Count(); ++i)
        if (panel.At(i).CompId == compId)
            FieldFrames::RotateFrameAbout(panel.At(i), *turn, cx, cy);
    StoreFocusedComponents(true);
}

void TFrmAoiFov::MoveToClick(int x, int y)
{
    // The picture takes no clicks while the camera travels, so a second move cannot start inside
    // the first.
    PanViewMain->Picture().Enabled = false;
    try {
        if (m_viewIdle && gMotion) {
            // The frames belong to the field being left. They are freed before the move and built
            // again for the new field once its picture has been grabbed.
            FovTools::FreeFrames(PanViewMain->Panel());
            // The pixel is converted with the position before the move, the one at which the
            // clicked picture was taken.
            const FieldViewStore::FieldGeometry field = CurrentField();
            double mx = 0, my = 0;
            FieldViewStore::PixelToMachinePos(field, x, y, mx, my);
            gMotion->MoveToAndWait(2, mx, my);
            CameraMotion::GrabToFovView(200, 1);
            // The bar's maximum plus one page is the full length of the content: a maximum of 600
            // with a page of 400 means a canvas of 1000.
            for (QScrollBar *bar : {ScbViewMain->horizontalScrollBar(), ScbViewMain->verticalScrollBar()})
                bar->setValue(CentreScrollPosition(bar->maximum() + bar->pageStep(), bar->pageStep()));
            FieldFrames::ShowCompFramesInView(false);
        }
    } catch (const std::exception &error) {
        qCWarning(lcFieldView) << "move to the clicked point failed:" << error.what();
    }
    // Placed after the catch so that a failed move also gives the picture back to the mouse.
    PanViewMain->Picture().Enabled = true;
}

void TFrmAoiFov::ImgMainMouseMove(ShiftState shift, int x, int y)
{
    if (RunGoing() || shift.shift)
        return;
    double mx = 0, my = 0;
    FieldViewStore::PixelToMachinePos(CurrentField(), x, y, mx, my);
    SetMainStatus(6, gPublicFunc.GetMsgText(QStringLiteral("S1971")) + QStringLiteral("(") +
                         QString::number(mx, 'f', 2) + QStringLiteral(",") + QString::number(my, 'f', 2) +
                         QStringLiteral(")"));
    m_curX = x;
    m_curY = y;
    // Called on each movement, with or without a button held. Without an armed drag it only hides
    // the previews.
    if (PanTools->property("tag").toInt() != kToolMoveTo)
        BuildComponentFrames(false);
}

void TFrmAoiFov::ImgMainMouseUp(MouseButton, ShiftState shift, int x, int y)
{
    if (RunGoing() || shift.shift)
        return;
    m_curX = x;
    m_curY = y;
    BuildComponentFrames(true);
    if (MainChecked("ActOtherShowPlus") && !MainChecked("ActOtherShowPicRealTime"))
        CameraMotion::GrabToFovView(200, 1);
}

void TFrmAoiFov::ImgMainClick()
{
    if (RunGoing() || !MainChecked("ActEditViewComp"))
        return;
    TFramePanel &panel = PanViewMain->Panel();
    // A click on the picture itself, outside the frames, clears the selection.
    for (int i = 0; i < panel.Count(); ++i)
        if (panel.At(i).FocusMode() > 0)
            panel.At(i).WriteFocusMode(0);
}

// Draws the preview while the mouse moves and does the real work when final is true. The drag
// gives a work rectangle, LayoutTool gives the frames for the tool, and these are written to the
// templates. A preview shows the templates; the final call keeps them hidden and clones them into
// component frames.
void TFrmAoiFov::BuildComponentFrames(bool final)
{
    using namespace FrameGenerator;
    // The order must match the numbering in FrameGenerator, because each layout entry picks its
    // template by index.
    Tmyframe *const templates[TemplateCount] = {FraBody, Fra00, Fra01, Fra02, Fra03, Fra04,
                                                Fra05,   Fra06, Fra07, Fra08, FraBFH};
    // Everything is hidden before any of the early returns, so no preview of an ended or refused
    // drag stays on the picture.
    for (Tmyframe *frame : templates) {
        frame->Visible = false;
        frame->Repaint();
    }
    ShpM->Visible = false;
    PanViewMain->update();
    const int tool = PanTools->property("tag").toInt();
    if (tool == kToolMoveTo || !m_dragArmed || !MainChecked("ActEditViewComp"))
        return;
    const int mode = gSideDataManage ? gSideDataManage->AppliModelID : 0;
    const Drag drag{m_downX, m_downY, m_curX, m_curY};
    WorkRect(drag, m_workLeft, m_workTop, m_workWidth, m_workHeight);
    const QString keyword = PanTools->toolTip();
    if (final) {
        // Disarmed ahead of the checks, so releasing the mouse ends the drag even when the
        // component is refused.
        m_dragArmed = 0;
        // Without a current mark neither selecting nor drawing is carried out; the user gets a
        // message.
        if (!HasCurrentMark()) {
            gPublicFunc.ShowTimedMessage(gPublicFunc.GetMsgText(QStringLiteral("S2373")));
            return;
        }
        // The selection may be as small as a click, while a drawn component must reach the minimum
        // size. The component's record is added first, and if that fails no frames are made for
        // it.
        if (tool != kToolSelect) {
            if (TooSmall(m_workWidth, m_workHeight))
                return;
            UncheckNcAutoMove();
            if (gdsProgMain)
                gdsProgMain->SetYJID(gdsProgMain->YJID() + 1);
            if (!FieldFrames::AddCompAtView(keyword, m_workLeft, m_workTop, m_workWidth, m_workHeight))
                return;
        }
    }
    if (tool == kToolSelect) {
        if (final) {
            SelectFramesInRect();
        } else {
            ShpM->Left = m_workLeft;
            ShpM->Top = m_workTop;
            ShpM->Width = m_workWidth;
            ShpM->Height = m_workHeight;
            ShpM->Visible = true;
            PanViewMain->update();
        }
        return;
    }
    // A preview that is too small shows nothing. For the final call the size has already been
    // checked above.
    if (!final && TooSmall(m_workWidth, m_workHeight))
        return;
    const StandardLibrarySeam &library = TheStandardLibrary();
    const bool libraryRows = library.hasRows && library.hasRows();
    const Layout layout = LayoutTool(tool, drag, mode, libraryRows);
    for (const FrameSpec &spec : layout.frames) {
        Tmyframe &frame = *templates[spec.frame];
        frame.WriteWidth1(spec.width1);
        frame.WriteHeight1(spec.height1);
        frame.WriteFx(spec.fx);
        frame.WriteJx(spec.jx);
        frame.Left = spec.left;
        frame.Top = spec.top;
        // In the final call the templates only serve as patterns, so they stay hidden.
        frame.Visible = !final && spec.shown;
        frame.Repaint();
    }
    PanViewMain->update();
    if (!final)
        return;
    // Cloning waits until all templates have been set. Afterwards this holds the last frame
    // stored, or null if the layout stored none.
    TFrameModel *lastCopy = nullptr;
    for (const FrameSpec &spec : layout.frames) {
        if (!spec.stored)
            continue;
        Tmyframe &frame = *templates[spec.frame];
        // An entry without a kind leaves the template's kind as it was.
        if (!spec.kind.isEmpty())
            frame.InspectKind = spec.kind;
        lastCopy = FieldFrames::CloneFrame(frame, spec.hint);
        if (auto *copy = dynamic_cast<Tmyframe *>(lastCopy))
            copy->PopupMenu = frame.PopupMenu;
    }
    // A kind written to a template stays there for later drags, so the body gets its usual one
    // back after this tool.
    if (tool == kToolIcSide)
        FraBody->InspectKind = QStringLiteral("OTHER");
    // LinkSelectedComps works on the selection, so the new frame has to be the only selected one
    // before the call. Without an id from the library, 0 is passed.
    if (tool == kToolCompLib && lastCopy) {
        TFramePanel &panel = PanViewMain->Panel();
        for (int i = 0; i < panel.Count(); ++i)
            panel.At(i).WriteFocusMode(0);
        lastCopy->WriteFocusMode(1);
        gPublicFunc.LinkSelectedComps(library.currentStandardId ? library.currentStandardId() : 0);
    }
    PanViewMain->update();
}

void TFrmAoiFov::SelectFramesInRect()
{
    TFramePanel &panel = PanViewMain->Panel();
    // The edges are inclusive. A rectangle at 100 with width 50 ends at 150: a frame starting at
    // 150 is met, one starting at 151 is not.
    const int right = m_workLeft + m_workWidth, bottom = m_workTop + m_workHeight;
    const auto meets = [&](const TFrameModel &frame) {
        return !frame.Fixed && frame.Left <= right && frame.Left + frame.Width >= m_workLeft &&
               frame.Top <= bottom && frame.Top + frame.Height >= m_workTop;
    };
    // Linked frames are collected and extended to their whole component after the loop. Doing it
    // inside would let a later pass set some of those frames back to unselected.
    std::vector<TFrameModel *> linked;
    for (int i = 0; i < panel.Count(); ++i) {
        TFrameModel &frame = panel.At(i);
        if (frame.Fixed)
            continue;
        const bool met = meets(frame);
        // Mode 2 marks frames selected as a group; ArrowFrames goes on through these but stops
        // after a frame in mode 1.
        frame.WriteFocusMode(met ? 2 : 0);
        if (met && frame.Linked)
            linked.push_back(&frame);
    }
    for (TFrameModel *frame : linked)
        FieldFrames::FocusCompFrames(*frame);
    PanViewMain->update();
}

void TFrmAoiFov::FraBodyMouseUp()
{
    if (RunGoing())
        return;
    // The data window must not go on following the selection while the moved frames are stored.
    UncheckNcAutoMove();
    StoreFocusedComponents(false);
}

void TFrmAoiFov::MarkBoxMouseUp()
{
    MarkBox->WriteFocusMode(1);
}

// Keys.

bool TFrmAoiFov::FormKeyDown(int key, Qt::KeyboardModifiers modifiers)
{
    KeyPress press;
    press.key = key;
    press.shift = modifiers.testFlag(Qt::ShiftModifier);
    press.ctrl = modifiers.testFlag(Qt::ControlModifier);
    press.alt = modifiers.testFlag(Qt::AltModifier);
    // Escape is handled before every other test, so it stops the axes even while keys are disabled
    // or another key command is running.
    if (key == Qt::Key_Escape) {
        if (gMotion)
            gMotion->StopXY();
        return true;
    }
    KeyState state;
    state.keysEnabled = m_keysEnabled != 0;
    state.keyBusy = m_keyBusy != 0;
    state.editMode = gEditMode.load();
    state.activity = gActivity.load();
    if (!KeyIsHandled(press, state))
        return false;
    if (MainChecked("ActEditViewComp") && CkbViewFrame->hasFocus())
        EdTmp->setFocus();
    // A key that arrives while the command is processing events finds the busy flag set. The state
    // was read before this line, so the command does not see its own flag.
    BusyScope busy(m_keyBusy);
    const KeyCommand command = CommandForKey(press, state);
    if (command == KeyCommand::None)
        return false;
    // A failed command is logged and the key still counts as used, so it does not reach the
    // focused widget as well.
    try {
        // Only moving and resizing look at the arrow; for the other commands Left is just a
        // filler.
        RunKeyCommand(command, ArrowOf(key).value_or(Arrow::Left));
    } catch (const std::exception &error) {
        qCWarning(lcFieldView) << "key command failed:" << error.what();
    }
    return true;
}

void TFrmAoiFov::RunKeyCommand(KeyCommand command, Arrow arrow)
{
    if (command == KeyCommand::MoveFrames || command == KeyCommand::ResizeFrames) {
        ArrowFrames(command, arrow);
        return;
    }
    if (command == KeyCommand::AutoGoto)
        gLocateAll = 0;
    const QString name = ActionNameOf(command);
    // The search covers the view's own children, not the main window, and an unknown name does
    // nothing.
    if (auto *action = findChild<QAction *>(name))
        action->trigger();
}

void TFrmAoiFov::ArrowFrames(KeyCommand command, Arrow arrow)
{
    TFramePanel &panel = PanViewMain->Panel();
    for (int i = panel.Count() - 1; i >= 0; --i) {
        TFrameModel &frame = panel.At(i);
        if (frame.FocusMode() <= 0)
            continue;
        // Moving applies to linked frames too, while resizing leaves them untouched.
        if (command == KeyCommand::MoveFrames) {
            const FrameStep step = MoveStep(arrow);
            frame.Left += step.left;
            frame.Top += step.top;
            frame.Repaint();
        } else if (!frame.Linked) {
            // The step depends on the frame's Fx as well as on the key, and may shift the corner
            // along with the size.
            const FrameStep step = ResizeStep(arrow, frame.Fx());
            frame.WriteWidth1(frame.width1() + step.width1);
            frame.WriteHeight1(frame.height1() + step.height1);
            frame.Left += step.left;
            frame.Top += step.top;
            frame.Repaint();
        }
        // Mode 1 stands for a single selected frame, so there is nothing more to change. In mode 2
        // the loop carries on through the group.
        if (frame.FocusMode() == 1)
            break;
    }
    StoreFocusedComponents(false);
}

// Jog and step.

void TFrmAoiFov::BtnLeftMouseDown(QLabel *pad)
{
    if (RunGoing() || !m_viewIdle || !gMotion)
        return;
    auto *panel = qobject_cast<QFrame *>(pad->parentWidget());
    if (panel)
        panel->setFrameShadow(QFrame::Sunken);
    int dx = 0, dy = 0;
    // The jog runs on until the release calls StopXY.
    if (ParseStepHint(pad->toolTip(), dx, dy))
        gMotion->JogXY(dx, dy);
}

void TFrmAoiFov::BtnLeftMouseUp(QLabel *pad)
{
    UiPump::ProcessPendingMessages();
    auto *panel = qobject_cast<QFrame *>(pad->parentWidget());
    if (!RunGoing() && gMotion) {
        // The component display is switched off while the axes stop and the picture is taken. Its
        // former state goes to FramesAfterMove, which puts it back only if the frames return.
        QAction *viewComp = MainAction("ActEditViewComp");
        const bool was = viewComp && viewComp->isChecked();
        if (viewComp)
            viewComp->setChecked(false);
        // The picture is grabbed only after the axes have come to rest.
        gMotion->StopXY();
        gMotion->WaitMoveDone();
        CameraMotion::GrabToFovView(200, 1);
        FramesAfterMove(true, was);
    }
    // The pad is raised again even if a test has started since it was pressed.
    if (panel)
        panel->setFrameShadow(QFrame::Raised);
}

void TFrmAoiFov::BtnLeftStepClick(QPushButton *button)
{
    if (RunGoing() || !m_viewIdle || !gMotion)
        return;
    // The frames on show belong to the old field and would not fit the picture after the step.
    if (CkbViewFrame->isChecked())
        FovTools::FreeFrames(PanViewMain->Panel());
    int dx = 0, dy = 0;
    if (!ParseStepHint(button->toolTip(), dx, dy))
        return;
    double x = 0, y = 0;
    gMotion->GetXY(2, x, y);
    gMotion->ClearStop();
    // The target is the present position plus the direction: with the hint "01:00" and x at 12.5
    // the axis goes to 13.5 and y stays.
    gMotion->MoveXY(2, 4, x + dx, y + dy, true);
    gMotion->WaitMoveDone();
    CameraMotion::GrabToFovView(200, 1);
    FramesAfterMove(false, false);
}

void TFrmAoiFov::FramesAfterMove(bool restoreViewComp, bool viewCompWas)
{
    double x = 0, y = 0;
    gMotion->GetXY(0, x, y);
    int machineId = 0;
    QString machineNo, tmp1;
    double pcbX0 = 0, pcbY0 = 0;
    if (gdsMachine)
        gdsMachine->GetMachineInfo(machineId, machineNo, tmp1, pcbX0, pcbY0);
    // The y position, the board origin and the offline setting decide whether frames are shown
    // again. Without machine data the origin counts as 0.
    if (FramesBackAfterMove(y, pcbY0, gOfflineStation.load())) {
        // The display state is restored before the frames are rebuilt, so that
        // ShowComponentsChecked answers with it during the rebuild.
        if (restoreViewComp)
            if (QAction *viewComp = MainAction("ActEditViewComp"))
                viewComp->setChecked(viewCompWas);
        FieldFrames::ShowCompFramesInView(false);
    } else {
        // The frames stay away, and BoardMoved reports this to the helpers.
        gBoardMoved = 1;
    }
}

// Camera positions.

void TFrmAoiFov::ActAddJtExecute()
{
    // A camera position needs an open program to belong to, and it is not taken during a test run.
    if (RunGoing() || !gProgramOpen.load() || !gMotion)
        return;
    double x = 0, y = 0;
    gMotion->GetXY(2, x, y);
    FieldViewStore::AddCameraPosition(x, y);
}

// Cross-hair.

void TFrmAoiFov::DrawCrosshair()
{
    if (!MainChecked("ActOtherShowPlus"))
        return;
    TCanvasImage &image = PanViewMain->Picture();
    QImage picture = image.Picture();
    if (picture.isNull())
        return;
    // QPainter cannot draw on every image format, indexed ones for example, so the picture is
    // brought to 32 bits first.
    if (picture.format() != QImage::Format_RGB32)
        picture = picture.convertToFormat(QImage::Format_RGB32);
    // Green is the colour of the cross when there is no configuration to read.
    int noJt = 0, noBZ = 0, ng = 0, ok = 0, fq = 0, cross = 0x00FF00, jtlj = 0;
    if (gdsSysConfigure)
        gdsSysConfigure->GetColors(noJt, noBZ, ng, ok, fq, cross, jtlj);
    const Bitmap24 &work = CameraMotion::GrabBitmap();
    // The size of the grab bitmap is used when it has one; otherwise the size of the shown picture
    // takes its place.
    const CrosshairPlan plan = PlanCrosshair(
        picture.width(), picture.height(), gAoiSys.PixelsPerMmX, gAoiSys.PixelsPerMmY, gPixelsPerMm.load(),
        gCameraWidth.load(), gCameraHeight.load(), work.Width() > 0 ? work.Width() : picture.width(),
        work.Height() > 0 ? work.Height() : picture.height());
    QPainter painter(&picture);
    painter.setPen(QPen(ToQColor(static_cast<TColor>(cross)), 1, Qt::SolidLine));
    painter.drawLine(plan.horizontal);
    painter.drawLine(plan.vertical);
    for (const CrossTick &tick : plan.ticksOnHorizontal)
        painter.drawLine(tick.line);
    for (const CrossTick &tick : plan.ticksOnVertical)
        painter.drawLine(tick.line);
    // The magenta field lines come last and so lie over the cross and its ticks.
    painter.setPen(QPen(QColor(Qt::magenta), 2));
    painter.drawLine(plan.fieldVertical);
    painter.drawLine(plan.fieldHorizontal);
    painter.end();
    // The lines become part of the picture itself. ShowPicture therefore puts in the new image
    // first and has them drawn afterwards.
    image.SetPicture(picture);
}

// Writing frames back.

FieldViewStore::FieldGeometry TFrmAoiFov::CurrentField() const
{
    // Pairs the size of the shown picture with the machine position at its centre, which is what
    // converting pixels needs. Before there is a picture the camera size is used, and without a
    // motion device the centre keeps its default.
    FieldViewStore::FieldGeometry field;
    const QImage &picture = PanViewMain->Picture().Picture();
    field.width = picture.isNull() ? gCameraWidth.load() : picture.width();
    field.height = picture.isNull() ? gCameraHeight.load() : picture.height();
    if (gMotion)
        gMotion->GetXY(2, field.centreX, field.centreY);
    return field;
}

const QImage &TFrmAoiFov::Picture() const
{
    return PanViewMain->Picture().Picture();
}

void TFrmAoiFov::StoreFocusedFrame(TFrameModel &frame)
{
    FieldViewStore::StoreFocusedFrame(frame, CurrentField());
}

void TFrmAoiFov::StoreFocusedComponents(bool withAngle)
{
    // Following is asked for only while the data page is the one in front.
    const bool follow = FrmMain && FrmMain->PcMain && FrmMain->PcMain->currentWidget() == FrmMain->TsData;
    FieldViewStore::StoreFocusedComponents(PanViewMain->Panel(), CurrentField(), withAngle, follow);
}

// The frame helpers' view.

void TFrmAoiFov::ShowPicture(const Bitmap24 &picture)
{
    PanViewMain->Picture().SetPicture(ToQImage(picture).convertToFormat(QImage::Format_RGB32));
    PanViewMain->setFixedSize(std::max(1, picture.Width()), std::max(1, picture.Height()));
    DrawCrosshair();
    PanViewMain->update();
}

TFramePanel &TFrmAoiFov::FramePanel()
{
    return PanViewMain->Panel();
}

bool TFrmAoiFov::ShowCompsBoxChecked()
{
    return CkbViewFrame->isChecked();
}

// Setting the box from code does not send clicked, so the main window's action is not triggered.
void TFrmAoiFov::SetShowCompsBox(bool checked)
{
    CkbViewFrame->setChecked(checked);
}

// Qt stacks override cursors, so each call with true needs one with false, or the wait cursor
// stays.
void TFrmAoiFov::SetBusyCursor(bool busy)
{
    if (busy)
        QApplication::setOverrideCursor(Qt::WaitCursor);
    else
        QApplication::restoreOverrideCursor();
}

int TFrmAoiFov::PictureWidth()
{
    const QImage &picture = Picture();
    return picture.isNull() ? gCameraWidth.load() : picture.width();
}

int TFrmAoiFov::PictureHeight()
{
    const QImage &picture = Picture();
    return picture.isNull() ? gCameraHeight.load() : picture.height();
}

// This also disables EdTmp, which lives in the tool area, and keeps mouse presses from arming a
// drag.
void TFrmAoiFov::SetToolsEnabled(bool enabled)
{
    PanTools->setEnabled(enabled);
}

bool TFrmAoiFov::ShowComponentsChecked()
{
    return MainChecked("ActEditViewComp");
}

void TFrmAoiFov::SetShowComponents(bool checked)
{
    // Sets the state without triggering the action. The bound box still follows, since it listens
    // to toggled.
    if (QAction *action = MainAction("ActEditViewComp"))
        action->setChecked(checked);
}

bool TFrmAoiFov::EditMode()
{
    return gEditMode.load();
}

bool TFrmAoiFov::TestRunning()
{
    return RunGoing();
}

bool TFrmAoiFov::BoardMoved()
{
    return gBoardMoved.load() != 0;
}

void TFrmAoiFov::RunMarkCorrection()
{
    if (FrmMain)
        FrmMain->ActEditMarkCheckExecute();
}

// The button is found by name and checked through its property, so its type need not be known
// here. Nothing happens while the overview window is not registered or has no such button.
void TFrmAoiFov::CheckSideModeButton(const QString &buttonName)
{
    if (QObject *overview = gFormPublicFunc ? gFormPublicFunc->Form(FacadeForm::Overview) : nullptr)
        if (QObject *button = overview->findChild<QObject *>(buttonName))
            button->setProperty("checked", true);
}
