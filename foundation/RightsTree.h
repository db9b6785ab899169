#pragma once
// The rights of the user types: the tree of ActionInfo rows (command lists under the root "0000",
// commands under their list) as a Qt item model, and the editing rules of the rights form. No
// widgets: the form shows the model in a tree view and the table in a grid.

#include <QString>

#include <memory>

class QStandardItem;
class QStandardItemModel;
class TClientDataSet;
class TDataSetRW;
class TdsActionInfo;

namespace RightsTree {

// A node's text is its caption, the character 0 and its id (split with SplitTreeNodeText); the
// tree shows only the caption (the display role), the whole text travels in this role.
constexpr int kNodeTextRole = 0x0100 + 1; // Qt::UserRole + 1

// Adds a node caption + #0 + id under parent (the model's top level for nullptr) and, below it,
// one subtree per row of table whose parentField equals id, in the table's order. Works on a
// private copy of the table for each level, so the table's own filter and cursor stay as they
// were. A filter the table rejects clears the whole model. An id that already lies on the path
// from the root is not entered again, so rows that name each other as parents end the descent.
void FillRightsTree(const TDataSetRW &table, QStandardItemModel &tree, QStandardItem *parent,
                    const QString &caption, const QString &id, const QString &captionField,
                    const QString &idField, const QString &parentField);

// The caption column of a language: ActionCaption for 1, ActionCaptionEng for 2 and 3, none for 4
// (that language has no caption column).
QString CaptionFieldOfLanguage(int language);

// Rebuilds the rights tree of the form: root S2188 "Priority" with id "0000" and the rows of
// actionInfo in Id order; in language 4 the model stays empty.
void BuildRightsTree(const TDataSetRW &actionInfo, QStandardItemModel &tree, int language);

// The id carried by a node, empty for a node without one.
QString NodeId(const QStandardItem *item);

// The editing state of the rights form over ActionInfo. Edit keeps a copy of every row; Save
// keeps the edits (the configuration file is written when the form closes); Cancel, and closing
// while editing, put the copy back, so edits that were not saved do not reach the file later.
class RightsEditor
{
public:
    explicit RightsEditor(TdsActionInfo &actionInfo);
    ~RightsEditor();
    RightsEditor(const RightsEditor &) = delete;
    RightsEditor &operator=(const RightsEditor &) = delete;

    // False (nothing changes) when the table has no rows.
    bool Edit();
    void Save();
    void Cancel();
    bool Editing() const { return m_editing; }
    bool Changed() const { return m_changed; }

    // What the form enables.
    bool EditEnabled() const { return !m_editing; }
    bool SaveEnabled() const { return m_editing; }
    bool CancelEnabled() const { return m_editing; }
    bool RefreshEnabled() const { return !m_editing; }
    bool GridWritable() const { return m_editing; }

    // Goes to the row of a node's id; the root (and an unknown id) goes to the first row.
    void GoToNode(const QString &id);

private:
    TdsActionInfo &m_table;
    std::unique_ptr<TClientDataSet> m_copy;
    bool m_editing = false;
    bool m_changed = false;
};

} // namespace RightsTree
