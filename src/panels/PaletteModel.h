#pragma once

#include <QAbstractItemModel>
#include <QList>
#include <QPersistentModelIndex>
#include <QPointer>
#include <QSet>

#include <utility>

class QMimeData;
struct colorEntry;

// The entries of a palette as a flat table of five columns: drag handle,
// colour, hold, fade and delete. The model owns its entries: it copies what
// it is given and deletes a row's entry with the row.
class PaletteModel : public QAbstractItemModel
{
    Q_OBJECT
public:
    enum Column : int {
        HandleColumn = 0,
        ColorColumn = 1,
        HoldColumn = 2,
        FadeColumn = 3,
        DeleteColumn = 4,
        ColumnCount = 5,
    };

    explicit PaletteModel(QObject *parent = nullptr);
    ~PaletteModel() override;

    // A new last row holding a copy of every field of the entry, its times
    // held to what can be typed.
    void appendEntry(const colorEntry *entry);
    // The entries in row order; they stay the model's.
    const QList<colorEntry *> &entries() const { return m_entries; }
    // True while the Hold or Fade cell keeps its value because the last
    // text typed into it could not be read.
    bool hasUnreadableTime(const QModelIndex &index) const;

    QModelIndex index(int row, int column, const QModelIndex &parent = QModelIndex()) const override;
    QModelIndex parent(const QModelIndex &child) const override;
    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation,
                        int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;
    bool setData(const QModelIndex &index, const QVariant &value, int role = Qt::EditRole) override;

    bool insertRows(int row, int count, const QModelIndex &parent = QModelIndex()) override;
    bool removeRows(int row, int count, const QModelIndex &parent = QModelIndex()) override;
    bool moveRows(const QModelIndex &sourceParent, int sourceRow, int count,
                  const QModelIndex &destinationParent, int destinationChild) override;

    Qt::DropActions supportedDropActions() const override;
    QMimeData *mimeData(const QModelIndexList &indexes) const override;
    bool dropMimeData(const QMimeData *data, Qt::DropAction action, int row, int column,
                      const QModelIndex &parent) override;

signals:
    void signalTimeChanged();
    void signalSelectRowAfterDrop(int row);

private:
    static colorEntry *newEntry();
    // True when data is what this model packed for the drag in progress.
    bool isOwnDrag(const QMimeData *data) const;
    // Copies of the dragged entries, whole, inserted at row.
    bool dropOwnRows(int row);
    bool setTime(const QModelIndex &index, const QString &text);

    QList<colorEntry *> m_entries;
    // (entry, column) of the cells that refused their last text.
    QSet<std::pair<const colorEntry *, int>> m_unreadable;
    // What the last drag started from this model carried, and its rows.
    mutable QPointer<QMimeData> m_dragData;
    mutable QList<QPersistentModelIndex> m_dragRows;
};
