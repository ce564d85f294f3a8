#pragma once

#include <QStyledItemDelegate>

// An item delegate whose tool tips show the model's texts as they are: the
// names a view lists come from files and from the designer, and a tool tip
// would take one that looks like markup for markup.
class PlainToolTipDelegate : public QStyledItemDelegate
{
    Q_OBJECT
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    bool helpEvent(QHelpEvent *event, QAbstractItemView *view, const QStyleOptionViewItem &option,
                   const QModelIndex &index) override;
};
