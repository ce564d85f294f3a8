#pragma once

#include "network/PacketSequence.h"

#include <QByteArray>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QUuid>

class NetworkManager;

// Turns one DMX buffer of an sACN output interface into an sACN data packet
// and sends it unicast through the network manager (protocol code 1).
class SACNInterface : public QObject
{
    Q_OBJECT
public:
    // cid: the source identity every packet carries; the installation's own
    // (kept in the settings store) when null.
    explicit SACNInterface(NetworkManager *manager, const QUuid &cid = QUuid(),
                           QObject *parent = nullptr);
    ~SACNInterface() override;

    static SACNInterface *instance();
    static void destroyInstance();

    // data byte 0 is the start-code slot (sent as 0), byte k DMX slot k. An
    // empty destination sends nothing and returns false.
    bool sendSACNData(const QString &destination, const QByteArray &data);

    // The manager the interface sends through; null once it is gone.
    NetworkManager *manager() const { return m_manager; }

private:
    QPointer<NetworkManager> m_manager;
    QUuid m_cid;
    SACNSequenceCounter m_sequence;
};
