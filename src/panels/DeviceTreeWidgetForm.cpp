/*
 * Creates the widgets and layouts of the device tree and stores them in the structure's pointers.
 * An outer vertical layout on the host stacks a container and the tree view; an inner one stacks
 * three indented rows and the divider inside the container. setupUi() has to run before any of the
 * pointers is used, and once per host, since a widget takes only one layout. It ends by calling
 * retranslateUi(), which sets the texts.
 */
#include "panels/DeviceTreeWidgetForm.h"

#include "panels/DeviceTreeConstants.h"
#include "panels/FormWidgets.h"
#include "panels/SearchWidget.h"
#include "panels/SortDevicesWidget.h"

#include <QCoreApplication>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QSpacerItem>
#include <QTreeView>
#include <QVBoxLayout>

using namespace DeviceTreeLayout;

namespace {

using FormWidgets::named;

// The layout comes back without a parent, so the caller must pass it to addLayout(), which takes
// ownership. The leading spacer keeps its width when the panel is resized.
QHBoxLayout *row(const char *name, int leadingSpace)
{
    auto *layout = new QHBoxLayout();
    layout->setObjectName(QLatin1String(name));
    layout->setSpacing(0);
    layout->addItem(new QSpacerItem(leadingSpace, SpacerHeight, QSizePolicy::Fixed, QSizePolicy::Minimum));
    return layout;
}

} // namespace

void DeviceTreeWidgetForm::setupUi(QWidget *widget)
{
    widget->resize(WidgetWidth, WidgetHeight);
    verticalLayout_2 = new QVBoxLayout(widget);
    verticalLayout_2->setObjectName(QStringLiteral("verticalLayout_2"));
    verticalLayout_2->setSpacing(0);
    verticalLayout_2->setContentsMargins(0, 0, 0, 0);

    // One container for all that lies above the tree, so hideSearchAndSort() needs to hide only
    // this.
    searchAndSortWidget = named<QWidget>(widget, "searchAndSortWidget");
    verticalLayout = new QVBoxLayout(searchAndSortWidget);
    verticalLayout->setObjectName(QStringLiteral("verticalLayout"));
    verticalLayout->setSpacing(0);
    verticalLayout->setContentsMargins(0, 0, 0, 0);

    horizontalLayoutSearch = row("horizontalLayoutSearch", RowSpacer);
    searchWidget = named<SearchWidget>(searchAndSortWidget, "searchWidget");
    searchWidget->setFixedHeight(SearchHeight);
    horizontalLayoutSearch->addWidget(searchWidget);
    verticalLayout->addLayout(horizontalLayoutSearch);

    horizontalLayoutSort = row("horizontalLayoutSort", RowSpacer);
    sortWidget = named<SortDevicesWidget>(searchAndSortWidget, "sortWidget");
    sortWidget->setMaximumHeight(SortMaxHeight);
    horizontalLayoutSort->addWidget(sortWidget);
    verticalLayout->addLayout(horizontalLayoutSort);

    horizontalLayoutSortOptions = row("horizontalLayoutSortOptions", SortLabelSpacer);
    horizontalLayoutSortOptions->setContentsMargins(0, 0, 0, SortLabelBottomMargin);
    labelSortOptions = named<QLabel>(searchAndSortWidget, "labelSortOptions");
    horizontalLayoutSortOptions->addWidget(labelSortOptions);
    // Takes the spare width, which keeps the label at the left.
    horizontalLayoutSortOptions->addItem(new QSpacerItem(1, SpacerHeight, QSizePolicy::Expanding, QSizePolicy::Minimum));
    verticalLayout->addLayout(horizontalLayoutSortOptions);

    divider = named<QFrame>(searchAndSortWidget, "divider");
    divider->setFrameShape(QFrame::HLine);
    divider->setFrameShadow(QFrame::Plain);
    divider->setMinimumHeight(1);
    verticalLayout->addWidget(divider);
    verticalLayout_2->addWidget(searchAndSortWidget);

    treeViewDevices = named<QTreeView>(widget, "treeViewDevices");
    // Lets the tree take up the space that the rows above leave over.
    treeViewDevices->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    treeViewDevices->setFrameShadow(QFrame::Plain);
    verticalLayout_2->addWidget(treeViewDevices);
    // Comes last because it writes to the label created above.
    retranslateUi(widget);
}

void DeviceTreeWidgetForm::retranslateUi(QWidget *widget)
{
    widget->setWindowTitle(QCoreApplication::translate("DeviceTreeWidget", DeviceTreeTexts::FormTitle));
    // The text lasts until updateSortSummary() replaces it, which the widget's constructor does.
    // Calling this again later brings "TextLabel" back, so the summary must then be updated too.
    labelSortOptions->setText(QCoreApplication::translate("DeviceTreeWidget", DeviceTreeTexts::TextLabel));
}
