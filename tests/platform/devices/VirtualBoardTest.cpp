// The virtual board: marks where the description puts them, readable codes, defects that change only
// their own part, and board pictures read from files with clear refusals.
#include "platform/devices/VirtualBoard.h"
#include "platform/devices/SimWorld.h"

#define ZX_USE_UTF8
#include <ZXing/ReadBarcode.h>

#include <opencv2/imgcodecs.hpp>
#include <opencv2/imgproc.hpp>

#include <gtest/gtest.h>

#include <QTemporaryDir>

#include <cmath>
#include <fstream>
#include <limits>

namespace {

// Centre of the bright copper disk within r pixels of (px, py).
cv::Point2d BrightCentre(const cv::Mat &image, double px, double py, int r)
{
    // The box is 2r + 1 pixels wide and high, so the truncated position is its middle pixel; with
    // r = 20 it spans 41 pixels.
    const cv::Rect box(static_cast<int>(px) - r, static_cast<int>(py) - r, 2 * r + 1, 2 * r + 1);
    cv::Mat grey;
    cv::cvtColor(image(box & cv::Rect(0, 0, image.cols, image.rows)), grey, cv::COLOR_BGR2GRAY);
    cv::Mat bright;
    // Grey values of 120 and below become 0 while brighter ones keep their value, so the moments
    // weight each pixel by its brightness. Soft pixels on the rim of the disk then pull the
    // centroid by fractions of a pixel, which a plain black and white mask would lose. If nothing
    // is bright, m00 is 0, the result is NaN and the callers' comparisons fail.
    cv::threshold(grey, bright, 120, 255, cv::THRESH_TOZERO);
    const cv::Moments m = cv::moments(bright);
    return {box.x + m.m10 / m.m00, box.y + m.m01 / m.m00};
}

std::string Decode(const cv::Mat &image, const cv::Rect &area, ZXing::BarcodeFormat format)
{
    // The area is clipped to the picture first, because OpenCV throws on a region that reaches
    // outside it.
    cv::Mat part = image(area & cv::Rect(0, 0, image.cols, image.rows)).clone();
    const ZXing::ImageView view(part.data, part.cols, part.rows, ZXing::ImageFormat::BGR,
                                static_cast<int>(part.step));
    const ZXing::Result result = ZXing::ReadBarcode(view, ZXing::DecodeHints().setFormats(format));
    // A symbol that cannot be read gives an empty text, so the caller's comparison reports it as a
    // mismatch.
    return result.isValid() ? result.text() : std::string();
}

cv::Rect AreaAround(const BoardPicture &pic, double x, double y, double halfW, double halfH)
{
    double x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    // The upper left pixel corner comes from the larger board y: board y runs upwards, pixel rows
    // run downwards.
    pic.BoardToPixel(x - halfW, y + halfH, x0, y0);
    pic.BoardToPixel(x + halfW, y - halfH, x1, y1);
    // The right and bottom edges of a cv::Rect are exclusive, so 1 is added to keep the pixels in
    // which the second corner falls.
    return cv::Rect(cv::Point(static_cast<int>(x0), static_cast<int>(y0)),
                    cv::Point(static_cast<int>(x1) + 1, static_cast<int>(y1) + 1));
}

} // namespace

// Each mark's copper disk is centred on its design position at any resolution.
TEST(VirtualBoard, MarksSitAtTheirDesignPositions)
{
    const VirtualBoard board = VirtualBoard::Demo();
    // The last value is deliberately not a whole number of pixels per mm, so mark centres also
    // land between pixels.
    for (double ppm : {20.0, 50.0, 66.67}) {
        SCOPED_TRACE(ppm);
        const BoardPicture pic = board.Render(ppm);
        ASSERT_FALSE(pic.IsEmpty());
        for (const BoardMark &m : board.marks) {
            double px = 0, py = 0;
            pic.BoardToPixel(m.x, m.y, px, py);
            // The search radius is the mark's full diameter in pixels, twice the radius of its
            // copper: a 1 mm mark at 20 pixels per mm is searched 20 pixels to each side.
            const cv::Point2d c = BrightCentre(pic.image, px, py, static_cast<int>(m.diameterMm * ppm));
            EXPECT_NEAR(c.x, px, 0.25) << m.name;
            EXPECT_NEAR(c.y, py, 0.25) << m.name;
        }
    }
}

// The rendered Code 128 and Data Matrix read back as their content.
TEST(VirtualBoard, CodesReadBack)
{
    const VirtualBoard board = VirtualBoard::Demo();
    const BoardPicture pic = board.Render(50);
    for (const BoardCode &code : board.codes) {
        SCOPED_TRACE(code.content);
        const auto format = code.kind == BoardCodeKind::Code128 ? ZXing::BarcodeFormat::Code128
                                                                : ZXing::BarcodeFormat::DataMatrix;
        // The symbol is encoded again only to learn its width in modules; the empty check has to
        // come before modules[0] is read.
        const auto modules = VirtualBoard::EncodeSymbol(code.kind, code.content);
        ASSERT_FALSE(modules.empty());
        // Half the symbol plus the quiet zone on one side, in mm. For example, 20 modules with 2
        // quiet modules of 0.5 mm give (10 + 2) * 0.5 = 6 mm. A Code 128 has its own bar height,
        // while the Data Matrix is taken as square and reuses this width.
        const double halfW = (modules[0].size() / 2.0 + code.quietModules) * code.moduleMm;
        const double halfH = code.kind == BoardCodeKind::Code128
                                 ? code.heightMm / 2 + code.quietModules * code.moduleMm
                                 : halfW;
        EXPECT_EQ(Decode(pic.image, AreaAround(pic, code.x, code.y, halfW, halfH), format), code.content);
    }
}

// A defect changes the picture around its part and nowhere else; a polarity mark shows only on
// polarized parts.
TEST(VirtualBoard, DefectsChangeOnlyTheirPart)
{
    const struct
    {
        const char *part;
        BoardDefect defect;
        // False means that the defect is accepted but the picture must stay identical to the good
        // board.
        bool visible;
    } cases[] = {
        {"R1", BoardDefect::Missing, true},
        {"R1", BoardDefect::Shifted, true},
        {"R1", BoardDefect::Turned, true},
        {"R1", BoardDefect::SolderBridge, true},
        {"R1", BoardDefect::ReversedPolarity, false},
        {"D1", BoardDefect::ReversedPolarity, true},
        {"U1", BoardDefect::Missing, true},
        {"U1", BoardDefect::SolderBridge, true},
        {"U1", BoardDefect::ReversedPolarity, true},
        {"U2", BoardDefect::Turned, true},
    };
    const VirtualBoard good = VirtualBoard::Demo();
    const BoardPicture base = good.Render(20);
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string(c.part) + " " + std::to_string(static_cast<int>(c.defect)));
        // Each case starts from a fresh copy, so defects do not add up and the good board stays
        // the reference.
        VirtualBoard bad = good;
        ASSERT_TRUE(bad.SetDefect(c.part, c.defect));
        const BoardPicture pic = bad.Render(20);
        cv::Mat diff;
        cv::absdiff(pic.image, base.image, diff);
        cv::Mat grey;
        cv::cvtColor(diff, grey, cv::COLOR_BGR2GRAY);
        const BoardPart *part = good.FindPart(c.part);
        // The reach in mm to each side of the centre: 0.8 of the longer extent rather than half of
        // it, plus 0.5 mm, which leaves room for a shifted or turned part. A part 2 mm long and
        // 1.2 mm wide without leads gets 2 * 0.8 + 0.5 = 2.1 mm.
        const double reach = std::max(part->lengthMm, part->widthMm + 2 * part->leadLengthMm) * 0.8 + 0.5;
        const cv::Rect area = AreaAround(base, part->x, part->y, reach, reach);
        // The count must be taken before the next step, because grey(area) is a view and setTo
        // blanks those pixels in grey itself. What is left afterwards is change outside the part.
        const int inside = cv::countNonZero(grey(area));
        grey(area).setTo(0);
        EXPECT_EQ(cv::countNonZero(grey), 0);
        if (c.visible)
            EXPECT_GT(inside, 20);
        else
            EXPECT_EQ(inside, 0);
    }
    VirtualBoard b = good;
    EXPECT_FALSE(b.SetDefect("R99", BoardDefect::Missing));
}

// A defect list sets all of its defects or, with one bad item, none.
TEST(VirtualBoard, DefectsFromAList)
{
    const struct
    {
        const char *list;
        bool ok;
        // The defects expected afterwards. In the refused lists R2 stays at None even where its
        // own item is valid and comes first, which shows that nothing is applied before the whole
        // list has been accepted.
        BoardDefect r2, c1;
    } cases[] = {
        {"R2:Missing, C1:Shifted", true, BoardDefect::Missing, BoardDefect::Shifted},
        {" C1 : Turned ,", true, BoardDefect::None, BoardDefect::Turned},
        {"", true, BoardDefect::None, BoardDefect::None},
        {"R2:Missing,R99:Missing", false, BoardDefect::None, BoardDefect::None},
        {"R2:Broken", false, BoardDefect::None, BoardDefect::None},
        {"R2", false, BoardDefect::None, BoardDefect::None},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.list);
        VirtualBoard board = VirtualBoard::Demo();
        std::string error;
        EXPECT_EQ(board.SetDefects(c.list, error), c.ok);
        EXPECT_EQ(error.empty(), c.ok) << error;
        EXPECT_EQ(board.FindPart("R2")->defect, c.r2);
        EXPECT_EQ(board.FindPart("C1")->defect, c.c1);
    }
}

TEST(VirtualBoard, RenderRefusesImpossibleResolutions)
{
    const VirtualBoard board = VirtualBoard::Demo();
    // NaN compares false with every limit, so a check written only as "too small or too large"
    // would let it through.
    for (double ppm : {0.0, -5.0, 0.5, std::numeric_limits<double>::quiet_NaN(), 1e6})
        EXPECT_TRUE(board.Render(ppm).IsEmpty()) << ppm;
}

// A board picture file that cannot be used is refused with a reason and leaves the picture as it was.
TEST(BoardPictureFile, BadFilesAreRefused)
{
    QTemporaryDir dir;
    const std::string folder = dir.path().toStdString();
    const std::string png = folder + "/board.png";
    cv::imwrite(png, cv::Mat(10, 20, CV_8UC3, cv::Scalar(1, 2, 3)));
    const std::string corrupt = folder + "/corrupt.png";
    // The file starts with the PNG signature but holds no image data, so neither its extension nor
    // its first bytes give it away. The temporary stream closes the file at the end of the
    // statement, before it is loaded.
    std::ofstream(corrupt, std::ios::binary) << "\x89PNG\r\n\x1a\n not really";
    const std::string empty = folder + "/empty.jpg";
    std::ofstream(empty, std::ios::binary).flush();
    const std::string bmp = folder + "/board.bmp";
    // This is a well-formed picture with a valid resolution in its case, so only its format can be
    // the reason for the refusal.
    cv::imwrite(bmp, cv::Mat(10, 20, CV_8UC3));
    const struct
    {
        std::string file;
        double ppm;
    } cases[] = {
        {folder + "/missing.png", 50},
        {corrupt, 50},
        {empty, 50},
        {bmp, 50},
        {png, 0},
        {png, -1},
        {png, std::numeric_limits<double>::infinity()},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.file + " " + std::to_string(c.ppm));
        BoardPicture pic;
        // No case uses 7 as its resolution, so finding it afterwards shows that the refused load
        // did not touch the field.
        pic.pixelsPerMm = 7;
        std::string error;
        EXPECT_FALSE(LoadBoardPicture(c.file, c.ppm, 0, 0, pic, error));
        EXPECT_FALSE(error.empty());
        EXPECT_TRUE(pic.image.empty());
        EXPECT_EQ(pic.pixelsPerMm, 7);
    }
    BoardPicture pic;
    std::string error;
    ASSERT_TRUE(LoadBoardPicture(png, 25, -1, -2, pic, error)) << error;
    EXPECT_EQ(pic.image.cols, 20);
    EXPECT_EQ(pic.image.at<cv::Vec3b>(0, 0), cv::Vec3b(1, 2, 3));
    EXPECT_EQ(pic.pixelsPerMm, 25);
    EXPECT_EQ(pic.originY, -2);
}

// A board picture finer than the camera is averaged down and still shows the mark in its place.
TEST(SimWorldRender, FineBoardPictureIsResampled)
{
    const VirtualBoard board = VirtualBoard::Demo();
    const BoardMark &mark = board.marks[0];
    for (double boardPpm : {20.0, 100.0}) {
        SCOPED_TRACE(boardPpm);
        SimCameraOptics optics;
        optics.width = 200;
        optics.height = 160;
        optics.pixelsPerMm = 20;
        // The field is 200 by 160 pixels with pixel centres on whole numbers, so its middle is
        // (99.5, 79.5). Aiming 1 mm to the right of the mark puts the mark 20 pixels left of that,
        // at x = 79.5.
        const cv::Mat field =
            RenderBoardField(board.Render(boardPpm), optics, 10, -50, 10 + mark.x + 1, -50 + mark.y);
        // The mark lies 1 mm left of the field centre.
        const cv::Point2d c = BrightCentre(field, 99.5 - 20, 79.5, 20);
        EXPECT_NEAR(c.x, 99.5 - 20, 0.3);
        EXPECT_NEAR(c.y, 79.5, 0.3);
    }
}

// A frame of the camera carries Gaussian noise of the set deviation, the lighting gain of its number
// and a settling within half a pixel; the same frame number renders the same bytes again, so a run
// repeats. With everything off a frame is the plain field picture.
TEST(SimWorldRender, FramesCarryNoiseDriftAndSettling)
{
    SimWorld world;
    SimCameraOptics optics;
    optics.width = 200;
    optics.height = 160;
    optics.pixelsPerMm = 20;
    world.SetOptics(optics);
    const VirtualBoard demo = VirtualBoard::Demo();
    world.SetBoardPicture(demo.Render(20));
    const BoardMark &mark = demo.marks[0];
    double ox = 0, oy = 0;
    world.BoardOffset(ox, oy);
    const double fx = ox + mark.x, fy = oy + mark.y;
    const cv::Mat plain = world.RenderField(fx, fy);
    // A largest absolute difference of 0 means that every byte is equal.
    EXPECT_EQ(cv::norm(world.RenderFrame(7, fx, fy), plain, cv::NORM_INF), 0);

    optics.noiseSigma = 2;
    world.SetOptics(optics);
    const cv::Mat a = world.RenderFrame(7, fx, fy);
    EXPECT_EQ(cv::norm(world.RenderFrame(7, fx, fy), a, cv::NORM_INF), 0);
    cv::Mat diff;
    // The difference is kept as floating point because 8-bit subtraction would cut all negative
    // noise to 0 and falsify the deviation. reshape(1) then treats the three colours as one
    // channel, so sd[0] covers them all.
    cv::subtract(a, plain, diff, cv::noArray(), CV_32F);
    cv::Scalar mean, sd;
    cv::meanStdDev(diff.reshape(1), mean, sd);
    EXPECT_NEAR(sd[0], 2, 0.3);
    EXPECT_GT(cv::norm(world.RenderFrame(8, fx, fy), a, cv::NORM_L1), 0);

    optics.noiseSigma = 0;
    optics.lightDriftPercent = 2;
    world.SetOptics(optics);
    // Both start outside the expected range of 0.98 to 1.02, on the far side, so the first gain
    // replaces them.
    double lowest = 2, highest = 0;
    for (uint64_t n = 1; n <= kLightDriftFrames; ++n) {
        const double g = LightDriftGain(n, 2);
        lowest = std::min(lowest, g);
        highest = std::max(highest, g);
    }
    EXPECT_NEAR(lowest, 0.98, 1e-3);
    EXPECT_NEAR(highest, 1.02, 1e-3);
    const uint64_t brightest = kLightDriftFrames / 4;
    // Summing the blue channel over the whole frame evens out the rounding of single pixels. The
    // tolerance of 0.002 is a tenth of the 2 percent drift, so a frame without the gain would not
    // pass as one at the peak.
    EXPECT_NEAR(cv::sum(world.RenderFrame(brightest, fx, fy))[0] / cv::sum(plain)[0],
                LightDriftGain(brightest, 2), 0.002);

    optics.lightDriftPercent = 0;
    optics.subPixelStage = true;
    world.SetOptics(optics);
    bool moved = false;
    for (uint64_t n = 1; n <= 8; ++n) {
        const cv::Mat settled = world.RenderFrame(n, fx, fy);
        const cv::Point2d c = BrightCentre(settled, 99.5, 79.5, 20);
        // The shift is measured against the plain frame's own centroid, so any bias of the
        // measurement is in both values and cancels. The limit of 0.55 is the half pixel of
        // settling plus 0.05 for measuring.
        const cv::Point2d c0 = BrightCentre(plain, 99.5, 79.5, 20);
        EXPECT_LE(std::abs(c.x - c0.x), 0.55);
        EXPECT_LE(std::abs(c.y - c0.y), 0.55);
        moved = moved || std::abs(c.x - c0.x) > 0.05 || std::abs(c.y - c0.y) > 0.05;
    }
    // A single frame may settle close to 0, so one visible shift among the eight is enough;
    // without this check a renderer that ignores the setting would pass.
    EXPECT_TRUE(moved);
}
