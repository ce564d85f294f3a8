/*
 * Fills the panel from a controller's record and decides when Upload and Download can be pressed.
 * Two conditions meet here: the firmware, which setVersion measures against the minimum for the
 * type stored by setControllerType, and the saved state of map and show, which handleFilesChanged
 * keeps. Upload needs both, Download only the firmware. The outcome of the firmware check is not a
 * field of the panel: signalLowerVersion carries it to the upload button, and handleFilesChanged
 * asks that button for it. So setControllerType has to come before setVersion.
 */
#include "controllers/DeviceManagementWidget.h"

#include "colorpicker/StyledWidgetPaint.h"
#include "controllers/ControllerConstants.h"
#include "controllers/ControllerDisplayText.h"
#include "controllers/ControllerFormParts.h"
#include "controllers/ControllerWidgetConstants.h"
#include "controllers/DeviceManagementWidgetForm.h"
#include "controllers/UploadToControllerButton.h"
#include "guicommon/PlainToolTip.h"

#include <QIcon>
#include <QLabel>
#include <QPixmap>
#include <QPushButton>
#include <QStringList>

#include <algorithm>
#include <array>

namespace {

// Major, minor and patch of a version text; a missing part, or one that is
// not a plain decimal number (1-beta, an empty part), counts 0.
std::array<qulonglong, 3> versionNumbers(const QStringList &parts)
{
    std::array<qulonglong, 3> numbers{};
    for (int i = 0; i < int(numbers.size()) && i < parts.size(); ++i) {
        const QString &part = parts.at(i);
        // toULongLong alone would also take a sign or surrounding spaces, so the characters are
        // checked first.
        const bool digitsOnly = !part.isEmpty()
                && std::all_of(part.cbegin(), part.cend(),
                               [](QChar c) { return c >= u'0' && c <= u'9'; });
        bool ok = false;
        const qulonglong number = digitsOnly ? part.toULongLong(&ok) : 0;
        // A run of digits too large for 64 bits leaves ok false and counts 0 too.
        numbers[i] = ok ? number : 0;
    }
    return numbers;
}

// The controller's text, on one line, as plain text in the label and its
// tool tip.
void showWithToolTip(QLabel *label, const QString &text)
{
    const QString line = ControllerDisplayText::oneLine(text);
    label->setText(line);
    label->setToolTip(plainToolTip(line));
}

} // namespace

DeviceManagementWidget::DeviceManagementWidget(QWidget *parent)
    : QWidget(parent), m_ui(std::make_unique<DeviceManagementWidgetForm>())
{
    // Has to come first: the labels and buttons used below are null until setupUi builds them.
    m_ui->setupUi(this);
    const QString none = QLatin1String(ControllerWidgetTexts::NoValue);
    for (QLabel *label : {m_ui->m_controllerName, m_ui->m_deviceID, m_ui->m_macAddressesValue,
                          m_ui->m_softwareVersionValue, m_ui->m_nodesValue})
        label->setText(none);
    // No version is known yet, so neither action is offered at the start.
    m_ui->uploadPushButton->setEnabled(false);
    m_ui->downloadPushButton->setEnabled(false);

    connect(this, &DeviceManagementWidget::signalLowerVersion, m_ui->uploadPushButton,
            &UploadToControllerButton::handleLowerVersion);
    connect(m_ui->formatDevicePushButton, &QPushButton::clicked, this,
            &DeviceManagementWidget::handleFormatClicked);
    connect(m_ui->uploadPushButton, &QPushButton::clicked, this,
            &DeviceManagementWidget::handleUploadClicked);
    connect(m_ui->downloadPushButton, &QPushButton::clicked, this,
            &DeviceManagementWidget::handleDownloadClicked);
}

// Defined here, where the form is a complete type, as unique_ptr needs to delete it. Only the
// pointers go with the form; the widgets go as children of the panel.
DeviceManagementWidget::~DeviceManagementWidget() = default;

void DeviceManagementWidget::setControllerType(const QString &type, const QString &name)
{
    // Stored for the next setVersion. The firmware check does not run again here, so the buttons
    // keep their state until then.
    m_controllerType = type;
    m_ui->m_controllerName->setText(ControllerDisplayText::oneLine(name.isEmpty() ? type : name));
    if (type == QLatin1String(ControllerConstants::HalvoType))
        m_ui->controllerImage->setPixmap(QPixmap(ControllerWidgetIcons::HalvoImage));
    else if (type == QLatin1String(ControllerConstants::Vistro4Type))
        m_ui->controllerImage->setPixmap(QPixmap(ControllerWidgetIcons::Vistro4Image));
}

QString DeviceManagementWidget::minimumFirmware(const QString &type)
{
    return QLatin1String(type == QLatin1String(ControllerConstants::HalvoType)
                                 ? ControllerTypes::HalvoMinimumFirmware
                                 : ControllerTypes::DefaultMinimumFirmware);
}

void DeviceManagementWidget::setVersion(Version version)
{
    showWithToolTip(m_ui->m_deviceID, version.machineId());
    showWithToolTip(m_ui->m_macAddressesValue,
                    version.macAddresses().join(ControllerWidgetTexts::MacSeparator));
    showWithToolTip(m_ui->m_softwareVersionValue, version.version());
    showWithToolTip(m_ui->m_nodesValue, QString(ControllerWidgetTexts::NodesValue)
                                                .arg(version.nodesUsed())
                                                .arg(version.nodesLicensed()));

    // Firmware 3.0.0 passes for HalvoType, whose minimum is 2.4.0, and fails for the other types,
    // which need 4.0.1.
    if (versionAtLeast(version.version(), minimumFirmware(m_controllerType))) {
        // Emitted first, so that the button's own handler has run before its enabled state is set
        // here.
        emit signalLowerVersion(false);
        m_ui->downloadPushButton->setEnabled(true);
        m_ui->uploadPushButton->setEnabled(filesSaved());
        m_ui->uploadPushButton->setFilesUnsaved(!filesSaved());
    } else {
        emit signalLowerVersion(true);
        m_ui->uploadPushButton->setEnabled(false);
        m_ui->downloadPushButton->setEnabled(false);
    }
}

void DeviceManagementWidget::setNumberOfZones(int count)
{
    m_ui->m_numberOfZones->setText(QString::number(count));
}

void DeviceManagementWidget::setNumberOfShows(int count)
{
    m_ui->m_numberOfShows->setText(QString::number(count));
}

void DeviceManagementWidget::setConnected(bool connected)
{
    using namespace ControllerWidgetIcons;
    m_ui->m_connectionStatus->setText(ControllerFormParts::text(
            connected ? ControllerWidgetTexts::Connected : ControllerWidgetTexts::NotConnected));
    // 16 - 4 gives a 12-pixel light, as in setupUi, so it keeps its size when the state changes.
    m_ui->m_connectionStatusIndicator->setPixmap(
            QIcon(connected ? ConnectionStatus : NoConnectionStatus)
                    .pixmap(ControllerWidgetLayout::StatusIndicatorSize - 4));
}

bool DeviceManagementWidget::versionAtLeast(const QString &have, const QString &minimum)
{
    // Empty parts are kept so that later numbers hold their place: 2..5 reads as 2, 0, 5. A text
    // without a dot, the empty one included, gives one part and is refused.
    const QStringList haveParts = have.split(QLatin1Char('.'), Qt::KeepEmptyParts);
    if (haveParts.size() < 2)
        return false;
    // 4.0 becomes 4, 0, 0 here and so falls short of 4.0.1.
    const auto haveNumbers = versionNumbers(haveParts);
    const auto minimumNumbers = versionNumbers(minimum.split(QLatin1Char('.'), Qt::KeepEmptyParts));
    // Lexicographic: 3.0.0 is newer than 2.4.0, although 0 is below 4.
    return haveNumbers >= minimumNumbers;
}

// Both flags start false, so a saved map is not enough: Upload waits until the show is reported
// saved as well. Any other kind changes neither flag.
void DeviceManagementWidget::handleFilesChanged(QString path, bool saved, QString kind)
{
    Q_UNUSED(path);
    if (kind == ControllerWidgetTexts::MapKind)
        m_mapSaved = saved;
    else if (kind == ControllerWidgetTexts::ShowKind)
        m_showSaved = saved;
    m_ui->uploadPushButton->setEnabled(filesSaved() && !m_ui->uploadPushButton->lowerVersion());
    m_ui->uploadPushButton->setFilesUnsaved(!filesSaved());
}

// Formatting does not depend on the firmware check, as Upload and Download do.
void DeviceManagementWidget::handleFormatClicked()
{
    emit signalFormatController();
}

void DeviceManagementWidget::handleUploadClicked()
{
    emit signalUploadButtonClicked();
}

void DeviceManagementWidget::handleDownloadClicked()
{
    emit signalDownloadFromController();
}

// A QWidget subclass does not draw its style sheet background by itself, so the panel paints it
// here.
void DeviceManagementWidget::paintEvent(QPaintEvent *event)
{
    Q_UNUSED(event);
    ColorPickerLib::paintStyledBackground(this);
}
