#include "results/NgReview.h"

#include "foundation/Conversions.h"
#include "foundation/store/dsYJNG.h"

#include <QSet>

#include <gtest/gtest.h>

// The review window's decisions without the window: the .NG file name, the filters, the zoom, the
// names that may become folders and the thumbnail geometry.

namespace {

// A made name read in the folder of its date gives the program, hhnnss and the time to the
// millisecond back; names that are not stamp names give nothing and leave the outputs alone.
TEST(NgReview, ParseNgFileNameUndoesTheStampName)
{
    const struct
    {
        QString program;
        TDateTime time;
    } cases[] = {{QStringLiteral("BOARD1"), EncodeDateTime(2026, 5, 2, 9, 30, 15, 123)},
                 {QStringLiteral("主板_A 2"), EncodeDateTime(2025, 12, 31, 23, 59, 59, 999)},
                 {QStringLiteral("P"), EncodeDateTime(2026, 1, 1, 0, 0, 0, 0)}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.program.toStdString());
        const QString name = Conversions::MakeStampName(c.program, c.time) + QStringLiteral(".NG");
        QString program, hhnnss;
        TDateTime time = 0;
        ASSERT_TRUE(
            ParseNgFileName(name, FormatDateTime(QStringLiteral("yyyymmdd"), c.time), program, hhnnss, time));
        EXPECT_EQ(program, c.program);
        EXPECT_EQ(hhnnss, FormatDateTime(QStringLiteral("hhnnss"), c.time));
        EXPECT_EQ(FormatDateTime(QStringLiteral("yyyy-mm-dd hh:nn:ss.zzz"), time),
                  FormatDateTime(QStringLiteral("yyyy-mm-dd hh:nn:ss.zzz"), c.time));
    }
    for (const char *bad : {"BOARD1 02 093015000.NG", "40_BOARD1_02 093015000.NG", "x_BOARD1_02 093015000.NG",
                            "6_BOARD1_02 0930", "6_BOARD1_02 ab3015000.NG", ""}) {
        SCOPED_TRACE(bad);
        QString program = QStringLiteral("kept"), hhnnss = QStringLiteral("kept");
        TDateTime time = 7;
        EXPECT_FALSE(
            ParseNgFileName(QString::fromUtf8(bad), QStringLiteral("20260502"), program, hhnnss, time));
        EXPECT_EQ(program, QStringLiteral("kept"));
        EXPECT_EQ(hhnnss, QStringLiteral("kept"));
        EXPECT_EQ(time, 7);
    }
}

TEST(NgReview, ThumbZoomPercentIsClamped)
{
    const std::pair<const char *, int> cases[] = {{"", 100}, {"abc", 100}, {"0", 1},     {"-5", 1},
                                                  {"1", 1},  {"250", 250}, {"500", 500}, {"900", 500}};
    for (const auto &[text, percent] : cases)
        EXPECT_EQ(ThumbZoomPercent(QString::fromLatin1(text)), percent) << text;
}

TEST(NgReview, NamesThatCouldLeaveTheNgFolderAreRefused)
{
    for (const char *bad :
         {"", ".", "..", "../x", "a/b", "a\\b", "c:", "x..y", "a\tb", "a\nb", "a\x7f", "a*b"})
        EXPECT_FALSE(IsSafeNgLevel(QString::fromUtf8(bad))) << bad;
    for (const char *good : {"AOI-1", "BOARD1T", "机器 1", "a.b"})
        EXPECT_TRUE(IsSafeNgLevel(QString::fromUtf8(good))) << good;
    const TDateTime time = EncodeDateTime(2026, 5, 2, 9, 30, 15, 4);
    EXPECT_EQ(BoardNgRelativeName(QStringLiteral("AOI-1"), QStringLiteral("BOARD1"), time, false),
              QStringLiteral("AOI-1/20260502/6_BOARD1_02 093015000"));
    EXPECT_EQ(BoardNgRelativeName(QStringLiteral("AOI-1"), QStringLiteral("BOARD1"), time, true),
              QStringLiteral("AOI-1/BOARD1/20260502/6_BOARD1_02 093015000"));
    EXPECT_TRUE(BoardNgRelativeName(QStringLiteral("../x"), QStringLiteral("BOARD1"), time, false).isEmpty());
    EXPECT_TRUE(
        BoardNgRelativeName(QStringLiteral("AOI-1"), QStringLiteral("../../etc"), time, true).isEmpty());
}

// The component table of one board: two blocks with an OK, an unclassified, a classified and a
// false-call component each.
class NgFilterTest : public ::testing::Test
{
protected:
    TdsYJNG yjng;
    void SetUp() override
    {
        ASSERT_TRUE(yjng.CreateTable());
        int id = 1;
        for (int block = 1; block <= 2; ++block) {
            Add(-2, block, QStringLiteral("OK"), QString());
            for (const auto &[first, result] : std::initializer_list<std::pair<const char *, const char *>>{
                     {"OK", ""}, {"Missing", ""}, {"Missing", "缺件"}, {"Offset", "误'判"}})
                Add(id++, block, QString::fromUtf8(first), QString::fromUtf8(result));
        }
    }
    void Add(int yjid, int block, const QString &first, const QString &result)
    {
        yjng.Append();
        yjng.SetComponent(yjid, 0, 0, QStringLiteral("R%1").arg(yjid), QString(), QString());
        yjng.SetMQJD(block);
        yjng.SetFirstNGName(first);
        yjng.SetNGResult(result);
        yjng.Post();
    }
    int Count(const QString &filter)
    {
        EXPECT_TRUE(yjng.SetFilter(filter)) << filter.toStdString();
        return yjng.RecordCount();
    }
};

// SavePass x NG/OK/All on the component and window filters.
TEST_F(NgFilterTest, StateFilterTable)
{
    const struct
    {
        bool savePass;
        NgStateChoice choice;
        int components, blockComponents;
        const char *windowFilter, *thumbFilter;
    } cases[] = {
        {false, NgStateChoice::Ng, 6, 3, "(NgType<>'OK')", "(NgType<>'OK')"},
        {false, NgStateChoice::Ok, 6, 3, "(NgType<>'OK')", "(NgType<>'OK')"},
        {false, NgStateChoice::All, 6, 3, "(NgType<>'OK')", "(NgType<>'OK')"},
        {true, NgStateChoice::Ng, 6, 3, "(NgType<>'OK')", "(NgType<>'OK')"},
        {true, NgStateChoice::Ok, 2, 1, "", "(NgType='OK')"},
        {true, NgStateChoice::All, 8, 4, "", ""},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(testing::Message() << c.savePass << " " << int(c.choice));
        const QString state = NgStateFilter(c.savePass, c.choice);
        EXPECT_EQ(Count(NgComponentFilter(-1, state, false, QString())), c.components);
        EXPECT_EQ(Count(NgComponentFilter(2, state, false, QString())), c.blockComponents);
        // The outline row of a block is OK; only All shows it among the outlines... of its block.
        EXPECT_EQ(Count(OutlineFilter(1, state)), c.savePass && c.choice != NgStateChoice::Ng ? 1 : 0);
        EXPECT_EQ(NgWindowFilter(c.savePass, c.choice), QString::fromLatin1(c.windowFilter));
        EXPECT_EQ(ThumbWindowFilter(c.savePass, c.choice), QString::fromLatin1(c.thumbFilter));
    }
}

// Showing only classified components of a block joins its condition with "and": the text is taken
// and leaves the classified component that is no false call (the false-call name holds a quote).
TEST_F(NgFilterTest, ClassifiedOnlyBlockFilterIsAccepted)
{
    const QString filter =
        NgComponentFilter(2, NgStateFilter(true, NgStateChoice::All), true, QString::fromUtf8("误'判"));
    ASSERT_TRUE(yjng.SetFilter(filter)) << filter.toStdString();
    ASSERT_EQ(yjng.RecordCount(), 1);
    QString result;
    yjng.GetNGResult(result);
    EXPECT_EQ(result, QStringLiteral("缺件"));
}

// A board without a side width draws at one thumbnail pixel per millimetre: a window of 20 x 10
// field pixels at 10 pixels per millimetre spans 2 x 1 thumbnail pixels around its position.
TEST(NgReview, ThumbGeometry)
{
    ThumbGeometry g;
    g.fieldPxPerMm = 10;
    g.pictureWidth = 100;
    g.pictureHeight = 50;
    const QRectF box = ThumbWindowPolygon(g, 20, 10, 0, 30, 20).boundingRect();
    EXPECT_NEAR(box.width(), 2, 1e-9);
    EXPECT_NEAR(box.height(), 1, 1e-9);
    EXPECT_NEAR(box.center().x(), 30, 1e-9);
    EXPECT_NEAR(box.center().y(), 30, 1e-9); // from the bottom edge
    EXPECT_EQ(g.BoardMm(g.Point(30, 20)), QPointF(30, 20));
    g.rotated = true;
    const QRectF turned = ThumbWindowPolygon(g, 20, 10, 0, 30, 20).boundingRect();
    EXPECT_NEAR(turned.width(), 1, 1e-9);
    EXPECT_NEAR(turned.height(), 2, 1e-9);
    EXPECT_NEAR(turned.center().x(), 20, 1e-9);
    EXPECT_NEAR(turned.center().y(), 30, 1e-9);
    EXPECT_EQ(g.BoardMm(g.Point(30, 20)), QPointF(30, 20));
    g.fieldPxPerMm = 0;
    EXPECT_TRUE(ThumbWindowPolygon(g, 20, 10, 0, 30, 20).isEmpty());
    EXPECT_TRUE(ThumbCameraField(g, 30, 20).isEmpty());
    // The camera field is clipped at the left and top edges.
    g.rotated = false;
    g.fieldPxPerMm = 100;
    const QRectF field = ThumbCameraField(g, 1, 49);
    EXPECT_EQ(field.left(), 0);
    EXPECT_EQ(field.top(), 0);
    EXPECT_NEAR(field.right(), 1 + 4.89, 1e-9);
    // A block covering the whole side shows no block rectangle.
    EXPECT_TRUE(BlockCoversSide(0, 0, 80, 60, 80, 160, 120));
    EXPECT_TRUE(BlockCoversSide(1, 1, 80, 60, 80, 160, 120));
    EXPECT_FALSE(BlockCoversSide(0, 0, 40, 60, 80, 160, 120));
    EXPECT_FALSE(BlockCoversSide(0, 0, 80, 60, 0, 160, 120));
}

} // namespace
