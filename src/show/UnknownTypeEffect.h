#pragma once

#include "show/Effect.h"

#include <QDomDocument>
#include <QDomElement>
#include <QHash>
#include <QList>
#include <QString>

// An effect of a type this program does not know, as a newer version may
// write one: it holds its element whole and writes it back as it was read,
// but for the common values the show gave it since (its times, group,
// priority, id), which are written as every effect writes them. It has a
// place on the time line and lights nothing.
class UnknownTypeEffect : public Effect
{
    Q_OBJECT
public:
    UnknownTypeEffect(MapModel *model, TargetGroupId groupId, const QDomElement *node);

    QDomElement toXml(QDomDocument &document) override;
    int typeId() const override;
    quint32 cycleTimeMs() const override;
    bool resolveTargets() override;
    void render() override;
    void fromXml(const QDomNode *node) override;

private:
    // The common elements as this effect writes them, in their order.
    QList<QDomElement> commonElements(QDomDocument &document) const;

    QDomDocument m_document;
    // The element as read, in m_document.
    QDomElement m_element;
    // The common values as read, each as this effect writes it.
    QHash<QString, QString> m_commonAsRead;
};
