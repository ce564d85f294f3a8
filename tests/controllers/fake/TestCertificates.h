#pragma once

#include <QByteArray>
#include <QSslCertificate>
#include <QSslKey>
#include <QString>
#include <QTemporaryDir>

// A certificate and its private key, as a fake controller presents them.
struct TestIdentity {
    QSslCertificate certificate;
    QSslKey key;
    // SHA-256 of the certificate.
    QByteArray fingerprint() const;
};

// Certificates for the fake controller, made by the openssl program when
// constructed, in a temporary folder that goes with the object: a test
// certificate authority with a leaf for 127.0.0.1, and two self-signed
// leaves named like controllers (their names are no address, as on the
// real devices). Nothing of this is kept or shipped.
class TestCertificates
{
public:
    TestCertificates();

    bool isValid() const { return m_error.isEmpty(); }
    // Why the certificates could not be made.
    QString error() const { return m_error; }

    QSslCertificate authority() const { return m_authority.certificate; }
    TestIdentity authorityLeaf() const { return m_authorityLeaf; }
    TestIdentity selfSignedA() const { return m_selfSignedA; }
    TestIdentity selfSignedB() const { return m_selfSignedB; }
    // Another self-signed controller certificate whose subject and issuer
    // are this common name (UTF-8, any characters); a null identity, with
    // error(), when it cannot be made.
    TestIdentity selfSigned(const QString &commonName);

private:
    bool openssl(const QStringList &arguments);
    bool load(const QString &name, TestIdentity *identity);

    QTemporaryDir m_dir;
    QString m_error;
    TestIdentity m_authority;
    TestIdentity m_authorityLeaf;
    TestIdentity m_selfSignedA;
    TestIdentity m_selfSignedB;
    int m_named = 0;
};
