#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

// Search texts that make a backtracking matcher work hard, for the side
// panels' search fields, and long names for them to work on.
namespace HostileSearches {

struct Search
{
    const char *what;
    QString text;
};

inline QList<Search> searches()
{
    QString recursive;
    while (recursive.size() < 3000)
        recursive += QStringLiteral("(a|(?R))+b");
    // An asterisk makes a text a wildcard, so the patterns repeat with "+";
    // and they end in a class, which no quick look for a required letter
    // can rule out.
    return {
        {"letters, then a digit", QStringLiteral("(a|b|c|d|e|f|g|h|i|j|k|l|m|n|o|p)+\\d")},
        {"a repeat of a repeat", QStringLiteral("(a+)+[!?]")},
        {"any characters, twice, repeated", QStringLiteral("(.+.+)+[!?]")},
        {"any characters, five times", QStringLiteral(".+.+.+.+.+[!?]")},
        {"a wildcard of seven stars", QStringLiteral("*a*a*a*a*a*a*b")},
        {"overlapping alternatives", QStringLiteral("(a|aa)+[!?]")},
        {"a repeat of a repeat, ahead", QStringLiteral("(?=(a+)+[!?])")},
        {"counted repeats of repeats", QStringLiteral("((a{1,10}){1,10}){1,10}[!?]")},
        // Below the bound of a match on each long name, so that the pass's
        // bound is what ends it.
        {"short repeats, many names", QStringLiteral("(?:a|b){1,40}\\d")},
        {"recursion, 250 characters", recursive.left(250)},
        {"recursion, 3,000 characters", recursive},
    };
}

// The map file with the names of its first count elements whose name
// begins with prefix made 10,001 letters long.
inline QByteArray withLongNames(const QByteArray &map, const QByteArray &prefix, int count)
{
    const QByteArray open = "<n>" + prefix;
    const QByteArray close = "</n>";
    const QByteArray longName = "<n>" + QByteArray(10001, 'a') + close;
    QByteArray out;
    out.reserve(map.size() + count * longName.size());
    qsizetype from = 0;
    for (int i = 0; i < count; ++i) {
        const qsizetype at = map.indexOf(open, from);
        const qsizetype end = at < 0 ? -1 : map.indexOf(close, at);
        if (end < 0)
            break;
        out.append(map.constData() + from, at - from);
        out.append(longName);
        from = end + close.size();
    }
    out.append(map.constData() + from, map.size() - from);
    return out;
}

} // namespace HostileSearches
