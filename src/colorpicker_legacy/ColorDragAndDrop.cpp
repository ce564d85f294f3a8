#include "colorpicker_legacy/ColorDragAndDrop.h"

#include "colorpicker/ColorMimeData.h"

#include <QApplication>
#include <QWidget>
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
    return (position - pressPosition).manhattanLength() >= QApplication::startDragDistance();
}

void acceptColorDropAction(QDropEvent *event, const QObject *target)
{
    if (event->source() == target) {
        event->setDropAction(Qt::MoveAction);
        event->accept();
    } else {
        event->acceptProposedAction();
    }
}

} // namespace VTColorPickerLib
