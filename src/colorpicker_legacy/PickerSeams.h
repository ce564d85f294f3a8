#pragma once

#include <QPoint>
#include <QString>

#include <functional>

class QDrag;
class QMenu;
class QWidget;

namespace VTColorPickerLib {

// What blocks until the user is done (menus, file dialogs, drags) runs
// through these, so that tests put in their own.

// Runs a context menu at a global position and returns when it closes.
using MenuRunner = std::function<void(QMenu &menu, const QPoint &globalPos)>;
MenuRunner defaultMenuRunner();

// Asks for a file (parent, caption, start path, filter); empty when the
// user cancels.
using FileChooser = std::function<QString(QWidget *parent, const QString &caption,
                                          const QString &startPath, const QString &filter)>;
FileChooser defaultSaveFileChooser();
FileChooser defaultOpenFileChooser();

// Runs a drag to its end; the drag is deleted afterwards.
using DragRunner = std::function<void(QDrag *drag)>;
DragRunner defaultCopyDragRunner();

} // namespace VTColorPickerLib
