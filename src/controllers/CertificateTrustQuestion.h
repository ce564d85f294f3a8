#pragma once

#include "controllers/ControllerTrust.h"

#include <QPointer>
#include <QString>
#include <QWidget>

class NetworkPageDialogs;
class RetiredClients;

// The user's side of trust on first use on the network page: a question
// that shows the certificate of a controller nothing pins yet (subject,
// validity, fingerprint), and a notice when a controller shows another
// certificate than the one pinned. Both are message boxes over the dialog
// open at the time (the login dialog), else over the page.
class CertificateTrustQuestion : public ControllerTrustPrompt
{
public:
    CertificateTrustQuestion(QWidget *page, RetiredClients &clients);

    // Not owned.
    void setDialogs(NetworkPageDialogs *dialogs) { m_dialogs = dialogs; }

    bool trustNewCertificate(const ControllerCertificate &certificate) override;
    void showChangedCertificate(const ControllerCertificate &certificate) override;

    static QString questionText(const ControllerCertificate &certificate);
    static QString changedText(const ControllerCertificate &certificate);

private:
    QWidget *parentWidget() const;

    QPointer<QWidget> m_page;
    RetiredClients &m_clients;
    NetworkPageDialogs *m_dialogs = nullptr;
};
