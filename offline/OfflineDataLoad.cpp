/*
 * Loads an offline data file into the simulated camera's header and tile tables and sets up the
 * open program around it. LoadOfflineData picks the file, reads both tables, checks the sizes and
 * only then changes the shared camera, tile and resolution settings, adds absent sides and starts
 * a grab. A bad file is reported by throwing inside the load, whose single handler empties the
 * tables again. CameraReader is the registered entry point: it looks up the camera at each load,
 * close or status call and forwards to it.
 */
#include "offline/OfflineDataLoad.h"

#include "editor/OfflineDataReader.h"
#include "foundation/AoiSys.h"
#include "foundation/CameraMotion.h"
#include "foundation/FieldViewLink.h"
#include "foundation/OfflineExport.h"
#include "foundation/ProgramFiles.h"
#include "foundation/ProgramOpen.h"
#include "foundation/StartupData.h"
#include "foundation/core/Dialogs.h"
#include "foundation/core/MessageFormat.h"
#include "foundation/core/MessageTable.h"
#include "foundation/core/Paths.h"
#include "foundation/core/UiPump.h"
#include "foundation/store/MulFile.h"
#include "foundation/store/SideDataManage.h"
#include "foundation/store/dsNcCompM.h"
#include "foundation/store/dsProgList.h"
#include "foundation/store/dsProgSide.h"
#include "machine/CreateSLT.h"
#include "machine/ThreadManage.h"
#include "machine/devices/MachineState.h"
#include "offline/CameraOLP.h"
#include "vision/LensCalibration.h"
#include "vision/Zbzh.h"

#include <QDir>
#include <QFileInfo>
#include <QLoggingCategory>

#include <stdexcept>

Q_LOGGING_CATEGORY(lcOfflineData, "aoi.offline.data")

namespace {

// The picture and tile sizes a readable file can give; anything larger is a damaged file, never an
// allocation that cannot be made.
constexpr int kMaxPictureSide = 16384;

QString Msg(const char *id)
{
    return TheMessageTable().Text(QString::fromLatin1(id));
}

// The file cannot be used as offline data.
class DamagedFile : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};

// The wait text of the load, closed on every way out.
class WaitText
{
public:
    // The messages are pumped once so that the window can appear before the load occupies this
    // thread.
    explicit WaitText(const QString &text)
    {
        TheDialogs().ShowWaitWindow(text, true);
        UiPump::ProcessPendingMessages();
    }
    ~WaitText() { Close(); }
    WaitText(const WaitText &) = delete;
    WaitText &operator=(const WaitText &) = delete;
    // May be called more than once: the flag keeps the destructor from hiding the window again
    // after an early close, as when a dialog has to follow.
    void Close()
    {
        if (m_shown)
            TheDialogs().ShowWaitWindow(QString(), false);
        m_shown = false;
    }

private:
    bool m_shown = true;
};

// A side the file names becomes part of a thumbnail's file name: only the four side letters are
// taken.
bool IsSideLetter(const QString &name)
{
    // The length is tested first, so at(0) is not reached for an empty name. "A" passes, while
    // "a", "E" and "AB" do not.
    return name.size() == 1 && name.at(0) >= QLatin1Char('A') && name.at(0) <= QLatin1Char('D');
}

bool InRange(int value, int low)
{
    return value >= low && value <= kMaxPictureSide;
}

// The container is detached before the tables are touched, because after a failed read they may
// still point at a TMulFile that has gone out of scope.
void CloseTables(TdsODF &header, TdsODFJtImage &tiles)
{
    header.SetContainer(nullptr);
    tiles.SetContainer(nullptr);
    if (tiles.Active())
        tiles.EmptyTable();
    tiles.Close();
    header.Close();
}

QString ThumbnailFile(const QString &sideName)
{
    return AppFile(QStringLiteral("slt/") + gProgName + sideName + QStringLiteral(".JPG"));
}

// Side A's thumbnail also goes into the program's row of the program list.
void StoreListThumbnail(const Bitmap24 &thumbnail)
{
    // Without an open list, a row for this program or a successful Edit, the list stays as it is.
    if (!gdsProgList || !gdsProgList->Active() ||
        !gdsProgList->Locate(QStringLiteral("ProgName"), gProgName, loCaseInsensitive) ||
        !gdsProgList->Edit())
        return;
    gdsProgList->SetSlt(thumbnail);
    gdsProgList->SetMiniSlt(Bitmap24());
    gdsProgList->Post();
    if (!gdsProgList->SaveToFile(AppFile(QStringLiteral("MyProgList.cds"))))
        qCWarning(lcOfflineData) << "the program list could not be saved";
}

// Appends the sides of the header that the open program lacks, with their board rectangles and
// thumbnails; the current side of the program stays current.
void AddMissingSides(TdsODF &header)
{
    if (!gSideDataManage || !gSideDataManage->ProgSide)
        return;
    TdsProgSide &sides = *gSideDataManage->ProgSide;
    AllRows all(sides);
    for (header.First(); !header.Eof(); header.Next()) {
        QString progTypeId, progName, sideName;
        double track = 0, x0 = 0, y0 = 0, width = 0, height = 0;
        header.GetProgSideInfo(progTypeId, progName, sideName, track, x0, y0, width, height);
        if (!IsSideLetter(sideName)) {
            qCWarning(lcOfflineData) << "side row skipped for its name:" << sideName;
            continue;
        }
        // A side the program already has keeps its own board rectangle and thumbnail.
        if (sides.Locate(QStringLiteral("SideName"), sideName))
            continue;
        Bitmap24 thumbnail;
        header.GetSlt(thumbnail);
        sides.Append();
        sides.SetSideName(sideName);
        sides.SetBoardRect(x0, y0, width, height, false);
        if (!thumbnail.IsEmpty())
            sides.SetSlt(thumbnail);
        // Posted before the thumbnail file is written, so SaveSltToFile works on a stored row
        // rather than on one still being inserted.
        sides.Post();
        if (thumbnail.IsEmpty())
            continue;
        ProgramFiles::ForceFolder(AppFile(QStringLiteral("slt")));
        if (!sides.SaveSltToFile(ThumbnailFile(sideName)))
            qCWarning(lcOfflineData) << "thumbnail not written for side" << sideName;
        if (sideName == QLatin1String("A"))
            StoreListThumbnail(thumbnail);
    }
    header.First();
}

tCameraOLP *StationCamera()
{
    // Gives null when gCamera is null or is another type of camera, so callers test the result.
    return dynamic_cast<tCameraOLP *>(gCamera);
}

class CameraReader : public IOfflineDataReader
{
public:
    void LoadOfflineData(bool useDefaultFile) override
    {
        if (tCameraOLP *camera = StationCamera())
            camera->LoadOfflineData(useDefaultFile);
    }
    void CloseOfflineData() override
    {
        if (tCameraOLP *camera = StationCamera())
            camera->CloseOfflineData();
    }
    bool OfflineDataLoaded() const override
    {
        const tCameraOLP *camera = StationCamera();
        return camera && camera->DataLoaded();
    }
    void ResetCalibration() override { tCameraOLP::ResetCalibration(); }
};

CameraReader gCameraReader;

} // namespace

QString OfflineDataFile(const QString &progName)
{
    return AppFile(QStringLiteral("OlpData/") + progName + QStringLiteral(".ODF"));
}

void RegisterOfflineDataReader()
{
    SetOfflineDataReader(&gCameraReader);
}

void ReleaseOfflineDataReader()
{
    // A different reader registered in the meantime is left in place.
    if (TheOfflineDataReader() == &gCameraReader)
        SetOfflineDataReader(nullptr);
}

void tCameraOLP::LoadOfflineData(bool useDefaultFile)
{
    if (gProgName.isEmpty() || !gProgramOpen.load())
        return;
    m_fileName.clear();
    const QString folder = AppFile(QStringLiteral("OlpData"));
    if (!ProgramFiles::ForceFolder(folder))
        return;
    const QString defaultFile = OfflineDataFile(gProgName);
    QString fileName = defaultFile;
    // The dialog also appears when the default file was asked for but does not exist. Below,
    // chosen decides whether a file that names another program is adopted or refused.
    const bool chosen = !useDefaultFile || !QFileInfo(defaultFile).isFile();
    if (chosen) {
        fileName = TheDialogs().ChooseOpenFile(Msg("S2421"), folder, QStringLiteral("ODF (*.ODF)"));
        if (fileName.isEmpty())
            return;
    }

    WaitText wait(Msg("S2481"));
    try {
        // The loaded flag is off for the whole rebuild and goes up again only after the checks and
        // the set-up have passed.
        SetDataLoaded(false);
        CloseTables(m_header, m_tiles);
        m_header.SetTableName(QString::fromLatin1(OfflineExport::kHeaderTableName));
        m_tiles.SetTableName(QString::fromLatin1(OfflineExport::kTileTableName));
        m_header.CreateTable();
        m_tiles.CreateTable();
        {
            // The block ends the file object's life before WriteOdfFile runs, whose target can be
            // the very file picked in the dialog.
            TMulFile file(fileName, false);
            m_header.SetContainer(&file);
            m_tiles.SetContainer(&file);
            m_header.LoadFromContainer();
            const bool tilesRead = m_tiles.LoadPaged(m_header);
            // Both tables let go of the file before it is destroyed, and before the throw below.
            m_header.SetContainer(nullptr);
            m_tiles.SetContainer(nullptr);
            if (!tilesRead)
                throw DamagedFile("a tile page cannot be read");
        }
        if (!m_header.HasRecords())
            throw DamagedFile("no side row");
        m_header.First();

        // Every value the camera divides by or sizes a picture with is checked before anything
        // changes.
        int videoWidth = 0, videoHeight = 0, viewWidth = 0, viewHeight = 0, viewNx = 0, viewNy = 0;
        int expandPixel = 0;
        m_header.GetVideoViewSize(videoWidth, videoHeight, viewWidth, viewHeight);
        m_header.GetViewNxNy(viewNx, viewNy);
        m_header.GetExpandPixel(expandPixel);
        const int resolvingPower = m_header.GetFieldValue(QStringLiteral("ResolvingPower")).toInt();
        // Picture and view sizes must lie in 1 to 16384; viewNx, viewNy and expandPixel may also
        // be 0.
        if (!InRange(videoWidth, 1) || !InRange(videoHeight, 1) || !InRange(viewWidth, 1) ||
            !InRange(viewHeight, 1) || !InRange(viewNx, 0) || !InRange(viewNy, 0) || !InRange(expandPixel, 0))
            throw DamagedFile("picture or tile size out of range");

        QString progTypeId, progName, sideName;
        double track = 0, x0 = 0, y0 = 0, width = 0, height = 0;
        m_header.GetProgSideInfo(progTypeId, progName, sideName, track, x0, y0, width, height);
        // A default file that names another program is refused and the tables are emptied, while a
        // file picked by hand is taken over under the open program's name.
        if (progName != gProgName) {
            if (!chosen) {
                wait.Close();
                CloseTables(m_header, m_tiles);
                TheDialogs().ShowDialog(Msg("S2450"), kDialogError, true);
                return;
            }
            // The chosen file is adopted: written whole under the default name with the open
            // program's name, so that the next load finds it.
            m_header.Edit();
            m_header.SetProgSideInfo(progTypeId, gProgName, sideName, track, x0, y0, width, height);
            m_header.Post();
            // A failed write is only logged and the load goes on, as it works from the tables
            // already in memory.
            if (!OfflineExport::WriteOdfFile(defaultFile, m_header, m_tiles, true))
                qCWarning(lcOfflineData) << "the chosen offline data could not be kept as" << defaultFile;
        }
        // This is the path that was read, even when a copy has just been written under the default
        // name.
        m_fileName = fileName;

        m_tiles.SetIndexFieldNames(QStringLiteral("SideName;XCount;YCount"));
        m_tiles.First();

        gCameraWidth = videoWidth;
        gCameraHeight = videoHeight;
        gExpandPixel = expandPixel;
        SetTileGeometry(viewWidth, viewHeight, viewNx, viewNy, videoWidth, videoHeight);
        SetTileGeometry(viewWidth, viewHeight, kStitchMargin);

        gAoiSys.ResolvingPower = resolvingPower;
        CameraMotion::SetResolutionConstants(resolvingPower);
        ResetCalibration();

        if (IFieldView *view = TheFieldView()) {
            Bitmap24 blank(videoWidth, videoHeight);
            blank.View().setTo(cv::Scalar(0, 0, 0));
            view->ShowPicture(blank);
        }
        CameraMotion::SizeGrabBitmap();

        AddMissingSides(m_header);

        if (TheRunHooks().LoadSideView)
            TheRunHooks().LoadSideView(-1);
        // The flag goes up ahead of the grab, so that the grab runs with the data marked as
        // loaded.
        SetDataLoaded(true);
        CameraMotion::GrabToFovView(200, 1);
        wait.Close();
    } catch (const std::exception &e) {
        // Takes DamagedFile and other standard exceptions from the steps above. Shared settings
        // changed by then are not put back; the tables are emptied and the data counts as not
        // loaded.
        qCWarning(lcOfflineData) << "offline data" << fileName << "not loaded:" << e.what();
        // The wait window is closed by hand because the destructor would run only after the error
        // dialog.
        wait.Close();
        SetDataLoaded(false);
        CloseTables(m_header, m_tiles);
        m_fileName.clear();
        TheDialogs().ShowDialog(FormatMessage(Msg("S4061"), {QDir::toNativeSeparators(fileName)}),
                                kDialogError, true);
    }
    // Reached after a load and after a handled failure; the returns above, such as a cancelled
    // dialog, skip it.
    ProgramOpen::ReduceStandardResolution();
}

void tCameraOLP::CloseOfflineData()
{
    WaitText wait(Msg("S2480"));
    SetDataLoaded(false);
    CloseTables(m_header, m_tiles);
}

// Fits the lens coefficients to ideal points, which stand for a plain scale without rotation. With
// p = 50, X = 1 lies at PixX = 50 and Y = -1 at PixY = 50, so machine Y runs against picture Y;
// samples 0 and 2 keep their defaults. If the fit throws, the coefficients and the gAoiSys values
// stay as they were.
void tCameraOLP::ResetCalibration()
{
    try {
        const double p = gPixelsPerMm.load();
        std::array<TCalibSample, 4> samples{};
        samples[1].X = 1;
        samples[1].PixX = p;
        samples[3].Y = -1;
        samples[3].PixY = p;
        LensCalibrationResult fit;
        CalibrateFromPointPairs(samples, fit);
        LensCoefficients lens;
        lens.pixelToMachine = {fit.C1, fit.C2};
        lens.machineToPixel = {fit.C3, fit.C4};
        SetLensCoefficients(lens);
        gAoiSys.PixelsPerMmX = p;
        gAoiSys.PixelsPerMmY = p;
        gAoiSys.LensAngle = 0;
    } catch (const std::exception &e) {
        qCWarning(lcOfflineData) << "lens calibration not reset:" << e.what();
    }
}
