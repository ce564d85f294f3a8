#include "show/LightDataSenders.h"

#include "network/ArtNetInterface.h"
#include "network/DravoLightDataInterface.h"
#include "network/NetworkManager.h"
#include "network/SACNInterface.h"
#include "show/FrameLock.h"

#include <algorithm>

LightDataSenders::~LightDataSenders() = default;

NetworkLightDataSenders::NetworkLightDataSenders()
    : NetworkLightDataSenders(DravoLightDataInterface::instance(), SACNInterface::instance(),
                              ArtNetInterface::instance())
{
}

NetworkLightDataSenders::NetworkLightDataSenders(DravoLightDataInterface *dravo,
                                                 SACNInterface *sacn, ArtNetInterface *artNet)
    : m_dravoInterface(dravo)
    , m_sacnInterface(sacn)
    , m_artNetInterface(artNet)
{
    // Both protocols' streams share the checks.
    static_assert(SACNInterface::Streams::KeepAliveCheckMs
                  == ArtNetInterface::Streams::KeepAliveCheckMs);
    // A coarse timer may fire up to 5 % late: an idle stream would wait that
    // much longer for its packet.
    m_keepAliveTimer.setTimerType(Qt::PreciseTimer);
    m_keepAliveTimer.setSingleShot(true);
    QObject::connect(&m_keepAliveTimer, &QTimer::timeout, &m_keepAliveTimer,
                     [this] { keepStreamsAlive(); });
    m_keepAliveTimer.start(int(SACNInterface::Streams::KeepAliveCheckMs));
}

void NetworkLightDataSenders::setClockForTesting(Clock clock)
{
    if (m_sacnInterface)
        m_sacnInterface->setClockForTesting(clock);
    if (m_artNetInterface)
        m_artNetInterface->setClockForTesting(clock);
}

void NetworkLightDataSenders::sendDmxFrame(const QString &ip, const QByteArray &data,
                                           quint8 flags, quint8 port, quint16 timer,
                                           quint32 universe)
{
    if (m_dravoInterface)
        m_dravoInterface->sendDmxFrame(ip, data, flags, port, timer, universe);
}

void NetworkLightDataSenders::sendPortOut(const QString &ip, quint32 universe, quint8 port,
                                          quint8 flags, quint16 startCode, const QByteArray &data)
{
    if (m_dravoInterface)
        m_dravoInterface->sendPortOut(ip, universe, port, flags, startCode, data);
}

void NetworkLightDataSenders::sendSACNData(const QString &ip, const QByteArray &data,
                                           quint8 port)
{
    if (m_sacnInterface)
        m_sacnInterface->sendSACNData(ip, data, port);
}

void NetworkLightDataSenders::sendArtNetData(const QString &ip, const QByteArray &data,
                                             quint8 port)
{
    if (m_artNetInterface)
        m_artNetInterface->sendArtNetData(ip, data, port);
}

void NetworkLightDataSenders::beginFrame()
{
    // Each manager once, however many of the interfaces share it.
    int held = 0;
    const auto hold = [this, &held](NetworkManager *manager) {
        if (!manager || std::find(m_holding, m_holding + held, manager) != m_holding + held)
            return;
        manager->holdWrites();
        m_holding[held++] = manager;
    };
    if (m_dravoInterface)
        hold(m_dravoInterface->manager());
    if (m_sacnInterface)
        hold(m_sacnInterface->manager());
    if (m_artNetInterface)
        hold(m_artNetInterface->manager());
}

void NetworkLightDataSenders::endFrame()
{
    // The results are ignored here as in every send: the manager counts and
    // logs failures per adapter.
    for (QPointer<NetworkManager> &manager : m_holding) {
        if (manager)
            manager->flushWrites();
        manager = nullptr;
    }
    m_framesRan = true;
}

void NetworkLightDataSenders::keepStreamsAlive()
{
    FrameLocker frame;
    scheduleCheck(checkStreams());
}

void NetworkLightDataSenders::framesPaused()
{
    FrameLocker frame;
    checkStreams();
    scheduleCheck(false);
}

bool NetworkLightDataSenders::checkStreams()
{
    // Between frames: a frame on a thread of its own holds the lock for its
    // whole tick. What a check sends is written at once, outside any frame's
    // write-out and its time limit, so that none of it is dropped.
    const bool framesRan = m_framesRan;
    m_framesRan = false;
    if (m_sacnInterface)
        m_sacnInterface->keepStreamsAlive(framesRan);
    if (m_artNetInterface)
        m_artNetInterface->keepStreamsAlive(framesRan);
    return framesRan;
}

void NetworkLightDataSenders::scheduleCheck(bool framesRunning)
{
    qint64 delayMs = SACNInterface::Streams::KeepAliveCheckMs;
    // Frames carry the streams: only those they stop carrying are looked for.
    if (!framesRunning) {
        if (m_sacnInterface)
            delayMs = std::min(delayMs, m_sacnInterface->msUntilKeepAlive());
        if (m_artNetInterface)
            delayMs = std::min(delayMs, m_artNetInterface->msUntilKeepAlive());
    }
    m_keepAliveTimer.start(int(delayMs));
}

void NetworkLightDataSenders::endOutput()
{
    FrameLocker frame;
    if (m_sacnInterface)
        m_sacnInterface->endStreams();
    if (m_artNetInterface)
        m_artNetInterface->endStreams();
}
