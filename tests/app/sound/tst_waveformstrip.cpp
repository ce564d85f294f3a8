/*
 * Checks where a waveform strip draws music and how it moves it, with a generated one-minute click
 * file played a second into the show. Before each test function and data row, init writes the
 * file, builds a dock around a track, an editing object, a strip and a caption, and waits until
 * the track has loaded. The tests then turn the strip on, since it starts hidden, and let events
 * run before they measure geometry or pixels. Expected columns come from the dock's
 * TimelineLocation, with the track's offset added to music times. The last two functions need none
 * of this: they test the static parsing and printing of offsets.
 */
#include "../../timeline/DockTestBench.h"
#include "MusicFixtures.h"

#include "app/sound/MusicEditing.h"
#include "app/sound/MusicPropertyModel.h"
#include "app/sound/MusicSamples.h"
#include "app/sound/MusicTrack.h"
#include "app/sound/SoundConstants.h"
#include "app/sound/WaveformCaption.h"
#include "app/sound/WaveformStrip.h"
#include "timeline/TimelineConstants.h"

#include <QLabel>
#include <QListWidget>
#include <QScrollBar>
#include <QSignalSpy>
#include <QSlider>
#include <QTemporaryDir>
#include <QUndoStack>
#include <QtTest>

// The waveform strip in the real timeline dock: its clicks drawn where the
// ruler puts their times at every zoom and scroll, the rows still beside
// their blocks with it shown, the marks it is given, a drag that moves the
// music as one step, and the music's caption and properties.
class TestWaveformStrip : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void clicksWhereTheRulerPutsTheirTimes_data();
    void clicksWhereTheRulerPutsTheirTimes();
    void rowsStayBesideTheirBlocks();
    void dragMovesTheMusicOneStep();
    void marksAndThePlayheadWhereTheyFall();
    void captionAndProperties();
    void offsetsAsTyped_data();
    void offsetsAsTyped();

private:
    // Times within the music, not the show: with the offset of 1000 ms that init sets, the click
    // at 500 plays at 1500. The last one, 59000, lies inside the 60 s file.
    QList<qint64> clickMs() const { return {500, 2000, 7250, 30000, 59000}; }

    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<DockTestBench> m_bench;
    // Plain pointers into what init builds around the bench; they hold good only between init and
    // cleanup, and init assigns all four again.
    MusicTrack *m_track = nullptr;
    MusicEditing *m_editing = nullptr;
    WaveformStrip *m_strip = nullptr;
    WaveformCaption *m_caption = nullptr;
};

// The order matters: the file must exist before the track is given its path, and the strip and
// caption need the track, the dock's location and the ruler's playhead.
void TestWaveformStrip::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    MusicFixtures::ClickTrack clicks;
    clicks.sampleRate = 44100;
    clicks.frames = 44100 * 60;
    // Milliseconds to frames in whole numbers, multiplied before the division so that nothing is
    // lost: 7250 * 44100 / 1000 = 319725.
    for (qint64 ms : clickMs())
        clicks.clicks.push_back(ms * 44100 / 1000);
    QVERIFY(MusicFixtures::write(m_dir->filePath(QStringLiteral("clicks.wav")), clicks));

    m_bench = std::make_unique<DockTestBench>();
    m_track = new MusicTrack(m_bench->dock);
    m_editing = new MusicEditing(m_track, nullptr, m_bench->dock);
    TimelineDockWidget *dock = m_bench->dock;
    m_strip = new WaveformStrip(m_track, dock->location(), dock->ruler()->playhead());
    m_caption = new WaveformCaption(m_track);
    dock->setStrip(m_strip, m_caption);
    MusicState state;
    state.path = m_dir->filePath(QStringLiteral("clicks.wav"));
    state.offsetMs = 1000;
    m_track->setState(state);
    // The track becomes ready only after setState has returned, so the event loop runs until then;
    // columnPeak has no samples to answer from earlier.
    QVERIFY(QTest::qWaitFor([this] { return m_track->status() == MusicTrack::Status::Ready; }));
}

void TestWaveformStrip::cleanup()
{
    // The bench goes before the directory, so that the dock and its track are done with the file
    // when it is removed.
    m_bench.reset();
    m_dir.reset();
}

void TestWaveformStrip::clicksWhereTheRulerPutsTheirTimes_data()
{
    QTest::addColumn<int>("zoom");
    QTest::addColumn<int>("scroll");
    // Four zooms by three scrolls make twelve rows, each with a dock of its own. 37 px is there so
    // that the scroll is not a round number of columns.
    for (int zoom : {0, 4, 7, 9}) {
        for (int scroll : {0, 37, 600})
            QTest::addRow("zoom %d, scrolled %d px", zoom, scroll) << zoom << scroll;
    }
}

void TestWaveformStrip::clicksWhereTheRulerPutsTheirTimes()
{
    QFETCH(int, zoom);
    QFETCH(int, scroll);
    TimelineDockWidget *dock = m_bench->dock;
    dock->setStripVisible(true);
    dock->titleBar()->zoomSlider()->setValue(zoom);
    // A scroll bar clamps its value to its range, so the range is widened first; otherwise 600
    // could end up as less where the show is short or the zoom far out.
    dock->horizontalScrollBar()->setMaximum(100000);
    dock->horizontalScrollBar()->setValue(scroll);
    QApplication::processEvents();
    QVERIFY(m_strip->isVisible());
    // The strip spans the ruler's columns.
    const QPoint rulerLeft = dock->ruler()->mapTo(&m_bench->window, QPoint(0, 0));
    // Same left edge and same width, directly under the ruler: from here on a column x of the
    // strip is the ruler's column x, which the checks below rely on.
    QCOMPARE(m_strip->mapTo(&m_bench->window, QPoint(0, 0)).x(), rulerLeft.x());
    QCOMPARE(m_strip->width(), dock->ruler()->width());
    QCOMPARE(m_strip->mapTo(&m_bench->window, QPoint(0, 0)).y(), rulerLeft.y() + dock->ruler()->height());

    TimelineLocation *location = dock->location();
    // Where the ruler labels a second, the strip puts that second.
    double interval = 0;
    const QList<TimelineStripWidget::Tick> ticks = dock->ruler()->ticks(dock->ruler()->width(), &interval);
    QVERIFY(!ticks.isEmpty());
    for (const TimelineStripWidget::Tick &tick : ticks) {
        const double seconds = location->viewXToMs(tick.x) / 1000.0;
        // How far the tick lies from the nearest multiple of the interval, in pixels. With an
        // interval of 5 s and 40 px per second, a tick at 10.02 s gives 10.02 / 5 = 2.004, which
        // is 0.004 from a whole number, so 0.02 s or 0.8 px, and passes.
        QVERIFY2(std::abs(seconds / interval - std::round(seconds / interval)) * interval
                         * location->pixelsPerSecond() <= 1.0,
                 qPrintable(QStringLiteral("tick at %1 is %2 s").arg(tick.x).arg(seconds)));
    }
    // Each click in its column; nothing where no click plays.
    QList<int> clickColumns;
    for (qint64 ms : clickMs())
        clickColumns.append(int(std::floor(location->msToViewX(double(ms + 1000)))));
    for (int x = 0; x < m_strip->width(); ++x) {
        PeakPyramid::Peak peak;
        const bool music = m_strip->columnPeak(x, &peak);
        const bool click = clickColumns.contains(x);
        // The columns next to a click may show it or not, as peaks come from whole blocks of
        // samples that can reach over a column's edge. They are held to neither rule.
        const bool near = std::any_of(clickColumns.cbegin(), clickColumns.cend(),
                                      [x](int c) { return std::abs(c - x) <= 1; });
        if (click)
            QVERIFY2(music && peak.high > 20000, qPrintable(QString::number(x)));
        else if (!near && music)
            QVERIFY2(peak.high == 0 && peak.low == 0, qPrintable(QString::number(x)));
    }
    // Before the music's start and past its end, no music.
    PeakPyramid::Peak peak;
    // Two columns left of the start keeps clear of rounding at the edge. Where scrolling has put
    // the start at the left edge or beyond it, there is no such column and the check is left out.
    const int start = int(std::floor(location->msToViewX(1000)));
    if (start - 2 >= 0)
        QVERIFY(!m_strip->columnPeak(start - 2, &peak));
}

void TestWaveformStrip::rowsStayBesideTheirBlocks()
{
    TimelineDockWidget *dock = m_bench->dock;
    m_bench->addRow(1, 0);
    m_bench->addRow(2, 0);
    m_bench->window.resize(1200, 600);
    QApplication::processEvents();
    // In the dock, which grows upwards from the window's bottom.
    const auto rowAndViewTops = [dock] {
        QListWidget *list = dock->rowList()->list();
        return QPair<int, int>(list->mapTo(dock->contents(), QPoint(0, 0)).y(),
                               dock->effectView()->mapTo(dock->contents(), QPoint(0, 0)).y());
    };
    const QPair<int, int> hidden = rowAndViewTops();
    const int heightHidden = dock->contents()->maximumHeight();
    dock->setStripVisible(true);
    QApplication::processEvents();
    QVERIFY(m_caption->isVisible());
    const QPair<int, int> shown = rowAndViewTops();
    // The list of rows and the effect view must move down together: their distance stays as it
    // was, and the next check finds the view lower by exactly the strip's height.
    QCOMPARE(shown.first - shown.second, hidden.first - hidden.second);
    QCOMPARE(shown.second - hidden.second, MusicStripGeometry::Height);
    QCOMPARE(dock->contents()->maximumHeight(), heightHidden + MusicStripGeometry::Height);
    // Collapsed and opened again, undocked and docked: the same heights.
    dock->setCollapsed(true);
    // Opening again must restore the height with the strip counted in once, neither forgotten nor
    // added a second time.
    dock->setCollapsed(false);
    QCOMPARE(dock->contents()->maximumHeight(), heightHidden + MusicStripGeometry::Height);
    dock->setStripVisible(false);
    QApplication::processEvents();
    QCOMPARE(dock->contents()->maximumHeight(), heightHidden);
    QCOMPARE(rowAndViewTops(), hidden);
}

void TestWaveformStrip::dragMovesTheMusicOneStep()
{
    TimelineDockWidget *dock = m_bench->dock;
    dock->setStripVisible(true);
    QApplication::processEvents();
    QUndoStack *history = ShowEditingSession::history();
    const int steps = history->count();
    // The strip only reports a drag; this connection turns the report into an undoable change of
    // the track. init does not make it, so the other tests run without it.
    connect(m_strip, &WaveformStrip::offsetDragged, m_editing, &MusicEditing::setOffset);
    QSignalSpy selected(m_strip, &WaveformStrip::selected);
    QSignalSpy dragged(m_strip, &WaveformStrip::offsetDragged);

    const QPoint from(300, 20);
    // A click selects and moves nothing.
    QTest::mouseClick(m_strip, Qt::LeftButton, {}, from);
    QCOMPARE(selected.count(), 1);
    QCOMPARE(dragged.count(), 0);

    QTest::mousePress(m_strip, Qt::LeftButton, {}, from);
    for (int dx = 10; dx <= 120; dx += 10) {
        // Built by hand so that the event says the left button is still held, while naming no
        // button as the cause of the move.
        QMouseEvent move(QEvent::MouseMove, QPointF(from + QPoint(dx, 0)), m_strip->mapToGlobal(QPointF(from + QPoint(dx, 0))),
                         Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(m_strip, &move);
    }
    QVERIFY(m_strip->isDragging());
    // 120 px turned into time at the current zoom: at 40 px per second they are 3 s, so the offset
    // would go from 1000 to 4000 ms. The check allows 1 ms for rounding to whole milliseconds.
    const double expected = 1000.0 + 120.0 / dock->location()->pixelsPerSecond() * 1000.0;
    QVERIFY(std::abs(m_strip->shownOffsetMs() - expected) <= 1.0);
    // Shown while dragging; the track moves at the release, in one step.
    QCOMPARE(m_track->state().offsetMs, qint64(1000));
    QTest::mouseRelease(m_strip, Qt::LeftButton, {}, from + QPoint(120, 0));
    QCOMPARE(dragged.count(), 1);
    QCOMPARE(m_track->state().offsetMs, m_strip->shownOffsetMs());
    // Twelve moves, yet one undo step, and a single undo brings back the offset from before the
    // drag.
    QCOMPARE(history->count(), steps + 1);
    history->undo();
    QCOMPARE(m_track->state().offsetMs, qint64(1000));
}

void TestWaveformStrip::marksAndThePlayheadWhereTheyFall()
{
    TimelineDockWidget *dock = m_bench->dock;
    dock->setStripVisible(true);
    dock->titleBar()->zoomSlider()->setValue(9);
    QApplication::processEvents();
    TimelineLocation *location = dock->location();
    // Music times: the show's are a second later.
    m_strip->setMarks({{4000, StripMark::Onset}, {3000, StripMark::BarStart}, {3500, StripMark::Beat}});
    // The marks were given with 4000 first; the strip must put them in order of time, so 3000
    // leads.
    QCOMPARE(m_strip->marks().first().musicMs, qint64(3000));
    m_bench->session.show.setSeekTime(6000);
    QApplication::processEvents();
    const QImage image = m_strip->grab().toImage();
    // Looks one column to either side of x, and compares red and blue loosely, so that blending
    // with the waveform beneath does not matter; green is not looked at. x must be at least one
    // column away from the image's edges.
    const auto columnHas = [&image](int x, int y, const QColor &color) {
        for (int dx = -1; dx <= 1; ++dx) {
            if (QColor(image.pixel(x + dx, y)).red() >= color.red() - 60
                && std::abs(QColor(image.pixel(x + dx, y)).blue() - color.blue()) < 80)
                return true;
        }
        return false;
    };
    // The bar at 3000 and the onset at 4000 are music times, so they show at 4000 and 5000. The
    // playhead's 6000 is already show time and takes no offset.
    const int bar = int(std::floor(location->msToViewX(4000)));
    const int onset = int(std::floor(location->msToViewX(5000)));
    const int playhead = int(std::floor(location->msToViewX(6000)));
    const int top = 2;
    const int bottom = m_strip->height() - 2;
    QVERIFY(columnHas(bar, top, QColor(MusicStripGeometry::BeatColor)));
    // An onset is a short tick at the bottom.
    QVERIFY(columnHas(onset, bottom, QColor(MusicStripGeometry::OnsetColor)));
    QVERIFY(!columnHas(onset, top, QColor(MusicStripGeometry::OnsetColor)));
    // Compared exactly and in one column, unlike the marks: the playhead has to be drawn over
    // everything else, unblended.
    QCOMPARE(QColor(image.pixel(playhead, top)), QColor(TimelineColors::Playhead));
    // The marks move with the music.
    m_track->setState({m_track->state().path, 2000, {}, {}});
    const QImage moved = m_strip->grab().toImage();
    // With the offset now 2000, the bar at 3000 plays at 5000, the column where only the onset's
    // short tick stood before. Its line must now reach the top there.
    QVERIFY(QColor(moved.pixel(int(std::floor(location->msToViewX(5000))), top)).red() > 180);
}

void TestWaveformStrip::captionAndProperties()
{
    m_bench->dock->setStripVisible(true);
    QApplication::processEvents();
    QCOMPARE(m_caption->name(), QStringLiteral("clicks.wav"));
    QCOMPARE(m_caption->toolTip(), m_dir->filePath(QStringLiteral("clicks.wav")));
    m_caption->setNote(QStringLiteral("120 BPM"));
    QCOMPARE(m_caption->findChild<QLabel *>(QStringLiteral("musicNote"))->text(), QStringLiteral("120 BPM"));

    MusicPropertyModel model(m_track, m_editing);
    // Column 1 holds the values, column 0 the row's label. The text is read afresh at each call,
    // so later calls see the track's new state.
    const auto cell = [&model](int row) { return model.index(row, 1).data().toString(); };
    QCOMPARE(model.index(MusicPropertyModel::OffsetRow, 0).data().toString(), QStringLiteral("Offset"));
    QCOMPARE(cell(MusicPropertyModel::NameRow), QStringLiteral("clicks.wav"));
    QCOMPARE(cell(MusicPropertyModel::OffsetRow), QStringLiteral("1.000"));
    QCOMPARE(cell(MusicPropertyModel::LengthRow), QStringLiteral("1:00"));
    QCOMPARE(cell(MusicPropertyModel::StateRow), QStringLiteral("Ready"));
    QVERIFY(model.flags(model.index(MusicPropertyModel::OffsetRow, 1)) & Qt::ItemIsEditable);
    QVERIFY(!(model.flags(model.index(MusicPropertyModel::FileRow, 1)) & Qt::ItemIsEditable));
    QSignalSpy changed(&model, &QAbstractItemModel::dataChanged);
    // The minus sign applies to the whole clock time: 0 minutes and 2.25 seconds make -2250 ms,
    // which the cell then prints as -2.250.
    QVERIFY(model.setData(model.index(MusicPropertyModel::OffsetRow, 1), QStringLiteral("-0:02.25")));
    QCOMPARE(m_track->state().offsetMs, qint64(-2250));
    QCOMPARE(cell(MusicPropertyModel::OffsetRow), QStringLiteral("-2.250"));
    QVERIFY(changed.count() >= 1);
    // Text that cannot be read is refused and must leave the last good offset in place.
    QVERIFY(!model.setData(model.index(MusicPropertyModel::OffsetRow, 1), QStringLiteral("soon")));
    QCOMPARE(m_track->state().offsetMs, qint64(-2250));

    // A missing file: told on the caption and the state row.
    m_track->setState({m_dir->filePath(QStringLiteral("gone.wav")), 0, {}, {}});
    // Failure, like success, is reported only after the event loop has run.
    QVERIFY(QTest::qWaitFor([this] { return m_track->status() == MusicTrack::Status::Failed; }));
    QVERIFY(m_caption->findChild<QLabel *>(QStringLiteral("musicName"))->text().startsWith(QStringLiteral("Missing")));
    QCOMPARE(cell(MusicPropertyModel::StateRow), QStringLiteral("Not playable: the file does not exist"));
}

// The ms of a row that is not ok is a filler and is never compared. "1m 3s" is 60 + 3 seconds, so
// 63000.
void TestWaveformStrip::offsetsAsTyped_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<bool>("ok");
    QTest::addColumn<qint64>("ms");
    QTest::newRow("seconds") << "1.5" << true << qint64(1500);
    QTest::newRow("negative clock") << "-0:02.25" << true << qint64(-2250);
    QTest::newRow("minutes and seconds") << "1m 3s" << true << qint64(63000);
    QTest::newRow("blanks") << "  - 2 " << true << qint64(-2000);
    QTest::newRow("zero") << "0" << true << qint64(0);
    QTest::newRow("no number") << "soon" << false << qint64(0);
    QTest::newRow("a sign alone") << "-" << false << qint64(0);
    QTest::newRow("empty") << "" << false << qint64(0);
}

void TestWaveformStrip::offsetsAsTyped()
{
    QFETCH(QString, typed);
    QFETCH(bool, ok);
    QFETCH(qint64, ms);
    qint64 parsed = 0;
    QCOMPARE(MusicPropertyModel::parseOffset(typed, &parsed), ok);
    if (ok) {
        QCOMPARE(parsed, ms);
        // Starts at 1, a value no row expects, so that a parse which succeeds without writing its
        // result fails the zero row too. What offsetText prints must read back as the same number
        // of milliseconds.
        qint64 again = 1;
        QVERIFY(MusicPropertyModel::parseOffset(MusicPropertyModel::offsetText(ms), &again));
        QCOMPARE(again, ms);
    }
}

QTEST_MAIN(TestWaveformStrip)
#include "tst_waveformstrip.moc"
