#include "model/XmlText.h"

#include "model/ModelConstants.h"

#include <QSet>
#include <QStringConverter>
#include <QStringDecoder>
#include <QXmlStreamReader>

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

// White space as XML has it.
constexpr bool isXmlSpace(char16_t c)
{
    return c == u' ' || c == u'\t' || c == u'\n' || c == u'\r';
}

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

// 8-bit text whose declaration names an 8-bit encoding other than UTF-8:
// the parser reads it in that one.
bool declaresOther8BitEncoding(const QByteArray &bytes)
{
    const QByteArray declared = declaredEncoding(bytes);
    return !declared.isEmpty() && declared != "UTF-8" && declared != "UTF8" && !namesWideEncoding(declared);
}

} // namespace

std::optional<QByteArray> asUtf8(const QByteArray &bytes)
{
    constexpr qsizetype MarkBytes = 4; // enough for any byte-order mark
    const auto told = QStringConverter::encodingForData(bytes.left(MarkBytes), u'<');
    QStringConverter::Encoding encoding = QStringConverter::Utf8;
    if (told) {
        encoding = *told;
    } else if (declaresOther8BitEncoding(bytes)) {
        // 8-bit text is UTF-8 unless the declaration names another 8-bit
        // encoding, which the parser then reads it in.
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

std::optional<BadBytes> misencoded(const QByteArray &text)
{
    // Read in the encoding asUtf8 reads it in.
    constexpr qsizetype MarkBytes = 4;
    const auto told = QStringConverter::encodingForData(text.left(MarkBytes), u'<');
    if (told && *told != QStringConverter::Utf8)
        return std::nullopt;
    if (!told && declaresOther8BitEncoding(text))
        return std::nullopt;
    const auto *bytes = reinterpret_cast<const uchar *>(text.constData());
    const qsizetype size = text.size();
    constexpr uchar Follower = 0x80;
    constexpr uchar LastFollower = 0xBF;
    qint64 line = 1;
    qint64 column = 0;
    for (qsizetype at = text.startsWith("\xEF\xBB\xBF") ? 3 : 0; at < size;) {
        const uchar lead = bytes[at];
        // The length of the sequence the byte leads, and the range of the
        // byte after it: overlong forms, surrogates and code points beyond
        // U+10FFFF are no UTF-8.
        int length = 0;
        uchar low = Follower;
        uchar high = LastFollower;
        if (lead < 0x80) {
            length = 1;
        } else if (lead >= 0xC2 && lead <= 0xDF) {
            length = 2;
        } else if (lead >= 0xE0 && lead <= 0xEF) {
            length = 3;
            low = lead == 0xE0 ? 0xA0 : Follower;
            high = lead == 0xED ? 0x9F : LastFollower;
        } else if (lead >= 0xF0 && lead <= 0xF4) {
            length = 4;
            low = lead == 0xF0 ? 0x90 : Follower;
            high = lead == 0xF4 ? 0x8F : LastFollower;
        }
        bool valid = length > 0 && at + length <= size;
        for (int k = 1; valid && k < length; ++k) {
            const uchar next = bytes[at + k];
            valid = k == 1 ? next >= low && next <= high : next >= Follower && next <= LastFollower;
        }
        if (!valid) {
            // The byte, and the bytes that follow it as a sequence would.
            qsizetype end = at + 1;
            while (end < size && end < at + 4 && bytes[end] >= Follower && bytes[end] <= LastFollower)
                ++end;
            return BadBytes{line, column + 1, text.mid(at, end - at)};
        }
        if (lead == '\n') {
            ++line;
            column = 0;
        } else {
            // Beyond U+FFFF a character is two in a parser's count.
            column += length == 4 ? 2 : 1;
        }
        at += length;
    }
    return std::nullopt;
}

QString misencodedReason(const BadBytes &bad)
{
    return QString(XmlTexts::NotUtf8).arg(QString::fromLatin1(bad.bytes.toHex(' ').toUpper()));
}

namespace {

// The place after the end of what starts at `at`, closed by `end`; -1 when
// it is not closed.
qsizetype after(const QByteArray &text, qsizetype at, QByteArrayView end)
{
    const qsizetype found = text.indexOf(end, at);
    return found < 0 ? -1 : found + end.size();
}

// The place after the quoted literal at `at`; -1 when it is not closed.
qsizetype afterLiteral(const QByteArray &text, qsizetype at)
{
    const qsizetype close = text.indexOf(text.at(at), at + 1);
    return close < 0 ? -1 : close + 1;
}

} // namespace

QByteArray withoutDocumentTypeNotes(const QByteArray &text)
{
    // Before the document type: a byte-order mark, the declaration, white
    // space, comments and processing instructions.
    qsizetype at = text.startsWith("\xEF\xBB\xBF") ? 3 : 0;
    for (;;) {
        while (at < text.size() && isXmlSpace(text.at(at)))
            ++at;
        const QByteArrayView rest = QByteArrayView(text).sliced(at);
        if (rest.startsWith("<?"))
            at = after(text, at + 2, "?>");
        else if (rest.startsWith("<!--"))
            at = after(text, at + 4, "-->");
        else if (rest.startsWith("<!DOCTYPE"))
            break;
        else
            return text;
        if (at < 0)
            return text;
    }
    // The internal subset opens at the first '[' outside the external id's
    // literals, and ends at the first ']' outside its declarations'.
    for (at += 9; at >= 0 && at < text.size() && text.at(at) != '[';) {
        const char c = text.at(at);
        if (c == '>')
            return text;
        at = c == '"' || c == '\'' ? afterLiteral(text, at) : at + 1;
    }
    if (at < 0 || at >= text.size())
        return text;
    QByteArray result;
    qsizetype copied = 0;
    for (++at; at >= 0 && at < text.size() && text.at(at) != ']';) {
        const QByteArrayView rest = QByteArrayView(text).sliced(at);
        const bool comment = rest.startsWith("<!--");
        if (!comment && !rest.startsWith("<?")) {
            const char c = text.at(at);
            at = c == '"' || c == '\'' ? afterLiteral(text, at) : at + 1;
            continue;
        }
        const qsizetype end = comment ? after(text, at + 4, "-->") : after(text, at + 2, "?>");
        if (end < 0)
            return text;
        result.append(text.constData() + copied, at - copied);
        // A character of several bytes is one column.
        for (qsizetype i = at; i < end; ++i) {
            const char c = text.at(i);
            if (c == '\n' || c == '\r')
                result.append(c);
            else if ((uchar(c) & 0xC0) != 0x80)
                result.append(' ');
        }
        copied = at = end;
    }
    if (copied == 0)
        return text;
    result.append(text.constData() + copied, text.size() - copied);
    return result;
}

namespace {

// The text as a parser decodes it: by its byte-order mark, else by its
// declaration where that names an encoding this reader knows, else as
// UTF-8 where it is, else byte for byte. Entity names and line ends read
// alike in every one of them.
QString decodedForScan(const QByteArray &text)
{
    std::optional<QStringConverter::Encoding> encoding = QStringConverter::encodingForData(text.left(4), u'<');
    if (!encoding) {
        const QByteArray declared = declaredEncoding(text);
        if (!declared.isEmpty() && !namesWideEncoding(declared))
            encoding = QStringConverter::encodingForName(declared.constData());
    }
    if (!encoding && text.isValidUtf8())
        encoding = QStringConverter::Utf8;
    QStringDecoder decoder(encoding.value_or(QStringConverter::Latin1), QStringConverter::Flag::Stateless);
    QString decoded = decoder(text);
    if (decoded.startsWith(QChar::ByteOrderMark))
        decoded.remove(0, 1);
    return decoded;
}

// Notes every reference in the text (of an element, before any markup) to
// one of the entities.
void noteReferences(QStringView text, const QSet<QString> &entities, const QString &element, qint64 line,
                    UnreadEntities &found)
{
    for (qsizetype amp = text.indexOf(QLatin1Char('&')); amp >= 0; amp = text.indexOf(QLatin1Char('&'), amp + 1)) {
        const qsizetype end = text.indexOf(QLatin1Char(';'), amp + 1);
        if (end < 0)
            return;
        const QString name = text.mid(amp + 1, end - amp - 1).toString();
        if (entities.contains(name))
            found.note(name, element, line + text.left(amp).count(QLatin1Char('\n')));
    }
}

} // namespace

UnreadEntities unreadEntities(const QByteArray &text)
{
    UnreadEntities found;
    // The document type stands before the root element: most texts are
    // done with at their first element.
    if (!text.contains("<!ENTITY"))
        return found;
    const QString decoded = decodedForScan(text);
    QXmlStreamReader reader(decoded);
    QSet<QString> external;
    while (!reader.atEnd() && external.isEmpty()) {
        const QXmlStreamReader::TokenType token = reader.readNext();
        if (token == QXmlStreamReader::StartElement || token == QXmlStreamReader::Invalid)
            return found;
        if (token == QXmlStreamReader::DTD) {
            for (const QXmlStreamEntityDeclaration &entity : reader.entityDeclarations()) {
                if (!entity.systemId().isEmpty() || !entity.publicId().isEmpty())
                    external.insert(entity.name().toString());
            }
            if (external.isEmpty())
                return found;
        }
    }
    // Such a reference leaves no trace in the parser's text: it is found in
    // the text between one piece of markup and the next, which belongs to
    // the element open there.
    qsizetype from = qsizetype(reader.characterOffset());
    qint64 line = 1 + QStringView(decoded).left(from).count(QLatin1Char('\n'));
    QStringList open;
    while (!reader.atEnd()) {
        const QXmlStreamReader::TokenType token = reader.readNext();
        if (reader.hasError())
            break;
        const qsizetype to = qsizetype(reader.characterOffset());
        const QStringView span = QStringView(decoded).mid(from, to - from);
        QStringView text = span;
        if (token != QXmlStreamReader::Characters || reader.isCDATA())
            text = span.left(std::max<qsizetype>(span.indexOf(QLatin1Char('<')), 0));
        if (!open.isEmpty())
            noteReferences(text, external, open.last(), line, found);
        line += span.count(QLatin1Char('\n'));
        if (token == QXmlStreamReader::StartElement)
            open.append(reader.name().toString());
        else if (token == QXmlStreamReader::EndElement && !open.isEmpty())
            open.removeLast();
        from = to;
    }
    return found;
}

namespace {
thread_local UnreadableValues *t_current = nullptr;
thread_local const QDomElement *t_reading = nullptr;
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
    while (begin < end && isXmlSpace(text.at(begin).unicode()))
        ++begin;
    while (end > begin && isXmlSpace(text.at(end - 1).unicode()))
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
