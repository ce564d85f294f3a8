#pragma once

#include "controllers/ControllerTrust.h"

#include <QPointer>
#include <QString>
#include <QWidget>

class NetworkPageDialogs;
class RetiredClients;

// The user's side of trust on first use on the network page: a question
// that shows the certificate of a controller nothing pins yet (fingerprint,
// subject, issuer, validity), and a warning when a controller shows another
// certificate than the one pinned, which lets the user trust the new one in
// its place (a replaced or reset controller); keeping the pin is the
// default. Both are message boxes over the dialog open at the time (the
// login dialog), else over the page.
//
// What the certificate says of itself is the controller's text: each field
// is shown quoted, on one line and cut to a bounded length, below the
// fingerprint, so that no field can pose as the fingerprint line.
class CertificateTrustQuestion : public ControllerTrustPrompt
{
public:
    CertificateTrustQuestion(QWidget *page, RetiredClients &clients);

    // Not owned.
    void setDialogs(NetworkPageDialogs *dialogs) { m_dialogs = dialogs; }
    // Not owned; where a new certificate trusted in place of a changed one
    // is pinned.
    void setTrustStore(ControllerTrustStore *store) { m_store = store; }

    bool trustNewCertificate(const ControllerCertificate &certificate) override;
    void showChangedCertificate(const ControllerCertificate &certificate) override;

    static QString questionText(const ControllerCertificate &certificate);
    static QString changedText(const ControllerCertificate &certificate);
    // A text of the certificate as the questions show it.
    static QString fieldText(const QString &text);

private:
    QWidget *parentWidget() const;

    QPointer<QWidget> m_page;
    RetiredClients &m_clients;
    NetworkPageDialogs *m_dialogs = nullptr;
    ControllerTrustStore *m_store = nullptr;
};
