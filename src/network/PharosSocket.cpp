#include "network/PharosSocket.h"

#include <QDebug>

PharosSocket::PharosSocket(const QNetworkAddressEntry *entry, QObject *parent)
    : MulticastSocketObject(entry, SocketConstants::PharosPort, SocketConstants::PharosGroup,
                            SocketConstants::PharosTexts, parent)
{
}

void PharosSocket::initialize()
{
    openMulticastSockets();
}

void PharosSocket::handleDisconnected()
{
    qDebug() << SocketConstants::DisconnectedText;
}
