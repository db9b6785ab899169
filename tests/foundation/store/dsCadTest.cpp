/*
 * Checks two CAD tables through their accessors: the raw one by its column names, the other by
 * rows written between Append or Edit and Post and then read back. Each test, and each case of a
 * table-driven test, creates its own table, so no rows carry over. The getters read the current
 * row, which after a Post is still the row just written.
 */
#include "foundation/store/dsCad.h"

#include <gtest/gtest.h>

// The raw CAD table has the 26 text columns A to Z.
TEST(Cad, RawColumns)
{
    TdsCad cad;
    ASSERT_TRUE(cad.CreateTable());
    ASSERT_EQ(cad.FieldCount(), 26);
    QString first, last;
    ASSERT_TRUE(cad.GetFieldName(0, first));
    ASSERT_TRUE(cad.GetFieldName(25, last));
    EXPECT_EQ(first, QStringLiteral("A"));
    EXPECT_EQ(last, QStringLiteral("Z"));
}

// Item and location come back without leading and trailing blanks; the angle is read as
// the nearest integer, halves to even.
TEST(Cad1, TrimmedTextsAndRoundedAngle)
{
    // Ties go to the even neighbour, so 90.5 gives 90, 91.5 gives 92 and -0.5 gives 0, while
    // 359.49 is no tie and gives 359. Only the outer blanks go: " U 1 " becomes "U 1" with its
    // inner blank kept, and a text of blanks becomes empty.
    const struct
    {
        const char *item, *location;
        double jd;
        const char *expectedItem, *expectedLocation;
        int expectedJd;
    } cases[] = {
        {"  PN-1 ", "\tR12  ", 90.5, "PN-1", "R12", 90},
        {"PN-2", "C3", 91.5, "PN-2", "C3", 92},
        {"", "   ", -0.5, "", "", 0},
        {"A B", " U 1 ", 359.49, "A B", "U 1", 359},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.item);
        TdsCad1 cad;
        ASSERT_TRUE(cad.CreateTable());
        cad.Append();
        ASSERT_TRUE(cad.SetRow(QString::fromLatin1(c.item), QString::fromLatin1(c.location),
                               QStringLiteral("R0402-001"), 10.5, 20.25, c.jd));
        ASSERT_TRUE(cad.Post());
        QString item, location;
        int jd = 0;
        ASSERT_TRUE(cad.GetItemLocation(item, location));
        ASSERT_TRUE(cad.GetJd(jd));
        EXPECT_EQ(item, QString::fromLatin1(c.expectedItem));
        EXPECT_EQ(location, QString::fromLatin1(c.expectedLocation));
        EXPECT_EQ(jd, c.expectedJd);
        // The field itself still holds the unrounded angle, so rounding belongs to GetJd and not
        // to SetRow.
        EXPECT_DOUBLE_EQ(cad.GetFieldValue(QStringLiteral("JD")).toDouble(), c.jd);
    }
}

// The other CAD fields come back as written; nothing is read from an empty table.
TEST(Cad1, FieldsRoundTrip)
{
    TdsCad1 cad;
    ASSERT_TRUE(cad.CreateTable());
    // The text "keep" shows that a getter returning false leaves its output alone.
    QString item = QStringLiteral("keep"), location;
    EXPECT_FALSE(cad.GetItemLocation(item, location));
    EXPECT_EQ(item, QStringLiteral("keep"));
    cad.Append();
    ASSERT_TRUE(cad.SetRow(QStringLiteral("PN"), QStringLiteral("R1"), QStringLiteral("R0603-002"), 1, 2, 0));
    ASSERT_TRUE(cad.Post());
    // Post ended the insert state, so the row is reopened before the single setters run. They
    // write other values than SetRow did, such as 270 over 0, so a setter without effect would
    // fail below.
    ASSERT_TRUE(cad.Edit());
    ASSERT_TRUE(cad.SetCADBzName(QStringLiteral("C0402-003")));
    ASSERT_TRUE(cad.SetJd(270));
    ASSERT_TRUE(cad.SetLinkStus(QStringLiteral("Y")));
    ASSERT_TRUE(cad.SetXY(33.5, 44.75));
    ASSERT_TRUE(cad.Post());
    QString name, link;
    int jd = 0;
    double x = 0, y = 0;
    ASSERT_TRUE(cad.GetCADBzName(name));
    ASSERT_TRUE(cad.GetJd(jd));
    ASSERT_TRUE(cad.GetLinkStus(link));
    ASSERT_TRUE(cad.GetXY(x, y));
    EXPECT_EQ(name, QStringLiteral("C0402-003"));
    EXPECT_EQ(jd, 270);
    EXPECT_EQ(link, QStringLiteral("Y"));
    EXPECT_DOUBLE_EQ(x, 33.5);
    EXPECT_DOUBLE_EQ(y, 44.75);
}
