#include "model/MapXml.h"

#include "model/DeviceDictionary.h"
#include "model/ModelConstants.h"
#include "model/PropertyMapper.h"
#include "model/StorableText.h"

#include <algorithm>
#include <charconv>
#include <cstdlib>
#include <cstring>
#include <vector>
#include <cmath>

namespace MapXml {

int hexChars(char *out, quint64 value)
{
    char digits[16];
    int start = 16;
    do {
        digits[--start] = "0123456789ABCDEF"[value & 0xF];
        value >>= 4;
    } while (value);
    std::memcpy(out, digits + start, size_t(16 - start));
    return 16 - start;
}

int decimalChars(char *out, quint64 value)
{
    char digits[20];
    int start = 20;
    do {
        digits[--start] = char('0' + value % 10);
        value /= 10;
    } while (value);
    std::memcpy(out, digits + start, size_t(20 - start));
    return 20 - start;
}

int decimalChars(char *out, qint64 value)
{
    if (value >= 0)
        return decimalChars(out, quint64(value));
    out[0] = '-';
    return 1 + decimalChars(out + 1, quint64(0) - quint64(value));
}

QString hexText(quint64 value)
{
    char digits[32];
    return QString::fromLatin1(digits, hexChars(digits, value));
}

QString signedHexText(qint64 value)
{
    return QString::number(value, 16).toUpper();
}

namespace {

// realText's form where to_chars gives it (see realText); 0 where it is
// left to QString::number.
int realChars(char *out, double value)
{
    constexpr double Plain = 1e15;
    const double scaled = value * 128;
    const bool tie = scaled == std::floor(scaled) && std::fmod(scaled, 2) != 0;
    if (!std::isfinite(value) || std::fabs(value) >= Plain || tie)
        return 0;
    const auto result = std::to_chars(out, out + 32, value, std::chars_format::fixed, 6);
    if (result.ec != std::errc())
        return 0;
    // A negative value that rounds to zero would read back as -0,
    // which is written unsigned: the sign would go at the next save.
    const QLatin1String written(out, result.ptr - out);
    if (written == MapFileValues::NegativeZeroReal) {
        std::memcpy(out, MapFileValues::ZeroReal.data(), size_t(MapFileValues::ZeroReal.size()));
        return int(MapFileValues::ZeroReal.size());
    }
    return int(written.size());
}

} // namespace

// Both this and QString::number round correctly, and so agree, except on
// an exact tie at the sixth decimal (an odd multiple of 1/128), which they
// may round differently; those and values without six-decimal form go
// through QString::number, and none of them rounds to zero.
QString realText(double value)
{
    char text[32];
    if (const int size = realChars(text, value))
        return QString::fromLatin1(text, size);
    return QString::number(value, 'f', 6).toUpper();
}

namespace {

// A plain decimal ("-12.5", "3"): its double, read as toDouble reads it.
// False for any other text, which is left to toDouble.
template<typename Char>
bool plainReal(const Char *data, qsizetype size, double &value)
{
    constexpr qsizetype MaxPlain = 40;
    if (size <= 0 || size > MaxPlain)
        return false;
    char ascii[MaxPlain];
    auto digit = [](Char c) { return c >= Char('0') && c <= Char('9'); };
    qsizetype i = 0;
    if (data[0] == Char('-'))
        ascii[i++] = '-';
    const qsizetype integerStart = i;
    while (i < size && digit(data[i])) {
        ascii[i] = char(data[i]);
        ++i;
    }
    bool plain = i > integerStart;
    if (plain && i < size && data[i] == Char('.')) {
        ascii[i++] = '.';
        const qsizetype fractionStart = i;
        while (i < size && digit(data[i])) {
            ascii[i] = char(data[i]);
            ++i;
        }
        plain = i > fractionStart;
    }
    if (!plain || i != size)
        return false;
    const auto result = std::from_chars(ascii, ascii + size, value);
    return result.ec == std::errc() && result.ptr == ascii + size;
}

} // namespace

// Both readers round correctly, so a plain decimal gives the same double;
// anything else (exponents, signs, spaces, long texts) is left to toDouble.
double realValue(const QString &text, bool *ok)
{
    if (ok)
        *ok = true;
    double value = 0;
    if (plainReal(text.utf16(), text.size(), value))
        return value;
    return text.toDouble(ok);
}

double realValue(QByteArrayView ascii, bool *ok)
{
    if (ok)
        *ok = true;
    double value = 0;
    if (plainReal(ascii.data(), ascii.size(), value))
        return value;
    return QString::fromLatin1(ascii).toDouble(ok);
}

qint64 plainDigits(QByteArrayView ascii, int base, int maxDigits)
{
    if (ascii.isEmpty() || ascii.size() > maxDigits)
        return -1;
    qint64 value = 0;
    for (const char c : ascii) {
        int digit = 0;
        if (c >= '0' && c <= '9')
            digit = c - '0';
        else if (base == 16 && c >= 'A' && c <= 'F')
            digit = c - 'A' + 10;
        else if (base == 16 && c >= 'a' && c <= 'f')
            digit = c - 'a' + 10;
        else
            return -1;
        value = value * base + digit;
    }
    return value;
}

int contentChildCount(const QDomNode &node)
{
    int count = 0;
    for (QDomNode child = node.firstChild(); !child.isNull(); child = child.nextSibling())
        count += isContent(child) ? 1 : 0;
    return count;
}

quint64 hexOr(const QString &text, quint64 fallback)
{
    bool ok = false;
    const quint64 value = text.toULongLong(&ok, 16);
    return ok ? value : fallback;
}

bool needsCData(const QString &text)
{
    // Almost every value begins with something else: decided at once.
    return !text.isEmpty() && text.front().isSpace() && text.trimmed().isEmpty();
}

void appendText(QDomDocument &doc, QDomElement &parent, const QString &tag, const QString &value)
{
    const QString text = StorableText::forXml(value);
    QDomElement element = doc.createElement(tag);
    if (needsCData(text))
        element.appendChild(doc.createCDATASection(text));
    else
        element.appendChild(doc.createTextNode(text));
    parent.appendChild(element);
}

QStringList deviceTokens(const DeviceDictionary &dictionary, quint64 serialNumber, QLatin1String extraToken)
{
    QStringList tokens = dictionary.memoryMapNames(serialNumber) + dictionary.staticValueNames(serialNumber)
        + dictionary.productMemoryMapNames(serialNumber);
    if (!extraToken.isEmpty() && !tokens.contains(extraToken))
        tokens.append(extraToken);
    return tokens;
}

namespace {

// Tokens of properties the device does not list, and the 0-based address,
// are not written.
bool isWrittenToken(const QString &token)
{
    return !token.contains(ModelTexts::UnsupportedProperty, Qt::CaseInsensitive)
        && !token.contains(PropertyTokens::DmxOffset);
}

// The token a property is written under; null when it is not written. The
// mapper's answer, from the memo where there is one.
QString tokenFor(const QString &name, const QStringList &candidateTokens, const PropertyMapper &mapper,
                 PropertyMemo *memo)
{
    if (memo)
        return memo->nameToToken(name, candidateTokens, isWrittenToken);
    const QString token = mapper.nameToToken(name, candidateTokens);
    return isWrittenToken(token) ? token : QString();
}

QString rawFor(const QString &name, const QString &value, const PropertyMapper &mapper, PropertyMemo *memo)
{
    return memo ? memo->displayToRaw(name, value) : mapper.displayToRaw(name, value);
}

// The entries of (name, value) pairs with distinct names, in name order.
template<typename Entry>
QList<QPair<QString, QString>> entriesInNameOrder(std::vector<const Entry *> &pairs,
                                                  const QStringList &candidateTokens, const PropertyMapper &mapper,
                                                  PropertyMemo *memo)
{
    std::sort(pairs.begin(), pairs.end(), [](const Entry *a, const Entry *b) { return a->first < b->first; });
    QList<QPair<QString, QString>> entries;
    entries.reserve(qsizetype(pairs.size()));
    for (const Entry *pair : pairs) {
        const QString token = tokenFor(pair->first, candidateTokens, mapper, memo);
        if (token.isNull())
            continue;
        entries.append({token, rawFor(pair->first, pair->second, mapper, memo)});
    }
    return entries;
}

} // namespace

// Properties are written in name order so that saving the same map twice
// gives the same file.
QList<QPair<QString, QString>> propertyEntries(const QHash<QString, QString> &properties,
                                               const QStringList &candidateTokens, const PropertyMapper &mapper,
                                               PropertyMemo *memo)
{
    using Entry = std::pair<const QString, QString>;
    std::vector<const Entry *> pairs;
    pairs.reserve(size_t(properties.size()));
    std::vector<Entry> held;
    held.reserve(size_t(properties.size()));
    for (auto it = properties.cbegin(); it != properties.cend(); ++it)
        held.emplace_back(it.key(), it.value());
    for (const Entry &entry : held)
        pairs.push_back(&entry);
    return entriesInNameOrder(pairs, candidateTokens, mapper, memo);
}

QList<QPair<QString, QString>> propertyEntries(const LightProperties &properties,
                                               const QStringList &candidateTokens, const PropertyMapper &mapper,
                                               PropertyMemo *memo)
{
    // Names are distinct in the list, as they are in a hash.
    std::vector<const LightProperties::Entry *> pairs;
    pairs.reserve(size_t(properties.size()));
    for (const LightProperties::Entry &entry : properties)
        pairs.push_back(&entry);
    return entriesInNameOrder(pairs, candidateTokens, mapper, memo);
}

void DomWriter::begin(const QString &tag)
{
    QDomElement element = m_doc.createElement(tag);
    if (!m_open.empty())
        m_open.back().appendChild(element);
    else if (m_first.isNull())
        m_first = element;
    m_open.push_back(element);
}

void DomWriter::text(const QString &tag, const QString &value)
{
    appendText(m_doc, m_open.back(), tag, value);
}

void DomWriter::end()
{
    m_open.pop_back();
}

TextWriter::TextWriter(int indent)
    : m_indent(indent)
{
}

TextWriter::~TextWriter()
{
    std::free(m_data);
}

void TextWriter::grow(size_t needed)
{
    const size_t capacity = std::max(needed, 2 * m_capacity + 4096);
    char *data = static_cast<char *>(std::realloc(m_data, capacity));
    if (!data)
        qFatal("out of memory writing a map");
    m_data = data;
    m_capacity = capacity;
}

// An element is written as QDom writes it: indented by its depth, a new line
// after its start tag when its first child is an element, "<tag/>" when it
// has no children, a new line after its end tag.
void TextWriter::appendIndent(qsizetype depth)
{
    if (m_indent > 0 && depth > 0) {
        const size_t spaces = size_t(depth * m_indent);
        reserve(spaces);
        char *target = m_data + m_size;
        for (size_t i = 0; i < spaces; ++i)
            target[i] = ' ';
        m_size += spaces;
    }
}

void TextWriter::endLine()
{
    if (m_indent != -1)
        put('\n');
}

void TextWriter::openPending()
{
    if (m_pending) {
        put('>');
        endLine();
        m_pending = false;
    }
}

void TextWriter::beginName()
{
    openPending();
    appendIndent(qsizetype(m_openStarts.size()));
    put('<');
}

void TextWriter::begin(QLatin1String tag)
{
    beginName();
    put(tag);
    m_openStarts.push_back(m_openNames.size());
    m_openNames.append(tag.data(), size_t(tag.size()));
    m_pending = true;
}

void TextWriter::begin(const QString &tag)
{
    beginName();
    const size_t start = m_size;
    appendUtf8(tag);
    m_openStarts.push_back(m_openNames.size());
    m_openNames.append(m_data + start, m_size - start);
    m_pending = true;
}

void TextWriter::appendUtf8(const QString &text)
{
    const ushort *data = text.utf16();
    const size_t size = size_t(text.size());
    for (size_t i = 0; i < size; ++i) {
        if (data[i] >= 0x80) {
            const QByteArray utf8 = text.toUtf8();
            put(utf8.constData(), size_t(utf8.size()));
            return;
        }
    }
    reserve(size);
    char *target = m_data + m_size;
    for (size_t i = 0; i < size; ++i)
        target[i] = char(data[i]);
    m_size += size;
}

// Text inside an element: '<' and '&' always, '>' after "]]", and a carriage
// return as a character reference so that it survives reading.
void TextWriter::appendEscaped(const QString &text)
{
    const QChar *data = text.constData();
    const qsizetype size = text.size();
    qsizetype start = 0;
    auto flush = [&](qsizetype end, const char *replacement) {
        if (end > start)
            appendUtf8(text.mid(start, end - start));
        put(replacement, std::strlen(replacement));
        start = end + 1;
    };
    for (qsizetype i = 0; i < size; ++i) {
        switch (data[i].unicode()) {
        case u'<': flush(i, "&lt;"); break;
        case u'&': flush(i, "&amp;"); break;
        case u'>':
            if (i >= 2 && data[i - 1] == u']' && data[i - 2] == u']')
                flush(i, "&gt;");
            break;
        case u'\r': flush(i, "&#xd;"); break;
        default: break;
        }
    }
    if (start == 0)
        appendUtf8(text);
    else if (start < size)
        appendUtf8(text.mid(start));
}

void TextWriter::appendValue(const QString &text)
{
    // Most values are printable ASCII without a markup character, not
    // beginning with white space: nothing in them is left out, escaped or
    // wrapped, and they are written as they are.
    const ushort *data = text.utf16();
    const size_t size = size_t(text.size());
    bool plain = size > 0 && data[0] != ' ';
    for (size_t i = 0; plain && i < size; ++i) {
        const ushort c = data[i];
        plain = c >= 0x20 && c < 0x7F && c != '<' && c != '&' && c != '>';
    }
    if (plain) {
        reserve(size);
        char *target = m_data + m_size;
        for (size_t i = 0; i < size; ++i)
            target[i] = char(data[i]);
        m_size += size;
        return;
    }
    const QString value = StorableText::forXml(text);
    if (needsCData(value)) {
        put("<![CDATA[", 9);
        appendUtf8(value);
        put("]]>", 3);
    } else {
        appendEscaped(value);
    }
}

void TextWriter::ascii(QLatin1String tag, const char *value, qsizetype size)
{
    beginName();
    // The rest of the element at once: the tag twice, the value, "></>"
    // and the line's end.
    const size_t tagSize = size_t(tag.size());
    reserve(2 * tagSize + size_t(size) + 5);
    putReserved(tag.data(), tagSize);
    m_data[m_size++] = '>';
    putReserved(value, size_t(size));
    m_data[m_size++] = '<';
    m_data[m_size++] = '/';
    putReserved(tag.data(), tagSize);
    m_data[m_size++] = '>';
    endLine();
}

void TextWriter::signedHex(QLatin1String tag, qint64 value)
{
    if (value >= 0) {
        hex(tag, quint64(value));
        return;
    }
    const QByteArray text = signedHexText(value).toLatin1();
    ascii(tag, text.constData(), text.size());
}

void TextWriter::real(QLatin1String tag, double value)
{
    // Whole numbers, most positions and rotations, need no conversion of
    // the fraction: the same text as to_chars gives them.
    constexpr double Plain = 1e15;
    if (value == std::floor(value) && std::fabs(value) < Plain) {
        char whole[40];
        int size = decimalChars(whole, qint64(value));
        std::memcpy(whole + size, ".000000", 7);
        ascii(tag, whole, size + 7);
        return;
    }
    char text[32];
    if (const int size = realChars(text, value)) {
        ascii(tag, text, size);
        return;
    }
    const QByteArray fallback = realText(value).toLatin1();
    ascii(tag, fallback.constData(), fallback.size());
}

void TextWriter::text(QLatin1String tag, const QString &value)
{
    beginName();
    put(tag);
    put('>');
    appendValue(value);
    put("</", 2);
    put(tag);
    put('>');
    endLine();
}

void TextWriter::text(const QString &tag, const QString &value)
{
    beginName();
    const size_t start = m_size;
    appendUtf8(tag);
    const size_t length = m_size - start;
    put('>');
    appendValue(value);
    put("</", 2);
    reserve(length);
    std::memcpy(m_data + m_size, m_data + start, length);
    m_size += length;
    put('>');
    endLine();
}

QStringList TextWriter::deviceTokens(const DeviceDictionary &dictionary, quint64 serialNumber,
                                     QLatin1String extraToken)
{
    if (m_dictionary && m_dictionary != &dictionary)
        return MapXml::deviceTokens(dictionary, serialNumber, extraToken);
    m_dictionary = &dictionary;
    // The entry of the serial number, then those of its product ranges.
    QList<const void *> entries{dictionary.entryFor(serialNumber)};
    const QList<DeviceEntry *> products = dictionary.entriesFor(serialNumber);
    entries.append(QList<const void *>(products.cbegin(), products.cend()));
    // Fixtures are written by serial number: one after another they most
    // often share their entries.
    if (m_hasLastTokens && m_lastEntries == entries && m_lastExtraToken == extraToken)
        return m_lastTokens;
    const QPair<QList<const void *>, QString> key(entries, extraToken);
    auto found = m_deviceTokens.constFind(key);
    if (found == m_deviceTokens.constEnd())
        found = m_deviceTokens.insert(key, MapXml::deviceTokens(dictionary, serialNumber, extraToken));
    m_lastEntries = entries;
    m_lastExtraToken = extraToken;
    m_lastTokens = found.value();
    m_hasLastTokens = true;
    return m_lastTokens;
}

PropertyMemo *TextWriter::propertyMemo(const PropertyMapper &mapper)
{
    // The texts a writer is given live while it writes: the elements' values,
    // or a snapshot's.
    if (!m_propertyMemo || &m_propertyMemo->mapper() != &mapper)
        m_propertyMemo = std::make_unique<PropertyMemo>(mapper, PropertyMemo::Texts::Kept);
    return m_propertyMemo.get();
}

void TextWriter::writeOut()
{
    if (!m_device)
        return;
    const qint64 size = qint64(m_size);
    if (!m_deviceFailed && m_device->write(m_data, size) != size)
        m_deviceFailed = true;
    m_size = 0;
}

bool TextWriter::finish()
{
    writeOut();
    return !m_deviceFailed;
}

void TextWriter::end()
{
    const size_t nameStart = m_openStarts.back();
    if (m_pending) {
        put("/>", 2);
        m_pending = false;
    } else {
        appendIndent(qsizetype(m_openStarts.size()) - 1);
        put("</", 2);
        put(m_openNames.data() + nameStart, m_openNames.size() - nameStart);
        put('>');
    }
    endLine();
    m_openStarts.pop_back();
    m_openNames.resize(nameStart);
    // A part at a time: large enough that writing costs little.
    constexpr size_t PartBytes = size_t(1) << 20;
    if (m_device && m_size >= PartBytes)
        writeOut();
}

} // namespace MapXml
