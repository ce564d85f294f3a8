#pragma once

#include <QString>

// Display texts of 64-bit device identifiers: 32-bit serial numbers,
// 48-bit RDM UIDs (manufacturer id and device id) and packed firmware versions.

// "1a2b:0000ffff", " 1A2B0000FFFF " -> 0x1A2B0000FFFF; 0 for text that is not
// a hexadecimal number.
quint64 parseUid(const QString &text);

// Below 2^32 eight hex digits ("000000FF"); above, "MMMM:DDDDDDDD"; upper case.
QString formatUid(quint64 value);

// asVersion: "HHHHHHHH.mmpp" (value >> 16 in eight hex digits, then bits 8..15
// and 0..7 in decimal, at least two digits each); otherwise formatUid.
QString formatVersionOrUid(quint64 value, bool asVersion);
