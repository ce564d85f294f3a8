#pragma once

class QFrame;
class QHBoxLayout;
class QLabel;
class QPushButton;
class QSpacerItem;
class QStackedWidget;
class QToolButton;
class QVBoxLayout;
class QWidget;
class SearchWidget;
class SortWidget;

// The elements panel's widget tree, built in code: the tab bar, and the
// stacked pages for the device tree, the group tree, the effect library,
// the start (no map) and the invitation to generate groups. The widgets
// belong to the panel; this structure only points at them.
struct ElementsWidgetForm
{
    QVBoxLayout *verticalLayout = nullptr;
    QWidget *widget = nullptr;
    QHBoxLayout *horizontalLayout = nullptr;
    QPushButton *groupsButton = nullptr;
    QPushButton *devicesButton = nullptr;
    QPushButton *effectsButton = nullptr;
    QWidget *elementsPagesWidget = nullptr;
    QVBoxLayout *verticalLayout_2 = nullptr;
    QStackedWidget *stackedWidget = nullptr;

    QWidget *devicesPage = nullptr;
    QVBoxLayout *devicesPageLayout = nullptr;
    QWidget *groupsPage = nullptr;
    QVBoxLayout *groupsPageLayout = nullptr;

    QWidget *effectPage = nullptr;
    QVBoxLayout *verticalLayout_3 = nullptr;
    SearchWidget *searchEffectsWidget = nullptr;
    SortWidget *sortWidget = nullptr;
    QSpacerItem *effectsSpacer = nullptr;
    QVBoxLayout *effectsTreeView = nullptr;

    QWidget *firstPage = nullptr;
    QVBoxLayout *verticalLayout_4 = nullptr;
    QToolButton *toolButton = nullptr;
    QLabel *label = nullptr;

    QWidget *groupsInfoPage = nullptr;
    QVBoxLayout *verticalLayout_5 = nullptr;
    QLabel *labelTextPart1 = nullptr;
    QPushButton *generateGroupsButton = nullptr;
    QFrame *divider = nullptr;
    QLabel *labelTextPart2 = nullptr;
    QLabel *labelRightFingerPoint = nullptr;

    void setupUi(QWidget *widget);
    void retranslateUi(QWidget *widget);
};
