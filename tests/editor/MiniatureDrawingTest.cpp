// The drawing of the board overview without a window: the colour rule per component, the thumbnail
// mapping, the turned outline, the district grid, the camera path, and the drawing of a side's
// components from real tables (mark corrections, the run's NG rows, the tables put back after).
#include "editor/MiniatureDrawing.h"

#include "editor/MiniatureState.h"
#include "foundation/store/MarkData.h"
#include "foundation/store/dsJtData.h"
#include "foundation/store/dsNcCompM.h"
#include "foundation/store/dsYJNG.h"

#include <QImage>

#include <gtest/gtest.h>

namespace {

using namespace MiniatureDrawing;

const QColor kWhite(Qt::white);

QImage WhitePicture(int width, int height)
{
    QImage picture(width, height, QImage::Format_RGB32);
    picture.fill(Qt::white);
    return picture;
}

QColor At(const QImage &picture, int x, int y)
{
    return picture.pixelColor(x, y);
}

struct ComponentRow
{
    int yjid;
    int standardId;
    int markId;
    double xmm, ymm;
    int jt0;
    int width, height, angle;
    const char *side;
};

void AddComponent(TdsNcCompM &table, const ComponentRow &row)
{
    table.Append();
    table.SetSideName(QString::fromLatin1(row.side));
    table.SetYJID(row.yjid);
    table.SetStandardID(row.standardId);
    table.SetMarkID(row.markId);
    table.SetXmmYmm(row.xmm, row.ymm);
    table.SetJt0(row.jt0);
    table.SetSizeAngleName(row.width, row.height, row.angle, QStringLiteral("C%1").arg(row.yjid), QString());
    ASSERT_TRUE(table.Post());
}

void AddNgRow(TdsYJNG &table, int yjid, const char *firstNgName)
{
    table.Append();
    table.SetComponent(yjid, 1, 0, QString(), QStringLiteral("C%1").arg(yjid), QString());
    table.SetFirstNGName(QString::fromLatin1(firstNgName));
    ASSERT_TRUE(table.Post());
}

void AddPosition(TdsJtData &table, int jt, double x, double y, bool manual, const char *side = "A")
{
    table.Append();
    table.SetSideName(QString::fromLatin1(side));
    table.SetJt(jt);
    table.SetXmmYmm(x, y);
    table.SetManualSet(manual);
    ASSERT_TRUE(table.Post());
}

} // namespace

// The first rule that applies gives the colour: NG before no camera position before no standard
// (drawn 100 x 50) before OK; with every box off a component stays black.
TEST(MiniaturePen, FirstRuleThatAppliesWins)
{
    const MiniatureColours colours;
    const struct
    {
        const char *name;
        bool ng;
        int jt0, standardId;
        Options options;
        int colour; // Windows value, -1 black
        int width, height;
    } cases[] = {
        {"NG without camera position", true, 0, 0, {}, colours.Ng, 30, 20},
        {"without camera position", false, 0, 5, {}, colours.NoJt, 30, 20},
        {"without camera position, box off",
         false,
         0,
         5,
         {false, true, true, false, true},
         colours.OK,
         30,
         20},
        {"without standard", false, 3, 0, {}, colours.NoBZ, 100, 50},
        {"without standard, box off", false, 3, 0, {true, false, true, false, true}, colours.OK, 30, 20},
        {"OK", false, 3, 5, {}, colours.OK, 30, 20},
        {"every box off", false, 0, 0, {false, false, false, false, false}, -1, 30, 20},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        Component component;
        component.Jt0 = c.jt0;
        component.StandardId = c.standardId;
        component.Width1 = 30;
        component.Height1 = 20;
        const ComponentPen pen = PenFor(component, c.ng, c.options, colours);
        EXPECT_EQ(pen.Colour, c.colour < 0 ? QColor(Qt::black) : FromWindowsColour(c.colour));
        EXPECT_EQ(pen.Width, c.width);
        EXPECT_EQ(pen.Height, c.height);
    }
}

// A point in side mm and its thumbnail pixel map onto each other with y counted from the bottom.
TEST(MiniatureMapping, BoardAndPixelsWithYUp)
{
    EXPECT_EQ(BoardToPixel(0, 0, 2, 100), QPoint(0, 100));
    EXPECT_EQ(BoardToPixel(20, 10, 2, 100), QPoint(40, 80));
    EXPECT_EQ(BoardToPixel(1.25, 0, 2, 100), QPoint(2, 100)); // halves round to even
    EXPECT_EQ(PixelToBoard(40, 80, 2, 100), QPointF(20, 10));
    EXPECT_EQ(PixelToBoard(40, 80, 0, 100), QPointF());
}

// The outline is the component's rectangle at thumbnail scale, turned by its angle.
TEST(MiniatureMapping, OutlineTurnsWithTheComponent)
{
    // 40 x 20 camera pixels at 10 px/mm on a thumbnail of 2 px/mm: 8 x 4 pixels.
    const std::array<QPoint, 4> flat = Outline({40, 80}, 40, 20, 0, 2, 10);
    const std::array<QPoint, 4> turned = Outline({40, 80}, 40, 20, 90, 2, 10);
    auto extent = [](const std::array<QPoint, 4> &p) {
        int minX = p[0].x(), maxX = p[0].x(), minY = p[0].y(), maxY = p[0].y();
        for (const QPoint &q : p) {
            minX = std::min(minX, q.x());
            maxX = std::max(maxX, q.x());
            minY = std::min(minY, q.y());
            maxY = std::max(maxY, q.y());
        }
        return QRect(QPoint(minX, minY), QPoint(maxX, maxY));
    };
    EXPECT_EQ(extent(flat), QRect(QPoint(36, 78), QPoint(44, 82)));
    EXPECT_EQ(extent(turned), QRect(QPoint(38, 76), QPoint(42, 84)));
}

// The scale box takes 1..100 percent; the fit follows the page width with 550 as the least.
TEST(MiniatureMapping, ScalePercent)
{
    const struct
    {
        int in, out;
    } clamps[] = {{0, 1}, {-5, 1}, {1, 1}, {40, 40}, {100, 100}, {101, 100}};
    for (const auto &c : clamps)
        EXPECT_EQ(ClampScalePercent(c.in), c.out) << c.in;
    EXPECT_EQ(FitScalePercent(100), FitScalePercent(550));
    EXPECT_EQ(FitScalePercent(570), 21);
    EXPECT_EQ(FitScalePercent(1200), 47);
}

// The grid inverts what lies under its lines, leaves the cells between them, and labels each cell
// in the label colour.
TEST(MiniatureDistricts, InvertedLinesAndLabels)
{
    QImage picture(1000, 500, QImage::Format_RGB32);
    picture.fill(QColor(10, 20, 30));
    DrawDistricts(picture, QColor(Qt::yellow));
    EXPECT_EQ(At(picture, 0, 260), QColor(245, 235, 225));
    EXPECT_EQ(At(picture, 100, 250), QColor(10, 20, 30)); // two lines cross: inverted twice
    EXPECT_EQ(At(picture, 300, 10), QColor(245, 235, 225));
    EXPECT_EQ(At(picture, 555, 150), QColor(245, 235, 225));
    EXPECT_EQ(At(picture, 999, 499), QColor(10, 20, 30)); // the last lines lie outside
    EXPECT_EQ(At(picture, 90, 45), QColor(10, 20, 30));
    // The label of the top left cell ("X0Y9") starts at (30, 5).
    bool labelled = false;
    for (int y = 5; y < 25 && !labelled; ++y)
        for (int x = 30; x < 80 && !labelled; ++x)
            labelled = At(picture, x, y).red() > 100 && At(picture, x, y).blue() < 60;
    EXPECT_TRUE(labelled);

    QImage empty;
    DrawDistricts(empty, QColor(Qt::yellow));
    EXPECT_TRUE(empty.isNull());
}

// One camera position is one small circle; each further position a line from the one before and
// a larger circle, red where the position was set by hand.
TEST(MiniatureCameraPath, CirclesAndLines)
{
    const QColor path(0, 0, 128);
    QImage single = WhitePicture(200, 100);
    DrawCameraPath(single, {{50, 25, false}}, 2, path);
    EXPECT_EQ(At(single, 100, 50), path);
    EXPECT_EQ(At(single, 103, 50), kWhite);
    EXPECT_EQ(At(single, 97, 50), kWhite);

    QImage two = WhitePicture(200, 100);
    DrawCameraPath(two, {{50, 25, false}, {75, 25, true}}, 2, path);
    EXPECT_EQ(At(two, 103, 50), path);            // the line
    EXPECT_EQ(At(two, 150, 50), QColor(Qt::red)); // hand-set
    EXPECT_EQ(At(two, 153, 50), QColor(Qt::red)); // radius 4
    EXPECT_EQ(At(two, 100, 53), kWhite);
}

namespace {

// A side "A" of components, the run's NG table, one mark block and camera positions, drawn at 2
// thumbnail px per mm with a 10 px/mm camera on a 200 x 100 picture.
class MiniatureTables : public ::testing::Test
{
protected:
    void SetUp() override
    {
        components.CreateTable();
        work.CreateTable();
        ng.CreateTable();
        positions.CreateTable();
        marks.resize(1);
        marks[0].MarkID = 0;
        marks[0].Transform.SetIdentity();
        sources.Components = &components;
        sources.WorkCopy = &work;
        sources.NgTable = &ng;
        sources.Marks = &marks;
        sources.CameraPositions = &positions;
        sources.SideName = QStringLiteral("A");
        options.CameraPath = false;
    }
    QImage Draw()
    {
        QImage picture = WhitePicture(200, 100);
        DrawComponents(picture, sources, options, colours, 2, 10);
        return picture;
    }

    TdsNcCompM components, work;
    TdsYJNG ng;
    TdsJtData positions;
    std::vector<TMarkData> marks;
    Sources sources;
    Options options;
    MiniatureColours colours;
};

} // namespace

// A component whose mark block has not been found lies at its stored position; once the block is
// found the same component moves with the block's board-to-machine transform.
TEST_F(MiniatureTables, MarkCorrectionMovesTheOutline)
{
    AddComponent(components, {1, 5, 0, 20, 10, 1, 40, 20, 0, "A"});
    const QColor ok = FromWindowsColour(colours.OK);

    QImage stored = Draw();
    EXPECT_EQ(At(stored, 36, 80), ok); // left edge of the outline centred at (40, 80)
    EXPECT_EQ(At(stored, 40, 80), kWhite);

    marks[0].Found = true;
    marks[0].Transform.Fwd = {1, 0, 10, 0, 1, 5}; // 10 mm right, 5 mm up
    QImage corrected = Draw();
    EXPECT_EQ(At(corrected, 36, 80), kWhite);
    EXPECT_EQ(At(corrected, 56, 70), ok); // centred at (60, 70)

    // A mark id outside the array, or of an unused entry, keeps the stored position.
    for (int markId : {7, -1}) {
        components.First();
        components.Edit();
        components.SetMarkID(markId);
        components.Post();
        EXPECT_EQ(At(Draw(), 36, 80), ok) << markId;
    }
}

// Only rows of the NG table that carry an NG name colour a component; the table's filter, order
// and current row are as before the drawing.
TEST_F(MiniatureTables, NgRowsColourTheirComponents)
{
    AddComponent(components, {1, 5, 0, 20, 10, 0, 40, 20, 0, "A"}); // NG and without camera position
    AddComponent(components, {2, 5, 0, 60, 10, 3, 40, 20, 0, "A"}); // OK row in the NG table
    AddComponent(components, {3, 5, 0, 60, 40, 3, 40, 20, 0, "B"}); // another side
    AddNgRow(ng, 2, "");
    AddNgRow(ng, 1, "MISSING");
    ng.SetFilter(QStringLiteral("YJID>0"));
    ng.First();
    int currentBefore = 0;
    QString name, text;
    int standard = 0, angle = 0;
    ng.GetComponent(currentBefore, standard, angle, name, text, text);

    const QImage picture = Draw();
    EXPECT_EQ(At(picture, 36, 80), FromWindowsColour(colours.Ng));
    EXPECT_EQ(At(picture, 116, 80), FromWindowsColour(colours.OK));
    EXPECT_EQ(At(picture, 116, 20), kWhite);

    EXPECT_EQ(ng.GetFilter(), QStringLiteral("YJID>0"));
    EXPECT_EQ(ng.RecordCount(), 2);
    int currentAfter = 0;
    ng.GetComponent(currentAfter, standard, angle, name, text, text);
    EXPECT_EQ(currentAfter, currentBefore);
    EXPECT_FALSE(work.Active());
}

// The camera path is drawn from the side's positions in Jt order; the positions' table keeps its
// filter and order.
TEST_F(MiniatureTables, CameraPathOfTheSideInJtOrder)
{
    AddPosition(positions, 2, 75, 25, false);
    AddPosition(positions, 1, 50, 25, false);
    AddPosition(positions, 1, 10, 10, false, "B");
    positions.SetFilter(QStringLiteral("Jt>0"));
    options.CameraPath = true;
    const QImage picture = Draw();
    const QColor path = FromWindowsColour(colours.Jtlj);
    EXPECT_EQ(At(picture, 100, 50), path);
    EXPECT_EQ(At(picture, 103, 50), path);  // the line from Jt 1 to Jt 2
    EXPECT_EQ(At(picture, 153, 50), path);  // Jt 2 is the larger circle
    EXPECT_EQ(At(picture, 20, 80), kWhite); // side B
    EXPECT_EQ(positions.GetFilter(), QStringLiteral("Jt>0"));
    EXPECT_EQ(positions.RecordCount(), 3);
}
