#pragma once

#include <QString>

class Effect;
class MapModel;
class QDomElement;
class QDomNode;

// Creates an effect of a type name (exact, case-sensitive) for the given
// model, without a group; with a node the effect reads it. Unknown names
// are logged and give null. The caller owns the effect.
Effect *createEffect(const QString &typeName, MapModel *model, const QDomElement *node);

// Creates an effect from an "effect" element by the text of its first
// "type" child; null for a null node, another element name, no "type"
// child or an unknown type.
Effect *createEffectFromXml(const QDomNode *node, MapModel *model);
