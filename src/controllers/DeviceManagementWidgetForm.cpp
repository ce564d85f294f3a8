/*
 * Builds the device management panel in two halves, one above the other: the controller's details
 * with the connection row, and the stored content with its counts and buttons. setupUi creates the
 * widgets, keeps the pointers that the panel needs later and ends with retranslateUi, which writes
 * the captions and starting texts. The small helpers above it give captions, values and count
 * frames a uniform look. The controller's own values get no text here; the panel's constructor
 * fills them once setupUi has returned.
 */
#include "controllers/DeviceManagementWidgetForm.h"

#include "controllers/ControllerFormParts.h"
#include "controllers/ControllerWidgetConstants.h"
#include "controllers/UploadToControllerButton.h"

#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

using ControllerFormParts::named;
using namespace ControllerWidgetLayout;

// Right-aligned, so that each caption ends next to its value in the grid's second column.
QLabel *caption(QWidget *parent, const char *name)
{
    auto *label = named<QLabel>(parent, name);
    label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    return label;
}

QLabel *value(QWidget *parent, const char *name)
{
    auto *label = named<QLabel>(parent, name);
    label->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    // The values are the controller's texts: never markup.
    label->setTextFormat(Qt::PlainText);
    // Lets the user select and copy a value such as the device ID or a MAC address.
    label->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    return label;
}

// A count above its caption, centred in a frame of its own.
QFrame *countFrame(QWidget *parent, const char *frameName, const char *countName,
                   const char *captionName, QLabel **count, QLabel **countCaption)
{
    // Hands the two labels back through count and countCaption, which are written without a check
    // and so must not be null. The frame is the return value.
    auto *frame = named<QFrame>(parent, frameName);
    auto *layout = new QVBoxLayout(frame);
    *count = named<QLabel>(frame, countName);
    (*count)->setAlignment(Qt::AlignCenter);
    *countCaption = named<QLabel>(frame, captionName);
    (*countCaption)->setAlignment(Qt::AlignCenter);
    layout->addWidget(*count);
    layout->addWidget(*countCaption);
    return frame;
}

} // namespace

// Meant to run once for a panel: a widget takes only one layout, and a second run would build a
// second set of children and overwrite the pointers to the first.
void DeviceManagementWidgetForm::setupUi(QWidget *panel)
{
    panel->setObjectName(QStringLiteral("DeviceManagementWidget"));
    panel->resize(PanelWidth, PanelHeight);
    auto *outer = new QVBoxLayout(panel);
    // No margins or spacing, so the two halves reach the panel's edges and touch each other.
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);

    // The details: picture, captions and values, then the connection row.
    auto *details = named<QWidget>(panel, "detailsGroup");
    auto *detailsLayout = new QVBoxLayout(details);
    detailsLayout->setContentsMargins(0, 0, 0, 0);
    controllerFrame = named<QFrame>(details, "controllerFrame");
    // The frame and the picture in it share the limits of 96 and 200 pixels, so the picture can
    // follow the frame's full height.
    controllerFrame->setMinimumHeight(FrameMinimumHeight);
    controllerFrame->setMaximumHeight(FrameMaximumHeight);
    auto *frameLayout = new QHBoxLayout(controllerFrame);
    // Only the right side has a gap, 8 pixels, to keep the values off the frame's edge.
    frameLayout->setContentsMargins(0, 0, 8, 0);
    controllerImage = named<QLabel>(controllerFrame, "controllerImage");
    controllerImage->setFixedWidth(ImageWidth);
    controllerImage->setMinimumHeight(FrameMinimumHeight);
    controllerImage->setMaximumHeight(FrameMaximumHeight);
    controllerImage->setAlignment(Qt::AlignCenter);
    frameLayout->addWidget(controllerImage);

    // Made without a parent, because controllerFrame already has frameLayout as its layout;
    // addLayout below takes ownership of the grid.
    auto *grid = new QGridLayout();
    grid->setVerticalSpacing(0);
    controllerNameLabel = caption(controllerFrame, "controllerNameLabel");
    DeviceIDLabel = caption(controllerFrame, "DeviceIDLabel");
    macAddressLabel = caption(controllerFrame, "macAddressLabel");
    SoftwareVersionLabel = caption(controllerFrame, "SoftwareVersionLabel");
    NodesLabel = caption(controllerFrame, "NodesLabel");
    m_controllerName = value(controllerFrame, "m_controllerName");
    m_deviceID = value(controllerFrame, "m_deviceID");
    m_macAddressesValue = value(controllerFrame, "m_macAddressesValue");
    m_softwareVersionValue = value(controllerFrame, "m_softwareVersionValue");
    m_nodesValue = value(controllerFrame, "m_nodesValue");
    // Several addresses break between addresses rather than widen the panel.
    m_macAddressesValue->setWordWrap(true);
    // The position in this list is the grid row, so reordering or adding a pair is all it takes to
    // change the table.
    const QList<QPair<QLabel *, QLabel *>> rows = {
            {controllerNameLabel, m_controllerName},
            {DeviceIDLabel, m_deviceID},
            {macAddressLabel, m_macAddressesValue},
            {SoftwareVersionLabel, m_softwareVersionValue},
            {NodesLabel, m_nodesValue},
    };
    // Captions go to column 0 and values to column 1: for row 2, macAddressLabel lands at (2, 0)
    // and m_macAddressesValue at (2, 1).
    for (int row = 0; row < rows.size(); ++row) {
        grid->addWidget(rows.at(row).first, row, 0);
        grid->addWidget(rows.at(row).second, row, 1);
    }
    // Long values (several MAC addresses) take the width, not the captions.
    grid->setColumnStretch(1, 1);
    // The picture is fixed at 96 pixels wide, so the stretch of 1 gives the grid the rest of the
    // frame.
    frameLayout->addLayout(grid, 1);
    detailsLayout->addWidget(controllerFrame);

    auto *connectionRow = new QHBoxLayout();
    m_connectionStatusIndicator = named<QLabel>(details, "m_connectionStatusIndicator");
    m_connectionStatusIndicator->setFixedSize(StatusIndicatorSize, StatusIndicatorSize);
    m_connectionStatusIndicator->setAlignment(Qt::AlignCenter);
    // The panel starts with the connected picture, matching the text that retranslateUi sets;
    // setConnected later replaces both together. The 12-pixel light sits centred in its 16-pixel
    // label.
    m_connectionStatusIndicator->setPixmap(
            QIcon(ControllerWidgetIcons::ConnectionStatus).pixmap(StatusIndicatorSize - 4));
    m_connectionStatus = named<QLabel>(details, "m_connectionStatus");
    connectionRow->addWidget(m_connectionStatusIndicator);
    connectionRow->addWidget(m_connectionStatus);
    // Takes up the spare width, which keeps the light and its text together on the left.
    connectionRow->addStretch();
    detailsLayout->addLayout(connectionRow);
    detailsLayout->addStretch();
    // The same stretch of 1 as the stored content below, so the two halves share the spare height
    // evenly.
    outer->addWidget(details, 1);

    // What the controller holds, and the three actions.
    auto *stored = named<QWidget>(panel, "storedContentGroup");
    auto *storedLayout = new QVBoxLayout(stored);
    storedLayout->setContentsMargins(0, 0, 0, 0);
    auto *titleRow = new QHBoxLayout();
    titleLabel_6 = named<QLabel>(stored, "titleLabel_6");
    formatDevicePushButton = named<QPushButton>(stored, "formatDevicePushButton");
    titleRow->addWidget(titleLabel_6);
    // Pushes the format button to the right end of the title row.
    titleRow->addStretch();
    titleRow->addWidget(formatDevicePushButton);
    storedLayout->addLayout(titleRow);

    auto *countsRow = new QHBoxLayout();
    // Passes the addresses of the form's own members, so the count label is ready for
    // setNumberOfZones to write to.
    numberOfZonesFrame = countFrame(stored, "numberOfZonesFrame", "m_numberOfZones",
                                    "numberOfZonesLabel", &m_numberOfZones, &numberOfZonesLabel);
    numberOfShowsFrame = countFrame(stored, "numberOfShowsFrame", "m_numberOfShows",
                                    "numberOfShowsLabel", &m_numberOfShows, &numberOfShowsLabel);
    countsRow->addWidget(numberOfZonesFrame);
    countsRow->addWidget(numberOfShowsFrame);
    storedLayout->addLayout(countsRow);

    // Built directly because it is a class of its own rather than a plain QPushButton; its object
    // name is therefore set in a separate step.
    uploadPushButton = new UploadToControllerButton(stored);
    uploadPushButton->setObjectName(QStringLiteral("uploadPushButton"));
    downloadPushButton = named<QPushButton>(stored, "downloadPushButton");
    storedLayout->addWidget(uploadPushButton);
    storedLayout->addWidget(downloadPushButton);
    // Keeps the buttons directly under the counts when the panel is taller than its content.
    storedLayout->addStretch();
    outer->addWidget(stored, 1);

    // Has to stay last: retranslateUi writes through the pointers set above without checking them.
    retranslateUi(panel);
}

// Besides the captions this resets live texts: both counts go back to 0 and the status to
// Connected. After a later call, the panel's setNumberOfZones, setNumberOfShows and setConnected
// have to run again to show the current state.
void DeviceManagementWidgetForm::retranslateUi(QWidget *panel)
{
    Q_UNUSED(panel);
    using ControllerFormParts::text;
    using namespace ControllerWidgetTexts;
    controllerNameLabel->setText(text(ControllerCaption));
    DeviceIDLabel->setText(text(DeviceIdCaption));
    macAddressLabel->setText(text(MacAddressesCaption));
    SoftwareVersionLabel->setText(text(SoftwareVersionCaption));
    NodesLabel->setText(text(NodesCaption));
    m_connectionStatus->setText(text(Connected));
    titleLabel_6->setText(text(FilesOnDevice));
    formatDevicePushButton->setText(text(FormatDevice));
    m_numberOfZones->setText(QLatin1String(NoCount));
    numberOfZonesLabel->setText(text(NumberOfZones));
    m_numberOfShows->setText(QLatin1String(NoCount));
    numberOfShowsLabel->setText(text(NumberOfShows));
    uploadPushButton->setText(text(Upload));
    downloadPushButton->setText(text(Download));
}
