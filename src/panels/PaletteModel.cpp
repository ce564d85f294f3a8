/*
 * Keeps the palette as a list of heap-allocated entries and serves them to a view as text, parsing
 * typed times on the way back. New rows start as default entries from insertRows; appending and
 * dropping then overwrite them with copies. In a drag, mimeData notes the rows that leave, and
 * dropMimeData uses that note to recognise its own data. Changes to the list's length or order sit
 * between the begin and end calls of QAbstractItemModel, which keep views and persistent indexes
 * in step. Marks for refused texts are keyed by entry address, so they must go before their entry
 * is deleted.
 */
#include "panels/PaletteModel.h"

#include "panels/DurationText.h"
#include "panels/PaletteConstants.h"
#include "show/ColorEntry.h"

#include <QMimeData>
#include <QTimer>

#include <algorithm>

PaletteModel::PaletteModel(QObject *parent)
    : QAbstractItemModel(parent)
{
}

// The pointers handed out by entries() end here, so callers must have finished with them by now.
PaletteModel::~PaletteModel()
{
    qDeleteAll(m_entries);
}

colorEntry *PaletteModel::newEntry()
{
    auto *entry = new colorEntry;
    entry->color = VTColor(Qt::red);
    entry->duration = PaletteDefaults::Hold;
    entry->fade = PaletteDefaults::Fade;
    return entry;
}

void PaletteModel::appendEntry(const colorEntry *entry)
{
    // A null entry adds no row. Inserting at rowCount() puts the new entry last in the list, which
    // is why last() below finds it.
    if (!entry || !insertRows(rowCount(), 1))
        return;
    // Every field: white and transparency are not shown, but they are the
    // entry's and go back with it.
    colorEntry *copy = m_entries.last();
    *copy = *entry;
    // Times of a file written before they were held to what can be typed.
    copy->duration = boundedSeconds(copy->duration);
    copy->fade = boundedSeconds(copy->fade);
}

bool PaletteModel::hasUnreadableTime(const QModelIndex &index) const
{
    if (!index.isValid() || index.row() >= m_entries.size())
        return false;
    // Looked up by entry and not by row number, so the mark follows its entry when rows are moved
    // or others are inserted above it.
    return m_unreadable.contains({m_entries.at(index.row()), index.column()});
}

QModelIndex PaletteModel::index(int row, int column, const QModelIndex &parent) const
{
    // hasIndex also refuses a valid parent, because rowCount reports no rows below one.
    if (!hasIndex(row, column, parent))
        return {};
    return createIndex(row, column);
}

QModelIndex PaletteModel::parent(const QModelIndex &) const
{
    return {};
}

int PaletteModel::rowCount(const QModelIndex &parent) const
{
    // A flat table: rows have no children.
    return parent.isValid() ? 0 : int(m_entries.size());
}

int PaletteModel::columnCount(const QModelIndex &) const
{
    return ColumnCount;
}

QVariant PaletteModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= m_entries.size())
        return {};
    // The edit role gets the same text as the display role, so an editor opens with what the cell
    // shows.
    if (role != Qt::DisplayRole && role != Qt::EditRole && role != Qt::ToolTipRole)
        return {};
    const colorEntry *entry = m_entries.at(index.row());
    switch (index.column()) {
    case ColorColumn:
        return entry->color.name();
    case HoldColumn:
        return formatTime(float(entry->duration));
    case FadeColumn:
        return formatTime(float(entry->fade));
    default:
        return {};
    }
}

QVariant PaletteModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return {};
    switch (section) {
    case HandleColumn:
    case DeleteColumn:
        return QString();
    case ColorColumn:
        return tr(PaletteTexts::ColorHeader);
    case HoldColumn:
        return tr(PaletteTexts::HoldHeader);
    case FadeColumn:
        return tr(PaletteTexts::FadeHeader);
    default:
        return {};
    }
}

Qt::ItemFlags PaletteModel::flags(const QModelIndex &index) const
{
    // Drops land between rows, never on one.
    if (!index.isValid())
        return Qt::ItemIsSelectable | Qt::ItemIsEditable | Qt::ItemIsDragEnabled
                | Qt::ItemIsDropEnabled | Qt::ItemIsEnabled;
    Qt::ItemFlags flags = Qt::ItemIsSelectable | Qt::ItemIsDragEnabled | Qt::ItemIsEnabled;
    // The colour cell opens no text editor, yet setData still takes a colour name for it.
    if (index.column() == HoldColumn || index.column() == FadeColumn)
        flags |= Qt::ItemIsEditable;
    return flags;
}

bool PaletteModel::setData(const QModelIndex &index, const QVariant &value, int)
{
    if (!index.isValid() || index.row() >= m_entries.size())
        return false;
    switch (index.column()) {
    case ColorColumn:
        m_entries.at(index.row())->color.setNamedColor(value.toString());
        emit dataChanged(index, index);
        return true;
    case HoldColumn:
    case FadeColumn:
        return setTime(index, value.toString());
    default:
        return false;
    }
}

// Expects a valid row and the Hold or Fade column, as setData ensures; any other column would be
// written as a fade. The stored time may differ from the typed one, since it is bounded first.
bool PaletteModel::setTime(const QModelIndex &index, const QString &text)
{
    colorEntry *entry = m_entries.at(index.row());
    const std::pair<const colorEntry *, int> cell {entry, index.column()};
    bool ok = false;
    const double seconds = parseTime(text, &ok);
    if (!ok) {
        // The old time stays; the cell shows that the text was not taken.
        m_unreadable.insert(cell);
        emit dataChanged(index, index);
        return false;
    }
    // Cleared before dataChanged, so that a cell repainted in response no longer finds the mark.
    m_unreadable.remove(cell);
    (index.column() == HoldColumn ? entry->duration : entry->fade) = boundedSeconds(seconds);
    emit dataChanged(index, index);
    emit signalTimeChanged();
    return true;
}

bool PaletteModel::insertRows(int row, int count, const QModelIndex &parent)
{
    if (parent.isValid() || row < 0 || row > m_entries.size() || count < 1)
        return false;
    // The last row announced is included: two rows inserted at row 3 are announced as 3 to 4. A
    // row equal to the list size appends.
    beginInsertRows(QModelIndex(), row, row + count - 1);
    for (int i = 0; i < count; ++i)
        m_entries.insert(row + i, newEntry());
    endInsertRows();
    return true;
}

bool PaletteModel::removeRows(int row, int count, const QModelIndex &parent)
{
    if (parent.isValid() || row < 0 || count < 1 || row + count > m_entries.size())
        return false;
    beginRemoveRows(QModelIndex(), row, row + count - 1);
    for (int i = 0; i < count; ++i) {
        // The index stays at row because the following entries move up after each take.
        colorEntry *entry = m_entries.takeAt(row);
        // A later entry could be allocated at the same address and would inherit a mark left
        // behind.
        m_unreadable.remove({entry, HoldColumn});
        m_unreadable.remove({entry, FadeColumn});
        delete entry;
    }
    endRemoveRows();
    return true;
}

bool PaletteModel::moveRows(const QModelIndex &sourceParent, int sourceRow, int count,
                            const QModelIndex &destinationParent, int destinationChild)
{
    if (sourceParent.isValid() || destinationParent.isValid() || sourceRow < 0 || count < 1
        || sourceRow + count > m_entries.size() || destinationChild < 0
        || destinationChild > m_entries.size())
        return false;
    // Refused for a destination inside the block or right after it.
    if (!beginMoveRows(QModelIndex(), sourceRow, sourceRow + count - 1, QModelIndex(),
                       destinationChild))
        return false;
    // destinationChild counts rows as they are before the move, so the entry standing there serves
    // as an anchor; null means the end. With A B C D E, moving two rows from row 1 to 4 anchors on
    // E. Removal leaves A D E, E is found at 2, and the result is A D B C E. The anchor is never
    // in the moved block, since beginMoveRows has refused such destinations.
    const colorEntry *before =
            destinationChild < m_entries.size() ? m_entries.at(destinationChild) : nullptr;
    const QList<colorEntry *> moved = m_entries.mid(sourceRow, count);
    m_entries.remove(sourceRow, count);
    const qsizetype at = before ? m_entries.indexOf(before) : m_entries.size();
    for (qsizetype i = 0; i < moved.size(); ++i)
        m_entries.insert(at + i, moved.at(i));
    endMoveRows();
    return true;
}

Qt::DropActions PaletteModel::supportedDropActions() const
{
    return Qt::MoveAction;
}

QMimeData *PaletteModel::mimeData(const QModelIndexList &indexes) const
{
    QMimeData *data = QAbstractItemModel::mimeData(indexes);
    // Remembered although the method is const, hence the mutable members. The QPointer turns null
    // when the data is deleted, so a finished drag cannot be mistaken for a later one.
    m_dragData = data;
    m_dragRows.clear();
    QList<int> rows;
    for (const QModelIndex &index : indexes) {
        // The indexes are cells, so one row can come up several times: cells from rows 3, 3 and 1
        // give rows 1 and 3 once sorted.
        if (index.isValid() && !rows.contains(index.row()))
            rows.append(index.row());
    }
    std::sort(rows.begin(), rows.end());
    for (int row : std::as_const(rows))
        m_dragRows.append(QPersistentModelIndex(index(row, 0)));
    return data;
}

bool PaletteModel::isOwnDrag(const QMimeData *data) const
{
    if (!data || data != m_dragData || m_dragRows.isEmpty())
        return false;
    // A source row removed during the drag would have row -1, which dropOwnRows could not read
    // from the list.
    return std::all_of(m_dragRows.cbegin(), m_dragRows.cend(),
                       [](const QPersistentModelIndex &row) { return row.isValid(); });
}

bool PaletteModel::dropOwnRows(int row)
{
    const QList<QPersistentModelIndex> sources = m_dragRows;
    // With A B C, dropping row 1 at row 0 inserts a default entry there and pushes B to row 2. The
    // persistent index follows it, the copy gives B A B C, and removing the source leaves B A C.
    if (!insertRows(row, int(sources.size())))
        return false;
    // The persistent rows have moved past the inserted ones where needed.
    for (int i = 0; i < sources.size(); ++i)
        *m_entries.at(row + i) = *m_entries.at(sources.at(i).row());
    emit dataChanged(index(row, 0), index(row + int(sources.size()) - 1, ColumnCount - 1));
    // No time change: the view removes the source rows next.
    return true;
}

bool PaletteModel::dropMimeData(const QMimeData *data, Qt::DropAction action, int row, int,
                                const QModelIndex &parent)
{
    // A view passes -1 when the drop is not between rows; such a drop goes to the end.
    if (row < 0 || row > rowCount())
        row = rowCount();
    // A row dragged within this model is copied whole, not rebuilt from its
    // texts, which keep only hundredths of a second; the view then removes
    // the source row.
    const bool dropped = isOwnDrag(data) && action == Qt::MoveAction && !parent.isValid()
            ? dropOwnRows(row)
            : QAbstractItemModel::dropMimeData(data, action, row, 0, parent);
    // The dropped row, wherever the removal of the source row leaves it.
    const QPersistentModelIndex droppedRow(dropped ? index(row, 0) : QModelIndex());
    // Delayed because the view removes the source row only after this method returns. With A B C
    // D, row 1 dropped at 3 lands in row 3 and ends up in row 2, which the persistent index then
    // reports. Without a valid dropped row the plain number is sent. Having the model as context
    // cancels the call if the model is destroyed first.
    QTimer::singleShot(PaletteDefaults::SelectAfterDropMs, this, [this, droppedRow, row] {
        emit signalSelectRowAfterDrop(droppedRow.isValid() ? droppedRow.row() : row);
    });
    return dropped;
}
