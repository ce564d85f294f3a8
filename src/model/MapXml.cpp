#include "model/MapXml.h"

#include "model/DeviceDictionary.h"
#include "model/ModelConstants.h"
#include "model/PropertyMapper.h"
#include "model/StorableText.h"

#include <algorithm>
#include <charconv>
#include <cmath>

namespace MapXml {

QString hexText(quint64 value)
{
    char16_t digits[16];
    int start = 16;
    do {
        digits[--start] = u"0123456789ABCDEF"[value & 0xF];
        value >>= 4;
    } while (value);
    return QString(reinterpret_cast<const QChar *>(digits + start), 16 - start);
}

QString signedHexText(qint64 value)
{
    return QString::number(value, 16).toUpper();
}

// Both this and QString::number round correctly, and so agree, except on
// an exact tie at the sixth decimal (an odd multiple of 1/128), which they
// may round differently; those and values without six-decimal form go
// through QString::number, and none of them rounds to zero.
QString realText(double value)
{
    constexpr double Plain = 1e15;
    const double scaled = value * 128;
    const bool tie = scaled == std::floor(scaled) && std::fmod(scaled, 2) != 0;
    if (std::isfinite(value) && std::fabs(value) < Plain && !tie) {
        char text[32];
        const auto result = std::to_chars(text, text + sizeof text, value, std::chars_format::fixed, 6);
        if (result.ec == std::errc()) {
            // A negative value that rounds to zero would read back as -0,
            // which is written unsigned: the sign would go at the next save.
            const QLatin1String written(text, result.ptr - text);
            return written == MapFileValues::NegativeZeroReal ? QString(MapFileValues::ZeroReal) : QString(written);
        }
    }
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

namespace {

void appendUtf8(std::string &out, const QString &text)
{
    const ushort *data = text.utf16();
    const qsizetype size = text.size();
    for (qsizetype i = 0; i < size; ++i) {
        if (data[i] >= 0x80) {
            const QByteArray utf8 = text.toUtf8();
            out.append(utf8.constData(), size_t(utf8.size()));
            return;
        }
    }
    const size_t start = out.size();
    out.resize(start + size_t(size));
    char *target = out.data() + start;
    for (qsizetype i = 0; i < size; ++i)
        target[i] = char(data[i]);
}

// Text inside an element: '<' and '&' always, '>' after "]]", and a carriage
// return as a character reference so that it survives reading.
void appendEscaped(std::string &out, const QString &text)
{
    const QChar *data = text.constData();
    const qsizetype size = text.size();
    qsizetype start = 0;
    auto flush = [&](qsizetype end, const char *replacement) {
        if (end > start)
            appendUtf8(out, text.mid(start, end - start));
        out += replacement;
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
        appendUtf8(out, text);
    else if (start < size)
        appendUtf8(out, text.mid(start));
}

} // namespace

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

// Properties are written in name order so that saving the same map twice
// gives the same file.
QList<QPair<QString, QString>> propertyEntries(const QHash<QString, QString> &properties,
                                               const QStringList &candidateTokens, const PropertyMapper &mapper,
                                               PropertyMemo *memo)
{
    QList<QPair<QString, QString>> entries;
    QStringList names = properties.keys();
    std::sort(names.begin(), names.end());
    for (const QString &name : std::as_const(names)) {
        QString token;
        if (memo) {
            const QPair<const void *, QString> key(candidateTokens.constData(), name);
            auto found = memo->tokens.constFind(key);
            if (found == memo->tokens.constEnd())
                found = memo->tokens.insert(key, mapper.nameToToken(name, candidateTokens));
            token = found.value();
        } else {
            token = mapper.nameToToken(name, candidateTokens);
        }
        if (token.contains(ModelTexts::UnsupportedProperty, Qt::CaseInsensitive)
            || token.contains(PropertyTokens::DmxOffset))
            continue;
        const QString value = properties.value(name);
        if (memo) {
            const QPair<QString, QString> key(name, value);
            auto found = memo->rawValues.constFind(key);
            if (found == memo->rawValues.constEnd())
                found = memo->rawValues.insert(key, mapper.displayToRaw(name, value));
            entries.append({token, found.value()});
        } else {
            entries.append({token, mapper.displayToRaw(name, value)});
        }
    }
    return entries;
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

// An element is written as QDom writes it: indented by its depth, a new line
// after its start tag when its first child is an element, "<tag/>" when it
// has no children, a new line after its end tag.
void TextWriter::appendIndent(qsizetype depth)
{
    if (m_indent > 0)
        m_bytes.append(size_t(depth * m_indent), ' ');
}

void TextWriter::endLine()
{
    if (m_indent != -1)
        m_bytes += '\n';
}

void TextWriter::openPending()
{
    if (m_pending) {
        m_bytes += '>';
        endLine();
        m_pending = false;
    }
}

void TextWriter::beginName()
{
    openPending();
    appendIndent(qsizetype(m_open.size()));
    m_bytes += '<';
}

void TextWriter::begin(QLatin1String tag)
{
    beginName();
    m_bytes.append(tag.data(), size_t(tag.size()));
    m_open.emplace_back(tag.data(), size_t(tag.size()));
    m_pending = true;
}

void TextWriter::begin(const QString &tag)
{
    beginName();
    const QByteArray name = tag.toUtf8();
    m_bytes.append(name.constData(), size_t(name.size()));
    m_open.emplace_back(name.constData(), size_t(name.size()));
    m_pending = true;
}

void TextWriter::appendValue(const QString &text)
{
    const QString value = StorableText::forXml(text);
    if (needsCData(value)) {
        m_bytes += "<![CDATA[";
        appendUtf8(m_bytes, value);
        m_bytes += "]]>";
    } else {
        appendEscaped(m_bytes, value);
    }
}

void TextWriter::text(QLatin1String tag, const QString &value)
{
    beginName();
    m_bytes.append(tag.data(), size_t(tag.size()));
    m_bytes += '>';
    appendValue(value);
    m_bytes += "</";
    m_bytes.append(tag.data(), size_t(tag.size()));
    m_bytes += '>';
    endLine();
}

void TextWriter::text(const QString &tag, const QString &value)
{
    beginName();
    appendUtf8(m_bytes, tag);
    m_bytes += '>';
    appendValue(value);
    m_bytes += "</";
    appendUtf8(m_bytes, tag);
    m_bytes += '>';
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
    const QPair<QList<const void *>, QString> key(entries, extraToken);
    auto found = m_deviceTokens.constFind(key);
    if (found == m_deviceTokens.constEnd())
        found = m_deviceTokens.insert(key, MapXml::deviceTokens(dictionary, serialNumber, extraToken));
    return found.value();
}

void TextWriter::writeOut()
{
    if (!m_device)
        return;
    const qint64 size = qint64(m_bytes.size());
    if (!m_deviceFailed && m_device->write(m_bytes.data(), size) != size)
        m_deviceFailed = true;
    m_bytes.clear();
}

bool TextWriter::finish()
{
    writeOut();
    return !m_deviceFailed;
}

void TextWriter::end()
{
    if (m_pending) {
        m_bytes += "/>";
        m_pending = false;
    } else {
        appendIndent(qsizetype(m_open.size()) - 1);
        m_bytes += "</";
        m_bytes += m_open.back();
        m_bytes += '>';
    }
    endLine();
    m_open.pop_back();
    // A part at a time: large enough that writing costs little.
    constexpr size_t PartBytes = size_t(1) << 20;
    if (m_device && m_bytes.size() >= PartBytes)
        writeOut();
}

} // namespace MapXml
