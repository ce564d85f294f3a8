/*
 * Talks to a lighting controller over HTTPS: logs in, reads version, zones and shows, uploads a
 * map with its show, formats the controller and downloads its content. Requests pass through
 * send(), which records them in m_pending, and come back through handleFinished(), which settles
 * certificate trust and the login challenge before the request's handler sees the outcome. A good
 * login asks for the version and the zones, and the zones lead to their shows. Lists are parsed
 * off to the side, and round counters let late results of an earlier request be recognised and
 * dropped.
 */
#include "controllers/VTLightControlAPI.h"

#include "controllers/ControllerConstants.h"
#include "controllers/ControllerDisplayText.h"
#include "controllers/ControllerHttpConnections.h"
#include "controllers/ControllerTransferNames.h"

#include <QDebug>
#include <QIODevice>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSslConfiguration>
#include <QUrl>

using namespace ControllerConstants;

namespace {

const QByteArray HeadMethod("HEAD");
const QByteArray GetMethod("GET");
const QByteArray PostMethod("POST");
const QByteArray PutMethod("PUT");

QString zonePath(const char *pattern, int zoneId)
{
    return QString::fromLatin1(pattern).arg(zoneId);
}

} // namespace

// Nothing is opened here. The connections are made by connections() once the trust store has its
// authorities, so address and port are first used then.
VTLightControlAPI::VTLightControlAPI(const QHostAddress &address, const QString &username,
                                     const QString &password, QObject *parent)
    : QObject(parent),
      m_address(address),
      m_username(username),
      m_password(password),
      m_port(HttpsPort),
      m_timeoutMs(RequestTimeoutMs),
      m_deadlineMs(RequestDeadlineMs),
      m_transferDeadlineMs(TransferDeadlineMs),
      m_downloadLimit(DownloadLimitBytes),
      m_replyLimit(ReplyLimitBytes),
      m_listLimit(ListLimit)
{
}

VTLightControlAPI::~VTLightControlAPI()
{
    // The requests still open go with the connections, while the client is
    // whole; none of them reports.
    if (m_connections) {
        disconnect(m_connections, nullptr, this, nullptr);
        delete m_connections;
    }
}

// Made once and then reused. The authorities and the port are read at that moment, so a later
// change of either does not reach connections that exist; that is also why send() holds requests
// back until the authorities are ready.
ControllerHttpConnections *VTLightControlAPI::connections()
{
    if (m_connections)
        return m_connections;
    m_connections = new ControllerHttpConnections(m_address.toString(), m_port, this);
    QSslConfiguration tls = QSslConfiguration::defaultConfiguration();
    tls.setCaCertificates(trustStore()->caCertificates());
    tls.setPeerVerifyMode(QSslSocket::VerifyPeer);
    m_connections->setTlsConfiguration(tls);
    connect(m_connections, &ControllerHttpConnections::finished, this,
            &VTLightControlAPI::handleFinished);
    connect(m_connections, &ControllerHttpConnections::sslErrors, this,
            &VTLightControlAPI::handleSslErrors);
    connect(m_connections, &ControllerHttpConnections::encrypted, this,
            &VTLightControlAPI::handleEncrypted);
    return m_connections;
}

int VTLightControlAPI::openConnections() const
{
    return m_connections ? m_connections->openConnections() : 0;
}

// Counts the requests held back for the authorities as well as those queued by the connections.
int VTLightControlAPI::waitingRequests() const
{
    return int(m_awaitingAuthorities.size())
            + (m_connections ? m_connections->waitingRequests() : 0);
}

void VTLightControlAPI::authenticate()
{
    sendLogin(HeadMethod, QString::fromLatin1(LoginPath));
}

// Logs in with a GET of the about path instead of a HEAD of the login path; the outcome is judged
// by the same handleAuthenticated().
void Vistro4API::authenticate()
{
    sendLogin(GetMethod, QString::fromLatin1(AboutPath));
}

void VTLightControlAPI::sendLogin(const QByteArray &method, const QString &path)
{
    send({method, path, {}, [this](const Outcome &outcome) { handleAuthenticated(outcome); }});
}

void VTLightControlAPI::downloadContent()
{
    // The handler stays empty. The kind set below makes handleFinished() and reportFailure() turn
    // to handleDownloadContentFinished() instead, and without it they would call the empty
    // handler.
    RequestSpec spec{GetMethod, QString::fromLatin1(DownloadPath), {}, {}};
    spec.kind = Kind::Download;
    send(spec);
}

// The port is written only when it differs from the HTTPS default. send() takes just the encoded
// path from this address, as host and port were given to the connections.
QUrl VTLightControlAPI::buildUrl(const QString &path) const
{
    QUrl url;
    url.setScheme(QString::fromLatin1(HttpsScheme));
    url.setHost(m_address.toString());
    if (m_port != HttpsPort)
        url.setPort(m_port);
    url.setPath(path);
    return url;
}

// A store that was set takes precedence, even when the default one exists already. The default is
// made at the first need and kept for the client's life.
ControllerTrustStore *VTLightControlAPI::trustStore() const
{
    if (m_trustStore)
        return m_trustStore;
    if (!m_defaultTrustStore)
        m_defaultTrustStore = std::make_unique<SettingsTrustStore>();
    return m_defaultTrustStore.get();
}

// The one way out for requests, first sends and repeats alike. A repeat passes the same spec
// again, so the cancel check, the credentials and the body are all worked out anew.
void VTLightControlAPI::send(const RequestSpec &spec)
{
    if (failIfCancelled(spec))
        return;
    // The connections need the authorities that verify certificates; until
    // the trust store has them at hand the requests wait, and the event
    // loop runs on meanwhile.
    if (!m_connections) {
        // Queued before the store is asked, so that a store which calls back at once finds the
        // request in the list. The first request in the list asks on behalf of those that join it.
        m_awaitingAuthorities.append(spec);
        if (m_awaitingAuthorities.size() == 1)
            trustStore()->whenCaCertificatesReady(this, [this] { sendAwaiting(); });
        return;
    }
    ControllerHttpRequest request;
    request.method = spec.method;
    // Full encoding leaves plain ASCII, so the conversion to Latin-1 loses nothing.
    request.target = buildUrl(spec.path).path(QUrl::FullyEncoded).toLatin1();
    const QByteArray credentials = (m_username + QLatin1Char(':') + m_password).toUtf8();
    request.headers.append({QByteArray(AuthorizationHeader), BasicPrefix + credentials.toBase64()});
    if (spec.body) {
        // Made anew for every send, so that a file is looked at every time.
        request.body = spec.body();
        // uploadBody() has reported the failure by the time it returns null, so the request ends
        // here without its handler being called.
        if (!request.body)
            return;
    }
    ControllerHttpReply *reply = connections()->send(std::move(request));
    // Uploads and downloads move whole files and get a deadline of their own; the other time limit
    // is the same for both sorts of request.
    const bool transfer = spec.kind == Kind::Upload || spec.kind == Kind::Download;
    reply->setTimeouts(m_timeoutMs, transfer ? m_transferDeadlineMs : m_deadlineMs);
    if (spec.kind == Kind::Download) {
        reply->setBodyLimit(m_downloadLimit,
                            QString::fromLatin1(DownloadTooLargeText).arg(m_downloadLimit));
        // A download is judged by its status and headers as soon as they arrive, before the
        // content is let through.
        connect(reply, &ControllerHttpReply::metaDataChanged, this,
                [this, reply] { handleDownloadHead(reply); });
    } else {
        reply->setBodyLimit(m_replyLimit, QString::fromLatin1(ReplyTooLargeText).arg(m_replyLimit));
    }
    // The handlers for TLS errors, encryption and finishing look the reply up in m_pending and
    // ignore one they do not find. The entry must therefore exist before the reply reports
    // anything, or its outcome would be lost.
    Pending pending;
    pending.spec = spec;
    m_pending.insert(reply, pending);
}

void VTLightControlAPI::sendAwaiting()
{
    // Must come first: while there are no connections, send() would only put the requests back in
    // the waiting list.
    connections();
    // The list is emptied before the loop, since a failure handler may send or cancel requests and
    // so change it. An upload cancelled while it sits in this local copy is caught by its round in
    // send().
    const QList<RequestSpec> awaiting = std::exchange(m_awaitingAuthorities, {});
    const QPointer<VTLightControlAPI> self = this;
    for (const RequestSpec &spec : awaiting) {
        // A receiver of an earlier request's failure may have deleted the client.
        if (!self)
            return;
        send(spec);
    }
}

// Weighs the certificate against the TLS errors and the pinned fingerprint. The result is either
// applied to the handshake or noted in the pending entry, where handleFinished() finds it after
// the handshake has failed.
void VTLightControlAPI::handleSslErrors(ControllerHttpReply *reply,
                                        const QList<QSslError> &errors)
{
    const auto it = m_pending.find(reply);
    if (it == m_pending.end())
        return;
    // The reply may have no peer certificate to give at this point; the one attached to the first
    // error stands in for it.
    QSslCertificate peer = reply->peerCertificate();
    if (peer.isNull() && !errors.isEmpty())
        peer = errors.first().certificate();
    const QByteArray pinned = trustStore()->pinnedFingerprint(controllerKey());
    const CertificateTrust::Result result = CertificateTrust::decide(peer, errors, pinned);
    switch (result.decision) {
    case CertificateTrust::Accept:
        // Just the errors named by the decision are ignored, so a different one still ends the
        // handshake.
        reply->ignoreSslErrors(result.errorsToIgnore);
        break;
    case CertificateTrust::Ask:
        // Not ignored: the handshake ends here, before the request is sent.
        it->trust = Trust::Ask;
        it->certificate = ControllerCertificate::of(controllerKey(), peer);
        break;
    case CertificateTrust::RefuseChanged:
        it->trust = Trust::Changed;
        it->certificate = ControllerCertificate::of(controllerKey(), peer, pinned);
        break;
    // No mark is set, so the request fails with the TLS error like an ordinary network failure,
    // and nobody is asked.
    case CertificateTrust::Refuse:
        break;
    }
}

void VTLightControlAPI::handleEncrypted(ControllerHttpReply *reply)
{
    // A certificate that verified outright must still be the pinned one,
    // if one is pinned. Nothing has been sent yet.
    const auto it = m_pending.find(reply);
    if (it == m_pending.end())
        return;
    const QSslCertificate peer = reply->peerCertificate();
    const QByteArray pinned = trustStore()->pinnedFingerprint(controllerKey());
    // Without a pin, ordinary verification is enough. With one, a certificate from a recognised
    // authority is still refused when its fingerprint differs.
    if (pinned.isEmpty() || CertificateTrust::fingerprintOf(peer) == pinned)
        return;
    // The entry is marked before the abort, because aborting finishes the request at once and
    // handleFinished() then removes the entry that the iterator points to.
    it->trust = Trust::Changed;
    it->certificate = ControllerCertificate::of(controllerKey(), peer, pinned);
    reply->abort();
}

// Sorts out a finished request in a fixed order: dropped quietly, certificate to ask about,
// certificate changed, login challenge, and last the real outcome. Each step but the last returns,
// so a handler hears of a request once, when no further attempt follows.
void VTLightControlAPI::handleFinished(ControllerHttpReply *reply)
{
    // Deferred, because the reply is still in the middle of its own signal and is read further
    // down.
    reply->deleteLater();
    // A status of whatever value shows that the controller spoke HTTP, even when the request
    // itself failed.
    if (reply->status() != 0)
        m_answered = true;
    const auto it = m_pending.find(reply);
    if (it == m_pending.end())
        return;
    // Copied and removed first, since the handlers below may send new requests and so change
    // m_pending.
    const Pending pending = *it;
    m_pending.erase(it);
    // A request the client ended itself (time-out, cancel) is neither asked
    // about nor sent again.
    const bool ended = reply->error() == QNetworkReply::TimeoutError
            || reply->error() == QNetworkReply::OperationCanceledError;
    // The reply ended while askForDownloadDevice() was waiting for its receiver. The text is left
    // for that method, which cannot rely on the reply afterwards.
    if (reply == m_asking)
        m_askedFailure = reply->errorString();
    if (pending.quiet)
        return;

    // The question is queued so that it is asked after this signal has unwound, as it holds its
    // caller until it is answered. A request that was ended falls through and is reported as a
    // plain failure.
    if (pending.trust == Trust::Ask && !ended) {
        QMetaObject::invokeMethod(
                this, [this, pending] { resolveTrust(pending.spec, pending.certificate); },
                Qt::QueuedConnection);
        return;
    }
    // Not tied to whether the client ended the request: handleEncrypted() aborts in this very
    // case, and the changed certificate is still the reason to report.
    if (pending.trust == Trust::Changed) {
        // The notice appears once for each fingerprint, however many requests meet it, while the
        // failure is reported for every one of those requests.
        const bool shown = m_changedShown.contains(pending.certificate.fingerprint);
        m_changedShown.insert(pending.certificate.fingerprint);
        if (m_trustPrompt && !shown) {
            QMetaObject::invokeMethod(
                    this, [this, certificate = pending.certificate] {
                        // Looked at again, because the prompt may have been taken away before the
                        // queued call runs.
                        if (m_trustPrompt)
                            m_trustPrompt->showChangedCertificate(certificate);
                    },
                    Qt::QueuedConnection);
        }
        reportFailure(pending.spec, QNetworkReply::SslHandshakeFailedError,
                      QString::fromLatin1(CertificateChangedText));
        return;
    }
    // The credentials went with the request already. The first challenge in
    // the client's life sends the request once more with them; later ones
    // fail it.
    if (reply->error() == QNetworkReply::AuthenticationRequiredError && !m_authenticationAnswered) {
        // Set before the repeat goes out, so that a second challenge is reported as a failure
        // instead of looping.
        m_authenticationAnswered = true;
        send(pending.spec);
        return;
    }

    Outcome outcome;
    outcome.error = reply->error();
    outcome.errorString = reply->errorString();
    outcome.status = reply->status();
    outcome.bodyParts = reply->takeBodyParts();
    outcome.bodyBytes = reply->bodyBytes();
    outcome.sinkFailed = reply->sinkFailed();
    outcome.contentDisposition = reply->rawHeader(ContentDispositionHeader);
    // The general error signal comes before the handler, so a handler need not emit it again for a
    // failed request. An answer with an unexpected status but no error is left to the handler.
    if (!outcome.ok())
        emit errorOccured(outcome.error, outcome.errorString);
    if (pending.spec.kind == Kind::Download)
        handleDownloadContentFinished(outcome, pending.deviceGiven);
    else
        pending.spec.handler(outcome);
}

// True means that the failure has been reported and the caller must stop. An upload stamped with
// round 3 fails here once abortUpload() has moved the counter to 4; requests of other kinds pass
// whatever the round.
bool VTLightControlAPI::failIfCancelled(const RequestSpec &spec)
{
    // A cancelled upload may still come round (to its trust question, or to
    // be sent again): it fails instead.
    if (spec.kind != Kind::Upload || spec.round == m_uploadRound)
        return false;
    reportFailure(spec, QNetworkReply::OperationCanceledError,
                  QString::fromLatin1(UploadCancelledText));
    return true;
}

void VTLightControlAPI::resolveTrust(const RequestSpec &spec,
                                     const ControllerCertificate &certificate)
{
    if (failIfCancelled(spec))
        return;
    // An answer given meanwhile for another request counts for this one.
    ControllerTrustStore *store = trustStore();
    const QByteArray pinned = store->pinnedFingerprint(controllerKey());
    // Trusted when the pin now matches, or when nothing is pinned and the user agrees. A different
    // pin made meanwhile refuses without a question, and so does the lack of a prompt.
    const bool trusted = pinned == certificate.fingerprint
            || (pinned.isEmpty() && m_trustPrompt
                && m_trustPrompt->trustNewCertificate(certificate));
    if (!trusted) {
        reportFailure(spec, QNetworkReply::SslHandshakeFailedError,
                      QString::fromLatin1(CertificateRefusedText));
        return;
    }
    // Pinned before the repeat, because the new handshake is checked against the stored
    // fingerprint.
    if (pinned.isEmpty())
        store->pin(controllerKey(), certificate.fingerprint);
    send(spec);
}

// Ends a request that has no usable reply, with the same two steps as handleFinished(): the error
// signal, then the handler. No device can have been given, so a download passes false.
void VTLightControlAPI::reportFailure(const RequestSpec &spec, QNetworkReply::NetworkError error,
                                      const QString &text)
{
    Outcome outcome;
    outcome.error = error;
    outcome.errorString = text;
    emit errorOccured(error, text);
    if (spec.kind == Kind::Download)
        handleDownloadContentFinished(outcome, false);
    else
        spec.handler(outcome);
}

// A login counts as good only with status 200 and no error. The signal goes out before the
// follow-up requests, so a receiver knows of the login before version or zones arrive.
void VTLightControlAPI::handleAuthenticated(const Outcome &outcome)
{
    if (!outcome.succeeded()) {
        emit authenticated(false);
        return;
    }
    emit authenticated(true);
    requestVersion();
    requestZones();
}

void VTLightControlAPI::requestVersion()
{
    send({GetMethod, QString::fromLatin1(AboutPath), {},
          [this](const Outcome &outcome) { handleVersionFinished(outcome); }});
}

// --- Answers read on a pool thread -----------------------------------------

namespace {

VTLightControlAPI::Parsed parseVersion(const QByteArray &body, int)
{
    VTLightControlAPI::Parsed parsed;
    parsed.version = Version::fromJson(body);
    return parsed;
}

// Runs apart from the client and so works only on its arguments. The length of the whole array is
// kept beside the capped list: 1200 entries with a limit of 1000 give listed 1200 and at most 1000
// zones, which lets the log name both numbers.
VTLightControlAPI::Parsed parseZones(const QByteArray &body, int limit)
{
    VTLightControlAPI::Parsed parsed;
    const QJsonDocument document = QJsonDocument::fromJson(body);
    parsed.zones = ZoneInfo::listFromJson(document, limit);
    parsed.listed = document.isArray() ? document.array().size() : parsed.zones.size();
    // Shows are asked for the zones of a list, not for a single object.
    if (document.isArray()) {
        parsed.zoneIds.reserve(parsed.zones.size());
        for (const ZoneInfo &zone : std::as_const(parsed.zones))
            parsed.zoneIds.append(zone.id());
    }
    return parsed;
}

VTLightControlAPI::Parsed parseShows(const QByteArray &body, int limit)
{
    VTLightControlAPI::Parsed parsed;
    parsed.shows = ShowInfo::listFromJson(QJsonDocument::fromJson(body), limit);
    return parsed;
}

// Stands in for a real parser when a request failed, so that the failure takes its turn in the
// queue like a good answer.
VTLightControlAPI::Parsed parseNothing(const QByteArray &, int)
{
    return {};
}

} // namespace

QByteArray VTLightControlAPI::Outcome::body() const
{
    return ControllerHttp::joined(bodyParts);
}

// Stricter than ok(): an error-free answer with status 204, for example, is ok but has not
// succeeded.
bool VTLightControlAPI::Outcome::succeeded() const
{
    return ok() && status == HttpOk;
}

// Joins and parses the body in the first step and delivers the result in the second. The parser
// gets copies and touches no member; the receiver changes members and emits signals, so that work
// belongs in the Finish step alone.
void VTLightControlAPI::parseInTurn(const QByteArrayList &body, Parse parse, Receive receive)
{
    m_parsing.start([body, parse, limit = m_listLimit, receive = std::move(receive)]() {
        return WorkInTurn::Finish([parsed = parse(ControllerHttp::joined(body), limit), receive] {
            receive(parsed);
        });
    });
}

void VTLightControlAPI::handleVersionFinished(const Outcome &outcome)
{
    // The failure was signalled by handleFinished() already, and the version known before is kept.
    if (!outcome.ok())
        return;
    parseInTurn(outcome.bodyParts, parseVersion, [this](const Parsed &parsed) {
        m_version = parsed.version;
        emit versionReceived(m_version);
    });
}

void VTLightControlAPI::requestZones()
{
    send({GetMethod, QString::fromLatin1(ZonesPath), {},
          [this](const Outcome &outcome) { handeZonesFinished(outcome); }});
}

void VTLightControlAPI::handeZonesFinished(const Outcome &outcome)
{
    m_zones.clear();
    // Counted up for failed answers too, so that an earlier answer still being parsed cannot
    // refill the list just cleared. If that one holds round 5 and this one makes it 6, its result
    // is dropped.
    const int round = ++m_zonesRound;
    if (!outcome.ok())
        return;
    parseInTurn(outcome.bodyParts, parseZones, [this, round](const Parsed &parsed) {
        // A format or a later answer has had its say since.
        if (round != m_zonesRound)
            return;
        m_zones = parsed.zones;
        if (parsed.listed > m_listLimit)
            emit signalAddToLog(
                    QString::fromLatin1(ZonesCappedText).arg(parsed.listed).arg(m_listLimit));
        emit signalZonesReceived(m_zones);
        // Asked after the zones were signalled, so a receiver knows the zones before their shows
        // arrive.
        requestShows(parsed.zoneIds);
    });
}

// Starts the shows over. Requests still open are dropped quietly, and the new round shuts out
// answers that have finished but are still being parsed. Neither will count the number under way
// down again, which is why it is set to zero here.
void VTLightControlAPI::requestShows(const QList<int> &zoneIds)
{
    m_shows.clear();
    m_showsCapped = false;
    dropQuietly(Kind::Shows);
    ++m_showsRound;
    m_showsToAsk = zoneIds;
    m_showsUnderWay = 0;
    askForMoreShows();
}

void VTLightControlAPI::askForMoreShows()
{
    // A few at a time, asked as the answers are read: however many zones
    // there are, little waits anywhere.
    while (!m_showsToAsk.isEmpty() && m_showsUnderWay < ConcurrentRequests) {
        const int zoneId = m_showsToAsk.takeFirst();
        const int round = m_showsRound;
        ++m_showsUnderWay;
        RequestSpec spec{GetMethod, zonePath(ZoneShowsPath, zoneId), {},
                         [this, round](const Outcome &outcome) {
                             handleShowsFinished(outcome, round);
                         }};
        // The kind is what lets dropQuietly() find these requests.
        spec.kind = Kind::Shows;
        spec.round = round;
        send(spec);
    }
}

void VTLightControlAPI::handleShowsFinished(const Outcome &outcome, int round)
{
    // A failed zone adds nothing but is reported like the others, in turn.
    const bool ok = outcome.ok();
    // A failed answer must reach takeShows() as well: it frees the place for the next zone, and
    // without that enough failures would bring the asking to a halt.
    parseInTurn(ok ? outcome.bodyParts : QByteArrayList(), ok ? parseShows : parseNothing,
                [this, round](const Parsed &parsed) { takeShows(parsed.shows, round); });
}

void VTLightControlAPI::takeShows(QList<ShowInfo> shows, int round)
{
    // A reply to an earlier round would count its zone's shows twice.
    if (round != m_showsRound)
        return;
    --m_showsUnderWay;
    // With a limit of 1000 and 990 shows held, an answer of 25 is cut to 10 and the cap is logged
    // once. A list that is exactly full is not capped until a further show arrives.
    const qsizetype room = qMax<qsizetype>(0, m_listLimit - m_shows.size());
    if (shows.size() > room) {
        shows.resize(room);
        if (!m_showsCapped) {
            m_showsCapped = true;
            emit signalAddToLog(QString::fromLatin1(ShowsCappedText).arg(m_listLimit));
        }
    }
    m_shows += shows;
    // Sends the whole list gathered so far, not just the new part, so a receiver replaces what it
    // had.
    emit signalShowsReceived(m_shows);
    // Full: the shows of the zones left are not read.
    if (m_showsCapped) {
        // The count under way is left as it is, since asking stops here and requestShows() resets
        // it for the next round.
        m_showsToAsk.clear();
        dropQuietly(Kind::Shows);
        return;
    }
    askForMoreShows();
}

void VTLightControlAPI::dropQuietly(Kind kind)
{
    m_awaitingAuthorities.removeIf([kind](const RequestSpec &spec) { return spec.kind == kind; });
    // Aborting a request finishes it at once, which changes m_pending.
    QList<ControllerHttpReply *> dropped;
    for (auto it = m_pending.begin(); it != m_pending.end(); ++it) {
        if (it->spec.kind == kind) {
            // Set before the abort below, because handleFinished() reads it during that call to
            // keep silent.
            it->quiet = true;
            dropped.append(it.key());
        }
    }
    for (ControllerHttpReply *reply : dropped)
        reply->abort();
}

// Builds the form body for a file or, when that fails, logs and signals the failed upload itself.
// A caller that gets null has nothing left to report and just stops.
std::unique_ptr<ControllerRequestBody> VTLightControlAPI::uploadBody(const QString &name,
                                                                     const char *part,
                                                                     const QString &path)
{
    QString error;
    std::unique_ptr<ControllerRequestBody> body =
            ControllerUploadForm::build(name, part, path, &error);
    if (body)
        return body;
    const QString reason = QString::fromLatin1(CannotOpenText).arg(path, error);
    emit signalAddToLog(QString::fromLatin1(UploadFailedText).arg(reason));
    failUpload(QNetworkReply::NoError, reason);
    return nullptr;
}

bool VTLightControlAPI::sendableNames(const QString &zoneName, const QString &showName)
{
    // The name part is Latin-1: a name that would arrive changed is not sent.
    const bool zoneSendable = ControllerTransferNames::isSendableName(zoneName);
    // The zone name is judged first, so when neither name can be sent the report speaks of the
    // zone.
    if (zoneSendable && ControllerTransferNames::isSendableName(showName))
        return true;
    const QString reason =
            QString::fromUtf8(zoneSendable ? ShowNameNotSendableText : ZoneNameNotSendableText)
                    .arg(ControllerDisplayText::oneLine(zoneSendable ? showName : zoneName));
    emit signalAddToLog(QString::fromLatin1(UploadFailedText).arg(reason));
    failUpload(QNetworkReply::NoError, reason);
    return false;
}

void VTLightControlAPI::handleUploadToController(QString mapPath, QString showPath,
                                                 QString zoneName, int zoneID, QString showName)
{
    // Without a map nothing is sent and no outcome is signalled.
    if (mapPath.isEmpty())
        return;
    // Both names and both files are looked at before anything is sent: an
    // upload either sends both or reports why it cannot.
    if (!sendableNames(zoneName, showPath.isEmpty() ? QString() : showName))
        return;
    std::unique_ptr<ControllerRequestBody> map = uploadBody(zoneName, MapPartName, mapPath);
    if (!map)
        return;
    // This body is built only to learn whether the show file can be read, and is discarded at
    // once. uploadShow() builds the one that is sent, after the map has arrived.
    if (!showPath.isEmpty() && !uploadBody(showName, ShowPartName, showPath))
        return;
    // The first send takes the body made above; a send again (after the
    // trust question, after a challenge) opens the file anew.
    auto first = std::make_shared<std::unique_ptr<ControllerRequestBody>>(std::move(map));
    const BodyFactory body = [this, first, mapPath, zoneName] {
        if (*first)
            return std::move(*first);
        return uploadBody(zoneName, MapPartName, mapPath);
    };
    const Handler handler = [this, showPath, showName](const Outcome &outcome) {
        handleMapUploaded(outcome, showPath, showName);
    };
    // Zone 7 is overwritten by a PUT to its own path, while 0 creates a zone by a POST to the list
    // of zones.
    if (zoneID != 0)
        sendUpload({PutMethod, zonePath(ZonePath, zoneID), body, handler});
    else
        sendUpload({PostMethod, QString::fromLatin1(ZonesPath), body, handler});
}

// Stamps the upload with the current round, so that an abortUpload() from here on makes it fail
// wherever it is waiting.
void VTLightControlAPI::sendUpload(RequestSpec spec)
{
    spec.kind = Kind::Upload;
    spec.round = m_uploadRound;
    send(spec);
}

void VTLightControlAPI::abortUpload()
{
    // Comes before the rest, as failIfCancelled() compares against it. It also reaches an upload
    // that is in neither list below, such as one waiting for its queued trust question.
    ++m_uploadRound;
    // An upload not sent yet fails at once.
    QList<RequestSpec> unsent;
    m_awaitingAuthorities.removeIf([&unsent](const RequestSpec &spec) {
        if (spec.kind != Kind::Upload)
            return false;
        // Collected first and failed after the list is settled, since the failure signals may lead
        // to new requests being added to it.
        unsent.append(spec);
        return true;
    });
    for (const RequestSpec &spec : std::as_const(unsent))
        failIfCancelled(spec);
    // Failing a request finishes it at once, which changes m_pending.
    QList<ControllerHttpReply *> uploads;
    for (auto it = m_pending.cbegin(); it != m_pending.cend(); ++it) {
        if (it->spec.kind == Kind::Upload)
            uploads.append(it.key());
    }
    for (ControllerHttpReply *reply : uploads)
        reply->abort(QNetworkReply::OperationCanceledError,
                     QString::fromLatin1(UploadCancelledText));
}

// Gives the reason first and the failed status second, so a receiver of the status can have the
// reason at hand.
void VTLightControlAPI::failUpload(QNetworkReply::NetworkError error, const QString &reason)
{
    emit signalUploadFailed(error, reason);
    emit signalUploadZoneStatus(false);
}

void VTLightControlAPI::failUpload(const Outcome &outcome)
{
    qDebug().noquote().nospace() << ReplyStatusText << outcome.status;
    qDebug().noquote().nospace() << ReplyBodyText << outcome.body();
    // An answer other than success carries no reason of its own.
    failUpload(outcome.error, outcome.ok() ? QString() : outcome.errorString);
}

void VTLightControlAPI::handleMapUploaded(const Outcome &outcome, const QString &showPath,
                                          const QString &showName)
{
    if (!outcome.succeeded()) {
        failUpload(outcome);
        return;
    }
    // Status 200 alone is not enough: the reply must also name a zone with a positive id, because
    // that id forms the path for the show.
    const QList<ZoneInfo> zones = ZoneInfo::listFromJson(outcome.body());
    // The show goes to the zone the reply names; without one it has nowhere to go.
    if (zones.isEmpty() || zones.first().id() <= 0) {
        emit signalAddToLog(QString::fromLatin1(UploadNoZoneText));
        failUpload(QNetworkReply::NoError, QString());
        return;
    }
    const ZoneInfo zone = zones.first();
    emit signalAddToLog(QString::fromLatin1(UploadedZoneText).arg(zone.name()));
    // Asked before the show is sent, so the new zone list is fetched even if the show fails
    // afterwards.
    requestZones();
    if (showPath.isEmpty()) {
        // With no show to follow, the map alone completes the upload. Otherwise success is
        // signalled by handleShowUploaded().
        emit signalUploadZoneStatus(true);
        return;
    }
    uploadShow(showPath, zone.id(), showName);
}

void VTLightControlAPI::uploadShow(const QString &showPath, int zoneId, const QString &showName)
{
    // Opened anew at every send.
    const BodyFactory body = [this, showPath, showName] {
        return uploadBody(showName, ShowPartName, showPath);
    };
    sendUpload({PostMethod, zonePath(ZoneShowsPath, zoneId), body,
                [this](const Outcome &outcome) { handleShowUploaded(outcome); }});
}

void VTLightControlAPI::handleShowUploaded(const Outcome &outcome)
{
    if (!outcome.succeeded()) {
        failUpload(outcome);
        return;
    }
    const QList<ShowInfo> shows = ShowInfo::listFromJson(outcome.body());
    // A 200 that lists no show counts as a failed upload, with a log entry but no reason in the
    // signal.
    if (shows.isEmpty()) {
        emit signalAddToLog(QString::fromLatin1(UploadNoShowText));
        failUpload(QNetworkReply::NoError, QString());
        return;
    }
    emit signalAddToLog(QString::fromLatin1(UploadedShowText).arg(shows.first().name()));
    emit signalUploadZoneStatus(true);
}

void VTLightControlAPI::handleFormatController()
{
    send({PostMethod, QString::fromLatin1(FormatPath), &ControllerUploadForm::empty,
          [this](const Outcome &outcome) { handleFormatFinished(outcome); }});
}

void VTLightControlAPI::handleFormatFinished(const Outcome &outcome)
{
    const bool formatted = outcome.succeeded();
    // The reason goes out before the plain result, in the same order as for uploads; it is empty
    // when the controller answered with a status other than 200.
    if (!formatted)
        emit signalFormatFailed(outcome.error, outcome.ok() ? QString() : outcome.errorString);
    emit signalFormatted(formatted);
    if (!formatted) {
        // A failed request was reported already; a status other than 200 is
        // reported here.
        if (outcome.ok())
            emit errorOccured(outcome.error, outcome.errorString);
        return;
    }
    // What is still being read of earlier answers is dropped.
    ++m_zonesRound;
    // Show requests still under way carry the old round, so takeShows() drops their answers
    // without touching the emptied list.
    ++m_showsRound;
    m_showsToAsk.clear();
    m_shows.clear();
    emit signalShowsReceived(m_shows);
    m_zones.clear();
    emit signalZonesReceived(m_zones);
}

void VTLightControlAPI::handleDownloadHead(ControllerHttpReply *reply)
{
    // Only a 200 carries the content; a redirect's or a partial answer's
    // body is not the controller's files.
    const int status = reply->status();
    if (status != HttpOk) {
        const QNetworkReply::NetworkError error = ControllerHttp::errorForStatus(status);
        // A status such as 206 is no network error, yet the download must not end as a success, so
        // an error is supplied where the status yields none.
        reply->abort(error != QNetworkReply::NoError ? error : QNetworkReply::UnknownContentError,
                     QString::fromLatin1(DownloadStatusText).arg(status));
        return;
    }
    // This catches a declared length of zero. Content that turns out empty without such a
    // declaration is caught at the end by handleDownloadContentFinished().
    if (reply->contentLength() == 0) {
        reply->abort(QNetworkReply::UnknownContentError, QString::fromLatin1(DownloadEmptyText));
        return;
    }
    // The controller waits while the receiver chooses where the content goes.
    reply->setPaused(true);
    const QString name = ControllerTransferNames::downloadFileName(
            reply->rawHeader(ContentDispositionHeader));
    // Queued, because the receiver may keep the call for as long as the user takes to choose. The
    // reply can be gone by the time it runs, hence the guarded pointer.
    QMetaObject::invokeMethod(
            this,
            [this, guard = QPointer<ControllerHttpReply>(reply), name] {
                askForDownloadDevice(guard, name);
            },
            Qt::QueuedConnection);
}

// Asks for a device by emitting a signal: the receiver answers by calling saveDownloadTo() before
// its slot returns. Events may be handled during that time, so the reply can fail and the client
// itself can be deleted; the checks after the signal deal with each case in turn.
void VTLightControlAPI::askForDownloadDevice(const QPointer<ControllerHttpReply> &reply,
                                             const QString &name)
{
    if (!reply || reply->isFinished())
        return;
    m_asking = reply;
    m_answeredDevice = nullptr;
    m_askedFailure.reset();
    QPointer<VTLightControlAPI> self = this;
    emit signalDownloadContent(name);
    if (!self)
        return;
    m_asking = nullptr;
    const QPointer<QIODevice> device = std::exchange(m_answeredDevice, nullptr);
    // A receiver that gave a device is told to finish with it. Without one nothing more is said,
    // as the failure has been signalled already.
    if (const std::optional<QString> failure = std::exchange(m_askedFailure, std::nullopt)) {
        // It failed while the receiver chose (and was reported then).
        if (device)
            emit signalDownloadFinished(false, *failure);
        return;
    }
    const auto it = reply ? m_pending.find(reply) : m_pending.end();
    if (it == m_pending.end())
        return;
    if (!device) {
        // No device means that the content is not wanted, which is not an error, so the abort is
        // kept silent.
        it->quiet = true;
        reply->abort(QNetworkReply::OperationCanceledError,
                     QString::fromLatin1(DownloadDroppedText));
        return;
    }
    // Recorded before the content flows, since it decides which signal announces the end of the
    // download.
    it->deviceGiven = true;
    // The device is set before the reply resumes, so that the content goes there from the first
    // byte.
    reply->setSink(device);
    reply->setPaused(false);
}

void VTLightControlAPI::saveDownloadTo(QIODevice *device)
{
    // Counts only while the question is open; a call at another time is ignored.
    if (m_asking)
        m_answeredDevice = device;
}

// Chooses the closing signal. With a device, success or a failure of the device gives
// signalDownloadFinished; other failures give signalDownloadFailed, with or without a device. An
// empty download is turned into a failure here and reported like one.
void VTLightControlAPI::handleDownloadContentFinished(const Outcome &outcome, bool deviceGiven)
{
    // A failure was reported already.
    QString failure = outcome.ok() ? QString() : outcome.errorString;
    QNetworkReply::NetworkError error = outcome.error;
    if (outcome.ok() && outcome.bodyBytes == 0) {
        failure = QString::fromLatin1(DownloadEmptyText);
        error = QNetworkReply::UnknownContentError;
        emit errorOccured(error, failure);
    }
    // What went to the device is only the device's affair when the device
    // failed; otherwise the download failed, wherever its content went.
    if (deviceGiven && (failure.isEmpty() || outcome.sinkFailed))
        emit signalDownloadFinished(failure.isEmpty(), failure);
    else if (!failure.isEmpty())
        emit signalDownloadFailed(error, failure);
}
