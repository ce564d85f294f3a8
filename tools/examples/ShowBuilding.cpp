/*
 * Builds effects by composing show-file XML and handing it to the effect factory, then setting
 * properties on the result.
 */
#include "ShowBuilding.h"

#include "show/Effect.h"
#include "show/EffectFactory.h"

#include <QDomDocument>

namespace ShowBuilding {

QString commonElements(const char *type, quint64 group, int priority, int begin, int end, int fadeIn,
                       int fadeOut)
{
    // The end fixed time is a duration: begin 2000 and end 5000 give 3000. Values go in unescaped,
    // so the type must be plain text.
    return QStringLiteral("<type>%1</type><name>%1</name><gid>%2</gid><priority>%3</priority>"
                          "<begin>%4</begin><end>%5</end><fadein>%6</fadein><fadeout>%7</fadeout>"
                          "<startfixedtime>%4</startfixedtime><endfixedtime>%8</endfixedtime>")
            .arg(QLatin1String(type))
            .arg(group)
            .arg(priority)
            .arg(begin)
            .arg(end)
            .arg(fadeIn)
            .arg(fadeOut)
            .arg(end - begin);
}

Effect *makeEffect(const char *type, const QString &elements, const std::vector<Property> &properties,
                   QString *error)
{
    QDomDocument document;
    // The elements are siblings, and XML needs a single root to parse.
    if (!document.setContent(QStringLiteral("<effect>%1</effect>").arg(elements))) {
        *error = QStringLiteral("bad elements for %1").arg(QLatin1String(type));
        return nullptr;
    }
    const QDomElement element = document.documentElement();
    Effect *effect = createEffect(QLatin1String(type), nullptr, &element);
    if (!effect) {
        *error = QStringLiteral("no effect type %1").arg(QLatin1String(type));
        return nullptr;
    }
    // Properties come after the elements and in list order, so a later value can replace an
    // earlier one. The first refusal deletes the effect, so the caller never gets a
    // half-configured one.
    for (const Property &p : properties) {
        if (!effect->setProperty(p.name, p.value)) {
            *error = QStringLiteral("%1 has no property %2").arg(QLatin1String(type), QLatin1String(p.name));
            delete effect;
            return nullptr;
        }
    }
    return effect;
}

} // namespace ShowBuilding
