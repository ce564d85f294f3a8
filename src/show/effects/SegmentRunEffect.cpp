/*
 * Turns elapsed time into a position along a group's segments and paints every segment by its
 * relation to that position. render() takes the position and the working colours once per frame,
 * then has the concrete type's shade() colour a segment and finish() apply the transparency.
 * segmentColors() runs the same two steps for a single segment. The segment count comes from
 * resolveTargets(), and while it is 0 nothing is painted.
 */
#include "show/effects/SegmentRunEffect.h"

#include "color/DisplayColor.h"
#include "model/Group.h"
#include "show/EffectXml.h"
#include "show/effects/CycleTime.h"

#include <cmath>

namespace {
constexpr double DefaultCycleTime = 10.0;
}

SegmentRunEffect::SegmentRunEffect(MapModel *model, TargetGroupId groupId)
    : GroupEffect(model, groupId)
    , m_fgColor(Qt::green)
    , m_bgColor(Qt::black)
{
}

quint32 SegmentRunEffect::cycleTimeMs() const
{
    return CycleTime::ms(m_cycleTime);
}

void SegmentRunEffect::setFgColor(const VTColor &color)
{
    m_fgColor = color;
    resolveTargets();
}

void SegmentRunEffect::setBgColor(const VTColor &color)
{
    m_bgColor = color;
    resolveTargets();
}

void SegmentRunEffect::setCycleTime(double seconds)
{
    m_cycleTime = seconds;
    cycleTimeWasChanged();
}

bool SegmentRunEffect::resolveTargets()
{
    GroupEffect::resolveTargets();
    const Group *group = m_target.group();
    // Without a group the span becomes 0, which makes render() return early.
    m_segmentSpan = group ? double(group->leafGroupCount()) : 0.0;
    return true;
}

double SegmentRunEffect::positionAt(quint32 elapsedMs) const
{
    const quint32 cycle = CycleTime::ms(m_cycleTime);
    if (cycle == 0)
        return 0.0;
    // In a 4000 ms cycle with a span() of 20, 5000 ms leaves a remainder of 1000 and so a position
    // of 5. The position jumps back to 0 at the start of each cycle.
    return double(elapsedMs % cycle) * span() / cycle;
}

qint64 SegmentRunEffect::linePosition(int segment) const
{
    // With 10 segments in reverse, segment 0 sits at line position 9 and segment 9 at 0, so
    // shade() needs no case of its own for the numbering.
    return reversed() ? qint64(std::trunc(m_segmentSpan - 1 - segment)) : segment;
}

SegmentRunEffect::Frame SegmentRunEffect::frameColors() const
{
    return {m_fgColor, m_bgColor, toDisplayColor(m_fgColor), toDisplayColor(m_bgColor)};
}

void SegmentRunEffect::finish(VTColor *out, QColor *shown) const
{
    applyTransparency(*out, *shown, alphaF(*out));
}

void SegmentRunEffect::segmentColors(double position, qint64 linePosition, VTColor *out,
                                     QColor *shown) const
{
    shade(frameColors(), position, linePosition, out, shown);
    finish(out, shown);
}

void SegmentRunEffect::render()
{
    const GroupSegments *segments = m_target.segments();
    // Returning here leaves m_position at the value of the last painted frame.
    if (!(m_segmentSpan > 0.0) || !segments)
        return;
    const Frame frame = frameColors();
    m_position = positionAt(quint32(getElapsedMs()));
    const double position = m_position;
    GroupTarget::paintSegments(*segments, m_priority, [&](int i, VTColor *out, QColor *shown) {
        shade(frame, position, linePosition(i), out, shown);
        finish(out, shown);
        return true;
    });
}

void SegmentRunEffect::solid(const VTColor &color, const QColor &shown, double alpha,
                             VTColor *out, QColor *outShown)
{
    *out = color;
    if (alpha >= 0.0)
        out->setAlphaF(alpha);
    *outShown = shown;
    // The shown colour takes the alpha that out ended up with, so the two agree whether or not the
    // alpha was replaced.
    outShown->setAlphaF(alphaF(*out));
}

void SegmentRunEffect::mixed(const Frame &frame, double l, double factor, VTColor *out,
                             QColor *shown)
{
    *out = VTColor::mix(frame.fg, frame.bg, l);
    // The factor scales the alpha that the mix produced: a mixed alpha of 0.5 and a factor of 0.5
    // give 0.25, which the shown colour then takes over in place of its own mixed alpha.
    out->setAlphaF(alphaF(*out) * factor);
    *shown = toDisplayColor(VTColor::mix(VTColor(frame.fgShown), VTColor(frame.bgShown), l));
    shown->setAlphaF(alphaF(*out));
}

bool SegmentRunEffect::readRunElement(int code, const QString &text)
{
    using T = EffectXmlTag;
    // Colours and cycle time go through their setters, so reading them also resolves the targets
    // or announces the new cycle time. The two transparency flags are just stored, as render()
    // needs nothing recomputed for them.
    switch (code) {
    case T::CycleTime: setCycleTime(EffectXml::toDouble(text, DefaultCycleTime)); return true;
    case T::FgColor: setFgColor(EffectXml::toColor(text, VTColor(Qt::green))); return true;
    case T::BgColor: setBgColor(EffectXml::toColor(text, VTColor(Qt::black))); return true;
    case T::FgTrans: m_fgTransparency = EffectXml::toFlag(text, false); return true;
    case T::BgTrans: m_bgTransparency = EffectXml::toFlag(text, false); return true;
    default: return false;
    }
}
