/*
 * Checks the counters that hold the highest number in use for each name prefix, kept apart under
 * the table names "BZ" for standards and "COMP" for components. The table tests fill three tables
 * (standards, component types, components), hand them to Build and read the counters back by table
 * name and prefix. Build takes all three at once, so a test that is about one of them still
 * creates the others empty. The two name parsers are also tested alone, on plain strings.
 */
#include "foundation/store/dsNameMaxID.h"
#include "foundation/store/DM.h"
#include "foundation/store/TableAccess.h"
#include "foundation/store/dsCompType.h"
#include "foundation/store/dsNcCompM.h"

#include <gtest/gtest.h>

#include <vector>

namespace {
// A standards table of the program file's layout with the given standard names.
void MakeStandards(TDataSetRW &standards, const QStringList &names)
{
    TClientDataSet data;
    // The definitions have to be in place before CreateDataSet, which makes the columns from them.
    data.FieldDefs() = TheDM().CDSStandardM.FieldDefs();
    ASSERT_TRUE(data.CreateDataSet());
    int id = 1;
    for (const QString &name : names) {
        data.Append();
        data.FieldByName(QStringLiteral("StandardId"))->SetAsInteger(id++);
        // A null QString leaves CompName unset, which is how a test gets a row with no name at
        // all; the row still takes its own StandardId.
        if (!name.isNull())
            data.FieldByName(QStringLiteral("CompName"))->SetAsString(name);
        data.Post();
    }
    // A failed ASSERT returns from this helper only, so the calling test carries on with the
    // failure recorded. The macro also needs a function returning void, hence the table is filled
    // through a reference.
    ASSERT_TRUE(standards.LoadFromClientDataSet(data));
}

struct TypeRow
{
    const char *id;
    const char *preChar;
};

// An empty list still creates the table, so Build then gets a table with no rows rather than one
// that was never made.
void MakeTypes(TdsCompType &types, const std::vector<TypeRow> &rows)
{
    ASSERT_TRUE(types.CreateTable());
    for (const TypeRow &row : rows) {
        types.Append();
        ASSERT_TRUE(types.SetRow(QString::fromLatin1(row.id), QString::fromLatin1(row.id), QString(),
                                 QString::fromLatin1(row.preChar), 1));
        ASSERT_TRUE(types.Post());
    }
}

struct CompRow
{
    // Chosen by the test, not counted up, so rows can be inserted out of YJID order.
    int yjid;
    const char *type;
    const char *name;
};

void MakeComponents(TdsNcCompM &components, const std::vector<CompRow> &rows)
{
    ASSERT_TRUE(components.CreateTable());
    for (const CompRow &row : rows) {
        components.Append();
        ASSERT_TRUE(components.SetYJID(row.yjid));
        ASSERT_TRUE(components.SetCompTypeID(QString::fromLatin1(row.type)));
        // The one string fills both the component name and the location. Size 10 by 10 and angle 0
        // are filler that no counter check reads.
        ASSERT_TRUE(components.SetSizeAngleName(10, 10, 0, QString::fromLatin1(row.name),
                                                QString::fromLatin1(row.name)));
        ASSERT_TRUE(components.Post());
    }
}

// A missing counter and a counter at 0 both come back as 0 here; use HasRow where the difference
// matters.
int Counter(TdsNameMaxID &counters, const char *table, const QString &prefix)
{
    // Starts at -1, so a 0 in the result was written by GetMaxID and is not a leftover.
    int maxId = -1;
    EXPECT_TRUE(counters.GetMaxID(QString::fromLatin1(table), prefix, maxId));
    return maxId;
}

bool HasRow(TdsNameMaxID &counters, const char *table, const QString &prefix)
{
    // The values in the list must stand in the same order as the field names in the key string.
    return counters.Locate(QStringLiteral("TableName;NameID"),
                           QVariantList{QString::fromLatin1(table), prefix});
}
} // namespace

// The prefix of a standard name and the number in the three characters after the prefix and one
// separator character (QA-5: prefix Q, separator A, no digits in "-5").
TEST(NameMaxID, StandardNameParser)
{
    // S-1234 gives 123, as only three characters are read after the separator. R01005-12a gives
    // 12, as the digits end at the letter, and L_x1 gives 0, as the x comes first. ICX uses up its
    // X as the separator and has no number left. The prefix keeps its case, so r0603-012 gives
    // r0603.
    const struct
    {
        const char *name;
        bool parsed;
        const char *prefix;
        int number;
    } cases[] = {
        {"R0603-007", true, "R0603", 7},
        {"r0603-012", true, "r0603", 12},
        {"F-3", true, "F", 3},
        {"F", true, "F", 0},
        {"QA-5", true, "Q", 0},
        {"QN-05", true, "QN", 5},
        {"RX-01", false, "", 0},
        {"ICX", true, "IC", 0},
        {"IC-100", true, "IC", 100},
        {"RN-2", true, "RN", 2},
        {"C01005-9", true, "C01005", 9},
        {"R01005-12a", true, "R01005", 12},
        {"S-1234", true, "S", 123},
        {"L_x1", true, "L", 0},
        {"Z-1", false, "", 0},
        {"", false, "", 0},
        {"P", true, "P", 0},
        {"R1206", true, "R1206", 0},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // Both outputs start at values no case expects, so a parsed name has to write them. For a
        // refused name only the return value is checked.
        QString prefix = QStringLiteral("keep");
        int number = -1;
        EXPECT_EQ(ParseStandardName(QString::fromLatin1(c.name), prefix, number), c.parsed);
        if (c.parsed) {
            EXPECT_EQ(prefix, QString::fromLatin1(c.prefix));
            EXPECT_EQ(number, c.number);
        }
    }
}

// Building from the standards gives one BZ counter per prefix at the highest number in use; a name
// without a number raises its prefix with 0 and leaves a higher counter alone.
TEST(NameMaxID, BuildStandardCounters)
{
    TDataSetRW standards;
    MakeStandards(standards,
                  {QStringLiteral("R0603-007"), QStringLiteral("r0603-012"), QStringLiteral("F-3"),
                   QStringLiteral("F"), QStringLiteral("QA-5"), QStringLiteral("QN-05"),
                   QStringLiteral("RX-01"), QStringLiteral("ICX"), QStringLiteral("IC-100"), QString()});
    TdsCompType types;
    MakeTypes(types, {});
    TdsNcCompM components;
    MakeComponents(components, {});
    TdsNameMaxID counters;
    counters.Build(standards, types, components);

    // F-3 sets F to 3 and the bare F then raises it with 0, so 3 stays. For IC the order is the
    // other way round: ICX gives 0, then IC-100 lifts it to 100. R0603 and r0603 are separate
    // counters.
    const struct
    {
        const char *prefix;
        int expected;
    } cases[] = {{"R0603", 7}, {"r0603", 12}, {"F", 3}, {"Q", 0}, {"QN", 5}, {"IC", 100}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.prefix);
        EXPECT_EQ(Counter(counters, "BZ", QString::fromLatin1(c.prefix)), c.expected);
    }
    // RX-01 is refused by the parser, so it must leave no row, neither under RX nor under the
    // shorter R. Counter could not show this, since it reads 0 either way.
    EXPECT_FALSE(HasRow(counters, "BZ", QStringLiteral("RX")));
    EXPECT_FALSE(HasRow(counters, "BZ", QStringLiteral("R")));
}

// The component counter of a prefix is the largest number any component name of its types ends
// with, so a CAD name such as R105 next to R0100 is not handed out again.
TEST(NameMaxID, BuildComponentCounters)
{
    // In "second R type" the types RES and RARR share the prefix R, so 3 and 40 meet in one
    // counter and 40 wins. In "other type ignored" the 900 belongs to CAP, whose prefix is C, and
    // must not reach R.
    const struct
    {
        const char *label;
        std::vector<CompRow> components;
        int expectedR;
    } cases[] = {
        {"pattern names", {{1, "RES", "R0012"}, {2, "RES", "R0100"}}, 100},
        {"CAD name after", {{1, "RES", "R0100"}, {2, "RES", "R105"}}, 105},
        {"other type ignored", {{1, "RES", "R0007"}, {2, "CAP", "C0900"}}, 7},
        {"second R type", {{1, "RES", "R0003"}, {2, "RARR", "R0040"}}, 40},
        {"no digits at end", {{1, "RES", "R12A"}}, 0},
        {"none", {}, 0},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.label);
        TDataSetRW standards;
        MakeStandards(standards, {});
        TdsCompType types;
        MakeTypes(types, {{"RES", "R"}, {"RARR", "R"}, {"CAP", "C"}, {"QQ", "Q"}});
        TdsNcCompM components;
        MakeComponents(components, c.components);
        TdsNameMaxID counters;
        counters.Build(standards, types, components);
        EXPECT_EQ(Counter(counters, "COMP", QStringLiteral("R")), c.expectedR);
        // Every component prefix gets its row, with 0 where no type has that prefix.
        for (const char *prefix : {"F", "S", "R", "C", "L", "RN", "Q", "QN", "P", "IC"})
            EXPECT_TRUE(HasRow(counters, "COMP", QString::fromLatin1(prefix))) << prefix;
        // RN begins with R but is a prefix of its own with no type here, so the numbers of the R
        // names must not show up in it.
        EXPECT_EQ(Counter(counters, "COMP", QStringLiteral("RN")), 0);
    }
}

// After a build the filters of both tables are off and the components are ordered by YJID.
TEST(NameMaxID, BuildLeavesTablesUnfilteredInYjidOrder)
{
    TDataSetRW standards;
    MakeStandards(standards, {QStringLiteral("C0402-004")});
    TdsCompType types;
    MakeTypes(types, {{"RES", "R"}, {"CAP", "C"}});
    // The filters set before the build hide the RES type and its components. If Build read through
    // them, the R counter would be 0 instead of the 2 expected below.
    ASSERT_TRUE(types.SetFilter(QStringLiteral("PreChar='C'")));
    TdsNcCompM components;
    // Inserted as 30, 10, 20, so the 10, 20, 30 read at the end cannot be plain insertion order.
    MakeComponents(components, {{30, "RES", "R0002"}, {10, "CAP", "C0005"}, {20, "RES", "R0001"}});
    ASSERT_TRUE(components.SetFilter(QStringLiteral("CompTypeId='CAP'")));
    ASSERT_TRUE(components.SetIndexFieldNames(QStringLiteral("CompName")));

    TdsNameMaxID counters;
    counters.Build(standards, types, components);
    EXPECT_EQ(Counter(counters, "COMP", QStringLiteral("R")), 2);
    EXPECT_EQ(Counter(counters, "COMP", QStringLiteral("C")), 5);
    EXPECT_EQ(Counter(counters, "BZ", QStringLiteral("C0402")), 4);

    EXPECT_TRUE(types.GetFilter().isEmpty());
    EXPECT_EQ(types.RecordCount(), 2);
    EXPECT_TRUE(components.GetFilter().isEmpty());
    EXPECT_EQ(components.DataSet().IndexFieldNames(), QStringLiteral("YJID"));
    std::vector<int> order;
    for (components.First(); !components.Eof(); components.Next()) {
        int yjid = 0;
        components.GetYJID(yjid);
        order.push_back(yjid);
    }
    EXPECT_EQ(order, (std::vector<int>{10, 20, 30}));
}

// A component type id that holds a quote is compared as plain text, not read as part of a filter.
TEST(NameMaxID, QuotedTypeIdIsPlainText)
{
    TDataSetRW standards;
    MakeStandards(standards, {});
    TdsCompType types;
    // Pasted between quotes in a filter, this id would read CompTypeId='R' or '1'='1', which is
    // true for every row. The R counter would then pick up 777 from the CAP component instead of
    // 9.
    MakeTypes(types, {{"R' or '1'='1", "R"}, {"CAP", "C"}});
    TdsNcCompM components;
    MakeComponents(components, {{1, "R' or '1'='1", "R0009"}, {2, "CAP", "C0777"}});
    TdsNameMaxID counters;
    counters.Build(standards, types, components);
    EXPECT_EQ(Counter(counters, "COMP", QStringLiteral("R")), 9);
    EXPECT_EQ(Counter(counters, "COMP", QStringLiteral("C")), 777);
}

// A missing counter reads 0; raising only ever increases a counter; keys match exactly.
TEST(NameMaxID, GetAndRaise)
{
    TDataSetRW standards;
    MakeStandards(standards, {});
    TdsCompType types;
    MakeTypes(types, {});
    TdsNcCompM components;
    MakeComponents(components, {});
    TdsNameMaxID counters;
    counters.Build(standards, types, components);

    EXPECT_EQ(Counter(counters, "BZ", QStringLiteral("F")), 0);
    EXPECT_TRUE(counters.RaiseMaxID(QStringLiteral("BZ"), QStringLiteral("F"), 5));
    // Raising to a lower number changes nothing but still counts as success.
    EXPECT_TRUE(counters.RaiseMaxID(QStringLiteral("BZ"), QStringLiteral("F"), 3));
    EXPECT_EQ(Counter(counters, "BZ", QStringLiteral("F")), 5);
    EXPECT_EQ(Counter(counters, "BZ", QStringLiteral("f")), 0);
    EXPECT_EQ(Counter(counters, "COMP", QStringLiteral("F")), 0);
    // Raising a missing counter to 0 still adds its row, which HasRow shows and the value alone
    // would not.
    EXPECT_TRUE(counters.RaiseMaxID(QStringLiteral("BZ"), QStringLiteral("r0603"), 0));
    EXPECT_TRUE(HasRow(counters, "BZ", QStringLiteral("r0603")));
    EXPECT_EQ(Counter(counters, "BZ", QStringLiteral("r0603")), 0);
}

// The number a component name ends with.
TEST(NameMaxID, CompNameNumber)
{
    // Unlike the standard name parser, this one needs no separator and has no three-digit limit:
    // it takes the whole run of digits at the end, so 0042 gives 42 and R12A gives 0. A run too
    // long for an int stops at 2147483647 instead of wrapping.
    const struct
    {
        const char *name;
        int expected;
    } cases[] = {{"R0100", 100},
                 {"R105", 105},
                 {"RN0012", 12},
                 {"R12A", 0},
                 {"", 0},
                 {"0042", 42},
                 {"R99999999999999", 2147483647}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(CompNameNumber(QString::fromLatin1(c.name)), c.expected);
    }
}
