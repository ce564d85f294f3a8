// Cost of one output frame of the map: every fixture gets a colour
// (Light::setColor) and the model turns the colours into port frames
// (MapModel::updateLights). Microseconds and heap allocations per frame for
// a static show, one colour changing on every fixture, and a different
// changing colour on every fixture. Not a test: run it by hand on an
// optimised build. An argument keeps only the cases whose name holds it;
// LW_PLAIN_OUTPUT set measures the output without the fixture profiles.

#include "../common/AllocationCounter.h"
#include "color/FixtureProfileDatabase.h"
#include "color/VTColor.h"
#include "model/DataSupply.h"
#include "model/Light.h"
#include "model/MapModel.h"

#include <QCoreApplication>
#include <QDomDocument>
#include <QElapsedTimer>

#include <algorithm>
#include <functional>
#include <cstdio>
#include <cstdlib>

namespace {

constexpr int FixturesPerPort = 170;   // RGB fixtures filling a universe
constexpr int PortsPerSupply = 4;
constexpr int Frames = 400;

QDomElement element(QDomDocument &document, const QString &xml)
{
    document.setContent(xml);
    return document.documentElement();
}

// Supplies of four ports, each port full of 8-bit RGB fixtures.
void buildMap(MapModel &model, int fixtures)
{
    const int perSupply = FixturesPerPort * PortsPerSupply;
    quint64 uid = 1;
    for (int first = 0; first < fixtures; first += perSupply) {
        const quint64 supplyUid = 0x100000 + quint64(first);
        QString children = QString("<t>2</t><s>%1</s><ip>10.0.%2.1</ip><v>2</v><pl>")
                               .arg(supplyUid, 0, 16).arg(first / perSupply);
        for (int p = 1; p <= PortsPerSupply; ++p)
            children += QString("<p><pn>%1</pn></p>").arg(p);
        children += "</pl>";
        for (int i = first; i < std::min(fixtures, first + perSupply); ++i, ++uid) {
            const int local = i - first;
            QDomDocument document;
            auto *light = new Light(element(document, QString("<l><s>%1</s><c>%2</c><pn>%3</pn><ch>%4</ch>"
                                                               "<properties><LED_CHEMISTRY>0</LED_CHEMISTRY>"
                                                               "</properties></l>")
                                                           .arg(uid, 0, 16).arg(supplyUid, 0, 16)
                                                           .arg(local / FixturesPerPort)
                                                           .arg(3 * (local % FixturesPerPort))));
            model.loadLight(light);
            children += QString("<l>%1</l>").arg(uid, 0, 16);
        }
        QDomDocument document;
        auto *supply = new DataSupply(2, element(document, "<c>" + children + "</c>"));
        model.loadDataSupply(supply);
        supply->updateBufferSizes();
    }
}

struct Figures
{
    double writeUs = 0.0;    // setColor on every fixture
    double outputUs = 0.0;   // MapModel::updateLights
    double allocations = 0.0;
};

template<typename ColourOf>
Figures run(MapModel &model, const QList<Light *> &lights, ColourOf colourOf)
{
    // One frame to settle the caches, then measure.
    for (int i = 0; i < lights.size(); ++i)
        lights[i]->setColor(colourOf(-1, i), 1);
    model.updateLights();
    const qint64 allocationsBefore = allocationCount();
    QElapsedTimer timer;
    qint64 writing = 0;
    qint64 output = 0;
    for (int frame = 0; frame < Frames; ++frame) {
        timer.start();
        for (int i = 0; i < lights.size(); ++i)
            lights[i]->setColor(colourOf(frame, i), 1);
        writing += timer.nsecsElapsed();
        timer.start();
        model.updateLights();
        output += timer.nsecsElapsed();
    }
    return {writing / 1000.0 / Frames, output / 1000.0 / Frames,
            double(allocationCount() - allocationsBefore) / Frames};
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    FixtureProfileDatabase::instance();
    std::printf("%-8s %-36s %12s %12s %14s\n", "fixtures", "frame", "setColor us", "output us", "allocs/frame");
    for (int fixtures : {1000, 10000, 100000}) {
        MapModel model;
        buildMap(model, fixtures);
        // As the application runs after loading a map.
        model.setProfileOutput(!std::getenv("LW_PLAIN_OUTPUT"));
        // Effects walk their groups in map order, close to creation order.
        QList<Light *> lights = model.lights().values();
        std::sort(lights.begin(), lights.end(), [](const Light *a, const Light *b) { return a->uid() < b->uid(); });
        long sink = 0;
        QObject::connect(&model, &MapModel::signalSendPortOut,
                         [&sink](QString, uint, uchar, ushort, ushort, QByteArray data) { sink += data.size(); });

        QList<VTColor> palette;
        for (int i = 0; i < 1024; ++i)
            palette.append(VTColor::fromHsv((i * 7) % 360, 255, 255));
        const struct {
            const char *name;
            std::function<VTColor(int, int)> colour;
        } cases[] = {
            {"static colours (HSV)", [&](int, int i) { return palette[i % 256]; }},
            {"static colours (RGB)", [&](int, int i) { return VTColor::fromRgb(i & 0xFF, 40, 200); }},
            {"one colour, changing every frame", [&](int f, int) { return palette[(f + 1) % 1024]; }},
            {"every fixture its own, changing", [&](int f, int i) {
                 return VTColor::fromRgb((i + f) & 0xFF, (i >> 8) & 0xFF, (f * 3) & 0xFF);
             }},
        };
        for (const auto &c : cases) {
            if (argc > 1 && !QByteArray(c.name).contains(argv[1]))
                continue;
            const Figures figures = run(model, lights, c.colour);
            std::printf("%-8d %-36s %12.1f %12.1f %14.1f\n", fixtures, c.name, figures.writeUs, figures.outputUs,
                        figures.allocations);
        }
        if (sink == 0)
            std::printf("nothing sent\n");
    }
    return 0;
}
