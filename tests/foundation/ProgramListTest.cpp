// Adding programs to the program list through the helper object.
#include "foundation/ProgramList.h"

#include "foundation/PublicFunc.h"
#include "foundation/StartupData.h"
#include "foundation/core/DateTime.h"
#include "foundation/core/Paths.h"
#include "foundation/store/dsProgList.h"
#include "tests/support/TempFolder.h"

#include <QDateTime>
#include <QDir>

#include <gtest/gtest.h>

namespace {

// Gives each test an open, empty global program list and points the application path at a
// temporary folder. Both are process-wide globals, so these tests cannot run in parallel threads.
class ProgramListTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_savedAppPath = gAppPath;
        gAppPath = m_dir.path();
        // Frees any list still held by the global pointer before the next line overwrites it,
        // which would otherwise leak it.
        FreeTableObjects();
        gdsProgList = new TdsProgList();
        // If this fails, GoogleTest skips the test body but still runs TearDown, so the globals
        // are restored.
        ASSERT_TRUE(gdsProgList->CreateTable());
    }
    void TearDown() override
    {
        FreeTableObjects();
        gAppPath = m_savedAppPath;
    }

    // Writes straight to the table, not through AddProgramToList. Type C00 and creator admin
    // differ from what the tests pass to that call, so its effect on a row can be told apart. The
    // ASSERT leaves only this helper; the calling test goes on.
    void AddRow(int progId, const char *name)
    {
        gdsProgList->Append();
        gdsProgList->SetProgID(progId);
        gdsProgList->SetProgram(QString::fromLatin1(name), QStringLiteral("C00"), QStringLiteral("admin"),
                                1.0, 1.0);
        ASSERT_TRUE(gdsProgList->Post());
    }

    TempFolder m_dir;

private:
    QString m_savedAppPath;
};

} // namespace

// A new name gets ProgID one above the highest (1 in an empty list), its type and memo, an empty
// CreatedBy and both dates now; the list is not written to disk.
TEST_F(ProgramListTest, AddsRowWithNextId)
{
    const struct
    {
        const char *name;
        // Rows are added in this order. In "highest not last" the IDs 5 and 2 must give 6;
        // counting rows or taking the last ID plus one would give 3.
        std::vector<std::pair<int, const char *>> rows;
        int progId;
    } cases[] = {
        {"empty list", {}, 1},
        {"ids in order", {{1, "A"}, {2, "B"}}, 3},
        {"highest not last", {{5, "A"}, {2, "B"}}, 6},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // The cases share one list. Without this, NewBoard from the previous case would already be
        // listed and nothing would be added.
        gdsProgList->EmptyTable();
        for (const auto &row : c.rows)
            AddRow(row.first, row.second);
        // The one-second margin on each side keeps rounding in the date conversion from failing
        // the range check below.
        const TDateTime before = DateTimeFromQt(QDateTime::currentDateTime().addSecs(-1));
        gPublicFunc.AddProgramToList(QStringLiteral("NewBoard"), QStringLiteral("/ignored/path.Dat"),
                                     QStringLiteral("C07"), QStringLiteral("memo text"));
        const TDateTime after = DateTimeFromQt(QDateTime::currentDateTime().addSecs(1));

        ASSERT_EQ(gdsProgList->RecordCount(), static_cast<int>(c.rows.size()) + 1);
        // Locate also makes the found row current, and the reads below depend on that.
        ASSERT_TRUE(gdsProgList->Locate(QStringLiteral("ProgName"), QStringLiteral("NewBoard")));
        int progId = 0;
        ASSERT_TRUE(gdsProgList->GetProgID(progId));
        EXPECT_EQ(progId, c.progId);
        EXPECT_EQ(gdsProgList->GetFieldValue(QStringLiteral("ProgTypeId")).toString(), QStringLiteral("C07"));
        EXPECT_EQ(gdsProgList->GetFieldValue(QStringLiteral("Memo")).toString(), QStringLiteral("memo text"));
        // A null would pass here too, since it converts to an empty string; the path on the next
        // line must really be null.
        EXPECT_EQ(gdsProgList->GetFieldValue(QStringLiteral("CreatedBy")).toString(), QString());
        EXPECT_TRUE(gdsProgList->GetFieldValue(QStringLiteral("AppFilePath")).isNull());
        for (const char *field : {"CreatedDate", "LastOpenDate"}) {
            const double when = gdsProgList->GetFieldValue(QString::fromLatin1(field)).toDouble();
            EXPECT_GE(when, before) << field;
            EXPECT_LE(when, after) << field;
        }
        // The new row must be posted, not left pending for the caller.
        EXPECT_FALSE(gdsProgList->IsEditing());
    }
    EXPECT_TRUE(QDir(m_dir.path()).entryList(QDir::Files).isEmpty());
}

// A name already listed, in any letter case, adds nothing and changes nothing.
TEST_F(ProgramListTest, ListedNameAddsNothing)
{
    AddRow(4, "Board1");
    // The list is not reset between spellings, so the count must stay at 1 throughout.
    for (const char *name : {"Board1", "BOARD1", "board1"}) {
        SCOPED_TRACE(name);
        gPublicFunc.AddProgramToList(QString::fromLatin1(name), QString(), QStringLiteral("C99"),
                                     QStringLiteral("x"));
        ASSERT_EQ(gdsProgList->RecordCount(), 1);
        gdsProgList->First();
        // C00 and admin come from AddRow, while the call passes C99, so an update in place would
        // show up here.
        EXPECT_EQ(gdsProgList->GetFieldValue(QStringLiteral("ProgTypeId")).toString(), QStringLiteral("C00"));
        EXPECT_EQ(gdsProgList->GetFieldValue(QStringLiteral("CreatedBy")).toString(),
                  QStringLiteral("admin"));
    }
}

// Without an open list nothing happens.
TEST_F(ProgramListTest, NoListNoRow)
{
    // A list can be absent in two ways: closed, or not there at all. The call must neither reopen
    // the first nor create the second.
    gdsProgList->Close();
    gPublicFunc.AddProgramToList(QStringLiteral("Board1"), QString(), QStringLiteral("C01"), QString());
    EXPECT_FALSE(gdsProgList->Active());
    // This leaves the global pointer null, so the next call must check it before use. TearDown
    // then frees again, which has to work with no list.
    FreeTableObjects();
    gPublicFunc.AddProgramToList(QStringLiteral("Board1"), QString(), QStringLiteral("C01"), QString());
    EXPECT_EQ(gdsProgList, nullptr);
}
