/*
 * Types into the search field of a group tree and compares the rows in view, the result label, the
 * selection and the undo history before, during and after the search. Each check runs on the
 * panel's tree and on the chooser's, and the "chooser" column tells tree() which one to return.
 * Rows are found by name through the source model and mapped to the proxy anew each time, because
 * the search changes what the proxy shows.
 */
#include "ExampleMapWindow.h"
#include "TreeRows.h"

#include "app/Lumaweave4Form.h"
#include "mapeditor/MapView.h"
#include "model/Group.h"
#include "model/MapModel.h"
#include "panels/ElementsWidget.h"
#include "panels/ItemRoles.h"
#include "panels/SearchWidget.h"
#include "panels/SelectGroupDialog.h"
#include "panels/SortWidget.h"
#include "panels/TreeViewFilterProxyModel.h"
#include "panels/TreeViewModel.h"
#include "panels/TreeViewWidget.h"
#include "panels/TreeViewWidgetForm.h"
#include "undo/UndoFramework.h"

#include <QLabel>
#include <QLineEdit>
#include <QScrollBar>
#include <QTreeView>
#include <QUndoStack>
#include <QtTest>

// The search of the group trees on the example installation, in the
// elements panel of the main window and in the group chooser: while a
// search is on its hits are in sight, clearing it gives the view back as it
// was, and it changes neither the selection nor the map's history.
class TestMainWindowGroupSearch : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void hitsAreInSightAndClearingGivesTheViewBack_data();
    void hitsAreInSightAndClearingGivesTheViewBack();
    void aSearchChangesNeitherTheSelectionNorTheHistory_data();
    void aSearchChangesNeitherTheSelectionNorTheHistory();

private:
    // The elements panel's tree, or the chooser's (opened over the window).
    TreeViewWidget *tree(bool chooser)
    {
        // The chooser is made on the first request and kept, so later calls in a test get the same
        // dialog. Null means that it never came up on screen, which callers must check.
        if (!chooser)
            return m_window->elementsWidget()->groupsTree();
        if (!m_chooser) {
            m_chooser = std::make_unique<SelectGroupDialog>(m_window->mapModel(), m_window.get());
            m_chooser->show();
            if (!QTest::qWaitForWindowExposed(m_chooser.get()))
                return nullptr;
        }
        return m_chooser->ui()->treeViewWidget;
    }
    quint64 uidOf(const QString &name) const
    {
        for (const Group *group : m_window->mapModel()->groups()) {
            if (group->getName() == name)
                return group->uid();
        }
        return 0;
    }
    // Don't keep the index across a search: filtering removes and inserts proxy rows. For a row
    // that is filtered out the index is invalid.
    QModelIndex row(TreeViewWidget *tree, const QString &name) const
    {
        return tree->getProxyModel()->mapFromSource(tree->getModel()->findIndexByUid(uidOf(name)));
    }
    // Typing key by key filters at every prefix, so "left" passes through "l", "le" and "lef".
    // With an empty text no key is pressed and clear() alone ends the search.
    static void search(TreeViewWidget *tree, const QString &text)
    {
        QLineEdit *field = tree->ui()->searchWidget->lineEdit();
        field->clear();
        QTest::keyClicks(field, text);
        QCoreApplication::processEvents();
    }
    static QString resultText(TreeViewWidget *tree) { return tree->ui()->sortWidget->resultsLabel()->text(); }

    std::unique_ptr<SettingsSandbox> m_sandbox;
    ScriptedDialogs m_dialogs;
    std::unique_ptr<Lumaweave4> m_window;
    // Declared last so that it is destroyed first. The window is its parent, and closing the
    // window first could delete the dialog a second time.
    std::unique_ptr<SelectGroupDialog> m_chooser;
};

void TestMainWindowGroupSearch::init()
{
    m_sandbox = std::make_unique<SettingsSandbox>();
    // The example files must be in the sandbox before the window opens on them.
    QVERIFY(ExampleMap::copyInto(*m_sandbox));
    m_dialogs = ScriptedDialogs();
    m_window = ExampleMap::openWindow(m_dialogs, *m_sandbox, QSize(1366, 768));
    QVERIFY(m_window);
    // Brings the groups page to the front, so that the tree is laid out and can be clicked.
    m_window->elementsWidget()->groupsButtonClicked();
    QCoreApplication::processEvents();
}

void TestMainWindowGroupSearch::cleanup()
{
    // The chooser uses the window's map model and has the window as parent, so it must go before
    // it.
    m_chooser.reset();
    m_window.reset();
    m_sandbox.reset();
}

void TestMainWindowGroupSearch::hitsAreInSightAndClearingGivesTheViewBack_data()
{
    QTest::addColumn<bool>("chooser");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("result");
    QTest::addColumn<QStringList>("hits");
    QStringList wallRows;
    for (int i = 1; i <= 8; ++i)
        wallRows.append(QStringLiteral("Wall Row %1").arg(i));
    // Four searches on two trees make eight cases.
    for (bool chooser : {false, true}) {
        const char *where = chooser ? "chooser" : "panel";
        QTest::addRow("%s, a sub-group", where)
                << chooser << QStringLiteral("left") << QStringLiteral("1 result")
                << QStringList{QStringLiteral("Side Floods Left")};
        // The trailing space matters: "row " fits "Wall Row 1" to "Wall Row 8" but not their
        // holder "LED Wall Rows", where an s follows.
        QTest::addRow("%s, all sub-groups of one holder", where)
                << chooser << QStringLiteral("row ") << QStringLiteral("8 results") << wallRows;
        QTest::addRow("%s, a holder and its sub-groups", where)
                << chooser << QStringLiteral("side f") << QStringLiteral("3 results")
                << QStringList{QStringLiteral("Side Floods"), QStringLiteral("Side Floods Left"),
                               QStringLiteral("Side Floods Right")};
        QTest::addRow("%s, nothing", where)
                << chooser << QStringLiteral("zzz") << QStringLiteral("No results") << QStringList();
    }
}

void TestMainWindowGroupSearch::hitsAreInSightAndClearingGivesTheViewBack()
{
    QFETCH(bool, chooser);
    QFETCH(QString, text);
    QFETCH(QString, result);
    QFETCH(QStringList, hits);
    TreeViewWidget *groups = tree(chooser);
    QVERIFY(groups);
    QTreeView *view = groups->getTreeView();
    // The designer opened one holder and scrolled down a little.
    view->expand(row(groups, QStringLiteral("LED Wall Rows")));
    QCoreApplication::processEvents();
    QScrollBar *bar = view->verticalScrollBar();
    // With a maximum of 1, half of it rounds down to 0 and the scroll check below would prove
    // nothing. From 2 on, the bar really leaves the top.
    QVERIFY2(bar->maximum() > 1, "the tree must be taller than its view");
    bar->setValue(bar->maximum() / 2);
    // Taken after expanding and scrolling, so that clearing has a state to restore that differs
    // from a new tree's.
    const QStringList shownBefore = TreeRows::shown(view);
    const int scrollBefore = bar->value();

    search(groups, text);
    QCOMPARE(resultText(groups), result);
    for (const QString &hit : std::as_const(hits)) {
        // An invalid index means that the filter dropped the hit. A valid one with an empty
        // rectangle means that a holder above it stayed closed.
        const QModelIndex index = row(groups, hit);
        QVERIFY2(index.isValid(), qPrintable(hit));
        // In sight: every holder above it open, within the view's reach.
        QVERIFY2(!view->visualRect(index).isEmpty(), qPrintable(hit + QLatin1String(" is under a closed row")));
    }

    // The label must be empty again too, not left at a count or at "No results".
    search(groups, QString());
    QCOMPARE(resultText(groups), QString());
    QCOMPARE(TreeRows::shown(view), shownBefore);
    QCOMPARE(bar->value(), scrollBefore);
}

void TestMainWindowGroupSearch::aSearchChangesNeitherTheSelectionNorTheHistory_data()
{
    QTest::addColumn<bool>("chooser");
    QTest::newRow("panel") << false;
    QTest::newRow("chooser") << true;
}

void TestMainWindowGroupSearch::aSearchChangesNeitherTheSelectionNorTheHistory()
{
    QFETCH(bool, chooser);
    TreeViewWidget *groups = tree(chooser);
    QVERIFY(groups);
    QTreeView *view = groups->getTreeView();
    MapView *map = m_window->ui()->MapViewWidget;
    QUndoStack *history = UndoFramework::instance()->history(UndoFramework::LayoutPage);
    const quint64 cove = uidOf(QStringLiteral("Cove Whites"));
    const int stepsBefore = history->count();
    const int selectedBefore = map->selectedCount();
    // The row has to be inside the viewport, or the click would miss it.
    view->scrollTo(row(groups, QStringLiteral("Cove Whites")));
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {},
                      view->visualRect(row(groups, QStringLiteral("Cove Whites"))).center());
    QCoreApplication::processEvents();
    // The panel's click is one selection step and selects the cove's ten
    // fixtures; the chooser's is a choice of the dialog alone.
    const int stepsChosen = history->count();
    QCOMPARE(stepsChosen, stepsBefore + (chooser ? 0 : 1));
    const int selectedChosen = map->selectedCount();
    QCOMPARE(selectedChosen, chooser ? selectedBefore : 10);

    // Each search starts from the one before. "zzz" and "left" both hide Cove Whites, so the
    // choice must hold while its row is out of the tree, and the empty text brings the row back.
    for (const QString &text : {QStringLiteral("zzz"), QStringLiteral("left"), QString()}) {
        search(groups, text);
        QCOMPARE(groups->getSelectedGroupIds(), QList<quint64>{cove});
        QCOMPARE(map->selectedCount(), selectedChosen);
        QCOMPARE(history->count(), stepsChosen);
        // Compared as an optional, so a dialog that lost its choice fails here instead of passing
        // with some default uid.
        if (chooser)
            QCOMPARE(m_chooser->getSelectedGroupId(), std::optional<quint64>(cove));
    }
    // The row back, shown selected.
    QVERIFY(view->selectionModel()->isRowSelected(row(groups, QStringLiteral("Cove Whites")).row(),
                                                  row(groups, QStringLiteral("Cove Whites")).parent()));
    // The chooser added no step to the history, so there is nothing of its own to undo.
    if (chooser)
        return;
    // Undo takes back the click itself, not a step of the search.
    history->undo();
    QCoreApplication::processEvents();
    // Had the search added a step, this one undo would have taken that back and left the ten
    // fixtures selected.
    QCOMPARE(map->selectedCount(), selectedBefore);
}

QTEST_MAIN(TestMainWindowGroupSearch)
#include "tst_mainwindowgroupsearch.moc"
