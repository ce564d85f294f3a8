#pragma once

#include <QHash>
#include <QLatin1String>
#include <QList>
#include <QString>

class Light;

// What the generated basic groups hold: every fixture, the fixtures of each
// row and of each column of the map. Rows are fixtures at exactly the same
// y, columns at exactly the same x: there is no tolerance.
namespace GroupGeneration {

// Every fixture in the map's reading order: rows from the top down, each from
// left to right; fixtures at the same place by uid. The same map always
// gives the same order (a chase over the group runs the same way each time).
QList<quint64> readingOrder(const QHash<quint64, Light *> &lights);
// The rows from the top down, each from left to right.
QList<QList<quint64>> rows(const QHash<quint64, Light *> &lights);
// The columns from left to right, each from the top down.
QList<QList<quint64>> columns(const QHash<quint64, Light *> &lights);
// The prefix and the 1-based number, zero-padded to as many digits as the
// count has: "Row 01" of 12 rows, "Column1" of 9 columns.
QString subGroupName(QLatin1String prefix, int number, int count);

} // namespace GroupGeneration
