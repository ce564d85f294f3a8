/*
 * Runs the whole timeline dock against a show: playback, live preview, clearing, collapsing,
 * dropping an effect, the moving playhead and scrolling through many rows. Most tests take a
 * DockTestBench, which holds the session, the window and the dock, and fill it with addRow and
 * place. Actions enter through the dock, its buttons or the show, and the checks then compare the
 * show, the shared list timelineRows, the row list and the effect view, which have to agree.
 * Playback and some widget updates need the event loop, so several tests let it run before they
 * look.
 */
#include "DockTestBench.h"

#include "timeline/TimeEdit.h"
#include "timeline/TimelineConstants.h"
#include "timeline/TimelineControls.h"
#include "timeline/TimelineGraphicScene.h"

#include "show/ShowFile.h"

#include <QCheckBox>
#include <QGraphicsView>
#include <QListWidget>
#include <QScrollBar>
#include <QSet>
#include <QSignalSpy>
#include <QSpinBox>
#include <QToolButton>
#include <QWheelEvent>
#include <QtTest>

namespace {
// Set LW_TIMELINE_SCREENSHOTS to a folder to keep the dock's pictures.
void keep(const QImage &image, const QString &name)
{
    const QString folder = qEnvironmentVariable("LW_TIMELINE_SCREENSHOTS");
    // The result of save is not looked at, so a folder that does not exist yields no pictures and
    // no failure.
    if (!folder.isEmpty())
        image.save(folder + QLatin1Char('/') + name);
}

// The x of the playhead line in the effect view: its colour in the middle row.
int playheadX(const QImage &image, int y)
{
    // Takes the first exact match from the left, so y has to cross the line where nothing left of
    // it has the same colour. Without a match the result is -1, which the caller's test for x
    // above 0 catches.
    for (int x = 0; x < image.width(); ++x) {
        if (image.pixelColor(x, y) == QColor(TimelineColors::Playhead))
            return x;
    }
    return -1;
}
}

class TestTimelineDock : public QObject
{
    Q_OBJECT

private slots:
    void playAndPauseDriveTheShow();
    void livePreviewDrivesSimulation();
    void clearTimelineEmptiesEverything();
    void collapseAndUndock();
    void addRowAndEffectSelectsTheGroup();
    void playingShowMovesThePlayhead();
    void scrollingKeepsOnlyTheWidgetsNearTheScreen();
};

void TestTimelineDock::playAndPauseDriveTheShow()
{
    DockTestBench t;
    t.addRow(1, 0);
    t.place(0, 0, 60000);
    // The effect lasts 60 s, long enough for the show to be still playing through all the key
    // presses below.
    t.session.show.updateEndTime();
    TimelineControls *controls = t.dock->titleBar()->controls();
    QToolButton *play = controls->button("playButton");
    QVERIFY(play->isEnabled());
    play->click();
    QVERIFY(t.session.show.isPlaying());
    QVERIFY(play->isChecked());
    // Space is the play button's shortcut.
    t.window.activateWindow();
    // Shortcuts work only in an active window, so the key must not be sent before the window
    // system has made it one.
    QVERIFY(QTest::qWaitForWindowActive(&t.window));
    // The shortcut clicks the button the animated way, a moment later.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Space);
    // Waits with the event loop running, since the click has not happened yet when keyClick
    // returns; a plain check here would still see the show playing.
    QTRY_VERIFY(!t.session.show.isPlaying());
    QVERIFY(!play->isChecked());
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Space);
    QTRY_VERIFY(t.session.show.isPlaying());
    t.session.show.pause();
}

void TestTimelineDock::livePreviewDrivesSimulation()
{
    ShowEditingSession session;
    // Cuts every connection from the show to the session's own timeline, so that the docks built
    // by hand below are the ones to answer the show.
    QObject::disconnect(&session.show, nullptr, &session.timeline, nullptr);
    {
        // Without a model the box changes nothing.
        TimelineDockWidget bare(&session.show);
        // Starts from false because switching live preview off would make it true if the dock knew
        // the model; still false afterwards means that nothing was passed on.
        session.model.setSimulationOnly(false);
        bare.handleLivePreviewChanged(false);
        QVERIFY(!session.model.simulationOnly());
    }
    TimelineDockWidget dock(&session.show);
    dock.setMapModel(&session.model);
    QVERIFY(dock.isLivePreview());
    dock.setLivePreview(false);
    // The two are opposites: live preview off means simulation only, and on means not only
    // simulation.
    QVERIFY(session.model.simulationOnly());
    dock.setLivePreview(true);
    QVERIFY(!session.model.simulationOnly());
    dock.setLoopPlayback(false);
    QVERIFY(!dock.isLoopPlayback());
    QVERIFY(!session.show.loopPlayback());
}

void TestTimelineDock::clearTimelineEmptiesEverything()
{
    DockTestBench t;
    t.addRow(1, 0);
    t.addRow(2, 0);
    t.place(0, 0, 60000);
    t.place(1, 5000, 9000);
    t.session.show.updateEndTime();
    t.dock->titleBar()->controls()->button("playButton")->click();
    // 7 s lies inside both effects, 0 to 60 s and 5 to 9 s, so clearing has to cope with a show
    // that is playing with both under way.
    t.session.show.setSeekTime(7000);
    t.dock->clearTimeline();
    QVERIFY(!t.session.show.isPlaying());
    QVERIFY(!t.dock->titleBar()->controls()->isPlaying());
    QVERIFY(timelineRows.isEmpty());
    QCOMPARE(t.dock->rowList()->list()->count(), 0);
    QVERIFY(t.dock->effectView()->allBlocks().isEmpty());
    // Stricter than the check before it: no item of another kind may stay in the scene either.
    QVERIFY(t.dock->effectView()->scene()->items().isEmpty());
    QCOMPARE(t.session.show.currentTime(), qint64(0));
}

void TestTimelineDock::collapseAndUndock()
{
    DockTestBench t;
    QWidget *c = t.dock->contents();
    QSignalSpy menu(t.dock, &TimelineDockWidget::signalUpdateMainMenu);
    // The steps visit all four states of the contents: docked and collapsed has height 0, undocked
    // and collapsed at most 58, undocked and open 180 to 2000, docked and open at most 180. Each
    // dock change must therefore respect the collapsed state, and the other way round.
    t.dock->setCollapsed(true);
    QVERIFY(t.dock->isCollapsed());
    QCOMPARE(c->maximumHeight(), 0);
    QCOMPARE(t.dock->titleBar()->collapseButton()->toolTip(), QStringLiteral("Show timeline"));
    t.dock->handleDockStateChanged(true);
    QCOMPARE(c->maximumHeight(), 58);
    t.dock->setCollapsed(false);
    QCOMPARE(c->minimumHeight(), 180);
    QCOMPARE(c->maximumHeight(), 2000);
    t.dock->handleDockStateChanged(false);
    QCOMPARE(c->maximumHeight(), 180);
    // Four state changes were made, and the main menu has to hear of them at least that often.
    QVERIFY(menu.count() >= 4);
}

void TestTimelineDock::addRowAndEffectSelectsTheGroup()
{
    DockTestBench t;
    QList<int> rowsWhenSelected;
    QObject::connect(t.dock, &TimelineDockWidget::signalTimelineGroupSelectionChanged, t.dock,
                     [&](qulonglong group) {
                         // A failed comparison here leaves just the lambda, but the test still
                         // counts as failed.
                         QCOMPARE(group, 3ull);
                         // Notes how many rows exist at the moment of the signal, which a check
                         // after the drop could not tell.
                         rowsWhenSelected << int(timelineRows.size());
                     });
    // The main window answers the group question with group 3.
    QObject::connect(t.dock, &TimelineDockWidget::signalDropEffect, t.dock,
                     [&t](bool) { t.dock->addRowAndEffect(3); });
    t.dock->effectView()->handleEffectDropped(QStringLiteral("Sweep"), QPointF(100, 100));
    // A single entry of 1 says that the signal came once and that the new row was already in the
    // list by then.
    QCOMPARE(rowsWhenSelected, QList<int>({1}));
    QCOMPARE(t.dock->effectView()->allBlocks().size(), 1);
    QCOMPARE(timelineRows.at(0)->effects().size(), 1);
    QCOMPARE(t.dock->rowList()->entry(0)->row(), timelineRows.at(0));
}

void TestTimelineDock::playingShowMovesThePlayhead()
{
    DockTestBench t;
    t.window.resize(1100, 300);
    const QStringList types = {"Sweep", "Cross Fade", "Fixed Color", "Sparkle", "Streak"};
    const QList<quint64> groups = {1, 2, 3, 4, ShowTestMap::AllGroup};
    for (int row = 0; row < 5; ++row)
        t.addRow(groups.at(row), 5 - row);
    // The priorities 5 down to 1 keep the rows in the order they were added, so the row number
    // also names the right row for place.
    for (int row = 0; row < 5; ++row) {
        // Effects last 15 s, start every 20 s and are shifted by 3 s per row: the third one of row
        // 1 runs from 43 to 58 s. Types rotate by row and place.
        for (int i = 0; i < 4; ++i)
            t.place(row, quint32((i * 20 + row * 3) * 1000), quint32((i * 20 + row * 3 + 15) * 1000),
                    types.at((row + i) % types.size()));
    }
    t.session.show.updateEndTime();
    t.dock->effectView()->handleEffectFocused(
        t.dock->effectView()->allBlocks().first()->getEffectId());
    QCoreApplication::processEvents();
    t.session.show.setSeekTime(2000);
    t.dock->titleBar()->controls()->button("playButton")->click();
    QVERIFY(t.session.show.isPlaying());
    // Keeps the event loop running, without which playback could not move the playhead.
    QTest::qWait(300);
    const QImage first = t.dock->grab().toImage();
    const qint64 firstTime = t.dock->ruler()->playhead()->currentTime();
    QTest::qWait(700);
    const QImage second = t.dock->grab().toImage();
    const qint64 secondTime = t.dock->ruler()->playhead()->currentTime();
    t.session.show.pause();
    // Saved before the checks, so the pictures are there when one of them fails.
    keep(first, QStringLiteral("timeline_dock_playing_1.png"));
    keep(second, QStringLiteral("timeline_dock_playing_2.png"));

    QVERIFY(secondTime > firstTime);
    QVERIFY(firstTime >= 2000);
    // With the first row at y 3 and 25 px per row, y 60 falls in the third of the five rows. It is
    // mapped to the dock because the pictures show the whole dock.
    const QPoint inView = t.dock->effectView()->mapTo(t.dock, QPoint(0, 60));
    const int x1 = playheadX(first, inView.y());
    const int x2 = playheadX(second, inView.y());
    QVERIFY(x1 > 0);
    QVERIFY2(x2 > x1, qPrintable(QStringLiteral("%1 -> %2").arg(x1).arg(x2)));
    QVERIFY(t.dock->titleBar()->timeEdit()->text() != QStringLiteral("00:00:00"));
}

// A long show opened as a show file opens, scrolled through with the mouse
// wheel and back: at every step the blocks and the row entries' widgets
// alive are those of the rows on screen and of a fixed number of rows
// around them, however many rows the show has, and every row on screen has
// its blocks and its entry's widget. Counts widgets; times nothing.
void TestTimelineDock::scrollingKeepsOnlyTheWidgetsNearTheScreen()
{
    DockTestBench t;
    constexpr int Rows = 300;
    constexpr int PerRow = 3;
    Show &show = t.session.show;
    QList<ShowFileRow> rows;
    for (int r = 0; r < Rows; ++r) {
        ShowFileRow row {QUuid::createUuid(), quint64(1 + r % 4), 0, {}};
        for (int i = 0; i < PerRow; ++i) {
            // Shifts the rows by up to 6 s against each other: the third effect of row 8 begins at
            // 40000 + 1000 = 41000 ms.
            const quint32 begin = quint32(i * 20000 + (r % 7) * 1000);
            Effect *effect = t.session.make(QStringLiteral("Fixed Color"), row.groupId, begin, begin + 15000);
            show.addLoadedEffect(effect);
            row.effectIds << quint64(effect->eid());
        }
        rows << row;
    }
    // The effects are in the show before the rows, because a row from the file names its effects
    // by id.
    show.addRowsFromFile(rows);
    show.processEffectPriorities();
    show.updateEndTime();
    QCoreApplication::processEvents();
    QCOMPARE(timelineRows.size(), Rows);

    TimelineWidget *view = t.dock->effectView();
    QWidget *viewport = view->view()->viewport();
    QListWidget *list = t.dock->rowList()->list();
    TimelineLocation *location = t.dock->location();
    // The 2 allows for rows cut off at the top and the bottom: 110 px at a pitch of 25 give 4 + 2
    // = 6.
    const int onScreen = viewport->height() / TimelineGeometry::RowPitch + 2;
    // The rows on screen, those kept around them, and the focused block.
    const int nearRows = onScreen + 2 * TimelineGeometry::OffScreenRows;
    const int maxBlocks = nearRows * PerRow + 1;
    // The entries near the screen and the placeholder.
    const int maxEntries = nearRows + 1;
    // Guards the test itself: there are 900 blocks, and a bound of 225 or more would say little
    // about blocks being dropped.
    QVERIFY(maxBlocks < Rows * PerRow / 4);

    int steps = 0;
    int mostBlocks = 0;
    int mostEntries = 0;
    const auto check = [&] {
        const QList<QGraphicsItem *> items = view->scene()->items();
        // Counts in the scene rather than in the view's own list, so a block that the view forgot
        // but did not delete is found too.
        const int blocks = int(std::count_if(items.cbegin(), items.cend(), [](const QGraphicsItem *item) {
            return item->type() == EffectWidgetGraphicItem::Type;
        }));
        // Each entry's widget brings one spin box, and findChildren also finds hidden ones, so
        // this counts what was made and not what shows.
        const int entries = int(list->findChildren<QSpinBox *>().size());
        mostBlocks = std::max(mostBlocks, blocks);
        mostEntries = std::max(mostEntries, entries);
        QVERIFY2(blocks <= maxBlocks && entries <= maxEntries,
                 qPrintable(QStringLiteral("step %1: %2 blocks (at most %3), %4 entry widgets (at most %5)")
                                .arg(steps).arg(blocks).arg(maxBlocks).arg(entries).arg(maxEntries)));
        QSet<quint64> made;
        for (const EffectWidgetGraphicItem *block : view->allBlocks())
            made.insert(block->getEffectId());
        const int first = location->yToRow(0);
        // Held to the last row, since the viewport can reach below it when scrolled to the end.
        const int last = std::min(int(Rows) - 1, location->yToRow(viewport->height() - 1));
        for (int r = first; r <= last; ++r) {
            for (const Effect *effect : timelineRows.at(r)->effects())
                QVERIFY2(made.contains(quint64(quint32(effect->eid()))),
                         qPrintable(QStringLiteral("step %1: row %2 lacks a block").arg(steps).arg(r)));
        }
        for (int r = 0; r < Rows; ++r) {
            TimelineRowListWidgetItem *entry = t.dock->rowList()->entry(r);
            // All 300 entries exist as list items; only those that touch the viewport must have a
            // widget.
            if (!list->visualItemRect(entry).intersects(list->viewport()->rect()))
                continue;
            QVERIFY2(entry->widget() && entry->widget()->isVisible(),
                     qPrintable(QStringLiteral("step %1: entry %2 shows no widget").arg(steps).arg(r)));
            QCOMPARE(entry->widget()->prioritySpinBox()->value(), timelineRows.at(r)->getPriority());
        }
    };
    QScrollBar *bar = location->verticalBar();
    const auto wheel = [&](int delta) {
        const QPoint at = viewport->rect().center();
        // An angle of 120 is one notch of a wheel; negative values scroll down.
        QWheelEvent event(at, viewport->mapToGlobal(at), QPoint(), QPoint(0, delta), Qt::NoButton,
                          Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(viewport, &event);
        // Lets queued updates happen before the count, as they would between two turns of a real
        // wheel.
        QCoreApplication::processEvents();
        ++steps;
        check();
    };
    check();
    // A failed check leaves the lambda but not this loop, hence the question to currentTestFailed.
    // The step limit ends the loop if the bar stops short of its end.
    while (bar->value() < bar->maximum() && steps < 10 * Rows && !QTest::currentTestFailed())
        wheel(-120);
    QCOMPARE(bar->value(), bar->maximum());
    // The steps go on counting from the way down, so the limit is twice as high.
    while (bar->value() > 0 && steps < 20 * Rows && !QTest::currentTestFailed())
        wheel(120);
    QCOMPARE(bar->value(), 0);
    // More than 30 steps show that the list was passed gradually and not in a few jumps.
    QVERIFY2(steps > Rows / 10, qPrintable(QString::number(steps)));
    qDebug("%d wheel steps; at most %d blocks (bound %d) and %d entry widgets (bound %d) alive", steps,
           mostBlocks, maxBlocks, mostEntries, maxEntries);
}

QTEST_MAIN(TestTimelineDock)
#include "tst_timelinedock.moc"
