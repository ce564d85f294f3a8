#pragma once

#include <QByteArray>
#include <QString>

// Texts that come from a controller or from the network (names, ids,
// versions, error texts, certificate fields) as the user is shown them:
// always plain text, never markup, and never more than one line, so that no
// such text can pose as a line, a link or a picture of the program's own.
namespace ControllerDisplayText {

// The text on one line: control characters, line and paragraph separators
// and the characters that reorder text (bidirectional embeddings, overrides
// and isolates) are written as escapes ("\x0A", "\u202E").
QString oneLine(const QString &text);
// The same, never longer than limit characters: a longer line is cut where a
// character or an escape ends and ends in an ellipsis that marks the cut.
QString oneLine(const QString &text, qsizetype limit);

// Words a controller sent as bytes (a reason phrase): read as UTF-8 when
// they are valid UTF-8, else as Latin-1.
QString fromController(const QByteArray &bytes);

// Whether the character reorders the text around it (bidirectional marks,
// embeddings, overrides and isolates): such a character can make a text
// show something other than it holds.
bool reordersText(char16_t code);

} // namespace ControllerDisplayText
