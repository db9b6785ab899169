/*
 * Builds the tree of rights from a parent-and-child table and guards the editing of that table
 * with a full copy to fall back on. BuildRightsTree sorts a private copy by Id and hands it to
 * FillRightsTree, whose recursive helper FillLevel adds one node and then filters a further copy
 * for its children. Each node carries its id in its data, which NodeId reads back and GoToNode
 * turns into a row of the table. RightsEditor takes its copy in Edit and drops it again in Save or
 * Cancel.
 */
#include "foundation/RightsTree.h"

#include "foundation/PublicFunc.h"
#include "foundation/core/MessageTable.h"
#include "foundation/store/dsActionInfo.h"
#include "platform/dataset/ClientDataSet.h"
#include "platform/dataset/FilterExpression.h"

#include <QLoggingCategory>
#include <QStandardItemModel>
#include <QStringList>

Q_DECLARE_LOGGING_CATEGORY(lcLogin)

namespace RightsTree {
namespace {
// BuildRightsTree makes the node for this id itself, and GoToNode goes to the first row for it
// without a lookup.
const QString kRootId = QStringLiteral("0000");

// One level of the tree; false when the filter was rejected (the caller clears the model).
bool FillLevel(const TClientDataSet &source, QStandardItemModel &tree, QStandardItem *parent,
               const QString &caption, const QString &id, const QString &captionField, const QString &idField,
               const QString &parentField, QStringList &path)
{
    auto *node = new QStandardItem(caption);
    node->setData(caption + QChar(0) + id, kNodeTextRole);
    node->setEditable(false);
    if (parent)
        parent->appendRow(node);
    else
        tree.appendRow(node);
    // The node is already in the tree at this point, so a repeated id shows up once more as a
    // leaf. With A under B and B under A, the descent runs A, B, A and stops there. Nothing was
    // pushed yet, so nothing is popped.
    if (path.contains(id))
        return true;
    path.push_back(id);

    TClientDataSet copy;
    copy.CopyDataFrom(source);
    if (!copy.Active() || !copy.SetIndexFieldNames(source.IndexFieldNames()))
        return false;
    copy.SetFilter(parentField + QStringLiteral(" = ") + FilterLiteral(id));
    if (!copy.SetFiltered(true))
        return false;
    const TField *captionAt = copy.FindField(captionField);
    const TField *idAt = copy.FindField(idField);
    if (!captionAt || !idAt)
        return false;
    for (copy.First(); !copy.Eof(); copy.Next()) {
        if (!FillLevel(copy, tree, node, copy.FieldByName(captionField)->AsString(),
                       copy.FieldByName(idField)->AsString(), captionField, idField, parentField, path))
            return false;
    }
    // The path holds the current branch only, so an id may still be expanded again in another
    // branch.
    path.pop_back();
    return true;
}
} // namespace

void FillRightsTree(const TDataSetRW &table, QStandardItemModel &tree, QStandardItem *parent,
                    const QString &caption, const QString &id, const QString &captionField,
                    const QString &idField, const QString &parentField)
{
    QStringList path;
    for (QStandardItem *up = parent; up; up = up->parent())
        path.push_front(NodeId(up));
    try {
        if (FillLevel(table.DataSet(), tree, parent, caption, id, captionField, idField, parentField, path))
            return;
    } catch (const EDatabaseError &error) {
        qCWarning(lcLogin) << "Rights tree not built:" << error.what();
    }
    tree.clear();
}

QString CaptionFieldOfLanguage(int language)
{
    switch (language) {
    case 2:
    case 3:
        return QStringLiteral("ActionCaptionEng");
    case 4:
        return QString();
    default:
        return QStringLiteral("ActionCaption");
    }
}

void BuildRightsTree(const TDataSetRW &actionInfo, QStandardItemModel &tree, int language)
{
    tree.clear();
    const QString captionField = CaptionFieldOfLanguage(language);
    if (captionField.isEmpty() || !actionInfo.Active())
        return;
    TDataSetRW sorted;
    sorted.DataSet().CopyDataFrom(actionInfo.DataSet());
    sorted.DataSet().SetIndexFieldNames(QStringLiteral("Id"));
    FillRightsTree(sorted, tree, nullptr, TheMessageTable().Text(QStringLiteral("S2188"), language), kRootId,
                   captionField, QStringLiteral("Id"), QStringLiteral("ParentId"));
}

QString NodeId(const QStandardItem *item)
{
    if (!item)
        return QString();
    QString id, caption;
    gPublicFunc.SplitTreeNodeText(item->data(kNodeTextRole).toString(), id, caption);
    return id;
}

RightsEditor::RightsEditor(TdsActionInfo &actionInfo) : m_table(actionInfo)
{
}

RightsEditor::~RightsEditor()
{
    // Cancel writes to the table, so the table must outlive the editor.
    if (m_editing)
        Cancel();
}

bool RightsEditor::Edit()
{
    if (m_editing || !m_table.HasRecords())
        return false;
    m_copy = std::make_unique<TClientDataSet>();
    m_copy->CopyDataFrom(m_table.DataSet());
    m_table.Edit();
    m_editing = true;
    return true;
}

void RightsEditor::Save()
{
    if (!m_editing)
        return;
    // A row still in edit is posted first, or its last input would be missing. m_changed is set
    // even if no value differs.
    if (m_table.IsEditing())
        m_table.Post();
    m_copy.reset();
    m_changed = true;
    m_editing = false;
}

void RightsEditor::Cancel()
{
    if (!m_editing)
        return;
    TClientDataSet &data = m_table.DataSet();
    if (m_table.IsEditing())
        data.Cancel();
    // The id is read before the rows are replaced, since the current row is lost with them. A row
    // added during the edit is not in the copy; Locate then fails and the first row is taken.
    const QString id = m_table.GetFieldValue(QStringLiteral("Id")).toString();
    // Rows are never changed in place, so the copy still holds every row as it was at Edit.
    data.CopyDataFrom(*m_copy);
    data.SetLogChanges(false);
    if (id.isEmpty() || !m_table.Locate(QStringLiteral("Id"), id))
        m_table.First();
    m_copy.reset();
    m_editing = false;
}

void RightsEditor::GoToNode(const QString &id)
{
    if (!m_table.HasRecords())
        return;
    if (id == kRootId || !m_table.Locate(QStringLiteral("Id"), id))
        m_table.First();
}

} // namespace RightsTree
