/*
 * Gives the page's code direct access to the widgets and layouts it works with after they are
 * built. Every pointer is null until setupUi() has run, and retranslateUi() reads them, so
 * setupUi() must come first. Forward declarations are enough here because the structure holds
 * pointers only.
 */
#pragma once

class DeviceManagementWidget;
class DeviceTreeWidget;
class LocalControllersWidget;
class QFrame;
class QHBoxLayout;
class QLabel;
class QPushButton;
class QStackedWidget;
class QTextEdit;
class QToolButton;
class QVBoxLayout;
class QWidget;

// The network page's widget tree, built in code: the cloud banner (hidden)
// above three columns, the adapters with the activity log, the local
// controllers (with the cloud section, hidden) and the device management.
// The widgets belong to the page; this structure only points at them.
struct NetworkPageForm
{
    QVBoxLayout *verticalLayout = nullptr;
    QWidget *networkWidget = nullptr;
    QVBoxLayout *networkLayout = nullptr;

    QFrame *loginInfoFrame = nullptr;
    QLabel *iconLabel_loginInfoFrame = nullptr;
    QLabel *titleLabel_loginInfoFrame = nullptr;
    QLabel *textLabel_loginInfoFrame = nullptr;
    QPushButton *loginPushButton_loginInfoFrame_2 = nullptr;

    QHBoxLayout *columnsLayout = nullptr;

    QFrame *downstreamConnectionFrame = nullptr;
    QLabel *titleLabel_1 = nullptr;
    QToolButton *refreshNICButton = nullptr;
    // Index 0 is the hint page_11, index 1 the networkTreeWidget.
    QStackedWidget *downstreamConnectionStackedWidget = nullptr;
    QWidget *page_11 = nullptr;
    QLabel *textLabel_1 = nullptr;
    DeviceTreeWidget *networkTreeWidget = nullptr;
    QLabel *titleLabel_2 = nullptr;
    QToolButton *downloadToolButton = nullptr;
    QTextEdit *activityLog = nullptr;

    QFrame *controllersFrame = nullptr;
    QLabel *titleLabel_3 = nullptr;
    QToolButton *addControllerToolButton = nullptr;
    QToolButton *refreshControllersButton = nullptr;
    // Index 0 is infoPage with the discover button, index 1 the list of controllers, index 2
    // loadingPage.
    QStackedWidget *selectLocalControllerStackedWidget = nullptr;
    QWidget *infoPage = nullptr;
    QLabel *textLabel_2 = nullptr;
    QPushButton *discoverLocalControllerPushButton = nullptr;
    LocalControllersWidget *localControllersTreeWidget = nullptr;
    QWidget *loadingPage = nullptr;
    QLabel *loadingLabel = nullptr;
    QLabel *titleLabel_4 = nullptr;
    // Index 0 is page_15 with the login button, index 1 is page_16.
    QStackedWidget *stackedWidget_8 = nullptr;
    QWidget *page_15 = nullptr;
    QLabel *textLabel_3 = nullptr;
    QPushButton *loginToSkyloomPushButton = nullptr;
    QWidget *page_16 = nullptr;

    QFrame *deviceMengementFrame = nullptr;
    QLabel *titleLabel_5 = nullptr;
    // Index 0 is the hint page_17; index 1 is page_18, which wraps deviceManagementWidget to give
    // it a bottom margin.
    QStackedWidget *deviceManagementStackedWidget = nullptr;
    QWidget *page_17 = nullptr;
    QLabel *textLabel_4 = nullptr;
    QLabel *label = nullptr;
    QWidget *page_18 = nullptr;
    DeviceManagementWidget *deviceManagementWidget = nullptr;

    void setupUi(QWidget *page);
    // Needs the widgets of setupUi(), which already calls it once at its end.
    void retranslateUi(QWidget *page);
};
