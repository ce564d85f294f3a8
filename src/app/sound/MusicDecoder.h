#pragma once

#include <QString>

#include <atomic>
#include <memory>

class MusicSamples;

// Decodes a music file (WAV, FLAC, Ogg Vorbis, MP3 and whatever else the
// sound file library reads) into 16-bit samples, sample for sample, without
// a sound device. More than two channels keep their first two. A file that
// is missing, empty, of no sound format, holds no sound, is truncated or
// longer than the limit is refused with the reason, before its samples are
// decoded where the header tells. Runs on any thread; a set cancel flag
// ends it soon, with no samples.
namespace MusicDecoder {

std::shared_ptr<const MusicSamples> decode(const QString &path, QString *error,
                                           const std::atomic<bool> *cancel = nullptr);

} // namespace MusicDecoder
