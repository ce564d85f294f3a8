#pragma once

#include "show/EffectXmlTag.h"
#include "show/TargetGroupId.h"

#include <QDomDocument>
#include <QDomElement>
#include <QDomNode>
#include <QString>

class VTColor;

// Reading and writing the text elements of an effect's show-file element:
// every value is the only text child of its element.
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

// The node value of the element's first child; empty when it has none.
QString text(const QDomNode &element);

// Parsers of an element's text (base 10); the fallback when it does not parse.
uint toUInt(const QString &text, uint fallback);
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
// The colour of a text form, or the fallback when the text gives an invalid colour.
VTColor toColor(const QString &text, const VTColor &fallback);

// Calls f(code, child, text) for every child element of node in document
// order, with the child's EffectXmlTag code (Unknown when not in the table)
// and the text of the child's first child. A null node visits nothing.
template <typename F>
void forEachChild(const QDomNode *node, F &&f)
{
    if (!node || node->isNull())
        return;
    for (QDomNode child = node->firstChild(); !child.isNull(); child = child.nextSibling()) {
        if (!child.isElement())
            continue;
        const QDomElement element = child.toElement();
        f(EffectXmlTag::code(element.tagName()), element, text(element));
    }
}

} // namespace EffectXml
