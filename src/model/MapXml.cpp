#include "model/MapXml.h"

#include "model/DeviceDictionary.h"
#include "model/ModelConstants.h"
#include "model/PropertyMapper.h"

#include <algorithm>

namespace MapXml {

QString hexText(quint64 value)
{
    return QString::number(value, 16).toUpper();
}

QString signedHexText(qint64 value)
{
    return QString::number(value, 16).toUpper();
}

QString realText(double value)
{
    return QString::number(value, 'f', 6).toUpper();
}

quint64 hexOr(const QString &text, quint64 fallback)
{
    bool ok = false;
    const quint64 value = text.toULongLong(&ok, 16);
    return ok ? value : fallback;
}

namespace {

void appendUtf8(QByteArray &out, const QString &text)
{
    const ushort *data = text.utf16();
    const qsizetype size = text.size();
    for (qsizetype i = 0; i < size; ++i) {
        if (data[i] >= 0x80) {
            out += text.toUtf8();
            return;
        }
    }
    const qsizetype start = out.size();
    out.resize(start + size);
    char *target = out.data() + start;
    for (qsizetype i = 0; i < size; ++i)
        target[i] = char(data[i]);
}

// Text inside an element: '<' and '&' always, '>' after "]]", and a carriage
// return as a character reference so that it survives reading.
void appendEscaped(QByteArray &out, const QString &text)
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

bool writableNodes(const QDomNode &parent)
{
    for (QDomNode node = parent.firstChild(); !node.isNull(); node = node.nextSibling()) {
        if (node.isElement()) {
            if (node.hasAttributes() || !node.namespaceURI().isNull() || !writableNodes(node))
                return false;
        } else if (!node.isText() || node.isCDATASection()) {
            return false;
        }
    }
    return true;
}

void appendIndent(QByteArray &out, int depth, int indent)
{
    if (indent > 0)
        out.append(qsizetype(depth) * indent, ' ');
}

void appendElement(QByteArray &out, const QDomNode &element, int depth, int indent)
{
    const QDomNode previous = element.previousSibling();
    if (!(!previous.isNull() && previous.isText()))
        appendIndent(out, depth, indent);
    const QString name = element.nodeName();
    out += '<';
    appendUtf8(out, name);
    const QDomNode first = element.firstChild();
    if (first.isNull()) {
        out += "/>";
    } else {
        out += '>';
        if (!first.isText() && indent != -1)
            out += '\n';
        QDomNode last;
        for (QDomNode child = first; !child.isNull(); child = child.nextSibling()) {
            if (child.isElement())
                appendElement(out, child, depth + 1, indent);
            else
                appendEscaped(out, child.nodeValue());
            last = child;
        }
        if (!last.isText())
            appendIndent(out, depth, indent);
        out += "</";
        appendUtf8(out, name);
        out += '>';
    }
    const QDomNode next = element.nextSibling();
    if (!(!next.isNull() && next.isText()) && indent != -1)
        out += '\n';
}

} // namespace

QByteArray documentBytes(const QDomDocument &doc, int indent)
{
    bool writable = doc.doctype().name().isEmpty();
    for (QDomNode node = doc.firstChild(); writable && !node.isNull(); node = node.nextSibling())
        writable = node.isElement();
    if (!writable || !writableNodes(doc))
        return doc.toByteArray(indent);
    QByteArray out;
    for (QDomNode node = doc.firstChild(); !node.isNull(); node = node.nextSibling())
        appendElement(out, node, 0, indent);
    return out;
}

void appendText(QDomDocument &doc, QDomElement &parent, const QString &tag, const QString &text)
{
    QDomElement element = doc.createElement(tag);
    element.appendChild(doc.createTextNode(text));
    parent.appendChild(element);
}

QStringList deviceTokens(const DeviceDictionary &dictionary, quint64 serialNumber)
{
    return dictionary.memoryMapNames(serialNumber) + dictionary.staticValueNames(serialNumber)
        + dictionary.productMemoryMapNames(serialNumber);
}

// Properties are written in name order so that saving the same map twice
// gives the same file.
QDomElement propertiesElement(QDomDocument &doc, const QHash<QString, QString> &properties,
                              const QStringList &candidateTokens, const PropertyMapper &mapper)
{
    QDomElement element = doc.createElement(LightTags::Properties);
    QStringList names = properties.keys();
    std::sort(names.begin(), names.end());
    for (const QString &name : std::as_const(names)) {
        const QString token = mapper.nameToToken(name, candidateTokens);
        if (token.contains(ModelTexts::UnsupportedProperty, Qt::CaseInsensitive)
            || token.contains(PropertyTokens::DmxOffset))
            continue;
        appendText(doc, element, token, mapper.displayToRaw(name, properties.value(name)));
    }
    return element;
}

} // namespace MapXml
