/*
 * Opens one UDP socket on the adapter's address, then reads and writes through it. initialize()
 * binds the socket and attaches its descriptor to the write channel; from then on sendDatagram()
 * and writeBroadcast() go to that descriptor and leave the QUdpSocket alone. What arrives goes
 * through handleReadReady() to readPendingDatagrams(). A write before initialize() has bound the
 * socket returns false.
 */
#include "network/SingleSocketObject.h"

#include <QDebug>
#include <QUdpSocket>

SingleSocketObject::SingleSocketObject(const QNetworkAddressEntry *entry, quint16 localPort,
                                       const SocketConstants::SingleSocketTexts &texts,
                                       QObject *parent)
    : UdpSocketObject(entry, texts.writeError, parent), m_localPort(localPort), m_texts(texts)
{
}

bool SingleSocketObject::sendDatagram(const QByteArray &destination, const QByteArray &datagram,
                                      int port) const
{
    return writeTo(destination, quint16(port), datagram);
}

void SingleSocketObject::initialize()
{
    if (m_socket) {
        if (m_socket->state() == QAbstractSocket::BoundState) {
            qDebug() << m_texts.alreadyBound;
            return;
        }
        // Detached before the delete, so that no write uses a descriptor being closed.
        m_writeChannel.detachAll();
        delete m_socket;
    }
    // Created here, on the object's own thread, which is the only one that
    // touches it; other threads write through its descriptor.
    m_socket = new QUdpSocket(this);
    if (bindOrFallBack(m_socket, m_entry.ip(), m_localPort, m_texts.bindFailed, m_entry.ip())) {
        // Connected only when the wanted port was bound: after the fallback to a free port the
        // socket writes but is not read.
        connect(m_socket, &QUdpSocket::readyRead, this, &SingleSocketObject::handleReadReady);
        connect(m_socket, &QUdpSocket::disconnected, this,
                &SingleSocketObject::handleDisconnected);
    }
    if (m_socket->state() == QAbstractSocket::BoundState)
        m_writeChannel.attach(m_entry.ip().toString(), descriptorOf(m_socket));
}

void SingleSocketObject::handleReadReady()
{
    if (m_socket)
        readPendingDatagrams(m_socket);
}

bool SingleSocketObject::writeBroadcast(quint16 port, const QByteArray &datagram) const
{
    const quint32 broadcast = broadcastIPv4();
    // 0 means that the adapter has no broadcast address.
    if (broadcast == 0) {
        if (m_writeChannel.isOpen())
            qDebug().noquote().nospace() << m_texts.writeError << "no broadcast address";
        return false;
    }
    return writeTo(broadcast, port, datagram);
}
