#pragma once

#include <QAbstractItemModel>
#include <QPointer>

class MusicEditing;
class MusicTrack;

// The music's rows in the properties panel: its name, file, offset, length
// and whether it plays. Only the offset is edited: seconds, with a minus
// for music that starts before the show, typed as any duration ("1.5",
// "-0:02.25", "1m 3s"); a typed offset is one step of the show's history.
class MusicPropertyModel : public QAbstractItemModel
{
    Q_OBJECT
public:
    enum Row { NameRow, FileRow, OffsetRow, LengthRow, StateRow, RowCount };

    MusicPropertyModel(MusicTrack *track, MusicEditing *editing, QObject *parent = nullptr);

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
};
