#pragma once

#include <QPoint>
#include <QString>

#include <functional>

class QDragEnterEvent;
class QDropEvent;
class VTColor;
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

// A drag entering a colour target: accepted (as acceptColorDropAction
// does) when its data holds a colour the target takes, else ignored.
void enterColorDrag(QDragEnterEvent *event, const QObject *target,
                    const std::function<bool(const VTColor &)> &takes);
// A drop on a colour target: ignored, and false, when its data holds no
// colour; else accepted, with the data's first colour and its key.
bool takeColorDrop(QDropEvent *event, const QObject *target, VTColor &color, QString &key);

} // namespace VTColorPickerLib
