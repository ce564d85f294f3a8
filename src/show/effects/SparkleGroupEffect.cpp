/*
 * Keeps one level per segment and turns it into the colour of that segment's lights. Each frame
 * reads the clock once, fires a burst if its delay has passed, lowers the levels by the time since
 * the last frame, then paints. The colours are held twice, as QColor for the file and as integer
 * channels for painting, and resolveTargets copies the first into the second. It also clears the
 * levels, so changing a colour puts out the running sparkles.
 */
#include "show/effects/SparkleGroupEffect.h"

#include "model/FrameWorkers.h"
#include "model/Group.h"
#include "model/Light.h"
#include "show/EffectType.h"
#include "show/EffectXml.h"

#include <QDateTime>

#include <algorithm>
#include <cmath>

namespace {

constexpr double DefaultCycleTime = 10.0;

qint64 realClock()
{
    return QDateTime::currentMSecsSinceEpoch();
}

// Milliseconds between two wall-clock times; 0 when the clock was set back.
quint32 msBetween(qint64 from, qint64 to)
{
    // The cap comes before the cast, so a gap too long for 32 bits, about 49.7 days, stays at the
    // maximum instead of wrapping to a small number.
    return to > from ? quint32(std::min<qint64>(to - from, 0xFFFFFFFFLL)) : 0;
}

// One 8-bit channel between the background (h = 0) and the sparkle (h = 1).
int channel(int sparkle, int background, double h)
{
    // The cast truncates: 255 over 0 at h = 0.5 gives 127.5, so 127.
    return int((sparkle - background) * h + background);
}

} // namespace

SparkleGroupEffect::SparkleGroupEffect(MapModel *model, TargetGroupId groupId, const QDomElement *node)
    : SparkleEffectBase(model, groupId)
    , m_sparkleColor(Qt::white)
    , m_bgColor(Qt::black)
    , m_clock(&realClock)
    , m_lastSparkleMs(realClock())
    , m_lastDecayMs(m_lastSparkleMs)
{
    m_type = EffectTypeNames::SparkleGroup;
    if (node)
        SparkleGroupEffect::fromXml(node);
}

QDomElement SparkleGroupEffect::toXml(QDomDocument &document)
{
    QDomElement element = createXmlElement(document);
    writeSparkleXml(element, m_sparkleColor.name(), m_bgColor.name());
    return element;
}

int SparkleGroupEffect::typeId() const
{
    return int(EffectType::SparkleGroup);
}

void SparkleGroupEffect::setSparkleColor(const QColor &color)
{
    m_sparkleColor = color;
    resolveTargets();
}

void SparkleGroupEffect::setBgColor(const QColor &color)
{
    m_bgColor = color;
    resolveTargets();
}

bool SparkleGroupEffect::resolveTargets()
{
    GroupEffect::resolveTargets();
    const GroupSegments *segments = m_target.segments();
    m_levels.reset(segments ? int(segments->lights.size()) : 0, m_density);
    m_sparkleColor.getRgb(&m_sparkleRed, &m_sparkleGreen, &m_sparkleBlue);
    m_bgColor.getRgb(&m_bgRed, &m_bgGreen, &m_bgBlue);
    // Both timers start from one reading, so neither bursts nor decay count time from before the
    // reset.
    m_lastSparkleMs = m_lastDecayMs = m_clock();
    return true;
}

VTColor SparkleGroupEffect::segmentColor(int level) const
{
    VTColor color;
    // The share of alpha the two flags take away, 0 to 1. With one flag set it follows the weight
    // of that flag's colour in the blend.
    double hidden = 0.0;
    if (level > 0) {
        const double h = double(level) / SparkleLevels::Full;
        color.setRgb8(channel(m_sparkleRed, m_bgRed, h), channel(m_sparkleGreen, m_bgGreen, h),
                      channel(m_sparkleBlue, m_bgBlue, h));
        if (m_sparkleTransparency && m_bgTransparency)
            hidden = 1.0;
        else if (m_sparkleTransparency)
            hidden = h;
        else if (m_bgTransparency)
            hidden = 1.0 - h;
    } else {
        color.setRgb8(m_bgRed, m_bgGreen, m_bgBlue);
        hidden = m_bgTransparency ? 1.0 : 0.0;
    }
    const double t = std::clamp(m_transparency, 0.0, 1.0);
    // The effect's transparency takes its share of what the flags left: hidden 0.25 and t 0.5 give
    // 1 - (0.25 + 0.75 x 0.5) = 0.375.
    color.setAlphaF(1.0 - (hidden + (1.0 - hidden) * t));
    return color;
}

void SparkleGroupEffect::render()
{
    const GroupSegments *segments = m_target.segments();
    if (!segments || segments->lights.isEmpty())
        return;
    const int count = int(segments->lights.size());
    // level(j) does not check its index, so the number of levels must match count before painting.
    m_levels.resize(count);

    const qint64 now = m_clock();
    if (m_levels.burstDue(msBetween(m_lastSparkleMs, now))) {
        m_levels.burst(m_density, m_cycleTime);
        m_lastSparkleMs = now;
    }
    // Runs after the burst, so a new sparkle is already lowered in its first frame: 25 ms at rate
    // 10 paints it at 975, not 1000.
    m_levels.decay(msBetween(m_lastDecayMs, now), m_decayRate);
    m_lastDecayMs = now;

    // Levels are final by now and segmentColor only reads members, so ranges can share both.
    const auto paint = [&](qsizetype begin, qsizetype end, int) {
        for (int j = int(begin); j < int(end); ++j) {
            const VTColor color = segmentColor(m_levels.level(j));
            for (Light *light : segments->lights[j]) {
                if (light)
                    light->setColor(color, m_priority);
            }
        }
    };
    // Segments side by side when no fixture is in two of them.
    forFrameRanges(count, segments->allDistinct, paint, segments->lightCount);
}

void SparkleGroupEffect::fromXml(const QDomNode *node)
{
    if (!node)
        return;
    readCommonXml(node);
    EffectXml::forEachChild(node, [this](int code, const QDomElement &, const QString &text) {
        using T = EffectXmlTag;
        switch (code) {
        case T::CycleTime:
            m_cycleTime = EffectXml::toDouble(text, DefaultCycleTime);
            cycleTimeWasChanged();
            break;
        case T::BgColor:
            m_bgColor = EffectXml::toQColor(text, Qt::black);
            resolveTargets();
            break;
        case T::SparkleColor:
            m_sparkleColor = EffectXml::toQColor(text, Qt::white);
            resolveTargets();
            break;
        default: readSparkleElement(code, text); break;
        }
    });
}
