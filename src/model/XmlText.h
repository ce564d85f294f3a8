#pragma once

#include "model/MapTree.h"
#include "model/UnreadableValues.h"

#include <QByteArray>
#include <QDomElement>
#include <QDomNode>
#include <QString>

#include <cmath>
#include <limits>
#include <optional>
#include <type_traits>

// The values of the XML files the application reads (maps, shows, colour
// libraries) as XML means them and as other tools write them: an element's
// text whatever comments or CDATA sections it is split by, whole numbers
// written with a decimal part, and the encoding told by the bytes.
namespace XmlText {

// An element's value: its text and CDATA children in order, comments and
// processing instructions left out. Child elements are no part of it.
QString content(const QDomNode &element);
QString content(const MapNode &element);

// The whole number a base-10 text gives in decimal form ("4.0", "4.000",
// "1e3", as scripts and float-printing tools write whole numbers), exactly;
// empty for any other text. For qint64 and quint64; for a text QString's
// own conversions do not read.
template<typename Wide>
std::optional<Wide> decimalWhole(const QString &text);

// The number the text gives in the type's range: as QString's conversions
// read it in that base, and in base 10 also a whole number in decimal form.
// Empty when it gives none.
template<typename T>
std::optional<T> whole(const QString &text, int base = 10)
{
    static_assert(std::is_integral_v<T>);
    using Wide = std::conditional_t<std::is_signed_v<T>, qint64, quint64>;
    bool ok = false;
    std::optional<Wide> number;
    if constexpr (std::is_signed_v<T>)
        number = text.toLongLong(&ok, base);
    else
        number = text.toULongLong(&ok, base);
    if (!ok)
        number = base == 10 ? decimalWhole<Wide>(text) : std::nullopt;
    if (number && *number >= Wide(std::numeric_limits<T>::min()) && *number <= Wide(std::numeric_limits<T>::max()))
        return T(*number);
    return std::nullopt;
}

// The text with every control character shown as U+XXXX: a message that
// quotes a file shows what is there, not an invisible character.
QString visible(const QString &text);

// A parser's message on the text it read, visible: the parser names a
// character that XML forbids by an empty quote (''), which is given the
// character found at the place of the error, shown as U+XXXX.
QString parserMessage(const QString &message, const QByteArray &text, qint64 line, qint64 column);

// A text quoted in a message: visible, and cut to its first characters
// with an ellipsis when long.
QString quoted(const QString &text);

// True when the text begins with the start of an XML declaration.
bool opensDeclaration(QByteArrayView text);

// A file's text as the readers parse it: UTF-8 without a byte-order mark,
// in the encoding its first bytes tell (a byte-order mark, or the pattern
// UTF-16 and UTF-32 give "<"), its declaration blanked out with its line
// breaks kept, so that lines and columns stay where they were. A file of
// 8-bit text is UTF-8 unless its declaration names another 8-bit encoding;
// one that names UTF-16 or UTF-32 cannot be in it. Empty when the text is
// to be read by its declaration, or does not decode: the parser then reads
// the bytes as they are, and answers for them.
std::optional<QByteArray> asUtf8(const QByteArray &bytes);

// The text with the comments and processing instructions inside its
// document type declaration blanked out, their line breaks kept and each
// other character a space, so that lines and columns stay where they were:
// a parser hands them over as nodes beside the root element, which they
// are not. The text itself where it has none.
QByteArray withoutDocumentTypeNotes(const QByteArray &text);

// The references the text makes to entities whose text is not read
// (UnreadEntities), in the text as the parser reads it (asUtf8, or the
// file's bytes). Only a text whose document type declares an external
// entity is read for them.
UnreadEntities unreadEntities(const QByteArray &text);

// Where a text that is to be read as UTF-8 holds bytes that are not: the
// line and column (from 1, the column in the characters before it on its
// line, as a parser counts them) and the bytes of the first such sequence.
struct BadBytes
{
    qint64 line = 0;
    qint64 column = 0;
    QByteArray bytes;
};
// Empty when the text is UTF-8, or is to be read in another encoding (a
// byte-order mark of UTF-16 or UTF-32, or a declaration naming another
// encoding).
std::optional<BadBytes> misencoded(const QByteArray &text);
// The reason for a refusal: the bytes, in hexadecimal.
QString misencodedReason(const BadBytes &bad);

// Notes the element in the current scope's list, if there is one.
template<typename Node>
void noteUnreadable(const Node &element)
{
    if (UnreadableValues *values = UnreadableValues::current())
        values->note(element);
}

// While it lives, the element whose value is being read on this thread:
// code that parses the value without the element at hand notes it through
// noteUnreadable().
class ReadingElement
{
public:
    explicit ReadingElement(const QDomElement &element);
    ~ReadingElement();
    ReadingElement(const ReadingElement &) = delete;
    ReadingElement &operator=(const ReadingElement &) = delete;

private:
    const QDomElement *m_previous;
};

// Notes the element being read (ReadingElement), if there is one, in the
// current scope's list.
void noteUnreadable();

// The text without the XML white space around it (space, tab, line ends):
// the layout a writer may give a value that is a single token, such as a
// colour, not a part of it.
QString token(const QString &text);

} // namespace XmlText
