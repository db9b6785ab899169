#include "platform/dataset/ClientDataSet.h"
#include "tests/platform/dataset/DataSetFixtures.h"

#include <gtest/gtest.h>

namespace {
void MakeParts(TClientDataSet &data)
{
    data.FieldDefs().Clear();
    data.FieldDefs().Add("Id", ftInteger);
    data.FieldDefs().Add("Name", ftString, 10);
    data.FieldDefs().Add("Price", ftBCD);
    ASSERT_TRUE(data.CreateDataSet());
}
} // namespace

// A new dataset is active, empty and in browse state; appended rows are read back by name in any case.
TEST(ClientDataSet, CreateAppendPostRead)
{
    TClientDataSet data;
    MakeParts(data);
    EXPECT_TRUE(data.Active());
    EXPECT_EQ(data.State(), dsBrowse);
    EXPECT_TRUE(data.IsEmpty());
    EXPECT_TRUE(data.Eof());
    EXPECT_TRUE(data.Bof());
    AddRow(data, {1, "R1", "0.1250"});
    AddRow(data, {2, "C2", QVariant()});
    EXPECT_EQ(data.RecordCount(), 2);
    data.First();
    EXPECT_EQ(data.FieldByName("id")->AsInteger(), 1);
    EXPECT_EQ(data.FieldByName("NAME")->AsString(), "R1");
    EXPECT_EQ(data.FieldByName("Price")->AsBCD(), 1250);
    data.Next();
    EXPECT_TRUE(data.FieldByName("Price")->IsNull());
    EXPECT_EQ(Column(data, "Name"), QStringList({"R1", "C2"}));
}
