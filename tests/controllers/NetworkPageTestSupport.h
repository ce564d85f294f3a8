#pragma once

// The network page under test: its questions and dialogs answered from a
// script, and what it asked and logged read back.

#include "controllers/LoginToController.h"
#include "controllers/NetworkPage.h"
#include "controllers/NetworkPageDialogs.h"
#include "controllers/NetworkPageForm.h"

#include <QDialogButtonBox>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTextEdit>
#include <QtTest>

#include <functional>

class ScriptedPageDialogs : public NetworkPageDialogs
{
public:
    struct Login {
        QString username;
        QString password;
    };
    struct Question {
        QString title;
        QString text;
        QString okText;
    };

    explicit ScriptedPageDialogs(NetworkPage *page) : m_page(page) {}

    int runModal(QDialog *dialog) override
    {
        if (auto *login = qobject_cast<LoginToController *>(dialog))
            return runLogin(login);
        modalRuns.append(QString::fromLatin1(dialog->metaObject()->className()));
        return QDialog::Rejected;
    }
    bool confirm(QWidget *, QMessageBox::Icon, const QString &title, const QString &text,
                 const QString &okText) override
    {
        questions.append({title, text, okText});
        return answers.value(title, false);
    }
    void showWarning(QWidget *, const QString &title, const QString &text) override
    {
        warnings.append({title, text, QString()});
    }
    QString getSaveFileName(QWidget *, const QString &caption, const QString &proposedPath,
                            const QString &filter) override
    {
        saves.append({caption, proposedPath, filter});
        if (whileSaveDialogShown)
            whileSaveDialogShown();
        return saveAnswer;
    }

    // Types each of the logins queued for the next login dialog and presses
    // OK, waiting for the page's verdict after each; cancels the dialog when
    // they are used up without success.
    int runLogin(LoginToController *dialog)
    {
        const QList<Login> attempts = std::exchange(nextLogins, {});
        QSignalSpy verdicts(m_page, &NetworkPage::signalCredentialsCheck);
        QSignalSpy problems(m_page, &NetworkPage::signalLoginProblem);
        QObject::connect(dialog, &LoginToController::signalLogin, dialog,
                         [this](const QString &type, const QString &, const QString &) {
                             loginTypes.append(type);
                         });
        dialog->show();
        auto *username = dialog->findChild<QLineEdit *>(QStringLiteral("usernameLineEdit"));
        auto *password = dialog->findChild<QLineEdit *>(QStringLiteral("passwordLineEdit"));
        auto *buttons = dialog->findChild<QDialogButtonBox *>(QStringLiteral("buttonBox"));
        for (const Login &login : attempts) {
            if (!username || !password || !buttons)
                break;
            username->setText(login.username);
            password->setText(login.password);
            const qsizetype before = verdicts.size() + problems.size();
            buttons->button(QDialogButtonBox::Ok)->click();
            if (!QTest::qWaitFor([&] { return verdicts.size() + problems.size() > before; }, 30000))
                break;
            // What the verdict brings along (a notice about the certificate)
            // comes before the user's next try.
            QCoreApplication::processEvents();
            if (!dialog->isVisible())
                break;
        }
        if (dialog->isVisible())
            dialog->reject();
        loginResults.append(dialog->result());
        return dialog->result();
    }

    QList<Login> nextLogins;
    QStringList loginTypes;
    QList<int> loginResults;
    QStringList modalRuns;

    QMap<QString, bool> answers;
    QList<Question> questions;
    QList<Question> warnings;

    QString saveAnswer;
    std::function<void()> whileSaveDialogShown;
    // (caption, proposed path, filter) of every save dialog.
    QList<Question> saves;

private:
    NetworkPage *m_page;
};

namespace NetworkPageTest {

// The log's texts without their time stamps.
inline QStringList logTexts(const NetworkPage &page)
{
    QStringList texts;
    const QStringList lines = page.ui()->activityLog->toPlainText().split(QLatin1Char('\n'));
    for (const QString &line : lines) {
        if (line.isEmpty())
            continue;
        texts.append(line.mid(line.indexOf(QLatin1String(": ")) + 2));
    }
    return texts;
}

} // namespace NetworkPageTest
