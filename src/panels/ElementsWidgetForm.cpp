/*
 * Builds the panel's widgets from the top down and keeps a pointer to each in the structure, so
 * that the panel can reach them later. setupUi stacks the tab bar above the pages, fills each page
 * and adds it to the stack, then calls retranslateUi for the texts. The tab buttons are not
 * connected to the stack here, so switching pages is left to the panel. The device and group pages
 * get empty layouts, and the effect page an empty inner one, for trees added from outside.
 */
#include "panels/ElementsWidgetForm.h"

#include "panels/ElementsConstants.h"
#include "panels/FormWidgets.h"
#include "panels/SearchWidget.h"
#include "panels/SortWidget.h"

#include <QCoreApplication>
#include <QFrame>
#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QPixmap>
#include <QPushButton>
#include <QSpacerItem>
#include <QStackedWidget>
#include <QToolButton>
#include <QVBoxLayout>

using namespace ElementsLayout;
using namespace ElementsObjectNames;

namespace {

using FormWidgets::named;

QVBoxLayout *column(QWidget *widget, const char *name)
{
    // Giving the widget to the constructor installs the layout on it, so the widget must not have
    // one yet: Qt refuses a second. Margins and spacing are zeroed because Qt would otherwise take
    // them from the style.
    auto *layout = new QVBoxLayout(widget);
    layout->setObjectName(QLatin1String(name));
    layout->setSpacing(0);
    layout->setContentsMargins(0, 0, 0, 0);
    return layout;
}

// The column of a page of texts and pictures: kept clear of the edges.
QVBoxLayout *textColumn(QWidget *page, const char *name)
{
    QVBoxLayout *layout = column(page, name);
    // Has to follow column(), which has just set margins and spacing to zero.
    layout->setContentsMargins(InfoPageMargin, InfoPageMargin, InfoPageMargin, InfoPageMargin);
    layout->setSpacing(InfoPageSpacing);
    return layout;
}

QPushButton *tabButton(QWidget *bar, const char *name)
{
    auto *button = named<QPushButton>(bar, name);
    button->setMinimumSize(TabMinimumWidth, TabHeight);
    // Fixes both the minimum and the maximum height, so a button can grow in width only.
    button->setFixedHeight(TabHeight);
    return button;
}

QString text(const char *source)
{
    // The lookup happens at each call, so a text follows the translator installed at that moment.
    // A source without a translation in this context comes back unchanged.
    return QCoreApplication::translate(ElementsTexts::Context, source);
}

} // namespace

// Run it once, on a panel that has no layout yet, before any of the structure's pointers are used.
void ElementsWidgetForm::setupUi(QWidget *panel)
{
    // A name the caller has already given is kept, so lookups and style rules that rely on it
    // still match.
    if (panel->objectName().isEmpty())
        panel->setObjectName(QLatin1String(Widget));
    panel->resize(Width, Height);
    panel->setMinimumWidth(MinimumWidth);
    verticalLayout = column(panel, OuterLayout);
    verticalLayout->setContentsMargins(0, TopMargin, 0, 0);

    widget = named<QWidget>(panel, TabBar);
    widget->setMinimumWidth(MinimumWidth);
    widget->setMaximumHeight(TabBarMaximumHeight);
    horizontalLayout = new QHBoxLayout(widget);
    horizontalLayout->setObjectName(QLatin1String(TabLayout));
    horizontalLayout->setSpacing(0);
    horizontalLayout->setContentsMargins(TabBarLeft, 0, TabBarRight, 0);
    groupsButton = tabButton(widget, GroupsButton);
    devicesButton = tabButton(widget, DevicesButton);
    effectsButton = tabButton(widget, EffectsButton);
    horizontalLayout->addWidget(groupsButton);
    horizontalLayout->addWidget(devicesButton);
    horizontalLayout->addWidget(effectsButton);
    verticalLayout->addWidget(widget);

    elementsPagesWidget = named<QWidget>(panel, PagesPanel);
    elementsPagesWidget->setMinimumWidth(MinimumWidth);
    verticalLayout_2 = column(elementsPagesWidget, PagesLayout);
    verticalLayout_2->setContentsMargins(0, 0, PagesRight, 0);
    stackedWidget = named<QStackedWidget>(elementsPagesWidget, Stack);
    verticalLayout_2->addWidget(stackedWidget);
    verticalLayout->addWidget(elementsPagesWidget);

    // The order of the addWidget calls sets the page indexes: devices 0, groups 1, effects 2,
    // start 3, invitation 4. Moving a block changes what an index means to code that selects pages
    // by number. The first page added also becomes the current one, so the stack shows the devices
    // until another is chosen.
    devicesPage = named<QWidget>(stackedWidget, DevicesPage);
    devicesPageLayout = column(devicesPage, DevicesPageLayout);
    stackedWidget->addWidget(devicesPage);

    groupsPage = named<QWidget>(stackedWidget, GroupsPage);
    groupsPageLayout = column(groupsPage, GroupsPageLayout);
    stackedWidget->addWidget(groupsPage);

    effectPage = named<QWidget>(stackedWidget, EffectPage);
    verticalLayout_3 = column(effectPage, EffectPageLayout);
    verticalLayout_3->setContentsMargins(EffectPageLeft, 0, 0, 0);
    searchEffectsWidget = named<SearchWidget>(effectPage, SearchEffects);
    searchEffectsWidget->setFixedHeight(EffectSearchHeight);
    verticalLayout_3->addWidget(searchEffectsWidget);
    sortWidget = named<SortWidget>(effectPage, SortEffects);
    sortWidget->setFixedHeight(EffectSortHeight);
    verticalLayout_3->addWidget(sortWidget);
    // A spacer is not a QObject and has no parent; addItem hands it to the layout, which deletes
    // it.
    effectsSpacer = new QSpacerItem(SpacerWidth, SpacerHeight, QSizePolicy::Minimum, QSizePolicy::Fixed);
    verticalLayout_3->addItem(effectsSpacer);
    // Created without a parent because the page already has its layout; addLayout makes this one
    // its child. The rows above have stretch 0, so with a positive stretch this row takes the
    // spare height.
    effectsTreeView = new QVBoxLayout();
    effectsTreeView->setObjectName(QLatin1String(EffectsTreeLayout));
    verticalLayout_3->addLayout(effectsTreeView, EffectTreeStretch);
    stackedWidget->addWidget(effectPage);

    firstPage = named<QWidget>(stackedWidget, FirstPage);
    verticalLayout_4 = textColumn(firstPage, FirstPageLayout);
    toolButton = named<QToolButton>(firstPage, FingerButton);
    toolButton->setIcon(QIcon(ElementsIcons::FingerPoint));
    toolButton->setIconSize(QSize(FingerSide, FingerSide));
    toolButton->setCheckable(true);
    verticalLayout_4->addWidget(toolButton, 0, Qt::AlignHCenter);
    label = named<QLabel>(firstPage, FirstPageLabel);
    label->setTextFormat(Qt::AutoText);
    label->setAlignment(Qt::AlignCenter);
    label->setWordWrap(true);
    label->setMinimumSize(FirstLabelMinimumWidth, FirstLabelMinimumHeight);
    verticalLayout_4->addWidget(label);
    // The stretch at the end takes the spare height and holds the contents at the top of the page.
    verticalLayout_4->addStretch();
    stackedWidget->addWidget(firstPage);

    groupsInfoPage = named<QWidget>(stackedWidget, GroupsInfoPage);
    verticalLayout_5 = textColumn(groupsInfoPage, GroupsInfoLayout);
    labelTextPart1 = named<QLabel>(groupsInfoPage, NoGroupsLabel);
    labelTextPart1->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    labelTextPart1->setWordWrap(true);
    verticalLayout_5->addWidget(labelTextPart1);
    generateGroupsButton = named<QPushButton>(groupsInfoPage, GenerateButton);
    generateGroupsButton->setMinimumSize(GenerateMinimumWidth, GenerateMinimumHeight);
    // With an alignment the button keeps its preferred width, centred, instead of filling the row.
    verticalLayout_5->addWidget(generateGroupsButton, 0, Qt::AlignHCenter);
    divider = named<QFrame>(groupsInfoPage, Divider);
    divider->setFrameShape(QFrame::HLine);
    divider->setFrameShadow(QFrame::Plain);
    divider->setFixedHeight(1);
    verticalLayout_5->addWidget(divider);
    labelTextPart2 = named<QLabel>(groupsInfoPage, HighlightLabel);
    labelTextPart2->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    labelTextPart2->setWordWrap(true);
    verticalLayout_5->addWidget(labelTextPart2);
    labelRightFingerPoint = named<QLabel>(groupsInfoPage, RightFinger);
    labelRightFingerPoint->setPixmap(QPixmap(ElementsIcons::RightFingerPoint));
    labelRightFingerPoint->setAlignment(Qt::AlignCenter);
    verticalLayout_5->addWidget(labelRightFingerPoint);
    verticalLayout_5->addStretch();
    stackedWidget->addWidget(groupsInfoPage);

    // Comes last because it writes through the button and label pointers, which are null until the
    // pages are built.
    retranslateUi(panel);
}

// Can be called again after a language change, but that puts the placeholder back into both
// invitation labels, so the panel must then set their texts anew.
void ElementsWidgetForm::retranslateUi(QWidget *panel)
{
    panel->setWindowTitle(text(ElementsTexts::FormTitle));
    groupsButton->setText(text(ElementsTexts::GroupsTab));
    devicesButton->setText(text(ElementsTexts::DevicesTab));
    effectsButton->setText(text(ElementsTexts::EffectsTab));
    label->setText(text(ElementsTexts::FirstPage));
    // The panel sets the invitation's texts itself.
    labelTextPart1->setText(text(ElementsTexts::Placeholder));
    labelTextPart2->setText(text(ElementsTexts::Placeholder));
}
