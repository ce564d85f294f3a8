#pragma once

#include "controllers/CertificateTrustQuestion.h"
#include "controllers/ControllerCredentialStore.h"
#include "controllers/ControllerRecords.h"
#include "controllers/NetworkPageRecords.h"
#include "controllers/RetiredClients.h"
#include "guicommon/StatusMessageType.h"

#include <QList>
#include <QMap>
#include <QSet>
#include <QNetworkReply>
#include <QString>
#include <QWidget>

#include <memory>

class ControllerTrustStore;
class HalvoInterface;
class QSaveFile;
class LocalControllersModel;
class NetworkManager;
class NetworkPageDialogs;
class UploadToController;
class VTLightControlAPI;
class Vistro4Interface;
struct NetworkPageForm;

// The Network page: the computer's running adapters, the show controllers
// found on the selected adapter's network (and those added by hand), the
// login into one of them, its details with upload, download and format,
// and an activity log of every step.
//
// The credentials typed for a controller stay in memory for the run, with
// that controller alone: the address and the certificate pinned for it when
// they were accepted. A controller logged into before is logged into again
// without a dialog only when both still match.
class NetworkPage : public QWidget
{
    Q_OBJECT
public:
    explicit NetworkPage(QWidget *parent = nullptr);
    ~NetworkPage() override;

    // Makes the listed adapter with that address the selected one (through
    // the adapter list); an empty address selects the list's first row, an
    // address not listed some listed adapter.
    void selectNetwork(const QString &ip);
    // Address of the selected adapter; empty while none is listed.
    QString selectedNetwork() const { return selectedNetworkIp; }

    // Not owned; message boxes and file dialogs when never set.
    void setDialogs(NetworkPageDialogs *dialogs);
    // Not owned; the application's settings store when never set.
    void setTrustStore(ControllerTrustStore *store);
    // The HTTPS port of the clients created from now on (0: the default).
    void setControllerPort(quint16 port) { m_controllerPort = port; }

    const NetworkPageForm *ui() const { return form; }
    // The client of the controller logged into last; none before a login.
    VTLightControlAPI *controllerClient() const { return api; }
    QString selectedController() const { return selectedControllerIp; }
    UploadToController *uploadToController() const { return uploadDialog; }

signals:
    void signalNetworkConnectionsStatusChanged(QString networkName = QString(),
                                               QString networkIp = QString(),
                                               QString controllerName = QString(),
                                               QString controllerDeviceID = QString(),
                                               QString controllerIp = QString());
    void signalSetStatusMessage(QString message, StatusMessageType statusMessageType);
    // (file path, saved, "map" or "show"), fed by the main window.
    void signalFilesChanged(QString path, bool saved, QString fileType);
    // The login outcome, for the open login dialog.
    void signalCredentialsCheck(bool valid);
    // A login that failed on the way, with the reason, for the open login
    // dialog.
    void signalLoginProblem(QString reason);
    void signalSelectManuallyAddedControler();
    void signalUploadMapToController(QString mapPath);

public slots:
    // Adapters and controller list.
    void refreshNIC();
    void handleRefreshControllers();
    void handleDiscoveredHalvo(QString ip, int port);
    void handleDiscoveredVR4(QString ip, int port);
    void handleSelectedNetworkChanged(QString networkIp);
    void handleControllerRemoved(QString ip);
    // The address must be written as four decimal numbers (see
    // ControllerAddress); any other is logged and not added.
    void handleManuallyAddController(QString address, QString name, QString type);
    void on_addControllerToolButton_clicked();
    void networkPageUpdate();
    void updateNetworkConnectionsStatus();
    void refreshLocalControllers();

    // Operations on one controller.
    void handleLocalControllerClicked(QString ip);
    void checkCredentials(QString controllerType, QString username, QString password);
    void handleAuthenticated(bool auth);
    void handleVersionReceived(Version version);
    void handleZonesReceived(QList<ZoneInfo> zoneList);
    void handleShowsReceived(QList<ShowInfo> shows);
    void handleErrorOccured(QNetworkReply::NetworkError error, QString errorString);
    void handleAddToLog(QString text);
    // The controller's content is coming: where it goes is asked now, and
    // it is written there as it arrives.
    void handleDownloadContent(QString filename);
    void handleDownloadFinished(bool complete, QString error);
    void handleDownloadFailed(QNetworkReply::NetworkError error, QString errorString);
    void handleFormatFinished(bool formatted);
    void handleUploadToControllerDialog();
    void handleDownloadFromController();
    void handleFormatController();
    void on_downloadToolButton_clicked();

protected:
    void showEvent(QShowEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    void appendToLog(const QString &text);
    // Whether the logged-in controller answers, as the details and the
    // connection status show it: a request that finds it gone (or not the
    // controller trusted) turns it off, any answer on again.
    void setControllerReachable(bool reachable);
    void addDiscoveredController(const QString &type, const QString &address, int port);
    // The selected adapter's controllers; none when no adapter is listed
    // under the selection (nothing is added by asking).
    const NetworkInterfaceRecord *selectedInterface() const;
    ControllerRecord *controllerRecord(const QString &ip);
    LocalControllersModel *controllerModel() const;
    void clearControllerRows();

    // Replaces the client by one for that controller and those credentials.
    void createClient(const QString &type, const QString &ip,
                      const ControllerCredentialStore::Credentials &credentials);
    void retireClient();
    void connectControllerApi();
    // The file chosen in the save dialog, its folder made the current one;
    // empty when the user cancelled.
    QString askSaveFile(const char *caption, const QString &name, const char *filter);
    void reportNotSaved(const char *logText, const char *status, const QString &path,
                        const QString &error);
    NetworkPageDialogs *dialogs() const;
    ControllerTrustStore *trustStore() const;

    NetworkPageForm *form;
    HalvoInterface *halvoInterface = nullptr;
    Vistro4Interface *vistro4Interface = nullptr;
    VTLightControlAPI *api = nullptr;
    QMap<QString, NetworkInterfaceRecord> interfaces;
    QMap<QString, ControllerRecord> manualControllers;
    QString selectedNetworkIp;
    QString selectedControllerIp;
    NetworkManager *networkManager = nullptr;
    UploadToController *uploadDialog = nullptr;
    QMap<QString, bool> authenticatedControllers;
    QList<ZoneInfo> zones;
    int showCount = 0;

    // The controller the current client talks to (its address as listed)
    // and the credentials it was given, until its login outcome.
    QString m_clientIp;
    ControllerCredentialStore::Credentials m_attempt;
    ControllerCredentialStore m_credentials;
    RetiredClients m_retired;
    CertificateTrustQuestion m_trustQuestion;
    NetworkPageDialogs *m_dialogs = nullptr;
    std::unique_ptr<NetworkPageDialogs> m_ownDialogs;
    ControllerTrustStore *m_trustStore = nullptr;
    mutable std::unique_ptr<ControllerTrustStore> m_ownTrustStore;
    // The download under way: a temporary file beside the chosen one,
    // which it replaces once the content is whole.
    std::unique_ptr<QSaveFile> m_download;
    quint16 m_controllerPort = 0;
    bool m_controllerReachable = true;
    // The last failure the current client reported, until its login outcome.
    QNetworkReply::NetworkError m_lastClientError = QNetworkReply::NoError;
    QString m_lastClientErrorString;
    // Why the current client's upload failed, until the failure is told.
    QString m_uploadFailure;
    // Why its format failed, when the failure has a reason of its own.
    QString m_formatFailure;
    // Adapters whose controller list reached its limit, told once a discovery.
    QSet<QString> m_listFullLogged;
};

