#pragma once

#include <QNetworkInterface>
#include <QProcess>
#include <QString>
#include <QStringList>

// A fake controller program (see runner/) in a network namespace of its
// own, joined to the test's namespace by a veth pair that this object makes
// and removes: the controller on 10.77.0.2, the test's end of the pair on
// 10.77.0.1, both /24. The controller speaks the default discovery and
// HTTPS ports there.
//
// Made only where the test runs in a private network namespace already
// (no interface but loopback has an address): the pair then reaches
// nothing but the controller. Where the namespace or the pair cannot be
// made, skipReason() says why.
class NamespacedController
{
public:
    struct Options {
        QString type = QStringLiteral("halvo"); // or "vistro4"
        QString user;
        QString password;
        QStringList zones;
    };

    static constexpr const char *LocalAddress = "10.77.0.1";
    static constexpr const char *ControllerAddress = "10.77.0.2";
    static constexpr const char *Subnet = "10.77.0.0/24";

    explicit NamespacedController(const QString &runnerProgram);
    ~NamespacedController();
    NamespacedController(const NamespacedController &) = delete;
    NamespacedController &operator=(const NamespacedController &) = delete;

    // Starts the controller and waits until it listens and the link is up.
    // False with skipReason() when namespaces or the pair are not allowed
    // here, or with error() when something else failed.
    bool start(const Options &options);
    QString skipReason() const { return m_skipReason; }
    QString error() const { return m_error; }

    // The test's end of the pair, as the platform reports it.
    QNetworkInterface localInterface() const;
    // The fingerprint of the controller's certificate (hex) and the SHA-256
    // (hex) of the content it serves for download.
    QString fingerprint() const { return m_fingerprint; }
    QString downloadDigest() const { return m_downloadDigest; }

    // Every line the controller printed (requests it received), read as the
    // event loop runs.
    QStringList lines() const { return m_lines; }
    QStringList linesStarting(const QString &prefix) const;

    // Ends the controller and removes the pair (also done by the destructor).
    void stop();

private:
    void readLines();
    // Waits (blocking) for a printed line that starts with prefix.
    QString waitForLine(const QString &prefix, int timeoutMs);
    bool runIp(const QStringList &arguments, QString *output = nullptr);
    bool linkIsRunning() const;

    QString m_runner;
    QString m_localName;
    QString m_peerName;
    QProcess m_child;
    QByteArray m_pending;
    QStringList m_lines;
    QString m_skipReason;
    QString m_error;
    QString m_fingerprint;
    QString m_downloadDigest;
    bool m_pairMade = false;
};
