#pragma once

#include "network/PacketSequence.h"

#include <QByteArray>
#include <QObject>
#include <QPointer>
#include <QString>

class NetworkManager;

// Turns one DMX buffer of an Art-Net output interface into an ArtDmx packet
// and sends it through the network manager (protocol code 2); an empty
// destination broadcasts on the selected adapter. Port n of an interface
// sends Port-Address 150 + n - 1; every destination and Port-Address is a
// stream with a sequence of its own.
class ArtNetInterface : public QObject
{
    Q_OBJECT
public:
    explicit ArtNetInterface(NetworkManager *manager, QObject *parent = nullptr);
    ~ArtNetInterface() override;

    static ArtNetInterface *instance();
    static void destroyInstance();

    // data byte 0 is DMX slot 1; at most 512 bytes are used. port: the
    // interface's 1-based port number.
    bool sendArtNetData(const QString &destination, const QByteArray &data, quint8 port = 1);

    // The manager the interface sends through; null once it is gone.
    NetworkManager *manager() const { return m_manager; }

private:
    QPointer<NetworkManager> m_manager;
    StreamSequences<ArtNetSequenceCounter> m_sequences;
};
