#pragma once

#include <QAbstractItemModel>
#include <QPoint>
#include <QStringList>
#include <QTreeView>

// The rows of a side-panel tree as a test reads them: "name" for a top
// level row, "parent/name" for a row below it.
namespace TreeRows {

inline QString path(const QModelIndex &index)
{
    const QModelIndex parent = index.parent();
    return parent.isValid() ? parent.data().toString() + QLatin1Char('/') + index.data().toString()
                            : index.data().toString();
}

// The rows the view shows, top to bottom (children of closed rows not).
inline QStringList shown(const QTreeView *view)
{
    QStringList rows;
    for (QModelIndex i = view->model()->index(0, 0); i.isValid(); i = view->indexBelow(i))
        rows.append(path(i));
    return rows;
}

// The centre of the shown row with that path; a null point when none.
inline QPoint centre(const QTreeView *view, const QString &rowPath)
{
    for (QModelIndex i = view->model()->index(0, 0); i.isValid(); i = view->indexBelow(i)) {
        if (path(i) == rowPath)
            return view->visualRect(i).center();
    }
    return {};
}

// Every top level row of the model, each followed by its children.
inline QStringList all(const QAbstractItemModel &model)
{
    QStringList rows;
    for (int r = 0; r < model.rowCount(); ++r) {
        const QModelIndex top = model.index(r, 0);
        rows.append(path(top));
        for (int c = 0; c < model.rowCount(top); ++c)
            rows.append(path(model.index(c, 0, top)));
    }
    return rows;
}

} // namespace TreeRows
