// The advanced mark settings: the grey histogram drawn on pixels, the trial location of a fiducial
// of the virtual board with its judgement, and the dialog's markers, tolerance, grey range and the
// values it gives back.
#include "editor/FrmMarkeditEx.h"

#include "editor/MarkAdvanced.h"
#include "platform/devices/VirtualBoard.h"

#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QSpinBox>
#include <QTimer>
#include <QToolButton>

#include <gtest/gtest.h>

#include <cmath>

using namespace MarkAdvanced;

namespace {

constexpr double kPpm = 50;

struct Colour
{
    int b, g, r;
    bool operator==(const Colour &o) const { return b == o.b && g == o.g && r == o.r; }
};

Colour At(const Bitmap24 &picture, int x, int y)
{
    const uint8_t *p = picture.Pixel(x, y);
    return {p[0], p[1], p[2]};
}

const Colour kWhite{255, 255, 255}, kBlack{0, 0, 0}, kLime{0, 255, 0}, kGreen{0, 128, 0};

// Height of the bar drawn in column x.
int ColumnHeight(const Bitmap24 &histogram, int x)
{
    int height = 0;
    for (int y = histogram.Height() - 1; y >= 0 && !(At(histogram, x, y) == kWhite); --y)
        ++height;
    return height;
}

// A fiducial of the virtual board's demo picture: the template of size pixels centred on mark F1 and
// the search picture of the template plus 1.5 mm each side, centred off the mark by (offX, offY) mm.
// expectX, expectY: the mark's centre in the search picture.
struct MarkPictures
{
    Bitmap24 templ, search;
    double expectX = 0, expectY = 0;
};

MarkPictures DemoMark(int size, double offX, double offY)
{
    const VirtualBoard board = VirtualBoard::Demo();
    const BoardPicture picture = board.Render(kPpm);
    const BoardMark &mark = board.marks[0];
    double px = 0, py = 0;
    picture.BoardToPixel(mark.x, mark.y, px, py);
    MarkPictures m;
    const int tl = static_cast<int>(std::nearbyint(px)) - size / 2;
    const int tt = static_cast<int>(std::nearbyint(py)) - size / 2;
    m.templ = Bitmap24(picture.image(cv::Rect(tl, tt, size, size)).clone());
    const int searchSize = size + static_cast<int>(2 * 1.5 * kPpm);
    double sx = 0, sy = 0;
    picture.BoardToPixel(mark.x + offX, mark.y + offY, sx, sy);
    const int sl = static_cast<int>(std::nearbyint(sx)) - searchSize / 2;
    const int st = static_cast<int>(std::nearbyint(sy)) - searchSize / 2;
    m.search = Bitmap24(picture.image(cv::Rect(sl, st, searchSize, searchSize)).clone());
    m.expectX = px - sl;
    m.expectY = py - st;
    return m;
}

MarkAdvancedValues DemoValues()
{
    const MarkPictures m = DemoMark(80, 0.2, -0.1);
    MarkAdvancedValues v;
    v.templ = m.templ;
    v.searchPicture = m.search;
    v.low = 120;
    v.high = 255;
    v.tolerance = 25;
    return v;
}

// The dialog shown with values, not modal, so the test can work it.
std::unique_ptr<TFrmMarkeditEx> Shown(const MarkAdvancedValues &values)
{
    auto form = std::make_unique<TFrmMarkeditEx>();
    form->SetValues(values);
    form->setModal(false);
    form->show();
    return form;
}

} // namespace

// A template of two greys, 30 and 200: two bars, each an eighth of its grey's count, the larger at
// full height, black edge columns, lime inside the grey range and green outside, white elsewhere.
TEST(MarkHistogram, TwoGreyTemplate)
{
    Bitmap24 templ(20, 10);
    for (int y = 0; y < 10; ++y)
        for (int x = 0; x < 20; ++x) {
            const uint8_t g = x < 5 ? 30 : 200; // 50 pixels of 30, 150 of 200
            uint8_t *p = templ.Pixel(x, y);
            p[0] = p[1] = p[2] = g;
        }
    const Bitmap24 h = HistogramPicture(templ, 100, 210);
    ASSERT_EQ(h.Width(), 256);
    ASSERT_EQ(h.Height(), 160);
    // Bin 30 is in bar 3, bin 200 in bar 25: bars round(50 / 8) = 6 and round(150 / 8) = 19.
    EXPECT_EQ(ColumnHeight(h, 203), 160);
    EXPECT_EQ(ColumnHeight(h, 3 * 8 + 3), static_cast<int>(std::nearbyint(160 * 6.0 / 19)));
    EXPECT_EQ(ColumnHeight(h, 100), 0);
    EXPECT_EQ(At(h, 200, 0), kBlack);
    EXPECT_EQ(At(h, 207, 159), kBlack);
    EXPECT_EQ(At(h, 203, 159), kLime);
    EXPECT_EQ(At(h, 203, 0), kLime);
    EXPECT_EQ(At(h, 24, 159), kBlack);
    EXPECT_EQ(At(h, 27, 159), kGreen); // grey 27 lies outside 100..210
    EXPECT_EQ(At(h, 27, 0), kWhite);
    EXPECT_EQ(At(h, 100, 159), kWhite);

    // The range's end inside a bar splits its inner columns.
    const Bitmap24 split = HistogramPicture(templ, 100, 203);
    EXPECT_EQ(At(split, 203, 159), kLime);
    EXPECT_EQ(At(split, 204, 159), kGreen);
}

// OK only when the tolerance is strictly above the difference.
TEST(MarkTrial, JudgementAndLimits)
{
    const struct
    {
        double tolerance, difference;
        bool ok;
    } judged[] = {{20, 20, false}, {20, 19.99, true}, {0, 0, false}, {25, 100, false}};
    for (const auto &j : judged)
        EXPECT_EQ(Accepted(j.tolerance, j.difference), j.ok) << j.tolerance << " " << j.difference;

    const struct
    {
        int value, other;
        bool low, high;
    } moves[] = {{99, 100, true, false},  {100, 100, false, false}, {101, 100, false, true},
                 {-1, 100, false, false}, {255, 100, false, true},  {256, 100, false, false}};
    for (const auto &m : moves) {
        EXPECT_EQ(LowMoveAllowed(m.value, m.other), m.low) << m.value;
        EXPECT_EQ(HighMoveAllowed(m.value, m.other), m.high) << m.value;
    }
    EXPECT_DOUBLE_EQ(ReadTolerance(QStringLiteral(" 12.5 "), 20), 12.5);
    EXPECT_DOUBLE_EQ(ReadTolerance(QStringLiteral("12a"), 20), 20);
}

// The fiducial rendered by the virtual board is found by the trial within one pixel, with a
// difference below its tolerance; outside the grey range nothing is found.
TEST(MarkTrial, VirtualBoardFiducialFound)
{
    const MarkPictures m = DemoMark(80, 0.2, -0.1);
    TrialValues v;
    v.low = 120;
    v.high = 255;
    v.tolerance = 20;
    const TrialResult r = RunTrial(m.templ, m.search, v);
    EXPECT_NEAR(r.x, m.expectX, 1.0);
    EXPECT_NEAR(r.y, m.expectY, 1.0);
    EXPECT_LT(r.difference, 20);
    EXPECT_TRUE(r.ok);
    const QRect outline = r.Outline(10, 20);
    EXPECT_EQ(outline.size(), QSize(80, 80));
    EXPECT_EQ(outline.left(), static_cast<int>(std::nearbyint(r.x - 40)) + 10);
    // The located picture is thresholded: magenta in the range, black outside.
    ASSERT_FALSE(r.located.IsEmpty());
    const int cx = static_cast<int>(std::nearbyint(m.expectX)),
              cy = static_cast<int>(std::nearbyint(m.expectY));
    EXPECT_EQ(At(r.located, cx, cy), (Colour{255, 0, 255}));
    EXPECT_EQ(At(r.located, 0, 0), kBlack);

    v.low = 250;
    const TrialResult none = RunTrial(m.templ, m.search, v);
    EXPECT_DOUBLE_EQ(none.difference, 100);
    EXPECT_FALSE(none.ok);
}

// Shown with the values: the spins, the tolerance and the markers take them, the trial shows green
// "OK"; a tolerance equal to the difference is red "NG".
TEST(MarkeditExDialog, ShowsTheTrial)
{
    const auto form = Shown(DemoValues());
    EXPECT_EQ(form->windowTitle(), QStringLiteral("Mark高级设置"));
    EXPECT_EQ(form->result(), QDialog::Rejected);
    EXPECT_EQ(form->SpeMin->value(), 120);
    EXPECT_EQ(form->SpeMax->value(), 255);
    EXPECT_EQ(form->FzEdt->text(), QStringLiteral("25"));
    EXPECT_EQ(form->low->x(), form->ZftImage->x() + 120);
    EXPECT_EQ(form->high->x(), form->ZftImage->x() + 255);
    EXPECT_EQ(form->IncpectResult->text(), QStringLiteral("OK"));
    EXPECT_EQ(form->IncpectResult->palette().color(QPalette::WindowText), QColor(Qt::green));
    EXPECT_EQ(form->ScoreEdt->palette().color(QPalette::Text), QColor(Qt::black));
    EXPECT_EQ(form->ScoreEdt->text(), QString::number(form->Trial().difference, 'f', 2));
    EXPECT_EQ(form->DcShape->geometry(),
              form->Trial().Outline(form->MarkExImage->x(), form->MarkExImage->y()));

    // The measured difference handed in as the tolerance: not above it, so red "NG"; typed a
    // hundredth above it, green "OK".
    MarkAdvancedValues same = DemoValues();
    same.tolerance = form->Trial().difference;
    const auto exact = Shown(same);
    ASSERT_DOUBLE_EQ(exact->Trial().difference, same.tolerance);
    EXPECT_EQ(exact->IncpectResult->text(), QStringLiteral("NG"));
    EXPECT_EQ(exact->IncpectResult->palette().color(QPalette::WindowText), QColor(Qt::red));
    EXPECT_EQ(exact->ScoreEdt->palette().color(QPalette::Text), QColor(Qt::red));
    exact->FzEdt->setText(QString::number(same.tolerance + 0.01, 'f', 6));
    emit exact->FzEdt->textEdited(exact->FzEdt->text());
    EXPECT_EQ(exact->IncpectResult->text(), QStringLiteral("OK"));
}

// Dragging low onto high or beyond is refused, as is dragging high to 256 or beyond; a drag inside
// the limits moves the marker, the spin and the grey range and runs the trial.
TEST(MarkeditExDialog, MarkerDragsKeepTheirLimits)
{
    MarkAdvancedValues values = DemoValues();
    values.low = 120;
    values.high = 200;
    const auto form = Shown(values);
    const int left = form->ZftImage->x();

    form->MarkerMouseDown(form->low, 1);
    form->MarkerMouseMove(form->low, 1 + 80); // onto high
    EXPECT_EQ(form->Values().low, 120);
    form->MarkerMouseMove(form->low, 1 + 100); // beyond
    EXPECT_EQ(form->Values().low, 120);
    form->MarkerMouseMove(form->low, 1 + 79); // just below high
    EXPECT_EQ(form->Values().low, 199);
    EXPECT_EQ(form->SpeMin->value(), 199);
    EXPECT_EQ(form->low->x(), left + 199);
    form->MarkerMouseUp();
    // Without the button held nothing moves.
    form->MarkerMouseMove(form->low, -50);
    EXPECT_EQ(form->Values().low, 199);

    form->MarkerMouseDown(form->high, 0);
    form->MarkerMouseMove(form->high, 56); // 256
    EXPECT_EQ(form->Values().high, 200);
    form->MarkerMouseMove(form->high, -1); // onto low
    EXPECT_EQ(form->Values().high, 200);
    form->MarkerMouseMove(form->high, 55); // 255
    EXPECT_EQ(form->Values().high, 255);
    EXPECT_EQ(form->SpeMax->value(), 255);
    form->MarkerMouseUp();

    // The pre-processing controls: a channel box, the contrast and brightness bars and the reset.
    form->CheckGreen2->click();
    EXPECT_NE(form->Values().channelCode, 0);
    form->ScrollContrast2->setValue(200);
    EXPECT_NE(form->Values().contrast, 100);
    EXPECT_EQ(form->Edt_Xa2->text(), QString::number(form->Values().contrast));
    form->ScrollLight2->setValue(-30);
    EXPECT_EQ(form->Values().brightness, -30);
    EXPECT_EQ(form->Edt_XB2->text(), QStringLiteral("-30"));
    form->BtnReset2->click();
    EXPECT_EQ(form->Values().contrast, 100);
    EXPECT_EQ(form->Values().brightness, 0);
    EXPECT_EQ(form->ScrollLight2->value(), 0);

    // The spins set the range too.
    form->SpeMin->setValue(130);
    EXPECT_EQ(form->Values().low, 130);

    // The grey cursor follows the mouse over the processed template.
    const Bitmap24 &templ = form->Trial().templ;
    const int grey = GreyOf(templ.Pixel(40, 40));
    form->MarkBzImgMouseMove(40, 40);
    EXPECT_EQ(form->CurGary->x(), left + grey);
    EXPECT_EQ(form->CurValueLabel->text(), QStringLiteral("Gray[%1]").arg(grey));
}

// A stored grey high below 5 is shown and given back as 5; a non-number typed as the tolerance
// keeps it and still runs the trial.
TEST(MarkeditExDialog, GreyHighAtLeastFiveAndBadTolerance)
{
    MarkAdvancedValues values = DemoValues();
    values.low = 0;
    values.high = 3;
    const auto form = Shown(values);
    EXPECT_EQ(form->SpeMax->value(), 5);
    EXPECT_EQ(form->Values().high, 5);

    form->ScoreEdt->setText(QStringLiteral("stale"));
    form->FzEdt->setText(QStringLiteral("abc"));
    emit form->FzEdt->textEdited(form->FzEdt->text());
    EXPECT_DOUBLE_EQ(form->Tolerance(), 25);
    EXPECT_EQ(form->ScoreEdt->text(), QString::number(form->Trial().difference, 'f', 2));
}

// Shown modally through the editor's seam: Cancel gives nothing back; OK gives the pre-processing
// and the grey range back, never the tolerance typed for the trial.
TEST(MarkeditExDialog, OkAndCancelThroughTheSeam)
{
    const struct
    {
        const char *button;
        bool ok;
    } cases[] = {{"SBClose", false}, {"BtnSave", true}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.button);
        MarkAdvancedValues values = DemoValues();
        QTimer::singleShot(0, [&c] {
            for (QWidget *w : QApplication::topLevelWidgets()) {
                auto *form = qobject_cast<TFrmMarkeditEx *>(w);
                if (!form || !form->isVisible())
                    continue;
                form->FzEdt->setText(QStringLiteral("7"));
                emit form->FzEdt->textEdited(form->FzEdt->text());
                form->SpeMin->setValue(140);
                form->CheckRed2->click();
                if (auto *b = form->findChild<QAbstractButton *>(QString::fromLatin1(c.button)))
                    b->click();
            }
        });
        EXPECT_EQ(TFrmMarkeditEx::Ask(nullptr, values), c.ok);
        EXPECT_DOUBLE_EQ(values.tolerance, 25);
        EXPECT_EQ(values.low, c.ok ? 140 : 120);
        EXPECT_EQ(values.channelCode != 0, c.ok);
    }
}
