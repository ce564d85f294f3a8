#include <QtTest>

#include "show/effects/RandomColorTiming.h"
#include "show/effects/WhiteSetting.h"

class tst_SolidColorEffects : public QObject
{
    Q_OBJECT
private slots:
    void whiteLevels_data();
    void whiteLevels();
    void randomTiming_data();
    void randomTiming();
    void randomTimingRefusesEmptySequences_data();
    void randomTimingRefusesEmptySequences();
    void randomHues();
};

void tst_SolidColorEffects::whiteLevels_data()
{
    QTest::addColumn<uint>("temperature");
    QTest::addColumn<uint>("intensity");
    QTest::addColumn<uint>("inputType");
    QTest::addColumn<uint>("warm");
    QTest::addColumn<uint>("cool");
    QTest::addColumn<QColor>("expected");
    QTest::newRow("defaults") << 255u << 50u << 0u << 127u << 127u << QColor(127, 127, 127);
    QTest::newRow("balance 0") << 0u << 100u << 0u << 127u << 127u << QColor(0, 255, 0);
    QTest::newRow("balance 510") << 510u << 100u << 0u << 127u << 127u << QColor(255, 0, 255);
    QTest::newRow("balance 600") << 600u << 100u << 0u << 127u << 127u << QColor(255, 255, 255);
    QTest::newRow("levels") << 0u << 7u << 1u << 200u << 10u << QColor(200, 10, 200);
    // Levels past full stay at full instead of wrapping to dark.
    QTest::newRow("intensity 200") << 255u << 200u << 0u << 0u << 0u << QColor(255, 255, 255);
    QTest::newRow("level 300") << 0u << 0u << 2u << 300u << 0u << QColor(255, 0, 255);
}

void tst_SolidColorEffects::whiteLevels()
{
    QFETCH(uint, temperature);
    QFETCH(uint, intensity);
    QFETCH(uint, inputType);
    QFETCH(uint, warm);
    QFETCH(uint, cool);
    QFETCH(QColor, expected);
    WhiteSetting white;
    white.temperature = temperature;
    white.intensity = intensity;
    white.inputType = inputType;
    white.warm = warm;
    white.cool = cool;
    const VTColor color = white.color();
    QCOMPARE(color.spec, VTColor::Rgb);
    QCOMPARE(color.alpha, 0xFFFFFFFFu);
    QCOMPARE(QColor(color.red8(), color.green8(), color.blue8()), expected);
}

void tst_SolidColorEffects::randomTiming_data()
{
    QTest::addColumn<double>("timePerColor");
    QTest::addColumn<double>("fadeTime");
    QTest::addColumn<uint>("g");
    QTest::addColumn<uint>("index");
    QTest::addColumn<double>("r");
    // Defaults: each colour 4.5 s, a 0.5 s fade, ten colours every 50 s.
    QTest::newRow("start") << 5.0 << 0.5 << 0u << 0u << 1.0;
    QTest::newRow("held") << 5.0 << 0.5 << 4500u << 0u << 1.0;
    QTest::newRow("fading") << 5.0 << 0.5 << 4501u << 0u << 499.0 / 500.0;
    QTest::newRow("half faded") << 5.0 << 0.5 << 4750u << 0u << 0.5;
    QTest::newRow("second colour") << 5.0 << 0.5 << 5000u << 1u << 1.0;
    QTest::newRow("last colour") << 5.0 << 0.5 << 49999u << 9u << 1.0 / 500.0;
    QTest::newRow("sequence repeats") << 5.0 << 0.5 << 50000u << 0u << 1.0;
    QTest::newRow("fade longer than colour") << 5.0 << 6.0 << 4999u << 0u << 1.0;
    QTest::newRow("no fade") << 5.0 << 0.0 << 4999u << 0u << 1.0;
    QTest::newRow("negative fade") << 5.0 << -1.0 << 4999u << 0u << 1.0;
}

void tst_SolidColorEffects::randomTiming()
{
    QFETCH(double, timePerColor);
    QFETCH(double, fadeTime);
    QFETCH(uint, g);
    QFETCH(uint, index);
    QFETCH(double, r);
    RandomColorTiming timing;
    QVERIFY(timing.set(timePerColor, fadeTime, 10));
    quint32 k = 99;
    double ratio = -1;
    timing.at(g, &k, &ratio);
    QCOMPARE(k, quint32(index));
    QVERIFY2(qAbs(ratio - r) < 1e-9, qPrintable(QString::number(ratio)));
}

void tst_SolidColorEffects::randomTimingRefusesEmptySequences_data()
{
    QTest::addColumn<double>("timePerColor");
    QTest::addColumn<uint>("count");
    QTest::newRow("time 0") << 0.0 << 10u;
    QTest::newRow("time below 1 ms") << 0.0004 << 10u;
    QTest::newRow("negative time") << -5.0 << 10u;
    QTest::newRow("no colours") << 5.0 << 0u;
    QTest::newRow("not a number") << qQNaN() << 10u;
    QTest::newRow("beyond 32 bits") << 5e6 << 10u;
}

void tst_SolidColorEffects::randomTimingRefusesEmptySequences()
{
    QFETCH(double, timePerColor);
    QFETCH(uint, count);
    RandomColorTiming timing;
    QVERIFY(!timing.set(timePerColor, 0.5, count));
}

void tst_SolidColorEffects::randomHues()
{
    QVERIFY(RandomColorTiming::drawHues(10, 0).isEmpty());
    for (int start : {-1, 0, 200, 359}) {
        // Long enough that unreduced hues would pass 65535 and turn invalid.
        const QList<int> hues = RandomColorTiming::drawHues(start, 2000);
        QCOMPARE(hues.size(), 2000);
        QCOMPARE(hues.first(), start);
        for (int i = 1; i < hues.size(); ++i) {
            QVERIFY(hues[i] >= 0 && hues[i] < 360);
            const int step = ((hues[i] - hues[i - 1]) % 360 + 360) % 360;
            if (i > 1 || start >= 0)
                QVERIFY2(step >= 60 && step <= 299, qPrintable(QString::number(step)));
        }
    }
}

QTEST_GUILESS_MAIN(tst_SolidColorEffects)
#include "tst_solidcoloreffects.moc"
