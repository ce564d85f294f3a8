#pragma once

#include "show/RowData.h"

#include <QListWidget>
#include <QListWidgetItem>
#include <QPointer>
#include <QUuid>
#include <QWidget>

#include <functional>

class Group;
class QLabel;
class QListWidget;
class QSpinBox;
class QToolButton;
class TimelineLocation;

// The widget of one row entry: the row's group name and a spin box with its
// priority (the placeholder's: an empty line). The list keeps only a few,
// for the entries on and near the screen, and hands them from entry to
// entry as the list scrolls.
class TimelineRowEntryWidget : public QWidget
{
    Q_OBJECT
public:
    explicit TimelineRowEntryWidget(bool placeholder, QWidget *parent = nullptr);

    QLabel *label() const { return m_label; }
    QSpinBox *prioritySpinBox() const { return m_prioritySpinBox; }
    // The name elided to the label's width, whole as the tooltip.
    void setGroupName(const QString &name);
    // Shows the value without announcing it.
    void setPriority(int value);

signals:
    // The spin box was set to `value` (setPriority sets it silently).
    void priorityEdited(int value);

private:
    QLabel *m_label;
    QSpinBox *m_prioritySpinBox = nullptr;
};

// One entry of the row list: the row, its group name and its priority. Its
// widget is made when the entry first comes on screen or is asked for, and
// given back once the entry is far from the screen: a show of thousands of
// rows shows a few dozen.
class TimelineRowListWidgetItem : public QObject, public QListWidgetItem
{
    Q_OBJECT
public:
    // A row's entry, or the placeholder's (no spin box) below the rows.
    explicit TimelineRowListWidgetItem(RowData *row, bool placeholder = false);
    ~TimelineRowListWidgetItem() override;

    RowData *row() const { return m_row; }
    int priority() const { return m_priority; }
    QString groupName() const { return m_groupName; }
    // The widget's, made now if need be.
    QSpinBox *prioritySpinBox();
    QLabel *label();
    // The widget, if the entry holds one.
    TimelineRowEntryWidget *widget() const { return m_widget; }
    bool isPlaceholder() const { return m_placeholder; }
    // Takes a widget from the list (or makes one) showing this entry, if it
    // holds none yet.
    void makeContents();
    bool hasContents() const { return m_widget != nullptr; }
    // Hands the widget back to the list (the entry is far off screen),
    // unless the keyboard focus is in it.
    void releaseContents();

    void setGroupName(const QString &name);
    // Shows the value without announcing it.
    void setPriority(int value);
    void setEntryPriority(int value) { m_priority = value; }
    // Index of the first row of this entry's group in the rows list, or -1.
    int firstRowIndexOfGroup() const;
    // The entry's row's index in the rows list as it is now, kept for the
    // comparisons of one sort: computed for all entries at once rather than
    // in every comparison.
    void setRowOrder(int rowIndex) { m_rowOrder = rowIndex; }
    // By the row order last set, then by priority.
    bool operator<(const QListWidgetItem &other) const override;

signals:
    // The spin box was set to `value` (setPriority sets it silently).
    void priorityEdited(int value);
    // The widget's context menu was asked for at `pos` (its coordinates).
    void contextMenuRequested(const QPoint &pos);

private:
    RowData *m_row;
    bool m_placeholder;
    TargetGroupId m_groupId = 0;
    QPointer<TimelineRowEntryWidget> m_widget;
    int m_priority;
    int m_rowOrder = -1;
    QString m_groupName;
};

// The list of row entries. Only the entries on screen show widgets: every
// widget shown asks for a paint, and the toolkit weighs each such request
// against all sibling widgets, so with thousands of rows shown at once the
// first paint would grow with the square of their number. An entry gets a
// widget when it first comes on screen, and hands it back once it is a few
// rows away; the list keeps the widgets handed back for the next entries,
// so that a show scrolled through holds, and styles, only the few widgets
// the screen needs. The widgets are the viewport's children, placed here
// over their entries.
class TimelineEntryList : public QListWidget
{
    Q_OBJECT
public:
    using QListWidget::QListWidget;

    // A widget for the entry: one handed back before, or a new one. The
    // entry is looked at again as the list scrolls, until it hands the
    // widget back.
    TimelineRowEntryWidget *takeWidget(TimelineRowListWidgetItem *entry);
    // Hidden, kept for the next entry that comes on screen.
    void giveBack(TimelineRowEntryWidget *widget);

protected:
    // Places and shows the widgets of the entries on screen (giving a
    // widget to those without), hides the rest and has those far away hand
    // theirs back.
    void updateEditorGeometries() override;
    void scrollContentsBy(int dx, int dy) override;
    // A drag held beyond the list's edge scrolls it; released there, the
    // scrolling ends with the drag.
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    // The first entry not wholly above the viewport.
    int firstRowOnScreen() const;

    // The entries holding a widget (null once deleted).
    QList<QPointer<TimelineRowListWidgetItem>> m_holding;
    // Widgets handed back, for rows and for the placeholder.
    QList<TimelineRowEntryWidget *> m_spare;
    QList<TimelineRowEntryWidget *> m_sparePlaceholders;
    bool m_placing = false;
};

// The column of rows left of the effect view: one entry per timeline row in
// display order (by priority, the rows of a group together), a placeholder
// entry below them, an add-row button and a context menu per row. Priority
// edits go to the show, which records them and has the rows sorted again.
// The rows list owns its records: a record taken out of it here is deleted.
class TimelineRowWidget : public QWidget
{
    Q_OBJECT
public:
    explicit TimelineRowWidget(TimelineLocation *location = nullptr, QWidget *parent = nullptr);
    ~TimelineRowWidget() override;

    QSize minimumSizeHint() const override;
    QListWidget *list() const { return m_list; }
    QToolButton *addRowButton() const { return m_addRowButton; }
    TimelineRowListWidgetItem *entry(int index) const;
    // Whether the map holds the group: a row of a group it lacks cannot be
    // cloned. Unset, every group counts as held.
    void setGroupExists(std::function<bool(quint64)> exists) { m_groupExists = std::move(exists); }
    // A widget between the header and the rows, beside a strip that lies
    // between the ruler and the effect view (the dock's setStrip); the
    // list takes its ownership.
    void setHeaderExtra(QWidget *widget);

signals:
    void signalChangeRowPriority(QUuid rowID, uint priority);
    void signalChangeRowGroup(QUuid rowID);
    void signalCloneRow(qulonglong groupID);
    void reorderEffectWidgets();
    void signalListViewGroupsSelectionChanged(qulonglong groupId);
    void signalCurrentRowChanged(int currentRow);
    void signalRemoveRow(QUuid rowID);
    void signalAddNewRow();

public slots:
    void setSelectedGroup(Group *group);
    void showContextMenu(QPoint pos);
    void joinClones();
    TimelineRowListWidgetItem *createRowWidget(RowData *row);
    void addRowWidgetToList(RowData *row);
    // Entries for many rows at once (a show file's): the list is laid out
    // once, not once for every row.
    void addRowWidgetsToList(const QList<RowData *> &rows);
    void sortGroups();
    // The entries and the blocks take the order of the rows list.
    void followRows();
    void clearGroups();
    void handleAddRowToTimeline(RowData *rowData);
    void handleRemoveRowFromTimeline(QUuid rowID);
    void handleRefreshTimelineRowData();
    void handleLocationChanged();
    void cloneRow();
    void removeRowAction();
    void changeGroupAction();
    void relocateRow(int from, int to);
    void setTimelineRowPriority(RowData *row, int value);
    void onListViewGroupsItemClicked(QListWidgetItem *item);

private:
    void takePlaceholder();
    void addPlaceholderItem();
    // The list's current row, when it is one of the rows list's rows.
    RowData *currentRowData() const;
    bool canClone(const RowData *row) const;

    TimelineLocation *m_location;
    RowData *m_placeholderRow;
    QToolButton *m_addRowButton;
    QLabel *m_titleLabel;
    QListWidget *m_list;
    Group *m_selectedGroup = nullptr;
    std::function<bool(quint64)> m_groupExists;
};
