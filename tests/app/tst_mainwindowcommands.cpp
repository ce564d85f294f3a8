/*
 * Runs the main window's group deletion and group choosing commands, and checks the map model, the
 * show, the undo history and the questions asked. Each test gets a window of its own with a stage
 * map and a show loaded by init(). A test sets its answers in m_dialogs before it calls a command,
 * and afterwards compares the titles and texts recorded there. That record keeps growing within a
 * test, so init() empties it once loading is done.
 */
#include "MainWindowTestSupport.h"

#include "app/Lumaweave4Form.h"
#include "undo/UndoFramework.h"
#include "model/Group.h"
#include "model/MapModel.h"
#include "panels/ElementsWidget.h"
#include "panels/PropertiesWidget.h"
#include "show/Show.h"
#include "show/ShowFileHandler.h"

#include <QAction>
#include <QDir>
#include <QSignalSpy>
#include <QUndoStack>
#include <QtTest>

// The window's map sends its frames and lights-off frames through the
// process-wide NetworkManager to loopback fixtures, so these tests hold the
// lighting ports like the network tests do.

namespace {
// The macro has to be a string literal, as it is joined to the rest at compile time. cleanPath()
// then folds the parent steps out of the path.
const QString LinksShow = QDir::cleanPath(QStringLiteral(LW_TEST_DATA_DIR "/../../show/data/show13_links.sho"));
// Wash1 is a fixture's own sub-group, and the other two are groups with one row each in the loaded
// show.
constexpr quint64 Wash1 = 0xFF;
constexpr quint64 AllWashes = 0x200;
constexpr quint64 Port2Washes = 0x201;
} // namespace

// The commands that need the map, the show and the panels at once: group
// deletion with the rows bound to the groups, and the group chooser's rows.
class TestMainWindowCommands : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void deletingTwoGroupsWithEffectsNamesThemAndIsOneUndoStep();
    void deleteQuestions_data();
    void deleteQuestions();
    void addingARowUsesTheChosenGroup();
    void aTimelineDropWithoutAChoiceIsCancelled();

private:
    // The window is declared last and so is destroyed first, before the dialogs and the sandbox it
    // was opened with. cleanup() keeps to the same order.
    std::unique_ptr<SettingsSandbox> m_sandbox;
    ScriptedDialogs m_dialogs;
    std::unique_ptr<Lumaweave4> m_window;
};

void TestMainWindowCommands::init()
{
    m_sandbox = std::make_unique<SettingsSandbox>();
    // Assigning a fresh object drops the answers and records of the previous test, while the
    // member keeps its address.
    m_dialogs = ScriptedDialogs();
    m_window = openOnShowPage(m_dialogs, stageMapPath());
    m_dialogs.openAnswer = LinksShow;
    m_window->ui()->actionOpen_show->trigger();
    // The tests build on exactly one row for each of these groups, so a changed show file is
    // noticed here and not in a later count.
    QCOMPARE(m_window->currentShow()->getRowIdsForGroup(AllWashes).size(), 1);
    QCOMPARE(m_window->currentShow()->getRowIdsForGroup(Port2Washes).size(), 1);
    m_dialogs.asked.clear();
}

void TestMainWindowCommands::cleanup()
{
    m_window.reset();
    m_sandbox.reset();
}

// Gives the same command first a refusal and then a consent. The step count is taken before both,
// so the final steps + 1 also shows that the refusal put nothing on the history.
void TestMainWindowCommands::deletingTwoGroupsWithEffectsNamesThemAndIsOneUndoStep()
{
    MapModel *model = m_window->mapModel();
    Show *show = m_window->currentShow();
    QUndoStack *history = UndoFramework::instance()->history(UndoFramework::ShowPage);
    const int steps = history->count();

    m_dialogs.deleteAnswer = false;
    m_window->deleteGroups({Port2Washes, AllWashes});
    QCOMPARE(m_dialogs.asked, QStringList({"Delete Multiple Groups"}));
    // The names follow the order of the ids passed in, so Port 2 Washes comes first although its
    // id is the higher one.
    QCOMPARE(m_dialogs.deleteTexts.last(),
             QStringLiteral("You are deleting multiple groups that are currently in use on your "
                            "show's timeline. Are you sure you want to delete them?\n\nTimeline "
                            "groups that will be removed:\n\nPort 2 Washes, All Washes"));
    QVERIFY(model->getGroup(AllWashes)); // No changes nothing

    m_dialogs.deleteAnswer = true;
    m_window->deleteGroups({Port2Washes, AllWashes});
    QVERIFY(!model->getGroup(AllWashes));
    QVERIFY(!model->getGroup(Port2Washes));
    QVERIFY(show->getRowIdsForGroup(AllWashes).isEmpty());
    QVERIFY(show->getRowIdsForGroup(Port2Washes).isEmpty());
    QCOMPARE(history->count(), steps + 1);

    history->undo();
    QVERIFY(model->getGroup(AllWashes));
    QVERIFY(model->getGroup(Port2Washes));
    // Asks for effects and not only for the groups, since the single undo has to bring back the
    // timeline content along with them.
    QVERIFY(show->groupHasEffects(AllWashes));
    QVERIFY(show->groupHasEffects(Port2Washes));
}

void TestMainWindowCommands::deleteQuestions_data()
{
    QTest::addColumn<QList<quint64>>("groups");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("deleted");
    // An empty text means that the row does not check the wording.
    QTest::newRow("a sub-group is refused")
            << QList<quint64>{Wash1} << "Delete Group" << QString() << false;
    QTest::newRow("a group with effects")
            << QList<quint64>{AllWashes} << "Delete Group"
            << "This group currently has effects associated with it in the current show. Deleting "
               "it will remove the group from the layout and its associated effects from the timeline."
            << true;
    // The sub-group that is refused on its own does go when it is deleted together with another
    // one.
    QTest::newRow("several without effects")
            << QList<quint64>{Wash1, 0x100} << "Delete Multiple Groups"
            << "Are you sure you want to delete the selected groups?" << true;
}

// No answer is set here, so the rows that expect a deletion rely on the fresh ScriptedDialogs
// saying yes.
void TestMainWindowCommands::deleteQuestions()
{
    QFETCH(QList<quint64>, groups);
    QFETCH(QString, title);
    QFETCH(QString, text);
    QFETCH(bool, deleted);
    m_window->deleteGroups(groups);
    QCOMPARE(m_dialogs.asked, QStringList({title}));
    if (!text.isEmpty())
        QCOMPARE(m_dialogs.deleteTexts.last(), text);
    // Only the first id of the row is looked up, and it stands for the whole list.
    QCOMPARE(!m_window->mapModel()->getGroup(groups.first()), deleted);
}

void TestMainWindowCommands::addingARowUsesTheChosenGroup()
{
    Show *show = m_window->currentShow();
    m_dialogs.chosenGroup.reset(); // closed without a choice
    // The slot is called by name through the meta-object. Window and test share a thread, so the
    // call is direct and its result can be checked on the next line.
    QMetaObject::invokeMethod(m_window.get(), "handleAddNewRow");
    QCOMPARE(m_dialogs.asked, QStringList({"Select a group to add to the timeline..."}));
    QCOMPARE(show->getRowIdsForGroup(Port2Washes).size(), 1);

    // A fixture's own group is no choice: the chooser lists groups only.
    m_dialogs.chosenGroup = Wash1;
    QMetaObject::invokeMethod(m_window.get(), "handleAddNewRow");
    QCOMPARE(show->getRowIdsForGroup(Wash1).size(), 0);

    m_dialogs.chosenGroup = Port2Washes;
    QMetaObject::invokeMethod(m_window.get(), "handleAddNewRow");
    // One row came with the show and one was added now. The cancelled attempt above added none.
    QCOMPARE(show->getRowIdsForGroup(Port2Washes).size(), 2);

    const QUuid row = show->getRowIdsForGroup(Port2Washes).first();
    m_dialogs.chosenGroup = AllWashes;
    QMetaObject::invokeMethod(m_window.get(), "handleChangeRowGroup", Q_ARG(QUuid, row));
    QCOMPARE(m_dialogs.asked.last(), QStringLiteral("Select a group..."));
    // The row keeps its id when it changes group, which is why the id taken under the old group is
    // found under the new one.
    QVERIFY(show->getRowIdsForGroup(AllWashes).contains(row));
}

void TestMainWindowCommands::aTimelineDropWithoutAChoiceIsCancelled()
{
    QSignalSpy selectEffect(m_window.get(), &Lumaweave4::signalSelectEffect);
    // Starts on another page, so that the info page seen below must come from the cancelled drop.
    m_window->propertiesWidget()->setPropertiesPage(PropertiesWidget::PropertiesPage);
    QMetaObject::invokeMethod(m_window.get(), "openSelectGroupDialog", Q_ARG(bool, false));
    QCOMPARE(m_dialogs.asked, QStringList({"Select a group to add the effect to..."}));
    QCOMPARE(m_window->propertiesWidget()->currentPage(), PropertiesWidget::InfoPage);
    QCOMPARE(selectEffect.size(), 1);
    QCOMPARE(selectEffect.at(0).at(0).toString(), QString());

    // Dropped on the map and not placed: nothing more happens.
    QMetaObject::invokeMethod(m_window.get(), "openSelectGroupDialog", Q_ARG(bool, true));
    // The spy adds up over both calls, so a count still at 1 means the second call emitted
    // nothing.
    QCOMPARE(selectEffect.size(), 1);
}

QTEST_MAIN(TestMainWindowCommands)
#include "tst_mainwindowcommands.moc"
