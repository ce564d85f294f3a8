#include "model/StorableText.h"

namespace {

// Whether the code unit at i (and the one after it, for a surrogate pair)
// can stay; `units` is how many code units it takes.
bool keeps(const QChar *text, qsizetype i, qsizetype size, bool keepControls, qsizetype *units)
{
    const char16_t u = text[i].unicode();
    *units = 1;
    // Most characters of most texts: decided at once.
    if (u >= 0x20 && u < 0x7F)
        return true;
    if (QChar::isHighSurrogate(u)) {
        if (i + 1 < size && text[i + 1].isLowSurrogate()) {
            *units = 2;
            return true;
        }
        return false;
    }
    if (QChar::isLowSurrogate(u) || u == 0xFFFE || u == 0xFFFF)
        return false;
    if (u < 0x20)
        return keepControls && (u == u'\t' || u == u'\n' || u == u'\r');
    // DEL and the C1 controls: XML carries them.
    return keepControls || QChar::category(u) != QChar::Other_Control;
}

QString without(const QString &text, bool keepControls)
{
    const QChar *units = text.constData();
    const qsizetype size = text.size();
    qsizetype step = 1;
    qsizetype first = 0;
    while (first < size && keeps(units, first, size, keepControls, &step))
        first += step;
    if (first == size)
        return text;
    QString result;
    result.reserve(size);
    result.append(units, first);
    for (qsizetype i = first; i < size; i += step) {
        if (keeps(units, i, size, keepControls, &step))
            result.append(units + i, step);
    }
    return result;
}

} // namespace

QString StorableText::forXml(const QString &text)
{
    return without(text, true);
}

QString StorableText::cleaned(const QString &text)
{
    return without(text, false);
}
