#pragma once

#include "controllers/ControllerRecords.h"
#include "controllers/ControllerTrust.h"
#include "controllers/WorkInTurn.h"

#include <QByteArray>
#include <QByteArrayList>
#include <QHash>
#include <QHostAddress>
#include <QList>
#include <QNetworkReply>
#include <QObject>
#include <QPointer>
#include <QSet>
#include <QSslError>
#include <QSslConfiguration>
#include <QString>
#include <QUrl>

#include <functional>
#include <memory>
#include <optional>

class ControllerHttpConnections;
class ControllerHttpReply;
class ControllerRequestBody;
class QIODevice;

// The client of one show controller's HTTPS interface, for one login: it
// sends every request with the user's Basic credentials (UTF-8), reads the
// controller's version, zones and shows after a successful login, uploads a
// map and show, formats the controller and downloads its content, and
// reports everything through its signals. It never opens a dialog and never
// opens a file to write: a download goes to the device its receiver names.
//
// The connection is trusted on first use (see ControllerTrust.h): a
// certificate that nothing pins ends the handshake before any request is
// sent and the trust prompt is asked; a yes pins it and sends the request
// again. A few requests are under way at a time and the rest wait their
// turn; redirects are never followed; every request fails when the
// controller falls silent and when it has not ended by a deadline; and
// nothing a controller sends is taken beyond fixed limits (the head of an
// answer, every body, the number of zones and shows).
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

    // The HTTPS port (443 unless a test serves elsewhere). The port and the
    // trust store are taken at the first request.
    void setPort(quint16 port) { m_port = port; }
    // Not owned; the application's settings store when never set.
    void setTrustStore(ControllerTrustStore *store) { m_trustStore = store; }
    // Not owned; without a prompt a certificate that nothing pins is refused.
    void setTrustPrompt(ControllerTrustPrompt *prompt) { m_trustPrompt = prompt; }
    // A request fails when the controller sends nothing for this long.
    void setRequestTimeout(int milliseconds) { m_timeoutMs = milliseconds; }
    // A request fails when it has not ended this long after it went out;
    // uploads and downloads have the transfer deadline.
    void setRequestDeadline(int milliseconds) { m_deadlineMs = milliseconds; }
    void setTransferDeadline(int milliseconds) { m_transferDeadlineMs = milliseconds; }
    void setDownloadLimit(qint64 bytes) { m_downloadLimit = bytes; }
    // The largest body of any other answer.
    void setReplyLimit(qint64 bytes) { m_replyLimit = bytes; }
    // The most zones, and shows, taken from a controller.
    void setListLimit(int records) { m_listLimit = records; }

    // Called by a receiver of signalDownloadContent before it returns: the
    // content goes to the device (not owned; written, never closed). Without
    // a call the download is dropped.
    void saveDownloadTo(QIODevice *device);

    // Connections open and requests waiting for one.
    int openConnections() const;
    int waitingRequests() const;

    // What a pool thread read from an answer's body.
    struct Parsed {
        Version version;
        QList<ZoneInfo> zones;
        // The zones whose shows are asked for.
        QList<int> zoneIds;
        QList<ShowInfo> shows;
        // The records the answer listed, taken or not.
        qsizetype listed = 0;
    };

    // The controller has answered a request of this client (whatever the
    // answer said): it could be reached.
    bool hasAnswered() const { return m_answered; }

    QHostAddress address() const { return m_address; }
    Version version() const { return m_version; }
    QList<ZoneInfo> zones() const { return m_zones; }
    QList<ShowInfo> shows() const { return m_shows; }

public slots:
    // Uploads the map to the zone (0: a new zone named zoneName), then the
    // show to the zone the controller's reply names. Success is reported
    // once both have arrived; nothing is sent for an empty map path, nor
    // for a zone or show name that Latin-1 cannot carry (or that holds a
    // control character), which fails the upload.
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
    // An upload failed, told just before signalUploadZoneStatus(false): the
    // network error of its request that failed, or NoError when the
    // controller answered without success (errorString empty) or when the
    // upload could not be sent at all (errorString says why).
    void signalUploadFailed(QNetworkReply::NetworkError error, QString errorString);
    // The controller answered the download with content, to be saved under
    // that name; see saveDownloadTo.
    void signalDownloadContent(QString filename);
    // The download given a device has ended: all of it written (true), or
    // the device failed (false), and why.
    void signalDownloadFinished(bool complete, QString error);
    // The download failed, not through its device (after errorOccured for
    // it): what went to a device given is no content to keep.
    void signalDownloadFailed(QNetworkReply::NetworkError error, QString errorString);
    // A format failed, told just before signalFormatted(false): the network
    // error of its request, or NoError when the controller answered without
    // success (errorString empty).
    void signalFormatFailed(QNetworkReply::NetworkError error, QString errorString);
    void signalFormatted(bool formatted);

protected:
    // Sends the login request with this method and path.
    void sendLogin(const QByteArray &method, const QString &path);

private:
    // What a finished request came to, read from its reply.
    struct Outcome {
        QNetworkReply::NetworkError error = QNetworkReply::NoError;
        QString errorString;
        int status = 0;
        // The body in the pieces it came in.
        QByteArrayList bodyParts;
        qint64 bodyBytes = 0;
        QByteArray contentDisposition;
        // The device of a download refused the body, or went.
        bool sinkFailed = false;
        bool ok() const { return error == QNetworkReply::NoError; }
        // Answered 200, and the answer arrived whole: only then is anything
        // taken from it.
        bool succeeded() const;
        QByteArray body() const;
    };
    using Handler = std::function<void(const Outcome &)>;
    // Makes the body of a request (again); none when it cannot, having
    // reported why.
    using BodyFactory = std::function<std::unique_ptr<ControllerRequestBody>()>;
    enum class Kind { Request, Shows, Upload, Download };
    // Everything needed to send a request (again).
    struct RequestSpec {
        QByteArray method;
        QString path;
        BodyFactory body; // none: no body
        Handler handler;
        Kind kind = Kind::Request;
        // The round of its kind it belongs to: an upload of an earlier round
        // was cancelled and is never sent; shows of an earlier round count
        // no more.
        int round = 0;
    };
    enum class Trust { Verified, Ask, Changed };
    struct Pending {
        RequestSpec spec;
        Trust trust = Trust::Verified;
        ControllerCertificate certificate;
        // Dropped by the client without a report (a download nobody saves,
        // shows beyond the limit).
        bool quiet = false;
        bool deviceGiven = false;
    };

    void handleFinished(ControllerHttpReply *reply);
    void handleSslErrors(ControllerHttpReply *reply, const QList<QSslError> &errors);
    void handleEncrypted(ControllerHttpReply *reply);

    QUrl buildUrl(const QString &path) const;
    ControllerHttpConnections *connections();
    void send(const RequestSpec &spec);
    // Makes the connections, now that the authorities are at hand, and
    // sends what waited for them.
    void sendAwaiting();
    void resolveTrust(const RequestSpec &spec, const ControllerCertificate &certificate);
    void reportFailure(const RequestSpec &spec, QNetworkReply::NetworkError error,
                       const QString &text);
    ControllerTrustStore *trustStore() const;
    QString controllerKey() const { return m_address.toString(); }

    void requestVersion();
    void requestZones();
    void requestShows(const QList<int> &zoneIds);
    void askForMoreShows();
    // Lists are read on a thread of their own, so that a long one does not
    // hold the event loop; the receivers run on this thread, in the order
    // the answers came.
    using Parse = Parsed (*)(const QByteArray &body, int limit);
    using Receive = std::function<void(const Parsed &)>;
    void parseInTurn(const QByteArrayList &body, Parse parse, Receive receive);
    void uploadShow(const QString &showPath, int zoneId, const QString &showName);
    void sendUpload(RequestSpec spec);
    // True when both names can be sent as they are; otherwise logs and
    // reports the failed upload.
    bool sendableNames(const QString &zoneName, const QString &showName);
    // True (and the failure reported) for a request of a cancelled upload.
    bool failIfCancelled(const RequestSpec &spec);
    // The body of an upload; logs and reports the failed upload when the
    // file cannot be read.
    std::unique_ptr<ControllerRequestBody> uploadBody(const QString &name, const char *part,
                                                      const QString &path);
    // Reports a failed upload: why, then that it failed.
    void failUpload(QNetworkReply::NetworkError error, const QString &reason);
    // The same for an answer that was not success, with the answer on the
    // debug log.
    void failUpload(const Outcome &outcome);
    // Drops the requests under way of that kind without a report.
    void dropQuietly(Kind kind);

    void handleDownloadHead(ControllerHttpReply *reply);
    void askForDownloadDevice(const QPointer<ControllerHttpReply> &reply, const QString &name);

    void handleAuthenticated(const Outcome &outcome);
    void handleVersionFinished(const Outcome &outcome);
    void handeZonesFinished(const Outcome &outcome);
    void handleShowsFinished(const Outcome &outcome, int round);
    void takeShows(QList<ShowInfo> shows, int round);
    void handleMapUploaded(const Outcome &outcome, const QString &showPath,
                           const QString &showName);
    void handleShowUploaded(const Outcome &outcome);
    void handleFormatFinished(const Outcome &outcome);
    void handleDownloadContentFinished(const Outcome &outcome, bool deviceGiven);

    QHostAddress m_address;
    QString m_username;
    QString m_password;
    // The connections to the controller, made at the first request once the
    // trust store has the authorities at hand; the requests made until then.
    ControllerHttpConnections *m_connections = nullptr;
    QList<RequestSpec> m_awaitingAuthorities;
    bool m_authenticationAnswered = false;
    bool m_answered = false;
    Version m_version;
    QList<ZoneInfo> m_zones;
    QList<ShowInfo> m_shows;

    quint16 m_port;
    ControllerTrustStore *m_trustStore = nullptr;
    mutable std::unique_ptr<ControllerTrustStore> m_defaultTrustStore;
    ControllerTrustPrompt *m_trustPrompt = nullptr;
    int m_timeoutMs;
    int m_deadlineMs;
    int m_transferDeadlineMs;
    qint64 m_downloadLimit;
    qint64 m_replyLimit;
    int m_listLimit;
    QHash<ControllerHttpReply *, Pending> m_pending;
    WorkInTurn m_parsing;
    // The zones and shows rounds: what belongs to an earlier one is dropped.
    int m_zonesRound = 0;
    int m_showsRound = 0;
    bool m_showsCapped = false;
    // Zones whose shows are still to be asked for, and shows requests sent
    // and not yet read.
    QList<int> m_showsToAsk;
    int m_showsUnderWay = 0;
    // Raised by every abortUpload.
    int m_uploadRound = 0;
    // Changed certificates already shown to the user.
    QSet<QByteArray> m_changedShown;
    // The download whose device is being asked for; what became of it
    // meanwhile.
    ControllerHttpReply *m_asking = nullptr;
    QPointer<QIODevice> m_answeredDevice;
    std::optional<QString> m_askedFailure;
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
