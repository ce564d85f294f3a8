/*
 * Runs a real client against a fake controller on the loopback address and checks which
 * certificates end in a login and which end the handshake. The tests prepare a server identity, a
 * trust store and a scripted prompt, start a login, and then read three places: the recorder's
 * events, the requests the server saw and the pins left in the store. Most prompts are scripted to
 * give the answer opposite to the expected outcome, so that a pass cannot come from the user's
 * answer. The last tests check the decision function, the saved pins and the credential store
 * directly, without a connection.
 */
#include "ClientRecorder.h"
#include "PatientWaits.h"
#include "FakeControllerServer.h"
#include "TemporarySettings.h"
#include "TestCertificates.h"
#include "TrustDoubles.h"

#include "controllers/ControllerConstants.h"
#include "controllers/ControllerCredentialStore.h"
#include "controllers/VTLightControlAPI.h"

#include <QSslSocket>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

#include <memory>

// Trust on first use: what a client does with each certificate a
// controller presents, and where the decisions are kept.
class TestControllerTls : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void unknownCertificate_data();
    void unknownCertificate();
    void pinnedCertificateIsAccepted();
    void changedCertificateIsRefused_data();
    void changedCertificateIsRefused();
    void leafOfAnUnknownAuthorityCannotBePinned();
    void leafOfAKnownAuthorityNeedsNoPin();
    void settingsStoreTrustsTheSystemsAuthoritiesAndItsOwn_data();
    void settingsStoreTrustsTheSystemsAuthoritiesAndItsOwn();
    void requestsWaitForTheSystemsAuthorities();
    void decide_data();
    void decide();
    void settingsKeepThePins();
    void credentialsBelongToOneController();

private:
    // Made once in initTestCase, which Qt Test runs before the other slots, and shared by the
    // tests. Repeated calls for the same identity must give the same certificate, since tests pin
    // one call's fingerprint and compare it with another's.
    std::unique_ptr<TestCertificates> m_certificates;
};

namespace {

// Both the address the client connects to and the key under which its pin is stored.
const QString Controller = QStringLiteral("127.0.0.1");

// A client of a fake controller that presents the given certificate.
struct Connection {
    // A failed start is only noted in started, because QVERIFY returns from the function it stands
    // in and cannot stop a test from inside a constructor. Each test therefore checks started
    // before it goes on. The prompt is not owned and has to outlive the connection, so tests
    // declare it first.
    Connection(const TestIdentity &identity, const QList<QSslCertificate> &authorities = {},
               ScriptedTrustPrompt *prompt = nullptr)
        : server(identity), store(authorities)
    {
        started = server.start();
        client = std::make_unique<HalvoAPI>(QHostAddress(Controller), QStringLiteral("operator"),
                                            QStringLiteral("secret"));
        // The port is asked for only after start(), when the server is listening.
        client->setPort(server.port());
        client->setTrustStore(&store);
        client->setTrustPrompt(prompt);
        recorder = std::make_unique<ClientRecorder>(client.get());
    }
    // Returns true once the login has ended either way, and false after ten seconds without a
    // result; accepted() tells success from refusal. An "authenticated" event left from an earlier
    // login satisfies the wait at once, so the events must be cleared before a second call.
    bool loginEnds()
    {
        client->authenticate();
        return QTest::qWaitFor(
                [&] { return !recorder->starting(QStringLiteral("authenticated")).isEmpty(); },
                10000);
    }
    // Compares the whole list, so a second "authenticated" event fails as well as a refusal.
    bool accepted() const
    {
        return recorder->starting(QStringLiteral("authenticated"))
                == QStringList{QStringLiteral("authenticated true")};
    }

    // Members are destroyed in reverse order: the recorder and the client go before the store and
    // the server they use.
    FakeControllerServer server;
    MemoryTrustStore store;
    std::unique_ptr<VTLightControlAPI> client;
    std::unique_ptr<ClientRecorder> recorder;
    bool started = false;
};

// Builds the recorder's text for a failed handshake: the word error, the numeric network error
// code and the message.
QString errorLine(const char *text)
{
    return QStringLiteral("error %1 %2")
            .arg(int(QNetworkReply::SslHandshakeFailedError))
            .arg(QLatin1String(text));
}

} // namespace

void TestControllerTls::initTestCase()
{
    // A failure here makes Qt Test skip the other slots, so a missing backend is reported once and
    // not as a row of failed logins.
    QVERIFY2(QSslSocket::supportsSsl(), "Qt has no TLS backend");
    m_certificates = std::make_unique<TestCertificates>();
    QVERIFY2(m_certificates->isValid(), qPrintable(m_certificates->error()));
}

void TestControllerTls::unknownCertificate_data()
{
    QTest::addColumn<bool>("hasPrompt");
    QTest::addColumn<bool>("answer");
    QTest::newRow("trusted") << true << true;
    QTest::newRow("not trusted") << true << false;
    // The answer column also selects the expected outcome in the test, so it has to be false here
    // although no prompt gives it.
    QTest::newRow("nobody to ask") << false << false;
}

void TestControllerTls::unknownCertificate()
{
    QFETCH(bool, hasPrompt);
    QFETCH(bool, answer);
    const TestIdentity identity = m_certificates->selfSignedA();
    ScriptedTrustPrompt prompt(answer);
    Connection connection(identity, {}, hasPrompt ? &prompt : nullptr);
    QVERIFY(connection.started);
    connection.server.setCredentials(QStringLiteral("operator"), QStringLiteral("secret"));

    QVERIFY(connection.loginEnds());
    // One login asks exactly one question, however many requests follow it.
    QCOMPARE(prompt.asked.size(), hasPrompt ? 1 : 0);
    if (hasPrompt) {
        // The user sees whom the certificate names, how long it holds and
        // its fingerprint.
        const ControllerCertificate &shown = prompt.asked.first();
        QCOMPARE(shown.controller, Controller);
        QVERIFY2(shown.subject.contains(QLatin1String("controller-a")), qPrintable(shown.subject));
        QVERIFY(shown.validFrom <= QDateTime::currentDateTimeUtc());
        QVERIFY(shown.validUntil > QDateTime::currentDateTimeUtc());
        QCOMPARE(shown.fingerprint, identity.fingerprint());
        // An empty pinned fingerprint marks a first meeting; for a changed certificate it holds
        // the old pin.
        QVERIFY(shown.pinnedFingerprint.isEmpty());
        // 32 bytes at two digits each, with a separator between neighbours, make 64 + 31 = 95
        // characters.
        QCOMPARE(ControllerCertificate::fingerprintText(shown.fingerprint).size(), 32 * 3 - 1);
    }
    if (answer) {
        QVERIFY(connection.accepted());
        QCOMPARE(connection.store.pinnedFingerprint(Controller), identity.fingerprint());
        // The zones arrive after the login has been reported, so they are waited for before
        // checking that no error came up.
        QTRY_VERIFY(!connection.recorder->starting(QStringLiteral("zones")).isEmpty());
        QCOMPARE(connection.recorder->starting(QStringLiteral("error")), QStringList());
        return;
    }
    // The handshake ended before the request: no credentials left the
    // process, and nothing was pinned.
    QCOMPARE(connection.server.requests().size(), 0);
    // Shows that the client did reach the server, so the zero requests above come from the refused
    // handshake and not from a connection that was never made.
    QVERIFY(connection.server.connectionCount() >= 1);
    QVERIFY(connection.store.pinnedFingerprint(Controller).isEmpty());
    // Comparing all events fixes their order, the error before the failed login, and rules out any
    // further event.
    QCOMPARE(connection.recorder->events,
             (QStringList{errorLine(ControllerConstants::CertificateRefusedText),
                          QStringLiteral("authenticated false")}));
}

void TestControllerTls::pinnedCertificateIsAccepted()
{
    // The prompt would refuse, so only the pin can explain an accepted login.
    ScriptedTrustPrompt prompt(false);
    Connection connection(m_certificates->selfSignedA(), {}, &prompt);
    QVERIFY(connection.started);
    // The pin has to be in the store before the login starts, or the certificate would count as
    // unknown.
    connection.store.pin(Controller, m_certificates->selfSignedA().fingerprint());
    QVERIFY(connection.loginEnds());
    QVERIFY(connection.accepted());
    // The requests that follow the login go through as well.
    QTRY_VERIFY(!connection.recorder->starting(QStringLiteral("version")).isEmpty());
    QTRY_VERIFY(!connection.recorder->starting(QStringLiteral("zones")).isEmpty());
    QVERIFY(prompt.asked.isEmpty());
    QVERIFY(prompt.changed.isEmpty());
    QCOMPARE(connection.recorder->starting(QStringLiteral("error")), QStringList());
}

void TestControllerTls::changedCertificateIsRefused_data()
{
    QTest::addColumn<bool>("verifiedByAuthority");
    QTest::newRow("another self-signed certificate") << false;
    // A certificate that verifies is still not the pinned one.
    QTest::newRow("a certificate that verifies") << true;
}

void TestControllerTls::changedCertificateIsRefused()
{
    QFETCH(bool, verifiedByAuthority);
    const TestIdentity pinned = m_certificates->selfSignedA();
    const TestIdentity presented = verifiedByAuthority ? m_certificates->authorityLeaf()
                                                       : m_certificates->selfSignedB();
    // The prompt would agree, which shows that a changed certificate is refused without regard to
    // the user's answer.
    ScriptedTrustPrompt prompt(true);
    // The authority is known in both rows, but only the leaf in the second row is signed by it.
    Connection connection(presented, {m_certificates->authority()}, &prompt);
    QVERIFY(connection.started);
    connection.store.pin(Controller, pinned.fingerprint());

    QVERIFY(connection.loginEnds());
    QCOMPARE(connection.server.requests().size(), 0);
    QCOMPARE(connection.recorder->events,
             (QStringList{errorLine(ControllerConstants::CertificateChangedText),
                          QStringLiteral("authenticated false")}));
    // Shown with both fingerprints, never pinned again without the user.
    QTRY_COMPARE(prompt.changed.size(), 1);
    QCOMPARE(prompt.changed.first().fingerprint, presented.fingerprint());
    QCOMPARE(prompt.changed.first().pinnedFingerprint, pinned.fingerprint());
    QVERIFY(prompt.asked.isEmpty());
    QCOMPARE(connection.store.pinnedFingerprint(Controller), pinned.fingerprint());

    // A second attempt is refused the same way; the change is shown once.
    connection.recorder->events.clear();
    // With the first login's events still in the list, this would return before the second attempt
    // had ended.
    QVERIFY(connection.loginEnds());
    QCOMPARE(connection.server.requests().size(), 0);
    // Lets the event loop run for a while, so that a second notice would have time to arrive and
    // break the count.
    QTest::qWait(50);
    QCOMPARE(prompt.changed.size(), 1);
}

void TestControllerTls::leafOfAnUnknownAuthorityCannotBePinned()
{
    // A certificate with errors beyond those of a self-signed one is refused
    // without a question.
    ScriptedTrustPrompt prompt(true);
    // The store gets no authority, so the leaf's issuer stays unknown.
    Connection connection(m_certificates->authorityLeaf(), {}, &prompt);
    QVERIFY(connection.started);
    QVERIFY(connection.loginEnds());
    QVERIFY(!connection.accepted());
    QVERIFY(prompt.asked.isEmpty());
    QCOMPARE(connection.server.requests().size(), 0);
    QCOMPARE(connection.recorder->starting(QStringLiteral("error")).size(), 1);
    QVERIFY(connection.store.pinnedFingerprint(Controller).isEmpty());
}

void TestControllerTls::leafOfAKnownAuthorityNeedsNoPin()
{
    ScriptedTrustPrompt prompt(false);
    Connection connection(m_certificates->authorityLeaf(), {m_certificates->authority()}, &prompt);
    QVERIFY(connection.started);
    QVERIFY(connection.loginEnds());
    QVERIFY(connection.accepted());
    QVERIFY(prompt.asked.isEmpty());
    // Acceptance through an authority leaves no pin behind.
    QVERIFY(connection.store.pinnedFingerprint(Controller).isEmpty());
}

void TestControllerTls::settingsStoreTrustsTheSystemsAuthoritiesAndItsOwn_data()
{
    QTest::addColumn<bool>("systemsAuthority");
    QTest::addColumn<bool>("givenAuthority");
    QTest::newRow("the system's") << true << false;
    QTest::newRow("given to the store") << false << true;
    QTest::newRow("neither") << false << false;
}

void TestControllerTls::settingsStoreTrustsTheSystemsAuthoritiesAndItsOwn()
{
    // The application's store: an authority of the system's, or one given
    // to the store, verifies its leaf outright, for every client; without
    // either the leaf is refused without a question. The system's are read
    // once for all clients, never on the GUI thread.
    QFETCH(bool, systemsAuthority);
    QFETCH(bool, givenAuthority);
    // Declared before the store, so it is in place when the store is built and is destroyed after
    // it.
    TemporarySettings temporary;
    const QSslCertificate authority = m_certificates->authority();
    ScriptedSystemAuthorities system(systemsAuthority ? QList<QSslCertificate>{authority}
                                                      : QList<QSslCertificate>{});
    FakeControllerServer server(m_certificates->authorityLeaf());
    server.setCredentials(QStringLiteral("operator"), QStringLiteral("secret"));
    QVERIFY(server.start());
    SettingsTrustStore store(givenAuthority ? QList<QSslCertificate>{authority}
                                                  : QList<QSslCertificate>{});
    ScriptedTrustPrompt prompt(true);
    const bool known = systemsAuthority || givenAuthority;
    // Each round uses a new client with the same store, so the single read counted below is shared
    // by three logins.
    for (int login = 0; login < 3; ++login) {
        HalvoAPI client(QHostAddress(Controller), QStringLiteral("operator"),
                        QStringLiteral("secret"));
        client.setPort(server.port());
        client.setTrustStore(&store);
        client.setTrustPrompt(&prompt);
        ClientRecorder recorder(&client);
        client.authenticate();
        QTRY_VERIFY_WITH_TIMEOUT(!recorder.starting(QStringLiteral("authenticated")).isEmpty(),
                                 PatientWaitMs);
        QCOMPARE(recorder.starting(QStringLiteral("authenticated")),
                 QStringList{QStringLiteral("authenticated %1").arg(known ? "true" : "false")});
    }
    QVERIFY(prompt.asked.isEmpty());
    QVERIFY(store.pinnedFingerprint(Controller).isEmpty());
    // The server sees requests exactly in the rows where the leaf verifies.
    QCOMPARE(server.requests().size() > 0, known);
    // One read is expected in every row, also where the store was given the authority itself.
    QCOMPARE(system.reads(), 1);
    QCOMPARE(system.readsOnGuiThread(), 0);
}

void TestControllerTls::requestsWaitForTheSystemsAuthorities()
{
    // Requests made while the system's authorities are still being read
    // wait for them without holding the event loop, then go out; an upload
    // cancelled meanwhile fails at once and never goes out.
    TemporarySettings temporary;
    QTemporaryDir files;
    const QString mapPath = files.filePath(QStringLiteral("Hall.map"));
    QFile map(mapPath);
    // write returns the number of bytes taken, and "<map/>" has six, so the upload has a complete
    // file to send.
    QVERIFY(map.open(QIODevice::WriteOnly) && map.write("<map/>") == 6);
    map.close();
    // The second argument holds the read back until open() is called further down.
    ScriptedSystemAuthorities system({m_certificates->authority()}, true);
    FakeControllerServer server(m_certificates->authorityLeaf());
    server.setCredentials(QStringLiteral("operator"), QStringLiteral("secret"));
    QVERIFY(server.start());
    SettingsTrustStore store;
    HalvoAPI client(QHostAddress(Controller), QStringLiteral("operator"), QStringLiteral("secret"));
    client.setPort(server.port());
    client.setTrustStore(&store);
    ClientRecorder recorder(&client);

    client.authenticate();
    client.handleUploadToController(mapPath, QString(), QStringLiteral("Foyer"));
    bool turned = false;
    // A zero timer fires only when the event loop runs, so turned becoming true proves that the
    // waiting requests do not block it.
    QTimer::singleShot(0, &client, [&] { turned = true; });
    QTRY_VERIFY(turned);
    // The login and the upload are both queued, and not even a connection has been opened yet.
    QCOMPARE(client.waitingRequests(), 2);
    QCOMPARE(server.connectionCount(), 0);
    client.abortUpload();
    // Checked without waiting: abortUpload reports the failure before it returns and takes the
    // upload out of the queue, from two requests to one.
    QCOMPARE(recorder.starting(QStringLiteral("upload")), QStringList{QStringLiteral("upload false")});
    QCOMPARE(client.waitingRequests(), 1);

    system.open();
    // The zones follow the login, so by then the queue has been released and the checks below see
    // what was really sent.
    QTRY_VERIFY_WITH_TIMEOUT(!recorder.starting(QStringLiteral("zones")).isEmpty(), PatientWaitMs);
    QCOMPARE(recorder.starting(QStringLiteral("authenticated")),
             QStringList{QStringLiteral("authenticated true")});
    for (const FakeControllerServer::Request &request : server.requests())
        QVERIFY2(request.method != "POST", request.path.constData());
    // Still only the failure from the cancellation; releasing the queue must not report the upload
    // again.
    QCOMPARE(recorder.starting(QStringLiteral("upload")).size(), 1);
    QCOMPARE(system.reads(), 1);
    QCOMPARE(system.readsOnGuiThread(), 0);
}

void TestControllerTls::decide_data()
{
    QTest::addColumn<int>("pin");  // 0 none, 1 A, 2 B
    QTest::addColumn<QList<int>>("errors"); // QSslError kinds, all of certificate A
    QTest::addColumn<bool>("errorOfB");
    QTest::addColumn<int>("decision");
    using namespace CertificateTrust;
    // Without a pin these two errors lead to a question, and with the matching pin they are
    // ignored.
    const QList<int> selfSigned{QSslError::SelfSignedCertificate, QSslError::HostNameMismatch};
    QTest::newRow("first sight") << 0 << selfSigned << false << int(Ask);
    QTest::newRow("pinned") << 1 << selfSigned << false << int(Accept);
    QTest::newRow("pinned, untrusted") << 1 << QList<int>{QSslError::CertificateUntrusted} << false
                                       << int(Accept);
    // The same errors as in the row above the last, but the pin now belongs to B, which turns
    // Accept into RefuseChanged.
    QTest::newRow("another pinned") << 2 << selfSigned << false << int(RefuseChanged);
    // Expiry outweighs a matching pin.
    QTest::newRow("expired") << 1 << QList<int>{QSslError::SelfSignedCertificate,
                                                QSslError::CertificateExpired}
                             << false << int(Refuse);
    QTest::newRow("unknown issuer") << 0
                                    << QList<int>{QSslError::UnableToGetLocalIssuerCertificate}
                                    << false << int(Refuse);
    // The pin vouches for A only, so an error about B is not covered by it, even of a kind that is
    // tolerated for A.
    QTest::newRow("error of another certificate") << 1 << selfSigned << true << int(Refuse);
}

void TestControllerTls::decide()
{
    QFETCH(int, pin);
    QFETCH(QList<int>, errors);
    QFETCH(bool, errorOfB);
    QFETCH(int, decision);
    const QSslCertificate a = m_certificates->selfSignedA().certificate;
    const QSslCertificate b = m_certificates->selfSignedB().certificate;
    QList<QSslError> sslErrors;
    for (int kind : errors)
        sslErrors.append(QSslError(QSslError::SslError(kind), a));
    if (errorOfB)
        sslErrors.append(QSslError(QSslError::SelfSignedCertificate, b));
    // An empty array stands for no pin; 1 gives A's fingerprint, which matches the presented
    // certificate, and 2 gives B's, which does not.
    const QByteArray pinned = pin == 0 ? QByteArray()
            : CertificateTrust::fingerprintOf(pin == 1 ? a : b);
    const CertificateTrust::Result result = CertificateTrust::decide(a, sslErrors, pinned);
    QCOMPARE(int(result.decision), decision);
    // The errors to ignore are handed back in full on Accept and are empty for the other
    // decisions, so a caller that passes them on ignores nothing after a refusal or a question.
    QCOMPARE(result.errorsToIgnore, decision == CertificateTrust::Accept ? sslErrors
                                                                         : QList<QSslError>());
    // A null certificate is refused whatever pin and errors the row supplies.
    QCOMPARE(int(CertificateTrust::decide(QSslCertificate(), sslErrors, pinned).decision),
             int(CertificateTrust::Refuse));
}

void TestControllerTls::settingsKeepThePins()
{
    TemporarySettings temporary;
    const QByteArray fingerprint = m_certificates->selfSignedA().fingerprint();
    // This store is a temporary that is gone at the end of the statement, so the next one can find
    // the pin only in the saved settings.
    SettingsTrustStore(QList<QSslCertificate>{}).pin(Controller, fingerprint);

    const SettingsTrustStore later({m_certificates->authority()});
    QCOMPARE(later.pinnedFingerprint(Controller), fingerprint);
    QVERIFY(later.pinnedFingerprint(QStringLiteral("127.0.0.2")).isEmpty());
    QVERIFY(later.caCertificates().contains(m_certificates->authority()));
    // Reads the settings directly to fix the key, which ends in the address, and the value, which
    // is the fingerprint as hex text. Changing either would leave pins saved earlier unfound.
    const QSettings settings(QStringLiteral("Vantrell"), QStringLiteral("Lumaweave 4"));
    QCOMPARE(settings.value(QStringLiteral("/controller_certificates/127.0.0.1")).toString(),
             QString::fromLatin1(fingerprint.toHex()));
}

void TestControllerTls::credentialsBelongToOneController()
{
    const QByteArray a = m_certificates->selfSignedA().fingerprint();
    const QByteArray b = m_certificates->selfSignedB().fingerprint();
    ControllerCredentialStore store;
    store.remember(QStringLiteral("127.0.0.5"), a, {QStringLiteral("operator"), QStringLiteral("pw")});

    const auto found = store.find(QStringLiteral("127.0.0.5"), a);
    QVERIFY(found);
    QCOMPARE(found->username, QStringLiteral("operator"));
    QCOMPARE(found->password, QStringLiteral("pw"));
    // Another controller: another address, or another certificate there.
    QVERIFY(!store.find(QStringLiteral("127.0.0.6"), a));
    QVERIFY(!store.find(QStringLiteral("127.0.0.5"), b));
    // An empty fingerprint does not match just any entry, so without a known certificate no
    // password is found.
    QVERIFY(!store.find(QStringLiteral("127.0.0.5"), QByteArray()));
    // Forgetting needs the address alone, while finding needs the fingerprint too.
    store.forget(QStringLiteral("127.0.0.5"));
    QVERIFY(!store.find(QStringLiteral("127.0.0.5"), a));
}

QTEST_GUILESS_MAIN(TestControllerTls)
#include "tst_controllertls.moc"
