/*
 * Builds the network page's widgets in one pass, sets their texts and hooks up the page's slots by
 * name. The work runs from the outside in: a frame is made first, then its layout, then the
 * children that go into both. The small helpers give layouts, buttons and hints a common look, and
 * callers adjust what they return where one place differs. Pages of the stacked widgets start
 * without a parent and get one when they are added to their stack. Texts and slot connections come
 * last, as both need the complete tree.
 */
#include "controllers/NetworkPageForm.h"

#include "controllers/ControllerFormParts.h"
#include "controllers/DeviceManagementWidget.h"
#include "controllers/LocalControllersWidget.h"
#include "controllers/NetworkPageConstants.h"
#include "panels/DeviceTreeWidget.h"

#include <QCoreApplication>
#include <QFrame>
#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QPixmap>
#include <QPushButton>
#include <QStackedWidget>
#include <QTextEdit>
#include <QToolButton>
#include <QVBoxLayout>

using ControllerFormParts::named;
using namespace NetworkPageLayout;
using namespace NetworkPageResources;
using namespace NetworkPageTexts;

namespace {

// Handing the widget to the constructor installs the layout on it, and a widget can hold just one,
// so call this once per widget. The zero margins replace the style's defaults; a caller that wants
// margins sets them afterwards, as networkLayout and page_18Layout do.
QVBoxLayout *column(QWidget *widget, const char *name, int spacing)
{
    auto *layout = new QVBoxLayout(widget);
    layout->setObjectName(QLatin1String(name));
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(spacing);
    return layout;
}

// Made without a parent because the row is nested in a column: it has no owner until the caller
// passes it to addLayout(). The widgets put in it are children of the frame, not of the row.
QHBoxLayout *titleRow(const char *name)
{
    auto *layout = new QHBoxLayout();
    layout->setObjectName(QLatin1String(name));
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(TitleSpacing);
    return layout;
}

// With smallIcon false the icon keeps the style's default size. The same refresh icon is therefore
// small beside the adapters and default-sized beside the controllers.
QToolButton *toolButton(QWidget *parent, const char *name, const char *icon, bool smallIcon)
{
    auto *button = named<QToolButton>(parent, name);
    button->setFixedSize(ToolButtonSize);
    button->setAutoRaise(true);
    button->setToolButtonStyle(Qt::ToolButtonIconOnly);
    button->setIcon(QIcon(QLatin1String(icon)));
    if (smallIcon)
        button->setIconSize(SmallIconSize);
    return button;
}

// Wrapping makes the label's height depend on its width, and the top alignment keeps short text at
// the top of a page taller than it.
QLabel *hintLabel(QWidget *parent, const char *name)
{
    auto *label = named<QLabel>(parent, name);
    label->setWordWrap(true);
    label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    return label;
}

// The three columns share the row's width equally whatever their contents'
// preferred widths (a word-wrapped hint or an empty list would otherwise keep
// a wide column), and none is narrower than its contents need: the page
// scrolls sideways only where even that does not fit.
void shareTheRow(QFrame *frame, QLayout *layout)
{
    // With the width hint ignored, only the stretch factor of 1 given to each column decides: 900
    // pixels to share become 300 each, unless one column needs more.
    frame->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    // An ignored width policy also makes the outer layout disregard the frame's minimum size hint.
    // This sets the contents' minimum as the frame's explicit minimum size, which still counts;
    // without it a column could be squeezed below its contents.
    layout->setSizeConstraint(QLayout::SetMinimumSize);
}

// Looks the text up at the moment of the call, so calling again after a language change gives the
// new wording. A text without a translation comes back as it was passed.
QString translated(const char *text)
{
    return QCoreApplication::translate(Context, text);
}

} // namespace

// Call this once, on a page that has no layout yet, before anything else uses the members.
void NetworkPageForm::setupUi(QWidget *page)
{
    page->resize(PageSize);
    verticalLayout = column(page, "verticalLayout", 0);
    networkWidget = named<QWidget>(page, "networkWidget");
    networkLayout = column(networkWidget, "networkLayout", PageSpacing);
    // Replaces the zero margins that column() has just set.
    networkLayout->setContentsMargins(PageMargin, PageMargin, PageMargin, PageMargin);
    verticalLayout->addWidget(networkWidget);

    // The cloud banner.
    loginInfoFrame = named<QFrame>(networkWidget, "loginInfoFrame");
    loginInfoFrame->setFixedHeight(BannerHeight);
    auto *bannerLayout = new QHBoxLayout(loginInfoFrame);
    bannerLayout->setObjectName(QStringLiteral("bannerLayout"));
    iconLabel_loginInfoFrame = named<QLabel>(loginInfoFrame, "iconLabel_loginInfoFrame");
    iconLabel_loginInfoFrame->setPixmap(QPixmap(QLatin1String(WirelessConnection)));
    bannerLayout->addWidget(iconLabel_loginInfoFrame);
    auto *bannerTexts = new QVBoxLayout();
    bannerTexts->setObjectName(QStringLiteral("bannerTexts"));
    titleLabel_loginInfoFrame = named<QLabel>(loginInfoFrame, "titleLabel_loginInfoFrame");
    textLabel_loginInfoFrame = hintLabel(loginInfoFrame, "textLabel_loginInfoFrame");
    bannerTexts->addWidget(titleLabel_loginInfoFrame);
    bannerTexts->addWidget(textLabel_loginInfoFrame);
    // The stretch of 1 gives the spare width to the texts, which keeps the button at the right
    // edge.
    bannerLayout->addLayout(bannerTexts, 1);
    loginPushButton_loginInfoFrame_2 =
            named<QPushButton>(loginInfoFrame, "loginPushButton_loginInfoFrame_2");
    loginPushButton_loginInfoFrame_2->setFixedSize(BannerButtonSize);
    bannerLayout->addWidget(loginPushButton_loginInfoFrame_2);
    networkLayout->addWidget(loginInfoFrame);

    columnsLayout = new QHBoxLayout();
    columnsLayout->setObjectName(QStringLiteral("columnsLayout"));
    // The gap between columns equals the page's outer margin, so the space around and between them
    // matches.
    columnsLayout->setSpacing(PageMargin);
    // The columns are the only stretched item here, so they take the height the banner leaves.
    networkLayout->addLayout(columnsLayout, 1);

    // First column: the adapters and the activity log.
    downstreamConnectionFrame = named<QFrame>(networkWidget, "downstreamConnectionFrame");
    auto *adapterColumn = column(downstreamConnectionFrame, "adapterColumn", ColumnSpacing);
    shareTheRow(downstreamConnectionFrame, adapterColumn);
    auto *adapterTitle = titleRow("adapterTitle");
    titleLabel_1 = named<QLabel>(downstreamConnectionFrame, "titleLabel_1");
    refreshNICButton = toolButton(downstreamConnectionFrame, "refreshNICButton", RefreshIcon, true);
    // The stretched title pushes the button to the right end of the row; the other title rows work
    // the same way.
    adapterTitle->addWidget(titleLabel_1, 1);
    adapterTitle->addWidget(refreshNICButton);
    adapterColumn->addLayout(adapterTitle);
    downstreamConnectionStackedWidget =
            named<QStackedWidget>(downstreamConnectionFrame, "downstreamConnectionStackedWidget");
    // No parent is given here: addWidget() on the stack makes the page its child. The order of
    // those calls sets the page indexes, so moving one changes what setCurrentIndex() shows.
    page_11 = named<QWidget>(nullptr, "page_11");
    textLabel_1 = hintLabel(page_11, "textLabel_1");
    column(page_11, "page_11Layout", 0)->addWidget(textLabel_1);
    downstreamConnectionStackedWidget->addWidget(page_11);
    networkTreeWidget = named<DeviceTreeWidget>(nullptr, "networkTreeWidget");
    downstreamConnectionStackedWidget->addWidget(networkTreeWidget);
    // The stack and the log below both have a stretch of 1, so they share the height left by the
    // two title rows.
    adapterColumn->addWidget(downstreamConnectionStackedWidget, 1);
    auto *logTitle = titleRow("logTitle");
    titleLabel_2 = named<QLabel>(downstreamConnectionFrame, "titleLabel_2");
    downloadToolButton =
            toolButton(downstreamConnectionFrame, "downloadToolButton", DownloadLogIcon, false);
    logTitle->addWidget(titleLabel_2, 1);
    logTitle->addWidget(downloadToolButton);
    adapterColumn->addLayout(logTitle);
    activityLog = named<QTextEdit>(downstreamConnectionFrame, "activityLog");
    // This stops the user's editing only; text can still be selected, copied and added by the
    // program.
    activityLog->setReadOnly(true);
    adapterColumn->addWidget(activityLog, 1);
    columnsLayout->addWidget(downstreamConnectionFrame, 1);

    // Second column: the local controllers above the cloud section.
    controllersFrame = named<QFrame>(networkWidget, "controllersFrame");
    auto *controllerColumn = column(controllersFrame, "controllerColumn", ColumnSpacing);
    shareTheRow(controllersFrame, controllerColumn);
    auto *controllerTitle = titleRow("controllerTitle");
    titleLabel_3 = named<QLabel>(controllersFrame, "titleLabel_3");
    addControllerToolButton =
            toolButton(controllersFrame, "addControllerToolButton", AddControllerIcon, true);
    refreshControllersButton =
            toolButton(controllersFrame, "refreshControllersButton", RefreshIcon, false);
    controllerTitle->addWidget(titleLabel_3, 1);
    controllerTitle->addWidget(addControllerToolButton);
    controllerTitle->addWidget(refreshControllersButton);
    controllerColumn->addLayout(controllerTitle);
    selectLocalControllerStackedWidget =
            named<QStackedWidget>(controllersFrame, "selectLocalControllerStackedWidget");
    infoPage = named<QWidget>(nullptr, "infoPage");
    auto *infoLayout = column(infoPage, "infoPageLayout", ColumnSpacing);
    textLabel_2 = hintLabel(infoPage, "textLabel_2");
    discoverLocalControllerPushButton =
            named<QPushButton>(infoPage, "discoverLocalControllerPushButton");
    // Caps the button's size, as the column would otherwise stretch it to its own full width.
    discoverLocalControllerPushButton->setMaximumSize(DiscoverButtonMaximum);
    infoLayout->addWidget(textLabel_2);
    infoLayout->addWidget(discoverLocalControllerPushButton);
    // Takes the spare height, so the hint and the button stay together at the top.
    infoLayout->addStretch(1);
    selectLocalControllerStackedWidget->addWidget(infoPage);
    localControllersTreeWidget = named<LocalControllersWidget>(nullptr, "localControllersTreeWidget");
    selectLocalControllerStackedWidget->addWidget(localControllersTreeWidget);
    loadingPage = named<QWidget>(nullptr, "loadingPage");
    loadingLabel = named<QLabel>(loadingPage, "loadingLabel");
    loadingLabel->setAlignment(Qt::AlignCenter);
    column(loadingPage, "loadingPageLayout", 0)->addWidget(loadingLabel);
    selectLocalControllerStackedWidget->addWidget(loadingPage);
    controllerColumn->addWidget(selectLocalControllerStackedWidget, 1);

    // The structure keeps no pointer to this widget. It holds both titleLabel_4 and
    // stackedWidget_8, so hiding it takes the two away together and leaves their height to the
    // list above.
    auto *cloudSection = named<QWidget>(controllersFrame, "cloudSection");
    auto *cloudLayout = column(cloudSection, "cloudLayout", ColumnSpacing);
    titleLabel_4 = named<QLabel>(cloudSection, "titleLabel_4");
    cloudLayout->addWidget(titleLabel_4);
    stackedWidget_8 = named<QStackedWidget>(cloudSection, "stackedWidget_8");
    page_15 = named<QWidget>(nullptr, "page_15");
    auto *cloudPageLayout = column(page_15, "page_15Layout", ColumnSpacing);
    textLabel_3 = hintLabel(page_15, "textLabel_3");
    loginToSkyloomPushButton = named<QPushButton>(page_15, "loginToSkyloomPushButton");
    loginToSkyloomPushButton->setMinimumSize(SkyloomButtonMinimum);
    cloudPageLayout->addWidget(textLabel_3);
    // An alignment makes the layout give the button its own preferred width instead of the
    // column's.
    cloudPageLayout->addWidget(loginToSkyloomPushButton, 0, Qt::AlignLeft);
    cloudPageLayout->addStretch(1);
    stackedWidget_8->addWidget(page_15);
    page_16 = named<QWidget>(nullptr, "page_16");
    stackedWidget_8->addWidget(page_16);
    cloudLayout->addWidget(stackedWidget_8, 1);
    controllerColumn->addWidget(cloudSection, 1);
    columnsLayout->addWidget(controllersFrame, 1);

    // Third column: the logged-in controller.
    deviceMengementFrame = named<QFrame>(networkWidget, "deviceMengementFrame");
    auto *managementColumn = column(deviceMengementFrame, "managementColumn", ColumnSpacing);
    shareTheRow(deviceMengementFrame, managementColumn);
    titleLabel_5 = named<QLabel>(deviceMengementFrame, "titleLabel_5");
    managementColumn->addWidget(titleLabel_5);
    deviceManagementStackedWidget =
            named<QStackedWidget>(deviceMengementFrame, "deviceManagementStackedWidget");
    page_17 = named<QWidget>(nullptr, "page_17");
    // A row instead of a column, because the picture stands to the right of the hint; its margins
    // have to be zeroed by hand here.
    auto *hintLayout = new QHBoxLayout(page_17);
    hintLayout->setObjectName(QStringLiteral("page_17Layout"));
    hintLayout->setContentsMargins(0, 0, 0, 0);
    textLabel_4 = hintLabel(page_17, "textLabel_4");
    // A wrapped label can be squeezed very narrow. This minimum passes up through the layouts into
    // the column's own minimum width, which shareTheRow() enforces.
    textLabel_4->setMinimumWidth(HintMinimumWidth);
    label = named<QLabel>(page_17, "label");
    label->setPixmap(QPixmap(QLatin1String(LeftFingerPoint)));
    label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    hintLayout->addWidget(textLabel_4, 1);
    hintLayout->addWidget(label, 0, Qt::AlignTop);
    deviceManagementStackedWidget->addWidget(page_17);
    page_18 = named<QWidget>(nullptr, "page_18");
    auto *detailsLayout = column(page_18, "page_18Layout", 0);
    // Only the bottom gets a margin; the other three sides stay flush with the column.
    detailsLayout->setContentsMargins(0, 0, 0, DeviceManagementBottomMargin);
    deviceManagementWidget = named<DeviceManagementWidget>(page_18, "deviceManagementWidget");
    detailsLayout->addWidget(deviceManagementWidget);
    deviceManagementStackedWidget->addWidget(page_18);
    managementColumn->addWidget(deviceManagementStackedWidget, 1);
    columnsLayout->addWidget(deviceMengementFrame, 1);

    // The first page put in an empty stack is current already; these four calls spell out that
    // each stack starts at index 0.
    downstreamConnectionStackedWidget->setCurrentIndex(0);
    selectLocalControllerStackedWidget->setCurrentIndex(0);
    deviceManagementStackedWidget->setCurrentIndex(0);
    stackedWidget_8->setCurrentIndex(0);
    // Dereferences the labels and buttons made above, so it cannot move ahead of them.
    retranslateUi(page);
    // Connects the page's slots named on_<object name>_<signal> to children bearing that object
    // name. It searches the children existing now, so it must follow the adoption of the stack
    // pages, and changing a name string above can disconnect a slot.
    QMetaObject::connectSlotsByName(page);
}

// Can be called again whenever the language changes, but only after setupUi(), as it uses the
// pointers unchecked. It writes fixed texts, so anything other code has put in these labels is
// replaced.
void NetworkPageForm::retranslateUi(QWidget *page)
{
    Q_UNUSED(page)
    titleLabel_loginInfoFrame->setText(translated(LoginToSkyloomTitle));
    textLabel_loginInfoFrame->setText(translated(LoginToSkyloomText));
    loginPushButton_loginInfoFrame_2->setText(translated(Login));
    titleLabel_1->setText(translated(ChooseConnection));
    textLabel_1->setText(translated(NoDownstreamConnections));
    titleLabel_2->setText(translated(ActivityLog));
    titleLabel_3->setText(translated(SelectLocalController));
    textLabel_2->setText(translated(SelectNetworkHint));
    discoverLocalControllerPushButton->setText(translated(DiscoverLocalControllers));
    loadingLabel->setText(translated(Loading));
    titleLabel_4->setText(translated(SkyloomControllers));
    textLabel_3->setText(translated(SkyloomControllersText));
    loginToSkyloomPushButton->setText(translated(LoginToSkyloom));
    titleLabel_5->setText(translated(DeviceManagement));
    textLabel_4->setText(translated(DeviceManagementHint));
}
