/*
 * Draws the rows of a tree by hand and translates mouse events on them into signals. Painting
 * picks colours and icon paths from the row's state and type, fetches the pictures through a cache
 * shared by all rows, and lays out icon, arrow and name from the left and right edges inwards. The
 * mouse side changes nothing in the tree: it reports what was pressed, and a receiver has to open
 * the row or show the menu. Both sides measure the arrow area with the same constant, so the drawn
 * arrow lies inside the clickable zone.
 */
#include "panels/TreeViewDelegate.h"

#include "panels/ItemRoles.h"
#include "panels/TreeViewConstants.h"
#include "panels/TreeViewFilterProxyModel.h"

#include <QMouseEvent>
#include <QPainter>

using namespace TreeViewLayout;

TreeViewDelegate::TreeViewDelegate(QObject *parent)
    : PlainToolTipDelegate(parent)
    , textColor(TreeViewColors::DarkText)
    , detailTextColor(TreeViewColors::DarkDetailText)
    , backgroundColor(TreeViewColors::DarkBackground)
    , hoverBackgroundColor(TreeViewColors::HoverBackground)
    , matchTextColor(TreeViewColors::MatchText)
    , groupIcon(TreeViewIcons::Group)
    , subGroupIcon(TreeViewIcons::SubGroup)
    , collapseIcon(TreeViewIcons::Collapse)
    , expandIcon(TreeViewIcons::Expand)
    , activeTextColor(TreeViewColors::ActiveText)
    , activeDetailTextColor(TreeViewColors::ActiveText)
    , selectedBackgroundColor(TreeViewColors::SelectedBackground)
    , activeMatchTextColor(TreeViewColors::MatchText)
    , activeGroupIcon(TreeViewIcons::Group)
    , activeSubGroupIcon(TreeViewIcons::SubGroup)
    , activeCollapseIcon(TreeViewIcons::Collapse)
    , activeExpandIcon(TreeViewIcons::Expand)
{
}

// Replaces only the colours and icons of rows at rest. Selected and hovered rows keep their set,
// since their blue backgrounds are the same in both looks. The picture cache needs no clearing
// because the new paths make new keys, but nothing here asks the view to repaint.
void TreeViewDelegate::useLightTheme()
{
    textColor = TreeViewColors::LightText;
    detailTextColor = TreeViewColors::LightDetailText;
    backgroundColor = TreeViewColors::LightBackground;
    groupIcon = TreeViewIcons::GroupDark;
    subGroupIcon = TreeViewIcons::SubGroupDark;
    collapseIcon = TreeViewIcons::CollapseDark;
    expandIcon = TreeViewIcons::ExpandDark;
}

QPixmap TreeViewDelegate::pixmap(const QString &path, int width) const
{
    // The width is part of the key, so one file used both scaled and at its own size gets two
    // entries.
    const QString key = path + QLatin1Char('@') + QString::number(width);
    auto found = m_pixmaps.constFind(key);
    if (found == m_pixmaps.cend()) {
        QPixmap loaded(path);
        if (width > 0 && !loaded.isNull() && loaded.width() != width)
            loaded = loaded.scaledToWidth(width, Qt::FastTransformation);
        // A picture that failed to load is stored too, as a null pixmap, and is not tried again;
        // paint() therefore checks for null before drawing.
        found = m_pixmaps.insert(key, loaded);
    }
    return found.value();
}

QPixmap TreeViewDelegate::icon(const QString &path) const
{
    return pixmap(path, ItemIconSize);
}

QPixmap TreeViewDelegate::arrow(const QString &path) const
{
    return pixmap(path, 0);
}

QRect TreeViewDelegate::arrowZone(const QRect &rowRect)
{
    QRect zone = rowRect;
    // QRect::right() is the last pixel inside the rectangle, so both ends count: a row from 0 to
    // 251 gets a zone from 220 to 251, 32 pixels wide.
    zone.setLeft(rowRect.right() - ArrowZone);
    return zone;
}

void TreeViewDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option,
                             const QModelIndex &index) const
{
    QRect r = option.rect;
    const bool selected = option.state.testFlag(QStyle::State_Selected);
    const bool hovered = option.state.testFlag(QStyle::State_MouseOver);
    const bool active = selected || hovered;
    const int type = index.data(ItemRoles::ItemTypeRole).toInt();

    const QColor text(active ? activeTextColor : textColor);
    // Selection wins over hovering for the background, while text and icons look the same in both
    // states.
    const QColor background(selected ? selectedBackgroundColor
                                     : (hovered ? hoverBackgroundColor : backgroundColor));
    const QColor match(active ? activeMatchTextColor : matchTextColor);
    QFont font = painter->font();
    font.setPixelSize(FontPixelSize);

    painter->save();
    painter->fillRect(r, background);

    // The name is placed relative to x, so this default also serves rows of other types, which get
    // no icon: their text starts at 16 + 33 = 49 pixels, like a group's, and a subgroup's at 36 +
    // 33 = 69.
    int x = r.left() + GroupIconX;
    QString iconPath;
    if (type == TreeItemType::Group) {
        iconPath = active ? activeGroupIcon : groupIcon;
    } else if (type == TreeItemType::SubGroup) {
        iconPath = active ? activeSubGroupIcon : subGroupIcon;
        x = r.left() + SubGroupIconX;
    }
    if (!iconPath.isEmpty()) {
        const QPixmap picture = icon(iconPath);
        if (!picture.isNull())
            painter->drawPixmap(x, r.top() + (r.height() - picture.height()) / 2, picture);
    }

    if (option.state.testFlag(QStyle::State_Children)) {
        const bool open = option.state.testFlag(QStyle::State_Open);
        const QString path = open ? (active ? activeCollapseIcon : collapseIcon)
                                  : (active ? activeExpandIcon : expandIcon);
        const QPixmap picture = arrow(path);
        if (!picture.isNull()) {
            // Narrowing the rectangle keeps the name clear of the arrow. The arrow is then placed
            // from the new right edge: with a row ending at 251 the text area ends at 220 and the
            // arrow starts at 228.
            r.setRight(r.right() - ArrowZone);
            painter->drawPixmap(r.right() + ArrowGap, r.top() + (r.height() - ArrowHeight) / 2, picture);
        }
    }

    r.setLeft(x + TextOffset);
    const QString name =
            option.fontMetrics.elidedText(index.data(Qt::DisplayRole).toString(), Qt::ElideMiddle, r.width());
    QColor pen = text;
    // The cast gives null when the view shows some other model, and the name then keeps its normal
    // colour. A match colours the whole name, not just the matching part.
    if (const auto *proxy = qobject_cast<const TreeViewFilterProxyModel *>(index.model())) {
        const SearchExpression &search = proxy->searchExpression();
        if (!search.isEmpty() && search.matches(name))
            pen = match;
    }
    painter->setFont(font);
    painter->setPen(pen);
    painter->drawText(r, Qt::AlignLeft | Qt::AlignVCenter, name);
    painter->restore();
}

QSize TreeViewDelegate::sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    QSize size = QStyledItemDelegate::sizeHint(option, index);
    size.setHeight(RowHeight);
    return size;
}

// Returning true reports the event as handled, false leaves it to the view. The base class is not
// called, so its own handling, such as toggling an item's check box, does not take place.
bool TreeViewDelegate::editorEvent(QEvent *event, QAbstractItemModel *, const QStyleOptionViewItem &option,
                                   const QModelIndex &index)
{
    switch (event->type()) {
    case QEvent::MouseButtonPress: {
        auto *mouse = static_cast<QMouseEvent *>(event);
        const bool inArrowZone = arrowZone(option.rect).contains(mouse->position().toPoint());
        // Tested before the general click, so an arrow press does not also emit itemClicked. Rows
        // without children take this branch too. A right press in the zone falls through to the
        // menu signal.
        if (inArrowZone && mouse->button() == Qt::LeftButton) {
            emit itemArrowClicked(index, mouse->modifiers().testFlag(Qt::AltModifier));
            return true;
        }
        if (mouse->button() == Qt::RightButton) {
            // The zone test uses the position within the view, like option.rect; the signal
            // carries the screen position, which a popup menu needs.
            emit itemRightClicked(index, mouse->globalPosition().toPoint());
            return true;
        }
        emit itemClicked(index);
        return false;
    }
    case QEvent::MouseButtonRelease: {
        auto *mouse = static_cast<QMouseEvent *>(event);
        const bool inArrowZone = arrowZone(option.rect).contains(mouse->position().toPoint());
        // The press has already reported the arrow click, so its release emits nothing.
        if (inArrowZone && mouse->button() == Qt::LeftButton) {
            event->ignore();
            return false;
        }
        if (mouse->button() == Qt::RightButton) {
            emit signalItemRightClickReleaseEvent(index, mouse->globalPosition().toPoint());
            return true;
        }
        return false;
    }
    case QEvent::MouseButtonDblClick:
        emit itemDblClicked(index);
        return false;
    default:
        return true;
    }
}
