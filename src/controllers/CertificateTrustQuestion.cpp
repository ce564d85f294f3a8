/*
 * Puts certificate decisions to the user in message boxes and builds the texts they show. Both
 * prompts go through m_dialogs and wait for its answer. For a new certificate the answer is
 * returned to the caller; for a changed one the new fingerprint is pinned here if the user agrees.
 */
#include "controllers/CertificateTrustQuestion.h"

#include "controllers/ControllerDisplayText.h"
#include "controllers/NetworkPageConstants.h"
#include "controllers/NetworkPageDialogs.h"
#include "controllers/RetiredClients.h"

#include <QApplication>
#include <QCoreApplication>
#include <QLocale>

using namespace NetworkPageTexts;

namespace {

QString translated(const char *text)
{
    return QCoreApplication::translate(Context, text);
}

// Longest certificate text shown, in characters: the longest common name a
// certificate may carry.
constexpr int FieldMaximumLength = 64;

QString timeText(const QDateTime &time)
{
    // Shown in the user's local time and locale format, whatever time zone the certificate's value
    // carries.
    return QLocale().toString(time.toLocalTime(), QLocale::ShortFormat);
}

} // namespace

CertificateTrustQuestion::CertificateTrustQuestion(QWidget *page, RetiredClients &clients)
    : m_page(page), m_clients(clients)
{
}

QWidget *CertificateTrustQuestion::parentWidget() const
{
    if (QWidget *modal = QApplication::activeModalWidget())
        return modal;
    // m_page is a QPointer, so once the page is destroyed this yields null and not a dangling
    // pointer.
    return m_page;
}

bool CertificateTrustQuestion::trustNewCertificate(const ControllerCertificate &certificate)
{
    // With no dialogs set nobody can be asked, and the certificate counts as not trusted.
    if (!m_dialogs)
        return false;
    // The asking client waits in its own handler for the answer.
    RetiredClients::InHandler running(m_clients);
    return m_dialogs->confirm(parentWidget(), QMessageBox::Warning, translated(TrustTitle),
                              questionText(certificate), translated(TrustConfirm));
}

void CertificateTrustQuestion::showChangedCertificate(const ControllerCertificate &certificate)
{
    if (!m_dialogs)
        return;
    // Lasts to the end of the method, so it covers the pinning as well as the question.
    RetiredClients::InHandler running(m_clients);
    const bool replace =
            m_dialogs->confirm(parentWidget(), QMessageBox::Warning,
                               translated(CertificateChangedTitle), changedText(certificate),
                               translated(ReplaceCertificate));
    // An empty fingerprint is never pinned, even if the user agreed.
    if (replace && m_store && !certificate.fingerprint.isEmpty())
        m_store->pin(certificate.controller, certificate.fingerprint);
}

QString CertificateTrustQuestion::fieldText(const QString &text)
{
    QString field = ControllerDisplayText::oneLine(text);
    if (field.size() > FieldMaximumLength) {
        qsizetype cut = FieldMaximumLength;
        // Avoids splitting a surrogate pair. If a pair occupies positions 63 and 64, the cut moves
        // from 64 to 63 and the whole character is dropped.
        if (field.at(cut).isLowSurrogate())
            --cut;
        field = field.left(cut) + QChar(0x2026);
    }
    // The quotes are added after the cut, so the closing one is always present.
    return QLatin1Char('"') + field + QLatin1Char('"');
}

QString CertificateTrustQuestion::questionText(const ControllerCertificate &certificate)
{
    // One arg() call with all the values fills the placeholders in a single pass, so a "%1" inside
    // a subject or issuer stays plain text.
    return translated(TrustQuestion)
            .arg(certificate.controller,
                 ControllerCertificate::fingerprintText(certificate.fingerprint),
                 fieldText(certificate.subject), fieldText(certificate.issuer),
                 timeText(certificate.validFrom), timeText(certificate.validUntil));
}

QString CertificateTrustQuestion::changedText(const ControllerCertificate &certificate)
{
    return translated(CertificateChanged)
            .arg(certificate.controller,
                 ControllerCertificate::fingerprintText(certificate.pinnedFingerprint),
                 ControllerCertificate::fingerprintText(certificate.fingerprint));
}
