/*
 * Draws each library row by hand and translates mouse events on rows into two signals. Painting
 * goes in layers: the row's background, a rounded box, the icon, the name and, for rows with
 * children, an arrow. Row type and highlight come from the model through item roles, while hover
 * and open state come from the view's style option. Events the delegate does not use are reported
 * as unhandled.
 */
#include "panels/EffectsTreeViewDelegate.h"

#include "panels/ItemRoles.h"
#include "panels/TreeViewConstants.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QTreeView>

using namespace EffectLibrary;

EffectsTreeViewDelegate::EffectsTreeViewDelegate(QTreeView *view, QObject *parent)
    : QStyledItemDelegate(parent)
    , m_view(view)
{
    // The application style sheet addresses the library by this name.
    m_view->setObjectName(QLatin1String(TreeViewObjectNames::EffectsTree));
}

// Arrow pictures are loaded on the first paint that needs them and kept, one for each state, so
// repainting does not load them again. The cache is mutable because paint is const.
QPixmap EffectsTreeViewDelegate::arrow(bool open) const
{
    auto found = m_arrows.constFind(open);
    if (found == m_arrows.cend())
        found = m_arrows.insert(open, QPixmap(open ? TreeViewIcons::Collapse : TreeViewIcons::Expand));
    return found.value();
}

void EffectsTreeViewDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option,
                                    const QModelIndex &index) const
{
    const QRect r = option.rect;
    const int type = index.data(ItemRoles::ItemTypeRole).toInt();
    const bool category = type == TreeItemType::Category;
    const bool highlighted = index.data(ItemRoles::HighlightRole).toBool();

    // The whole row is filled first, because the box does not cover its right margin or its last
    // pixel line. A category's box keeps the panel colour and so does not stand out; for effects,
    // highlighting wins over hovering.
    painter->fillRect(r, QColor(PanelColor));
    QColor box(PanelColor);
    if (!category) {
        if (highlighted)
            box = QColor(HighlightColor);
        else if (option.state.testFlag(QStyle::State_MouseOver))
            box = QColor(HoverColor);
        else
            box = QColor(BoxColor);
    }

    painter->save();
    QPainterPath path;
    // Stopping short of the right edge and the bottom leaves a gap between the boxes of
    // neighbouring rows.
    path.addRoundedRect(QRectF(r.x(), r.y(), r.width() - Margin, r.height() - 1), CornerRadius, CornerRadius);
    painter->setPen(QPen(QColor(PanelColor), PenWidth, Qt::SolidLine, Qt::SquareCap, Qt::BevelJoin));
    painter->fillPath(path, box);
    painter->drawPath(path);
    painter->restore();
    painter->save();

    const QPixmap icon = index.data(Qt::DecorationRole).value<QPixmap>();
    const int iconX = r.left() + Margin;
    if (!icon.isNull()) {
        // Only the width is fixed and the height follows the picture's proportions, so the top is
        // computed per icon: one 20 high in a row of 30 starts 5 below the row's top.
        const QPixmap scaled = icon.scaledToWidth(IconWidth, Qt::FastTransformation);
        painter->drawPixmap(iconX, r.top() + (r.height() - scaled.height()) / 2, scaled);
    }

    const QString name =
            option.fontMetrics.elidedText(index.data(Qt::DisplayRole).toString(), Qt::ElideMiddle, r.width());
    QFont font = painter->font();
    int textX;
    if (category) {
        font.setPixelSize(CategoryFontPixels);
        textX = icon.isNull() ? r.left() + CategoryTextX : iconX + TextOffset;
    } else {
        font.setPixelSize(EffectFontPixels);
        textX = icon.isNull() ? r.left() + TextOffset : iconX + TextOffset;
    }
    painter->setFont(font);
    // The look of the application's style sheet, whatever style the view has.
    painter->setPen(QColor(TreeViewColors::DarkText));
    painter->drawText(QRect(QPoint(textX, r.top()), r.bottomRight()), Qt::AlignLeft | Qt::AlignVCenter, name);

    // The view sets State_Children for rows with children, so a category without any gets no
    // arrow.
    if (option.state.testFlag(QStyle::State_Children)) {
        const QPixmap pixmap = arrow(option.state.testFlag(QStyle::State_Open));
        painter->drawPixmap(r.right() - Margin - PenWidth - ArrowWidth, r.top() + (r.height() - ArrowHeight) / 2,
                            pixmap);
    }
    painter->restore();
}

// The view uses uniform row heights, so this growth has to suit category and effect rows alike.
QSize EffectsTreeViewDelegate::sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    return QStyledItemDelegate::sizeHint(option, index) + QSize(SizeHintGrowth, SizeHintGrowth);
}

bool EffectsTreeViewDelegate::editorEvent(QEvent *event, QAbstractItemModel *, const QStyleOptionViewItem &,
                                          const QModelIndex &index)
{
    // Returning true tells the view that the event is used up. A double click on a category
    // toggles it once: its first press emits itemArrowClicked, and the double-click event that
    // follows falls through to false.
    const bool category = index.data(ItemRoles::ItemTypeRole).toInt() == TreeItemType::Category;
    if (event->type() == QEvent::MouseButtonPress) {
        auto *mouse = static_cast<QMouseEvent *>(event);
        if (mouse->button() == Qt::LeftButton && category) {
            // A press anywhere on a category opens or closes it.
            emit itemArrowClicked(index, mouse->modifiers().testFlag(Qt::AltModifier));
            return true;
        }
    } else if (event->type() == QEvent::MouseButtonDblClick && !category) {
        emit signalEffectDoubleClicked(index);
        return true;
    }
    return false;
}
