#pragma once

#include <QtGlobal>

#include <limits>

// Millisecond arithmetic on clock and show times. A file can carry times
// and seeks far from any real clock; sums and differences are held at the
// ends of the range instead of overflowing, and never land on the lowest
// value, which marks an unset time.
namespace TimeMs {

inline constexpr qint64 Null = std::numeric_limits<qint64>::min();
inline constexpr qint64 Lowest = Null + 1;
inline constexpr qint64 Highest = std::numeric_limits<qint64>::max();

inline qint64 add(qint64 a, qint64 b)
{
    qint64 sum = 0;
    if (__builtin_add_overflow(a, b, &sum))
        return b > 0 ? Highest : Lowest;
    return sum == Null ? Lowest : sum;
}

inline qint64 subtract(qint64 a, qint64 b)
{
    qint64 difference = 0;
    if (__builtin_sub_overflow(a, b, &difference))
        return b < 0 ? Highest : Lowest;
    return difference == Null ? Lowest : difference;
}

// Milliseconds from an unset time count as none.
inline qint64 since(qint64 from, qint64 to)
{
    return from == Null || to == Null ? 0 : subtract(to, from);
}

} // namespace TimeMs
