/*
 * Lets the user draw, repeat, rotate and delete the frames of an IC over its picture. The
 * constructor builds the widgets and puts an IcPinLayout on the canvas panel; mouse, key and
 * button events are passed to that layout, which keeps the tool, the rubber band, the preview and
 * the current name. After an event has been passed on, ShowLayout copies this state back to the
 * widgets. The layout calls back when it makes a frame or pauses a search. Its Picture has to be
 * set before FormShow, which sizes the canvas from it.
 */
#include "standards/FrmStandardRegIc.h"

#include "editor/FrameCanvas.h"
#include "editor/MyFrame.h"
#include "foundation/core/UiPump.h"
#include "machine/RunState.h"
#include "vision/PictureCodecs.h"

#include <QButtonGroup>
#include <QFrame>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPixmap>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QSpinBox>
#include <QToolButton>
#include <QVBoxLayout>

// Points to the dialog constructed last and becomes null when that one is destroyed, so test it
// before use.
TFrmStandardRegIc *gFrmStandardRegIc = nullptr;

namespace {

QPushButton *NewButton(QWidget *parent, const char *name, const char *caption)
{
    auto *button = new QPushButton(QString::fromUtf8(caption), parent);
    button->setObjectName(QString::fromLatin1(name));
    // In a dialog push buttons are auto-default, and Enter would press one of them. Switching this
    // off leaves the key to FormKeyDown.
    button->setAutoDefault(false);
    return button;
}

QToolButton *NewTool(QWidget *parent, const char *name, const char *caption)
{
    auto *button = new QToolButton(parent);
    button->setObjectName(QString::fromLatin1(name));
    button->setText(QString::fromUtf8(caption));
    button->setToolTip(QString::fromUtf8(caption));
    button->setCheckable(true);
    return button;
}

} // namespace

TFrmStandardRegIc::TFrmStandardRegIc(QWidget *parent) : TBaseForm(parent)
{
    gFrmStandardRegIc = this;
    setObjectName(QStringLiteral("FrmStandardRegIc"));
    setWindowTitle(QStringLiteral("IC分析检测"));
    setWindowFlag(Qt::WindowStaysOnTopHint, true);
    resize(900, 640);

    auto *layout = new QVBoxLayout(this);
    PanTool = new QFrame(this);
    PanTool->setObjectName(QStringLiteral("PanTool"));
    auto *tools = new QHBoxLayout(PanTool);
    PanTools = new QFrame(PanTool);
    PanTools->setObjectName(QStringLiteral("PanTools"));
    auto *strip = new QHBoxLayout(PanTools);
    strip->setContentsMargins(0, 0, 0, 0);
    BtnSelect = NewTool(PanTools, "BtnSelect", "选取");
    BtnSingleP = NewTool(PanTools, "BtnSingleP", "极性单框");
    BtnSingle = NewTool(PanTools, "BtnSingle", "背景样本");
    BtnCircular = NewTool(PanTools, "BtnCircular", "圆形");
    m_tools = new QButtonGroup(this);
    m_tools->setExclusive(true);
    // The button ids are the tool numbers of the layout, so the id from idClicked can be used as
    // the tool without a lookup.
    const std::pair<QToolButton *, int> toolNumbers[] = {{BtnSelect, IcPinLayout::kToolSelect},
                                                         {BtnSingleP, IcPinLayout::kToolPolarity},
                                                         {BtnSingle, IcPinLayout::kToolBackground},
                                                         {BtnCircular, IcPinLayout::kToolCircle}};
    for (const auto &[button, number] : toolNumbers) {
        m_tools->addButton(button, number);
        strip->addWidget(button);
    }
    tools->addWidget(PanTools);
    Label1 = new QLabel(QStringLiteral("增加数"), PanTool);
    Label1->setObjectName(QStringLiteral("Label1"));
    SpeM = new QSpinBox(PanTool);
    SpeM->setObjectName(QStringLiteral("SpeM"));
    SpeM->setRange(1, 200);
    SpeM->setValue(10);
    SpeAngle = new QSpinBox(PanTool);
    SpeAngle->setObjectName(QStringLiteral("SpeAngle"));
    SpeAngle->setRange(0, 270);
    SpeAngle->setSingleStep(90);
    SpeAngle->setValue(90);
    BtnGen = NewButton(PanTool, "BtnGen", "用选中检测点自动添加");
    BtnDelSelected = NewButton(PanTool, "BtnDelSelected", "删除已选框");
    BtnRotateWhole = NewButton(PanTool, "BtnRotateWhole", "旋转");
    BtnConfirm = NewButton(PanTool, "BtnConfirm", "确定(&Y)");
    BtnCancel = NewButton(PanTool, "BtnCancel", "取消(&N)");
    tools->addWidget(Label1);
    tools->addWidget(SpeM);
    tools->addWidget(BtnGen);
    tools->addWidget(BtnDelSelected);
    tools->addWidget(SpeAngle);
    tools->addWidget(BtnRotateWhole);
    ImgD = new QLabel(PanTool);
    ImgD->setObjectName(QStringLiteral("ImgD"));
    ImgD->setFixedSize(IcPinLayout::kPreviewWidth, IcPinLayout::kPreviewHeight);
    ImgD->setAlignment(Qt::AlignCenter);
    tools->addWidget(ImgD);
    LblName = new QLabel(PanTool);
    LblName->setObjectName(QStringLiteral("LblName"));
    LblName->hide();
    tools->addStretch();
    tools->addWidget(BtnConfirm);
    tools->addWidget(BtnCancel);
    layout->addWidget(PanTool);

    ScbMain = new QScrollArea(this);
    ScbMain->setObjectName(QStringLiteral("ScbMain"));
    PanM = new TFrameCanvas(QStringLiteral("ImgM"));
    PanM->setObjectName(QStringLiteral("PanM"));
    // The canvas is created without a parent; setWidget hands it to the scroll area, which deletes
    // it.
    ScbMain->setWidget(PanM);
    layout->addWidget(ScbMain, 1);
    ShpM = PanM->AddShape(QStringLiteral("ShpM"));
    ShpM->Pen = QPen(Qt::white, 1, Qt::DotLine);
    ShpM->XorPen = true;
    ShpM->BrushClear = true;
    ShpM->Visible = false;

    // The layout works on the panel inside PanM, so the canvas must exist first.
    m_layout = std::make_unique<IcPinLayout>(PanM->Panel());
    // A new frame needs the same release handler as the others, or dragging it would go unnoticed
    // by the layout. It also shares the popup menu of the frame it was made from.
    m_layout->OnFrameMade = [this](TFrameModel &frame, const TFrameModel &source) {
        BindFrame(frame);
        auto *made = dynamic_cast<Tmyframe *>(&frame);
        const auto *from = dynamic_cast<const Tmyframe *>(&source);
        if (made && from)
            made->PopupMenu = from->PopupMenu;
    };
    m_layout->OnSearchBusy = [this](bool on) {
        BtnGen->setEnabled(on);
        setEnabled(on);
    };
    // A search runs inside one call, so the window would not repaint by itself. Processing the
    // pending messages here lets the state just shown reach the screen before the search goes on.
    m_layout->OnSearchPause = [this] {
        ShowLayout();
        UiPump::ProcessPendingMessages();
        raise();
    };
    // These two frames exist before OnFrameMade is set, so they are bound by hand.
    for (TFrameModel *drawing : {m_layout->FraBody, m_layout->FraBFH})
        BindFrame(*drawing);

    TCanvasImage &picture = PanM->Picture();
    picture.OnMouseDown = [this](QObject &, MouseButton button, ShiftState shift, int x, int y) {
        ImgMMouseDown(button, shift, x, y);
    };
    picture.OnMouseMove = [this](QObject &, ShiftState, int x, int y) { ImgMMouseMove(x, y); };
    // The click comes before the release, as the toolkit of the dialog delivers it.
    picture.OnMouseUp = [this](QObject &sender, MouseButton button, ShiftState, int x, int y) {
        const auto &image = static_cast<TCanvasImage &>(sender);
        // A click needs the left button and a release inside the picture. At a width of 640 the
        // last x that counts is 639; a drag that ends outside gives the release alone.
        if (button == MouseButton::Left && QRect(0, 0, image.Width, image.Height).contains(x, y))
            ImgMClick();
        ImgMMouseUp(button, x, y);
    };

    connect(m_tools, &QButtonGroup::idClicked, this, [this](int id) { BtnSelectClick(id); });
    connect(BtnGen, &QPushButton::clicked, this, [this] { BtnGenClick(); });
    connect(BtnDelSelected, &QPushButton::clicked, this, [this] { BtnDelSelectedClick(); });
    connect(BtnRotateWhole, &QPushButton::clicked, this, [this] { BtnRotateWholeClick(); });
    connect(BtnConfirm, &QPushButton::clicked, this, [this] { BtnConfirmClick(); });
    connect(BtnCancel, &QPushButton::clicked, this, [this] { BtnCancelClick(); });
    // Must come last, since it uses the layout, the canvas and the tool buttons made above.
    FormCreate();
}

TFrmStandardRegIc::~TFrmStandardRegIc()
{
    // The frames go with the canvas; the layout must not outlive them unnoticed.
    m_layout->OnFrameMade = nullptr;
    m_layout->OnSearchBusy = nullptr;
    m_layout->OnSearchPause = nullptr;
    // A dialog opened later may have taken over the pointer, and its entry must survive the end of
    // this one.
    if (gFrmStandardRegIc == this)
        gFrmStandardRegIc = nullptr;
}

void TFrmStandardRegIc::FormCreate()
{
    LblName->clear();
    m_layout->CopiedIds.clear();
    ScbMain->horizontalScrollBar()->setValue(0);
    ScbMain->verticalScrollBar()->setValue(0);
    PanM->move(0, 0);
    PanM->Picture().Left = 0;
    PanM->Picture().Top = 0;
    m_layout->CurrentFrame = m_layout->FraBody;
    // setChecked does not emit idClicked, so BtnSelectClick does not run. The Tag and the tool of
    // the layout are therefore set by hand below and must name the same tool as the button.
    BtnSingleP->setChecked(true);
    PanTools->setProperty("Tag", IcPinLayout::kToolPolarity);
    m_layout->Tool = IcPinLayout::kToolPolarity;
}

void TFrmStandardRegIc::FormShow()
{
    TBaseForm::FormShow();
    const Bitmap24 &picture = m_layout->Picture;
    // The canvas fills the scroll area less 30 pixels, or takes the picture plus 4 if that is
    // larger. In an area 800 wide, a picture of 300 gives 770 and one of 1000 gives 1004.
    PanM->resize(std::max(ScbMain->width() - 30, picture.Width() + 4),
                 std::max(ScbMain->height() - 30, picture.Height() + 4));
    PanM->Picture().AutoSize = true;
    PanM->Picture().SetPicture(ToQImage(picture));
    ShowLayout();
}

void TFrmStandardRegIc::FormResize()
{
    const QMargins margins = layout()->contentsMargins();
    PanTool->resize(width() - margins.left() - margins.right(), PanTool->height());
}

void TFrmStandardRegIc::resizeEvent(QResizeEvent *event)
{
    TBaseForm::resizeEvent(event);
    FormResize();
}

void TFrmStandardRegIc::BindFrame(TFrameModel &frame)
{
    // Frames of another type have no such handler and are left alone. The handler finds its frame
    // through the sender, so it keeps no reference to the frame.
    if (auto *control = dynamic_cast<Tmyframe *>(&frame)) {
        control->OnMouseUp = [this](QObject &sender, MouseButton, ShiftState, int, int) {
            if (auto *released = qobject_cast<Tmyframe *>(&sender))
                FraBodyMouseUp(*released);
        };
    }
}

// Brings the widgets in line with the layout. The methods that change the layout call it at their
// end; without that the change would stay invisible.
void TFrmStandardRegIc::ShowLayout()
{
    ShpM->Visible = m_layout->BandVisible;
    if (m_layout->BandVisible) {
        ShpM->Left = m_layout->BandRect.left();
        ShpM->Top = m_layout->BandRect.top();
        ShpM->Width = m_layout->BandRect.width();
        ShpM->Height = m_layout->BandRect.height();
    }
    // An empty preview has to clear the label, or the picture of the frame shown before would
    // remain.
    if (m_layout->PreviewPicture.IsEmpty())
        ImgD->clear();
    else
        ImgD->setPixmap(QPixmap::fromImage(ToQImage(m_layout->PreviewPicture)));
    LblName->setText(m_layout->CurrentName);
    PanM->update();
}

void TFrmStandardRegIc::ImgMMouseDown(MouseButton button, ShiftState shift, int x, int y)
{
    if (button != MouseButton::Left)
        return;
    // The state of the Shift key goes along with the press only; moves and releases are passed
    // without it.
    m_layout->MouseDown(QPoint(x, y), shift.shift);
    ShowLayout();
}

void TFrmStandardRegIc::ImgMMouseMove(int x, int y)
{
    // Moves are passed on whether or not a button is down, so the layout has to tell a drag from a
    // plain move.
    m_layout->MouseMove(QPoint(x, y));
    ShowLayout();
}

void TFrmStandardRegIc::ImgMMouseUp(MouseButton button, int x, int y)
{
    if (button != MouseButton::Left)
        return;
    m_layout->MouseUp(QPoint(x, y));
    ShowLayout();
}

void TFrmStandardRegIc::ImgMClick()
{
    // The click carries no position. It comes after the press and before the release, and the
    // layout has to rely on what it kept from the earlier events.
    m_layout->Click();
    ShowLayout();
}

// Serves all frames bound by BindFrame, not just FraBody.
void TFrmStandardRegIc::FraBodyMouseUp(TFrameModel &frame)
{
    m_layout->FrameMouseUp(frame);
    ShowLayout();
}

void TFrmStandardRegIc::BtnSelectClick(int tool)
{
    PanTools->setProperty("Tag", tool);
    m_layout->Tool = tool;
    // Choosing a tool drops the selection. This also happens on a click on the tool already
    // active, because idClicked fires then too.
    m_layout->DeselectAll();
    ShowLayout();
}

void TFrmStandardRegIc::BtnGenClick()
{
    // The range of SpeM keeps the count between 1 and 200.
    m_layout->AddRepeatedWindows(SpeM->value());
    ShowLayout();
}

void TFrmStandardRegIc::BtnDelSelectedClick()
{
    m_layout->DeleteSelected();
    ShowLayout();
}

void TFrmStandardRegIc::BtnRotateWholeClick()
{
    m_layout->RotateSelected(SpeAngle->value());
    ShowLayout();
}

void TFrmStandardRegIc::BtnConfirmClick()
{
    // The displayed picture is the registration picture itself: nothing draws into it here.
    accept();
}

void TFrmStandardRegIc::BtnCancelClick()
{
    // Only ends the dialog with the rejected result. The frames are not put back here, so a caller
    // must go by the result.
    reject();
}

bool TFrmStandardRegIc::FormKeyDown(QKeyEvent *event)
{
    // The base form gets the key first, and a key it uses does not reach the layout.
    if (TBaseForm::FormKeyDown(event))
        return true;
    const Qt::KeyboardModifiers modifiers = event->modifiers();
    const bool used = m_layout->KeyDown(event->key(), modifiers.testFlag(Qt::ShiftModifier),
                                        modifiers.testFlag(Qt::ControlModifier));
    // Refreshes even if the layout did not use the key; the return value alone tells the caller
    // whether to pass it on.
    ShowLayout();
    return used;
}

void TFrmStandardRegIc::keyPressEvent(QKeyEvent *event)
{
    if (!FormKeyDown(event))
        TBaseForm::keyPressEvent(event);
}

// Returns the frames in panel order and leaves out hidden ones and those of another type. The
// pointers still belong to the panel, so they must not be deleted or kept beyond the life of the
// dialog.
std::vector<Tmyframe *> TFrmStandardRegIc::VisibleFrames() const
{
    std::vector<Tmyframe *> frames;
    TFramePanel &panel = PanM->Panel();
    for (int i = 0; i < panel.Count(); ++i)
        if (auto *frame = dynamic_cast<Tmyframe *>(&panel.At(i)); frame && frame->Visible)
            frames.push_back(frame);
    return frames;
}
