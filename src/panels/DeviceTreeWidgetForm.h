#pragma once

class QFrame;
class QHBoxLayout;
class QLabel;
class QTreeView;
class QVBoxLayout;
class QWidget;
class SearchWidget;
class SortDevicesWidget;

// The device tree's widget tree, built in code: the search field, the sort
// bar and its summary above a divider, the tree view below. The widgets
// belong to the host; this structure only points at them.
struct DeviceTreeWidgetForm
{
    QVBoxLayout *verticalLayout_2 = nullptr;
    QWidget *searchAndSortWidget = nullptr;
    QVBoxLayout *verticalLayout = nullptr;
    QHBoxLayout *horizontalLayoutSearch = nullptr;
    SearchWidget *searchWidget = nullptr;
    QHBoxLayout *horizontalLayoutSort = nullptr;
    SortDevicesWidget *sortWidget = nullptr;
    QHBoxLayout *horizontalLayoutSortOptions = nullptr;
    QLabel *labelSortOptions = nullptr;
    QFrame *divider = nullptr;
    QTreeView *treeViewDevices = nullptr;

    void setupUi(QWidget *widget);
    void retranslateUi(QWidget *widget);
};
