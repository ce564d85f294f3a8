#include "show/effects/CustomRainbowEffect.h"

#include "color/DisplayColor.h"
#include "model/Group.h"
#include "show/EffectType.h"
#include "show/EffectXml.h"
#include "show/effects/CycleTime.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <utility>

namespace {

constexpr double DefaultGroupOffset = 1.0;
constexpr double DefaultDuration = 1.0;
constexpr double DefaultFade = 0.5;
constexpr int MaxWhite = 255;

// Palette elements are named by a prefix, "_" and the entry's index.
constexpr QChar IndexSeparator = QLatin1Char('_');
constexpr QLatin1String ColorPrefix("color");
constexpr QLatin1String DurationPrefix("duration");
constexpr QLatin1String FadePrefix("fade");
constexpr QLatin1String WhitePrefix("white");
constexpr QLatin1String TransPrefix("trans");

QString paletteTag(QLatin1String prefix, int index)
{
    return prefix + IndexSeparator + QString::number(index);
}

// A hold or fade length as the palette walk counts it: to the nearest
// millisecond, never below 0.
quint64 roundedMs(double seconds)
{
    const double ms = std::trunc(seconds * 1000.0 + 0.5);
    if (!(ms > 0.0))
        return 0;
    return ms >= 4294967295.0 ? 0xFFFFFFFFu : quint64(ms);
}

} // namespace

CustomRainbowEffect::CustomRainbowEffect(MapModel *model, TargetGroupId groupId,
                                         const QDomElement *node)
    : GroupEffect(model, groupId)
{
    m_type = EffectTypeNames::CustomRainbow;
    CustomRainbowEffect::fromXml(node);
}

CustomRainbowEffect::~CustomRainbowEffect()
{
    qDeleteAll(m_palette);
}

QDomElement CustomRainbowEffect::toXml(QDomDocument &document)
{
    QDomElement element = createXmlElement(document);
    EffectXml::appendText(element, EffectXmlTag::GroupOffset, EffectXml::number(m_groupOffset));
    for (int n = 0; n < m_palette.size(); ++n) {
        const colorEntry *entry = m_palette[n];
        EffectXml::appendText(element, paletteTag(ColorPrefix, n), entry->color.name());
        EffectXml::appendText(element, paletteTag(DurationPrefix, n),
                              EffectXml::number(entry->duration));
        EffectXml::appendText(element, paletteTag(FadePrefix, n), EffectXml::number(entry->fade));
        EffectXml::appendText(element, paletteTag(WhitePrefix, n), QString::number(entry->white));
        EffectXml::appendText(element, paletteTag(TransPrefix, n),
                              EffectXml::number(entry->trans));
    }
    return element;
}

int CustomRainbowEffect::typeId() const
{
    return int(EffectType::CustomRainbow);
}

quint32 CustomRainbowEffect::cycleTimeMs() const
{
    return totalTime();
}

void CustomRainbowEffect::setGroupOffset(double seconds)
{
    m_groupOffset = seconds;
    resolveTargets();
}

void CustomRainbowEffect::setPalette(const QList<colorEntry *> &palette)
{
    // Copied before the old entries go: the list may be this effect's own.
    const QList<colorEntry *> old = std::exchange(m_palette, copyColorEntries(palette));
    qDeleteAll(old);
    resolveTargets();
}

uint CustomRainbowEffect::totalTime() const
{
    quint64 total = 0;
    for (const colorEntry *entry : m_palette)
        total += CycleTime::ms(entry->duration + entry->fade);
    return uint(std::min<quint64>(total, 0xFFFFFFFFu));
}

void CustomRainbowEffect::setReverseDir(bool on)
{
    // Writing the flag it already has must not turn the palette round.
    if (on == m_reverseDir)
        return;
    m_reverseDir = on;
    std::reverse(m_palette.begin(), m_palette.end());
    resolveTargets();
}

void CustomRainbowEffect::addColorEntry(const colorEntry &entry)
{
    m_palette.append(new colorEntry(entry));
    resolveTargets();
}

bool CustomRainbowEffect::resolveTargets()
{
    GroupEffect::resolveTargets();
    // Room for every segment's position, made here rather than in the first
    // frame the effect plays.
    if (const GroupSegments *segments = m_target.segments())
        reservePositions(segments->lights.size());
    m_cycleLengthMs = totalTime();
    emit cycleTimeChanged(m_cycleLengthMs);
    return true;
}

bool CustomRainbowEffect::locate(const QList<colorEntry *> &palette, quint32 positionMs,
                                 int *entry, double *c)
{
    quint64 sum = 0;
    for (int i = 0; i < palette.size(); ++i) {
        sum += roundedMs(palette[i]->duration);
        if (positionMs < sum) {
            *entry = i;
            *c = 0.0;
            return true;
        }
        sum += roundedMs(palette[i]->fade);
        if (positionMs < sum) {
            *entry = i;
            // A fade shorter than half a millisecond still lasts one.
            *c = std::clamp((sum - positionMs) / (palette[i]->fade * 1000.0), 0.0, 1.0);
            return true;
        }
    }
    return false;
}

bool CustomRainbowEffect::colorAtPosition(quint32 positionMs, VTColor *out, QColor *shown) const
{
    int index = 0;
    double c = 0.0;
    if (!locate(m_palette, positionMs, &index, &c))
        return false;
    const VTColor &current = m_palette[index]->color;
    // A held entry mixes with itself; a fading one with the entry after it.
    const VTColor &next = c > 0.0 ? m_palette[(index + 1) % m_palette.size()]->color : current;
    *out = VTColor::mix(current, next, 1.0 - c);
    *shown = toDisplayColor(VTColor::mix(VTColor(toDisplayColor(current)),
                                         VTColor(toDisplayColor(next)), 1.0 - c));
    applyTransparency(*out, *shown, alphaF(*out));
    return true;
}

bool CustomRainbowEffect::advanceRun(quint32 *elapsed)
{
    if (!m_target.segments() || m_cycleLengthMs == 0 || m_palette.isEmpty())
        return false;
    *elapsed = quint32(getElapsedMs());
    // The next run starts from this frame's clock; this frame still uses it.
    if (*elapsed >= m_cycleLengthMs)
        restartFromLastTick();
    return true;
}

bool CustomRainbowEffect::renderCovered()
{
    quint32 elapsed = 0;
    advanceRun(&elapsed);
    return true;
}

void CustomRainbowEffect::render()
{
    quint32 elapsed = 0;
    if (!advanceRun(&elapsed))
        return;
    const GroupSegments *segments = m_target.segments();
    const quint32 length = m_cycleLengthMs;
    const double offsetMs = std::isfinite(m_groupOffset) ? m_groupOffset * 1000.0 : 0.0;

    // The position is carried from segment to segment, so that each runs
    // one offset ahead of the one before it: worked out in order first, the
    // segments are then painted side by side.
    const int count = int(segments->lights.size());
    reservePositions(count);
    quint32 *positions = m_positions.data();
    double position = elapsed % length;
    for (int i = 0; i < count; ++i) {
        position = CycleTime::wrapWhole(std::trunc(offsetMs + position), length);
        positions[i] = quint32(position);
    }
    GroupTarget::paintSegments(*segments, m_priority, [&](int i, VTColor *out, QColor *shown) {
        return colorAtPosition(positions[i], out, shown);
    });
}

void CustomRainbowEffect::reservePositions(qsizetype segments)
{
    // Only grows, so the frames of a group of that size allocate nothing.
    if (m_positions.size() < size_t(segments))
        m_positions.resize(size_t(segments));
}

void CustomRainbowEffect::readPaletteElement(std::map<int, colorEntry *> &entries, const QString &name,
                                             const QString &text)
{
    bool numbered = false;
    int index = name.mid(name.lastIndexOf(IndexSeparator) + 1).toInt(&numbered, 10);
    if (!numbered)
        index = 0;
    const QString prefix = name.left(name.indexOf(IndexSeparator));

    // An element of an entry not met yet makes it, whatever its place.
    colorEntry *&entry = entries[index];
    if (!entry)
        entry = new colorEntry;

    if (prefix.contains(ColorPrefix)) {
        entry->color = EffectXml::toColor(text, VTColor(Qt::red));
    } else if (prefix.contains(DurationPrefix)) {
        entry->duration = EffectXml::toDouble(text, DefaultDuration);
    } else if (prefix.contains(FadePrefix)) {
        entry->fade = EffectXml::toDouble(text, DefaultFade);
    } else if (prefix.contains(WhitePrefix)) {
        const uint white = EffectXml::toUInt(text, 0);
        if (white <= uint(MaxWhite))
            entry->white = int(white);
    } else if (prefix.contains(TransPrefix)) {
        entry->trans = EffectXml::toDouble(text, 0.0);
    }
}

// Other writers need not list an entry's elements after those of the
// entries before it, nor number the entries without a gap: the palette
// holds every entry an element names, in the order of their indices.
void CustomRainbowEffect::fromXml(const QDomNode *node)
{
    if (!node)
        return;
    readCommonXml(node);
    std::map<int, colorEntry *> entries;
    for (int i = 0; i < m_palette.size(); ++i)
        entries[i] = m_palette[i];
    bool paletteRead = false;
    EffectXml::forEachChild(node, [this, &entries, &paletteRead](int code, const QDomElement &element,
                                                                const QString &text) {
        const QString name = element.tagName();
        if (name.contains(IndexSeparator)) {
            readPaletteElement(entries, name, text);
            paletteRead = true;
        } else if (code == EffectXmlTag::GroupOffset) {
            setGroupOffset(EffectXml::toDouble(text, DefaultGroupOffset));
        }
    });
    if (!paletteRead)
        return;
    m_palette.clear();
    for (const auto &[index, entry] : entries)
        m_palette.append(entry);
    resolveTargets();
    cycleTimeWasChanged();
}
