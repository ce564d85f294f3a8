/*
 * Supplies the Pharos port, group and texts to the multicast base, whose sockets initialize() then
 * opens.
 */
#include "network/PharosSocket.h"


PharosSocket::PharosSocket(const QNetworkAddressEntry *entry, QObject *parent)
    : MulticastSocketObject(entry, SocketConstants::PharosPort, SocketConstants::PharosGroup,
                            SocketConstants::PharosTexts, parent)
{
}

void PharosSocket::initialize()
{
    openMulticastSockets();
}
