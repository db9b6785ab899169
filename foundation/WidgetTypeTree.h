#pragma once
// Shows a component-type tree built by TPublicHqm::FillTypeTree in a tree view: each item carries
// its node's bookmark (row id) under kTypeTreeBookmarkRole and its image index under
// kTypeTreeImageRole; the expanded state is the tree's.

#include "foundation/PublicHqm.h"

#include <Qt>

class QTreeWidget;

constexpr int kTypeTreeBookmarkRole = Qt::UserRole;
constexpr int kTypeTreeImageRole = Qt::UserRole + 1;

// Adds the tree's nodes to the view (after what it holds already) and selects the first node.
void ShowTypeTree(QTreeWidget &view, const TypeTree &tree);
