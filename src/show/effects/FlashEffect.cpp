/*
 * Plays the image files of a folder on the fixtures of a group. loadFrames lists and sorts the
 * files, decodes the first one for the frame size, turns fixture positions into pixel positions
 * and samples the pixels into byte tables. render picks the frame from the elapsed time, gets its
 * table from playbackTable, blends it with its neighbours when smoothing is on and writes the
 * colours out. The tables share their indexes with the target list, so a stale list makes render
 * take both again before it paints.
 */
#include "show/effects/FlashEffect.h"

#include "model/FileSystemName.h"
#include "model/FrameWorkers.h"
#include "model/Light.h"
#include "model/StorableText.h"
#include "show/LightPrefetch.h"
#include "show/EffectType.h"
#include "show/EffectXml.h"
#include "show/effects/MapRaster.h"
#include "show/effects/NaturalOrder.h"

#include <QDir>
#include <QImageReader>

#include <cmath>

namespace {

// Red, green and blue in that order; sampleFrame and render must agree on it.
constexpr int BytesPerLight = 3;
const QLatin1Char PathSeparator('/');

// Temporal smoothing: a quarter of each neighbouring frame, half of the
// frame itself.
int smoothed(quint8 previous, quint8 current, quint8 next)
{
    // The weights add up to 1, so the result stays within 0 to 255. The bytes 0, 255, 255 give
    // 127.5 + 63.75 = 191.25, cut to 191.
    return int(previous * 0.25 + current * 0.5 + next * 0.25);
}

} // namespace

FlashEffect::FlashEffect(MapModel *model, TargetGroupId groupId, const QDomElement *node)
    : Effect(model, groupId)
    , m_transparentColor(Qt::black)
{
    m_type = EffectTypeNames::Animation;
    FlashEffect::fromXml(node);
}

QDomElement FlashEffect::toXml(QDomDocument &document)
{
    using namespace EffectXml;
    using T = EffectXmlTag;
    QDomElement element = createXmlElement(document);
    appendText(element, T::AnimationDir, m_animationDir);
    appendText(element, T::Preload, flag(m_preload));
    appendText(element, T::Fps, QString::number(m_fps));
    appendText(element, T::XOffset, number(m_xOffset));
    appendText(element, T::YOffset, number(m_yOffset));
    appendText(element, T::Scale, number(m_scale));
    appendText(element, T::TransColor, m_transparentColor.name());
    appendText(element, T::TransEnabled, flag(m_transparentEnabled));
    appendText(element, T::Smooth, flag(m_smooth));
    return element;
}

int FlashEffect::typeId() const
{
    return int(EffectType::Animation);
}

quint32 FlashEffect::cycleTimeMs() const
{
    if (m_fps == 0)
        return 0;
    // Multiplied in 64 bits so that a large frame count does not overflow before the division. 30
    // frames at 40 a second give 30000 / 40 = 750 ms.
    return quint32(quint64(m_numFrames) * 1000u / m_fps);
}

void FlashEffect::fromXml(const QDomNode *node)
{
    if (!node)
        return;
    readCommonXml(node);
    using namespace EffectXml;
    using T = EffectXmlTag;
    // Values go through the setters, so a changed preload flag, offset or scale reloads the frames
    // as an edit would.
    forEachChild(node, [this](int code, const QDomElement &, const QString &text) {
        switch (code) {
        case T::AnimationDir: setAnimationDir(text); break;
        case T::Preload: setPreload(toFlag(text, false)); break;
        case T::Fps: setFps(uint(toInt(text, int(DefaultFps)))); break;
        case T::XOffset: setXOffset(toDouble(text, 0.0)); break;
        case T::YOffset: setYOffset(toDouble(text, 0.0)); break;
        case T::Scale: setScale(toDouble(text, DefaultScale)); break;
        case T::TransColor: {
            const VTColor color(text);
            // Text that gives no valid colour keeps the present one.
            if (color.spec != VTColor::Invalid)
                setTransparentColor(color);
            break;
        }
        case T::TransEnabled: setTransparentEnabled(toFlag(text, false)); break;
        case T::Smooth: setSmooth(toFlag(text, true)); break;
        default: break;
        }
    });
}

// Only stores the folder and reports the cycle time. Playback keeps to the file list and path
// prefix of the last load until the frames are loaded again. The comparison uses the cleaned text,
// so a name that differs just in dropped characters counts as unchanged.
void FlashEffect::setAnimationDir(const QString &folder)
{
    const QString stored = StorableText::forXml(folder);
    if (stored == m_animationDir)
        return;
    m_animationDir = stored;
    cycleTimeWasChanged();
}

void FlashEffect::setLoadButton(const QVariant &)
{
    handleLoadClicked();
}

void FlashEffect::handleLoadClicked()
{
    m_framesLoaded = false;
    resolveTargets();
}

void FlashEffect::setPreload(bool preload)
{
    if (preload == m_preload)
        return;
    m_preload = preload;
    // The two modes fill different tables: with preload playbackTable reads m_frames directly, so
    // those must be complete before the next frame.
    resolveTargets();
}

void FlashEffect::setFps(uint fps)
{
    if (fps == m_fps)
        return;
    // No reload is needed, since the rate is used when the frame is picked and not when it is
    // sampled.
    m_fps = fps;
    cycleTimeWasChanged();
}

void FlashEffect::setXOffset(double pixels)
{
    if (pixels == m_xOffset)
        return;
    m_xOffset = pixels;
    // The offset is part of the stored sample positions, so the positions and the tables built
    // from them have to be made again.
    resolveTargets();
}

void FlashEffect::setYOffset(double pixels)
{
    if (pixels == m_yOffset)
        return;
    m_yOffset = pixels;
    resolveTargets();
}

void FlashEffect::setScale(double scale)
{
    if (scale == m_scale)
        return;
    m_scale = scale;
    resolveTargets();
}

void FlashEffect::setTransparentColor(const VTColor &color)
{
    // Compared by name, so a colour that prints the same leaves the stored one in place. The
    // tables stay valid because render does the matching.
    if (color.name() != m_transparentColor.name())
        m_transparentColor = color;
}

// Restarts playback when the group is found, but loads the frames in either case, so the file list
// and frame count are there even without a group.
bool FlashEffect::resolveTargets()
{
    if (m_targets.resolve(m_model, m_groupId)) {
        MapRaster::restartAtCurrentTick(*this);
        m_frameIndex = 0;
    }
    loadFrames();
    return true;
}

void FlashEffect::loadFrames()
{
    m_frameIndex = 0;
    // The kept tables belong to the old files and sample positions, and the same frame numbers
    // will be asked for again.
    dropDecodedFrames();
    auto noFrames = [this] {
        m_numFrames = 0;
        m_frames.clear();
        m_frameFiles.clear();
        m_framesLoaded = false;
    };
    // An empty name is no folder: it would otherwise list the working
    // directory and play whatever files lie there.
    if (m_animationDir.isEmpty()) {
        noFrames();
        return;
    }
    const QString folder = FileSystemName::path(m_animationDir);
    // Listed files are not checked for being images: one that cannot be decoded keeps its place in
    // the sequence and samples as black.
    QStringList files = QDir(folder).entryList(QDir::Files, QDir::Name);
    if (files.isEmpty()) {
        noFrames();
        return;
    }
    m_numFrames = int(files.size());
    m_frames.assign(size_t(m_numFrames), FrameTable());
    naturalSort(files);
    m_frameFiles = files;
    m_dirPrefix = folder + PathSeparator;

    // The order matters: the first frame gives the size, the size gives the sample positions, and
    // sampling needs those positions. Later frames reuse them and do not set a size of their own.
    readFrame(0);
    m_frameWidth = m_frameImage.width();
    m_frameHeight = m_frameImage.height();
    computeSamplePositions();
    sampleFrame(m_frames[0]);
    // Stays false while the progress signals go out, so a render entered from a receiver does not
    // read tables that are still empty.
    m_framesLoaded = false;

    if (m_preload) {
        emit initializeProgressDialog(m_numFrames);
        // Frame 0 was sampled above, so the loop starts at 1.
        for (int i = 1; i < m_numFrames; ++i) {
            emit updateProgressDialog(i);
            readFrame(i);
            sampleFrame(m_frames[size_t(i)]);
        }
        emit updateProgressDialog(m_numFrames);
    }

    m_framesLoaded = true;
    emit updateFrameCount(frameCount());
    m_imageSize = MapRaster::sizeLabel(m_frameWidth, m_frameHeight);
    emit updateImageSize(m_imageSize);
    // The cycle time depends on the number of frames, which is settled by now.
    emit cycleTimeChanged(cycleTimeMs());
}

void FlashEffect::computeSamplePositions()
{
    const int count = m_targets.count();
    m_sampleX.assign(size_t(count), 0);
    m_sampleY.assign(size_t(count), 0);
    if (count == 0)
        return;
    double minX, minY, maxX, maxY;
    m_targets.bounds(minX, minY, maxX, maxY);
    for (int i = 0; i < count; ++i) {
        const Light *light = m_targets.light(i);
        if (!light)
            continue;
        const Pose pose = light->pose();
        // Scaling by the width less 1 puts a fraction of 1 on the last pixel instead of one past
        // it. A fraction of 0.25 at scale 1, in a frame 101 pixels wide with an offset of 10,
        // gives 0.25 * 100 + 10 = 35.
        m_sampleX[size_t(i)] = MapRaster::truncToInt(
            MapRaster::spanFraction(pose.x, minX, maxX) * m_scale * (m_frameWidth - 1) + m_xOffset);
        m_sampleY[size_t(i)] = MapRaster::truncToInt(
            MapRaster::spanFraction(pose.y, minY, maxY) * m_scale * (m_frameHeight - 1) + m_yOffset);
    }
    // Without a positioned fixture the box is the inverted empty one, whose differences are
    // negative, so the label is set to zero directly.
    m_outputSize = m_targets.positionedCount() == 0
        ? MapRaster::sizeLabel(0, 0)
        : MapRaster::sizeLabel(MapRaster::truncToInt(maxX - minX), MapRaster::truncToInt(maxY - minY));
    emit updateOutputSize(m_outputSize);
}

void FlashEffect::readFrame(int index)
{
    // Reading into the same image reuses its memory when the frames share
    // their size and format.
    QImageReader reader(m_dirPrefix + m_frameFiles.at(index));
    // A null image makes sampleFrame produce black; otherwise what the image held before could be
    // sampled again.
    if (!reader.read(&m_frameImage))
        m_frameImage = QImage();
}

void FlashEffect::sampleFrame(FrameTable &table) const
{
    const int count = m_targets.count();
    // Zeroing first gives black to null fixtures and to positions outside the image, both of which
    // the loop skips.
    table.assign(size_t(count) * BytesPerLight, 0);
    if (m_frameImage.isNull())
        return;
    for (int i = 0; i < count; ++i) {
        if (!m_targets.light(i))
            continue;
        const int x = m_sampleX[size_t(i)];
        const int y = m_sampleY[size_t(i)];
        if (!m_frameImage.valid(x, y))
            continue;
        const QRgb pixel = m_frameImage.pixel(x, y);
        // Null fixtures keep their slot, so the fixture at index 2 starts at byte 6 whatever comes
        // before it.
        quint8 *bytes = table.data() + size_t(i) * BytesPerLight;
        bytes[0] = quint8(qRed(pixel));
        bytes[1] = quint8(qGreen(pixel));
        bytes[2] = quint8(qBlue(pixel));
    }
}

void FlashEffect::dropDecodedFrames()
{
    // An index of -1 marks the slot as free; its table keeps its memory for the next decode.
    for (DecodedFrame &frame : m_decoded)
        frame.index = -1;
}

// Returns a reference into m_frames or into one of the three slots. render holds up to three such
// references at once, which works because a slot just used carries the newest stamp and is the
// last to be replaced. With frames 4, 5 and 6 kept, showing frame 6 finds 6 and 5, and decoding 7
// replaces 4.
const FlashEffect::FrameTable &FlashEffect::playbackTable(int index)
{
    if (m_preload)
        return m_frames[size_t(index)];
    // Without preload the frames come from disk; the last three decoded stay,
    // so that a frame shown for several engine frames, or needed again as a
    // neighbour, is decoded once.
    ++m_decodeClock;
    DecodedFrame *oldest = &m_decoded[0];
    for (DecodedFrame &frame : m_decoded) {
        if (frame.index == index) {
            frame.lastUse = m_decodeClock;
            return frame.table;
        }
        // A free slot is taken ahead of a filled one; among filled slots the one with the smallest
        // stamp goes.
        if (frame.index < 0 || (oldest->index >= 0 && frame.lastUse < oldest->lastUse))
            oldest = &frame;
    }
    readFrame(index);
    sampleFrame(oldest->table);
    oldest->index = index;
    oldest->lastUse = m_decodeClock;
    return oldest->table;
}

LightRuns FlashEffect::writtenLights() const
{
    return m_targets.runs();
}

bool FlashEffect::paintsOpaque(double transparency) const
{
    // Every frame's table is sampled for the target list as it stands, so
    // that a loaded animation paints every fixture.
    return m_framesLoaded && !(transparency > 0.0) && !m_transparentEnabled;
}

bool FlashEffect::changesTimesInFrame() const
{
    return m_targets.isStale();
}

void FlashEffect::render()
{
    // Done before anything else reads the list, as its pointers may belong to fixtures that have
    // gone. Unlike resolveTargets this leaves the start time alone, so the animation carries on
    // from where it was.
    if (m_targets.isStale()) {
        m_targets.resolve(m_model, m_groupId);
        loadFrames();
    }
    // Beyond this point there is at least one frame, because loadFrames sets the flag only after
    // finding files.
    if (!m_framesLoaded)
        return;

    // At a frame rate of 0 or above 1000 frames have no length: the first
    // frame stays.
    const quint32 frameLength = m_fps ? 1000u / m_fps : 0u;
    // At 40 frames a second a frame lasts 1000 / 40 = 25 ms, so 130 ms elapsed gives frame 5.
    quint32 index = frameLength ? quint32(getElapsedMs()) / frameLength : 0u;
    if (index >= quint32(m_numFrames)) {
        index = 0;
        // The animation starts again from the previous frame; a first frame
        // has none and starts from itself.
        setStartTimeMs(lastTickMs() != NullTime ? lastTickMs() : currentTickMs());
    }
    m_frameIndex = int(index);

    const size_t needed = size_t(m_targets.count()) * BytesPerLight;
    const FrameTable &current = playbackTable(m_frameIndex);
    const FrameTable *previous = nullptr;
    const FrameTable *next = nullptr;
    // The first and last frames lack a neighbour on one side and are shown unblended; the blend
    // does not wrap around the loop.
    if (m_smooth && m_frameIndex >= 1 && m_frameIndex < m_numFrames - 1) {
        previous = &playbackTable(m_frameIndex - 1);
        next = &playbackTable(m_frameIndex + 1);
    }
    const bool blend = previous && next && previous->size() >= needed && next->size() >= needed;
    if (current.size() < needed)
        return;

    const quint8 *now = current.data();
    const quint8 *before = blend ? previous->data() : nullptr;
    const quint8 *after = blend ? next->data() : nullptr;
    Light *const *lights = m_targets.lights();
    // The tables are fetched before the split, so the ranges just read them and playbackTable's
    // slots do not change meanwhile. The distinct flag goes along because two threads must not
    // write the same fixture.
    forFrameRanges(m_targets.count(), m_targets.distinct(), [&](qsizetype begin, qsizetype end, int) {
        for (qsizetype i = begin; i < end; ++i) {
            // Never ahead into another thread's range.
            prefetchLightAhead(lights, end, i);
            Light *light = lights[i];
            if (!light)
                continue;
            const size_t at = size_t(i) * BytesPerLight;
            int rgb[BytesPerLight];
            for (int c = 0; c < BytesPerLight; ++c)
                rgb[c] = blend ? smoothed(before[at + c], now[at + c], after[at + c]) : now[at + c];
            VTColor output = VTColor::fromRgb(rgb[0], rgb[1], rgb[2]);
            QColor shown(rgb[0], rgb[1], rgb[2]);
            // Matched after smoothing: a black pixel between two frames of 40 becomes 20 and no
            // longer equals a black transparent colour.
            if (m_transparentEnabled && output == m_transparentColor) {
                output.setAlphaF(0.0);
                shown.setAlphaF(0.0);
            } else {
                // The tables hold no alpha, so the effect's transparency is applied relative to
                // full opacity.
                applyTransparency(output, shown, 1.0);
            }
            light->setColor(output, m_priority);
            light->setDisplayColor(shown, m_priority);
        }
    });
}
