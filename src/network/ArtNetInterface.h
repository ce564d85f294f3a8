#pragma once

#include "network/LightDataStreams.h"
#include "network/NetworkConstants.h"
#include "network/PacketSequence.h"

#include <QByteArray>
#include <QObject>
#include <QPointer>
#include <QString>

class NetworkManager;

// Turns one DMX buffer of an Art-Net output interface into an ArtDmx packet
// and sends it through the network manager (protocol code 2); an empty
// destination broadcasts on the selected adapter. Port n of an interface
// sends Port-Address 150 + n - 1; every address on the wire and Port-Address
// is a stream with a sequence of its own, kept alive while no frame comes.
class ArtNetInterface : public QObject
{
    Q_OBJECT
public:
    using Streams = LightDataStreams<ArtNetSequenceCounter, kArtNetRepeatPackets,
                                     kArtNetKeepAliveIntervalMs>;

    explicit ArtNetInterface(NetworkManager *manager, QObject *parent = nullptr);
    ~ArtNetInterface() override;

    static ArtNetInterface *instance();
    static void destroyInstance();

    // data byte 0 is DMX slot 1; at most 512 bytes are used. port: the
    // interface's 1-based port number.
    bool sendArtNetData(const QString &destination, const QByteArray &data, quint8 port = 1);

    // One keep-alive check, as SACNInterface::keepStreamsAlive; a stream that
    // ends just stops (ArtDmx has no way of saying so).
    void keepStreamsAlive(bool framesRan);
    // As SACNInterface::msUntilKeepAlive.
    qint64 msUntilKeepAlive() const { return m_streams.msUntilDue(); }
    // As SACNInterface::setClockForTesting.
    void setClockForTesting(Streams::Clock clock);
    // Output stops: no stream is kept alive until a frame carries it again.
    // Also when the network manager is about to send through another adapter.
    void endStreams();

    // The manager the interface sends through; null once it is gone.
    NetworkManager *manager() const { return m_manager; }

private:
    bool sendLast(Streams::Stream &stream);

    QPointer<NetworkManager> m_manager;
    Streams m_streams;
};
