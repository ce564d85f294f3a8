#pragma once

#include "controllers/DiscoveryText.h"

#include <QByteArray>
#include <QNetworkAddressEntry>
#include <QObject>
#include <QString>

#include <functional>

// Turns received discovery datagrams into replies. A datagram is reported
// only when DiscoveryReplyCheck accepts it against the adapter the source
// names (the selected one); every other datagram is logged and dropped.
class DiscoveryMessageProcessor : public QObject
{
    Q_OBJECT
public:
    using AdapterSource = std::function<QNetworkAddressEntry()>;
    // Without a source every reply is dropped.
    void setAdapterSource(AdapterSource source) { m_adapterSource = std::move(source); }

public slots:
    void parseReceivedMessage(QByteArray datagram, QString senderIp, ushort senderPort);

signals:
    // ip is the controller's address; commPort the port its reply named.
    void signalDiscoverReply(QString ip, ushort senderPort, ushort commPort);

protected:
    explicit DiscoveryMessageProcessor(QObject *parent) : QObject(parent) {}

    struct Parsed {
        DiscoveryText::ReplyFields fields;
        QString controllerAddress;
    };
    // The family's reading of a datagram: its fields and which address is
    // the controller's. Writes the family's debug line.
    virtual Parsed parse(const QByteArray &datagram, const QString &senderIp,
                         ushort senderPort) const = 0;
    virtual const char *familyName() const = 0;

private:
    AdapterSource m_adapterSource;
};

// A Halvo controller is known by the address written in its reply.
class HalvoMessageProcessor : public DiscoveryMessageProcessor
{
    Q_OBJECT
public:
    explicit HalvoMessageProcessor(QObject *parent = nullptr)
        : DiscoveryMessageProcessor(parent)
    {
    }

protected:
    Parsed parse(const QByteArray &datagram, const QString &senderIp,
                 ushort senderPort) const override;
    const char *familyName() const override;
};

// A Vistro4 controller is known by the address its reply came from.
class Vistro4MessageProcessor : public DiscoveryMessageProcessor
{
    Q_OBJECT
public:
    explicit Vistro4MessageProcessor(QObject *parent = nullptr)
        : DiscoveryMessageProcessor(parent)
    {
    }

protected:
    Parsed parse(const QByteArray &datagram, const QString &senderIp,
                 ushort senderPort) const override;
    const char *familyName() const override;
};
