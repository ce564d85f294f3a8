#pragma once

#include <QWidget>

class QLabel;

// Which network adapter and which show controller the application is
// connected to: two rows, each with a red or green arrow, a name and an
// address. It keeps no state: every report replaces what it shows.
class NetworkConnectionsStatusWidget : public QWidget
{
    Q_OBJECT
public:
    explicit NetworkConnectionsStatusWidget(QWidget *parent = nullptr);

public slots:
    void handleStatusChanged(const QString &networkName, const QString &networkIp,
                             const QString &controllerName, const QString &controllerDeviceID,
                             const QString &controllerIp);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void setupForm();
    void retranslateForm();

    QLabel *m_controllerStatusIndicator = nullptr;
    QLabel *m_controllerDeviceIDLabel = nullptr;
    QLabel *m_controllerIpLabel = nullptr;
    QLabel *m_nicStatusIndicator = nullptr;
    QLabel *m_nicNameLabel = nullptr;
    QLabel *m_nicIpLabel = nullptr;
};
