/*
 * Paints the network, supply, port and fixture rows of a device tree and turns mouse presses on
 * them into signals. paint takes its strings from rowTexts, which reads values from the source
 * model and compares row counts in the proxy and the source to show how many rows a search leaves.
 * Colours, pixmaps and the arrow's place come from the base class. The item type steers the
 * layout, as both the indent and the icon are computed from it, so type numbers and icon order
 * must stay in step.
 */
#include "panels/DeviceItemDelegate.h"

#include "panels/DeviceSortFilterProxyModel.h"
#include "panels/DeviceTreeConstants.h"
#include "panels/ItemRoles.h"

#include <QAbstractProxyModel>
#include <QApplication>
#include <QMouseEvent>
#include <QPainter>

using namespace DeviceTreeLayout;
using namespace ItemRoles;

namespace {

// Unwinds one proxy layer. An index from a plain model comes back unchanged, so the delegate also
// works without a proxy.
QModelIndex sourceOf(const QModelIndex &index)
{
    if (const auto *proxy = qobject_cast<const QAbstractProxyModel *>(index.model()))
        return proxy->mapToSource(index);
    return index;
}

int rowsBelow(const QModelIndex &index)
{
    return index.model()->rowCount(index);
}

// Fixtures below an output interface row: the rows of its port rows.
int grandchildren(const QModelIndex &index)
{
    // Counts in whichever model the index belongs to: a proxy index gives the fixtures that pass
    // the filter, a source index gives them all. Two ports with 3 and 5 rows make 8.
    int count = 0;
    const int ports = rowsBelow(index);
    for (int i = 0; i < ports; ++i)
        count += rowsBelow(index.model()->index(i, 0, index));
    return count;
}

} // namespace

// m_active is copied from m_normal, which works because m_normal is declared first and members are
// initialised in declaration order. useLightTheme later replaces m_normal only.
DeviceItemDelegate::DeviceItemDelegate(QObject *parent)
    : TreeViewDelegate(parent)
    , m_normal{{DeviceTreeIcons::Network, DeviceTreeIcons::Supply, DeviceTreeIcons::Port, DeviceTreeIcons::Fixture},
               DeviceTreeColors::DmxBoxText}
    , m_active(m_normal)
{
}

void DeviceItemDelegate::useLightTheme()
{
    m_normal = {{DeviceTreeIcons::NetworkDark, DeviceTreeIcons::SupplyDark, DeviceTreeIcons::PortDark,
                 DeviceTreeIcons::FixtureDark},
                DeviceTreeColors::LightDmxBoxText};
}

QString DeviceItemDelegate::countText(int visible, int all)
{
    // Tested before the equality, so that 0 of 0 gives no text instead of a count of 0.
    if (visible == 0)
        return QString();
    if (visible == all)
        return QString(DeviceTreeTexts::CountAll).arg(all);
    return QString(DeviceTreeTexts::CountVisible).arg(visible).arg(all);
}

DeviceItemDelegate::RowTexts DeviceItemDelegate::rowTexts(const QModelIndex &index, bool hasChildren)
{
    const QModelIndex source = sourceOf(index);
    const auto *proxy = qobject_cast<const DeviceSortFilterProxyModel *>(index.model());
    // Unfiltered, every row is visible: the counts need not visit the proxy.
    const QModelIndex shown = proxy && proxy->isUnfiltered() ? source : index;
    const bool children = hasChildren;
    RowTexts texts;
    const QString name = source.data(Qt::DisplayRole).toString();
    switch (source.data(ItemTypeRole).toInt()) {
    case DeviceItemTypes::NetworkItem: {
        texts.first = name;
        if (children)
            texts.first += countText(rowsBelow(shown), rowsBelow(source));
        const QString ip = source.data(IpAddressRole).toString();
        // The address decides the second line: with one it is address, joiner and secondary text,
        // without one the map name. If that is empty too, paint gives the row a single line.
        texts.second = ip.isEmpty() ? source.data(MapNameRole).toString()
                                    : ip + DeviceTreeTexts::SecondLineJoin + source.data(SecondaryTextRole).toString();
        break;
    }
    case DeviceItemTypes::DataSupplyItem:
        texts.first = name;
        texts.second = source.data(IpAddressRole).toString();
        // The count goes on the second line here, so a supply without an address can still show
        // one.
        if (children)
            texts.second += countText(grandchildren(shown), grandchildren(source));
        break;
    case DeviceItemTypes::PortItem:
        texts.first = name;
        if (children)
            texts.first += countText(rowsBelow(shown), rowsBelow(source));
        break;
    case DeviceItemTypes::FixtureItem:
        texts.first = name;
        texts.second = source.data(SerialNumberRole).toString();
        texts.dmx = QString::number(source.data(DmxAddressRole).toInt());
        break;
    default:
        texts.first = name;
        break;
    }
    return texts;
}

void DeviceItemDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    const QModelIndex source = sourceOf(index);
    const int type = source.data(ItemTypeRole).toInt();
    // look.icons is indexed with type - 1 unchecked, so other types must leave here. The painter
    // has not been saved yet, so this return leaves no save() without its restore().
    if (type < DeviceItemTypes::NetworkItem || type > DeviceItemTypes::FixtureItem) {
        QStyledItemDelegate::paint(painter, option, index);
        return;
    }
    const auto *proxy = qobject_cast<const DeviceSortFilterProxyModel *>(index.model());

    QRect r = option.rect;
    QFont font = painter->font();
    font.setPixelSize(FontPixelSize);
    const bool selected = option.state & QStyle::State_Selected;
    const bool hovered = option.state & QStyle::State_MouseOver;
    const bool active = selected || hovered;
    const bool children = option.state & QStyle::State_Children;
    const bool expanded = option.state & QStyle::State_Open;

    const QColor background(selected ? selectedBackgroundColor
                                     : hovered ? hoverBackgroundColor : backgroundColor);
    const QColor firstColor(active ? activeTextColor : textColor);
    const QColor secondColor(active ? activeDetailTextColor : detailTextColor);
    const QColor matchColor(active ? activeMatchTextColor : matchTextColor);
    const RowLook &look = active ? m_active : m_normal;

    const RowTexts texts = rowTexts(index, children);

    painter->save();
    painter->fillRect(r, background);
    // The type doubles as the depth: type 1 is indented by one step and type 4 by four, without
    // asking for parents.
    const int indent = IndentStep * type;
    const QPixmap icon = pixmap(look.icons[size_t(type - 1)], IconWidth);
    painter->drawPixmap(r.left() + indent, r.top() + (r.height() - icon.height()) / 2, icon);
    if (children) {
        const QPixmap picture = arrow(expanded ? (selected ? activeCollapseIcon : collapseIcon)
                                               : (selected ? activeExpandIcon : expandIcon));
        const int h = r.height();
        // Pulls in the right edge so that the text ends before the arrow, which is drawn ArrowGap
        // beyond the new edge. Rows without children keep the full width for text.
        r.setRight(r.right() - ArrowCut);
        painter->drawPixmap(r.right() + ArrowGap, r.top() + (h - ArrowHeight) / 2, picture);
    }

    QRect t = r;
    t.setLeft(r.left() + indent + TextOffset);
    painter->setFont(font);
    const QFontMetrics metrics(font);
    const SearchExpression search = proxy ? proxy->searchExpression() : SearchExpression();
    // An empty search is ruled out first, so that it colours nothing, whatever matches() would
    // answer for it.
    auto matched = [&search](const QString &text) { return !search.isEmpty() && search.matches(text); };
    if (!texts.second.isEmpty()) {
        QRect t2 = t;
        t.setBottom(t.top() + t.height() / 2);
        // t has been shortened by now, and this line divides the shortened height. For a row 40
        // high with top 0, t ends at 20 and is 21 high, so t2 starts at SecondLineGap + 10.
        t2.setTop(t.top() + SecondLineGap + t.height() / 2);
        if (!texts.dmx.isEmpty()) {
            // The text's right edge moves to where the box starts, so the elided text stops there.
            // Only fixture rows fill in dmx.
            t2.setRight(t2.right() - DmxBoxCut);
            const QRect box(t2.right(), t2.bottom() - DmxBoxLift, DmxBoxWidth, DmxBoxHeight);
            painter->setPen(QColor(DeviceTreeColors::DmxBoxOutline));
            painter->drawRect(box);
            painter->setPen(QColor(look.dmxText));
            painter->drawText(box, Qt::AlignCenter, texts.dmx);
        }
        painter->setPen(matched(texts.second) ? matchColor : secondColor);
        painter->drawText(t2, Qt::AlignLeft | Qt::AlignVCenter,
                          metrics.elidedText(texts.second, Qt::ElideRight, t2.width()));
    }
    // The search is tried on the whole text, not on the elided one, so a match in the cut-off part
    // still colours the line.
    painter->setPen(matched(texts.first) ? matchColor : firstColor);
    painter->drawText(t, Qt::AlignLeft | Qt::AlignVCenter, metrics.elidedText(texts.first, Qt::ElideRight, t.width()));
    painter->restore();
}

QSize DeviceItemDelegate::sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    QSize size = QStyledItemDelegate::sizeHint(option, index);
    size.setHeight(RowHeight);
    return size;
}

bool DeviceItemDelegate::editorEvent(QEvent *event, QAbstractItemModel *, const QStyleOptionViewItem &option,
                                     const QModelIndex &index)
{
    switch (event->type()) {
    case QEvent::MouseButtonDblClick:
        emit itemDblClicked(index);
        return false;
    case QEvent::MouseButtonPress: {
        const auto *mouse = static_cast<QMouseEvent *>(event);
        // An arrow press returns before itemClicked, so one press does not emit both signals.
        // position() is relative to the view, as option.rect is, while the right-click signal
        // below carries the global position.
        if (mouse->button() == Qt::LeftButton && arrowZone(option.rect).contains(mouse->position().toPoint())) {
            emit itemArrowClicked(index, mouse->modifiers() & Qt::AltModifier);
            return true;
        }
        // Any other button ends in itemClicked, the middle one included, as does a left press
        // outside the arrow zone.
        if (mouse->button() == Qt::RightButton)
            emit itemRightClicked(index, mouse->globalPosition().toPoint());
        else
            emit itemClicked(index);
        return false;
    }
    case QEvent::MouseButtonRelease:
        return false;
    default:
        // Other events, such as mouse moves and key presses, are reported as handled although
        // nothing is done with them.
        return true;
    }
}
