/*
 * Takes the pad dialog from an empty form to an accepted result with mouse events on a painted
 * picture. The picture and the naming settings go in before the form is shown; a drag then makes
 * the model frame, BtnGen adds its copies and BtnConfirm accepts. Each step works on the frames
 * left by the one before, so their order is fixed.
 */
#include "standards/FrmStandardRegIc.h"

#include "editor/FrameCanvas.h"
#include "editor/MyFrame.h"
#include "tests/support/ScriptedDialogs.h"
#include "tests/support/ShowingEditorLink.h"

#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>
#include <QTest>
#include <QToolButton>
#include <gtest/gtest.h>

#include <memory>

namespace {

// A dark picture with two rows of four bright pads, each with a darker end.
Bitmap24 PadPicture()
{
    Bitmap24 picture(360, 220);
    picture.View().setTo(cv::Scalar(50, 60, 45));
    for (int i = 0; i < 8; ++i) {
        // The pads step 80 pixels across and 90 down: i = 5 is column 1 of row 1, so left = 110
        // and top = 140.
        const int left = 30 + (i % 4) * 80, top = 50 + (i / 4) * 90;
        picture.View()(cv::Rect(left, top, 36, 16)).setTo(cv::Scalar(200, 215, 225));
        picture.View()(cv::Rect(left, top, 10, 16)).setTo(cv::Scalar(120, 110, 90));
    }
    return picture;
}

// The dialog driven with the mouse on its picture: a window drawn over the first pad, its seven
// copies found, and on OK the visible frames left with their link texts.
TEST(FrmStandardRegIc, DrawFindAndConfirm)
{
    ShowingEditorLink editor;
    ScriptedDialogs dialogs;
    {
        // The inner block ends the form's life before the last check, which expects
        // gFrmStandardRegIc to be null again; editor and dialogs are declared outside it and so
        // outlive the form.
        TFrmStandardRegIc form;
        EXPECT_EQ(gFrmStandardRegIc, &form);
        form.Picture() = PadPicture();
        form.Layout().NamePrefix = QStringLiteral("IC");
        form.Layout().NewFrameKind = QStringLiteral("IC");
        // This is the last id in use, not the next free one: 40 makes the drawn window IC0041.
        form.Layout().NextWindowId = 40;
        form.SpeM->setValue(7);
        form.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
        EXPECT_TRUE(form.BtnSingleP->isChecked());
        EXPECT_EQ(form.PanM->Picture().Width, 360);

        // The drag leaves 3 pixels around the first pad, which covers 30 to 66 across and 50 to 66
        // down, and gives a frame of 69 - 27 = 42 by 69 - 47 = 22.
        QTest::mousePress(form.PanM, Qt::LeftButton, {}, QPoint(27, 47));
        QTest::mouseMove(form.PanM, QPoint(50, 60));
        QMouseEvent move(QEvent::MouseMove, QPointF(69, 69), QPointF(form.PanM->mapToGlobal(QPoint(69, 69))),
                         Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(form.PanM, &move);
        QTest::mouseRelease(form.PanM, Qt::LeftButton, {}, QPoint(69, 69));
        ASSERT_EQ(form.VisibleFrames().size(), 1u);
        Tmyframe &model = *form.VisibleFrames()[0];
        EXPECT_EQ(model.Name, QStringLiteral("IC0041"));
        EXPECT_EQ(model.FocusMode(), 1);
        EXPECT_EQ(model.BoundsRect(), QRect(27, 47, 42, 22));

        QTest::mouseClick(form.BtnGen, Qt::LeftButton);
        EXPECT_TRUE(form.isEnabled());
        const std::vector<Tmyframe *> frames = form.VisibleFrames();
        ASSERT_EQ(frames.size(), 8u);
        // Frame 0 is the model, so the links to it start at 1.
        for (size_t i = 1; i < frames.size(); ++i)
            EXPECT_EQ(frames[i]->HelpKeyword, QStringLiteral("Link to:IC0041")) << i;
        EXPECT_FALSE(form.ImgD->pixmap().isNull());

        if (const QByteArray folder = qgetenv("AOI_SCREENSHOT_DIR"); !folder.isEmpty())
            form.grab().save(
                QDir(QString::fromLocal8Bit(folder)).filePath(QStringLiteral("FrmStandardRegIc.png")));

        QTest::mouseClick(form.BtnConfirm, Qt::LeftButton);
        EXPECT_EQ(form.result(), QDialog::Accepted);
        for (const Tmyframe *frame : form.VisibleFrames())
            EXPECT_FALSE(frame->HelpKeyword.isEmpty()) << frame->Name.toStdString();
        EXPECT_EQ(form.VisibleFrames().size(), 8u);
    }
    EXPECT_EQ(gFrmStandardRegIc, nullptr);
}

} // namespace
