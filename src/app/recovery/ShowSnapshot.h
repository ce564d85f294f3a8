#pragma once

#include "app/recovery/DocumentSnapshot.h"

#include <QDomDocument>
#include <QDomElement>
#include <QList>

class MetaEffect;
class RowData;

// The show as its file's element, made on the GUI thread from the effects
// and rows; its text, the larger part of the work, is made on the writer's
// thread from the element alone.
class ShowSnapshot : public DocumentSnapshot
{
public:
    ShowSnapshot(MetaEffect &root, const QList<RowData *> &rows);

    bool writeTo(QIODevice &device, const std::atomic<bool> &cancelled) override;

private:
    QDomDocument m_document;
    QDomElement m_element;
};
