#pragma once

#include "controllers/ControllerRecords.h"
#include "guicommon/StatusMessageType.h"

#include <QDialog>
#include <QList>
#include <QPointer>
#include <QProgressDialog>
#include <QString>

#include <memory>

class QComboBox;
class QDialogButtonBox;
class QFrame;
class QLabel;
class QLineEdit;
class QPushButton;
class QRegularExpressionValidator;

// The upload dialog's widget tree, built in code. The widgets belong to the
// dialog.
struct UploadToControllerForm
{
    QLabel *uploadFilesLabel = nullptr;
    QComboBox *zonesComboBox = nullptr;
    QLabel *labelZoneName = nullptr;
    QLineEdit *lineEditZone = nullptr;
    QLabel *labelZoneError = nullptr;
    QFrame *frame = nullptr;
    QLabel *fileAssociateZonelabel = nullptr;
    QLabel *mapNamelabel = nullptr;
    QLabel *showNamelabel = nullptr;
    // What the upload leaves behind (the show's music); hidden when nothing.
    QLabel *noteLabel = nullptr;
    QDialogButtonBox *buttonBox = nullptr;

    void setupUi(QDialog *dialog);
    void retranslateUi(QDialog *dialog);
};

// Uploads the current map and show to a zone of the logged-in controller:
// the user picks an existing zone or names a new one, the dialog sends the
// request and shows a busy window until the controller client reports the
// outcome, which it turns into a status message. The busy window can be
// cancelled, which asks the client to abort the upload.
class UploadToController : public QDialog
{
    Q_OBJECT
public:
    explicit UploadToController(QWidget *parent = nullptr);
    ~UploadToController() override;

    // Readies the dialog before it is shown.
    void resetInputs();
    // Opens the busy window of the upload about to be sent.
    void showProgress();
    // A line below the files the upload sends (what stays behind); empty
    // hides it.
    void setNote(const QString &note);
    QString note() const;

    QString mapPath() const { return m_mapPath; }
    QString showPath() const { return m_showPath; }
    int zoneCount() const { return m_zoneCount; }
    // The busy window while an upload is under way; none otherwise.
    QProgressDialog *busyWindow() const { return m_busyWindow; }
    const UploadToControllerForm *ui() const { return m_ui.get(); }

signals:
    // zoneID 0 asks for a new zone named zoneName.
    void signalUploadToController(QString mapPath, QString showPath, QString zoneName, int zoneID,
                                  QString showName);
    void signalSetStatusMessage(QString message, StatusMessageType statusMessageType);
    // The user cancelled the upload under way.
    void signalCancelUpload();

public slots:
    void handleZonesReceived(const QList<ZoneInfo> &zones);
    void handleUploadZoneStatus(bool uploadZoneStatus);
    // The upload failed, and why (as the network page words it; none: not
    // known).
    void handleUploadFailed(const QString &reason);
    // (path, saved, kind): kind "map" or "show".
    void handleFilesChanged(QString path, bool saved, QString kind);
    void on_zonesComboBox_activated(int index);
    void on_buttonBox_accepted();
    void on_buttonBox_rejected();
    void handleEditZoneTextChanged(const QString &text);
    void handleEditZoneInputAccepted();
    void handleEditZoneInputRejected();

private slots:
    void handleBusyWindowCancelled();

private:
    QPushButton *uploadButton() const;
    // The validator accepts the name whole, and it is not empty.
    bool zoneNameComplete(const QString &name) const;
    // The name field and its caption, shown while "Create new zone" is the
    // choice, however it became the choice.
    void showZoneNameField(bool shown);
    // Why the show cannot be sent under its name; empty when it can.
    QString showNameError() const;
    // Why a finished new-zone name cannot be used; empty when it can.
    QString zoneNameError(const QString &name) const;
    void showZoneNameError(const QString &error);
    void hideZoneNameError();
    void closeBusyWindow();

    std::unique_ptr<UploadToControllerForm> m_ui;
    QRegularExpressionValidator *m_zoneNameValidator;
    QPointer<QProgressDialog> m_busyWindow;
    QString m_mapPath;
    QString m_showPath;
    int m_zoneCount = 0;
    // An upload was sent and its outcome has not come yet.
    bool m_uploading = false;
};
