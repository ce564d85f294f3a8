#pragma once

#include <QFile>
#include <QString>

#include <sndfile.h>

#include <random>
#include <vector>

// Ten minutes of 48 kHz stereo 16-bit WAV, a track of a long show: a noise
// bed and a click every half second.
inline bool writeTenMinuteTrack(const QString &path)
{
    SF_INFO info {};
    info.samplerate = 48000;
    info.channels = 2;
    info.format = SF_FORMAT_WAV | SF_FORMAT_PCM_16;
    SNDFILE *file = sf_open(QFile::encodeName(path).constData(), SFM_WRITE, &info);
    if (!file)
        return false;
    std::mt19937 random(101);
    std::uniform_int_distribution<int> noise(-3000, 3000);
    std::vector<short> block(48000 * 2);
    bool ok = true;
    for (int second = 0; second < 600 && ok; ++second) {
        for (size_t i = 0; i < block.size(); ++i)
            block[i] = short(noise(random));
        for (int click : {0, 24000})
            for (int f = 0; f < 240; ++f)
                block[size_t((click + f) * 2)] = block[size_t((click + f) * 2 + 1)] = 26000;
        ok = sf_writef_short(file, block.data(), 48000) == 48000;
    }
    sf_close(file);
    return ok;
}
