/*
 * Checks how EnsureDefaults fills a component type table and renames the default types when the
 * language changes. The names come from the active language of the message table, which is shared
 * by the whole process, so the tests that compare names hold a LanguageScope around the
 * EnsureDefaults call. Rows then copies the table into a list, and the comparisons run on that
 * copy.
 */
#include "foundation/store/dsCompType.h"
#include "foundation/core/MessageTable.h"
#include "foundation/store/DM.h"

#include <gtest/gtest.h>

namespace {
// A copy of one record, independent of the table's cursor and of later changes to the table.
struct Row
{
    QString id, name, parent, preChar;
    double sortId;
};

// Walks the cursor from the first record to Eof, so the caller's position is lost afterwards. The
// reference to the data set is taken once, because its fields follow the cursor at each step.
QList<Row> Rows(TdsCompType &table)
{
    QList<Row> rows;
    const TClientDataSet &data = table.DataSet();
    for (table.First(); !table.Eof(); table.Next())
        rows.append({data.FieldByName(QStringLiteral("CompTypeId"))->AsString(),
                     data.FieldByName(QStringLiteral("CompTypeName"))->AsString(),
                     data.FieldByName(QStringLiteral("ParentTypeId"))->AsString(),
                     data.FieldByName(QStringLiteral("PreChar"))->AsString(),
                     data.FieldByName(QStringLiteral("SortId"))->AsFloat()});
    return rows;
}

// Sets the active language for the length of a block and puts the previous one back in the
// destructor. That also happens when a failed ASSERT returns early from the test, so later tests
// don't inherit the language.
class LanguageScope
{
public:
    // The old language is read in the initializer list, before the body replaces it; the other way
    // round the destructor would restore the new one.
    explicit LanguageScope(int language) : m_old(TheMessageTable().ActiveLanguage())
    {
        TheMessageTable().SetActiveLanguage(language);
    }
    ~LanguageScope() { TheMessageTable().SetActiveLanguage(m_old); }

private:
    int m_old;
};
} // namespace

// On an empty table EnsureDefaults appends the fifteen default types in order with SortId 1 to 15,
// parent "0000", their prefixes and the names of the active language.
TEST(TdsCompType, EnsureDefaultsOnEmptyTable)
{
    // This must stand before EnsureDefaults, which takes the names of the language active at the
    // time of the call.
    const LanguageScope english(2);
    TdsCompType table;
    ASSERT_TRUE(table.CreateTable());
    EXPECT_EQ(table.FieldCount(), 5);
    table.EnsureDefaults();
    const QList<Row> rows = Rows(table);
    // An ASSERT, because the loop below indexes rows 0 to 14 and would run past the end of a
    // shorter list.
    ASSERT_EQ(rows.size(), 15);
    // The order matters: the position gives the expected SortId, so ChipC at index 2 must have
    // SortId 3. Prefixes may repeat, as RN does for U4 to U8, so only the id identifies a type.
    const struct
    {
        const char *id, *preChar, *name;
    } expected[] = {
        {"FreeFrame", "F", "Single frame"},
        {"FreeFrameS", "S", "frame with silk"},
        {"ChipC", "C", "capacitance"},
        {"ChipR", "R", "resistance"},
        {"ChipP", "P", "diode"},
        {"U3", "Q", "dynatron"},
        {"U13", "QN", "quadrode"},
        {"U4", "RN", "4 pin component"},
        {"U5", "RN", "5 pin component"},
        {"U6", "RN", "6 pin component"},
        {"U8", "RN", "8 pin component"},
        {"SOP", "IC", "SOP"},
        {"QFP", "IC", "QFP"},
        {"IcCross", "IC", "IC right-angle"},
        {"IcSide", "IC", "IC edges"},
    };
    for (int i = 0; i < 15; ++i) {
        SCOPED_TRACE(expected[i].id);
        EXPECT_EQ(rows[i].id, QString::fromLatin1(expected[i].id));
        EXPECT_EQ(rows[i].preChar, QString::fromLatin1(expected[i].preChar));
        EXPECT_EQ(rows[i].name, QString::fromLatin1(expected[i].name));
        EXPECT_EQ(rows[i].parent, QStringLiteral("0000"));
        EXPECT_EQ(rows[i].sortId, i + 1);
    }
}

// A row "chipc" is the default ChipC (id compared without regard to case): it is renamed, keeps its
// other fields, and no second ChipC is appended. User-defined types stay as they are.
TEST(TdsCompType, EnsureDefaultsRenamesExistingRowIgnoringCase)
{
    TdsCompType table;
    ASSERT_TRUE(table.CreateTable());
    // Parent, prefix and SortId all differ from the defaults of ChipC ("0000", "C" and 3), so
    // overwriting any of them would show.
    table.Append();
    ASSERT_TRUE(table.SetRow(QStringLiteral("chipc"), QStringLiteral("old"), QStringLiteral("X1"),
                             QStringLiteral("CC"), 42));
    table.Post();
    table.Append();
    ASSERT_TRUE(table.SetRow(QStringLiteral("MyType"), QStringLiteral("mine"), QStringLiteral("0000"),
                             QStringLiteral("M"), 99));
    table.Post();
    {
        const LanguageScope english(2);
        table.EnsureDefaults();
    }
    QList<Row> rows = Rows(table);
    // The two rows from above plus the fourteen defaults other than ChipC, which was found as
    // "chipc".
    ASSERT_EQ(rows.size(), 16);
    int chipRows = 0;
    for (const Row &row : rows) {
        if (row.id.compare(QStringLiteral("ChipC"), Qt::CaseInsensitive) == 0) {
            ++chipRows;
            // The match ignores case, but the stored id keeps its own spelling.
            EXPECT_EQ(row.id, QStringLiteral("chipc"));
            EXPECT_EQ(row.name, QStringLiteral("capacitance"));
            EXPECT_EQ(row.parent, QStringLiteral("X1"));
            EXPECT_EQ(row.preChar, QStringLiteral("CC"));
            EXPECT_EQ(row.sortId, 42);
        }
        if (row.id == QStringLiteral("MyType")) {
            EXPECT_EQ(row.name, QStringLiteral("mine"));
        }
    }
    EXPECT_EQ(chipRows, 1);

    // A language switch renames the defaults again and appends nothing.
    {
        const LanguageScope chinese(1);
        table.EnsureDefaults();
    }
    rows = Rows(table);
    // All fifteen defaults are present by now, so the second call finds each of them and the count
    // stays at 16.
    ASSERT_EQ(rows.size(), 16);
    for (const Row &row : rows) {
        if (row.id == QStringLiteral("FreeFrame")) {
            // The expected name is looked up with language 1 given explicitly, since the scope
            // above has already restored the previous language.
            EXPECT_EQ(row.name, TheMessageTable().Text(QStringLiteral("S3042"), 1));
        }
        if (row.id == QStringLiteral("MyType")) {
            EXPECT_EQ(row.name, QStringLiteral("mine"));
        }
    }
}

// EnsureDefaults on a closed table does nothing; SetRow writes only while editing.
TEST(TdsCompType, ClosedTableAndSetRowGuard)
{
    TdsCompType table;
    // Called before CreateTable: the call must neither fail nor open the table.
    table.EnsureDefaults();
    EXPECT_FALSE(table.Active());
    ASSERT_TRUE(table.CreateTable());
    // The table is open now but has no row in edit or insert state, so SetRow returns false and
    // adds no row by itself.
    EXPECT_FALSE(table.SetRow(QStringLiteral("A"), QStringLiteral("a"), QStringLiteral("0000"),
                              QStringLiteral("A"), 1));
    EXPECT_EQ(table.RecordCount(), 0);
}
