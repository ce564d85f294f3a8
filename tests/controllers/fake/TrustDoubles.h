#pragma once

#include "controllers/ControllerTrust.h"
#include "controllers/SystemAuthorities.h"

#include <QAtomicInt>
#include <QCoreApplication>
#include <QHash>
#include <QList>
#include <QSemaphore>
#include <QThread>

#include <memory>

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

// The system's certificate authorities as a test gives them, while it
// lives: every read counted, and those made on the GUI thread; a gated
// read waits until open() (or fifteen seconds, so that a read made on the
// GUI thread cannot wait for ever on a test that then never runs).
class ScriptedSystemAuthorities
{
public:
    explicit ScriptedSystemAuthorities(const QList<QSslCertificate> &authorities,
                                       bool gated = false)
    {
        auto state = m_state;
        SystemAuthorities::setReader([state, authorities, gated] {
            state->reads.fetchAndAddRelaxed(1);
            if (QThread::currentThread() == QCoreApplication::instance()->thread())
                state->readsOnGuiThread.fetchAndAddRelaxed(1);
            if (gated)
                state->gate.tryAcquire(1, 15000);
            return authorities;
        });
    }
    ~ScriptedSystemAuthorities()
    {
        open();
        SystemAuthorities::setReader({});
    }
    ScriptedSystemAuthorities(const ScriptedSystemAuthorities &) = delete;
    ScriptedSystemAuthorities &operator=(const ScriptedSystemAuthorities &) = delete;

    void open() { m_state->gate.release(1000); }
    int reads() const { return m_state->reads.loadRelaxed(); }
    int readsOnGuiThread() const { return m_state->readsOnGuiThread.loadRelaxed(); }

private:
    struct State {
        QAtomicInt reads;
        QAtomicInt readsOnGuiThread;
        QSemaphore gate;
    };
    std::shared_ptr<State> m_state = std::make_shared<State>();
};
