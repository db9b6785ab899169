/*
 * Drives TdsSysConfigure through tables made by CreateTable. The getters first run without a
 * record and must return false; then a blank record is posted, and values pass through Edit, the
 * setters and Post before being read back. Some checks read columns by name through DataSet(),
 * which catches a setter and getter that mix up two fields in the same way. Each test builds its
 * own table.
 */
#include "foundation/store/dsSysConfigure.h"
#include "foundation/store/DM.h"

#include <gtest/gtest.h>

// CreateTable gives an active, empty table with the fields of CDSSysConfigure.
TEST(TdsSysConfigure, CreateTable)
{
    TdsSysConfigure table;
    ASSERT_TRUE(table.CreateTable());
    EXPECT_EQ(table.RecordCount(), 0);
    // The literal count fails when a field is added or removed, even if the table and TheDM()
    // change together.
    EXPECT_EQ(table.FieldCount(), 26);
    EXPECT_TRUE(table.DataSet().FieldDefs() == TheDM().CDSSysConfigure.FieldDefs());
}

// ConveyorOrg reads -1 only when stored -1, else 1; the track width reads 0.0 on an empty table.
TEST(TdsSysConfigure, TrackSettings)
{
    TdsSysConfigure table;
    ASSERT_TRUE(table.CreateTable());
    // Neither start value is a possible result: width must be overwritten although the call
    // returns false, while conveyor must stay 7.
    double width = 5.5;
    int conveyor = 7;
    EXPECT_FALSE(table.GetTrackSettings(width, conveyor));
    EXPECT_EQ(width, 0.0);
    EXPECT_EQ(conveyor, 7);

    // A plain copy would fail on 0 and 5, a test of the sign on -2.
    const struct
    {
        int stored;
        int read;
    } cases[] = {{-1, -1}, {0, 1}, {5, 1}, {1, 1}, {-2, 1}};
    table.Append();
    table.Post();
    for (const auto &c : cases) {
        SCOPED_TRACE(c.stored);
        ASSERT_TRUE(table.Edit());
        ASSERT_TRUE(table.SetTrackSettings(210.5, c.stored));
        ASSERT_TRUE(table.Post());
        // The column keeps the raw value, so a stored 5 stays 5 and becomes 1 only in the getter.
        EXPECT_EQ(table.DataSet().FieldByName(QStringLiteral("ConveyorOrg"))->AsInteger(), c.stored);
        ASSERT_TRUE(table.GetTrackSettings(width, conveyor));
        EXPECT_EQ(width, 210.5);
        EXPECT_EQ(conveyor, c.read);
    }
}

// Each group round-trips in parameter order; outside edit the setters write nothing.
TEST(TdsSysConfigure, GroupsRoundTripAndGuards)
{
    TdsSysConfigure table;
    ASSERT_TRUE(table.CreateTable());
    int power = -1, group = -1, open = -1, batch = -1;
    std::array<int, 4> colors{9, 9, 9, 9}, lds{9, 9, 9, 9};
    QString line = QStringLiteral("keep");
    double x0 = 1, y0 = 1;
    int c1 = 0, c2 = 0, c3 = 0, c4 = 0, c5 = 0, c6 = 0, c7 = 0;
    EXPECT_FALSE(table.GetResolutionAndLights(power, group, open, colors, lds));
    EXPECT_FALSE(table.GetProductLine(line));
    EXPECT_FALSE(table.GetSoftOrigin(x0, y0));
    EXPECT_FALSE(table.GetColors(c1, c2, c3, c4, c5, c6, c7));
    EXPECT_FALSE(table.GetBatchColor(batch));
    EXPECT_EQ(colors, (std::array<int, 4>{9, 9, 9, 9}));
    EXPECT_EQ(line, QStringLiteral("keep"));

    table.Append();
    table.Post();
    // A record exists now, but Post has ended its edit state, so the setters must refuse until
    // Edit is called.
    EXPECT_FALSE(table.SetProductLine(QStringLiteral("L1")));
    EXPECT_FALSE(table.SetBatchColor(1));
    ASSERT_TRUE(table.Edit());
    ASSERT_TRUE(table.SetResolutionAndLights(2, 1, 7, {1, 2, 3, 4}, {10, 20, 30, 40}));
    ASSERT_TRUE(table.SetProductLine(QStringLiteral("SMT-3")));
    ASSERT_TRUE(table.SetSoftOrigin(-28.0, -460.0));
    ASSERT_TRUE(table.SetColors(1, 2, 3, 4, 5, 6, 7));
    ASSERT_TRUE(table.SetBatchColor(0xC0C0C0));
    ASSERT_TRUE(table.Post());

    const TClientDataSet &data = table.DataSet();
    // Array index 3 belongs to ColorLayer4 and index 0 to LdLayer1; OKColor and JtljColor are the
    // fourth and seventh arguments of SetColors.
    EXPECT_EQ(data.FieldByName(QStringLiteral("ColorLayer4"))->AsInteger(), 4);
    EXPECT_EQ(data.FieldByName(QStringLiteral("LdLayer1"))->AsInteger(), 10);
    EXPECT_EQ(data.FieldByName(QStringLiteral("OKColor"))->AsInteger(), 4);
    EXPECT_EQ(data.FieldByName(QStringLiteral("JtljColor"))->AsInteger(), 7);
    // None of the setters called above may touch this column.
    EXPECT_TRUE(data.FieldByName(QStringLiteral("ShowErrorColor"))->IsNull());
    ASSERT_TRUE(table.GetResolutionAndLights(power, group, open, colors, lds));
    ASSERT_TRUE(table.GetProductLine(line));
    ASSERT_TRUE(table.GetSoftOrigin(x0, y0));
    ASSERT_TRUE(table.GetColors(c1, c2, c3, c4, c5, c6, c7));
    ASSERT_TRUE(table.GetBatchColor(batch));
    EXPECT_EQ((std::array{power, group, open}), (std::array{2, 1, 7}));
    EXPECT_EQ(colors, (std::array<int, 4>{1, 2, 3, 4}));
    EXPECT_EQ(lds, (std::array<int, 4>{10, 20, 30, 40}));
    EXPECT_EQ(line, QStringLiteral("SMT-3"));
    EXPECT_EQ(x0, -28.0);
    EXPECT_EQ(y0, -460.0);
    EXPECT_EQ((std::array{c1, c2, c3, c4, c5, c6, c7}), (std::array{1, 2, 3, 4, 5, 6, 7}));
    EXPECT_EQ(batch, 0xC0C0C0);
}
