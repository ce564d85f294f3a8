// The frame side of an output interface: the fixtures' bytes gathered into
// the port buffers and handed out as send requests, once per frame.

#include "model/DataSupply.h"

#include "model/Light.h"
#include "model/MapModel.h"

#include <algorithm>
#include <cstring>

namespace {

// Frame formats by protocol version.
constexpr quint16 PerPortProtocol = 0;     // sACN / Art-Net per port, or USB
constexpr quint16 DmxOutProtocol = 1;      // one Dravo DMX-out frame, port 0 only
constexpr quint16 PortOutProtocol = 2;     // one Dravo port-out frame per port
constexpr quint16 PortOutProtocolV3 = 3;

// Port types that choose the transport under the per-port protocol.
constexpr quint8 SacnPortType = 6;
constexpr quint8 ArtNetPortType = 7;

constexpr quint32 AnyUniverse = 0xFFFFFFFFu;
constexpr quint32 FillUniverse = 0;

// Fixtures ahead of the one being written whose state is fetched early.
constexpr size_t PrefetchDistance = 8;

constexpr quint8 AllOn = 255;
constexpr quint8 AllOff = 0;

bool isPortOutProtocol(quint16 version)
{
    return version == PortOutProtocol || version == PortOutProtocolV3;
}

} // namespace

template<typename... Params, typename... Args>
void DataSupply::emitFrameSignal(void (DataSupply::*own)(Params...), void (MapModel::*relayed)(Params...),
                                 Args &&...args)
{
    if (m_mapModel)
        (m_mapModel->*relayed)(std::forward<Args>(args)...);
    else
        (this->*own)(std::forward<Args>(args)...);
}

bool DataSupply::lightsOn()
{
    return sendFill(AllOn);
}

bool DataSupply::lightsOff()
{
    return sendFill(AllOff);
}

// Fill frames go to the supply's own address whatever its type or mark, and
// always carry the whole universe.
bool DataSupply::sendFill(quint8 value)
{
    const QString ip = ipAddressString();
    if (m_protocolVersion == DmxOutProtocol) {
        emitFrameSignal(&DataSupply::signalSendDmxFrame, &MapModel::signalSendDmxFrame, ip, 0, 0,
                        QByteArray(BufferSize, char(value)));
        return true;
    }
    if (!isPortOutProtocol(m_protocolVersion))
        return false;
    const QByteArray data(BufferSize, char(value));
    for (const Port &port : m_ports)
        emitFrameSignal(&DataSupply::signalSendPortOut, &MapModel::signalSendPortOut, ip, FillUniverse, port.number,
                        quint16(port.flags), port.startCode, data);
    return !m_ports.empty();
}

bool DataSupply::frameSizesCurrent() const
{
    return !m_frameSizesStale && m_sizedLightRevision == m_mapModel->lightRevision()
            && m_sizedMembershipRevision == m_mapModel->membershipRevision();
}

bool DataSupply::updateLights()
{
    if (!prepareFrame())
        return false;
    writeFrame();
    emitFrames();
    return true;
}

bool DataSupply::lastFrameCurrent() const
{
    return m_mapModel && m_lightsResolved && frameSizesCurrent() && m_portFirstRoute.size() == m_ports.size() + 1;
}

bool DataSupply::prepareFrame()
{
    if (!m_mapModel)
        return false;
    // Fixtures added to or taken from the model re-resolve the list, so no
    // pointer outlives its fixture.
    if (!m_lightsResolved || m_sizedMembershipRevision != m_mapModel->membershipRevision())
        resolveLights();
    if ((m_type != UsbDevice && m_resolvedCount == 0) || m_ports.empty())
        return false;
    if (!frameSizesCurrent() || m_portFirstRoute.size() != m_ports.size() + 1)
        sizeFrames(false);
    return true;
}

void DataSupply::writeFrame()
{
    writePorts(0, portCount());
}

QList<DataSupply::SentNumber> DataSupply::sentNumbers() const
{
    // As emitFrames sends them.
    QList<SentNumber> sent;
    const bool perPort = m_protocolVersion == PerPortProtocol && m_type != UsbDevice;
    const bool portOut = isPortOutProtocol(m_protocolVersion) && m_type != DravoBroadcast;
    if (!perPort && !portOut)
        return sent;
    for (size_t i = 0; i < m_ports.size(); ++i) {
        const Port &port = m_ports[i];
        if (!routesItsNumber(i))
            continue;
        if (portOut && port.frameSize != 0)
            sent.append({NumberKind::DravoPort, port.number});
        else if (perPort && port.type == SacnPortType)
            sent.append({NumberKind::SacnUniverse, port.number});
        else if (perPort && port.type == ArtNetPortType)
            sent.append({NumberKind::ArtNetPortAddress, port.number});
    }
    return sent;
}

void DataSupply::writePorts(int first, int end)
{
    for (int i = first; i < end; ++i)
        m_ports[size_t(i)].buffer.fill(0);
    // In list order: where two fixtures overlap, the later one's bytes win.
    // Fixtures whose port is not routed keep their colour for a later frame.
    const size_t begin = m_portFirstRoute[size_t(first)];
    const size_t stop = m_portFirstRoute[size_t(end)];
    for (size_t i = begin; i < stop; ++i) {
        if (i + PrefetchDistance < stop)
            m_routes[i + PrefetchDistance].light->prefetchFrameState();
        const Route &route = m_routes[i];
        route.light->writeDmxThenReset(m_ports[route.port].buffer.data(), BufferSize);
    }
    // Broadcast frames carry the whole universe; every other frame its size.
    const bool whole = m_type == DravoBroadcast && m_protocolVersion != PerPortProtocol;
    const int payloads = m_protocolVersion == DmxOutProtocol ? 1 : portCount();
    for (int i = first; i < std::min(end, payloads); ++i) {
        Port &port = m_ports[size_t(i)];
        writePayload(port, whole ? BufferSize : port.frameSize);
    }
}

void DataSupply::writePayload(Port &port, int size)
{
    // A receiver that kept the last payload keeps it as it was: the next one
    // is a fresh array.
    if (!port.frame.isDetached() || port.frame.capacity() < size)
        port.frame = QByteArray(BufferSize, Qt::Uninitialized);
    port.frame.resize(size);
    std::memcpy(port.frame.data(), port.buffer.data(), size_t(size));
}

void DataSupply::emitFrames()
{
    const QString ip = ipAddressString();
    switch (m_protocolVersion) {
    case PerPortProtocol:
        for (size_t i = 0; i < m_ports.size(); ++i) {
            const Port &port = m_ports[i];
            // Sent by index: every port is an output of its own.
            if (m_type == UsbDevice) {
                emitFrameSignal(&DataSupply::signalSendBufferByUSBPortIndex,
                                &MapModel::signalSendBufferByUSBPortIndex, m_serialNumber, int(i), port.frame);
                continue;
            }
            // Ports that share a number share a universe: each of them would
            // send it in every frame, the fixtures on one and black on the
            // rest, and receivers would flicker between the two.
            if (!routesItsNumber(i))
                continue;
            if (port.type == SacnPortType)
                emitFrameSignal(&DataSupply::signalSendSACNData, &MapModel::signalSendSACNData, ip, port.frame,
                                port.number);
            else if (port.type == ArtNetPortType)
                emitFrameSignal(&DataSupply::signalSendArtNetData, &MapModel::signalSendArtNetData, ip, port.frame,
                                port.number);
        }
        break;
    case DmxOutProtocol:
        if (m_missing)
            break;
        if (m_type == DravoBroadcast)
            emitFrameSignal(&DataSupply::signalSendBroadcastDmxFrame, &MapModel::signalSendBroadcastDmxFrame,
                            m_universe, 0, 0, m_ports.front().frame);
        else if (m_ports.front().frameSize != 0)
            emitFrameSignal(&DataSupply::signalSendDmxFrame, &MapModel::signalSendDmxFrame, ip, 0, 0,
                            m_ports.front().frame);
        break;
    case PortOutProtocol:
    case PortOutProtocolV3:
        for (size_t i = 0; i < m_ports.size(); ++i) {
            const Port &port = m_ports[i];
            // One frame per port number, as above, from the port the number
            // routes to: another port of that number may still carry the
            // fixtures of a number no port has, which it must not send as
            // its own.
            if (!routesItsNumber(i))
                continue;
            if (m_type == DravoBroadcast) {
                if (!m_missing)
                    emitFrameSignal(&DataSupply::signalSendBroadcastPortOut, &MapModel::signalSendBroadcastPortOut,
                                    AnyUniverse, port.number, quint16(port.flags), port.startCode, port.frame);
            } else if (port.frameSize != 0) {
                emitFrameSignal(&DataSupply::signalSendPortOut, &MapModel::signalSendPortOut, ip, AnyUniverse,
                                port.number, quint16(port.flags), port.startCode, port.frame);
            }
        }
        break;
    default:
        break;
    }
}
