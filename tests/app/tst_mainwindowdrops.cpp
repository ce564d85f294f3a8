/*
 * Drags effect types out of the library with simulated mouse events, drops what they carry on the
 * timeline or the map, and checks the resulting effects, rows, undo steps and questions.
 * dragFromLibrary() returns a copy of the drag's data, which the tests pass on to dropAt().
 * addRow() goes through the window's own command and leaves a question in m_dialogs, so a test
 * that counts questions has to allow for it or clear the record. The window is really shown,
 * because the mouse and drop points are worked out from its laid-out views.
 */
#include "MainWindowTestSupport.h"

#include "TreeRows.h"

#include "app/Lumaweave4Form.h"
#include "guicommon/EffectDragFormat.h"
#include "mapeditor/MapGraphicsView.h"
#include "mapeditor/MapView.h"
#include "mapeditor/SimLight.h"
#include "model/MapModel.h"
#include "panels/ElementsWidget.h"
#include "panels/EffectsTreeView.h"
#include "panels/ItemRoles.h"
#include "panels/TreeViewFilterProxyModel.h"
#include "panels/TreeViewModel.h"
#include "show/Effect.h"
#include "show/MetaEffect.h"
#include "show/RowData.h"
#include "show/Show.h"
#include "timeline/EffectWidgetGraphicItem.h"
#include "timeline/TimelineDockWidget.h"
#include "timeline/TimelineLocation.h"
#include "timeline/TimelineWidget.h"
#include "undo/UndoFramework.h"

#include <QDrag>
#include <QDropEvent>
#include <QGraphicsView>
#include <QMimeData>
#include <QUndoStack>
#include <QtTest>

// The map sends its frames through the process-wide NetworkManager to
// loopback fixtures, so these tests hold the lighting ports like the
// network tests do.

namespace {
// Wash1 is used as the id of a light on the map, the other two as groups. AllWashes is the group
// that an effect dropped on Wash1 goes to.
constexpr quint64 Wash1 = 0xFF;
constexpr quint64 AllWashes = 0x200;
constexpr quint64 Port2Washes = 0x201;

QUndoStack *showHistory()
{
    return UndoFramework::instance()->history(UndoFramework::ShowPage);
}

QList<Effect *> effectsOfType(Show *show, const QString &type)
{
    QList<Effect *> found;
    // Looks only at the direct children of the root effect and keeps their order. Nested effects
    // are not found.
    for (Effect *effect : show->rootEffect()->children()) {
        if (effect->type() == type)
            found.append(effect);
    }
    return found;
}

} // namespace

// The effect library in the main window: what its drags carry lands on the
// timeline and on the map, its double clicks ask for a group, and it shows
// the type of the effect selected on the timeline.
class TestMainWindowDrops : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void dropOnATimelineRow();
    void dropOnTheMap_data();
    void dropOnTheMap();
    void doubleClickAsksForAGroup();
    void theTimelinesEffectTypeIsHighlighted();

private:
    // Drags the type out of the panel's library; what the drag carries.
    std::unique_ptr<QMimeData> dragFromLibrary(const QString &type);
    EffectsTreeView *library() const { return m_window->elementsWidget()->effectsTreeView(); }
    QUuid addRow(quint64 group);

    // Declared so that the window is destroyed before the dialogs and the sandbox it depends on.
    std::unique_ptr<SettingsSandbox> m_sandbox;
    ScriptedDialogs m_dialogs;
    std::unique_ptr<Lumaweave4> m_window;
};

void TestMainWindowDrops::init()
{
    m_sandbox = std::make_unique<SettingsSandbox>();
    m_dialogs = ScriptedDialogs();
    m_window = openOnShowPage(m_dialogs, stageMapPath());
    // A fixed size makes the layout, and with it the computed mouse and drop points, independent
    // of stored or default geometry.
    m_window->resize(1400, 900);
    m_window->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));
    m_dialogs.asked.clear();
}

void TestMainWindowDrops::cleanup()
{
    m_window.reset();
    m_sandbox.reset();
}

// Presses on the type's row, moves far enough to start a drag and releases. The runner set
// beforehand receives the drag, so the test gets the data without a real drag and drop session.
std::unique_ptr<QMimeData> TestMainWindowDrops::dragFromLibrary(const QString &type)
{
    auto carried = std::make_unique<QMimeData>();
    library()->setDragRunner([&carried](QDrag *drag) {
        // Each format is copied because the QDrag owns its mime data, which does not outlive the
        // drag.
        for (const QString &format : drag->mimeData()->formats())
            carried->setData(format, drag->mimeData()->data(format));
    });
    QWidget *viewport = library()->viewport();
    // The type is found in the source model, but the view shows the filter proxy, so the index has
    // to be mapped before visualRect() can place it.
    const QPoint from = library()->visualRect(library()->getProxyModel()->mapFromSource(
                                                      library()->getModel()->findIndexByName(type)))
                                .center();
    QTest::mousePress(viewport, Qt::LeftButton, Qt::NoModifier, from);
    // Qt views begin a drag only once the pointer has gone the start distance, and 3 more pixels
    // put it clearly past that.
    QTest::mouseMove(viewport, from + QPoint(QApplication::startDragDistance() + 3, 0));
    QTest::mouseRelease(viewport, Qt::LeftButton, Qt::NoModifier, from);
    return carried;
}

// Returns the last row of the group, or a null id if it has none. The group stays set as the
// chosen one for later questions.
QUuid TestMainWindowDrops::addRow(quint64 group)
{
    m_dialogs.chosenGroup = group;
    QMetaObject::invokeMethod(m_window.get(), "handleAddNewRow");
    const QList<QUuid> rows = m_window->currentShow()->getRowIdsForGroup(group);
    return rows.isEmpty() ? QUuid() : rows.last();
}

void TestMainWindowDrops::dropOnATimelineRow()
{
    QCOMPARE(TreeRows::shown(library()).size(), 15);
    addRow(Port2Washes);
    const std::unique_ptr<QMimeData> mime = dragFromLibrary(QStringLiteral("Cross Fade"));
    QCOMPARE(mime->text(), QStringLiteral("Cross Fade"));
    QVERIFY(mime->hasFormat(EffectDrag::MimeType));

    TimelineDockWidget *dock = m_window->timelineDock();
    QGraphicsView *view = dock->effectView()->view();
    const int steps = showHistory()->count();
    // 8 s on the first row.
    const QPoint at(int(dock->effectView()->msToX(8000)), int(dock->location()->rowToY(0)) + 8);
    QVERIFY(dropAt(view->viewport(), at, mime.get()));

    const QList<Effect *> made = effectsOfType(m_window->currentShow(), QStringLiteral("Cross Fade"));
    QCOMPARE(made.size(), 1);
    QCOMPARE(made.first()->beginU(), 8000u);
    // The drop sets the start and the effect gets a length of 15 s: 8000 + 15000 = 23000.
    QCOMPARE(made.first()->endU(), 23000u);
    QCOMPARE(made.first()->groupId(), Port2Washes);
    QCOMPARE(dock->effectView()->allBlocks().size(), 1);
    QCOMPARE(showHistory()->count(), steps + 1);
    // The single question comes from addRow(). The drop asks nothing, since the row it lands on
    // already decides the group.
    QVERIFY(m_dialogs.asked.size() == 1); // the row's group only

    showHistory()->undo();
    QVERIFY(effectsOfType(m_window->currentShow(), QStringLiteral("Cross Fade")).isEmpty());
    QVERIFY(dock->effectView()->allBlocks().isEmpty());
}

void TestMainWindowDrops::dropOnTheMap_data()
{
    QTest::addColumn<bool>("groupHasARow");
    QTest::newRow("the group's row") << true;
    QTest::newRow("a new row for the group") << false;
}

// Drops on a light once with a row ready for its group and once without. Both end with one effect
// in one row, and only the undo tells the two cases apart.
void TestMainWindowDrops::dropOnTheMap()
{
    QFETCH(bool, groupHasARow);
    if (groupHasARow)
        addRow(AllWashes);
    const std::unique_ptr<QMimeData> mime = dragFromLibrary(QStringLiteral("Sparkle"));
    MapView *map = m_window->ui()->MapViewWidget;
    QGraphicsView *view = map->graphicsView();
    SimLight *wash1 = map->lightItem(Wash1);
    QVERIFY(wash1);
    // Has to come before the mapping below, because scrolling changes where a scene point lies in
    // the viewport.
    view->ensureVisible(wash1);
    const QPoint at = view->mapFromScene(wash1->sceneBoundingRect().center());
    // Step count and question record are taken after addRow(), so that what follows counts the
    // drop alone.
    const int steps = showHistory()->count();
    m_dialogs.asked.clear();

    // Wash 1 belongs to one group: the effect goes to its row, no question.
    QVERIFY(dropAt(view->viewport(), at, mime.get()));
    QVERIFY(m_dialogs.asked.isEmpty());
    const QList<Effect *> made = effectsOfType(m_window->currentShow(), QStringLiteral("Sparkle"));
    QCOMPARE(made.size(), 1);
    QCOMPARE(made.first()->groupId(), AllWashes);
    // A drop on the map has no time of its own, so the effect begins at 0 and runs the same 15 s.
    QCOMPARE(made.first()->beginU(), 0u);
    QCOMPARE(made.first()->endU(), 15000u);
    QCOMPARE(m_window->currentShow()->getRowIdsForGroup(AllWashes).size(), 1);
    QCOMPARE(showHistory()->count(), steps + 1);

    // One step back takes the whole drop, a row made for it included.
    showHistory()->undo();
    QVERIFY(effectsOfType(m_window->currentShow(), QStringLiteral("Sparkle")).isEmpty());
    // A row that was there before the drop stays after the undo, while a row made by the drop goes
    // with it.
    QCOMPARE(m_window->currentShow()->getRowIdsForGroup(AllWashes).size(), groupHasARow ? 1 : 0);
    showHistory()->redo();
    QCOMPARE(effectsOfType(m_window->currentShow(), QStringLiteral("Sparkle")).size(), 1);
    QCOMPARE(m_window->currentShow()->getRowIdsForGroup(AllWashes).size(), 1);
}

void TestMainWindowDrops::doubleClickAsksForAGroup()
{
    QWidget *viewport = library()->viewport();
    const QPoint p = library()->visualRect(library()->getProxyModel()->mapFromSource(
                                                   library()->getModel()->findIndexByName(QStringLiteral("Streak"))))
                             .center();
    // The question comes up during the clicks, so its answer must be set first.
    m_dialogs.chosenGroup = Port2Washes;
    QTest::mouseClick(viewport, Qt::LeftButton, Qt::NoModifier, p);
    QTest::mouseDClick(viewport, Qt::LeftButton, Qt::NoModifier, p);
    QTest::mouseRelease(viewport, Qt::LeftButton, Qt::NoModifier, p);
    QCOMPARE(m_dialogs.asked.first(), QStringLiteral("Select a group to add the effect to..."));
    const QList<Effect *> made = effectsOfType(m_window->currentShow(), QStringLiteral("Streak"));
    QCOMPARE(made.size(), 1);
    QCOMPARE(made.first()->groupId(), Port2Washes);
}

void TestMainWindowDrops::theTimelinesEffectTypeIsHighlighted()
{
    addRow(Port2Washes);
    const std::unique_ptr<QMimeData> mime = dragFromLibrary(QStringLiteral("Random Color"));
    TimelineDockWidget *dock = m_window->timelineDock();
    const QPoint at(int(dock->effectView()->msToX(2000)), int(dock->location()->rowToY(0)) + 8);
    QVERIFY(dropAt(dock->effectView()->view()->viewport(), at, mime.get()));

    // The new effect is the timeline's selected one.
    const QModelIndex row = library()->getModel()->findIndexByName(QStringLiteral("Random Color"));
    // The check is repeated for a while, as the highlight need not be there yet when the drop
    // returns.
    QTRY_VERIFY(row.data(ItemRoles::HighlightRole).toBool());
    emit m_window->signalSelectEffect(QString());
    // Here the highlight is gone as soon as emit returns, so a plain check is enough.
    QVERIFY(!row.data(ItemRoles::HighlightRole).toBool());
}

QTEST_MAIN(TestMainWindowDrops)
#include "tst_mainwindowdrops.moc"
