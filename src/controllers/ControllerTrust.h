#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QSslCertificate>
#include <QSslError>
#include <QString>

#include <functional>

class QObject;

// Controllers carry self-signed certificates, so the client trusts a
// controller's certificate on first use: the user is asked once, and the
// certificate's SHA-256 fingerprint is pinned for that controller. Later
// connections accept exactly that certificate; another one is refused.

// What the user is shown of a controller's certificate.
struct ControllerCertificate {
    QString controller;          // the controller's address
    QString subject;
    QString issuer;
    QDateTime validFrom;
    QDateTime validUntil;
    QByteArray fingerprint;      // SHA-256 of the certificate presented
    QByteArray pinnedFingerprint; // the one pinned before, when it differs

    static ControllerCertificate of(const QString &controller, const QSslCertificate &certificate,
                                    const QByteArray &pinnedFingerprint = {});
    // "AB:CD:..." for display.
    static QString fingerprintText(const QByteArray &fingerprint);
};

// The decision on a certificate that did not verify.
namespace CertificateTrust {

enum Decision {
    Accept,        // the pinned certificate: ignore exactly errorsToIgnore
    Ask,           // nothing pinned yet and only a self-signed certificate's errors
    RefuseChanged, // another certificate than the pinned one
    Refuse,        // errors that pinning does not cover
};

struct Result {
    Decision decision = Refuse;
    QList<QSslError> errorsToIgnore;
};

QByteArray fingerprintOf(const QSslCertificate &certificate);

// The errors a self-signed certificate raises: its own signature, no trust
// anchor, and a name that is not the controller's address.
bool isSelfSignedError(QSslError::SslError error);

Result decide(const QSslCertificate &peer, const QList<QSslError> &errors,
              const QByteArray &pinnedFingerprint);

} // namespace CertificateTrust

// Where pins live, and which authorities verify certificates outright.
class ControllerTrustStore
{
public:
    virtual ~ControllerTrustStore() = default;
    // Empty when nothing is pinned for the controller.
    virtual QByteArray pinnedFingerprint(const QString &controller) const = 0;
    // Pins the fingerprint for the controller, in place of any pinned before.
    virtual void pin(const QString &controller, const QByteArray &fingerprint) = 0;
    // Nothing is pinned for the controller any more.
    virtual void forget(const QString &controller) { pin(controller, QByteArray()); }
    // Starts readying the authorities, where that takes a while, so that a
    // request made later need not wait for them.
    virtual void prepareCaCertificates() const {}
    // Calls ready on the context's thread once caCertificates answers
    // without waiting: at once when it does already. Nothing is called
    // once the context is gone.
    virtual void whenCaCertificatesReady(QObject *context, std::function<void()> ready) const
    {
        Q_UNUSED(context)
        ready();
    }
    virtual QList<QSslCertificate> caCertificates() const = 0;
};

// Pins in the application's settings store (a fingerprint is no secret);
// the system's certificate authorities (read once, off the GUI thread: see
// SystemAuthorities) and any given ones.
class SettingsTrustStore : public ControllerTrustStore
{
public:
    explicit SettingsTrustStore(const QList<QSslCertificate> &extraAuthorities = {});
    QByteArray pinnedFingerprint(const QString &controller) const override;
    void pin(const QString &controller, const QByteArray &fingerprint) override;
    void forget(const QString &controller) override;
    void prepareCaCertificates() const override;
    void whenCaCertificatesReady(QObject *context, std::function<void()> ready) const override;
    QList<QSslCertificate> caCertificates() const override;

private:
    QList<QSslCertificate> m_extraAuthorities;
};

// The user's side of trust on first use. Asked on the GUI thread after the
// connection has been dropped, so nothing waits on the answer.
class ControllerTrustPrompt
{
public:
    virtual ~ControllerTrustPrompt() = default;
    // A controller shows a certificate that nothing pins yet (subject,
    // validity, fingerprint): true trusts and pins it.
    virtual bool trustNewCertificate(const ControllerCertificate &certificate) = 0;
    // A controller shows another certificate than the pinned one (both
    // fingerprints). The connection has been refused; the user may trust
    // the new certificate in place of the pinned one for the next one.
    virtual void showChangedCertificate(const ControllerCertificate &certificate) = 0;
};
