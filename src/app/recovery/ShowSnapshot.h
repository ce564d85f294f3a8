#pragma once

#include "app/recovery/DocumentSnapshot.h"

#include <QDomDocument>
#include <QDomElement>
#include <QList>
#include <QString>

class MetaEffect;
class RowData;
class ShowFileExtra;

// The show as its file's element, made on the GUI thread from the effects
// and rows; its text, the larger part of the work, is made on the writer's
// thread from the element alone. The parts above the show (the music) give
// their elements as for the file at showFilePath, so that what they name
// relative to it is found again when the copy opens as that file.
class ShowSnapshot : public DocumentSnapshot
{
public:
    ShowSnapshot(MetaEffect &root, const QList<RowData *> &rows, const QList<const ShowFileExtra *> &extras = {},
                 const QString &showFilePath = QString());

    bool writeTo(QIODevice &device, const std::atomic<bool> &cancelled) override;

private:
    QDomDocument m_document;
    QDomElement m_element;
};
