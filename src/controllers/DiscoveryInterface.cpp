/*
 * Links a discovery processor to a NetworkManager: discover sends the request that a subclass
 * builds, the manager's relay signal feeds the processor, and the processor's replies leave as
 * signalDiscoveredController.
 */
#include "controllers/DiscoveryInterface.h"

#include "controllers/DiscoveryMessageProcessors.h"
#include "network/NetworkManager.h"

DiscoveryInterface::DiscoveryInterface(DiscoveryMessageProcessor *processor, int protocol,
                                       Relay relay)
    : m_processor(processor), m_protocol(protocol), m_relay(relay)
{
    m_processor->setParent(this);
    // Looks up the manager at each call, so the processor follows a later useManager and gets an
    // empty entry once the manager is gone.
    m_processor->setAdapterSource([this] {
        return m_manager ? m_manager->adapterEntry(m_manager->selectedInterface())
                         : QNetworkAddressEntry();
    });
    connect(m_processor, &DiscoveryMessageProcessor::signalDiscoverReply, this,
            &DiscoveryInterface::handleDiscoverReply);
}

void DiscoveryInterface::useManager(NetworkManager *manager)
{
    // Connecting the same manager again would parse each reply twice.
    if (manager == m_manager && m_replies)
        return;
    disconnect(m_replies);
    m_manager = manager;
    if (manager)
        m_replies = connect(manager, m_relay, m_processor,
                            &DiscoveryMessageProcessor::parseReceivedMessage);
}

bool DiscoveryInterface::discover(const QString &interfaceIp)
{
    if (!m_manager)
        return false;
    return m_manager->sendDiscovery(interfaceIp, request(interfaceIp), m_protocol);
}

void DiscoveryInterface::handleDiscoverReply(QString ip, ushort senderPort, ushort commPort)
{
    Q_UNUSED(senderPort)
    emit signalDiscoveredController(ip, commPort);
}
