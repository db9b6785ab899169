#include "foundation/store/StoreState.h"
#include "foundation/store/DataSetRW.h"

#include <gtest/gtest.h>

namespace {
class TrackedTable : public TDataSetRW
{
public:
    TrackedTable(bool tracking, const QString &name) : TDataSetRW(tracking)
    {
        SetTableName(name);
        TClientDataSet layout;
        layout.FieldDefs().Add(QStringLiteral("Id"), ftInteger);
        EXPECT_TRUE(CreateFromLayout(layout));
        // One row to edit or delete; created before the flags are reset.
        Append();
        DataSet().FieldByName(QStringLiteral("Id"))->SetAsInteger(1);
        Post();
    }
};

void ResetFlags(bool saveEnabled, bool localSaveEnabled)
{
    gProgramModified = false;
    gLocalSaveModified = false;
    gStandardsModified = false;
    gSaveEnabled = saveEnabled;
    gLocalSaveEnabled = localSaveEnabled;
}
} // namespace

// After a post or delete: only change-tracked tables set flags; each gate guards its own flag;
// only a post on "StandardImg" or "StandardD" sets the standards flag; the change hook runs
// whenever the table is tracked.
TEST(ChangeRule, FlagsByTrackingGatesTableAndOperation)
{
    enum Op { PostEdit, PostInsert, Delete };
    const struct
    {
        bool tracking, saveEnabled, localEnabled;
        const char *table;
        Op op;
        bool program, local, standards;
    } cases[] = {
        {false, true, true, "StandardD", PostEdit, false, false, false},
        {false, true, true, "StandardImg", Delete, false, false, false},
        {false, true, true, "NcCompM", PostInsert, false, false, false},
        {true, true, true, "NcCompM", PostEdit, true, true, false},
        {true, true, false, "NcCompM", PostEdit, true, false, false},
        {true, false, true, "NcCompM", PostEdit, false, true, false},
        {true, false, false, "NcCompM", PostEdit, false, false, false},
        {true, true, true, "NcCompM", Delete, true, true, false},
        {true, false, true, "NcCompM", Delete, false, true, false},
        {true, true, true, "StandardD", PostEdit, true, true, true},
        {true, true, true, "StandardD", PostInsert, true, true, true},
        {true, false, false, "StandardD", PostEdit, false, false, true},
        {true, true, true, "StandardD", Delete, true, true, false},
        {true, true, true, "StandardImg", PostEdit, true, true, true},
        {true, false, false, "StandardImg", Delete, false, false, false},
        {true, true, true, "StandardM", PostEdit, true, true, false},
        {true, true, true, "standardd", PostEdit, true, true, false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(testing::Message() << c.table << " tracking " << c.tracking << " gates " << c.saveEnabled
                                        << c.localEnabled << " op " << c.op);
        TrackedTable table(c.tracking, QString::fromLatin1(c.table));
        int hookCalls = 0;
        SetDataChangedHook([&hookCalls] { ++hookCalls; });
        ResetFlags(c.saveEnabled, c.localEnabled);
        switch (c.op) {
        case PostEdit:
            ASSERT_TRUE(table.Edit());
            table.DataSet().FieldByName(QStringLiteral("Id"))->SetAsInteger(2);
            ASSERT_TRUE(table.Post());
            break;
        case PostInsert:
            table.Append();
            ASSERT_TRUE(table.Post());
            break;
        case Delete:
            table.Delete();
            EXPECT_EQ(table.RecordCount(), 0);
            break;
        }
        EXPECT_EQ(gProgramModified, c.program);
        EXPECT_EQ(gLocalSaveModified, c.local);
        EXPECT_EQ(gStandardsModified, c.standards);
        EXPECT_EQ(hookCalls, c.tracking ? 1 : 0);
        SetDataChangedHook({});
    }
}

// A post without a row in edit or insert state, on a closed table, or a delete on an empty table
// changes no flag.
TEST(ChangeRule, NoChangeNoFlag)
{
    TrackedTable table(true, QStringLiteral("StandardD"));
    ResetFlags(true, true);
    EXPECT_TRUE(table.Post()); // browse state: true without effect
    EXPECT_FALSE(gProgramModified);
    table.Delete();
    table.Delete(); // empty now: nothing happens
    ResetFlags(true, true);
    table.Delete();
    EXPECT_FALSE(gProgramModified);
    table.Close();
    EXPECT_FALSE(table.Post());
    EXPECT_FALSE(table.Edit());
    EXPECT_FALSE(gProgramModified);
    EXPECT_FALSE(gLocalSaveModified);
    EXPECT_FALSE(gStandardsModified);
}
