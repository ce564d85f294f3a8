/*
 * Puts the entries of a recovery manifest into words and asks about them in a modal box. offerText
 * makes the text, one line for each entry that has a copy; askRestore takes a title and a text,
 * has createBox build a fresh box and runs it. The answer is read from the clicked button alone,
 * so it rests on the roles createBox gives its two buttons.
 */
#include "app/recovery/RecoveryQuestion.h"

#include "app/recovery/RecoveryConstants.h"
#include "guicommon/DialogWindowFlags.h"
#include "guicommon/MessageBoxButtons.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QMessageBox>
#include <QPushButton>
#include <QStringList>

namespace {

QString translated(const char *text)
{
    return QCoreApplication::translate(RecoveryTexts::Context, text);
}

} // namespace

QString RecoveryQuestion::offerText(const RecoveryManifest &kept)
{
    using namespace RecoveryTexts;
    // The documents stand apart from the words around them.
    QStringList lines{translated(Intro), QString()};
    for (const RecoveryEntry &entry : kept.entries) {
        // A saved document without changes can be listed beside one with unsaved work; it has no
        // copy, so there is nothing to offer for it.
        if (entry.copy.isEmpty())
            continue;
        const bool show = entry.document == RecoveryShow;
        const QString copied = entry.copied.toLocalTime().toString(QLatin1String(TimeFormat));
        // One arg call takes all three texts, so a file name that itself holds "%2" is not filled
        // in again, as it could be with chained calls.
        if (entry.path.isEmpty())
            lines.append(translated(show ? UntitledShowLine : UntitledMapLine).arg(copied));
        else
            lines.append(translated(show ? ShowLine : MapLine)
                                 .arg(QFileInfo(entry.path).fileName(), QDir::toNativeSeparators(entry.path),
                                      copied));
    }
    lines.append(QString());
    lines.append(translated(Question));
    return lines.join(QLatin1Char('\n'));
}

RecoveryMessageBox::RecoveryMessageBox(QWidget *parent)
    : m_parent(parent)
{
}

std::unique_ptr<QMessageBox> RecoveryMessageBox::createBox(QWidget *parent, const QString &title,
                                                           const QString &text)
{
    using namespace RecoveryTexts;
    // Above the splash, which stays on top while the program starts.
    auto box = std::make_unique<QMessageBox>(QMessageBox::Question, title, text, QMessageBox::NoButton, parent,
                                             DialogWindowFlags | Qt::WindowStaysOnTopHint);
    box->setTextFormat(Qt::PlainText);
    QPushButton *restore = box->addButton(translated(Restore), QMessageBox::AcceptRole);
    box->addButton(translated(Discard), QMessageBox::DestructiveRole);
    fitButtonsToTheirTexts(*box);
    box->setDefaultButton(restore);
    // Escape and the title bar's close button then count as a click on this button, so askRestore
    // returns true for them.
    box->setEscapeButton(restore);
    return box;
}

bool RecoveryMessageBox::askRestore(const QString &title, const QString &text)
{
    const auto box = createBox(m_parent, title, text);
    box->exec();
    // createBox made the restoring button the default one; another default there would turn this
    // answer round.
    return box->clickedButton() == box->defaultButton();
}
