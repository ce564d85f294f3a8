/*
 * Sends DMX slots as Art-Net packets through the network manager, with per-stream state held in
 * m_streams under the wire address and port address. A send builds its packet with the stream's
 * current sequence number, then reports the outcome to m_streams. The keep-alive pass hands
 * streams back to sendLast, which repeats their stored slots. A coming change of interface ends
 * the streams, and the stop callback sends nothing.
 */
#include "network/ArtNetInterface.h"

#include "network/ArtNetPacket.h"
#include "network/LightDataInterfaceInstance.h"
#include "network/NetworkManager.h"
#include "network/SocketConstants.h"

namespace {

// An Art-Net stream just stops.
void stopStream(ArtNetInterface::Streams::Stream &)
{
}

} // namespace

ArtNetInterface::ArtNetInterface(NetworkManager *manager, QObject *parent)
    : QObject(parent), m_manager(manager)
{
    // Without a manager there is nothing to connect, and both send paths return false.
    if (manager)
        connect(manager, &NetworkManager::selectedInterfaceAboutToChange, this,
                &ArtNetInterface::endStreams);
}

ArtNetInterface::~ArtNetInterface()
{
    LightDataInterfaceInstance<ArtNetInterface>::forget(this);
}

ArtNetInterface *ArtNetInterface::instance()
{
    return LightDataInterfaceInstance<ArtNetInterface>::get();
}

void ArtNetInterface::destroyInstance()
{
    LightDataInterfaceInstance<ArtNetInterface>::destroy();
}

bool ArtNetInterface::sendArtNetData(const QString &destination, const QByteArray &data,
                                     quint8 port)
{
    quint32 wire = 0;
    // An address that does not resolve is turned away here, before m_streams is asked for a
    // stream.
    if (!m_manager || !m_manager->wireAddress(destination, SocketConstants::ProtocolArtNet, &wire))
        return false;
    const quint16 portAddress = streamOfPort(kArtNetPortAddress, port);
    Streams::Stream &stream = m_streams.stream(wire, portAddress, destination);
    const bool sent = m_manager->sendBuilt(
            destination, SocketConstants::ProtocolArtNet, kArtDmxPacketSize, [&](char *out) {
                return writeArtDmxPacket(out, data.constData(), data.size(), stream.sequence.peek(),
                                         portAddress);
            });
    // Reported after a failed send too, with sent telling the two cases apart.
    m_streams.carried(stream, data.constData(), data.size(), kArtNetDmxSlots, sent);
    return sent;
}

bool ArtNetInterface::sendLast(Streams::Stream &stream)
{
    if (!m_manager)
        return false;
    const bool sent = m_manager->sendBuilt(
            stream.destination, SocketConstants::ProtocolArtNet, kArtDmxPacketSize, [&](char *out) {
                return writeArtDmxPacket(out, stream.lastSlots.data(), qsizetype(stream.lastSlots.size()),
                                         stream.sequence.peek(), stream.universe);
            });
    // The number moves on only after a successful send, so a failed repeat leaves it for the next
    // packet.
    if (sent)
        stream.sequence.advance();
    return sent;
}

void ArtNetInterface::setClockForTesting(Streams::Clock clock)
{
    m_streams.setClock(clock);
}

void ArtNetInterface::keepStreamsAlive(bool framesRan)
{
    m_streams.keepAlive(
            framesRan, [this](Streams::Stream &stream) { return sendLast(stream); },
            stopStream);
}

void ArtNetInterface::endStreams()
{
    m_streams.endAll(stopStream);
}
