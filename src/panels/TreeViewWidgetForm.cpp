/*
 * Builds the panel's widgets and nested layouts and sets its fixed texts. setupUi works from the
 * outside in: an outer column holds a container of search and sort rows above the tree view, and
 * each piece is stored in a member for later use. Its last step, retranslateUi, writes to a label
 * that must exist by then. setupUi is meant to run once per widget, since a second run would
 * overwrite the stored pointers.
 */
#include "panels/TreeViewWidgetForm.h"

#include "panels/SearchWidget.h"
#include "panels/SortWidget.h"
#include "panels/TreeViewConstants.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QSpacerItem>
#include <QTreeView>
#include <QVBoxLayout>

using namespace TreeViewLayout;
namespace Names = TreeViewObjectNames;

namespace {

// The layout starts without a parent; the caller must hand it to another layout with addLayout,
// which takes ownership.
QHBoxLayout *row(const char *name)
{
    auto *layout = new QHBoxLayout();
    layout->setObjectName(QLatin1String(name));
    layout->setSpacing(0);
    return layout;
}

// The width is fixed, while the height is a lower bound that may grow. The layout that receives
// the item owns it.
QSpacerItem *fixedSpacer(int width)
{
    return new QSpacerItem(width, SpacerHeight, QSizePolicy::Fixed, QSizePolicy::Minimum);
}

} // namespace

void TreeViewWidgetForm::setupUi(QWidget *widget)
{
    // A name given by the creator is kept, so lookups and style rules using it still match.
    if (widget->objectName().isEmpty())
        widget->setObjectName(QLatin1String(Names::Widget));
    widget->resize(FormWidth, FormHeight);

    verticalLayout_2 = new QVBoxLayout(widget);
    verticalLayout_2->setObjectName(QLatin1String(Names::OuterLayout));
    verticalLayout_2->setSpacing(0);
    verticalLayout_2->setContentsMargins(0, 0, 0, 0);

    searchAndSortWidget = new QWidget(widget);
    searchAndSortWidget->setObjectName(QLatin1String(Names::SearchAndSort));
    searchAndSortWidget->setMinimumSize(0, 0);
    verticalLayout = new QVBoxLayout(searchAndSortWidget);
    verticalLayout->setObjectName(QLatin1String(Names::SearchAndSortLayout));
    verticalLayout->setSpacing(0);
    verticalLayout->setContentsMargins(0, 0, 0, 0);

    horizontalLayoutSearch = row(Names::SearchRow);
    searchSpacer = fixedSpacer(RowSpacerWidth);
    // A later changeSize on the stored spacer shows only after the layout is invalidated.
    horizontalLayoutSearch->addItem(searchSpacer);
    searchWidget = new SearchWidget(searchAndSortWidget);
    searchWidget->setObjectName(QLatin1String(Names::SearchWidget));
    searchWidget->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    // This overrides the vertical Preferred policy above, so only the width follows the panel.
    searchWidget->setFixedHeight(SearchWidgetHeight);
    horizontalLayoutSearch->addWidget(searchWidget);
    verticalLayout->addLayout(horizontalLayoutSearch);

    horizontalLayoutSort = row(Names::SortRow);
    sortSpacer = fixedSpacer(RowSpacerWidth);
    horizontalLayoutSort->addItem(sortSpacer);
    sortWidget = new SortWidget(searchAndSortWidget);
    sortWidget->setObjectName(QLatin1String(Names::SortWidget));
    sortWidget->setMaximumHeight(SortWidgetMaxHeight);
    horizontalLayoutSort->addWidget(sortWidget);
    verticalLayout->addLayout(horizontalLayoutSort);

    horizontalLayoutSortOptions = row(Names::SortOptionsRow);
    horizontalLayoutSortOptions->setContentsMargins(0, 0, 0, SortOptionsBottomMargin);
    sortOptionsSpacer = fixedSpacer(SortOptionsSpacerWidth);
    horizontalLayoutSortOptions->addItem(sortOptionsSpacer);
    labelSortOptions = new QLabel(searchAndSortWidget);
    labelSortOptions->setObjectName(QLatin1String(Names::SortOptionsLabel));
    labelSortOptions->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    horizontalLayoutSortOptions->addWidget(labelSortOptions);
    // This spacer takes the leftover width and so keeps the label at the left.
    horizontalLayoutSortOptions->addItem(
            new QSpacerItem(1, SpacerHeight, QSizePolicy::Expanding, QSizePolicy::Minimum));
    verticalLayout->addLayout(horizontalLayoutSortOptions);

    divider = new QFrame(searchAndSortWidget);
    divider->setObjectName(QLatin1String(Names::Divider));
    divider->setFrameShape(QFrame::HLine);
    divider->setFrameShadow(QFrame::Plain);
    divider->setMinimumHeight(1);
    verticalLayout->addWidget(divider);

    verticalLayout_2->addWidget(searchAndSortWidget);

    treeView = new QTreeView(widget);
    treeView->setObjectName(QLatin1String(Names::TreeView));
    // Expanding lets the tree take the height that the rows above leave over.
    treeView->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    treeView->setFrameShadow(QFrame::Plain);
    verticalLayout_2->addWidget(treeView);

    retranslateUi(widget);
}

// This replaces whatever the label shows, so a sort key displayed there must be set again after a
// call.
void TreeViewWidgetForm::retranslateUi(QWidget *widget)
{
    widget->setWindowTitle(TreeViewTexts::text(TreeViewTexts::FormTitle));
    labelSortOptions->setText(TreeViewTexts::text(TreeViewTexts::SortLabelPlaceholder));
}
