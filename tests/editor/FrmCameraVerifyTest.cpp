// The camera calibration window on the simulated machine: a plate with one mark under a camera
// turned by 0.2 degrees at 66.2 pixels per mm. The reference picture is defined around the mark, the
// 17 x 17 grid calibrates the camera, the save stores the rounded coefficients and the date, and the
// next grab uses them; near a limit switch, on a stop and on a dropped frame the step fails.
#include "editor/FrmCameraVerify.h"

#include "foundation/AoiSys.h"
#include "foundation/CameraMotion.h"
#include "foundation/PublicFunc.h"
#include "foundation/core/DateTime.h"
#include "foundation/StartupData.h"
#include "foundation/store/dsMachine.h"
#include "foundation/store/dsNcCompM.h"
#include "machine/CameraVerifyRules.h"
#include "machine/RunState.h"
#include "tests/machine/LightTestFixture.h"
#include "vision/Zbzh.h"

#include <QCoreApplication>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTimer>

#include <cmath>
#include <cstdlib>

namespace {

constexpr double kTrueScale = 66.2;
constexpr double kTrueAngle = 0.2;

// The yielding clock with a whole real millisecond per sleep: a frame has time to arrive within
// a grab's timeout even on a loaded machine.
class PatientClock : public ManualClock
{
public:
    using ManualClock::ManualClock;
    void SleepMs(int ms) override
    {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
        Advance(ms);
    }
};

class FrmCameraVerifyTest : public LightTestMachine
{
protected:
    void SetUp() override
    {
        LightTestMachine::SetUp();
        gSimMachine.cameraWidth = 1280;
        gSimMachine.cameraHeight = 1024;
        gSimMachine.cameraPixelsPerMm[1] = kTrueScale;
        gSimMachine.cameraAngleDeg = kTrueAngle;
        gCameraWidth = 1280;
        gCameraHeight = 1024;
        ASSERT_TRUE(camera->Open(false));
        SimCameraOptics optics = TheSimWorld().Optics();
        optics.width = 1280;
        optics.height = 1024;
        optics.pixelsPerMm = kTrueScale;
        optics.angleDeg = kTrueAngle;
        optics.minFrameDelayMs = 1;
        optics.maxFrameDelayMs = 2;
        TheSimWorld().SetOptics(optics);
        TheSimWorld().SetBoardPicture(CalibrationPlate(kTrueScale, 40));
        gAoiSys.XMin = gAoiSys.YMin = -1000;
        gAoiSys.XMax = gAoiSys.YMax = 1000;
        gMotion->SetAxisLimits(gMotion->AxisX(), gAoiSys.XMin, gAoiSys.XMax);
        gMotion->SetAxisLimits(gMotion->AxisY(), gAoiSys.YMin, gAoiSys.YMax);
        CameraMotion::SetResolutionConstants(1); // 66.67 px/mm, tolerance 2
        CameraMotion::SizeGrabBitmap();
        gActivity = kActivityCalibration;
    }
    void TearDown() override
    {
        if (window) {
            window->findChild<QPushButton *>("BtnConfirm")->setEnabled(true);
            window->close();
        }
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        gActivity = kActivityIdle;
        LightTestMachine::TearDown();
    }
    // The plate's mark at machine (mx, my), the stage a little off it, the window open with the box
    // drawn around where the mark shows.
    void Open(double mx, double my)
    {
        TheSimWorld().SetBoardOffset(mx, my);
        const double ox = 0.3, oy = -0.2; // stage off the mark, mm
        ASSERT_TRUE(gMotion->MoveXY(0, 1, mx + ox, my + oy, false));
        window = new TFrmCameraVerify;
        const double cx = (gCameraWidth - 1) / 2.0 - ox * kTrueScale;
        const double cy = (gCameraHeight - 1) / 2.0 + oy * kTrueScale; // picture rows run downwards
        window->MarkBoxRect = [cx, cy] {
            return QRect(static_cast<int>(std::lround(cx)) - 40, static_cast<int>(std::lround(cy)) - 40, 80, 80);
        };
        window->show();
    }
    QPushButton *Button(const char *name) { return window->findChild<QPushButton *>(name); }
    bool Said(const char *id) const
    {
        const QString text = gPublicFunc.GetMsgText(QString::fromLatin1(id));
        for (const auto &call : dialogs.Calls())
            if (call.text.startsWith(text))
                return true;
        return false;
    }
    void ExpectButtonsBack()
    {
        EXPECT_TRUE(Button("BtnConfirm")->isEnabled());
        EXPECT_TRUE(Button("CancelBtn")->isEnabled());
        EXPECT_FALSE(Button("BtnSave")->isEnabled());
    }

    PatientClock clock{100000};
    ScopedClock scopedClock{clock};
    QPointer<TFrmCameraVerify> window;
};

} // namespace

TEST_F(FrmCameraVerifyTest, CalibratesSavesAndTheNextGrabUsesTheValues)
{
    Open(150, -150);
    window->findChild<QPushButton *>("BtnImgDef")->click();
    ASSERT_TRUE(window->Running()) << (dialogs.Calls().empty() ? QString() : dialogs.Calls().back().text).toStdString();
    EXPECT_EQ(window->Template().Width(), 81);
    double mx = 0, my = 0;
    gMotion->GetXY(0, mx, my);
    EXPECT_NEAR(mx, 150, 1.0 / kTrueScale);
    EXPECT_NEAR(my, -150, 1.0 / kTrueScale);

    Button("BtnConfirm")->click();
    ASSERT_TRUE(Said("S1408")) << (dialogs.Calls().empty() ? QString() : dialogs.Calls().back().text).toStdString();
    const LensCalibrationResult &fit = window->Result();
    EXPECT_NEAR(fit.P, kTrueScale, 0.02);
    EXPECT_NEAR(fit.Q, kTrueScale, 0.02);
    EXPECT_NEAR(std::fabs(fit.Angle), kTrueAngle, 0.02);
    EXPECT_TRUE(Button("BtnSave")->isEnabled());
    EXPECT_EQ(window->findChild<QLineEdit *>("Edit2")->text(), CameraVerify::FormatResult(fit.Angle));
    if (const char *shots = std::getenv("AOI_SCREENSHOT_DIR"))
        window->grab().save(QDir(QString::fromLocal8Bit(shots)).filePath(QStringLiteral("camera-verify.png")));

    const LensCalibrationResult saved = fit;
    Button("BtnSave")->click();
    EXPECT_TRUE(window.isNull() || !window->isVisible());
    EXPECT_EQ(gActivity.load(), kActivityIdle);
    // Stored rounded to six decimals, with the date, in the reloaded settings file.
    FreeTableObjects();
    ASSERT_TRUE(LoadStartupData());
    CoordCoefficients p2mx{}, p2my{}, m2px{}, m2py{};
    ASSERT_TRUE(gdsMachine->GetCoordCoefficients(p2mx, p2my, m2px, m2py));
    for (size_t k = 0; k < 5; ++k) {
        EXPECT_EQ(p2mx[k], CameraVerify::StoredCoefficient(saved.C1[k]));
        EXPECT_EQ(p2my[k], CameraVerify::StoredCoefficient(saved.C2[k]));
        EXPECT_EQ(m2px[k], CameraVerify::StoredCoefficient(saved.C3[k]));
        EXPECT_EQ(m2py[k], CameraVerify::StoredCoefficient(saved.C4[k]));
    }
    TDateTime date = 0;
    ASSERT_TRUE(gdsMachine->GetMmvsp1(date));
    EXPECT_EQ(FormatDateTime(QStringLiteral("yyyy-mm-dd"), date),
              FormatDateTime(QStringLiteral("yyyy-mm-dd"), DateTimeFromQt(QDateTime::currentDateTime())));
    // The conversions of the next pictures use the calibration.
    gPublicFunc.ApplyMotionSettings();
    const auto lens = LensSnapshot();
    EXPECT_EQ(lens->machineToPixel[0][3], CameraVerify::StoredCoefficient(saved.C3[3]));
    EXPECT_NEAR(gAoiSys.PixelsPerMmX, kTrueScale, 0.02);
}

TEST_F(FrmCameraVerifyTest, NearALimitSwitchTheTravelCheckFails)
{
    Open(20, -150); // X - 40 mm lies beyond the negative limit switch at -15 mm
    Button("BtnImgDef")->click();
    EXPECT_TRUE(Said("S2424"));
    EXPECT_FALSE(window->Running());
    EXPECT_TRUE(window->findChild<QLabel *>("Image1")->pixmap().isNull());
    Button("BtnConfirm")->click();
    EXPECT_TRUE(Said("S2094"));
}

TEST_F(FrmCameraVerifyTest, AStopAndADroppedFrameEachFailTheGrid)
{
    Open(150, -150);
    Button("BtnImgDef")->click();
    ASSERT_TRUE(window->Running());
    const struct
    {
        const char *what;
        std::function<void()> act;
    } cases[] = {
        {"stop", [this] { Button("SpeedButton2")->click(); }},
        {"dropped frame", [] { TheSimWorld().DropNextFrames(1); }},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        const size_t before = dialogs.Calls().size();
        // Well into the grid: at the 40th picture.
        int grabs = 0;
        camera->SetStrobeCallbacks(
            [&] {
                gMotion->LightsOn();
                if (++grabs == 40)
                    c.act();
            },
            [] { gMotion->LightsOff(); });
        Button("BtnConfirm")->click();
        camera->SetStrobeCallbacks([] { gMotion->LightsOn(); }, [] { gMotion->LightsOff(); });
        EXPECT_GE(grabs, 40);
        double x = 0, y = 0;
        gMotion->GetXY(2, x, y);
        double hx = 0, hy = 0;
        CameraVerify::HalfRanges(gCameraWidth, gCameraHeight, gPixelsPerMm, gAoiSys.PixelsPerMmTolerance, hx, hy);
        EXPECT_GT(y, window->RefY() - hy + hy / 16); // past the grid's first row
        ASSERT_GT(dialogs.Calls().size(), before);
        EXPECT_EQ(dialogs.Calls().back().text, gPublicFunc.GetMsgText(QStringLiteral("S2096")));
        // Neither is taken for a lost mark: the step ends without a picture searched.
        for (size_t i = before; i < dialogs.Calls().size(); ++i) {
            EXPECT_NE(dialogs.Calls()[i].text, QString::fromUtf8("图像差异太大，定位失败 !"));
            EXPECT_FALSE(dialogs.Calls()[i].text.startsWith(gPublicFunc.GetMsgText(QStringLiteral("S1408"))));
        }
        ExpectButtonsBack();
    }
}
