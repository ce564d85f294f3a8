#pragma once

#include "controllers/ControllerRecords.h"
#include "controllers/ControllerTrust.h"

#include <QByteArray>
#include <QHash>
#include <QHostAddress>
#include <QList>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QObject>
#include <QSet>
#include <QSslError>
#include <QSslConfiguration>
#include <QString>
#include <QUrl>

#include <functional>
#include <memory>
#include <optional>

class QAuthenticator;
class QFile;
class QHttpMultiPart;
class QJsonArray;
class QNetworkAccessManager;
class QTimer;

// The client of one show controller's HTTPS interface, for one login: it
// sends every request with the user's Basic credentials (UTF-8), reads the
// controller's version, zones and shows after a successful login, uploads a
// map and show, formats the controller and downloads its content, and
// reports everything through its signals. It never opens a dialog and never
// writes a file.
//
// The connection is trusted on first use (see ControllerTrust.h): a
// certificate that nothing pins ends the handshake before any request is
// sent and the trust prompt is asked; a yes pins it and sends the request
// again. Redirects are never followed, every request times out, and a
// download stops at a size limit.
class VTLightControlAPI : public QObject
{
    Q_OBJECT
public:
    VTLightControlAPI(const QHostAddress &address, const QString &username,
                      const QString &password, QObject *parent = nullptr);
    ~VTLightControlAPI() override;

    // The login request; the version, zones and shows follow by themselves.
    virtual void authenticate();
    virtual void downloadContent();

    // The HTTPS port (443 unless a test serves elsewhere).
    void setPort(quint16 port) { m_port = port; }
    // Not owned; the application's settings store when never set.
    void setTrustStore(ControllerTrustStore *store)
    {
        m_trustStore = store;
        m_tls.reset();
    }
    // Not owned; without a prompt a certificate that nothing pins is refused.
    void setTrustPrompt(ControllerTrustPrompt *prompt) { m_trustPrompt = prompt; }
    // A request fails when the controller sends nothing for this long.
    void setRequestTimeout(int milliseconds) { m_timeoutMs = milliseconds; }
    void setDownloadLimit(qint64 bytes) { m_downloadLimit = bytes; }

    QHostAddress address() const { return m_address; }
    Version version() const { return m_version; }
    QList<ZoneInfo> zones() const { return m_zones; }
    QList<ShowInfo> shows() const { return m_shows; }

public slots:
    // Uploads the map to the zone (0: a new zone named zoneName), then the
    // show to the zone the controller's reply names. Success is reported
    // once both have arrived; nothing is sent for an empty map path.
    void handleUploadToController(QString mapPath = QString(), QString showPath = QString(),
                                  QString zoneName = QString(), int zoneID = 0,
                                  QString showName = QString());
    // Ends the upload under way: its open request fails as cancelled (one
    // failed upload is reported) and nothing of it is sent any more.
    void abortUpload();
    void handleFormatController();

signals:
    void authenticated(bool authenticated);
    void versionReceived(Version version);
    // Once per failed request.
    void errorOccured(QNetworkReply::NetworkError error, QString errorString);
    void signalZonesReceived(QList<ZoneInfo> zones);
    void signalShowsReceived(QList<ShowInfo> shows);
    void signalAddToLog(QString logText);
    void signalUploadZoneStatus(bool uploadStatus);
    void signalDownloadContent(QString filename, QByteArray data);
    // The download failed (after errorOccured for it).
    void signalDownloadFailed(QNetworkReply::NetworkError error, QString errorString);
    void signalFormatted(bool formatted);

protected:
    // Sends the login request with this method and path.
    void sendLogin(const QByteArray &method, const QString &path);

private slots:
    void handleFinished(QNetworkReply *reply);
    void handleAuthRequired(QNetworkReply *reply, QAuthenticator *authenticator);
    void handleSslErrors(QNetworkReply *reply, const QList<QSslError> &errors);
    void handleEncrypted(QNetworkReply *reply);

private:
    // What a finished request came to, read from its reply.
    struct Outcome {
        QNetworkReply::NetworkError error = QNetworkReply::NoError;
        QString errorString;
        int status = 0;
        QByteArray body;
        QByteArray contentDisposition;
        bool ok() const { return error == QNetworkReply::NoError; }
    };
    using Handler = std::function<void(const Outcome &)>;
    using BodyFactory = std::function<QHttpMultiPart *()>;
    // Everything needed to send a request (again).
    struct RequestSpec {
        QByteArray method;
        QString path;
        BodyFactory body; // none: no body
        Handler handler;
        bool download = false;
        // A request of an upload, and the upload round it belongs to: one
        // of an earlier round was cancelled and is never sent.
        bool upload = false;
        int uploadRound = 0;
    };
    enum class Trust { Verified, Ask, Changed };
    struct Pending {
        RequestSpec spec;
        QTimer *timer = nullptr;
        Trust trust = Trust::Verified;
        ControllerCertificate certificate;
        bool sendAgain = false;
        // A failure the client caused (time-out, size limit) and its text.
        QNetworkReply::NetworkError failure = QNetworkReply::NoError;
        QString failureText;
    };

    QUrl buildUrl(const QString &path) const;
    QNetworkRequest buildRequest(const QString &path) const;
    void send(const RequestSpec &spec);
    void fail(QNetworkReply *reply, QNetworkReply::NetworkError error, const QString &text);
    void resolveTrust(const RequestSpec &spec, const ControllerCertificate &certificate);
    void reportFailure(const RequestSpec &spec, QNetworkReply::NetworkError error,
                       const QString &text);
    ControllerTrustStore *trustStore() const;
    QString controllerKey() const { return m_address.toString(); }

    void requestVersion();
    void requestZones();
    void requestShows(const QJsonArray &zones);
    void uploadShow(const QString &showPath, int zoneId, const QString &showName);
    void sendUpload(RequestSpec spec);
    // True (and the failure reported) for a request of a cancelled upload.
    bool failIfCancelled(const RequestSpec &spec);
    // Opens a file for an upload; logs and reports the failed upload when it
    // cannot be read.
    QFile *openUploadFile(const QString &path);
    void logFailedUpload(const Outcome &outcome);

    void handleAuthenticated(const Outcome &outcome);
    void handleVersionFinished(const Outcome &outcome);
    void handeZonesFinished(const Outcome &outcome);
    void handleShowsFinished(const Outcome &outcome, int round);
    void handleMapUploaded(const Outcome &outcome, const QString &showPath,
                           const QString &showName);
    void handleShowUploaded(const Outcome &outcome);
    void handleFormatFinished(const Outcome &outcome);
    void handleDownloadContentFinished(const Outcome &outcome);

    QHostAddress m_address;
    QString m_username;
    QString m_password;
    QNetworkAccessManager *m_networkAccessManager;
    bool m_authenticationAnswered = false;
    Version m_version;
    QList<ZoneInfo> m_zones;
    QList<ShowInfo> m_shows;

    quint16 m_port;
    ControllerTrustStore *m_trustStore = nullptr;
    mutable std::unique_ptr<ControllerTrustStore> m_defaultTrustStore;
    // The TLS settings of every request, made at the first one.
    mutable std::optional<QSslConfiguration> m_tls;
    ControllerTrustPrompt *m_trustPrompt = nullptr;
    int m_timeoutMs;
    qint64 m_downloadLimit;
    QHash<QNetworkReply *, Pending> m_pending;
    // The shows request round: replies of an earlier round are dropped.
    int m_showsRound = 0;
    // Raised by every abortUpload.
    int m_uploadRound = 0;
    // Changed certificates already shown to the user.
    QSet<QByteArray> m_changedShown;
};

// The client of a Halvo controller: the login is HEAD "/api/v1".
class HalvoAPI : public VTLightControlAPI
{
    Q_OBJECT
public:
    using VTLightControlAPI::VTLightControlAPI;
};

// The client of a Vistro4 controller: the login is GET "/api/v1/about".
class Vistro4API : public VTLightControlAPI
{
    Q_OBJECT
public:
    using VTLightControlAPI::VTLightControlAPI;
    void authenticate() override;
};
