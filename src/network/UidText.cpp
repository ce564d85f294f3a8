#include "network/UidText.h"

quint64 parseUid(const QString &text)
{
    QString digits = text.trimmed();
    digits.remove(QLatin1Char(':'));
    bool ok = false;
    const quint64 value = digits.toULongLong(&ok, 16);
    return ok ? value : 0;
}

namespace {

// Hexadecimal digits in upper case, at least `width` of them (zeros before).
char *putHex(char *out, quint64 value, int width)
{
    char digits[16];
    int count = 0;
    do {
        digits[count++] = "0123456789ABCDEF"[value & 0xF];
        value >>= 4;
    } while (value);
    for (int i = count; i < width; ++i)
        *out++ = '0';
    while (count > 0)
        *out++ = digits[--count];
    return out;
}

// A number below 256 in decimal, at least two digits.
char *putTwoDigits(char *out, quint64 value)
{
    if (value >= 100)
        *out++ = char('0' + value / 100);
    *out++ = char('0' + value / 10 % 10);
    *out++ = char('0' + value % 10);
    return out;
}

} // namespace

// Made without QString::arg: a device list shows one per fixture, and a map
// holds a hundred thousand of them.
QString formatUid(quint64 value)
{
    char text[32];
    char *end = text;
    if (value < (quint64(1) << 32)) {
        end = putHex(end, value, 8);
    } else {
        end = putHex(end, value >> 32, 4);
        *end++ = ':';
        end = putHex(end, value & 0xFFFFFFFFu, 8);
    }
    return QString::fromLatin1(text, end - text);
}

QString formatVersionOrUid(quint64 value, bool asVersion)
{
    if (!asVersion)
        return formatUid(value);
    char text[32];
    char *end = putHex(text, quint32(value >> 16), 8);
    *end++ = '.';
    end = putTwoDigits(end, (value >> 8) & 0xFF);
    end = putTwoDigits(end, value & 0xFF);
    return QString::fromLatin1(text, end - text);
}
