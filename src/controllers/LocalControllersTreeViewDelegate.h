#pragma once

#include <QModelIndex>
#include <QPixmap>
#include <QPoint>
#include <QRect>
#include <QStyledItemDelegate>

// Paints the controller list's rows (controller icon, name above address,
// a delete cross at the right) and turns presses on a row into click,
// right-click, double-click and delete signals.
class LocalControllersTreeViewDelegate : public QStyledItemDelegate
{
    Q_OBJECT
public:
    explicit LocalControllersTreeViewDelegate(QObject *parent = nullptr);

    void paint(QPainter *painter, const QStyleOptionViewItem &option,
               const QModelIndex &index) const override;
    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    bool editorEvent(QEvent *event, QAbstractItemModel *model, const QStyleOptionViewItem &option,
                     const QModelIndex &index) override;

    // Where a row of this rectangle draws and hears what.
    static QRect deleteStrip(const QRect &row);
    static QRect nameRect(const QRect &row);
    static QRect addressRect(const QRect &row);

signals:
    void itemDeleteClicked(QModelIndex index);
    void itemClicked(QModelIndex index);
    void itemRightClicked(QModelIndex index, QPoint pos);
    void itemDblClicked(QModelIndex index);
    void itemManuallyAdded(QModelIndex index);

private:
    QPixmap m_controllerIcon;
    QPixmap m_deleteIcon;
};
