#include "controllers/CertificateTrustQuestion.h"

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

QString timeText(const QDateTime &time)
{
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
    return m_page;
}

bool CertificateTrustQuestion::trustNewCertificate(const ControllerCertificate &certificate)
{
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
    RetiredClients::InHandler running(m_clients);
    m_dialogs->showWarning(parentWidget(), translated(TrustTitle), changedText(certificate));
}

QString CertificateTrustQuestion::questionText(const ControllerCertificate &certificate)
{
    return translated(TrustQuestion)
            .arg(certificate.controller, certificate.subject, timeText(certificate.validFrom),
                 timeText(certificate.validUntil),
                 ControllerCertificate::fingerprintText(certificate.fingerprint));
}

QString CertificateTrustQuestion::changedText(const ControllerCertificate &certificate)
{
    return translated(CertificateChanged)
            .arg(certificate.controller,
                 ControllerCertificate::fingerprintText(certificate.pinnedFingerprint),
                 ControllerCertificate::fingerprintText(certificate.fingerprint));
}
