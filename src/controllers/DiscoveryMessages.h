#pragma once

#include "controllers/DiscoveryText.h"

#include <QByteArray>
#include <QString>

// The discovery messages of both controller families. They differ only in
// the reply port a request names, so each family's classes (HalvoMessages.h,
// Vistro4Messages.h) are these templates with the family filled in.
enum class DiscoveryFamily { Halvo, Vistro4 };

// The polymorphic base of one family's messages.
template <DiscoveryFamily>
class DiscoveryMessage
{
public:
    virtual ~DiscoveryMessage() = default;
    // The message as datagram bytes; empty in the base.
    virtual QByteArray toByteArray() const { return {}; }
    // Messages are built by their constructors; this does nothing.
    virtual void fromByteArray(const QByteArray &datagram) { Q_UNUSED(datagram) }
};

// The request for one adapter address; it names the port replies go to.
template <typename Message, quint16 ReplyPort>
class DiscoveryRequest : public Message
{
public:
    explicit DiscoveryRequest(const QString &interfaceIp) : m_interfaceIp(interfaceIp) {}
    QByteArray toByteArray() const override
    {
        return DiscoveryText::request(m_interfaceIp, ReplyPort);
    }
    QString interfaceIp() const { return m_interfaceIp; }

private:
    QString m_interfaceIp;
};

// A reply parsed from its datagram.
template <typename Message>
class DiscoveryReply : public Message
{
public:
    explicit DiscoveryReply(const QByteArray &datagram)
        : m_fields(DiscoveryText::parseReply(datagram))
    {
    }
    // Exactly four fields; the others hold their defaults otherwise.
    bool isWellFormed() const { return m_fields.wellFormed; }
    // The fourth field, unchecked (a port over 65535 stays as it is).
    quint32 commPort() const { return m_fields.commPort; }
    // The third field.
    QString reportedAddress() const { return m_fields.reportedAddress; }
    const DiscoveryText::ReplyFields &fields() const { return m_fields; }

private:
    DiscoveryText::ReplyFields m_fields;
};
