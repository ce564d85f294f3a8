/*
 * Builds a search row and turns what the user does in it into signals; it filters nothing itself.
 * Typing runs through onSearchTextChanged, which updates the clear button and sends the text on,
 * while clearing only empties the line edit and lets that same path do the rest. Each menu entry
 * goes through takeFilter, which withdraws the entry and announces its role. Focus events of the
 * line edit arrive through the event filter and restyle the whole frame.
 */
#include "panels/SearchFilterWidget.h"

#include "colorpicker/StyledWidgetPaint.h"
#include "panels/DeviceTreeConstants.h"
#include "panels/ItemRoles.h"
#include "panels/SearchFieldFocus.h"
#include "panels/TreeViewConstants.h"

#include <QAction>
#include <QCheckBox>
#include <QCoreApplication>
#include <QHBoxLayout>
#include <QIcon>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QSpacerItem>

using namespace DeviceTreeLayout;

namespace {

QString text(const char *source)
{
    return QCoreApplication::translate("SearchFilterWidget", source);
}

} // namespace

SearchFilterWidget::SearchFilterWidget(QWidget *parent)
    : QFrame(parent)
    , m_layout(new QHBoxLayout(this))
    , m_clearSearchCheckBox(new QCheckBox(this))
    , m_searchLineEdit(new QLineEdit(this))
    , m_addFilterButton(new QPushButton(this))
    , m_filterMenu(new QMenu(this))
{
    setObjectName(QStringLiteral("SearchFilterWidget"));
    resize(FilterSearchWidth, FilterSearchHeight);
    setFixedHeight(FilterSearchHeight);
    setFocusPolicy(Qt::StrongFocus);
    setWindowTitle(text(DeviceTreeTexts::FrameTitle));
    m_layout->setObjectName(QStringLiteral("horizontalLayout"));
    m_layout->setSpacing(0);
    m_layout->setContentsMargins(FilterSearchLeft, FilterSearchMargin, FilterSearchMargin, FilterSearchMargin);

    m_clearSearchCheckBox->setObjectName(QStringLiteral("clearSearchCheckBox"));
    m_clearSearchCheckBox->setFixedSize(ClearSide, ClearSide);
    m_clearSearchCheckBox->setIconSize(QSize(ClearIconSide, ClearIconSide));
    m_clearSearchCheckBox->setIcon(QIcon(TreeViewIcons::SearchClear));
    // Not checkable, so the box works as a plain push button: a click emits clicked but leaves no
    // check mark behind.
    m_clearSearchCheckBox->setCheckable(false);
    // The field starts empty, so there is nothing to clear; onSearchTextChanged shows the button
    // later.
    m_clearSearchCheckBox->hide();
    m_layout->addWidget(m_clearSearchCheckBox);

    m_searchLineEdit->setObjectName(QStringLiteral("searchLineEdit"));
    m_searchLineEdit->setMinimumSize(LineEditMinWidth, LineEditMinHeight);
    m_searchLineEdit->setClearButtonEnabled(false);
    m_searchLineEdit->setPlaceholderText(text(DeviceTreeTexts::Search));
    m_layout->addWidget(m_searchLineEdit);
    m_layout->addItem(new QSpacerItem(1, SpacerHeight, QSizePolicy::Expanding, QSizePolicy::Minimum));

    m_addFilterButton->setObjectName(QStringLiteral("pushButtonAddFilter"));
    m_addFilterButton->setMinimumSize(AddFilterMinWidth, AddFilterMinHeight);
    m_addFilterButton->setText(text(DeviceTreeTexts::AddFilter));
    m_layout->addWidget(m_addFilterButton);

    m_filterMenu->setWindowFlag(Qt::NoDropShadowWindowHint);
    m_deviceTypeAction = m_filterMenu->addAction(text(DeviceTreeTexts::DeviceType));
    m_firmwareVersionAction = m_filterMenu->addAction(text(DeviceTreeTexts::FirmwareVersion));
    m_addFilterButton->setMenu(m_filterMenu);

    setProperty(SearchFieldFocus::Property, false);
    // The casts give the braced list one element type, which the loop needs. Of these children
    // only the line edit gets a reaction in eventFilter.
    for (QWidget *child : {static_cast<QWidget *>(m_searchLineEdit), static_cast<QWidget *>(m_clearSearchCheckBox),
                           static_cast<QWidget *>(m_addFilterButton)})
        child->installEventFilter(this);
    connect(m_searchLineEdit, SIGNAL(textChanged(QString)), this, SLOT(onSearchTextChanged()));
    connect(m_clearSearchCheckBox, SIGNAL(clicked(bool)), this, SLOT(onSearchClear()));
    connect(m_deviceTypeAction, &QAction::triggered, this, &SearchFilterWidget::onFilterDeviceType);
    connect(m_firmwareVersionAction, &QAction::triggered, this, &SearchFilterWidget::onFilterFirmwareVersion);
}

bool SearchFilterWidget::eventFilter(QObject *watched, QEvent *event)
{
    bool hasFocus = false;
    if (watched == m_searchLineEdit && SearchFieldFocus::focusChange(event, &hasFocus))
        onFocus(hasFocus);
    // The base class answer lets the event travel on to the child. Answering true here would keep
    // the line edit from handling its own focus change.
    return QFrame::eventFilter(watched, event);
}

void SearchFilterWidget::onSearchTextChanged()
{
    const QString search = m_searchLineEdit->text();
    m_clearSearchCheckBox->setVisible(!search.isEmpty());
    // A text below the minimum is sent as an empty one, which also withdraws an earlier search.
    // With a minimum of two, deleting from "ab" to "a" sends an empty text while the clear button
    // stays visible.
    emit signalSearchTextChanged(search.size() < MinimumFilterSearch ? QString() : search);
}

void SearchFilterWidget::onSearchClear()
{
    // The line edit's textChanged then hides the button and sends the empty search.
    m_searchLineEdit->clear();
}

void SearchFilterWidget::onFocus(bool hasFocus)
{
    SearchFieldFocus::apply(this, hasFocus);
}

void SearchFilterWidget::onFilterDeviceType()
{
    takeFilter(m_deviceTypeAction, ItemRoles::ItemTypeRole);
}

void SearchFilterWidget::onFilterFirmwareVersion()
{
    takeFilter(m_firmwareVersionAction, ItemRoles::FirmwareVersionRole);
}

// Hides the entry first, so that the loop below no longer counts it. Of the two entries, taking
// one leaves the button enabled; taking the other finds none visible and disables it. The signal
// comes last, when the menu already shows the new state.
void SearchFilterWidget::takeFilter(QAction *action, int role)
{
    action->setVisible(false);
    bool anyLeft = false;
    for (const QAction *offered : m_filterMenu->actions())
        anyLeft = anyLeft || offered->isVisible();
    if (!anyLeft)
        m_addFilterButton->setEnabled(false);
    emit signalFilterAdded(role);
}

void SearchFilterWidget::paintEvent(QPaintEvent *)
{
    ColorPickerLib::paintStyledBackground(this);
}
