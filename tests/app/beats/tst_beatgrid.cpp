#include "app/beats/BeatGrid.h"

#include <QtTest>

#include <algorithm>
#include <cmath>
#include <iterator>
#include <limits>

// The marks the timeline shows and snaps to, from the found beats and the
// designer's shift and tempo, in show time.
class TestBeatGrid : public QObject
{
    Q_OBJECT

private slots:
    void foundBeatsInShowTime_data();
    void foundBeatsInShowTime();
    void designersTempo_data();
    void designersTempo();
    void editsAndWhatTheySave();
};

namespace {

// Beats of an uneven performance from 0.5 s, the first on the 4th beat of
// its bar, in music of 4 s.
BeatAnalysisResult performance()
{
    BeatAnalysisResult found;
    found.bpm = 118.6;
    found.durationSeconds = 4.0;
    found.onsets = {0.01, 1.003, 3.333};
    const double times[] = {0.5, 1.01, 1.5, 2.02, 2.51};
    for (int i = 0; i < 5; ++i)
        found.beats.push_back({times[i], (3 + i) % BeatsPerBar + 1});
    return found;
}

using Marks = std::vector<BeatMark>;

} // namespace

void TestBeatGrid::foundBeatsInShowTime_data()
{
    QTest::addColumn<qint64>("shift");
    QTest::addColumn<qint64>("offset");
    QTest::addColumn<Marks>("marks");
    QTest::newRow("as found") << qint64(0) << qint64(0)
                              << Marks {{500, false}, {1010, true}, {1500, false}, {2020, false}, {2510, false}};
    QTest::newRow("music from show time 10 s, grid shifted 40 ms earlier")
        << qint64(-40) << qint64(10000)
        << Marks {{10460, false}, {10970, true}, {11460, false}, {11980, false}, {12470, false}};
    // Music that starts before the show: its first beats lie before time 0.
    QTest::newRow("music from show time -1.2 s") << qint64(0) << qint64(-1200)
                                                << Marks {{300, false}, {820, false}, {1310, false}};
}

void TestBeatGrid::foundBeatsInShowTime()
{
    QFETCH(qint64, shift);
    QFETCH(qint64, offset);
    QFETCH(Marks, marks);
    BeatGrid grid;
    grid.setFound(performance());
    grid.setShiftMs(shift);
    QCOMPARE(grid.marks(offset), marks);
    std::vector<qint64> times;
    for (const BeatMark &mark : marks)
        times.push_back(mark.ms);
    QCOMPARE(grid.snapTimes(offset), times);
    QCOMPARE(grid.bpm(), 118.6);
    // The onsets stay where the music has them, whatever the shift.
    const std::vector<qint64> onsets = {10 + offset, 1003 + offset, 3333 + offset};
    std::vector<qint64> shown;
    std::copy_if(onsets.begin(), onsets.end(), std::back_inserter(shown), [](qint64 t) { return t >= 0; });
    QCOMPARE(grid.onsetTimes(offset), shown);
}

void TestBeatGrid::designersTempo_data()
{
    QTest::addColumn<bool>("withBeats");
    QTest::addColumn<double>("bpm");
    QTest::addColumn<qint64>("shift");
    QTest::addColumn<Marks>("marks");
    // 100 BPM, a beat every 600 ms from the first found beat to the end, the
    // bars counted on from its place.
    QTest::newRow("from the found first beat")
        << true << 100.0 << qint64(0)
        << Marks {{500, false}, {1100, true}, {1700, false}, {2300, false}, {2900, false}, {3500, true}};
    QTest::newRow("from the first beat dragged to 0.3 s")
        << true << 150.0 << qint64(-200)
        << Marks {{300, false}, {700, true}, {1100, false}, {1500, false}, {1900, false}, {2300, true},
                  {2700, false}, {3100, false}, {3500, false}, {3900, true}};
    // Music whose analysis found no beat: the grid starts with the music.
    QTest::newRow("no beat found") << false << 60.0 << qint64(250)
                                   << Marks {{250, true}, {1250, false}, {2250, false}, {3250, false}};
}

void TestBeatGrid::designersTempo()
{
    QFETCH(bool, withBeats);
    QFETCH(double, bpm);
    QFETCH(qint64, shift);
    QFETCH(Marks, marks);
    BeatAnalysisResult found = performance();
    if (!withBeats)
        found.beats.clear();
    BeatGrid grid;
    grid.setFound(found);
    QCOMPARE(grid.marks().empty(), !withBeats);
    QVERIFY(grid.setTempoBpm(bpm));
    grid.setShiftMs(shift);
    QCOMPARE(grid.marks(), marks);
    QCOMPARE(grid.bpm(), bpm);
    QCOMPARE(grid.firstBeatMs(), marks.front().ms);
    // Back to the beats found.
    QVERIFY(grid.setTempoBpm(0));
    QCOMPARE(grid.marks().size(), withBeats ? std::size_t(5) : std::size_t(0));
}

void TestBeatGrid::editsAndWhatTheySave()
{
    BeatGrid grid;
    QCOMPARE(grid.firstBeatMs(), qint64(-1));
    QVERIFY(grid.marks().empty());
    grid.setFound(performance());
    QVERIFY(!grid.isEdited());
    QCOMPARE(grid.foundFirstBeatMs(), qint64(500));

    // Dragging the first beat to 0.45 s is a shift of -50 ms.
    QVERIFY(grid.setShiftMs(450 - grid.foundFirstBeatMs()));
    QVERIFY(!grid.setShiftMs(-50));
    QCOMPARE(grid.firstBeatMs(), qint64(450));
    QVERIFY(grid.isEdited());

    // Tempos out of range or not numbers change nothing.
    for (double bad : {-120.0, 10.0, 19.99, 400.01, std::numeric_limits<double>::quiet_NaN(),
                       std::numeric_limits<double>::infinity()}) {
        QVERIFY2(!grid.setTempoBpm(bad), qPrintable(QString::number(bad)));
        QCOMPARE(grid.tempoBpm(), 0.0);
    }
    QVERIFY(grid.setTempoBpm(BeatGrid::MaxBpm));
    QVERIFY(!grid.setTempoBpm(BeatGrid::MaxBpm));
    QVERIFY(grid.setShiftMs(0));
    QVERIFY(grid.isEdited());
    QVERIFY(grid.setTempoBpm(0));
    QVERIFY(!grid.isEdited());

    // Found beats are found again, the designer's edits stay.
    grid.setShiftMs(30);
    grid.clearFound();
    QVERIFY(!grid.hasFound());
    QVERIFY(grid.marks().empty());
    QCOMPARE(grid.shiftMs(), qint64(30));
    grid.setFound(performance());
    QCOMPARE(grid.marks().front().ms, qint64(530));
}

QTEST_GUILESS_MAIN(TestBeatGrid)
#include "tst_beatgrid.moc"
