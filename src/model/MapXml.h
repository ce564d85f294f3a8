#pragma once

#include "model/MapTree.h"
#include "model/XmlText.h"

#include <QDomDocument>
#include <QDomElement>
#include <QHash>
#include <QIODevice>
#include <QString>
#include <QStringList>

#include "model/LightProperties.h"
#include "model/ModelConstants.h"
#include "model/PropertyMemo.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <cmath>
#include <limits>
#include <optional>
#include <string>
#include <type_traits>
#include <vector>

class DeviceDictionary;
class PropertyMapper;

// Value forms and helpers shared by the readers and writers of the map file's
// elements.
namespace MapXml {

// Unsigned id as upper-case hexadecimal without prefix or leading zeros.
QString hexText(quint64 value);
// Signed value as upper-case hexadecimal (a minus sign for negatives).
QString signedHexText(qint64 value);
// Fixed notation with six decimals; a value that rounds to zero is "0.000000",
// without a sign, whatever side of zero it lies on.
QString realText(double value);

// An element's value: its text content (XmlText::content). Read from a QDom
// node or a MapTree node alike.
template<typename Node>
QString elementText(const Node &node)
{
    return XmlText::content(node);
}

// An element's value where it is one text of ASCII alone, as a MapTree
// holds it: its bytes, without making the string. False otherwise, and
// always for a QDom node.
inline bool asciiText(const QDomNode &, QByteArrayView *)
{
    return false;
}
inline bool asciiText(const MapNode &element, QByteArrayView *bytes)
{
    const MapNode text = element.firstChild();
    return text.nextSibling().isNull() && text.asciiValue(bytes);
}

// Child count in the form both node types answer it.
inline int childCount(const QDomNode &node)
{
    return node.childNodes().size();
}

// Children that are content: comments and processing instructions, which
// a MapTree never holds, left out.
int contentChildCount(const QDomNode &node);
inline int contentChildCount(const MapNode &node)
{
    return node.childCount();
}
inline bool isContent(const QDomNode &node)
{
    return !node.isComment() && !node.isProcessingInstruction();
}
inline bool isContent(const MapNode &)
{
    return true;
}

inline int childCount(const MapNode &node)
{
    return node.childCount();
}

// A node known to be an element, in the form the element readers take.
inline QDomElement asElement(const QDomNode &node)
{
    return node.toElement();
}

inline const MapNode &asElement(const MapNode &node)
{
    return node;
}

// The text read as QString::toDouble reads it, to the same bit. Plain
// decimals, the form the map file holds, are read without its overhead.
// ok is false where toDouble's would be: for a text that is no number (0)
// and for one beyond the range of doubles (an infinity).
double realValue(const QString &text, bool *ok = nullptr);

// The text read as a hexadecimal number, or the fallback when it does not parse.
quint64 hexOr(const QString &text, quint64 fallback);

// The same for ASCII text.
double realValue(QByteArrayView ascii, bool *ok = nullptr);

// The value of a text of digits of the base alone, at most maxDigits of
// them; -1 for any other text. Such a text QString's conversions read
// alike, and no other.
qint64 plainDigits(QByteArrayView ascii, int base, int maxDigits);

// An element's text, read as numbers with the answers QString's own
// conversions give (and, in base 10, whole numbers in decimal form, see
// XmlText::whole), without making the string where a MapTree node holds
// plain ASCII digits alone (most of a map file's values). A number that
// cannot be read is noted (XmlText::noteUnreadable) and gives the fallback.
template<typename Node>
class ElementText
{
public:
    explicit ElementText(const Node &element) : m_element(element)
    {
        if constexpr (std::is_same_v<Node, MapNode>) {
            m_ascii = asciiText(element, &m_bytes);
        }
    }
    // The text itself, made on first use.
    const QString &string() const
    {
        if (!m_made) {
            m_string = elementText(m_element);
            m_made = true;
        }
        return m_string;
    }
    // The whole number of the type that the text gives; empty, and noted,
    // when it gives none.
    template<typename T>
    std::optional<T> read(int base = 10) const
    {
        constexpr int Digits = std::numeric_limits<T>::digits10;
        const qint64 value = digits(base, base == 16 ? (Digits * 5) / 6 : std::min(Digits, 18));
        if (value >= 0 && quint64(value) <= quint64(std::numeric_limits<T>::max()))
            return T(value);
        if (const std::optional<T> number = XmlText::whole<T>(string(), base))
            return number;
        XmlText::noteUnreadable(m_element);
        return std::nullopt;
    }
    // The same, or the fallback.
    template<typename T>
    T number(T fallback, int base = 10) const
    {
        return read<T>(base).value_or(fallback);
    }
    // As hexOr.
    quint64 hexOr(quint64 fallback) const { return number<quint64>(fallback, 16); }
    // As realValue; ok is false, and the value noted, for a text that is no
    // number.
    double real(bool *ok = nullptr) const
    {
        bool parsed = false;
        const double value = m_ascii ? realValue(m_bytes, &parsed) : realValue(string(), &parsed);
        // An infinity that the text gives is a number, if none that fits.
        if (!parsed && !std::isinf(value))
            XmlText::noteUnreadable(m_element);
        if (ok)
            *ok = parsed;
        return value;
    }

private:
    qint64 digits(int base, int maxDigits) const
    {
        return m_ascii ? plainDigits(m_bytes, base, maxDigits) : -1;
    }

    const Node &m_element;
    QByteArrayView m_bytes;
    bool m_ascii = false;
    mutable bool m_made = false;
    mutable QString m_string;
};

// The meaning the table gives an element's tag name (exact case); empty
// for a name it does not hold.
template<typename Tag>
std::optional<Tag> tagOf(const QDomNode &element, const QHash<QString, Tag> &table)
{
    const auto tag = table.constFind(element.nodeName());
    return tag != table.constEnd() ? std::optional<Tag>(tag.value()) : std::nullopt;
}

template<typename Tag>
std::optional<Tag> tagOf(const MapNode &element, const QHash<QString, Tag> &table)
{
    const int code = element.tagCode(&table, [&table](const QString &name) {
        const auto tag = table.constFind(name);
        return tag != table.constEnd() ? int(tag.value()) : -1;
    });
    return code >= 0 ? std::optional<Tag>(Tag(code)) : std::nullopt;
}

// Visits the child elements whose tag names the table knows, with their
// meaning and value (an ElementText), in document order. A visit that answers false stops
// the walk, and the answer is false.
template<typename Node, typename Tag, typename Visit>
bool readTaggedChildren(const Node &node, const QHash<QString, Tag> &table, Visit visit)
{
    for (Node child = node.firstChild(); !child.isNull(); child = child.nextSibling()) {
        if (!child.isElement())
            continue;
        const std::optional<Tag> tag = tagOf(child, table);
        if (tag && !visit(*tag, ElementText<Node>(child), child))
            return false;
    }
    return true;
}

// A text of white space alone (and not empty) is written as a CDATA
// section: a reader drops such a text node, and the value with it.
bool needsCData(const QString &text);

// Appends <tag>text</tag> to the parent. Here and in the writers below,
// the characters XML cannot carry are left out of a text (StorableText):
// no map is written that its reader refuses.
void appendText(QDomDocument &doc, QDomElement &parent, const QString &tag, const QString &text);

// The property tokens a device of that serial number knows: its memory map,
// its static values and the memory maps of its product ranges, in that order.
// With an extra token, that token is added at the end unless it is there.
QStringList deviceTokens(const DeviceDictionary &dictionary, quint64 serialNumber,
                         QLatin1String extraToken = QLatin1String());

// The children of a "properties" element as (token, raw value): one per
// property that the candidate tokens name, in name order. Properties no
// candidate names, and the 0-based address token, are left out. With a
// memo, the mapper's answers come from it.
QList<QPair<QString, QString>> propertyEntries(const QHash<QString, QString> &properties,
                                               const QStringList &candidateTokens, const PropertyMapper &mapper,
                                               PropertyMemo *memo = nullptr);
// The same for a fixture's properties.
QList<QPair<QString, QString>> propertyEntries(const LightProperties &properties,
                                               const QStringList &candidateTokens, const PropertyMapper &mapper,
                                               PropertyMemo *memo = nullptr);

template<typename Writer, typename Properties>
void writeProperties(Writer &writer, const Properties &properties, const QStringList &candidateTokens,
                     const PropertyMapper &mapper)
{
    writer.begin(LightTags::Properties);
    for (const auto &entry : propertyEntries(properties, candidateTokens, mapper, writer.propertyMemo(mapper)))
        writer.text(entry.first, entry.second);
    writer.end();
}

// The texts of numbers as the map file writes them, into `out` (room for
// 32 characters); the length written. Decimal as QString::number, hexadecimal
// as hexText.
int decimalChars(char *out, qint64 value);
int decimalChars(char *out, quint64 value);
int hexChars(char *out, quint64 value);

// Element writers. Each map element is described once, as begin/text/end
// calls in document order, and written either into a QDomDocument or
// straight into the file's text. Numbers are given as numbers, in the
// forms of the value-form helpers above (number: QString::number; hex:
// hexText; signedHex: signedHexText; real: realText).
class DomWriter
{
public:
    explicit DomWriter(QDomDocument &doc) : m_doc(doc) {}
    void begin(const QString &tag);
    void text(const QString &tag, const QString &value);
    template<typename Integer>
    void number(const QString &tag, Integer value)
    {
        text(tag, QString::number(value));
    }
    void hex(const QString &tag, quint64 value) { text(tag, hexText(value)); }
    void signedHex(const QString &tag, qint64 value) { text(tag, signedHexText(value)); }
    void real(const QString &tag, double value) { text(tag, realText(value)); }
    void end();
    // The first element begun at the top level.
    QDomElement element() const { return m_first; }
    QStringList deviceTokens(const DeviceDictionary &dictionary, quint64 serialNumber,
                             QLatin1String extraToken = QLatin1String()) const
    {
        return MapXml::deviceTokens(dictionary, serialNumber, extraToken);
    }
    PropertyMemo *propertyMemo(const PropertyMapper &) { return nullptr; }

private:
    QDomDocument &m_doc;
    std::vector<QDomElement> m_open;
    QDomElement m_first;
};

// Writes UTF-8 text, byte for byte as QDomDocument::toByteArray(indent)
// writes the same elements, without building them first. Made for the
// hundreds of thousands of elements of a large map: numbers go into the
// text without a string, and plain texts without a pass that changes them.
class TextWriter
{
public:
    explicit TextWriter(int indent);
    ~TextWriter();
    TextWriter(const TextWriter &) = delete;
    TextWriter &operator=(const TextWriter &) = delete;

    void begin(QLatin1String tag);
    void begin(const QString &tag);
    void text(QLatin1String tag, const QString &value);
    void text(const QString &tag, const QString &value);
    void number(QLatin1String tag, qint64 value)
    {
        char digits[32];
        ascii(tag, digits, decimalChars(digits, value));
    }
    void number(QLatin1String tag, quint64 value)
    {
        char digits[32];
        ascii(tag, digits, decimalChars(digits, value));
    }
    void number(QLatin1String tag, int value) { number(tag, qint64(value)); }
    void number(QLatin1String tag, uint value) { number(tag, quint64(value)); }
    void hex(QLatin1String tag, quint64 value)
    {
        char digits[32];
        ascii(tag, digits, hexChars(digits, value));
    }
    void signedHex(QLatin1String tag, qint64 value);
    void real(QLatin1String tag, double value);
    void end();
    // The text written since the last part went to the device (all of it
    // without a device).
    QByteArray bytes() const { return QByteArray(m_data, qsizetype(m_size)); }
    // Hands the text to the device a part at a time as it is written, so
    // that no copy of the whole file is held; finish() writes the rest.
    void setDevice(QIODevice *device) { m_device = device; }
    // False when the device refused any part.
    bool finish();
    // Device tokens, found once per set of device entries while the map is
    // written: fixtures of one kind have different serial numbers but the
    // same entries, and the tokens come from the entries alone.
    QStringList deviceTokens(const DeviceDictionary &dictionary, quint64 serialNumber,
                             QLatin1String extraToken = QLatin1String());
    PropertyMemo *propertyMemo(const PropertyMapper &mapper);

private:
    // An element whose text is ASCII that needs no escaping.
    void ascii(QLatin1String tag, const char *value, qsizetype size);
    void openPending();
    void beginName();
    void appendValue(const QString &value);
    void appendUtf8(const QString &text);
    void appendEscaped(const QString &text);
    void endLine();
    void appendIndent(qsizetype depth);
    void writeOut();
    void reserve(size_t more)
    {
        if (m_size + more > m_capacity)
            grow(m_size + more);
    }
    void grow(size_t needed);
    void put(char c)
    {
        reserve(1);
        m_data[m_size++] = c;
    }
    void put(const char *bytes, size_t size)
    {
        reserve(size);
        putReserved(bytes, size);
    }
    // Into room already reserved; most pieces are a few bytes, copied in
    // place rather than through a call.
    void putReserved(const char *bytes, size_t size)
    {
        char *target = m_data + m_size;
        if (size <= 16) {
            for (size_t i = 0; i < size; ++i)
                target[i] = bytes[i];
        } else {
            std::memcpy(target, bytes, size);
        }
        m_size += size;
    }
    void put(QLatin1String text) { put(text.data(), size_t(text.size())); }

    int m_indent;
    char *m_data = nullptr;             // appends without a call per piece
    size_t m_size = 0;
    size_t m_capacity = 0;
    std::string m_openNames;            // the tags of the open elements, UTF-8, one after another
    std::vector<size_t> m_openStarts;   // where each begins in m_openNames
    const DeviceDictionary *m_dictionary = nullptr;
    QHash<QPair<QList<const void *>, QString>, QStringList> m_deviceTokens;
    // The tokens found last, and for what.
    QList<const void *> m_lastEntries;
    QString m_lastExtraToken;
    QStringList m_lastTokens;
    bool m_hasLastTokens = false;
    std::unique_ptr<PropertyMemo> m_propertyMemo;
    bool m_pending = false;             // the last begun element's '>' not yet written
    QIODevice *m_device = nullptr;
    bool m_deviceFailed = false;
};

} // namespace MapXml
