#pragma once

class QModelIndex;
class QTreeView;

// Opening and closing rows of the side panels' trees from their arrows.
namespace TreeExpansion {
// Opens a closed row or closes an open one; with recursive (Alt held) the
// row's descendants follow it.
void toggle(QTreeView *tree, const QModelIndex &index, bool recursive);
// The row and all its descendants, children first.
void setExpandedRecursive(QTreeView *tree, const QModelIndex &index, bool expand);
}
