/*
 * Runs the controller client over TLS against fake HTTPS servers on the loopback address, and
 * compares both what the client reports and what the server received. A test typically builds a
 * Controller, scripts or delays the server's answers, starts one client operation, lets the event
 * loop run until the recorder holds the expected lines, and then reads the server's list of
 * requests. Answers have to be scripted before the operation that asks for them. Rows of a data
 * table get a new server and client each, so zone ids and request counts start afresh; the
 * certificates and the folder for files are shared by the whole run.
 */
#include "ClientRecorder.h"
#include "PatientWaits.h"
#include "FakeControllerServer.h"
#include "TestCertificates.h"
#include "TrustDoubles.h"

#include "controllers/ControllerConstants.h"
#include "controllers/VTLightControlAPI.h"

#include <QSslSocket>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

using Reply = FakeControllerServer::Reply;
// QtTest keeps the cells of a data table by meta-type, so a Reply column in addColumn() and
// QFETCH() needs this declaration. The macro has to stand at global scope, outside the unnamed
// namespace below.
Q_DECLARE_METATYPE(FakeControllerServer::Reply)

namespace {

const QString User = QStringLiteral("operator");
// The umlauts make the encoding visible: "ä" is two bytes in UTF-8 and one in Latin-1, so
// credentials sent in Latin-1 would not match the header that login() expects.
const QString Password = QStringLiteral("pässwörd");
const QHostAddress Localhost(QHostAddress::LocalHost);

// What is not set here keeps the defaults of Reply. Tests add headers, cuts or pacing to the
// result before they script it.
Reply status(int code, const QByteArray &body = {})
{
    Reply reply;
    reply.status = code;
    reply.body = body;
    return reply;
}

// The access manager tries a dropped request again (three times, here):
// a connection dropped for good is dropped every time.
constexpr int EveryTime = 20;

// One scripted drop could be covered up by the access manager's own retry, which would then get
// the server's normal answer. Where the request has to fail for good, this reply is scripted
// EveryTime times.
Reply dropped()
{
    Reply reply;
    reply.drop = true;
    return reply;
}

// A fake controller whose certificate the client's authorities verify, and
// a client for it. The trust store and prompt are doubles: nothing of a
// test reaches the user's settings.
struct Controller {
    // The server has to listen before its port can be given to the client, and the store, the
    // prompt and the recorder are attached before a request goes out. A failed start is kept in
    // started, because a QVERIFY in here would only leave the constructor and not the test; tests
    // check the flag before they start an operation.
    Controller(const TestCertificates &certificates, bool vistro4 = false,
               const QString &password = Password)
        : server(certificates.authorityLeaf()), store({certificates.authority()})
    {
        server.setCredentials(User, Password);
        started = server.start();
        if (vistro4)
            client = std::make_unique<Vistro4API>(Localhost, User, password);
        else
            client = std::make_unique<HalvoAPI>(Localhost, User, password);
        client->setPort(server.port());
        client->setTrustStore(&store);
        client->setTrustPrompt(&prompt);
        recorder = std::make_unique<ClientRecorder>(client.get());
    }

    // Logs in and waits until the shows of every zone have been reported.
    bool login(int zones)
    {
        // The version and the lists come in separate answers, so no single line marks the end of a
        // login. The number of shows lines is a lower bound: login(1) fits one zone with shows,
        // and login(0) a controller without zones, where just the version and zones lines are
        // awaited. The result is false after ten seconds.
        client->authenticate();
        return QTest::qWaitFor([&] { return recorder->starting(QStringLiteral("shows")).size()
                                            >= zones
                                            && !recorder->starting(QStringLiteral("zones"))
                                                        .isEmpty()
                                            && !recorder->starting(QStringLiteral("version"))
                                                        .isEmpty(); },
                               10000);
    }
    // Picks the lines that tell how an upload went and keeps their order. Version, zones and shows
    // lines come from reading the lists again, at moments that depend on the network, and would
    // make an exact comparison unstable.
    QStringList outcomeEvents() const
    {
        QStringList events;
        for (const QString &event : recorder->events) {
            if (event.startsWith(QLatin1String("upload")) || event.startsWith(QLatin1String("log"))
                || event.startsWith(QLatin1String("error")))
                events.append(event);
        }
        return events;
    }

    // Members are destroyed from the last to the first: the recorder, the client, then the prompt,
    // the store and the server. The client was given plain pointers to the store and the prompt,
    // so both must stay declared above it.
    FakeControllerServer server;
    MemoryTrustStore store;
    ScriptedTrustPrompt prompt;
    std::unique_ptr<VTLightControlAPI> client;
    std::unique_ptr<ClientRecorder> recorder;
    bool started = false;
};

} // namespace

// Renaming a test means renaming its table too: QtTest finds a table by the test's name with _data
// appended. Under another name the table would be run as a test of its own, and the real test
// would find none of its columns.
class TestControllerClient : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void login_data();
    void login();
    void versionZonesAndShowsInOrder();
    void singleZoneObjectAsksForNoShows();
    void showsOfAnEarlierRoundAreDropped();
    void failedRepliesAreReportedOnce();
    void upload_data();
    void upload();
    void uploadFailures_data();
    void uploadFailures();
    void emptyMapPathSendsNothing();
    void abortUpload_data();
    void abortUpload();
    void multipartFileNameCannotBreakTheHeader();
    void format_data();
    void format();
    void download_data();
    void download();
    void downloadStopsAtTheLimit();
    void requestsTimeOut();
    void redirectsAreNotFollowed();
    void clientGoesWithRepliesOpen();
    void manyZonesAreReadAFewAtATime();
    void listsAreCapped_data();
    void listsAreCapped();
    void answersBeyondTheLimitsFail_data();
    void answersBeyondTheLimitsFail();
    void sendingAgainOpensTheFilesAgain_data();
    void sendingAgainOpensTheFilesAgain();
    void downloadIsOnlyA200WithContent_data();
    void downloadIsOnlyA200WithContent();
    void answerUntilTheCloseNeedsACleanClose_data();
    void answerUntilTheCloseNeedsACleanClose();
    void onlyChunkedAloneIsATransferCoding_data();
    void onlyChunkedAloneIsATransferCoding();
    void unaskedAnswerEndsTheConnection_data();
    void unaskedAnswerEndsTheConnection();
    void keptConnectionClosedAsARequestArrives_data();
    void keptConnectionClosedAsARequestArrives();
    void reasonPhraseIsShownEscaped_data();
    void reasonPhraseIsShownEscaped();
    void cutAnswerIsAFailure_data();
    void cutAnswerIsAFailure();

private:
    QString writeFile(const QString &name, const QByteArray &content);

    // Held by pointer so that openssl runs in initTestCase(), where a failure can be reported with
    // its text, and not while the test object is constructed.
    std::unique_ptr<TestCertificates> m_certificates;
    QTemporaryDir m_files;
};

void TestControllerClient::initTestCase()
{
    // A failure in this function makes QtTest skip the other tests, so a missing TLS backend or
    // openssl program shows up as one plain message instead of a failure in each test.
    QVERIFY2(QSslSocket::supportsSsl(), "Qt has no TLS backend");
    m_certificates = std::make_unique<TestCertificates>();
    QVERIFY2(m_certificates->isValid(), qPrintable(m_certificates->error()));
    QVERIFY(m_files.isValid());
}

// Gives the full path, or an empty string when the file cannot be created or is written short. An
// existing file is truncated, so tests may use the same name again. An empty path must not go
// unnoticed into an upload as the map: the client then does nothing at all, see
// emptyMapPathSendsNothing().
QString TestControllerClient::writeFile(const QString &name, const QByteArray &content)
{
    QFile file(m_files.filePath(name));
    if (!file.open(QIODevice::WriteOnly) || file.write(content) != content.size())
        return {};
    return file.fileName();
}

void TestControllerClient::login_data()
{
    QTest::addColumn<bool>("vistro4");
    QTest::addColumn<QString>("password");
    // 0: none, -1: dropped connection, -2: 200 whose body is cut short
    QTest::addColumn<int>("scriptedStatus");
    QTest::addColumn<bool>("accepted");
    // How often the login request reaches the controller, not counting the version read that
    // follows an accepted Vistro4 login. -1 leaves the number unchecked, as it is the access
    // manager that decides how often a dropped request is tried.
    QTest::addColumn<int>("loginRequests");
    QTest::addColumn<int>("errors");

    QTest::newRow("Halvo, 200") << false << Password << 0 << true << 1 << 0;
    QTest::newRow("Vistro4, 200") << true << Password << 0 << true << 1 << 0;
    // The first challenge sends the request once more; the second fails it.
    QTest::newRow("401 twice") << false << QStringLiteral("wrong") << 0 << false << 2 << 1;
    QTest::newRow("Vistro4, 401 twice") << true << QStringLiteral("wrong") << 0 << false << 2 << 1;
    // Qt counts 204 as a success, so the request itself does not fail and no error line is
    // expected; the login is refused all the same, because only a 200 accepts it.
    QTest::newRow("204 is no acceptance") << false << Password << 204 << false << 1 << 0;
    QTest::newRow("500") << false << Password << 500 << false << 1 << 1;
    QTest::newRow("dropped connection") << false << Password << -1 << false << -1 << 1;
    // A cut needs an answer with a body. The Vistro4 login is a GET and has one; the Halvo login
    // is a HEAD, whose answer carries none.
    QTest::newRow("Vistro4, answer cut short") << true << Password << -2 << false << 1 << 1;
}

void TestControllerClient::login()
{
    QFETCH(bool, vistro4);
    QFETCH(QString, password);
    QFETCH(int, scriptedStatus);
    QFETCH(bool, accepted);
    QFETCH(int, loginRequests);
    QFETCH(int, errors);
    Controller controller(*m_certificates, vistro4, password);
    QVERIFY(controller.started);
    const QByteArray method = vistro4 ? "GET" : "HEAD";
    const QByteArray path = vistro4 ? "/api/v1/about" : "/api/v1";
    if (scriptedStatus > 0)
        controller.server.script(method, path, status(scriptedStatus));
    else if (scriptedStatus == -1)
        controller.server.script(method, path, dropped(), EveryTime);
    // The JSON text is longer than ten bytes, so the client gets a good head with status 200 and
    // then an end in the middle of the body. A login judged by the status alone would be accepted
    // here.
    if (scriptedStatus == -2) {
        Reply cut = status(200, R"({"machine_id":"HV-0042","version":"2.4.0"})");
        cut.bodyCutAfter = 10;
        controller.server.script(method, path, cut);
    }

    controller.client->authenticate();
    QTRY_COMPARE(controller.recorder->starting(QStringLiteral("authenticated")).size(), 1);
    QCOMPARE(controller.recorder->starting(QStringLiteral("authenticated")).first(),
             accepted ? QStringLiteral("authenticated true") : QStringLiteral("authenticated false"));
    QCOMPARE(controller.recorder->starting(QStringLiteral("error")).size(), errors);

    const QList<FakeControllerServer::Request> requests = controller.server.requests();
    QVERIFY(!requests.isEmpty());
    QCOMPARE(requests.first().method, method);
    QCOMPARE(requests.first().path, path);
    // Basic credentials in UTF-8, on every request.
    QCOMPARE(requests.first().header("Authorization"),
             "Basic " + (User + QLatin1Char(':') + password).toUtf8().toBase64());
    if (loginRequests > 0) {
        const auto logins = [&] {
            int count = 0;
            for (const auto &request : controller.server.requests())
                count += request.method == method && request.path == path ? 1 : 0;
            return count;
        };
        // Vistro4 logs in with the request that also reads the version.
        const int expected = loginRequests + (vistro4 && accepted ? 1 : 0);
        // An accepted Vistro4 login expects 1 + 1 = 2 requests, and a refused one 2 + 0. The
        // number is compared once more after 100 ms, so that a surplus request that arrives late
        // still fails the row.
        QTRY_COMPARE(logins(), expected);
        QTest::qWait(100);
        QCOMPARE(logins(), expected);
    }
}

void TestControllerClient::versionZonesAndShowsInOrder()
{
    Controller controller(*m_certificates);
    const int one = controller.server.addZone(QStringLiteral("One"));
    const int two = controller.server.addZone(QStringLiteral("Two"));
    const int three = controller.server.addZone(QStringLiteral("Three"));
    controller.server.addShow(one, QStringLiteral("One a"));
    controller.server.addShow(two, QStringLiteral("Two a"));
    controller.server.addShow(two, QStringLiteral("Two b"));
    controller.server.addShow(three, QStringLiteral("Three a"));
    // The shows replies arrive in the order 2, 3, 1.
    controller.server.holdAnswers("/api/v1/zones/1/shows");
    controller.server.holdAnswers("/api/v1/zones/3/shows");
    QVERIFY(controller.started);

    const ClientRecorder &recorder = *controller.recorder;
    controller.client->authenticate();
    // Zone 2 is the one zone whose answer is not held, so the first shows line must be its own.
    // The other two are let go one at a time, each after its request was seen at the server, which
    // fixes the order of arrival without relying on delays.
    QTRY_COMPARE(recorder.starting(QStringLiteral("shows")).size(), 1);
    QTRY_COMPARE(controller.server.requestsTo("/api/v1/zones/3/shows").size(), 1);
    controller.server.releaseAnswers("/api/v1/zones/3/shows");
    QTRY_COMPARE(recorder.starting(QStringLiteral("shows")).size(), 2);
    QTRY_COMPARE(controller.server.requestsTo("/api/v1/zones/1/shows").size(), 1);
    controller.server.releaseAnswers("/api/v1/zones/1/shows");
    QTRY_COMPARE(recorder.starting(QStringLiteral("shows")).size(), 3);
    QCOMPARE(recorder.events.first(), QStringLiteral("authenticated true"));
    const int version = recorder.indexOf(QStringLiteral("version HV-0042"));
    const int zones = recorder.indexOf(QStringLiteral("zones 3"));
    // Position 0 belongs to the authenticated line, so "above 0" says both that the line exists
    // and that it came after the login was accepted. Version and zones may come in either order.
    QVERIFY(version > 0);
    QVERIFY(zones > 0);
    QVERIFY(recorder.indexOf(QStringLiteral("shows 2")) > zones);
    QCOMPARE(recorder.zoneNames.first(), (QStringList{"One", "Two", "Three"}));
    // The list grows once per zone, in the order the replies arrive.
    QCOMPARE(recorder.showNames,
             (QList<QStringList>{{"Two a", "Two b"},
                                 {"Two a", "Two b", "Three a"},
                                 {"Two a", "Two b", "Three a", "One a"}}));
    QCOMPARE(recorder.starting(QStringLiteral("error")), QStringList());
    // These read the client's own state, which has to agree with what it reported: the parsed
    // version, three zones, and 1 + 2 + 1 = 4 shows.
    QCOMPARE(controller.client->version().nodesUsed(), 412);
    QCOMPARE(controller.client->zones().size(), 3);
    QCOMPARE(controller.client->shows().size(), 4);
}

void TestControllerClient::singleZoneObjectAsksForNoShows()
{
    Controller controller(*m_certificates);
    // The answer is a bare object where the client otherwise gets a list. It counts as one zone,
    // but no shows are requested for it.
    controller.server.script("GET", "/api/v1/zones", status(200, R"({"id":7,"name":"Stage"})"));
    QVERIFY(controller.started);
    controller.client->authenticate();
    QTRY_COMPARE(controller.recorder->starting(QStringLiteral("zones")),
                 QStringList{QStringLiteral("zones 1")});
    // Something that must not happen gives no event to wait for. The pause leaves time for a wrong
    // request to reach the server before the counts are read.
    QTest::qWait(200);
    QCOMPARE(controller.server.requestsTo("/api/v1/zones/7/shows").size(), 0);
    QCOMPARE(controller.recorder->starting(QStringLiteral("shows")), QStringList());
    QVERIFY(controller.client->shows().isEmpty());
}

void TestControllerClient::showsOfAnEarlierRoundAreDropped()
{
    // An upload asks for the zones again while the shows of the login are
    // still on their way: those must not add to the new list.
    Controller controller(*m_certificates);
    const int zone = controller.server.addZone(QStringLiteral("Hall"));
    controller.server.addShow(zone, QStringLiteral("Evening"));
    controller.server.addShow(zone, QStringLiteral("Morning"));
    // Half a second keeps the login's shows answer under way long enough for the upload to finish
    // and start a second round of reading.
    controller.server.setDelay("/api/v1/zones/1/shows", 500);
    QVERIFY(controller.started);
    controller.client->authenticate();
    QTRY_COMPARE(controller.recorder->starting(QStringLiteral("zones")).size(), 1);
    controller.client->handleUploadToController(writeFile(QStringLiteral("Round.map"), "<map/>"),
                                                QString(), QStringLiteral("Lobby"), 0, QString());
    QTRY_COMPARE(controller.recorder->starting(QStringLiteral("zones")).size(), 2);
    // Two requests for the same shows prove that both rounds were really open together; without
    // this the test could pass with the first answer already dealt with.
    QTRY_COMPARE(controller.server.requestsTo("/api/v1/zones/1/shows").size(), 2);
    QTRY_VERIFY(!controller.recorder->starting(QStringLiteral("shows")).isEmpty());
    // The wait is longer than the delay of either answer, so both have arrived. The zone holds two
    // shows: had the first round been added to the second, a list of four would have been
    // reported.
    QTest::qWait(1200);
    for (const QStringList &shows : controller.recorder->showNames)
        QVERIFY2(shows.size() <= 2, qPrintable(shows.join(QLatin1Char(','))));
    QCOMPARE(controller.client->shows().size(), 2);
}

void TestControllerClient::failedRepliesAreReportedOnce()
{
    Controller controller(*m_certificates);
    // The two reads that follow the login fail in different ways, one by its status and one by its
    // connection, and each should give one error line.
    controller.server.script("GET", "/api/v1/about", status(500));
    controller.server.script("GET", "/api/v1/zones", dropped(), EveryTime);
    QVERIFY(controller.started);
    controller.client->authenticate();
    QTRY_COMPARE(controller.recorder->starting(QStringLiteral("error")).size(), 2);
    QTest::qWait(200);
    const QStringList errors = controller.recorder->starting(QStringLiteral("error"));
    QCOMPARE(errors.size(), 2);
    // The number after "error" is Qt's own code: an HTTP 500 is reported as InternalServerError,
    // which is 401 and not to be confused with the HTTP status 401. Filtering by the path shows
    // that the about request is behind exactly one of the two errors.
    QCOMPARE(errors.filter(QRegularExpression(QStringLiteral("^error %1 .*/api/v1/about")
                                                      .arg(int(QNetworkReply::InternalServerError))))
                     .size(),
             1);
    // Neither a version nor zones (nor shows) were reported.
    QCOMPARE(controller.recorder->starting(QStringLiteral("version")), QStringList());
    QCOMPARE(controller.recorder->starting(QStringLiteral("zones")), QStringList());
    QCOMPARE(controller.recorder->starting(QStringLiteral("shows")), QStringList());
}

void TestControllerClient::upload_data()
{
    QTest::addColumn<int>("zoneId");
    QTest::addColumn<QString>("zoneName");
    QTest::addColumn<QByteArray>("method");
    QTest::addColumn<QByteArray>("path");
    QTest::addColumn<QByteArray>("nameBytes");
    QTest::addColumn<QByteArray>("showPath");

    // A new zone: the controller makes zone 6 (five exist).
    QTest::newRow("zone 0: a new zone") << 0 << "Lobby" << QByteArray("POST")
                                        << QByteArray("/api/v1/zones") << QByteArray("Lobby")
                                        << QByteArray("/api/v1/zones/6/shows");
    // The reply to zone 5 names zone 2: the show goes there.
    QTest::newRow("zone 5: replaced") << 5 << "Five" << QByteArray("PUT")
                                      << QByteArray("/api/v1/zones/5") << QByteArray("Five")
                                      << QByteArray("/api/v1/zones/2/shows");
    // The name part is Latin-1 (names it cannot hold are refused, see
    // uploadFailures).
    QTest::newRow("name in Latin-1") << 0 << QString::fromUtf8("Bühne") << QByteArray("POST")
                                     << QByteArray("/api/v1/zones") << QByteArray("B\xFChne")
                                     << QByteArray("/api/v1/zones/6/shows");
}

void TestControllerClient::upload()
{
    QFETCH(int, zoneId);
    QFETCH(QString, zoneName);
    QFETCH(QByteArray, method);
    QFETCH(QByteArray, path);
    QFETCH(QByteArray, nameBytes);
    QFETCH(QByteArray, showPath);
    Controller controller(*m_certificates);
    // The zones get the ids 1 to 5, which is why the table expects a newly made zone under
    // /api/v1/zones/6.
    for (int i = 1; i <= 5; ++i)
        controller.server.addZone(QStringLiteral("Zone %1").arg(i));
    if (zoneId == 5)
        controller.server.script("PUT", "/api/v1/zones/5", status(200, R"({"id":2,"name":"Two"})"));
    QVERIFY(controller.started);
    const QString map = writeFile(QStringLiteral("Hall.map"), "<map>hall</map>");
    const QString show = writeFile(QStringLiteral("Evening.sho"), "<show>evening</show>");

    controller.client->handleUploadToController(map, show, zoneName, zoneId,
                                                QStringLiteral("Evening"));
    QTRY_COMPARE(controller.recorder->starting(QStringLiteral("upload")).size(), 1);
    QCOMPARE(controller.recorder->starting(QStringLiteral("upload")).first(),
             QStringLiteral("upload true"));

    const auto requests = controller.server.requests();
    // No login comes before the upload, so the map request is the first on the server's list.
    QVERIFY(requests.size() >= 2);
    const FakeControllerServer::Request &mapRequest = requests.at(0);
    QCOMPARE(mapRequest.method, method);
    QCOMPARE(mapRequest.path, path);
    QVERIFY(mapRequest.header("Content-Type").startsWith("multipart/form-data; boundary="));
    QCOMPARE(mapRequest.parts.size(), 2);
    // The complete header list of the part is compared, so a header added by Qt or by the client
    // fails the test just as a changed value does.
    QCOMPARE(mapRequest.parts.at(0).headers,
             (HttpHeaders{{"Content-Type", "text/plain"},
                          {"Content-Disposition", R"(form-data; name="name")"}}));
    // For "Bühne" this is five bytes with FC for the umlaut; in UTF-8 it would be six.
    QCOMPARE(mapRequest.parts.at(0).body, nameBytes);
    QCOMPARE(mapRequest.parts.at(1).headers,
             (HttpHeaders{{"Content-Type", "file"},
                          {"Content-Disposition", R"(form-data; name="map"; filename="Hall.map")"}}));
    QCOMPARE(mapRequest.parts.at(1).body, QByteArray("<map>hall</map>"));

    QList<FakeControllerServer::Request> showUploads;
    // The client also reads the shows with a GET on this same path once the upload is done. Those
    // requests carry no parts and must not be counted as uploads.
    for (const auto &request : controller.server.requestsTo(showPath)) {
        if (request.method == "POST")
            showUploads.append(request);
    }
    QCOMPARE(showUploads.size(), 1);
    const FakeControllerServer::Request &showRequest = showUploads.first();
    QCOMPARE(showRequest.parts.size(), 2);
    QCOMPARE(showRequest.parts.at(0).body, QByteArray("Evening"));
    QCOMPARE(showRequest.parts.at(1).header("Content-Type"), QByteArray("file"));
    QCOMPARE(showRequest.parts.at(1).header("Content-Disposition"),
             QByteArray(R"(form-data; name="show"; filename="Evening.sho")"));
    QCOMPARE(showRequest.parts.at(1).body, QByteArray("<show>evening</show>"));

    // Success only once the show has arrived too; the zones are read again.
    const QStringList events = controller.outcomeEvents();
    // Exactly three lines, in this order: the zone, the show, the outcome. A success reported
    // after the map alone would move "upload true" up by one.
    QCOMPARE(events.size(), 3);
    QVERIFY(events.at(0).startsWith(QLatin1String("log Uploaded zone: ")));
    QCOMPARE(events.at(1), QStringLiteral("log Uploaded show: Evening"));
    QCOMPARE(events.at(2), QStringLiteral("upload true"));
    QTRY_VERIFY(!controller.server.requestsTo("/api/v1/zones").isEmpty());
    QCOMPARE(controller.server.requestsTo("/api/v1/zones").last().method, QByteArray("GET"));
}

void TestControllerClient::uploadFailures_data()
{
    QTest::addColumn<bool>("mapReadable");
    QTest::addColumn<bool>("showReadable");
    QTest::addColumn<QByteArray>("scriptedPath");
    QTest::addColumn<int>("scriptedStatus"); // -1: dropped connection
    QTest::addColumn<QByteArray>("scriptedBody");
    // -1 leaves the number unchecked: a dropped request is tried again an unknown number of times,
    // and a failing show follows a map request.
    QTest::addColumn<int>("requests");
    QTest::addColumn<QString>("logLine"); // the one line that says why; empty: an error line
    QTest::addColumn<QString>("zoneName");
    QTest::addColumn<QString>("showName");

    const QByteArray zones("/api/v1/zones");
    const QByteArray shows("/api/v1/zones/1/shows");
    const QString lobby = QStringLiteral("Lobby");
    const QString evening = QStringLiteral("Evening");
    QTest::newRow("map unreadable")
            << false << true << QByteArray() << 0 << QByteArray() << 0
            << "Upload failed: cannot open %1/missing.map: No such file or directory" << lobby
            << evening;
    // No request at all is expected although the map is readable: an unreadable show has to stop
    // the upload before the map replaces or adds something on the controller.
    QTest::newRow("show unreadable")
            << true << false << QByteArray() << 0 << QByteArray() << 0
            << "Upload failed: cannot open %1/missing.sho: No such file or directory" << lobby
            << evening;
    QTest::newRow("map 500") << true << true << zones << 500 << QByteArray() << 1 << QString()
                             << lobby << evening;
    QTest::newRow("map dropped") << true << true << zones << -1 << QByteArray() << -1 << QString()
                                 << lobby << evening;
    // An answer of 200 is not enough: without an id from the body there is no zone the show could
    // be sent to. This row and the next two cover an empty object, an empty list and an object
    // without an id.
    QTest::newRow("map 200 without zone") << true << true << zones << 200 << QByteArray("{}") << 1
                                          << "Upload failed: the controller named no zone"
                                          << lobby << evening;
    QTest::newRow("map 200 with an empty list") << true << true << zones << 200 << QByteArray("[]")
                                                << 1 << "Upload failed: the controller named no zone"
                                                << lobby << evening;
    QTest::newRow("map 200 with a zone of id 0")
            << true << true << zones << 200 << QByteArray(R"({"name":"Lobby"})") << 1
            << "Upload failed: the controller named no zone" << lobby << evening;
    QTest::newRow("show 500") << true << true << shows << 500 << QByteArray() << -1 << QString()
                              << lobby << evening;
    QTest::newRow("show 200 without show") << true << true << shows << 200 << QByteArray("{}")
                                           << -1 << "Upload failed: the controller named no show"
                                           << lobby << evening;
    QTest::newRow("show dropped") << true << true << shows << -1 << QByteArray() << -1 << QString()
                                  << lobby << evening;
    // Names the name part cannot carry as they are: nothing is sent.
    const QString notSent = QStringLiteral(
            "Upload failed: the %1 name \u201C%2\u201D cannot be sent: %1 names can only use "
            "Western European letters, digits and punctuation");
    // The text is built from the kind, which stands in it twice, and the name. The umlaut alone
    // would fit into Latin-1, as the upload test shows; it is the two Japanese characters that
    // stop this name.
    QTest::newRow("zone name beyond Latin-1")
            << true << true << QByteArray() << 0 << QByteArray() << 0
            << notSent.arg(QStringLiteral("zone"), QStringLiteral("B\u00FChne \u65E5\u672C"))
            << QStringLiteral("B\u00FChne \u65E5\u672C") << evening;
    // The line feed is shown as the escape \x0A, and the 2 after it is the last character of the
    // name, not a part of the escape.
    QTest::newRow("zone name with a line feed")
            << true << true << QByteArray() << 0 << QByteArray() << 0
            << notSent.arg(QStringLiteral("zone"), QStringLiteral("Lobby\\x0A2"))
            << QStringLiteral("Lobby\n2") << evening;
    QTest::newRow("show name beyond Latin-1")
            << true << true << QByteArray() << 0 << QByteArray() << 0
            << notSent.arg(QStringLiteral("show"), QStringLiteral("Abend \u591C"))
            << lobby << QStringLiteral("Abend \u591C");
}

void TestControllerClient::uploadFailures()
{
    QFETCH(bool, mapReadable);
    QFETCH(bool, showReadable);
    QFETCH(QByteArray, scriptedPath);
    QFETCH(int, scriptedStatus);
    QFETCH(QByteArray, scriptedBody);
    QFETCH(int, requests);
    QFETCH(QString, logLine);
    QFETCH(QString, zoneName);
    QFETCH(QString, showName);
    Controller controller(*m_certificates);
    // Rows without a path let the client fail on its own. A drop is repeated to outlast the
    // retries, while a status is answered once, after which the server would answer as usual.
    if (!scriptedPath.isEmpty())
        controller.server.script("POST", scriptedPath,
                                 scriptedStatus < 0 ? dropped() : status(scriptedStatus, scriptedBody),
                                 scriptedStatus < 0 ? EveryTime : 1);
    QVERIFY(controller.started);
    const QString map = mapReadable ? writeFile(QStringLiteral("Hall.map"), "<map/>")
                                    : m_files.filePath(QStringLiteral("missing.map"));
    const QString show = showReadable ? writeFile(QStringLiteral("Evening.sho"), "<show/>")
                                      : m_files.filePath(QStringLiteral("missing.sho"));

    controller.client->handleUploadToController(map, show, zoneName, 0, showName);
    QTRY_COMPARE(controller.recorder->starting(QStringLiteral("upload")).size(), 1);
    // Leaves time for a second outcome or a second reason to show up, so that the counts below
    // mean "once" and not "once so far".
    QTest::qWait(200);
    // One outcome, a failure, and one line that says why.
    QCOMPARE(controller.recorder->starting(QStringLiteral("upload")),
             QStringList{QStringLiteral("upload false")});
    // The reason may come as an error line, for a failed request, or as a log line, for something
    // the client found out itself. Both kinds are put together so that a failure told twice is
    // caught whichever way it was told.
    QStringList reasons = controller.recorder->starting(QStringLiteral("error"));
    for (const QString &line : controller.recorder->starting(QStringLiteral("log Upload failed")))
        reasons.append(line);
    QCOMPARE(reasons.size(), 1);
    // The rows for missing files hold %1 where the temporary folder belongs, since its path is not
    // fixed; it is filled in here.
    if (!logLine.isEmpty())
        QCOMPARE(reasons.first(), QStringLiteral("log ") + logLine.arg(m_files.path()));
    if (requests >= 0)
        QCOMPARE(controller.server.requests().size(), requests);
    // When the show is what fails, the map has already made the zone, and the log has to say so.
    // The fake starts without zones, so that zone has the id 1. In the other rows no show may have
    // been sent there.
    if (scriptedPath.endsWith("/shows"))
        QVERIFY(controller.recorder->indexOf(QStringLiteral("log Uploaded zone: Lobby")) >= 0);
    else
        QCOMPARE(controller.server.requestsTo("/api/v1/zones/1/shows").size(), 0);
}

void TestControllerClient::emptyMapPathSendsNothing()
{
    Controller controller(*m_certificates);
    QVERIFY(controller.started);
    controller.client->handleUploadToController(QString(),
                                                writeFile(QStringLiteral("Evening.sho"), "<show/>"),
                                                QStringLiteral("Lobby"), 0, QStringLiteral("Evening"));
    QTest::qWait(200);
    // No connection and no line, not even "upload false": the call is ignored and not treated as a
    // failed upload.
    QCOMPARE(controller.server.connectionCount(), 0);
    QCOMPARE(controller.recorder->events, QStringList());
}

void TestControllerClient::abortUpload_data()
{
    QTest::addColumn<QByteArray>("heldPath"); // the request the controller sits on; empty: none
    QTest::addColumn<QStringList>("outcome");

    const QString cancelled = QStringLiteral("error %1 The upload was cancelled")
                                      .arg(int(QNetworkReply::OperationCanceledError));
    QTest::newRow("during the map") << QByteArray("/api/v1/zones")
                                    << QStringList{cancelled, QStringLiteral("upload false")};
    // The map is in the zone by then; the show never follows.
    QTest::newRow("during the show")
            << QByteArray("/api/v1/zones/1/shows")
            << QStringList{QStringLiteral("log Uploaded zone: Lobby"), cancelled,
                           QStringLiteral("upload false")};
    // An abort without an upload must stay silent. An "upload false" here would report an upload
    // that was never started.
    QTest::newRow("nothing under way") << QByteArray() << QStringList();
}

void TestControllerClient::abortUpload()
{
    QFETCH(QByteArray, heldPath);
    QFETCH(QStringList, outcome);
    Controller controller(*m_certificates);
    QVERIFY(controller.started);
    if (heldPath.isEmpty()) {
        controller.client->abortUpload();
        QTest::qWait(100);
        QCOMPARE(controller.recorder->events, QStringList());
        return;
    }
    // Three seconds keep the answer away until the abort has been made and the quiet time after it
    // has been watched.
    controller.server.setDelay(heldPath, 3000);
    controller.client->handleUploadToController(writeFile(QStringLiteral("Hall.map"), "<map/>"),
                                                writeFile(QStringLiteral("Evening.sho"), "<show/>"),
                                                QStringLiteral("Lobby"), 0, QStringLiteral("Evening"));
    const auto held = [&] {
        // The method is checked because reading lists uses GET on the same paths; only a POST
        // shows that the upload has reached this stage.
        for (const auto &request : controller.server.requestsTo(heldPath)) {
            if (request.method == "POST")
                return true;
        }
        return false;
    };
    QTRY_VERIFY(held());
    controller.client->abortUpload();
    // Compared without letting the event loop run in between: the cancellation and the outcome
    // have to be reported before abortUpload() returns.
    QCOMPARE(controller.outcomeEvents(), outcome);
    // Nothing of the upload goes out any more, and nothing more is reported.
    const int sent = int(controller.server.requests().size());
    QTest::qWait(300);
    QCOMPARE(controller.outcomeEvents(), outcome);
    for (const auto &request : controller.server.requests().mid(sent))
        QCOMPARE(request.method, QByteArray("GET"));
}

void TestControllerClient::multipartFileNameCannotBreakTheHeader()
{
    Controller controller(*m_certificates);
    QVERIFY(controller.started);
    // The name holds what could end a quoted value, begin another parameter and begin another
    // header line. The check below matters because a file system may refuse such a name, and
    // writeFile() then gives an empty path.
    const QString map = writeFile(QStringLiteral("Hall\"; name=\"x\r\nX-Injected: 1\r\n.map"), "<map/>");
    QVERIFY(!map.isEmpty());
    controller.client->handleUploadToController(map, QString(), QStringLiteral("Lobby"), 0,
                                                QString());
    QTRY_COMPARE(controller.recorder->starting(QStringLiteral("upload")).size(), 1);
    const auto request = controller.server.requests().first();
    QCOMPARE(request.parts.size(), 2);
    // Two headers and no third: the line breaks did not turn part of the name into a header of its
    // own.
    QCOMPARE(request.parts.at(1).headers.size(), 2);
    // The quote, carriage return and line feed arrive as %22, %0D and %0A, while other characters
    // such as the semicolon stay as they are, since inside the quotes they end nothing.
    QCOMPARE(request.parts.at(1).header("Content-Disposition"),
             QByteArray(R"(form-data; name="map"; filename="Hall%22; name=%22x%0D%0AX-Injected: 1%0D%0A.map")"));
    QVERIFY(request.parts.at(1).header("X-Injected").isEmpty());
}

void TestControllerClient::format_data()
{
    QTest::addColumn<int>("scriptedStatus");
    // The beginnings of the lines that follow the format request, in order. The number after
    // "error" is Qt's code: a 204 is no failure to Qt and gives 0, while an HTTP 500 gives 401.
    QTest::addColumn<QStringList>("events");
    QTest::newRow("200") << 200 << QStringList{"formatted true", "shows 0", "zones 0"};
    // A status of success that is not 200 is a failure, reported once.
    QTest::newRow("204") << 204 << QStringList{"formatted false", "error 0 Unknown error"};
    QTest::newRow("500") << 500 << QStringList{"error 401", "formatted false"};
}

void TestControllerClient::format()
{
    QFETCH(int, scriptedStatus);
    QFETCH(QStringList, events);
    Controller controller(*m_certificates);
    controller.server.addShow(controller.server.addZone(QStringLiteral("Hall")),
                              QStringLiteral("Evening"));
    QVERIFY(controller.started);
    // The lists have to be filled first, one zone and one show. On empty lists neither the
    // clearing after a success nor the keeping after a failure could be seen.
    QVERIFY(controller.login(1));
    if (scriptedStatus != 200)
        controller.server.script("POST", "/api/v1/system/format", status(scriptedStatus));
    // Marks where the login's lines end, so that only what the format caused is compared.
    const int before = controller.recorder->events.size();

    controller.client->handleFormatController();
    QTRY_VERIFY(!controller.recorder->starting(QStringLiteral("formatted")).isEmpty());
    QTest::qWait(100);
    const QStringList after = controller.recorder->events.mid(before);
    QCOMPARE(after.size(), events.size());
    for (int i = 0; i < events.size(); ++i)
        QVERIFY2(after.at(i).startsWith(events.at(i)), qPrintable(after.join(QLatin1Char('|'))));
    const auto request = controller.server.requestsTo("/api/v1/system/format").first();
    QCOMPARE(request.method, QByteArray("POST"));
    QVERIFY(request.header("Content-Type").startsWith("multipart/form-data"));
    // The request announces multipart content but holds no part.
    QVERIFY(request.parts.isEmpty());
    // A failed format keeps what was read.
    QCOMPARE(controller.client->zones().size(), scriptedStatus == 200 ? 0 : 1);
    QCOMPARE(controller.client->shows().size(), scriptedStatus == 200 ? 0 : 1);
}

void TestControllerClient::download_data()
{
    QTest::addColumn<QByteArray>("disposition");
    QTest::addColumn<QString>("name");
    QTest::newRow("quoted name") << QByteArray(R"(attachment; filename="Show files.zip")")
                                 << "Show files.zip";
    QTest::newRow("no header") << QByteArray() << "Map_and_Show_files.zip";
    // The folders and the leading dot are taken off and the ending is added, so "../../.bashrc"
    // becomes "bashrc.zip" and can neither leave the chosen folder nor name a hidden file.
    QTest::newRow("path in the name") << QByteArray(R"(attachment; filename="../../.bashrc")")
                                      << "bashrc.zip";
}

void TestControllerClient::download()
{
    QFETCH(QByteArray, disposition);
    QFETCH(QString, name);
    Controller controller(*m_certificates);
    // Four signature bytes and 3000 letters, so the expected line ends in 3004.
    const QByteArray content = QByteArray("PK\x03\x04", 4) + QByteArray(3000, 'z');
    controller.server.setDownload(content, disposition);
    QVERIFY(controller.started);
    controller.client->downloadContent();
    QTRY_COMPARE(controller.recorder->events,
                 QStringList{QStringLiteral("download %1 %2").arg(name).arg(content.size())});
    QCOMPARE(controller.recorder->downloaded, content);
    QCOMPARE(controller.server.requests().first().path, QByteArray("/api/v2/content/download"));
}

void TestControllerClient::downloadStopsAtTheLimit()
{
    Controller controller(*m_certificates);
    // 65,536 bytes against a limit of 1000. The client must give up with an error instead of
    // handing over the part it has read, and it must say so once.
    controller.server.setDownload(QByteArray(64 * 1024, 'z'), QByteArray());
    QVERIFY(controller.started);
    controller.client->setDownloadLimit(1000);
    controller.client->downloadContent();
    QTRY_COMPARE(controller.recorder->events,
                 QStringList{QStringLiteral("error %1 The download is larger than 1000 bytes")
                                     .arg(int(QNetworkReply::UnknownContentError))});
    QTest::qWait(100);
    QCOMPARE(controller.recorder->events.size(), 1);
}

void TestControllerClient::requestsTimeOut()
{
    Controller controller(*m_certificates);
    // The delay is on the login path itself. The time-out gives the error line first and then the
    // refused login, both of which are compared in that order.
    controller.server.setDelay("/api/v1", 5000);
    QVERIFY(controller.started);
    // The server answers after 5 s, well before the default time-out: only
    // the time-out set here ends the request with this error.
    controller.client->setRequestTimeout(300);
    controller.client->authenticate();
    QTRY_COMPARE(controller.recorder->events,
                 (QStringList{QStringLiteral("error %1 The controller did not answer in time")
                                      .arg(int(QNetworkReply::TimeoutError)),
                              QStringLiteral("authenticated false")}));
}

void TestControllerClient::redirectsAreNotFollowed()
{
    // A second server with a certificate the client would accept, so that a followed redirect
    // would succeed and be visible as a connection there.
    FakeControllerServer elsewhere(m_certificates->authorityLeaf());
    QVERIFY(elsewhere.start());
    Controller controller(*m_certificates);
    Reply redirect = status(302);
    redirect.headers.append({"Location", QStringLiteral("https://127.0.0.1:%1/api/v1")
                                                 .arg(elsewhere.port()).toLatin1()});
    controller.server.script("HEAD", "/api/v1", redirect);
    QVERIFY(controller.started);
    controller.client->authenticate();
    // A 302 is a refused login and not an error: no error line is expected, and the new address is
    // not tried.
    QTRY_COMPARE(controller.recorder->events, QStringList{QStringLiteral("authenticated false")});
    QTest::qWait(200);
    QCOMPARE(elsewhere.connectionCount(), 0);
    QCOMPARE(controller.server.requests().size(), 1);
}

void TestControllerClient::clientGoesWithRepliesOpen()
{
    // The page replaces the client at every login, answers or not.
    Controller controller(*m_certificates);
    controller.server.setDelay("/api/v1/zones", 300);
    controller.server.setDelay("/api/v1/about", 300);
    QVERIFY(controller.started);
    controller.client->authenticate();
    QTRY_COMPARE(controller.server.requestsTo("/api/v1/zones").size(), 1);
    // Destroys the client with two answers outstanding. The wait below goes past their delay of
    // 300 ms, so an answer delivered to the destroyed client would show as a crash or as a further
    // line in the recorder, which outlives the client here.
    controller.client.reset();
    QTest::qWait(500);
    QCOMPARE(controller.recorder->events, QStringList{QStringLiteral("authenticated true")});
}

void TestControllerClient::manyZonesAreReadAFewAtATime()
{
    // Every zone's shows answer takes a while: sent all at once, the last
    // ones would wait for the first far beyond the time-out.
    constexpr int Zones = 60;
    Controller controller(*m_certificates);
    for (int i = 1; i <= Zones; ++i)
        controller.server.addShow(controller.server.addZone(QStringLiteral("Zone %1").arg(i)),
                                  QStringLiteral("Show %1").arg(i));
    // Sixty delays of 300 ms add up to 18 s, against the time-out of 1.5 s set below. A request
    // whose time-out ran while it waited for its turn would fail, so the client has to hold
    // requests back itself.
    controller.server.setDelay("/api/v1/zones/*", 300);
    QVERIFY(controller.started);
    controller.client->setRequestTimeout(1500);

    controller.client->authenticate();
    QTRY_COMPARE_WITH_TIMEOUT(controller.recorder->starting(QStringLiteral("shows")).size(), Zones,
                              60000);
    QCOMPARE(controller.recorder->starting(QStringLiteral("error")), QStringList());
    QCOMPARE(controller.client->shows().size(), Zones);
    // The server's count of requests open at once is the direct check; the missing errors alone
    // could be luck on a fast machine.
    QVERIFY2(controller.server.mostOpenRequests() <= ControllerConstants::ConcurrentRequests,
             qPrintable(QString::number(controller.server.mostOpenRequests())));
}

void TestControllerClient::listsAreCapped_data()
{
    QTest::addColumn<int>("zones");
    QTest::addColumn<int>("showsPerZone");
    QTest::addColumn<int>("zonesTaken");
    QTest::addColumn<QStringList>("logLines");

    // Eight zones with one show each: five zones are taken, and their 5 x 1 shows just fit the
    // limit, so only the zones are logged as cut.
    QTest::newRow("zones beyond the limit")
            << 8 << 1 << 5
            << QStringList{"log The controller lists 8 zones; only the first 5 are read"};
    // Three zones with four shows are twelve shows; five are kept. The zones are within the limit,
    // so the single line concerns the shows and comes once, although more than one answer may go
    // beyond it.
    QTest::newRow("shows beyond the limit")
            << 3 << 4 << 3
            << QStringList{"log The controller lists more than 5 shows; the rest are not read"};
    QTest::newRow("within the limits") << 5 << 1 << 5 << QStringList();
}

void TestControllerClient::listsAreCapped()
{
    QFETCH(int, zones);
    QFETCH(int, showsPerZone);
    QFETCH(int, zonesTaken);
    QFETCH(QStringList, logLines);
    constexpr int Limit = 5;
    Controller controller(*m_certificates);
    for (int zone = 1; zone <= zones; ++zone) {
        const int id = controller.server.addZone(QStringLiteral("Zone %1").arg(zone));
        for (int show = 1; show <= showsPerZone; ++show)
            controller.server.addShow(id, QStringLiteral("Show %1.%2").arg(zone).arg(show));
    }
    QVERIFY(controller.started);
    controller.client->setListLimit(Limit);

    controller.client->authenticate();
    // Waits for the total, then looks again after a pause: shows from answers still on their way
    // must not push the list over the limit.
    QTRY_COMPARE(controller.client->shows().size(), qMin(Limit, zonesTaken * showsPerZone));
    QTest::qWait(200);
    QCOMPARE(controller.recorder->starting(QStringLiteral("zones")),
             QStringList{QStringLiteral("zones %1").arg(zonesTaken)});
    QCOMPARE(controller.client->shows().size(), qMin(Limit, zonesTaken * showsPerZone));
    QCOMPARE(controller.recorder->starting(QStringLiteral("log")), logLines);
    QCOMPARE(controller.recorder->starting(QStringLiteral("error")), QStringList());
    // The shows of zones beyond the limit are never asked for.
    for (int zone = zonesTaken + 1; zone <= zones; ++zone)
        QCOMPARE(controller.server.requestsTo(QStringLiteral("/api/v1/zones/%1/shows")
                                                      .arg(zone)
                                                      .toLatin1())
                         .size(),
                 0);
}

void TestControllerClient::answersBeyondTheLimitsFail_data()
{
    QTest::addColumn<Reply>("zonesReply");
    QTest::addColumn<int>("error");
    QTest::addColumn<QString>("text");

    // 4002 bytes of valid JSON with nothing in it, so it is the size and not the content that
    // makes the answer fail.
    const QByteArray big = "[" + QByteArray(4000, ' ') + "]";
    QTest::newRow("body beyond the limit")
            << status(200, big) << int(QNetworkReply::UnknownContentError)
            << "The controller's answer is larger than 1000 bytes";
    // "c8" is 200 in hexadecimal: twenty chunks of 200 bytes make 4000. With no length in the
    // head, the client can find out only by counting as it reads.
    Reply chunked;
    chunked.raw = "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n";
    for (int i = 0; i < 20; ++i)
        chunked.raw += "c8\r\n" + QByteArray(200, ' ') + "\r\n";
    chunked.raw += "0\r\n\r\n";
    QTest::newRow("chunked body beyond the limit, no length said")
            << chunked << int(QNetworkReply::UnknownContentError)
            << "The controller's answer is larger than 1000 bytes";
    // The head goes on with header lines of 1012 bytes each, so it passes 65,536 bytes at about
    // the 65th line. The blank line that would end it does not come.
    Reply endless;
    endless.raw = "HTTP/1.1 200 OK\r\n";
    endless.endless = "X-Filler: " + QByteArray(1000, 'a') + "\r\n";
    endless.endlessBytes = 8 * 1024 * 1024;
    QTest::newRow("head without end") << endless << int(QNetworkReply::ProtocolFailure)
                                      << "The controller's answer has a head larger than 65536 bytes";
    // The same without line breaks: the head is one growing line. A limit that is checked only
    // when a line is complete would not stop this one.
    Reply line = endless;
    line.endless = QByteArray(1000, 'b');
    QTest::newRow("header line without end")
            << line << int(QNetworkReply::ProtocolFailure)
            << "The controller's answer has a head larger than 65536 bytes";
    // Never silent for long, never done.
    Reply dribbled = status(200, "[" + QByteArray(500, ' ') + "]");
    // 502 bytes at 50 ms each take about 25 s. The size is under the limit and the pauses are far
    // shorter than the time-out, so only the deadline for the whole request can end it.
    dribbled.dribbleMs = 50;
    QTest::newRow("body a byte at a time") << dribbled << int(QNetworkReply::TimeoutError)
                                           << "The controller did not complete the request in time";
}

void TestControllerClient::answersBeyondTheLimitsFail()
{
    QFETCH(Reply, zonesReply);
    QFETCH(int, error);
    QFETCH(QString, text);
    Controller controller(*m_certificates);
    controller.server.script("GET", "/api/v1/zones", zonesReply);
    QVERIFY(controller.started);
    // The three limits are small enough for each row to meet its own within seconds. The deadline
    // is longer than the time-out, so a slow but steady answer runs into the deadline and not into
    // the time-out.
    controller.client->setReplyLimit(1000);
    controller.client->setRequestTimeout(2000);
    controller.client->setRequestDeadline(3000);

    controller.client->authenticate();
    // The wait is well beyond the three-second deadline, to leave room for a slow machine.
    QTRY_COMPARE_WITH_TIMEOUT(controller.recorder->starting(QStringLiteral("error")).size(), 1,
                              30000);
    QCOMPARE(controller.recorder->starting(QStringLiteral("error")).first(),
             QStringLiteral("error %1 %2").arg(error).arg(text));
    QCOMPARE(controller.recorder->starting(QStringLiteral("zones")), QStringList());
    // The version, read beside the zones, is not held up: it comes, though
    // on a busy machine it may come after the zones' failure.
    QTRY_VERIFY_WITH_TIMEOUT(controller.recorder->indexOf(QStringLiteral("version HV-0042")) > 0, 10000);
}

void TestControllerClient::sendingAgainOpensTheFilesAgain_data()
{
    QTest::addColumn<bool>("afterTrustQuestion");
    QTest::newRow("after the trust question") << true;
    QTest::newRow("after a challenge") << false;
}

namespace {

// Answers yes, having run something first (while the question is open).
class BusyTrustPrompt : public ControllerTrustPrompt
{
public:
    // Left empty where a test has nothing to do during the question; calling an empty
    // std::function would throw, hence the check.
    std::function<void()> whileAsked;
    bool trustNewCertificate(const ControllerCertificate &) override
    {
        if (whileAsked)
            whileAsked();
        return true;
    }
    void showChangedCertificate(const ControllerCertificate &) override {}
};

} // namespace

void TestControllerClient::sendingAgainOpensTheFilesAgain()
{
    // The map goes while the upload waits to be sent again: it must not go
    // out empty and be reported as uploaded.
    QFETCH(bool, afterTrustQuestion);
    // The self-signed certificate is not issued by the authority in the store, so the client has
    // to ask. The leaf verifies, so in the other row the upload is held up by the login challenge
    // alone.
    FakeControllerServer server(afterTrustQuestion ? m_certificates->selfSignedA()
                                                   : m_certificates->authorityLeaf());
    server.addZone(QStringLiteral("Lobby"));
    QVERIFY(server.start());
    MemoryTrustStore store({m_certificates->authority()});
    BusyTrustPrompt prompt;
    HalvoAPI client(Localhost, User, Password);
    client.setPort(server.port());
    client.setTrustStore(&store);
    client.setTrustPrompt(&prompt);
    ClientRecorder recorder(&client);
    const QString map = writeFile(QStringLiteral("Gone.map"), "<map/>");
    const QString show = writeFile(QStringLiteral("Kept.sho"), "<show/>");
    if (afterTrustQuestion) {
        // The prompt runs this before it answers yes, so the map is gone by the time the upload is
        // sent again.
        prompt.whileAsked = [&] { QFile::remove(map); };
    } else {
        // The first POST arrives with the map and gets the 401; the file is removed as soon as the
        // server reports the request. The client then has to open it again to repeat the upload
        // with credentials, and cannot.
        Reply challenge = status(401);
        challenge.headers.append({QByteArray("WWW-Authenticate"), QByteArray(R"(Basic realm="controller")")});
        server.script("POST", "/api/v1/zones", challenge);
        connect(&server, &FakeControllerServer::requestReceived, &server,
                [&] { QFile::remove(map); });
    }
    // Whatever reaches the controller then would be taken.
    server.script("POST", "/api/v1/zones", status(200, R"({"id":1,"name":"Lobby"})"), 2);

    client.handleUploadToController(map, show, QStringLiteral("Lobby"), 0, QStringLiteral("Kept"));
    QTRY_COMPARE(recorder.starting(QStringLiteral("upload")).size(), 1);
    QTest::qWait(200);
    QCOMPARE(recorder.starting(QStringLiteral("upload")), QStringList{QStringLiteral("upload false")});
    QCOMPARE(recorder.starting(QStringLiteral("log")),
             QStringList{QStringLiteral("log Upload failed: cannot open %1: No such file or directory")
                                 .arg(map)});
    // The trust question comes before a request is sent, so the controller sees none. After a
    // challenge it has seen the one it refused, and no second.
    QCOMPARE(server.requestsTo("/api/v1/zones").size(), afterTrustQuestion ? 0 : 1);
    for (const FakeControllerServer::Request &request : server.requests())
        QVERIFY(request.method != "POST" || request.part("map"));
}

void TestControllerClient::downloadIsOnlyA200WithContent_data()
{
    QTest::addColumn<Reply>("reply");
    QTest::addColumn<QString>("error");

    const QString notContent = QStringLiteral("error %1 The controller answered the download with "
                                              "status %2, not with content")
                                       .arg(int(QNetworkReply::UnknownContentError));
    QTest::newRow("204") << status(204) << notContent.arg(204);
    // The first part of a longer file, with status 206. Qt does not treat it as a failure, so a
    // client that looked for errors only would save an incomplete archive.
    Reply partial = status(206, "PK\x03\x04 the first part");
    partial.headers.append({QByteArray("Content-Range"), QByteArray("bytes 0-20/9000")});
    QTest::newRow("206") << partial << notContent.arg(206);
    // Has a body and even a file name, as a real download would; the status alone says that this
    // is not the content.
    Reply moved = status(302, "<html>moved</html>");
    moved.headers.append({QByteArray("Location"), QByteArray("https://127.0.0.1/elsewhere.zip")});
    moved.headers.append(
            {QByteArray("Content-Disposition"), QByteArray(R"(attachment; filename="Content.zip")")});
    QTest::newRow("302") << moved << notContent.arg(302);
    QTest::newRow("304") << status(304) << notContent.arg(304);
    QTest::newRow("200 without content")
            << status(200) << QStringLiteral("error %1 The controller's download holds no content")
                                      .arg(int(QNetworkReply::UnknownContentError));
    // The empty body comes without a length, so the emptiness is known only after the last chunk
    // and cannot be read from the head.
    Reply chunkedEmpty;
    chunkedEmpty.raw = "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n0\r\n\r\n";
    QTest::newRow("200 with an empty chunked body")
            << chunkedEmpty << QStringLiteral("error %1 The controller's download holds no content")
                                       .arg(int(QNetworkReply::UnknownContentError));
}

void TestControllerClient::downloadIsOnlyA200WithContent()
{
    QFETCH(Reply, reply);
    QFETCH(QString, error);
    Controller controller(*m_certificates);
    controller.server.script("GET", "/api/v2/content/download", reply);
    QVERIFY(controller.started);
    // The signal is counted beside the recorder's error line: a failed download has to give
    // exactly one of each.
    QSignalSpy failed(controller.client.get(), &VTLightControlAPI::signalDownloadFailed);
    controller.client->downloadContent();
    QTRY_VERIFY(!controller.recorder->starting(QStringLiteral("error")).isEmpty());
    QTest::qWait(100);
    QCOMPARE(controller.recorder->starting(QStringLiteral("error")), QStringList{error});
    QVERIFY(controller.recorder->downloaded.isEmpty());
    // A failed download, also when a device was given for it: nothing the
    // device did failed.
    QCOMPARE(failed.size(), 1);
    QCOMPARE(controller.recorder->starting(QStringLiteral("download ")), QStringList());
}

void TestControllerClient::answerUntilTheCloseNeedsACleanClose_data()
{
    QTest::addColumn<int>("drop");
    QTest::newRow("close_notify") << int(FakeControllerServer::Drop::CloseNotify);
    QTest::newRow("TCP close") << int(FakeControllerServer::Drop::TcpClose);
    QTest::newRow("TCP reset") << int(FakeControllerServer::Drop::TcpReset);
}

void TestControllerClient::answerUntilTheCloseNeedsACleanClose()
{
    QFETCH(int, drop);
    const bool clean = drop == int(FakeControllerServer::Drop::CloseNotify);
    Controller controller(*m_certificates);
    QVERIFY(controller.started);
    // With neither a length nor chunks, the body lasts until the connection closes. The end of the
    // connection is then the only sign that the answer is complete.
    Reply untilClose;
    untilClose.raw = "HTTP/1.1 200 OK\r\nContent-Type: application/json\r\n\r\n"
                     R"({"machine_id":"HV-0042","version":"2.4.0"})";
    untilClose.dropAfter = untilClose.raw.size();
    untilClose.dropAs = FakeControllerServer::Drop(drop);
    // Scripted twice: once for the plain socket below and once for the client after it.
    controller.server.script("GET", "/api/v1/about", untilClose, 2);

    // On the socket, all of the answer arrives whichever way it ends, and
    // no error but the closed connection is reported: only the TLS close
    // alert tells a clean end from a cut.
    QSslSocket socket;
    // This socket only watches how the connection ends and has not been given the test authority,
    // so checking the certificate would stop it.
    socket.setPeerVerifyMode(QSslSocket::VerifyNone);
    QByteArray received;
    bool closeNotify = false;
    QList<QAbstractSocket::SocketError> errors;
    connect(&socket, &QSslSocket::encrypted, &socket,
            [&] { socket.write("GET /api/v1/about HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n"); });
    connect(&socket, &QSslSocket::readyRead, &socket, [&] { received += socket.readAll(); });
    connect(&socket, &QSslSocket::alertReceived, &socket,
            [&](QSsl::AlertLevel, QSsl::AlertType type, const QString &) {
                closeNotify = closeNotify || type == QSsl::AlertType::CloseNotify;
            });
    connect(&socket, &QSslSocket::errorOccurred, &socket,
            [&](QAbstractSocket::SocketError error) { errors.append(error); });
    socket.connectToHostEncrypted(Localhost.toString(), controller.server.port());
    QTRY_COMPARE(socket.state(), QAbstractSocket::UnconnectedState);
    QCOMPARE(received, untilClose.raw);
    QCOMPARE(closeNotify, clean);
    // A remote close is reported as an error in all three cases, the clean one too. The error code
    // therefore cannot tell them apart, which is why the client has to look for the alert.
    QVERIFY(!errors.isEmpty());
    for (const QAbstractSocket::SocketError error : std::as_const(errors))
        QCOMPARE(error, QAbstractSocket::RemoteHostClosedError);

    // The client takes the answer as whole only after a clean close.
    controller.client->authenticate();
    const QString version = QStringLiteral("version HV-0042");
    const QString cut = QStringLiteral("error %1 The controller closed the connection before its "
                                       "answer was complete")
                                .arg(int(QNetworkReply::RemoteHostClosedError));
    // The same bytes lead to opposite results: after the alert the version is reported, after the
    // other two ends the answer counts as cut and no version is taken from it.
    QTRY_VERIFY(controller.recorder->events.contains(clean ? version : cut));
    QVERIFY(!controller.recorder->events.contains(clean ? cut : version));
}

void TestControllerClient::onlyChunkedAloneIsATransferCoding_data()
{
    QTest::addColumn<QByteArray>("raw");
    QTest::addColumn<QStringList>("events");
    QTest::addColumn<QByteArray>("saved");

    // One chunk of ten bytes ("a" in hexadecimal) and the closing empty chunk; read correctly it
    // gives 0123456789.
    const QByteArray chunkedBody = "a\r\n0123456789\r\n0\r\n\r\n";
    const QString other = QStringLiteral("error %1 The controller's answer has a transfer coding "
                                         "this client does not read: %2")
                                  .arg(int(QNetworkReply::ProtocolFailure));
    QTest::newRow("chunked alone")
            << "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n" + chunkedBody
            << QStringList{"download Map_and_Show_files.zip 10"} << QByteArray("0123456789");
    // Read by its last line and framed by the length, this saved "a\r\n01".
    QTest::newRow("chunked, then identity, then a length")
            << "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\nTransfer-Encoding: identity\r\n"
               "Content-Length: 5\r\n\r\n" + chunkedBody
            << QStringList{other.arg("chunked, identity")} << QByteArray();
    // The length frames this body correctly, and it would save well. It is refused all the same,
    // because a coding other than chunked alone is not accepted.
    QTest::newRow("identity with a length")
            << QByteArray("HTTP/1.1 200 OK\r\nTransfer-Encoding: identity\r\nContent-Length: 10\r\n\r\n"
                          "0123456789")
            << QStringList{other.arg("identity")} << QByteArray();
    // Contains the word chunked without being it, which a search inside the header value would
    // miss.
    QTest::newRow("xchunked with a length")
            << "HTTP/1.1 200 OK\r\nTransfer-Encoding: xchunked\r\nContent-Length: 5\r\n\r\n"
                       + chunkedBody
            << QStringList{other.arg("xchunked")} << QByteArray();
    // Chunked comes last, so the end of the body could be found, but the content would still be in
    // a coding the client does not undo.
    QTest::newRow("gzip, chunked")
            << "HTTP/1.1 200 OK\r\nTransfer-Encoding: gzip, chunked\r\n\r\n" + chunkedBody
            << QStringList{other.arg("gzip, chunked")} << QByteArray();
    QTest::newRow("chunked, gzip")
            << "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked, gzip\r\n\r\n" + chunkedBody
            << QStringList{other.arg("chunked, gzip")} << QByteArray();
    // Transfer codings came with HTTP/1.1, so the same header that is right in the first row is
    // refused here, with a text that names the version.
    QTest::newRow("chunked on HTTP/1.0")
            << "HTTP/1.0 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n" + chunkedBody
            << QStringList{QStringLiteral("error %1 The controller's HTTP/1.0 answer has a transfer "
                                          "coding: chunked")
                                   .arg(int(QNetworkReply::ProtocolFailure))}
            << QByteArray();
    // The controller's codings as they read, whatever bytes they hold, and
    // one left empty named so.
    const QByteArray length = "Content-Length: 10\r\n\r\n0123456789";
    // This row and those after it frame the ten bytes by length. If the odd header were ignored,
    // the download would succeed and save them, so the failure shows that the header was noticed.
    QTest::newRow("coding left empty")
            << "HTTP/1.1 200 OK\r\nTransfer-Encoding: \r\n" + length
            << QStringList{other.arg("(empty)")} << QByteArray();
    QTest::newRow("coding with a bare carriage return")
            << "HTTP/1.1 200 OK\r\nTransfer-Encoding: gzip\rchunked\r\n" + length
            << QStringList{other.arg("gzip\\x0Dchunked")} << QByteArray();
    // The NUL is added as a QByteArray of its own, because inside a string literal it would end
    // the text there.
    QTest::newRow("coding with a NUL")
            << "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked" + QByteArray(1, '\0') + "\r\n"
                       + length
            << QStringList{other.arg("chunked\\x00")} << QByteArray();
    QTest::newRow("coding left empty on HTTP/1.0")
            << "HTTP/1.0 200 OK\r\nTransfer-Encoding:\r\n" + length
            << QStringList{QStringLiteral("error %1 The controller's HTTP/1.0 answer has a transfer "
                                          "coding: (empty)")
                                   .arg(int(QNetworkReply::ProtocolFailure))}
            << QByteArray();
}

void TestControllerClient::onlyChunkedAloneIsATransferCoding()
{
    QFETCH(QByteArray, raw);
    QFETCH(QStringList, events);
    QFETCH(QByteArray, saved);
    Controller controller(*m_certificates);
    Reply download;
    download.raw = raw;
    download.recordBytes = 7; // the head's lines cut across records
    controller.server.script("GET", "/api/v2/content/download", download);
    QVERIFY(controller.started);
    controller.client->downloadContent();
    QTRY_VERIFY(!controller.recorder->events.isEmpty());
    QTest::qWait(100);
    // The whole list is compared: a refused answer gives its one error line and no download line,
    // and nothing is saved.
    QCOMPARE(controller.recorder->events, events);
    QCOMPARE(controller.recorder->downloaded, saved);
}

void TestControllerClient::unaskedAnswerEndsTheConnection_data()
{
    QTest::addColumn<bool>("noticed");
    // The client reads the answer while its connection is idle, or has not
    // read it yet when the next request is to go out.
    QTest::newRow("read while idle") << true;
    QTest::newRow("not read yet") << false;
}

void TestControllerClient::unaskedAnswerEndsTheConnection()
{
    // An answer arrives on the login's kept connection after the login and
    // what followed it are done: the next request on that connection would
    // take it for its own.
    QFETCH(bool, noticed);
    Controller controller(*m_certificates);
    const QByteArray content = QByteArray("PK\x03\x04", 4) + "the controller's own";
    controller.server.setDownload(content, QByteArray());
    // The login gets a normal 200 and, held back until release(), a second complete answer of
    // eight bytes that belongs to no request.
    Reply login = status(200);
    login.recordBytes = 7;
    login.unasked = "HTTP/1.1 200 OK\r\nContent-Length: 8\r\n\r\nSMUGGLED";
    controller.server.script("HEAD", "/api/v1", login);
    QVERIFY(controller.started);
    QVERIFY(controller.login(0));
    // Makes sure the connection is still kept and open. If it had closed by now, the rest of the
    // test would prove nothing.
    QCOMPARE(controller.server.unaskedConnectionsOpen(), 1);

    // Written through to the client's side of the connection at once.
    controller.server.release();
    // Waiting lets the event loop run, so the client reads the bytes while idle and closes.
    // Without the wait the download is started before the loop has run, and the client has to find
    // the bytes when it picks a connection.
    if (noticed)
        QTRY_COMPARE(controller.server.unaskedConnectionsOpen(), 0);
    controller.client->downloadContent();
    QTRY_VERIFY(!controller.recorder->starting(QStringLiteral("download")).isEmpty());
    // The real content is 4 + 20 = 24 bytes. Had the request taken the waiting answer, the line
    // would say 8 and the content would be SMUGGLED.
    QCOMPARE(controller.recorder->starting(QStringLiteral("download")),
             QStringList{QStringLiteral("download Map_and_Show_files.zip %1").arg(content.size())});
    QCOMPARE(controller.recorder->downloaded, content);
    QCOMPARE(controller.recorder->starting(QStringLiteral("error")), QStringList());
    // Closed, not merely passed over.
    QTRY_COMPARE(controller.server.unaskedConnectionsOpen(), 0);
}

void TestControllerClient::keptConnectionClosedAsARequestArrives_data()
{
    QTest::addColumn<QString>("operation");
    QTest::addColumn<int>("zone"); // of an upload: 0, a new one
    QTest::addColumn<QByteArray>("method");
    QTest::addColumn<QByteArray>("path");
    QTest::addColumn<int>("sent"); // times the request reaches the controller
    QTest::addColumn<QString>("outcome");
    // What may be carried out twice goes on a kept connection and, closed
    // there before any answer, once more on a new one; what may not goes
    // on a new connection in the first place, and only once.
    QTest::newRow("download") << "download" << 0 << QByteArray("GET")
                              << QByteArray("/api/v2/content/download") << 2
                              << "download Map_and_Show_files.zip 1004";
    // Putting the same map into the same zone twice ends in the same state, so it may be repeated.
    // The next row differs: a repeated POST could make two zones.
    QTest::newRow("map to zone 1") << "upload" << 1 << QByteArray("PUT")
                                   << QByteArray("/api/v1/zones/1") << 2 << "upload true";
    QTest::newRow("map to a new zone") << "upload" << 0 << QByteArray("POST")
                                       << QByteArray("/api/v1/zones") << 1 << "upload true";
    QTest::newRow("format") << "format" << 0 << QByteArray("POST")
                            << QByteArray("/api/v1/system/format") << 1 << "formatted true";
}

void TestControllerClient::keptConnectionClosedAsARequestArrives()
{
    QFETCH(QString, operation);
    QFETCH(int, zone);
    QFETCH(QByteArray, method);
    QFETCH(QByteArray, path);
    QFETCH(int, sent);
    QFETCH(QString, outcome);
    Controller controller(*m_certificates);
    controller.server.addShow(controller.server.addZone(QStringLiteral("Hall")),
                              QStringLiteral("Morning"));
    controller.server.setDownload("PK\x03\x04" + QByteArray(1000, 'k'), QByteArray());
    QVERIFY(controller.started);
    QVERIFY(controller.login(1));
    const QString map = writeFile(QStringLiteral("Hall.map"), "<map/>");
    const QString show = writeFile(QStringLiteral("Evening.sho"), "<show/>");
    // Every connection the login and the lists went on.
    controller.server.expireKeptConnections();
    // The number of connections so far. A connection numbered above it was opened after the kept
    // ones expired.
    const int before = controller.server.connectionCount();

    if (operation == QLatin1String("download"))
        controller.client->downloadContent();
    else if (operation == QLatin1String("format"))
        controller.client->handleFormatController();
    else
        controller.client->handleUploadToController(map, show, QStringLiteral("Hall"), zone,
                                                    QStringLiteral("Evening"));
    // The first word of the expected line: download, upload or formatted. The wait also ends on an
    // error line, so a failure shows its cause at once and not as a time-out.
    const QString kind = outcome.section(QLatin1Char(' '), 0, 0);
    QTRY_VERIFY(!controller.recorder->starting(kind).isEmpty()
                || !controller.recorder->starting(QStringLiteral("error")).isEmpty());
    QCOMPARE(controller.recorder->starting(kind), QStringList{outcome});
    QCOMPARE(controller.recorder->starting(QStringLiteral("error")), QStringList());
    QList<FakeControllerServer::Request> requests;
    for (const FakeControllerServer::Request &request : controller.server.requestsTo(path)) {
        if (request.method == method)
            requests.append(request);
    }
    // Two arrivals mean one on the expired connection and one repeat; one means that the request
    // went straight to a new connection. In both cases the last arrival is the first request on a
    // connection opened since.
    QCOMPARE(requests.size(), sent);
    QCOMPARE(requests.constLast().earlier, 0);
    QVERIFY(requests.constLast().connection > before);
    if (operation == QLatin1String("upload")) {
        // The map and the show after it, each once, in the zone the map went to.
        const int into = zone != 0 ? zone : 2;
        // The ids run without gaps, so the number of zones equals the id: one after replacing zone
        // 1, two after adding one. A POST carried out twice would leave three.
        QCOMPARE(controller.server.zoneNames().size(), into);
        QCOMPARE(controller.server.zoneMap(into), QByteArray("<map/>"));
        QCOMPARE(controller.server.showNames(into).count(QStringLiteral("Evening")), 1);
    }
}

void TestControllerClient::reasonPhraseIsShownEscaped_data()
{
    QTest::addColumn<QByteArray>("reason");
    QTest::addColumn<QString>("shown");
    // In each row the controller's bytes stand on the left and the text the user may see on the
    // right. A control character becomes a backslash, an x and two hexadecimal digits, which keeps
    // the message on one line.
    QTest::newRow("bare carriage return") << QByteArray("Bad\rGateway")
                                          << QStringLiteral("Bad\\x0DGateway");
    // The length is given because the text would otherwise end at the NUL.
    QTest::newRow("NUL") << QByteArray("Bad\0Gateway", 11) << QStringLiteral("Bad\\x00Gateway");
    // Words in UTF-8 are read as such; bytes that are no UTF-8 as Latin-1.
    QTest::newRow("UTF-8") << QByteArray("\xC3\x9C" "berhitzt") << QStringLiteral("\u00DCberhitzt");
    // The literal is split after DC because a hexadecimal escape in C++ takes in the hexadecimal
    // digits that follow, here the b and the e of the word.
    QTest::newRow("Latin-1") << QByteArray("\xDC" "berhitzt") << QStringLiteral("\u00DCberhitzt");
    QTest::newRow("UTF-8 with an escape character")
            << QByteArray("\xC3\x9C" "ber\x1B" "hitzt") << QStringLiteral("\u00DCber\\x1Bhitzt");
    // A long phrase is cut to 300 characters, the last one marking the cut,
    // and never inside an escape.
    const QString cut = QStringLiteral("\u2026");
    // 299 letters and the ellipsis make 300 characters.
    QTest::newRow("10,000 letters") << QByteArray(10000, 'x')
                                    << QString(299, QLatin1Char('x')) + cut;
    // An escape is four characters long. 74 of them take 296, and a 75th would make 300 and leave
    // no room for the ellipsis, so the result is 297 characters long.
    QTest::newRow("10,000 NULs") << QByteArray(10000, '\0')
                                 << QStringLiteral("\\x00").repeated(74) + cut;
    // After 297 letters the first escape would end at character 301, so it is left out whole and
    // the ellipsis follows the letters directly.
    QTest::newRow("cut before an escape") << QByteArray(297, 'x') + QByteArray(2, '\0')
                                          << QString(297, QLatin1Char('x')) + cut;
    QTest::newRow("300 letters are not cut") << QByteArray(300, 'x')
                                             << QString(300, QLatin1Char('x'));
}

void TestControllerClient::reasonPhraseIsShownEscaped()
{
    // The controller's words go into the client's reason texts, and from
    // there into the log and the status line: not as the bytes it sent.
    QFETCH(QByteArray, reason);
    QFETCH(QString, shown);
    Controller controller(*m_certificates);
    Reply failed;
    // The phrase is put in as raw bytes so that it reaches the client unchanged. The length of 0
    // makes the answer complete, so the error comes from the status and not from a cut connection.
    failed.raw = "HTTP/1.1 500 " + reason + "\r\nContent-Length: 0\r\n\r\n";
    controller.server.script("GET", "/api/v1/about", failed);
    QVERIFY(controller.started);
    controller.client->authenticate();
    QTRY_COMPARE(controller.recorder->starting(QStringLiteral("error")).size(), 1);
    QCOMPARE(controller.recorder->starting(QStringLiteral("error")).first(),
             QStringLiteral("error %1 Error transferring https://127.0.0.1:%2/api/v1/about - "
                            "server replied: %3")
                     .arg(int(QNetworkReply::InternalServerError))
                     .arg(controller.server.port())
                     .arg(shown));
}

void TestControllerClient::cutAnswerIsAFailure_data()
{
    QTest::addColumn<QByteArray>("method");
    QTest::addColumn<QByteArray>("path");
    QTest::addColumn<int>("zone"); // of the upload
    // The JSON object is exactly 21 bytes long, so a cut after 21 delivers all of it and loses
    // only the padding. A client that parsed whatever arrived would find a valid zone there.
    QTest::addColumn<int>("cutAfter"); // body bytes sent of the 100 announced
    QTest::addColumn<QStringList>("outcome");

    const QString cut = QStringLiteral("error %1 The controller closed the connection before its "
                                       "answer was complete")
                                .arg(int(QNetworkReply::RemoteHostClosedError));
    const QStringList uploadFailed{cut, QStringLiteral("upload false")};
    QTest::newRow("new zone") << QByteArray("POST") << QByteArray("/api/v1/zones") << 0 << 21
                              << uploadFailed;
    // Nothing of the body arrives here, only a head with status 200 and the announced length.
    QTest::newRow("new zone, cut after the head")
            << QByteArray("POST") << QByteArray("/api/v1/zones") << 0 << 0 << uploadFailed;
    QTest::newRow("zone") << QByteArray("PUT") << QByteArray("/api/v1/zones/5") << 5 << 21
                          << uploadFailed;
    // The map is answered normally and makes zone 1, so its log line stands before the failure of
    // the show.
    QTest::newRow("show") << QByteArray("POST") << QByteArray("/api/v1/zones/1/shows") << 0 << 21
                          << QStringList{QStringLiteral("log Uploaded zone: Lobby"), cut,
                                         QStringLiteral("upload false")};
    QTest::newRow("format") << QByteArray("POST") << QByteArray("/api/v1/system/format") << 0 << 21
                            << QStringList{cut, QStringLiteral("formatted false")};
    QTest::newRow("download") << QByteArray("GET") << QByteArray("/api/v2/content/download") << 0
                              << 21 << QStringList{cut};
    QTest::newRow("download, cut after the head")
            << QByteArray("GET") << QByteArray("/api/v2/content/download") << 0 << 0
            << QStringList{cut};
}

void TestControllerClient::cutAnswerIsAFailure()
{
    // An answer of 200 that announces 100 bytes and ends after a few: the
    // request failed, and nothing is taken from what did arrive.
    QFETCH(QByteArray, method);
    QFETCH(QByteArray, path);
    QFETCH(int, zone);
    QFETCH(int, cutAfter);
    QFETCH(QStringList, outcome);
    const bool format = path.endsWith("/format");
    const bool download = path.endsWith("/download");
    Controller controller(*m_certificates);
    if (format)
        controller.server.addShow(controller.server.addZone(QStringLiteral("Hall")),
                                  QStringLiteral("Morning"));
    QVERIFY(controller.started);
    // Fills the lists, so that a format wrongly taken as done would be seen to clear them.
    if (format)
        QVERIFY(controller.login(1));
    // Both marks are taken after the login, whose lines and requests are not part of the outcome.
    const int before = int(controller.recorder->events.size());
    const int requestsBefore = int(controller.server.requests().size());
    Reply cut;
    // 21 bytes of JSON and 79 spaces make the announced 100. The id 7 belongs to no zone of this
    // controller, so a request that uses it can only come from the cut body.
    cut.body = R"({"id":7,"name":"CUT"})" + QByteArray(79, ' ');
    // Every row gets this header; for the download it adds a file name, so that apart from its
    // length the answer looks like a good one.
    cut.headers.append({QByteArray("Content-Disposition"),
                        QByteArray(R"(attachment; filename="CUT.zip")")});
    cut.bodyCutAfter = cutAfter;
    controller.server.script(method, path, cut);
    QSignalSpy downloadFailed(controller.client.get(), &VTLightControlAPI::signalDownloadFailed);

    if (format) {
        controller.client->handleFormatController();
    } else if (download) {
        controller.client->downloadContent();
    } else {
        controller.client->handleUploadToController(
                writeFile(QStringLiteral("Hall.map"), "<map/>"),
                writeFile(QStringLiteral("Evening.sho"), "<show/>"), QStringLiteral("Lobby"), zone,
                QStringLiteral("Evening"));
    }
    QTRY_VERIFY(controller.recorder->events.contains(outcome.constLast()));
    QTest::qWait(200);
    QStringList events = controller.recorder->events.mid(before);
    // What became of the lists is judged below from the requests and from the client's own lists,
    // so their lines are left out of the comparison.
    events.removeIf([](const QString &event) {
        return event.startsWith(QLatin1String("zones")) || event.startsWith(QLatin1String("shows"));
    });
    QCOMPARE(events, outcome);

    // Nothing followed from the cut body: no show sent to its zone, no
    // lists asked for again or cleared, no content kept.
    QCOMPARE(controller.server.requestsTo("/api/v1/zones/7/shows").size(), 0);
    // The show row is left out because its map request goes to another path first. In the others,
    // whatever is sent after the mark has to go to the scripted path; the number is not checked,
    // since a request that may be repeated can arrive more than once.
    if (!path.endsWith("/shows")) {
        for (const FakeControllerServer::Request &request :
             controller.server.requests().mid(requestsBefore))
            QCOMPARE(request.path, path);
    }
    if (format) {
        QCOMPARE(controller.client->zones().size(), 1);
        QCOMPARE(controller.client->shows().size(), 1);
    }
    if (download) {
        QCOMPARE(downloadFailed.size(), 1);
        // The signal has to carry the cause as well, the closed connection, and not a general
        // failure code.
        QCOMPARE(downloadFailed.first().at(0).value<QNetworkReply::NetworkError>(),
                 QNetworkReply::RemoteHostClosedError);
    }
}

// Runs the tests on a QCoreApplication, so no display is needed. The class with Q_OBJECT is
// defined in this source file, which is why moc's result for it is included after this line.
QTEST_GUILESS_MAIN(TestControllerClient)
#include "tst_controllerclient.moc"
