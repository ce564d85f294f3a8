/*
 * Carries a foreign effect element through load and save. fromXml copies it into a document of its
 * own, lets the base class read the common values, and records how this effect would write each of
 * them. toXml starts from a copy of the kept element and swaps in just the common elements whose
 * text differs from that record. While no element has been read, toXml builds one with
 * createXmlElement instead.
 */
#include "show/UnknownTypeEffect.h"

#include "show/EffectType.h"
#include "show/EffectXmlTag.h"

#include <QTextStream>

namespace {

QString elementText(const QDomElement &element)
{
    QString text;
    QTextStream stream(&text);
    element.save(stream, 0);
    return text;
}

} // namespace

UnknownTypeEffect::UnknownTypeEffect(MapModel *model, TargetGroupId groupId, const QDomElement *node)
    : Effect(model, groupId)
{
    fromXml(node);
}

QList<QDomElement> UnknownTypeEffect::commonElements(QDomDocument &document) const
{
    QDomElement common = document.createElement(EffectXmlTag::name(EffectXmlTag::Effect));
    writeCommonXml(common);
    QList<QDomElement> elements;
    // Gathered into a list first, because toXml moves these elements under another parent, which
    // would break off a walk by sibling.
    for (QDomElement e = common.firstChildElement(); !e.isNull(); e = e.nextSiblingElement())
        elements.append(e);
    return elements;
}

void UnknownTypeEffect::fromXml(const QDomNode *node)
{
    if (!node || !node->isElement())
        return;
    m_document = QDomDocument();
    m_element = m_document.importNode(*node, true).toElement();
    m_document.appendChild(m_element);
    readCommonXml(&m_element);
    // Named by its type where the element gives no name, as every effect is.
    if (m_element.firstChildElement(EffectXmlTag::name(EffectXmlTag::Name)).isNull())
        setName(type());
    // Recorded after the name is filled in, so a name taken from the type counts as read and is
    // not taken for a change.
    m_commonAsRead.clear();
    QDomDocument scratch;
    for (const QDomElement &common : commonElements(scratch))
        m_commonAsRead.insert(common.tagName(), elementText(common));
}

QDomElement UnknownTypeEffect::toXml(QDomDocument &document)
{
    if (m_element.isNull())
        return createXmlElement(document);
    QDomElement element = document.importNode(m_element, true).toElement();
    // A common value the show changed replaces the element it was read
    // from; every other element stays as the file gave it.
    for (const QDomElement &common : commonElements(document)) {
        // A tag with no record yields a null string, which equals no element's text, so its value
        // counts as changed.
        if (m_commonAsRead.value(common.tagName()) == elementText(common))
            continue;
        const QDomElement old = element.firstChildElement(common.tagName());
        if (old.isNull())
            element.appendChild(common);
        else
            element.replaceChild(common, old);
    }
    return element;
}

int UnknownTypeEffect::typeId() const
{
    return UnknownEffectType;
}

quint32 UnknownTypeEffect::cycleTimeMs() const
{
    return endU() - beginU();
}

bool UnknownTypeEffect::resolveTargets()
{
    return true;
}

void UnknownTypeEffect::render()
{
}
