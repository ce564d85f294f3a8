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

QString firstChildText(const QDomNode &node)
{
    return node.firstChild().nodeValue();
}

quint64 hexOr(const QString &text, quint64 fallback)
{
    bool ok = false;
    const quint64 value = text.toULongLong(&ok, 16);
    return ok ? value : fallback;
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
