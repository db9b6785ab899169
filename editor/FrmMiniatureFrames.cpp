// The overview's shield-area and panel-block frames: drawn, moved, resized, turned and deleted over
// the thumbnail and written into tables Shield and Block of the open program.
//
// Frames live on the thumbnail canvas, so their Left and Top are picture coordinates: a frame shown
// at scroll-box position (x, y) with the box scrolled by (h, v) stands at (x + h, y + v) of the
// picture, and x0 = (h + x) / s is x0 = Left / s here.
#include "editor/FrmMiniature.h"

#include "editor/FrameCanvas.h"
#include "editor/MiniatureState.h"
#include "editor/MyFrame.h"
#include "foundation/PublicFunc.h"
#include "foundation/core/Dialogs.h"
#include "foundation/core/Rounding.h"
#include "foundation/store/SideDataManage.h"
#include "foundation/store/dsBlock.h"
#include "foundation/store/dsShield.h"
#include "machine/RunState.h"
#include "vision/PictureCodecs.h"

#include <QAction>
#include <QCheckBox>
#include <QMenu>
#include <QPainter>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QToolButton>

#include <algorithm>
#include <cmath>

namespace {

// In a TColor the low byte is red and the third byte is blue, so this value is yellow; read as an
// RGB number it would be cyan.
constexpr TColor kClYellow = 0x00FFFF;
constexpr double kNewFrameMm = 20.0;

// Rounds halves to the even neighbour, so 2.5 gives 2 and 3.5 gives 4. The mm to pixel conversions
// of the frames here go through it, so a new conversion should use it too or frames may differ by
// one pixel.
int Round(double value)
{
    return RoundHalfEven(value);
}

// The red cross over a frame of width x height pixels, on black.
Bitmap24 CrossPicture(int width, int height)
{
    // An image with a zero side is null and cannot be painted on, so a frame that rounds to 0
    // pixels still gets a picture of at least 1 x 1.
    QImage image(std::max(1, width), std::max(1, height), QImage::Format_RGB888);
    image.fill(Qt::black);
    QPainter painter(&image);
    painter.setPen(Qt::red);
    // The end points lie one pixel beyond the last column and row; the painter clips what falls
    // outside the image.
    painter.drawLine(0, 0, width, height);
    painter.drawLine(width, 0, 0, height);
    // Painting has to end before the image is read for the conversion.
    painter.end();
    return FromQImage(image);
}

// Frees the frames and empties the list, so no pointer to a freed frame stays behind. Null slots
// are skipped (slot 0 of the block list is one); frames that were only hidden by a delete are
// freed here as well.
void FreeFrames(std::vector<Tmyframe *> &frames)
{
    for (Tmyframe *frame : frames)
        if (frame)
            frame->Free();
    frames.clear();
}

} // namespace

void TFrmMiniature::ConnectFrameControls()
{
    // The box is ticked before ShowShieldFrames first reads it. Its clicked signal comes from user
    // clicks and not from setChecked, so this line draws nothing.
    CDispShield->setChecked(true);
    PopupMenu1 = new QMenu(this);
    PopupMenu1->setObjectName(QStringLiteral("PopupMenu1"));
    N1 = PopupMenu1->addAction(QStringLiteral("删除"));
    N1->setObjectName(QStringLiteral("N1"));
    connect(N1, &QAction::triggered, this, &TFrmMiniature::N1Click);
    connect(BtnAddShield, &QToolButton::clicked, this, &TFrmMiniature::BtnAddShieldClick);
    connect(CDispShield, &QCheckBox::clicked, this, &TFrmMiniature::CDispShieldClick);
    // Works on a copy of the bindings, replaces one entry and sets the whole back, so the other
    // entries stay as they were. The lambda looks at gFrmMiniature when it is called instead of
    // capturing this; without an overview the entry found here earlier runs in its place.
    SideDataBindings bindings = TheSideDataBindings();
    bindings.FreeShieldFrames = [previous = bindings.FreeShieldFrames] {
        if (gFrmMiniature)
            gFrmMiniature->ClearShieldFrames();
        else if (previous)
            previous();
    };
    SetSideDataBindings(std::move(bindings));
}

void TFrmMiniature::ScrollOffsets(int &h, int &v) const
{
    h = SbxMiniature->horizontalScrollBar()->value();
    v = SbxMiniature->verticalScrollBar()->value();
}

// ---- Shield areas ----

Tmyframe *TFrmMiniature::NewShieldFrame(int index)
{
    Tmyframe *frame = Tmyframe::Create(*PanImage);
    frame->SetName(QStringLiteral("fShield%1").arg(index));
    // The frame's number ties it to its Shield row: ShieldFrameMouseUp and N1Click find the row by
    // SID = CompId.
    frame->CompId = index;
    frame->PopupMenu = PopupMenu1;
    frame->OnMouseUp = [this, frame](QObject &, MouseButton, ShiftState, int, int) { ShieldFrameMouseUp(*frame); };
    frame->WriteJx(false);
    frame->WriteFx(0);
    frame->WriteFxenabled(false);
    return frame;
}

namespace {

// Draws the cross for the size the frame has now, so the size must be set first and the cross
// given anew after a size change.
void GiveCross(Tmyframe &frame)
{
    frame.WriteBitmap(CrossPicture(frame.width1(), frame.height1()));
    frame.WriteBitmapEnabled(true);
}

// The area of a Shield row in picture pixels (smaller and larger of each pair).
QRect ShieldRectOnPicture(const TdsShield &shields, double s, int pictureHeight)
{
    double x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    shields.GetRect(x0, y0, x1, y1);
    // Side y runs up while picture y runs down, so the larger y gives the top edge. With s = 2, a
    // picture 600 high and y from 10 to 30, the top is 600 - 60 = 540 and the height 40, which
    // ends at 580 = 600 - 20.
    return QRect(Round(std::min(x0, x1) * s), pictureHeight - Round(std::max(y0, y1) * s),
                 Round(std::abs(x1 - x0) * s), Round(std::abs(y1 - y0) * s));
}

void PlaceShield(Tmyframe &frame, const QRect &area)
{
    frame.WriteWidth1(area.width());
    frame.WriteHeight1(area.height());
    frame.Left = area.left();
    frame.Top = area.top();
    GiveCross(frame);
}

} // namespace

void TFrmMiniature::BtnAddShieldClick()
{
    if (gTestRunning.load() || !gProgramOpen.load() || !gdsShield || gMiniatureScale <= 0)
        return;
    if (!gPublicFunc.ShowDialog(gPublicFunc.GetMsgText(QStringLiteral("S2506")), kDialogYesNo))
        return;
    const double s = gMiniatureScale;
    // The new SID is the next index of the list. Deleted frames stay in the list, so the index of
    // a frame deleted since the list was built is not handed out again.
    const int n = static_cast<int>(m_shieldFrames.size());
    Tmyframe *frame = NewShieldFrame(n);
    m_shieldFrames.push_back(frame);
    // The scale is in pixels per mm: at s = 4 the new area of 20 mm is 80 pixels wide and high.
    const int side = Round(s * kNewFrameMm);
    frame->WriteWidth1(side);
    frame->WriteHeight1(side);
    int h = 0, v = 0;
    ScrollOffsets(h, v);
    frame->Left = Round(ImgScale->Width / 2.0) + h;
    frame->Top = Round(ImgScale->Height / 2.0) + v;
    GiveCross(*frame);
    gdsShield->Append();
    gdsShield->SetSID(n);
    gdsShield->SetSideName(m_sideLetter);
    const double H = ImgScale->Height;
    // Back from picture pixels to side mm, lower edge before upper edge. With H = 600, s = 4, Top
    // = 200 and a height of 80, y runs from (600 - 280) / 4 = 80 to (600 - 200) / 4 = 100.
    gdsShield->SetRect(frame->Left / s, (H - frame->Top - frame->height1()) / s, (frame->Left + frame->width1()) / s,
                       (H - frame->Top) / s);
    gdsShield->Post();
    PanImage->update();
}

// Stores the place and size of a shield frame once the mouse button is released. The table may
// stand on another row, so the frame's own row is looked up first; if it is not found, nothing is
// written.
void TFrmMiniature::ShieldFrameMouseUp(Tmyframe &frame)
{
    if (!gdsShield || !gdsShield->HasRecords() || gMiniatureScale <= 0)
        return;
    int sid = -1;
    gdsShield->GetSID(sid);
    if (sid != frame.CompId && !gdsShield->Locate(QStringLiteral("SID"), frame.CompId))
        return;
    const double s = gMiniatureScale, H = ImgScale->Height;
    gdsShield->Edit();
    gdsShield->SetRect(frame.Left / s, (H - frame.Top - frame.height1()) / s, (frame.Left + frame.width1()) / s,
                       (H - frame.Top) / s);
    gdsShield->Post();
}

// Deletes the first frame in the list that has the focus, with its row, and stops there: one frame
// for each click. The frame is hidden and not taken out of the list, because removing it would
// shift the later frames away from their SID.
void TFrmMiniature::N1Click()
{
    for (Tmyframe *frame : m_shieldFrames) {
        if (!frame || frame->FocusMode() <= 0)
            continue;
        if (gdsShield && gdsShield->HasRecords() && gdsShield->Locate(QStringLiteral("SID"), frame->CompId))
            gdsShield->Delete();
        // The search above tests the focus and not the visibility, so a hidden frame that kept its
        // focus would be picked again by the next delete.
        frame->WriteFocusMode(0);
        frame->Visible = false;
        PanImage->update();
        return;
    }
}

void TFrmMiniature::ClearShieldFrames()
{
    FreeFrames(m_shieldFrames);
    PanImage->update();
}

void TFrmMiniature::ShowShieldFrames()
{
    // Clearing comes before the checks, so unticking the box or having no side also removes the
    // frames already shown.
    ClearShieldFrames();
    if (!gProgramOpen.load() || !gdsShield || m_sideLetter.isEmpty() || !CDispShield->isChecked() ||
        gMiniatureScale <= 0)
        return;
    // The filter stays set after the return, so later walks such as RelayoutShieldFrames see the
    // rows of this side only.
    gdsShield->SetFilter(QStringLiteral("SideName='%1'").arg(m_sideLetter));
    if (!gdsShield->HasRecords())
        return;
    m_shieldFrames.reserve(static_cast<size_t>(gdsShield->RecordCount()));
    int n = 0;
    for (gdsShield->First(); !gdsShield->Eof(); gdsShield->Next(), ++n) {
        const QRect area = ShieldRectOnPicture(*gdsShield, gMiniatureScale, ImgScale->Height);
        gdsShield->Edit();
        // Rows are renumbered from 0 in table order, so that SID equals the index in
        // m_shieldFrames: rows with SID 3 and 7 become 0 and 1.
        gdsShield->SetSID(n);
        gdsShield->Post();
        Tmyframe *frame = NewShieldFrame(n);
        m_shieldFrames.push_back(frame);
        PlaceShield(*frame, area);
    }
    PanImage->update();
}

// Places the existing frames again from the mm values in the table, for instance after a change of
// scale. Since the old pixel places are not used, rounding errors do not add up. Rows whose SID
// has no frame are skipped, and the row that was current before is not restored.
void TFrmMiniature::RelayoutShieldFrames()
{
    if (!gProgramOpen.load() || !gdsShield || !gdsShield->HasRecords() || m_shieldFrames.empty() ||
        gMiniatureScale <= 0)
        return;
    for (gdsShield->First(); !gdsShield->Eof(); gdsShield->Next()) {
        int sid = -1;
        gdsShield->GetSID(sid);
        if (sid < 0 || sid >= static_cast<int>(m_shieldFrames.size()) || !m_shieldFrames[sid])
            continue;
        PlaceShield(*m_shieldFrames[sid], ShieldRectOnPicture(*gdsShield, gMiniatureScale, ImgScale->Height));
    }
    PanImage->update();
}

// ---- Panel blocks ----

namespace {

// Sets the flag for the length of a scope, early returns included. The destructor writes false and
// not the earlier value, so two of them must not be nested: the inner one would end the protection
// of the outer one.
struct EditingFlag
{
    explicit EditingFlag(bool &flag) : m_flag(flag) { m_flag = true; }
    ~EditingFlag() { m_flag = false; }
    bool &m_flag;
};

} // namespace

Tmyframe *TFrmMiniature::NewBlockFrame(int index)
{
    Tmyframe *frame = Tmyframe::Create(*PanImage);
    frame->SetName(QStringLiteral("fBlock%1").arg(index));
    // StoreBlockFrame reads this number back as the BlockID of the row to write.
    frame->setProperty("Tag", index);
    frame->CompId = index;
    frame->IsBody = true;
    frame->WriteFrameWidth(1);
    frame->WriteJx(false);
    frame->WriteFxenabled(false);
    frame->OnMouseUp = [this, frame](QObject &, MouseButton, ShiftState, int, int) { BlockFrameMouseUp(*frame); };
    return frame;
}

// Sizes and places the frame of the current Block row.
void TFrmMiniature::PlaceBlockFrame(Tmyframe &frame)
{
    const double s = gMiniatureScale;
    double x0 = 0, x1 = 0, y0 = 0, y1 = 0, w1 = 0, h1 = 0;
    int angle = 0;
    gdsBlock->GetRectAngle(x0, x1, y0, y1, angle);
    gdsBlock->GetWidth1Height1(w1, h1);
    // For a turned block the size of the frame itself is kept apart from its rectangle, so it
    // comes from Width1 and Height1. At angle 0 the rectangle gives the size, and those two fields
    // are not used.
    if (angle != 0) {
        frame.WriteFx(angle);
        frame.WriteWidth1(Round(w1 * s));
        frame.WriteHeight1(Round(h1 * s));
    } else {
        frame.WriteFx(0);
        frame.WriteWidth1(Round(std::abs(x1 - x0) * s));
        frame.WriteHeight1(Round(std::abs(y1 - y0) * s));
    }
    // y1 is the upper edge: with a picture 600 high, s = 4 and y1 = 100 the frame starts at 600 -
    // 400 = 200.
    frame.Top = ImgScale->Height - Round(y1 * s);
    frame.Left = Round(x0 * s);
}

// Writes the frame's rectangle into the Block row being edited.
void TFrmMiniature::WriteBlockRect(const Tmyframe &frame)
{
    // The row must already be in Append or Edit, and the caller posts it. SetRectAngle takes both
    // x values and then both y values, unlike SetRect of the shields, which takes x and y in turn.
    const double s = gMiniatureScale, H = ImgScale->Height;
    if (frame.Fx() == 0) {
        const double x0 = frame.Left / s, y1 = (H - frame.Top) / s;
        gdsBlock->SetRectAngle(x0, x0 + frame.width1() / s, y1 - frame.height1() / s, y1, 0);
    } else {
        // A turned frame stores its outer Width and Height as the rectangle and its own width1 and
        // height1 separately; PlaceBlockFrame needs both to rebuild it.
        gdsBlock->SetRectAngle(frame.Left / s, (frame.Left + frame.Width) / s, (H - frame.Top - frame.Height) / s,
                               (H - frame.Top) / s, frame.Fx());
        gdsBlock->SetWidth1Height1(frame.width1() / s, frame.height1() / s);
    }
}

void TFrmMiniature::ClearBlockFrames()
{
    FreeFrames(m_blockFrames);
    PanImage->update();
}

void TFrmMiniature::ShowBlockFrames()
{
    ClearBlockFrames();
    if (!gdsBlock || !gdsBlock->HasRecords() || gMiniatureScale <= 0)
        return;
    // While the flag is set HighlightCurrentBlock returns at once, so the walk and the writes
    // below do not move the focus between half-built frames.
    EditingFlag editing(m_blockEditing);
    // One slot more than there are rows, because BlockID starts at 1 and slot 0 stays null. Three
    // rows give four slots and the numbers 1 to 3, written back into the rows below.
    m_blockFrames.assign(static_cast<size_t>(gdsBlock->RecordCount()) + 1, nullptr);
    int n = 1;
    for (gdsBlock->First(); !gdsBlock->Eof() && n < static_cast<int>(m_blockFrames.size()); gdsBlock->Next(), ++n) {
        gdsBlock->Edit();
        gdsBlock->SetBlockID(n);
        gdsBlock->Post();
        Tmyframe *frame = NewBlockFrame(n);
        m_blockFrames[static_cast<size_t>(n)] = frame;
        PlaceBlockFrame(*frame);
    }
    PanImage->update();
}

// Adds an unturned block in the next free slot. It takes the size of frame index if there is one,
// otherwise 20 x 20 mm, and its row is appended with the same number.
void TFrmMiniature::AddBlockFrame(int index)
{
    if (!gdsBlock || !gdsBlock->Active() || gMiniatureScale <= 0)
        return;
    const double s = gMiniatureScale;
    // An empty list also starts at 1, to leave slot 0 unused; a list with slots 0 to 3 gives 4.
    const int n = m_blockFrames.size() > 1 ? static_cast<int>(m_blockFrames.size()) : 1;
    m_blockFrames.resize(static_cast<size_t>(n) + 1, nullptr);
    Tmyframe *frame = NewBlockFrame(n);
    m_blockFrames[static_cast<size_t>(n)] = frame;
    const Tmyframe *model =
        index > 0 && index < static_cast<int>(m_blockFrames.size()) ? m_blockFrames[static_cast<size_t>(index)] : nullptr;
    // The list has already grown, so index may name the new frame itself, which has no size to
    // copy yet.
    if (model && model != frame) {
        frame->WriteWidth1(model->width1());
        frame->WriteHeight1(model->height1());
    } else {
        frame->WriteWidth1(Round(s * kNewFrameMm));
        frame->WriteHeight1(Round(s * kNewFrameMm));
    }
    int h = 0, v = 0;
    ScrollOffsets(h, v);
    frame->Left = Round(ImgScale->Width / 2.0) + h;
    frame->Top = Round(ImgScale->Height / 2.0) + v;
    frame->WriteFx(0);
    frame->WriteFrameColor(kClYellow);
    EditingFlag editing(m_blockEditing);
    gdsBlock->Append();
    gdsBlock->SetBlockID(n);
    WriteBlockRect(*frame);
    gdsBlock->SetSideName(gSideDataManage ? gSideDataManage->SideName : m_sideLetter);
    gdsBlock->Post();
    PanImage->update();
}

void TFrmMiniature::StoreBlockFrame(Tmyframe &frame)
{
    if (!gdsBlock || !gdsBlock->HasRecords() || gMiniatureScale <= 0)
        return;
    // Set before Locate, since that call moves the table to another row.
    EditingFlag editing(m_blockEditing);
    const int tag = frame.property("Tag").toInt();
    int id = 0;
    gdsBlock->GetBlockID(id);
    if (id != tag && !gdsBlock->Locate(QStringLiteral("BlockID"), tag))
        return;
    gdsBlock->Edit();
    WriteBlockRect(frame);
    gdsBlock->Post();
}

// Places the frames again from the table without renumbering rows or making frames. A list shorter
// than 2 holds at most the unused slot 0, so there is nothing to place.
void TFrmMiniature::RelayoutBlockFrames()
{
    if (!gdsBlock || !gdsBlock->HasRecords() || m_blockFrames.size() < 2 || gMiniatureScale <= 0)
        return;
    EditingFlag editing(m_blockEditing);
    for (gdsBlock->First(); !gdsBlock->Eof(); gdsBlock->Next()) {
        int id = 0;
        gdsBlock->GetBlockID(id);
        if (id >= 1 && id < static_cast<int>(m_blockFrames.size()) && m_blockFrames[static_cast<size_t>(id)])
            PlaceBlockFrame(*m_blockFrames[static_cast<size_t>(id)]);
    }
    PanImage->update();
}

void TFrmMiniature::DeleteCurrentBlock()
{
    if (!gdsBlock || !gdsBlock->HasRecords())
        return;
    int id = 0;
    // The number is read before the delete, because afterwards the table no longer stands on this
    // row. The frame is only hidden and keeps its slot, so the other frames still match their
    // BlockID.
    gdsBlock->GetBlockID(id);
    gdsBlock->Delete();
    if (id > 0 && id < static_cast<int>(m_blockFrames.size()) && m_blockFrames[static_cast<size_t>(id)]) {
        Tmyframe *frame = m_blockFrames[static_cast<size_t>(id)];
        frame->WriteFocusMode(0);
        frame->Visible = false;
        PanImage->update();
    }
}

void TFrmMiniature::HighlightCurrentBlock()
{
    if (m_blockEditing || !gdsBlock || !gdsBlock->HasRecords())
        return;
    int id = 0;
    gdsBlock->GetBlockID(id);
    const int highest = static_cast<int>(m_blockFrames.size()) - 1;
    if (id < 1 || id > highest)
        return;
    // Gives the focus to the frame of the current row and takes it from the others, so one block
    // at most is highlighted.
    for (int i = 1; i <= highest; ++i)
        if (Tmyframe *frame = m_blockFrames[static_cast<size_t>(i)])
            frame->WriteFocusMode(i == id ? 1 : 0);
    PanImage->update();
}

bool TFrmMiniature::RotateCurrentBlock(int step)
{
    if (!gdsBlock || !gdsBlock->HasRecords())
        return false;
    int id = 0;
    gdsBlock->GetBlockID(id);
    if (id < 1 || id >= static_cast<int>(m_blockFrames.size()) || !m_blockFrames[static_cast<size_t>(id)])
        return false;
    Tmyframe &frame = *m_blockFrames[static_cast<size_t>(id)];
    const int angle = frame.Fx() + step;
    // From 80 degrees a step of 9 gives 89 and is accepted; a step of 15 gives 95 and is refused,
    // with frame and row left unchanged.
    if (angle < 0 || angle >= 90) {
        gPublicFunc.ShowTimedMessage(gPublicFunc.GetMsgText(QStringLiteral("S3356")));
        return false;
    }
    // The angle goes into the frame first, because StoreBlockFrame writes what the frame holds,
    // and the angle decides how the rectangle is stored.
    frame.WriteFx(angle);
    StoreBlockFrame(frame);
    PanImage->update();
    return true;
}
