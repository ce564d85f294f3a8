/*
 * Pins down how a colour value stores, converts, prints, parses, streams, hashes and measures
 * itself, largely by comparing exact stored words. Levels are 32-bit fractions of full scale, and
 * the narrower and real forms are derived from them. The functions ending in _data fill a table,
 * and the test of the same name then runs once per row, fetching the columns by name. A refused
 * colour is expected to equal a fresh default, which isInvalidDefault decides for several tests.
 * The profile fixture must exist before the tests that ask for chromaticities, so initTestCase
 * touches it first.
 */
#include "color/VTColor.h"

#include "color/FixtureProfileDatabase.h"
#include "color/VTColorStorage.h"

#include <QBuffer>
#include <QDataStream>
#include <QDebug>
#include <QSet>
#include <QVariant>
#include <QtTest>

#include <cmath>
#include <cstring>
#include <functional>

using ColorMaker = std::function<VTColor()>;
// Test table columns are stored by meta type, so the callable needs one before addColumn and
// QFETCH can carry it.
Q_DECLARE_METATYPE(ColorMaker)

namespace {

// The first entry of values is the intensity, stored as alpha, and the rest are channel levels:
// {65535, 1, 2, 3} gives full intensity and three channels. Starting from a fresh colour keeps the
// fields the setter leaves alone, such as fromChromaticity, at their defaults.
VTColor nchannel16(const QList<quint32> &values, int colorType, int profile, bool huelock)
{
    VTColor c;
    c.setNchannel16(values, colorType, profile, huelock);
    return c;
}

// Tells a full reset from a colour merely marked Invalid. The byte comparison of the whole
// component storage also catches values left over from an earlier kind, which a check of spec
// alone would miss; yxySetters shows a colour that is Invalid yet still carries its reals.
bool isInvalidDefault(const VTColor &c)
{
    const VTColor reference;
    return c.spec == VTColor::Invalid && c.colorType == 1 && c.profileId == 0
            && !c.huelockEnabled && c.alpha == 0xFFFFFFFFu
            && std::memcmp(&c.ct, &reference.ct, sizeof c.ct) == 0;
}

} // namespace

// Qt Test finds the private slots through the meta object and runs them in declaration order, with
// initTestCase ahead of the rest and the _data functions used only as row sources. There are no
// data members, so a test cannot hand state to the next one through the object.
class tst_VTColor : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();

    void storageScale();
    void realLevelsAreTheDivision();
    void pairedBlendsAreTheOneLevelBlends();
    void constructors();
    void rangeMessages_data();
    void rangeMessages();
    void hsvStorage();
    void yxySetters();
    void nchannelSetters();
    void getterConversions();

    void writerExamples();
    void textRoundTrip_data();
    void textRoundTrip();
    void parser_data();
    void parser();
    void parserMessages_data();
    void parserMessages();
    void componentsOutsideTheirRanges_data();
    void componentsOutsideTheirRanges();

    void equalityAndHash();
    void dataStream();
    void debugForm_data();
    void debugForm();
    void metaType();
    void readers();

    void toXyYAndToYxy();
    void dimmingCurves_data();
    void dimmingCurves();
};

// The returned instance is ignored because the call is wanted for its effect alone. Later tests
// name profiles such as 7 and 29 and expect the figures of the fixture.
void tst_VTColor::initTestCase()
{
    FixtureProfileDatabase::instance();
}

// Widening repeats the bits, so full scale maps exactly to full scale: an 8-bit level is
// multiplied by 0x01010101 and a 16-bit one by 0x00010001. That makes 0x12 become 0x12121212,
// which reads back as the 16-bit level 0x1212, or 4626.
void tst_VTColor::storageScale()
{
    VTColor c;
    c.setRgb8(0x12, 0, 255, 255);
    QCOMPARE(c.ct.rgb.red, 0x12121212u);
    QCOMPARE(c.red16(), 0x12 * 257);
    QCOMPARE(c.blue16(), 65535);
    QCOMPARE(c.blueF(), 1.0);

    c.setRgb16(0x1234, 0x00FF, 0, 65535);
    QCOMPARE(c.ct.rgb.red, 0x12341234u);
    QCOMPARE(c.red8(), 0x12);        // high byte, truncated
    // 0x00FF is about 0.99 of an 8-bit step. Rounding would give 1, while taking the high byte
    // gives 0.
    QCOMPARE(c.green8(), 0);

    c.setRgbF(0.5, 0.0, 1.0, 1.0);
    // Reals are scaled and rounded half up: 0.5 * 4294967295 + 0.5 is 2147483648, so the stored
    // word is 0x80000000.
    QCOMPARE(c.ct.rgb.red, quint32(std::trunc(0.5 * 4294967295.0 + 0.5)));
    QCOMPARE(c.ct.rgb.blue, 0xFFFFFFFFu);
}

// Stored levels read as reals without a division: bit for bit the quotient,
// where the shortcut changes formula (2^21), at rounding ties of the plain
// sum (low bits 100..0), at every 8- and 16-bit level and across the range.
void tst_VTColor::realLevelsAreTheDivision()
{
    // Compares the bit patterns, because QCOMPARE on doubles allows a small relative difference
    // and would hide an error in the last bit.
    const auto same = [](quint32 v) {
        const double expected = v / 4294967295.0;
        const double got = VTColorStorage::toF(v);
        return std::memcmp(&expected, &got, sizeof expected) == 0;
    };
    QList<quint32> values {0u, 1u, 2u, (1u << 21) - 1, 1u << 21, (1u << 21) + 1, 0x80000400u,
                           0xFFFFFC00u, 0xFFFFFFFEu, 0xFFFFFFFFu};
    // Clears the low bits + 1 bits of each base and then sets bit number bits, so that this is
    // exactly the lowest bit set. With bits = 2, 0x12345678 becomes 0x1234567C.
    for (int bits = 0; bits < 12; ++bits) {
        for (quint32 high : {1u << 21, 0x12345678u, 0x80000000u, 0xFFFFF000u})
            values.append((high & ~((2u << bits) - 1)) | (1u << bits));
    }
    for (quint32 v : values)
        QVERIFY2(same(v), qPrintable(QString::number(v)));
    // Each v is tried both widened to a full-range level and as a raw small word. The 8-bit levels
    // are included, since widening v * 257 from 16 bits gives the same word as widening v from 8
    // bits.
    for (quint32 v = 0; v <= 0xFFFF; ++v) {
        QVERIFY2(same(VTColorStorage::from16(v)), qPrintable(QString::number(v)));
        QVERIFY2(same(v), qPrintable(QString::number(v)));
    }
    // A stride prime to 2^32 visits scattered values of every magnitude.
    quint32 v = 7;
    // About 4.2 million steps, relying on quint32 wrapping around modulo 2^32. The plain if builds
    // the failure text only after a mismatch, which keeps the loop quick.
    for (int i = 0; i < (1 << 22); ++i, v += 0x9E3779B1u) {
        if (!same(v))
            QFAIL(qPrintable(QString::number(v)));
    }
}

// The part-weight blends of N-channel levels and of RGB components, worked
// out two values at a time, give bit for bit the one-value blend (levels
// past `held` read as 0, the alpha laid over as a top of full weight), also
// where the scaled result crosses 2^31, rounds over the top or sits at a
// rounding tie, and for every count up to the eight levels a colour holds.
void tst_VTColor::pairedBlendsAreTheOneLevelBlends()
{
    using namespace VTColorStorage;
    // The reference result: both sides are blended as reals and converted back once, at the end.
    // The bottom is passed as a real so that a slot which is not held can be given as exactly 0.0.
    const auto oneLevel = [](double w, quint32 top, double bottom) {
        return fromF(w * toF(top) + (1.0 - w) * bottom);
    };
    // Edge levels come first: the ends of the range and the neighbours of 2^21 and 2^31. The
    // stride below adds 40 scattered ones, making 53 in all.
    QList<quint32> values {0u, 1u, (1u << 21) - 1, 1u << 21, 0x7FFFFFFFu, 0x80000000u, 0x80000001u,
                           0xFFFFFFFEu, 0xFFFFFFFFu, from8(1), from8(127), from8(128), from8(254)};
    QList<double> weights {0.0, 1e-12, 0.25, 1.0 / 3.0, 0.5, 2.0 / 3.0, 0.75, 1.0 - 1e-12, 1.0};
    quint32 v = 11;
    for (int i = 0; i < 40; ++i, v += 0x9E3779B1u)
        values.append(v);
    // Dividing i * 4 / 255 by 1 to 5 yields uneven fractions that stay between 0 and 1. For i = 7
    // the weight is 28 / 255 / 3, about 0.037.
    for (int i = 1; i < 64; ++i)
        weights.append(toF(from8(i * 4)) * (1.0 / double(1 + i % 5)));

    int checked = 0;
    for (const double w : weights) {
        for (int a = 0; a < values.size(); ++a) {
            const quint32 top = values.at(a);
            // Multiplying by 7 pairs each top with a distant bottom. As 7 and the 53 values share
            // no factor, each value serves exactly once as bottom; a = 10 picks index 73 % 53 =
            // 20.
            const quint32 bottom = values.at((a * 7 + 3) % values.size());
            // Levels: every count and held count, each slot another value.
            for (int count = 1; count <= VTColor::MaxChannels; ++count) {
                // Held takes the values 0, 3 and 6, so across the counts it falls below, on and
                // above the number of levels blended, including odd splits inside a pair.
                for (int held = 0; held <= VTColor::MaxChannels; held += 3) {
                    quint32 tops[VTColor::MaxChannels];
                    quint32 levels[VTColor::MaxChannels + 1];
                    quint32 expected[VTColor::MaxChannels];
                    for (int i = 0; i < VTColor::MaxChannels; ++i) {
                        tops[i] = values.at((a + i * 5) % values.size());
                        levels[i] = values.at((a + i * 3 + 1) % values.size()) ^ (i == 0 ? bottom : 0u);
                        // Worked out before the call because blendLevels writes its result over
                        // the bottom levels. Slots from held onwards hold nonzero words on
                        // purpose, so reading them instead of 0 would show up.
                        expected[i] = oneLevel(w, tops[i], i < held ? toF(levels[i]) : 0.0);
                    }
                    // A marker in the slot after the last channel, checked after the blend,
                    // reveals a write beyond the eight levels.
                    levels[VTColor::MaxChannels] = 0xA5A5A5A5u;
                    blendLevels(tops, levels, count, held, w);
                    for (int i = 0; i < count; ++i) {
                        if (levels[i] != expected[i])
                            QFAIL(qPrintable(QStringLiteral("level %1 of %2, held %3, weight %4, top %5")
                                                     .arg(i).arg(count).arg(held).arg(w, 0, 'g', 17).arg(tops[i])));
                    }
                    QCOMPARE(levels[VTColor::MaxChannels], 0xA5A5A5A5u);
                    ++checked;
                }
            }
            // RGB: the components and the alpha, and nothing written where a
            // result falls outside 0..1 (only a weight out of range gives one).
            const quint32 tops[3] = {top, values.at((a + 1) % values.size()), values.at((a + 2) % values.size())};
            const quint32 bottoms[3] = {bottom, values.at((a + 4) % values.size()), top ^ 0x5555u};
            const quint32 bottomAlpha = values.at((a + 9) % values.size());
            quint32 rgb[3] = {1, 2, 3};
            quint32 alpha = 4;
            // True means that all results were in range and were written. The expected alpha below
            // is w + (1 - w) * bottomAlpha, which is the same blend with a top alpha of 1.
            QVERIFY(blendRgb(tops, bottoms, bottomAlpha, w, rgb, &alpha));
            for (int i = 0; i < 3; ++i)
                QCOMPARE(rgb[i], oneLevel(w, tops[i], toF(bottoms[i])));
            QCOMPARE(alpha, fromF(w + (1.0 - w) * toF(bottomAlpha)));
        }
    }
    // Guards against the loops shrinking to nothing unnoticed. With 72 weights, 53 values, 8
    // counts and 3 held counts they make 91584 level checks.
    QVERIFY(checked > 10000);

    const quint32 tops[3] = {0xFFFFFFFFu, 0u, 0x80000000u};
    const quint32 bottoms[3] = {0u, 0xFFFFFFFFu, 0x80000000u};
    quint32 rgb[3] = {1, 2, 3};
    quint32 alpha = 4;
    // At -0.5 red works out to -0.5 and green to 1.5, while blue stays near 0.5. Blue must keep
    // its old 3 all the same: one component out of range blocks the whole write, alpha included.
    // At 1.5 red and green swap roles.
    for (const double w : {-0.5, 1.5}) {
        QVERIFY(!blendRgb(tops, bottoms, 0u, w, rgb, &alpha));
        QCOMPARE(rgb[0], 1u);
        QCOMPARE(rgb[2], 3u);
        QCOMPARE(alpha, 4u);
    }
}

// The overloads are told apart by argument type: a packed QRgb, a Qt global colour, a QColor, four
// 16-bit integers, two chromaticity reals or a text. Each must set the kind and a suitable alpha
// as well as the components.
void tst_VTColor::constructors()
{
    QVERIFY(isInvalidDefault(VTColor()));

    const VTColor fromRgbValue(QRgb(0x80112233));   // the value's alpha byte is ignored
    QCOMPARE(fromRgbValue.spec, VTColor::Rgb);
    QCOMPARE(fromRgbValue.alpha, 0xFFFFFFFFu);
    QCOMPARE(fromRgbValue.rgbName8(), QStringLiteral("#112233"));

    const VTColor transparent(Qt::transparent);
    QCOMPARE(transparent.spec, VTColor::Rgb);
    QCOMPARE(transparent.alpha, 0u);
    QCOMPARE(VTColor::fromGlobalColor(Qt::red).rgbName8(), QStringLiteral("#ff0000"));

    const VTColor fromQColor(QColor(10, 20, 30, 40));
    // The 8-bit levels survive the trip through 32 bits, because the high byte of the repeated
    // pattern is the original byte.
    QCOMPARE(fromQColor.toQColor(), QColor(10, 20, 30, 40));

    const VTColor sixteen(1, 2, 3, 4);
    // Four integers are 16-bit red, green, blue and alpha, so 1 is stored as 0x00010001 and not as
    // the 8-bit 0x01010101.
    QCOMPARE(sixteen.ct.rgb.red, 0x00010001u);
    QCOMPARE(sixteen.alpha, 0x00040004u);

    // Two reals are chromaticity x and y. The luminance is then taken as 1 and the colour as
    // opaque.
    const VTColor chroma(0.3127, 0.329);
    QCOMPARE(chroma.spec, VTColor::Yxy);
    QCOMPARE(chroma.luminance(), 1.0);
    QCOMPARE(chroma.chromaX(), 0.3127);
    QCOMPARE(chroma.alpha, 0xFFFFFFFFu);
    QCOMPARE(chroma.colorType, 1);

    // The fields after the tag are type 3, profile 3, intensity 65535, four channel levels, the
    // from-chromaticity flag 0 and the huelock flag 1.
    const VTColor named(QStringLiteral("aNchannel;3;3;65535;65535;0;0;32896;0;1"));
    QCOMPARE(named.spec, VTColor::Nchannel);
    QCOMPARE(named.profileId, 3);
}

void tst_VTColor::rangeMessages_data()
{
    QTest::addColumn<ColorMaker>("make");
    QTest::addColumn<QString>("message");

    // Rows hold a callable instead of a finished colour, so that the warning is raised inside the
    // test function, after it has announced the message it expects.
    const auto row = [](const char *tag, ColorMaker make, const char *message) {
        QTest::newRow(tag) << make << QString::fromLatin1(message);
    };
    row("fromRgb", [] { return VTColor::fromRgb(256, 0, 0); },
        "VTColor::fromRgb: RGB parameters out of range");
    row("fromRgbF", [] { return VTColor::fromRgbF(0, 1.5, 0); },
        "VTColor::fromRgbF: RGB parameters out of range");
    // Hue 360 is refused here although setHsv8 accepts it and stores 0, as hsvStorage shows. The
    // factories and the setters do not share one range.
    row("fromHsv", [] { return VTColor::fromHsv(360, 0, 0); },
        "VTColor::fromHsv: HSV parameters out of range");
    row("fromHsvF", [] { return VTColor::fromHsvF(0.5, 0, 0, 2.0); },
        "VTColor::fromHsvF: HSV parameters out of range");
    // The setter rows start from red, so a refused call has to wipe an existing colour and not
    // just leave it untouched.
    row("setRgb8", [] { VTColor c(Qt::red); c.setRgb8(0, 0, -1, 255); return c; },
        "VTColor::setRgb8: RGB parameters out of range");
    row("setRgb16", [] { VTColor c(Qt::red); c.setRgb16(0, 65536, 0, 0); return c; },
        "VTColor::setRgb16: RGB parameters out of range");
    row("setRgbF", [] { VTColor c(Qt::red); c.setRgbF(0, 0, 0, -0.1); return c; },
        "VTColor::setRgbF: RGB parameters out of range");
    // Hue -1 stands for a colour without hue. setHsv8 refuses it, whereas setHsv16, fromHsv and
    // the real forms take it.
    row("setHsv8 hue -1", [] { VTColor c(Qt::red); c.setHsv8(-1, 0, 0, 255); return c; },
        "VTColor::setHsv8: HSV parameters out of range");
    row("setHsv16", [] { VTColor c(Qt::red); c.setHsv16(0, 0, 70000, 0); return c; },
        "VTColor::setHsv16: HSV parameters out of range");
    row("setHsvF", [] { VTColor c(Qt::red); c.setHsvF(1.2, 0, 0, 1); return c; },
        "VTColor::setHsvF: HSV parameters out of range");
    row("setAlpha8", [] { VTColor c(Qt::red); c.setAlpha8(256); return c; },
        "VTColor::setAlpha8: alpha parameter out of range");
    // The warning names setAlpha16 although setYxyF was called, so the text must be matched as it
    // is.
    row("setYxyF alpha", [] { VTColor c(Qt::red); c.setYxyF(0.5, 0.3, 0.3, 1.5); return c; },
        "VTColor::setAlpha16: value out of range");
    // An empty message means that no warning may appear; the colour must still end up as the
    // Invalid default.
    row("setAlphaF is silent", [] { VTColor c(Qt::red); c.setAlphaF(1.01); return c; }, "");
    row("setLuminance is silent", [] { VTColor c(0.3, 0.3); c.setLuminance(-0.5); return c; }, "");
}

void tst_VTColor::rangeMessages()
{
    QFETCH(ColorMaker, make);
    QFETCH(QString, message);
    // An announced message that does not arrive fails the test. ignoreMessage takes precedence
    // over failOnWarning, so the expected warning passes and a different one fails.
    if (!message.isEmpty())
        QTest::ignoreMessage(QtWarningMsg, message.toLatin1().constData());
    QTest::failOnWarning(QRegularExpression(QStringLiteral(".*")));
    QVERIFY(isInvalidDefault(make()));
}

// Hue is stored in hundredths of a degree, with -1 kept as it is, unscaled, for no hue. Readers
// differ in how they drop the hundredths, so the same stored hue can read as two neighbouring
// degrees.
void tst_VTColor::hsvStorage()
{
    VTColor c;
    c.setHsv8(360, 255, 255, 255, 4);
    QCOMPARE(c.ct.hsv.hue, 0);
    QCOMPARE(c.profileId, 4);
    QCOMPARE(c.colorType, 1);

    c.setHsv16(-1, 0, 65535, 65535);
    QCOMPARE(c.ct.hsv.hue, -1);
    QCOMPARE(c.hue(), -1);
    QCOMPARE(VTColor::fromHsv(-1, 0, 128).ct.hsv.hue, -1);

    c.setHsv16(400, 0, 0, 0);
    QCOMPARE(c.ct.hsv.hue, 4000);   // degrees modulo 360, in hundredths

    c.setHsvF(0.5, 1, 1, 1);
    // Real hues count whole turns: 0.5 * 36000 is 18000.
    QCOMPARE(c.ct.hsv.hue, 18000);
    QCOMPARE(c.hueF(), 0.5);

    c.ct.hsv.hue = 35980;                  // 359.8 degrees
    // Rounding 359.8 would give 360, which lies outside the degrees 0 to 359, so the reader stops
    // at 359.
    QCOMPARE(c.hue(), 359);
    c.ct.hsv.hue = 12350;
    QCOMPARE(c.hue(), 124);                // rounded half away from zero
    int h = 0, s = 0, v = 0, a = 0;
    c.getHsv16(&h, &s, &v, &a);
    QCOMPARE(h, 123);                      // truncated
    QCOMPARE(s, 65535);

    // Setters keep the colour-consistency flag.
    c.huelockEnabled = true;
    c.setRgb8(1, 2, 3, 4);
    QVERIFY(c.huelockEnabled);
}

// The Yxy setters leave colorType alone, hence the unusual 6 set beforehand. They write the reals
// and the profile id even when the alpha is refused, so such a colour is Invalid without being the
// default.
void tst_VTColor::yxySetters()
{
    VTColor c;
    c.colorType = 6;
    c.setYxy16(0.5, 0.3, 0.4, 32768, 9);
    QCOMPARE(c.spec, VTColor::Yxy);
    QCOMPARE(c.colorType, 6);              // left as it was
    QCOMPARE(c.profileId, 9);
    // 32768 repeated over both halves is 0x80008000.
    QCOMPARE(c.alpha, 32768u * 0x00010001u);

    // An out-of-range alpha still writes the reals and the profile id.
    QTest::ignoreMessage(QtWarningMsg, "VTColor::setAlpha16: value out of range");
    c.setYxy16(0.25, 0.1, 0.2, 65536, 7);
    QCOMPARE(c.spec, VTColor::Invalid);
    QCOMPARE(c.ct.yxy.luminance, 0.25);
    QCOMPARE(c.profileId, 7);

    c.setYxyF(0.5, 0.3, 0.4, 0.5, 2);
    // The real alpha goes straight to 32 bits and gives 0x80000000, where the 16-bit route for the
    // same half would give 0x80008000.
    QCOMPARE(c.alpha, quint32(std::trunc(0.5 * 4294967295.0 + 0.5)));   // full precision

    c.setChromaX(0.35);
    // On a colour that is already Yxy the single-value setters change one real and keep the other
    // two.
    QCOMPARE(c.chromaX(), 0.35);
    QCOMPARE(c.luminance(), 0.5);

    // Another kind is rewritten as Yxy keeping only 16 bits of alpha.
    VTColor rgb = VTColor::fromRgb(255, 0, 0, 128, 0);
    rgb.setLuminance(0.5);
    QCOMPARE(rgb.spec, VTColor::Yxy);
    QCOMPARE(rgb.luminance(), 0.5);
    // Alpha 128 is stored as 0x80808080. Its upper half 0x8080, repeated, gives the same word, so
    // nothing is lost for an 8-bit alpha.
    QCOMPARE(rgb.alpha, 0x8080u * 0x00010001u);
    QVERIFY(std::fabs(rgb.chromaX() - 0.64) < 0.001);   // sRGB red
}

void tst_VTColor::nchannelSetters()
{
    // The leading 1.0 is the intensity, so four values make three channels; the value lists read
    // back below include the intensity again as their first entry.
    VTColor c = VTColor::fromNchannelF({1.0, 0.5, 0.0, 1.0}, 3, 12, true);
    QCOMPARE(c.spec, VTColor::Nchannel);
    QCOMPARE(c.channelCount(), 3u);
    QCOMPARE(c.colorType, 3);
    QCOMPARE(c.profileId, 12);
    QVERIFY(c.huelockEnabled);
    QCOMPARE(c.nchannelValues8(), QList<int>({255, 128, 0, 255}));
    QCOMPARE(c.nchannelValuesF().size(), 4);
    // The array form has a fixed size, and entries after the last channel read as 0.0.
    const auto array = c.nchannelArrayF();
    QCOMPARE(array[1], c.nchannelValuesF().at(1));
    QCOMPARE(array[4], 0.0);
    QCOMPARE(c.channelString(), QStringLiteral("255,128,0,255 Huelock"));

    // The 16-bit form wraps channels beyond 16 bits and keeps fromChromaticity.
    c.setFromChromaticity(1);
    c.setNchannel16({65535, 65536, 2}, 7, 0, false);
    // In 32-bit arithmetic 65536 * 0x00010001 wraps to 0x00010000, whose high byte is 0. The
    // string below therefore shows 0 for that channel, and also for the level 2.
    QCOMPARE(c.ct.nchannel.channels[0], 65536u * 0x00010001u);
    QCOMPARE(c.fromChromaticity(), 1u);
    QCOMPARE(c.channelString(), QStringLiteral("255,0,0"));

    // An intensity out of range makes it invalid, but the steps still run.
    c = VTColor::fromNchannelF({1.5, 0.5}, 4, 4, true);
    QCOMPARE(c.spec, VTColor::Invalid);
    QCOMPARE(c.channelCount(), 1u);
    QCOMPARE(c.colorType, 4);

    QTest::ignoreMessage(QtWarningMsg, "VTColor::setAlpha16: value out of range");
    // The 16-bit form refuses an intensity of 65536 and warns through setAlpha16, while the
    // channel levels themselves are not range checked there.
    c = nchannel16({65536, 1, 2, 3}, 1, 0, false);
    QCOMPARE(c.spec, VTColor::Invalid);

    // More than eight channels never run past the slots.
    c = VTColor::fromNchannelF(QList<double>(12, 1.0), 3, 0, false);
    QCOMPARE(c.channelCount(), 8u);
}

// Getters convert a copy to the kind they need, so reading red from an Hsv colour leaves it Hsv.
void tst_VTColor::getterConversions()
{
    const VTColor hsv = VTColor::fromHsv(120, 255, 255);
    QCOMPARE(hsv.spec, VTColor::Hsv);
    QCOMPARE(hsv.red8(), 0);
    QCOMPARE(hsv.green8(), 255);
    QCOMPARE(hsv.rgbName8(), QStringLiteral("#00ff00"));
    QCOMPARE(hsv.spec, VTColor::Hsv);   // getters never change the colour

    const VTColor red = VTColor::fromRgb(255, 0, 0, 255, 0);
    QCOMPARE(red.hue(), 0);
    QCOMPARE(red.toHsv().ct.hsv.saturation, 0xFFFFFFFFu);
    QCOMPARE(red.toHsv().ct.hsv.value, 0xFFFFFFFFu);
    const VTColor grey = VTColor::fromRgb(128, 128, 128);
    // Equal components have no hue, which reads as -1, and their saturation is 0. Black takes the
    // same path.
    QCOMPARE(grey.hue(), -1);
    QCOMPARE(grey.saturation8(), 0);
    QCOMPARE(VTColor::fromRgb(0, 0, 0).toHsv().ct.hsv.hue, -1);
    QCOMPARE(VTColor::fromRgb(0, 0, 0).value8(), 0);

    // Saturation 0 copies the value whatever the hue.
    VTColor flat;
    flat.setHsv16(200, 0, 1000, 65535);
    // The stored words must match exactly, so the value is passed on without going through reals.
    QCOMPARE(flat.toRgb().ct.rgb.green, flat.ct.hsv.value);

    // Invalid colours read their zeroed components.
    QCOMPARE(VTColor().red8(), 0);
    QCOMPARE(VTColor().luminance(), 0.0);
    QCOMPARE(VTColor().rgbName16(), QStringLiteral("#000000000000"));
}

// Fixes the written form that the parser has to accept. The fields are tag, type, profile and then
// the components; the Rgb form packs alpha, red, green and blue as four hex digits each.
void tst_VTColor::writerExamples()
{
    QCOMPARE(VTColor::fromRgb(255, 0, 0, 255, 0).name(),
             QStringLiteral("aRgb;1;0;#ffffffff00000000"));
    QCOMPARE(VTColor::fromRgb(255, 0, 0, 255, 3).name(),
             QStringLiteral("aRgb;1;3;#ffffffff00000000"));
    QCOMPARE(nchannel16({65535, 65535, 0, 0, 32896}, 3, 3, true).name(),
             QStringLiteral("aNchannel;3;3;65535;65535;0;0;32896;0;1"));
    VTColor yxy;
    yxy.colorType = 5;
    yxy.setYxyF(0.5, 0.3127, 0.329, 1.0, 7);
    QCOMPARE(yxy.name(), QStringLiteral("aYxy;5;7;65535;0.500000;0.312700;0.329000"));
    // An Hsv colour is written as its Rgb equivalent, so the text does not bring back the Hsv
    // kind.
    QCOMPARE(VTColor::fromHsv(0, 255, 255).name(), QStringLiteral("aRgb;1;0;#ffffffff00000000"));
    QCOMPARE(VTColor().name(), QString());
}

void tst_VTColor::textRoundTrip_data()
{
    QTest::addColumn<VTColor>("colour");

    // Profile 0 is needed here and in the yxy row: the parser drops the profile of both kinds, and
    // equality counts it, so another id would not survive the trip.
    QTest::newRow("rgb") << VTColor::fromRgb(18, 52, 86, 120, 0);
    QTest::newRow("rgb 16-bit") << VTColor(0x1234, 0xabcd, 0x0001, 0xfffe);
    VTColor yxy;
    yxy.colorType = 5;
    // The reals fit the six written decimals, so they read back as the same doubles.
    yxy.setYxy16(0.5, 0.3127, 0.329, 65535, 0);
    QTest::newRow("yxy") << yxy;
    // Each type from 1 to 11 gets as many channels as it has, with levels 1000, 2000 and so on
    // that expose a swapped order. Even types have huelock on, which covers both flag values.
    for (int type = 1; type <= 11; ++type) {
        QList<quint32> values {40000};
        for (int i = 0; i < channelCountForType(type); ++i)
            values.append(quint32(1000 * (i + 1)));
        const VTColor colour = nchannel16(values, type, type + 10, type % 2 == 0);
        QTest::addRow("nchannel type %d", type) << colour;
    }
    VTColor fromXy = nchannel16({65535, 1, 2, 3, 4}, 3, 3, false);
    fromXy.setFromChromaticity(1);
    QTest::newRow("nchannel from chromaticity") << fromXy;
    // Layouts holding more channels than the type has (the white
    // conversions give three channels for two-channel types).
    QTest::newRow("type 7 holding three") << nchannel16({65535, 100, 200, 300}, 7, 0, true);
    QTest::newRow("type 10 holding three") << nchannel16({65535, 7, 7, 7}, 10, 30, false);
    QTest::newRow("type 3 holding eight")
            << nchannel16({65535, 1, 2, 3, 4, 5, 6, 7, 8}, 3, 3, true);
    QTest::newRow("type 0 holding two") << nchannel16({65535, 9, 8}, 0, 0, false);
}

// Equality also compares profile and huelock, so this covers more than the components. Writing the
// parsed colour again must give the same text.
void tst_VTColor::textRoundTrip()
{
    QFETCH(VTColor, colour);
    const VTColor read(colour.name());
    QCOMPARE(read, colour);
    QCOMPARE(read.name(), colour.name());
}

void tst_VTColor::parser_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("spec");
    QTest::addColumn<QString>("rewritten");   // name() of the parsed colour
    QTest::addColumn<bool>("huelock");

    // The spec column holds the number of the kind: 0 Invalid, 1 Rgb, 3 Yxy and 4 Nchannel.
    QTest::newRow("rgb drops type and profile") << "aRgb;1;3;#ffffffff00000000" << 1
                                                << "aRgb;1;0;#ffffffff00000000" << false;
    QTest::newRow("yxy keeps type") << "aYxy;5;7;65535;0.500000;0.312700;0.329000" << 3
                                    << "aYxy;5;0;65535;0.500000;0.312700;0.329000" << false;
    // Type 3 has four channels, so the last 0 is the from-chromaticity flag and huelock is absent.
    // A missing huelock field counts as on, which the rewritten text spells out as 1.
    QTest::newRow("nchannel without huelock field") << "aNchannel;3;3;65535;65535;0;0;0;0"
                                                     << 4
                                                     << "aNchannel;3;3;65535;65535;0;0;0;0;1"
                                                     << true;
    QTest::newRow("nchannel huelock 0") << "aNchannel;3;3;65535;65535;0;0;0;0;0" << 4
                                        << "aNchannel;3;3;65535;65535;0;0;0;0;0" << false;
    QTest::newRow("nchannel without trailing fields") << "aNchannel;1;0;65535;1;2;3" << 4
                                                       << "aNchannel;1;0;65535;1;2;3;0;1"
                                                       << true;
    // Two channels where type 3 needs four. Extra channels may be read, missing ones are refused.
    QTest::newRow("nchannel too few fields") << "aNchannel;3;3;65535;1;2" << 0 << "" << false;
    QTest::newRow("nchannel bare tag") << "aNchannel;3;3;" << 0 << "" << false;
    // After the intensity 1 come nine channels and two flags, one channel more than a colour has
    // slots for.
    QTest::newRow("nchannel beyond eight channels")
            << "aNchannel;1;0;1;1;2;3;4;5;6;7;8;9;0;0" << 0 << "" << false;
    QTest::newRow("too few fields") << "aRgb;1;0" << 0 << "" << false;
    QTest::newRow("rgb extra field") << "aRgb;1;0;#ff0000;x" << 0 << "" << false;
    QTest::newRow("yxy wrong count") << "aYxy;1;0;65535;0.5" << 0 << "" << false;
    QTest::newRow("empty") << "" << 0 << "" << false;
    // The digit count selects the layout: 6 is 8-bit colour, 8 puts an 8-bit alpha in front, 12 is
    // 16-bit colour and 16 puts a 16-bit alpha in front. Byte 80 widens to 8080.
    QTest::newRow("hex 6") << "#ff8000" << 1 << "aRgb;1;0;#ffffffff80800000" << false;
    QTest::newRow("hex 8") << "#80ff8000" << 1 << "aRgb;1;0;#8080ffff80800000" << false;
    QTest::newRow("hex 12") << "#123456789abc" << 1 << "aRgb;1;0;#ffff123456789abc" << false;
    QTest::newRow("hex 16") << "#0001123456789abc" << 1 << "aRgb;1;0;#0001123456789abc"
                            << false;
    QTest::newRow("hex 18 chars") << "#00011234567890abc" << 0 << "" << false;
    QTest::newRow("svg name") << "red" << 1 << "aRgb;1;0;#ffffffff00000000" << false;
    QTest::newRow("transparent") << "transparent" << 1 << "aRgb;1;0;#0000000000000000" << false;
}

void tst_VTColor::parser()
{
    QFETCH(QString, text);
    QFETCH(int, spec);
    QFETCH(QString, rewritten);
    QFETCH(bool, huelock);
    // Even the refused texts of this table must be turned down without a warning; those that do
    // warn have their own table in parserMessages_data.
    QTest::failOnWarning(QRegularExpression(QStringLiteral(".*")));
    const VTColor colour(text);
    QCOMPARE(int(colour.spec), spec);
    QCOMPARE(colour.name(), rewritten);
    QCOMPARE(colour.huelockEnabled, huelock);
    if (spec == VTColor::Invalid)
        QVERIFY(isInvalidDefault(colour));
}

void tst_VTColor::parserMessages_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("message");

    // Texts starting with # that cannot be read surface as the range warning of setRgb16. Those
    // matching no known form are looked up as colour names, and the warning quotes them whole.
    const QString rgb16 = QStringLiteral("VTColor::setRgb16: RGB parameters out of range");
    QTest::newRow("three digits") << "#fff" << rgb16;
    QTest::newRow("non-hex digit") << "#ff80g0" << rgb16;
    QTest::newRow("rgb non-hex") << "aRgb;1;0;#zzzzzz" << rgb16;
    QTest::newRow("unknown name") << "nosuchcolour"
                                  << "VTColor::setNamedColor: Unknown color name 'nosuchcolour'";
    QTest::newRow("rgb without #") << "aRgb;1;0;ffffffff00000000"
                                   << "VTColor::setNamedColor: Unknown color name "
                                      "'aRgb;1;0;ffffffff00000000'";
    QTest::newRow("unknown tag") << "aLab;1;0;1"
                                 << "VTColor::setNamedColor: Unknown color name 'aLab;1;0;1'";
}

void tst_VTColor::parserMessages()
{
    QFETCH(QString, text);
    QFETCH(QString, message);
    // The warning is required, not merely tolerated: the test fails if it does not appear.
    QTest::ignoreMessage(QtWarningMsg, message.toLatin1().constData());
    QVERIFY(isInvalidDefault(VTColor(text)));
}

// A text whose component is no number, not finite, or outside its kind's
// range (luminance and chromaticity 0..1, 16-bit levels 0..65535) is no
// colour; the ends of the ranges are.
void tst_VTColor::componentsOutsideTheirRanges_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("accepted");

    const auto refused = [](const char *row, const char *text) { QTest::newRow(row) << text << false; };
    const auto accepted = [](const char *row, const char *text) { QTest::newRow(row) << text << true; };
    refused("luminance 1e7", "aYxy;1;0;65535;1e7;0.3127;0.329");
    refused("luminance 1e308", "aYxy;1;0;65535;1e308;0.3127;0.329");
    // 1e309 is larger than the greatest double, so it cannot be read as a finite number.
    refused("luminance overflowing", "aYxy;1;0;65535;1e309;0.3127;0.329");
    refused("luminance inf", "aYxy;1;0;65535;inf;0.3127;0.329");
    refused("luminance just above 1", "aYxy;1;0;65535;1.000001;0.3127;0.329");
    refused("luminance negative", "aYxy;1;0;65535;-0.5;0.3127;0.329");
    refused("luminance no number", "aYxy;1;0;65535;bright;0.3127;0.329");
    refused("x nan", "aYxy;1;0;65535;0.5;nan;0.329");
    refused("x above 1", "aYxy;1;0;65535;0.5;1.5;0.329");
    refused("y -inf", "aYxy;1;0;65535;0.5;0.3127;-inf");
    refused("y empty", "aYxy;1;0;65535;0.5;0.3127;");
    refused("yxy alpha beyond 32 bits", "aYxy;1;0;99999999999;0.5;0.3127;0.329");
    refused("yxy alpha negative", "aYxy;1;0;-1;0.5;0.3127;0.329");
    refused("channel above 16 bits", "aNchannel;3;3;65535;65536;0;0;0;0;1");
    // 4294967296 is 2^32 and would become a harmless-looking 0 if it were cut to 32 bits before
    // the range check.
    refused("channel beyond 32 bits", "aNchannel;3;3;65535;4294967296;0;0;0;0;1");
    refused("channel negative", "aNchannel;3;3;65535;0;-1;0;0;0;1");
    // Type 7 has two channels, so 70000 sits in an extra one. Extra channels obey the same limit.
    refused("held channel above 16 bits", "aNchannel;7;0;65535;1;2;70000;0;1");
    refused("intensity beyond 32 bits", "aNchannel;3;3;99999999999;1;0;0;0;0;1");
    accepted("yxy ends", "aYxy;1;0;0;0.000000;0.000000;1.000000");
    // Negative zero compares equal to 0, so it lies within the range and must round-trip.
    accepted("yxy negative zero", "aYxy;1;0;65535;-0.000000;0.312700;0.329000");
    accepted("channels at 16 bits", "aNchannel;3;3;65535;65535;0;0;65535;0;1");
}

void tst_VTColor::componentsOutsideTheirRanges()
{
    QFETCH(QString, text);
    QFETCH(bool, accepted);
    QTest::failOnWarning(QRegularExpression(QStringLiteral(".*")));
    const VTColor colour(text);
    if (accepted) {
        QVERIFY(colour.spec != VTColor::Invalid);
        // Being accepted is not enough; the text written for the colour must read back as an equal
        // one.
        QCOMPARE(VTColor(colour.name()), colour);
    } else
        QVERIFY2(isInvalidDefault(colour), qPrintable(colour.name()));
}

void tst_VTColor::equalityAndHash()
{
    const VTColor red = VTColor::fromRgb(1, 2, 3, 4, 0);
    // For Rgb the hash is the 8-bit red, green, blue and alpha packed in that order. Profile and
    // huelock are not visible in it, so colours differing there may collide and equality has to
    // separate them.
    QCOMPARE(qHash(red), size_t(0x01020304));
    QVERIFY(red == VTColor::fromRgb(1, 2, 3, 4, 0));
    QVERIFY(red != VTColor::fromRgb(1, 2, 3, 4, 1));   // profile counts
    VTColor locked = red;
    locked.huelockEnabled = true;
    QVERIFY(red != locked);

    const VTColor invalid;
    // An Invalid colour is unequal even to itself, as NaN is. A hash container therefore cannot
    // find one again.
    QVERIFY(!(invalid == invalid));
    QVERIFY(invalid != invalid);
    QTest::ignoreMessage(QtDebugMsg, "Hit Invalid case in VTColor:qHash");
    QCOMPARE(qHash(invalid), size_t(0));

    // Channel slots beyond the count do not count.
    VTColor a = nchannel16({65535, 1, 2, 3}, 1, 0, false);
    VTColor b = a;
    // Index 3 is the fourth slot, while the colour has three channels. Equal colours must hash
    // alike, so the hash has to skip that slot too.
    b.ct.nchannel.channels[3] = 12345;
    QVERIFY(a == b);
    QCOMPARE(qHash(a), qHash(b));
    // The expression works out to 0xF3321.
    QCOMPARE(qHash(a), size_t(((0xFu << 4 | 3u) << 12) | (3u << 8) | (2u << 4) | 1u));

    VTColor nan;
    nan.setYxy16(std::nan(""), 0.3, 0.3, 65535, 0);
    QVERIFY(nan != nan);
    VTColor yxy;
    yxy.setYxy16(1.0, 0.3, 0.3, 65535, 0);
    QCOMPARE(qHash(yxy), size_t(0x010000FF));

    // The repeated red collapses into one element, which needs matching hashes as well as
    // equality.
    QSet<VTColor> set {red, red, VTColor(Qt::blue)};
    QCOMPARE(set.size(), 2);
}

void tst_VTColor::dataStream()
{
    const VTColor red = VTColor::fromRgb(255, 0, 0, 255, 5);
    QByteArray bytes;
    {
        QDataStream out(&bytes, QIODevice::WriteOnly);
        out << red;
    }
    // One byte for the kind, then four 32-bit words: alpha and three components, 17 bytes in all.
    // Profile 5 is not among them.
    QCOMPARE(bytes.toHex(), QByteArray("01ffffffffffffffff0000000000000000"));

    // Reading fills kind, alpha and the first three words only.
    VTColor read = nchannel16({65535, 1, 2, 3, 4}, 3, 9, true);
    QDataStream in(bytes);
    in >> read;
    QCOMPARE(read.spec, VTColor::Rgb);
    QCOMPARE(read.ct.rgb.red, 0xFFFFFFFFu);
    QCOMPARE(read.colorType, 3);
    QCOMPARE(read.profileId, 9);
    QVERIFY(read.huelockEnabled);

    // A stream with a channel count beyond the slots stays within them.
    QByteArray hostile;
    {
        QDataStream out(&hostile, QIODevice::WriteOnly);
        // Kind 4 is Nchannel, -1 is a full alpha word, and 1000 lands where the channel count is
        // kept.
        out << qint8(4) << qint32(-1) << qint32(1000) << qint32(0) << qint32(0);
    }
    VTColor n;
    QDataStream hostileIn(hostile);
    hostileIn >> n;
    QCOMPARE(n.spec, VTColor::Nchannel);
    // The count is limited to the slots, giving the intensity plus eight channels.
    QCOMPARE(n.nchannelValues8().size(), VTColor::MaxChannels + 1);
    QVERIFY(!n.name().isEmpty());

    // A short stream changes nothing.
    VTColor untouched = red;
    // Five bytes cover just the kind and the alpha. Both are readable, yet they must not be
    // stored, so the reader has to have the components before it changes the colour.
    QDataStream shortIn(bytes.left(5));
    shortIn >> untouched;
    QCOMPARE(untouched, red);
}

// The expected texts end in a space, which is part of the compared output. Alpha comes first,
// levels are 16-bit, an Hsv colour prints as its Rgb equivalent and an N-channel colour prints
// nothing of its own.
void tst_VTColor::debugForm_data()
{
    QTest::addColumn<VTColor>("colour");
    QTest::addColumn<QString>("text");

    QTest::newRow("invalid") << VTColor() << "VTColor(Invalid) ";
    QTest::newRow("rgb") << VTColor::fromRgb(255, 0, 0, 255) << "VTColor(ARGB 65535, 65535, 0, 0) ";
    QTest::newRow("hsv") << VTColor::fromHsv(240, 255, 255, 0) << "VTColor(ARGB 0, 0, 0, 65535) ";
    VTColor yxy;
    yxy.setYxy16(0.5, 0.25, 0.125, 100, 0);
    QTest::newRow("yxy") << yxy << "VTColor(AYxy 100, 0.5, 0.25, 0.125) ";
    QTest::newRow("nchannel") << nchannel16({1, 2}, 4, 4, false) << " ";
}

void tst_VTColor::debugForm()
{
    QFETCH(VTColor, colour);
    QFETCH(QString, text);
    QString written;
    // The temporary QDebug ends with this statement, so the string is complete before it is
    // compared.
    QDebug(&written) << colour;
    QCOMPARE(written, text);
}

void tst_VTColor::metaType()
{
    // Registration returns the same id that the compile-time lookup gives, and makes the type
    // findable by its name as well.
    const int id = registerVTColorMetaType();
    QCOMPARE(id, qMetaTypeId<VTColor>());
    QCOMPARE(QMetaType::fromName("VTColor").id(), id);

    const VTColor colour = VTColor::fromRgb(10, 20, 30, 40, 0);
    QVariant variant = QVariant::fromValue(colour);
    QCOMPARE(variant.value<VTColor>(), colour);

    // The registered stream operators carry it through a QVariant stream.
    QByteArray bytes;
    {
        QDataStream out(&bytes, QIODevice::WriteOnly);
        out << variant;
    }
    QVariant read;
    QDataStream in(bytes);
    in >> read;
    QCOMPARE(read.metaType().id(), id);
    // Compares just red, green and blue, since the stream does not carry type, profile or huelock.
    QCOMPARE(read.value<VTColor>().rgbName8(), colour.rgbName8());
}

void tst_VTColor::readers()
{
    double r = -1, g = -1, b = -1, a = -1;
    // The green pointer is valid but the blue one is null, and red keeps its -1: the pointers are
    // checked before the first write.
    VTColor::fromRgbF(0.25, 0.5, 1.0, 0.75).getRgbF(&r, &g, nullptr, &a);
    QCOMPARE(r, -1.0);   // nothing written with a null component pointer
    VTColor::fromRgbF(0.25, 0.5, 1.0, 0.75).getRgbF(&r, &g, &b, &a);
    // Neighbouring 32-bit levels are about 2.3e-10 apart, so 0.25 and 0.5 come back within 1e-9,
    // while full scale is exact.
    QVERIFY(std::fabs(r - 0.25) < 1e-9 && std::fabs(g - 0.5) < 1e-9 && b == 1.0);
    QVERIFY(std::fabs(a - 0.75) < 1e-9);

    double h = 0, s = 0, v = 0;
    VTColor::fromHsvF(-1, 0, 0.5, 1).getHsvF(&h, &s, &v);
    QCOMPARE(h, -1.0);

    VTColor yxy;
    yxy.setYxy16(0.5, 0.3, 0.4, 1000, 0);
    double Y = 0, x = 0, y = 0;
    int alpha16 = 0;
    double alphaF = 0;
    // The type of the alpha pointer selects the overload: int reads the 16-bit level 1000, double
    // reads the fraction 1000 / 65535, about 0.0153.
    yxy.getYxyF(&Y, &x, &y, &alpha16);
    QCOMPARE(alpha16, 1000);
    yxy.getYxyF(&Y, &x, &y, &alphaF);
    QCOMPARE(alphaF, (1000u * 0x00010001u) / 4294967295.0);

    // Black depends on the components alone. Transparency does not matter, an Hsv value of 0
    // suffices whatever the hue, and for N-channel colours a zero intensity does not make lit
    // channels black.
    QVERIFY(VTColor::fromRgb(0, 0, 0, 0).isBlack());
    QVERIFY(!VTColor::fromRgb(0, 0, 1).isBlack());
    QVERIFY(VTColor::fromHsv(100, 255, 0).isBlack());
    QVERIFY(nchannel16({65535}, 3, 0, false).isBlack());   // no channels
    QVERIFY(!nchannel16({0, 0, 1}, 3, 0, false).isBlack());
    QVERIFY(!VTColor().isBlack());
    QCOMPARE(VTColor(0x1234, 0xabcd, 0x0001, 0).rgbName16(), QStringLiteral("#1234abcd0001"));
}

void tst_VTColor::toXyYAndToYxy()
{
    // Pure red on the generic RGB profile (no dimming curve): Y 1 and the
    // chromaticity of its red channel.
    const VTColor red = VTColor::fromRgb(255, 0, 0, 200, 0);
    const CieXyY xyY = red.toXyY();
    const double sum = 0.4123152 + 0.2126 + 0.0193273;
    // Y is 1 for a fully lit red, not the 0.2126 of its tristimulus value, and the alpha of 200
    // does not lower it. The chromaticity comes to about 0.64 and 0.33.
    QCOMPARE(xyY.Y, 1.0);
    QVERIFY(std::fabs(xyY.x - 0.4123152 / sum) < 1e-12);
    QVERIFY(std::fabs(xyY.y - 0.2126 / sum) < 1e-12);

    // The arguments become the type and profile of the result; left out, they are 1 and 0. Alpha
    // is carried over in full.
    const VTColor yxy = red.toYxy(6, 23);
    QCOMPARE(yxy.spec, VTColor::Yxy);
    QCOMPARE(yxy.colorType, 6);
    QCOMPARE(yxy.profileId, 23);
    QCOMPARE(yxy.alpha, red.alpha);
    QCOMPARE(red.toYxy().colorType, 1);
    QCOMPARE(red.toYxy().profileId, 0);

    // With no light the tristimulus sum is 0, so x must be given as 0 and not come from a
    // division.
    const CieXyY black = VTColor::fromRgb(0, 0, 0).toXyY();
    QCOMPARE(black.Y, 0.0);
    QCOMPARE(black.x, 0.0);

    VTColor stored;
    stored.setYxy16(0.5, 0.2, 0.3, 65535, 4);
    QCOMPARE(stored.toYxy(9, 11), stored);   // arguments ignored
    QVERIFY(VTColor().toYxy(3, 3).spec == VTColor::Invalid);

    // Two-channel whites sit on profile channels 1 and 3: the cool channel
    // alone of profile 29 ("Cool", "Warm") reads the third white entry.
    const VTColor cool = VTColor::fromNchannelF({1.0, 0.0, 1.0}, 7, 29, false);
    const CieXyY coolXyY = cool.toXyY();
    // The chromaticity is x = 4277 / 13695, about 0.3123.
    QVERIFY(std::fabs(coolXyY.x - 4277.0 / (4277.0 + 4496.0 + 4922.0)) < 1e-12);

    // A layout wider than its profile counts only the measured channels.
    const VTColor wide = VTColor::fromNchannelF({1.0, 0, 0, 0, 0, 1.0}, 2, 7, false);
    QCOMPARE(wide.toXyY().Y, 0.0);

    // The dimming curve of the profile applies: profile 7 uses curve 1.
    const VTColor half = VTColor::fromRgbF(0.5, 0, 0, 1, 7);
    // The same figure as the half-level row for curve 1 in dimmingCurves_data: a level of 0.5
    // gives a Y of about 0.2665.
    QVERIFY(std::fabs(half.toXyY().Y - 0.2665) < 0.0005);
}

void tst_VTColor::dimmingCurves_data()
{
    QTest::addColumn<int>("curve");
    QTest::addColumn<double>("level");
    QTest::addColumn<double>("expected");
    QTest::addColumn<double>("tolerance");

    // Curve 0 passes the level through unchanged, so no tolerance is granted. The ends of curves 1
    // and 2 must be exact as well.
    QTest::newRow("none") << 0 << 0.37 << 0.37 << 0.0;
    QTest::newRow("curve 1 half") << 1 << 0.5 << 0.2665 << 0.0005;
    QTest::newRow("curve 1 full") << 1 << 1.0 << 1.0 << 0.0;
    QTest::newRow("curve 1 zero") << 1 << 0.0 << 0.0 << 0.0;
    QTest::newRow("curve 2 full") << 2 << 1.0 << 1.0 << 0.0;
    QTest::newRow("curve 2 zero") << 2 << 0.0 << 0.0 << 0.0;
    // Outside values (NaN included) count as the nearer bound, NaN as black.
    for (int curve : {0, 1, 2, 7}) {
        QTest::addRow("NaN, curve %d", curve) << curve << qQNaN() << 0.0 << 0.0;
        QTest::addRow("above full, curve %d", curve) << curve << 1.5 << 1.0 << 0.0;
        QTest::addRow("infinite, curve %d", curve) << curve << qInf() << 1.0 << 0.0;
        QTest::addRow("below black, curve %d", curve) << curve << -0.25 << 0.0 << 0.0;
    }
}

void tst_VTColor::dimmingCurves()
{
    QFETCH(int, curve);
    QFETCH(double, level);
    QFETCH(double, expected);
    QFETCH(double, tolerance);
    // A NaN result fails here, because its comparison with the tolerance is false. With a
    // tolerance of 0 the match must be exact, which QCOMPARE on doubles would not demand.
    QVERIFY2(std::fabs(applyDimmingCurve(curve, level) - expected) <= tolerance,
             qPrintable(QString::number(applyDimmingCurve(curve, level), 'g', 10)));
}

// Runs without a GUI application object, which QColor does not need. The moc file is included
// after it because the class with Q_OBJECT is defined in this source and not in a header.
QTEST_GUILESS_MAIN(tst_VTColor)
#include "tst_vtcolor.moc"
