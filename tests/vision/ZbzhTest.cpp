#include "vision/Zbzh.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <numbers>
#include <thread>
#include <vector>

namespace {

constexpr double kPi = std::numbers::pi;

// Installs a calibration for one test and puts the previous one back afterwards.
class ScopedLens
{
public:
    explicit ScopedLens(const LensCoefficients &lens) : m_old(*LensSnapshot()) { SetLensCoefficients(lens); }
    ~ScopedLens() { SetLensCoefficients(m_old); }

private:
    LensCoefficients m_old;
};

Tzbzh FromMarks(std::array<double, 4> design, std::array<double, 4> measured, int count = 2)
{
    const double dx[2] = {design[0], design[2]}, dy[2] = {design[1], design[3]};
    const double mx[2] = {measured[0], measured[2]}, my[2] = {measured[1], measured[3]};
    Tzbzh t;
    EXPECT_TRUE(t.SetFromMarks(dx, dy, mx, my, count, 0, 0, 0));
    return t;
}

} // namespace

// At 50 px/mm one pixel right of the picture centre is 1/50 mm right of the field centre, and a pixel
// row further down is 1/50 mm lower in machine Y.
TEST(ZbzhTest, DefaultCalibrationAt50PixelsPerMm)
{
    ScopedLens lens(LensCoefficients::Default(50));
    const int w = 640, h = 480;
    const double cx = w / 2.0 - 0.5, cy = h / 2.0 - 0.5;
    const struct
    {
        double px, py, x, y;
    } cases[] = {
        {cx, cy, 100, 200}, {cx + 50, cy, 101, 200}, {cx, cy + 50, 100, 199}, {cx - 25, cy - 100, 99.5, 202}};
    for (const auto &c : cases) {
        SCOPED_TRACE(testing::Message() << c.px << "," << c.py);
        double x = 0, y = 0;
        PixelToMachine(w, h, c.px, c.py, 100, 200, x, y);
        EXPECT_NEAR(x, c.x, 1e-12);
        EXPECT_NEAR(y, c.y, 1e-12);
        double px = 0, py = 0;
        MachineToPixel(w, h, c.x, c.y, 100, 200, px, py);
        EXPECT_NEAR(px, c.px, 1e-9);
        EXPECT_NEAR(py, c.py, 1e-9);
    }
    EXPECT_EQ(gPixelToMachineCoef()[0][3], 1.0 / 50);
    EXPECT_EQ(gPixelToMachineCoef()[1][4], -1.0 / 50);
    EXPECT_EQ(gMachineToPixelCoef()[0][3], 50);
    EXPECT_EQ(gMachineToPixelCoef()[1][4], -50);
}

// Every coefficient multiplies its own term, in the order u², u·v, v², u, v.
TEST(ZbzhTest, PolynomialTermsInOrder)
{
    LensCoefficients lens;
    lens.pixelToMachine[0] = {1, 10, 100, 1000, 10000};
    lens.pixelToMachine[1] = {2, 20, 200, 2000, 20000};
    lens.machineToPixel[0] = {3, 30, 300, 3000, 30000};
    lens.machineToPixel[1] = {4, 40, 400, 4000, 40000};
    double x = 0, y = 0;
    // Pixel (2, 3) of a 2 x 2 picture is the offset u = 2 - 1 + 0.5 = 1.5, v = 2.5.
    PixelToMachine(lens, 2, 2, 2, 3, 5, 6, x, y);
    const double u = 1.5, v = 2.5;
    EXPECT_DOUBLE_EQ(x, 5 + u * u + 10 * u * v + 100 * v * v + 1000 * u + 10000 * v);
    EXPECT_DOUBLE_EQ(y, 6 + 2 * (u * u + 10 * u * v + 100 * v * v + 1000 * u + 10000 * v));
    double px = 0, py = 0;
    MachineToPixel(lens, 4, 6, 7, 9, 5, 6, px, py); // du = 2, dv = 3
    EXPECT_DOUBLE_EQ(px, 3 * (4 + 10 * 6 + 100 * 9 + 1000 * 2 + 10000 * 3) + 1.5);
    EXPECT_DOUBLE_EQ(py, 4 * (4 + 10 * 6 + 100 * 9 + 1000 * 2 + 10000 * 3) + 2.5);
}

// Marks at (0, 0) and (10, 0) measured at (5, 5) and (5, 15): a quarter turn without scaling, and
// points go there and back.
TEST(ZbzhTest, QuarterTurnMarksRoundTrip)
{
    const Tzbzh t = FromMarks({0, 0, 10, 0}, {5, 5, 5, 15});
    EXPECT_NEAR(t.Angle, 90, 1e-9);
    double x = 0, y = 0;
    t.BoardToMachine(10, 0, x, y);
    EXPECT_NEAR(x, 5, 1e-12);
    EXPECT_NEAR(y, 15, 1e-12);
    t.MachineToBoard(5, 15, x, y);
    EXPECT_NEAR(x, 10, 1e-12);
    EXPECT_NEAR(y, 0, 1e-12);
    const double points[][2] = {{0, 0}, {3, 4}, {-7.5, 2.25}, {120, 80}};
    for (const auto &p : points) {
        double mx = 0, my = 0, bx = 0, by = 0;
        t.BoardToMachine(p[0], p[1], mx, my);
        t.MachineToBoard(mx, my, bx, by);
        EXPECT_NEAR(bx, p[0], 1e-12);
        EXPECT_NEAR(by, p[1], 1e-12);
    }
    // The board point (3, 4) lies 3 mm along the turned x axis and 4 mm along the turned y axis.
    t.BoardToMachine(3, 4, x, y);
    EXPECT_NEAR(x, 1, 1e-12);
    EXPECT_NEAR(y, 8, 1e-12);
}

// Whatever the marks, Inv after Fwd gives the point back.
TEST(ZbzhTest, InverseComposedWithForwardIsIdentity)
{
    const struct
    {
        const char *name;
        std::array<double, 4> design, measured;
        int count;
        double dx, dy, rot;
    } cases[] = {
        {"scaled and turned", {10, 20, 210, 140}, {13.2, 18.1, 212.9, 149.7}, 2, 0, 0, 0},
        {"shrunk, turned back", {0, 0, 300, 0}, {50, 60, 349.7, 41.3}, 2, 0, 0, 0},
        {"one pair with rotation", {12, 7, 0, 0}, {40, 33, 0, 0}, 1, 0, 0, 0.3},
        {"no pair: offset and rotation", {0, 0, 0, 0}, {0, 0, 0, 0}, 0, 12.5, -3.25, -0.7},
        {"equal points on both sides", {4, 4, 4, 4}, {9, 1, 9, 1}, 2, 0, 0, 0.2},
        {"equal design points, measured apart", {4, 4, 4, 4}, {9, 1, 19, 6}, 2, 0, 0, 0.2},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const double dx[2] = {c.design[0], c.design[2]}, dy[2] = {c.design[1], c.design[3]};
        const double mx[2] = {c.measured[0], c.measured[2]}, my[2] = {c.measured[1], c.measured[3]};
        Tzbzh t;
        ASSERT_TRUE(t.SetFromMarks(dx, dy, mx, my, c.count, c.dx, c.dy, c.rot));
        for (const auto &p : {std::array<double, 2>{0, 0}, {1, 0}, {0, 1}, {250.5, -80.25}}) {
            double x = 0, y = 0, bx = 0, by = 0;
            t.BoardToMachine(p[0], p[1], x, y);
            t.MachineToBoard(x, y, bx, by);
            EXPECT_NEAR(bx, p[0], 1e-12);
            EXPECT_NEAR(by, p[1], 1e-12);
        }
        // The inverse matrix times the forward matrix is the unit matrix.
        const auto &f = t.Fwd;
        const auto &i = t.Inv;
        EXPECT_NEAR(i[0] * f[0] + i[1] * f[3], 1, 1e-12);
        EXPECT_NEAR(i[0] * f[1] + i[1] * f[4], 0, 1e-12);
        EXPECT_NEAR(i[3] * f[0] + i[4] * f[3], 0, 1e-12);
        EXPECT_NEAR(i[3] * f[1] + i[4] * f[4], 1, 1e-12);
        EXPECT_NEAR(i[0] * f[2] + i[1] * f[5] + i[2], 0, 1e-12);
        EXPECT_NEAR(i[3] * f[2] + i[4] * f[5] + i[5], 0, 1e-12);
    }
}

// Two marks set the scale and rotation of the board in the machine; one gives a plain shift.
TEST(ZbzhTest, MarksSetScaleRotationAndShift)
{
    const Tzbzh two = FromMarks({0, 0, 100, 0}, {10, 20, 10 + 200 * std::cos(0.1), 20 + 200 * std::sin(0.1)});
    double x = 0, y = 0;
    two.BoardToMachine(0, 50, x, y);
    EXPECT_NEAR(x, 10 - 100 * std::sin(0.1), 1e-12);
    EXPECT_NEAR(y, 20 + 100 * std::cos(0.1), 1e-12);
    EXPECT_NEAR(two.Angle, 0.1 * 180 / kPi, 1e-9);

    const Tzbzh one = FromMarks({3, 4, 0, 0}, {5, 9, 0, 0}, 1);
    one.BoardToMachine(10, 10, x, y);
    EXPECT_NEAR(x, 12, 1e-12);
    EXPECT_NEAR(y, 15, 1e-12);
    EXPECT_EQ(one.Angle, 0);
}

// Two pairs by which of their points coincide. Equal design points make one pair, a rotation by
// Rot about the first design point moved onto the first measured point (whatever the second
// measured point); equal measured points for two design points would map the whole board onto one
// point, so they are refused and the transform is left as it was.
TEST(ZbzhTest, TwoPairsByWhichPointsCoincide)
{
    const struct
    {
        const char *name;
        double dx[2], dy[2], mx[2], my[2], rot;
        bool accepted;
        double angle;
        std::array<double, 4> probes[2]; // board x, y -> machine X, Y
    } cases[] = {
        {"both pairs apart", {0, 10}, {0, 0}, {5, 5}, {5, 15}, 0.3, true, 90, {{10, 0, 5, 15}, {0, 0, 5, 5}}},
        {"equal design and equal measured points", {10, 10}, {5, 5}, {30, 30}, {40, 40}, kPi / 2, true, 90,
         {{10, 5, 30, 40}, {12, 5, 30, 42}}},
        {"equal design points, measured apart, turned", {3, 3}, {3, 3}, {5, 5}, {5, 15}, kPi / 2, true, 90,
         {{3, 3, 5, 5}, {5, 3, 5, 7}}},
        {"equal design points, measured apart, not turned", {3, 3}, {3, 3}, {5, 5}, {5, 15}, 0, true, 0,
         {{3, 3, 5, 5}, {4, 2, 6, 4}}},
        {"equal measured points", {0, 10}, {0, 0}, {5, 5}, {5, 5}, 0, false, 0, {}},
        {"equal measured points, turned", {0, 10}, {0, 3}, {7, 7}, {1, 1}, kPi / 2, false, 0, {}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        Tzbzh t;
        t.SetIdentity();
        ASSERT_EQ(t.SetFromMarks(c.dx, c.dy, c.mx, c.my, 2, 0, 0, c.rot), c.accepted);
        if (!c.accepted) {
            EXPECT_EQ(t.Fwd, (std::array<double, 6>{1, 0, 0, 0, 1, 0}));
            EXPECT_EQ(t.Inv, (std::array<double, 6>{1, 0, 0, 0, 1, 0}));
            EXPECT_EQ(t.Angle, 0);
            continue;
        }
        EXPECT_NEAR(t.Angle, c.angle, 1e-9);
        for (const auto &p : c.probes) {
            double x = 0, y = 0, bx = 0, by = 0;
            t.BoardToMachine(p[0], p[1], x, y);
            EXPECT_NEAR(x, p[2], 1e-12);
            EXPECT_NEAR(y, p[3], 1e-12);
            t.MachineToBoard(p[2], p[3], bx, by);
            EXPECT_NEAR(bx, p[0], 1e-12);
            EXPECT_NEAR(by, p[1], 1e-12);
        }
    }
}

// A new transform maps everything to the origin; SetIdentity maps every point onto itself.
TEST(ZbzhTest, FreshAndIdentity)
{
    Tzbzh t;
    double x = 1, y = 1;
    t.BoardToMachine(37, -12, x, y);
    EXPECT_EQ(x, 0);
    EXPECT_EQ(y, 0);
    t.MachineToBoard(37, -12, x, y);
    EXPECT_EQ(x, 0);
    EXPECT_EQ(y, 0);
    t.SetIdentity();
    t.BoardToMachine(37, -12, x, y);
    EXPECT_EQ(x, 37);
    EXPECT_EQ(y, -12);
    t.MachineToBoard(37, -12, x, y);
    EXPECT_EQ(x, 37);
    EXPECT_EQ(y, -12);
}

// Board point → pixel of the field picture → board point again, through mark transform and lens.
TEST(ZbzhTest, BoardToPixelAndBack)
{
    ScopedLens lens(LensCoefficients::Default(40));
    const Tzbzh t = FromMarks({0, 0, 10, 0}, {5, 5, 5, 15});
    double px = 0, py = 0;
    // (10, 0) lies at machine (5, 15), 1 mm above the field centre (5, 14): 40 rows above the centre.
    t.BoardToPixel(1000, 800, 10, 0, 5, 14, px, py);
    EXPECT_NEAR(px, 499.5, 1e-9);
    EXPECT_NEAR(py, 399.5 - 40, 1e-9);
    double x = 0, y = 0;
    t.PixelToBoard(1000, 800, px, py, 5, 14, x, y);
    EXPECT_NEAR(x, 10, 1e-9);
    EXPECT_NEAR(y, 0, 1e-9);
}

// Angle and scales of a 2×2 matrix (a, -b; c, d): rotations with uniform scale give their angle
// and scale; undefined steps give angle 0 and false.
TEST(ZbzhTest, AffineAngleScalesTable)
{
    const double r30 = 30 * kPi / 180;
    const struct
    {
        const char *name;
        double a, b, c, d;
        bool ok;
        double angle, p, q;
    } cases[] = {
        {"identity", 1, 0, 0, 1, true, 0, 1, 1},
        {"30 degrees, scale 2", 2 * std::cos(r30), 2 * std::sin(r30), 2 * std::sin(r30), 2 * std::cos(r30),
         true, 30, 2, 2},
        {"-30 degrees, scale 50", 50 * std::cos(r30), -50 * std::sin(r30), -50 * std::sin(r30),
         50 * std::cos(r30), true, -30, 50, 50},
        {"quarter turn", 0, 1, 1, 0, true, 90, 1, 1},
        {"minus quarter turn", 0, -1, -1, 0, true, -90, 1, 1},
        {"half turn reads as 0", -1, 0, 0, -1, true, 0, 1, 1},
        {"axes scaled apart", 2, 0, 0, 3, true, 0, 2, 3},
        {"ratio above 1 by rounding", 0.9258729921392033, -1.970263534756608e-09, -1.970263534756608e-09,
         0.9258729921392033, true, 0, 0.9258729921392033, 0.9258729921392033},
        {"45 degrees divides by zero", 1, 1, 1, 1, false, 0, 0, 0},
        {"zero matrix", 0, 0, 0, 0, false, 0, 0, 0},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        double angle = -1, p = -1, q = -1;
        EXPECT_EQ(AffineAngleScales(c.a, c.b, c.c, c.d, angle, p, q), c.ok);
        EXPECT_NEAR(angle, c.angle, 1e-9);
        EXPECT_NEAR(p, c.p, 1e-9);
        EXPECT_NEAR(q, c.q, 1e-9);
        EXPECT_GE(angle, -90);
        EXPECT_LE(angle, 90);
    }
}

// A forward matrix whose first element exceeds the computed scale by rounding gives angle 0.
TEST(ZbzhTest, RatioAboveOneGivesAngleZero)
{
    const double a = 0.9258729921392033, b = -1.970263534756608e-09;
    double angle = -1, p = 0, q = 0;
    EXPECT_TRUE(AffineAngleScales(a, b, b, a, angle, p, q));
    ASSERT_GT(a / p, 1.0); // the case this guards
    EXPECT_EQ(angle, 0);
}

TEST(ZbzhTest, DirectionAngleTable)
{
    const struct
    {
        double x1, y1, x2, y2, angle;
    } cases[] = {
        {0, 0, 1, 0, 0}, {0, 0, 1, 1, kPi / 4}, {5, 5, 5, 15, kPi / 2}, {0, 0, -1, 0, kPi},
        {2, 3, 2, 3, 0}, {NAN, 0, 1, 1, 0},     {0, 0, INFINITY, 1, 0},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(testing::Message() << c.x1 << "," << c.y1 << " -> " << c.x2 << "," << c.y2);
        EXPECT_DOUBLE_EQ(DirectionAngle(c.x1, c.y1, c.x2, c.y2), c.angle);
    }
}

// Readers converting while the calibration is replaced see one whole calibration each time: both
// coordinates of a conversion come from the same coefficients.
TEST(ZbzhTest, RecalibrationNeverSeenHalfDone)
{
    const LensCoefficients a = LensCoefficients::Default(50);
    const LensCoefficients b = LensCoefficients::Default(100);
    ScopedLens lens(a);
    std::atomic<bool> stop{false};
    std::atomic<int> mixed{0};
    std::vector<std::thread> readers;
    for (int r = 0; r < 3; ++r) {
        readers.emplace_back([&] {
            while (!stop.load()) {
                double x = 0, y = 0;
                // 100 pixels right and 100 rows down: (2, -2) mm at 50 px/mm, (1, -1) at 100 px/mm.
                PixelToMachine(200, 200, 199.5, 199.5, 0, 0, x, y);
                if (x != -y || (x != 2 && x != 1))
                    ++mixed;
            }
        });
    }
    for (int i = 0; i < 20000; ++i)
        SetLensCoefficients(i % 2 ? a : b);
    stop = true;
    for (auto &t : readers)
        t.join();
    EXPECT_EQ(mixed.load(), 0);
}
