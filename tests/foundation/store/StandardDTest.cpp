/*
 * Takes one TdsStandardD row through its paired setters and getters, first on a table without rows
 * to see the calls refused, then after Append and Post.
 */
#include "foundation/store/dsStandardD.h"

#include <gtest/gtest.h>

// The window table's accessors read and write their fields in parameter order; getters need rows,
// setters need edit or insert state.
TEST(StandardD, AccessorsRoundTrip)
{
    TdsStandardD table;
    table.SetTableName(QStringLiteral("StandardD"));
    ASSERT_TRUE(table.CreateTable());
    // No setter below writes -1, so a getter that fails but still touches its outputs is noticed.
    int a = -1, b = -1, c = -1, d = -1;
    EXPECT_FALSE(table.GetStandardIdIdd(a, b));
    EXPECT_EQ(a, -1);
    EXPECT_FALSE(table.SetGP(3));

    table.Append();
    EXPECT_TRUE(table.SetStandardIdIdd(4, 17));
    EXPECT_TRUE(table.SetImgPlacement(9, 12, 34, 90));
    EXPECT_TRUE(table.SetNameAndLink(QStringLiteral("Item001"), QStringLiteral("Link to:Item002")));
    EXPECT_TRUE(table.SetGP(2));
    EXPECT_TRUE(table.SetDeriveFlag(true));
    // The quarter shows that the time is kept as a floating-point value and not cut to a whole
    // number.
    EXPECT_TRUE(table.SetCreateTime(45000.25));
    ASSERT_TRUE(table.Post());

    ASSERT_TRUE(table.GetStandardIdIdd(a, b));
    EXPECT_EQ(a, 4);
    EXPECT_EQ(b, 17);
    int angle = 0;
    ASSERT_TRUE(table.GetImgPlacement(a, b, c, angle));
    // The four values differ from one another, so two fields swapped in either accessor would fail
    // here.
    EXPECT_EQ((std::vector<int>{a, b, c, angle}), (std::vector<int>{9, 12, 34, 90}));
    QString name, link;
    ASSERT_TRUE(table.GetNameAndLink(name, link));
    EXPECT_EQ(name, QStringLiteral("Item001"));
    EXPECT_EQ(link, QStringLiteral("Link to:Item002"));
    ASSERT_TRUE(table.GetGP(d));
    EXPECT_EQ(d, 2);
    bool derived = false;
    ASSERT_TRUE(table.GetDeriveFlag(derived));
    EXPECT_TRUE(derived);
    double created = 0;
    ASSERT_TRUE(table.GetCreateTime(created));
    EXPECT_DOUBLE_EQ(created, 45000.25);
}
