/*
 * Supplies the default runners for menus, file dialogs and drags, each a function object whose
 * call returns once the user is done.
 */
#include "colorpicker_legacy/PickerSeams.h"

#include <QDrag>
#include <QFileDialog>
#include <QMenu>

namespace VTColorPickerLib {

MenuRunner defaultMenuRunner()
{
    return [](QMenu &menu, const QPoint &globalPos) { menu.exec(globalPos); };
}

FileChooser defaultSaveFileChooser()
{
    return [](QWidget *parent, const QString &caption, const QString &startPath,
              const QString &filter) {
        // The name may be a new one; by default the dialog asks before an existing file is taken.
        return QFileDialog::getSaveFileName(parent, caption, startPath, filter);
    };
}

FileChooser defaultOpenFileChooser()
{
    return [](QWidget *parent, const QString &caption, const QString &startPath,
              const QString &filter) {
        return QFileDialog::getOpenFileName(parent, caption, startPath, filter);
    };
}

DragRunner defaultCopyDragRunner()
{
    // The drag manager deletes the drag when it is over.
    return [](QDrag *drag) { drag->exec(Qt::CopyAction); };
}

} // namespace VTColorPickerLib
