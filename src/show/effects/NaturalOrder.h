#pragma once

#include <QString>
#include <QStringList>

// Orders names as people number files: runs of digits compare by their
// value, so "f2" comes before "f10"; the rest compares letter by letter
// without regard to case, and names equal that way fall back to a plain
// comparison. Independent of the locale, which on many systems (the C
// locale, or a collator without numeric support) would not order numbers.
bool naturalLess(const QString &a, const QString &b);

// Sorts the list in natural order.
void naturalSort(QStringList &names);
