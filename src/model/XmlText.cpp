#include "model/XmlText.h"

#include "model/ModelConstants.h"

#include <QStringConverter>
#include <QStringDecoder>

#include <algorithm>

namespace XmlText {

QString content(const QDomNode &element)
{
    QDomNode child = element.firstChild();
    // Almost every value is a single text: taken as it is.
    if (child.isText() && child.nextSibling().isNull())
        return child.nodeValue();
    QString text;
    for (; !child.isNull(); child = child.nextSibling()) {
        // A CDATA section is a text node too.
        if (child.isText())
            text += child.nodeValue();
    }
    return text;
}

QString content(const MapNode &element)
{
    MapNode child = element.firstChild();
    if (child.isNull())
        return QString();
    if (child.nextSibling().isNull())
        return child.nodeValue();
    QString text;
    for (; !child.isNull(); child = child.nextSibling()) {
        if (!child.isElement())
            text += child.nodeValue();
    }
    return text;
}

namespace {

// Doubles hold every whole number up to this exactly.
constexpr double ExactWhole = 9007199254740992.0; // 2^53

// The integer part of a text of digits, a point and zeros alone ("17000.0",
// "4.000"): exact however long it is. Null for any other text.
QString integerBeforeZeros(const QString &text)
{
    const QString trimmed = text.trimmed();
    const qsizetype point = trimmed.indexOf(QLatin1Char('.'));
    if (point < 1)
        return QString();
    for (qsizetype i = point + 1; i < trimmed.size(); ++i) {
        if (trimmed.at(i) != QLatin1Char('0'))
            return QString();
    }
    return trimmed.left(point);
}

// Any other decimal form: a whole double that holds its number exactly.
std::optional<double> wholeDouble(const QString &text)
{
    bool ok = false;
    const double value = text.toDouble(&ok);
    if (!ok || !std::isfinite(value) || value != std::trunc(value) || std::fabs(value) > ExactWhole)
        return std::nullopt;
    return value;
}

} // namespace

template<typename Wide>
std::optional<Wide> decimalWhole(const QString &text)
{
    const QString integer = integerBeforeZeros(text);
    if (!integer.isNull()) {
        bool ok = false;
        const Wide value = std::is_signed_v<Wide> ? Wide(integer.toLongLong(&ok, 10))
                                                  : Wide(integer.toULongLong(&ok, 10));
        if (ok)
            return value;
    }
    // "-0" and "-0.0" are 0 unsigned too.
    if (const auto value = wholeDouble(text); value && (std::is_signed_v<Wide> || *value >= 0))
        return Wide(*value);
    return std::nullopt;
}

template std::optional<qint64> decimalWhole<qint64>(const QString &text);
template std::optional<quint64> decimalWhole<quint64>(const QString &text);

QString visible(const QString &text)
{
    const auto hidden = [](char16_t c) { return c < 0x20 || (c >= 0x7F && c <= 0x9F); };
    QString shown;
    shown.reserve(text.size());
    for (const QChar c : text) {
        if (hidden(c.unicode()))
            shown += QStringLiteral("U+%1").arg(int(c.unicode()), 4, 16, QLatin1Char('0')).toUpper();
        else
            shown += c;
    }
    return shown;
}

QString parserMessage(const QString &message, const QByteArray &text, qint64 line, qint64 column)
{
    static const QString emptyQuote = QStringLiteral("''");
    const qsizetype quote = message.indexOf(emptyQuote);
    if (quote < 0 || line < 1)
        return visible(message);
    qsizetype start = 0;
    for (qint64 l = 1; l < line && start >= 0; ++l) {
        start = text.indexOf('\n', start);
        if (start >= 0)
            ++start;
    }
    if (start < 0)
        return visible(message);
    const qsizetype end = text.indexOf('\n', start);
    const QString lineText = QString::fromUtf8(text.mid(start, end < 0 ? -1 : end - start));
    // From just before the column the parser gives on: a character XML
    // does not allow.
    const auto forbidden = [](char16_t c) {
        return (c < 0x20 && c != u'\t' && c != u'\r') || c == 0xFFFE || c == 0xFFFF;
    };
    for (qsizetype i = std::max<qsizetype>(0, column - 2); i < lineText.size(); ++i) {
        if (forbidden(lineText.at(i).unicode())) {
            QString named = message;
            named.insert(quote + 1, lineText.at(i));
            return visible(named);
        }
    }
    return visible(message);
}

QString quoted(const QString &text)
{
    constexpr qsizetype Shown = 40;
    if (text.size() <= Shown)
        return visible(text);
    return visible(text.left(Shown)) + QChar(0x2026);
}

bool opensDeclaration(QByteArrayView text)
{
    const QByteArrayView open(MapTags::Declaration.data(), MapTags::Declaration.size());
    if (!text.startsWith(open) || text.size() <= open.size())
        return false;
    const char next = text.at(open.size());
    return next == ' ' || next == '\t' || next == '\n' || next == '\r';
}

namespace {

// The length of the XML declaration the text begins with; 0 without one.
qsizetype declarationLength(QStringView text)
{
    if (!opensDeclaration(text.left(MapTags::Declaration.size() + 1).toLatin1()))
        return 0;
    const qsizetype end = text.indexOf(MapTags::DeclarationEnd, MapTags::Declaration.size());
    return end < 0 ? 0 : end + MapTags::DeclarationEnd.size();
}

// The encoding the declaration at the start of ASCII-compatible bytes
// names, in upper case; empty without one.
QByteArray declaredEncoding(const QByteArray &bytes)
{
    if (!opensDeclaration(bytes))
        return QByteArray();
    const qsizetype end = bytes.indexOf(MapTags::DeclarationEnd.data());
    const QByteArray declaration = bytes.left(end < 0 ? bytes.size() : end);
    const qsizetype name = declaration.indexOf("encoding");
    if (name < 0)
        return QByteArray();
    qsizetype at = declaration.indexOf('=', name);
    if (at < 0)
        return QByteArray();
    ++at;
    while (at < declaration.size() && (declaration.at(at) == ' ' || declaration.at(at) == '\t'
                                       || declaration.at(at) == '\n' || declaration.at(at) == '\r'))
        ++at;
    if (at >= declaration.size() || (declaration.at(at) != '"' && declaration.at(at) != '\''))
        return QByteArray();
    const char quote = declaration.at(at);
    const qsizetype close = declaration.indexOf(quote, at + 1);
    if (close < 0)
        return QByteArray();
    return declaration.mid(at + 1, close - at - 1).trimmed().toUpper();
}

// Names of encodings whose text is not 8-bit: bytes that are cannot be in them.
bool namesWideEncoding(const QByteArray &name)
{
    return name.startsWith("UTF-16") || name.startsWith("UTF-32") || name.startsWith("UCS-2")
        || name.startsWith("UCS-4") || name == "UTF16" || name == "UTF32";
}

} // namespace

std::optional<QByteArray> asUtf8(const QByteArray &bytes)
{
    constexpr qsizetype MarkBytes = 4; // enough for any byte-order mark
    const auto told = QStringConverter::encodingForData(bytes.left(MarkBytes), u'<');
    QStringConverter::Encoding encoding = QStringConverter::Utf8;
    if (told) {
        encoding = *told;
    } else {
        // 8-bit text: UTF-8 unless the declaration names another 8-bit
        // encoding, which the parser then reads it in.
        const QByteArray declared = declaredEncoding(bytes);
        if (!declared.isEmpty() && declared != "UTF-8" && declared != "UTF8" && !namesWideEncoding(declared))
            return std::nullopt;
    }
    QStringDecoder decoder(encoding, QStringConverter::Flag::Stateless);
    QString text = decoder(bytes);
    if (decoder.hasError())
        return std::nullopt;
    if (text.startsWith(QChar::ByteOrderMark))
        text.remove(0, 1);
    const qsizetype declaration = declarationLength(text);
    for (qsizetype i = 0; i < declaration; ++i) {
        if (text.at(i) != QLatin1Char('\n') && text.at(i) != QLatin1Char('\r'))
            text[i] = QLatin1Char(' ');
    }
    return text.toUtf8();
}

namespace {
thread_local UnreadableValues *t_current = nullptr;
thread_local const QDomElement *t_reading = nullptr;

bool isXmlSpace(QChar c)
{
    return c == QLatin1Char(' ') || c == QLatin1Char('\t') || c == QLatin1Char('\n') || c == QLatin1Char('\r');
}
} // namespace

ReadingElement::ReadingElement(const QDomElement &element)
    : m_previous(t_reading)
{
    t_reading = &element;
}

ReadingElement::~ReadingElement()
{
    t_reading = m_previous;
}

void noteUnreadable()
{
    if (t_reading)
        noteUnreadable(*t_reading);
}

QString token(const QString &text)
{
    qsizetype begin = 0;
    qsizetype end = text.size();
    while (begin < end && isXmlSpace(text.at(begin)))
        ++begin;
    while (end > begin && isXmlSpace(text.at(end - 1)))
        --end;
    return begin == 0 && end == text.size() ? text : text.mid(begin, end - begin);
}

// The first is the one that stands first in the file, whatever order the
// reader meets them in (a show's rows are read after its effects).
void UnreadableValues::note(const QDomNode &element)
{
    const qint64 line = element.lineNumber() > 0 ? element.lineNumber() : 0;
    if (m_count++ > 0 && (line == 0 || m_firstLine == 0 || line >= m_firstLine))
        return;
    m_firstElement = element.nodeName();
    m_firstLine = line;
}

void UnreadableValues::note(const MapNode &element)
{
    const qint64 offset = element.offset();
    if (m_count++ > 0 && offset >= m_firstOffset)
        return;
    m_firstElement = element.nodeName();
    m_firstOffset = offset;
}

UnreadableValues::Scope::Scope(UnreadableValues *values)
    : m_previous(t_current)
{
    t_current = values;
}

UnreadableValues::Scope::~Scope()
{
    t_current = m_previous;
}

UnreadableValues *UnreadableValues::current()
{
    return t_current;
}

} // namespace XmlText
