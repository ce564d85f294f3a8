#include "color/ColorInLayouts.h"

#include "color/ColorTranslation.h"
#include "color/FixtureProfile.h"
#include "color/FixtureProfileDatabase.h"
#include "color/OutputLevels.h"
#include "color/VTColor.h"

#include <QRandomGenerator>
#include <QtTest>

#include "SameColorMembers.h"

// A colour laid over many fixtures is converted into each layout once: the
// kept conversions, and the blends made with them, are exactly those of the
// colour itself, also past the number of layouts kept and when layouts come
// back in any order.
class tst_ColorInLayouts : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase() { FixtureProfileDatabase::instance(); }
    void sameAsConvertingEachTime_data();
    void sameAsConvertingEachTime();
    void layoutsApartInOneMemberOnly();
    void blendOverItself();
    void blendOverIsTheGeneralBlend_data();
    void blendOverIsTheGeneralBlend();
    void setAlphaKeepsTheConversions_data();
    void setAlphaKeepsTheConversions();
    void keptBlendsAsLightAreTheBlends();
};

void tst_ColorInLayouts::sameAsConvertingEachTime_data()
{
    QTest::addColumn<VTColor>("colour");
    QTest::newRow("rgb") << VTColor::fromRgb(200, 40, 90);
    QTest::newRow("rgb of a profile, transparent") << VTColor::fromRgb(10, 250, 60, 100, 3);
    QTest::newRow("hsv") << VTColor::fromHsv(300, 200, 180);
    QTest::newRow("n-channel") << VTColor::fromNchannelF({0.8, 0.1, 0.6, 0.3, 0.9}, 3, 1, true);
}

void tst_ColorInLayouts::sameAsConvertingEachTime()
{
    QFETCH(VTColor, colour);
    // Bottoms of more layouts than are kept: plain kinds and N-channel
    // layouts of several colour types, profiles and variants.
    QList<VTColor> bottoms = {VTColor::fromRgb(0, 0, 0, 0, 0), VTColor::fromRgb(5, 6, 7, 255, 3),
                              VTColor::fromHsv(10, 20, 30, 128)};
    for (int type : {2, 3, 5, 6, 9, 11}) {
        for (bool huelock : {false, true}) {
            QList<double> levels {0.5};
            for (int i = 0; i < channelCountForType(type); ++i)
                levels.append(0.1 * (i + 1));
            bottoms.append(VTColor::fromNchannelF(levels, type, huelock ? 1 : 2, huelock));
        }
    }
    QVERIFY(bottoms.size() > 8);

    const ColorInLayouts everywhere(colour);
    for (int round = 0; round < 2; ++round) {
        for (qsizetype i = 0; i < bottoms.size(); ++i) {
            const VTColor &bottom = bottoms.at(round == 0 ? i : bottoms.size() - 1 - i);
            for (double amount : {1.0, 0.5, 0.0}) {
                const VTColor expected = VTColor::blend(colour, bottom, VTColor::NormalBlendMode, amount);
                const VTColor got = VTColor::blend(everywhere, bottom, amount);
                QCOMPARE(got, expected);
                QCOMPARE(got.spec, expected.spec);
                QCOMPARE(got.colorType, expected.colorType);
                QCOMPARE(got.profileId, expected.profileId);
                QCOMPARE(got.alpha, expected.alpha);
                QCOMPARE(got.huelockEnabled, expected.huelockEnabled);
                // Left in the bottom itself, every stored member the same
                // (levels beyond the count too), from either kind of top.
                VTColor intoBottom = bottom;
                VTColor::blendOver(everywhere, intoBottom, amount);
                QVERIFY(sameMembers(intoBottom, expected));
                intoBottom = bottom;
                VTColor::blendOver(colour, intoBottom, amount);
                QVERIFY(sameMembers(intoBottom, expected));
            }
            const int variant = bottom.huelockEnabled ? 0 : 1;
            QCOMPARE(everywhere.convertedTo(VTColor::Nchannel, bottom.colorType, bottom.profileId, variant),
                     colour.convertTo(VTColor::Nchannel, bottom.colorType, bottom.profileId, variant));
        }
    }
}

// Layouts that differ in a single member each, met in a scrambled order,
// more of them than are kept: every one gets its own conversion.
void tst_ColorInLayouts::layoutsApartInOneMemberOnly()
{
    struct Layout
    {
        int kind, type, profile, variant;
    };
    QList<Layout> layouts {{VTColor::Rgb, 1, 0, 0}, {VTColor::Hsv, 1, 0, 0}};
    for (int type : {3, 5})
        for (int profile : {1, 2})
            for (int variant : {0, 1})
                layouts.append({VTColor::Nchannel, type, profile, variant});
    QVERIFY(layouts.size() > 8);

    const VTColor colour = VTColor::fromRgb(230, 120, 15, 200);
    const ColorInLayouts everywhere(colour);
    quint32 state = 7;
    for (int step = 0; step < 200; ++step) {
        state = state * 1103515245u + 12345u;
        const Layout &l = layouts.at(qsizetype((state >> 16) % quint32(layouts.size())));
        QVERIFY(sameMembers(everywhere.convertedTo(l.kind, l.type, l.profile, l.variant),
                            colour.convertTo(l.kind, l.type, l.profile, l.variant)));
    }
}

// A colour laid over itself in place: the blend of two equal colours, not
// of one already half overwritten.
void tst_ColorInLayouts::blendOverItself()
{
    const QList<VTColor> colours = {VTColor::fromRgb(200, 40, 90, 120), VTColor::fromHsv(300, 200, 180, 60),
                                    VTColor::fromNchannelF({0.4, 0.1, 0.6, 0.3, 0.9}, 3, 1, true)};
    for (const VTColor &colour : colours) {
        for (double amount : {1.0, 0.5, 0.0}) {
            VTColor itself = colour;
            VTColor::blendOver(itself, itself, amount);
            QVERIFY(sameMembers(itself, VTColor::blend(colour, colour, VTColor::NormalBlendMode, amount)));
        }
    }
}

// blendOver works the frame's common cases out in place (N-channel and RGB
// bottoms under tops of no, full or partial weight) and leaves the rest to
// the general blend: over many colours, layouts, alphas and amounts it must
// give every member exactly as the general blend does.
void tst_ColorInLayouts::blendOverIsTheGeneralBlend_data()
{
    QTest::addColumn<double>("amount");
    // The frame's own: a replacing write, and the averages of 2, 3 and 4
    // equal-priority writes; then none, and weights past full (whose alpha
    // leaves the range: the general way's invalid colour).
    for (double amount : {1.0, 0.5, 1.0 / 3.0, 0.25, 0.0, 1.5, -0.5})
        QTest::addRow("amount %g", amount) << amount;
}

void tst_ColorInLayouts::blendOverIsTheGeneralBlend()
{
    QFETCH(double, amount);
    QRandomGenerator random(37);
    const auto anyAlpha = [&random]() -> int {
        const int pick = int(random.bounded(4));
        return pick == 0 ? 0 : pick == 1 ? 255 : int(random.bounded(256));
    };
    const auto levels = [&random](int type, double intensity) {
        QList<double> values {intensity};
        for (int i = 0; i < channelCountForType(type); ++i)
            values.append(random.bounded(3) == 0 ? 0.0 : random.generateDouble());
        return values;
    };
    // Colours of every kind, layout, profile and flag, opaque, transparent
    // and between.
    const auto anyColour = [&]() {
        const int profile = int(random.bounded(4));
        const double alphaF = anyAlpha() / 255.0;
        switch (random.bounded(6)) {
        case 0:
            return VTColor::fromRgb(int(random.bounded(256)), int(random.bounded(256)), int(random.bounded(256)),
                                    anyAlpha(), profile);
        case 1:
            return VTColor::fromHsv(int(random.bounded(360)), int(random.bounded(256)), int(random.bounded(256)),
                                    anyAlpha(), profile);
        case 2: {
            VTColor yxy;
            yxy.setYxyF(random.generateDouble(), 0.2 + 0.3 * random.generateDouble(),
                        0.2 + 0.3 * random.generateDouble(), alphaF, profile);
            return yxy;
        }
        case 3: {
            // A colour type's count, or fewer or more levels than it has.
            const int type = 1 + int(random.bounded(11));
            QList<double> values = levels(type, alphaF);
            if (random.bounded(3) == 0)
                values.resize(qMax<qsizetype>(1, values.size() + int(random.bounded(5)) - 2), 0.3);
            VTColor colour = VTColor::fromNchannelF(values, type, profile, random.bounded(2) == 1);
            colour.setFromChromaticity(random.bounded(2));
            return colour;
        }
        case 4:
            return VTColor();
        default: {
            // The zero colour a fixture starts every frame with.
            const int type = 1 + int(random.bounded(11));
            QList<double> zero(channelCountForType(type) + 1, 0.0);
            return VTColor::fromNchannelF(zero, type, profile, random.bounded(2) == 1);
        }
        }
    };

    for (int round = 0; round < 3000; ++round) {
        const VTColor topColour = anyColour();
        const ColorInLayouts top(topColour);
        // Several bottoms under one top, as a paint lays it over fixtures.
        for (int i = 0; i < 4; ++i) {
            const VTColor bottom = anyColour();
            const VTColor expected = VTColor::blend(topColour, bottom, VTColor::NormalBlendMode, amount);
            VTColor fromPlain = bottom;
            VTColor::blendOver(topColour, fromPlain, amount);
            VTColor fromLayouts = bottom;
            VTColor::blendOver(top, fromLayouts, amount);
            if (!sameMembers(fromPlain, expected) || !sameMembers(fromLayouts, expected)) {
                qWarning() << "top" << topColour << "bottom" << bottom << "expected" << expected << "plain"
                           << fromPlain << "layouts" << fromLayouts;
                QFAIL("blendOver differs from the general blend");
            }
            // The fixture's write tries the in-place blend first and goes
            // the general way only where it declines: declining must leave
            // the bottom as it was.
            VTColor inPlace = bottom;
            VTColor inPlaceFromLayouts = bottom;
            const bool plainTaken = ColorInLayouts::layOverInPlace(topColour, inPlace, amount);
            const bool layoutsTaken = top.layOverInPlace(inPlaceFromLayouts, amount);
            if (!sameMembers(inPlace, plainTaken ? expected : bottom)
                || !sameMembers(inPlaceFromLayouts, layoutsTaken ? expected : bottom)) {
                qWarning() << "top" << topColour << "bottom" << bottom << "expected" << expected << "in place"
                           << plainTaken << inPlace << layoutsTaken << inPlaceFromLayouts;
                QFAIL("the in-place blend differs from the general blend or changed a bottom it declined");
            }
            // A fixture's write of a weightless top (at the frame's finite,
            // positive amounts) takes only the form, the same way.
            if (ColorInLayouts::weightless(topColour) && amount > 0.0 && amount <= 1.0) {
                VTColor formOnly = bottom;
                VTColor formOnlyFromLayouts = bottom;
                const bool plainForm = ColorInLayouts::layWeightlessOver(topColour, formOnly);
                const bool layoutsForm = top.layWeightlessOver(formOnlyFromLayouts);
                if (plainForm != layoutsForm || !sameMembers(formOnly, plainForm ? expected : bottom)
                    || !sameMembers(formOnlyFromLayouts, formOnly)) {
                    qWarning() << "top" << topColour << "bottom" << bottom << "expected" << expected << "form"
                               << plainForm << formOnly << formOnlyFromLayouts;
                    QFAIL("a weightless write differs from the general blend or changed a bottom it declined");
                }
                QCOMPARE(plainForm, bottom.spec == VTColor::Nchannel || bottom.spec == VTColor::Rgb);
            }
        }
    }
}

// A fade gives a kept colour another alpha every frame: the conversions it
// keeps, given that alpha, are exactly those of the colour with that alpha,
// in every kind and layout (the special white layouts too), and past the
// number of layouts kept.
void tst_ColorInLayouts::setAlphaKeepsTheConversions_data()
{
    QTest::addColumn<VTColor>("colour");
    QTest::newRow("rgb") << VTColor::fromRgb(200, 40, 90, 255, 3);
    QTest::newRow("grey hsv") << VTColor::fromHsv(0, 0, 180);
    for (int hue : {0, 47, 120, 200, 299, 359})
        QTest::newRow(qPrintable(QStringLiteral("hsv %1").arg(hue))) << VTColor::fromHsv(hue, 255, 255);
    QTest::newRow("n-channel") << VTColor::fromNchannelF({1.0, 0.8, 0.1, 0.6, 0.3, 0.9}, 3, 1, true);
}

void tst_ColorInLayouts::setAlphaKeepsTheConversions()
{
    QFETCH(VTColor, colour);
    struct Layout
    {
        int kind, type, profile, variant;
    };
    QList<Layout> layouts = {{VTColor::Rgb, 1, 0, 0}, {VTColor::Hsv, 1, 0, 0}, {VTColor::Yxy, 1, 0, 0},
                             {VTColor::Rgb, 1, 3, 1}};
    for (int type : {2, 3, 5, 6, 7, 8, 9, 10, 11}) {
        for (int variant : {0, 1})
            layouts.append({VTColor::Nchannel, type, variant ? 2 : 1, variant});
    }
    QVERIFY(layouts.size() > 8);
    ColorInLayouts kept(colour);
    for (const quint32 alpha : {0xFFFFFFFFu, 0x80000000u, 0x12345678u, 0u, 0xFFFFFFFEu}) {
        // Converted at the alpha before, then given this one.
        for (const Layout &l : layouts)
            kept.convertedTo(l.kind, l.type, l.profile, l.variant);
        kept.setAlpha(alpha);
        VTColor expected = colour;
        expected.alpha = alpha;
        QCOMPARE(kept.color().alpha, alpha);
        for (const Layout &l : layouts) {
            QVERIFY(sameMembers(kept.convertedTo(l.kind, l.type, l.profile, l.variant),
                                expected.convertTo(l.kind, l.type, l.profile, l.variant)));
        }
    }
}

// A paint lays one colour over many fixtures that hold output levels, most
// of them the same bottom: each write, found among those kept or not, must
// give every member as the same write of a colour that keeps nothing, over
// bottoms that repeat, differ in one member or alpha, at amounts that
// repeat and change, and after the colour's alpha changed.
void tst_ColorInLayouts::keptBlendsAsLightAreTheBlends()
{
    QRandomGenerator random(1216);
    // Layouts whose output levels are held as light, narrow and wide.
    QList<VTColor> zeros;
    for (int profile : {1, 3, 7, 23, 47}) {
        for (bool huelock : {false, true}) {
            for (int width : {1, 2}) {
                for (int curve : {DimmingCurveCode::Quadratic, DimmingCurveCode::ThreePieceQuadratic}) {
                    OutputLevels::FixtureLayout layout;
                    layout.profileId = profile;
                    layout.huelockEnabled = huelock;
                    layout.bytesPerChannel = width;
                    layout.dimmingCurve = curve;
                    layout.colorChannelCount = profileForFlag(profile, huelock)->channelCount();
                    layout.dmxChannelCount = width * layout.colorChannelCount;
                    const VTColor zero = OutputLevels::zeroColour(layout, true);
                    if (isOutputLevelsType(zero.colorType) && OutputLevels::heldAsLight(zero))
                        zeros.append(zero);
                }
            }
        }
    }
    QVERIFY(zeros.size() >= 8);
    const auto anyTop = [&random](quint32 alpha) {
        VTColor top;
        if (random.bounded(2) == 0)
            top = VTColor::fromRgb(int(random.bounded(256)), int(random.bounded(256)), int(random.bounded(256)));
        else
            top = VTColor::fromHsv(int(random.bounded(360)), 255, int(random.bounded(256)));
        top.alpha = alpha;
        return top;
    };
    const double amounts[] = {1.0, 0.5, 1.0 / 3.0};

    for (int round = 0; round < 200; ++round) {
        const VTColor topColour = anyTop(random.generate());
        const bool fade = round % 2 == 1;
        const VTColor from = anyTop(VTColorStorage::MaxStored);
        const VTColor to = anyTop(VTColorStorage::MaxStored);
        const double step = random.generateDouble();
        const auto make = [&](const VTColor &colour) {
            return fade ? ColorInLayouts(colour, from, to, step) : ColorInLayouts(colour);
        };
        ColorInLayouts kept = make(topColour);
        // The bottoms met: zero colours, then what writes left on them.
        QList<VTColor> bottoms = {zeros.at(int(random.bounded(zeros.size()))),
                                  zeros.at(int(random.bounded(zeros.size())))};
        for (int write = 0; write < 60; ++write) {
            if (write == 30) {
                // A fade's next frame: another alpha for the same colour.
                kept.setAlpha(random.generate());
            }
            VTColor bottom = bottoms.at(int(random.bounded(bottoms.size())));
            if (random.bounded(6) == 0)
                bottom.alpha ^= 1;
            else if (random.bounded(6) == 0)
                bottom.ct.nchannel.channels[0] ^= 0x100;
            const double amount = amounts[random.bounded(3)];
            VTColor expected = bottom;
            const bool expectedTaken = make(kept.color()).layOverInPlace(expected, amount);
            VTColor result = bottom;
            const bool taken = kept.layOverInPlace(result, amount);
            if (taken != expectedTaken || !sameMembers(result, expected)) {
                qWarning() << "top" << kept.color() << "bottom" << bottom << "amount" << amount << "expected"
                           << expectedTaken << expected << "got" << taken << result;
                QFAIL("a write of a colour that keeps its blends differs from one that keeps nothing");
            }
            if (taken && bottoms.size() < 6)
                bottoms.append(result);
        }
    }
}

QTEST_GUILESS_MAIN(tst_ColorInLayouts)
#include "tst_colorinlayouts.moc"
