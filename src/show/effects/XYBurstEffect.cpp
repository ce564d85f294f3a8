/*
 * Colours each fixture by its distance from a centre point, with the hue moving over time. The
 * distances are worked out once, in preparePattern, when the base class takes the targets; each
 * frame, render only adds them, scaled by the ring width, to the hue that baseHue gives the
 * centre.
 */
#include "show/effects/XYBurstEffect.h"

#include "model/Light.h"
#include "show/EffectType.h"
#include "show/EffectXml.h"
#include "show/effects/MapRaster.h"

#include <cmath>

namespace {

// Hue turned between the centre and one radius at a ring width of 1.
constexpr double HueSpan = 36000.0;

} // namespace

XYBurstEffect::XYBurstEffect(MapModel *model, TargetGroupId groupId, const QDomElement *node)
    : XYEffect(model, groupId)
{
    m_type = EffectTypeNames::XYBurst;
    // Has to run here rather than in the base constructor: reading a centre resolves the targets,
    // which can call preparePattern, pure virtual in the base.
    XYBurstEffect::fromXml(node);
}

QDomElement XYBurstEffect::toXml(QDomDocument &document)
{
    using namespace EffectXml;
    QDomElement element = createXmlElement(document);
    appendText(element, EffectXmlTag::CycleTime, number(m_period));
    appendText(element, EffectXmlTag::Width, QString::number(m_width));
    appendText(element, EffectXmlTag::CenterX, number(m_centerX));
    appendText(element, EffectXmlTag::CenterY, number(m_centerY));
    appendText(element, EffectXmlTag::CycleDir, flag(m_cycleDir));
    appendText(element, EffectXmlTag::RainbowDir, flag(m_rainbowDir));
    return element;
}

int XYBurstEffect::typeId() const
{
    return int(EffectType::XYBurst);
}

void XYBurstEffect::fromXml(const QDomNode *node)
{
    if (!node)
        return;
    readCommonXml(node);
    EffectXml::forEachChild(node, [this](int code, const QDomElement &, const QString &text) {
        if (readSharedElement(code, text))
            return;
        switch (code) {
        case EffectXmlTag::Width: m_width = EffectXml::toUInt(text, DefaultWidth); break;
        case EffectXmlTag::CycleDir: m_cycleDir = EffectXml::toFlag(text, false); break;
        case EffectXmlTag::RainbowDir: m_rainbowDir = EffectXml::toFlag(text, false); break;
        default: break;
        }
    });
}

void XYBurstEffect::preparePattern()
{
    double minX, minY, maxX, maxY;
    m_targets.bounds(minX, minY, maxX, maxY);
    // A box of 60 by 80 gives sqrt(40 * 40 + 30 * 30) = 50.
    m_radius = std::sqrt(std::pow((maxY - minY) / 2.0, 2.0) + std::pow((maxX - minX) / 2.0, 2.0));
    // A box that is a single point has no radius: every fixture then counts
    // as lying at the centre.
    const bool hasRadius = m_radius > 0.0 && std::isfinite(m_radius);
    // One entry per target, null lights included, so the index matches the one paintTargets
    // passes.
    m_distances.assign(size_t(m_targets.count()), 0.0);
    for (int i = 0; i < m_targets.count(); ++i) {
        const Light *light = m_targets.light(i);
        if (!light || !hasRadius)
            continue;
        const Pose pose = light->pose();
        const double dy = pose.y - m_centerPointY;
        const double dx = pose.x - m_centerPointX;
        // Can exceed 1: with the centre at its default, the box's top-left corner, the opposite
        // corner lies at 2.
        m_distances[size_t(i)] = std::sqrt(dy * dy + dx * dx) / m_radius;
    }
}

double XYBurstEffect::baseHue() const
{
    const int elapsed = int(qint32(getElapsedMs()));
    // Thousandths of a cycle; a period of 0 holds the pattern still.
    double phase = std::trunc(elapsed * (1.0 / m_period));
    // A period of 0 gives infinity, or NaN at elapsed time 0; both end up as phase 0.
    if (!std::isfinite(phase))
        phase = 0.0;
    double base = phase / 1000.0 * 360.0;
    // With both flags alike the centre's hue falls with time. Together with the sign render uses,
    // this makes m_cycleDir alone decide the movement: outwards when set, inwards when not. At
    // 2500 ms of a 10 s period the phase is 250, so base is 90, or 270 when turned round.
    if (m_cycleDir == m_rainbowDir)
        base = 360.0 - base;
    return base;
}

void XYBurstEffect::render()
{
    // Has to come first: it re-takes a stale target list, which rebuilds the distances read below.
    if (!targetsReady())
        return;
    const double base = baseHue();
    // A ring width of 0 would be infinitely narrow: the rings then vanish
    // and every fixture shows the centre's hue.
    const double scale = m_width ? HueSpan / m_width : 0.0;
    const double *distances = m_distances.data();
    if (m_rainbowDir) {
        paintTargets([this, base, scale, distances](Light *light, int i, int slot) {
            // At width 100 the scale is 360, one rainbow per radius: base 90 at half a radius
            // gives 270.
            paintHue(light, MapRaster::hueDegrees(base + distances[i] * scale), slot);
        });
    } else {
        paintTargets([this, base, scale, distances](Light *light, int i, int slot) {
            // Here the value can drop below zero: the same fixture gives 90 - 180 = -90.
            paintHue(light, MapRaster::raisedHueDegrees(base - distances[i] * scale), slot);
        });
    }
}
