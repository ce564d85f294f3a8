/*
 * Serves a flat table of two columns, captions in column 0 and values in column 1, and keeps no
 * copy of what it shows: value() reads the track and the beats afresh at each request. Typed text
 * takes the other way, through setData() to the editing object, with parseOffset() turning an
 * offset into milliseconds first. The cells are announced as changed when the track or the beats
 * signal, not by the edit itself.
 */
#include "app/sound/MusicPropertyModel.h"

#include "app/sound/MusicBeats.h"
#include "app/sound/MusicEditing.h"
#include "app/sound/MusicSamples.h"
#include "app/sound/MusicTrack.h"
#include "app/sound/SoundConstants.h"
#include "panels/DurationText.h"
#include "panels/PropertyCaptions.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

#include <cmath>

namespace {
// Translates at each call, so that the caption table below can stay a constant of source strings.
QString text(const char *source)
{
    return QCoreApplication::translate(MusicTexts::Context, source);
}

// In the order of the Row enum, because data() picks the caption by row number; a row added there
// needs its caption at the same place here.
constexpr const char *Captions[MusicPropertyModel::RowCount] = {
        MusicTexts::PropertyMusic,  MusicTexts::PropertyFile,   MusicTexts::PropertyOffset,
        MusicTexts::PropertyTempo,  MusicTexts::PropertyLength, MusicTexts::PropertyState};
}

MusicPropertyModel::MusicPropertyModel(MusicTrack *track, MusicEditing *editing, MusicBeats *beats,
                                       QObject *parent)
    : QAbstractItemModel(parent)
    , m_track(track)
    , m_editing(editing)
    , m_beats(beats)
{
    // The whole value column is announced at once, since one signal can touch several rows: a new
    // file alters name, path, length and state together. Captions stay as they are.
    const auto refresh = [this] { emit dataChanged(index(0, 1), index(RowCount - 1, 1)); };
    connect(track, &MusicTrack::stateChanged, this, refresh);
    connect(track, &MusicTrack::musicChanged, this, refresh);
    if (beats)
        connect(beats, &MusicBeats::changed, this, refresh);
}

QModelIndex MusicPropertyModel::index(int row, int column, const QModelIndex &parent) const
{
    // A valid parent gets no index, which keeps the table flat. The bounds checked here are what
    // lets data() use the row as an array index unchecked.
    if (parent.isValid() || row < 0 || row >= RowCount || column < 0 || column > 1)
        return QModelIndex();
    return createIndex(row, column);
}

QModelIndex MusicPropertyModel::parent(const QModelIndex &) const
{
    return QModelIndex();
}

int MusicPropertyModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : RowCount;
}

int MusicPropertyModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : 2;
}

QString MusicPropertyModel::offsetText(qint64 offsetMs)
{
    // The sign is written apart from the digits because whole seconds would lose it: -250 / 1000
    // is 0, yet the row has to read "-0.250". The remainder is padded to three digits, so 2005
    // gives "2.005".
    const qint64 magnitude = std::abs(offsetMs);
    return QStringLiteral("%1%2.%3")
            .arg(offsetMs < 0 ? QStringLiteral("-") : QString())
            .arg(magnitude / 1000)
            .arg(magnitude % 1000, 3, 10, QLatin1Char('0'));
}

// The minus is taken off first and put back after rounding: "-1.5" leaves 1.5 seconds, then 1500,
// then -1500. On false, offsetMs is left untouched.
bool MusicPropertyModel::parseOffset(const QString &typed, qint64 *offsetMs)
{
    QString rest = typed.trimmed();
    const bool negative = rest.startsWith(QLatin1Char('-'));
    if (negative)
        rest = rest.mid(1).trimmed();
    if (rest.isEmpty())
        return false;
    bool ok = false;
    const double seconds = parseTime(rest, &ok);
    // Checked before the rounding below, since llround has no defined result for a value that does
    // not fit its type.
    if (!ok || !std::isfinite(seconds) || seconds > LongestTypedSeconds)
        return false;
    *offsetMs = std::llround(seconds * 1000.0) * (negative ? -1 : 1);
    return true;
}

// An empty text stands for whatever is not known at the moment: no track, no tempo found, or music
// that is not decoded.
QString MusicPropertyModel::value(int row) const
{
    if (!m_track)
        return QString();
    // Null unless the track is Ready, so the length shows nothing while a file loads or after it
    // failed. The shared pointer held here keeps the samples alive during the call.
    const auto music = m_track->music();
    switch (row) {
    case NameRow:
        return QFileInfo(m_track->state().path).fileName();
    case FileRow:
        return QDir::toNativeSeparators(m_track->state().path);
    case OffsetRow:
        return offsetText(m_track->state().offsetMs);
    case TempoRow:
        return m_beats && m_beats->grid().bpm() > 0 ? MusicBeats::tempoNumber(m_beats->grid().bpm())
                                                    : QString();
    case LengthRow:
        return music ? formatTime(float(music->samples->durationMs() / 1000.0)) : QString();
    case StateRow:
        switch (m_track->status()) {
        case MusicTrack::Status::Ready:
            return text(MusicTexts::StateReady);
        case MusicTrack::Status::Loading:
            return text(MusicTexts::StateLoading);
        case MusicTrack::Status::Failed:
            return text(MusicTexts::StateFailed).arg(m_track->failure());
        case MusicTrack::Status::None:
            break;
        }
        break;
    default:
        break;
    }
    return QString();
}

QVariant MusicPropertyModel::data(const QModelIndex &index, int role) const
{
    // Display, editor and tooltip share one text, so an editor opens with what the cell shows, and
    // parseOffset() has to accept what offsetText() writes.
    if (!index.isValid() || (role != Qt::DisplayRole && role != Qt::EditRole && role != Qt::ToolTipRole))
        return QVariant();
    if (index.column() == 0)
        return text(Captions[index.row()]);
    return value(index.row());
}

bool MusicPropertyModel::setData(const QModelIndex &index, const QVariant &value, int role)
{
    if (role != Qt::EditRole || index.column() != 1 || !m_editing)
        return false;
    if (index.row() == TempoRow) {
        const QString typed = value.toString().trimmed();
        // An empty text counts as valid and passes 0, the value by which the track's state means
        // the tempo found in the music. Anything else must be a number in the C locale, with a
        // point for decimals.
        bool ok = typed.isEmpty();
        const double bpm = ok ? 0.0 : typed.toDouble(&ok);
        return ok && m_editing->setTempo(bpm);
    }
    if (index.row() != OffsetRow)
        return false;
    qint64 offset = 0;
    if (!parseOffset(value.toString(), &offset))
        return false;
    // No dataChanged is emitted here; the refresh connected in the constructor follows when the
    // track reports its new state.
    m_editing->setOffset(offset);
    return true;
}

QVariant MusicPropertyModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (role == Qt::DisplayRole && orientation == Qt::Horizontal)
        return PropertyTableTexts::headerText(section);
    return QVariant();
}

Qt::ItemFlags MusicPropertyModel::flags(const QModelIndex &index) const
{
    if (!index.isValid())
        return Qt::NoItemFlags;
    Qt::ItemFlags flags = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    // The same two rows that setData() accepts; both places have to change together.
    if (index.column() == 1 && (index.row() == OffsetRow || index.row() == TempoRow))
        flags |= Qt::ItemIsEditable;
    return flags;
}
