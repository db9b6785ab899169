/*
 * Checks a table that counts NG results per component, keyed by YJID. The first CountNg for a key
 * adds a row with count 1 and later calls raise NGCount in that row. The tests read the result
 * back by field name.
 */
#include "foundation/store/dsNgYJ.h"

#include <gtest/gtest.h>

namespace {
struct NgRow
{
    int yjid;
    int count;
    QString loc;
};

// Moves the table's cursor and leaves it past the last row.
std::vector<NgRow> Rows(TdsNgYJ &ng)
{
    std::vector<NgRow> rows;
    for (ng.First(); !ng.Eof(); ng.Next())
        rows.push_back({ng.GetFieldValue(QStringLiteral("YJID")).toInt(),
                        ng.GetFieldValue(QStringLiteral("NGCount")).toInt(),
                        ng.GetFieldValue(QStringLiteral("Loc")).toString()});
    return rows;
}
} // namespace

// Counting an NG twice for one component gives one row with count 2 and the texts of the first
// call; the table is made on first use.
TEST(NgYJ, CountNgTwice)
{
    TdsNgYJ ng;
    EXPECT_FALSE(ng.Active());
    EXPECT_TRUE(ng.CountNg(QStringLiteral("A"), QStringLiteral("R1"), QStringLiteral("R0001"),
                           QStringLiteral("PN-1"), 7));
    // All four texts differ from the first call; only the YJID 7 matches, and that alone picks the
    // row.
    EXPECT_TRUE(ng.CountNg(QStringLiteral("B"), QStringLiteral("R9"), QStringLiteral("R0009"),
                           QStringLiteral("PN-9"), 7));
    ASSERT_EQ(ng.RecordCount(), 1);
    EXPECT_EQ(ng.GetFieldValue(QStringLiteral("NGCount")).toInt(), 2);
    EXPECT_EQ(ng.GetFieldValue(QStringLiteral("SideName")).toString(), QStringLiteral("A"));
    EXPECT_EQ(ng.GetFieldValue(QStringLiteral("Loc")).toString(), QStringLiteral("R1"));
    EXPECT_EQ(ng.GetFieldValue(QStringLiteral("CompName")).toString(), QStringLiteral("R0001"));
    EXPECT_EQ(ng.GetFieldValue(QStringLiteral("Item")).toString(), QStringLiteral("PN-1"));
}

// Each component keeps its own count.
TEST(NgYJ, CountsPerComponent)
{
    const struct
    {
        std::vector<int> calls;
        std::vector<std::pair<int, int>> expected; // YJID, NGCount in the order first counted
    } cases[] = {
        {{1, 2, 1, 3, 1}, {{1, 3}, {2, 1}, {3, 1}}},
        {{5}, {{5, 1}}},
        {{0, 0, 0}, {{0, 3}}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.calls.size());
        TdsNgYJ ng;
        // The location is made from the YJID, so the check below can tell whether texts stayed
        // with their row.
        for (int yjid : c.calls)
            ng.CountNg(QStringLiteral("A"), QStringLiteral("L%1").arg(yjid), QString(), QString(), yjid);
        const std::vector<NgRow> rows = Rows(ng);
        // Must be an ASSERT, as the loop indexes both lists by the same i.
        ASSERT_EQ(rows.size(), c.expected.size());
        for (size_t i = 0; i < rows.size(); ++i) {
            EXPECT_EQ(rows[i].yjid, c.expected[i].first);
            EXPECT_EQ(rows[i].count, c.expected[i].second);
            EXPECT_EQ(rows[i].loc, QStringLiteral("L%1").arg(rows[i].yjid));
        }
    }
}
