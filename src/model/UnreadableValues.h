#pragma once

#include <QString>
#include <QtGlobal>

class MapNode;
class QDomNode;

namespace XmlText {

// Values of a file that could not be read (a number that is none): how
// many, and the element and line of the one that stands first in the file.
class UnreadableValues
{
public:
    int count() const { return m_count; }
    QString firstElement() const { return m_firstElement; }
    // From 1; 0 while only the first one's place in the text is known.
    qint64 firstLine() const { return m_firstLine; }
    // The byte offset in the text of a map read as a MapTree; -1 when the
    // line is known or nothing was noted.
    qint64 firstOffset() const { return m_firstOffset; }
    void setFirstLine(qint64 line)
    {
        m_firstLine = line;
        m_firstOffset = -1;
    }

    void note(const QDomNode &element);
    void note(const MapNode &element);

    // While a scope lives, values that cannot be read are noted in its list
    // (the innermost scope's, on the thread that made it).
    class Scope
    {
    public:
        explicit Scope(UnreadableValues *values);
        ~Scope();
        Scope(const Scope &) = delete;
        Scope &operator=(const Scope &) = delete;

    private:
        UnreadableValues *m_previous;
    };
    static UnreadableValues *current();

private:
    int m_count = 0;
    QString m_firstElement;
    qint64 m_firstLine = 0;
    qint64 m_firstOffset = -1;
};

// References in a file to entities whose text is not read: an external
// entity (declared with SYSTEM or PUBLIC) is never fetched, and the element
// the reference stands in reads as if it were not there. How many, and the
// entity's name, the element and the line of the one that stands first.
struct UnreadEntities
{
    int count = 0;
    QString firstName;
    QString firstElement;
    qint64 firstLine = 0; // from 1

    void note(const QString &name, const QString &element, qint64 line)
    {
        if (count++ > 0)
            return;
        firstName = name;
        firstElement = element;
        firstLine = line;
    }
};

} // namespace XmlText
