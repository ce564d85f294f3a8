#include "panels/PaletteTableView.h"

#include "panels/PaletteConstants.h"
#include "panels/PaletteModel.h"

#include <QDrag>
#include <QDropEvent>
#include <QHoverEvent>
#include <QMimeData>

#include <algorithm>
#include <utility>

PaletteTableView::PaletteTableView(QWidget *parent)
    : QTableView(parent)
{
}

bool PaletteTableView::viewportEvent(QEvent *event)
{
    switch (event->type()) {
    case QEvent::HoverEnter:
    case QEvent::HoverMove:
        setHoveredRow(rowAt(static_cast<QHoverEvent *>(event)->position().toPoint().y()));
        break;
    case QEvent::HoverLeave:
    case QEvent::Leave:
        setHoveredRow(-1);
        break;
    default:
        break;
    }
    return QTableView::viewportEvent(event);
}

void PaletteTableView::setHoveredRow(int row)
{
    if (row == m_hoveredRow)
        return;
    updateRow(std::exchange(m_hoveredRow, row));
    updateRow(row);
}

void PaletteTableView::updateRow(int row)
{
    if (row >= 0)
        viewport()->update(QRect(0, rowViewportPosition(row), viewport()->width(), rowHeight(row)));
}

int PaletteTableView::dropRow(const QPoint &position) const
{
    const QModelIndex index = indexAt(position);
    if (!index.isValid())
        return model() ? model()->rowCount() : 0;
    // Rows take no drops on themselves: the upper half of a row drops
    // before it, the lower half after it, as the view's indicator shows.
    return position.y() < visualRect(index).center().y() ? index.row() : index.row() + 1;
}

bool PaletteTableView::isOwnDrag(const QDropEvent *event) const
{
    return event->source() == this || (m_dragData && event->mimeData() == m_dragData);
}

void PaletteTableView::startDrag(Qt::DropActions)
{
    if (!model())
        return;
    QModelIndexList indexes = selectedIndexes();
    indexes.erase(std::remove_if(indexes.begin(), indexes.end(),
                                 [this](const QModelIndex &index) {
                                     return !(model()->flags(index) & Qt::ItemIsDragEnabled);
                                 }),
                  indexes.end());
    if (indexes.isEmpty())
        return;
    QMimeData *data = model()->mimeData(indexes);
    if (!data)
        return;
    // The drag shows the handle and the swatch of the row beside the
    // pointer, so the drop band between the rows stays in sight.
    QRect chip;
    for (const QModelIndex &index : std::as_const(indexes)) {
        if (index.column() <= PaletteModel::ColorColumn)
            chip |= visualRect(index);
    }
    chip &= viewport()->rect();

    QPointer<QDrag> drag = new QDrag(this);
    drag->setMimeData(data);
    if (!chip.isEmpty()) {
        drag->setPixmap(viewport()->grab(chip));
        drag->setHotSpot(QPoint(-PaletteLayout::DragImageGap, chip.height() / 2));
    }
    m_dragData = data;
    m_dragRows.clear();
    for (const QModelIndex &index : std::as_const(indexes)) {
        if (index.column() == 0)
            m_dragRows.append(index);
    }
    std::sort(m_dragRows.begin(), m_dragRows.end());
    if (m_dragRunner)
        m_dragRunner(drag);
    else
        drag->exec(Qt::MoveAction, Qt::MoveAction);
    m_dragData = nullptr;
    m_dragRows.clear();
    // A drop in this table has moved the rows already; a drop anywhere else
    // takes a copy at most.
    if (drag)
        drag->deleteLater();
}

void PaletteTableView::dragEnterEvent(QDragEnterEvent *event)
{
    // A drag run by a replaced runner has no source; its data shows it is
    // this table's own.
    if (event->source() != this && isOwnDrag(event)) {
        event->setDropAction(Qt::MoveAction);
        event->accept();
        return;
    }
    QTableView::dragEnterEvent(event);
}

void PaletteTableView::dropEvent(QDropEvent *event)
{
    if (!isOwnDrag(event) || !model()) {
        QTableView::dropEvent(event);
        return;
    }
    // The dragged rows land together, in their order, before the drop row;
    // a row dropped next to itself stays.
    int destination = dropRow(event->position().toPoint());
    bool moved = false;
    for (const QPersistentModelIndex &row : std::as_const(m_dragRows)) {
        if (!row.isValid())
            continue;
        if (destination != row.row() && destination != row.row() + 1)
            moved = model()->moveRows(QModelIndex(), row.row(), 1, QModelIndex(), destination) || moved;
        destination = row.row() + 1;
    }
    if (moved) {
        event->setDropAction(Qt::MoveAction);
        event->accept();
    } else {
        event->ignore();
    }
    stopAutoScroll();
    setState(NoState);
    viewport()->update();
}
