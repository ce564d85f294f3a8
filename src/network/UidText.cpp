#include "network/UidText.h"

quint64 parseUid(const QString &text)
{
    QString digits = text.trimmed();
    digits.remove(QLatin1Char(':'));
    bool ok = false;
    const quint64 value = digits.toULongLong(&ok, 16);
    return ok ? value : 0;
}

QString formatUid(quint64 value)
{
    const QLatin1Char zero('0');
    if (value < (quint64(1) << 32))
        return QStringLiteral("%1").arg(value, 8, 16, zero).toUpper();
    return QStringLiteral("%1:%2")
        .arg(value >> 32, 4, 16, zero)
        .arg(value & 0xFFFFFFFFu, 8, 16, zero)
        .toUpper();
}

QString formatVersionOrUid(quint64 value, bool asVersion)
{
    if (!asVersion)
        return formatUid(value);
    const QLatin1Char zero('0');
    return QStringLiteral("%1.%2%3")
        .arg(quint32(value >> 16), 8, 16, zero)
        .arg((value >> 8) & 0xFF, 2, 10, zero)
        .arg(value & 0xFF, 2, 10, zero)
        .toUpper();
}
