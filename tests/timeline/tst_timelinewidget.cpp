/*
 * Drives the timeline widget by mouse, keyboard, drops and slot calls, then compares the effects
 * in the show, the row list timelineRows and the blocks in the scene. Each test builds its own
 * TimelineTestBench, usually adds rows as pairs of group and priority, and places effects with
 * begin and end in milliseconds. Many tests read undoCount() before they act, since the steps
 * recorded tell an accepted gesture from a refused one. Where an effect still needs a group or a
 * row, the widget keeps it pending and emits a signal, and the test answers in the main window's
 * place.
 */
#include "TimelineTestBench.h"

#include "show/EffectType.h"
#include "model/Group.h"
#include "show/MetaEffect.h"
#include "timeline/DragPos.h"
#include "timeline/TimelineConstants.h"

#include <QSignalSpy>
#include <QtTest>

namespace {

// The effect with the highest eid among the root effect's direct children, or null when there are
// none. Tests use it to find what an action has just created, which works as long as a new effect
// gets a higher eid than those before it. After a refused action it still returns the older
// effect, so a test can compare with that.
Effect *newest(TimelineTestBench &t)
{
    const QList<Effect *> children = t.session.show.rootEffect()->children();
    Effect *last = nullptr;
    for (Effect *e : children) {
        if (!last || e->eid() > last->eid())
            last = e;
    }
    return last;
}

} // namespace

// Qt Test runs each private slot as a test, and a slot ending in _data fills the table for the
// slot of the same name without that ending. The class keeps no members, so one test cannot lean
// on what another left in a bench.
class TestTimelineWidget : public QObject
{
    Q_OBJECT

private slots:
    void dropOnARow();
    void refusedDropCreatesNothing();
    void dropBelowTheRowsAsksForAGroup();
    void creationDefaults();
    void deleteGoesThroughTheShow();
    void copyPasteAfterTheLastEffect();
    void pasteWithoutSourceRow();
    void blocksStandOnWholeSeconds();
    void dragSnapsToTouch();
    void refusedReleasesRestore_data();
    void refusedReleasesRestore();
    void moveToAnotherRow();
    void plainClickRecordsNothing();
    void resizeKeepsTheOtherEnd();
    void focusFollowsClicks();
    void rowsBeyond255KeepTheirIndex();
    void noRedBandUnderManyRows();
    void mapDropPicksTheOnlyGroup();
    void mapDropOnTwoGroupsAsks();
    void libraryDoubleClickJoinsTheTopRow();
};

void TestTimelineWidget::dropOnARow()
{
    TimelineTestBench t;
    t.addRows({{1, 5}, {2, 6}, {3, 7}});
    // Read after the rows are in, so that whatever addRows records does not count as part of the
    // drop.
    const int before = t.undoCount();
    // 7.6 s at 8 px per second: 70.8 px, on row 2.
    const QPointF p = t.widget->view()->mapToScene(QPoint(70, int(t.location->rowToY(2)) + 8));
    // Time 0 lies 10 px into the view, so pixel 70 stands for 60 px or 7.5 s, which rounds to 8 s.
    // A new Sweep lasts 15 s and therefore ends at 23 s.
    sceneDrop(t.widget->scene(), p, QStringLiteral("Sweep"));

    Effect *e = newest(t);
    QVERIFY(e);
    QCOMPARE(e->type(), QStringLiteral("Sweep"));
    QCOMPARE(e->beginU(), 8000u);
    QCOMPARE(e->endU(), 23000u);
    // Group and priority are taken from the row under the drop, here the pair {3, 7}.
    QCOMPARE(e->groupId(), quint64(3));
    QCOMPARE(e->priority(), 7);
    QVERIFY(timelineRows.at(2)->effects().contains(e));
    QCOMPARE(t.undoCount(), before + 1);
    EffectWidgetGraphicItem *b = t.block(e);
    QVERIFY(b);
    QCOMPARE(b->getRowIndex(), 2);
    QVERIFY(b->isFocused());
    QCOMPARE(b->color(), QColor(TimelineBlock::FocusColor));
    QCOMPARE(t.widget->view()->mapFromScene(b->sceneBlockRect().topLeft()),
             QPoint(int(t.widget->msToX(8000)), int(t.location->rowToY(2))));
    QCOMPARE(int(b->sceneBlockRect().width()), 15 * 8);

    // One step back removes it, block and all.
    ShowEditingSession::history()->undo();
    QVERIFY(t.widget->allBlocks().isEmpty());
}

void TestTimelineWidget::refusedDropCreatesNothing()
{
    TimelineTestBench t;
    t.addRows({{1, 0}});
    // Begins at 10 s, so a 15 s Sweep dropped at 5 s would run to 20 s and overlap it, although
    // the drop point itself is free.
    Effect *existing = t.place(0, 10000, 20000);
    const int before = t.undoCount();
    auto *scene = t.widget->scene();
    // Overlapping the block, and left of time 0.
    sceneDrop(scene, t.widget->view()->mapToScene(t.at(5000, 0)), QStringLiteral("Sweep"));
    QVERIFY(!scene->dragTracker()->isDropAllowed());
    sceneDrop(scene, t.widget->view()->mapToScene(QPoint(-30, t.at(0, 0).y())),
              QStringLiteral("Sweep"));
    QVERIFY(!scene->dragTracker()->isDropAllowed());
    QCOMPARE(t.undoCount(), before);
    QCOMPARE(newest(t), existing);
}

void TestTimelineWidget::dropBelowTheRowsAsksForAGroup()
{
    TimelineTestBench t;
    t.addRows({{1, 0}});
    t.place(0, 0, 5000);
    // The spy counts and the lambda below answers. Both run inside the emit, on the same thread,
    // so the effect is already on its new row when sceneDrop returns.
    QSignalSpy asked(t.widget, &TimelineWidget::signalDropEffect);
    // The main window's answer: group 2, a new row for it.
    QObject::connect(t.widget, &TimelineWidget::signalDropEffect, t.widget, [&t](bool onMap) {
        // A failed check leaves this lambda and not the test. No row would be added then, so the
        // row count below fails too.
        QVERIFY(!onMap);
        const QUuid row = t.session.show.handleAddRow(2);
        t.widget->addPendingEffectToRowId(row);
    });
    const int before = t.undoCount();
    sceneDrop(t.widget->scene(), t.widget->view()->mapToScene(t.at(40000, 3)),
              QStringLiteral("Cross Fade"));
    QCOMPARE(asked.count(), 1);
    QCOMPARE(timelineRows.size(), 2);
    Effect *e = newest(t);
    QCOMPARE(e->type(), QStringLiteral("Cross Fade"));
    // The drop was at 40 s, but the effect goes behind the last one on its row, and the new row is
    // empty, so it begins at 0.
    QCOMPARE(e->beginU(), 0u);
    QCOMPARE(e->endU(), 15000u);
    QCOMPARE(e->groupId(), quint64(2));
    QVERIFY(timelineRows.at(1)->effects().contains(e));
    QCOMPARE(t.block(e)->getRowIndex(), 1);
    // The row and the effect are separate steps: taking the whole drop back needs two undos.
    QCOMPARE(t.undoCount(), before + 2);
}

void TestTimelineWidget::creationDefaults()
{
    TimelineTestBench t;
    // createNewEffect is called directly here, without a row or a place in the show, so the test
    // deletes the result itself.
    Effect *sweep = t.widget->createNewEffect(QStringLiteral("Sweep"));
    QCOMPARE(sweep->property("m_cycleTime").toDouble(), 15.0);
    QCOMPARE(sweep->endU(), 15000u);
    QCOMPARE(sweep->beginU(), 0u);
    delete sweep;
    Effect *fade = t.widget->createNewEffect(QStringLiteral("Cross Fade"));
    QCOMPARE(fade->property("m_startcolor").value<VTColor>(), VTColor(QColor(Qt::blue)));
    QCOMPARE(fade->property("m_endcolor").value<VTColor>(), VTColor(QColor(Qt::yellow)));
    QCOMPARE(fade->property("m_time").toDouble(), 15.0);
    delete fade;
    QVERIFY(!t.widget->createNewEffect(QStringLiteral("No Such Effect")));
}

void TestTimelineWidget::deleteGoesThroughTheShow()
{
    TimelineTestBench t;
    t.addRows({{1, 0}});
    Effect *e = t.place(0, 1000, 5000);
    // The id is kept because the pointer must not be used once the effect is deleted. After the
    // undo the effect has to be found under the same eid, whether or not it is the same object.
    const int eid = e->eid();
    t.widget->handleEffectFocused(quint64(eid));
    const int before = t.undoCount();
    QTest::keyClick(t.widget, Qt::Key_Delete);
    QVERIFY(!t.session.effect(eid));
    QVERIFY(t.widget->allBlocks().isEmpty());
    QCOMPARE(t.undoCount(), before + 1);
    ShowEditingSession::history()->undo();
    QVERIFY(t.session.effect(eid));
    QVERIFY(t.widget->block(quint64(eid)));
}

void TestTimelineWidget::copyPasteAfterTheLastEffect()
{
    TimelineTestBench t;
    t.addRows({{1, 0}, {2, 0}, {3, 0}, {4, 0}});
    Effect *source = t.place(3, 10000, 20000, QStringLiteral("Sweep"));
    source->setProperty("m_cycleTime", 7.0);
    // Stands behind the source with a gap of 5 s. The 10 s copy would not fit between them, so the
    // paste has to go by the end of the last effect on the row, 30 s, and not by the end of the
    // source.
    t.place(3, 25000, 30000);
    t.widget->handleEffectFocused(quint64(source->eid()));
    QTest::keyClick(t.widget, Qt::Key_C, Qt::ControlModifier);
    QVERIFY(t.widget->copiedEffect());
    const int before = t.undoCount();
    QTest::keyClick(t.widget, Qt::Key_V, Qt::ControlModifier);
    Effect *copy = newest(t);
    QVERIFY(copy != source);
    QCOMPARE(copy->type(), QStringLiteral("Sweep"));
    // Set on the source after it was created, so a paste that built a fresh Sweep would show 15
    // here.
    QCOMPARE(copy->property("m_cycleTime").toDouble(), 7.0);
    QCOMPARE(copy->beginU(), 30000u);
    QCOMPARE(copy->endU(), 40000u);
    QCOMPARE(copy->groupId(), quint64(4));
    QVERIFY(timelineRows.at(3)->effects().contains(copy));
    QCOMPARE(t.undoCount(), before + 1);
}

void TestTimelineWidget::pasteWithoutSourceRow()
{
    TimelineTestBench t;
    // Nothing copied: nothing pasted.
    t.addRows({{1, 0}, {2, 0}});
    const int before = t.undoCount();
    QTest::keyClick(t.widget, Qt::Key_V, Qt::ControlModifier);
    QCOMPARE(t.undoCount(), before);

    // The source row is gone: the copy goes to row 0.
    Effect *source = t.place(1, 0, 3000);
    t.widget->handleEffectFocused(quint64(source->eid()));
    t.widget->copyFocusedEffect();
    // The id is read from the row object, so the show is told before the object is deleted. The
    // test takes the row out of timelineRows itself, and the copy made earlier has to outlive it.
    t.session.show.handleRemoveRow(timelineRows.at(1)->getRowId());
    delete timelineRows.takeAt(1);
    t.widget->pasteEffect();
    Effect *copy = newest(t);
    QCOMPARE(copy->groupId(), quint64(1));
    QCOMPARE(copy->beginU(), 0u);
    QCOMPARE(copy->endU(), 3000u);
}

// Both ends are drawn at the whole second below them: 2900 ms at 2 s and 17900 ms at 17 s.
// frameToX counts 40 frames to the second, which gives 2 x 40 = 80 and 17 x 40 = 680. The effect's
// own times stay as they are, and the click and resize tests build on that difference.
void TestTimelineWidget::blocksStandOnWholeSeconds()
{
    TimelineTestBench t;
    t.addRows({{1, 0}});
    Effect *e = t.place(0, 2900, 17900);
    const QRectF r = t.block(e)->sceneBlockRect();
    const QGraphicsView *view = t.widget->view();
    QCOMPARE(view->mapFromScene(r.topLeft()).x(), int(t.location->frameToX(80)));
    QCOMPARE(view->mapFromScene(r.topRight()).x(), int(t.location->frameToX(680)));
}

void TestTimelineWidget::dragSnapsToTouch()
{
    TimelineTestBench t;
    t.addRows({{1, 0}});
    Effect *a = t.place(0, 10000, 20000);
    Effect *b = t.place(0, 30000, 40000);
    const int before = t.undoCount();
    // 77 px right leaves a 3 px gap to b: closed.
    drag(t.viewport(), t.at(15000, 0), t.at(15000, 0) + QPoint(77, 0));
    // The end of a stood 160 px after time 0, and 77 px further is 237, while b begins at 240.
    // Closing the gap makes the move 80 px, or 10 s, so a runs from 20 to 30 s and touches b
    // exactly.
    QCOMPARE(a->beginU(), 20000u);
    QCOMPARE(a->endU(), 30000u);
    QCOMPARE(t.undoCount(), before + 1);
    QCOMPARE(t.block(a)->sceneBlockRect().right(), t.block(b)->sceneBlockRect().left());

    // A 6 px gap stays open; the times land on whole seconds.
    Effect *c = t.place(0, 50000, 55000);
    // 34 px are 4.25 s, which would put the begin at 45.75 s. It rounds to 46 s, and the length of
    // 5 s is kept.
    drag(t.viewport(), t.at(52000, 0), t.at(52000, 0) + QPoint(-34, 0));
    QCOMPARE(c->beginU(), 46000u);
    QCOMPARE(c->endU(), 51000u);
}

void TestTimelineWidget::refusedReleasesRestore_data()
{
    QTest::addColumn<QPoint>("by");
    // 160 px are 20 s, so the block would land exactly on the one from 30 to 40 s.
    QTest::newRow("onto another block") << QPoint(160, 0);
    // Rows are 25 px high, so 75 px lead from row 0 to row 3, and the test has two rows.
    QTest::newRow("below the rows") << QPoint(0, 75);
}

void TestTimelineWidget::refusedReleasesRestore()
{
    QFETCH(QPoint, by);
    TimelineTestBench t;
    t.addRows({{1, 0}, {2, 0}});
    Effect *a = t.place(0, 10000, 20000);
    t.place(0, 30000, 40000);
    // The block follows the mouse during the drag, so its rectangle has to be put back as well as
    // the effect's times left alone.
    const QRectF before = t.block(a)->sceneBlockRect();
    const int undo = t.undoCount();
    drag(t.viewport(), t.at(15000, 0), t.at(15000, 0) + by);
    QCOMPARE(t.undoCount(), undo);
    QCOMPARE(a->beginU(), 10000u);
    QCOMPARE(a->endU(), 20000u);
    QCOMPARE(t.block(a)->sceneBlockRect(), before);
    QCOMPARE(t.block(a)->getRowIndex(), 0);
}

void TestTimelineWidget::moveToAnotherRow()
{
    TimelineTestBench t;
    t.addRows({{1, 3}, {2, 9}});
    Effect *a = t.place(0, 10000, 20000);
    // Straight down, so the time stays and only the row changes. The effect must take over both
    // values of the new row, group 2 and priority 9.
    drag(t.viewport(), t.at(15000, 0), t.at(15000, 1));
    QVERIFY(timelineRows.at(1)->effects().contains(a));
    QCOMPARE(a->groupId(), quint64(2));
    QCOMPARE(a->priority(), 9);
    QCOMPARE(a->beginU(), 10000u);
    QCOMPARE(t.block(a)->getRowIndex(), 1);
}

void TestTimelineWidget::plainClickRecordsNothing()
{
    TimelineTestBench t;
    t.addRows({{1, 0}});
    // Drawn from 2 s while it begins at 2.9 s. A release that wrote the drawn position back would
    // shift the effect by 900 ms on a mere click.
    Effect *e = t.place(0, 2900, 17900);
    const int before = t.undoCount();
    QTest::mouseClick(t.viewport(), Qt::LeftButton, Qt::NoModifier, t.at(9000, 0));
    QCOMPARE(t.undoCount(), before);
    QCOMPARE(e->beginU(), 2900u);
    QCOMPARE(e->endU(), 17900u);
    QVERIFY(t.block(e)->isFocused());
}

void TestTimelineWidget::resizeKeepsTheOtherEnd()
{
    TimelineTestBench t;
    t.addRows({{1, 0}});
    Effect *e = t.place(0, 2900, 17900);
    // The right end, 3 px inside, 5 s further.
    const QPoint end(int(t.block(e)->sceneBlockRect().right()) - 3, t.at(0, 0).y());
    // The end at 17.9 s is drawn at 17 s, and 40 px add 5 s, which makes 22 s. The begin keeps its
    // 2900 ms, since only the dragged end is set to whole seconds. Scene x serves as viewport x
    // here, so the view must not be scrolled sideways.
    drag(t.viewport(), end, end + QPoint(40, 0));
    QCOMPARE(e->beginU(), 2900u);
    QCOMPARE(e->endU(), 22000u);

    // The left end past time 0 stops at time 0; the end stays exact.
    Effect *f = t.place(0, 30500, 35000);
    const QPoint start(int(t.block(f)->sceneBlockRect().left()) + 3, t.at(0, 0).y());
    drag(t.viewport(), start, start + QPoint(-8, 0));
    // The begin at 30.5 s is drawn at 30 s, and 8 px to the left are one second, so it comes to 29
    // s.
    QCOMPARE(f->beginU(), 29000u);
    QCOMPARE(f->endU(), 35000u);
}

void TestTimelineWidget::focusFollowsClicks()
{
    TimelineTestBench t;
    t.addRows({{1, 0}});
    Effect *a = t.place(0, 0, 5000);
    Effect *b = t.place(0, 10000, 15000);
    QSignalSpy selected(&t.session.show, &Show::signalSelectEffect);
    QTest::mouseClick(t.viewport(), Qt::LeftButton, Qt::NoModifier, t.at(2000, 0));
    QTest::mouseClick(t.viewport(), Qt::LeftButton, Qt::NoModifier, t.at(12000, 0));
    QCOMPARE(t.block(a)->color(), QColor(TimelineBlock::NormalColor));
    QCOMPARE(t.block(b)->color(), QColor(TimelineBlock::FocusColor));
    // The focused block is raised, so it is painted over its neighbours, whose z value is lower.
    QCOMPARE(t.block(b)->zValue(), 1.0);
    QCOMPARE(selected.last().at(0).value<Effect *>(), b);
    QCOMPARE(t.widget->focusedBlock(), t.block(b));
    // A reset properties panel drops the focus.
    t.widget->handleResetFocusItem();
    QCOMPARE(t.block(b)->color(), QColor(TimelineBlock::NormalColor));
    QVERIFY(!t.widget->focusedBlock());
}

void TestTimelineWidget::rowsBeyond255KeepTheirIndex()
{
    TimelineTestBench t;
    // Row 300 does not fit into 8 bits: cut down to a byte it would come out as 300 - 256 = 44.
    // The groups only cycle through 1 to 4, so many rows share one.
    QList<QPair<quint64, int>> rows;
    for (int i = 0; i < 301; ++i)
        rows.append({quint64(1 + i % 4), 0});
    t.addRows(rows);
    Effect *e = t.place(300, 0, 5000);
    QCOMPARE(t.block(e)->getRowIndex(), 300);
    t.widget->reorderEffectWidgets();
    QCOMPARE(t.block(e)->getRowIndex(), 300);
    // 25 px per row, and the block begins 3 px below the top of its row.
    QCOMPARE(t.block(e)->sceneBlockRect().top(), 300.0 * 25 + 3);
    // A move on that row reports row 300.
    QSignalSpy reported(t.widget, &TimelineWidget::signalEffectChangedInTimeline);
    // Scrolls so that row 300 lies 50 px below the upper edge, since a mouse event can only reach
    // a row that is in the viewport.
    t.rowBar->setValue(300 * 25 - 50);
    drag(t.viewport(), t.at(2000, 300), t.at(2000, 300) + QPoint(40, 0));
    QCOMPARE(reported.count(), 1);
    // The fourth argument of the signal is the row index.
    QCOMPARE(reported.at(0).at(3).toULongLong(), 300ull);
    QVERIFY(timelineRows.at(300)->effects().contains(e));
    QCOMPARE(e->beginU(), 5000u);
}

void TestTimelineWidget::noRedBandUnderManyRows()
{
    TimelineTestBench t;
    QList<QPair<quint64, int>> rows;
    for (int i = 0; i < 150; ++i)
        rows.append({1, 0});
    t.addRows(rows);
    // Puts row 120 at the upper edge, far down among the 150 rows.
    t.rowBar->setValue(120 * 25);
    const QImage image = t.widget->grab().toImage();
    bool red = false;
    bool line = false;
    // One red pixel settles the result, so the scan stops after that line. Red is judged with some
    // room for blending, while the grid line must match its colour exactly.
    for (int y = 0; y < image.height() && !red; ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const QColor c = image.pixelColor(x, y);
            red = red || (c.red() > 200 && c.green() < 50 && c.blue() < 50);
            line = line || c == QColor(TimelineColors::GridLine);
        }
    }
    QVERIFY(!red);
    // Shows that the timeline was really painted; a blank picture would have no red either.
    QVERIFY(line);
}

void TestTimelineWidget::mapDropPicksTheOnlyGroup()
{
    TimelineTestBench t;
    // The main window's part for a group without a row.
    QObject::connect(t.widget, &TimelineWidget::signalAddNewRow, t.widget, [&t](qulonglong g) {
        t.widget->addPendingEffectToRowId(t.session.show.handleAddRow(g));
    });
    QSignalSpy asked(t.widget, &TimelineWidget::signalDropEffect);
    // Light 1 is in its own single-light group and in the group of all.
    t.widget->handleDropEffectOnSelectedLights({ShowTestMap::FirstLight}, QStringLiteral("Sweep"));
    // The light's own single-light group does not count as a choice, so one candidate is left and
    // nobody is asked. As that group has no row, the lambda above adds it.
    QCOMPARE(asked.count(), 0);
    QCOMPARE(timelineRows.size(), 1);
    QCOMPARE(timelineRows.at(0)->getGroupId(), ShowTestMap::AllGroup);
    Effect *e = newest(t);
    QCOMPARE(e->beginU(), 0u);
    QCOMPARE(e->endU(), 15000u);
    QCOMPARE(e->groupId(), ShowTestMap::AllGroup);
}

void TestTimelineWidget::mapDropOnTwoGroupsAsks()
{
    TimelineTestBench t;
    auto *pair = new Group(Group::Plain, 77, QStringLiteral("Pair"));
    // FirstLight is now in this group and in the group of all, so the drop has two candidates.
    pair->setChildren({ShowTestMap::FirstLight, ShowTestMap::FirstLight + 1});
    t.session.model.addGroup(pair);
    QSignalSpy asked(t.widget, &TimelineWidget::signalDropEffect);
    t.widget->handleDropEffectOnSelectedLights({ShowTestMap::FirstLight}, QStringLiteral("Sweep"));
    QCOMPARE(asked.count(), 1);
    QCOMPARE(asked.at(0).at(0).toBool(), true);
    // The effect waits in the widget until a group is chosen, and no row exists yet at this point.
    QVERIFY(t.widget->pendingEffect());
    // The user's choice: a group that has a row already.
    t.addRows({{77, 0}});
    t.widget->handleAddNewEffectToGroup(77);
    QCOMPARE(newest(t)->groupId(), quint64(77));
    // Lights in no group ask as well.
    t.widget->handleDropEffectOnSelectedLights({0xDEAD}, QStringLiteral("Sweep"));
    QCOMPARE(asked.count(), 2);
}

void TestTimelineWidget::libraryDoubleClickJoinsTheTopRow()
{
    TimelineTestBench t;
    // Group 2 has two rows, 1 and 3, whose effects end at 4 s and 9 s. The begin of the new effect
    // therefore tells which row was taken.
    t.addRows({{1, 0}, {2, 0}, {3, 0}, {2, 0}});
    t.place(1, 0, 4000);
    t.place(3, 0, 9000);
    QSignalSpy asked(t.widget, &TimelineWidget::signalDropEffect);
    t.widget->handleDoubleClickedEffect(QStringLiteral("Cross Fade"));
    QCOMPARE(asked.count(), 1);
    QCOMPARE(asked.at(0).at(0).toBool(), true);
    t.widget->handleAddNewEffectToGroup(2);
    Effect *e = newest(t);
    QVERIFY(timelineRows.at(1)->effects().contains(e));
    QCOMPARE(e->beginU(), 4000u);
    QCOMPARE(e->endU(), 19000u);
    QCOMPARE(e->property("m_time").toDouble(), 15.0);
    // A group the map does not know changes nothing.
    t.widget->handleDoubleClickedEffect(QStringLiteral("Sweep"));
    // The double click has left an effect pending, so a step recorded below could only come from
    // the unknown group.
    const int before = t.undoCount();
    t.widget->handleAddNewEffectToGroup(0xBEEF);
    QCOMPARE(t.undoCount(), before);
}

QTEST_MAIN(TestTimelineWidget)
#include "tst_timelinewidget.moc"
