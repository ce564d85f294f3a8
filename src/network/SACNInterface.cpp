/*
 * Sends port buffers as sACN packets and keeps the per-stream state needed to repeat or end them.
 * sendSACNData finds the stream by wire address and universe, builds the packet inside a callback
 * given to the manager, and reports the outcome to m_streams. For keep-alive and ending, m_streams
 * picks the streams and calls back into sendLast and terminate, which rebuild packets from the
 * slots held in the stream.
 */
#include "network/SACNInterface.h"

#include "network/LightDataInterfaceInstance.h"
#include "network/NetworkManager.h"
#include "network/SACNCid.h"
#include "network/SACNPacket.h"
#include "network/SocketConstants.h"

SACNInterface::SACNInterface(NetworkManager *manager, const QUuid &cid, QObject *parent)
    : QObject(parent), m_manager(manager), m_cid(cid.isNull() ? installationSACNCid() : cid)
{
    if (manager)
        connect(manager, &NetworkManager::selectedInterfaceAboutToChange, this,
                &SACNInterface::endStreams);
}

SACNInterface::~SACNInterface()
{
    // Must come while m_streams is intact; if the manager is already gone, sendLast returns false
    // and nothing is sent.
    endStreams();
    LightDataInterfaceInstance<SACNInterface>::forget(this);
}

SACNInterface *SACNInterface::instance()
{
    return LightDataInterfaceInstance<SACNInterface>::get();
}

void SACNInterface::destroyInstance()
{
    LightDataInterfaceInstance<SACNInterface>::destroy();
}

bool SACNInterface::sendSACNData(const QString &destination, const QByteArray &data,
                                 quint8 port)
{
    // sACN is unicast only: a send without a destination takes no number.
    quint32 wire = 0;
    if (!m_manager || !m_manager->wireAddress(destination, SocketConstants::ProtocolSacn, &wire))
        return false;
    const quint16 universe = streamOfPort(kSACNUniverse, port);
    Streams::Stream &stream = m_streams.stream(wire, universe, destination);
    const bool sent = m_manager->sendBuilt(
            destination, SocketConstants::ProtocolSacn, kSACNMaxPacketSize, [&](char *out) {
                // The number is only peeked while building; carried() then learns whether the
                // packet went out.
                return writeSACNDataPacket(out, data.constData(), data.size(),
                                           stream.sequence.peek(), m_cid, universe);
            });
    m_streams.carried(stream, data.constData(), data.size(), kSACNDmxSlots, sent);
    return sent;
}

bool SACNInterface::sendLast(Streams::Stream &stream, quint8 options)
{
    if (!m_manager)
        return false;
    const bool sent = m_manager->sendBuilt(
            stream.destination, SocketConstants::ProtocolSacn, kSACNMaxPacketSize, [&](char *out) {
                return writeSACNDataPacket(out, stream.lastSlots.data(), qsizetype(stream.lastSlots.size()),
                                           stream.sequence.peek(), m_cid, stream.universe,
                                           options);
            });
    // A failed send keeps its number for the next packet, so receivers see no gap.
    if (sent)
        stream.sequence.advance();
    return sent;
}

void SACNInterface::terminate(Streams::Stream &stream)
{
    // Each copy that goes out takes its own sequence number, and a failed one does not stop the
    // rest.
    for (int i = 0; i < kSACNTerminatedPackets; ++i)
        sendLast(stream, kSACNOptionStreamTerminated);
}

void SACNInterface::setClockForTesting(Streams::Clock clock)
{
    m_streams.setClock(clock);
}

void SACNInterface::keepStreamsAlive(bool framesRan)
{
    m_streams.keepAlive(
            framesRan, [this](Streams::Stream &stream) { return sendLast(stream, 0); },
            [this](Streams::Stream &stream) { terminate(stream); });
}

void SACNInterface::endStreams()
{
    m_streams.endAll([this](Streams::Stream &stream) { terminate(stream); });
}
