/*
 * Builds the dialog once and hands the same one back for as long as it exists. The constructor
 * draws its picture through the style sheet, fixes the size to that picture and stacks two centred
 * labels, whose texts come from the static functions over the build constants. A mouse press
 * reaches the event filter that the dialog installs on itself, which rejects and so hides it. The
 * next call of the show function finds the hidden dialog through a guarded pointer and shows it
 * again.
 */
#include "AboutDialog.h"

#include "AppConstants.h"
#include "app/BuildInfo.h"

#include <QEvent>
#include <QLabel>
#include <QPalette>
#include <QPixmap>
#include <QPointer>
#include <QVBoxLayout>

using namespace AboutDialogConstants;

namespace {

// QPointer turns null when the dialog is destroyed with its parent, so a later call builds a new
// one instead of using a dangling pointer.
QPointer<AboutDialog> &aboutDialogInstance()
{
    static QPointer<AboutDialog> instance;
    return instance;
}

} // namespace

AboutDialog::AboutDialog(QWidget *parent)
    : QDialog(parent)
{
    setWindowFlags(Qt::SplashScreen | Qt::FramelessWindowHint);
    setStyleSheet(QString(DialogStyleSheet).arg(AppResources::Splash));

    QPalette palette;
    palette.setColor(QPalette::All, QPalette::WindowText, Qt::white);
    palette.setColor(QPalette::All, QPalette::Base, Qt::white);
    QFont font(QString::fromLatin1(FontFamily), FontPointSize);
    // The family is named in the labels' own sheet as well: the application
    // sheet's font family would otherwise replace the one set here.
    const QString labelStyleSheet =
            QString(LabelStyleSheet).arg(font.pointSize()).arg(font.family());

    auto makeLabel = [&](const QString &text, const char *objectName) {
        auto *label = new QLabel(text, this);
        label->setObjectName(QLatin1String(objectName));
        label->setPalette(palette);
        label->setFont(font);
        label->setStyleSheet(labelStyleSheet);
        label->setAlignment(Qt::AlignHCenter);
        return label;
    };
    QLabel *version = makeLabel(versionText(), "versionLabel");
    QLabel *legalNotice = makeLabel(legalNoticeText(), "legalNoticeLabel");

    auto *layout = new QVBoxLayout(this);
    layout->setSpacing(0);
    // The stretch takes all spare height above the labels and so pushes them to the bottom edge.
    layout->addStretch();
    layout->addWidget(version);
    layout->addWidget(legalNotice);

    // Equal minimum and maximum sizes keep the box at the picture's pixel size, whatever the
    // labels would ask for.
    const QSize pictureSize = QPixmap(AppResources::Splash).size();
    setMinimumSize(pictureSize);
    setMaximumSize(pictureSize);

    setModal(true);
    installEventFilter(this);
}

QString AboutDialog::versionText()
{
    // Each single arg() fills the lowest numbered marker still left, so the order major, minor,
    // patch, date, revision must match the text. The last call fills both of its markers in one
    // pass.
    return tr(VersionText)
            .arg(BuildInfo::VersionMajor, 0, 10)
            .arg(BuildInfo::VersionMinor, 0, 10)
            .arg(BuildInfo::VersionPatch, 0, 10)
            .arg(QLatin1String(BuildInfo::BuildDate), QLatin1String(BuildInfo::Revision));
}

QString AboutDialog::legalNoticeText()
{
    // Takes just the first four characters of the build date: 20240131 gives 2024. The date must
    // therefore start with the year and hold at least four characters.
    return tr(LegalNotice).arg(QLatin1String(BuildInfo::BuildDate, 4));
}

bool AboutDialog::eventFilter(QObject *watched, QEvent *event)
{
    // The labels let their clicks through to the dialog, so this sees a
    // click anywhere on the box.
    if (event->type() == QEvent::MouseButtonPress)
        reject();
    // The press is not swallowed: the base class's answer decides whether the event goes on.
    return QDialog::eventFilter(watched, event);
}

AboutDialog *showAboutDialog(QWidget *parent)
{
    QPointer<AboutDialog> &instance = aboutDialogInstance();
    // While a dialog exists, the parent passed in is ignored and the first one stays its owner.
    if (!instance)
        instance = new AboutDialog(parent);
    instance->show();
    instance->activateWindow();
    instance->raise();
    return instance;
}
