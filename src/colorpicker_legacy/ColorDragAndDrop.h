#pragma once

#include <QPoint>
#include <QString>

#include <functional>

class QDropEvent;
class QObject;
class QWidget;

namespace VTColorPickerLib {

// Runs the drag of a colour key out of a widget until it is over, its
// swatch shown as the given representation (a VTColor::Spec). Widgets that
// start drags hold one, so that tests replace the toolkit's blocking drag.
using ColorDragStarter = std::function<void(QWidget *source, const QString &key, int spec)>;

// The colour library's copy drag.
ColorDragStarter defaultColorDragStarter();

// Whether a move from the press position has gone far enough to start a
// drag (the platform's start distance, Manhattan length).
bool isDragDistance(const QPoint &pressPosition, const QPoint &position);

// Accepts a colour drop: as a move when the drag comes from the target
// itself, else with the action the drag proposes.
void acceptColorDropAction(QDropEvent *event, const QObject *target);

} // namespace VTColorPickerLib
