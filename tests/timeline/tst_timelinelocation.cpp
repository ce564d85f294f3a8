/*
 * Checks the arithmetic that ties x positions to frames, milliseconds and seconds, and y positions
 * to rows, and the scroll ranges and playhead moves built on it. TimelineTestBench supplies the
 * location together with the slider, zoom buttons and scroll bars that steer it. Tests set zoom,
 * frame rate, show length and scroll values first, because each conversion depends on them, and
 * then compare exact numbers.
 */
#include "TimelineTestBench.h"

#include "timeline/TimelineConstants.h"

#include <QSignalSpy>
#include <QtTest>

class TestTimelineLocation : public QObject
{
    Q_OBJECT

private slots:
    void conversions_data();
    void conversions();
    void rowsFromY_data();
    void rowsFromY();
    void scrolledView();
    void emptyShowKeepsATail();
    void zoomButtonsStopAtTheEnds();
    void frameRateIsTheShowsNow();
    void playheadClampsAndScrollsHome();
    void onePlayheadPerProcess();
};

void TestTimelineLocation::conversions_data()
{
    // The types in the rows must match these exactly, hence 40u and qint64(0).
    QTest::addColumn<int>("zoomIndex");
    QTest::addColumn<uint>("rate");
    QTest::addColumn<double>("x");
    QTest::addColumn<int>("frame");
    QTest::addColumn<qint64>("ms");
    QTest::addColumn<double>("pixelsPerSecond");

    // Time 0 is at x 10 and results snap to the nearest whole second. A second is 2 * zoom * rate
    // px wide: 0.3 * 40 * 2 = 24 at index 9, 0.01 * 40 * 2 = 0.8 at index 0. So x 70.8 is 60.8 / 8
    // = 7.6 s, which becomes 8 s or frame 320.
    QTest::newRow("margin is time 0") << 7 << 40u << 10.0 << 0 << qint64(0) << 8.0;
    QTest::newRow("4 px rounds up to a second") << 7 << 40u << 14.0 << 40 << qint64(1000) << 8.0;
    QTest::newRow("3 px rounds down") << 7 << 40u << 13.0 << 0 << qint64(0) << 8.0;
    QTest::newRow("left of the margin") << 7 << 40u << 2.0 << 0 << qint64(0) << 8.0;
    QTest::newRow("7.6 s lands on 8 s") << 7 << 40u << 70.8 << 320 << qint64(8000) << 8.0;
    QTest::newRow("zoom 0.01") << 0 << 40u << 18.0 << 400 << qint64(10000) << 0.8;
    QTest::newRow("zoom 0.3") << 9 << 40u << 34.0 << 40 << qint64(1000) << 24.0;
    QTest::newRow("25 fps") << 7 << 25u << 20.0 << 50 << qint64(2000) << 5.0;
}

void TestTimelineLocation::conversions()
{
    QFETCH(int, zoomIndex);
    QFETCH(uint, rate);
    QFETCH(double, x);
    QFETCH(int, frame);
    QFETCH(qint64, ms);
    QFETCH(double, pixelsPerSecond);

    TimelineTestBench t;
    QVERIFY(t.session.show.setFrameRate(rate));
    t.slider->setValue(zoomIndex);
    QCOMPARE(t.location->pixelsPerSecond(), pixelsPerSecond);
    QCOMPARE(t.location->xToFrame(x), frame);
    QCOMPARE(t.location->xToMs(x), ms);
    // Back: the frame's x is where the second starts.
    QCOMPARE(t.location->xToFrame(double(t.location->frameToX(quint64(frame)))), frame);
    // A new effect lasts 15 s whatever the rate: 600 frames at 40 per second, 375 at 25.
    QCOMPARE(t.location->defaultEffectFrames(), quint64(rate * 15));
}

void TestTimelineLocation::rowsFromY_data()
{
    QTest::addColumn<double>("y");
    QTest::addColumn<int>("row");
    // Rows are 25 px high and start at y 3, so 27 is still row 0 (24 / 25) and 28 is row 1;
    // anything above the first row counts as row 0.
    QTest::newRow("above the first row") << 0.0 << 0;
    QTest::newRow("top of row 0") << 3.0 << 0;
    QTest::newRow("bottom of row 0") << 27.0 << 0;
    QTest::newRow("top of row 1") << 28.0 << 1;
    QTest::newRow("row 300") << 3.0 + 300 * 25 << 300;
}

void TestTimelineLocation::rowsFromY()
{
    QFETCH(double, y);
    QFETCH(int, row);
    TimelineTestBench t;
    QCOMPARE(t.location->yToRow(y), row);
    QCOMPARE(t.location->yToRow(double(t.location->rowToY(row))), row);
}

void TestTimelineLocation::scrolledView()
{
    TimelineTestBench t;
    t.session.show.setSeekTime(0);
    // Gives the bar its range first; before that, setValue would cut the scroll value down.
    t.location->handleShowChanged(600000);
    t.bar->setValue(80); // 10 s at 8 px per second
    TimelineView v = t.location->currentView();
    QCOMPARE(v.firstFrame, 400);
    QCOMPARE(v.firstSecond, 10.0);
    // The margin stays in place while the time scrolls, so x 10 now means 10 s.
    QCOMPARE(t.location->xToMs(10), qint64(10000));
    QCOMPARE(t.location->frameToX(400), qint64(10));

    t.rowBar->setValue(60); // 2.4 rows down
    v = t.location->currentView();
    QCOMPARE(v.firstRow, 2);
    // 60 px are two rows and 10 px, so row 2 begins 10 px above its usual place: 3 - 10 = -7.
    QCOMPARE(v.rowOffset, -10.0);
    QCOMPARE(t.location->rowToY(2), qint64(-7));
    QCOMPARE(t.location->yToRow(t.location->rowToY(5)), 5);
}

void TestTimelineLocation::emptyShowKeepsATail()
{
    TimelineTestBench t;
    t.location->handleShowChanged(0);
    QCOMPARE(t.bar->minimum(), 0);
    // With no length to subtract the view from, the range stays at the tail of 200 px instead of
    // going negative.
    QCOMPARE(t.bar->maximum(), 200);
    // 600 s at 8 px per second: 4800 px, less the view, plus the tail.
    t.location->handleShowChanged(600000);
    QCOMPARE(t.bar->maximum(), 4800 - t.widget->width() + 200);
    QCOMPARE(t.bar->pageStep(), t.widget->width());
    QCOMPARE(t.bar->singleStep(), 8);
}

void TestTimelineLocation::zoomButtonsStopAtTheEnds()
{
    TimelineTestBench t;
    QSignalSpy zoomed(t.location, &TimelineLocation::signalZoomValueChanged);
    t.slider->setValue(9);
    // Forgets the signal from setValue, so that the count covers the click alone.
    zoomed.clear();
    t.zoomIn->click();
    QCOMPARE(t.slider->value(), 9);
    QCOMPARE(zoomed.count(), 0);
    t.slider->setValue(0);
    zoomed.clear();
    t.zoomOut->click();
    QCOMPARE(t.slider->value(), 0);
    QCOMPARE(zoomed.count(), 0);
    t.zoomIn->click();
    QCOMPARE(t.location->zoom(), 0.012);
    QCOMPARE(zoomed.count(), 1);
}

void TestTimelineLocation::frameRateIsTheShowsNow()
{
    // A show opened with another rate is measured in its own frames at once.
    TimelineTestBench t;
    QCOMPARE(t.location->xToFrame(18), 40);
    QVERIFY(t.session.show.setFrameRate(25));
    QCOMPARE(t.location->getFrameRate(), 25.0);
    QCOMPARE(t.location->pixelsPerSecond(), 5.0);
    // 10 px past the margin at 5 px per second are 2 s, or 50 frames.
    QCOMPARE(t.location->xToFrame(20), 50);
    QCOMPARE(t.location->xToMs(20), qint64(2000));
}

void TestTimelineLocation::playheadClampsAndScrollsHome()
{
    TimelineTestBench t;
    // The bench already made the playhead, so null arguments simply fetch it.
    Playhead *playhead = Playhead::instance(nullptr, nullptr);
    QSignalSpy moved(playhead, &Playhead::playheadMoved);
    t.location->handleShowChanged(600000);

    t.bar->setValue(400);
    playhead->handleTimeChanged(90000);
    playhead->handleTimeChanged(90000);
    // The second call brought the same time and therefore no signal.
    QCOMPARE(moved.count(), 1);
    QCOMPARE(t.bar->value(), 400);

    playhead->handleTimeChanged(500);
    QCOMPARE(playhead->currentTime(), qint64(500));
    // A time near the start scrolls the view home, while 90 s left it at 400.
    QCOMPARE(t.bar->value(), 0);

    t.bar->setValue(400);
    playhead->handleTimeChanged(-5);
    QCOMPARE(playhead->currentTime(), qint64(0));
    QCOMPARE(t.bar->value(), 0);
    // One signal each for 90000, 500 and the -5 that became 0.
    QCOMPARE(moved.count(), 3);
}

void TestTimelineLocation::onePlayheadPerProcess()
{
    TimelineTestBench t;
    Playhead *first = Playhead::instance(nullptr, nullptr);
    QCOMPARE(first->parent(), t.widget);
    QObject other;
    QCOMPARE(Playhead::instance(t.location, &other), first);
    // Later calls ignore their arguments. Had the playhead passed to other, it would be deleted
    // with it at the end of this test.
    QCOMPARE(first->parent(), t.widget);
}

QTEST_MAIN(TestTimelineLocation)
#include "tst_timelinelocation.moc"
