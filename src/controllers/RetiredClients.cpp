/*
 * Deletes clients through the event loop, holding them back while the handler depth is above zero
 * and releasing them when leave() brings it to zero.
 */
#include "controllers/RetiredClients.h"

#include <QObject>

RetiredClients::~RetiredClients()
{
    // A client destroyed elsewhere reads as null here, and deleting null does nothing.
    for (const QPointer<QObject> &client : std::as_const(m_kept))
        delete client.data();
}

void RetiredClients::retire(QObject *client)
{
    if (!client)
        return;
    if (m_depth > 0)
        m_kept.append(client);
    else
        client->deleteLater();
}

void RetiredClients::leave()
{
    if (--m_depth > 0)
        return;
    const QList<QPointer<QObject>> kept = std::exchange(m_kept, {});
    for (const QPointer<QObject> &client : kept) {
        if (client)
            client->deleteLater();
    }
}
