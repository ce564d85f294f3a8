/*
 * Draws the speech bubble, holds its text in a label and decides which links may leave the
 * program. A followed link comes to handleLinkActivated(), which hands it to the replaceable
 * opener once it passes the https check; the same check chooses between the configured firmware
 * address and the built-in one. When the pointer leaves, a signal tells the owner, which decides
 * about hiding.
 */
#include "controllers/UploadToControllerButtonToolTip.h"

#include "controllers/ControllerWidgetConstants.h"
#include "guicommon/SettingsKeys.h"

#include <QDebug>
#include <QDesktopServices>
#include <QLabel>
#include <QPainter>
#include <QSettings>
#include <QVBoxLayout>

using namespace ControllerWidgetLayout;

UploadToControllerButtonToolTip::UploadToControllerButtonToolTip(QWidget *parent)
    : QWidget(parent),
      m_label(new QLabel(this)),
      m_openLink([](const QUrl &url) { QDesktopServices::openUrl(url); })
{
    setObjectName(QStringLiteral("UploadToControllerButtonToolTip"));
    setAttribute(Qt::WA_TranslucentBackground);
    setWindowFlags(windowFlags() | Qt::FramelessWindowHint);
    resize(BalloonWidth, BalloonHeight);
    setContentsMargins(0, 0, 0, 0);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    m_label->setWordWrap(true);
    m_label->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    m_label->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::LinksAccessibleByMouse
                                     | Qt::LinksAccessibleByKeyboard);
    // Links go through the https check below, never straight to the desktop.
    m_label->setOpenExternalLinks(false);
    layout->addWidget(m_label);
    connect(m_label, &QLabel::linkActivated, this,
            &UploadToControllerButtonToolTip::handleLinkActivated);
}

void UploadToControllerButtonToolTip::setText(const QString &text, Qt::TextFormat format)
{
    // The format goes first, so that the new text is not read under the format of the previous
    // one.
    m_label->setTextFormat(format);
    m_label->setText(text);
}

bool UploadToControllerButtonToolTip::isHttpsAddress(const QUrl &url)
{
    // QUrl keeps the scheme in lower case, so an address written with HTTPS passes too.
    return url.isValid() && url.scheme() == QLatin1String("https") && !url.host().isEmpty();
}

QUrl UploadToControllerButtonToolTip::firmwareUpdateUrl()
{
    const QSettings settings(QLatin1String(AppSettings::Organization),
                             QLatin1String(AppSettings::Application));
    const QString fallback = QLatin1String(AppSettings::DefaultFirmwareUpdateUrl);
    // Strict parsing makes a malformed setting invalid instead of repairing it, and the built-in
    // address is used. The setting is read anew at each call.
    const QUrl url(settings.value(QLatin1String(AppSettings::FirmwareUpdateUrl), fallback).toString(),
                   QUrl::StrictMode);
    if (isHttpsAddress(url))
        return url;
    qDebug() << ControllerWidgetTexts::FirmwareUrlNotHttps;
    return QUrl(fallback);
}

void UploadToControllerButtonToolTip::handleLinkActivated(const QString &link)
{
    const QUrl url(link, QUrl::StrictMode);
    if (!isHttpsAddress(url)) {
        qDebug().noquote() << QString::fromLatin1(ControllerWidgetTexts::RefusedLink).arg(link);
        return;
    }
    m_openLink(url);
}

void UploadToControllerButtonToolTip::leaveEvent(QEvent *event)
{
    QWidget::leaveEvent(event);
    emit signalPointerLeft();
}

void UploadToControllerButtonToolTip::paintEvent(QPaintEvent *event)
{
    Q_UNUSED(event);
    QPainter painter(this);
    painter.setBrush(QColor(ControllerWidgetColors::BalloonFace));
    painter.drawRect(0, 0, width(), height() - BalloonPointerHeight);
    // The pointer at the bottom centre, down at the button.
    const int centre = width() / 2;
    // For example, width 200, height 100, pointer height 10 and half width 8 give base 90 and the
    // triangle (92,90), (108,90), (100,100).
    const int base = height() - BalloonPointerHeight;
    const QPoint pointer[] = {QPoint(centre - BalloonPointerHalfWidth, base),
                              QPoint(centre + BalloonPointerHalfWidth, base),
                              QPoint(centre, height())};
    painter.drawPolygon(pointer, 3);
}
