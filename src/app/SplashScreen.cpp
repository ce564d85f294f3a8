/*
 * Shows the splash picture and draws the legal notice and the version over it in white, near the
 * lower edge.
 */
#include "app/SplashScreen.h"

#include "app/AboutDialog.h"
#include "app/AppConstants.h"
#include "app/MainWindowConstants.h"

#include <QCoreApplication>
#include <QFont>
#include <QFontMetrics>
#include <QPainter>

SplashScreen::SplashScreen()
    : QSplashScreen(QPixmap(AppResources::Splash))
{
    setWindowFlag(Qt::WindowStaysOnTopHint);
}

void SplashScreen::killSplash()
{
    // finish() waits until the given window is on screen and then closes the splash; given the
    // splash itself, it waits for no other window.
    finish(this);
}

void SplashScreen::drawContents(QPainter *painter)
{
    using namespace StartupConstants;
    painter->save();
    QFont font(QLatin1String(SplashFont), SplashFontPointSize, QFont::Normal, false);
    painter->setFont(font);
    painter->setPen(Qt::white);
    const int w = width();
    const int h = height();
    const int f = QFontMetrics(font).height();
    QRect rect(0, h - SplashNoticeBottom, w, h - SplashNoticeBottom + f);
    painter->drawText(rect, Qt::AlignHCenter, AboutDialog::legalNoticeText());
    // Only the top edge moves. Without a vertical alignment flag the text starts at the top of the
    // rectangle, so this alone sets the version's height.
    rect.setTop(h - f - SplashVersionBottom);
    const QString version = QCoreApplication::translate("SplashScreen", MainWindowTexts::SplashVersion)
                                    .arg(VersionMajor, 0, 10)
                                    .arg(VersionMinor, 0, 10)
                                    .arg(VersionPatch, 0, 10);
    painter->drawText(rect, Qt::AlignHCenter, version);
    painter->restore();
}
