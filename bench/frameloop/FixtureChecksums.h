#pragma once

#include <QString>

#include <vector>

class Light;
class MapModel;

// The bytes every fixture is sent, summed fixture by fixture over the
// frames: where two builds' frame checksums differ, which fixtures (and
// which layouts) the difference comes from. Each frame, the fixtures'
// colours are written once more into a scratch buffer before the output
// writes them, so it costs a second conversion per fixture.
class FixtureChecksums
{
public:
    // Takes the model's fixtures in the order of their uids.
    explicit FixtureChecksums(const MapModel &model);

    // Call after the effects and before the frame's output.
    void addFrame();

    // A line per fixture: uid, 1 where it holds output levels, its profile,
    // colour consistency, bytes per channel, dimming curve, footprint and
    // colour channels, and its sum. False when the file cannot be written.
    bool write(const QString &path) const;

private:
    std::vector<Light *> m_lights;
    std::vector<unsigned long long> m_sums;
    std::vector<char> m_scratch;
    unsigned long long m_frame = 0;
};
