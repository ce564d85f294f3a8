/*
 * Translates between the track's state and its element in the show file. Opening goes through
 * readElement() and read(), which parses the numbers, looks for the music file on disk and hands
 * the result to the track; saving goes through writeElement() and write(). The static pair needs
 * no track. A file that is not found keeps its relative path in the state, which write() uses
 * again when the show is saved in the same folder.
 */
#include "app/sound/MusicShowElement.h"

#include "app/beats/BeatGrid.h"
#include "app/sound/MusicTrack.h"
#include "app/sound/SoundConstants.h"
#include "show/EffectXml.h"

#include <QDir>
#include <QFileInfo>

#include <cmath>

namespace {
// The number of the child element, or nothing for one missing or no number.
bool number(const QDomElement &element, QLatin1String tag, double *value)
{
    // The value is overwritten even when the text is no number, so callers may use it only after a
    // true result.
    bool ok = false;
    *value = EffectXml::text(element.firstChildElement(tag)).trimmed().toDouble(&ok);
    return ok && std::isfinite(*value);
}

QString folderOf(const QString &showFilePath)
{
    return QFileInfo(showFilePath).absolutePath();
}
}

MusicShowElement::MusicShowElement(MusicTrack *track)
    : m_track(track)
{
}

QString MusicShowElement::tagName() const
{
    return MusicFileTags::Music;
}

MusicState MusicShowElement::read(const QDomElement &element, const QString &showFilePath)
{
    MusicState state;
    // The default state has no path, so setting it clears the track of the music from the show
    // opened before.
    if (element.isNull())
        return state;
    const QString relative = EffectXml::text(element.firstChildElement(MusicFileTags::File)).trimmed();
    const QString absolute =
            EffectXml::text(element.firstChildElement(MusicFileTags::AbsoluteFile)).trimmed();
    // Whole milliseconds; another writer's fraction or exponent is rounded.
    double offset = 0.0;
    // Keeps the rounding below within the range of a 64-bit integer. A text of "1250.6" gives 1251
    // and "1.2e3" gives 1200; a missing, unreadable or larger number gives 0.
    constexpr double Limit = 1e15;
    state.offsetMs = number(element, MusicFileTags::Offset, &offset) && std::abs(offset) < Limit
            ? std::llround(offset)
            : 0;
    // A shift or tempo out of reach is none: the beats found hold.
    double shift = 0.0;
    if (number(element, MusicFileTags::BeatShift, &shift) && std::abs(shift) <= BeatEditLimits::MaxShiftMs)
        state.beatShiftMs = std::llround(shift);
    double tempo = 0.0;
    if (number(element, MusicFileTags::Tempo, &tempo)) {
        // Rounded to the tempo's steps before the range is checked, so that a value a hair outside
        // a limit that rounds onto it is still taken.
        tempo = std::round(tempo * BeatEditLimits::TempoSteps) / BeatEditLimits::TempoSteps;
        if (tempo >= BeatGrid::MinBpm && tempo <= BeatGrid::MaxBpm)
            state.tempoBpm = tempo;
    }

    const QString folder = folderOf(showFilePath);
    // An empty relative path must stay empty: resolved against the folder it would name the folder
    // itself.
    const QString fromFolder = relative.isEmpty() ? QString()
                                                  : QDir::cleanPath(QDir(folder).absoluteFilePath(relative));
    const QString fromRoot = absolute.isEmpty() ? QString() : QDir::cleanPath(absolute);
    // The order decides which file wins: the one beside the show comes before the absolute path,
    // even when both exist. Folders do not count as found.
    for (const QString &candidate : {fromFolder, fromRoot}) {
        if (!candidate.isEmpty() && QFileInfo(candidate).isFile()) {
            state.path = candidate;
            return state;
        }
    }
    // Found nowhere: told once opened, and saved again as the file gave it.
    state.path = fromRoot.isEmpty() ? fromFolder : fromRoot;
    if (!state.path.isEmpty() && !relative.isEmpty()) {
        state.keptRelative = relative;
        state.keptFor = folder;
    }
    return state;
}

QDomElement MusicShowElement::write(const MusicState &state, QDomDocument &document,
                                    const QString &showFilePath)
{
    // A null element tells the caller that there is nothing to write.
    if (!state.hasMusic())
        return QDomElement();
    const QString folder = folderOf(showFilePath);
    // The kept path was given relative to keptFor, so it holds only for that folder. Saved into
    // another folder, the show gets a relative path worked out anew from the state's path.
    const QString relative = !state.keptRelative.isEmpty() && state.keptFor == folder
            ? state.keptRelative
            : QDir(folder).relativeFilePath(state.path);
    QDomElement element = document.createElement(MusicFileTags::Music);
    EffectXml::appendText(element, MusicFileTags::File, relative);
    EffectXml::appendText(element, MusicFileTags::AbsoluteFile, state.path);
    EffectXml::appendText(element, MusicFileTags::Offset, QString::number(state.offsetMs));
    if (state.beatShiftMs != 0)
        EffectXml::appendText(element, MusicFileTags::BeatShift, QString::number(state.beatShiftMs));
    if (state.tempoBpm != 0)
        EffectXml::appendText(element, MusicFileTags::Tempo, QString::number(state.tempoBpm));
    return element;
}

void MusicShowElement::readElement(const QDomElement &element, const QString &showFilePath)
{
    // Runs for a null element too, since read() then gives the empty state.
    m_track->setState(read(element, showFilePath));
}

QDomElement MusicShowElement::writeElement(QDomDocument &document, const QString &showFilePath) const
{
    return write(m_track->state(), document, showFilePath);
}
