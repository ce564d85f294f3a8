#pragma once

#include <QHash>
#include <QString>

// "base number", the name under which a taken name is tried again.
QString numberedName(const QString &base, int number);

// The names of a set of siblings (colour lists, or the colours of one list),
// counted, so that "is this name taken" and "the first free '%1 %2' from 2"
// stay cheap when a list holds many colours.
class UniqueNames
{
public:
    void add(const QString &name);
    void remove(const QString &name);
    void clear();
    bool contains(const QString &name) const { return m_counts.contains(name); }

    // name itself when it is free, else the first free "name n", n = 2, 3, ...
    QString uniqueName(const QString &name) const;

private:
    QHash<QString, int> m_counts;
    // Per base name: every "base n" with 2 <= n < hint is taken. Removing a
    // "base n" lowers the hint, so the first free number is never skipped.
    mutable QHash<QString, int> m_hints;
};
