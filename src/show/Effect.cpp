/*
 * Gives effects their shared frame clock, default answers for hooks, transparency arithmetic and
 * common XML fields. A tick stores the frame's time, renders if the effect is active and only then
 * makes that time the last tick, so rendering can ask for both the time since the start and the
 * time since the previous frame. Times are kept as milliseconds since the epoch, with one reserved
 * value for unset, and become QDateTime only at the public edge. Writing and reading XML mirror
 * each other field by field, so a change to one needs the same change in the other.
 */
#include "show/Effect.h"

#include "color/DisplayColor.h"
#include "color/VTColor.h"
#include "model/StorableText.h"
#include "show/EffectXml.h"
#include "show/TimeArithmetic.h"

#include <QColor>

#include <algorithm>
#include <cmath>
#include <utility>

namespace {

// An invalid time becomes the smallest qint64, which fromMs turns back into an invalid QDateTime,
// so unset survives the round trip.
qint64 toMs(const QDateTime &time)
{
    return time.isValid() ? time.toMSecsSinceEpoch() : std::numeric_limits<qint64>::min();
}

QDateTime fromMs(qint64 ms)
{
    if (ms == std::numeric_limits<qint64>::min())
        return QDateTime();
    return QDateTime::fromMSecsSinceEpoch(ms, Qt::UTC);
}

// Milliseconds from one time to a later one; 0 when either is unset or the
// first lies after the second.
qint64 forwardMs(qint64 from, qint64 to)
{
    // A clock that was set back therefore yields 0 rather than a negative span.
    if (from == TimeMs::Null || to == TimeMs::Null || from > to)
        return 0;
    return TimeMs::subtract(to, from);
}

// A real millisecond value as an unsigned 32-bit time: truncated toward zero,
// 0 when negative (or not a number), saturated at the top of the range.
quint32 toTime32(double ms)
{
    // The negated comparison also catches NaN, for which every ordering test is false.
    if (!(ms > 0.0))
        return 0;
    // Converting a double beyond the target's range is undefined, so the top is handled before the
    // cast.
    if (ms >= 4294967295.0)
        return 0xFFFFFFFFu;
    return quint32(ms);
}

} // namespace

Effect::Effect(MapModel *model, TargetGroupId groupId)
    : m_model(model)
    , m_name(EffectTexts::UnnamedEffect)
    , m_type(EffectTypeNames::Generic)
    , m_groupId(groupId)
    , m_startTime(toMs(QDateTime::currentDateTimeUtc()))
{
}

Effect::~Effect() = default;

QList<quint64> Effect::targetGroupIds() const
{
    return m_groupId ? QList<quint64>{*m_groupId} : QList<quint64>();
}

void Effect::restart()
{
    // Taking the frame's time rather than the wall clock makes the elapsed time exactly 0 for the
    // current frame.
    m_startTime = m_currentTick;
}

void Effect::setLightsTransparency(double)
{
}

void Effect::updateEndTime()
{
}

LightRuns Effect::writtenLights() const
{
    return {};
}

bool Effect::paintsOpaque(double) const
{
    return false;
}

bool Effect::changesTimesInFrame() const
{
    return false;
}

// False means nothing was done for the covered frame, and tickCoveredAt then falls back to
// render().
bool Effect::renderCovered()
{
    return false;
}

void Effect::tick(const QDateTime &now)
{
    tickAt(toMs(now));
}

// The last tick moves only after render(): with a last tick of 1000 and a new one of 1025,
// rendering sees a frame delta of 25, and afterwards it is 0. An inactive effect still advances
// both times, so its first frame after activation does not count the whole pause as one delta.
void Effect::tickAt(qint64 nowMs)
{
    m_currentTick = nowMs;
    if (m_active)
        render();
    m_lastTick = nowMs;
}

void Effect::tickCoveredAt(qint64 nowMs)
{
    m_currentTick = nowMs;
    if (m_active && !renderCovered())
        render();
    m_lastTick = nowMs;
}

qint64 Effect::getElapsedMs() const
{
    return forwardMs(m_startTime, m_currentTick);
}

qint64 Effect::getFrameDeltaMs() const
{
    return forwardMs(m_lastTick, m_currentTick);
}

void Effect::setStartTime(const QDateTime &time)
{
    m_startTime = toMs(time);
}

void Effect::setStartTimeMs(qint64 msSinceEpoch)
{
    m_startTime = msSinceEpoch;
}

// Before the first frame there is no previous one: the cycle starts now.
void Effect::restartFromLastTick()
{
    // With a last tick of 1000 and a current one of 1025, the new cycle has already run 25 ms, so
    // the current frame's time is not lost.
    m_startTime = m_lastTick != NullTime ? m_lastTick : m_currentTick;
}

QDateTime Effect::startTime() const
{
    return fromMs(m_startTime);
}

QDateTime Effect::currentTick() const
{
    return fromMs(m_currentTick);
}

QDateTime Effect::lastTick() const
{
    return fromMs(m_lastTick);
}

void Effect::setType(const QString &type)
{
    m_type = StorableText::forXml(type);
}

void Effect::setName(const QString &name)
{
    m_name = StorableText::forXml(name);
}

// The signal goes out even when the value is unchanged, so a slot that calls this setter again
// must guard against a loop.
void Effect::setBegin(int begin)
{
    m_begin = begin;
    emit beginChanged();
}

void Effect::setEnd(int end)
{
    m_end = end;
    emit endChanged();
}

// The sum is formed in double, so a negative offset cannot wrap: base 1000 with offset -1500 gives
// 0.
quint32 Effect::linkedTime(quint32 base, double offsetMs)
{
    return toTime32(double(base) + offsetMs);
}

// The fraction is cut once, after the multiplication: begin 1000 with 3 cycles of 500.5 ms adds
// 1501 and gives 2501.
quint32 Effect::cyclesEnd(quint32 begin, quint32 cycleCount, double cycleMs)
{
    return begin + toTime32(double(cycleCount) * cycleMs);
}

// The stored alpha uses the full 32-bit range, so 4294967295 maps to 1.0.
double Effect::alphaF(const VTColor &color)
{
    return color.alpha / 4294967295.0;
}

void Effect::applyTransparency(VTColor &color, QColor &shown, double baseAlpha) const
{
    // Without transparency both colours keep the alpha they came with, and baseAlpha is not
    // applied.
    if (!(m_transparency > 0.0))
        return;
    // Transparencies above 1 leave nothing rather than an invalid colour.
    const double alpha = baseAlpha * (1.0 - std::min(m_transparency, 1.0));
    // The new alpha replaces the old one in both colours: base 0.8 at transparency 0.25 gives 0.6.
    color.setAlphaF(alpha);
    shown.setAlphaF(alpha);
}

// Runs applyTransparency on by-value copies with a base alpha of 1, then reads the result at each
// precision. The answer is marked invalid when the probe's spec changed on the way or the shown
// colour is not RGB.
Effect::TransparentAlpha Effect::transparentAlphaOf(VTColor probe, QColor probeShown) const
{
    const VTColor::Spec kind = probe.spec;
    applyTransparency(probe, probeShown, 1.0);
    TransparentAlpha alpha;
    alpha.valid = probe.spec == kind && probeShown.spec() == QColor::Rgb;
    alpha.stored = probe.alpha;
    alpha.shown16 = probeShown.rgba64().alpha();
    alpha.shown8 = quint8(qAlpha(displayRgba8(probeShown)));
    return alpha;
}

void Effect::cycleTimeWasChanged()
{
    // Only an end counted in cycles depends on the cycle's length. It is updated before the
    // signal, so listeners do not read the old end.
    if (m_endType == EndCycles)
        updateEndTime();
    emit cycleTimeChanged(cycleTimeMs());
}

QDomElement Effect::createXmlElement(QDomDocument &document) const
{
    QDomElement element = document.createElement(EffectXmlTag::name(EffectXmlTag::Effect));
    writeCommonXml(element);
    return element;
}

void Effect::writeCommonXml(QDomElement &element) const
{
    using namespace EffectXml;
    using T = EffectXmlTag;
    appendText(element, T::Type, m_type);
    appendText(element, T::Name, m_name);
    // Ids are written as unsigned and cast back to int on reading, so -1 travels as 4294967295.
    appendText(element, T::Eid, QString::number(quint32(m_eid)));
    appendText(element, T::Gid, groupIdText(m_groupId));
    appendText(element, T::Transparency, number(m_transparency));
    appendText(element, T::Priority, QString::number(quint32(m_priority)));
    appendText(element, T::Begin, QString::number(quint32(m_begin)));
    appendText(element, T::End, QString::number(quint32(m_end)));
    appendText(element, T::FadeIn, QString::number(m_fadein));
    appendText(element, T::FadeOut, QString::number(m_fadeout));
    appendText(element, T::StartType, QString::number(m_startType));
    appendText(element, T::StartFixedTime, QString::number(m_startFixedTime));
    appendText(element, T::StartLinkEid, QString::number(quint32(m_startLinkEid)));
    appendText(element, T::StartLinkStart, flag(m_startLinkStart));
    appendText(element, T::StartLinkOffset, number(m_startLinkOffset));
    appendText(element, T::EndType, QString::number(m_endType));
    appendText(element, T::EndFixedTime, QString::number(m_endFixedTime));
    appendText(element, T::EndLinkEid, QString::number(quint32(m_endLinkEid)));
    appendText(element, T::EndLinkStart, flag(m_endLinkStart));
    appendText(element, T::EndLinkOffset, number(m_endLinkOffset));
    appendText(element, T::EndCycleCount, QString::number(m_endCycleCount));
}

void Effect::readCommonXml(const QDomNode *node)
{
    using namespace EffectXml;
    using T = EffectXmlTag;
    // The first type alone, as the factory reads it: an element that names
    // two is the first one's effect, and says so.
    bool typeRead = false;
    // A field whose element is absent keeps its present value, and of repeated elements the last
    // wins, except for the type. Begin and end are assigned directly, so reading does not emit
    // beginChanged or endChanged.
    forEachChild(node, [this, &typeRead](int code, const QDomElement &, const QString &text) {
        switch (code) {
        case T::Type:
            if (!std::exchange(typeRead, true))
                setType(text);
            break;
        case T::Name: setName(text); break;
        case T::Eid: m_eid = int(toUInt(text, quint32(EffectDefaults::NoEid))); break;
        case T::Gid:
            // As a row reads its group: all 64 bits, and no group for a
            // text that names none.
            m_groupId = toGroupId(text);
            resolveTargets();
            break;
        case T::Transparency: m_transparency = toDouble(text, 0.0); break;
        case T::Priority: m_priority = int(toUInt(text, 0)); break;
        case T::Begin: m_begin = int(toUInt(text, 0)); break;
        case T::End: m_end = int(toUInt(text, 0)); break;
        case T::FadeIn: m_fadein = toUInt(text, 0); break;
        case T::FadeOut: m_fadeout = toUInt(text, 0); break;
        case T::StartType: m_startType = toInt(text, StartFixed); break;
        case T::StartFixedTime: m_startFixedTime = toUInt(text, 0); break;
        case T::StartLinkEid:
            m_startLinkEid = int(toUInt(text, quint32(EffectDefaults::NoEid)));
            break;
        case T::StartLinkStart: m_startLinkStart = toFlag(text, true); break;
        case T::StartLinkOffset: m_startLinkOffset = toDouble(text, 0.0); break;
        case T::EndType: m_endType = toInt(text, EndFixed); break;
        case T::EndFixedTime: m_endFixedTime = toUInt(text, 0); break;
        case T::EndLinkEid:
            m_endLinkEid = int(toUInt(text, quint32(EffectDefaults::NoEid)));
            break;
        case T::EndLinkStart: m_endLinkStart = toFlag(text, true); break;
        case T::EndLinkOffset: m_endLinkOffset = toDouble(text, 0.0); break;
        // The fallback is 1 rather than 0, which leaves one cycle to run.
        case T::EndCycleCount: m_endCycleCount = toUInt(text, 1); break;
        // Tags without a case are passed over, so the element may carry further fields.
        default: break;
        }
    });
}
