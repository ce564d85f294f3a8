#include "controllers/VTLightControlAPI.h"

#include "controllers/ControllerConstants.h"
#include "controllers/ControllerTransferNames.h"

#include <QAuthenticator>
#include <QDebug>
#include <QFile>
#include <QHttpMultiPart>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QNetworkProxy>
#include <QNetworkRequest>
#include <QSslConfiguration>
#include <QTimer>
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

VTLightControlAPI::VTLightControlAPI(const QHostAddress &address, const QString &username,
                                     const QString &password, QObject *parent)
    : QObject(parent),
      m_address(address),
      m_username(username),
      m_password(password),
      m_networkAccessManager(new QNetworkAccessManager(this)),
      m_port(HttpsPort),
      m_timeoutMs(RequestTimeoutMs),
      m_downloadLimit(DownloadLimitBytes)
{
    // Controllers sit on the local network: credentials never pass a proxy.
    m_networkAccessManager->setProxy(QNetworkProxy::NoProxy);
    connect(m_networkAccessManager, &QNetworkAccessManager::finished, this,
            &VTLightControlAPI::handleFinished);
    connect(m_networkAccessManager, &QNetworkAccessManager::authenticationRequired, this,
            &VTLightControlAPI::handleAuthRequired);
    connect(m_networkAccessManager, &QNetworkAccessManager::sslErrors, this,
            &VTLightControlAPI::handleSslErrors);
    connect(m_networkAccessManager, &QNetworkAccessManager::encrypted, this,
            &VTLightControlAPI::handleEncrypted);
}

VTLightControlAPI::~VTLightControlAPI()
{
    // The replies still open go with the access manager, while the client
    // is whole; none of them reports.
    disconnect(m_networkAccessManager, nullptr, this, nullptr);
    delete m_networkAccessManager;
}

void VTLightControlAPI::authenticate()
{
    sendLogin(HeadMethod, QString::fromLatin1(LoginPath));
}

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
    RequestSpec spec{GetMethod, QString::fromLatin1(DownloadPath), {},
                     [this](const Outcome &outcome) { handleDownloadContentFinished(outcome); }};
    spec.download = true;
    send(spec);
}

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

QNetworkRequest VTLightControlAPI::buildRequest(const QString &path) const
{
    QNetworkRequest request(buildUrl(path));
    const QByteArray credentials = (m_username + QLatin1Char(':') + m_password).toUtf8();
    request.setRawHeader(AuthorizationHeader, BasicPrefix + credentials.toBase64());
    // A redirect could carry the credentials to another host.
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute,
                         QNetworkRequest::ManualRedirectPolicy);
    if (!m_tls) {
        m_tls = QSslConfiguration::defaultConfiguration();
        m_tls->setCaCertificates(trustStore()->caCertificates());
        m_tls->setPeerVerifyMode(QSslSocket::VerifyPeer);
    }
    request.setSslConfiguration(*m_tls);
    return request;
}

ControllerTrustStore *VTLightControlAPI::trustStore() const
{
    if (m_trustStore)
        return m_trustStore;
    if (!m_defaultTrustStore)
        m_defaultTrustStore = std::make_unique<SettingsTrustStore>();
    return m_defaultTrustStore.get();
}

void VTLightControlAPI::send(const RequestSpec &spec)
{
    if (failIfCancelled(spec))
        return;
    const QNetworkRequest request = buildRequest(spec.path);
    QNetworkReply *reply = nullptr;
    if (spec.body) {
        QHttpMultiPart *body = spec.body();
        reply = m_networkAccessManager->sendCustomRequest(request, spec.method, body);
        body->setParent(reply);
    } else if (spec.method == HeadMethod) {
        reply = m_networkAccessManager->head(request);
    } else {
        reply = m_networkAccessManager->sendCustomRequest(request, spec.method);
    }

    Pending pending;
    pending.spec = spec;
    pending.timer = new QTimer(reply);
    pending.timer->setSingleShot(true);
    connect(pending.timer, &QTimer::timeout, reply, [this, reply] {
        fail(reply, QNetworkReply::TimeoutError, QString::fromLatin1(TimeoutText));
    });
    pending.timer->start(m_timeoutMs);
    // The time-out counts from the last sign of life.
    QTimer *timer = pending.timer;
    const auto restart = [timer] { timer->start(); };
    connect(reply, &QNetworkReply::uploadProgress, timer, restart);
    connect(reply, &QNetworkReply::downloadProgress, reply,
            [this, reply, restart, download = spec.download](qint64 received, qint64 total) {
                restart();
                if (download && (received > m_downloadLimit || total > m_downloadLimit))
                    fail(reply, QNetworkReply::UnknownContentError,
                         QString::fromLatin1(DownloadTooLargeText).arg(m_downloadLimit));
            });
    m_pending.insert(reply, pending);
}

void VTLightControlAPI::fail(QNetworkReply *reply, QNetworkReply::NetworkError error,
                             const QString &text)
{
    const auto it = m_pending.find(reply);
    if (it == m_pending.end() || it->failure != QNetworkReply::NoError)
        return;
    it->failure = error;
    it->failureText = text;
    reply->abort();
}

void VTLightControlAPI::handleSslErrors(QNetworkReply *reply, const QList<QSslError> &errors)
{
    const auto it = m_pending.find(reply);
    if (it == m_pending.end())
        return;
    QSslCertificate peer = reply->sslConfiguration().peerCertificate();
    if (peer.isNull() && !errors.isEmpty())
        peer = errors.first().certificate();
    const QByteArray pinned = trustStore()->pinnedFingerprint(controllerKey());
    const CertificateTrust::Result result = CertificateTrust::decide(peer, errors, pinned);
    switch (result.decision) {
    case CertificateTrust::Accept:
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
    case CertificateTrust::Refuse:
        break;
    }
}

void VTLightControlAPI::handleEncrypted(QNetworkReply *reply)
{
    // A certificate that verified outright must still be the pinned one,
    // if one is pinned. Nothing has been sent yet.
    const auto it = m_pending.find(reply);
    if (it == m_pending.end())
        return;
    const QSslCertificate peer = reply->sslConfiguration().peerCertificate();
    const QByteArray pinned = trustStore()->pinnedFingerprint(controllerKey());
    if (pinned.isEmpty() || CertificateTrust::fingerprintOf(peer) == pinned)
        return;
    it->trust = Trust::Changed;
    it->certificate = ControllerCertificate::of(controllerKey(), peer, pinned);
    reply->abort();
}

void VTLightControlAPI::handleAuthRequired(QNetworkReply *reply, QAuthenticator *authenticator)
{
    // The credentials went with the request already. The first challenge in
    // the client's life sends the request once more with them (UTF-8; the
    // authenticator would encode them in Latin-1); later ones fail it.
    Q_UNUSED(authenticator)
    const auto it = m_pending.find(reply);
    if (it == m_pending.end() || m_authenticationAnswered)
        return;
    m_authenticationAnswered = true;
    it->sendAgain = true;
}

void VTLightControlAPI::handleFinished(QNetworkReply *reply)
{
    reply->deleteLater();
    const auto it = m_pending.find(reply);
    if (it == m_pending.end())
        return;
    const Pending pending = *it;
    m_pending.erase(it);
    // A request the client ended itself (time-out, cancel) is neither asked
    // about nor sent again.
    const bool ended = pending.failure != QNetworkReply::NoError;

    if (pending.trust == Trust::Ask && !ended) {
        QMetaObject::invokeMethod(
                this, [this, pending] { resolveTrust(pending.spec, pending.certificate); },
                Qt::QueuedConnection);
        return;
    }
    if (pending.trust == Trust::Changed) {
        const bool shown = m_changedShown.contains(pending.certificate.fingerprint);
        m_changedShown.insert(pending.certificate.fingerprint);
        if (m_trustPrompt && !shown) {
            QMetaObject::invokeMethod(
                    this, [this, certificate = pending.certificate] {
                        if (m_trustPrompt)
                            m_trustPrompt->showChangedCertificate(certificate);
                    },
                    Qt::QueuedConnection);
        }
        reportFailure(pending.spec, QNetworkReply::SslHandshakeFailedError,
                      QString::fromLatin1(CertificateChangedText));
        return;
    }
    if (pending.sendAgain && !ended) {
        send(pending.spec);
        return;
    }

    Outcome outcome;
    outcome.error = reply->error();
    outcome.errorString = reply->errorString();
    if (pending.failure != QNetworkReply::NoError) {
        outcome.error = pending.failure;
        outcome.errorString = pending.failureText;
    }
    outcome.status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    outcome.body = reply->readAll();
    outcome.contentDisposition = reply->rawHeader(ContentDispositionHeader);
    if (!outcome.ok())
        emit errorOccured(outcome.error, outcome.errorString);
    pending.spec.handler(outcome);
}

bool VTLightControlAPI::failIfCancelled(const RequestSpec &spec)
{
    // A cancelled upload may still come round (to its trust question, or to
    // be sent again): it fails instead.
    if (!spec.upload || spec.uploadRound == m_uploadRound)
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
    const bool trusted = pinned == certificate.fingerprint
            || (pinned.isEmpty() && m_trustPrompt
                && m_trustPrompt->trustNewCertificate(certificate));
    if (!trusted) {
        reportFailure(spec, QNetworkReply::SslHandshakeFailedError,
                      QString::fromLatin1(CertificateRefusedText));
        return;
    }
    if (pinned.isEmpty())
        store->pin(controllerKey(), certificate.fingerprint);
    send(spec);
}

void VTLightControlAPI::reportFailure(const RequestSpec &spec, QNetworkReply::NetworkError error,
                                      const QString &text)
{
    Outcome outcome;
    outcome.error = error;
    outcome.errorString = text;
    emit errorOccured(error, text);
    spec.handler(outcome);
}

void VTLightControlAPI::handleAuthenticated(const Outcome &outcome)
{
    if (outcome.status != HttpOk) {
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

void VTLightControlAPI::handleVersionFinished(const Outcome &outcome)
{
    if (!outcome.ok())
        return;
    m_version = Version::fromJson(outcome.body);
    emit versionReceived(m_version);
}

void VTLightControlAPI::requestZones()
{
    send({GetMethod, QString::fromLatin1(ZonesPath), {},
          [this](const Outcome &outcome) { handeZonesFinished(outcome); }});
}

void VTLightControlAPI::handeZonesFinished(const Outcome &outcome)
{
    m_zones.clear();
    if (!outcome.ok())
        return;
    m_zones = ZoneInfo::listFromJson(outcome.body);
    emit signalZonesReceived(m_zones);
    requestShows(QJsonDocument::fromJson(outcome.body).array());
}

void VTLightControlAPI::requestShows(const QJsonArray &zones)
{
    m_shows.clear();
    const int round = ++m_showsRound;
    for (const QJsonValue &zone : zones) {
        const QJsonValue id = zone.toObject().value(QLatin1String(JsonKey::Id));
        const int zoneId = id.isDouble() ? id.toInt() : 0;
        send({GetMethod, zonePath(ZoneShowsPath, zoneId), {},
              [this, round](const Outcome &outcome) { handleShowsFinished(outcome, round); }});
    }
}

void VTLightControlAPI::handleShowsFinished(const Outcome &outcome, int round)
{
    // A reply to an earlier round would count its zone's shows twice.
    if (round != m_showsRound)
        return;
    if (outcome.ok())
        m_shows += ShowInfo::listFromJson(outcome.body);
    emit signalShowsReceived(m_shows);
}

QFile *VTLightControlAPI::openUploadFile(const QString &path)
{
    auto *file = new QFile(path);
    if (file->open(QIODevice::ReadOnly))
        return file;
    delete file;
    emit signalAddToLog(QString::fromLatin1(UploadFileUnreadableText).arg(path));
    emit signalUploadZoneStatus(false);
    return nullptr;
}

void VTLightControlAPI::handleUploadToController(QString mapPath, QString showPath,
                                                 QString zoneName, int zoneID, QString showName)
{
    if (mapPath.isEmpty())
        return;
    // Both files are looked at before anything is sent: an upload either
    // sends both or reports why it cannot.
    QFile *map = openUploadFile(mapPath);
    if (!map)
        return;
    if (!showPath.isEmpty()) {
        std::unique_ptr<QFile> show(openUploadFile(showPath));
        if (!show) {
            delete map;
            return;
        }
    }
    // The first send takes the file opened above; a send again opens it anew.
    auto opened = std::make_shared<QFile *>(map);
    const BodyFactory body = [this, opened, mapPath, zoneName]() -> QHttpMultiPart * {
        QFile *file = std::exchange(*opened, nullptr);
        if (!file) {
            file = new QFile(mapPath);
            file->open(QIODevice::ReadOnly);
        }
        return ControllerUploadForm::build(zoneName, MapPartName, file);
    };
    const Handler handler = [this, showPath, showName](const Outcome &outcome) {
        handleMapUploaded(outcome, showPath, showName);
    };
    if (zoneID != 0)
        sendUpload({PutMethod, zonePath(ZonePath, zoneID), body, handler});
    else
        sendUpload({PostMethod, QString::fromLatin1(ZonesPath), body, handler});
}

void VTLightControlAPI::sendUpload(RequestSpec spec)
{
    spec.upload = true;
    spec.uploadRound = m_uploadRound;
    send(spec);
}

void VTLightControlAPI::abortUpload()
{
    ++m_uploadRound;
    // Failing a request finishes it at once, which changes m_pending.
    QList<QNetworkReply *> uploads;
    for (auto it = m_pending.cbegin(); it != m_pending.cend(); ++it) {
        if (it->spec.upload)
            uploads.append(it.key());
    }
    for (QNetworkReply *reply : uploads)
        fail(reply, QNetworkReply::OperationCanceledError, QString::fromLatin1(UploadCancelledText));
}

void VTLightControlAPI::logFailedUpload(const Outcome &outcome)
{
    qDebug().noquote().nospace() << ReplyStatusText << outcome.status;
    qDebug().noquote().nospace() << ReplyBodyText << outcome.body;
}

void VTLightControlAPI::handleMapUploaded(const Outcome &outcome, const QString &showPath,
                                          const QString &showName)
{
    if (outcome.status != HttpOk) {
        logFailedUpload(outcome);
        emit signalUploadZoneStatus(false);
        return;
    }
    const QList<ZoneInfo> zones = ZoneInfo::listFromJson(outcome.body);
    // The show goes to the zone the reply names; without one it has nowhere to go.
    if (zones.isEmpty() || zones.first().id() <= 0) {
        emit signalAddToLog(QString::fromLatin1(UploadNoZoneText));
        emit signalUploadZoneStatus(false);
        return;
    }
    const ZoneInfo zone = zones.first();
    emit signalAddToLog(QString::fromLatin1(UploadedZoneText).arg(zone.name()));
    requestZones();
    if (showPath.isEmpty()) {
        emit signalUploadZoneStatus(true);
        return;
    }
    uploadShow(showPath, zone.id(), showName);
}

void VTLightControlAPI::uploadShow(const QString &showPath, int zoneId, const QString &showName)
{
    QFile *show = openUploadFile(showPath);
    if (!show)
        return;
    auto opened = std::make_shared<QFile *>(show);
    const BodyFactory body = [opened, showPath, showName]() -> QHttpMultiPart * {
        QFile *file = std::exchange(*opened, nullptr);
        if (!file) {
            file = new QFile(showPath);
            file->open(QIODevice::ReadOnly);
        }
        return ControllerUploadForm::build(showName, ShowPartName, file);
    };
    sendUpload({PostMethod, zonePath(ZoneShowsPath, zoneId), body,
                [this](const Outcome &outcome) { handleShowUploaded(outcome); }});
}

void VTLightControlAPI::handleShowUploaded(const Outcome &outcome)
{
    if (outcome.status != HttpOk) {
        logFailedUpload(outcome);
        emit signalUploadZoneStatus(false);
        return;
    }
    const QList<ShowInfo> shows = ShowInfo::listFromJson(outcome.body);
    if (shows.isEmpty()) {
        emit signalAddToLog(QString::fromLatin1(UploadNoShowText));
        emit signalUploadZoneStatus(false);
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
    const bool formatted = outcome.status == HttpOk;
    emit signalFormatted(formatted);
    if (!formatted) {
        // A failed request was reported already; a status other than 200 is
        // reported here.
        if (outcome.ok())
            emit errorOccured(outcome.error, outcome.errorString);
        return;
    }
    m_shows.clear();
    emit signalShowsReceived(m_shows);
    m_zones.clear();
    emit signalZonesReceived(m_zones);
}

void VTLightControlAPI::handleDownloadContentFinished(const Outcome &outcome)
{
    if (!outcome.ok()) {
        emit signalDownloadFailed(outcome.error, outcome.errorString);
        return;
    }
    emit signalDownloadContent(
            ControllerTransferNames::downloadFileName(outcome.contentDisposition), outcome.body);
}
