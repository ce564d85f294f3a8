#pragma once

#include "network/SocketConstants.h"
#include "network/UdpSocketObject.h"

class QUdpSocket;

// A transport with one UDP socket bound to the adapter's address and a port of
// its own: the Dravo, sACN, Art-Net and TFTP socket objects.
class SingleSocketObject : public UdpSocketObject
{
    Q_OBJECT
public:
    SingleSocketObject(const QNetworkAddressEntry *entry, quint16 localPort,
                       const SocketConstants::SingleSocketTexts &texts, QObject *parent);

    void openSockets() override { initialize(); }

    // One unicast datagram to (destination as Latin-1 IPv4 text, port); false
    // before the socket is open or when the write fails (logged).
    bool sendDatagram(const QByteArray &destination, const QByteArray &datagram, int port) const;

public slots:
    void initialize();
    void handleReadReady();

protected:
    // One datagram to the adapter's broadcast address.
    bool writeBroadcast(quint16 port, const QByteArray &datagram) const;

private:
    QUdpSocket *m_socket = nullptr;
    const quint16 m_localPort;
    const SocketConstants::SingleSocketTexts m_texts;
};
