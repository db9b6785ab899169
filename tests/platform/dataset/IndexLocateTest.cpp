// Sort orders, locate and bookmarks.
#include "platform/dataset/ClientDataSet.h"
#include "tests/platform/dataset/DataSetFixtures.h"

#include <gtest/gtest.h>

namespace {
// Standard windows: several windows per standard, inserted out of order.
void MakeWindows(TClientDataSet &data)
{
    // Field definitions must be in place before CreateDataSet builds the table. A failed
    // ASSERT_TRUE in here returns only from this helper, so the calling test would still run on.
    auto &d = data.FieldDefs();
    d.Add("StandardID", ftInteger);
    d.Add("StandardIDD", ftInteger);
    d.Add("ImgID", ftInteger);
    d.Add("Loc", ftString, 20);
    d.Add("Item", ftWideString, 30);
    d.Add("Memo", ftMemo);
    ASSERT_TRUE(data.CreateDataSet());
    // ImgID is StandardID * 10 + StandardIDD - 1, so sorting by it gives the same order as sorting
    // by both keys. Loc holds pairs that differ only in case (C7/c7, R1/r1) and a prefix (R1 of
    // R10) for the comparison tests. Memo gets no value in these rows.
    AddRow(data, {2, 1, 20, "R1", "Resistor"});
    AddRow(data, {1, 2, 11, "c7", "cap"});
    AddRow(data, {1, 1, 10, "C7", "Capacitor"});
    AddRow(data, {2, 3, 22, "r1", "resistor 0603"});
    AddRow(data, {3, 1, 30, "U2", "IC"});
    AddRow(data, {2, 2, 21, "R10", "Resist"});
    data.First();
}

// Walks the current view from the first row and joins each row as "StandardID.StandardIDD", so one
// string shows both the order and which rows are visible. It moves the cursor and leaves it on the
// first row, so a position has to be checked before calling it.
QString Keys(TClientDataSet &data)
{
    QStringList out;
    for (data.First(); !data.Eof(); data.Next())
        out << data.FieldByName("StandardID")->AsString() + "." + data.FieldByName("StandardIDD")->AsString();
    data.First();
    return out.join(" ");
}

// Passes the same list as the sort fields and as the descending fields, so every field sorts
// downwards. An existing "Test1" is deleted first because AddIndex refuses a name already in use.
void SetSortFields(TClientDataSet &data, const QString &fields)
{
    if (data.IndexNames().contains("Test1"))
        data.DeleteIndex("Test1");
    ASSERT_TRUE(data.AddIndex("Test1", fields, {}, fields));
    ASSERT_TRUE(data.SetIndexName("Test1"));
}
} // namespace

// Field lists separated by ";" sort on every field in turn; equal keys keep their append order.
TEST(Index, FieldListOrders)
{
    TClientDataSet data;
    MakeWindows(data);
    // An empty list means append order. With StandardID alone, 1.2 stays ahead of 1.1 because it
    // was appended first. Loc compares case-sensitively, capitals first: C7, R1, R10, U2, c7, r1.
    const struct
    {
        const char *fields;
        const char *order;
    } cases[] = {
        {"", "2.1 1.2 1.1 2.3 3.1 2.2"},
        {"StandardID;StandardIDD", "1.1 1.2 2.1 2.2 2.3 3.1"},
        {"standardid ; standardidd", "1.1 1.2 2.1 2.2 2.3 3.1"},
        {"StandardID", "1.2 1.1 2.1 2.3 2.2 3.1"},
        {"StandardIDD;StandardID", "1.1 2.1 3.1 1.2 2.2 2.3"},
        {"Loc", "1.1 2.1 2.2 3.1 1.2 2.3"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.fields);
        ASSERT_TRUE(data.SetIndexFieldNames(c.fields));
        EXPECT_EQ(Keys(data), c.order);
    }
}

// Named indexes: descending fields (the program list's "Test1"), case-insensitive fields, and
// replacing the index with another field list.
TEST(Index, NamedIndexes)
{
    TClientDataSet data;
    MakeWindows(data);
    SetSortFields(data, "ImgID");
    EXPECT_EQ(data.IndexName(), "Test1");
    EXPECT_EQ(Keys(data), "3.1 2.3 2.2 2.1 1.2 1.1");
    SetSortFields(data, "StandardID;StandardIDD");
    EXPECT_EQ(Keys(data), "3.1 2.3 2.2 2.1 1.2 1.1");
    // Ignoring case makes C7 and c7 equal, so StandardIDD decides: 1.1 comes before 1.2 although
    // 1.2 was appended first.
    ASSERT_TRUE(data.AddIndex("ByLoc", "Loc;StandardIDD", ixCaseInsensitive));
    ASSERT_TRUE(data.SetIndexName("ByLoc"));
    // Selecting a named index leaves the field-list order empty; only one of the two is in force.
    EXPECT_EQ(data.IndexFieldNames(), "");
    EXPECT_EQ(Keys(data), "1.1 1.2 2.1 2.3 2.2 3.1");
    // Only StandardIDD is in the descending list, so the groups rise while the rows inside each
    // fall: 2.3, 2.2, 2.1.
    ASSERT_TRUE(data.AddIndex("Mixed", "StandardID;StandardIDD", {}, "StandardIDD"));
    ASSERT_TRUE(data.SetIndexName("mixed"));
    EXPECT_EQ(Keys(data), "1.2 1.1 2.3 2.2 2.1 3.1");
    EXPECT_FALSE(data.AddIndex("MIXED", "Loc"));
    EXPECT_FALSE(data.AddIndex("Bad", "Nope"));
    EXPECT_FALSE(data.AddIndex("OnMemo", "Memo"));
    EXPECT_FALSE(data.SetIndexName("Unknown"));
    // The refused calls leave the active index alone, and the name reads back as it was added, not
    // as "mixed" was typed.
    EXPECT_EQ(data.IndexName(), "Mixed");
    // Deleting the active index drops the view back to append order.
    ASSERT_TRUE(data.DeleteIndex("Mixed"));
    EXPECT_EQ(data.IndexName(), "");
    EXPECT_EQ(Keys(data), "2.1 1.2 1.1 2.3 3.1 2.2");
    ASSERT_TRUE(data.SetIndexFieldNames("ImgID"));
    // An empty index name also clears an order set through SetIndexFieldNames.
    ASSERT_TRUE(data.SetIndexName(""));
    EXPECT_EQ(Keys(data), "2.1 1.2 1.1 2.3 3.1 2.2");
}

// A bad field list is refused and the order stays; a posted row moves to its place and the cursor follows it.
TEST(Index, BadListAndPostedRowMoves)
{
    TClientDataSet data;
    MakeWindows(data);
    ASSERT_TRUE(data.SetIndexFieldNames("StandardID;StandardIDD"));
    EXPECT_FALSE(data.SetIndexFieldNames("StandardID;Nope"));
    EXPECT_FALSE(data.SetIndexFieldNames("Memo"));
    EXPECT_EQ(data.IndexFieldNames(), "StandardID;StandardIDD");
    data.First();
    data.Edit();
    data.FieldByName("StandardID")->SetAsInteger(9);
    data.Post();
    // Row 1.1 became 9.1 and now sorts last of six; RecNo counts from 1.
    EXPECT_EQ(data.RecNo(), 6);
    EXPECT_EQ(data.FieldByName("StandardIDD")->AsInteger(), 1);
    AddRow(data, {0, 5, 5, "Z"});
    EXPECT_EQ(data.RecNo(), 1);
    EXPECT_EQ(Keys(data), "0.5 1.2 2.1 2.2 2.3 3.1 9.1");
}

// Locate finds the first visible row in view order; case and partial-key options as the toolkit has them.
TEST(Locate, Options)
{
    TClientDataSet data;
    MakeWindows(data);
    // Values are converted to the field's type: "10" and 21.0 match integers, "abc" matches
    // nothing. Several fields need a list with a value for each, while a single field also accepts
    // a one-element list. A null value matches the first row whose Memo is unset.
    const struct
    {
        const char *fields;
        QVariant values;
        TLocateOptions options;
        bool found;
        const char *key; // StandardID.StandardIDD of the row found
    } cases[] = {
        {"Loc", "C7", {}, true, "1.1"},
        {"Loc", "c7", {}, true, "1.2"},
        {"loc", "r1", {}, true, "2.3"},
        {"Loc", "R", {}, false, ""},
        {"Loc", "R", loPartialKey, true, "2.1"},
        {"Loc", "r", loPartialKey, true, "2.3"},
        {"Loc", "r1", loCaseInsensitive, true, "2.1"},
        {"Loc", "r1", loCaseInsensitive | loPartialKey, true, "2.1"},
        {"Loc", "R10", loCaseInsensitive, true, "2.2"},
        {"Item", "RESIST", loCaseInsensitive | loPartialKey, true, "2.1"},
        {"StandardID;StandardIDD", QVariantList{2, 2}, {}, true, "2.2"},
        {"StandardID;ImgID", QVariantList{"1", "10"}, {}, true, "1.1"},
        {"StandardID;StandardIDD", QVariantList{2, 9}, {}, false, ""},
        {"StandardID;StandardIDD", QVariant(2), {}, false, ""},
        {"StandardID", QVariantList{3}, {}, true, "3.1"},
        {"ImgID", 21.0, {}, true, "2.2"},
        {"ImgID", "abc", {}, false, ""},
        {"Nope", 1, {}, false, ""},
        {"Memo", QVariant(), {}, true, "2.1"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string(c.fields) + " " + c.values.toString().toStdString());
        // Starting on the last row proves that the search begins at the top of the view, not at
        // the cursor, and that a miss leaves the cursor there.
        data.Last();
        const int before = data.RecNo();
        EXPECT_EQ(data.Locate(c.fields, c.values, c.options), c.found);
        if (c.found)
            EXPECT_EQ(data.FieldByName("StandardID")->AsString() + "." +
                          data.FieldByName("StandardIDD")->AsString(),
                      c.key);
        else
            EXPECT_EQ(data.RecNo(), before);
    }
}

// Locate sees only the view: filtered-out rows are not found, and the sort order decides which row comes
// first.
TEST(Locate, FollowsFilterAndOrder)
{
    TClientDataSet data;
    MakeWindows(data);
    ASSERT_TRUE(data.SetFilter("StandardIDD<>1"));
    ASSERT_TRUE(data.SetFiltered(true));
    // The filter leaves 1.2, 2.3 and 2.2. C7 belongs to the hidden 1.1, and the visible c7 differs
    // in case.
    EXPECT_FALSE(data.Locate("Loc", "C7"));
    EXPECT_TRUE(data.Locate("StandardID", 2));
    EXPECT_EQ(data.FieldByName("StandardIDD")->AsInteger(), 3);
    ASSERT_TRUE(data.SetIndexFieldNames("StandardID;StandardIDD"));
    EXPECT_TRUE(data.Locate("StandardID", 2));
    EXPECT_EQ(data.FieldByName("StandardIDD")->AsInteger(), 2);

    TClientDataSet empty;
    empty.FieldDefs().Add("Id", ftInteger);
    ASSERT_TRUE(empty.CreateDataSet());
    EXPECT_FALSE(empty.Locate("Id", 1));
    TClientDataSet closed;
    EXPECT_FALSE(closed.Locate("Id", 1));
}

// A bookmark finds its row again after sorting, filtering and edits; a filtered-out or deleted row is
// refused.
TEST(Bookmark, SurvivesSortAndFilter)
{
    TClientDataSet data;
    MakeWindows(data);
    ASSERT_TRUE(data.Locate("Loc", "R10"));
    const TBookmark mark = data.GetBookmark();
    ASSERT_FALSE(mark.IsEmpty());
    data.First();

    ASSERT_TRUE(data.SetIndexFieldNames("Loc"));
    EXPECT_TRUE(data.GotoBookmark(mark));
    EXPECT_EQ(data.FieldByName("Loc")->AsString(), "R10");

    ASSERT_TRUE(data.SetFilter("StandardID=1"));
    ASSERT_TRUE(data.SetFiltered(true));
    EXPECT_FALSE(data.BookmarkValid(mark));
    EXPECT_FALSE(data.GotoBookmark(mark));
    EXPECT_EQ(data.FieldByName("StandardID")->AsInteger(), 1);

    // Filtering is still on, so the new expression applies at once and row 2.2 is visible again.
    ASSERT_TRUE(data.SetFilter("StandardID=2"));
    EXPECT_TRUE(data.GotoBookmark(mark));
    data.Edit();
    data.FieldByName("Loc")->SetAsString("A0");
    data.Post();
    // The edited row now sorts first, so the cursor is stepped off it to make the next
    // GotoBookmark really move.
    data.First();
    data.Next();
    EXPECT_TRUE(data.GotoBookmark(mark));
    EXPECT_EQ(data.FieldByName("Loc")->AsString(), "A0");
    EXPECT_EQ(data.RecNo(), 1);

    // A copy of the packet keeps the rows' identity; a deleted row's bookmark is invalid.
    TClientDataSet copy;
    copy.CopyDataFrom(data);
    EXPECT_TRUE(copy.GotoBookmark(mark));
    EXPECT_EQ(copy.FieldByName("Loc")->AsString(), "A0");
    // The cursor is still on the bookmarked row, so this deletes exactly that row.
    data.Delete();
    EXPECT_FALSE(data.GotoBookmark(mark));
    EXPECT_FALSE(data.GotoBookmark(TBookmark{}));
    TClientDataSet other;
    other.FieldDefs().Add("Id", ftInteger);
    ASSERT_TRUE(other.CreateDataSet());
    AddRow(other, {1});
    EXPECT_FALSE(other.GotoBookmark(mark));
    EXPECT_TRUE(other.GetBookmark() != TBookmark{});
    // A row being appended has no bookmark until it is posted.
    other.Append();
    EXPECT_TRUE(other.GetBookmark().IsEmpty());
}
