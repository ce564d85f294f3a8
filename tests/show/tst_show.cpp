/*
 * Drives a show through playback, seeking, looping and row building with a hand-fired engine
 * clock, so that times can be predicted to the millisecond. Firing the clock runs an engine frame,
 * and the display tick after it is where the pause near the end is decided; signal spies, probe
 * effects and recording senders catch what comes out. Tests build a fresh session, but the rows
 * live in the shared timelineRows list, which the session empties when it is destroyed. Effects
 * hang under the root of the current model, so they have to be added again after a model is set.
 */
#include "ProbeEffect.h"
#include "tst_showfakes.h"

#include "model/Group.h"
#include "model/MapModel.h"
#include "show/EffectEngine.h"
#include "show/MetaEffect.h"
#include "show/RowData.h"
#include "show/Show.h"
#include "show/TimelineRows.h"

#include <QSignalSpy>
#include <QtTest>

namespace {

// The instant at which each session's clock starts, so an expected engine tick is T0 plus the
// milliseconds played.
const QDateTime T0 = ShowSession::start();

// A show with effects of the test's choosing; frame() is one engine frame of
// 25 ms followed by one tick of the display timer.
struct Playback : ShowSession
{
    // Adds the effect without giving it a row; the end of the show follows at once, as tests read
    // it straight afterwards.
    ProbeEffect *add(int begin, int end, quint64 group = 5, int priority = 0)
    {
        auto *effect = new ProbeEffect(group);
        effect->setBegin(begin);
        effect->setEnd(end);
        effect->setPriority(priority);
        show.addLoadedEffect(effect);
        return effect;
    }
    // The order matters: the engine moves the time first and the tick then looks at the new time,
    // so a pause near the end comes in the same call as the frame that reached it.
    void frame()
    {
        clock()->fire();
        show.handleSmoothSeekTimer();
    }
};

} // namespace

// Qt Test runs the private slots in order of declaration; a slot ending in _data fills the table
// for the slot it is named after.
class TestShow : public QObject
{
    Q_OBJECT

private slots:
    void newModelGivesStoppedShowWithEmptyRoot();
    void frameRate();
    void playAdvancesShowTimeFrameByFrame();
    void pauseStopsEverything();
    void playRunsNoOwedFrames_data();
    void playRunsNoOwedFrames();
    void seekKeepsPlaying();
    void forwardAndRewind_data();
    void forwardAndRewind();
    void forwardToEndStopsAtTheEnd();
    void autoPauseBeforeTheEnd();
    void sendersHearWhenFramesStop();
    void loopWrapsToTheBeginning();
    void playNearTheEndPausesAtOnce();
    void endTimeFollowsTheRoot();
    void framesGoToTheSenders();
    void oldModelNoLongerFeedsTheShow();
    void rowsFromFile();
    void loadedEffectsAreGivenRows_data();
    void loadedEffectsAreGivenRows();
    void overlapTest_data();
    void overlapTest();
};

// Covers the first model and also a second setMapModel() on a show in use, which replaces the
// root, even for the same model, but leaves the current time alone.
void TestShow::newModelGivesStoppedShowWithEmptyRoot()
{
    Playback p;
    QVERIFY(p.show.engine());
    QVERIFY(p.show.rootEffect());
    QCOMPARE(p.show.engine()->roots(), QList<Effect *>{p.show.rootEffect()});
    QVERIFY(!p.show.isPlaying());
    QVERIFY(!p.clock()->isActive());
    // 40 frames per second give 1000 / 40 = 25 ms, the step that the other tests count in.
    QCOMPARE(p.show.getFrameRate(), 40u);
    QCOMPARE(p.clock()->interval(), 25);

    // A cleared show: new root, no effects, rows no longer point at them.
    ProbeEffect *effect = p.add(0, 10000);
    auto *row = new RowData(5, 0, QStringLiteral("Five"));
    row->getEffects()->append(effect);
    timelineRows.append(row);
    QCOMPARE(p.show.getEndTime(), 10000u);
    p.show.setSeekTime(4000);

    // Created after the effect was added, so the one signal counted is the drop from 10000 to 0.
    QSignalSpy endSpy(&p.show, &Show::signalEndTimeChanged);
    p.show.setMapModel(&p.model);
    QVERIFY(p.show.rootEffect()->children().isEmpty());
    QVERIFY(row->effects().isEmpty());
    QCOMPARE(p.show.getEndTime(), 0u);
    QCOMPARE(endSpy.count(), 1);
    QCOMPARE(p.show.currentTime(), 4000LL);
    QVERIFY(!p.show.isPlaying());
}

// A rate of 0 is refused and leaves the last accepted one in force. Intervals are whole
// milliseconds, so 1000 / 30 = 33.3 becomes 33.
void TestShow::frameRate()
{
    Playback p;
    QVERIFY(p.show.setFrameRate(30));
    QCOMPARE(p.show.getFrameRate(), 30u);
    QCOMPARE(p.show.engine()->drift().interval(), 33);
    QVERIFY(!p.show.setFrameRate(0));
    QCOMPARE(p.show.getFrameRate(), 30u);

    // A new model keeps the rate.
    p.show.setMapModel(&p.model);
    QCOMPARE(p.clock()->interval(), 33);
}

// 80 frames of 25 ms make 2000 ms by each measure: the show's time, the engine's last tick and the
// elapsed time of an effect that begins at 0.
void TestShow::playAdvancesShowTimeFrameByFrame()
{
    Playback p;
    ProbeEffect *effect = p.add(0, 10000);
    QSignalSpy compiled(&p.show, &Show::signalPropertiesCompiled);
    QSignalSpy shown(&p.show, &Show::signalShowTimeChanged);

    QVERIFY(p.show.play());
    QVERIFY(p.show.isPlaying());
    QVERIFY(p.clock()->isActive());
    for (int i = 0; i < 80; ++i)
        p.frame();

    QCOMPARE(compiled.count(), 80);
    QCOMPARE(p.show.currentTime(), 2000LL);
    QCOMPARE(p.show.lastEngineTick(), T0.addMSecs(2000));
    QCOMPARE(shown.last().at(0).toLongLong(), 2000LL);
    // The effect rendered every frame with the show time as its clock.
    QCOMPARE(effect->frames.size(), 80);
    QCOMPARE(effect->frames.last().elapsedMs, 2000LL);
}

// A pause() called from outside sends no signalShowPaused; the signal belongs to the pause that
// the show makes by itself near its end.
void TestShow::pauseStopsEverything()
{
    Playback p;
    p.add(0, 10000);
    p.show.play();
    p.frame();
    QSignalSpy paused(&p.show, &Show::signalShowPaused);
    QVERIFY(p.show.pause());
    QVERIFY(!p.show.isPlaying());
    QVERIFY(!p.clock()->isActive());
    QCOMPARE(paused.count(), 0);

    // Play resumes from where it paused.
    p.clock()->advance(5000);
    // The 5000 ms that went by while paused must not count: one frame before the pause and one
    // after it give 25 + 25 = 50.
    p.show.play();
    p.frame();
    QCOMPARE(p.show.currentTime(), 50LL);
}

void TestShow::playRunsNoOwedFrames_data()
{
    QTest::addColumn<int>("stoodMs");
    QTest::addColumn<bool>("newMap");
    QTest::newRow("paused 1 s") << 1000 << false;
    QTest::newRow("paused 3 s") << 3000 << false;
    QTest::newRow("paused 30 s") << 30000 << false;
    QTest::newRow("a map loaded for 3 s") << 3000 << true;
}

void TestShow::playRunsNoOwedFrames()
{
    // However long the show stood before play, its frames come at the frame
    // rate from the first: none shortened to catch up, none dropped.
    QFETCH(int, stoodMs);
    QFETCH(bool, newMap);
    Playback p;
    p.add(0, 60000);
    p.show.play();
    for (int i = 0; i < 10; ++i)
        p.frame();
    p.show.pause();
    if (newMap)
        p.show.setMapModel(&p.model);
    p.clock()->advance(stoodMs);
    // The new root is empty, so without another effect the show would end at 0 and have nothing to
    // play through.
    if (newMap)
        p.add(0, 60000);
    // Ten frames have brought the show to 250 and the wait adds nothing, so the time expected
    // after 200 more is 250 + 5000 = 5250.
    const qint64 from = p.show.currentTime();
    p.show.play();
    for (int i = 0; i < 200; ++i) {
        QCOMPARE(p.clock()->interval(), 25);
        p.frame();
    }
    QCOMPARE(p.show.currentTime(), from + 200 * 25);
    QCOMPARE(p.show.engine()->drift().accumulator(), 0);
}

// A seek during playback ends the active effect but not the playback; the next frame starts the
// effect again at the new time, 30000 + 25.
void TestShow::seekKeepsPlaying()
{
    Playback p;
    ProbeEffect *effect = p.add(0, 60000);
    p.show.play();
    p.frame();
    QVERIFY(p.show.setSeekTime(30000));
    QVERIFY(p.show.isPlaying());
    QVERIFY(!effect->isActive());
    p.frame();
    QCOMPARE(p.show.currentTime(), 30025LL);
    QCOMPARE(effect->frames.last().elapsedMs, 30025LL);
}

// The plain buttons move by 10000 ms, and a target outside the show becomes 0 in either direction:
// 55000 + 10000 is past 60000, while 50000 + 10000 is exactly the end and is kept. With ctrl the
// target is an edge of the effect under the current time, and in the gap at 30000 there is none.
void TestShow::forwardAndRewind_data()
{
    QTest::addColumn<bool>("forward");
    QTest::addColumn<bool>("ctrl");
    QTest::addColumn<qint64>("from");
    QTest::addColumn<qint64>("to");

    // Effects [10000, 20000) and [40000, 60000): the show ends at 60000.
    QTest::newRow("forward past the end seeks to 0") << true << false << 55000LL << 0LL;
    QTest::newRow("forward 10 s") << true << false << 45000LL << 55000LL;
    QTest::newRow("forward onto the end") << true << false << 50000LL << 60000LL;
    QTest::newRow("rewind before 0 seeks to 0") << false << false << 4000LL << 0LL;
    QTest::newRow("rewind 10 s") << false << false << 25000LL << 15000LL;
    QTest::newRow("ctrl rewind to the effect's begin") << false << true << 15000LL << 10000LL;
    QTest::newRow("ctrl rewind without effect stays") << false << true << 30000LL << 30000LL;
    QTest::newRow("ctrl forward to the effect's end") << true << true << 15000LL << 20000LL;
    QTest::newRow("ctrl forward without effect stays") << true << true << 30000LL << 30000LL;
}

void TestShow::forwardAndRewind()
{
    QFETCH(bool, forward);
    QFETCH(bool, ctrl);
    QFETCH(qint64, from);
    QFETCH(qint64, to);

    Playback p;
    p.add(10000, 20000);
    p.add(40000, 60000);
    p.show.setSeekTime(from);
    // Created after the seek, so only the button's own signal is counted; one is expected even
    // when the time stays at 30000.
    QSignalSpy shown(&p.show, &Show::signalShowTimeChanged);
    if (forward)
        p.show.handleForwardButtonPressed(ctrl);
    else
        p.show.handleRewindButtonPressed(ctrl);
    QCOMPARE(p.show.currentTime(), to);
    QCOMPARE(shown.count(), 1);
    QCOMPARE(shown.last().at(0).toLongLong(), to);
    QVERIFY(!p.show.isPlaying());
}

void TestShow::forwardToEndStopsAtTheEnd()
{
    Playback p;
    p.add(0, 12000);
    p.show.play();
    p.frame();
    QSignalSpy visible(&p.show, &Show::signalLocationVisible);
    p.show.handleForwardToEndButtonPressed();
    QVERIFY(!p.show.isPlaying());
    QVERIFY(!p.clock()->isActive());
    QCOMPARE(p.show.currentTime(), 12000LL);
    QCOMPARE(visible.count(), 1);
    QCOMPARE(visible.last().at(0).toUInt(), 12000u);
}

// Playback stops by itself 100 ms before the end: 59000 + 36 x 25 = 59900, so the 36th frame is
// the last.
void TestShow::autoPauseBeforeTheEnd()
{
    Playback p;
    p.add(0, 60000);
    QSignalSpy paused(&p.show, &Show::signalShowPaused);
    p.show.setSeekTime(59000);
    p.show.play();
    int frames = 0;
    // The limit of 100 frames keeps a show that fails to pause from hanging the test.
    while (p.show.isPlaying() && frames < 100) {
        p.frame();
        ++frames;
    }
    QCOMPARE(paused.count(), 1);
    QVERIFY(!p.clock()->isActive());
    QVERIFY(p.show.currentTime() >= 59900);
    QVERIFY(p.show.currentTime() < 60000);
    QCOMPARE(frames, 36);
}

// The senders hear that no frame follows, once the last one has ended: at a
// pause, after a frame shown while stopped and at the pause before the end.
void TestShow::sendersHearWhenFramesStop()
{
    Playback p;
    p.add(0, 60000);
    p.show.play();
    p.frame();
    p.frame();
    p.show.pause();
    // The recorder notes how many frames had begun, or -1 if it is told inside one, so the 2
    // proves both the count and that the last frame had ended.
    QCOMPARE(p.senders.pausedAfter, QList<int>({2}));
    // With this set, a seek on a stopped show renders one frame, the third.
    p.show.setFrameOnSeek(true);
    p.show.setSeekTime(59000);
    QCOMPARE(p.senders.pausedAfter, QList<int>({2, 3}));
    p.show.play();
    while (p.show.isPlaying() && p.senders.begun < 100)
        p.frame();
    // The last entry equals the final number of frames, so the notice came once for this run and
    // after its last frame.
    QCOMPARE(p.senders.pausedAfter, QList<int>({2, 3, p.senders.begun}));
}

void TestShow::loopWrapsToTheBeginning()
{
    Playback p;
    p.add(0, 60000);
    QSignalSpy paused(&p.show, &Show::signalShowPaused);
    // Looping takes away the pause at 59900 that autoPauseBeforeTheEnd() expects.
    p.show.handleLoopButtonPressed(true);
    p.show.setSeekTime(59000);
    p.show.play();
    for (int i = 0; i < 60; ++i)
        p.frame();
    QCOMPARE(paused.count(), 0);
    QVERIFY(p.show.isPlaying());
    // 59000 + 60 x 25 = 60500: wrapped once, a frame interval after the end.
    QVERIFY(p.show.currentTime() < 1000);
}

// 59950 already lies within the last 100 ms, so the first display tick pauses the show although no
// engine frame has run.
void TestShow::playNearTheEndPausesAtOnce()
{
    Playback p;
    p.add(0, 60000);
    QSignalSpy paused(&p.show, &Show::signalShowPaused);
    p.show.setSeekTime(59950);
    p.show.play();
    p.show.handleSmoothSeekTimer();
    QCOMPARE(paused.count(), 1);
    QVERIFY(!p.show.isPlaying());
}

void TestShow::endTimeFollowsTheRoot()
{
    Playback p;
    QSignalSpy ends(&p.show, &Show::signalEndTimeChanged);
    p.add(0, 8000);
    p.add(2000, 5000);
    QCOMPARE(p.show.getEndTime(), 8000u);
    // The second effect ends at 5000, inside the 8000 already reached, so it causes no signal.
    QCOMPARE(ends.count(), 1);

    // The last effect of the show goes: the end becomes 0 and the show seeks there.
    p.show.setSeekTime(3000);
    QSignalSpy shown(&p.show, &Show::signalShowTimeChanged);
    // Held as a list of its own, because removeEffect() changes the root's children while the loop
    // runs.
    const QList<Effect *> children = p.show.rootEffect()->children();
    for (Effect *child : children) {
        p.show.rootEffect()->removeEffect(child);
        delete child;
    }
    // The children were taken from the root directly, so the show is told to work out its end
    // again.
    p.show.updateEndTime();
    QCOMPARE(p.show.getEndTime(), 0u);
    QCOMPARE(ends.last().at(0).toUInt(), 0u);
    QCOMPARE(p.show.currentTime(), 0LL);
    QCOMPARE(shown.last().at(0).toLongLong(), 0LL);
}

void TestShow::framesGoToTheSenders()
{
    Playback p;
    const QByteArray data(24, char(0x5A));
    const QString ip = QStringLiteral("127.0.0.9");
    emit p.model.signalSendDmxFrame(ip, 0xCC, 7, data);
    emit p.model.signalSendPortOut(ip, 0xFFFFFFFF, 2, 0x1C, 0xFFF0, data);
    emit p.model.signalSendSACNData(ip, data);
    emit p.model.signalSendArtNetData(ip, data);

    const QList<RecordingSenders::Frame> &frames = p.senders.frames;
    QCOMPARE(frames.size(), 4);
    // The signal's start code and timer are not passed on.
    QCOMPARE(frames[0].kind, RecordingSenders::DmxFrame);
    QCOMPARE(frames[0].ip, ip);
    QCOMPARE(frames[0].data, data);
    QCOMPARE(frames[0].flags, quint8(0));
    QCOMPARE(frames[0].port, quint8(0));
    QCOMPARE(frames[0].timer, quint16(0));
    // The signal names no universe, so the show fills in 0xFFFFFFFF, the value that the port-out
    // signal above passes explicitly.
    QCOMPARE(frames[0].universe, 4294967295u);
    // Port-out keeps universe, port and flags; the start code sent is 0.
    QCOMPARE(frames[1].kind, RecordingSenders::PortOut);
    QCOMPARE(frames[1].universe, 4294967295u);
    QCOMPARE(frames[1].port, quint8(2));
    QCOMPARE(frames[1].flags, quint8(0x1C));
    QCOMPARE(frames[1].startCode, quint16(0));
    QCOMPARE(frames[1].data, data);
    QCOMPARE(frames[2].kind, RecordingSenders::Sacn);
    QCOMPARE(frames[2].data, data);
    QCOMPARE(frames[3].kind, RecordingSenders::ArtNet);
    QCOMPARE(frames[3].ip, ip);
}

// Setting a model has to disconnect the one before it, or frames of both would reach the senders.
void TestShow::oldModelNoLongerFeedsTheShow()
{
    Playback p;
    MapModel other;
    p.show.setMapModel(&other);
    emit p.model.signalSendArtNetData(QString(), QByteArray(3, 0));
    QVERIFY(p.senders.frames.isEmpty());
    emit other.signalSendArtNetData(QString(), QByteArray(3, 0));
    QCOMPARE(p.senders.frames.size(), 1);
    // other is declared after p and is therefore destroyed first; the show has let go of it by
    // then. Without a model there is no engine, and play() reports failure.
    p.show.setMapModel(nullptr);
    QVERIFY(!p.show.engine());
    QVERIFY(!p.show.play());
}

void TestShow::rowsFromFile()
{
    Playback p;
    QVERIFY(p.model.addGroup(new Group(Group::Plain, 5, QStringLiteral("Five"))));
    ProbeEffect *a = p.add(0, 1000);
    ProbeEffect *b = p.add(1000, 2000);
    QSignalSpy created(&p.show, &Show::createNewRow);

    const QUuid id = QUuid::createUuid();
    // Eid 99 belongs to no effect and is skipped. The others keep the order of this list, so the
    // row holds b before a although a was added first and begins earlier.
    p.show.addRowFromFile(id, 5, -1, {quint64(b->eid()), 99, quint64(a->eid())});
    // The group is gone from the map: the row stays, under the placeholder.
    const QUuid placeholderId = QUuid::createUuid();
    p.show.addRowFromFile(placeholderId, 6, 0, {});

    QCOMPARE(timelineRows.size(), 2);
    RowData *row = timelineRows.first();
    QCOMPARE(created.count(), 2);
    QCOMPARE(timelineRows.last()->getRowId(), placeholderId);
    QCOMPARE(timelineRows.last()->getGroupId(), 6u);
    QCOMPARE(timelineRows.last()->getName(), QStringLiteral("Dummy group "));
    QCOMPARE(row->getRowId(), id);
    QCOMPARE(row->getName(), QStringLiteral("Five"));
    QCOMPARE(row->getPriority(), -1);
    QCOMPARE(row->effects(), (QList<Effect *>{b, a}));
    QCOMPARE(p.show.rowById(id), row);
    QCOMPARE(p.show.rowIdOfEffect(a), id);
    QCOMPARE(p.show.getRowIdsForGroup(5), QList<QUuid>{id});
    QVERIFY(p.show.groupHasEffects(5));

    // Renaming the group renames its rows.
    p.model.getGroup(5)->setName(QStringLiteral("Renamed"));
    // The show is told by hand that the group changed, and then passes the new name on to the
    // group's rows.
    p.show.handleUpdatedGroup(5);
    QCOMPARE(row->getName(), QStringLiteral("Renamed"));
}

void TestShow::loadedEffectsAreGivenRows_data()
{
    QTest::addColumn<QList<int>>("windows");
    QTest::addColumn<int>("rowCount");

    QTest::newRow("overlapping effects take two rows") << QList<int>{0, 10000, 5000, 15000} << 2;
    QTest::newRow("touching effects share a row") << QList<int>{0, 10000, 10000, 20000} << 1;
    QTest::newRow("equal windows overlap") << QList<int>{0, 5000, 0, 5000} << 2;
}

// Gives rows to effects that have none. Effects sharing a row may touch but not overlap: [0,
// 10000) and [10000, 20000) fit together, [0, 10000) and [5000, 15000) do not.
void TestShow::loadedEffectsAreGivenRows()
{
    QFETCH(QList<int>, windows);
    QFETCH(int, rowCount);

    Playback p;
    QSignalSpy added(&p.show, &Show::signalAddEffectToTimeline);
    QSignalSpy sorted(&p.show, &Show::sortRows);
    for (int i = 0; i + 1 < windows.size(); i += 2)
        p.add(windows[i], windows[i + 1]);
    p.show.processEffectPriorities();

    QCOMPARE(timelineRows.size(), rowCount);
    for (const RowData *row : std::as_const(timelineRows)) {
        QCOMPARE(row->getGroupId(), 5u);
        // Group 5 is not on the map.
        QCOMPARE(row->getName(), QStringLiteral("Dummy group "));
    }
    // Each effect is announced to the timeline, but sorting is asked for once for the whole batch.
    QCOMPARE(added.count(), windows.size() / 2);
    QCOMPARE(sorted.count(), 1);
}

// Windows are half open, so one that ends at 3000 or begins at 6000 has no millisecond in common
// with [3000, 6000).
void TestShow::overlapTest_data()
{
    QTest::addColumn<uint>("begin");
    QTest::addColumn<uint>("end");
    QTest::addColumn<bool>("overlaps");

    // Against [3000, 6000).
    QTest::newRow("touching before") << 0u << 3000u << false;
    QTest::newRow("touching after") << 6000u << 9000u << false;
    QTest::newRow("end inside") << 0u << 3500u << true;
    QTest::newRow("begin inside") << 5000u << 9000u << true;
    QTest::newRow("covering") << 0u << 9000u << true;
    QTest::newRow("equal") << 3000u << 6000u << true;
}

void TestShow::overlapTest()
{
    QFETCH(uint, begin);
    QFETCH(uint, end);
    QFETCH(bool, overlaps);
    QCOMPARE(Show::windowsOverlap(begin, end, 3000, 6000), overlaps);
}

QTEST_GUILESS_MAIN(TestShow)
#include "tst_show.moc"
