/*
 * Checks how typed durations are read into seconds, how seconds are written back as text and how
 * they are kept within bounds. Most tests are tables: a _data slot fills the rows, and the slot of
 * the same name runs once for each of them. Reading has two results, the value and the ok flag,
 * and the tests check both, because 0 is a valid time as well as the value of a refused text. The
 * last test joins writing and reading.
 */
#include "panels/DurationText.h"

#include "GrowthCheck.h"

#include <QtTest>

#include <limits>

// Qt Test pairs the slots by name, so a test and its _data slot have to be renamed together.
class TestDurationText : public QObject
{
    Q_OBJECT

private slots:
    void parse_data();
    void parse();
    void unreadableTextIsRefused_data();
    void unreadableTextIsRefused();
    void longTextsAreReadInLinearTime_data();
    void longTextsAreReadInLinearTime();
    void format_data();
    void format();
    void boundedSeconds_data();
    void boundedSeconds();
    void roundTrip();
};

void TestDurationText::parse_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<double>("seconds");
    // Nothing typed is a valid time of 0, not an error.
    QTest::newRow("empty") << "" << 0.0;
    QTest::newRow("blanks") << "   " << 0.0;
    QTest::newRow("90") << "90" << 90.0;
    QTest::newRow("1:30") << "1:30" << 90.0;
    QTest::newRow("1:") << "1:" << 60.0;
    QTest::newRow(":30") << ":30" << 30.0;
    QTest::newRow("1:30:00") << "1:30:00" << 5400.0;
    // The fields count from the right: seconds, minutes, hours, days. This one is 86400 + 7200 +
    // 180 + 4 = 93784 seconds.
    QTest::newRow("1:2:3:4") << "1:2:3:4" << 86400.0 + 2 * 3600 + 3 * 60 + 4;
    // A fraction is a fraction of a second, not a count of hundredths.
    QTest::newRow("5.5") << "5.5" << 5.5;
    QTest::newRow("0:1:5.5") << "0:1:5.5" << 65.5;
    QTest::newRow("0:05.50") << "0:05.50" << 5.5;
    QTest::newRow("1:05.50") << "1:05.50" << 65.5;
    // The value fits 1.2 minutes, which is 72 seconds, plus .3 of a second.
    QTest::newRow("1.2.3") << "1.2.3" << 72.3;
    // A comma is accepted in a plain number, while "1,5h" with a unit is refused further down.
    QTest::newRow("comma fraction") << "1,5" << 1.5;
    QTest::newRow("1h30m") << "1h30m" << 5400.0;
    QTest::newRow("1 h 30 m") << "1 h 30 m" << 5400.0;
    QTest::newRow("1h 30m 15s") << "1h 30m 15s" << 5415.0;
    QTest::newRow("1.5d") << "1.5d" << 1.5 * 86400;
    QTest::newRow("2day") << "2day" << 2.0 * 86400;
    QTest::newRow("3 D") << "3 D" << 3.0 * 86400;
    QTest::newRow("10 SEC") << "10 SEC" << 10.0;
    QTest::newRow("10secs") << "10secs" << 10.0;
    QTest::newRow("10seconds") << "10seconds" << 10.0;
    QTest::newRow("5min") << "5min" << 300.0;
    // The plural unit words are unit words too.
    QTest::newRow("2days") << "2days" << 2.0 * 86400;
    QTest::newRow("2 days") << "2 days" << 2.0 * 86400;
    QTest::newRow("2hours") << "2hours" << 7200.0;
    QTest::newRow("5mins") << "5mins" << 300.0;
}

void TestDurationText::parse()
{
    QFETCH(QString, text);
    QFETCH(double, seconds);
    // Starts with the opposite of the expected flag, so a parser that never sets it fails.
    bool ok = false;
    // QCOMPARE allows doubles a tiny relative difference, so sums with fractions need not match to
    // the last bit.
    QCOMPARE(parseTime(text, &ok), seconds);
    QVERIFY(ok);
}

void TestDurationText::unreadableTextIsRefused_data()
{
    QTest::addColumn<QString>("text");
    // Tells whether the refusal also writes a debug message; a unit without a number and a value
    // too large are refused without one.
    QTest::addColumn<bool>("logged");
    QTest::newRow("h") << "h" << false;
    QTest::newRow("s") << "s" << false;
    QTest::newRow("1,5 h") << "1,5h" << true;
    QTest::newRow("abc") << "abc" << true;
    QTest::newRow("-5") << "-5" << true;
    QTest::newRow("5m30") << "5m30" << true;
    QTest::newRow("1:30s") << "1:30s" << true;
    // Read, but no double holds it.
    QTest::newRow("more days than a double holds")
            << QStringLiteral("1") + QString(308, QLatin1Char('0')) + QStringLiteral("d") << false;
    // The two rows overflow at different steps. A 1 with 308 zeros still fits a double, whose
    // limit is about 1.8e308, and leaves the range when multiplied by 86400; a 1 with 400 zeros
    // never fits.
    QTest::newRow("more seconds than a double holds") << QStringLiteral("1") + QString(400, QLatin1Char('0')) << false;
}

void TestDurationText::unreadableTextIsRefused()
{
    QFETCH(QString, text);
    QFETCH(bool, logged);
    // Must be set up before the call. It also makes the message compulsory: the test fails if it
    // does not come.
    if (logged)
        QTest::ignoreMessage(QtDebugMsg, QRegularExpression(
                                             "^Failed to parse simplified time string: .* originally: "));
    bool ok = true;
    QCOMPARE(parseTime(text, &ok), 0.0);
    QVERIFY(!ok);
}

// A pasted text of many digits must not freeze the window: each form is
// tried once over the text, never split every possible way.
void TestDurationText::longTextsAreReadInLinearTime_data()
{
    // The tail follows a long run of zeros, which leave the value unchanged: "5h" is 18000 seconds
    // after any number of them.
    QTest::addColumn<QString>("tail");
    QTest::addColumn<bool>("readable");
    QTest::addColumn<double>("seconds");
    QTest::newRow("clock") << "1" << true << 1.0;
    QTest::newRow("clock with minutes") << ":30" << true << 30.0;
    QTest::newRow("unit") << "5s" << true << 5.0;
    QTest::newRow("units") << "5h" << true << 18000.0;
    // The last character spoils the text only after the whole run has been read, where a pattern
    // that tries other splits would take longest.
    QTest::newRow("neither") << "1x" << false << 0.0;
}

void TestDurationText::longTextsAreReadInLinearTime()
{
    QFETCH(QString, tail);
    QFETCH(bool, readable);
    QFETCH(double, seconds);
    double read = -1;
    bool ok = !readable;
    const auto parseDigits = [&](int digits) {
        // Built outside the timed part, so that only the parsing is measured.
        const QString text = QString(digits, QLatin1Char('0')) + tail;
        if (!readable)
            QTest::ignoreMessage(QtDebugMsg, QRegularExpression("^Failed to parse simplified time string: "));
        // Set back before each run; otherwise the flag of an earlier run could hide that this one
        // left it unset.
        ok = !readable;
        return Growth::timeNs([&] { read = parseTime(text, &ok); });
    };
    const Growth::Times growth = Growth::measure(50000, 16, parseDigits);
    QCOMPARE(read, seconds);
    QCOMPARE(ok, readable);
    LW_VERIFY_LINEAR_GROWTH(growth);
}

void TestDurationText::format_data()
{
    QTest::addColumn<float>("seconds");
    QTest::addColumn<QString>("text");
    QTest::newRow("0") << 0.0f << "0:00";
    QTest::newRow("5.5") << 5.5f << "0:05.50";
    QTest::newRow("65") << 65.0f << "1:05";
    QTest::newRow("3600") << 3600.0f << "1:00:00";
    QTest::newRow("3661.5") << 3661.5f << "1:01:01.50";
    QTest::newRow("one day") << 86400.0f << "1:00:00:00";
    QTest::newRow("a day and 3661 s") << 86400.0f + 3661.0f << "1:01:01:01";
    // Hundredths are cut, not rounded; rounding would carry this over to a full minute.
    QTest::newRow("59.999 is cut") << 59.999f << "0:59.99";
    // The fraction appears because the value is not whole, even though its hundredths are cut to
    // 00.
    QTest::newRow("5 ms") << 0.005f << "0:00.00";
    // The nearest float lies just below 1.3, so the cut gives 29 hundredths. The next row loses a
    // hundredth in the same way.
    QTest::newRow("1.3 in single precision") << 1.3f << "0:01.29";
    QTest::newRow("1010 ms") << 1010.0f / 1000.0f << "0:01.00";
    QTest::newRow("15 s ticks") << 15.0f << "0:15";
    // The text stands for 4294967.5 seconds. Floats of this size are half a second apart, so the
    // fraction shows that step.
    QTest::newRow("the longest typed time") << float(LongestTypedSeconds) << "49:17:02:47.50";
    // Never a duration, but never a text of undefined conversions either.
    QTest::newRow("below 0") << -5.5f << "0:00";
    QTest::newRow("not a number") << std::numeric_limits<float>::quiet_NaN() << "0:00";
    // 16777216 seconds are 194 days, 4 hours, 20 minutes and 16 seconds. Larger values, infinity
    // included, stay at this text.
    QTest::newRow("2^24 s") << 16777216.0f << "194:04:20:16";
    QTest::newRow("beyond 2^24 s") << 8.64e24f << "194:04:20:16";
    QTest::newRow("infinite") << std::numeric_limits<float>::infinity() << "194:04:20:16";
}

void TestDurationText::format()
{
    QFETCH(float, seconds);
    QFETCH(QString, text);
    QCOMPARE(formatTime(seconds), text);
}

void TestDurationText::boundedSeconds_data()
{
    QTest::addColumn<double>("seconds");
    QTest::addColumn<double>("bounded");
    QTest::newRow("a time") << 2.5 << 2.5;
    QTest::newRow("0") << 0.0 << 0.0;
    QTest::newRow("below 0") << -1.0 << 0.0;
    // Not a number goes to the lower bound, unlike infinity, which goes to the upper one.
    QTest::newRow("not a number") << std::numeric_limits<double>::quiet_NaN() << 0.0;
    QTest::newRow("the longest") << LongestTypedSeconds << LongestTypedSeconds;
    QTest::newRow("20 digits of days") << 8.64e24 << LongestTypedSeconds;
    QTest::newRow("infinite") << std::numeric_limits<double>::infinity() << LongestTypedSeconds;
}

void TestDurationText::boundedSeconds()
{
    QFETCH(double, seconds);
    QFETCH(double, bounded);
    // The leading :: is needed: inside the class the plain name means this test slot and not the
    // function under test.
    QCOMPARE(::boundedSeconds(seconds), bounded);
}

void TestDurationText::roundTrip()
{
    // These values are whole or end in .5, so cutting to hundredths loses nothing. 1.3 would not
    // do, as it is written as 1.29.
    for (float s : {0.0f, 5.5f, 65.0f, 3661.5f, 90061.0f}) {
        bool ok = false;
        QCOMPARE(float(parseTime(formatTime(s), &ok)), s);
        QVERIFY(ok);
    }
}

QTEST_MAIN(TestDurationText)
#include "tst_durationtext.moc"
