/*
 * Checks two ready-made boards and what is derived from them: part layout, exported positions,
 * placement files and rendered pictures. A board holds each part by its body centre, while the
 * files give through-hole parts at pad 1, so positions read from a file go through BodyCentreOf
 * before they are compared. The picture test renders a good board first and measures each defect
 * as the pixel difference from it, so both pictures need the same scale.
 */
#include "tools/demo_generator/PlacementBoard.h"

#include "tests/support/TempFolder.h"

#include <QFile>
#include <QRegularExpression>

#include <gtest/gtest.h>

#include <opencv2/core.hpp>
#include <opencv2/imgproc.hpp>

#include <cmath>
#include <set>

namespace {

constexpr double kPixelsPerMm = 20;

// The board point of a part's exported position moved to its body centre.
void BodyCentreOf(const QString &footprint, double x, double y, double angle, double &cx, double &cy)
{
    double dx = 0, dy = 0;
    // The offset comes back already turned by the angle, so it is simply added: a DIP-8 exported
    // at (10, 10) with angle 0 has its centre at (13.81, 13.81).
    Pad1ToBodyCentre(footprint.toStdString(), angle, dx, dy);
    cx = x + dx;
    cy = y + dy;
}

// Both boards: sizes, every class drawn, parts inside the board and apart from each other, one part
// (the long header) larger than a 30 x 23 mm camera field.
TEST(PlacementBoard, BoardsHoldEveryClassApart)
{
    const struct
    {
        PlacementBoard board;
        size_t least, most;
        // Also decides how many oversized parts are expected: exactly one when set, none
        // otherwise.
        bool everyClass;
    } cases[] = {{SmallPlacementBoard(), 20, 30, true}, {LargePlacementBoard(), 150, 400, false}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.board.name);
        EXPECT_GE(c.board.parts.size(), c.least);
        EXPECT_LE(c.board.parts.size(), c.most);
        EXPECT_EQ(c.board.marks.size(), 2u);
        std::set<std::string> classes, refs;
        std::vector<cv::Rect2d> boxes;
        int larger = 0;
        for (const Placement &p : c.board.parts) {
            const FootprintShape *s = FindFootprint(p.footprint);
            // The shape is dereferenced below, so an unknown footprint has to end the test here.
            ASSERT_TRUE(s) << p.footprint;
            classes.insert(p.footprint);
            EXPECT_TRUE(refs.insert(p.ref).second) << p.ref;
            double hl = 0, hw = 0;
            FootprintExtent(*s, hl, hw);
            // Quarter turns swap length and width: 90, 270 and -90 all leave 90, while 0 and 180
            // leave 0. Any other angle would be boxed as if unturned, so the box is exact only for
            // multiples of 90.
            const bool across = std::fmod(std::fabs(p.angleDeg), 180) == 90;
            const double ex = across ? hw : hl, ey = across ? hl : hw;
            // The extents are half sizes, hence the doubling; exceeding the field in one direction
            // is enough.
            if (2 * ex > 30 || 2 * ey > 23)
                ++larger;
            const cv::Rect2d box(p.x - ex, p.y - ey, 2 * ex, 2 * ey);
            EXPECT_GE(box.x, 0) << p.ref;
            EXPECT_GE(box.y, 0) << p.ref;
            EXPECT_LE(box.x + box.width, c.board.widthMm) << p.ref;
            EXPECT_LE(box.y + box.height, c.board.heightMm) << p.ref;
            // The box joins the list only after this loop, so a part is never compared with itself
            // and each pair is checked once. The tiny area allowed absorbs rounding where two
            // boxes touch.
            for (const cv::Rect2d &other : boxes)
                EXPECT_LE((box & other).area(), 1e-9) << p.ref << " overlaps another part";
            boxes.push_back(box);
        }
        if (c.everyClass) {
            EXPECT_EQ(classes.size(), FootprintClasses().size());
            EXPECT_EQ(larger, 1);
        } else {
            EXPECT_EQ(larger, 0);
        }
    }
}

// Through-hole parts are exported at pad 1 and the offset leads back to the body centre at every
// angle; surface-mount parts at their centre with no offset.
TEST(PlacementBoard, Pad1OffsetLeadsToTheBodyCentre)
{
    for (const FootprintShape &s : FootprintClasses()) {
        SCOPED_TRACE(s.name);
        // 30 degrees catches an offset that is right only for quarter turns.
        for (double angle : {0.0, 90.0, 180.0, 270.0, 30.0}) {
            double dx = 0, dy = 0;
            Pad1ToBodyCentre(s.name, angle, dx, dy);
            if (!s.throughHole) {
                EXPECT_EQ(dx, 0);
                EXPECT_EQ(dy, 0);
                continue;
            }
            // Turning keeps the length of the offset but says nothing of its direction; the fixed
            // cases after the loop pin the signs.
            EXPECT_NEAR(std::hypot(dx, dy), std::hypot(s.pad1U, s.pad1V), 1e-9);
            EXPECT_GT(std::hypot(dx, dy), 0.5);
        }
    }
    double dx = 0, dy = 0;
    Pad1ToBodyCentre("AXIAL-0.4", 90, dx, dy); // pad 1 below the centre once turned
    EXPECT_NEAR(dx, 0, 1e-9);
    EXPECT_NEAR(dy, 5.08, 1e-9);
    Pad1ToBodyCentre("DIP-8", 0, dx, dy); // pin 1 at the lower left
    EXPECT_NEAR(dx, 3.81, 1e-9);
    EXPECT_NEAR(dy, 3.81, 1e-9);
    // dx still holds 3.81 from the DIP-8 call, so reading 0 shows that an unknown name overwrites
    // the output rather than leaving it alone.
    Pad1ToBodyCentre("no such footprint", 0, dx, dy);
    EXPECT_EQ(dx, 0);
}

// The CSV: the header, every field quoted, values with commas kept whole, positions that lead back
// to the body centres; the ASCII file: '#' headers, seven fields a row, the same positions.
TEST(PlacementBoard, PlacementFilesInBothFormats)
{
    const PlacementBoard board = SmallPlacementBoard();
    const QStringList csv = PlacementCsv(board).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
    ASSERT_EQ(csv.size(), static_cast<int>(board.parts.size()) + 1);
    EXPECT_EQ(csv[0], QStringLiteral("\"Designator\",\"Comment\",\"Footprint\",\"Center-X(mm)\",\"Center-Y(mm)\","
                                     "\"Rotation\",\"Layer\""));
    const QStringList ascii = PlacementAscii(board).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    QStringList data;
    // With the '#' lines dropped, data row i belongs to part i, which the loop below relies on.
    for (const QString &line : ascii)
        if (!line.startsWith(QLatin1Char('#')))
            data << line;
    ASSERT_EQ(data.size(), static_cast<int>(board.parts.size()));
    EXPECT_TRUE(ascii.first().startsWith(QStringLiteral("###")));
    EXPECT_EQ(ascii.last(), QStringLiteral("## End"));
    EXPECT_TRUE(ascii.contains(QStringLiteral("## Unit = mm, Angle = deg.")));
    for (size_t i = 0; i < board.parts.size(); ++i) {
        const Placement &p = board.parts[i];
        SCOPED_TRACE(p.ref);
        const QStringList f = SplitCsvLine(csv[static_cast<int>(i) + 1]);
        ASSERT_EQ(f.size(), 7);
        EXPECT_TRUE(csv[static_cast<int>(i) + 1].startsWith(QLatin1Char('"')));
        EXPECT_EQ(f[0].toStdString(), p.ref);
        EXPECT_EQ(f[1].toStdString(), p.value);
        EXPECT_EQ(f[2].toStdString(), p.footprint);
        EXPECT_EQ(f[6], QStringLiteral("TopLayer"));
        double cx = 0, cy = 0;
        BodyCentreOf(f[2], f[3].toDouble(), f[4].toDouble(), f[5].toDouble(), cx, cy);
        // The CSV position may be off by 0.0015 mm; the ASCII one below is held to a tenth of
        // that, so writing it more coarsely would fail.
        EXPECT_NEAR(cx, p.x, 0.0015);
        EXPECT_NEAR(cy, p.y, 0.0015);
        const bool atPad1 = FindFootprint(p.footprint)->throughHole;
        // Compares two truths: the raw position lies over 0.5 mm from the centre exactly when the
        // part is through-hole. The check above could not tell if export and offset were both left
        // out.
        EXPECT_EQ(std::hypot(f[3].toDouble() - p.x, f[4].toDouble() - p.y) > 0.5, atPad1);

        // Columns are split at runs of whitespace, so a blank inside a value would give more than
        // seven fields.
        const QStringList a = data[static_cast<int>(i)].split(QRegularExpression(QStringLiteral("\\s+")),
                                                              Qt::SkipEmptyParts);
        ASSERT_EQ(a.size(), 7);
        EXPECT_EQ(a[0].toStdString(), p.ref);
        EXPECT_EQ(a[2].toStdString(), p.footprint);
        EXPECT_EQ(a[6], QStringLiteral("top"));
        BodyCentreOf(a[2], a[3].toDouble(), a[4].toDouble(), a[5].toDouble(), cx, cy);
        EXPECT_NEAR(cx, p.x, 0.00015);
        EXPECT_NEAR(cy, p.y, 0.00015);
    }
    EXPECT_EQ(SplitCsvLine(csv[1])[1], QStringLiteral("4,7K"));
    // A doubled quote inside quotes becomes one, and nothing between two commas still counts as a
    // field.
    EXPECT_EQ(SplitCsvLine(QStringLiteral("\"a \"\"b\"\"\",,\"c,d\"")),
              (QStringList{QStringLiteral("a \"b\""), QString(), QStringLiteral("c,d")}));
    // Read back, both formats give the rows as written.
    for (const QString &text : {PlacementCsv(board), PlacementAscii(board)}) {
        const std::vector<Placement> rows = ReadPlacementText(text);
        ASSERT_EQ(rows.size(), board.parts.size());
        for (size_t i = 0; i < rows.size(); ++i) {
            SCOPED_TRACE(rows[i].ref);
            EXPECT_EQ(rows[i].ref, board.parts[i].ref);
            EXPECT_EQ(rows[i].footprint, board.parts[i].footprint);
            EXPECT_TRUE(rows[i].top);
            // Rows read back keep the exported position, so the offset is still to be applied. The
            // wider CSV tolerance serves both formats.
            double cx = 0, cy = 0;
            BodyCentreOf(QString::fromStdString(rows[i].footprint), rows[i].x, rows[i].y, rows[i].angleDeg, cx, cy);
            EXPECT_NEAR(cx, board.parts[i].x, 0.0015);
            EXPECT_NEAR(cy, board.parts[i].y, 0.0015);
        }
    }
    // Without position columns the row is dropped, not returned with zero coordinates.
    EXPECT_EQ(ReadPlacementText(QStringLiteral("\"Designator\"\r\n\"R1\",\"1K\"\r\n")).size(), 0u);
    EXPECT_TRUE(ascii.join(QLatin1Char('\n')).contains(QStringLiteral("MCU_44")));

    TempFolder dir;
    QString error;
    const QString file = dir.path() + QStringLiteral("/board.csv");
    ASSERT_TRUE(WritePlacementFile(file, PlacementCsv(board), error)) << error.toStdString();
    QFile read(file);
    // Opened without text mode, so the \r\n line ends must be on disk exactly as generated.
    ASSERT_TRUE(read.open(QIODevice::ReadOnly));
    EXPECT_EQ(QString::fromUtf8(read.readAll()), PlacementCsv(board));
    EXPECT_FALSE(WritePlacementFile(dir.path() + QStringLiteral("/no/such/folder/x.csv"), QString(), error));
    EXPECT_FALSE(error.isEmpty());
}

// The pixels a defect changes lie on its part only, and each defect changes some; a bare board
// differs from the good one at every part.
TEST(PlacementBoard, DefectsChangeOnlyTheirPart)
{
    PlacementBoard board = SmallPlacementBoard();
    const BoardPicture good = board.Render(kPixelsPerMm);
    ASSERT_FALSE(good.IsEmpty());
    const auto changed = [&](const BoardPicture &other) {
        cv::Mat diff;
        cv::absdiff(good.image, other.image, diff);
        cv::Mat grey;
        // Adds the three channel differences into one: 12 + 10 + 9 = 31 counts as changed, 10 + 10
        // + 10 = 30 does not. Sums above 255 saturate, which does not affect the threshold.
        cv::transform(diff, grey, cv::Matx13f(1, 1, 1));
        return cv::Mat(grey > 30);
    };
    const struct
    {
        const char *ref;
        PlacementDefect defect;
    } cases[] = {{"R1", PlacementDefect::Missing},        {"U1", PlacementDefect::Shifted},
                 {"C3", PlacementDefect::Turned},         {"U2", PlacementDefect::SolderBridge},
                 {"Q1", PlacementDefect::ReversedPolarity}, {"C5", PlacementDefect::ReversedPolarity},
                 {"D1", PlacementDefect::Missing},        {"U5", PlacementDefect::ReversedPolarity}};
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string(c.ref) + " " + PlacementDefectName(c.defect));
        // One board serves all cases; a defect left from the previous case would stretch the
        // changed box over two parts.
        board.ClearDefects();
        ASSERT_TRUE(board.SetDefect(c.ref, c.defect));
        const cv::Mat mask = changed(board.Render(kPixelsPerMm));
        ASSERT_GT(cv::countNonZero(mask), 20);
        const Placement &p = *board.Find(c.ref);
        double hl = 0, hw = 0;
        FootprintExtent(*FindFootprint(p.footprint), hl, hw);
        // Half the diagonal covers the part at any angle, plus 0.5 mm of margin: half sizes 3 and
        // 4 give 5.5.
        const double reach = std::hypot(hl, hw) + 0.5;
        cv::Rect box = cv::boundingRect(mask);
        double x0 = 0, y0 = 0, x1 = 0, y1 = 0;
        // Picture rows run down while board y runs up, so the bottom edge of the box gives the
        // smallest y.
        good.PixelToBoard(box.x, box.y + box.height, x0, y0);
        good.PixelToBoard(box.x + box.width, box.y, x1, y1);
        EXPECT_GE(x0, p.x - reach);
        EXPECT_LE(x1, p.x + reach);
        EXPECT_GE(y0, p.y - reach);
        EXPECT_LE(y1, p.y + reach);
    }
    EXPECT_FALSE(board.SetDefect("X99", PlacementDefect::Missing));
    board.ClearDefects();
    const cv::Mat bare = changed(board.RenderBare(kPixelsPerMm));
    for (const Placement &p : board.parts) {
        double px = 0, py = 0;
        good.BoardToPixel(p.x, p.y, px, py);
        // 0.4 mm at 20 pixels per mm is 8, so a 16 x 16 pixel window around the centre must hold a
        // change. The window has to lie inside the picture, or OpenCV throws.
        const int r = static_cast<int>(0.4 * kPixelsPerMm);
        EXPECT_GT(cv::countNonZero(bare(cv::Rect(static_cast<int>(px) - r, static_cast<int>(py) - r, 2 * r, 2 * r))), 0)
            << p.ref;
    }
}

} // namespace
