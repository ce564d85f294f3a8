#pragma once

#include "app/desktop/Documents.h"

#include <QString>
#include <QStringList>

// What the program's arguments ask for: "lumaweave4 [FILE...]" opens a map
// and a show in either order; --help and --version answer and end; an
// unknown option or a file that cannot be opened ends the start. Read
// before any application object is made, so that none of this needs a
// display. The toolkit's own options (-platform, -style, ...) pass.
struct CommandLineRequest
{
    enum Action { Run, ShowHelp, ShowVersion, Fail };
    Action action = Run;
    Documents documents;
    // The help for ShowHelp; the problem, one line each, for Fail.
    QString text;
};

// arguments: the program's, its own name first.
CommandLineRequest parseCommandLine(const QStringList &arguments);
