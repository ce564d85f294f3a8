#pragma once

#include "color/ColorInLayouts.h"
#include "color/DisplayColor.h"
#include "color/VTColor.h"
#include "model/FrameWorkers.h"
#include "model/Light.h"
#include "show/Effect.h"
#include "show/LightPrefetch.h"
#include "show/effects/GroupLights.h"

#include <QString>

#include <mutex>
#include <vector>

// Common part of the effects that paint a moving rainbow around a centre
// point over the map positions of the target group's fixtures: the period,
// the centre (in 12-unit cells from the top-left corner of the group's
// bounding box), the output size label and the per-fixture hue writes.
// Every colour is fully saturated at full value; only the hue changes.
class XYEffect : public Effect
{
    Q_OBJECT
public:
    static constexpr double DefaultPeriod = 10.0;

    ~XYEffect() override;

    QDomElement toXml(QDomDocument &document) override = 0;
    quint32 cycleTimeMs() const override;
    // Takes the group's fixtures and bounds and prepares the per-fixture
    // pattern; true in every case (no group: nothing to draw).
    bool resolveTargets() override;
    // The target list (GroupLights::runs).
    LightRuns writtenLights() const override;
    // Every hue is fully opaque: the frame is where it is not transparent.
    bool paintsOpaque(double transparency) const override;

    double period() const { return m_period; }
    void setPeriod(double seconds);
    QString outputSize() const { return m_outputSize; }
    double centerX() const { return m_centerX; }
    void setCenterX(double cells);
    double centerY() const { return m_centerY; }
    void setCenterY(double cells);

    int lightCount() const { return m_targets.count(); }
    // The centre in map units.
    double centerPointX() const { return m_centerPointX; }
    double centerPointY() const { return m_centerPointY; }

signals:
    void updateOutputSizeLabel(QString s);

protected:
    XYEffect(MapModel *model, TargetGroupId groupId);

    // Per-fixture data from the positions, relative to the centre point.
    virtual void preparePattern() = 0;
    // Re-takes a fixture list that changed since resolution; false when
    // there is nothing to draw.
    bool targetsReady();
    // Reads the elements both effects share; false for any other code.
    bool readSharedElement(int code, const QString &text);
    // Calls paint(light, i, slot) for every non-null target light i, the
    // slot to give paintHue; a large list that holds each fixture once is
    // split over the frame's threads.
    template<typename Paint>
    void paintTargets(const Paint &paint);
    // Before a frame's hues are painted, with the hue tables held
    // (paintTargets does both): hue tables for every thread of the frame,
    // the transparency's alpha, and what every write of the frame shares.
    void beginHues();
    // Writes the fully saturated hue (0..359) and its display colour; slot:
    // the thread's (see paintTargets).
    void paintHue(Light *light, int hue, int slot)
    {
        if (uint(hue) >= uint(HueCount) || m_frame.general) {
            paintGeneralHue(light, hue);
            return;
        }
        ColorInLayouts &colour = m_frame.tables[slot][hue];
        if (colour.color().alpha != m_frame.alpha)
            setHueAlpha(colour);
        LayoutHint &hint = m_frame.hints[slot];
        const LayoutKey key = LayoutKey::of(light->color());
        if (key == hint.key) {
            colour.preferKept(hint.index);
            light->setColor(colour, m_priority);
        } else {
            light->setColor(colour, m_priority);
            learnLayout(colour, key, slot);
        }
        const FullHueColor &shown = m_frame.shown[hue];
        if (!m_frame.transparent)
            light->setDisplayColor(shown.shown, shown.rgba, m_priority);
        else
            paintTransparentShown(light, shown.rgba);
    }

    double m_period = DefaultPeriod;
    QString m_outputSize;
    double m_centerX = 0.0;
    double m_centerY = 0.0;
    GroupLights m_targets;
    double m_centerPointX = 0.0;
    double m_centerPointY = 0.0;

private:
    static constexpr int HueCount = 360;
    struct HueTables;
    static HueTables &sharedHueTables();

    // The hue tables every XY effect shares, held while one effect uses
    // them: effects of two engines on two threads take turns.
    static std::unique_lock<std::mutex> holdHueTables();
    // Hue tables for that many threads, kept for the current profiles.
    // With the tables held.
    static void prepareHueTables(int threads);
    // A hue beyond the table, or a transparency whose alpha the table does
    // not keep: the colour made and made transparent the general way.
    void paintGeneralHue(Light *light, int hue) const;
    // The display colour of a transparent write: the opaque one's levels
    // with the transparency's alpha.
    void paintTransparentShown(Light *light, QRgb rgba) const
    {
        const int red = qRed(rgba);
        const int green = qGreen(rgba);
        const int blue = qBlue(rgba);
        const QColor shown(QColor::Rgb, m_transparentAlpha.shown16, ushort(red * 0x0101), ushort(green * 0x0101),
                           ushort(blue * 0x0101));
        light->setDisplayColor(shown, qRgba(red, green, blue, m_transparentAlpha.shown8), m_priority);
    }
    // Gives the hue's colour the frame's alpha, keeping its conversions.
    void setHueAlpha(ColorInLayouts &colour) const;

    // What decides the layout a fixture's colour takes a hue's conversion
    // in (the colour's kind, type, profile and variant).
    struct LayoutKey
    {
        qint32 spec = -1;
        qint32 type = 0;
        qint32 profile = 0;
        bool huelock = false;
        static LayoutKey of(const VTColor &c)
        {
            return {qint32(c.spec), c.colorType, qint32(c.profileId), c.huelockEnabled};
        }
        bool operator==(const LayoutKey &o) const
        {
            return spec == o.spec && type == o.type && profile == o.profile && huelock == o.huelock;
        }
    };
    // Per thread: the index of the conversion the last fixture's layout
    // used, which every hue of the thread's table keeps at that index
    // (neighbouring fixtures mostly share their layout, and their hues
    // differ: each hue's own last layout would mostly be another).
    struct LayoutHint
    {
        LayoutKey key;
        int index = 0;
        int tableKept = 0;   // layouts every hue of the table keeps
    };
    // After a write whose fixture's layout was not the hinted one: hints
    // that layout, and has every hue keep it first if it is new.
    void learnLayout(const ColorInLayouts &used, const LayoutKey &key, int slot);

    // What every write of a frame shares, taken by beginHues.
    struct HueFrame
    {
        ColorInLayouts *const *tables = nullptr;   // per thread
        LayoutHint *hints = nullptr;               // per thread
        const FullHueColor *shown = nullptr;       // per hue, opaque
        quint32 alpha = 0;                         // of every colour written
        bool transparent = false;
        bool general = false;                      // paintGeneralHue for every hue
    };
    HueFrame m_frame;

    // What the transparency makes of the alpha of every colour written, kept
    // for the transparency it was worked out for.
    double m_transparentAlphaFor = 0.0;
    TransparentAlpha m_transparentAlpha;

    void takeTargets();
};

template<typename Paint>
void XYEffect::paintTargets(const Paint &paint)
{
    const std::unique_lock<std::mutex> held = holdHueTables();
    beginHues();
    Light *const *lights = m_targets.lights();
    forFrameRanges(m_targets.count(), m_targets.distinct(), [&](qsizetype begin, qsizetype end, int slot) {
        for (qsizetype i = begin; i < end; ++i) {
            // Never ahead into another thread's range.
            prefetchLightAhead(lights, end, i);
            if (Light *light = lights[i])
                paint(light, int(i), slot);
        }
    });
}
