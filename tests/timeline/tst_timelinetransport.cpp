/*
 * Checks how times are shown, typed and clicked around the timeline's dock: the ruler's ticks and
 * clicks, the time fields of the title bar, the play, jump and loop controls, and docking. Most
 * tests build a DockTestBench and act on one widget, then read the result at the other end, such
 * as the show's current time after a click on the ruler. Signal spies are set up before the action
 * they count. The restart and Escape tests need no dock and use a lone widget instead.
 */
#include "DockTestBench.h"

#include "timeline/TimeEdit.h"
#include "timeline/TimelineControls.h"

#include <QCheckBox>
#include <QScrollBar>
#include <QSignalSpy>
#include <QSlider>
#include <QToolButton>
#include <QtTest>

// Qt Test runs the private slots as test functions and calls a slot ending in _data first, to fill
// the table for the test of the same name, which then runs once per row.
class TestTimelineTransport : public QObject
{
    Q_OBJECT

private slots:
    void timeText_data();
    void timeText();
    void rulerTicks_data();
    void rulerTicks();
    void rulerClicksSeek();
    void endTimeEnablesTheTransport();
    void longTimesShowWhole_data();
    void longTimesShowWhole();
    void restartWithAndWithoutLoop();
    void jumpsCarryTheControlKey();
    void timeEntry_data();
    void timeEntry();
    void escapeRestoresTheText();
    void undockTwiceDocksAgain();
};

void TestTimelineTransport::timeText_data()
{
    QTest::addColumn<qlonglong>("ms");
    QTest::addColumn<QString>("text");
    QTest::newRow("0") << 0ll << "00:00:00";
    QTest::newRow("1h2m5s") << (3600ll + 120 + 5) * 1000 << "01:02:05";
    // Hours run on past a full day instead of wrapping round to 01:00:00.
    QTest::newRow("25 h") << 25ll * 3600 * 1000 << "25:00:00";
    // 65999 ms is 65 s and 999 ms; the rest is dropped, not rounded up to 00:01:06.
    QTest::newRow("fractions are cut") << 65999ll << "00:01:05";
}

void TestTimelineTransport::timeText()
{
    QFETCH(qlonglong, ms);
    QFETCH(QString, text);
    QCOMPARE(TimelineTitleWidget::timeText(ms), text);
}

void TestTimelineTransport::rulerTicks_data()
{
    QTest::addColumn<int>("zoomIndex");
    QTest::addColumn<double>("interval");
    QTest::addColumn<int>("step");
    QTest::addColumn<QStringList>("labels");
    QTest::newRow("zoom 0.1") << 7 << 15.0 << 120
                              << QStringList({"0:00", "0:15", "0:30", "0:45", "1:00", "1:15", "1:30"});
    QTest::newRow("zoom 0.01") << 0 << 90.0 << 72
                               << QStringList({"0:00", "1:30", "3:00", "4:30", "6:00", "7:30",
                                               "9:00", "10:30", "12:00", "13:30", "15:00"});
    QTest::newRow("zoom 0.3") << 9 << 5.0 << 120
                              << QStringList({"0:00", "0:05", "0:10", "0:15", "0:20", "0:25", "0:30"});
}

void TestTimelineTransport::rulerTicks()
{
    QFETCH(int, zoomIndex);
    QFETCH(double, interval);
    QFETCH(int, step);
    QFETCH(QStringList, labels);
    DockTestBench t;
    t.dock->titleBar()->zoomSlider()->setValue(zoomIndex);
    double e = 0;
    int s = 0;
    // The ticks are returned, while the interval in seconds and the step in pixels come back
    // through the two pointers.
    const QList<TimelineStripWidget::Tick> ticks = t.dock->ruler()->ticks(800, &e, &s);
    QCOMPARE(e, interval);
    QCOMPARE(s, step);
    QStringList texts;
    for (const auto &tick : ticks)
        texts << tick.label;
    QCOMPARE(texts, labels);
    QCOMPARE(ticks.first().x, 10);
}

void TestTimelineTransport::rulerClicksSeek()
{
    DockTestBench t;
    t.addRow(1, 0);
    // The effect lasts 600 s, so the clicked times of 20 s and 30 s lie well within it.
    t.place(0, 0, 600000);
    TimelineStripWidget *ruler = t.dock->ruler();
    QSignalSpy seeks(ruler, &TimelineStripWidget::currentTimeChanged);
    // 8 px per second: 20 s is 160 px right of the margin.
    QTest::mouseClick(ruler, Qt::LeftButton, Qt::NoModifier, QPoint(170, 12));
    // One click has to reach the show, the ruler's playhead and the title bar's time field alike.
    QCOMPARE(t.session.show.currentTime(), qint64(20000));
    QCOMPARE(ruler->playhead()->currentTime(), qint64(20000));
    QCOMPARE(t.dock->titleBar()->timeEdit()->text(), QStringLiteral("00:00:20"));
    // Left of the margin: time 0.
    QTest::mouseClick(ruler, Qt::LeftButton, Qt::NoModifier, QPoint(3, 12));
    // At x 3 the plain sum would give (3 - 10) / 8, about -0.9 s; the seek is held at 0 instead.
    QCOMPARE(t.session.show.currentTime(), qint64(0));
    // Another button does not move the playhead, but its release seeks.
    seeks.clear();
    QTest::mousePress(ruler, Qt::RightButton, Qt::NoModifier, QPoint(250, 12));
    QCOMPARE(seeks.count(), 0);
    QTest::mouseRelease(ruler, Qt::RightButton, Qt::NoModifier, QPoint(250, 12));
    QCOMPARE(seeks.count(), 1);
    // The release at x 250 seeks to (250 - 10) / 8 = 30 s.
    QCOMPARE(t.session.show.currentTime(), qint64(30000));
}

// The end time switches the buttons: they start disabled, an end time above 0 enables play, and
// going back to 0 disables it again. 3723000 ms is 3600 + 120 + 3 seconds.
void TestTimelineTransport::endTimeEnablesTheTransport()
{
    DockTestBench t;
    TimelineTitleWidget *title = t.dock->titleBar();
    for (QToolButton *b : title->controls()->buttons())
        QVERIFY(!b->isEnabled());
    title->handleEndTimeChanged(3723000);
    QCOMPARE(title->endTimeEdit()->text(), QStringLiteral("01:02:03"));
    QVERIFY(title->controls()->button("playButton")->isEnabled());
    title->handleEndTimeChanged(0);
    QCOMPARE(title->endTimeEdit()->text(), QStringLiteral("00:00:00"));
    QVERIFY(!title->controls()->button("playButton")->isEnabled());
}

// Every time a show can hold shows whole in both fields, 100 hours and more
// too, and fits the field.
void TestTimelineTransport::longTimesShowWhole_data()
{
    QTest::addColumn<qlonglong>("ms");
    QTest::addColumn<QString>("text");
    QTest::newRow("99 h") << 99ll * 3600 * 1000 << "99:00:00";
    QTest::newRow("101 h") << 101ll * 3600 * 1000 << "101:00:00";
    // The largest value of an unsigned 32-bit number: 4294967 whole seconds, or 1193 h, 2 min and
    // 47 s.
    QTest::newRow("longest end time") << 4294967295ll << "1193:02:47";
}

void TestTimelineTransport::longTimesShowWhole()
{
    QFETCH(qlonglong, ms);
    QFETCH(QString, text);
    DockTestBench t;
    TimelineTitleWidget *title = t.dock->titleBar();
    // The cast loses nothing, since the largest row just fits 32 unsigned bits.
    title->handleEndTimeChanged(uint(ms));
    title->setDisplay(ms);
    for (TimeEdit *field : {title->endTimeEdit(), title->timeEdit()}) {
        QCOMPARE(field->displayText(), text);
        QVERIFY(field->fontMetrics().horizontalAdvance(text) < field->maximumWidth());
    }
}

void TestTimelineTransport::restartWithAndWithoutLoop()
{
    TimelineControls controls;
    // A disabled button ignores click(), so without this the controls would never start playing.
    controls.setControlsButtonsEnabled(true);
    QSignalSpy paused(&controls, &TimelineControls::pause);
    QSignalSpy seek(&controls, &TimelineControls::currentTimeChanged);
    controls.button("playButton")->click();
    QVERIFY(controls.isPlaying());
    QCOMPARE(controls.button("playButton")->toolTip(), QStringLiteral("Pause"));
    // Looping has not been set yet, so this also pins the default: restart seeks once and playing
    // goes on.
    controls.restart();
    QCOMPARE(seek.count(), 1);
    QCOMPARE(paused.count(), 0);
    controls.setLoop(false);
    // With looping off, restart pauses and puts the play button back to its unpressed state and
    // tooltip.
    controls.restart();
    QCOMPARE(paused.count(), 1);
    QVERIFY(!controls.button("playButton")->isChecked());
    QCOMPARE(controls.button("playButton")->toolTip(), QStringLiteral("Play"));
}

void TestTimelineTransport::jumpsCarryTheControlKey()
{
    DockTestBench t;
    TimelineControls *controls = t.dock->titleBar()->controls();
    // The buttons depend on an end time, and this bench has been given none, so they are enabled
    // directly.
    controls->setControlsButtonsEnabled(true);
    QSignalSpy forward(controls, &TimelineControls::signalForwardButtonPressed);
    QSignalSpy rewind(controls, &TimelineControls::signalRewindButtonPressed);
    QTest::mouseClick(controls->button("forwardButton"), Qt::LeftButton, Qt::ControlModifier);
    QTest::mouseClick(controls->button("forwardButton"), Qt::LeftButton);
    QTest::mouseClick(controls->button("rewindButton"), Qt::LeftButton, Qt::ControlModifier);
    QTest::mouseClick(controls->button("rewindButton"), Qt::LeftButton);
    QCOMPARE(forward.count(), 2);
    // The signal's first argument tells whether Control was held during the click, in the order of
    // the clicks above.
    QCOMPARE(forward.at(0).at(0).toBool(), true);
    QCOMPARE(forward.at(1).at(0).toBool(), false);
    QCOMPARE(rewind.at(0).at(0).toBool(), true);
    QCOMPARE(rewind.at(1).at(0).toBool(), false);
    QVERIFY(controls->button("rewindButton")->toolTip().startsWith(
        QStringLiteral("Jump back 10 seconds\n")));
}

void TestTimelineTransport::timeEntry_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<qlonglong>("seek");
    QTest::newRow("00:01:05") << "00:01:05" << 65000ll;
    // A fraction of a second, not hundredths.
    QTest::newRow("0:1:5.5") << "0:1:5.5" << 65500ll;
    QTest::newRow("units") << "1m 5s" << 65000ll;
    // A seek of -1 marks text that must be refused; timeEntry() branches on the sign.
    QTest::newRow("not a time") << "abc" << -1ll;
    // Longer than any show holds: the seek is held at the longest time.
    QTest::newRow("far beyond any show") << "99999999999999999999999h" << 2147483647ll;
}

void TestTimelineTransport::timeEntry()
{
    QFETCH(QString, text);
    QFETCH(qlonglong, seek);
    DockTestBench t;
    TimelineTitleWidget *title = t.dock->titleBar();
    TimeEdit *edit = title->timeEdit();
    // Gives the field a known text, 00:00:42, which a refused entry must bring back.
    title->setDisplay(42000);
    QSignalSpy seeks(title, &TimelineTitleWidget::currentTimeChanged);
    edit->setFocus();
    QCoreApplication::processEvents();
    // Typed past the mask, as a caller that lifts it would.
    edit->setInputMask(QString());
    edit->setText(text);
    // The expected message has to be announced before the entry is parsed; Qt Test also fails the
    // test if it never comes.
    if (seek < 0)
        QTest::ignoreMessage(QtDebugMsg,
                             QRegularExpression("^Failed to parse simplified time string:"));
    title->updateTimeOnEnterKey();
    if (seek < 0) {
        QCOMPARE(seeks.count(), 0);
        QCOMPARE(edit->text(), QStringLiteral("00:00:42"));
    } else {
        QCOMPARE(seeks.count(), 1);
        QCOMPARE(seeks.at(0).at(0).toLongLong(), seek);
        // A time past the show's end is checked by the signal alone, not against the show's
        // current time.
        if (seek <= t.session.show.getEndTime())
            QCOMPARE(t.session.show.currentTime(), qint64(seek));
    }
}

void TestTimelineTransport::escapeRestoresTheText()
{
    TimeEdit edit;
    edit.setText(QStringLiteral("1:00"));
    edit.show();
    QVERIFY(QTest::qWaitForWindowExposed(&edit));
    edit.activateWindow();
    edit.setFocus();
    // The focus event is sent by hand, so the field gets one while it holds 1:00 even if the
    // window system grants no focus. Escape must then undo the later change to 2:00.
    QFocusEvent in(QEvent::FocusIn);
    QCoreApplication::sendEvent(&edit, &in);
    edit.setText(QStringLiteral("2:00"));
    QTest::keyClick(&edit, Qt::Key_Escape);
    QCOMPARE(edit.text(), QStringLiteral("1:00"));
}

// The same call toggles both ways, and the tooltip names what the next press will do, not the
// present state.
void TestTimelineTransport::undockTwiceDocksAgain()
{
    DockTestBench t;
    TimelineTitleWidget *title = t.dock->titleBar();
    title->unDockTimelineDockWidget();
    QVERIFY(t.dock->isFloating());
    QCOMPARE(title->undockButton()->toolTip(), QStringLiteral("Dock timeline"));
    title->unDockTimelineDockWidget();
    QVERIFY(!t.dock->isFloating());
    QCOMPARE(title->undockButton()->toolTip(), QStringLiteral("Undock timeline"));
}

QTEST_MAIN(TestTimelineTransport)
#include "tst_timelinetransport.moc"
