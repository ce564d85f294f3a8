/*
 * Draws a controller row and interprets mouse presses on it, using the same rectangle helpers for
 * both. paint() reads name and address from the model by role and picks colours from the view's
 * state flags. editorEvent() changes nothing in the model; it emits a signal with the index and
 * leaves the reaction to whoever is connected. The geometry is computed from the row's rectangle
 * each time, so drawing and hit testing agree.
 */
#include "controllers/LocalControllersTreeViewDelegate.h"

#include "controllers/ControllerWidgetConstants.h"

#include <QColor>
#include <QMouseEvent>
#include <QPainter>

using namespace ControllerWidgetLayout;

// The icon is scaled once here; paint() uses the resulting height to centre it.
LocalControllersTreeViewDelegate::LocalControllersTreeViewDelegate(QObject *parent)
    : QStyledItemDelegate(parent),
      m_controllerIcon(QPixmap(ControllerWidgetIcons::ControllerRow)
                               .scaledToWidth(RowIconWidth, Qt::FastTransformation)),
      m_deleteIcon(ControllerWidgetIcons::DeleteRow)
{
}

QRect LocalControllersTreeViewDelegate::deleteStrip(const QRect &row)
{
    // QRect includes both corners, so the strip is RowTextRightGap + 1 pixels wide and covers the
    // full row height, not just the cross.
    return QRect(QPoint(row.right() - RowTextRightGap, row.top()), row.bottomRight());
}

QRect LocalControllersTreeViewDelegate::nameRect(const QRect &row)
{
    // In a 40-pixel row this covers offsets 0 to 20, a height of 21.
    return QRect(QPoint(row.left() + RowTextLeft, row.top()),
                 QPoint(row.right() - RowTextRightGap, row.top() + row.height() / 2));
}

QRect LocalControllersTreeViewDelegate::addressRect(const QRect &row)
{
    // Overlaps the name's rectangle: both texts are centred in theirs.
    const int nameHeight = nameRect(row).height();
    // In the same 40-pixel row the address starts at offset 21 / 2 + 2 = 12 and runs to 39, so its
    // centre lies below the name's.
    return QRect(QPoint(row.left() + RowTextLeft, row.top() + nameHeight / 2 + 2),
                 QPoint(row.right() - RowTextRightGap, row.bottom()));
}

void LocalControllersTreeViewDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option,
                                             const QModelIndex &index) const
{
    using namespace ControllerWidgetColors;
    QFont font = painter->font();
    font.setPixelSize(RowFontPixels);
    // The view uses one painter for its rows, so font and pen are put back at the end.
    painter->save();

    const QString name = index.data(Qt::DisplayRole).toString();
    const QString address = index.data(ControllerItemRoles::IpAddress).toString();
    QColor background(RowBackground);
    QColor addressColor(RowAddress);
    // Selection is tested first: a selected row keeps its colour under the pointer.
    if (option.state & QStyle::State_Selected) {
        background = QColor(RowSelectedBackground);
        addressColor = QColor(RowActiveAddress);
    } else if (option.state & QStyle::State_MouseOver) {
        background = QColor(RowHoverBackground);
        addressColor = QColor(RowActiveAddress);
    }
    const QRect &row = option.rect;
    painter->fillRect(row, background);
    painter->drawPixmap(row.left() + RowIconLeft, row.top() + (row.height() - m_controllerIcon.height()) / 2,
                        m_controllerIcon);
    painter->drawPixmap(row.right() - DeleteIconRightGap, row.top() + (row.height() - DeleteIconSize) / 2,
                        m_deleteIcon);

    painter->setFont(font);
    const QFontMetrics metrics(font);
    const QRect nameArea = nameRect(row);
    const QRect addressArea = addressRect(row);
    painter->setPen(QColor(RowName));
    painter->drawText(nameArea, Qt::AlignLeft | Qt::AlignVCenter,
                      metrics.elidedText(name, Qt::ElideRight, nameArea.width()));
    painter->setPen(addressColor);
    painter->drawText(addressArea, Qt::AlignLeft | Qt::AlignVCenter,
                      metrics.elidedText(address, Qt::ElideRight, addressArea.width()));
    painter->restore();
}

QSize LocalControllersTreeViewDelegate::sizeHint(const QStyleOptionViewItem &option,
                                                 const QModelIndex &index) const
{
    QSize size = QStyledItemDelegate::sizeHint(option, index);
    // The width stays the base class's; the height is the same for each row, whatever its text or
    // font.
    size.setHeight(RowHeight);
    return size;
}

bool LocalControllersTreeViewDelegate::editorEvent(QEvent *event, QAbstractItemModel *model,
                                                   const QStyleOptionViewItem &option,
                                                   const QModelIndex &index)
{
    Q_UNUSED(model);
    // The return value tells the view whether the event was used up here. The base class is not
    // called, so its own handling, such as toggling check boxes, does not take place.
    switch (event->type()) {
    case QEvent::MouseButtonDblClick:
        emit itemDblClicked(index);
        return false;
    case QEvent::MouseButtonPress: {
        const auto *mouse = static_cast<QMouseEvent *>(event);
        // Only the left button deletes; a right press on the strip still reports a right click.
        if (mouse->button() == Qt::LeftButton
            && deleteStrip(option.rect).contains(mouse->position().toPoint())) {
            emit itemDeleteClicked(index);
            return true;
        }
        if (mouse->button() == Qt::RightButton)
            emit itemRightClicked(index, mouse->globalPosition().toPoint());
        else
            emit itemClicked(index);
        // False lets the view go on with the press. The signal has gone out before that, so a
        // directly connected slot runs before the view has finished with it.
        return false;
    }
    // Clicks are reported on the press, so the release has nothing to add.
    case QEvent::MouseButtonRelease:
        return false;
    default:
        return true;
    }
}
