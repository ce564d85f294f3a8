#pragma once

// What the end-to-end test and the music benchmark share: a show of one
// fixture on an sACN port at a loopback address that flashes at given show
// times, and the times clicks were played (from the sink's monitor) and
// flashes reached the fixture (from the loopback receiver), on one clock.

#include "LoopbackNetwork.h"
#include "MusicFixtures.h"
#include "PerPortStageMap.h"
#include "ShowTestMap.h"
#include "SoundServer.h"

#include "color/VTColor.h"
#include "model/MapModel.h"
#include "show/Effect.h"
#include "show/EffectFactory.h"
#include "show/Show.h"

#include <QFile>
#include <QHostAddress>
#include <QString>

#include <vector>

namespace MusicTiming {

inline const QHostAddress FixtureSupply()
{
    return QHostAddress(QStringLiteral("127.0.0.9"));
}
constexpr qint64 ClickMs = 5;
constexpr qint64 FlashMs = 150;
// A frame this long after the one before it was held up: the machine, busy
// with others, did not run the frame thread in time. Such a flash is as
// late as its frame, whatever the music.
constexpr qint64 StallNs = 37'500'000;

// Clicks about a second apart, irregularly, so that a flash a whole click
// off would not pass.
inline std::vector<qint64> clickTimes(int count, qint64 firstMs)
{
    std::vector<qint64> times;
    for (int i = 0; i < count; ++i)
        times.push_back(firstMs + 950 * i + (i * 37) % 200);
    return times;
}

// A click track at the sink's rate with clicks of 5 ms at the music times.
inline bool writeClicks(const QString &path, qint64 musicMs, const std::vector<qint64> &clickMs)
{
    MusicFixtures::ClickTrack track;
    track.sampleRate = SoundServer::Rate;
    track.channels = 2;
    track.frames = musicMs * SoundServer::Rate / 1000;
    track.clickFrames = int(ClickMs * SoundServer::Rate / 1000);
    for (qint64 ms : clickMs)
        track.clicks.push_back(ms * SoundServer::Rate / 1000);
    return MusicFixtures::write(path, track);
}

// The model holds one fixture on an sACN port at FixtureSupply (its group
// is ShowTestMap::FirstLight); the map file is written at the path.
inline bool loadOneFixture(MapModel &model, const QString &mapPath)
{
    QString map = ShowTestMap::mapXml({QPointF(0, 0)});
    map.replace(QStringLiteral("<ip>127.0.0.1</ip>"), QStringLiteral("<ip>127.0.0.9</ip>"));
    map.replace(QStringLiteral("<pt>1</pt>"), QStringLiteral("<pt>%1</pt>").arg(PerPortStageMap::SacnPorts));
    // A supply whose ports each send a universe of their own.
    map.replace(QStringLiteral("<v>2</v>"), QStringLiteral("<v>0</v>"));
    QFile out(mapPath);
    if (!out.open(QIODevice::WriteOnly) || out.write(map.toUtf8()) < 0)
        return false;
    out.close();
    if (!model.loadMap(mapPath, QStringLiteral("one.map"), QString()))
        return false;
    model.setSimulationOnly(false);
    return true;
}

// A white flash of the fixture at each show time.
inline void addFlashes(Show &show, MapModel &model, const std::vector<qint64> &flashMs)
{
    for (qint64 at : flashMs) {
        Effect *flash = createEffect(QStringLiteral("Fixed Color"), &model, nullptr);
        flash->setGroupId(ShowTestMap::FirstLight);
        flash->setStartFixedTime(quint32(at));
        flash->setEndFixedTime(FlashMs);
        flash->setBegin(int(at));
        flash->setEnd(int(at + FlashMs));
        flash->setProperty("m_color", QVariant::fromValue(VTColor(Qt::white)));
        flash->resolveTargets();
        show.addLoadedEffect(flash);
    }
}

// Real time (CLOCK_REALTIME ns) of each click as played: where the
// recording, from the given frame on, rises out of silence.
inline std::vector<qint64> playedClicks(const MonitorRecorder &recorder, qint64 fromFrame)
{
    const std::vector<qint16> recorded = recorder.samples();
    const qint64 from = std::clamp<qint64>(fromFrame, 0, qint64(recorded.size()));
    const std::vector<qint64> onsets = MusicFixtures::onsets(recorded.data() + from, qint64(recorded.size()) - from,
                                                             0.25 * 32768, SoundServer::Rate / 10);
    std::vector<qint64> at;
    for (qint64 onset : onsets)
        at.push_back(recorder.baseNs() + (from + onset) * 1'000'000'000 / SoundServer::Rate);
    return at;
}

struct Flashes
{
    // When each flash reached the fixture's address (the receiver's stamp).
    std::vector<qint64> at;
    // Whether the frame before it went out more than StallNs earlier.
    std::vector<bool> afterAStall;
};

// Where the fixture's first slot turns on, in the sACN datagrams received.
inline Flashes flashes(const QList<LoopbackReceiver::Datagram> &datagrams)
{
    const int slot = PerPortStageMap::wireOf(QStringLiteral("sACN")).slotsOffset;
    Flashes found;
    bool lit = false;
    qint64 previousNs = 0;
    for (const LoopbackReceiver::Datagram &datagram : datagrams) {
        if (datagram.data.size() <= slot + 2)
            continue;
        const bool on = quint8(datagram.data[slot]) > 0 || quint8(datagram.data[slot + 1]) > 0
                || quint8(datagram.data[slot + 2]) > 0;
        if (on && !lit) {
            found.at.push_back(datagram.arrivedNs);
            found.afterAStall.push_back(datagram.arrivedNs - previousNs > StallNs);
        }
        lit = on;
        previousNs = datagram.arrivedNs;
    }
    return found;
}

} // namespace MusicTiming
