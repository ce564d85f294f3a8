#pragma once

#include "ActivityToolsConstants.h"

#include <QWidget>

#include <array>

class NetworkConnectionsStatusWidget;
class QButtonGroup;
class QLabel;
class QStackedWidget;
class QToolButton;

// The strip of large tool buttons above the page area: the map tools of the
// Layout page, the show file buttons of the Show page, and the network
// connection status at its right end on every page. It does no work itself:
// every button sends its id through signalActivityToolButtonClicked.
class ActivityToolsWidget : public QWidget
{
    Q_OBJECT
public:
    explicit ActivityToolsWidget(QWidget *parent = nullptr);
    ~ActivityToolsWidget() override;

    bool isFreeSelectionChecked() const;

    QToolButton *button(ActivityTools::Button which) const { return m_buttons[which]; }
    NetworkConnectionsStatusWidget *networkConnectionsStatusWidget() const { return m_status; }
    int currentPage() const;

signals:
    void signalActionOpenMapTriggered();
    void signalActionSaveMapTriggered();
    void signalActivityToolButtonClicked(int sender);
    void signalNetworkConnectionsStatusChanged(const QString &networkName, const QString &networkIp,
                                               const QString &controllerName,
                                               const QString &controllerDeviceID,
                                               const QString &controllerIp);

public slots:
    void setShowButtonsEnabled(bool enabled);
    void setLayoutButtonsVisible(bool visible);
    void onLayout(const QString &mapFileName);
    void onShow();
    void onNetwork();
    void handleClearSelectedNodes();
    void handleSelectionToggled();
    void handleMoveToolToggled();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    void setupForm();
    void retranslateForm();
    void assignButtonGroups();
    void setSelectionButtonsEnabled(bool enabled);
    QToolButton *createButton(ActivityTools::Button which, QWidget *page);
    QLabel *createDivider(const char *objectName, QWidget *page);

    std::array<QToolButton *, ActivityTools::ButtonCount> m_buttons{};
    std::array<QLabel *, 3> m_dividers{};
    QStackedWidget *m_stack = nullptr;
    NetworkConnectionsStatusWidget *m_status = nullptr;
    QButtonGroup *m_showButtonGroup = nullptr;
    QButtonGroup *m_selectionModesButtonGroup = nullptr;
    QButtonGroup *m_selectionToolsButtonGroup = nullptr;
    QButtonGroup *m_additiveModesButtonGroup = nullptr;
};
