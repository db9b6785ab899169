// The derive dialog: its rules headless, and the dialog offscreen answered from inside its modal
// loop: reset, the cut from the unprocessed picture, the frame keys, the smallest frame, an empty
// picture, an OCV model error and a turned picture.
#include "standards/DeriveRules.h"
#include "standards/FrmDerive.h"

#include "editor/FrameCanvas.h"
#include "foundation/core/MessageTable.h"
#include "tests/support/ScriptedDialogs.h"
#include "vision/BitmapPrimitives.h"
#include "vision/ColorModes.h"
#include "vision/PictureCodecs.h"

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <opencv2/imgproc.hpp>

#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>

namespace {

// Blue is 3 * x and green is 4 * y, which reach 237 and 236 in an 80 x 60 picture and so fit a
// byte without wrapping. No two pixels are equal, so a cut that is one pixel off or turned the
// wrong way compares unequal.
Bitmap24 Picture()
{
    cv::Mat mat(60, 80, CV_8UC3);
    for (int y = 0; y < mat.rows; ++y)
        for (int x = 0; x < mat.cols; ++x)
            mat.at<cv::Vec3b>(y, x) = cv::Vec3b(static_cast<uchar>(3 * x), static_cast<uchar>(4 * y),
                                                static_cast<uchar>((x * y) % 200));
    return Bitmap24(mat);
}

// Runs the dialog with the steps done inside its modal loop.
bool Derive(const Bitmap24 &picture, bool turn, int w, int h, Bitmap24 &output, tStdImgData &record,
            std::function<void(TFrmDerive &)> steps)
{
    // Queued before the blocking call, so that the modal loop itself runs the steps. The steps
    // have to close the dialog, otherwise ShowDeriveDialog does not return. A failed ASSERT_NE
    // leaves just this lambda.
    QTimer::singleShot(0, [steps] {
        auto *form = qobject_cast<TFrmDerive *>(QApplication::activeModalWidget());
        ASSERT_NE(form, nullptr);
        steps(*form);
    });
    return ShowDeriveDialog(picture, turn, 400, 100, w, h, output, record);
}

} // namespace

// Checks the rules on plain values, without a form. Ctrl with an arrow moves the frame by one
// pixel; Shift with an arrow changes its width or height by one and keeps the top left corner.
// Both modifiers together, neither, or another key leave the frame alone and report the key as
// unused.
TEST(DeriveRules, FrameKeysAndPlaces)
{
    const struct
    {
        int key;
        bool ctrl, shift;
        QRect after;
        bool used;
    } cases[] = {{Qt::Key_Right, true, false, QRect(11, 20, 30, 40), true},
                 {Qt::Key_Up, true, false, QRect(10, 19, 30, 40), true},
                 {Qt::Key_Down, false, true, QRect(10, 20, 30, 41), true},
                 {Qt::Key_Up, false, true, QRect(10, 20, 30, 39), true},
                 {Qt::Key_Left, false, true, QRect(10, 20, 29, 40), true},
                 {Qt::Key_Right, true, true, QRect(10, 20, 30, 40), false},
                 {Qt::Key_Right, false, false, QRect(10, 20, 30, 40), false},
                 {Qt::Key_A, true, false, QRect(10, 20, 30, 40), false}};
    for (const auto &c : cases) {
        QRect frame(10, 20, 30, 40);
        EXPECT_EQ(DeriveRules::MoveOrSizeByKey(c.key, c.ctrl, c.shift, frame), c.used);
        EXPECT_EQ(frame, c.after);
    }
    // The frame is centred after each side is raised to at least 5: 80 / 2 - 5 / 2 = 38 and 60 / 2
    // - 5 / 2 = 28. The offset is subtracted: 40 - 10 - 3 = 27 and 30 - 5 - 4 = 21.
    EXPECT_EQ(DeriveRules::InitialFrame(QSize(80, 60), 2, 2, QPoint()), QRect(38, 28, 5, 5));
    EXPECT_EQ(DeriveRules::InitialFrame(QSize(80, 60), 20, 10, QPoint(3, 4)), QRect(27, 21, 20, 10));
    // The width is taken off x and negative results become 0: 400 - 900 gives 0, 1000 - 300 gives
    // 700, and y = -5 gives 0.
    EXPECT_EQ(DeriveRules::DialogPlace(400, 100, 900), QPoint(0, 100));
    EXPECT_EQ(DeriveRules::DialogPlace(1000, -5, 300), QPoint(700, 0));

    tStdImgData record;
    DeriveRules::Controls controls;
    controls.xa = QStringLiteral("1x");
    controls.xb = QStringLiteral("0");
    // "1x" is not a number, so the record keeps its default of 100. The same valid text read twice
    // gives Changed first and Unchanged after.
    EXPECT_EQ(DeriveRules::ReadControls(controls, record), DeriveRules::ReadResult::Invalid);
    EXPECT_EQ(record.XA, 100);
    controls.xa = QStringLiteral("150");
    EXPECT_EQ(DeriveRules::ReadControls(controls, record), DeriveRules::ReadResult::Changed);
    EXPECT_EQ(record.XA, 150);
    EXPECT_EQ(DeriveRules::ReadControls(controls, record), DeriveRules::ReadResult::Unchanged);
}

// "重置" gives contrast 100 and brightness 0, and the picture is the plain colour-mode result.
TEST(FrmDerive, ResetGivesThePlainColourModePicture)
{
    TFrmDerive form;
    form.YsDct = Picture();
    form.Record.NA = 2;
    form.Record.NB = 1;
    // Values away from 100 and 0, so that the reset has something to undo.
    form.Record.XA = 150;
    form.Record.XB = 10;
    form.SetFrameRect(QRect(10, 10, 30, 20));
    form.show();
    form.Button1Click();
    if (const char *dir = std::getenv("AOI_SCREENSHOT_DIR"))
        form.grab().save(QString::fromLocal8Bit(dir) + QStringLiteral("/derive.png"));
    EXPECT_EQ(form.Record.XA, 100);
    EXPECT_EQ(form.Record.XB, 0);
    Bitmap24 expected = Picture();
    ApplyColorMode(expected, 2, 1);
    EXPECT_EQ(FromQImage(form.Canvas->Picture().Picture()), expected);

    // Created after the reset, so the single call counted below belongs to the rejected "abc".
    ScriptedDialogs dialogs;
    form.Edt_Xa->setText(QStringLiteral("abc"));
    EXPECT_FALSE(form.ReadControls());
    ASSERT_EQ(dialogs.Calls().size(), 1U);
    EXPECT_EQ(dialogs.Calls()[0].text, TheMessageTable().Text(QStringLiteral("S2358")));
    EXPECT_EQ(form.Record.XA, 100);
}

// The new standard picture is cut from the unprocessed picture, with the contrast in the record;
// the frame keys move and size the frame first.
TEST(FrmDerive, CutFromTheUnprocessedPicture)
{
    tStdImgData record;
    Bitmap24 output;
    QRect used;
    ASSERT_TRUE(Derive(Picture(), false, 20, 10, output, record, [&used](TFrmDerive &form) {
        form.Edt_Xa->setText(QStringLiteral("150"));
        form.ReadControls();
        // The frame starts centred at (30, 25, 20, 10). Ctrl+Right makes x 31, Shift+Down makes
        // the height 11, and Ctrl+Shift+Left is ignored, which gives (31, 25, 20, 11). The keys go
        // to an edit box and still have to reach the frame.
        QTest::keyClick(form.Edt_XB, Qt::Key_Right, Qt::ControlModifier);
        QTest::keyClick(form.Edt_XB, Qt::Key_Down, Qt::ShiftModifier);
        QTest::keyClick(form.Edt_XB, Qt::Key_Left, Qt::ControlModifier | Qt::ShiftModifier);
        used = form.FrameRect();
        QTest::mouseClick(form.ConfirmEditAct, Qt::LeftButton);
    }));
    EXPECT_EQ(used, QRect(31, 25, 20, 11));
    EXPECT_EQ(record.XA, 150);
    ASSERT_EQ(output.Width(), 20);
    ASSERT_EQ(output.Height(), 11);
    // Compared with the raw pixels although the contrast is 150: the contrast travels in the
    // record and is not worked into the cut.
    EXPECT_EQ(output, Bitmap24(Picture().View()(cv::Rect(31, 25, 20, 11)).clone()));

    // A 2 x 2 frame becomes 5 x 5; Close returns false and leaves the record.
    tStdImgData other;
    other.XA = 120;
    ASSERT_TRUE(Derive(Picture(), false, 2, 2, output, other,
                       [](TFrmDerive &form) { QTest::mouseClick(form.ConfirmEditAct, Qt::LeftButton); }));
    EXPECT_EQ(output.Width(), 5);
    EXPECT_EQ(output.Height(), 5);
    // The 90 is read into the form before Close, yet the caller's record stays at 120.
    EXPECT_FALSE(Derive(Picture(), false, 20, 10, output, other, [](TFrmDerive &form) {
        form.Edt_Xa->setText(QStringLiteral("90"));
        form.ReadControls();
        QTest::mouseClick(form.CloseAct, Qt::LeftButton);
    }));
    EXPECT_EQ(other.XA, 120);
}

// The picture is turned before the cut. The centred frame (30, 25, 20, 10) covers the same area
// either way up, so the comparison rests on the order of the pixels.
TEST(FrmDerive, TurnedPictureIsCutTurned)
{
    tStdImgData record;
    Bitmap24 output;
    ASSERT_TRUE(Derive(Picture(), true, 20, 10, output, record,
                       [](TFrmDerive &form) { QTest::mouseClick(form.ConfirmEditAct, Qt::LeftButton); }));
    Bitmap24 turned = Picture();
    RotateBitmap(turned, 180);
    EXPECT_EQ(output, Bitmap24(turned.View()(cv::Rect(30, 25, 20, 10)).clone()));
}

TEST(FrmDerive, EmptyPictureAndOcvModelError)
{
    ScriptedDialogs dialogs;
    tStdImgData record;
    Bitmap24 output;
    // Called without Derive, because the empty picture is refused with a message and no form is
    // there for queued steps to act on.
    EXPECT_FALSE(ShowDeriveDialog(Bitmap24(), false, 0, 0, 10, 10, output, record));
    ASSERT_EQ(dialogs.Calls().size(), 1U);
    EXPECT_EQ(dialogs.Calls()[0].text, TheMessageTable().Text(QStringLiteral("S2392")));

    // A flat picture has no components: the OCV model cannot be made and the dialog stays open.
    Bitmap24 flat(60, 40);
    record.InspectKind = QStringLiteral("OCV");
    bool stayedOpen = false;
    EXPECT_FALSE(Derive(flat, false, 30, 20, output, record, [&stayedOpen, &dialogs](TFrmDerive &form) {
        EXPECT_TRUE(form.WhiteSilkAct->isVisibleTo(&form));
        // The message about the empty picture is already in the list, so the test looks for growth
        // and not for a fixed count.
        const size_t before = dialogs.Calls().size();
        form.ConfirmEditActExecute();
        // Taken before Close, which hides the form and ends the modal loop.
        stayedOpen = form.isVisible() && dialogs.Calls().size() > before;
        QTest::mouseClick(form.CloseAct, Qt::LeftButton);
    }));
    EXPECT_TRUE(stayedOpen);
}
