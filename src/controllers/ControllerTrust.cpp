/*
 * Decides what to do with a controller certificate that raised TLS errors, and keeps the
 * fingerprints pinned per controller. decide works on its arguments alone: the caller fetches the
 * pin from the store beforehand and writes a new one afterwards. SettingsTrustStore opens the
 * settings anew in each pin call and caches no pin, while the authorities come from
 * SystemAuthorities with the given ones added.
 */
#include "controllers/ControllerTrust.h"

#include "controllers/ControllerConstants.h"
#include "controllers/SystemAuthorities.h"
#include "guicommon/SettingsKeys.h"

#include <QCryptographicHash>
#include <QSettings>
#include <QStringList>

using namespace ControllerConstants;

ControllerCertificate ControllerCertificate::of(const QString &controller,
                                                const QSslCertificate &certificate,
                                                const QByteArray &pinnedFingerprint)
{
    ControllerCertificate shown;
    shown.controller = controller;
    shown.subject = certificate.subjectDisplayName();
    // Without a display name the common names stand in, joined by commas as a certificate may hold
    // several.
    if (shown.subject.isEmpty())
        shown.subject =
                certificate.subjectInfo(QSslCertificate::CommonName).join(QLatin1String(", "));
    shown.issuer = certificate.issuerDisplayName();
    shown.validFrom = certificate.effectiveDate();
    shown.validUntil = certificate.expiryDate();
    // The same function serves decide, so the fingerprint shown is the value that gets compared
    // with the pin.
    shown.fingerprint = CertificateTrust::fingerprintOf(certificate);
    shown.pinnedFingerprint = pinnedFingerprint;
    return shown;
}

QString ControllerCertificate::fingerprintText(const QByteArray &fingerprint)
{
    // The bytes AB 0F become "AB:0F". This form is for display; pins are stored without colons.
    return QString::fromLatin1(fingerprint.toHex(':').toUpper());
}

namespace CertificateTrust {

QByteArray fingerprintOf(const QSslCertificate &certificate)
{
    return certificate.digest(QCryptographicHash::Sha256);
}

bool isSelfSignedError(QSslError::SslError error)
{
    switch (error) {
    case QSslError::SelfSignedCertificate:
    case QSslError::CertificateUntrusted:
    case QSslError::HostNameMismatch:
        return true;
    // Other errors, an expired certificate among them, are not covered by a pin.
    default:
        return false;
    }
}

Result decide(const QSslCertificate &peer, const QList<QSslError> &errors,
              const QByteArray &pinnedFingerprint)
{
    // A new Result says Refuse, so each early return that sets no decision refuses.
    Result result;
    if (peer.isNull())
        return result;
    // Comes before the look at the errors, so a replaced certificate is reported as changed even
    // if it has also expired.
    if (!pinnedFingerprint.isEmpty() && fingerprintOf(peer) != pinnedFingerprint) {
        result.decision = RefuseChanged;
        return result;
    }
    for (const QSslError &error : errors) {
        // An error that names no certificate counts as the peer's own; one about another
        // certificate of the chain refuses. A matching pin does not help: self-signed plus expired
        // still ends in Refuse.
        const bool ofPeer = error.certificate().isNull() || error.certificate() == peer;
        if (!ofPeer || !isSelfSignedError(error.error()))
            return result;
    }
    if (pinnedFingerprint.isEmpty()) {
        result.decision = Ask;
        return result;
    }
    result.decision = Accept;
    // Every error in the list has passed the loop above, so the whole list can be handed back.
    result.errorsToIgnore = errors;
    return result;
}

} // namespace CertificateTrust

namespace {

QString pinKey(const QString &controller)
{
    // QSettings takes the slash as a group separator. Reading, pinning and forgetting must all
    // build the key here, or they would miss each other's entries.
    return QString::fromLatin1(PinnedCertificatesGroup) + QLatin1Char('/') + controller;
}

} // namespace

SettingsTrustStore::SettingsTrustStore(const QList<QSslCertificate> &extraAuthorities)
    : m_extraAuthorities(extraAuthorities)
{
}

QByteArray SettingsTrustStore::pinnedFingerprint(const QString &controller) const
{
    const QSettings settings(QString::fromLatin1(AppSettings::Organization),
                             QString::fromLatin1(AppSettings::Application));
    // A missing entry gives an empty string and so empty bytes, which decide takes as nothing
    // pinned.
    return QByteArray::fromHex(settings.value(pinKey(controller)).toString().toLatin1());
}

void SettingsTrustStore::pin(const QString &controller, const QByteArray &fingerprint)
{
    QSettings settings(QString::fromLatin1(AppSettings::Organization),
                       QString::fromLatin1(AppSettings::Application));
    settings.setValue(pinKey(controller), QString::fromLatin1(fingerprint.toHex()));
}

void SettingsTrustStore::forget(const QString &controller)
{
    QSettings settings(QString::fromLatin1(AppSettings::Organization),
                       QString::fromLatin1(AppSettings::Application));
    // Removes the entry itself, where the base class would store an empty fingerprint; both read
    // back as empty.
    settings.remove(pinKey(controller));
}

void SettingsTrustStore::prepareCaCertificates() const
{
    SystemAuthorities::prepare();
}

void SettingsTrustStore::whenCaCertificatesReady(QObject *context,
                                                 std::function<void()> ready) const
{
    // Only the system's authorities can need waiting for; the extra ones are held from
    // construction on.
    SystemAuthorities::whenRead(context, std::move(ready));
}

QList<QSslCertificate> SettingsTrustStore::caCertificates() const
{
    return SystemAuthorities::certificates() + m_extraAuthorities;
}
