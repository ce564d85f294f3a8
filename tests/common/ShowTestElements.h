#pragma once

// Show-file elements of single effects for the effect tests: what an effect
// writes after the common elements, and effects read from elements.

#include "show/Effect.h"
#include "show/ShowConstants.h"

#include <QDomDocument>
#include <QDomElement>
#include <QString>
#include <QStringList>

#include <memory>

class MapModel;

namespace ShowTestElements {

// The effect's own elements, after the common ones, as "name=text".
inline QStringList ownElements(Effect &effect)
{
    QDomDocument document;
    const QDomElement element = effect.toXml(document);
    QStringList names;
    for (QDomElement c = element.firstChildElement(QStringLiteral("endcyclecount"))
                             .nextSiblingElement();
         !c.isNull(); c = c.nextSiblingElement())
        names << c.tagName() + QLatin1Char('=') + c.text();
    return names;
}

// An effect of class T read from an "effect" element holding the children.
template <class T>
std::unique_ptr<T> readEffect(const QString &children, MapModel *model = nullptr)
{
    QDomDocument document;
    document.setContent(QStringLiteral("<effect>%1</effect>").arg(children));
    const QDomElement element = document.documentElement();
    return std::make_unique<T>(model, EffectDefaults::NoGroup, &element);
}

// An effect of class T read from the element the effect writes.
template <class T>
std::unique_ptr<T> reread(Effect &written)
{
    QDomDocument document;
    const QDomElement element = written.toXml(document);
    return std::make_unique<T>(nullptr, EffectDefaults::NoGroup, &element);
}

} // namespace ShowTestElements
