#pragma once

#include <QString>

class Effect;
class MapModel;
class QDomElement;
class QDomNode;

// Creates an effect of a type name (exact, case-sensitive) for the given
// model, without a group; with a node the effect reads it. An unknown name
// with a node gives an effect that keeps the node whole and lights nothing
// (UnknownTypeEffect); without one it is logged and gives null. The caller
// owns the effect.
Effect *createEffect(const QString &typeName, MapModel *model, const QDomElement *node);

// Creates an effect from an "effect" element by the text of its first
// "type" child; null for a null node, another element name or no "type"
// child.
Effect *createEffectFromXml(const QDomNode *node, MapModel *model);
