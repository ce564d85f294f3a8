/*
 * Holds the shared rules for dragging colours out of widgets and dropping them on targets.
 * Entering and dropping both test the data first, then settle the drop action in
 * acceptColorDropAction.
 */
#include "colorpicker_legacy/ColorDragAndDrop.h"

#include "colorpicker/ColorMimeData.h"

#include <QApplication>
#include <QWidget>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QPoint>

namespace VTColorPickerLib {

ColorDragStarter defaultColorDragStarter()
{
    return [](QWidget *source, const QString &key, int spec) {
        startColorKeyDragWithSpec(source, key, spec);
    };
}

bool isDragDistance(const QPoint &pressPosition, const QPoint &position)
{
    // Horizontal and vertical travel add up: a move by (6, -5) counts as 11 and passes a start
    // distance of 10.
    return (position - pressPosition).manhattanLength() >= QApplication::startDragDistance();
}

void enterColorDrag(QDragEnterEvent *event, const QObject *target,
                    const std::function<bool(const VTColor &)> &takes)
{
    const QMimeData *data = event->mimeData();
    // The predicate runs only once the data is known to decode.
    if (canDecodeColor(data) && takes(colorFromMimeData(data)))
        acceptColorDropAction(event, target);
    else
        event->ignore();
}

bool takeColorDrop(QDropEvent *event, const QObject *target, VTColor &color, QString &key)
{
    const QMimeData *data = event->mimeData();
    if (!canDecodeColor(data)) {
        // On this path color and key keep the caller's values.
        event->ignore();
        return false;
    }
    acceptColorDropAction(event, target);
    color = colorFromMimeData(data);
    key = colorKeyFromMimeData(data);
    return true;
}

void acceptColorDropAction(QDropEvent *event, const QObject *target)
{
    if (event->source() == target) {
        // A changed drop action needs plain accept(), as acceptProposedAction() would put the
        // proposed action back.
        event->setDropAction(Qt::MoveAction);
        event->accept();
    } else {
        event->acceptProposedAction();
    }
}

} // namespace VTColorPickerLib
