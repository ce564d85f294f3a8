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
constexpr int HueCount = 360;

// Every member an HSV colour holds.
bool sameHsv(const VTColor &a, const VTColor &b)
{
    return a.spec == b.spec && a.alpha == b.alpha && a.colorType == b.colorType && a.profileId == b.profileId
            && a.huelockEnabled == b.huelockEnabled && a.ct.hsv.hue == b.ct.hsv.hue
            && a.ct.hsv.saturation == b.ct.hsv.saturation && a.ct.hsv.value == b.ct.hsv.value;
}
} // namespace

XYEffect::XYEffect(MapModel *model, quint64 groupId)
    : Effect(model, groupId)
    , m_outputSize(MapRaster::sizeLabel(0, 0))
{
}

XYEffect::~XYEffect() = default;

void XYEffect::prepareHueTables(int threads)
{
    const quint32 generation = FixtureProfileDatabase::generation();
    if (generation != m_hueColorsGeneration) {
        m_hueColors.clear();
        m_hueColorsGeneration = generation;
    }
    while (int(m_hueColors.size()) < threads) {
        std::vector<ColorInLayouts> &table = m_hueColors.emplace_back();
        table.reserve(HueCount);
        for (int hue = 0; hue < HueCount; ++hue)
            table.emplace_back(VTColor());
    }
}

ColorInLayouts &XYEffect::hueInLayouts(const VTColor &color, int hue, int slot)
{
    ColorInLayouts &colour = m_hueColors[size_t(slot)][size_t(hue)];
    if (!sameHsv(colour.color(), color))
        colour.reset(color);
    return colour;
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
    if (!(transparency() > 0.0) || m_transparentAlphaFor == transparency())
        return;
    // The transparency sets the same alpha on every hue's colours: taken
    // from one colour made transparent the general way, again only when the
    // transparency changes.
    VTColor probe;
    probe.setHsv16(0, Full16, Full16, Full16, 0);
    QColor probeShown = fullHueDisplayColors()[0].shown;
    applyTransparency(probe, probeShown, 1.0);
    m_transparentAlphaFor = transparency();
    m_transparentAlpha = probe.alpha;
    m_transparentAlphaValid = probe.spec == VTColor::Hsv && probeShown.spec() == QColor::Rgb;
    m_transparentShownAlpha16 = probeShown.rgba64().alpha();
    m_transparentShownAlpha8 = quint8(qAlpha(displayRgba8(probeShown)));
}

void XYEffect::paintHue(Light *light, int hue, int slot)
{
    VTColor color;
    color.setHsv16(hue, Full16, Full16, Full16, 0);
    if (hue < 0 || hue >= HueCount) {
        paintWorkColor(light, color, toDisplayColor(color));
        return;
    }
    const FullHueColor &hueColor = fullHueDisplayColors()[hue];
    const QRgb rgba = hueColor.rgba;
    const QColor &opaque = hueColor.shown;
    if (!(transparency() > 0.0)) {
        light->setColor(hueInLayouts(color, hue, slot), m_priority);
        light->setDisplayColor(opaque, rgba, m_priority);
        return;
    }
    if (!m_transparentAlphaValid) {
        paintWorkColor(light, color, opaque);
        return;
    }
    color.alpha = m_transparentAlpha;
    const int red = qRed(rgba);
    const int green = qGreen(rgba);
    const int blue = qBlue(rgba);
    const QColor shown(QColor::Rgb, m_transparentShownAlpha16, ushort(red * 0x0101), ushort(green * 0x0101),
                       ushort(blue * 0x0101));
    light->setColor(hueInLayouts(color, hue, slot), m_priority);
    light->setDisplayColor(shown, qRgba(red, green, blue, m_transparentShownAlpha8), m_priority);
}

void XYEffect::paintWorkColor(Light *light, VTColor color, QColor shown) const
{
    applyTransparency(color, shown, 1.0);
    light->setColor(color, m_priority);
    light->setDisplayColor(shown, m_priority);
}
