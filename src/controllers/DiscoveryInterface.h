#pragma once

#include <QObject>
#include <QPointer>
#include <QString>

class DiscoveryMessageProcessor;
class NetworkManager;

// What the network page uses of one controller family's discovery: send the
// request on an adapter, and receive signalDiscoveredController for every
// reply that the family's processor accepts. HalvoInterface and
// Vistro4Interface are the process-wide instances.
class DiscoveryInterface : public QObject
{
    Q_OBJECT
public:
    // Builds the family's request for that adapter address and sends it
    // through the network manager; true when it was written.
    bool discover(const QString &interfaceIp);

public slots:
    void handleDiscoverReply(QString ip, ushort senderPort, ushort commPort);

signals:
    void signalDiscoveredController(QString adrr, int port);

protected:
    using Relay = void (NetworkManager::*)(QByteArray, QString, ushort);
    DiscoveryInterface(DiscoveryMessageProcessor *processor, int protocol, Relay relay);

    // Sends through this manager from now on and takes replies from it
    // (from it alone: a manager used before is disconnected). Replies are
    // checked against the manager's selected adapter.
    void useManager(NetworkManager *manager);
    virtual QByteArray request(const QString &interfaceIp) const = 0;

private:
    DiscoveryMessageProcessor *m_processor;
    int m_protocol;
    Relay m_relay;
    QPointer<NetworkManager> m_manager;
    QMetaObject::Connection m_replies;
};
