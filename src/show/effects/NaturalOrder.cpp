#include "show/effects/NaturalOrder.h"

#include <algorithm>

namespace {

// The end of the run of digits starting at i.
qsizetype digitRunEnd(const QString &text, qsizetype i)
{
    while (i < text.size() && text.at(i).isDigit())
        ++i;
    return i;
}

// Compares two runs of digits by value, without converting them (runs may be
// longer than any integer type): leading zeros dropped, then the longer run
// is the larger, then digit by digit.
int compareDigitRuns(QStringView a, QStringView b)
{
    auto stripZeros = [](QStringView run) {
        qsizetype i = 0;
        while (i + 1 < run.size() && run.at(i) == QLatin1Char('0'))
            ++i;
        return run.mid(i);
    };
    const QStringView x = stripZeros(a);
    const QStringView y = stripZeros(b);
    if (x.size() != y.size())
        return x.size() < y.size() ? -1 : 1;
    return x.compare(y);
}

int naturalCompare(const QString &a, const QString &b)
{
    qsizetype i = 0;
    qsizetype j = 0;
    while (i < a.size() && j < b.size()) {
        const QChar ca = a.at(i);
        const QChar cb = b.at(j);
        if (ca.isDigit() && cb.isDigit()) {
            const qsizetype endA = digitRunEnd(a, i);
            const qsizetype endB = digitRunEnd(b, j);
            const int order = compareDigitRuns(QStringView(a).mid(i, endA - i),
                                               QStringView(b).mid(j, endB - j));
            if (order != 0)
                return order;
            i = endA;
            j = endB;
            continue;
        }
        const QChar fa = ca.toCaseFolded();
        const QChar fb = cb.toCaseFolded();
        if (fa != fb)
            return fa < fb ? -1 : 1;
        ++i;
        ++j;
    }
    if (i < a.size())
        return 1;
    if (j < b.size())
        return -1;
    return a.compare(b);
}

} // namespace

bool naturalLess(const QString &a, const QString &b)
{
    return naturalCompare(a, b) < 0;
}

void naturalSort(QStringList &names)
{
    std::sort(names.begin(), names.end(), naturalLess);
}
