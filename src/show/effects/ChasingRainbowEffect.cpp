/*
 * Works out each segment's hue from the elapsed time in two steps: turnAt gives the hue of the
 * first segment, segmentHue adds the segment's own offset, and setSegmentColor makes the colour
 * from it. render does the first step and the alpha once per frame and the rest per segment; hueAt
 * and colorAt run the same steps for a single segment. The start colour's hue, saturation and
 * value are cached by takeStartHsv, so a new start colour shows up once resolveTargets has run,
 * which setStartColor sees to.
 */
#include "show/effects/ChasingRainbowEffect.h"

#include "color/DisplayColor.h"
#include "model/Group.h"
#include "show/EffectType.h"
#include "show/EffectXml.h"
#include "show/effects/CycleTime.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr double DefaultCycleTime = 5.0;
constexpr double DefaultGroupOffset = 0.5;
constexpr double FullTurn = 360.0;

} // namespace

ChasingRainbowEffect::ChasingRainbowEffect(MapModel *model, TargetGroupId groupId,
                                           const QDomElement *node)
    : GroupEffect(model, groupId)
    , m_startcolor(Qt::green)
{
    m_type = EffectTypeNames::ChasingRainbow;
    // Taken before the element is read, because a null node or one without a start colour would
    // otherwise leave the cache without the default green.
    takeStartHsv();
    ChasingRainbowEffect::fromXml(node);
}

QDomElement ChasingRainbowEffect::toXml(QDomDocument &document)
{
    using T = EffectXmlTag;
    QDomElement element = createXmlElement(document);
    EffectXml::appendText(element, T::StartColor, m_startcolor.name());
    EffectXml::appendText(element, T::ReverseColor, EffectXml::flag(m_reverseColor));
    EffectXml::appendText(element, T::ReverseDir, EffectXml::flag(m_reverseDir));
    EffectXml::appendText(element, T::GroupOffset, EffectXml::number(m_groupoffset));
    EffectXml::appendText(element, T::CycleTime, EffectXml::number(m_cycletime));
    return element;
}

int ChasingRainbowEffect::typeId() const
{
    return int(EffectType::ChasingRainbow);
}

quint32 ChasingRainbowEffect::cycleTimeMs() const
{
    return CycleTime::ms(m_cycletime);
}

void ChasingRainbowEffect::setCycleTime(double seconds)
{
    m_cycletime = seconds;
    cycleTimeWasChanged();
}

void ChasingRainbowEffect::setStartColor(const VTColor &color)
{
    m_startcolor = color;
    resolveTargets();
}

void ChasingRainbowEffect::takeStartHsv()
{
    m_startcolor.getHsv16(&m_startHue, &m_startSaturation, &m_startValue);
}

bool ChasingRainbowEffect::resolveTargets()
{
    GroupEffect::resolveTargets();
    takeStartHsv();
    return true;
}

void ChasingRainbowEffect::updateEndTime()
{
    if (m_endType != EndCycles)
        return;
    // Three cycles of 5 s starting at 2000 ms end at 5 x 1000 x 3 + 2000 = 17000 ms.
    const double end = m_cycletime * 1000.0 * m_endCycleCount + double(beginU());
    // Ends outside the time line stay at its edges instead of wrapping.
    const double bounded = std::isnan(end) ? 0.0 : std::clamp(end, 0.0, 4294967295.0);
    // Converted by way of quint32, since a double above the int range has no defined conversion to
    // int; such late ends reach setEnd as negative numbers.
    setEnd(int(quint32(bounded)));
}

bool ChasingRainbowEffect::turnAt(quint32 elapsedMs, double *base) const
{
    if (m_cycletime == 0.0)
        return false;
    // Whole degrees turned so far: with a 5 s cycle, 1250 ms give 360 / 5 x 1.25 = 90, which takes
    // a green start (hue 120) to 210, or to 30 with the colour reversed.
    const double turn = std::trunc(FullTurn / m_cycletime * (elapsedMs / 1000.0));
    // A tiny cycle time can overflow the division; no hue can be wrapped out of that, so the frame
    // is left unpainted.
    if (!std::isfinite(turn))
        return false;
    // A grey has no hue to turn.
    *base = m_startHue < 0
        ? -1.0
        : CycleTime::wrapWhole(m_reverseColor ? m_startHue - turn : m_startHue + turn, int(FullTurn));
    return true;
}

bool ChasingRainbowEffect::segmentHue(double base, int segment, int *hue) const
{
    // The negative base is turnAt's mark for a grey, and every segment then gets the same hueless
    // colour.
    if (base < 0.0) {
        *hue = -1;
        return true;
    }
    // The offset keeps its fraction until the hue is cut to whole degrees: from base 210 with the
    // default 0.5, segments 0 to 3 get 210, 210, 211 and 211.
    const double step = segment * m_groupoffset;
    const double h = CycleTime::wrapWhole(m_reverseDir ? base - step : base + step, int(FullTurn));
    if (!std::isfinite(h))
        return false;
    // A hue that wrapped to just below the full turn may round up to it.
    *hue = int(h) % int(FullTurn);
    return true;
}

int ChasingRainbowEffect::alpha16() const
{
    const double t = std::clamp(m_transparency, 0.0, 1.0);
    // The shift brings the stored alpha down to the 16-bit scale setSegmentColor expects; 65535 at
    // transparency 0.25 becomes 49151.
    return int(int(m_startcolor.alpha >> 16) * (1.0 - t));
}

void ChasingRainbowEffect::setSegmentColor(int hue, int alpha, VTColor *out, QColor *shown) const
{
    out->setHsv16(hue, m_startSaturation, m_startValue, alpha, m_startcolor.profileId);
    *shown = toDisplayColor(*out);
}

bool ChasingRainbowEffect::hueAt(quint32 elapsedMs, int segment, int *hue) const
{
    double base = 0.0;
    return turnAt(elapsedMs, &base) && segmentHue(base, segment, hue);
}

bool ChasingRainbowEffect::colorAt(quint32 elapsedMs, int segment, VTColor *out,
                                   QColor *shown) const
{
    int hue = -1;
    if (!hueAt(elapsedMs, segment, &hue))
        return false;
    setSegmentColor(hue, alpha16(), out, shown);
    return true;
}

void ChasingRainbowEffect::render()
{
    const GroupSegments *segments = m_target.segments();
    double base = 0.0;
    if (!segments || !turnAt(quint32(getElapsedMs()), &base))
        return;
    const int alpha = alpha16();
    // A segment's hue fails only where its step overflows, and then so do
    // the steps of every segment after it: skipping it is stopping there.
    GroupTarget::paintSegments(*segments, m_priority, [&](int i, VTColor *out, QColor *shown) {
        // Local to the call, while base and alpha are just read, so no segment's colour depends on
        // which one was painted before it.
        int hue = -1;
        if (!segmentHue(base, i, &hue))
            return false;
        setSegmentColor(hue, alpha, out, shown);
        return true;
    });
}

void ChasingRainbowEffect::fromXml(const QDomNode *node)
{
    if (!node)
        return;
    readCommonXml(node);
    EffectXml::forEachChild(node, [this](int code, const QDomElement &, const QString &text) {
        using T = EffectXmlTag;
        switch (code) {
        case T::GroupOffset:
            m_groupoffset = EffectXml::toDouble(text, DefaultGroupOffset);
            break;
        case T::ReverseDir: m_reverseDir = EffectXml::toFlag(text, false); break;
        case T::ReverseColor: m_reverseColor = EffectXml::toFlag(text, false); break;
        case T::StartColor: {
            const VTColor color(text);
            // An unreadable colour keeps the one already set; a good one goes through the setter,
            // which also renews the cached hue.
            if (color.spec != VTColor::Invalid)
                setStartColor(color);
            break;
        }
        case T::CycleTime: setCycleTime(EffectXml::toDouble(text, DefaultCycleTime)); break;
        default: break;
        }
    });
}
