// Master-detail links through data sources, scroll events and the disabling of bound controls.
#include "platform/dataset/ClientDataSet.h"
#include "platform/dataset/DataSource.h"
#include "tests/platform/dataset/DataSetFixtures.h"

#include <gtest/gtest.h>

namespace {
void MakeStandards(TClientDataSet &m)
{
    m.FieldDefs().Add("StandardID", ftInteger);
    m.FieldDefs().Add("CompName", ftString, 20);
    ASSERT_TRUE(m.CreateDataSet());
    AddRow(m, {1, "R0603"});
    AddRow(m, {2, "C0402"});
    AddRow(m, {3, "SOT23"});
    m.First();
}

void MakeWindows(TClientDataSet &d)
{
    d.FieldDefs().Add("StandardID", ftInteger);
    d.FieldDefs().Add("StandardIDD", ftInteger);
    d.FieldDefs().Add("ImgID", ftInteger);
    ASSERT_TRUE(d.CreateDataSet());
    AddRow(d, {2, 1, 21});
    AddRow(d, {1, 2, 12});
    AddRow(d, {1, 1, 11});
    AddRow(d, {2, 2, 22});
    AddRow(d, {2, 3, 23});
    d.First();
}

void MakeImages(TClientDataSet &i)
{
    i.FieldDefs().Add("ImgID", ftInteger);
    i.FieldDefs().Add("Kind", ftString, 10);
    ASSERT_TRUE(i.CreateDataSet());
    for (int id : {11, 12, 21, 22, 23})
        AddRow(i, {id, QString("K%1").arg(id)});
    AddRow(i, {22, "K22b"});
    i.First();
}

QString Windows(TClientDataSet &d)
{
    return Column(d, "StandardIDD").join(",");
}
} // namespace

// A detail shows only the rows of the master's current key, follows every move of the master,
// and shows everything again when unlinked.
TEST(MasterDetail, DetailFollowsMaster)
{
    TClientDataSet master, detail;
    MakeStandards(master);
    MakeWindows(detail);
    TDataSource source(&master);
    ASSERT_TRUE(detail.SetIndexFieldNames("StandardID;StandardIDD"));
    detail.SetMasterSource(&source);
    detail.SetMasterFields("StandardID");
    EXPECT_EQ(detail.MasterSource(), &source);

    const struct
    {
        int masterId;
        const char *windows;
    } cases[] = {{1, "1,2"}, {2, "1,2,3"}, {3, ""}, {1, "1,2"}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.masterId);
        ASSERT_TRUE(master.Locate("StandardID", c.masterId));
        EXPECT_EQ(Windows(detail), c.windows);
        EXPECT_EQ(detail.RecordCount(),
                  QString(c.windows).isEmpty() ? 0 : QString(c.windows).split(",").size());
    }
    master.Next();
    EXPECT_EQ(detail.RecordCount(), 3);
    detail.SetMasterSource(nullptr);
    EXPECT_EQ(detail.RecordCount(), 5);
}

// Appending a detail row fills the key; changing the master's key moves the detail along; an empty
// master shows no detail rows.
TEST(MasterDetail, AppendFillsKeyAndKeyChangesFollow)
{
    TClientDataSet master, detail;
    MakeStandards(master);
    MakeWindows(detail);
    TDataSource source(&master);
    detail.SetMasterFields("StandardID");
    detail.SetMasterSource(&source);
    ASSERT_TRUE(master.Locate("StandardID", 3));
    detail.Append();
    EXPECT_EQ(detail.FieldByName("StandardID")->AsInteger(), 3);
    detail.FieldByName("StandardIDD")->SetAsInteger(1);
    detail.Post();
    EXPECT_EQ(detail.RecordCount(), 1);

    master.Edit();
    master.FieldByName("StandardID")->SetAsInteger(2);
    master.Post();
    EXPECT_EQ(Windows(detail), "1,2,3");

    master.EmptyDataSet();
    EXPECT_EQ(detail.RecordCount(), 0);
    detail.SetMasterSource(nullptr);
    EXPECT_EQ(detail.RecordCount(), 6);
}

// Three levels: standards, their windows, the windows' images; a master link by another field name
// pairs with the detail's index.
TEST(MasterDetail, ChainAndIndexPairing)
{
    TClientDataSet master, windows, images;
    MakeStandards(master);
    MakeWindows(windows);
    MakeImages(images);
    TDataSource masterSource(&master), windowSource(&windows);
    ASSERT_TRUE(windows.SetIndexFieldNames("StandardID;StandardIDD"));
    windows.SetMasterFields("StandardID");
    windows.SetMasterSource(&masterSource);
    ASSERT_TRUE(images.SetIndexFieldNames("ImgID"));
    images.SetMasterFields("ImgID");
    images.SetMasterSource(&windowSource);

    ASSERT_TRUE(master.Locate("StandardID", 2));
    EXPECT_EQ(Column(images, "Kind").join(","), "K21");
    windows.Next();
    EXPECT_EQ(Column(images, "Kind").join(","), "K22,K22b");
    master.First();
    EXPECT_EQ(Column(images, "Kind").join(","), "K11");

    // The detail has no field named like the master's: it pairs with its own index fields.
    TClientDataSet owned;
    owned.FieldDefs().Add("OwnerID", ftInteger);
    owned.FieldDefs().Add("Text", ftString, 5);
    ASSERT_TRUE(owned.CreateDataSet());
    AddRow(owned, {1, "a"});
    AddRow(owned, {2, "b"});
    ASSERT_TRUE(owned.SetIndexFieldNames("OwnerID"));
    owned.SetMasterFields("StandardID");
    owned.SetMasterSource(&masterSource);
    ASSERT_TRUE(master.Locate("StandardID", 2));
    EXPECT_EQ(Column(owned, "Text").join(","), "b");
}

// While the master's controls are disabled its details stay where they were; enabling refreshes them.
TEST(MasterDetail, DisabledControlsHoldDetails)
{
    TClientDataSet master, detail;
    MakeStandards(master);
    MakeWindows(detail);
    TDataSource source(&master);
    detail.SetMasterFields("StandardID");
    detail.SetMasterSource(&source);
    EXPECT_EQ(detail.RecordCount(), 2);
    master.DisableControls();
    master.DisableControls();
    EXPECT_TRUE(master.ControlsDisabled());
    master.Next();
    EXPECT_EQ(detail.RecordCount(), 2);
    master.EnableControls();
    EXPECT_EQ(detail.RecordCount(), 2);
    master.EnableControls();
    EXPECT_FALSE(master.ControlsDisabled());
    EXPECT_EQ(detail.RecordCount(), 3);
    master.EnableControls(); // extra calls do nothing
    EXPECT_FALSE(master.ControlsDisabled());
}

// Destroying the source or the master leaves the detail usable; a dataset cannot be its own master.
TEST(MasterDetail, LifetimesAndCycles)
{
    TClientDataSet detail;
    MakeWindows(detail);
    {
        TClientDataSet master;
        MakeStandards(master);
        auto source = std::make_unique<TDataSource>(&master);
        detail.SetMasterFields("StandardID");
        detail.SetMasterSource(source.get());
        EXPECT_EQ(detail.RecordCount(), 2);
        source.reset();
        EXPECT_EQ(detail.MasterSource(), nullptr);
        EXPECT_EQ(detail.RecordCount(), 5);
    }
    TDataSource orphan;
    {
        TClientDataSet master;
        MakeStandards(master);
        orphan.SetDataSet(&master);
        detail.SetMasterSource(&orphan);
        EXPECT_EQ(detail.RecordCount(), 2);
    }
    EXPECT_EQ(orphan.DataSet(), nullptr);
    EXPECT_EQ(detail.RecordCount(), 0);
    detail.SetMasterSource(nullptr);

    TDataSource self(&detail);
    detail.SetMasterSource(&self);
    EXPECT_EQ(detail.MasterSource(), nullptr);
    TClientDataSet second;
    MakeWindows(second);
    TDataSource secondSource(&second);
    second.SetMasterFields("StandardID");
    second.SetMasterSource(&self);
    detail.SetMasterSource(&secondSource);
    EXPECT_EQ(detail.MasterSource(), nullptr);
}

// Scroll events fire on every move, stop when detached, and a refusing before-scroll handler keeps the row.
TEST(ScrollEvents, AttachDetachAndRefuse)
{
    TClientDataSet data;
    MakeStandards(data);
    int after = 0, before = 0;
    data.SetAfterScroll([&after](TClientDataSet &) { ++after; });
    data.SetBeforeScroll([&before](TClientDataSet &) {
        ++before;
        return true;
    });
    const struct
    {
        const char *move;
        std::function<void()> run;
        int afterCalls;
    } moves[] = {
        {"Next", [&] { data.Next(); }, 1},
        {"Last", [&] { data.Last(); }, 1},
        {"Next at the end", [&] { data.Next(); }, 0},
        {"First", [&] { data.First(); }, 1},
        {"Locate found", [&] { data.Locate("StandardID", 3); }, 1},
        {"Locate missing", [&] { data.Locate("StandardID", 9); }, 0},
        {"RecNo", [&] { data.SetRecNo(1); }, 1},
        {"Append", [&] { data.Append(); }, 1},
        {"Cancel", [&] { data.Cancel(); }, 0},
        {"Filter on",
         [&] {
             data.SetFilter("StandardID>1");
             data.SetFiltered(true);
         },
         1},
    };
    for (const auto &m : moves) {
        SCOPED_TRACE(m.move);
        after = 0;
        m.run();
        EXPECT_EQ(after, m.afterCalls);
    }
    EXPECT_GT(before, 0);

    data.SetAfterScroll(nullptr);
    after = 0;
    data.Next();
    EXPECT_EQ(after, 0);

    data.SetBeforeScroll([](TClientDataSet &) { return false; });
    data.First();
    const int row = data.RecNo();
    data.Last();
    data.Prior();
    EXPECT_FALSE(data.Locate("StandardID", 2));
    EXPECT_EQ(data.RecNo(), row);
    data.SetBeforeScroll(nullptr);
    data.First();
    EXPECT_EQ(data.RecNo(), 1);
}

// A before-scroll handler that saves the current row (posting it) does not lose the move.
TEST(ScrollEvents, HandlerMayPost)
{
    TClientDataSet data;
    MakeStandards(data);
    ASSERT_TRUE(data.SetIndexFieldNames("CompName"));
    data.SetBeforeScroll([](TClientDataSet &d) {
        d.Edit();
        d.FieldByName("CompName")->SetAsString("Z" + d.FieldByName("CompName")->AsString());
        d.Post();
        return true;
    });
    data.First(); // the current R0603 becomes ZR0603 and moves to the end
    EXPECT_EQ(data.FieldByName("CompName")->AsString(), "C0402");
    ASSERT_TRUE(data.Locate("StandardID", 1)); // C0402 is saved and moves too, the move still lands
    EXPECT_EQ(data.FieldByName("CompName")->AsString(), "ZR0603");
    data.SetBeforeScroll(nullptr);
    EXPECT_EQ(Column(data, "StandardID").join(","), "3,2,1");

    // A handler that leaves the row in edit: the edit lands on that row, the move on the next.
    ASSERT_TRUE(data.SetIndexFieldNames(""));
    data.First();
    data.SetBeforeScroll([](TClientDataSet &d) {
        d.Edit();
        d.FieldByName("CompName")->SetAsString("Saved");
        return true;
    });
    data.Next();
    data.SetBeforeScroll(nullptr);
    EXPECT_EQ(data.State(), dsBrowse);
    EXPECT_EQ(data.RecNo(), 2);
    EXPECT_EQ(Column(data, "CompName").join(","), "Saved,ZC0402,SOT23");
}
