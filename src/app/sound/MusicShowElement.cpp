#include "app/sound/MusicShowElement.h"

#include "app/sound/MusicTrack.h"
#include "app/sound/SoundConstants.h"
#include "show/EffectXml.h"

#include <QDir>
#include <QFileInfo>

#include <cmath>

namespace {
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
    if (element.isNull())
        return state;
    const QString relative = EffectXml::text(element.firstChildElement(MusicFileTags::File)).trimmed();
    const QString absolute =
            EffectXml::text(element.firstChildElement(MusicFileTags::AbsoluteFile)).trimmed();
    // Whole milliseconds; another writer's fraction or exponent is rounded.
    bool ok = false;
    const double offset =
            EffectXml::text(element.firstChildElement(MusicFileTags::Offset)).trimmed().toDouble(&ok);
    constexpr double Limit = 1e15;
    state.offsetMs = ok && std::abs(offset) < Limit ? std::llround(offset) : 0;

    const QString folder = folderOf(showFilePath);
    const QString fromFolder = relative.isEmpty() ? QString()
                                                  : QDir::cleanPath(QDir(folder).absoluteFilePath(relative));
    const QString fromRoot = absolute.isEmpty() ? QString() : QDir::cleanPath(absolute);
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
    if (!state.hasMusic())
        return QDomElement();
    const QString folder = folderOf(showFilePath);
    const QString relative = !state.keptRelative.isEmpty() && state.keptFor == folder
            ? state.keptRelative
            : QDir(folder).relativeFilePath(state.path);
    QDomElement element = document.createElement(MusicFileTags::Music);
    EffectXml::appendText(element, MusicFileTags::File, relative);
    EffectXml::appendText(element, MusicFileTags::AbsoluteFile, state.path);
    EffectXml::appendText(element, MusicFileTags::Offset, QString::number(state.offsetMs));
    return element;
}

void MusicShowElement::readElement(const QDomElement &element, const QString &showFilePath)
{
    m_track->setState(read(element, showFilePath));
}

QDomElement MusicShowElement::writeElement(QDomDocument &document, const QString &showFilePath) const
{
    return write(m_track->state(), document, showFilePath);
}
