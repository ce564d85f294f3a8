#include "show/EffectXml.h"

#include "color/VTColor.h"
#include "model/MapXml.h"
#include "show/ShowConstants.h"

namespace EffectXml {

QString number(double value)
{
    return QString::number(value, 'g', 6);
}

QString flag(bool value)
{
    return value ? QString(ShowFileValues::True) : QString(ShowFileValues::False);
}

void appendText(QDomElement &element, const QString &name, const QString &text)
{
    QDomDocument document = element.ownerDocument();
    MapXml::appendText(document, element, name, text);
}

void appendText(QDomElement &element, int tagCode, const QString &text)
{
    appendText(element, QString(EffectXmlTag::name(tagCode)), text);
}

QString text(const QDomNode &element)
{
    return element.firstChild().nodeValue();
}

uint toUInt(const QString &text, uint fallback)
{
    bool ok = false;
    const uint value = text.toUInt(&ok, 10);
    return ok ? value : fallback;
}

int toInt(const QString &text, int fallback)
{
    bool ok = false;
    const int value = text.toInt(&ok, 10);
    return ok ? value : fallback;
}

TargetGroupId toGroupId(const QString &text)
{
    bool ok = false;
    const quint64 value = text.toULongLong(&ok, 10);
    if (!ok || value == EffectDefaults::NoGroupFileId)
        return EffectDefaults::NoGroup;
    return value;
}

QString groupIdText(const TargetGroupId &group)
{
    return QString::number(group.value_or(EffectDefaults::NoGroupFileId));
}

double toDouble(const QString &text, double fallback)
{
    bool ok = false;
    const double value = text.toDouble(&ok);
    return ok ? value : fallback;
}

bool toFlag(const QString &text, bool fallback)
{
    bool ok = false;
    const int value = text.toInt(&ok, 10);
    return ok ? value != 0 : fallback;
}

VTColor toColor(const QString &text, const VTColor &fallback)
{
    const VTColor color(text);
    return color.spec == VTColor::Invalid ? fallback : color;
}

} // namespace EffectXml
