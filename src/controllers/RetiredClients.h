#pragma once

#include <QList>
#include <QPointer>

class QObject;

// The controller clients the network page has let go of. A client is
// replaced while the user acts, and the user can act inside one of the
// client's own handlers (a save dialog opened from its download signal, a
// trust question it asks): deleting it there would pull the object out from
// under the handler still running. So a client let go of while any client's
// handler runs is kept until the last such handler has returned, and is then
// deleted later, when control is back in the event loop.
class RetiredClients
{
public:
    // Marks a client's handler (or a page slot it called) as running.
    class InHandler
    {
    public:
        explicit InHandler(RetiredClients &clients) : m_clients(clients) { ++m_clients.m_depth; }
        ~InHandler() { m_clients.leave(); }
        InHandler(const InHandler &) = delete;
        InHandler &operator=(const InHandler &) = delete;

    private:
        RetiredClients &m_clients;
    };

    RetiredClients() = default;
    // Deletes the clients still kept.
    ~RetiredClients();
    RetiredClients(const RetiredClients &) = delete;
    RetiredClients &operator=(const RetiredClients &) = delete;

    // Takes a client that nothing connects to any more; it is deleted later.
    void retire(QObject *client);
    bool isInHandler() const { return m_depth > 0; }
    int keptCount() const { return int(m_kept.size()); }

private:
    void leave();

    int m_depth = 0;
    QList<QPointer<QObject>> m_kept;
};
