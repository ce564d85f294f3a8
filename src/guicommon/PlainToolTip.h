#pragma once

#include <QString>

// A tool tip that shows text as it is. Tool tips take text that looks like
// markup as markup, so a name or a text from a file, a controller or the
// designer ("<b>x</b>") is handed over escaped when it would be read so.
QString plainToolTip(const QString &text);
