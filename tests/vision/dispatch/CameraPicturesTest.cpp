// Body windows judged on pictures as a camera takes them: sensor noise, the part anywhere between
// pixels, lighting a few percent off, standards taught from one, two or ten pictures. A good part
// passes in every such case; a missing, shifted or turned one fails.

#include "foundation/store/dsStandardImg.h"
#include "tests/vision/dispatch/DispatchFixtures.h"
#include "vision/InspectLimit.h"
#include "vision/dispatch/StandardLocate.h"

#include <gtest/gtest.h>
#include <opencv2/imgproc.hpp>

#include <cmath>
#include <numbers>
#include <span>

namespace {

using namespace dispatch_fixtures;

constexpr double kPpm = 50;        // camera pixels per mm
constexpr double kAllowedMm = 0.2; // search margin on each side

// What the camera looks at: a chip resistor 2.0 x 1.25 mm on its pads, or the top of a metal can
// 6 mm across on its base, bright and large.
struct Scene
{
    bool can = false;
    int fieldW = 220, fieldH = 170;
    int stdW = 120, stdH = 80; // the standard's window
    int fine = 8;              // the scene is drawn this much finer, then averaged
};
const Scene kChip;
const Scene kCan{true, 420, 420, 340, 340, 2};

struct Placement
{
    double dx = 0, dy = 0; // pixels off the field centre
    double angle = 0;      // degrees
    bool present = true;
    double gain = 1;
    double gradient = 0; // gain change from the left edge of the field to the right
};

// The scene as the camera sees it: drawn finely, averaged to the camera's pixels, slightly soft,
// then lit with the gain (and its gradient) and given Gaussian noise of 2 grey levels.
Bitmap24 CameraPicture(const Scene &scene, const Placement &p, int noiseSeed)
{
    const int f = scene.fine;
    cv::Mat fine(scene.fieldH * f, scene.fieldW * f, CV_8UC3, cv::Scalar(60, 110, 40));
    const double cx = (scene.fieldW / 2.0 + p.dx) * f, cy = (scene.fieldH / 2.0 + p.dy) * f;
    const auto box = [&](double ox, double w, double h, double angle, const cv::Scalar &colour) {
        const double t = angle * std::numbers::pi / 180;
        const cv::RotatedRect r(
            cv::Point2f(float(cx + ox * f * std::cos(t)), float(cy - ox * f * std::sin(t))),
            cv::Size2f(float(w * f), float(h * f)), float(-angle));
        cv::Point2f corners[4];
        r.points(corners);
        cv::Point points[4];
        for (int i = 0; i < 4; ++i)
            points[i] = cv::Point(int(std::lround(corners[i].x)), int(std::lround(corners[i].y)));
        cv::fillConvexPoly(fine, points, 4, colour);
    };
    if (scene.can) {
        if (p.present) {
            box(0, 6.4 * kPpm, 6.4 * kPpm, p.angle, cv::Scalar(160, 160, 165));
            // The can's top: bright rings and a cross vent, turned with the part.
            const cv::Point centre(int(std::lround(cx)), int(std::lround(cy)));
            for (int r = 3 * int(kPpm) * f, k = 0; r > 0; r -= int(0.5 * kPpm) * f, ++k)
                cv::circle(fine, centre, r, k % 2 ? cv::Scalar(215, 218, 222) : cv::Scalar(235, 238, 240),
                           cv::FILLED);
            box(0, 4 * kPpm, 0.3 * kPpm, p.angle, cv::Scalar(120, 120, 125));
            box(0, 0.3 * kPpm, 4 * kPpm, p.angle, cv::Scalar(120, 120, 125));
            box(-2.0 * kPpm, 0.6 * kPpm, 1.8 * kPpm, p.angle, cv::Scalar(60, 60, 70)); // the minus band
        }
    } else {
        const double body = 2.0 * kPpm, across = 1.25 * kPpm;
        // The pads stay where the board has them; the part moves and turns on them.
        for (double side : {-1.0, 1.0}) {
            const int x = int(std::lround((scene.fieldW / 2.0 + side * (body / 2 - 0.1 * kPpm)) * f));
            const int y = int(std::lround(scene.fieldH / 2.0 * f));
            const int hw = int(0.35 * kPpm * f), hh = int(0.8 * kPpm * f);
            cv::rectangle(fine, cv::Rect(x - hw, y - hh, 2 * hw, 2 * hh), cv::Scalar(150, 170, 185),
                          cv::FILLED);
        }
        if (p.present) {
            box(0, body, across, p.angle, cv::Scalar(35, 35, 40));
            box(-(body / 2 - 0.15 * kPpm), 0.3 * kPpm, across, p.angle, cv::Scalar(205, 210, 215));
            box(body / 2 - 0.15 * kPpm, 0.3 * kPpm, across, p.angle, cv::Scalar(205, 210, 215));
            box(0, 0.8 * kPpm, 0.5 * kPpm, p.angle, cv::Scalar(20, 20, 20)); // the marking on the body
        }
    }
    cv::Mat camera;
    cv::resize(fine, camera, cv::Size(scene.fieldW, scene.fieldH), 0, 0, cv::INTER_AREA);
    cv::GaussianBlur(camera, camera, cv::Size(0, 0), 0.6);
    cv::Mat light(camera.size(), CV_32FC3);
    for (int x = 0; x < camera.cols; ++x)
        light.col(x).setTo(cv::Scalar::all(p.gain + p.gradient * (double(x) / (camera.cols - 1) - 0.5)));
    cv::Mat lit;
    camera.convertTo(lit, CV_32FC3);
    lit = lit.mul(light);
    cv::Mat noise(lit.size(), CV_32FC3);
    cv::RNG rng(uint64_t(noiseSeed) * 7919 + 11);
    rng.fill(noise, cv::RNG::NORMAL, cv::Scalar::all(0), cv::Scalar::all(2.0));
    lit += noise;
    lit.convertTo(camera, CV_8UC3);
    return Bitmap24(camera);
}

// The standard's window at the field's centre, w x h, as a registration cuts it.
Bitmap24 CentreWindow(const Scene &scene, const Bitmap24 &field, int w, int h)
{
    Bitmap24 window;
    CutComponentWindow(field, window, 0, w, h, scene.fieldW / 2.0, scene.fieldH / 2.0, 0, 0, kPpm, kPpm,
                       kPpm);
    return window;
}

struct Taught
{
    Bitmap24 standard; // the prepared picture of the first sample
    Bitmap24 packed;
    int count = 0;
    double dp = 0, ddp = 0;
};

// Taught as the system teaches: registered from the first picture, then each further picture
// located and learned as the run learns it. One picture is registered and learned once more.
Taught Teach(const Scene &scene, int pictures)
{
    Taught t;
    const Bitmap24 first = CentreWindow(scene, CameraPicture(scene, {}, 1), scene.stdW, scene.stdH);
    GaussianSmooth3x3(first, t.standard, true);
    ExpandBitmap4x(t.standard, t.packed);
    double score = 0;
    AddLearnSample(t.packed, t.standard, t.count, t.dp, t.ddp, score);
    for (int i = 2; i <= std::max(2, pictures); ++i) {
        const int seed = pictures == 1 ? 1 : i;
        Bitmap24 window =
            CentreWindow(scene, CameraPicture(scene, {}, seed), scene.stdW + 20, scene.stdH + 20);
        tStdImgData rec;
        rec.StdImage = t.standard;
        rec.InspectKind = QStringLiteral("BODY");
        double mr = 0, dr = 0, mg = 0, dg = 0, mb = 0, db = 0;
        ChannelMeanStdDev(t.standard, mr, dr, mg, dg, mb, db);
        rec.R1 = mr, rec.R2 = dr, rec.G1 = mg, rec.G2 = dg, rec.B1 = mb, rec.B2 = db;
        rec.XA = 100;
        PrepareStandardAndLocate(true, window, rec);
        AddLearnSample(t.packed, window, t.count, t.dp, t.ddp, score);
    }
    return t;
}

struct Verdict
{
    bool pass = false;
    QString text;
    double score = 0, limit = 0;
};

Verdict Inspect(const Scene &scene, const Taught &t, const Placement &p, int seed)
{
    TdsStandardImg table;
    OpenTable(table);
    StdRow row;
    row.picture = t.standard;
    row.packed = t.packed;
    row.studyQty = t.count;
    row.dp = t.dp;
    row.ddp = t.ddp;
    row.dx = row.dy = kAllowedMm;
    const int id = AddRow(table, row);
    DctContext context;
    context.inspection.pixelsPerMm = kPpm;
    context.imageCache = &table;
    TDctTest dct(0, context);
    Verdict v;
    if (!dct.LoadStandardImages(table, id, kPpm))
        return v;
    int w = 0, h = 0;
    double mx = 0, my = 0;
    dct.GetSearchExtent(w, h, mx, my);
    const Bitmap24 field = CameraPicture(scene, p, seed);
    Bitmap24 window;
    CutComponentWindow(field, window, 0, w, h, scene.fieldW / 2.0, scene.fieldH / 2.0, mx, my, kPpm, kPpm,
                       kPpm);
    tStdImgData rec;
    int angle = 0, tried = 0;
    Bitmap24 best;
    dct.InspectWindow(angle, window, false, QString(), v.pass, rec, tried, best);
    v.text = rec.NGType;
    v.score = rec.CheckScore;
    v.limit = rec.Limit;
    return v;
}

struct Case
{
    const char *name;
    Placement placement;
    bool pass;
};

// Each case under each noise draw, with standards taught from one, two and ten pictures.
void ExpectVerdicts(const Scene &scene, std::span<const Case> cases, int firstSeed, int seeds)
{
    for (const int pictures : {1, 2, 10}) {
        const Taught taught = Teach(scene, pictures);
        for (const Case &c : cases) {
            for (int seed = firstSeed; seed < firstSeed + seeds; ++seed) {
                SCOPED_TRACE(testing::Message() << pictures << " pictures, " << c.name << ", noise " << seed);
                const Verdict v = Inspect(scene, taught, c.placement, seed);
                EXPECT_EQ(v.pass, c.pass)
                    << v.text.toStdString() << " score " << v.score << " limit " << v.limit;
            }
        }
    }
}

} // namespace

// Every taught standard passes its part under noise, off the pixel grid and under a few percent of
// lighting, and fails an empty place, a part shifted by more than the search margin and a turned
// part, each for several noise draws.
TEST(CameraPictures, GoodPartsPassDefectsFail)
{
    const Case cases[] = {
        {"present", {}, true},
        {"absent", {0, 0, 0, false}, false},
        {"shifted 0.3 mm", {0.3 * kPpm, 0}, false},
        {"turned 10 degrees", {0, 0, 10}, false},
        {"0.25 px", {0.25, 0.25}, true},
        {"0.5 px", {0.5, -0.5}, true},
        {"0.75 px", {-0.75, 0.75}, true},
        {"+3 % light", {0, 0, 0, true, 1.03}, true},
        {"-3 % light", {0, 0, 0, true, 0.97}, true},
    };
    ExpectVerdicts(kChip, cases, 100, 4);
}

// A large bright part keeps passing when the lighting is a few percent brighter or darker, or
// changes across the part, and still fails when it is missing or turned.
TEST(CameraPictures, LargeBrightPartUnderChangedLighting)
{
    const Case cases[] = {
        {"present", {}, true},
        {"+4 % light", {0, 0, 0, true, 1.04}, true},
        {"-4 % light", {0, 0, 0, true, 0.96}, true},
        {"4 % across", {0.5, 0, 0, true, 1, 0.04}, true},
        {"-8 % and 6 % across", {0.5, 0, 0, true, 0.92, 0.06}, true},
        {"absent", {0, 0, 0, false}, false},
        {"turned 10 degrees", {0, 0, 10}, false},
    };
    ExpectVerdicts(kCan, cases, 200, 2);
}
