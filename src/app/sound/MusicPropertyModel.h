#pragma once

#include <QAbstractItemModel>
#include <QPointer>

class MusicBeats;
class MusicEditing;
class MusicTrack;

// The music's rows in the properties panel: its name, file, offset, tempo,
// length and whether it plays. The offset is edited in seconds, with a minus
// for music that starts before the show, typed as any duration ("1.5",
// "-0:02.25", "1m 3s"); the tempo of its beats in BPM, an empty text going
// back to the one found. Each typed value is one step of the show's history.
class MusicPropertyModel : public QAbstractItemModel
{
    Q_OBJECT
public:
    enum Row { NameRow, FileRow, OffsetRow, TempoRow, LengthRow, StateRow, RowCount };

    // beats: where the tempo comes from; null shows none.
    MusicPropertyModel(MusicTrack *track, MusicEditing *editing, MusicBeats *beats = nullptr,
                       QObject *parent = nullptr);

    QModelIndex index(int row, int column, const QModelIndex &parent = QModelIndex()) const override;
    QModelIndex parent(const QModelIndex &child) const override;
    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    bool setData(const QModelIndex &index, const QVariant &value, int role = Qt::EditRole) override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;

    // An offset as the row shows it, and back: whole milliseconds, false
    // for a text that is no duration.
    static QString offsetText(qint64 offsetMs);
    static bool parseOffset(const QString &text, qint64 *offsetMs);

private:
    QString value(int row) const;

    QPointer<MusicTrack> m_track;
    QPointer<MusicEditing> m_editing;
    QPointer<MusicBeats> m_beats;
};
