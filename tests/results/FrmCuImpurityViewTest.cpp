// The copper impurity view on a drawn copper pad with a dark speck: the verdict as a plain function,
// the form's controls offscreen, and the values handed back through the helper's view call.
#include "results/FrmCuImpurityView.h"
#include "foundation/PublicFunc.h"
#include "foundation/store/SideDataManage.h"
#include "results/CuImpurityCheck.h"
#include "results/FrmParamViews.h"
#include "vision/CopperCheck.h"

#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QTest>
#include <QTimer>

#include <opencv2/imgproc.hpp>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>

namespace {

const cv::Scalar kCopper(60, 120, 180); // BGR of the reference copper, red share 0.5

InspectionContext CopperContext()
{
    InspectionContext context;
    context.copperRef = {180, 120, 60, 20, 0};
    return context;
}

Bitmap24 Pad(bool speck)
{
    Bitmap24 picture(40, 40);
    picture.View().setTo(kCopper);
    if (speck)
        cv::rectangle(picture.View(), cv::Rect(17, 17, 6, 6), cv::Scalar(30, 30, 30), cv::FILLED);
    return picture;
}

Bitmap24 Reference()
{
    Bitmap24 mask = Pad(false);
    gCuFunc.SegmentCopper(CopperContext(), mask, 0, 0);
    return mask;
}

int SpeckCount()
{
    return RunCuImpurityCheck(CopperContext(), Pad(true), Reference(), 0, 0, 1000).count;
}

} // namespace

// The limit is the area increment + 5: at -5 a single counted pixel fails; a clean pad passes.
TEST(CuImpurityCheck, LimitIsAreaIncrementPlusFive)
{
    const int found = SpeckCount();
    ASSERT_GT(found, 0);
    const struct
    {
        bool speck;
        int areaAdd;
        bool ok;
        int count;
    } cases[] = {{false, -5, true, 0},
                 {true, -5, false, found},
                 {true, found - 5, true, found},
                 {true, found - 6, false, found}};
    for (const auto &c : cases) {
        SCOPED_TRACE(testing::Message() << c.speck << " area " << c.areaAdd);
        const CuImpurityVerdict verdict =
            RunCuImpurityCheck(CopperContext(), Pad(c.speck), Reference(), 0, 0, c.areaAdd);
        EXPECT_EQ(verdict.ok, c.ok);
        EXPECT_EQ(verdict.count, c.count);
        EXPECT_EQ(verdict.work.Width(), 40);
    }
}

// A reference of another width, or none, fails without counting: the count shown is the limit.
TEST(CuImpurityCheck, UncomparableReferenceFailsWithTheLimit)
{
    Bitmap24 narrow(30, 40);
    for (const Bitmap24 &reference : {narrow, Bitmap24()}) {
        const CuImpurityVerdict verdict = RunCuImpurityCheck(CopperContext(), Pad(false), reference, 0, 0, 7);
        EXPECT_FALSE(verdict.ok);
        EXPECT_EQ(verdict.count, 12);
    }
}

TEST(FrmCuImpurityView, ShowsVerdictAndFollowsTheScrollBars)
{
    TFrmCuImpurityView form;
    form.Context = CopperContext();
    form.WindowPicture = Pad(true);
    form.ReferencePicture = Reference();
    form.TyFz = 3;
    form.ShortFx = 4;
    form.ShortFz = -5;
    form.show();
    EXPECT_EQ(form.ScbCuFgyzAdd->value(), 3);
    EXPECT_EQ(form.EdCuCfyzAdd->text(), QStringLiteral("4"));
    EXPECT_EQ(form.LblResult->text(), QStringLiteral("NG"));
    EXPECT_TRUE(form.LblResult->styleSheet().contains(QStringLiteral("red")));
    EXPECT_EQ(form.ImgRGB->pixmap().size(), QSize(40, 40));

    form.ScbCuAreaYzAdd->setValue(50);
    EXPECT_EQ(form.ShortFz, 50);
    EXPECT_EQ(form.EdCuAreaYzAdd->text(), QStringLiteral("50"));
    EXPECT_EQ(form.LblResult->text(), SpeckCount() <= 55 ? QStringLiteral("OK") : QStringLiteral("NG"));

    // Each scroll bar at both ends of its range, values beyond it held at the end.
    const struct
    {
        QScrollBar *bar;
        QLineEdit *edit;
        int *field;
        int minimum, maximum;
    } bars[] = {{form.ScbCuFgyzAdd, form.EdCuFgyzAdd, &form.TyFz, -50, 50},
                {form.ScbCuCfyzAdd, form.EdCuCfyzAdd, &form.ShortFx, -10, 50},
                {form.ScbCuAreaYzAdd, form.EdCuAreaYzAdd, &form.ShortFz, -10, 50}};
    for (const auto &b : bars) {
        SCOPED_TRACE(b.bar->objectName().toStdString());
        for (int wanted : {b.minimum - 20, b.minimum, b.maximum, b.maximum + 20}) {
            b.bar->setValue(wanted);
            const int held = std::clamp(wanted, b.minimum, b.maximum);
            EXPECT_EQ(*b.field, held);
            EXPECT_EQ(b.edit->text(), QString::number(held));
        }
    }
    if (const char *dir = std::getenv("AOI_SCREENSHOT_DIR"))
        form.grab().save(QDir(QString::fromLocal8Bit(dir)).filePath(QStringLiteral("cu_impurity.png")));
}

// Through the helper: OK hands back the three scroll bars as area, element and threshold
// increment; Cancel leaves the passed values as they were.
TEST(FrmCuImpurityView, HelperReturnsPositionsOnlyOnOk)
{
    RegisterParamViews();
    for (bool confirm : {true, false}) {
        SCOPED_TRACE(confirm);
        QTimer::singleShot(0, [confirm] {
            auto *form = qobject_cast<TFrmCuImpurityView *>(QApplication::activeModalWidget());
            ASSERT_NE(form, nullptr);
            form->ScbCuFgyzAdd->setValue(-7);
            form->ScbCuCfyzAdd->setValue(8);
            form->ScbCuAreaYzAdd->setValue(9);
            QTest::mouseClick(confirm ? form->BtnConfirm : form->BtnCancel, Qt::LeftButton);
        });
        int area = 1, element = 2, threshold = 3;
        EXPECT_EQ(gPublicFunc.ShowCuImpurityView(Pad(true), Reference(), area, element, threshold), confirm);
        if (confirm) {
            EXPECT_EQ(area, 9);
            EXPECT_EQ(element, 8);
            EXPECT_EQ(threshold, -7);
        } else {
            EXPECT_EQ(area, 1);
            EXPECT_EQ(element, 2);
            EXPECT_EQ(threshold, 3);
        }
    }
    SetParamViewFactory(nullptr);
}
