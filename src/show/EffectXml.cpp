/*
 * Converts between the texts of an effect's show-file element and typed values. Writers format a
 * value and append it as a child element. Parsers try the text, and on failure report it through
 * noteUnreadable and give the caller's fallback, an empty optional or no group, so one bad value
 * does not stop the reading.
 */
#include "show/EffectXml.h"

#include "color/VTColor.h"
#include "model/MapXml.h"
#include "model/XmlText.h"
#include "show/ShowConstants.h"

namespace EffectXml {

QString number(double value)
{
    // Six significant digits remain: 1234567 is written as 1.23457e+06.
    return QString::number(value, 'g', 6);
}

QString flag(bool value)
{
    return value ? QString(ShowFileValues::True) : QString(ShowFileValues::False);
}

void appendText(QDomElement &element, const QString &name, const QString &text)
{
    // A QDomDocument is a shared handle, so the new nodes belong to the element's own document.
    QDomDocument document = element.ownerDocument();
    MapXml::appendText(document, element, name, text);
}

void appendText(QDomElement &element, int tagCode, const QString &text)
{
    appendText(element, QString(EffectXmlTag::name(tagCode)), text);
}

QString text(const QDomNode &element)
{
    return XmlText::content(element);
}

using XmlText::noteUnreadable;

std::optional<uint> readUInt(const QString &text)
{
    const std::optional<uint> value = XmlText::whole<uint>(text);
    if (!value)
        noteUnreadable();
    return value;
}

uint toUInt(const QString &text, uint fallback)
{
    // readUInt has already noted a failure, so it is not noted twice.
    return readUInt(text).value_or(fallback);
}

int toInt(const QString &text, int fallback)
{
    if (const std::optional<int> value = XmlText::whole<int>(text))
        return *value;
    noteUnreadable();
    return fallback;
}

TargetGroupId toGroupId(const QString &text)
{
    const std::optional<quint64> value = XmlText::whole<quint64>(text);
    if (!value)
        noteUnreadable();
    // The id written for no group is a proper value: it gives no group without being noted.
    if (!value || *value == EffectDefaults::NoGroupFileId)
        return EffectDefaults::NoGroup;
    return *value;
}

QString groupIdText(const TargetGroupId &group)
{
    return QString::number(group.value_or(EffectDefaults::NoGroupFileId));
}

double toDouble(const QString &text, double fallback)
{
    bool ok = false;
    const double value = text.toDouble(&ok);
    if (ok)
        return value;
    noteUnreadable();
    return fallback;
}

bool toFlag(const QString &text, bool fallback)
{
    // Any number but 0 counts as set, so 2 and -1 give true.
    if (const std::optional<int> value = XmlText::whole<int>(text))
        return *value != 0;
    noteUnreadable();
    return fallback;
}

VTColor toColor(const QString &text, const VTColor &fallback)
{
    const VTColor color(XmlText::token(text));
    if (color.spec != VTColor::Invalid)
        return color;
    noteUnreadable();
    return fallback;
}

QColor toQColor(const QString &text, const QColor &fallback)
{
    const QColor color = QColor::fromString(XmlText::token(text));
    if (color.isValid())
        return color;
    noteUnreadable();
    return fallback;
}

} // namespace EffectXml
