/*
 * Joins the simulated stage, lights and outputs into camera frames of a board picture. Output
 * writes reach the lights through an observer on m_io. TriggerCamera has Expose note the time,
 * stage position, light gain, due time and drop flag, then hands m_frames a function that draws
 * the frame. So position and light belong to the trigger, while board picture, offset and optics
 * are read when the drawing runs. m_mutex guards the world's own settings; frames are drawn
 * outside it.
 */
#include "platform/devices/SimWorld.h"

#include "platform/devices/VirtualBoard.h"

#include <opencv2/imgproc.hpp>

#include <cmath>
#include <numbers>

namespace {

const cv::Scalar kTableColour(60, 60, 60);

// The board picture resampled to about the camera's resolution, so that a much finer board picture
// is averaged rather than sampled. The top edge stays where it was.
std::shared_ptr<const BoardPicture> Downsampled(const BoardPicture &board, double cameraPixelsPerMm)
{
    auto out = std::make_shared<BoardPicture>();
    const double f = cameraPixelsPerMm / board.pixelsPerMm;
    cv::resize(board.image, out->image, cv::Size(), f, f, cv::INTER_AREA);
    out->pixelsPerMm = cameraPixelsPerMm;
    out->originX = board.originX;
    const double top = board.originY + board.image.rows / board.pixelsPerMm;
    // The row count is rounded, so the origin is worked out again from the top edge: 1001 rows at
    // 50 pixels per mm with origin 0 reach 20.02 mm; at 20 they become 400 rows, or 20 mm, and the
    // origin moves to 0.02.
    out->originY = top - out->image.rows / cameraPixelsPerMm;
    return out;
}

// The demonstration board at 50 pixels per mm, drawn once.
std::shared_ptr<const BoardPicture> DemoBoardPicture()
{
    static const std::shared_ptr<const BoardPicture> picture =
        std::make_shared<const BoardPicture>(VirtualBoard::Demo().Render(kDemoBoardPixelsPerMm));
    return picture;
}

} // namespace

cv::Mat RenderBoardField(const BoardPicture &board, const SimCameraOptics &optics, double offsetX,
                         double offsetY, double fieldX, double fieldY)
{
    const int w = std::max(1, optics.width);
    const int h = std::max(1, optics.height);
    cv::Mat field(h, w, CV_8UC3, kTableColour);
    if (board.IsEmpty() || !(optics.pixelsPerMm > 0))
        return field;
    // Field pixel → board picture pixel, one affine map (see the conventions of MachineToPixel: the
    // field centre sits at (w/2 - 0.5, h/2 - 0.5), picture rows run against machine y).
    const double k = optics.pixelsPerMm;
    const double S = board.pixelsPerMm;
    const double theta = optics.angleDeg * std::numbers::pi / 180.0;
    // At angle 0 with 50 board and 20 camera pixels per mm, a is 2.5 and b is 0: each field pixel
    // steps 2.5 board pixels.
    const double a = S * std::cos(theta) / k;
    const double b = S * std::sin(theta) / k;
    // The field centre as a board pixel; pixel centres lie on whole numbers, hence the -0.5. With
    // 50 pixels per mm, origin 0 and offset 20, a field at x = 30 gives cx = 50 · 10 - 0.5 =
    // 499.5.
    const double cx = S * (fieldX - offsetX - board.originX) - 0.5;
    const double cy = board.image.rows - S * (fieldY - offsetY - board.originY) - 0.5;
    const double u0 = w / 2.0 - 0.5;
    const double v0 = h / 2.0 - 0.5;
    // The shifts make (u0, v0) land exactly on (cx, cy), so the turn is about the field centre.
    // The map already runs from field to board, which WARP_INVERSE_MAP tells OpenCV; without the
    // flag it would be inverted first.
    cv::Matx23d map(a, b, cx - a * u0 - b * v0, -b, a, cy + b * u0 - a * v0);
    cv::warpAffine(board.image, field, map, field.size(), cv::INTER_LINEAR | cv::WARP_INVERSE_MAP,
                   cv::BORDER_CONSTANT, kTableColour);
    return field;
}

double LightDriftGain(uint64_t number, double driftPercent)
{
    // One sine cycle over kLightDriftFrames frames; a quarter of the way in, a drift of 2 gives
    // 1.02.
    const double phase = 2 * std::numbers::pi * double(number % kLightDriftFrames) / kLightDriftFrames;
    return 1 + std::max(0.0, driftPercent) / 100 * std::sin(phase);
}

void ApplySensorEffects(cv::Mat &field, const SimCameraOptics &optics, uint64_t number,
                        const std::array<double, 3> &lightGain)
{
    const double gain = LightDriftGain(number, optics.lightDriftPercent);
    const bool lit = lightGain != std::array<double, 3>{1, 1, 1};
    if (!(optics.noiseSigma > 0)) {
        if (lit)
            cv::multiply(field, cv::Scalar(lightGain[0] * gain, lightGain[1] * gain, lightGain[2] * gain), field);
        else if (gain != 1)
            field.convertTo(field, -1, gain);
        return;
    }
    // Signed 16-bit values let noise go below 0 and above 255; the clamp to 8 bits comes only in
    // the last conversion. Drift is already in the first conversion, so the light gain is
    // multiplied alone.
    cv::Mat noisy;
    field.convertTo(noisy, CV_16SC3, gain);
    if (lit)
        cv::multiply(noisy, cv::Scalar(lightGain[0], lightGain[1], lightGain[2]), noisy);
    cv::Mat noise(field.size(), CV_16SC3);
    // Seeded by noise seed and frame number, so a frame gets the same noise in whatever order
    // frames are drawn.
    cv::RNG rng(uint64_t(optics.noiseSeed) * 0x9E3779B97F4A7C15ull + number);
    rng.fill(noise, cv::RNG::NORMAL, cv::Scalar::all(0), cv::Scalar::all(optics.noiseSigma));
    noisy += noise;
    noisy.convertTo(field, CV_8UC3);
}

SimWorld::SimWorld() : m_time(SteadyTimeSource()), m_stage(m_time), m_frames(m_time)
{
    m_io.SetOutputObserver([this](int bit, bool level, double timeMs) { m_lights.OnOutput(bit, level, timeMs); });
    Reset();
}

void SimWorld::Reset()
{
    m_frames.Clear();
    m_stage.Reset();
    m_io.Reset();
    // After m_io, so that any output writes the observer passes on during its reset are cleared
    // too.
    m_lights.Reset();
    std::lock_guard lock(m_mutex);
    m_board = DemoBoardPicture();
    m_scaledBoard.reset();
    m_scaledFrom.reset();
    m_boardOffsetX = 20;
    m_boardOffsetY = -120;
    m_optics = SimCameraOptics();
    m_triggerCount = 0;
    m_dropCount = 0;
    m_extraDelayMs = 0;
    // A fixed seed, so each Reset starts the same run of random frame delays.
    m_random.seed(970);
}

void SimWorld::SetTimeSource(SimTimeSource time)
{
    if (!time)
        time = SteadyTimeSource();
    m_stage.SetTimeSource(time);
    m_frames.SetTimeSource(time);
    std::lock_guard lock(m_mutex);
    m_time = std::move(time);
}

double SimWorld::NowMs() const
{
    std::lock_guard lock(m_mutex);
    return m_time();
}

void SimWorld::SetBoardPicture(BoardPicture picture)
{
    auto board = std::make_shared<const BoardPicture>(std::move(picture));
    std::lock_guard lock(m_mutex);
    m_board = std::move(board);
    m_scaledBoard.reset();
    m_scaledFrom.reset();
}

std::shared_ptr<const BoardPicture> SimWorld::Board() const
{
    std::lock_guard lock(m_mutex);
    return m_board;
}

void SimWorld::SetBoardOffset(double x, double y)
{
    std::lock_guard lock(m_mutex);
    m_boardOffsetX = x;
    m_boardOffsetY = y;
}

void SimWorld::BoardOffset(double &x, double &y) const
{
    std::lock_guard lock(m_mutex);
    x = m_boardOffsetX;
    y = m_boardOffsetY;
}

void SimWorld::SetOptics(const SimCameraOptics &optics)
{
    std::lock_guard lock(m_mutex);
    m_optics = optics;
}

SimCameraOptics SimWorld::Optics() const
{
    std::lock_guard lock(m_mutex);
    return m_optics;
}

cv::Mat SimWorld::RenderField(double fieldX, double fieldY) const
{
    std::shared_ptr<const BoardPicture> board;
    SimCameraOptics optics;
    double ox = 0, oy = 0;
    {
        std::lock_guard lock(m_mutex);
        optics = m_optics;
        ox = m_boardOffsetX;
        oy = m_boardOffsetY;
        board = m_board;
        // Only a board clearly finer than the camera is scaled: with 20 camera pixels per mm, 50
        // exceeds 30 and is, 25 is not.
        if (board && !board->IsEmpty() && optics.pixelsPerMm > 0 &&
            board->pixelsPerMm > 1.5 * optics.pixelsPerMm) {
            // Made again only for another board or camera resolution. It happens under the lock,
            // so drawings at the same time wait for one copy rather than each making their own.
            if (m_scaledFrom != m_board || !m_scaledBoard ||
                m_scaledBoard->pixelsPerMm != optics.pixelsPerMm) {
                m_scaledBoard = Downsampled(*m_board, optics.pixelsPerMm);
                m_scaledFrom = m_board;
            }
            board = m_scaledBoard;
        }
    }
    if (!board)
        return RenderBoardField(BoardPicture(), optics, ox, oy, fieldX, fieldY);
    return RenderBoardField(*board, optics, ox, oy, fieldX, fieldY);
}

cv::Mat SimWorld::RenderFrame(uint64_t number, double fieldX, double fieldY,
                              const std::array<double, 3> &lightGain) const
{
    const SimCameraOptics optics = Optics();
    if (optics.subPixelStage && optics.pixelsPerMm > 0) {
        // Settling within half a pixel of the target, drawn from the frame number.
        cv::RNG rng(uint64_t(optics.noiseSeed) * 0xD1B54A32D192ED03ull + number);
        fieldX += rng.uniform(-0.5, 0.5) / optics.pixelsPerMm;
        fieldY += rng.uniform(-0.5, 0.5) / optics.pixelsPerMm;
    }
    cv::Mat field = RenderField(fieldX, fieldY);
    // Blurring before the sensor effects keeps the noise itself sharp.
    if (optics.focusOffsetMm != 0)
        cv::GaussianBlur(field, field, cv::Size(), std::fabs(optics.focusOffsetMm) * kFocusBlurPerMm);
    ApplySensorEffects(field, optics, number, lightGain);
    return field;
}

SimExposure SimWorld::Expose()
{
    SimExposure e;
    // Time and position are read before the lights, whose Gain may wait for the controller.
    e.atMs = NowMs();
    // The exposure is taken where the stage is at the trigger.
    e.fieldX = m_stage.PhysicalMm(0);
    e.fieldY = m_stage.PhysicalMm(1);
    e.lightGain = m_lights.Gain();
    {
        std::lock_guard lock(m_mutex);
        e.number = ++m_triggerCount;
        const double lo = std::min(m_optics.minFrameDelayMs, m_optics.maxFrameDelayMs);
        const double hi = std::max(m_optics.minFrameDelayMs, m_optics.maxFrameDelayMs);
        std::uniform_real_distribution<double> delay(lo, hi);
        e.dueMs = e.atMs + (hi > lo ? delay(m_random) : lo) + m_extraDelayMs;
        m_extraDelayMs = 0;
        // A dropped frame still takes a number, is logged and is submitted, marked as dropped.
        if (m_dropCount > 0) {
            e.drop = true;
            --m_dropCount;
        }
    }
    m_io.LogTrigger(e.number, e.atMs);
    return e;
}

uint64_t SimWorld::TriggerCamera()
{
    const SimExposure e = Expose();
    m_frames.Submit(
        e.number, e.dueMs, [this, e] { return RenderFrame(e.number, e.fieldX, e.fieldY, e.lightGain); }, e.drop);
    return e.number;
}

void SimWorld::DropNextFrames(int count)
{
    std::lock_guard lock(m_mutex);
    // Replaces the count still open rather than adding to it; 0 cancels it.
    m_dropCount = std::max(0, count);
}

void SimWorld::DelayNextFrame(double extraMs)
{
    std::lock_guard lock(m_mutex);
    m_extraDelayMs = std::max(0.0, extraMs);
}

SimWorld &TheSimWorld()
{
    // Built on the first call, by one thread even if several arrive at once.
    static SimWorld world;
    return world;
}
