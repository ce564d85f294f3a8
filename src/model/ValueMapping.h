#pragma once

#include <QHash>
#include <QJsonArray>
#include <QString>

// The "values" array of a property-map entry or a memory-map element: either
// range bounds ({"min": n}, {"max": n}) or list items ({"name": s, "value": v}).
struct ValueMapping
{
    QHash<QString, QString> valueMap;
    QString mappingKind;    // "None", "Range" or "List"
};

ValueMapping readValueMapping(const QJsonArray &values);
