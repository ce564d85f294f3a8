/*
 * Makes keys and certificates by running the openssl program step by step in a temporary folder,
 * then reads the PEM files back into Qt objects. The constructor writes one configuration file
 * that the later calls share, makes the files in an order where the signed leaf follows its
 * authority, and loads them. A step runs only when the one before it succeeded, and a failure
 * leaves its text in m_error, which isValid() looks at. selfSigned() uses the same folder and
 * configuration afterwards, so it depends on the constructor having got that far.
 */
#include "TestCertificates.h"

#include <QCryptographicHash>
#include <QFile>
#include <QProcess>

namespace {

const char *const Config = R"(
[req]
distinguished_name = dn
prompt = no
[dn]
CN = placeholder
[authority]
basicConstraints = critical,CA:TRUE
keyUsage = critical,keyCertSign,cRLSign
subjectKeyIdentifier = hash
[leaf]
basicConstraints = CA:FALSE
keyUsage = critical,digitalSignature
extendedKeyUsage = serverAuth
subjectAltName = IP:127.0.0.1
[controller]
basicConstraints = CA:FALSE
keyUsage = critical,digitalSignature
extendedKeyUsage = serverAuth
)";

// -nodes leaves the private key without a passphrase, so openssl does not ask for one and load()
// can read the file as it is. A change of the key type here needs the same change in load(), which
// reads the key as QSsl::Ec.
const QStringList EcKey{QStringLiteral("-newkey"), QStringLiteral("ec"),
                        QStringLiteral("-pkeyopt"), QStringLiteral("ec_paramgen_curve:prime256v1"),
                        QStringLiteral("-nodes")};

} // namespace

QByteArray TestIdentity::fingerprint() const
{
    // The digest is 32 raw bytes over the certificate's DER form; callers that print it turn it
    // into hex themselves.
    return certificate.digest(QCryptographicHash::Sha256);
}

TestCertificates::TestCertificates()
{
    if (!m_dir.isValid()) {
        m_error = QStringLiteral("no temporary folder");
        return;
    }
    QFile config(m_dir.filePath(QStringLiteral("openssl.cnf")));
    if (!config.open(QIODevice::WriteOnly) || config.write(Config) < 0) {
        m_error = QStringLiteral("cannot write the openssl configuration");
        return;
    }
    // Closing flushes the buffered text to disk; openssl, a separate process, could otherwise read
    // an empty or partial configuration.
    config.close();
    const QString cnf = config.fileName();
    const auto path = [this](const QString &name) { return m_dir.filePath(name); };
    // Inside the constructor this name hides the member function selfSigned(). It leaves name.key
    // and name.pem in the folder, the pair of names load() expects.
    const auto selfSigned = [&](const QString &name, const QString &subject,
                                const QString &extensions) {
        return openssl(QStringList{QStringLiteral("req"), QStringLiteral("-x509"),
                                   QStringLiteral("-config"), cnf, QStringLiteral("-extensions"),
                                   extensions}
                       + EcKey
                       + QStringList{QStringLiteral("-keyout"), path(name + QStringLiteral(".key")),
                                     QStringLiteral("-out"), path(name + QStringLiteral(".pem")),
                                     QStringLiteral("-days"), QStringLiteral("30"),
                                     QStringLiteral("-subj"), subject});
    };
    // The chain stops at the first failure. The authority comes first because its key signs the
    // leaf's request; the leaf therefore takes two calls, a request with a new key and then the
    // signing, while the self-signed ones take one.
    const bool made =
            selfSigned(QStringLiteral("authority"), QStringLiteral("/CN=Lumaweave Test Authority"),
                       QStringLiteral("authority"))
            && openssl(QStringList{QStringLiteral("req"), QStringLiteral("-new"),
                                   QStringLiteral("-config"), cnf}
                       + EcKey
                       + QStringList{QStringLiteral("-keyout"), path(QStringLiteral("leaf.key")),
                                     QStringLiteral("-out"), path(QStringLiteral("leaf.csr")),
                                     QStringLiteral("-subj"), QStringLiteral("/CN=127.0.0.1")})
            && openssl({QStringLiteral("x509"), QStringLiteral("-req"), QStringLiteral("-in"),
                        path(QStringLiteral("leaf.csr")), QStringLiteral("-CA"),
                        path(QStringLiteral("authority.pem")), QStringLiteral("-CAkey"),
                        path(QStringLiteral("authority.key")), QStringLiteral("-set_serial"),
                        QStringLiteral("2"), QStringLiteral("-days"), QStringLiteral("30"),
                        QStringLiteral("-extfile"), cnf, QStringLiteral("-extensions"),
                        QStringLiteral("leaf"), QStringLiteral("-out"),
                        path(QStringLiteral("leaf.pem"))})
            && selfSigned(QStringLiteral("controllerA"), QStringLiteral("/CN=controller-a"),
                          QStringLiteral("controller"))
            && selfSigned(QStringLiteral("controllerB"), QStringLiteral("/CN=controller-b"),
                          QStringLiteral("controller"));
    // A failure leaves its reason in m_error.
    if (made && load(QStringLiteral("authority"), &m_authority)
        && load(QStringLiteral("leaf"), &m_authorityLeaf)
        && load(QStringLiteral("controllerA"), &m_selfSignedA))
        load(QStringLiteral("controllerB"), &m_selfSignedB);
}

TestIdentity TestCertificates::selfSigned(const QString &commonName)
{
    // The counter gives each call files of its own (named1, named2), so an identity made earlier
    // is not overwritten and the common name stays out of the file names.
    const QString name = QStringLiteral("named%1").arg(++m_named);
    TestIdentity identity;
    // "/" and "\\" would end or escape the field in the subject argument.
    QString field = commonName;
    // Backslashes are doubled first: "a/b\c" becomes "a\/b\\c". The other way round, the backslash
    // put before the slash would itself be doubled and the slash would end the field again.
    field.replace(QLatin1Char('\\'), QStringLiteral("\\\\")).replace(QLatin1Char('/'), QStringLiteral("\\/"));
    if (openssl(QStringList{QStringLiteral("req"), QStringLiteral("-x509"), QStringLiteral("-config"),
                            m_dir.filePath(QStringLiteral("openssl.cnf")),
                            QStringLiteral("-extensions"), QStringLiteral("controller"),
                            QStringLiteral("-utf8")}
                + EcKey
                + QStringList{QStringLiteral("-keyout"), m_dir.filePath(name + QStringLiteral(".key")),
                              QStringLiteral("-out"), m_dir.filePath(name + QStringLiteral(".pem")),
                              QStringLiteral("-days"), QStringLiteral("30"),
                              QStringLiteral("-subj"), QStringLiteral("/CN=") + field}))
        load(name, &identity);
    return identity;
}

bool TestCertificates::openssl(const QStringList &arguments)
{
    QProcess process;
    // openssl writes its complaints to standard error; merging the channels brings them into the
    // readAll() below and so into m_error.
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(QStringLiteral("openssl"), arguments);
    // waitForFinished() is false when the program could not be started as well as after thirty
    // seconds, so a missing openssl and a hanging one both end here.
    if (!process.waitForFinished(30000) || process.exitStatus() != QProcess::NormalExit
        || process.exitCode() != 0) {
        // The three texts go in through one arg() call, so a "%2" inside the arguments is not
        // taken for a place marker.
        m_error = QStringLiteral("openssl %1 failed: %2 %3")
                          .arg(arguments.join(QLatin1Char(' ')), process.errorString(),
                               QString::fromLocal8Bit(process.readAll()));
        return false;
    }
    return true;
}

bool TestCertificates::load(const QString &name, TestIdentity *identity)
{
    QFile certificate(m_dir.filePath(name + QStringLiteral(".pem")));
    QFile key(m_dir.filePath(name + QStringLiteral(".key")));
    if (!certificate.open(QIODevice::ReadOnly) || !key.open(QIODevice::ReadOnly)) {
        m_error = QStringLiteral("cannot read %1").arg(name);
        return false;
    }
    identity->certificate = QSslCertificate(certificate.readAll(), QSsl::Pem);
    identity->key = QSslKey(key.readAll(), QSsl::Ec, QSsl::Pem);
    // Both constructors give a null object for content they cannot parse instead of reporting an
    // error, so the check has to be made here.
    if (identity->certificate.isNull() || identity->key.isNull()) {
        m_error = QStringLiteral("cannot load %1").arg(name);
        return false;
    }
    return true;
}
