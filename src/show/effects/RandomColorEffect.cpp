/*
 * Runs the segments of a target group through a drawn list of hues, blending each hue into the
 * next, with every segment shifted in time by a further offset. resolveTargets() draws the list
 * and splits the start colour into the saturation, value and alpha that all hues share; render()
 * gets a position and a blend from the timing and mixes two neighbouring hues. The start colour
 * and the cycle count feed the drawing, so a change to either must go through resolveTargets(),
 * while the times and the offset are read anew by each frame.
 */
#include "show/effects/RandomColorEffect.h"

#include "color/DisplayColor.h"
#include "model/Group.h"
#include "show/EffectType.h"
#include "show/EffectXml.h"
#include "show/effects/CycleTime.h"

#include <QTime>

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace {

// Fallbacks for the XML values, equal to the member initialisers in the class.
constexpr double DefaultTimePerColor = 5.0;
constexpr double DefaultFadeTime = 0.5;
constexpr quint32 DefaultCycleCount = 10;

// A real millisecond count in 32-bit unsigned arithmetic (wrapping, as the
// times it is added to do); 0 for values that are not numbers.
quint32 wrappedMs(double ms)
{
    if (!std::isfinite(ms))
        return 0;
    // fmod keeps the sign and brings any size within the range of qint64; -250 becomes 4294967046,
    // and adding that to 1000 wraps to 750.
    return quint32(qint64(std::fmod(std::trunc(ms), 4294967296.0)));
}

} // namespace

RandomColorEffect::RandomColorEffect(MapModel *model, TargetGroupId groupId, const QDomElement *node)
    : GroupEffect(model, groupId)
    , m_startcolor(Qt::green)
{
    m_type = EffectTypeNames::RandomColor;
    RandomColorEffect::fromXml(node);
}

QDomElement RandomColorEffect::toXml(QDomDocument &document)
{
    using T = EffectXmlTag;
    QDomElement element = createXmlElement(document);
    EffectXml::appendText(element, T::StartColor, m_startcolor.name());
    EffectXml::appendText(element, T::Time, EffectXml::number(m_timePerColor));
    EffectXml::appendText(element, T::FadeTime, EffectXml::number(m_fadetime));
    EffectXml::appendText(element, T::CycleCount, QString::number(m_cycleCount));
    EffectXml::appendText(element, T::Offset, EffectXml::number(m_offset));
    return element;
}

int RandomColorEffect::typeId() const
{
    return int(EffectType::RandomColor);
}

quint32 RandomColorEffect::cycleTimeMs() const
{
    return CycleTime::ms(double(m_cycleCount) * m_timePerColor);
}

void RandomColorEffect::setCycleCount(uint count)
{
    m_cycleCount = count;
    // The number of hues follows the count, so a new sequence is drawn.
    resolveTargets();
    cycleTimeWasChanged();
}

void RandomColorEffect::setStartColor(const VTColor &color)
{
    m_startcolor = color;
    resolveTargets();
}

void RandomColorEffect::setTimePerColor(double seconds)
{
    m_timePerColor = seconds;
    cycleTimeWasChanged();
}

bool RandomColorEffect::resolveTargets()
{
    GroupEffect::resolveTargets();
    std::srand(unsigned(QTime::currentTime().msec()));
    int startHue = -1;
    m_startcolor.getHsv16(&startHue, &m_startSaturation, &m_startValue, &m_startAlpha);
    m_hues = RandomColorTiming::drawHues(startHue, std::min(m_cycleCount, MaxHues));
    return true;
}

VTColor RandomColorEffect::hueColor(int hue) const
{
    VTColor color;
    color.setHsv16(hue, m_startSaturation, m_startValue, m_startAlpha, m_startcolor.profileId);
    return color;
}

void RandomColorEffect::render()
{
    GroupSegments *segments = m_target.segments();
    RandomColorTiming timing;
    if (!segments || m_hues.isEmpty() || !timing.set(m_timePerColor, m_fadetime, m_cycleCount))
        return;

    const quint32 elapsed = quint32(getElapsedMs());
    // Segment i adds this i + 1 times: at 0.25 s segment 0 runs 250 ms ahead and segment 3 runs
    // 1000 ms ahead.
    const quint32 offset = wrappedMs(m_offset * 1000.0);
    const double startAlpha = alphaF(m_startcolor);
    const int hueCount = int(m_hues.size());
    // Const access, since the non-const operator[] of QList may detach the list.
    const auto &hues = std::as_const(m_hues);

    GroupTarget::paintSegments(*segments, m_priority, [&](int i, VTColor *out, QColor *shown) {
        // The first segment already runs one offset ahead of the effect's time.
        const quint32 g = elapsed + quint32(i + 1) * offset;
        quint32 index = 0;
        double r = 1.0;
        timing.at(g, &index, &r);
        // The list stops at MaxHues however large the cycle count is, so the remainder keeps the
        // index inside it. The step to the next hue wraps too: of 10 hues, number 9 blends into
        // number 0.
        const int k = int(index % quint32(hueCount));
        const VTColor current = hueColor(hues[k]);
        const VTColor next = hueColor(hues[(k + 1) % hueCount]);

        *out = VTColor::mix(current, next, 1.0 - r);
        *shown = toDisplayColor(VTColor::mix(VTColor(toDisplayColor(current)),
                                             VTColor(toDisplayColor(next)), 1.0 - r));
        // The hues are all built with the start colour's alpha, so one value serves for their mix.
        applyTransparency(*out, *shown, startAlpha);
        return true;
    });
}

void RandomColorEffect::fromXml(const QDomNode *node)
{
    if (!node)
        return;
    readCommonXml(node);
    EffectXml::forEachChild(node, [this](int code, const QDomElement &, const QString &text) {
        using T = EffectXmlTag;
        switch (code) {
        case T::StartColor:
            m_startcolor = EffectXml::toColor(text, VTColor(Qt::green));
            // Refreshes the saturation, value and alpha that hueColor() uses.
            resolveTargets();
            break;
        case T::Time:
            m_timePerColor = EffectXml::toDouble(text, DefaultTimePerColor);
            cycleTimeWasChanged();
            break;
        case T::FadeTime:
            m_fadetime = EffectXml::toDouble(text, DefaultFadeTime);
            break;
        case T::CycleCount:
            m_cycleCount = quint32(EffectXml::toInt(text, int(DefaultCycleCount)));
            resolveTargets();
            cycleTimeWasChanged();
            break;
        case T::Offset:
            m_offset = EffectXml::toDouble(text, 0.0);
            break;
        default:
            break;
        }
    });
}
