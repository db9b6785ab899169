/*
 * Runs the modeless window that shifts, copies, turns or deletes components of the current side.
 * The range is the overview's frame SltXzk, the mark under the camera or everything; the shift is
 * typed in or comes from two points taken in the camera field. Button3Click has to take the start
 * point first, because Button4Click refuses to work without its picture. BtnConfirmClick then
 * settles the range through ComputeRoi and leaves the data changes to RoiOps. SltXzk and MarkBox
 * belong to other windows: FormShow borrows them and closeEvent gives them back.
 */
#include "editor/FrmMiniatureRange.h"

#include "editor/FrameCanvas.h"
#include "editor/FrmAoiFov.h"
#include "editor/FrmAoiFovMarkBox.h"
#include "editor/FrmMiniature.h"
#include "editor/MiniatureState.h"
#include "editor/MyFrame.h"
#include "foundation/CameraMotion.h"
#include "foundation/PublicFunc.h"
#include "foundation/core/Dialogs.h"
#include "foundation/core/UiPump.h"
#include "foundation/store/MarkSearch.h"
#include "foundation/store/SideDataManage.h"
#include "foundation/store/StoreState.h"
#include "foundation/store/dsNcCompM.h"
#include "machine/devices/MachineState.h"
#include "machine/devices/Motion.h"
#include "vision/PictureCodecs.h"
#include "vision/WindowCutting.h"
#include "vision/Zbzh.h"

#include <QAction>
#include <QApplication>
#include <QButtonGroup>
#include <QCloseEvent>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QThread>
#include <QVBoxLayout>

#include <cmath>

using namespace RoiOps;

namespace {

constexpr int kPictureSize = 120;
constexpr int kCrossWindow = 80; // pixels of the window around a chosen frame or the field centre

QString Msg(const char *id)
{
    return gPublicFunc.GetMsgText(QString::fromLatin1(id));
}

// Rounds halves to the even neighbour in the default rounding mode: 2.5 gives 2 and 3.5 gives 4.
int Rounded(double value)
{
    return static_cast<int>(std::nearbyint(value));
}

// Reads the table position in mm (mode 2). Without a motion device the position is 0, 0.
void TablePosition(double &x, double &y)
{
    x = 0;
    y = 0;
    if (gMotion)
        gMotion->GetXY(2, x, y);
}

// A window of width x height pixels around (cx, cy) of the current field picture, plus margin mm on
// each side, at the machine's resolution.
Bitmap24 CutFromField(int width, int height, double cx, double cy, double margin)
{
    double ppmX = 0, ppmY = 0, lensAngle = 0;
    CalibratedResolution(ppmX, ppmY, lensAngle);
    Bitmap24 window;
    // Works on the picture grabbed last, so a caller that needs the present view has to grab
    // first. Without a picture the result is empty, which SetPicture shows as a cleared label.
    const Bitmap24 &field = CameraMotion::GrabBitmap();
    if (field.IsEmpty())
        return window;
    // The lens angle goes in with its sign reversed to take the tilt of the camera out of the
    // window. Nominal and calibrated resolution are both passed, because the two can differ.
    CutComponentWindowSmoothed(field, window, 0, -lensAngle, width, height, cx, cy, margin, margin,
                               gPixelsPerMm.load(), ppmX, ppmY, 0);
    return window;
}

// The box belongs to the camera field window and is null while that does not exist, so callers
// test it each time and keep no pointer.
Tmyframe *MarkBox()
{
    return gFrmAoiFov ? gFrmAoiFov->MarkBox : nullptr;
}

} // namespace

TFrmMiniatureRange::TFrmMiniatureRange(QWidget *parent) : TBaseForm(parent)
{
    setObjectName(QStringLiteral("FrmMiniatureRange"));
    setWindowTitle(QStringLiteral("ROI Operation"));
    setModal(false);
    // The window deletes itself when it closes, so a pointer obtained from Open must not be used
    // after that.
    setAttribute(Qt::WA_DeleteOnClose);

    auto button = [this](const char *name, const QString &caption) {
        auto *b = new QPushButton(caption, this);
        b->setObjectName(QString::fromLatin1(name));
        // Keeps the Enter key in an offset field from pressing one of the buttons.
        b->setAutoDefault(false);
        return b;
    };
    auto picture = [this](const char *name) {
        auto *l = new QLabel(this);
        l->setObjectName(QString::fromLatin1(name));
        l->setFixedSize(kPictureSize, kPictureSize);
        l->setFrameShape(QFrame::Box);
        l->setAlignment(Qt::AlignCenter);
        return l;
    };

    auto *root = new QVBoxLayout(this);
    auto *groups = new QHBoxLayout;
    // The order of the captions in the four groups is part of the logic: Area, Function, Way and
    // Pitch cast the index of the checked button to their enum. A caption inserted or moved
    // without the same change in the enum would run another function than the one shown.
    RGArea = NewRadioGroup("RGArea", QStringLiteral("ROI"),
                           {QStringLiteral("Operate the data inside the ROI"),
                            QStringLiteral("Operate all data of the current Mark"),
                            QStringLiteral("Operate all data")});
    RGFunction = NewRadioGroup("RGFunction", QStringLiteral("Function Option"),
                               {QStringLiteral("Offset"), QStringLiteral("Copy , Paste"),
                                QStringLiteral("Delete"), QStringLiteral("Delete components out of  ROI")});
    groups->addWidget(RGArea);
    groups->addWidget(RGFunction);
    root->addLayout(groups);

    PanOption = new QWidget(this);
    PanOption->setObjectName(QStringLiteral("PanOption"));
    auto *option = new QVBoxLayout(PanOption);
    option->setContentsMargins(0, 0, 0, 0);
    auto *optionGroups = new QHBoxLayout;
    RGWay = NewRadioGroup("RGWay", QString(),
                          {QStringLiteral("Coordinate  movement"),
                           QStringLiteral("Coordinate  rotates  by 90 degree"),
                           QStringLiteral("Coordinate  rotates  by 180 degree"),
                           QStringLiteral("Coordinate  rotates  by 270 degree")});
    RGPitch = NewRadioGroup(
        "RGPitch", QStringLiteral("Auto Locate when Offset and Copy"),
        {QStringLiteral("Locate image"), QStringLiteral("Locate by cross"), QStringLiteral("Input data")});
    optionGroups->addWidget(RGWay);
    optionGroups->addWidget(RGPitch);
    option->addLayout(optionGroups);

    GBInput = new QGroupBox(QStringLiteral("Offset(mm)"), PanOption);
    GBInput->setObjectName(QStringLiteral("GBInput"));
    auto *input = new QHBoxLayout(GBInput);
    edit1 = new QLineEdit(QStringLiteral("0"), GBInput);
    edit1->setObjectName(QStringLiteral("edit1"));
    Edit2 = new QLineEdit(QStringLiteral("0"), GBInput);
    Edit2->setObjectName(QStringLiteral("Edit2"));
    input->addWidget(new QLabel(QStringLiteral("X Offset"), GBInput));
    input->addWidget(edit1);
    input->addWidget(new QLabel(QStringLiteral("Y Offset"), GBInput));
    input->addWidget(Edit2);
    option->addWidget(GBInput);

    GBPic = new QGroupBox(PanOption);
    GBPic->setObjectName(QStringLiteral("GBPic"));
    auto *pics = new QHBoxLayout(GBPic);
    Button3 = button("Button3", QStringLiteral("Cofirm Start Piont"));
    Button4 = button("Button4", QStringLiteral("Confrim End Point"));
    Image1 = picture("Image1");
    Image2 = picture("Image2");
    auto *startColumn = new QVBoxLayout;
    startColumn->addWidget(Button3);
    startColumn->addWidget(Image1);
    auto *endColumn = new QVBoxLayout;
    endColumn->addWidget(Button4);
    endColumn->addWidget(Image2);
    pics->addLayout(startColumn);
    pics->addLayout(endColumn);
    option->addWidget(GBPic);
    root->addWidget(PanOption);

    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    BtnConfirm = button("BtnConfirm", QStringLiteral("Yes"));
    BtnCancel = button("BtnCancel", QStringLiteral("Cancel"));
    buttons->addWidget(BtnConfirm);
    buttons->addWidget(BtnCancel);
    root->addLayout(buttons);

    SetItemIndex(RGArea, 0);
    SetItemIndex(RGFunction, 0);
    SetItemIndex(RGWay, 0);
    SetItemIndex(RGPitch, 0);

    // One handler serves all four groups, since each choice can change which controls and which
    // frame apply. idClicked comes from clicks and not from setChecked, so SetItemIndex can be
    // called inside the handler without starting it again.
    for (QGroupBox *group : {RGArea, RGFunction, RGWay, RGPitch})
        connect(group->findChild<QButtonGroup *>(), &QButtonGroup::idClicked, this,
                [this] { RGPitchClick(); });
    // A label has no clicked signal, so its mouse release is caught in eventFilter.
    for (QLabel *label : {Image1, Image2})
        label->installEventFilter(this);
    connect(Button3, &QPushButton::clicked, this, &TFrmMiniatureRange::Button3Click);
    connect(Button4, &QPushButton::clicked, this, &TFrmMiniatureRange::Button4Click);
    connect(BtnConfirm, &QPushButton::clicked, this, &TFrmMiniatureRange::BtnConfirmClick);
    connect(BtnCancel, &QPushButton::clicked, this, &TFrmMiniatureRange::BtnCancelClick);
}

TFrmMiniatureRange::~TFrmMiniatureRange() = default;

// Opens the window, or returns null when no program is open, the mark is not corrected or such a
// window is already visible. An open window is recognised by its object name, so the name set in
// the constructor has to stay the same as the one compared here.
TFrmMiniatureRange *TFrmMiniatureRange::Open(QWidget *parent)
{
    if (!gProgramOpen.load() || !gPublicFunc.EnsureMarkCorrected())
        return nullptr;
    for (QWidget *w : QApplication::topLevelWidgets()) {
        if (w->objectName() == QLatin1String("FrmMiniatureRange") && w->isVisible())
            return nullptr;
    }
    auto *form = new TFrmMiniatureRange(parent);
    form->show();
    return form;
}

QGroupBox *TFrmMiniatureRange::NewRadioGroup(const char *name, const QString &caption,
                                             const QStringList &items)
{
    auto *group = new QGroupBox(caption, this);
    group->setObjectName(QString::fromLatin1(name));
    auto *layout = new QVBoxLayout(group);
    // The button group is made a child of the box, which is how ItemIndex, SetItemIndex and the
    // constructor find it again. Button ids are the positions of the captions, from 0.
    auto *buttons = new QButtonGroup(group);
    for (int i = 0; i < items.size(); ++i) {
        auto *radio = new QRadioButton(items[i], group);
        radio->setObjectName(QString::fromLatin1(name) + QString::number(i));
        buttons->addButton(radio, i);
        layout->addWidget(radio);
    }
    return group;
}

// Gives -1 for a null group or when no button is checked.
int TFrmMiniatureRange::ItemIndex(const QGroupBox *group) const
{
    const auto *buttons = group ? group->findChild<QButtonGroup *>() : nullptr;
    return buttons ? buttons->checkedId() : -1;
}

void TFrmMiniatureRange::SetItemIndex(QGroupBox *group, int index)
{
    auto *buttons = group ? group->findChild<QButtonGroup *>() : nullptr;
    if (QAbstractButton *b = buttons ? buttons->button(index) : nullptr)
        b->setChecked(true);
}

RoiArea TFrmMiniatureRange::Area() const
{
    // The lower limit of 0 turns "nothing checked" (-1) into the first choice, so the cast does
    // not get a negative value. The three readers below do the same.
    return static_cast<RoiArea>(std::max(0, ItemIndex(RGArea)));
}
RoiFunction TFrmMiniatureRange::Function() const
{
    return static_cast<RoiFunction>(std::max(0, ItemIndex(RGFunction)));
}
RoiWay TFrmMiniatureRange::Way() const
{
    return static_cast<RoiWay>(std::max(0, ItemIndex(RGWay)));
}
RoiPitch TFrmMiniatureRange::Pitch() const
{
    return static_cast<RoiPitch>(std::max(0, ItemIndex(RGPitch)));
}

// Keeps the picture in full size in store and shows a scaled copy on the label; matching and
// cutting use the stored one. An empty picture clears both, and OffsetOrCopy takes an empty store
// as a point that has not been chosen.
void TFrmMiniatureRange::SetPicture(QLabel *label, Bitmap24 &store, const Bitmap24 &picture)
{
    store = picture;
    if (picture.IsEmpty()) {
        label->clear();
        return;
    }
    label->setPixmap(QPixmap::fromImage(ToQImage(picture))
                         .scaled(label->size(), Qt::KeepAspectRatio, Qt::SmoothTransformation));
}

void TFrmMiniatureRange::FormShow()
{
    TBaseForm::FormShow();
    double x = 0, y = 0;
    TablePosition(x, y);
    // The mark is looked up once, at the table position on showing. A negative result brings a
    // warning, but the window still opens; ConfirmRefusal gets the value later and decides with
    // it.
    m_currentMark = gSideDataManage ? gSideDataManage->FindMarkContaining(-1, x, y, 1, 1) : -1;
    if (m_currentMark < 0)
        gPublicFunc.ShowDialog(Msg("S2452"), kDialogWarning);
    // Has to come before PlaceRoiFrame, which reads the chosen range to find the frame's place.
    SetItemIndex(RGArea, static_cast<int>(RoiArea::CurrentMark));
    if (gFrmMiniature && gFrmMiniature->SltXzk) {
        Tmyframe &frame = *gFrmMiniature->SltXzk;
        // Remembers the enabled state on the first showing only. PlaceRoiFrame disables the frame,
        // so reading it again on a second showing would store false and closeEvent would leave the
        // overview's frame disabled.
        if (!m_frameTaken)
            m_frameWasEnabled = frame.Enabled;
        m_frameTaken = true;
        // The overview's own mouse handlers stay on the frame.
        frame.WriteFx(0);
        frame.WriteFxenabled(false);
        frame.WriteJx(false);
        frame.CanMoveYn = true;
        frame.WriteFocusMode(0);
        frame.WriteFrameboxSize(8);
        PlaceRoiFrame();
        frame.Visible = true;
        frame.BringToFront();
        frame.Repaint();
    }
    if (Tmyframe *box = MarkBox()) {
        box->Left = Rounded(gCameraWidth.load() / 2.0);
        box->Top = Rounded(gCameraHeight.load() / 2.0);
        box->Repaint();
    }
    UpdateControls();
    if (QAction *realTime = MainWindowAction("ActOtherShowPicRealTime"))
        realTime->setChecked(false);
}

void TFrmMiniatureRange::UpdateControls()
{
    // Which controls fit together is decided in RoiOps; here the answer is only applied. It may
    // name another pitch than the chosen one, in which case the radio button is moved to match
    // before the parts are shown or hidden.
    const RoiControls c = RoiOps::UpdateControls(Function(), Way(), Pitch());
    if (c.Pitch != Pitch())
        SetItemIndex(RGPitch, static_cast<int>(c.Pitch));
    PanOption->setVisible(c.OptionsVisible);
    GBInput->setVisible(c.InputVisible);
    GBPic->setVisible(c.PictureVisible);
    if (Tmyframe *box = MarkBox()) {
        box->Visible = c.MarkBoxVisible;
        if (c.MarkBoxVisible)
            box->BringToFront();
        box->Repaint();
    }
}

void TFrmMiniatureRange::PlaceRoiFrame()
{
    if (!gFrmMiniature || !gFrmMiniature->SltXzk || !gSideDataManage)
        return;
    Tmyframe &frame = *gFrmMiniature->SltXzk;
    const double s = gMiniatureScale;
    // Height of the side in picture pixels, kept in a member because ComputeRoi needs the same
    // value to turn the frame back into side coordinates. A side of 150 mm at 4 pixels per mm
    // gives 600.
    m_sideHeight = Rounded(gSideDataManage->PcbHeightMm * s);
    // The frame lives on the scrolled picture itself, so its place needs no scroll correction.
    RoiFrame place;
    // When no place can be worked out for the range, the frame stays where it is.
    if (RoiOps::PlaceRoiFrame(*gSideDataManage, Area(), m_currentMark, s, m_sideHeight, place)) {
        frame.Left = place.Left;
        frame.Top = place.Top;
        frame.WriteWidth1(place.Width1);
        frame.WriteHeight1(place.Height1);
    }
    // For a computed range the frame is only a display. RGPitchClick enables it again once the
    // range inside the frame is chosen.
    frame.Enabled = false;
    frame.Repaint();
    frame.Canvas().update();
}

void TFrmMiniatureRange::RGPitchClick()
{
    // For the mark and for all data the frame is placed anew. For the range inside the frame it is
    // left where it stands, so a frame the user has drawn is not lost when another option is
    // clicked.
    if (Area() != RoiArea::InsideRoi) {
        PlaceRoiFrame();
    } else if (gFrmMiniature && gFrmMiniature->SltXzk) {
        gFrmMiniature->SltXzk->Enabled = true;
        gFrmMiniature->SltXzk->Repaint();
    }
    UpdateControls();
}

bool TFrmMiniatureRange::eventFilter(QObject *watched, QEvent *event)
{
    // A click on a picture refreshes the controls like a click on an option. The event still goes
    // on to the base class, so the label handles it as usual.
    if ((watched == Image1 || watched == Image2) && event->type() == QEvent::MouseButtonRelease)
        RGPitchClick();
    return TBaseForm::eventFilter(watched, event);
}

// Takes the start point: grabs the field, finds the pixel meant, turns it into side coordinates
// with their mark, and keeps the picture around it. Without a corrected mark the old start picture
// is dropped, so a stale point cannot be used.
void TFrmMiniatureRange::Button3Click()
{
    if (!gPublicFunc.EnsureMarkCorrected()) {
        SetPicture(Image1, m_image1, Bitmap24());
        return;
    }
    // Lives until the method returns, so the live display stays off from the grab to the cutting
    // of the picture.
    RealTimeDisplayOff realTime;
    QThread::msleep(100);
    UiPump::ProcessPendingMessages();
    gPublicFunc.GrabToFovView(200, 1);
    double tx = 0, ty = 0;
    // The pixels of the grabbed picture are converted with this position, so the table must not
    // move between the grab and this line.
    TablePosition(tx, ty);
    double px = 0, py = 0;
    int width = kCrossWindow, height = kCrossWindow;
    if (Pitch() == RoiPitch::LocateImage) {
        const Tmyframe *box = MarkBox();
        if (!box)
            return;
        // With image location the point is the middle of the mark box, and the box also sets the
        // size of the picture: a box at 300 that is 81 wide gives 340.5.
        px = box->Left + box->width1() / 2.0;
        py = box->Top + box->height1() / 2.0;
        width = box->width1();
        height = box->height1();
    } else {
        const TFrameModel *chosen = nullptr;
        if (gFrmAoiFov) {
            TFramePanel &panel = gFrmAoiFov->FramePanel();
            // Searches from the last frame to the first and stops at the first focused body, so of
            // several focused frames the one latest in the panel is used.
            for (int i = panel.Count() - 1; i >= 0 && !chosen; --i) {
                const TFrameModel &f = panel.At(i);
                if (f.FocusMode() > 0 && f.IsBody)
                    chosen = &f;
            }
        }
        if (!chosen) {
            gPublicFunc.ShowDialog(Msg("S2457"), kDialogWarning);
            return;
        }
        // Rounded to a whole pixel: Left 100 and Width 35 give 117.5, which becomes 118.
        px = Rounded(chosen->Left + chosen->Width / 2.0);
        py = Rounded(chosen->Top + chosen->Height / 2.0);
    }
    double x = 0, y = 0;
    PixelToMachine(gCameraWidth.load(), gCameraHeight.load(), px, py, tx, ty, x, y);
    if (gSideDataManage)
        PointOfSide(*gSideDataManage, x, y, m_startMark, m_startX, m_startY);
    SetPicture(Image1, m_image1, CutFromField(width, height, px, py, 0));
}

void TFrmMiniatureRange::Button4Click()
{
    if (!gPublicFunc.EnsureMarkCorrected()) {
        SetPicture(Image2, m_image2, Bitmap24());
        return;
    }
    // The end picture is searched for with the start picture, so that one has to exist first.
    if (m_image1.IsEmpty()) {
        gPublicFunc.ShowDialog(Msg("S2130"), kDialogHint);
        return;
    }
    const int camW = gCameraWidth.load(), camH = gCameraHeight.load();
    const double ppm = gPixelsPerMm.load();
    double tx = 0, ty = 0;
    // With the cross the user has driven the table until the point lies in the field centre. The
    // table position is therefore the end point itself, and no search or pixel conversion is
    // needed.
    if (Pitch() == RoiPitch::LocateCross) {
        gPublicFunc.GrabToFovView(200, 1);
        TablePosition(tx, ty);
        if (gSideDataManage)
            PointOfSide(*gSideDataManage, tx, ty, m_endMark, m_endX, m_endY);
        SetPicture(Image2, m_image2, CutFromField(kCrossWindow, kCrossWindow, camW / 2.0, camH / 2.0, 0));
        return;
    }
    Tmyframe *box = MarkBox();
    if (!box)
        return;
    const double cx = box->Left + box->Width / 2.0;
    const double cy = box->Top + box->Height / 2.0;
    Bitmap24 search;
    {
        // The inner block limits the time the live display is off to grabbing and cutting.
        RealTimeDisplayOff realTime;
        UiPump::ProcessPendingMessages();
        gPublicFunc.GrabToFovView(200, 1);
        // The window is the size of the start picture plus 1.5 mm on each side, as room for the
        // search. For a picture 100 pixels wide at 50 pixels per mm that is 100 + 2 x 75 = 250
        // pixels.
        search = CutFromField(m_image1.Width(), m_image1.Height(), cx, cy, 1.5);
    }
    const RoiWay way = Way();
    EndMatch match;
    if (!MatchEndPicture(search, m_image1, way, match)) {
        // Without a match the end picture is emptied, so OffsetOrCopy refuses to run with the end
        // point of an earlier try.
        SetPicture(Image2, m_image2, Bitmap24());
        return;
    }
    SetPicture(Image2, m_image2, match.Shown);
    TablePosition(tx, ty);
    double x = 0, y = 0;
    PixelToMachine(camW, camH, cx, cy, tx, ty, x, y);
    // Moves the box centre by the distance of the match. Picture y runs down and machine y runs
    // up, hence the minus: at 50 pixels per mm, Dx = 25 and Dy = 10 change x by +0.5 and y by -0.2
    // mm.
    x += match.Dx / ppm;
    y -= match.Dy / ppm;
    if (gSideDataManage)
        PointOfSide(*gSideDataManage, x, y, m_endMark, m_endX, m_endY);
    // After a quarter turn the sides of the box change places: a picture of 60 x 40 gives a box 40
    // wide and 60 high.
    const bool quarter = way == RoiWay::Turn90 || way == RoiWay::Turn270;
    const int w = quarter ? m_image2.Height() : m_image2.Width();
    const int h = quarter ? m_image2.Width() : m_image2.Height();
    double px = 0, py = 0;
    // Uses the same table position as the conversion above, so the box lands on the match in the
    // picture still shown.
    MachineToPixel(camW, camH, x, y, tx, ty, px, py);
    box->WriteWidth1(w);
    box->WriteHeight1(h);
    // The size has to be written first, because the box is centred with its new Width and Height.
    box->Left = Rounded(px - box->Width / 2.0);
    box->Top = Rounded(py - box->Height / 2.0);
    box->Visible = true;
    box->BringToFront();
    box->Repaint();
}

// Fills m_range for the run. The mark and all-data ranges need no geometry and succeed at once;
// only the range inside the frame is worked out from SltXzk. False means the user has already been
// told.
bool TFrmMiniatureRange::ComputeRoi()
{
    m_range.Area = Area();
    m_range.CurrentMark = m_currentMark;
    if (m_range.Area != RoiArea::InsideRoi)
        return true;
    RoiFrame frame;
    if (gFrmMiniature && gFrmMiniature->SltXzk) {
        const Tmyframe &f = *gFrmMiniature->SltXzk;
        frame.Left = f.Left;
        frame.Top = f.Top;
        frame.Width1 = f.width1();
        frame.Height1 = f.height1();
    }
    if (!gSideDataManage ||
        !RoiOps::ComputeRoi(*gSideDataManage, frame, gMiniatureScale, m_sideHeight, m_range)) {
        gPublicFunc.ShowDialog(Msg("S2452"), kDialogWarning);
        return false;
    }
    return true;
}

void TFrmMiniatureRange::OffsetOrCopy()
{
    const bool copy = Function() == RoiFunction::Copy;
    const RoiPitch pitch = Pitch();
    RoiMove move;
    move.Way = Way();
    if (pitch == RoiPitch::InputData) {
        bool okX = false, okY = false;
        move.dx = edit1->text().trimmed().toDouble(&okX);
        move.dy = Edit2->text().trimmed().toDouble(&okY);
        if (!okX || !okY) {
            gPublicFunc.ShowTimedMessage(Msg("S2106"));
            return;
        }
    } else {
        if (m_image1.IsEmpty()) {
            gPublicFunc.ShowTimedMessage(Msg("S2107"));
            return;
        }
        if (m_image2.IsEmpty()) {
            gPublicFunc.ShowTimedMessage(Msg("S2108"));
            return;
        }
        move.StartX = m_startX;
        move.StartY = m_startY;
        move.EndX = m_endX;
        move.EndY = m_endY;
        // Only a plain movement is reduced to a distance: from (10, 20) to (60, 25) gives dx = 50
        // and dy = 5. For the turns dx and dy are not set here, and the start and end points go
        // along instead.
        if (move.Way == RoiWay::Movement) {
            move.dx = m_endX - m_startX;
            move.dy = m_endY - m_startY;
        }
    }
    // Worked out before the question, so the user is not asked to confirm a run that has no range.
    if (!ComputeRoi())
        return;
    if (!gPublicFunc.ShowDialog(Msg(copy ? "S2343" : "S2304"), kDialogYesNo))
        return;
    RGFunction->setEnabled(false);
    RGWay->setEnabled(false);
    // Undoes the locking and closes the wait window on every way out. If the run throws, this
    // happens before the handler in BtnConfirmClick shows its error dialog.
    struct Restore
    {
        TFrmMiniatureRange *form;
        ~Restore()
        {
            gPublicFunc.ShowWaitWindow(Msg("S1535"), false);
            form->RGFunction->setEnabled(true);
            form->RGWay->setEnabled(true);
        }
    } restore{this};
    QString suffix;
    if (copy) {
        // A cancelled box leaves the suffix empty: the copies keep their names.
        QString answer;
        if (TheDialogs().InputBox(Msg("S2110"), answer))
            suffix = answer;
    }
    gPublicFunc.ShowWaitWindow(Msg("S1535"), true);
    TSideDataManage &doc = *gSideDataManage;
    const int endMark = doc.FindMarkContaining(-1, m_endX, m_endY, 0.1, 0.1);
    // The end mark is handed over only when the current mark is the range, the points were located
    // by image and a mark was found at the end point. In the other cases it is -1.
    const int fixedMark =
        Area() == RoiArea::CurrentMark && pitch == RoiPitch::LocateImage && endMark >= 0 ? endMark : -1;
    // The run calls back to let waiting messages through, so the windows keep repainting. User
    // clicks get through as well, which is why the function and way groups are disabled above and
    // both buttons in BtnConfirmClick.
    const int done = RoiOps::OffsetOrCopy(doc, m_range, move, copy, suffix, fixedMark,
                                          [] { UiPump::ProcessPendingMessages(); });
    // Closed here so that the result message does not appear beside the wait window; the guard's
    // second call covers the other ways out.
    gPublicFunc.ShowWaitWindow(Msg("S1535"), false);
    gPublicFunc.ShowTimedMessage(QString::number(done) + Msg("S2112"));
}

// With inside true the components of the range are deleted, with false those outside it. Range and
// question come first, so a refusal at either leaves the data untouched.
void TFrmMiniatureRange::DeleteComponents(bool inside)
{
    if (!ComputeRoi())
        return;
    if (!gPublicFunc.ShowDialog(Msg("S2113"), kDialogYesNo))
        return;
    struct Restore
    {
        ~Restore() { gPublicFunc.ShowWaitWindow(Msg("S1535"), false); }
    } restore;
    gPublicFunc.ShowWaitWindow(Msg("S1535"), true);
    const int count =
        RoiOps::DeleteComponents(*gSideDataManage, m_range, inside, [] { UiPump::ProcessPendingMessages(); });
    gPublicFunc.ShowWaitWindow(Msg("S1535"), false);
    gPublicFunc.ShowTimedMessage(QString::number(count) + Msg("S2114"));
}

void TFrmMiniatureRange::BtnConfirmClick()
{
    // The result is the id of a message; an empty one means that this range and function may run
    // together.
    const QString refusal = ConfirmRefusal(Area(), Function(), m_currentMark);
    if (!refusal.isEmpty()) {
        gPublicFunc.ShowDialog(gPublicFunc.GetMsgText(refusal), kDialogWarning);
        return;
    }
    if (!gSideDataManage)
        return;
    // Worked out again from the present scale, because ComputeRoi uses that scale and the height
    // must fit it.
    m_sideHeight = Rounded(gSideDataManage->PcbHeightMm * gMiniatureScale);
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // Messages are handled during the run, so an enabled button could start a second run or close
    // the window in the middle of the first.
    BtnConfirm->setEnabled(false);
    BtnCancel->setEnabled(false);
    try {
        switch (Function()) {
        case RoiFunction::Offset:
        case RoiFunction::Copy:
            OffsetOrCopy();
            break;
        case RoiFunction::Delete:
            DeleteComponents(true);
            break;
        case RoiFunction::DeleteOutside:
            DeleteComponents(false);
            break;
        }
    } catch (...) {
        // The exception ends here, so the lines below still run and bring back cursor and buttons.
        // Changes made before it was thrown are not undone here.
        gPublicFunc.ShowDialog(Msg("S2341"), kDialogError);
    }
    QApplication::restoreOverrideCursor();
    BtnConfirm->setEnabled(true);
    BtnCancel->setEnabled(true);
}

void TFrmMiniatureRange::BtnCancelClick()
{
    close();
}

void TFrmMiniatureRange::closeEvent(QCloseEvent *event)
{
    if (gFrmMiniature && gFrmMiniature->SltXzk) {
        Tmyframe &frame = *gFrmMiniature->SltXzk;
        frame.BringToFront();
        // The overview keeps using its frame after the window is gone.
        if (m_frameTaken)
            frame.Enabled = m_frameWasEnabled;
        frame.Repaint();
    }
    if (Tmyframe *box = MarkBox()) {
        box->Visible = false;
        box->Repaint();
    }
    gPublicFunc.ShowCompFramesInView(false);
    // Components may have been moved, added or deleted, so the overview is drawn anew.
    if (gFrmMiniature)
        gFrmMiniature->DrawMiniature();
    TBaseForm::closeEvent(event);
}
