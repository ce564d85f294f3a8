/*
 * Builds two rows of labels, the controller's above the adapter's, and rewrites them from each
 * status report. The constructor creates the labels, fills in their texts and then hides both
 * address labels, so the widget starts out looking as it does after a report without an adapter. A
 * report first puts both rows back to that look and then turns them green one after the other,
 * adapter before controller.
 */
#include "NetworkConnectionsStatusWidget.h"

#include "AppConstants.h"
#include "colorpicker/StyledWidgetPaint.h"

#include <QCoreApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPixmap>
#include <QVBoxLayout>

namespace {

constexpr const char *TranslationContext = "NetworkConnectionsStatusWidget";

// The lookup always uses the one context above, so a translation filed under another context is
// not found and the source text is shown instead.
QString translated(const char *text)
{
    return QCoreApplication::translate(TranslationContext, text);
}

QLabel *createLabel(QWidget *parent, const char *objectName)
{
    auto *label = new QLabel(parent);
    // Style-sheet selectors and findChild() match this name letter for letter, so renaming a label
    // can silently detach it from a rule.
    label->setObjectName(QLatin1String(objectName));
    label->setWordWrap(false);
    // Names and ids come from the adapters and controllers: never markup.
    label->setTextFormat(Qt::PlainText);
    return label;
}

} // namespace

NetworkConnectionsStatusWidget::NetworkConnectionsStatusWidget(QWidget *parent)
    : QWidget(parent)
{
    // The order matters: the two steps after this one use label pointers that are null until
    // setupForm() has run.
    setupForm();
    retranslateForm();
    m_controllerIpLabel->hide();
    m_nicIpLabel->hide();
}

void NetworkConnectionsStatusWidget::setupForm()
{
    if (objectName().isEmpty())
        setObjectName(QStringLiteral("NetworkConnectionsStatusWidget"));
    resize(NetworkStatusConstants::InitialSize);

    auto *layout = new QVBoxLayout(this);
    layout->setObjectName(QStringLiteral("verticalLayout"));

    // Made without a parent: addLayout() below hands the row to the outer layout, which then owns
    // it.
    auto *controllerRow = new QHBoxLayout;
    controllerRow->setObjectName(QStringLiteral("upstreamNetworkHorizontalLayout"));
    // The expanding spacer takes the spare width and so pushes the labels to the right.
    controllerRow->addSpacerItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    m_controllerStatusIndicator = createLabel(this, "controllerStatusIndicator");
    m_controllerStatusIndicator->setPixmap(QPixmap(AppResources::ControllerRedArrow));
    m_controllerStatusIndicator->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    m_controllerDeviceIDLabel = createLabel(this, "controllerDeviceIDLabel");
    m_controllerIpLabel = createLabel(this, "contorllerIPAdressLabel");
    controllerRow->addWidget(m_controllerStatusIndicator);
    controllerRow->addWidget(m_controllerDeviceIDLabel);
    controllerRow->addWidget(m_controllerIpLabel);
    layout->addLayout(controllerRow);

    auto *nicRow = new QHBoxLayout;
    nicRow->setObjectName(QStringLiteral("downstreamNetworkHorizontalLayout"));
    nicRow->addSpacerItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    m_nicStatusIndicator = createLabel(this, "NICStatusIndicator");
    m_nicStatusIndicator->setPixmap(QPixmap(AppResources::NicRedArrow));
    m_nicStatusIndicator->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    m_nicNameLabel = createLabel(this, "NICNameLabel");
    m_nicNameLabel->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    m_nicNameLabel->setFrameShape(QFrame::NoFrame);
    m_nicNameLabel->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    m_nicIpLabel = createLabel(this, "NICIPAddress");
    nicRow->addWidget(m_nicStatusIndicator);
    nicRow->addWidget(m_nicNameLabel);
    nicRow->addWidget(m_nicIpLabel);
    layout->addLayout(nicRow);
}

// Writes the disconnected texts and leaves arrows and visibility alone. Run after a report, it
// would replace the names shown while a green arrow stayed green.
void NetworkConnectionsStatusWidget::retranslateForm()
{
    setWindowTitle(translated(AppTexts::FormTitle));
    m_controllerDeviceIDLabel->setText(translated(AppTexts::NotConnected));
    m_controllerIpLabel->setText(translated(AppTexts::TextLabelPlaceholder));
    m_nicNameLabel->setText(translated(AppTexts::NotConnected));
    m_nicIpLabel->setText(translated(AppTexts::TextLabelPlaceholder));
}

void NetworkConnectionsStatusWidget::handleStatusChanged(const QString &networkName,
                                                         const QString &networkIp,
                                                         const QString &controllerName,
                                                         const QString &controllerDeviceID,
                                                         const QString &controllerIp)
{
    const QString notConnected = translated(AppTexts::NotConnected);
    // Both rows are reset before anything is checked, so that each early return below leaves a
    // complete, disconnected look and nothing of the previous report.
    m_nicStatusIndicator->setPixmap(QPixmap(AppResources::NicRedArrow));
    m_nicNameLabel->setText(notConnected);
    m_nicIpLabel->hide();
    m_controllerStatusIndicator->setPixmap(QPixmap(AppResources::ControllerRedArrow));
    m_controllerDeviceIDLabel->setText(notConnected);
    m_controllerIpLabel->hide();

    // A controller is only reached through an adapter: without one it never
    // shows as connected.
    if (networkName.isEmpty() || networkIp.isEmpty())
        return;
    m_nicStatusIndicator->setPixmap(QPixmap(AppResources::NicGreenArrow));
    m_nicNameLabel->setText(networkName);
    m_nicIpLabel->setText(networkIp);
    m_nicIpLabel->show();

    // A name or an address is enough to count as connected; a device id alone is not. With an
    // adapter reported, an empty controller name and address and the id "7", the adapter row is
    // green and the controller row stays red.
    if (controllerName.isEmpty() && controllerIp.isEmpty())
        return;
    m_controllerStatusIndicator->setPixmap(QPixmap(AppResources::ControllerGreenArrow));
    m_controllerDeviceIDLabel->setText(controllerName + QLatin1String(NetworkStatusConstants::ControllerSeparator)
                                       + controllerDeviceID);
    m_controllerIpLabel->setText(controllerIp);
    m_controllerIpLabel->show();
}

// A QWidget subclass shows a style-sheet background only if its own paint event draws it; the
// labels then paint themselves on top.
void NetworkConnectionsStatusWidget::paintEvent(QPaintEvent *event)
{
    Q_UNUSED(event)
    ColorPickerLib::paintStyledBackground(this);
}
