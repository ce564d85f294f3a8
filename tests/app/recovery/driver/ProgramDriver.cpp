// The test's hands inside the real program: a plugin of the toolkit's kind
// for input devices (QT_QPA_GENERIC_PLUGINS), which the program loads when a
// test names it and which takes one command a line on the program's
// standard input, answering on its standard output. It makes the edits a
// designer makes, with the program's own code (the test build's program
// exports it), answers the program's dialogs, and tells each message box
// that opens. Lines out:
//   ready                           the main window is up and recovery has started
//   box TITLE|TEXT|BUTTON,BUTTON    a message box opened (new lines as \n)
//   ok COMMAND [WORDS]              a command is done
//   error COMMAND WHY
// Commands: open-map PATH, open-show PATH, move COUNT STEPS, group NAME,
// remove-row INDEX, fade INDEX MS, step K (edit K of a burst: a move or a
// fade in turn), expected FOLDER (what Save would write, into FOLDER),
// hashes (SHA-1 of what Save would write: map, show), settle (the copies
// written), state, save, click BUTTON, grab PNG (the box on top, or the
// window), quit; and a line "warning TEXT" for
// each warning the window's status pop-ups show.

#include "RecoveryEdits.h"

#include "app/MainWindowRecovery.h"
#include "show/ShowFileHandler.h"
#include "undo/UndoFramework.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCryptographicHash>
#include <QFileDialog>
#include <QDir>
#include <QGenericPlugin>
#include <QMessageBox>
#include <QPointer>
#include <QSocketNotifier>
#include <QTimer>

#include <fcntl.h>
#include <unistd.h>

namespace {

void say(const QString &line)
{
    const QByteArray bytes = line.toUtf8() + '\n';
    qsizetype at = 0;
    while (at < bytes.size()) {
        const ssize_t written = ::write(STDOUT_FILENO, bytes.constData() + at, size_t(bytes.size() - at));
        if (written <= 0)
            return;
        at += written;
    }
}

QString oneLine(QString text)
{
    return text.replace(QLatin1Char('\n'), QLatin1String("\\n"));
}

QString hashOf(const QByteArray &bytes)
{
    return QString::fromLatin1(QCryptographicHash::hash(bytes, QCryptographicHash::Sha1).toHex());
}

Lumaweave4 *mainWindow()
{
    for (QWidget *widget : QApplication::topLevelWidgets()) {
        if (auto *window = qobject_cast<Lumaweave4 *>(widget))
            return window;
    }
    return nullptr;
}

} // namespace

class ProgramDriver : public QObject
{
    Q_OBJECT
public:
    ProgramDriver()
    {
        // The event loop is not yet there while the plugin is made.
        QTimer::singleShot(0, this, &ProgramDriver::begin);
    }

private:
    void begin()
    {
        ::fcntl(STDIN_FILENO, F_SETFL, ::fcntl(STDIN_FILENO, F_GETFL) | O_NONBLOCK);
        m_input = new QSocketNotifier(STDIN_FILENO, QSocketNotifier::Read, this);
        connect(m_input, &QSocketNotifier::activated, this, &ProgramDriver::readInput);
        connect(&m_watch, &QTimer::timeout, this, &ProgramDriver::watch);
        m_watch.start(20);
    }

    // Message boxes told once each; dialogs answered as asked.
    void watch()
    {
        Lumaweave4 *window = mainWindow();
        if (window && !m_warnings) {
            m_warnings = new RecoveryEdits::NotedWarnings(window, [](const QString &text) {
                say(QStringLiteral("warning ") + oneLine(text));
            });
            m_warnings->setParent(this);
        }
        if (!m_ready && window) {
            const auto *recovery = window->findChild<MainWindowRecovery *>();
            if (recovery && recovery->service()) {
                m_ready = true;
                say(QStringLiteral("ready"));
            }
        }
        QWidget *modal = QApplication::activeModalWidget();
        if (auto *box = qobject_cast<QMessageBox *>(modal); box && box != m_toldBox) {
            m_toldBox = box;
            QStringList buttons;
            for (QAbstractButton *button : box->buttons())
                buttons.append(button->text());
            say(QStringLiteral("box %1|%2|%3").arg(box->windowTitle(), oneLine(box->text()), buttons.join(',')));
        }
        if (auto *files = qobject_cast<QFileDialog *>(modal); files && !m_fileAnswer.isEmpty()) {
            files->selectFile(m_fileAnswer);
            m_fileAnswer.clear();
            QMetaObject::invokeMethod(files, "accept");
        }
        if (auto *group = qobject_cast<CreateGroupDialog *>(modal); group && !m_groupAnswer.isEmpty()) {
            const QString name = m_groupAnswer;
            m_groupAnswer.clear();
            RecoveryEdits::answerGroupDialog(group, name);
        }
    }

    void readInput()
    {
        char buffer[4096];
        ssize_t got;
        while ((got = ::read(STDIN_FILENO, buffer, sizeof buffer)) > 0)
            m_pending.append(buffer, got);
        if (got == 0)
            m_input->setEnabled(false);
        qsizetype end;
        while ((end = m_pending.indexOf('\n')) >= 0) {
            const QString line = QString::fromUtf8(m_pending.left(end));
            m_pending.remove(0, end + 1);
            // A command that opens a dialog runs the next ones from the
            // dialog's loop: a click ends it.
            run(line);
        }
    }

    void run(const QString &line)
    {
        const QStringList words = line.split(QLatin1Char(' '));
        const QString command = words.value(0);
        const QString rest = line.mid(command.size() + 1);
        Lumaweave4 *window = mainWindow();
        if (!window) {
            say(QStringLiteral("error %1 no window").arg(command));
            return;
        }
        UndoFramework *undo = UndoFramework::instance();
        QString answer;
        if (command == QLatin1String("open-map")) {
            m_fileAnswer = rest;
            window->ui()->actionLayout->trigger();
            window->ui()->actionLoad_Map->trigger();
        } else if (command == QLatin1String("open-show")) {
            m_fileAnswer = rest;
            window->ui()->actionShow->trigger();
            window->ui()->actionOpen_show->trigger();
        } else if (command == QLatin1String("move")) {
            RecoveryEdits::moveFixtures(*window, words.value(1).toInt(), words.value(2).toInt());
        } else if (command == QLatin1String("group")) {
            m_groupAnswer = rest;
            window->ui()->actionLayout->trigger();
            window->handleCreateNewGroup();
        } else if (command == QLatin1String("remove-row")) {
            RecoveryEdits::removeRow(*window, words.value(1).toInt());
        } else if (command == QLatin1String("fade")) {
            RecoveryEdits::setFadeIn(*window, words.value(1).toInt(), words.value(2).toUInt());
        } else if (command == QLatin1String("step")) {
            const int k = words.value(1).toInt();
            if (k % 2 == 0)
                RecoveryEdits::moveFixtures(*window, 1 + k % 5, 1);
            else
                RecoveryEdits::setFadeIn(*window, 0, uint(100 + k));
            answer = hashOf(RecoveryEdits::mapAsSaved(*window)) + QLatin1Char(' ')
                    + hashOf(RecoveryEdits::showAsSaved(*window));
        } else if (command == QLatin1String("hashes")) {
            answer = hashOf(RecoveryEdits::mapAsSaved(*window)) + QLatin1Char(' ')
                    + hashOf(RecoveryEdits::showAsSaved(*window));
        } else if (command == QLatin1String("expected")) {
            QFile map(QDir(rest).filePath(QStringLiteral("expected.map")));
            QFile show(QDir(rest).filePath(QStringLiteral("expected.sho")));
            if (!map.open(QIODevice::WriteOnly) || !show.open(QIODevice::WriteOnly)) {
                say(QStringLiteral("error expected cannot write"));
                return;
            }
            map.write(RecoveryEdits::mapAsSaved(*window));
            show.write(RecoveryEdits::showAsSaved(*window));
        } else if (command == QLatin1String("settle")) {
            const auto *recovery = window->findChild<MainWindowRecovery *>();
            RecoveryService *service = recovery ? recovery->service() : nullptr;
            if (!service || !QTest::qWaitFor([service] { return service->isIdle(); }, 120000)) {
                say(QStringLiteral("error settle"));
                return;
            }
        } else if (command == QLatin1String("state")) {
            const auto yesNo = [](bool yes) { return yes ? QStringLiteral("true") : QStringLiteral("false"); };
            answer = QStringLiteral("%1|%2|%3|%4")
                             .arg(window->mapFilePath(), yesNo(undo->isModified(UndoFramework::MapDocument)),
                                  window->showFileHandler()->showFilePath(),
                                  yesNo(undo->isModified(UndoFramework::ShowDocument)));
        } else if (command == QLatin1String("save")) {
            if (!window->handleSaveMap() || !window->finishMapWrites()
                || !window->showFileHandler()->handleSaveShowAction()) {
                say(QStringLiteral("error save"));
                return;
            }
        } else if (command == QLatin1String("click")) {
            auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
            QAbstractButton *chosen = nullptr;
            for (QAbstractButton *button : box ? box->buttons() : QList<QAbstractButton *>()) {
                if (button->text() == rest)
                    chosen = button;
            }
            if (!chosen) {
                say(QStringLiteral("error click %1").arg(rest));
                return;
            }
            // Told before the click: the loop the box ends may be the one
            // that runs this command.
            say(QStringLiteral("ok click"));
            QTimer::singleShot(0, chosen, &QAbstractButton::click);
            return;
        } else if (command == QLatin1String("grab")) {
            // The box or dialog on top, else the window: to look at.
            QWidget *shown = QApplication::activeModalWidget() ? QApplication::activeModalWidget() : window;
            if (!shown->grab().save(rest)) {
                say(QStringLiteral("error grab %1").arg(rest));
                return;
            }
        } else if (command == QLatin1String("quit")) {
            say(QStringLiteral("ok quit"));
            QTimer::singleShot(0, window, &QWidget::close);
            return;
        } else {
            say(QStringLiteral("error %1 unknown").arg(command));
            return;
        }
        say(answer.isEmpty() ? QStringLiteral("ok %1").arg(command) : QStringLiteral("ok %1 %2").arg(command, answer));
    }

    QSocketNotifier *m_input = nullptr;
    QTimer m_watch;
    QPointer<RecoveryEdits::NotedWarnings> m_warnings;
    QByteArray m_pending;
    bool m_ready = false;
    QPointer<QMessageBox> m_toldBox;
    QString m_fileAnswer;
    QString m_groupAnswer;
};

class ProgramDriverPlugin : public QGenericPlugin
{
    Q_OBJECT
    Q_PLUGIN_METADATA(IID QGenericPluginFactoryInterface_iid FILE "programdriver.json")
public:
    QObject *create(const QString &, const QString &) override { return new ProgramDriver; }
};

#include "ProgramDriver.moc"
