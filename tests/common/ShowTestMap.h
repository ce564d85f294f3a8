#pragma once

// Small maps built in memory for the effect tests: one output interface on
// the loopback address whose single port feeds plain RGB fixtures at
// consecutive 3-channel addresses, a single-light group per fixture and one
// plain group of all of them.

#include "color/VTColor.h"
#include "model/Group.h"
#include "model/Light.h"
#include "model/MapModel.h"
#include "show/Effect.h"

#include <QColor>
#include <QDomDocument>
#include <QList>
#include <QPointF>
#include <QString>

#include <cmath>

namespace ShowTestMap {

// Uid of the output interface and of the group of all fixtures; fixture i
// (from 0) has uid FirstLight + i. The group's lies above any fixture's of
// a test map.
inline constexpr quint64 SupplyUid = 0xC1;
inline constexpr quint64 AllGroup = 0x100000;
inline constexpr quint64 FirstLight = 1;

inline QString mapXml(const QList<QPointF> &positions)
{
    QString supply = QStringLiteral(
        "<c><t>2</t><s>%1</s><n>Test Supply</n><ip>127.0.0.1</ip><u>0</u><v>2</v>"
        "<pl><p><pn>1</pn><pt>1</pt><pf>0</pf></p></pl>")
                         .arg(SupplyUid, 0, 16);
    QString lights;
    QString groups;
    QString all = QStringLiteral("<g><t>2</t><s>%1</s><n>All</n>").arg(AllGroup, 0, 16);
    for (int i = 0; i < positions.size(); ++i) {
        const quint64 uid = FirstLight + quint64(i);
        const QString hex = QString::number(uid, 16);
        supply += QStringLiteral("<l>%1</l>").arg(hex);
        lights += QStringLiteral("<l><s>%1</s><n>Light %1</n><pn>0</pn><c>%2</c><x>%3</x><y>%4</y><ch>%5</ch></l>")
                      .arg(hex, QString::number(SupplyUid, 16))
                      .arg(positions[i].x())
                      .arg(positions[i].y())
                      .arg(3 * i);
        groups += QStringLiteral("<g><t>3</t><s>%1</s><n>Light %1</n><c>%1</c></g>").arg(hex);
        all += QStringLiteral("<c>%1</c>").arg(hex);
    }
    supply += QStringLiteral("</c>");
    all += QStringLiteral("</g>");
    return QStringLiteral("<map><version>2.3.1</version>%1%2%3%4</map>").arg(supply, lights, groups, all);
}

// Loads fixtures at the positions into the model.
inline bool load(MapModel &model, const QList<QPointF> &positions)
{
    QDomDocument document;
    if (!document.setContent(mapXml(positions)))
        return false;
    return model.loadMapNode(document.documentElement(), QStringLiteral("test.map"), QString());
}

// columns x rows positions, `spacing` map units apart, row by row from the
// top-left corner at (0, 0).
inline QList<QPointF> grid(int columns, int rows, double spacing)
{
    QList<QPointF> positions;
    for (int row = 0; row < rows; ++row) {
        for (int column = 0; column < columns; ++column)
            positions.append(QPointF(column * spacing, row * spacing));
    }
    return positions;
}

inline Light *light(const MapModel &model, int index)
{
    return model.getLight(FirstLight + quint64(index));
}

// Clears every fixture's colour for the next frame.
inline void resetColors(const MapModel &model)
{
    const QHash<quint64, Light *> lights = model.lights();
    for (Light *light : lights)
        light->resetColor();
}

// One frame of the effect at `ms` after `startMs`, on freshly reset fixtures.
inline void frame(const MapModel &model, Effect &effect, qint64 startMs, qint64 ms)
{
    resetColors(model);
    effect.setActive(true);
    effect.tickAt(startMs + ms);
}

inline QColor rgb(const VTColor &color)
{
    return QColor(color.red8(), color.green8(), color.blue8());
}

// A fixture's output colour as opaque 8-bit RGB.
inline QColor rgbOf(const Light *light)
{
    return rgb(light->color());
}

// A fixture's output alpha (0..1), to six decimals: blending leaves the
// last bits of the 32-bit alpha uncertain.
inline double alphaOf(const Light *light)
{
    return std::round(Effect::alphaF(light->color()) * 1e6) / 1e6;
}

} // namespace ShowTestMap
