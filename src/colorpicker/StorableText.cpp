#include "colorpicker/StorableText.h"

namespace {

// Whether the code unit at i (and the one after it, for a surrogate pair)
// can stay; `units` is how many code units it takes.
bool keeps(const QChar *text, qsizetype i, qsizetype size, qsizetype *units)
{
    const QChar c = text[i];
    *units = 1;
    if (c.isHighSurrogate()) {
        if (i + 1 < size && text[i + 1].isLowSurrogate()) {
            *units = 2;
            return true;
        }
        return false;
    }
    if (c.isLowSurrogate())
        return false;
    const char16_t u = c.unicode();
    if (u == 0xFFFE || u == 0xFFFF)
        return false;
    return c.category() != QChar::Other_Control;
}

} // namespace

QString StorableText::cleaned(const QString &text)
{
    const QChar *units = text.constData();
    const qsizetype size = text.size();
    qsizetype step = 1;
    qsizetype first = 0;
    while (first < size && keeps(units, first, size, &step))
        first += step;
    if (first == size)
        return text;
    QString result;
    result.reserve(size);
    result.append(units, first);
    for (qsizetype i = first; i < size; i += step) {
        if (keeps(units, i, size, &step))
            result.append(units + i, step);
    }
    return result;
}
