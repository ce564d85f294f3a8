#pragma once

#include "network/LightDataStreams.h"
#include "network/NetworkConstants.h"
#include "network/PacketSequence.h"

#include <QByteArray>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QUuid>

class NetworkManager;

// Turns one port buffer of an sACN output interface into an sACN data packet
// and sends it unicast through the network manager (protocol code 1). Port n
// of an interface sends universe 150 + n - 1; every address and universe is
// a stream with a sequence of its own; while no frame comes its last frame
// is repeated and then kept alive, and it is ended with terminating packets
// when its output stops.
class SACNInterface : public QObject
{
    Q_OBJECT
public:
    using Streams =
            LightDataStreams<SACNSequenceCounter, kSACNRepeatPackets, kSACNKeepAliveIntervalMs>;

    // cid: the source identity every packet carries; the installation's own
    // (kept in the settings store) when null.
    explicit SACNInterface(NetworkManager *manager, const QUuid &cid = QUuid(),
                           QObject *parent = nullptr);
    // Ends every stream still live.
    ~SACNInterface() override;

    static SACNInterface *instance();
    static void destroyInstance();

    // data byte 0 is DMX slot 1; the packet puts the start code 0x00 in front
    // and carries at most 512 slots. port: the interface's 1-based port
    // number. An empty destination sends nothing and returns false.
    bool sendSACNData(const QString &destination, const QByteArray &data, quint8 port = 1);

    // One keep-alive check (at least every Streams::KeepAliveCheckMs): a
    // stream that no frame carried since the check before, while none ran,
    // sends its last slots again when due: Streams::KeepAliveRepeats times
    // Streams::RepeatSpacingMs apart, then every
    // Streams::KeepAliveIntervalMs. One that frames went on without is
    // ended. framesRan: a frame was computed since the check before.
    void keepStreamsAlive(bool framesRan);
    // Milliseconds until a stream's next packet is due, at most
    // Streams::KeepAliveCheckMs: when to check again while no frame runs.
    qint64 msUntilKeepAlive() const { return m_streams.msUntilDue(); }
    // The monotonic clock in nanoseconds that packets are timed by, for the
    // keep-alive; a test puts its own in place (null restores the real one).
    void setClockForTesting(Streams::Clock clock);
    // Output stops: every live stream sends its last slots
    // kSACNTerminatedPackets times with the Stream_Terminated option, then
    // nothing until a frame carries it again. Also when the network manager
    // is about to send through another adapter.
    void endStreams();

    // The manager the interface sends through; null once it is gone.
    NetworkManager *manager() const { return m_manager; }

private:
    // The stream's last slots with its next number; true when it went out.
    bool sendLast(Streams::Stream &stream, quint8 options);
    void terminate(Streams::Stream &stream);

    QPointer<NetworkManager> m_manager;
    QUuid m_cid;
    Streams m_streams;
};
