#pragma once

#include <QHash>
#include <QPixmap>
#include <QStyledItemDelegate>

class QTreeView;

// Paints the effect library's rows as rounded boxes (the highlighted type
// in blue) and turns presses on categories into open and close requests and
// double clicks on effect types into signals.
class EffectsTreeViewDelegate : public QStyledItemDelegate
{
    Q_OBJECT
public:
    EffectsTreeViewDelegate(QTreeView *view, QObject *parent);

    void paint(QPainter *painter, const QStyleOptionViewItem &option,
               const QModelIndex &index) const override;
    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    bool editorEvent(QEvent *event, QAbstractItemModel *model, const QStyleOptionViewItem &option,
                     const QModelIndex &index) override;

signals:
    void itemArrowClicked(QModelIndex index, bool altKey);
    void signalEffectDoubleClicked(QModelIndex index);

private:
    QPixmap arrow(bool open) const;

    QTreeView *m_view;
    mutable QHash<bool, QPixmap> m_arrows;
};
