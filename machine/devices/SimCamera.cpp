/*
 * Connects the camera interface to the simulated world. Preparation copies the board and optics
 * settings into the world, Trigger requests a numbered shot, and FrameReady fetches that frame
 * into the caller's bitmap. Nothing is pushed to the caller: the bitmap is filled only when
 * FrameReady is called. Target, awaited number and ready flag belong together and change under
 * m_mutex.
 */
#include "machine/devices/SimCamera.h"

#include "foundation/core/Clock.h"
#include "foundation/core/Dialogs.h"
#include "foundation/core/UiPump.h"
#include "machine/devices/MachineState.h"
#include "machine/devices/SimMotion.h"
#include "platform/devices/SimWorld.h"
#include "platform/devices/VirtualBoard.h"

#include <QFile>
#include <QLoggingCategory>

#include <algorithm>

Q_LOGGING_CATEGORY(lcSimCamera, "aoi.machine.camera")

tSimCamera::tSimCamera() : m_world(TheSimWorld())
{
    m_target = &m_ownBitmap;
}

tSimCamera::~tSimCamera()
{
    Close();
}

namespace {

void ApplyOptics(SimWorld &world, int shutterPreset)
{
    // Starts from the current optics, so fields not set here keep their values.
    SimCameraOptics optics = world.Optics();
    optics.width = std::max(1, gSimMachine.cameraWidth);
    optics.height = std::max(1, gSimMachine.cameraHeight);
    optics.pixelsPerMm = gSimMachine.cameraPixelsPerMm[std::clamp(shutterPreset, 0, 3)];
    optics.angleDeg = gSimMachine.cameraAngleDeg;
    optics.noiseSigma = std::max(0.0, gSimMachine.cameraNoiseSigma);
    optics.lightDriftPercent = std::max(0.0, gSimMachine.lightDriftPercent);
    optics.subPixelStage = gSimMachine.subPixelStage;
    optics.focusOffsetMm = gSimMachine.cameraFocusOffsetMm;
    world.SetOptics(optics);
}

// The demonstration board with the defects of the settings in place of the good one.
void UseDefectiveDemoBoard(SimWorld &world)
{
    VirtualBoard board = VirtualBoard::Demo();
    std::string error;
    // Rendering waits until the defects are accepted; otherwise the world keeps its present
    // picture and the preparation still succeeds.
    if (!board.SetDefects(gSimMachine.boardDefects.toStdString(), error)) {
        qCWarning(lcSimCamera) << "board defects not applied, the board stays good:" << error.c_str();
        return;
    }
    world.SetBoardPicture(board.Render(kDemoBoardPixelsPerMm));
}

} // namespace

bool PrepareSimulatedMachine(int shutterPreset, QString &error)
{
    SimWorld &world = TheSimWorld();
    AttachSimWorldToClock();
    // A picture file takes precedence over the defects; with neither set, the world's picture is
    // left alone.
    if (!gSimMachine.boardPictureFile.isEmpty()) {
        BoardPicture picture;
        std::string why;
        if (!LoadBoardPicture(QFile::encodeName(gSimMachine.boardPictureFile).toStdString(),
                              gSimMachine.boardPixelsPerMm, gSimMachine.boardOriginX, gSimMachine.boardOriginY,
                              picture, why)) {
            error = QString::fromStdString(why);
            // Leaves before the offset and optics are touched, so those stay unchanged too.
            return false;
        }
        world.SetBoardPicture(std::move(picture));
    } else if (!gSimMachine.boardDefects.isEmpty()) {
        UseDefectiveDemoBoard(world);
    }
    world.SetBoardOffset(gSimMachine.boardOffsetX, gSimMachine.boardOffsetY);
    ApplyOptics(world, shutterPreset);
    return true;
}

bool tSimCamera::Open(bool showMessage)
{
    m_open = false;
    m_lastError.clear();
    {
        // Forgets any earlier shot, and releases the lock before the loading and the message box,
        // which can take long.
        std::lock_guard lock(m_mutex);
        m_target = &m_ownBitmap;
        m_awaited = 0;
        m_ready = false;
    }
    if (!PrepareSimulatedMachine(m_shutterPreset, m_lastError)) {
        qCWarning(lcSimCamera) << "board picture not loaded:" << m_lastError;
        if (showMessage)
            TheDialogs().ShowDialog(m_lastError, kDialogError, true);
        return false;
    }
    m_open = true;
    return true;
}

void tSimCamera::Close()
{
    m_open = false;
    std::lock_guard lock(m_mutex);
    m_awaited = 0;
    m_ready = false;
    // Drops the pointer to the caller's bitmap, which may not outlive the closed camera.
    m_target = &m_ownBitmap;
}

bool tSimCamera::Trigger(int tries, Bitmap24 &bitmap)
{
    {
        std::lock_guard lock(m_mutex);
        // The old shot is cancelled even when the trigger is then refused, so FrameReady reports
        // false and not the previous frame.
        m_target = &bitmap;
        m_ready = false;
        m_awaited = 0;
        if (!m_open || tries < 1)
            return false;
        // The number is stored under the same lock as the target, so FrameReady cannot pair the
        // new bitmap with an old shot.
        m_awaited = m_world.TriggerCamera();
    }
    gLastTriggerTick = TheClock().TickMs();
    return true;
}

bool tSimCamera::FrameReady()
{
    std::lock_guard lock(m_mutex);
    // Once delivered, the bitmap is not written again until another trigger.
    if (m_ready)
        return true;
    if (m_awaited == 0)
        return false;
    cv::Mat frame;
    // A frame not yet there leaves m_awaited as it is, so the caller can simply ask again.
    if (!m_world.TakeFrame(m_awaited, frame))
        return false;
    // The frame is copied on the caller's thread, under the lock: the caller's bitmap is never
    // written while it may be read.
    *m_target = Bitmap24(frame);
    m_ready = true;
    return true;
}

void tSimCamera::AfterTrigger()
{
    TheClock().PreciseDelayMs(50);
}

bool tSimCamera::Snap(Bitmap24 &bitmap, uint32_t timeoutMs, int tries)
{
    if (!StrobedTrigger(bitmap, tries))
        return false;
    return WaitForFrame(timeoutMs);
}

void tSimCamera::SetShutterPreset(int index)
{
    if (index == m_shutterPreset)
        return;
    // Kept while closed too, since Open passes it to the preparation; when open, only the optics
    // are renewed and the board stays.
    m_shutterPreset = index;
    if (m_open)
        ApplyOptics(m_world, m_shutterPreset);
}

void tSimCamera::SetExposureMode(int mode)
{
    if (mode != m_exposureMode)
        m_exposureMode = mode;
}
