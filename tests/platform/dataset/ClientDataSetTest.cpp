#include "platform/dataset/ClientDataSet.h"
#include "platform/dataset/FieldValues.h"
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

void MakeFilledParts(TClientDataSet &data, int rows)
{
    MakeParts(data);
    for (int i = 1; i <= rows; ++i)
        AddRow(data, {i, QString("P%1").arg(i), QVariant()});
    data.First();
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
    EXPECT_EQ(data.RecNo(), 0);
    AddRow(data, {1, "R1", "0.1250"});
    AddRow(data, {2, "C2", QVariant()});
    EXPECT_EQ(data.RecordCount(), 2);
    data.First();
    EXPECT_EQ(data.FieldByName("id")->AsInteger(), 1);
    EXPECT_EQ(data.FieldByName("NAME")->AsString(), "R1");
    EXPECT_EQ(data.FieldByName("Price")->AsBCD(), 1250);
    EXPECT_EQ(data.Fields(1)->FieldName(), "Name");
    data.Next();
    EXPECT_TRUE(data.FieldByName("Price")->IsNull());
    EXPECT_EQ(Column(data, "Name"), QStringList({"R1", "C2"}));
}

// A layout that cannot make a dataset is refused with its reason and leaves the dataset closed.
TEST(ClientDataSet, BadLayoutRefused)
{
    struct Case
    {
        const char *name;
        std::vector<TFieldDef> defs;
        const char *reasonPart;
    };
    const Case cases[] = {
        {"no fields", {}, "no field"},
        {"duplicate in other case", {{"Id", ftInteger, 0}, {"ID", ftString, 5}}, "Duplicate"},
        {"text without size", {{"Name", ftString, 0}}, "size"},
        {"empty name", {{" ", ftInteger, 0}}, "name"},
        {"unknown type", {{"X", ftUnknown, 0}}, "unknown type"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        TClientDataSet data;
        for (const TFieldDef &d : c.defs)
            data.FieldDefs().Add(d.Name, d.DataType, d.Size);
        QString error;
        EXPECT_FALSE(data.CreateDataSet(&error));
        EXPECT_TRUE(error.contains(c.reasonPart, Qt::CaseInsensitive)) << error.toStdString();
        EXPECT_FALSE(data.Active());
        QString openError;
        EXPECT_FALSE(data.Open(&openError));
        EXPECT_FALSE(openError.isEmpty());
    }
}

// Missing fields raise on FieldByName and give nullptr on FindField; fields of a closed dataset are not
// reachable.
TEST(ClientDataSet, FieldLookup)
{
    TClientDataSet data;
    MakeParts(data);
    EXPECT_EQ(data.FindField("nAmE"), data.FieldByName("Name"));
    EXPECT_EQ(data.FindField("Missing"), nullptr);
    EXPECT_THROW(data.FieldByName("Missing"), EDatabaseError);
    EXPECT_THROW(data.Fields(3), EDatabaseError);
    EXPECT_THROW(data.Fields(-1), EDatabaseError);
    EXPECT_EQ(data.FieldCount(), 3);
    data.Close();
    EXPECT_FALSE(data.Active());
    EXPECT_EQ(data.FieldCount(), 0);
    EXPECT_EQ(data.FindField("Name"), nullptr);
    EXPECT_EQ(data.FieldDefs().Count(), 3);
}

// Navigation sets Bof and Eof as the toolkit does, and RecNo follows the cursor.
TEST(ClientDataSet, Navigation)
{
    TClientDataSet data;
    MakeFilledParts(data, 3);
    EXPECT_TRUE(data.Bof());
    EXPECT_FALSE(data.Eof());
    EXPECT_EQ(data.RecNo(), 1);
    data.Next();
    data.Next();
    EXPECT_EQ(data.RecNo(), 3);
    EXPECT_FALSE(data.Eof());
    data.Next();
    EXPECT_TRUE(data.Eof());
    EXPECT_EQ(data.RecNo(), 3);
    data.Prior();
    EXPECT_FALSE(data.Eof());
    EXPECT_EQ(data.RecNo(), 2);
    data.Last();
    EXPECT_TRUE(data.Eof());
    EXPECT_EQ(data.FieldByName("Id")->AsInteger(), 3);
    EXPECT_EQ(data.MoveBy(-5), -2);
    EXPECT_TRUE(data.Bof());
    data.SetRecNo(2);
    EXPECT_EQ(data.FieldByName("Id")->AsInteger(), 2);
    data.SetRecNo(99);
    EXPECT_EQ(data.RecNo(), 2);
    // Navigation on a closed dataset does nothing.
    data.Close();
    data.First();
    data.Next();
    EXPECT_EQ(data.RecNo(), 0);
}

// Writes need edit or insert state; Cancel drops them, Post keeps them; Edit on an empty view appends.
TEST(ClientDataSet, EditStates)
{
    TClientDataSet data;
    MakeFilledParts(data, 2);
    EXPECT_THROW(data.FieldByName("Name")->SetAsString("X"), EDatabaseError);
    data.Edit();
    EXPECT_EQ(data.State(), dsEdit);
    data.FieldByName("Name")->SetAsString("Changed");
    EXPECT_TRUE(data.Modified());
    EXPECT_EQ(data.FieldByName("Name")->AsString(), "Changed");
    data.Cancel();
    EXPECT_EQ(data.State(), dsBrowse);
    EXPECT_EQ(data.FieldByName("Name")->AsString(), "P1");
    data.Edit();
    data.FieldByName("Name")->SetAsString("Kept");
    data.Post();
    EXPECT_EQ(data.FieldByName("Name")->AsString(), "Kept");

    data.Append();
    EXPECT_EQ(data.State(), dsInsert);
    EXPECT_TRUE(data.FieldByName("Id")->IsNull());
    data.FieldByName("Id")->SetAsInteger(9);
    data.Cancel();
    EXPECT_EQ(data.RecordCount(), 2);
    EXPECT_EQ(data.FieldByName("Id")->AsInteger(), 1); // back on the row current before the append

    TClientDataSet empty;
    MakeParts(empty);
    empty.Edit();
    EXPECT_EQ(empty.State(), dsInsert);
    empty.Cancel();

    TClientDataSet closed;
    EXPECT_THROW(closed.Append(), EDatabaseError);
    EXPECT_THROW(closed.Edit(), EDatabaseError);
    EXPECT_THROW(closed.Delete(), EDatabaseError);
}

// Moving while editing posts a modified row and drops an untouched new one.
TEST(ClientDataSet, MovingPostsOrDrops)
{
    TClientDataSet data;
    MakeFilledParts(data, 2);
    data.Edit();
    data.FieldByName("Name")->SetAsString("Moved");
    data.Next();
    EXPECT_EQ(data.State(), dsBrowse);
    data.First();
    EXPECT_EQ(data.FieldByName("Name")->AsString(), "Moved");
    data.Append();
    data.First();
    EXPECT_EQ(data.RecordCount(), 2);
    data.Append();
    data.FieldByName("Id")->SetAsInteger(3);
    data.First();
    EXPECT_EQ(data.RecordCount(), 3);
}

// Delete leaves the cursor on the next row, on the new last row at the end, and the walk-and-delete loop
// ends.
TEST(ClientDataSet, DeleteKeepsLoopsFinite)
{
    TClientDataSet data;
    MakeFilledParts(data, 5);
    data.SetRecNo(2);
    data.Delete();
    EXPECT_EQ(data.FieldByName("Id")->AsInteger(), 3);
    data.Last();
    data.Delete();
    EXPECT_TRUE(data.Eof());
    EXPECT_EQ(data.FieldByName("Id")->AsInteger(), 4);
    // Delete every even id, walking forward.
    data.First();
    while (!data.Eof()) {
        if (data.FieldByName("Id")->AsInteger() % 2 == 0)
            data.Delete();
        else
            data.Next();
    }
    EXPECT_EQ(Column(data, "Id"), QStringList({"1", "3"}));
    data.Delete();
    data.Delete();
    EXPECT_TRUE(data.IsEmpty());
    EXPECT_THROW(data.Delete(), EDatabaseError);
}

// Field conversions follow the toolkit: reals round half to even into integers, empty texts clear
// typed fields, texts are cut to the field size, bad texts raise and change nothing.
TEST(ClientDataSet, FieldConversions)
{
    TClientDataSet data;
    data.FieldDefs().Add("I", ftInteger);
    data.FieldDefs().Add("F", ftFloat);
    data.FieldDefs().Add("S", ftString, 4);
    data.FieldDefs().Add("W", ftWideString, 3);
    data.FieldDefs().Add("B", ftBoolean);
    data.FieldDefs().Add("D", ftDateTime);
    data.FieldDefs().Add("N", ftBCD);
    data.FieldDefs().Add("M", ftMemo);
    data.FieldDefs().Add("X", ftBlob);
    ASSERT_TRUE(data.CreateDataSet());
    data.Append();
    TField *i = data.FieldByName("I");
    TField *f = data.FieldByName("F");
    TField *n = data.FieldByName("N");

    const struct
    {
        double value;
        int expected;
    } rounding[] = {{0.5, 0}, {1.5, 2}, {2.5, 2}, {-2.5, -2}, {2.6, 3}, {-0.4, 0}};
    for (const auto &c : rounding) {
        SCOPED_TRACE(c.value);
        f->SetAsFloat(c.value);
        EXPECT_EQ(f->AsInteger(), c.expected);
        i->SetAsFloat(c.value);
        EXPECT_EQ(i->AsInteger(), c.expected);
    }

    const struct
    {
        const char *text;
        int64_t scaled;
        const char *back;
    } bcd[] = {{"12.3456", 123456, "12.3456"},
               {"-0.5", -5000, "-0.5"},
               {"7", 70000, "7"},
               {"1.00005", 10000, "1"},
               {"1.00015", 10002, "1.0002"},
               {"1.000051", 10001, "1.0001"},
               {"123456789012.3456", 1234567890123456LL, "123456789012.3456"}};
    for (const auto &c : bcd) {
        SCOPED_TRACE(c.text);
        n->SetAsString(c.text);
        EXPECT_EQ(n->AsBCD(), c.scaled);
        EXPECT_EQ(n->AsString(), c.back);
    }
    n->SetAsFloat(0.1 + 0.2);
    EXPECT_EQ(n->AsBCD(), 3000);
    n->SetAsBCD(25000);
    EXPECT_EQ(n->AsInteger(), 2); // 2.5 to even
    n->SetAsBCD(35000);
    EXPECT_EQ(n->AsInteger(), 4);

    data.FieldByName("S")->SetAsString("ABCDEFG");
    EXPECT_EQ(data.FieldByName("S")->AsString(), "ABCD");
    data.FieldByName("W")->SetAsString(QString::fromUtf8("元件名称"));
    EXPECT_EQ(data.FieldByName("W")->AsString(), QString::fromUtf8("元件名"));

    i->SetAsInteger(5);
    EXPECT_THROW(i->SetAsString("abc"), EDatabaseError);
    EXPECT_EQ(i->AsInteger(), 5);
    i->SetAsString("");
    EXPECT_TRUE(i->IsNull());
    EXPECT_EQ(i->AsInteger(), 0);
    EXPECT_EQ(i->AsString(), "");

    data.FieldByName("B")->SetAsString("Y");
    EXPECT_TRUE(data.FieldByName("B")->AsBoolean());
    EXPECT_EQ(data.FieldByName("B")->AsString(), "True");
    EXPECT_THROW(data.FieldByName("B")->SetAsString("maybe"), EDatabaseError);

    data.FieldByName("D")->SetAsString("2026-03-01 08:30:00");
    EXPECT_DOUBLE_EQ(data.FieldByName("D")->AsDateTime(), DayNumber(2026, 3, 1, (8 * 60 + 30) * 60000));
    EXPECT_EQ(data.FieldByName("D")->AsString(), "2026-03-01 08:30:00");
    data.FieldByName("D")->SetAsDateTime(36526.0);
    EXPECT_EQ(data.FieldByName("D")->AsString(), "2000-01-01");
    data.FieldByName("D")->SetAsDateTime(0.25);
    EXPECT_EQ(data.FieldByName("D")->AsString(), "06:00:00");

    data.FieldByName("M")->SetAsString(QString(5000, QChar('m')));
    EXPECT_EQ(data.FieldByName("M")->AsString().size(), 5000);
    data.FieldByName("X")->SetAsBytes(QByteArray("\x00\x01\xFF", 3));
    EXPECT_EQ(data.FieldByName("X")->AsBytes(), QByteArray("\x00\x01\xFF", 3));
    EXPECT_THROW(data.FieldByName("X")->AsInteger(), EDatabaseError);
    data.Post();
    EXPECT_EQ(data.FieldByName("X")->AsBytes().size(), 3);
}

// The change log records posts and deletes; CancelUpdates restores the last merged state, a merged
// or switched-off log keeps every change.
TEST(ClientDataSet, ChangeLog)
{
    TClientDataSet data;
    MakeFilledParts(data, 3);
    EXPECT_TRUE(data.LogChanges());
    EXPECT_EQ(data.ChangeCount(), 3);
    data.MergeChangeLog();
    EXPECT_EQ(data.ChangeCount(), 0);

    data.Edit();
    data.FieldByName("Name")->SetAsString("Edited");
    data.Post();
    data.Next();
    data.Delete();
    AddRow(data, {4, "P4", QVariant()});
    EXPECT_EQ(data.ChangeCount(), 3);
    data.CancelUpdates();
    EXPECT_EQ(data.ChangeCount(), 0);
    EXPECT_EQ(Column(data, "Name"), QStringList({"P1", "P2", "P3"}));

    data.SetLogChanges(false);
    AddRow(data, {5, "P5", QVariant()});
    data.First();
    data.Delete();
    EXPECT_EQ(data.ChangeCount(), 0);
    data.CancelUpdates();
    EXPECT_EQ(Column(data, "Name"), QStringList({"P2", "P3", "P5"}));
}

// EmptyDataSet removes every row and the log; Close drops the data but keeps the layout.
TEST(ClientDataSet, EmptyAndClose)
{
    TClientDataSet data;
    MakeFilledParts(data, 3);
    data.EmptyDataSet();
    EXPECT_TRUE(data.IsEmpty());
    EXPECT_EQ(data.ChangeCount(), 0);
    data.CancelUpdates();
    EXPECT_TRUE(data.IsEmpty());
    AddRow(data, {1, "A", QVariant()});
    data.Close();
    EXPECT_EQ(data.RecordCount(), 0);
    ASSERT_TRUE(data.CreateDataSet());
    EXPECT_TRUE(data.IsEmpty());
    EXPECT_EQ(data.FieldCount(), 3);
}

// Set-key state fills a key for the current index, and GotoKey finds its first row.
TEST(ClientDataSet, SetKeyGotoKey)
{
    TClientDataSet data;
    MakeFilledParts(data, 4);
    ASSERT_TRUE(data.SetIndexFieldNames("Name"));
    data.SetKey();
    EXPECT_EQ(data.State(), dsSetKey);
    data.FieldByName("Name")->SetAsString("P3");
    EXPECT_TRUE(data.GotoKey());
    EXPECT_EQ(data.State(), dsBrowse);
    EXPECT_EQ(data.FieldByName("Id")->AsInteger(), 3);
    data.SetKey();
    data.FieldByName("Name")->SetAsString("P9");
    EXPECT_FALSE(data.GotoKey());
    EXPECT_EQ(data.FieldByName("Id")->AsInteger(), 3);
    data.SetKey();
    data.Post(); // a post in set-key state only leaves it
    EXPECT_EQ(data.State(), dsBrowse);
}
