#pragma once

#include "controllers/ControllerRecords.h"

#include <QString>
#include <QWidget>

#include <memory>

struct DeviceManagementWidgetForm;

// The Network page's panel of the controller the user is logged into: its
// picture, type, device ID, MAC addresses, software version, node counts,
// the zones and shows it stores, and the Format Device, Upload and Download
// buttons. It decides whether the controller's firmware is new enough for
// uploads; it does no network work, each button only signals.
class DeviceManagementWidget : public QWidget
{
    Q_OBJECT
public:
    explicit DeviceManagementWidget(QWidget *parent = nullptr);
    ~DeviceManagementWidget() override;

    // Shows the controller's name (its type when no name is given) and the
    // type's picture. The type, not the name, chooses the firmware minimum:
    // a controller added by hand under a name of the user's keeps its type.
    void setControllerType(const QString &type, const QString &name = QString());
    // Shows the details and applies the firmware minimum of the type shown.
    void setVersion(Version version);
    void setNumberOfZones(int count);
    void setNumberOfShows(int count);
    // Whether the controller answers: "Connected" with a green light, or
    // "Not Connected".
    void setConnected(bool connected);

    // True when the firmware `have` meets `minimum`: the versions compare as
    // numbers, major, then minor, then patch, a missing part counting 0;
    // a text of fewer than two parts never meets it.
    static bool versionAtLeast(const QString &have, const QString &minimum);
    // The lowest firmware that uploads to a controller of this type need.
    static QString minimumFirmware(const QString &type);

    const DeviceManagementWidgetForm *ui() const { return m_ui.get(); }

signals:
    void signalUploadButtonClicked();
    void signalDownloadFromController();
    void signalFormatController();
    void signalLowerVersion(bool lowerVersion);

public slots:
    // (path, saved, kind): kind "map" or "show".
    void handleFilesChanged(QString path, bool saved, QString kind);
    void handleFormatClicked();
    void handleUploadClicked();
    void handleDownloadClicked();

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    bool filesSaved() const { return m_mapSaved && m_showSaved; }

    std::unique_ptr<DeviceManagementWidgetForm> m_ui;
    bool m_mapSaved = false;
    bool m_showSaved = false;
    QString m_controllerType;
};
