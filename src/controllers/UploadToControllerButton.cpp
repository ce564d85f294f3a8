/*
 * Keeps the two reasons for a disabled Upload button and shows the matching text in a balloon
 * above it. Entering the button stops the hide timer and may show the balloon; leaving the button
 * or the balloon starts that same timer, so the pointer can cross from one to the other. The
 * balloon is held by a guarded pointer, so the methods check that it still exists.
 */
#include "controllers/UploadToControllerButton.h"

#include "controllers/ControllerFormParts.h"
#include "controllers/ControllerWidgetConstants.h"
#include "controllers/UploadToControllerButtonToolTip.h"

#include <QEvent>
#include <QLabel>

using namespace ControllerWidgetLayout;

namespace {

QString firmwareText()
{
    using ControllerFormParts::text;
    using namespace ControllerWidgetTexts;
    // The address is percent-encoded, so it cannot end the attribute.
    const QString href =
            UploadToControllerButtonToolTip::firmwareUpdateUrl().toString(QUrl::FullyEncoded);
    // One arg() call fills the three places in a single pass, so a sequence such as %20 in the
    // address is not taken for a place marker.
    return QString(FirmwareBalloon)
            .arg(text(FirmwareTooOld).toHtmlEscaped(), href.toHtmlEscaped(),
                 text(UpdateFirmware).toHtmlEscaped());
}

} // namespace

UploadToControllerButton::UploadToControllerButton(QWidget *parent)
    : QPushButton(parent), m_balloon(new UploadToControllerButtonToolTip(parent))
{
    if (objectName().isEmpty())
        setObjectName(QStringLiteral("UploadToControllerButton"));
    // Hidden explicitly, or it would appear along with the parent.
    m_balloon->hide();
    m_balloon->setText(firmwareText(), Qt::RichText);
    m_hideTimer.setSingleShot(true);
    m_hideTimer.setInterval(BalloonHideDelayMs);
    connect(&m_hideTimer, &QTimer::timeout, this,
            &UploadToControllerButton::hideBalloonUnlessPointedAt);
    connect(m_balloon, &UploadToControllerButtonToolTip::signalPointerLeft, &m_hideTimer,
            qOverload<>(&QTimer::start));
}

UploadToControllerButton::~UploadToControllerButton()
{
    // Null when the parent destroyed the balloon first; deleting null does nothing.
    delete m_balloon.data();
}

void UploadToControllerButton::handleLowerVersion(bool lowerVersion)
{
    m_lowerVersion = lowerVersion;
    updateBalloonText();
}

void UploadToControllerButton::setFilesUnsaved(bool filesUnsaved)
{
    m_filesUnsaved = filesUnsaved;
    updateBalloonText();
}

void UploadToControllerButton::updateBalloonText()
{
    if (!m_balloon)
        return;
    // Old firmware wins when both reasons hold. With neither, the last text stays, since
    // showBalloon() then shows nothing.
    if (m_lowerVersion)
        m_balloon->setText(firmwareText(), Qt::RichText);
    else if (m_filesUnsaved)
        m_balloon->setText(ControllerFormParts::text(ControllerWidgetTexts::FilesUnsaved),
                           Qt::PlainText);
}

void UploadToControllerButton::showBalloon()
{
    if (!m_balloon || isEnabled() || (!m_lowerVersion && !m_filesUnsaved))
        return;
    // Centred on the button: x 100 and width 80 with a balloon 200 wide give 100 + 40 - 100 = 40.
    m_balloon->move(x() + width() / 2 - m_balloon->width() / 2, y() - m_balloon->height());
    m_balloon->raise();
    m_balloon->show();
    m_balloon->setFocus(Qt::PopupFocusReason);
    setFocus(Qt::PopupFocusReason);
}

bool UploadToControllerButton::event(QEvent *event)
{
    // A disabled button still hears the pointer come and go.
    switch (event->type()) {
    case QEvent::Enter:
        m_hideTimer.stop();
        showBalloon();
        break;
    case QEvent::Leave:
        m_hideTimer.start();
        break;
    default:
        break;
    }
    return QPushButton::event(event);
}

void UploadToControllerButton::hideBalloonUnlessPointedAt()
{
    // Entering the balloon does not stop the timer; this check is what keeps it open then.
    if (m_balloon && !underMouse() && !m_balloon->underMouse())
        m_balloon->hide();
}

void UploadToControllerButton::focusOutEvent(QFocusEvent *event)
{
    if (m_balloon)
        m_balloon->hide();
    QPushButton::focusOutEvent(event);
}
