#pragma once

#include <QByteArray>
#include <QPointer>
#include <QString>
#include <QTimer>

class ArtNetInterface;
class DravoLightDataInterface;
class NetworkManager;
class SACNInterface;

// Where the show hands every frame the map model produces: one call per
// frame, on the GUI thread, inside the engine's frame. A seam, so that tests
// observe the frames without sockets.
class LightDataSenders
{
public:
    virtual ~LightDataSenders();

    // Around the frames of one engine frame: senders that can hand a frame's
    // datagrams to the network together do so at endFrame.
    virtual void beginFrame() {}
    virtual void endFrame() {}
    // The show's output stops (Live Preview off, the show or map replaced,
    // the program ending): streams that receivers follow are ended now,
    // rather than left for the receivers to time out.
    virtual void endOutput() {}
    // No frame follows the last one until the show plays or shows a frame
    // again (it paused or stopped, or showed one frame while stopped):
    // streams that receivers follow repeat that frame and keep it alive.
    virtual void framesPaused() {}

    virtual void sendDmxFrame(const QString &ip, const QByteArray &data, quint8 flags, quint8 port,
                              quint16 timer, quint32 universe) = 0;
    virtual void sendPortOut(const QString &ip, quint32 universe, quint8 port, quint8 flags,
                             quint16 startCode, const QByteArray &data) = 0;
    // port: the output interface's 1-based port number.
    virtual void sendSACNData(const QString &ip, const QByteArray &data, quint8 port) = 0;
    virtual void sendArtNetData(const QString &ip, const QByteArray &data, quint8 port) = 0;
};

// The network's light-data interfaces: the process-wide ones by default, or
// the given ones. Not owned; a sender that has been deleted drops its frames.
// The senders' results are ignored here: a frame that cannot be sent is
// dropped, and the network manager counts and logs what failed.
//
// While no new frame is computed (the show paused or stopped at a frame),
// a timer keeps the sACN and Art-Net streams alive with their last slots, so
// that receivers hold the look instead of timing out; see LightDataStreams.
// While frames run it checks every LightDataStreams::KeepAliveCheckMs for
// streams they no longer carry; once they pause it fires when the next
// packet is due.
class NetworkLightDataSenders : public LightDataSenders
{
public:
    NetworkLightDataSenders();
    NetworkLightDataSenders(DravoLightDataInterface *dravo, SACNInterface *sacn,
                            ArtNetInterface *artNet);

    void sendDmxFrame(const QString &ip, const QByteArray &data, quint8 flags, quint8 port,
                      quint16 timer, quint32 universe) override;
    void sendPortOut(const QString &ip, quint32 universe, quint8 port, quint8 flags,
                     quint16 startCode, const QByteArray &data) override;
    void sendSACNData(const QString &ip, const QByteArray &data, quint8 port) override;
    void sendArtNetData(const QString &ip, const QByteArray &data, quint8 port) override;
    // The network managers hold the frame's datagrams until endFrame.
    void beginFrame() override;
    void endFrame() override;
    // sACN streams send their terminating packets; no stream is kept alive.
    void endOutput() override;
    // A keep-alive check at once (streams the last frames did not carry
    // end), then the timer is set for the first repeat.
    void framesPaused() override;

    // One keep-alive check, as the timer runs it: between frames, under the
    // frame lock; then the timer is set for the next one.
    void keepStreamsAlive();
    const QTimer &keepAliveTimer() const { return m_keepAliveTimer; }

    // Nanoseconds of a monotonic clock, which the sACN and Art-Net
    // interfaces time their packets and the keep-alive by; a test puts its
    // own in place (null restores the real one).
    using Clock = qint64 (*)();
    void setClockForTesting(Clock clock);

private:
    // The check itself; answers whether frames ran since the one before.
    bool checkStreams();
    // The next check: after KeepAliveCheckMs while frames run, else when
    // the next packet is due (within as long).
    void scheduleCheck(bool framesRunning);

    QPointer<DravoLightDataInterface> m_dravoInterface;
    QPointer<SACNInterface> m_sacnInterface;
    QPointer<ArtNetInterface> m_artNetInterface;
    // The managers beginFrame held: exactly these are flushed at endFrame.
    QPointer<NetworkManager> m_holding[3];
    QTimer m_keepAliveTimer;
    // Frames ended since the last keep-alive check (under the frame lock).
    bool m_framesRan = false;
};
