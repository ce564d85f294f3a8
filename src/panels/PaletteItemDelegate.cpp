/*
 * Draws a palette cell in two layers, first the row background and then what its column calls for,
 * and turns mouse releases into signals. Painting and event handling both branch on the columns of
 * PaletteModel, which supplies the texts. A release only announces the wish to edit or delete; the
 * change itself is left to whoever receives the signal.
 */
#include "panels/PaletteItemDelegate.h"

#include "color/VTColor.h"
#include "panels/PaletteConstants.h"
#include "panels/PaletteModel.h"
#include "panels/PaletteTableView.h"

#include <QMouseEvent>
#include <QPainter>

namespace {
// Half the spare space goes before the square, rounded towards zero: with a side of 16, a cell 41
// wide starts it 12 from the left. In a cell 10 wide the offset is -3, so the square overhangs.
QRect centredSquare(const QRect &cell, int side)
{
    return QRect(cell.left() + (cell.width() - side) / 2, cell.top() + (cell.height() - side) / 2,
                 side, side);
}
// The palette table shows the hover on the whole row, not just the cell.
bool isHovered(const QStyleOptionViewItem &option, const QModelIndex &index)
{
    if (const auto *table = qobject_cast<const PaletteTableView *>(option.widget))
        return table->hoveredRow() == index.row();
    // Another kind of widget, or none, has no hovered row to ask, so the hover falls back to the
    // single cell.
    return option.state & QStyle::State_MouseOver;
}
} // namespace

PaletteItemDelegate::PaletteItemDelegate(QObject *parent)
    : QStyledItemDelegate(parent)
    , m_dragHandle(PaletteIcons::DragHandle)
    , m_trashBin(PaletteIcons::TrashBin)
{
}

QRect PaletteItemDelegate::trashHitArea(const QRect &cell)
{
    return centredSquare(cell, PaletteLayout::IconSide);
}

void PaletteItemDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option,
                                const QModelIndex &index) const
{
    using namespace PaletteLayout;
    const int column = index.column();
    // An invalid index has column -1 and so takes the standard painting too.
    if (column < PaletteModel::HandleColumn || column > PaletteModel::DeleteColumn) {
        QStyledItemDelegate::paint(painter, option, index);
        return;
    }

    QRect r = option.rect;
    QColor background(PaletteColors::Row);
    if (option.state & QStyle::State_Selected) {
        background = QColor(PaletteColors::SelectedRow);
        // Over the grid line, so a selected row reads as one band.
        r.adjust(0, 0, 1, 0);
    } else if (isHovered(option, index)) {
        background = QColor(PaletteColors::HoveredRow);
    }

    // The painter goes on to draw other cells, so the pen, brush, font and antialiasing set below
    // must not outlast this call. Each branch of the switch ends in a break and so reaches the
    // restore.
    painter->save();
    painter->fillRect(r, background);
    switch (column) {
    case PaletteModel::HandleColumn:
        painter->drawPixmap(centredSquare(r, IconSide), m_dragHandle);
        break;
    case PaletteModel::ColorColumn: {
        const VTColor colour(index.data(Qt::DisplayRole).toString());
        painter->setRenderHint(QPainter::Antialiasing, true);
        painter->setPen(QPen(QColor(PaletteColors::SwatchRim), 1));
        painter->setBrush(QColor(colour.rgbName16()));
        painter->drawEllipse(centredSquare(r, Swatch));
        break;
    }
    case PaletteModel::DeleteColumn:
        painter->drawPixmap(centredSquare(r, IconSide).topLeft(), m_trashBin);
        break;
    default: {
        const auto *palette = qobject_cast<const PaletteModel *>(index.model());
        if (palette && palette->hasUnreadableTime(index)) {
            painter->setPen(QColor(PaletteColors::UnreadableTime));
            // A one pixel pen draws a rectangle one pixel past its right and bottom edges; the
            // shrink keeps the frame inside the cell.
            painter->drawRect(r.adjusted(0, 0, -1, -1));
        }
        painter->setFont(option.font);
        painter->setPen(QColor(PaletteColors::Text));
        painter->drawText(r.adjusted(TextIndent, 0, 0, 0), Qt::AlignLeft | Qt::AlignVCenter,
                          index.data(Qt::DisplayRole).toString());
        break;
    }
    }
    painter->restore();
}

bool PaletteItemDelegate::editorEvent(QEvent *event, QAbstractItemModel *model,
                                      const QStyleOptionViewItem &option, const QModelIndex &index)
{
    if (event->type() == QEvent::MouseButtonRelease) {
        const auto *mouse = static_cast<QMouseEvent *>(event);
        if (index.column() == PaletteModel::ColorColumn) {
            emit signalEditColor(index);
            return false;
        }
        // Stricter than the colour cell, which reacts to a release anywhere in it: a delete needs
        // the left button and the icon's square.
        if (index.column() == PaletteModel::DeleteColumn && mouse->button() == Qt::LeftButton
            && trashHitArea(option.rect).contains(mouse->position().toPoint())) {
            // The index is not used after the signal, since a directly connected receiver may
            // already have removed the row.
            emit signalDeleteEntry(index);
            return false;
        }
    }
    return QStyledItemDelegate::editorEvent(event, model, option, index);
}
