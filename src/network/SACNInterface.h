#pragma once

#include "network/PacketSequence.h"

#include <QByteArray>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QUuid>

class NetworkManager;

// Turns one port buffer of an sACN output interface into an sACN data packet
// and sends it unicast through the network manager (protocol code 1). Port n
// of an interface sends universe 150 + n - 1; every destination and universe
// is a stream with a sequence of its own.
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

    // data byte 0 is DMX slot 1; the packet puts the start code 0x00 in front
    // and carries at most 512 slots. port: the interface's 1-based port
    // number. An empty destination sends nothing and returns false.
    bool sendSACNData(const QString &destination, const QByteArray &data, quint8 port = 1);

    // The manager the interface sends through; null once it is gone.
    NetworkManager *manager() const { return m_manager; }

private:
    QPointer<NetworkManager> m_manager;
    QUuid m_cid;
    StreamSequences<SACNSequenceCounter> m_sequences;
};
