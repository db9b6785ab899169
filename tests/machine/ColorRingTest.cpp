// The reference colour nearest to a measured band colour wins, whatever its distance; the values
// come from the program's colour-ring standard pictures.

#include "machine/ColorRing.h"

#include "foundation/store/dsStandardImg.h"

#include <gtest/gtest.h>

namespace {

// (a, b, c) = (blue, green, red) is compared with (c1, c2, c3) = (red, green, blue).
TEST(ColorRing, NearestValueAndLargestDifference)
{
    const std::vector<tColorRingValue> values = {
        {200, 40, 40, QStringLiteral("2")}, // red
        {40, 160, 40, QStringLiteral("5")}, // green
        {120, 60, 20, QStringLiteral("1")}, // brown
        {120, 60, 20, QStringLiteral("X")}, // the same colour again: the first one wins
    };
    const struct
    {
        double blue, green, red;
        const char *name;
        double difference;
    } cases[] = {
        {40, 40, 200, "2", 0},  {45, 38, 190, "2", 10},    {30, 150, 50, "5", 10}, {20, 60, 120, "1", 0},
        {25, 70, 128, "1", 10}, {120, 120, 120, "1", 100}, // far from all, yet the nearest is the answer
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        double difference = -1;
        QString name;
        NearestColorRingValue(values, c.blue, c.green, c.red, difference, name);
        EXPECT_EQ(name, QString::fromLatin1(c.name));
        EXPECT_DOUBLE_EQ(difference, c.difference);
    }
}

// Without reference values the difference is 200 and the name empty.
TEST(ColorRing, NoValues)
{
    double difference = 0;
    QString name = QStringLiteral("x");
    NearestColorRingValue({}, 1, 2, 3, difference, name);
    EXPECT_DOUBLE_EQ(difference, 200.0);
    EXPECT_TRUE(name.isEmpty());
}

// One value per "RING" row (any case) with its taught colour and band code; other kinds are left
// out and a filter on the table does not hide rows.
TEST(ColorRing, LoadedFromRingRows)
{
    TdsStandardImg table;
    ASSERT_TRUE(table.CreateTable());
    const struct
    {
        const char *kind;
        double r, g, b;
        const char *code;
    } rows[] = {{"RING", 10, 20, 30, "3"}, {"BODY", 1, 2, 3, "0"}, {"ring", 40, 50, 60, "A"}};
    int id = 0;
    for (const auto &r : rows) {
        table.Append();
        table.SetImgIdStandardId(++id, 1);
        table.SetImgInfo(QStringLiteral("Item%1").arg(id), QStringLiteral("N"), QString::fromLatin1(r.kind),
                         QStringLiteral("N"), QStringLiteral("Y"));
        table.SetColorRingParams(r.r, r.g, r.b, 128, QStringLiteral("Y"), QString::fromLatin1(r.code));
        ASSERT_TRUE(table.Post());
    }
    table.SetFilter(QStringLiteral("ImgID=2"));
    const std::vector<tColorRingValue> values = LoadColorRingValues(table);
    ASSERT_EQ(values.size(), 2u);
    EXPECT_EQ(values[0].name, QStringLiteral("3"));
    EXPECT_DOUBLE_EQ(values[0].c1, 10);
    EXPECT_DOUBLE_EQ(values[0].c2, 20);
    EXPECT_DOUBLE_EQ(values[0].c3, 30);
    EXPECT_EQ(values[1].name, QStringLiteral("A"));
    EXPECT_DOUBLE_EQ(values[1].c3, 60);
}

} // namespace
