#pragma once

#include "controllers/ControllerTrust.h"

#include <QHash>
#include <QList>

// A trust store in memory, with the authorities a test gives it.
class MemoryTrustStore : public ControllerTrustStore
{
public:
    explicit MemoryTrustStore(const QList<QSslCertificate> &authorities = {})
        : m_authorities(authorities)
    {
    }
    QByteArray pinnedFingerprint(const QString &controller) const override
    {
        return m_pins.value(controller);
    }
    void pin(const QString &controller, const QByteArray &fingerprint) override
    {
        m_pins.insert(controller, fingerprint);
    }
    void forget(const QString &controller) override { m_pins.remove(controller); }
    QList<QSslCertificate> caCertificates() const override { return m_authorities; }

private:
    QList<QSslCertificate> m_authorities;
    QHash<QString, QByteArray> m_pins;
};

// The user's answers to trust questions, given in advance, and what was
// shown.
class ScriptedTrustPrompt : public ControllerTrustPrompt
{
public:
    explicit ScriptedTrustPrompt(bool answer = false) : m_answer(answer) {}
    bool trustNewCertificate(const ControllerCertificate &certificate) override
    {
        asked.append(certificate);
        return m_answer;
    }
    void showChangedCertificate(const ControllerCertificate &certificate) override
    {
        changed.append(certificate);
    }

    QList<ControllerCertificate> asked;
    QList<ControllerCertificate> changed;

private:
    bool m_answer;
};
