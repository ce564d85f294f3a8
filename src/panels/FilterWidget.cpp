/*
 * Builds one row of a filter in code and turns what the user does in it into two signals that both
 * carry the row's role. The constructor lays the widgets out from left to right and connects them
 * to the slots; ticking leads to the removed signal, a new current entry to the changed signal.
 * The value sent is the entry's user-role data, so it depends on what the owner put there.
 */
#include "panels/FilterWidget.h"

#include "panels/DeviceTreeConstants.h"
#include "panels/ItemRoles.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QListView>
#include <QSpacerItem>

using namespace DeviceTreeLayout;

namespace {

// What a row of the role is called; empty for a role no filter names.
const char *captionOf(int role)
{
    switch (role) {
    case ItemRoles::ItemTypeRole: return DeviceTreeTexts::DeviceType;
    case ItemRoles::FirmwareVersionRole: return DeviceTreeTexts::FirmwareVersion;
    default: return nullptr;
    }
}

} // namespace

FilterWidget::FilterWidget(QWidget *parent, int role)
    : QWidget(parent)
    , m_role(role)
    , m_layout(new QHBoxLayout(this))
    , m_checkBoxRemove(new QCheckBox(this))
    , m_labelFilterType(new QLabel(this))
    , m_comboBoxFilterValues(new QComboBox(this))
{
    setObjectName(QStringLiteral("FilterWidget"));
    resize(FilterRowWidth, FilterRowHeight);
    m_layout->setSpacing(0);
    m_layout->setContentsMargins(FilterRowLeft, FilterRowTop, FilterRowRight, FilterRowBottom);
    m_checkBoxRemove->setObjectName(QStringLiteral("checkBoxRemove"));
    m_checkBoxRemove->setFixedSize(FilterCheckSide, FilterCheckSide);
    m_layout->addWidget(m_checkBoxRemove);
    m_layout->addItem(new QSpacerItem(FilterGap, SpacerHeight, QSizePolicy::Fixed, QSizePolicy::Minimum));
    m_labelFilterType->setObjectName(QStringLiteral("labelFilterType"));
    m_layout->addWidget(m_labelFilterType);
    m_layout->addItem(new QSpacerItem(FilterGap, SpacerHeight, QSizePolicy::Fixed, QSizePolicy::Minimum));
    m_comboBoxFilterValues->setObjectName(QStringLiteral("comboBoxFilterValues"));
    m_comboBoxFilterValues->setMinimumSize(FilterComboMinWidth, FilterComboHeight);
    m_comboBoxFilterValues->setMaximumHeight(FilterComboHeight);
    m_layout->addWidget(m_comboBoxFilterValues);

    // A role without a caption leaves the label empty; the signals still work, as they need only
    // the role.
    if (const char *caption = captionOf(role))
        m_labelFilterType->setText(QCoreApplication::translate("FilterWidget", caption));
    connect(m_checkBoxRemove, SIGNAL(stateChanged(int)), this, SLOT(onRemove()));
    // Connected while the combo box is still empty: the first entry added later becomes current
    // and sends a changed signal, unless signals are blocked.
    connect(m_comboBoxFilterValues, SIGNAL(currentIndexChanged(int)), this, SLOT(onSelection(int)));
    m_comboBoxFilterValues->setView(new QListView(m_comboBoxFilterValues));
    // The flags belong to the popup window around the list, which is reached through the view.
    m_comboBoxFilterValues->view()->window()->setWindowFlags(Qt::Popup | Qt::FramelessWindowHint
                                                              | Qt::NoDropShadowWindowHint);
    m_comboBoxFilterValues->setSizeAdjustPolicy(QComboBox::AdjustToContents);
}

void FilterWidget::onRemove()
{
    emit signalFilterRemoved(m_role);
}

void FilterWidget::onSelection(int)
{
    // After a clear there is no current entry, and the value sent is an invalid QVariant.
    emit signalFilterChanged(m_role, m_comboBoxFilterValues->currentData(Qt::UserRole));
}
