#pragma once

#include <QDomDocument>
#include <QDomElement>
#include <QString>

// An element of the show file that a part above the show keeps (the music,
// say): readers that do not know it skip it, as this program's readers skip
// elements they do not know. The handler hands it the element of each file
// it opens, once the show holds the file's effects and rows, and writes
// what it gives after the rows. A part that gives nothing leaves the file as
// it would be without it, byte for byte.
class ShowFileExtra
{
public:
    virtual ~ShowFileExtra() = default;

    // The element's name, the same for reading and writing.
    virtual QString tagName() const = 0;
    // The first element of that name the opened file holds (null when it
    // holds none), and the file's path, for paths written relative to it.
    virtual void readElement(const QDomElement &element, const QString &showFilePath) = 0;
    // The element for the file written at the path, made in the document;
    // null to write none.
    virtual QDomElement writeElement(QDomDocument &document, const QString &showFilePath) const = 0;
};
