// The operator file Operator.cds: loading, older layouts, damaged files and the editor's commands.
#include "foundation/OperatorList.h"
#include "foundation/PasswordStore.h"
#include "tests/support/TempFolder.h"

#include <QDir>
#include <gtest/gtest.h>

namespace {

// A file in the old layout (Psw of 30 characters) loads into the current one with its rows, and a
// stored password written afterwards survives a save whole.
TEST(OperatorList, OldLayoutIsWidened)
{
    TempFolder dir;
    const QString file = dir.file(QStringLiteral("Operator.cds"));
    {
        // The old table lives in its own block and is gone before the load, so whatever the load
        // sees must come from the file.
        TClientDataSet old;
        old.FieldDefs().Add(QStringLiteral("OperID"), ftString, 30);
        old.FieldDefs().Add(QStringLiteral("GroupID"), ftInteger);
        old.FieldDefs().Add(QStringLiteral("Psw"), ftString, 30);
        ASSERT_TRUE(old.CreateDataSet());
        old.Append();
        old.FieldByName(QStringLiteral("OperID"))->SetAsString(QStringLiteral("Zhang"));
        old.FieldByName(QStringLiteral("GroupID"))->SetValue(1);
        old.Post();
        ASSERT_TRUE(old.SaveToFile(file));
    }
    TdsOperator operators;
    ASSERT_TRUE(operators.LoadOperators(file));
    ASSERT_EQ(operators.RecordCount(), 1);
    EXPECT_EQ(operators.GetFieldValue(QStringLiteral("GroupID")).toInt(), 1);
    // The stored form is a libsodium hash string, longer than 30 characters even for a two-letter
    // password. A Psw field left at its old width would have no room for it, and the last
    // comparison would fail.
    const QString stored = PasswordStore::ScramblePassword(QStringLiteral("pw"));
    // The row must be in edit state before a field is set. No Post follows, so the comparison
    // after reloading also proves that SaveOperators writes out a pending edit.
    operators.Edit();
    operators.SetFieldValue(QStringLiteral("Psw"), stored);
    ASSERT_TRUE(operators.SaveOperators(file));
    TdsOperator back;
    ASSERT_TRUE(back.LoadOperators(file));
    EXPECT_EQ(back.GetFieldValue(QStringLiteral("Psw")).toString(), stored);
}

// A missing file is an empty list; a damaged one too, and it is kept aside by the next save
// instead of being overwritten.
TEST(OperatorList, MissingAndDamagedFiles)
{
    TempFolder dir;
    const QString file = dir.file(QStringLiteral("Operator.cds"));
    TdsOperator operators;
    // Nothing has been written to the folder yet. The load still succeeds and leaves an open
    // table, so a caller can append without creating one first.
    EXPECT_TRUE(operators.LoadOperators(file));
    EXPECT_TRUE(operators.Active());
    EXPECT_EQ(operators.RecordCount(), 0);

    const QByteArray damaged("not a data packet at all");
    dir.write(QStringLiteral("Operator.cds"), damaged);
    QString error;
    // The same object is loaded again. False and an error text report the damage, yet the table
    // must end up open and empty, just as for a missing file.
    EXPECT_FALSE(operators.LoadOperators(file, &error));
    EXPECT_FALSE(error.isEmpty());
    EXPECT_TRUE(operators.Active());
    EXPECT_EQ(operators.RecordCount(), 0);
    // This is the first save after the failed load. It has to move the damaged bytes to a new name
    // before the list takes over Operator.cds.
    operators.Append();
    operators.SetFieldValue(QStringLiteral("OperID"), QStringLiteral("Li"));
    ASSERT_TRUE(operators.SaveOperators(file));
    const QStringList aside = QDir(dir.path()).entryList({QStringLiteral("Operator.cds.unreadable-*")});
    // Exactly one copy is expected, and it must equal the damaged content byte for byte.
    ASSERT_EQ(aside.size(), 1);
    EXPECT_EQ(ReadAll(dir.file(aside.first())), damaged);
    TdsOperator back;
    ASSERT_TRUE(back.LoadOperators(file));
    EXPECT_EQ(back.RecordCount(), 1);
}

// A packet without the operator fields loads with them added, so readers never meet a missing field.
TEST(OperatorList, ForeignLayoutGetsTheFields)
{
    TempFolder dir;
    const QString file = dir.file(QStringLiteral("Operator.cds"));
    // The packet is valid but shares no field with the operator layout, so it must load as a
    // success and not as damage.
    TClientDataSet other;
    other.FieldDefs().Add(QStringLiteral("Name"), ftString, 10);
    ASSERT_TRUE(other.CreateDataSet());
    other.Append();
    other.Post();
    ASSERT_TRUE(other.SaveToFile(file));
    TdsOperator operators;
    ASSERT_TRUE(operators.LoadOperators(file));
    for (const char *field : {"OperID", "GroupID", "Psw"})
        EXPECT_TRUE(operators.FieldExists(QString::fromLatin1(field))) << field;
}

// One table is walked through its states, and the five command flags are compared after each step.
TEST(OperatorList, CommandsFollowTheTableState)
{
    TdsOperator operators;
    // The order of the cases matters: each step acts on the table the previous one left. Post, for
    // example, needs the row that "inserting" appended, and Edit needs that row posted.
    const struct
    {
        const char *state;
        std::function<void()> step;
        // The flags are given by position, in the order OperatorCommands declares its members, so
        // reordering that struct changes what these rows mean.
        OperatorCommands expected;
    } cases[] = {
        {"closed", [] {}, {false, false, false, false, false}},
        {"empty", [&] { operators.CreateTable(); }, {true, false, false, true, false}},
        {"inserting", [&] { operators.Append(); }, {false, false, true, true, false}},
        {"one row", [&] { operators.Post(); }, {true, true, false, true, true}},
        {"editing", [&] { operators.Edit(); }, {true, false, true, true, true}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.state);
        c.step();
        const OperatorCommands got = OperatorCommandState(operators);
        EXPECT_EQ(got.add, c.expected.add);
        EXPECT_EQ(got.edit, c.expected.edit);
        EXPECT_EQ(got.cancel, c.expected.cancel);
        EXPECT_EQ(got.save, c.expected.save);
        EXPECT_EQ(got.remove, c.expected.remove);
    }
}

// Groups 0 to 2 have names that depend on the language number; in these rows 1 gives Chinese and
// 2, 3 and 4 give English. An unknown group comes back as its number, so 7 gives "7".
TEST(OperatorList, GroupNames)
{
    const struct
    {
        int group, language;
        const char *name;
    } cases[] = {{0, 1, "操作员"},     {1, 1, "编程员"},        {2, 1, "管理员"}, {0, 2, "Operator"},
                 {1, 3, "Programmer"}, {2, 4, "Administrator"}, {7, 2, "7"}};
    for (const auto &c : cases)
        EXPECT_EQ(GroupName(c.group, c.language), QString::fromUtf8(c.name)) << c.group << " " << c.language;
}

} // namespace
