#include "app/sound/MusicDecoder.h"

#include "app/sound/MusicSamples.h"
#include "app/sound/SoundConstants.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>

#include <sndfile.h>

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

QString text(const char *source)
{
    return QCoreApplication::translate(MusicTexts::Context, source);
}

// The library's message within a sentence of ours: without its full stop.
QString libraryReason(const char *message)
{
    QString reason = QString::fromUtf8(message).trimmed();
    while (reason.endsWith(QLatin1Char('.')))
        reason.chop(1);
    return reason;
}

struct SoundFile
{
    SNDFILE *file = nullptr;
    ~SoundFile()
    {
        if (file)
            sf_close(file);
    }
};

// The sound file library reads a WAV file whose data chunk runs past the
// file's end as far as it goes and tells nobody: the chunk's size is
// compared with the file here. A size of 0 or all ones is a writer's "not
// known" (a recording that was never closed), not a promise.
bool waveDataCutShort(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    const QByteArray head = file.read(12);
    if (head.size() < 12 || !head.startsWith("RIFF") || head.mid(8, 4) != "WAVE")
        return false;
    qint64 at = 12;
    while (at + 8 <= file.size()) {
        if (!file.seek(at))
            return false;
        const QByteArray chunk = file.read(8);
        if (chunk.size() < 8)
            return false;
        const quint32 size = quint32(quint8(chunk[4])) | quint32(quint8(chunk[5])) << 8
                | quint32(quint8(chunk[6])) << 16 | quint32(quint8(chunk[7])) << 24;
        if (chunk.startsWith("data"))
            return size != 0 && size != 0xFFFFFFFFu && at + 8 + qint64(size) > file.size();
        // Chunks are padded to an even size.
        at += 8 + qint64(size) + (size & 1u);
    }
    return false;
}

} // namespace

namespace MusicDecoder {

std::shared_ptr<const MusicSamples> decode(const QString &path, QString *error,
                                           const std::atomic<bool> *cancel)
{
    const auto fail = [error](const QString &why) {
        if (error)
            *error = why;
        return std::shared_ptr<const MusicSamples>();
    };
    const QFileInfo info(path);
    if (!info.exists() || !info.isFile())
        return fail(text(MusicTexts::NoSuchFile));
    if (info.size() == 0)
        return fail(text(MusicTexts::EmptyFile));

    SF_INFO format {};
    SoundFile sound;
    sound.file = sf_open(QFile::encodeName(path).constData(), SFM_READ, &format);
    if (!sound.file) {
        const QString why = libraryReason(sf_strerror(nullptr));
        switch (sf_error(nullptr)) {
        case SF_ERR_MALFORMED_FILE:
            return fail(text(MusicTexts::Damaged).arg(why));
        case SF_ERR_SYSTEM:
            return fail(text(MusicTexts::ReadFailed).arg(why));
        default:
            return fail(text(MusicTexts::NotSound).arg(why));
        }
    }
    if (format.samplerate <= 0 || format.samplerate > MusicLimits::MaxSampleRate)
        return fail(text(MusicTexts::BadRate).arg(format.samplerate));
    if (format.channels <= 0)
        return fail(text(MusicTexts::NoSound));
    const qint64 maxFrames = MusicLimits::MaxDurationSeconds * format.samplerate;
    // Some formats do not know their length before they are decoded.
    const bool lengthKnown = format.frames > 0 && format.frames < SF_COUNT_MAX;
    if (lengthKnown && format.frames > maxFrames)
        return fail(text(MusicTexts::TooLong).arg(MusicLimits::MaxDurationSeconds / 3600));

    const int channels = format.channels;
    const int kept = std::min(channels, 2);
    std::vector<qint16> samples;
    if (lengthKnown)
        samples.reserve(size_t(format.frames) * size_t(kept));
    // Read as floats in [-1, 1) and scaled back: 16-bit sound comes back
    // sample for sample, deeper and floating-point sound rounded to it.
    // Scaling a float by a power of two is exact, so float arithmetic
    // rounds as double would; out-of-range and NaN values are clamped first.
    const auto toSample = [](float v) {
        const float scaled = v * 32768.0f;
        if (!(scaled > -32768.0f))
            return qint16(scaled == scaled ? -32768 : 0);
        if (scaled >= 32767.0f)
            return qint16(32767);
        return qint16(std::lrintf(scaled));
    };
    // 16-bit sound of one or two channels is read as it is, unconverted.
    const bool direct = (format.format & SF_FORMAT_SUBMASK) == SF_FORMAT_PCM_16 && kept == channels;
    const size_t chunkSamples = size_t(MusicLimits::DecodeChunkFrames) * size_t(channels);
    std::vector<float> floats(direct ? 0 : chunkSamples);
    std::vector<qint16> shorts(direct ? chunkSamples : 0);
    qint64 frames = 0;
    for (;;) {
        if (cancel && cancel->load(std::memory_order_relaxed))
            return fail(QString());
        const sf_count_t read = direct
                ? sf_readf_short(sound.file, shorts.data(), MusicLimits::DecodeChunkFrames)
                : sf_readf_float(sound.file, floats.data(), MusicLimits::DecodeChunkFrames);
        if (read <= 0)
            break;
        if (frames + read > maxFrames)
            return fail(text(MusicTexts::TooLong).arg(MusicLimits::MaxDurationSeconds / 3600));
        frames += read;
        // One resize a chunk and plain stores: the loop runs for every
        // sample of a long track.
        const size_t at = samples.size();
        samples.resize(at + size_t(read) * size_t(kept));
        qint16 *out = samples.data() + at;
        if (direct) {
            std::copy(shorts.begin(), shorts.begin() + qsizetype(read) * kept, out);
            continue;
        }
        const float *in = floats.data();
        if (kept == channels) {
            for (size_t i = 0, n = size_t(read) * size_t(kept); i < n; ++i)
                out[i] = toSample(in[i]);
        } else {
            for (sf_count_t f = 0; f < read; ++f, in += channels)
                for (int c = 0; c < kept; ++c)
                    *out++ = toSample(in[c]);
        }
    }
    if ((lengthKnown && frames < format.frames) || waveDataCutShort(path))
        return fail(text(MusicTexts::Truncated));
    if (const int code = sf_error(sound.file); code != SF_ERR_NO_ERROR)
        return fail(text(MusicTexts::ReadFailed).arg(libraryReason(sf_error_number(code))));
    if (frames == 0)
        return fail(text(MusicTexts::NoSound));
    if (error)
        error->clear();
    return std::make_shared<const MusicSamples>(format.samplerate, kept, std::move(samples));
}

} // namespace MusicDecoder
