/*
 * Paints a hue pattern that turns about a centre point. preparePattern gives each target a fixed
 * hue offset from its distance and angle to the centre, and render adds one time-driven turn
 * shared by all targets. The setters store a value and call resolveTargets, and fromXml goes
 * through the same setters. The offsets are indexed like the targets, so both must describe the
 * same resolved group when render runs.
 */
#include "show/effects/XYSpiralEffect.h"

#include "model/Light.h"
#include "show/EffectType.h"
#include "show/EffectXml.h"
#include "show/effects/MapRaster.h"

#include <cmath>

namespace {
// Hue added per twist length outwards.
constexpr double HuePerTwist = 40.0;
constexpr double Pi = 3.14159265358979323846;
}

XYSpiralEffect::XYSpiralEffect(MapModel *model, TargetGroupId groupId, const QDomElement *node)
    : XYEffect(model, groupId)
{
    m_type = EffectTypeNames::XYSpiral;
    // A null node reads nothing, so the member defaults stay in force.
    XYSpiralEffect::fromXml(node);
}

QDomElement XYSpiralEffect::toXml(QDomDocument &document)
{
    using EffectXml::appendText;
    using T = EffectXmlTag;
    QDomElement element = createXmlElement(document);
    appendText(element, T::CycleTime, EffectXml::number(m_period));
    appendText(element, T::Twist, EffectXml::number(m_twist));
    appendText(element, T::Number, QString::number(m_number));
    appendText(element, T::Clockwise, EffectXml::flag(m_cw));
    appendText(element, T::CenterX, EffectXml::number(m_centerX));
    appendText(element, T::CenterY, EffectXml::number(m_centerY));
    return element;
}

int XYSpiralEffect::typeId() const
{
    return int(EffectType::XYSpiral);
}

void XYSpiralEffect::setTwist(double units)
{
    m_twist = units;
    resolveTargets();
}

void XYSpiralEffect::setNumber(uint arms)
{
    m_number = arms;
    resolveTargets();
}

void XYSpiralEffect::setClockwise(bool clockwise)
{
    m_cw = clockwise;
    resolveTargets();
}

void XYSpiralEffect::fromXml(const QDomNode *node)
{
    if (!node)
        return;
    readCommonXml(node);
    EffectXml::forEachChild(node, [this](int code, const QDomElement &, const QString &text) {
        // A value taken by readSharedElement is finished with and never reaches the switch.
        if (readSharedElement(code, text))
            return;
        switch (code) {
        case EffectXmlTag::Twist: setTwist(EffectXml::toDouble(text, DefaultTwist)); break;
        case EffectXmlTag::Number: setNumber(uint(EffectXml::toInt(text, DefaultNumber))); break;
        case EffectXmlTag::Clockwise: setClockwise(EffectXml::toFlag(text, true)); break;
        default: break;
        }
    });
}

void XYSpiralEffect::updateHueRate()
{
    // Two arms over a period of 5 give 720 / 5000 = 0.144 degrees per millisecond. Zero arms over
    // a period of 0 give NaN, which the finite test catches as well.
    m_hueRate = m_number * 360.0 / (m_period * 1000.0);
    // A period of 0 would turn infinitely fast: the spiral stands still.
    if (!std::isfinite(m_hueRate))
        m_hueRate = 0.0;
}

void XYSpiralEffect::preparePattern()
{
    // Cut to an int before the test for 0 below, so a twist that becomes 0 can never be a divisor.
    // Hue then depends on the angle alone and the arms are straight.
    const int twistUnits = MapRaster::truncToInt(m_twist);
    // Targets without a light keep the offset 0, which keeps the index in step with m_targets.
    m_hueOffsets.assign(size_t(m_targets.count()), 0);
    for (int i = 0; i < m_targets.count(); ++i) {
        const Light *light = m_targets.light(i);
        if (!light)
            continue;
        const Pose pose = light->pose();
        const double dx = pose.x - m_centerPointX;
        const double dy = pose.y - m_centerPointY;
        const double r = twistUnits == 0
            ? 0.0
            : std::trunc(std::sqrt(dx * dx + dy * dy) / twistUnits * HuePerTwist);
        // The angle is scaled by the arm count, so the hue circle repeats once per arm: with two
        // arms a quarter turn adds 180 degrees and a half turn 360, the same hue again.
        // Subtracting or adding it below decides both how the arms wind and which way they turn.
        const double a = std::trunc(std::atan2(dy, dx) * (m_number * 180.0) / Pi);
        // Kept within one turn: a hue offset of 65536 degrees or more would
        // not fit the stored width and would jump.
        m_hueOffsets[size_t(i)] = quint16(MapRaster::hueDegrees(m_cw ? r - a : r + a));
    }
    updateHueRate();
}

void XYSpiralEffect::render()
{
    // Done before the early return, so hueRate() is current even on a frame that paints nothing.
    updateHueRate();
    if (!targetsReady())
        return;
    // Whole turns of hue are dropped before adding the offsets, so the hue
    // stays exact however long the effect runs.
    const double turn = std::fmod(std::trunc(getElapsedMs() * m_hueRate), 360.0);
    // Taken after targetsReady(), and valid only as long as m_hueOffsets is not reassigned.
    const quint16 *offsets = m_hueOffsets.data();
    paintTargets([this, turn, offsets](Light *light, int i, int slot) {
        paintHue(light, MapRaster::hueDegrees(turn + offsets[i]), slot);
    });
}
