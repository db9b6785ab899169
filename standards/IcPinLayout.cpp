/*
 * Turns mouse drags, keys and picture searches into frames on one shared panel. MouseDown,
 * MouseMove and MouseUp keep the drag state, and TrackDrag either previews it with drawing frames
 * or, on commit, makes a window from them through CopyFrame. AddRepeatedWindows searches the
 * picture for one selected window and copies it to the best matches. Windows are tied by name: a
 * copy's HelpKeyword holds the link text plus its source's name, which DeleteSelected respects.
 * Focus mode 0 means unselected, 2 selected, and 1 the lone window that AddRepeatedWindows needs.
 */
#include "standards/IcPinLayout.h"

#include "foundation/Conversions.h"
#include "foundation/FieldFrames.h"
#include "foundation/ImageHelpers.h"
#include "foundation/PublicFunc.h"
#include "foundation/core/Dialogs.h"
#include "foundation/core/Rounding.h"
#include "machine/RunState.h"
#include "vision/BitmapPrimitives.h"

#include <opencv2/imgproc.hpp>

#include <QSet>

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace {

const QString kRegister = QStringLiteral("Register");
const QString kLinkTo = QStringLiteral("Link to:");

// Fixed keeps the frame out of WindowFrames, and with it out of selecting, copying and deleting;
// being invisible keeps it out of BlackOutFrames.
TFrameModel &NewDrawingFrame(TFramePanel &panel, const QString &name)
{
    TFrameModel &frame = *TFrameModel::Create(panel);
    frame.Fixed = true;
    frame.Visible = false;
    frame.Name = name;
    return frame;
}

} // namespace

// FraBody is the pattern for box windows, FraBFH the one for circles, and the other three go along
// to ArrangeChipFrames. CurrentFrame starts on FraBody, so it isn't null before a window is made.
IcPinLayout::IcPinLayout(TFramePanel &panel) : m_panel(panel)
{
    FraBody = &NewDrawingFrame(panel, QStringLiteral("FraBody"));
    FraBody->InspectKind = QStringLiteral("IC");
    FraBody->IsBody = true;
    FraBody->WriteFrameColor(kClRed);
    FraBody->WriteFrameWidth(1);
    FraBody->WriteWidth1(150);
    FraBody->WriteHeight1(40);
    FieldFrames::UpdateFrameBounds(*FraBody);
    FraBFH = &NewDrawingFrame(panel, QStringLiteral("FraBFH"));
    FraBFH->InspectKind = QStringLiteral("OTHER");
    FraBFH->EllipseYn = true;
    FraBFH->WriteFrameColor(kClRed);
    FraBFH->WriteWidth1(50);
    FraBFH->WriteHeight1(50);
    FieldFrames::UpdateFrameBounds(*FraBFH);
    Fra00 = &NewDrawingFrame(panel, QStringLiteral("Fra00"));
    Fra01 = &NewDrawingFrame(panel, QStringLiteral("Fra01"));
    Fra02 = &NewDrawingFrame(panel, QStringLiteral("Fra02"));
    CurrentFrame = FraBody;
}

// Adding 10000 and dropping the first digit pads with zeros: prefix IC and id 37 give 10037 and
// then IC0037. The sum is made in 64 bits so that a large id can't overflow int.
QString IcPinLayout::WindowName(const QString &prefix, int id)
{
    return prefix + QString::number(static_cast<qint64>(id) + 10000).mid(1, 4);
}

// The longer side becomes width1 and the drag direction the angle, while rect stays upright on the
// screen. A drag from (50,100) to (40,20) is 10 wide and 80 high, so width1 is 80, height1 is 10
// and the angle is 90, as it went upwards. Equal sides count as horizontal.
IcPinLayout::DrawnWindow IcPinLayout::WindowOfDrag(QPoint start, QPoint end)
{
    DrawnWindow drawn;
    const int width = std::abs(end.x() - start.x());
    const int height = std::abs(end.y() - start.y());
    drawn.rect = QRect(std::min(start.x(), end.x()), std::min(start.y(), end.y()), width, height);
    if (width >= height) {
        drawn.width1 = width;
        drawn.height1 = height;
        drawn.angle = end.x() >= start.x() ? 0 : 180;
    } else {
        drawn.width1 = height;
        drawn.height1 = width;
        drawn.angle = end.y() <= start.y() ? 90 : 270;
    }
    return drawn;
}

// Measures the angle counterclockwise from the right, with dy flipped because screen y grows
// downwards. asin only covers -90 to 90, so points left of the centre are mirrored: from (100,100)
// to (50,150) it gives -45, which becomes 225. When the points coincide the result is false and
// angle stays untouched, as there is no length to divide by.
bool IcPinLayout::AimAngle(QPoint centre, QPoint point, int &angle)
{
    const double dy = centre.y() - point.y();
    const double dx = point.x() - centre.x();
    const double length = std::sqrt(dx * dx + dy * dy);
    if (length == 0)
        return false;
    int a = RoundHalfEven(std::asin(dy / length) * 180 / 3.1415926535);
    if (dx < 0)
        a = 180 - a;
    angle = Conversions::NormAngle(a);
    return true;
}

bool IcPinLayout::IsTestRunning() const
{
    return TestRunning ? TestRunning() : gTestRunning.load();
}

std::vector<TFrameModel *> IcPinLayout::WindowFrames() const
{
    std::vector<TFrameModel *> frames;
    for (int i = 0; i < m_panel.Count(); ++i)
        if (!m_panel.At(i).Fixed)
            frames.push_back(&m_panel.At(i));
    return frames;
}

std::vector<TFrameModel *> IcPinLayout::FocusedFrames() const
{
    std::vector<TFrameModel *> frames;
    for (TFrameModel *frame : WindowFrames())
        if (frame->FocusMode() > 0)
            frames.push_back(frame);
    return frames;
}

// Returns the last frame in the panel with focus mode 1, or null; frames selected as a group have
// mode 2 and don't count.
TFrameModel *IcPinLayout::SelectedAlone() const
{
    for (int i = m_panel.Count() - 1; i >= 0; --i)
        if (m_panel.At(i).FocusMode() == 1)
            return &m_panel.At(i);
    return nullptr;
}

void IcPinLayout::MouseDown(QPoint point, bool shift)
{
    DragStart = point;
    Dragging = true;
    if (!shift)
        return;
    Dragging = false;
    int x = 0, y = 0, bodyAngle = 0;
    FieldFrames::GetFramesCentre(-1, m_panel, x, y, bodyAngle);
    int angle = 0;
    // A press on the centre itself points nowhere: the angles stay.
    if (AimAngle(QPoint(x, y), point, angle))
        SetSelectedAngles(angle);
}

void IcPinLayout::MouseMove(QPoint point)
{
    DragEnd = point;
    TrackDrag(false);
}

// Commits the drag. When exactly one frame is then focused, it is raised to mode 1, which makes it
// the window SelectedAlone finds; a linked frame keeps its mode.
void IcPinLayout::MouseUp(QPoint point)
{
    if (IsTestRunning())
        return;
    DragEnd = point;
    TrackDrag(true);
    if (FieldFrames::CountFocusedFrames(m_panel) != 1)
        return;
    for (int i = m_panel.Count() - 1; i >= 0; --i) {
        TFrameModel &frame = m_panel.At(i);
        if (frame.FocusMode() != 0 && !frame.Linked) {
            frame.WriteFocusMode(1);
            break;
        }
    }
}

void IcPinLayout::Click()
{
    for (int i = 0; i < m_panel.Count(); ++i)
        if (m_panel.At(i).FocusMode() != 0)
            m_panel.At(i).WriteFocusMode(0);
}

// Without commit this only draws the preview and can run on each mouse move; with commit it ends
// the drag and makes or selects windows. FraBody and the band are hidden first, so a move with no
// drag going on leaves them hidden.
void IcPinLayout::TrackDrag(bool commit)
{
    FraBody->Visible = false;
    FraBody->Repaint();
    BandVisible = false;
    if (!Dragging)
        return;
    const DrawnWindow drawn = WindowOfDrag(DragStart, DragEnd);
    DragRect = drawn.rect;
    if (commit) {
        Dragging = false;
        // A drag of 12 by 7 sums to 19 and makes no window, 12 by 8 does. The select tool is
        // exempt, because a plain click there has size 0.
        if (Tool != kToolSelect && DragRect.width() + DragRect.height() < 20)
            return;
    }
    switch (Tool) {
    case kToolPolarity:
    case kToolBackground: {
        FraBody->WriteJx(Tool == kToolPolarity);
        FieldFrames::ArrangeChipFrames(*FraBody, *Fra00, *Fra01, *Fra02, DragRect.left(), DragRect.top(),
                                       drawn.width1, drawn.height1, drawn.angle);
        if (!commit) {
            FraBody->Visible = true;
            FraBody->Repaint();
            break;
        }
        TFrameModel &frame = CopyFrame(*FraBody);
        frame.HelpKeyword = kRegister;
        frame.InspectKind = Tool == kToolPolarity ? NewFrameKind : QStringLiteral("BACKIMG");
        CurrentFrame = &frame;
        Made(frame, *FraBody);
        break;
    }
    case kToolCircle: {
        FraBFH->WriteJx(false);
        FraBFH->Left = DragRect.left();
        FraBFH->Top = DragRect.top();
        FraBFH->WriteWidth1(drawn.width1);
        FraBFH->WriteHeight1(drawn.height1);
        FraBFH->WriteFx(drawn.angle);
        FieldFrames::UpdateFrameBounds(*FraBFH);
        FraBFH->Visible = !commit;
        FraBFH->Repaint();
        if (!commit)
            break;
        TFrameModel &frame = CopyFrame(*FraBFH);
        frame.InspectKind = QStringLiteral("CREST");
        frame.HelpKeyword = kRegister;
        CurrentFrame = &frame;
        Made(frame, *FraBFH);
        break;
    }
    case kToolSelect:
        if (!commit) {
            BandVisible = true;
            BandRect = DragRect;
            break;
        }
        for (TFrameModel *frame : WindowFrames()) {
            // Touching edges count, so a plain click selects the frames whose box holds the point.
            const bool meets = frame->Left <= DragRect.left() + DragRect.width() &&
                               DragRect.left() <= frame->Left + frame->Width &&
                               frame->Top <= DragRect.top() + DragRect.height() &&
                               DragRect.top() <= frame->Top + frame->Height;
            frame->WriteFocusMode(meets ? 2 : 0);
        }
        break;
    default:
        break;
    }
}

bool IcPinLayout::NameTaken(const QString &name, const TFrameModel *except) const
{
    for (int i = 0; i < m_panel.Count(); ++i)
        if (&m_panel.At(i) != except && m_panel.At(i).Name == name)
            return true;
    return false;
}

// Despite its name NextWindowId holds the id given out last: at 41, step 1 tries 42, and if IC0042
// is taken goes on to 43. The limit of 10000 tries ends the search even when each name tried is in
// use.
void IcPinLayout::AssignId(TFrameModel &frame, int step)
{
    int id = NextWindowId + step;
    // Names repeat every 10000 ids; a name already on the panel takes the next free id.
    for (int tries = 0; tries < 10000 && NameTaken(WindowName(NamePrefix, id), &frame); ++tries)
        ++id;
    NextWindowId = id;
    frame.YJIDD = id;
    frame.Hint = QString::number(id);
    frame.Name = WindowName(NamePrefix, id);
}

void IcPinLayout::Made(TFrameModel &frame, const TFrameModel &source)
{
    frame.Repaint();
    if (OnFrameMade)
        OnFrameMade(frame, source);
}

// Makes a window with a new id and name and the template's geometry and look. It comes out
// selected with mode 2. HelpKeyword is left for the caller to set ahead of Made, so that
// OnFrameMade sees the finished frame.
TFrameModel &IcPinLayout::CopyFrame(const TFrameModel &frameTemplate)
{
    TFrameModel &frame = *TFrameModel::Create(m_panel);
    AssignId(frame, 1);
    frame.WriteWidth1(frameTemplate.width1());
    frame.WriteHeight1(frameTemplate.height1());
    frame.WriteFx(frameTemplate.Fx());
    frame.Left = frameTemplate.Left;
    frame.Top = frameTemplate.Top;
    frame.Width = frameTemplate.Width;
    frame.Height = frameTemplate.Height;
    frame.WriteJx(frameTemplate.Jx());
    frame.InspectKind = frameTemplate.InspectKind;
    frame.NeedInspect = frameTemplate.NeedInspect;
    frame.WriteFrameWidth(frameTemplate.FrameWidth());
    frame.WriteFrameColor(frameTemplate.FrameColor());
    frame.EllipseYn = frameTemplate.EllipseYn;
    frame.IsBody = false;
    frame.CompId = ComponentId;
    frame.WriteFocusMode(2);
    return frame;
}

void IcPinLayout::BlackOutFrames(Bitmap24 &bitmap) const
{
    for (int i = 0; i < m_panel.Count(); ++i) {
        const TFrameModel &frame = m_panel.At(i);
        // The hidden drawing frames are no windows.
        if (!frame.Visible)
            continue;
        // Cut to the bitmap, since OpenCV throws on a region reaching outside the image.
        const cv::Rect box = cv::Rect(frame.Left, frame.Top, frame.Width, frame.Height) &
                             cv::Rect(0, 0, bitmap.Width(), bitmap.Height());
        if (box.area() > 0)
            bitmap.View()(box).setTo(cv::Scalar::all(0));
    }
}

void IcPinLayout::ShowWindowPicture(TFrameModel &frame)
{
    FieldFrames::CropFrameImage(Picture, frame, WindowPicture);
    PreviewPicture = Bitmap24();
    ImageHelpers::FitBitmap(kPreviewWidth, kPreviewHeight, WindowPicture, PreviewPicture);
}

// Needs one window in focus mode 1 as the model and returns false without one, before any callback
// runs. Each of the count rounds adds one copy at the best match in the working picture, then
// blacks that place out so that the next round finds another.
bool IcPinLayout::AddRepeatedWindows(int count)
{
    TFrameModel *model = SelectedAlone();
    if (!model)
        return false;
    // The flag passed is false while the search runs and true once it is over, the reverse of what
    // the callback's name suggests.
    if (OnSearchBusy)
        OnSearchBusy(false);
    model->HelpKeyword = kRegister;
    CurrentFrame = model;
    ShowWindowPicture(*model);
    CurrentName = model->Name;

    Bitmap24 work = Picture;
    // One template for each quarter turn; the index of the best one times 90 is the copy's angle,
    // so index 3 means 270.
    std::vector<Bitmap24> templates{WindowPicture, WindowPicture, WindowPicture, WindowPicture};
    for (int i = 1; i < 4; ++i)
        RotateBitmap(templates[static_cast<size_t>(i)], 90.0 * i);
    // The model and the windows already there are blacked out too, or the first match could be the
    // model itself.
    BlackOutFrames(work);
    for (int round = 1; round <= count; ++round) {
        if (round % 10 == 0 && OnSearchPause)
            OnSearchPause();
        int x = 0, y = 0, index = 0;
        uint32_t score = 0;
        ImageHelpers::MatchBestTemplate(work, templates, x, y, score, index);
        const int angle = Conversions::NormAngle(index * 90);
        TFrameModel &frame = CopyFrame(*model);
        frame.WriteWidth1(templates[0].Width());
        frame.WriteHeight1(templates[0].Height());
        frame.WriteJx(true);
        frame.WriteFx(angle);
        FieldFrames::RotatedExtent(frame.width1(), frame.height1(), angle, frame.Width, frame.Height);
        frame.Left = x;
        frame.Top = y;
        frame.HelpKeyword = kLinkTo + model->Name;
        frame.IsBody = false;
        Made(frame, *model);
        const cv::Rect box =
            cv::Rect(x, y, frame.Width, frame.Height) & cv::Rect(0, 0, work.Width(), work.Height());
        if (box.area() > 0)
            work.View()(box).setTo(cv::Scalar::all(0));
    }
    if (OnSearchPause)
        OnSearchPause();
    if (OnSearchBusy)
        OnSearchBusy(true);
    return true;
}

void IcPinLayout::DeleteSelected()
{
    // FocusedFrames returns a list of its own, so removing frames from the panel doesn't disturb
    // the loop. Links are looked up afresh for each frame: a copy removed earlier in the pass no
    // longer holds its source.
    for (TFrameModel *frame : FocusedFrames()) {
        bool linkedTo = false;
        for (TFrameModel *other : WindowFrames())
            if (other != frame && other->HelpKeyword == kLinkTo + frame->Name)
                linkedTo = true;
        if (linkedTo) {
            TheDialogs().ShowDialog(frame->Name + QLatin1Char(':') +
                                        gPublicFunc.GetMsgText(QStringLiteral("S1709")),
                                    kDialogError, true);
            continue;
        }
        // CurrentFrame falls back to the drawing frame before the removal, so it isn't left
        // pointing at a removed window.
        if (CurrentFrame == frame)
            CurrentFrame = FraBody;
        m_panel.Remove(*frame);
    }
}

void IcPinLayout::DeselectAll()
{
    Click();
}

void IcPinLayout::SetSelectedAngles(int angle)
{
    for (TFrameModel *frame : FocusedFrames())
        frame->WriteFx(angle);
}

// The entry counts the other way round: 30 becomes 330. The centre is taken once before the loop,
// as turning the frames could shift it.
void IcPinLayout::RotateSelected(int speAngle)
{
    if (IsTestRunning())
        return;
    const int angle = Conversions::NormAngle(360 - speAngle);
    int x = 0, y = 0, bodyAngle = 0;
    FieldFrames::GetFramesCentre(-1, m_panel, x, y, bodyAngle);
    for (TFrameModel *frame : FocusedFrames())
        FieldFrames::RotateFrameAbout(*frame, angle, x, y);
}

void IcPinLayout::FrameMouseUp(TFrameModel &frame)
{
    CurrentFrame = &frame;
    ShowWindowPicture(frame);
    CurrentName = frame.Name;
}

// Goes from the last frame to the first and stops at one in mode 1; in a group, the focused frame
// nearest the panel's start is the one left showing.
void IcPinLayout::RefreshFocusedPictures()
{
    for (int i = m_panel.Count() - 1; i >= 0; --i) {
        TFrameModel &frame = m_panel.At(i);
        if (frame.FocusMode() == 0)
            continue;
        CurrentFrame = &frame;
        ShowWindowPicture(frame);
        if (frame.FocusMode() == 1)
            break;
    }
}

// Ctrl wins over Shift, so Ctrl and Shift with an arrow move the frames. The focused pictures are
// refreshed after an unhandled key as well.
bool IcPinLayout::KeyDown(int key, bool shift, bool ctrl)
{
    bool handled = true;
    const bool shiftAlone = shift && !ctrl;
    if (key == Qt::Key_Delete) {
        DeleteSelected();
    } else if (ctrl && key == Qt::Key_C) {
        CopiedIds.clear();
        // Ids are kept instead of pointers, so a source deleted before the paste is simply not
        // found.
        for (TFrameModel *frame : FocusedFrames())
            CopiedIds.push_back(frame->YJIDD);
    } else if (ctrl && key == Qt::Key_V) {
        Click();
        const QSet<int> ids(CopiedIds.begin(), CopiedIds.end());
        for (TFrameModel *source : WindowFrames()) {
            if (!ids.contains(source->YJIDD))
                continue;
            TFrameModel &frame = *TFrameModel::Create(m_panel);
            AssignId(frame, 2);
            frame.WriteWidth1(source->width1());
            frame.WriteHeight1(source->height1());
            frame.WriteFx(source->Fx());
            frame.Width = source->Width;
            frame.Height = source->Height;
            frame.Left = source->Left + 5;
            frame.Top = source->Top + 5;
            frame.WriteJx(true);
            // A copy of a copy links to the first source, not to the copy between, so links stay
            // one level deep.
            frame.HelpKeyword =
                source->HelpKeyword.contains(kLinkTo) ? source->HelpKeyword : kLinkTo + source->Name;
            frame.NeedInspect = source->NeedInspect;
            // The kind too, so that the editor stores the copy as what its source is.
            frame.InspectKind = source->InspectKind;
            frame.WriteFrameColor(source->FrameColor());
            frame.CompId = source->CompId;
            frame.IsBody = false;
            frame.WriteFocusMode(2);
            Made(frame, *source);
        }
    } else if (ctrl &&
               (key == Qt::Key_Left || key == Qt::Key_Right || key == Qt::Key_Up || key == Qt::Key_Down)) {
        const int dx = key == Qt::Key_Left ? -1 : key == Qt::Key_Right ? 1 : 0;
        const int dy = key == Qt::Key_Up ? -1 : key == Qt::Key_Down ? 1 : 0;
        for (TFrameModel *frame : FocusedFrames()) {
            frame->Left += dx;
            frame->Top += dy;
            frame->Repaint();
        }
    } else if (shiftAlone &&
               (key == Qt::Key_Left || key == Qt::Key_Right || key == Qt::Key_Up || key == Qt::Key_Down)) {
        const bool horizontal = key == Qt::Key_Left || key == Qt::Key_Right;
        const int change = key == Qt::Key_Right || key == Qt::Key_Down ? 1 : -1;
        for (TFrameModel *frame : FocusedFrames()) {
            if (frame->Linked)
                continue;
            const bool upright = frame->Fx() == 90 || frame->Fx() == 270;
            // The screen's width is width1 unless the frame stands upright.
            if (horizontal != upright)
                frame->WriteWidth1(frame->width1() + change);
            else
                frame->WriteHeight1(frame->height1() + change);
        }
    } else {
        handled = false;
    }
    RefreshFocusedPictures();
    return handled;
}
