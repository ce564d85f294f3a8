/*
 * Keeps one running 64-bit sum per fixture over the DMX bytes it produces in each frame. The
 * constructor fixes the fixtures' order, and m_sums runs parallel to m_lights, so index i means
 * the same fixture in addFrame() and write(). The lights are borrowed from the model and must
 * outlive this object.
 */
#include "FixtureChecksums.h"

#include "Fnv1a.h"

#include "color/ColorUtils.h"
#include "model/Light.h"
#include "model/MapModel.h"

#include <QFile>

#include <algorithm>
#include <cstring>

FixtureChecksums::FixtureChecksums(const MapModel &model)
{
    const auto lights = model.lights();
    m_lights.reserve(size_t(lights.size()));
    for (Light *light : lights)
        m_lights.push_back(light);
    // Sorted by uid, so that the files of two runs on the same map can be compared line by line.
    std::sort(m_lights.begin(), m_lights.end(), [](const Light *a, const Light *b) { return a->uid() < b->uid(); });
    m_sums.assign(m_lights.size(), 0);
    // Room for a write that starts at the last channel.
    m_scratch.assign(size_t(Light::UniverseSize + Light::MaxDmxBytes), 0);
}

void FixtureChecksums::addFrame()
{
    ++m_frame;
    for (size_t i = 0; i < m_lights.size(); ++i) {
        Light *light = m_lights[i];
        const int start = light->dmxChannel();
        // A fixture that starts outside the universe is left out, and its sum stays as it was, 0
        // if it was never inside.
        if (start < 0 || start >= Light::UniverseSize)
            continue;
        char *bytes = m_scratch.data() + start;
        // Cleared first, because the scratch buffer is shared: bytes left by another fixture on
        // the same channels would otherwise enter this one's sum.
        std::memset(bytes, 0, Light::MaxDmxBytes);
        light->writeDmx(m_scratch.data(), Light::UniverseSize);
        // Over the frame's number and the fixture's bytes.
        m_sums[i] += Fnv1a::add((Fnv1a::Basis ^ m_frame) * Fnv1a::Prime, bytes, Light::MaxDmxBytes);
    }
}

bool FixtureChecksums::write(const QString &path) const
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Text))
        return false;
    for (size_t i = 0; i < m_lights.size(); ++i) {
        const Light *light = m_lights[i];
        const QString line = QStringLiteral("%1 %2 %3 %4 %5 %6 %7 %8 %9\n")
                                     .arg(light->uid())
                                     .arg(isOutputLevelsType(light->color().colorType) ? 1 : 0)
                                     .arg(light->huelockProfileId())
                                     .arg(light->huelockEnabled() ? 1 : 0)
                                     .arg(light->bytesPerChannel())
                                     .arg(light->dimmingCurve())
                                     .arg(light->dmxChannelCount())
                                     .arg(light->colorChannelCount())
                                     .arg(m_sums[i], 16, 16, QLatin1Char('0'));
        if (file.write(line.toLatin1()) < 0)
            return false;
    }
    // QFile buffers its writes, so a full disk may show only here.
    return file.flush();
}
