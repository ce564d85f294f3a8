#pragma once

#include <QtGlobal>

// FNV-1a, 64 bit: the benchmark's checksums of the bytes sent.
namespace Fnv1a {

inline constexpr quint64 Basis = 14695981039346656037ull;
inline constexpr quint64 Prime = 1099511628211ull;

inline quint64 add(quint64 h, const char *bytes, qsizetype size)
{
    for (qsizetype i = 0; i < size; ++i) {
        h ^= quint8(bytes[i]);
        h *= Prime;
    }
    return h;
}

} // namespace Fnv1a
