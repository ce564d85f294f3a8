#pragma once

#include <QPoint>

class QWidget;

// Where the colour dialog was last left, shared by every caller that opens
// it. The main window clears the place at start, so it lasts one run.

// The remembered top-left corner; (0, 0) when there is none.
QPoint rememberedColorDialogLocation();
// Remembers the dialog's frame corner when it is no longer where it opened.
void rememberColorDialogLocation(const QWidget &dialog, const QPoint &openedAt);
