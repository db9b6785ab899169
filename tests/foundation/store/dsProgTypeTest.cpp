#include "foundation/store/dsProgType.h"
#include "foundation/store/dsActionInfo.h"
#include "foundation/store/dsUserInfo.h"

#include <gtest/gtest.h>

// ProgType: name and parent, id and sort number; SortId is a float read as an integer, half to
// even; the guards hold.
TEST(TdsProgType, AccessorsAndGuards)
{
    TdsProgType table;
    ASSERT_TRUE(table.CreateTable());
    EXPECT_EQ(table.FieldCount(), 5);
    QString name = QStringLiteral("keep"), parent, id;
    int sort = -1;
    EXPECT_FALSE(table.GetNameParent(name, parent));
    EXPECT_FALSE(table.GetIdSort(id, sort));
    EXPECT_EQ(name, QStringLiteral("keep"));
    EXPECT_FALSE(table.SetIdSort(QStringLiteral("C01"), 3));
    table.Append();
    ASSERT_TRUE(table.SetNameParent(QStringLiteral("Customer A"), QStringLiteral("0000")));
    ASSERT_TRUE(table.SetIdSort(QStringLiteral("C01"), 3));
    table.Post();
    ASSERT_TRUE(table.GetNameParent(name, parent));
    ASSERT_TRUE(table.GetIdSort(id, sort));
    EXPECT_EQ(name, QStringLiteral("Customer A"));
    EXPECT_EQ(parent, QStringLiteral("0000"));
    EXPECT_EQ(id, QStringLiteral("C01"));
    EXPECT_EQ(sort, 3);

    const struct
    {
        double stored;
        int read;
    } cases[] = {{2.5, 2}, {3.5, 4}, {7.49, 7}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.stored);
        table.Edit();
        table.DataSet().FieldByName(QStringLiteral("SortId"))->SetAsFloat(c.stored);
        table.Post();
        ASSERT_TRUE(table.GetIdSort(id, sort));
        EXPECT_EQ(sort, c.read);
    }
}

// ActionInfo rows are written by SetAction and SetRights and read back by filter and locate.
TEST(TdsActionInfo, RowsAndRightsFilter)
{
    TdsActionInfo table;
    ASSERT_TRUE(table.CreateTable());
    EXPECT_EQ(table.FieldCount(), 7);
    EXPECT_FALSE(table.SetRights(QStringLiteral("Y"), QStringLiteral("N")));
    const struct
    {
        const char *id, *name, *programmer, *oper;
    } rows[] = {
        {"0101", "ActOpen", "Y", "Y"}, {"0102", "ActSave", "Y", "N"}, {"0103", "ActRights", "N", "N"}};
    for (const auto &r : rows) {
        table.Append();
        ASSERT_TRUE(table.SetAction(QString::fromLatin1(r.id), QStringLiteral("0100"),
                                    QString::fromLatin1(r.name), QStringLiteral("打开"),
                                    QStringLiteral("Open")));
        ASSERT_TRUE(table.SetRights(QString::fromLatin1(r.programmer), QString::fromLatin1(r.oper)));
        table.Post();
    }
    ASSERT_TRUE(table.SetFilter(QStringLiteral("Operator = 'Y'")));
    EXPECT_EQ(table.RecordCount(), 1);
    ASSERT_TRUE(table.SetFilter(QStringLiteral("Programmer = 'Y'")));
    EXPECT_EQ(table.RecordCount(), 2);
    EXPECT_TRUE(table.Locate(QStringLiteral("ActionName"), QStringLiteral("ActSave")));
    EXPECT_FALSE(table.Locate(QStringLiteral("ActionName"), QStringLiteral("ActRights")));
    EXPECT_EQ(table.GetFieldValue(QStringLiteral("ActionCaption")).toString(), QStringLiteral("打开"));
}

// UserInfo holds the stored form of each user type's password as given.
TEST(TdsUserInfo, SetUserAndLocate)
{
    TdsUserInfo table;
    ASSERT_TRUE(table.CreateTable());
    EXPECT_EQ(table.FieldCount(), 2);
    EXPECT_FALSE(table.SetUser(QStringLiteral("Operator"), QString()));
    for (const char *user : {"Operator", "Programmer", "Administrator"}) {
        table.Append();
        ASSERT_TRUE(
            table.SetUser(QString::fromLatin1(user), QStringLiteral("s%1").arg(QString::fromLatin1(user))));
        table.Post();
    }
    ASSERT_TRUE(table.Locate(QStringLiteral("UserName"), QStringLiteral("Programmer")));
    EXPECT_EQ(table.GetFieldValue(QStringLiteral("Password")).toString(), QStringLiteral("sProgrammer"));
    EXPECT_EQ(table.RecordCount(), 3);
}
