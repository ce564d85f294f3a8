#pragma once

class QFrame;
class QHBoxLayout;
class QLabel;
class QSpacerItem;
class QTreeView;
class QVBoxLayout;
class QWidget;
class SearchWidget;
class SortWidget;

// The group tree's widget tree, built in code: the search row, the sort
// row, the sort key's label, a divider and the tree view. The widgets
// belong to the tree widget; this structure only points at them.
struct TreeViewWidgetForm
{
    QVBoxLayout *verticalLayout_2 = nullptr;
    QWidget *searchAndSortWidget = nullptr;
    QVBoxLayout *verticalLayout = nullptr;
    QHBoxLayout *horizontalLayoutSearch = nullptr;
    QSpacerItem *searchSpacer = nullptr;
    SearchWidget *searchWidget = nullptr;
    QHBoxLayout *horizontalLayoutSort = nullptr;
    QSpacerItem *sortSpacer = nullptr;
    SortWidget *sortWidget = nullptr;
    QHBoxLayout *horizontalLayoutSortOptions = nullptr;
    QSpacerItem *sortOptionsSpacer = nullptr;
    QLabel *labelSortOptions = nullptr;
    QFrame *divider = nullptr;
    QTreeView *treeView = nullptr;

    void setupUi(QWidget *widget);
    void retranslateUi(QWidget *widget);
};
