/*
 * Opens a UDP socket for multicast DNS and logs what arrives on it. initialize creates one socket,
 * wires its readyRead to processPendingDatagrams, then binds and joins; initializeSocket leaves
 * the opening to openMulticastSockets. processPendingDatagrams drains only the socket made by
 * initialize, and does nothing while there is none.
 */
#include "network/mDNSSocket.h"

#include <QDebug>
#include <QUdpSocket>

mDNSSocket::mDNSSocket(const QNetworkAddressEntry *entry, QObject *parent)
    : MulticastSocketObject(entry, SocketConstants::MdnsPort, SocketConstants::MdnsGroup,
                            SocketConstants::MdnsTexts, parent)
{
}

mDNSSocket::mDNSSocket(QObject *parent) : mDNSSocket(nullptr, parent) {}

bool mDNSSocket::initialize()
{
    qDebug().noquote() << SocketConstants::MdnsBindText << m_entry.ip().toString();
    if (!m_singleSocket) {
        // Created on the calling thread, which is the one that reads it.
        m_singleSocket = new QUdpSocket(this);
        connect(m_singleSocket, &QUdpSocket::readyRead, this,
                &mDNSSocket::processPendingDatagrams);
    }
    // A bound socket is not bound again. The join comes second because QUdpSocket can join a group
    // only once it is bound.
    const bool open = m_singleSocket->state() == QAbstractSocket::BoundState
            || (bindShared(m_singleSocket, m_entry.ip(), SocketConstants::MdnsPort)
                && m_singleSocket->joinMulticastGroup(
                        QHostAddress(QString::fromLatin1(SocketConstants::MdnsGroup))));
    if (!open)
        qDebug() << SocketConstants::MdnsBindOrJoinFailedText;
    return open;
}

void mDNSSocket::initializeSocket()
{
    openMulticastSockets();
}

void mDNSSocket::processPendingDatagrams()
{
    if (m_singleSocket)
        readPendingDatagrams(m_singleSocket, LogSenderAndSize);
}
