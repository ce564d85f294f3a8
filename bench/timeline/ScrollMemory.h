#pragma once

#include <QStringList>

class QApplication;

// The timeline's memory as a designer scrolls through a long show: the
// example stage's rows and effects repeated to the sizes asked for, opened
// through the main window on the Show page at 1024 x 600, every row
// scrolled through and back. Resident memory and its peak after each step,
// beside the blocks and row entries alive then.
namespace ScrollMemory {

// Whether the command line asks for this mode (--memory, or one case of it).
bool asked(const QStringList &args);
int run(QApplication &app);

} // namespace ScrollMemory
