#include "color/ColorTranslation.h"

#include "color/ChannelRatioSolver.h"
#include "color/FixtureProfile.h"
#include "color/FixtureLevels.h"
#include "color/FixtureProfileDatabase.h"
#include "color/FixtureProfileInfoTable.h"
#include "color/GamutMapping.h"
#include "color/PerThreadMemo.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <cmath>
#include <vector>

namespace {

constexpr double FullLevel = 65535.0;
constexpr quint16 Max8BitValue = 255;
constexpr int ChannelCountMask = TranslationChannelCountMask;

constexpr CurveSegment Quadratic8[] = {
    {255, 0.941410046234329, 16.94043821, 0.0},
};
constexpr CurveSegment Quadratic16[] = {
    {65535, 1.42532e-5, 0.065916102, 0.0},
};
constexpr CurveSegment ThreePiece8[] = {
    {15, 0.130846713, 0.503965975, 0.0},
    {40, 0.219230769, -0.657692308, -2.461538462},
    {255, 1.314585714, -84.48650649, 1598.123118},
};
constexpr CurveSegment ThreePiece16[] = {
    {3855, 1.98106e-6, 0.001960957, 0.0},
    {10280, 3.31921e-6, -0.002559114, -2.461538462},
    {65535, 1.99032e-5, -0.32874127, 1598.1231188},
};
// Levels at the joins of the three-piece curve's segments (both resolutions).
constexpr int ThreePieceFirstJoinLevel = 37;
constexpr int ThreePieceSecondJoinLevel = 322;

// Colour types whose fixtures show one intensity or whites only.
bool isColorlessType(int colorType)
{
    return colorType == 4 || (colorType >= 7 && colorType <= 11);
}

// Rounded half away from zero; the low 16 bits are the value.
quint16 roundToLow16(double value)
{
    return quint16(qint64(std::round(value)) & 0xFFFF);
}

const CurveSegment &threePieceSegment(bool sixteenBit, int index)
{
    return sixteenBit ? ThreePiece16[index] : ThreePiece8[index];
}

const FixtureProfile &profileOf(const TranslationSide &side)
{
    return *profileForFlag(side.profileId, side.huelockEnabled);
}

// The curve with which a side's values become light: a set colour-consistency
// flag means quadratic light.
int valueCurve(const TranslationSide &side)
{
    return side.huelockEnabled ? DimmingCurveCode::Quadratic : side.dimmingCurve;
}

// The line through a profile's first two channels, above which a source
// chromaticity is moved onto it.
struct RedGreenEdge
{
    bool present = false;   // fewer than two channels: nothing to clip to
    QPointF red;
    QPointF green;
    double slope = 0.0;
};

RedGreenEdge redGreenEdge(const FixtureProfile &profile)
{
    RedGreenEdge edge;
    const GamutMapping::PointList channels = GamutMapping::channelChromaticities(profile);
    if (channels.size() < 2)
        return edge;
    edge.present = true;
    edge.red = channels.at(0);
    edge.green = channels.at(1);
    edge.slope = edge.green.x() != edge.red.x()
            ? (edge.green.y() - edge.red.y()) / (edge.green.x() - edge.red.x())
            : 0.0;
    return edge;
}

QPointF clipAboveEdge(const QPointF &xy, const RedGreenEdge &edge)
{
    if (!edge.present)
        return xy;
    const QPointF &red = edge.red;
    const double slope = edge.slope;
    const double above = xy.y() - (slope * xy.x() + red.y() - slope * red.x());
    if (!(above > 0.0))
        return xy;
    const double x = xy.x() + above * slope / (slope * slope + 1.0);
    return QPointF(x, red.y() - slope * red.x() + slope * x);
}

QPointF xyOfChannels(const QList<quint16> &values, const TranslationSide &source,
                     const FixtureProfile &profile, const RedGreenEdge &edge)
{
    using namespace ColorTranslation;
    const Tristimulus xyz =
            xyzOfLevels(channelLevels(values, source), profile, source.channelCount);
    const double sum = xyz.x + xyz.y + xyz.z;
    if (sum == 0.0)
        return QPointF(qQNaN(), qQNaN()); // black has no chromaticity
    return clipAboveEdge(QPointF(xyz.x / sum, xyz.y / sum), edge);
}

// What a translation works out from its two sides' profiles alone, for the
// latest pairs of sides translated between: a frame translates many colours
// between few pairs. The profiles of the database change only with a new
// generation.
class PairMemo
{
public:
    struct Pair
    {
        const FixtureProfile *source = nullptr;
        const FixtureProfile *target = nullptr;
        RedGreenEdge sourceEdge;
        // gamutMapXy(source, target, xy) with the pair's own work done once.
        GamutMapping::PreparedMapping mapping;
    };

    // Per thread, made by the first translation a thread runs.
    static PairMemo &local() { return perThreadMemo<PairMemo>(); }

    const Pair &pair(const TranslationSide &source, const TranslationSide &target)
    {
        const quint64 key = keyOf(source, target);
        Entry &entry = m_entries[(key * 0x9E3779B97F4A7C15ull) >> (64 - SlotBits)];
        if (entry.generation != FixtureProfileDatabase::generation() || entry.key != key) {
            entry.pair.source = &profileOf(source);
            entry.pair.target = &profileOf(target);
            entry.pair.sourceEdge = redGreenEdge(*entry.pair.source);
            entry.pair.mapping = GamutMapping::prepareMapping(*entry.pair.source, *entry.pair.target);
            // Read after the look-ups, which may have made a profile.
            entry.generation = FixtureProfileDatabase::generation();
            entry.key = key;
        }
        return entry.pair;
    }

private:
    // A side's profile is its id and flag alone.
    static quint64 keyOf(const TranslationSide &source, const TranslationSide &target)
    {
        return quint64(quint32(source.profileId)) << 33 | quint64(source.huelockEnabled) << 32
                | quint64(quint32(target.profileId)) << 1 | quint64(target.huelockEnabled);
    }

    struct Entry
    {
        quint32 generation = 0;   // never a generation: empty
        quint64 key = 0;
        Pair pair;
    };
    static constexpr int SlotBits = 5;

    Entry m_entries[1 << SlotBits];
};

// The target's values for xy at the intensity, into `values`: lists the
// caller keeps need no allocation once they have held as many channels.
void valuesForTarget(const TranslationSide &target, const FixtureProfile &targetProfile,
                     const QPointF &xy, double intensity, bool normalise, QList<quint16> &values)
{
    using namespace ColorTranslation;
    thread_local QList<double> ratios;
    channelRatiosForProfile(targetProfile, xy, normalise, ratios);
    // A colour the channels cannot mix (or one the solver's rules give up
    // on) shows as the nearest colour they can, never as black.
    if (std::isfinite(xy.x()) && std::isfinite(xy.y())
        && std::all_of(ratios.cbegin(), ratios.cend(), [](double r) { return r == 0.0; }))
        ratios = ChannelRatioSolver::nearestMixtureRatios(targetProfile, xy, normalise);
    appendTargetValues(scaleToLevels16(intensity, ratios), target, values);
}

} // namespace

quint16 forwardDimmingCurve(quint16 value, bool sixteenBit, int curve, bool forceQuadratic)
{
    if (forceQuadratic)
        curve = DimmingCurveCode::Quadratic;
    if (!sixteenBit && value > Max8BitValue)
        return 0;

    const CurveSegment *segment = nullptr;
    switch (curve) {
    case DimmingCurveCode::Linear:
        return sixteenBit ? value : quint16(value * 257);
    case DimmingCurveCode::Quadratic:
        segment = sixteenBit ? &Quadratic16[0] : &Quadratic8[0];
        break;
    case DimmingCurveCode::ThreePieceQuadratic:
        for (int i = 0; i < 3; ++i) {
            segment = &threePieceSegment(sixteenBit, i);
            if (value <= segment->lastValue)
                break;
        }
        break;
    default:
        return 0;
    }
    const double v = value;
    return roundToLow16(segment->a * v * v + segment->b * v + segment->c);
}

quint16 inverseDimmingCurve(quint16 level, bool sixteenBit, int curve)
{
    const double l = level;
    switch (curve) {
    case DimmingCurveCode::Linear:
        return sixteenBit ? level : roundToLow16(l * Max8BitValue / FullLevel);
    case DimmingCurveCode::Quadratic: {
        const CurveSegment &s = sixteenBit ? Quadratic16[0] : Quadratic8[0];
        return roundToLow16((std::sqrt(s.b * s.b + 4.0 * s.a * l) - s.b) / (2.0 * s.a));
    }
    case DimmingCurveCode::ThreePieceQuadratic: {
        const int index = level <= ThreePieceFirstJoinLevel    ? 0
                          : level > ThreePieceSecondJoinLevel ? 2
                                                              : 1;
        const CurveSegment &s = threePieceSegment(sixteenBit, index);
        // Mean of the values that reach the level's upper and lower rounding edge.
        const double upper = s.b * s.b - 4.0 * s.a * (s.c - l - 0.5);
        const double lower = s.b * s.b - 4.0 * s.a * (s.c - l + 0.5);
        if (upper < 0.0 || lower < 0.0)
            return 0;
        return roundToLow16(((std::sqrt(upper) + std::sqrt(lower)) / 2.0 - s.b) / (2.0 * s.a));
    }
    default:
        return 0;
    }
}

namespace {

constexpr double segmentLight(const CurveSegment &segment, double v)
{
    return segment.a * v * v + segment.b * v + segment.c;
}

constexpr CurveShape makeCurveShape(bool sixteenBit, int curve)
{
    const double full = sixteenBit ? FullLevel : double(Max8BitValue);
    if (curve == DimmingCurveCode::Quadratic) {
        const CurveSegment *segments = sixteenBit ? Quadratic16 : Quadratic8;
        return {segments, 1, full, segmentLight(segments[0], full)};
    }
    if (curve == DimmingCurveCode::ThreePieceQuadratic) {
        const CurveSegment *segments = sixteenBit ? ThreePiece16 : ThreePiece8;
        return {segments, 3, full, segmentLight(segments[2], full)};
    }
    return {nullptr, 0, full, full};
}

// Every curve in both resolutions, made when compiling (output levels ask
// for one for every value they send).
constexpr CurveShape CurveShapes[] = {
    makeCurveShape(false, DimmingCurveCode::Linear),       makeCurveShape(false, DimmingCurveCode::Quadratic),
    makeCurveShape(false, DimmingCurveCode::ThreePieceQuadratic), makeCurveShape(true, DimmingCurveCode::Linear),
    makeCurveShape(true, DimmingCurveCode::Quadratic),     makeCurveShape(true, DimmingCurveCode::ThreePieceQuadratic),
};

// The shape of a curve in a resolution; a code without a curve is linear.
const CurveShape &curveShape(bool sixteenBit, int curve)
{
    const bool known = curve == DimmingCurveCode::Quadratic || curve == DimmingCurveCode::ThreePieceQuadratic;
    return CurveShapes[(sixteenBit ? 3 : 0) + (known ? curve : DimmingCurveCode::Linear)];
}

// The light of a value on the segments' own scale, and its rate of change
// (a straight line's between two segments).
struct LightAndSlope
{
    double light;
    double slope;
};

LightAndSlope lightAndSlope(const CurveShape &shape, double v)
{
    for (int i = 0; i < shape.count; ++i) {
        const CurveSegment &segment = shape.segments[i];
        if (v > segment.lastValue && i + 1 < shape.count) {
            if (v < segment.lastValue + 1) {
                const double from = segmentLight(segment, segment.lastValue);
                const double to = segmentLight(shape.segments[i + 1], segment.lastValue + 1);
                return {from + (v - segment.lastValue) * (to - from), to - from};
            }
            continue;
        }
        return {segmentLight(segment, v), 2.0 * segment.a * v + segment.b};
    }
    return {shape.fullLight, 0.0};
}

// The pace of a dim along the three-piece curve. Scaling the light of every
// value by a factor moves a value v at a speed of E(v) = light / slope
// (times the change of the factor's logarithm); on this curve E does not
// always grow with v, so a lower value can move faster than the brightest
// one. With M(v) the largest E at or below v, the brightest value moves at
// a speed of 1 / R(v), R = M / E, and every lower value at no more than 1:
// the brightest value's position in the dim is Phi(v) = the integral of R
// from 0, which the dim takes down in proportion to its factor. Phi is
// tabled at knots and read between them on a straight line.
class DimPace
{
public:
    explicit DimPace(bool sixteenBit)
    {
        const CurveShape &shape = curveShape(sixteenBit, DimmingCurveCode::ThreePieceQuadratic);
        m_knotSpacing = sixteenBit ? 16.0 : 1.0 / 16.0;
        const int knots = int(std::lround(shape.full / m_knotSpacing)) + 1;
        constexpr int SubSteps = 32;
        m_phi.resize(size_t(knots));
        double largest = 0.0;   // M so far
        double phi = 0.0;
        double previousR = 1.0;
        for (int k = 1; k < knots; ++k) {
            for (int j = 1; j <= SubSteps; ++j) {
                const double v = (k - 1 + double(j) / SubSteps) * m_knotSpacing;
                const LightAndSlope ls = lightAndSlope(shape, v);
                const double e = ls.slope > 0.0 ? ls.light / ls.slope : 0.0;
                largest = std::max(largest, e);
                const double r = e > 0.0 ? largest / e : 1.0;
                phi += (previousR + r) / 2.0 * m_knotSpacing / SubSteps;
                previousR = r;
            }
            m_phi[size_t(k)] = phi;
        }
    }

    double phiOf(double v) const
    {
        const double at = std::clamp(v / m_knotSpacing, 0.0, double(m_phi.size() - 1));
        const size_t k = std::min(size_t(at), m_phi.size() - 2);
        return m_phi[k] + (at - double(k)) * (m_phi[k + 1] - m_phi[k]);
    }

    double valueOf(double phi) const
    {
        const auto above = std::upper_bound(m_phi.cbegin(), m_phi.cend(), phi);
        if (above == m_phi.cbegin())
            return 0.0;
        if (above == m_phi.cend())
            return double(m_phi.size() - 1) * m_knotSpacing;
        const size_t k = size_t(above - m_phi.cbegin()) - 1;
        const double span = m_phi[k + 1] - m_phi[k];
        return (double(k) + (span > 0.0 ? (phi - m_phi[k]) / span : 0.0)) * m_knotSpacing;
    }

private:
    double m_knotSpacing = 1.0;
    std::vector<double> m_phi;
};

} // namespace

double dimmedCurveValue(double value, double factor, bool sixteenBit, int curve)
{
    const double full = sixteenBit ? FullLevel : double(Max8BitValue);
    const double v = std::clamp(value, 0.0, full);
    const double f = std::clamp(factor, 0.0, 1.0);
    if (!(v > 0.0) || !(f > 0.0))
        return 0.0;
    if (curve != DimmingCurveCode::ThreePieceQuadratic || f == 1.0)
        return f * v;
    static const DimPace eightBit(false);
    static const DimPace sixteen(true);
    const DimPace &pace = sixteenBit ? sixteen : eightBit;
    return std::min(v, pace.valueOf(f * pace.phiOf(v)));
}

double dimmingCurveLight(double value, bool sixteenBit, int curve)
{
    return DimmingCurveLight(sixteenBit, curve).light(value);
}

double dimmingCurveValue(double light, bool sixteenBit, int curve)
{
    return DimmingCurveLight(sixteenBit, curve).value(light);
}

DimmingCurveLight::DimmingCurveLight(bool sixteenBit, int curve) : m_shape(&curveShape(sixteenBit, curve)) {}

double DimmingCurveLight::light(double value) const
{
    const CurveShape &shape = *m_shape;
    const double v = std::clamp(value, 0.0, shape.full);   // NaN stays NaN: black below
    if (!(v > 0.0))
        return 0.0;
    if (!shape.segments)
        return v / shape.full;
    return lightAndSlope(shape, v).light / shape.fullLight;
}

double DimmingCurveLight::valueOnSegments(double light) const
{
    const CurveShape &shape = *m_shape;
    const double fraction = std::clamp(light, 0.0, 1.0);
    if (!(fraction > 0.0))
        return 0.0;
    if (!shape.segments)
        return fraction * shape.full;
    const double level = fraction * shape.fullLight;
    for (int i = 0; i < shape.count; ++i) {
        const CurveSegment &segment = shape.segments[i];
        const double first = i == 0 ? 0.0 : shape.segments[i - 1].lastValue + 1.0;
        if (i > 0) {
            const CurveSegment &previous = shape.segments[i - 1];
            const double from = segmentLight(previous, previous.lastValue);
            const double to = segmentLight(segment, first);
            if (level < to)
                return previous.lastValue + (to > from ? (level - from) / (to - from) : 0.0);
        }
        if (i + 1 == shape.count || level <= segmentLight(segment, segment.lastValue))
            return std::clamp(segmentValue(segment, level), first, std::min(double(segment.lastValue), shape.full));
    }
    return shape.full;
}

bool profileSupportsColor(int profileId)
{
    // The catalogue's colour types are fixed for the life of the program:
    // the answers for the common ids are kept. 0: not asked yet.
    static std::array<std::atomic<qint8>, 64> known {};
    const bool keep = profileId >= 0 && profileId < int(known.size());
    if (keep) {
        const qint8 answer = known[size_t(profileId)].load(std::memory_order_relaxed);
        if (answer != 0)
            return answer > 0;
    }
    const bool supports = !isColorlessType(FixtureProfileInfoTable::instance()->colorType(profileId));
    if (keep)
        known[size_t(profileId)].store(supports ? 1 : -1, std::memory_order_relaxed);
    return supports;
}

QPointF xyOfChannels(const QList<quint16> &values, const TranslationSide &source)
{
    const FixtureProfile &profile = profileOf(source);
    return xyOfChannels(values, source, profile, redGreenEdge(profile));
}

QList<quint16> translateChannels(QList<quint16> values, const TranslationSide &source,
                                 const TranslationSide &target, bool normalise,
                                 bool allowPassThrough)
{
    using namespace ColorTranslation;
    if (allowPassThrough && translationPassesThrough(source, target))
        return values;
    const quint16 peak = peakChannelLevel(values, source.sixteenBit, source.dimmingCurve);
    return translateChannelsAtPeak(std::move(values), source, target, normalise, peak);
}

int chromaticityValues(double x, double y, double peak, const TranslationSide &target, quint16 *values)
{
    if (!profileSupportsColor(target.profileId))
        return 0;
    const int count = std::clamp(profileOf(target).channelCount(), 0, int(VTColor::MaxChannels));
    const int colorType = FixtureProfileInfoTable::instance()->colorType(target.profileId);
    const ChannelLevels mix =
            mixForChromaticity(x, y, colorType, target.profileId, variantForHuelock(target.huelockEnabled));
    return mixValues(mix.data(), count, peak, target, values);
}

int mixValues(const double *mix, int count, double peak, const TranslationSide &target, quint16 *values)
{
    using namespace ColorTranslation;
    // The brightest value's share of full on the 16-bit scale (NaN: none).
    const double share = peak > 0.0 ? std::min(peak, 1.0) : 0.0;
    const double intensity = intensityOfPeak(quint16(std::lround(share * FullLevel)), target);
    const Level16List levels = scaleToLevels16(intensity, mix, count);
    const int curve = valueCurve(target);
    for (int i = 0; i < count; ++i)
        values[i] = inverseDimmingCurve(levels[i], target.sixteenBit, curve);
    return count;
}

QList<quint16> translateChannelsAtPeak(QList<quint16> values, const TranslationSide &source,
                                       const TranslationSide &target, bool normalise, quint16 peak)
{
    using namespace ColorTranslation;
    const PairMemo::Pair &pair = PairMemo::local().pair(source, target);
    const QPointF xy = xyOfChannels(values, source, *pair.source, pair.sourceEdge);
    const double intensity = intensityOfPeak(peak, target);
    const QPointF mapped = GamutMapping::mapPrepared(pair.mapping, xy);
    // The source values are read: their list takes the target's values.
    values.clear();
    valuesForTarget(target, *pair.target, mapped, intensity, normalise, values);
    return values;
}

namespace ColorTranslation {

quint16 peakChannelLevel(const QList<quint16> &values, bool sixteenBit, int curve)
{
    quint16 peak = 0;
    for (quint16 value : values)
        peak = qMax(peak, forwardDimmingCurve(value, sixteenBit, curve));
    return peak;
}

LevelList channelLevels(const QList<quint16> &values, const TranslationSide &source)
{
    LevelList levels;
    levels.reserve(values.size());
    for (quint16 value : values) {
        levels.append(forwardDimmingCurve(value, source.sixteenBit, source.dimmingCurve,
                                          source.huelockEnabled)
                      / FullLevel);
    }
    return levels;
}

Tristimulus xyzOfLevels(const LevelList &levels, const FixtureProfile &profile, int count)
{
    const QList<double> &xs = profile.xValues();
    const QList<double> &ys = profile.yValues();
    const QList<double> &zs = profile.zValues();
    const qsizetype used = qMin(qMin(qsizetype(count & ChannelCountMask), levels.size()),
                                qMin(xs.size(), qMin(ys.size(), zs.size())));
    Tristimulus xyz;
    for (qsizetype i = 0; i < used; ++i) {
        xyz.x += xs.at(i) * levels.at(i);
        xyz.y += ys.at(i) * levels.at(i);
        xyz.z += zs.at(i) * levels.at(i);
    }
    return xyz;
}

QPointF clipAboveRedGreenEdge(const QPointF &xy, const FixtureProfile &profile)
{
    return clipAboveEdge(xy, redGreenEdge(profile));
}

double translationIntensity(const QList<quint16> &values, const TranslationSide &source,
                            const TranslationSide &target)
{
    return intensityOfPeak(peakChannelLevel(values, source.sixteenBit, source.dimmingCurve), target);
}

double intensityOfPeak(quint16 peak, const TranslationSide &target)
{
    const quint16 targetValue = inverseDimmingCurve(peak, target.sixteenBit, target.dimmingCurve);
    return forwardDimmingCurve(targetValue, target.sixteenBit, valueCurve(target)) / FullLevel;
}

Level16List scaleToLevels16(double intensity, const QList<double> &ratios)
{
    return scaleToLevels16(intensity, ratios.constData(), int(ratios.size()));
}

Level16List scaleToLevels16(double intensity, const double *ratios, int count)
{
    Level16List levels;
    levels.reserve(count);
    for (int i = 0; i < count; ++i) {
        // Ratios pass 1 only by rounding: saturate rather than wrap.
        const double level = std::round(intensity * ratios[i] * FullLevel);
        levels.append(level > 0.0 ? quint16(qMin(level, FullLevel)) : quint16(0));
    }
    return levels;
}

QList<quint16> toTargetValues(const Level16List &levels, const TranslationSide &target)
{
    QList<quint16> values;
    values.reserve(levels.size());
    appendTargetValues(levels, target, values);
    return values;
}

void appendTargetValues(const Level16List &levels, const TranslationSide &target, QList<quint16> &values)
{
    for (quint16 level : levels)
        values.append(inverseDimmingCurve(level, target.sixteenBit, valueCurve(target)));
}

QList<quint16> translatedChannelLevels(const TranslationSide &target, const QPointF &xy,
                                       double intensity, bool normalise)
{
    QList<quint16> values;
    valuesForTarget(target, profileOf(target), xy, intensity, normalise, values);
    return values;
}

} // namespace ColorTranslation
