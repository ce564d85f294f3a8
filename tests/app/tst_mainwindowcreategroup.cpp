/*
 * Checks that lights selected on the map become a group with its children in selection order and
 * in one undo step, and that cancelling or selecting nothing leaves model and history as they
 * were. init() loads a map of four lights into a new window, and the data rows vary the trigger,
 * the selection and the button pressed. The dialog is worked by a script set in m_dialogs before
 * the trigger, which also hands back the uid by which the test finds the new group.
 */
#include "MainWindowTestSupport.h"

#include "app/Lumaweave4Form.h"
#include "undo/UndoFramework.h"
#include "mapeditor/MapView.h"
#include "model/Group.h"
#include "model/MapModel.h"
#include "panels/CreateGroupDialogForm.h"
#include "panels/ElementsWidget.h"

#include <QAction>
#include <QDialogButtonBox>
#include <QLineEdit>
#include <QPushButton>
#include <QUndoStack>
#include <QtTest>

// The main window's create-group command: the lights selected on the map, in
// click order, become a group through the group dialog.
class TestMainWindowCreateGroup : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void createGroupFromTheMapSelection_data();
    void createGroupFromTheMapSelection();

private:
    std::unique_ptr<SettingsSandbox> m_sandbox;
    ScriptedDialogs m_dialogs;
    std::unique_ptr<Lumaweave4> m_window;
};

void TestMainWindowCreateGroup::init()
{
    m_sandbox = std::make_unique<SettingsSandbox>();
    // A fresh object also drops the dialog script of the previous row, which refers to that row's
    // local variables.
    m_dialogs = ScriptedDialogs();
    m_window = std::make_unique<Lumaweave4>(nullptr, &m_dialogs);
    m_dialogs.openAnswer = m_sandbox->writeMap(4);
    m_window->ui()->actionLoad_Map->trigger();
    QCOMPARE(m_window->ui()->MapViewWidget->lightItemCount(), 4);
    m_dialogs.asked.clear();
}

void TestMainWindowCreateGroup::cleanup()
{
    m_window.reset();
    m_sandbox.reset();
}

void TestMainWindowCreateGroup::createGroupFromTheMapSelection_data()
{
    QTest::addColumn<bool>("fromButton");
    QTest::addColumn<QList<quint64>>("selected");
    QTest::addColumn<bool>("accept");
    // Deliberately not ascending: a group that sorted its lights would hold 1, 3 and fail the
    // comparison with its children.
    const QList<quint64> clicked = {3, 1};
    QTest::newRow("button, OK") << true << clicked << true;
    QTest::newRow("map view action, OK") << false << clicked << true;
    QTest::newRow("button, Cancel") << true << clicked << false;
    QTest::newRow("button, nothing selected") << true << QList<quint64>() << true;
    QTest::newRow("map view action, nothing selected") << false << QList<quint64>() << true;
}

void TestMainWindowCreateGroup::createGroupFromTheMapSelection()
{
    QFETCH(bool, fromButton);
    QFETCH(QList<quint64>, selected);
    QFETCH(bool, accept);
    Lumaweave4Form *form = m_window->ui();
    MapModel *model = m_window->mapModel();
    QUndoStack *history = UndoFramework::instance()->history(UndoFramework::LayoutPage);
    // The lights are added one call at a time, as a user would click them, to fix their order.
    for (quint64 uid : selected)
        form->MapViewWidget->handleSelectLights({uid}, true);
    const int groups = int(model->groups().size());
    const int steps = history->count();
    quint64 made = 0;
    m_dialogs.groupDialogScript = [&](CreateGroupDialog *dialog) {
        // The uid is read while the dialog is open and kept outside the script, since the later
        // lookups need it.
        made = dialog->groupUid();
        QCOMPARE(dialog->parentWidget(), m_window.get());
        dialog->ui()->lineEditGroupName->setText(QStringLiteral("Front"));
        dialog->ui()->buttonBox->button(accept ? QDialogButtonBox::Ok : QDialogButtonBox::Cancel)->click();
    };
    const bool opens = !selected.isEmpty();
    // QTest fails a test whose expected message never arrives, so it is announced only when a
    // group is really made.
    if (opens && accept)
        QTest::ignoreMessage(QtDebugMsg, "Created Group");
    if (fromButton)
        form->createGroupButton->click();
    else
        emit form->MapViewWidget->signalCreateNewGroup();

    // With nothing selected the command ends before any dialog, and the record stays empty.
    QCOMPARE(m_dialogs.asked, opens ? QStringList{QStringLiteral("Create Group")} : QStringList());
    if (!opens || !accept) {
        QCOMPARE(int(model->groups().size()), groups);
        QCOMPARE(history->count(), steps);
        return;
    }
    const Group *group = model->getGroup(made);
    QVERIFY(group);
    QCOMPARE(group->getName(), QStringLiteral("Front"));
    QCOMPARE(group->children(), selected);
    QCOMPARE(group->order(), 40);
    QCOMPARE(history->count(), steps + 1);
    history->undo();
    QVERIFY(!model->getGroup(made));
}

QTEST_MAIN(TestMainWindowCreateGroup)
#include "tst_mainwindowcreategroup.moc"
