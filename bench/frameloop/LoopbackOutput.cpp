/*
 * Each light-data call goes to its interface on one privately owned network manager. The call is
 * timed, counted as sent or not and, with checksums on, hashed once the timing has ended. Between
 * beginFrame and endFrame the manager holds the datagrams, so the time of the actual writing is
 * added at endFrame, which also takes back from the sent count what the flush reports. All times
 * are differences of one clock that starts in the constructor and is never restarted.
 */
#include "LoopbackOutput.h"

#include "Fnv1a.h"
#include "LoopbackNetwork.h"

#include "network/ArtNetInterface.h"
#include "network/DravoLightDataInterface.h"
#include "network/NetworkAdapterSource.h"
#include "network/NetworkManager.h"
#include "network/SACNInterface.h"

#include <QHostAddress>
#include <QUuid>

const char *const LoopbackOutput::AdapterAddress = "127.0.0.2";

namespace {

// The test suite's loopback adapter, or the shaped link's, without
// multicast: nothing binds to the wildcard address or joins a group.
NetworkAdapterSource adapterSource(const QNetworkAddressEntry &link)
{
    // A default-constructed entry has a null address, which is how a caller asks for plain
    // loopback.
    const bool onLink = !link.ip().isNull();
    NetworkAdapter adapter = onLink ? LoopbackNetwork::adapter(link.ip().toString(), link.prefixLength(),
                                                               QStringLiteral("Benchmark shaped link"))
                                    : LoopbackNetwork::adapter(QLatin1String(LoopbackOutput::AdapterAddress),
                                                               8, QStringLiteral("Benchmark loopback"));
    adapter.canMulticast = false;
    return LoopbackNetwork::source({adapter});
}

// A fixed source identity: the benchmark writes nothing to the settings store.
const QUuid BenchmarkCid(0x6c77b3e1, 0x5a0f, 0x4c1e, 0x9d, 0x42, 0x17, 0x0b, 0x3e, 0x88, 0x51, 0xa4);

} // namespace

void LoopbackOutput::restrictProcessToLoopback(const QNetworkAddressEntry &link)
{
    LoopbackNetwork::restrictToLoopback();
    if (!link.ip().isNull()) {
        QList<NetworkAdapters::Subnet> allowed {
                QHostAddress::parseSubnet(QStringLiteral("127.0.0.0/8")),
                QHostAddress::parseSubnet(QStringLiteral("::1/128")),
                {QHostAddress(link.ip().toIPv4Address() & link.netmask().toIPv4Address()),
                 link.prefixLength()}};
        NetworkAdapters::setAllowedSubnets(allowed);
    }
    // A process-wide manager, should anything ask for one, sees only this.
    NetworkManager::setDefaultAdapterSource(adapterSource(link));
}

LoopbackOutput::LoopbackOutput(const QNetworkAddressEntry &link)
    : m_adapterAddress(link.ip().isNull() ? QLatin1String(AdapterAddress) : link.ip().toString())
    , m_manager(std::make_unique<NetworkManager>(adapterSource(link)))
{
    m_manager->refreshInterfaces();
    // As the program bounds a frame's write-out.
    m_manager->setWriteOutBudget(NetworkManager::FrameWriteOutBudgetMs);
    // The three interfaces get a plain pointer to the manager, so it has to be made before them
    // and outlive them.
    m_dravo = std::make_unique<DravoLightDataInterface>(m_manager.get());
    m_sacn = std::make_unique<SACNInterface>(m_manager.get(), BenchmarkCid);
    m_artNet = std::make_unique<ArtNetInterface>(m_manager.get());
    QObject::connect(m_manager.get(), &NetworkManager::signalAdapterOutputChanged,
                     m_manager.get(), [this] { ++m_outputChanges; });
    m_clock.start();
}

NetworkManager::AdapterOutput LoopbackOutput::adapterOutput() const
{
    return m_manager->adapterOutput(m_adapterAddress);
}

// Spells out the order that matters: the interfaces go before the manager they point to.
LoopbackOutput::~LoopbackOutput()
{
    m_artNet.reset();
    m_sacn.reset();
    m_dravo.reset();
    m_manager.reset();
}

// The address is compared as text, so the constructor stores it in the form that
// QHostAddress::toString gives for a link.
bool LoopbackOutput::isReady() const
{
    return m_manager->selectedInterface() == m_adapterAddress;
}

// The send is an argument of this call and so has finished before the clock is read here: the
// difference covers the whole send. A bool adds 0 or 1, which keeps failed() equal to requests
// minus sent.
void LoopbackOutput::count(bool sent, qint64 startNs)
{
    m_sendNs += m_clock.nsecsElapsed() - startNs;
    ++m_requests;
    m_sent += sent;
}

// The address is hashed as UTF-16, two bytes per character, and the port as four bytes in the
// machine's own order, so compare checksums only between machines of the same byte order. The sum
// wraps at 64 bits, and a datagram sent twice counts twice instead of cancelling out.
void LoopbackOutput::sum(const QString &ip, quint32 port, const QByteArray &data)
{
    if (!m_checksumming)
        return;
    // FNV-1a over the address, the port and the payload; frames are summed,
    // so the order in which the model emits them does not matter.
    quint64 h = Fnv1a::add(Fnv1a::Basis, reinterpret_cast<const char *>(ip.constData()), ip.size() * 2);
    h = Fnv1a::add(h, reinterpret_cast<const char *>(&port), sizeof(port));
    m_checksum += Fnv1a::add(h, data.constData(), data.size());
}

void LoopbackOutput::sendDmxFrame(const QString &ip, const QByteArray &data, quint8 flags,
                                  quint8 port, quint16 timer, quint32 universe)
{
    const qint64 start = m_clock.nsecsElapsed();
    count(m_dravo->sendDmxFrame(ip, data, flags, port, timer, universe), start);
    sum(ip, port, data);
}

void LoopbackOutput::sendPortOut(const QString &ip, quint32 universe, quint8 port, quint8 flags,
                                 quint16 startCode, const QByteArray &data)
{
    const qint64 start = m_clock.nsecsElapsed();
    count(m_dravo->sendPortOut(ip, universe, port, flags, startCode, data), start);
    sum(ip, port, data);
}

void LoopbackOutput::sendSACNData(const QString &ip, const QByteArray &data, quint8 port)
{
    const qint64 start = m_clock.nsecsElapsed();
    count(m_sacn->sendSACNData(ip, data, port), start);
    // A marker takes the port's place in the hash. It is above 255, so it cannot equal a port that
    // the quint8 parameters of the other senders pass, and equal bytes sent by another protocol
    // hash differently. Art-Net has its own marker below.
    sum(ip, 0x5AC0, data);
}

void LoopbackOutput::sendArtNetData(const QString &ip, const QByteArray &data, quint8 port)
{
    const qint64 start = m_clock.nsecsElapsed();
    count(m_artNet->sendArtNetData(ip, data, port), start);
    sum(ip, 0xA47, data);
}

void LoopbackOutput::beginFrame()
{
    m_manager->holdWrites();
}

void LoopbackOutput::endFrame()
{
    if (!m_manager->isHoldingWrites())
        return;
    // If 100 datagrams were queued and the flush returns 3, sent falls to 97 and failed() gives 3;
    // the requests stay at 100.
    const qint64 start = m_clock.nsecsElapsed();
    // The held datagrams were counted as sent when they were queued.
    m_sent -= m_manager->flushWrites();
    const qint64 writeOut = m_clock.nsecsElapsed() - start;
    m_sendNs += writeOut;
    // Recording stops at the reserved capacity, so that push_back never reallocates within a
    // frame. Without reserveFrames nothing is recorded.
    if (m_writeOutNs.size() < m_writeOutNs.capacity())
        m_writeOutNs.push_back(writeOut);
}
