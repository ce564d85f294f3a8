#include "show/effects/XYEffect.h"

#include "color/ColorInLayouts.h"
#include "color/DisplayColor.h"
#include "color/FixtureProfileDatabase.h"
#include "model/Light.h"
#include "model/MapModel.h"
#include "show/EffectXml.h"
#include "show/effects/CycleTime.h"
#include "show/effects/MapRaster.h"

namespace {
constexpr int Full16 = 65535;

// The colour every hue is painted in, opaque.
VTColor opaqueHue(int hue)
{
    VTColor color;
    color.setHsv16(hue, Full16, Full16, Full16, 0);
    return color;
}
} // namespace

XYEffect::XYEffect(MapModel *model, TargetGroupId groupId)
    : Effect(model, groupId)
    , m_outputSize(MapRaster::sizeLabel(0, 0))
{
}

XYEffect::~XYEffect() = default;

// Per frame thread, one colour per hue (indexed by the hue), converted into
// each layout once: a frame writes every hue into many fixtures, and the
// next frames again. Every entry is the hue's fully saturated colour at full
// value, with the alpha of the write that last used it, whatever effect made
// that write: the colours are the same for all of them. One set for the
// whole program, where a set per effect cost a show of a few hundred XY
// effects hundreds of kilobytes per effect and thread. Made when targets are
// prepared, and again when the fixture profiles change.
struct XYEffect::HueTables
{
    std::mutex mutex;
    std::vector<std::vector<ColorInLayouts>> colours;
    quint32 generation = 0;
    std::vector<ColorInLayouts *> tables;
    std::vector<LayoutHint> hints;
};

XYEffect::HueTables &XYEffect::sharedHueTables()
{
    static HueTables tables;
    return tables;
}

std::unique_lock<std::mutex> XYEffect::holdHueTables()
{
    return std::unique_lock<std::mutex>(sharedHueTables().mutex);
}

void XYEffect::prepareHueTables(int threads)
{
    HueTables &shared = sharedHueTables();
    const quint32 generation = FixtureProfileDatabase::generation();
    bool changed = false;
    if (generation != shared.generation) {
        shared.colours.clear();
        shared.hints.clear();
        shared.generation = generation;
        changed = true;
    }
    while (int(shared.colours.size()) < threads) {
        std::vector<ColorInLayouts> &table = shared.colours.emplace_back();
        table.reserve(HueCount);
        for (int hue = 0; hue < HueCount; ++hue)
            table.emplace_back(opaqueHue(hue));
        changed = true;
    }
    // Every frame asks: the pointers and hints stand until the tables change.
    if (!changed)
        return;
    // Only grows: a frame on fewer threads uses the first tables.
    if (shared.tables.size() < shared.colours.size())
        shared.tables.resize(shared.colours.size());
    for (size_t i = 0; i < shared.colours.size(); ++i)
        shared.tables[i] = shared.colours[i].data();
    if (shared.hints.size() < shared.colours.size())
        shared.hints.resize(shared.colours.size());
}

void XYEffect::learnLayout(const ColorInLayouts &used, const LayoutKey &key, int slot)
{
    LayoutHint &hint = m_frame.hints[slot];
    // Taken first: giving the other hues the layouts leaves each hue's last
    // layout at its last kept one, `used` among them.
    hint.index = used.lastKept();
    hint.key = key;
    if (used.keptCount() != hint.tableKept) {
        ColorInLayouts *table = m_frame.tables[slot];
        for (int hue = 0; hue < HueCount; ++hue)
            table[hue].keepLayoutsOf(used);
        hint.tableKept = used.keptCount();
    }
}

void XYEffect::setHueAlpha(ColorInLayouts &colour) const
{
    colour.setAlpha(m_frame.alpha);
}

quint32 XYEffect::cycleTimeMs() const
{
    return CycleTime::ms(m_period);
}

void XYEffect::setPeriod(double seconds)
{
    m_period = seconds;
    cycleTimeWasChanged();
}

void XYEffect::setCenterX(double cells)
{
    m_centerX = cells;
    resolveTargets();
}

void XYEffect::setCenterY(double cells)
{
    m_centerY = cells;
    resolveTargets();
}

bool XYEffect::resolveTargets()
{
    takeTargets();
    // Made here, not in the first frame the effect plays.
    const std::unique_lock<std::mutex> held = holdHueTables();
    prepareHueTables(m_model ? m_model->outputThreads() : 1);
    return true;
}

void XYEffect::takeTargets()
{
    if (!m_targets.resolve(m_model, m_groupId))
        return;
    double minX, minY, maxX, maxY;
    m_targets.bounds(minX, minY, maxX, maxY);
    m_centerPointX = m_centerX * MapRaster::CellUnits + minX;
    m_centerPointY = m_centerY * MapRaster::CellUnits + minY;
    m_outputSize = m_targets.cellSizeLabel();
    emit updateOutputSizeLabel(m_outputSize);
    preparePattern();
}

LightRuns XYEffect::writtenLights() const
{
    return m_targets.runs();
}

bool XYEffect::paintsOpaque(double transparency) const
{
    return !(transparency > 0.0);
}

bool XYEffect::targetsReady()
{
    if (m_targets.isStale())
        takeTargets();
    return m_targets.count() > 0;
}

bool XYEffect::readSharedElement(int code, const QString &text)
{
    switch (code) {
    case EffectXmlTag::CycleTime:
        setPeriod(EffectXml::toDouble(text, DefaultPeriod));
        return true;
    case EffectXmlTag::CenterX:
        setCenterX(EffectXml::toDouble(text, 0.0));
        return true;
    case EffectXmlTag::CenterY:
        setCenterY(EffectXml::toDouble(text, 0.0));
        return true;
    default:
        return false;
    }
}

void XYEffect::beginHues()
{
    prepareHueTables(FrameWorkers::currentThreadCount());
    HueTables &shared = sharedHueTables();
    m_frame.tables = shared.tables.data();
    m_frame.hints = shared.hints.data();
    m_frame.shown = fullHueDisplayColors();
    m_frame.transparent = transparency() > 0.0;
    m_frame.general = false;
    if (!m_frame.transparent) {
        m_frame.alpha = opaqueHue(0).alpha;
        return;
    }
    if (m_transparentAlphaFor != transparency()) {
        // The transparency sets the same alpha on every hue's colours: taken
        // from one colour made transparent the general way, again only when
        // the transparency changes.
        m_transparentAlphaFor = transparency();
        m_transparentAlpha = transparentAlphaOf(opaqueHue(0), m_frame.shown[0].shown);
    }
    m_frame.alpha = m_transparentAlpha.stored;
    m_frame.general = !m_transparentAlpha.valid;
}

void XYEffect::paintGeneralHue(Light *light, int hue) const
{
    VTColor color;
    color.setHsv16(hue, Full16, Full16, Full16, 0);
    QColor shown = hue >= 0 && hue < HueCount ? m_frame.shown[hue].shown : toDisplayColor(color);
    applyTransparency(color, shown, 1.0);
    light->setColor(color, m_priority);
    light->setDisplayColor(shown, m_priority);
}
