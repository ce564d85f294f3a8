/*
 * Offers the sort order and the sort role for two kinds of device, data supplies and fixtures, and
 * shows how many results a search gave. It sorts nothing itself: choices leave as signals with an
 * item type and a role. A menu entry runs its slot, which passes a caption and a role to the
 * choose method of its kind; that method stores the name, renames the submenu and emits.
 * setSortRoles goes the other way, finding the captions from given roles. The constructor emits no
 * role signal, so listeners learn a role only from one of these two paths.
 */
#include "panels/SortDevicesWidget.h"

#include "panels/DeviceTreeConstants.h"
#include "panels/ItemRoles.h"

#include <QAction>
#include <QCheckBox>
#include <QCoreApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QSpacerItem>

using namespace DeviceTreeLayout;

namespace {

const char *const Context = "SortDevicesWidget";

// Form and widget both translate through this function, so their texts share one context.
QString text(const char *source)
{
    return QCoreApplication::translate(Context, source);
}

QMenu *shadowlessMenu(const QString &title, QWidget *parent)
{
    auto *menu = new QMenu(title, parent);
    menu->setWindowFlag(Qt::NoDropShadowWindowHint);
    return menu;
}

// Captions of the sort roles, by item type.
const char *supplyCaption(int role)
{
    switch (role) {
    case Qt::DisplayRole: return DeviceTreeTexts::Name;
    case ItemRoles::IpAddressRole: return DeviceTreeTexts::IpAddress;
    case ItemRoles::SerialNumberRole: return DeviceTreeTexts::Serial;
    // Null means the role has no caption here, and setSortRoles then keeps the name it had.
    default: return nullptr;
    }
}

const char *fixtureCaption(int role)
{
    switch (role) {
    // The display role is captioned differently from that of the supplies, so the two lookups
    // cannot be merged into one.
    case Qt::DisplayRole: return DeviceTreeTexts::NameType;
    case ItemRoles::SerialNumberRole: return DeviceTreeTexts::Serial;
    case ItemRoles::DmxAddressRole: return DeviceTreeTexts::Dmx;
    case ItemRoles::LocationRole: return DeviceTreeTexts::Location;
    default: return nullptr;
    }
}

} // namespace

void SortDevicesWidgetForm::setupUi(QWidget *widget)
{
    widget->resize(SortWidth, SortHeight);
    widget->setStyleSheet(QString());
    horizontalLayout = new QHBoxLayout(widget);
    horizontalLayout->setObjectName(QStringLiteral("horizontalLayout"));
    horizontalLayout->setSpacing(0);
    horizontalLayout->setContentsMargins(0, 0, SortRightMargin, 0);
    // Keeps the layout from imposing its own minimum size on the widget.
    horizontalLayout->setSizeConstraint(QLayout::SetNoConstraint);

    sortOrderCheckBox = new QCheckBox(widget);
    sortOrderCheckBox->setObjectName(QStringLiteral("sortOrderCheckBox"));
    sortOrderCheckBox->setFixedSize(SortCheckSide, SortCheckSide);
    // Set before the widget connects to stateChanged, so the starting state is not announced as a
    // change.
    sortOrderCheckBox->setChecked(true);
    horizontalLayout->addWidget(sortOrderCheckBox);
    horizontalLayout->addItem(new QSpacerItem(SortGap, SpacerHeight, QSizePolicy::Fixed, QSizePolicy::Minimum));

    sortMenuPushButton = new QPushButton(widget);
    sortMenuPushButton->setObjectName(QStringLiteral("sortMenuPushButton"));
    sortMenuPushButton->setMinimumWidth(SortButtonMinWidth);
    horizontalLayout->addWidget(sortMenuPushButton);
    // The expanding gap takes the spare width and pushes the result label to the right edge.
    horizontalLayout->addItem(new QSpacerItem(1, SpacerHeight, QSizePolicy::Expanding, QSizePolicy::Minimum));

    searchResultsLabel = new QLabel(widget);
    searchResultsLabel->setObjectName(QStringLiteral("searchResultsLabel"));
    horizontalLayout->addWidget(searchResultsLabel);
    // Needs all the controls above, since it writes their texts.
    retranslateUi(widget);
}

void SortDevicesWidgetForm::retranslateUi(QWidget *widget)
{
    widget->setWindowTitle(text(DeviceTreeTexts::FormTitle));
    sortOrderCheckBox->setText(QString());
    // Matches the box as setupUi leaves it, checked. Later changes of the tooltip come from
    // onSortOrderChanged.
    sortOrderCheckBox->setToolTip(text(DeviceTreeTexts::SortAscending));
    sortMenuPushButton->setText(text(DeviceTreeTexts::SortBy));
    searchResultsLabel->setText(QString());
}

SortDevicesWidget::SortDevicesWidget(QWidget *parent)
    : QWidget(parent)
    , m_ui(new SortDevicesWidgetForm)
    , m_ethernetSortName(text(DeviceTreeTexts::IpAddress))
    , m_fixtureSortName(text(DeviceTreeTexts::Dmx))
{
    setObjectName(QStringLiteral("SortDevicesWidget"));
    m_ui->setupUi(this);
    connect(m_ui->sortOrderCheckBox, SIGNAL(stateChanged(int)), this, SLOT(onSortOrderChanged(int)));

    // The widget owns the main menu, and that menu owns both submenus. The submenu titles given
    // here last only until updateMenuTitles adds the sort names.
    m_menu = shadowlessMenu(QString(), this);
    m_ethernetMenu = shadowlessMenu(text(DeviceTreeTexts::Ethernet), m_menu);
    m_fixturesMenu = shadowlessMenu(text(DeviceTreeTexts::Fixtures), m_menu);
    m_menu->addMenu(m_ethernetMenu);
    m_menu->addMenu(m_fixturesMenu);
    // One row per entry: the submenu it goes into, its caption and the slot it runs. Each slot
    // names the caption again together with the role, so a changed caption must be changed in both
    // places.
    const struct
    {
        QMenu *menu;
        const char *caption;
        void (SortDevicesWidget::*slot)();
    } actions[] = {
        {m_ethernetMenu, DeviceTreeTexts::IpAddress, &SortDevicesWidget::onSortEthernetIPAddress},
        {m_ethernetMenu, DeviceTreeTexts::Name, &SortDevicesWidget::onSortEthernetName},
        {m_ethernetMenu, DeviceTreeTexts::Serial, &SortDevicesWidget::onSortEthernetSerial},
        {m_fixturesMenu, DeviceTreeTexts::Dmx, &SortDevicesWidget::onSortFixturesDMX},
        {m_fixturesMenu, DeviceTreeTexts::Serial, &SortDevicesWidget::onSortFixturesSerial},
        {m_fixturesMenu, DeviceTreeTexts::NameType, &SortDevicesWidget::onSortFixturesNameType},
        {m_fixturesMenu, DeviceTreeTexts::Location, &SortDevicesWidget::onSortFixturesLocation},
    };
    for (const auto &entry : actions) {
        QAction *action = entry.menu->addAction(text(entry.caption));
        connect(action, &QAction::triggered, this, entry.slot);
    }
    m_ui->sortMenuPushButton->setMenu(m_menu);
    updateMenuTitles();
}

SortDevicesWidget::~SortDevicesWidget()
{
    // The form is a plain object without a Qt parent, so it is deleted by hand. Its controls are
    // children of this widget and are deleted by the base class.
    delete m_ui;
}

QString SortDevicesWidget::currentSortName(int type) const
{
    if (type == DeviceItemTypes::DataSupplyItem)
        return m_ethernetSortName;
    if (type == DeviceItemTypes::FixtureItem)
        return m_fixtureSortName;
    // Other item types have no sort name and get a null string.
    return QString();
}

void SortDevicesWidget::setSortRoles(int supplyRole, int fixtureRole)
{
    if (const char *caption = supplyCaption(supplyRole))
        m_ethernetSortName = text(caption);
    if (const char *caption = fixtureCaption(fixtureRole))
        m_fixtureSortName = text(caption);
    // Both titles are renewed before the first signal, so a listener never sees one new name
    // beside an old one.
    updateMenuTitles();
    emit signalSortRoleChanged(DeviceItemTypes::DataSupplyItem, supplyRole);
    emit signalSortRoleChanged(DeviceItemTypes::FixtureItem, fixtureRole);
}

void SortDevicesWidget::setResultCount(int count)
{
    // A negative count matches neither branch and leaves the label blank. 0 gives the text for no
    // results, 1 the singular word and 3 the plural.
    QString label;
    if (count == 0)
        label = text(DeviceTreeTexts::NoResults);
    else if (count > 0)
        label = QString(DeviceTreeTexts::ResultCount)
                        .arg(count)
                        .arg(text(count == 1 ? DeviceTreeTexts::Result : DeviceTreeTexts::Results));
    m_ui->searchResultsLabel->setText(label);
}

void SortDevicesWidget::onSortOrderChanged(int ascending)
{
    // The argument is a check state, not a boolean: checked arrives as 2 and unchecked as 0, and
    // the signal passes that number on unchanged.
    m_ui->sortOrderCheckBox->setToolTip(
            text(ascending == Qt::Checked ? DeviceTreeTexts::SortAscending : DeviceTreeTexts::SortDescending));
    emit signalSortOrderChanged(ascending);
}

void SortDevicesWidget::onSortEthernetIPAddress()
{
    chooseEthernetSort(DeviceTreeTexts::IpAddress, ItemRoles::IpAddressRole);
}

void SortDevicesWidget::onSortEthernetName()
{
    chooseEthernetSort(DeviceTreeTexts::Name, Qt::DisplayRole);
}

void SortDevicesWidget::onSortEthernetSerial()
{
    chooseEthernetSort(DeviceTreeTexts::Serial, ItemRoles::SerialNumberRole);
}

void SortDevicesWidget::onSortFixturesDMX()
{
    chooseFixtureSort(DeviceTreeTexts::Dmx, ItemRoles::DmxAddressRole);
}

void SortDevicesWidget::onSortFixturesSerial()
{
    chooseFixtureSort(DeviceTreeTexts::Serial, ItemRoles::SerialNumberRole);
}

void SortDevicesWidget::onSortFixturesNameType()
{
    chooseFixtureSort(DeviceTreeTexts::NameType, Qt::DisplayRole);
}

void SortDevicesWidget::onSortFixturesLocation()
{
    chooseFixtureSort(DeviceTreeTexts::Location, ItemRoles::LocationRole);
}

void SortDevicesWidget::updateMenuTitles()
{
    // Both texts go into one arg call, so a percent marker inside the first is not replaced by the
    // second.
    m_ethernetMenu->setTitle(QString(DeviceTreeTexts::MenuTitle).arg(text(DeviceTreeTexts::Ethernet), m_ethernetSortName));
    m_fixturesMenu->setTitle(QString(DeviceTreeTexts::MenuTitle).arg(text(DeviceTreeTexts::Fixtures), m_fixtureSortName));
}

void SortDevicesWidget::chooseEthernetSort(const char *caption, int role)
{
    // The name must be stored before the titles are rebuilt from it. Choosing the present role
    // again still emits the signal.
    m_ethernetSortName = text(caption);
    updateMenuTitles();
    emit signalSortRoleChanged(DeviceItemTypes::DataSupplyItem, role);
}

void SortDevicesWidget::chooseFixtureSort(const char *caption, int role)
{
    // Same order as for the supplies, but under the fixture type, so the supplies keep their own
    // sort role.
    m_fixtureSortName = text(caption);
    updateMenuTitles();
    emit signalSortRoleChanged(DeviceItemTypes::FixtureItem, role);
}
