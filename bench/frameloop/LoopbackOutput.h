#pragma once

#include "network/NetworkManager.h"
#include "show/LightDataSenders.h"

#include <QElapsedTimer>
#include <QNetworkAddressEntry>

#include <memory>
#include <vector>

class ArtNetInterface;
class DravoLightDataInterface;
class NetworkManager;
class SACNInterface;

// The network side of the benchmark: a network manager whose only adapter is
// a loopback address, with the process restricted to 127.0.0.0/8 so that no
// real adapter can ever be chosen, and the three light-data interfaces on it.
// For the shaped-link case the adapter is instead the address of a link into
// a network namespace of the benchmark's own (shaped-link.sh).
// The show hands its frames to the senders below, which pass them on to the
// interfaces exactly as the application's senders do, and count them and the
// time spent sending.
class LoopbackOutput : public LightDataSenders
{
public:
    // The adapter address (127.0.0.2/8).
    static const char *const AdapterAddress;

    // Restricts every adapter list of the process to loopback (and the
    // link's subnet, when given); call before anything touches the network.
    static void restrictProcessToLoopback(const QNetworkAddressEntry &link = {});

    // link: the adapter's address and prefix on the shaped link; loopback
    // when empty.
    explicit LoopbackOutput(const QNetworkAddressEntry &link = {});
    ~LoopbackOutput() override;

    bool isReady() const;

    void sendDmxFrame(const QString &ip, const QByteArray &data, quint8 flags, quint8 port,
                      quint16 timer, quint32 universe) override;
    void sendPortOut(const QString &ip, quint32 universe, quint8 port, quint8 flags,
                     quint16 startCode, const QByteArray &data) override;
    void sendSACNData(const QString &ip, const QByteArray &data, quint8 port) override;
    void sendArtNetData(const QString &ip, const QByteArray &data, quint8 port) override;
    // As the application's senders: the manager holds a frame's datagrams
    // and writes them at endFrame, which counts as sending time.
    void beginFrame() override;
    void endFrame() override;

    qint64 requests() const { return m_requests; }
    qint64 sent() const { return m_sent; }
    qint64 failed() const { return m_requests - m_sent; }
    // The manager's count for the loopback adapter, and how often it
    // signalled a change between clean and failing.
    NetworkManager::AdapterOutput adapterOutput() const;
    int outputChanges() const { return m_outputChanges; }
    // Nanoseconds spent inside the interfaces (packet building and writing).
    qint64 sendNs() const { return m_sendNs; }
    // How long each frame's write-out (the held datagrams to the sockets)
    // took, in ns; room for that many frames is made first.
    void reserveFrames(size_t frames) { m_writeOutNs.reserve(frames); }
    const std::vector<qint64> &writeOutNs() const { return m_writeOutNs; }
    QString adapterAddress() const { return m_adapterAddress; }

    // With checksums on, every frame's destination, port and payload are
    // summed into an order-independent checksum (after the send is timed).
    void setChecksumming(bool on) { m_checksumming = on; }
    // Threads that share writing a frame's datagrams at endFrame.
    void setWriteThreads(int threads) { m_manager->setWriteThreads(threads); }
    quint64 checksum() const { return m_checksum; }

private:
    void count(bool sent, qint64 startNs);
    void sum(const QString &ip, quint32 port, const QByteArray &data);

    QString m_adapterAddress;
    std::unique_ptr<NetworkManager> m_manager;
    std::unique_ptr<DravoLightDataInterface> m_dravo;
    std::unique_ptr<SACNInterface> m_sacn;
    std::unique_ptr<ArtNetInterface> m_artNet;
    QElapsedTimer m_clock;
    qint64 m_requests = 0;
    qint64 m_sent = 0;
    qint64 m_sendNs = 0;
    bool m_checksumming = false;
    int m_outputChanges = 0;
    quint64 m_checksum = 0;
    std::vector<qint64> m_writeOutNs;
};
