#pragma once

#include "network/PacketSequence.h"

#include <QByteArray>
#include <QObject>
#include <QPointer>
#include <QString>

class NetworkManager;

// Turns one DMX buffer of an Art-Net output interface into an ArtDmx packet
// and sends it through the network manager (protocol code 2); an empty
// destination broadcasts on the selected adapter.
class ArtNetInterface : public QObject
{
    Q_OBJECT
public:
    explicit ArtNetInterface(NetworkManager *manager, QObject *parent = nullptr);
    ~ArtNetInterface() override;

    static ArtNetInterface *instance();
    static void destroyInstance();

    // data byte 0 is DMX slot 1; at most 512 bytes are used.
    bool sendArtNetData(const QString &destination, const QByteArray &data);

    // The manager the interface sends through; null once it is gone.
    NetworkManager *manager() const { return m_manager; }

private:
    QPointer<NetworkManager> m_manager;
    ArtNetSequenceCounter m_sequence;
};
