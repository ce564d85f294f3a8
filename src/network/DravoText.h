#pragma once

// Formatting shared by the text and JSON forms of the Dravo and RDM messages.

#include <QByteArray>
#include <QString>

namespace DravoText {

inline const QString kLineEnd = QStringLiteral("\r\n");
inline const QString kColon = QStringLiteral(": ");
inline const QString kSpacedColon = QStringLiteral(" : ");

inline QString decimal(quint64 value)
{
    return QString::number(value);
}

// Hexadecimal without leading zeros.
inline QString hexUpper(quint64 value)
{
    return QString::number(value, 16).toUpper();
}

inline QString hexLower(quint64 value)
{
    return QString::number(value, 16);
}

// label + separator + value + "\r\n"
inline QString line(const QString &label, const QString &separator, const QString &value)
{
    return label + separator + value + kLineEnd;
}

// label + ": " + value + "\r\n", the most common line
inline QString item(const QString &label, const QString &value)
{
    return line(label, kColon, value);
}

// Four octets in wire order as dotted decimal ("192.168.1.10").
QString dottedQuad(const QByteArray &octets);

// Every byte as two lower-case digits followed by a blank ("00 ff 3c ").
QString paddedHexBytes(const QByteArray &bytes);

} // namespace DravoText
