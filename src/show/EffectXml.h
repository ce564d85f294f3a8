#pragma once

#include "model/XmlText.h"
#include "show/EffectXmlTag.h"
#include "show/TargetGroupId.h"

#include <QColor>
#include <QDomDocument>
#include <QDomElement>
#include <QDomNode>
#include <QString>

#include <optional>

class VTColor;

// Reading and writing the text elements of an effect's show-file element:
// every value is the text content of its element (XmlText::content).
namespace EffectXml {

// A number as the show file writes it: format 'g', precision 6.
QString number(double value);
// A flag as the show file writes it: "1" or "0".
QString flag(bool value);

// Appends <name>text</name> to the element, by the rule of the map's texts
// (MapXml::appendText): without the characters XML cannot carry, and a text
// of blanks alone as a CDATA section, so that every show written opens again
// with its texts.
void appendText(QDomElement &element, const QString &name, const QString &text);
void appendText(QDomElement &element, int tagCode, const QString &text);

// The element's text content: its text and CDATA, without comments and
// processing instructions.
QString text(const QDomNode &element);

// While it lives, the element whose value the parsers below read: a value
// that cannot be read is noted (XmlText::noteUnreadable) with it.
using ReadingElement = XmlText::ReadingElement;

// Parsers of an element's text (base 10), which read whole numbers written
// with a decimal part too (XmlText::whole); the fallback, noted, when it
// does not parse.
uint toUInt(const QString &text, uint fallback);
// The same, empty when it does not parse.
std::optional<uint> readUInt(const QString &text);
int toInt(const QString &text, int fallback);
double toDouble(const QString &text, double fallback);
// The group of a `gid` text, one rule for rows and effects: an unsigned
// decimal of up to 64 bits names that group; the id written for no group,
// and every text that is no such number, give no group.
TargetGroupId toGroupId(const QString &text);
// The `gid` text of a group: its decimal id, or the id written for no group.
QString groupIdText(const TargetGroupId &group);
// True when the text parses as an integer other than 0; the fallback when it does not parse.
bool toFlag(const QString &text, bool fallback);
// The colour of a text form, with white space around it or not; the
// fallback, noted, when the text gives no colour.
VTColor toColor(const QString &text, const VTColor &fallback);
// The same for the colours kept as QColor: a colour name or "#" and hex
// digits.
QColor toQColor(const QString &text, const QColor &fallback);

// Calls f(code, child, text) for every child element of node in document
// order, with the child's EffectXmlTag code (Unknown when not in the table)
// and the child's text, as the element being read. A null node visits
// nothing.
template <typename F>
void forEachChild(const QDomNode *node, F &&f)
{
    if (!node || node->isNull())
        return;
    for (QDomNode child = node->firstChild(); !child.isNull(); child = child.nextSibling()) {
        if (!child.isElement())
            continue;
        const QDomElement element = child.toElement();
        const ReadingElement reading(element);
        f(EffectXmlTag::code(element.tagName()), element, text(element));
    }
}

} // namespace EffectXml
