// The grid adapter shows the dataset's view, follows its current row and edits through it.
#include "platform/dataset/DataSetModel.h"
#include "platform/dataset/ClientDataSet.h"
#include "platform/dataset/DataSource.h"
#include "tests/platform/dataset/DataSetFixtures.h"

#include <QAbstractItemModelTester>
#include <QSignalSpy>
#include <gtest/gtest.h>

namespace {
void MakeList(TClientDataSet &data)
{
    data.FieldDefs().Add("ProgID", ftInteger);
    data.FieldDefs().Add("ProgName", ftString, 20);
    data.FieldDefs().Add("slt", ftBlob);
    ASSERT_TRUE(data.CreateDataSet());
    AddRow(data, {1, "BoardA", QByteArray("jpeg")});
    AddRow(data, {2, "BoardB"});
    AddRow(data, {3, "Other"});
    data.First();
}
} // namespace

// Rows, columns, headers and cells are those of the view; filters and closing reset the grid.
TEST(DataSetModel, ShowsTheView)
{
    TClientDataSet data;
    MakeList(data);
    data.FieldByName("ProgName")->SetDisplayLabel("Program Name");
    TDataSource source(&data);
    DataSetModel model(&source);
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::Warning);
    EXPECT_EQ(model.rowCount(), 3);
    EXPECT_EQ(model.columnCount(), 3);
    EXPECT_EQ(model.headerData(0, Qt::Horizontal).toString(), "ProgID");
    EXPECT_EQ(model.headerData(1, Qt::Horizontal).toString(), "Program Name");
    EXPECT_EQ(model.data(model.index(1, 1)).toString(), "BoardB");
    EXPECT_EQ(model.data(model.index(0, 0), Qt::EditRole).toInt(), 1);
    EXPECT_EQ(model.data(model.index(0, 2)).toString(), "(BLOB)");
    EXPECT_EQ(model.data(model.index(1, 2)).toString(), "");
    EXPECT_FALSE(model.flags(model.index(0, 2)).testFlag(Qt::ItemIsEditable));
    EXPECT_TRUE(model.flags(model.index(0, 1)).testFlag(Qt::ItemIsEditable));

    ASSERT_TRUE(data.SetFilter("ProgName like 'Board%'"));
    ASSERT_TRUE(data.SetFiltered(true));
    EXPECT_EQ(model.rowCount(), 2);
    ASSERT_TRUE(data.SetIndexFieldNames("ProgName"));
    AddRow(data, {4, "Board0"});
    EXPECT_EQ(model.rowCount(), 3);
    EXPECT_EQ(model.data(model.index(0, 1)).toString(), "Board0");
    data.Close();
    EXPECT_EQ(model.rowCount(), 0);
    EXPECT_EQ(model.columnCount(), 0);
    model.SetDataSource(nullptr);
    EXPECT_EQ(model.DataSource(), nullptr);
}

// The grid follows the dataset's current row, and choosing a row in the grid moves the dataset
// unless its before-scroll handler refuses.
TEST(DataSetModel, FollowsCurrentRow)
{
    TClientDataSet data;
    MakeList(data);
    TDataSource source(&data);
    DataSetModel model(&source);
    QSignalSpy spy(&model, &DataSetModel::currentRowChanged);
    EXPECT_EQ(model.CurrentRow(), 0);
    data.Next();
    ASSERT_FALSE(spy.isEmpty());
    EXPECT_EQ(spy.last().at(0).toInt(), 1);
    EXPECT_TRUE(model.SetCurrentRow(2));
    EXPECT_EQ(data.FieldByName("ProgID")->AsInteger(), 3);
    EXPECT_FALSE(model.SetCurrentRow(7));
    data.SetBeforeScroll([](TClientDataSet &) { return false; });
    EXPECT_FALSE(model.SetCurrentRow(0));
    EXPECT_EQ(model.CurrentRow(), 2);
}

// Editing a cell edits and posts the row; a value the field refuses changes nothing.
TEST(DataSetModel, EditsThroughTheDataSet)
{
    TClientDataSet data;
    MakeList(data);
    TDataSource source(&data);
    DataSetModel model(&source);
    QSignalSpy changed(&model, &QAbstractItemModel::dataChanged);
    EXPECT_TRUE(model.setData(model.index(1, 1), "Renamed"));
    EXPECT_EQ(data.State(), dsBrowse);
    EXPECT_EQ(data.RecNo(), 2);
    EXPECT_EQ(data.FieldByName("ProgName")->AsString(), "Renamed");
    EXPECT_FALSE(changed.isEmpty());
    EXPECT_FALSE(model.setData(model.index(0, 0), "not a number"));
    EXPECT_EQ(data.State(), dsBrowse);
    data.First();
    EXPECT_EQ(data.FieldByName("ProgID")->AsInteger(), 1);
    EXPECT_FALSE(model.setData(model.index(9, 0), 5));
}

// While controls are disabled the grid keeps its picture; enabling them refreshes it once.
TEST(DataSetModel, DisabledControls)
{
    TClientDataSet data;
    MakeList(data);
    TDataSource source(&data);
    DataSetModel model(&source);
    QSignalSpy resets(&model, &QAbstractItemModel::modelReset);
    data.DisableControls();
    for (int i = 10; i < 20; ++i)
        AddRow(data, {i, "New"});
    EXPECT_EQ(model.rowCount(), 3);
    EXPECT_EQ(resets.count(), 0);
    data.EnableControls();
    EXPECT_EQ(resets.count(), 1);
    EXPECT_EQ(model.rowCount(), 13);
}
