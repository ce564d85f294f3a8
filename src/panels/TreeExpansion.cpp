/*
 * Opens or closes rows of a tree view, alone or with their whole subtree.
 */
#include "panels/TreeExpansion.h"

#include <QTreeView>

namespace TreeExpansion {

void toggle(QTreeView *tree, const QModelIndex &index, bool recursive)
{
    // The new state is read once, from the clicked row; descendants take it over whatever their
    // own state was.
    if (recursive)
        setExpandedRecursive(tree, index, !tree->isExpanded(index));
    else
        tree->setExpanded(index, !tree->isExpanded(index));
}

void setExpandedRecursive(QTreeView *tree, const QModelIndex &index, bool expand)
{
    const QAbstractItemModel *model = tree->model();
    const int children = model->rowCount(index);
    for (int row = 0; row < children; ++row)
        setExpandedRecursive(tree, model->index(row, 0, index), expand);
    tree->setExpanded(index, expand);
}

} // namespace TreeExpansion
