#include "DockTestBench.h"

#include "timeline/TimeEdit.h"
#include "timeline/TimelineConstants.h"
#include "timeline/TimelineControls.h"
#include "timeline/TimelineGraphicScene.h"

#include <QCheckBox>
#include <QListWidget>
#include <QScrollBar>
#include <QSignalSpy>
#include <QToolButton>
#include <QtTest>

namespace {
// Set LW_TIMELINE_SCREENSHOTS to a folder to keep the dock's pictures.
void keep(const QImage &image, const QString &name)
{
    const QString folder = qEnvironmentVariable("LW_TIMELINE_SCREENSHOTS");
    if (!folder.isEmpty())
        image.save(folder + QLatin1Char('/') + name);
}

// The x of the playhead line in the effect view: its colour in the middle row.
int playheadX(const QImage &image, int y)
{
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
};

void TestTimelineDock::playAndPauseDriveTheShow()
{
    DockTestBench t;
    t.addRow(1, 0);
    t.place(0, 0, 60000);
    t.session.show.updateEndTime();
    TimelineControls *controls = t.dock->titleBar()->controls();
    QToolButton *play = controls->button("playButton");
    QVERIFY(play->isEnabled());
    play->click();
    QVERIFY(t.session.show.isPlaying());
    QVERIFY(play->isChecked());
    // Space is the play button's shortcut.
    t.window.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&t.window));
    // The shortcut clicks the button the animated way, a moment later.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Space);
    QTRY_VERIFY(!t.session.show.isPlaying());
    QVERIFY(!play->isChecked());
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Space);
    QTRY_VERIFY(t.session.show.isPlaying());
    t.session.show.pause();
}

void TestTimelineDock::livePreviewDrivesSimulation()
{
    ShowEditingSession session;
    QObject::disconnect(&session.show, nullptr, &session.timeline, nullptr);
    {
        // Without a model the box changes nothing.
        TimelineDockWidget bare(&session.show);
        session.model.setSimulationOnly(false);
        bare.handleLivePreviewChanged(false);
        QVERIFY(!session.model.simulationOnly());
    }
    TimelineDockWidget dock(&session.show);
    dock.setMapModel(&session.model);
    QVERIFY(dock.isLivePreview());
    dock.setLivePreview(false);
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
    t.session.show.setSeekTime(7000);
    t.dock->clearTimeline();
    QVERIFY(!t.session.show.isPlaying());
    QVERIFY(!t.dock->titleBar()->controls()->isPlaying());
    QVERIFY(timelineRows.isEmpty());
    QCOMPARE(t.dock->rowList()->list()->count(), 0);
    QVERIFY(t.dock->effectView()->allBlocks().isEmpty());
    QVERIFY(t.dock->effectView()->scene()->items().isEmpty());
    QCOMPARE(t.session.show.currentTime(), qint64(0));
}

void TestTimelineDock::collapseAndUndock()
{
    DockTestBench t;
    QWidget *c = t.dock->contents();
    QSignalSpy menu(t.dock, &TimelineDockWidget::signalUpdateMainMenu);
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
    QVERIFY(menu.count() >= 4);
}

void TestTimelineDock::addRowAndEffectSelectsTheGroup()
{
    DockTestBench t;
    QList<int> rowsWhenSelected;
    QObject::connect(t.dock, &TimelineDockWidget::signalTimelineGroupSelectionChanged, t.dock,
                     [&](qulonglong group) {
                         QCOMPARE(group, 3ull);
                         rowsWhenSelected << int(timelineRows.size());
                     });
    // The main window answers the group question with group 3.
    QObject::connect(t.dock, &TimelineDockWidget::signalDropEffect, t.dock,
                     [&t](bool) { t.dock->addRowAndEffect(3); });
    t.dock->effectView()->handleEffectDropped(QStringLiteral("Sweep"), QPointF(100, 100));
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
    for (int row = 0; row < 5; ++row) {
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
    QTest::qWait(300);
    const QImage first = t.dock->grab().toImage();
    const qint64 firstTime = t.dock->ruler()->playhead()->currentTime();
    QTest::qWait(700);
    const QImage second = t.dock->grab().toImage();
    const qint64 secondTime = t.dock->ruler()->playhead()->currentTime();
    t.session.show.pause();
    keep(first, QStringLiteral("timeline_dock_playing_1.png"));
    keep(second, QStringLiteral("timeline_dock_playing_2.png"));

    QVERIFY(secondTime > firstTime);
    QVERIFY(firstTime >= 2000);
    const QPoint inView = t.dock->effectView()->mapTo(t.dock, QPoint(0, 60));
    const int x1 = playheadX(first, inView.y());
    const int x2 = playheadX(second, inView.y());
    QVERIFY(x1 > 0);
    QVERIFY2(x2 > x1, qPrintable(QStringLiteral("%1 -> %2").arg(x1).arg(x2)));
    QVERIFY(t.dock->titleBar()->timeEdit()->text() != QStringLiteral("00:00:00"));
}

QTEST_MAIN(TestTimelineDock)
#include "tst_timelinedock.moc"
