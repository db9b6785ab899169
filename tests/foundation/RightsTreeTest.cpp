// The rights tree of ActionInfo and the editing rules of the rights form.
#include "foundation/RightsTree.h"
#include "foundation/core/MessageTable.h"
#include "foundation/store/dsActionInfo.h"

#include <QStandardItemModel>
#include <gtest/gtest.h>

namespace {
using namespace RightsTree;

struct Row
{
    const char *id, *parent, *name, *chinese, *english, *programmer, *oper;
};

// Two command lists with their commands, appended out of id order.
const Row kRows[] = {
    {"2000", "0000", "Test", "测试", "Test", "Y", "Y"},
    {"1000", "0000", "File", "文件", "File", "Y", "Y"},
    {"1002", "1000", "ActFileSave", "保存", "Save", "Y", "N"},
    {"2001", "2000", "ActTestRun", "运行", "Run", "Y", "Y"},
    {"1001", "1000", "ActFileOpen", "打开", "Open", "Y", "N"},
};

void Fill(TdsActionInfo &table, std::initializer_list<Row> rows)
{
    table.CreateTable();
    for (const Row &r : rows) {
        table.Append();
        table.SetAction(QString::fromUtf8(r.id), QString::fromUtf8(r.parent), QString::fromUtf8(r.name),
                        QString::fromUtf8(r.chinese), QString::fromUtf8(r.english));
        table.SetRights(QString::fromLatin1(r.programmer), QString::fromLatin1(r.oper));
        table.Post();
    }
}

void FillDefault(TdsActionInfo &table)
{
    Fill(table, {kRows[0], kRows[1], kRows[2], kRows[3], kRows[4]});
}

// The tree as text: caption, then the children in brackets.
QString Shape(const QStandardItem *item)
{
    QString text = item->text();
    if (item->rowCount() == 0)
        return text;
    QStringList children;
    for (int i = 0; i < item->rowCount(); ++i)
        children << Shape(item->child(i));
    return text + QLatin1Char('[') + children.join(QLatin1Char(',')) + QLatin1Char(']');
}
QString Shape(const QStandardItemModel &model)
{
    QStringList top;
    for (int i = 0; i < model.rowCount(); ++i)
        top << Shape(model.item(i));
    return top.join(QLatin1Char(';'));
}

// Chinese captions in language 1, English ones in 2 and 3, each under the root "Priority" of the
// language, in id order; no tree at all in language 4.
TEST(RightsTree, FourLanguages)
{
    const struct
    {
        int language;
        const char *shape;
    } cases[] = {
        {1, "优先级[文件[打开,保存],测试[运行]]"},
        {2, "Priority[File[Open,Save],Test[Run]]"},
        {3, "優先級[File[Open,Save],Test[Run]]"},
        {4, ""},
    };
    TdsActionInfo table;
    FillDefault(table);
    for (const auto &c : cases) {
        SCOPED_TRACE(c.language);
        QStandardItemModel tree;
        tree.appendRow(new QStandardItem(QStringLiteral("stale")));
        BuildRightsTree(table, tree, c.language);
        EXPECT_EQ(Shape(tree), QString::fromUtf8(c.shape));
    }
}

// Each node carries caption #0 id; the table's own filter and position stay as they were.
TEST(RightsTree, NodesCarryTheirIdsAndTheTableIsLeftAlone)
{
    TdsActionInfo table;
    FillDefault(table);
    table.SetFilter(QStringLiteral("Operator = 'Y'"));
    table.Locate(QStringLiteral("Id"), QStringLiteral("2001"));
    QStandardItemModel tree;
    BuildRightsTree(table, tree, 2);
    const QStandardItem *root = tree.item(0);
    EXPECT_EQ(root->data(kNodeTextRole).toString(),
              QStringLiteral("Priority") + QChar(0) + QStringLiteral("0000"));
    EXPECT_EQ(NodeId(root), QStringLiteral("0000"));
    EXPECT_EQ(NodeId(root->child(0)->child(1)), QStringLiteral("1002"));
    EXPECT_EQ(Shape(tree), QStringLiteral("Priority[File[Open,Save],Test[Run]]"));
    EXPECT_EQ(table.GetFilter(), QStringLiteral("Operator = 'Y'"));
    EXPECT_EQ(table.RecordCount(), 3);
    EXPECT_EQ(table.GetFieldValue(QStringLiteral("Id")).toString(), QStringLiteral("2001"));
}

// Rows that name each other (or themselves) as parent end the descent instead of looping; an id
// with a quote is taken as a value, and a filter field the table lacks clears the tree.
TEST(RightsTree, DamagedRowsDoNotHangOrBreakTheFilter)
{
    TdsActionInfo table;
    Fill(table, {{"1000", "0000", "a", "甲", "A", "Y", "Y"},
                 {"1001", "1002", "b", "乙", "B", "Y", "Y"},
                 {"1002", "1001", "c", "丙", "C", "Y", "Y"},
                 {"0000", "0000", "d", "丁", "D", "Y", "Y"},
                 {"O'1", "1000", "e", "戊", "E", "Y", "Y"},
                 {"x", "O'1", "f", "己", "F", "Y", "Y"}});
    QStandardItemModel tree;
    BuildRightsTree(table, tree, 2);
    EXPECT_EQ(Shape(tree), QStringLiteral("Priority[D,A[E[F]]]"));

    FillRightsTree(table, tree, tree.item(0)->child(1), QStringLiteral("X"), QStringLiteral("1001"),
                   QStringLiteral("ActionCaptionEng"), QStringLiteral("Id"), QStringLiteral("ParentId"));
    EXPECT_EQ(Shape(tree), QStringLiteral("Priority[D,A[E[F],X[C[B]]]]"));

    FillRightsTree(table, tree, nullptr, QStringLiteral("R"), QStringLiteral("0000"),
                   QStringLiteral("ActionCaptionEng"), QStringLiteral("Id"), QStringLiteral("NoSuchField"));
    EXPECT_EQ(tree.rowCount(), 0);
}

QByteArray Snapshot(TdsActionInfo &table)
{
    return table.DataSet().SaveToBytes();
}

void SetRight(TdsActionInfo &table, const char *id, const char *field, const char *value)
{
    table.Locate(QStringLiteral("Id"), QString::fromLatin1(id));
    table.Edit();
    table.SetFieldValue(QString::fromLatin1(field), QString::fromLatin1(value));
    table.Post();
}

// Cancel puts every row back as it was at Edit, also edits posted on other rows meanwhile and
// appended rows; closing while editing does the same. Save keeps the edits and marks the change.
TEST(RightsEditor, CancelRestoresTheRows)
{
    const struct
    {
        const char *name;
        bool save;
        bool closeWhileEditing;
    } cases[] = {{"cancel", false, false}, {"close while editing", false, true}, {"save", true, false}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        TdsActionInfo table;
        FillDefault(table);
        const QByteArray before = Snapshot(table);
        bool changed = false;
        {
            RightsEditor editor(table);
            EXPECT_TRUE(editor.EditEnabled());
            ASSERT_TRUE(editor.Edit());
            EXPECT_TRUE(editor.GridWritable());
            EXPECT_TRUE(editor.SaveEnabled());
            EXPECT_TRUE(editor.CancelEnabled());
            EXPECT_FALSE(editor.RefreshEnabled());
            EXPECT_FALSE(editor.EditEnabled());
            SetRight(table, "1001", "Operator", "Y");
            SetRight(table, "2001", "Programmer", "N");
            table.Append();
            table.SetAction("3000", "0000", "New", "新", "New");
            table.Post();
            table.Locate(QStringLiteral("Id"), QStringLiteral("1002"));
            table.Edit();
            table.SetFieldValue(QStringLiteral("Operator"), QStringLiteral("Y"));
            if (c.save)
                editor.Save();
            else if (!c.closeWhileEditing)
                editor.Cancel();
            EXPECT_EQ(editor.Editing(), c.closeWhileEditing);
            changed = editor.Changed();
        }
        EXPECT_EQ(changed, c.save);
        EXPECT_FALSE(table.IsEditing());
        if (c.save) {
            EXPECT_NE(Snapshot(table), before);
            EXPECT_EQ(table.RecordCount(), 6);
        } else {
            EXPECT_EQ(Snapshot(table), before);
            EXPECT_EQ(table.RecordCount(), 5);
        }
    }
}

TEST(RightsEditor, EditNeedsRowsAndNodesSelectRows)
{
    TdsActionInfo empty;
    empty.CreateTable();
    RightsEditor none(empty);
    EXPECT_FALSE(none.Edit());
    EXPECT_FALSE(none.Editing());

    TdsActionInfo table;
    FillDefault(table);
    RightsEditor editor(table);
    const struct
    {
        const char *node, *row;
    } cases[] = {{"2001", "2001"}, {"0000", "2000"}, {"1002", "1002"}, {"9999", "2000"}};
    for (const auto &c : cases) {
        editor.GoToNode(QString::fromLatin1(c.node));
        EXPECT_EQ(table.GetFieldValue(QStringLiteral("Id")).toString(), QString::fromLatin1(c.row)) << c.node;
    }
}

} // namespace
