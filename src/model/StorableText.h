#pragma once

#include <QString>

// Texts the application keeps and writes into its XML files hold only
// characters an XML document can carry: control characters other than tab,
// line feed and carriage return, the non-characters U+FFFE and U+FFFF and
// halves of surrogate pairs that stand alone are left out when a text is
// stored. A text cleaned this way reads back from the file as it was stored.
namespace StorableText {

// The text without the characters XML cannot carry; the text itself (no
// copy) when it has none. For texts of the map file (names of groups,
// fixtures and interfaces, the picture's name).
QString forXml(const QString &text);

// The same, and without any control character (tabs, line ends, DEL and the
// C1 controls too): for the names and ids of the colour library.
QString cleaned(const QString &text);

} // namespace StorableText
