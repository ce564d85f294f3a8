#pragma once

class QFrame;
class QLabel;
class QPushButton;
class QWidget;
class UploadToControllerButton;

// The device management panel's widget tree, built in code: pointers to the
// pieces the panel reaches. The widgets belong to the panel.
struct DeviceManagementWidgetForm
{
    QFrame *controllerFrame = nullptr;
    QLabel *controllerImage = nullptr;
    QLabel *controllerNameLabel = nullptr;
    QLabel *DeviceIDLabel = nullptr;
    QLabel *macAddressLabel = nullptr;
    QLabel *SoftwareVersionLabel = nullptr;
    QLabel *NodesLabel = nullptr;
    QLabel *m_controllerName = nullptr;
    QLabel *m_deviceID = nullptr;
    QLabel *m_macAddressesValue = nullptr;
    QLabel *m_softwareVersionValue = nullptr;
    QLabel *m_nodesValue = nullptr;
    QLabel *m_connectionStatusIndicator = nullptr;
    QLabel *m_connectionStatus = nullptr;

    QLabel *titleLabel_6 = nullptr;
    QPushButton *formatDevicePushButton = nullptr;
    QFrame *numberOfZonesFrame = nullptr;
    QLabel *m_numberOfZones = nullptr;
    QLabel *numberOfZonesLabel = nullptr;
    QFrame *numberOfShowsFrame = nullptr;
    QLabel *m_numberOfShows = nullptr;
    QLabel *numberOfShowsLabel = nullptr;
    UploadToControllerButton *uploadPushButton = nullptr;
    QPushButton *downloadPushButton = nullptr;

    // Builds the widgets into the panel and sets their texts.
    void setupUi(QWidget *panel);
    void retranslateUi(QWidget *panel);
};
