#pragma once

// Palette entries and the drag of a palette row, as the palette editor's
// tests make them.

#include "panels/PaletteModel.h"
#include "panels/PaletteTableView.h"
#include "show/ColorEntry.h"

#include <QApplication>
#include <QDrag>
#include <QDropEvent>
#include <QMimeData>
#include <QMouseEvent>
#include <QStringList>
#include <QtTest>

inline colorEntry paletteEntry(Qt::GlobalColor colour, double hold, double fade, int white = 0,
                               double trans = 0.0)
{
    colorEntry entry;
    entry.color = VTColor(colour);
    entry.duration = hold;
    entry.fade = fade;
    entry.white = white;
    entry.trans = trans;
    return entry;
}

// Pulls the row by its handle past the drag distance and drops it at the
// viewport position: the drag runs in place of QDrag::exec, entering and
// dropping on the table itself. Returns the formats the drag carried,
// none when no drag started.
inline QStringList dragPaletteRow(PaletteTableView *view, int row, const QPoint &dropAt)
{
    QWidget *viewport = view->viewport();
    QStringList carried;
    view->setDragRunner([&carried, viewport, dropAt](QDrag *drag) {
        carried = drag->mimeData()->formats();
        QDragEnterEvent enter(dropAt, Qt::MoveAction, drag->mimeData(), Qt::LeftButton, {});
        QCoreApplication::sendEvent(viewport, &enter);
        QDropEvent drop(dropAt, Qt::MoveAction, drag->mimeData(), Qt::LeftButton, {});
        QCoreApplication::sendEvent(viewport, &drop);
        return drop.isAccepted() ? drop.dropAction() : Qt::IgnoreAction;
    });
    const QPoint start = view->visualRect(view->model()->index(row, PaletteModel::HandleColumn)).center();
    QTest::mousePress(viewport, Qt::LeftButton, {}, start);
    const QPoint steps[] = {start + QPoint(0, 1), start + QPoint(0, 4 * QApplication::startDragDistance())};
    for (const QPoint &step : steps) {
        QMouseEvent move(QEvent::MouseMove, step, viewport->mapToGlobal(step), Qt::NoButton,
                         Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(viewport, &move);
    }
    QTest::mouseRelease(viewport, Qt::LeftButton, {}, start);
    view->setDragRunner({});
    return carried;
}
