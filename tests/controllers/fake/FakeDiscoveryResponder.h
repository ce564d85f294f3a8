#pragma once

#include <QByteArray>
#include <QHostAddress>
#include <QList>
#include <QObject>

class QUdpSocket;

// The discovery side of fake controllers, on loopback: it listens where a
// family's requests go (the adapter's broadcast address and the family's
// request port) and answers every request with scripted replies, sent to
// the address and port the request names. A reply's text, sender address,
// delay and number of copies are the test's: wrong field counts, ports over
// 65535, other addresses, late and duplicate replies.
class FakeDiscoveryResponder : public QObject
{
    Q_OBJECT
public:
    struct Request {
        QByteArray data;
        QHostAddress sender;
        quint16 senderPort = 0;
    };
    struct Reply {
        QByteArray text;
        QHostAddress from = QHostAddress(QStringLiteral("127.0.0.1"));
        int delayMs = 0;
        int copies = 1;
    };

    FakeDiscoveryResponder(const QHostAddress &listenAddress, quint16 port,
                           QObject *parent = nullptr);

    bool isListening() const;
    void setReplies(const QList<Reply> &replies) { m_replies = replies; }
    QList<Request> requests() const { return m_requests; }
    // Sends a reply unasked.
    static bool send(const Reply &reply, const QHostAddress &to, quint16 port);

signals:
    void requestReceived();

private:
    void readRequests();

    QUdpSocket *m_socket;
    QList<Reply> m_replies;
    QList<Request> m_requests;
};
