#pragma once

#include "guicommon/StatusMessageType.h"

#include <QString>
#include <QWidget>

// The Network page: network interfaces, controllers and the show upload.
// This is the page's outward face: the signals and calls the main window
// uses, over an empty page that lists no interface; the lists themselves
// come with the page's own work.
class NetworkPage : public QWidget
{
    Q_OBJECT
public:
    explicit NetworkPage(QWidget *parent = nullptr);

    // Address of the selected interface; empty while none is listed.
    QString selectedNetwork() const { return m_selectedNetwork; }
    // Selects the interface with that address when it is listed, else the
    // first listed one.
    void selectNetwork(const QString &ip);

signals:
    void signalFilesChanged(QString path, bool saved, QString fileType);
    void signalNetworkConnectionsStatusChanged(QString networkName, QString networkIp,
                                               QString controllerName,
                                               QString controllerDeviceID, QString controllerIp);
    void signalSetStatusMessage(QString message, StatusMessageType statusMessageType);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QStringList m_listedNetworks;
    QString m_selectedNetwork;
};
