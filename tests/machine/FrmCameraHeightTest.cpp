// The camera height window on the simulated machine: the sharpness follows the simulated focus,
// the best one is kept until cleared, the current one turns red 3 or more from the best, and the
// chart's red and green lines sit at height - best and height - current.
#include "machine/FrmCameraHeight.h"
#include "foundation/store/dsNcCompM.h"
#include "tests/machine/LightTestFixture.h"

#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QPushButton>
#include <QTimer>

#include <cstdlib>

namespace {

class FrmCameraHeightTest : public LightTestMachine
{
protected:
    void SetUp() override
    {
        LightTestMachine::SetUp();
        // A plate of fine squares under the camera: sharp edges everywhere.
        gSimMachine.cameraWidth = 320;
        gSimMachine.cameraHeight = 240;
        gCameraWidth = 320;
        gCameraHeight = 240;
        ASSERT_TRUE(camera->Open(false));
        BoardPicture plate;
        plate.image = cv::Mat(800, 800, CV_8UC3);
        for (int y = 0; y < plate.image.rows; ++y)
            for (int x = 0; x < plate.image.cols; ++x)
                plate.image.at<cv::Vec3b>(y, x) =
                    ((x / 10 + y / 10) % 2) ? cv::Vec3b(170, 170, 170) : cv::Vec3b(110, 110, 110);
        plate.pixelsPerMm = 50;
        plate.originX = -8;
        plate.originY = -8;
        TheSimWorld().SetBoardPicture(plate);
        gPixelsPerMm = 50;
    }
    void Focus(double offsetMm)
    {
        SimCameraOptics optics = TheSimWorld().Optics();
        optics.focusOffsetMm = offsetMm;
        TheSimWorld().SetOptics(optics);
    }
    static int LineRow(const QImage &chart, QRgb colour)
    {
        for (int y = 0; y < chart.height(); ++y)
            if (chart.pixel(chart.width() / 2, y) == colour)
                return y;
        return -1;
    }

    YieldingClock clock{100000};
    ScopedClock scopedClock{clock};
};

} // namespace

TEST(CameraHeightRules, ChartRowsAndTheRedCurrentValue)
{
    EXPECT_EQ(CameraHeight::ChartRow(256, 100.4), 156);
    EXPECT_EQ(CameraHeight::ChartRow(256, 100.5), 156); // halves to even
    EXPECT_EQ(CameraHeight::ChartRow(256, 101.5), 154);
    const struct
    {
        double best, current;
        bool red;
    } cases[] = {{100, 97.1, false}, {100, 97, true}, {100, 100, false}, {0, 3, true}};
    for (const auto &c : cases)
        EXPECT_EQ(CameraHeight::CurrentFarFromBest(c.best, c.current), c.red) << c.best << " " << c.current;
    EXPECT_EQ(CameraHeight::NextBest(50, 50), 50);
    EXPECT_EQ(CameraHeight::NextBest(50, 49), 50);
    EXPECT_EQ(CameraHeight::NextBest(50, 51), 51);
}

TEST_F(FrmCameraHeightTest, LinesFollowTheFocus)
{
    TFrmCameraHeight form;
    form.show();
    EXPECT_TRUE(form.Timer()->isActive());
    EXPECT_EQ(form.Timer()->interval(), 150);
    form.Timer1Timer();
    const double sharp = form.Current();
    ASSERT_GT(sharp, 10);
    EXPECT_EQ(form.Best(), sharp);
    auto *current = form.findChild<QLineEdit *>("Edit2");
    EXPECT_EQ(form.findChild<QLineEdit *>("Edit1")->text(), QString::number(sharp, 'f', 0));
    EXPECT_NE(current->palette().color(QPalette::Text), QColor(Qt::red));

    // Out of focus: the current value drops, the best stays, the current one is red.
    Focus(2);
    form.Timer1Timer();
    EXPECT_LT(form.Current(), sharp - 3);
    EXPECT_EQ(form.Best(), sharp);
    EXPECT_EQ(current->palette().color(QPalette::Text), QColor(Qt::red));
    const QImage chart = form.findChild<QLabel *>("Image1")->pixmap().toImage();
    const int height = chart.height();
    EXPECT_EQ(LineRow(chart, qRgb(255, 0, 0)), CameraHeight::ChartRow(height, sharp) - 1); // 3 pixels wide
    EXPECT_EQ(LineRow(chart, qRgb(0, 255, 0)), CameraHeight::ChartRow(height, form.Current()));
    if (const char *shots = std::getenv("AOI_SCREENSHOT_DIR"))
        form.grab().save(QDir(QString::fromLocal8Bit(shots)).filePath(QStringLiteral("camera-height.png")));

    // Cleared, the next reading becomes the best.
    form.findChild<QPushButton *>("BtnCancel")->click();
    EXPECT_EQ(form.Best(), 0);
    form.Timer1Timer();
    EXPECT_EQ(form.Best(), form.Current());
    form.reject();
    EXPECT_FALSE(form.Timer()->isActive());
}
