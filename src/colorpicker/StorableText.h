#pragma once

#include <QString>

// Texts the colour library keeps and writes into its XML files (names of
// colours and lists, colour ids, where a colour came from) hold only
// characters an XML document can carry: control characters, the
// non-characters U+FFFE and U+FFFF and halves of surrogate pairs that stand
// alone are left out. A name cleaned this way reads back from the file as
// it was stored.
namespace StorableText {

// The text without those characters; the text itself (no copy) when it has
// none.
QString cleaned(const QString &text);

} // namespace StorableText
