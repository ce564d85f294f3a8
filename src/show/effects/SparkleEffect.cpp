/*
 * Paints a group's lights from a level held per light: level 0 shows the background colour, and
 * higher levels mix in more of the sparkle colour. render() fits the levels to the group, starts a
 * burst when one is due, applies the decay and then paints over the frame's threads, which only
 * read the levels. Setting either colour resolves the targets again, which resets the levels.
 */
#include "show/effects/SparkleEffect.h"

#include "color/ColorInLayouts.h"
#include "color/DisplayColor.h"
#include "model/FrameWorkers.h"
#include "model/Group.h"
#include "model/Light.h"
#include "show/EffectType.h"
#include "show/EffectXml.h"
#include "show/LightPrefetch.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr double DefaultCycleTime = 10.0;

// Seconds truncated toward zero to a whole number that fits the member.
quint32 wholeSeconds(double seconds)
{
    const double whole = std::trunc(seconds);
    // The negated test sends NaN to 0 along with negative values. A value of 0.9 has already been
    // truncated to 0, and 12.7 goes on as 12.
    if (!(whole > 0.0))
        return 0;
    // Converting a double beyond the range of quint32 is undefined in C++, so large values,
    // infinity included, are held at the maximum.
    return whole >= 4294967295.0 ? 0xFFFFFFFFu : quint32(whole);
}

} // namespace

SparkleEffect::SparkleEffect(MapModel *model, TargetGroupId groupId, const QDomElement *node)
    : SparkleEffectBase(model, groupId)
    , m_sparkleColor(Qt::white)
    , m_bgColor(Qt::black)
{
    m_type = EffectTypeNames::Sparkle;
    if (node)
        SparkleEffect::fromXml(node);
}

QDomElement SparkleEffect::toXml(QDomDocument &document)
{
    QDomElement element = createXmlElement(document);
    writeSparkleXml(element, m_sparkleColor.name(), m_bgColor.name());
    return element;
}

int SparkleEffect::typeId() const
{
    return int(EffectType::Sparkle);
}

void SparkleEffect::setSparkleColor(const VTColor &color)
{
    m_sparkleColor = color;
    resolveTargets();
}

void SparkleEffect::setBgColor(const VTColor &color)
{
    m_bgColor = color;
    resolveTargets();
}

void SparkleEffect::setTimeConstant(uint seconds)
{
    m_timeConstant = seconds;
    // Both members hold the same number of seconds before the change is announced.
    m_cycleTime = seconds;
    cycleTimeWasChanged();
}

bool SparkleEffect::resolveTargets()
{
    GroupEffect::resolveTargets();
    // Stays 0 without a group, so the levels are then reset to an empty set.
    int count = 0;
    if (Group *group = m_target.group())
        group->lights(count);
    m_levels.reset(count, m_density);
    return true;
}

void SparkleEffect::backgroundColors(VTColor *out, QColor *shown) const
{
    const double t = std::clamp(m_transparency, 0.0, 1.0);
    // With a transparency of 0.25 and a background alpha of 0.8 the result is 0.75 * 0.8 = 0.6.
    // The background flag overrides both and gives 0.
    const double alpha = m_bgTransparency ? 0.0 : (1.0 - t) * alphaF(m_bgColor);
    *out = m_bgColor;
    out->setAlphaF(alpha);
    *shown = toDisplayColor(m_bgColor);
    shown->setAlphaF(alpha);
}

SparkleEffect::FrameColors SparkleEffect::frameColors() const
{
    // The conversions to screen colours happen here, once for a frame, so that painting a
    // sparkling light converts only its final mix.
    return {m_sparkleColor, m_bgColor, toDisplayColor(m_sparkleColor), toDisplayColor(m_bgColor)};
}

void SparkleEffect::sparkleColors(int level, VTColor *out, QColor *shown) const
{
    sparkleColors(frameColors(), level, out, shown);
}

void SparkleEffect::sparkleColors(const FrameColors &colors, int level, VTColor *out,
                                  QColor *shown) const
{
    // h is the sparkle's share and m the background's: at the full level h is 1 and the sparkle
    // shows alone, at half of it the two weigh the same.
    const double h = double(level) / SparkleLevels::Full;
    const double m = 1.0 - h;
    // Copies, because the alphas are changed below while the passed colours are shared by the
    // threads of the frame.
    VTColor sparkle = colors.sparkle;
    VTColor background = colors.background;
    QColor sparkleShown = colors.sparkleShown;
    QColor backgroundShown = colors.backgroundShown;

    // With both flags on the light is fully transparent at any level, so no mix is needed.
    if (m_sparkleTransparency && m_bgTransparency) {
        *out = background;
        out->setAlphaF(0.0);
        *shown = backgroundShown;
        shown->setAlphaF(0.0);
    } else {
        if (m_sparkleTransparency) {
            sparkle.setAlphaF(0.0);
            sparkleShown.setAlphaF(0.0);
        } else if (m_bgTransparency) {
            // The background's own alpha is replaced by the level's share. It fades out as the
            // sparkle decays and so runs into the alpha of 0 that backgroundColors() gives at
            // level 0.
            background.setAlphaF(h);
            backgroundShown.setAlphaF(h);
        }
        // The background is laid over the sparkle as the level falls.
        *out = VTColor::mix(sparkle, background, m);
        *shown = toDisplayColor(VTColor::mix(VTColor(sparkleShown), VTColor(backgroundShown), m));
    }

    const double t = std::clamp(m_transparency, 0.0, 1.0);
    if (t > 0.0) {
        // Scales the alpha that the mix left, so the effect's transparency adds to that of the
        // flags instead of replacing it.
        out->setAlphaF(alphaF(*out) * (1.0 - t));
        shown->setAlphaF(shown->alphaF() * (1.0 - t));
    }
}

void SparkleEffect::render()
{
    Group *group = m_target.group();
    if (!group)
        return;
    int count = 0;
    Light *const *lights = group->lights(count);
    if (count == 0 || !lights)
        return;
    // The group's light count may differ from the one at the last resolution, and the loop below
    // reads a level for every index up to count.
    m_levels.resize(count);

    if (getElapsedMs() == 0)
        restartFromLastTick();
    if (m_levels.burstDue(quint32(getElapsedMs()))) {
        // The burst is followed by a restart of the effect's clock, so the wait for the next one
        // is measured from here.
        m_levels.burst(m_density, m_cycleTime);
        restartFromLastTick();
    }
    // Runs after the burst, so a light that has just been lit loses one frame's decay before it is
    // first painted. It also has to be complete before the threads start to read levels.
    m_levels.decay(quint32(getFrameDeltaMs()), m_decayRate);

    // Every background light of a frame gets the same colours.
    VTColor background;
    QColor backgroundShown;
    backgroundColors(&background, &backgroundShown);
    const QRgb backgroundRgba = displayRgba8(backgroundShown);
    const FrameColors colors = frameColors();
    // Two threads must not write to the same light, so the split is told whether the group's
    // lights are distinct.
    forFrameRanges(count, group->lightsDistinct(), [&](qsizetype begin, qsizetype end, int) {
        // Each thread converts the background into the layouts it meets.
        const ColorInLayouts backgroundInLayouts(background);
        // Declared inside the range function so that each call has its own pair to write to.
        VTColor out;
        QColor shown;
        for (qsizetype i = begin; i < end; ++i) {
            // Never ahead into another thread's range.
            prefetchLightAhead(lights, end, i);
            Light *light = lights[i];
            // An empty slot still takes up an index, so the levels of the lights after it stay in
            // step.
            if (!light)
                continue;
            const int level = m_levels.level(int(i));
            // Lights at rest share colours converted beforehand; a sparkling light needs a mix for
            // its own level.
            if (level == 0) {
                light->setColor(backgroundInLayouts, m_priority);
                light->setDisplayColor(backgroundShown, backgroundRgba, m_priority);
            } else {
                sparkleColors(colors, level, &out, &shown);
                light->setColor(out, m_priority);
                light->setDisplayColor(shown, m_priority);
            }
        }
    });
}

void SparkleEffect::fromXml(const QDomNode *node)
{
    if (!node)
        return;
    readCommonXml(node);
    EffectXml::forEachChild(node, [this](int code, const QDomElement &, const QString &text) {
        using T = EffectXmlTag;
        switch (code) {
        case T::CycleTime: {
            // Fractions are dropped, so a text of 12.7 sets both the time constant and the cycle
            // time to 12.
            const quint32 seconds = wholeSeconds(EffectXml::toDouble(text, DefaultCycleTime));
            m_timeConstant = seconds;
            cycleTimeWasChanged();
            m_cycleTime = seconds;
            cycleTimeWasChanged();
            break;
        }
        case T::BgColor:
            // As in the setter, the new colour is followed by a resolution, so the levels start
            // over.
            m_bgColor = EffectXml::toColor(text, VTColor(Qt::black));
            resolveTargets();
            break;
        case T::SparkleColor:
            m_sparkleColor = EffectXml::toColor(text, VTColor(Qt::white));
            resolveTargets();
            break;
        // Elements not handled above are passed on to the reader of the base class.
        default: readSparkleElement(code, text); break;
        }
    });
}
