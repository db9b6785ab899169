#include "foundation/WidgetTypeTree.h"

#include <QTreeWidget>
#include <vector>

void ShowTypeTree(QTreeWidget &view, const TypeTree &tree)
{
    std::vector<QTreeWidgetItem *> items(tree.nodes.size(), nullptr);
    for (size_t n = 0; n < tree.nodes.size(); ++n) {
        const TypeTreeNode &node = tree.nodes[n];
        QTreeWidgetItem *item = node.parent >= 0 && static_cast<size_t>(node.parent) < n
                                    ? new QTreeWidgetItem(items[node.parent])
                                    : new QTreeWidgetItem(&view);
        item->setText(0, node.text);
        item->setData(0, kTypeTreeBookmarkRole, QVariant::fromValue<qulonglong>(node.bookmark.rowId));
        item->setData(0, kTypeTreeImageRole, node.imageIndex);
        items[n] = item;
    }
    for (size_t n = 0; n < tree.nodes.size(); ++n)
        items[n]->setExpanded(tree.nodes[n].expanded);
    if (!items.empty())
        view.setCurrentItem(items.front());
}
