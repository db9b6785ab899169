/*
 * Carries one calibration from the mark to the stored coefficients. FormShow loads the
 * coefficients in use, the nominal scale and its tolerance; BtnImgDefClick then cuts a template
 * from the mark box, and DefineReference centres the mark, tests the travel and records the
 * reference pixel and stage position. BtnConfirmClick needs that reference: RunGrid steps through
 * the grid, FindMark measures the mark at each stop and the fit fills m_result, which BtnSaveClick
 * checks and writes. During a run the disabled calibrate button is the flag that keeps the window
 * open. Closing ends in done, which restores the live picture setting.
 */
#include "editor/FrmCameraVerify.h"

#include "editor/FormPublicFunc.h"
#include "editor/FrmAoiFov.h"
#include "editor/FrmAoiFovMarkBox.h"
#include "editor/MyFrame.h"
#include "foundation/AoiSys.h"
#include "foundation/BaseForm.h"
#include "foundation/CameraMotion.h"
#include "foundation/PublicFunc.h"
#include "foundation/StartupData.h"
#include "foundation/core/Clock.h"
#include "foundation/core/DateTime.h"
#include "foundation/core/Dialogs.h"
#include "foundation/core/MessageTable.h"
#include "foundation/core/UiPump.h"
#include "foundation/store/dsMachine.h"
#include "foundation/store/dsNcCompM.h"
#include "machine/CameraVerifyRules.h"
#include "machine/RunState.h"
#include "machine/devices/MachineState.h"
#include "machine/devices/Motion.h"
#include "vision/ColorModes.h"
#include "vision/MarkModels.h"
#include "vision/VisionWrapper.h"
#include "vision/Zbzh.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QDateTime>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QShowEvent>
#include <QVBoxLayout>

#include <cmath>
#include <vector>

namespace {

constexpr int kShownBox = 80;
constexpr int kCentringTries = 3;
constexpr double kTravelMm = 40;
constexpr int kMoveWaitMs = 1000;
constexpr int kDmc2210ExtraMs = 200;

QString Msg(const char *id)
{
    return gPublicFunc.GetMsgText(QString::fromLatin1(id));
}

void Sleep(int ms)
{
    UiPump::Delay(ms);
}

// A copy of the picture's w x h rectangle from (left, top); pixels outside the picture stay black.
Bitmap24 CutRect(const Bitmap24 &picture, int left, int top, int w, int h)
{
    Bitmap24 out(w, h);
    // Only the overlap with the picture is copied, to its own place in the cut. A cut 100 wide
    // from left -10 takes picture columns 0 to 89 and puts them at columns 10 to 99. Without any
    // overlap nothing is copied.
    const QRect inside = QRect(left, top, w, h) & QRect(0, 0, picture.Width(), picture.Height());
    if (!inside.isEmpty())
        picture.View()(cv::Rect(inside.x(), inside.y(), inside.width(), inside.height()))
            .copyTo(out.View()(cv::Rect(inside.x() - left, inside.y() - top, inside.width(), inside.height())));
    return out;
}

Bitmap24 Normalised(const Bitmap24 &picture)
{
    Bitmap24 copy = picture;
    ApplyColorModeNormalized(copy, 0, 1);
    return copy;
}

void StagePosition(double &x, double &y)
{
    x = y = 0;
    if (gMotion)
        gMotion->GetXY(2, x, y);
}

// Either limit switch counts, whichever end of the axis it is at; the other flags are taken only
// because the call delivers them together. gMotion must exist.
bool AxisAtLimit(uint16_t axis)
{
    bool alarm = false, inPosition = false, limit1 = false, limit2 = false, origin = false, moving = false;
    gMotion->AxisIoFlags(axis, alarm, inPosition, limit1, limit2, origin, moving);
    return limit1 || limit2;
}

} // namespace

TFrmCameraVerify::TFrmCameraVerify(QWidget *parent) : QDialog(parent)
{
    setObjectName("FrmCameraVerify");
    setWindowTitle(QString::fromUtf8("摄像头标定"));
    setAttribute(Qt::WA_DeleteOnClose);
    setModal(false);
    m_image = new QLabel(this);
    m_image->setObjectName("Image1");
    m_image->setFixedSize(kMaxBoxShown(), kMaxBoxShown());
    m_image->setFrameShape(QFrame::Box);
    m_image->setAlignment(Qt::AlignCenter);

    // Edit4..Edit8 P2mx, Edit9..Edit13 P2my, Edit14..Edit18 M2px, Edit19..Edit23 M2py.
    auto *coefficients = new QHBoxLayout;
    const char *groups[] = {"像素-mm", "mm-像素"};
    for (int g = 0; g < 2; ++g) {
        auto *box = new QGroupBox(QString::fromUtf8(groups[g]), this);
        auto *grid = new QGridLayout(box);
        grid->addWidget(new QLabel(QStringLiteral("X"), box), 0, 0);
        grid->addWidget(new QLabel(QStringLiteral("Y"), box), 0, 1);
        for (int axis = 0; axis < 2; ++axis)
            for (int k = 0; k < 5; ++k) {
                // g picks the direction and axis the X or Y column, so the index counts in rows of
                // five: g 1, axis 0, k 2 gives (2 + 0) * 5 + 2 = 12, which is Edit16. ShowResults
                // relies on the same index.
                const int index = (2 * g + axis) * 5 + k;
                auto *edit = new QLineEdit(box);
                edit->setObjectName(QStringLiteral("Edit%1").arg(4 + index));
                edit->setReadOnly(true);
                edit->setFixedWidth(90);
                grid->addWidget(edit, 1 + k, axis);
                m_coefEdits[static_cast<size_t>(index)] = edit;
            }
        coefficients->addWidget(box);
    }
    m_angleEdit = new QLineEdit(this);
    m_angleEdit->setObjectName("Edit2");
    m_angleEdit->setReadOnly(true);
    m_anticlockwise = new QLabel(QString::fromUtf8("逆时针"), this);
    m_anticlockwise->setObjectName("LblSetFx1");
    m_clockwise = new QLabel(QString::fromUtf8("顺时针"), this);
    m_clockwise->setObjectName("LblSetFx2");
    m_anticlockwise->hide();
    m_clockwise->hide();
    m_ckbRed = new QCheckBox(QString::fromUtf8("滤红色"), this);
    m_ckbRed->setObjectName("CkbRed");
    m_lblTime = new QLabel(this);
    m_lblTime->setObjectName("Lbl_Time");
    const auto button = [this](const char *name, const char *caption) {
        auto *b = new QPushButton(QString::fromUtf8(caption), this);
        b->setObjectName(QString::fromLatin1(name));
        b->setAutoDefault(false);
        return b;
    };
    m_btnImgDef = button("BtnImgDef", "定义标定图像");
    m_btnConfirm = button("BtnConfirm", "标定");
    m_btnSave = button("BtnSave", "保存");
    m_cancel = button("CancelBtn", "取消");
    m_stop = button("SpeedButton2", "停止");

    auto *angle = new QHBoxLayout;
    angle->addWidget(new QLabel(QString::fromUtf8("角度"), this));
    angle->addWidget(m_angleEdit);
    angle->addWidget(m_anticlockwise);
    angle->addWidget(m_clockwise);
    angle->addStretch();
    auto *top = new QHBoxLayout;
    top->addWidget(m_image);
    auto *side = new QVBoxLayout;
    side->addWidget(m_ckbRed);
    side->addWidget(m_lblTime);
    side->addStretch();
    top->addLayout(side);
    auto *buttons = new QHBoxLayout;
    for (QPushButton *b : {m_btnImgDef, m_btnConfirm, m_btnSave, m_stop, m_cancel})
        buttons->addWidget(b);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addLayout(coefficients);
    layout->addLayout(angle);
    layout->addLayout(buttons);
    layout->setSizeConstraint(QLayout::SetFixedSize);

    connect(m_btnImgDef, &QPushButton::clicked, this, &TFrmCameraVerify::BtnImgDefClick);
    connect(m_btnConfirm, &QPushButton::clicked, this, &TFrmCameraVerify::BtnConfirmClick);
    connect(m_btnSave, &QPushButton::clicked, this, &TFrmCameraVerify::BtnSaveClick);
    connect(m_cancel, &QPushButton::clicked, this, &TFrmCameraVerify::CancelBtnClick);
    connect(m_stop, &QPushButton::clicked, this, &TFrmCameraVerify::SpeedButton2Click);

    MarkBoxRect = [] {
        if (gFrmAoiFov && gFrmAoiFov->MarkBox) {
            const Tmyframe *box = gFrmAoiFov->MarkBox;
            return QRect(box->Left, box->Top, box->width1(), box->height1());
        }
        return QRect();
    };
}

TFrmCameraVerify::~TFrmCameraVerify()
{
    gPublicFunc.EnableFovTools();
}

int TFrmCameraVerify::kMaxBoxShown()
{
    return CameraVerify::kMaxBox;
}

void TFrmCameraVerify::FormShow()
{
    ApplyLanguageFont(this, gLanguage.load());
    adjustSize();
    if (const QScreen *screen = QApplication::primaryScreen()) {
        const QRect area = screen->availableGeometry();
        // QRect::right() is the last column inside, so 1 is added: an area of 1920 columns from 0
        // has right() 1919 and the window ends at 1920. It stays 50 pixels clear of the bottom.
        move(area.right() + 1 - frameGeometry().width(), area.bottom() + 1 - frameGeometry().height() - 50);
    }
    m_running = false;
    m_calibrated = false;
    m_btnSave->setEnabled(false);
    // Taken once here, so the moves, the grid size and the check before saving all work with the
    // same scale and tolerance.
    m_nominal = gPixelsPerMm;
    m_tolerance = gAoiSys.PixelsPerMmTolerance;
    // The box, 80 x 80, centred in the visible part of the field view.
    if (gFrmAoiFov && gFormPublicFunc) {
        const QScrollArea *area = gFrmAoiFov->ScbViewMain;
        // Scroll offset plus half the viewport is the middle of what is visible: offset 200 and a
        // viewport 800 wide give 600, so the box starts at 560.
        const int cx = area->horizontalScrollBar()->value() + area->viewport()->width() / 2;
        const int cy = area->verticalScrollBar()->value() + area->viewport()->height() / 2;
        gFormPublicFunc->ShowMarkBox(cx - kShownBox / 2, cy - kShownBox / 2, kShownBox, kShownBox);
    }
    QAction *live = MainWindowAction("ActOtherShowPicRealTime");
    // Read before the live picture is switched on, because done restores this state.
    m_realTimeWasOn = live && live->isChecked();
    SetRealTime(true);
    const std::shared_ptr<const LensCoefficients> lens = LensSnapshot();
    m_result.C1 = lens->pixelToMachine[0];
    m_result.C2 = lens->pixelToMachine[1];
    m_result.C3 = lens->machineToPixel[0];
    m_result.C4 = lens->machineToPixel[1];
    m_result.P = gAoiSys.PixelsPerMmX;
    m_result.Q = gAoiSys.PixelsPerMmY;
    m_result.Angle = gAoiSys.LensAngle;
    ShowResults();
    m_btnConfirm->setEnabled(true);
    TDateTime last = 0;
    m_lblTime->clear();
    if (gdsMachine && gdsMachine->GetMmvsp1(last) && last >= EncodeDate(2009, 1, 1) &&
        last <= DateTimeFromQt(QDateTime::currentDateTime()))
        m_lblTime->setText(FormatDateTime(QStringLiteral("yyyy-mm-dd"), last));
}

void TFrmCameraVerify::ShowResults()
{
    // The row order must match the constructor's boxes: pixel to mm X and Y, then mm to pixel X
    // and Y. Row 2, value 1 goes to index 11, which is Edit15.
    const std::array<const std::array<double, 5> *, 4> rows = {&m_result.C1, &m_result.C2, &m_result.C3,
                                                               &m_result.C4};
    for (size_t r = 0; r < rows.size(); ++r)
        for (size_t k = 0; k < 5; ++k)
            m_coefEdits[r * 5 + k]->setText(CameraVerify::FormatResult((*rows[r])[k]));
    m_angleEdit->setText(CameraVerify::FormatResult(m_result.Angle));
    // The sign alone picks the label: above 0 anticlockwise, below 0 clockwise. At 0 both are
    // hidden and the angle is black instead of red.
    const int side = CameraVerify::AngleSide(m_result.Angle);
    m_anticlockwise->setVisible(side > 0);
    m_clockwise->setVisible(side < 0);
    QPalette palette = m_angleEdit->palette();
    palette.setColor(QPalette::Text, side != 0 ? Qt::red : Qt::black);
    m_angleEdit->setPalette(palette);
}

void TFrmCameraVerify::SetRealTime(bool on)
{
    if (QAction *live = MainWindowAction("ActOtherShowPicRealTime"))
        live->setChecked(on);
}

bool TFrmCameraVerify::CutPicture(Bitmap24 &out, int w, int h, int m, double &cx, double &cy)
{
    // Every search picture needs a frame of its own: a grab that brought none would give the
    // picture of the previous position.
    const bool grabbed = gPublicFunc.GrabToFovView(200, 1);
    // The margin is added on both sides: a template 41 wide with margin 100 gives a cut 241 wide.
    // The left edge is rounded to a whole pixel and the centre recomputed from it, so width 41
    // around 639.5 without margin starts at 620 and its centre becomes 640.
    const int cw = w + 2 * m, ch = h + 2 * m;
    const int left = static_cast<int>(std::lround(cx - (cw - 1) / 2.0));
    const int top = static_cast<int>(std::lround(cy - (ch - 1) / 2.0));
    cx = left + (cw - 1) / 2.0;
    cy = top + (ch - 1) / 2.0;
    out = CutRect(CameraMotion::GrabBitmap(), left, top, cw, ch);
    ApplyColorMode(out, gPublicFunc.GetChannelCode(!m_ckbRed->isChecked(), true, true), 0);
    return grabbed;
}

bool TFrmCameraVerify::FindMark(int handle, double &cx, double &cy)
{
    Bitmap24 search;
    // Two millimetres in pixels on each side of the template, which bounds how far the mark may
    // lie from the expected place. At 50 pixels per mm this is 100.
    const int margin = static_cast<int>(std::lround(2 * m_nominal));
    if (!CutPicture(search, m_template.Width(), m_template.Height(), margin, cx, cy))
        return false;
    search = Normalised(search);
    double x = 0, y = 0, angle = 0;
    int deviation = 100;
    FindCorrelationModel(handle, true, search, false, x, y, angle, deviation);
    if (deviation >= CameraVerify::kLostMarkDifference) {
        gPublicFunc.ShowDialog(QString::fromUtf8("图像差异太大，定位失败 !"), kDialogError);
        return false;
    }
    // x and y count from the search picture's corner, so only their offset from its centre is
    // added: in a picture 241 wide the centre is 120, and a match at 123.5 adds 3.5.
    cx += x - (search.Width() - 1) / 2.0;
    cy += y - (search.Height() - 1) / 2.0;
    return true;
}

bool TFrmCameraVerify::MoveAndWait(double x, double y)
{
    if (!gMotion)
        return false;
    // The result is only the answer to the move command. The wait for standstill that follows has
    // a time limit, and its outcome is not reported.
    const bool moved = gMotion->MoveXY(2, 1, x, y, true);
    if (m_running)
        MoveAndWaitIdle();
    if (gMotion->CardName() == QLatin1String(kDmc2210Name))
        Sleep(kDmc2210ExtraMs);
    return moved;
}

void TFrmCameraVerify::PlaceMarkBox(double cx, double cy, int w, int h)
{
    if (gFormPublicFunc)
        gFormPublicFunc->ShowMarkBox(static_cast<int>(std::lround(cx - (w - 1) / 2.0)),
                                     static_cast<int>(std::lround(cy - (h - 1) / 2.0)), w, h);
}

void TFrmCameraVerify::ClearReference()
{
    // With m_running off and the template empty, BtnConfirmClick refuses to start until a mark has
    // been defined again.
    m_running = false;
    m_template = Bitmap24();
    m_image->clear();
    gPublicFunc.GrabToFovView(200, 1);
}

void TFrmCameraVerify::BtnImgDefClick()
{
    const QRect box = MarkBoxRect ? MarkBoxRect() : QRect();
    switch (CameraVerify::CheckBox(box.width(), box.height())) {
    case CameraVerify::BoxCheck::TooLarge:
        gPublicFunc.ShowDialog(Msg("S2095"), kDialogError);
        return;
    case CameraVerify::BoxCheck::TooSmall:
        gPublicFunc.ShowDialog(Msg("S2306"), kDialogError);
        return;
    case CameraVerify::BoxCheck::Ok:
        break;
    }
    // A stop of an earlier step would refuse every move of this one.
    if (gMotion)
        gMotion->ClearStop();
    const int w = CameraVerify::OddSize(box.width());
    const int h = CameraVerify::OddSize(box.height());
    // Set before the first move, because MoveAndWait waits for the axes only while it is set.
    // ClearReference takes it back if the definition fails.
    m_running = true;
    m_calibrated = false;
    m_btnSave->setEnabled(false);
    const RealTimeDisplayOff liveOff;
    double cx = box.left() + (w - 1) / 2.0, cy = box.top() + (h - 1) / 2.0;
    CutPicture(m_template, w, h, 0, cx, cy);
    int handle = -1;
    CreateCorrelationModel(Normalised(m_template), 0, std::nullopt, handle);
    const bool defined = handle >= 0 && DefineReference(handle, cx, cy);
    if (handle >= 0)
        FreeVisionModel("Ncc", handle);
    if (!defined)
        ClearReference();
}

bool TFrmCameraVerify::DefineReference(int handle, double cx, double cy)
{
    const int width = gCameraWidth, height = gCameraHeight;
    const double pcx = (width - 1) / 2.0, pcy = (height - 1) / 2.0;
    double dx = cx - pcx, dy = cy - pcy;
    for (int i = 0; i < kCentringTries && (std::fabs(dx) >= 1 || std::fabs(dy) >= 1); ++i) {
        double x = 0, y = 0;
        StagePosition(x, y);
        // Brings the camera over the mark. Picture rows count against the stage's Y, hence the
        // minus: at 50 pixels per mm, a mark 100 pixels right of and 50 below the centre needs x +
        // 2 and y - 1.
        if (!MoveAndWait(x + dx / m_nominal, y - dy / m_nominal))
            return false;
        Sleep(50);
        double fx = pcx, fy = pcy;
        if (!FindMark(handle, fx, fy))
            return false;
        dx = fx - pcx;
        dy = fy - pcy;
    }
    // The grid reaches +-40 mm around the mark: no limit switch may be met on the way.
    double x = 0, y = 0;
    StagePosition(x, y);
    bool travelOk = true;
    for (const double d : {-kTravelMm, kTravelMm}) {
        // Both axes go together, first to the corner at -40 and then to the one at +40. A refused
        // move or a limit switch ends the test at once, and the stage is not driven back.
        travelOk = gMotion->MoveXY(2, 1, x + d, y + d, false) && travelOk;
        MoveAndWaitIdle();
        Sleep(50);
        if (AxisAtLimit(gMotion->AxisX()) || AxisAtLimit(gMotion->AxisY()))
            travelOk = false;
        if (!travelOk)
            break;
    }
    if (travelOk) {
        for (const double d : {10.0, 5.0}) {
            // Returns by way of -10 and -5 mm, so the last stretch to the reference runs in the
            // positive direction on both axes.
            MoveAndWait(x - d, y - d);
            Sleep(200);
        }
    }
    if (!travelOk) {
        gPublicFunc.ShowDialog(Msg("S2424"), kDialogHint);
        return false;
    }
    if (!MoveAndWait(x, y))
        return false;
    Sleep(200);
    // The centred mark is cut anew around the picture's centre, and CutPicture moves m_refCx and
    // m_refCy to the cut's exact centre. This template replaces the one from the operator's box,
    // and BtnConfirmClick builds its own model from it.
    m_refCx = pcx;
    m_refCy = pcy;
    if (!CutPicture(m_template, m_template.Width(), m_template.Height(), 0, m_refCx, m_refCy))
        return false;
    // Has to be read at the same standstill as the cut: the pixel centre and this stage position
    // together are the zero point of the grid samples.
    StagePosition(m_refX, m_refY);
    ShowSamplePicture(m_image, m_template);
    PlaceMarkBox(m_refCx, m_refCy, m_template.Width(), m_template.Height());
    return true;
}

// Pumps messages until both axes have stopped, at most a second.
void TFrmCameraVerify::MoveAndWaitIdle()
{
    uint8_t reason = 0;
    UiPump::WaitUntil(
        [&] { return !gMotion->AxisMoving(gMotion->AxisX(), reason) && !gMotion->AxisMoving(gMotion->AxisY(), reason); },
        kMoveWaitMs);
}

void TFrmCameraVerify::BtnConfirmClick()
{
    if (!m_running || m_template.IsEmpty()) {
        gPublicFunc.ShowDialog(Msg("S2094"), kDialogError);
        return;
    }
    if (m_template.Width() > CameraVerify::kMaxBox || m_template.Height() > CameraVerify::kMaxBox) {
        gPublicFunc.ShowDialog(Msg("S2095"), kDialogError);
        return;
    }
    const RealTimeDisplayOff liveOff;
    // The disabled calibrate button also blocks reject and closeEvent, so it has to be enabled
    // again whether the run succeeds or fails, as happens at the end. The stop button stays
    // usable.
    for (QPushButton *b : {m_btnSave, m_cancel, m_btnConfirm})
        b->setEnabled(false);
    m_stopRequest = false;
    if (gMotion)
        gMotion->ClearStop();
    PlaceMarkBox(m_refCx, m_refCy, m_template.Width(), m_template.Height());
    int handle = -1;
    CreateCorrelationModel(Normalised(m_template), 15, std::nullopt, handle);
    const bool calibrated = handle >= 0 && RunGrid(handle);
    if (handle >= 0)
        FreeVisionModel("Ncc", handle);
    if (calibrated) {
        ShowResults();
        m_calibrated = true;
        m_btnSave->setEnabled(true);
        gPublicFunc.ShowDialog(Msg("S1408") + QStringLiteral("!"), kDialogHint);
    } else {
        gPublicFunc.ShowDialog(Msg("S2096"), kDialogError);
    }
    m_cancel->setEnabled(true);
    m_btnConfirm->setEnabled(true);
}

bool TFrmCameraVerify::RunGrid(int handle)
{
    const int width = gCameraWidth, height = gCameraHeight;
    double hx = 0, hy = 0;
    CameraVerify::HalfRanges(width, height, m_nominal, m_tolerance, hx, hy);
    const double ox = m_refX - hx, oy = m_refY - hy;
    for (const double d : {10.0, 5.0}) {
        if (!MoveAndWait(ox - d, oy - d))
            return false;
        Sleep(200);
    }
    std::vector<TCalibSample> samples;
    samples.reserve(CameraVerify::kGridPositions);
    for (int i = 0; i < CameraVerify::kGridPositions; ++i) {
        double gx = 0, gy = 0;
        CameraVerify::GridPosition(ox, oy, hx, hy, i, gx, gy);
        // True at the start of a row: with 17 positions a side, at 0, 17, 34 and so on. Going 10
        // mm lower first makes the stage enter the row's first position in the positive X
        // direction.
        if (i % CameraVerify::kGridSide == 0) {
            if (!MoveAndWait(gx - 10, gy))
                return false;
            Sleep(100);
        }
        // The flag is tested before the move and again after pending messages have run, because a
        // click on stop is handled only while messages are processed.
        if (m_stopRequest || !MoveAndWait(gx, gy))
            return false;
        TheClock().PreciseDelayMs(gMotion->GetSettleTime() + 50.0);
        UiPump::ProcessPendingMessages();
        if (m_stopRequest)
            return false;
        double x = 0, y = 0;
        StagePosition(x, y);
        double px = 0, py = 0;
        // The nominal scale is good enough here: the prediction only has to put the mark within
        // FindMark's search margin, and the found place replaces it.
        CameraVerify::PredictedPixel(m_refX, m_refY, x, y, m_nominal, width, height, px, py);
        if (!FindMark(handle, px, py))
            return false;
        PlaceMarkBox(px, py, m_template.Width(), m_template.Height());
        TCalibSample sample;
        // Both halves of a sample are differences to the reference. At 50 pixels per mm, a stage 2
        // mm higher than the reference in both axes gives X and Y -2, with the mark displaced by
        // about -100 in PixX and +100 in PixY.
        sample.X = m_refX - x;
        sample.Y = m_refY - y;
        sample.PixX = px - m_refCx;
        sample.PixY = py - m_refCy;
        samples.push_back(sample);
    }
    LensCalibrationResult result;
    if (!FitCameraCalibration(samples, result))
        return false;
    // Replaced only after a successful fit, so a stopped or failed run leaves the earlier values
    // in place.
    m_result = result;
    return true;
}

void TFrmCameraVerify::BtnSaveClick()
{
    if (!m_calibrated)
        return;
    switch (CameraVerify::CheckSave(m_result.P, m_result.Q, m_result.Angle, m_nominal, m_tolerance)) {
    case CameraVerify::SaveCheck::ScaleOutOfTolerance:
        gPublicFunc.ShowDialog(Msg("S2097") + CameraVerify::ToleranceText(m_nominal, m_tolerance), kDialogWarning);
        gPublicFunc.ShowDialog(Msg("S2098"), kDialogWarning);
        return;
    case CameraVerify::SaveCheck::AngleOutOfRange:
        gPublicFunc.ShowDialog(Msg("S2099"), kDialogWarning);
        return;
    case CameraVerify::SaveCheck::Ok:
        break;
    }
    if (!gdsMachine)
        return;
    const auto stored = [](const std::array<double, 5> &row) {
        CoordCoefficients out{};
        for (size_t k = 0; k < row.size(); ++k)
            out[k] = CameraVerify::StoredCoefficient(row[k]);
        return out;
    };
    // The first record is the one that is changed. The chain ends at the first step that fails,
    // and Cancel then drops the edit; the window stays open with the result still in m_result.
    gdsMachine->First();
    if (!gdsMachine->Edit() ||
        !gdsMachine->SetCoordCoefficients(stored(m_result.C1), stored(m_result.C2), stored(m_result.C3),
                                          stored(m_result.C4)) ||
        !gdsMachine->SetMmvsp1(DateTimeFromQt(QDateTime::currentDateTime())) || !gdsMachine->Post()) {
        gdsMachine->DataSet().Cancel();
        return;
    }
    SaveSysConfigure();
    gPublicFunc.ApplyMotionSettings();
    close();
}

void TFrmCameraVerify::CancelBtnClick()
{
    if (gMotion)
        gMotion->StopXY();
    close();
}

void TFrmCameraVerify::SpeedButton2Click()
{
    // The flag ends RunGrid at its next test, while StopXY ends the move that is under way.
    m_stopRequest = true;
    if (gMotion)
        gMotion->StopXY();
}

void TFrmCameraVerify::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    if (!event->spontaneous())
        FormShow();
}

void TFrmCameraVerify::reject()
{
    // Escape and the close box end the window as close() does, and only while no calibration runs.
    if (m_btnConfirm->isEnabled())
        QDialog::reject();
}

void TFrmCameraVerify::closeEvent(QCloseEvent *event)
{
    // A calibration in progress keeps the window.
    if (!m_btnConfirm->isEnabled()) {
        event->ignore();
        return;
    }
    QDialog::closeEvent(event);
}

void TFrmCameraVerify::done(int result)
{
    // QDialog::closeEvent calls reject, which calls done, so saving, cancelling, Escape and the
    // close box all pass here. The live picture returns to the state FormShow found, not simply to
    // off.
    SetRealTime(m_realTimeWasOn);
    if (gFormPublicFunc)
        gFormPublicFunc->HideMarkBox();
    gActivity = kActivityIdle;
    QDialog::done(result);
}
