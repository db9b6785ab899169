// Every filter expression the system writes, against small tables shaped like the ones it filters.
#include "platform/dataset/ClientDataSet.h"
#include "tests/platform/dataset/DataSetFixtures.h"

#include <gtest/gtest.h>

namespace {
// Runs filter expressions over four small tables and compares the key values of the rows that
// pass. Each table has rows chosen to sit on a boundary: negative keys, empty beside null texts,
// different letter case, times one second before midnight. The shared checker validates an
// expression, applies it, compares the visible rows and switches filtering off again before the
// next. Later tests cover refused expressions, filters set before any data is loaded, and rows
// that leave the view when posted. The default-built value kNull is invalid, so AddRow leaves its
// field null, which is not the same as an empty text.
const QVariant kNull;

// Components and their windows: the fields the component, standard and camera-position filters use.
void MakeComponents(TClientDataSet &data)
{
    // Expected results list keys in the order the rows are added below: 1, 2, 3, -2, -1. A new row
    // or another order changes many of the expected texts.
    auto &d = data.FieldDefs();
    d.Add("YJID", ftInteger);
    d.Add("SideName", ftWideString, 30);
    d.Add("StandardID", ftInteger);
    d.Add("JT0", ftInteger);
    d.Add("BlockID", ftInteger);
    d.Add("MarkID", ftInteger);
    d.Add("CADBzName", ftString, 40);
    d.Add("mmvsp1", ftFloat);
    d.Add("jg", ftString, 1);
    d.Add("CompCategory", ftInteger);
    d.Add("CompTypeId", ftString, 10);
    d.Add("GP", ftInteger);
    ASSERT_TRUE(data.CreateDataSet());
    AddRow(data, {1, "A", 5, 3, 1, 1, "R0603", 20.0, "Y", 0, "R", 0});
    // Row 2 has an empty CADBzName and row 3 a null one, so the two can be told apart. Both hold
    // exactly 12.5 in mmvsp1, which binary floating point stores without rounding, so the strict
    // comparison with 12.5 leaves them out.
    AddRow(data, {2, "A", 5, 4, 2, 1, "", 12.5, "N", kNull, "C", 1});
    AddRow(data, {3, "B", 7, 3, 1, 2, kNull, 12.5, "y", 1, "R", 1});
    AddRow(data, {-2, "A", 0, 0, 2, 2, "BADMARK", kNull, kNull, 2, "IC", 0});
    AddRow(data, {-1, "B", -1, 5, 3, 1, "C0402", 25.25, "Y", 0, "C", 2});
}

// Component and window results of a board.
void MakeResults(TClientDataSet &data)
{
    auto &d = data.FieldDefs();
    d.Add("YJID", ftInteger);
    d.Add("MQJD", ftInteger);
    d.Add("BlockID", ftInteger);
    d.Add("FirstNGName", ftWideString, 30);
    d.Add("NGResult", ftWideString, 30);
    d.Add("NgType", ftWideString, 30);
    ASSERT_TRUE(data.CreateDataSet());
    AddRow(data, {10, 1, 1, "OK", "OK", "OK"});
    AddRow(data, {11, 1, 1, "SILK NG", "Missing", "SILK NG"});
    AddRow(data, {12, 2, 2, "BODY NG", "", "BODY NG"});
    // "Ok" differs from 'OK' when case counts, so this row passes NgType<>'OK' but not
    // NgType<>'Ok'.
    AddRow(data, {-2, 1, 1, "BADBLOCK", "Missing", "Ok"});
    // FirstNGName is empty and passes <>'OK', whereas the null NGResult passes neither ='' nor
    // <>''.
    AddRow(data, {-1, 2, 2, "", kNull, "OK"});
    // Key 0 separates YJID>=0, which keeps this row, from YJID>0, which does not.
    AddRow(data, {0, 1, 1, "OCV NG", "OK", "OCV NG"});
}

// The program list.
void MakePrograms(TClientDataSet &data)
{
    auto &d = data.FieldDefs();
    d.Add("ProgID", ftInteger);
    d.Add("ProgName", ftString, 80);
    d.Add("ProgTypeID", ftWideString, 30);
    d.Add("AppFilePath", ftString, 200);
    d.Add("LastOpenDate", ftDateTime);
    ASSERT_TRUE(data.CreateDataSet());
    AddRow(data, {1, "BoardA", "CUST1", "AB12", "2026-03-01 08:00:00"});
    // The last second of 15 June is the upper bound of a range in the tests; the bound is
    // inclusive, so this row passes.
    AddRow(data, {2, "BoardB_top", "CUST2", "", "2026-06-15 23:59:59"});
    AddRow(data, {3, "boardC", "CUST1", "XYZ", "2025-12-31 10:00:00"});
    // A date without a time means midnight, so this row lies one second after program 2 and
    // outside a range that ends at 23:59:59 on the day before.
    AddRow(data, {4, "Other", "CUST1", kNull, "2026-06-16"});
}

// Rights, component types and shifts.
void MakeRights(TClientDataSet &data)
{
    auto &d = data.FieldDefs();
    d.Add("Id", ftInteger);
    d.Add("ActionName", ftString, 40);
    d.Add("parentID", ftString, 10);
    d.Add("Operator", ftString, 1);
    d.Add("Programmer", ftString, 1);
    d.Add("PreChar", ftString, 4);
    d.Add("BeginDate", ftDateTime);
    d.Add("EndDate", ftDateTime);
    ASSERT_TRUE(data.CreateDataSet());
    // Times without a date are compared with time texts. The night is split at midnight into rows
    // 2 and 3, so begin is before end in each row.
    AddRow(data, {1, "ActFileSave", "0", "N", "Y", "R", "08:00:00", "20:00:00"});
    AddRow(data, {2, "ActFileOpen", "0", "Y", "Y", "C", "20:00:00", "23:59:59"});
    AddRow(data, {3, "ActEdit", "1", "Y", "N", "R", "00:00:00", "08:00:00"});
}

// Pairs an expression with its result; an empty expected text means that no row passes.
struct FilterCase
{
    const char *filter;
    const char *expected; // key field values of the rows that pass, in table order, joined by ","
};

// The dataset must be open and unfiltered on entry, and is left unfiltered with default options.
// Keys are compared as joined text, so their order matters as well as their number.
void CheckCases(TClientDataSet &data, const char *keyField, std::initializer_list<FilterCase> cases,
                TFilterOptions options = {})
{
    data.SetFilterOptions(options);
    for (const FilterCase &c : cases) {
        SCOPED_TRACE(c.filter);
        QString error;
        // Validity is tested apart from applying the filter, so both ways into the parser have to
        // agree.
        EXPECT_TRUE(data.FilterIsValid(c.filter, &error)) << error.toStdString();
        ASSERT_TRUE(data.SetFilter(c.filter));
        ASSERT_TRUE(data.SetFiltered(true));
        EXPECT_EQ(Column(data, keyField).join(","), QString(c.expected));
        // Splitting an empty text gives one empty part, not none, so the case without rows is
        // counted as 0 separately.
        EXPECT_EQ(data.RecordCount(), c.expected[0] ? QString(c.expected).split(",").size() : 0);
        // Every row is visible again before the next expression, so no case depends on the one
        // before.
        ASSERT_TRUE(data.SetFiltered(false));
    }
    // Resets the options so that a later call on the same dataset starts without the
    // case-insensitive one.
    data.SetFilterOptions({});
}
} // namespace

// The component, standard, block and camera-position filters select the right rows.
TEST(Filter, ComponentFilters)
{
    TClientDataSet data;
    MakeComponents(data);
    // Field names match in any letter case while text values do not. For row 3 the name is null:
    // CADBzName='' is false but CADBzName=Null is true, so the surrounding Not drops it. A leading
    // not covers the whole comparison after it, so "not CompCategory=0" negates the result and not
    // the field.
    CheckCases(data, "YJID",
               {
                   {"SideName='A'", "1,2,-2"},
                   {"SideName<>'A'", "3,-1"},
                   {"SideName='a'", ""},
                   {"SideName='B'", "3,-1"},
                   {"StandardID=5", "1,2"},
                   {"StandardId=5", "1,2"},
                   {"standardid = 7", "3"},
                   {"StandardID=5 and GP=1", "2"},
                   {"mmvsp1>12.5", "1,-1"},
                   {"mmvsp1>20", "-1"},
                   {"mmvsp1>12.4999999", "1,2,3,-1"},
                   {"JT0=3", "1,3"},
                   {"YJID=3", "3"},
                   {"YJID>=-1", "1,2,3,-1"},
                   {"YJID>0", "1,2,3"},
                   {"jg='Y'", "1,-1"},
                   {"Not ((CADBzName='') or (CADBzName=Null))", "1,-2,-1"},
                   {"(SideName='A') and Not ((CADBzName='') or (CADBzName=Null))", "1,-2"},
                   {"SideName='A' and StandardID=5", "1,2"},
                   {"SideName='B' and StandardID=-1", "-1"},
                   {"CompCategory=1", "3"},
                   {"CompCategory=0 or CompCategory is null", "1,2,-1"},
                   {"(CompCategory=0 or CompCategory is null) and (CompTypeId='C')", "2,-1"},
                   {"CompTypeId='R'", "1,3"},
                   {"(CompTypeID='R') or (CompTypeID='IC')", "1,3,-2"},
                   {"(YJID>=-1) and (BlockID=2)", "2"},
                   {"(YJID>=-1) and (MarkID=2)", "3"},
                   {"YJID>0 and BlockID=1", "1,3"},
                   {"CompCategory is not null", "1,3,-2,-1"},
                   {"CADBzName<>''", "1,-2,-1"},
                   // A comparison with null is false, so its negation passes the null row.
                   {"not CompCategory=0", "2,3,-2"},
                   {"[SideName]='A' and YJID<0", "-2"},
                   {"YJID<>-2 and YJID<=1", "1,-1"},
               });
}

// The same filters with the case-insensitive option compare texts without regard to case.
TEST(Filter, CaseInsensitiveOption)
{
    TClientDataSet data;
    MakeComponents(data);
    // Row 3 holds "y" in jg and passes only under this option; SideName='a' finds nothing without
    // it.
    CheckCases(data, "YJID", {{"SideName='a'", "1,2,-2"}, {"jg='Y'", "1,3,-1"}, {"CompTypeId='ic'", "-2"}},
               foCaseInsensitive);
}

// The board result and review filters, NG and OK, per block and for the whole panel.
TEST(Filter, ResultFilters)
{
    TClientDataSet data;
    MakeResults(data);
    // Row -2 passes many of the result conditions and is held back just by the limits on YJID; the
    // filters that ask for YJID=-2 select it alone.
    CheckCases(data, "YJID",
               {
                   {"FirstNGName<>'OK' and (YJID>=-1) and (MQJD=1)", "11,0"},
                   {"FirstNGName<>'OK' and YJID>=-1", "11,12,-1,0"},
                   {"NGResult<>'' and  NGResult<>'OK' and (YJID>0) and (MQJD=1)", "11"},
                   {"(NGResult='' or  NGResult='OK') and (YJID>=0) and (MQJD=1)", "10,0"},
                   {"(NGResult='' or  NGResult='OK') and (YJID>=0) and (MQJD=2)", "12"},
                   {"NgType<>'OK'", "11,12,-2,0"},
                   {"NgType='OK'", "10,-1"},
                   {" (NgType<>'OK')", "11,12,-2,0"},
                   {"(NgType<>'OK')", "11,12,-2,0"},
                   {"(NgType='OK')", "10,-1"},
                   {"(YJID=11) and (NgType<>'Ok')", "11"},
                   {"(YJID=-2) and (NgType<>'Ok')", ""},
                   {"FirstNGName<>'OK' and YJID>0 and BlockID=1", "11"},
                   {"YJID>0 and BlockID=1", "10,11"},
                   {"YJID>=-1 and BlockID=2", "12,-1"},
                   {"YJID>=-1 and MQJD=2", "12,-1"},
                   {"FirstNGName<>''", "10,11,12,-2,0"},
                   {"NgType='SILK NG'", "11"},
                   {"(YJID=-2) and (MQJD=1) and (FirstNGName<>'OK')", "-2"},
                   {"YJID=-2 and (FirstNGName<>'OK')", "-2"},
                   {"(YJID>=-1) and (MQJD=1) and  (FirstNGName='OK')", "10"},
                   {"(YJID>=-1) and (MQJD=1)", "10,11,0"},
                   {"YJID>=-1 and (FirstNGName<>'OK')", "11,12,-1,0"},
               });
    // Two conditions side by side without an operator are refused, not guessed.
    EXPECT_FALSE(data.FilterIsValid("(YJID>=-1) and (MQJD=1) (NGResult<>'') and (NGResult<>'X')"));
}

// The program list filters: a date range compared with its text, the customer, a name pattern,
// and the scanned code that must contain the program's identification code.
TEST(Filter, ProgramListFilters)
{
    TClientDataSet data;
    MakePrograms(data);
    // In like, % stands for any run of characters, but the underscore is literal: '%B%_%' finds
    // only "BoardB_top", while an any-character underscore would also match "BoardA". With the
    // path "AB12" the built pattern is '%AB12%', which the scanned text contains. An empty path
    // would build '%%' and match everything, which is why AppFilePath<>'' stands in front.
    CheckCases(
        data, "ProgID",
        {
            {"LastOpenDate>='2026-01-01' and  LastOpenDate<='2026-06-15 23:59:59'", "1,2"},
            {"LastOpenDate>='2026-01-01' and  LastOpenDate<='2026-06-16 23:59:59'", "1,2,4"},
            {"LastOpenDate>='2026-01-01' and  LastOpenDate<='2026-06-15 23:59:59' and ProgTypeID='CUST1'",
             "1"},
            {"LastOpenDate>='2025-01-01' and  LastOpenDate<='2026-12-31 23:59:59' and ProgName like '%oard%'",
             "1,2,3"},
            {"LastOpenDate>='2025-01-01' and  LastOpenDate<='2026-12-31 23:59:59' and ProgName like "
             "'%Board%'",
             "1,2"},
            {"ProgName like 'Board%'", "1,2"},
            {"ProgName like '%top'", "2"},
            {"ProgName like 'Board'", ""},
            {"ProgName like '%B%_%'", "2"},
            {" AppFilePath<>'' and 'SN-AB12-0001' like '%'+AppFilePath+'%'", "1"},
            {" AppFilePath<>'' and 'XYZAB12' like '%'+AppFilePath+'%'", "1,3"},
            {" AppFilePath<>'' and 'NOTHING' like '%'+AppFilePath+'%'", ""},
            {"LastOpenDate>'2026/06/15'", "2,4"},
            {"LastOpenDate='2026-06-16'", "4"},
        });
    CheckCases(data, "ProgID", {{"ProgName like '%board%'", "1,2,3"}}, foCaseInsensitive);
}

// The rights filter by user type, the action tree by parent, the type prefix and the shift times.
TEST(Filter, RightsTypesAndShifts)
{
    TClientDataSet data;
    MakeRights(data);
    // At 12:30 only row 1 has begun and not yet ended; at 21:00 only row 2. Addition binds tighter
    // than the comparison, so Id=2+1 selects 3, and a text that reads as a number is converted, so
    // Id='2' selects 2.
    CheckCases(data, "Id",
               {
                   {"Operator = 'Y'", "2,3"},
                   {"Programmer = 'Y'", "1,2"},
                   {"parentID='1'", "3"},
                   {"parentID='0'", "1,2"},
                   {"PreChar='R'", "1,3"},
                   {"BeginDate<'12:30:00' and EndDate>'12:30:00'", "1"},
                   {"BeginDate<'21:00:00' and EndDate>'21:00:00'", "2"},
                   {"Id=2 or Id=3", "2,3"},
                   {"Id=2+1", "3"},
                   {"Id='2'", "2"},
               });
}

// A malformed expression is refused with false, leaves filtering off and every row visible.
TEST(Filter, MalformedRejected)
{
    TClientDataSet data;
    MakeComponents(data);
    // The brackets balance and the condition inside is valid, so the nesting depth of 3000 is the
    // only ground for refusal.
    const QString deep = QString(3000, QChar('(')) + "YJID=1" + QString(3000, QChar(')'));
    QStringList chain;
    // 20000 valid conditions joined by "and" make a text of about 220000 characters, refused for
    // its size and not its grammar.
    for (int i = 0; i < 20000; ++i)
        chain << "YJID=1";
    const QString cases[] = {
        "SideName=",
        "SideName='A",
        "(SideName='A'",
        "SideName='A')",
        "Missing=1",
        "YJID>'abc'",
        "mmvsp1>'x'",
        "and",
        "YJID=1 or",
        "YJID",
        "SideName 'A'",
        "YJID=1 YJID=2",
        "YJID==1",
        "YJID=1;",
        "YJID=\"1\"",
        "(YJID=1)=(YJID=2)",
        "SideName like",
        "YJID is 5",
        "-SideName='A'",
        "[SideName='A'",
        "3abc=1",
        "(YJID>=-1) and (MQJD=1) (NGResult<>'') and (NGResult<>'X')",
        deep,
        chain.join(" and "),
        QString::fromUtf8("YJID=1 \xE2\x80\xA2"),
    };
    for (const QString &c : cases) {
        // Shortened so that a failure does not print the huge expressions in full.
        SCOPED_TRACE(c.left(60).toStdString());
        // Each case starts from a working filter that shows three of the five rows, so the effect
        // of the refusal can be seen.
        ASSERT_TRUE(data.SetFilter("SideName='A'"));
        ASSERT_TRUE(data.SetFiltered(true));
        ASSERT_EQ(data.RecordCount(), 3);
        QString error;
        EXPECT_FALSE(data.FilterIsValid(c, &error));
        EXPECT_FALSE(error.isEmpty());
        // A refused text also switches off the filter that was working, so all five rows are back.
        EXPECT_FALSE(data.SetFilter(c));
        EXPECT_FALSE(data.Filtered());
        EXPECT_EQ(data.RecordCount(), 5);
        // Filtering cannot be turned on again after the refusal: the earlier SideName='A' is not
        // kept as a fallback.
        EXPECT_FALSE(data.SetFiltered(true));
        EXPECT_FALSE(data.Filtered());
    }
}

// An empty filter text shows every row; a filter set while closed applies when the data opens.
TEST(Filter, EmptyTextAndClosedDataset)
{
    TClientDataSet data;
    MakeComponents(data);
    ASSERT_TRUE(data.SetFilter(""));
    ASSERT_TRUE(data.SetFiltered(true));
    EXPECT_EQ(data.RecordCount(), 5);
    const QByteArray packet = data.SaveToBytes();

    TClientDataSet later;
    // The dataset has no fields yet, so the names cannot be checked; the text is accepted here and
    // applied by the load.
    EXPECT_TRUE(later.SetFilter("SideName='B'"));
    EXPECT_TRUE(later.SetFiltered(true));
    ASSERT_TRUE(later.LoadFromBytes(packet));
    EXPECT_EQ(Column(later, "YJID").join(","), "3,-1");

    TClientDataSet unknownField;
    // The unknown field comes to light only when the packet is loaded. The load itself succeeds,
    // filtering is switched off and all rows show.
    unknownField.SetFilter("Nope=1");
    unknownField.SetFiltered(true);
    ASSERT_TRUE(unknownField.LoadFromBytes(packet));
    EXPECT_FALSE(unknownField.Filtered());
    EXPECT_EQ(unknownField.RecordCount(), 5);
}

// A row posted with values outside the filter leaves the view; the loop over the view ends.
TEST(Filter, PostedRowLeavesView)
{
    TClientDataSet data;
    MakeComponents(data);
    ASSERT_TRUE(data.SetFilter("mmvsp1>12.5"));
    ASSERT_TRUE(data.SetFiltered(true));
    int rounds = 0;
    data.First();
    // There is no call to Next: posting 12.5 fails the strict comparison, so the row drops out and
    // another becomes current. The limit of ten ends the loop should rows stay in the view.
    while (!data.IsEmpty() && rounds < 10) {
        data.Edit();
        data.FieldByName("mmvsp1")->SetAsFloat(12.5);
        data.Post();
        ++rounds;
    }
    // Two rows start above 12.5, with 20.0 and 25.25, so there are two rounds.
    EXPECT_EQ(rounds, 2);
    ASSERT_TRUE(data.SetFiltered(false));
    // The rows were hidden, not deleted.
    EXPECT_EQ(data.RecordCount(), 5);
    // A new row that does not pass the filter is stored but not shown.
    ASSERT_TRUE(data.SetFilter("SideName='A'"));
    ASSERT_TRUE(data.SetFiltered(true));
    // SideName is "C", so the view stays at three rows while the table grows to six.
    AddRow(data, {9, "C"});
    EXPECT_EQ(data.RecordCount(), 3);
    ASSERT_TRUE(data.SetFiltered(false));
    EXPECT_EQ(data.RecordCount(), 6);
}
