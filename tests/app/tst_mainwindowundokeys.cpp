/*
 * Drives a real main window and checks whether the two key strokes reach the undo stack by reading
 * its index before and after them. One test runs a group command through its dialog and then
 * presses the keys. The other gives the focus to one widget after another and collects those that
 * swallow a key. Both load their map through the window's own Load Map action, and a
 * ScriptedDialogs object answers whatever dialogs open, so an answer or script has to be set
 * before the click or action that needs it.
 */
#include "MainWindowTestSupport.h"

#include "app/Lumaweave4Form.h"
#include "mapeditor/MapView.h"
#include "model/Group.h"
#include "model/MapModel.h"
#include "panels/CreateGroupDialogForm.h"
#include "panels/ElementsWidget.h"
#include "panels/ElementsWidgetForm.h"
#include "panels/GenerateGroupsDialog.h"
#include "panels/SelectGroupDialog.h"
#include "panels/TreeViewWidget.h"
#include "timeline/TimelineDockWidget.h"
#include "timeline/TimelineRowWidget.h"
#include "undo/UndoFramework.h"

#include <QAbstractSpinBox>
#include <QCheckBox>
#include <QDialogButtonBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QToolButton>
#include <QUndoStack>
#include <QtTest>

// The page's undo and redo keys, Ctrl+Z and Ctrl+Shift+Z, after the
// dialogs of the group commands have closed, and whatever widget of the page
// has the keyboard focus, as long as no text field has it.
class TestMainWindowUndoKeys : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void theKeysWorkAfterADialog_data();
    void theKeysWorkAfterADialog();
    void theKeysWorkWhateverWidgetHasTheFocus_data();
    void theKeysWorkWhateverWidgetHasTheFocus();

private:
    // A map of nine fixtures and no groups, open in the shown window.
    bool openMapWithoutGroups();
    // The dialog on screen and active, as the modal run shows it.
    static bool shown(QDialog *dialog)
    {
        dialog->show();
        // False when the dialog does not become active within QTest's default timeout.
        return QTest::qWaitForWindowActive(dialog);
    }
    // Looked up from the current page at every call, so indexes are comparable only when no page
    // switch lies between the two readings.
    QUndoStack *history() const { return UndoFramework::instance()->history(Lumaweave4::currentPage); }
    // The keys pressed where a user's keys go: to the widget that has the
    // focus while the window is active.
    void press(Qt::KeyboardModifiers modifiers) const
    {
        // QWidget::focusWidget() is null when no child has taken the focus yet; the window itself
        // then gets the key.
        QWidget *focus = m_window->focusWidget();
        QTest::keyClick(focus ? focus : m_window.get(), Qt::Key_Z, modifiers);
        QCoreApplication::processEvents();
    }

    // Members are destroyed in reverse order, so the window goes before the dialogs object it
    // holds a pointer to.
    std::unique_ptr<SettingsSandbox> m_sandbox;
    ScriptedDialogs m_dialogs;
    std::unique_ptr<Lumaweave4> m_window;
};

void TestMainWindowUndoKeys::init()
{
    m_sandbox = std::make_unique<SettingsSandbox>();
    // init runs for each data row, and this clears the scripts and answers left by the row before.
    // The object keeps its address, which the new window is given next.
    m_dialogs = ScriptedDialogs();
    m_window = std::make_unique<Lumaweave4>(nullptr, &m_dialogs);
    m_window->resize(1366, 768);
    m_window->show();
    QVERIFY(QTest::qWaitForWindowActive(m_window.get()));
}

void TestMainWindowUndoKeys::cleanup()
{
    m_window.reset();
    m_sandbox.reset();
}

bool TestMainWindowUndoKeys::openMapWithoutGroups()
{
    QString xml = ShowTestMap::mapXml(ShowTestMap::grid(3, 3, 40));
    // The lazy match ends at the first closing tag, so each such element is cut out on its own. A
    // greedy one would also take everything between the first and the last of them.
    xml.remove(QRegularExpression(QStringLiteral("<g><t>2</t>.*?</g>")));
    const QString path = m_sandbox->dir.filePath(QStringLiteral("plain.map"));
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(xml.toUtf8()) < 0)
        return false;
    // Closing flushes the buffered text to disk before the window reads the file.
    file.close();
    m_dialogs.openAnswer = path;
    m_window->ui()->actionLoad_Map->trigger();
    QCoreApplication::processEvents();
    m_window->activateWindow();
    return QTest::qWaitForWindowActive(m_window.get()) && !m_window->mapModel()->isEmpty();
}

void TestMainWindowUndoKeys::theKeysWorkAfterADialog_data()
{
    QTest::addColumn<QString>("command");
    QTest::newRow("Generate Groups") << "generate";
    QTest::newRow("Create Group") << "create";
    QTest::newRow("the group chooser of Add Row") << "chooser";
}

void TestMainWindowUndoKeys::theKeysWorkAfterADialog()
{
    QFETCH(QString, command);
    QVERIFY(openMapWithoutGroups());
    Lumaweave4Form *form = m_window->ui();
    ElementsWidget *panel = m_window->elementsWidget();
    m_dialogs.generateScript = [](GenerateGroupsDialog *dialog) {
        // QVERIFY returns from the lambda alone: a failure is recorded, but the test function goes
        // on after the dialog.
        QVERIFY(shown(dialog));
        for (QCheckBox *box : dialog->findChildren<QCheckBox *>())
            box->setChecked(true);
        dialog->accept();
    };
    m_dialogs.groupDialogScript = [](CreateGroupDialog *dialog) {
        QVERIFY(shown(dialog));
        QTest::keyClicks(dialog->ui()->lineEditGroupName, QStringLiteral("Front"));
        dialog->ui()->buttonBox->button(QDialogButtonBox::Ok)->click();
    };
    if (command == QLatin1String("chooser")) {
        // A group to choose, and the Show page with a show.
        panel->generateAllNodesGroup();
        form->actionShow->trigger();
        QCoreApplication::processEvents();
        quint64 group = 0;
        for (const Group *candidate : m_window->mapModel()->groups()) {
            if (candidate->getName() == QLatin1String("All Nodes"))
                group = candidate->uid();
        }
        // The script runs only at the click further down, when this block has ended, so the
        // group's id is captured by value. It reports failure by its result, because the bare
        // return in QVERIFY does not fit a lambda that returns bool.
        m_dialogs.chooseInDialog = [group](SelectGroupDialog *dialog) {
            if (!shown(dialog))
                return false;
            // Typing puts the focus in a text field of the dialog shortly before it closes.
            QTest::keyClicks(dialog->ui()->treeViewWidget->findChild<QLineEdit *>(), QStringLiteral("All"));
            dialog->selectGroup(group);
            dialog->accept();
            return true;
        };
    }
    // Read after the setup above, so that only the steps of the command itself count.
    const int before = history()->index();

    // Each clicked as a user clicks it, which gives the button the focus;
    // the window is active again once the dialog has gone.
    if (command == QLatin1String("generate")) {
        panel->groupsButtonClicked();
        QTest::mouseClick(panel->ui()->generateGroupsButton, Qt::LeftButton);
    } else if (command == QLatin1String("create")) {
        form->MapViewWidget->handleSelectLights({1, 2}, true);
        QTest::mouseClick(form->createGroupButton, Qt::LeftButton);
    } else {
        QTest::mouseClick(m_window->timelineDock()->rowList()->addRowButton(), Qt::LeftButton);
    }
    m_window->activateWindow();
    // Activation arrives through events, hence the retrying compare.
    QTRY_COMPARE(QApplication::activeWindow(), m_window.get());
    const int done = history()->index();
    QVERIFY(done > before);
    // Back where it was, or in the tree the page now shows.
    const QWidget *focus = m_window->focusWidget();
    // A line edit takes Ctrl+Z for its own text, which would keep the key from the page.
    QVERIFY2(!qobject_cast<const QLineEdit *>(focus), qPrintable(focus->objectName()));

    press(Qt::ControlModifier);
    // One key press moves one step, however many the command added: from 0 to 2 by the command,
    // undo must give 1 and redo 2 again.
    QCOMPARE(history()->index(), done - 1);
    press(Qt::ControlModifier | Qt::ShiftModifier);
    QCOMPARE(history()->index(), done);
}

void TestMainWindowUndoKeys::theKeysWorkWhateverWidgetHasTheFocus_data()
{
    QTest::addColumn<bool>("showPage");
    QTest::newRow("Layout page") << false;
    QTest::newRow("Show page") << true;
}

void TestMainWindowUndoKeys::theKeysWorkWhateverWidgetHasTheFocus()
{
    QFETCH(bool, showPage);
    QVERIFY(openMapWithoutGroups());
    Lumaweave4Form *form = m_window->ui();
    ElementsWidget *panel = m_window->elementsWidget();
    if (showPage) {
        form->actionShow->trigger();
    } else {
        panel->groupsButtonClicked();
    }
    QCoreApplication::processEvents();
    // Steps to undo and to redo on this page.
    for (int i = 0; i < 40; ++i)
        panel->generateAllNodesGroup();
    QCoreApplication::processEvents();
    // Each widget needs just one step, but one that undoes without redoing lowers the index for
    // the rest of the loop; the surplus keeps later widgets testable.
    QVERIFY(history()->index() >= 40);

    QStringList refused;
    for (QWidget *widget : m_window->findChildren<QWidget *>()) {
        if (!widget->isVisible() || !widget->isEnabled() || widget->focusPolicy() == Qt::NoFocus
            || qobject_cast<QLineEdit *>(widget) || qobject_cast<QAbstractSpinBox *>(widget))
            continue;
        widget->setFocus(Qt::OtherFocusReason);
        // A widget may pass the focus on to a proxy or not get it at all. The keys would then test
        // some other widget, so it is left out.
        if (QApplication::focusWidget() != widget)
            continue;
        const int before = history()->index();
        press(Qt::ControlModifier);
        // Exactly one step has to go: from 40 the index must read 39, and after the redo 40 again.
        const bool undone = history()->index() == before - 1;
        press(Qt::ControlModifier | Qt::ShiftModifier);
        if (!undone || history()->index() != before)
            refused.append(QLatin1String(widget->metaObject()->className()) + QLatin1Char(' ')
                           + widget->objectName());
    }
    // Checked after the loop, so that one run names all the widgets that failed.
    QVERIFY2(refused.isEmpty(), qPrintable(refused.join(QLatin1String(", "))));
}

QTEST_MAIN(TestMainWindowUndoKeys)
#include "tst_mainwindowundokeys.moc"
