#include "timeline/TimelineRowWidget.h"

#include "guicommon/PlainToolTip.h"
#include "show/RowData.h"
#include "show/TimelineRows.h"
#include "timeline/TimelineConstants.h"
#include "timeline/TimelineLocation.h"

#include <QApplication>
#include <QHash>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QScopedValueRollback>
#include <QScrollBar>
#include <QSpinBox>
#include <QStyleOptionViewItem>
#include <QToolButton>
#include <QVBoxLayout>

using namespace TimelineRowList;

// --- Entry ------------------------------------------------------------------

TimelineRowEntryWidget::TimelineRowEntryWidget(bool placeholder, QWidget *parent)
    : QWidget(parent)
    , m_label(new QLabel(this))
{
    // The list's style sheet gives the look.
    setProperty("placeholder", placeholder);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    setMinimumWidth(MinimumWidth);
    auto *layout = new QHBoxLayout(this);
    layout->setSpacing(0);
    layout->setContentsMargins(0, 0, 0, 0);
    m_label->setTextFormat(Qt::PlainText);
    layout->addWidget(m_label);
    if (!placeholder) {
        setContextMenuPolicy(Qt::CustomContextMenu);
        m_prioritySpinBox = new QSpinBox(this);
        m_prioritySpinBox->setRange(0, MaxPriority);
        m_prioritySpinBox->setMaximumSize(PriorityBoxWidth, EntryHeight);
        layout->addWidget(m_prioritySpinBox);
        connect(m_prioritySpinBox, &QSpinBox::valueChanged, this, &TimelineRowEntryWidget::priorityEdited);
    }
    setToolTipDuration(ToolTipMs);
}

void TimelineRowEntryWidget::setGroupName(const QString &name)
{
    m_label->setText(m_label->fontMetrics().elidedText(name, Qt::ElideRight, LabelWidth));
    setToolTip(plainToolTip(name));
}

void TimelineRowEntryWidget::setPriority(int value)
{
    if (m_prioritySpinBox) {
        const QSignalBlocker quiet(m_prioritySpinBox);
        m_prioritySpinBox->setValue(value);
    }
}

TimelineRowListWidgetItem::TimelineRowListWidgetItem(RowData *row, bool placeholder)
    : m_row(row)
    , m_placeholder(placeholder)
    , m_priority(placeholder ? PlaceholderPriority : (row ? row->getPriority() : 0))
{
    if (row && !placeholder) {
        m_groupId = row->getGroupId();
        m_groupName = row->getName();
    }
    setSizeHint(QSize(0, EntryHeight));
}

TimelineRowListWidgetItem::~TimelineRowListWidgetItem()
{
    releaseContents();
    // A widget kept for the keyboard focus goes with its entry.
    delete m_widget;
}

void TimelineRowListWidgetItem::makeContents()
{
    if (m_widget)
        return;
    auto *list = qobject_cast<TimelineEntryList *>(listWidget());
    m_widget = list ? list->takeWidget(this) : new TimelineRowEntryWidget(m_placeholder);
    m_widget->setGroupName(m_groupName);
    m_widget->setPriority(m_priority);
    connect(m_widget, &TimelineRowEntryWidget::priorityEdited, this,
            &TimelineRowListWidgetItem::priorityEdited);
    connect(m_widget, &QWidget::customContextMenuRequested, this,
            &TimelineRowListWidgetItem::contextMenuRequested);
}

void TimelineRowListWidgetItem::releaseContents()
{
    const QWidget *focus = QApplication::focusWidget();
    if (!m_widget || (focus && m_widget->isAncestorOf(focus) && listWidget()))
        return;
    TimelineRowEntryWidget *widget = m_widget;
    m_widget = nullptr;
    disconnect(widget, nullptr, this, nullptr);
    if (auto *list = qobject_cast<TimelineEntryList *>(listWidget()))
        list->giveBack(widget);
    else
        delete widget;
}

QSpinBox *TimelineRowListWidgetItem::prioritySpinBox()
{
    makeContents();
    return m_widget->prioritySpinBox();
}

QLabel *TimelineRowListWidgetItem::label()
{
    makeContents();
    return m_widget->label();
}

void TimelineRowListWidgetItem::setGroupName(const QString &name)
{
    if (name == m_groupName)
        return;
    m_groupName = name;
    if (m_widget)
        m_widget->setGroupName(name);
}

void TimelineRowListWidgetItem::setPriority(int value)
{
    m_priority = value;
    if (m_widget)
        m_widget->setPriority(value);
}

int TimelineRowListWidgetItem::firstRowIndexOfGroup() const
{
    const TargetGroupId group = m_row ? m_row->getGroupId() : m_groupId;
    for (int i = 0; i < timelineRows.size(); ++i) {
        if (timelineRows.at(i)->getGroupId() == group)
            return i;
    }
    return -1;
}

bool TimelineRowListWidgetItem::operator<(const QListWidgetItem &other) const
{
    const auto *b = dynamic_cast<const TimelineRowListWidgetItem *>(&other);
    if (!b)
        return QListWidgetItem::operator<(other);
    if (b->m_rowOrder != m_rowOrder)
        return b->m_rowOrder < m_rowOrder;
    return m_priority < b->m_priority;
}

// --- Entry list -------------------------------------------------------------

TimelineRowEntryWidget *TimelineEntryList::takeWidget(TimelineRowListWidgetItem *entry)
{
    const bool placeholder = entry->isPlaceholder();
    QList<TimelineRowEntryWidget *> &spare = placeholder ? m_sparePlaceholders : m_spare;
    m_holding.append(entry);
    return spare.isEmpty() ? new TimelineRowEntryWidget(placeholder, viewport()) : spare.takeLast();
}

void TimelineEntryList::giveBack(TimelineRowEntryWidget *widget)
{
    widget->hide();
    (widget->prioritySpinBox() ? m_spare : m_sparePlaceholders).append(widget);
}

void TimelineEntryList::updateEditorGeometries()
{
    // The entries' widgets are placed by the delegate as the base class
    // places item widgets. Only the entries holding a widget and those on
    // screen are visited: the list lays itself out and scrolls often, and a
    // pass over every row each time made a show of thousands of rows slow
    // to open and scroll.
    // Finding an entry's place may lay the list out first, which places the
    // widgets again: once is enough.
    if (m_placing)
        return;
    const QScopedValueRollback<bool> placing(m_placing, true);
    executeDelayedItemsLayout();
    QStyleOptionViewItem option;
    initViewItemOption(&option);
    const QRect screen = viewport()->rect();
    const int reach = TimelineGeometry::OffScreenRows * TimelineGeometry::RowPitch;
    const QRect near = screen.adjusted(0, -reach, 0, reach);
    QList<QPointer<TimelineRowListWidgetItem>> holding;
    holding.reserve(m_holding.size());
    for (const QPointer<TimelineRowListWidgetItem> &entry : std::as_const(m_holding)) {
        if (!entry || !entry->hasContents())
            continue;
        const QRect place = entry->listWidget() == this ? visualItemRect(entry) : QRect();
        if (!place.intersects(screen))
            entry->widget()->hide();
        if (!place.intersects(near))
            entry->releaseContents();
        if (entry->hasContents())
            holding.append(entry);
    }
    m_holding = holding;
    for (int row = firstRowOnScreen(); row < count(); ++row) {
        QListWidgetItem *entry = item(row);
        const QModelIndex index = indexFromItem(entry);
        option.rect = visualRect(index);
        if (!option.rect.intersects(screen))
            break;
        auto *rowEntry = dynamic_cast<TimelineRowListWidgetItem *>(entry);
        if (!rowEntry)
            continue;
        rowEntry->makeContents();
        itemDelegateForIndex(index)->updateEditorGeometry(rowEntry->widget(), option, index);
        rowEntry->widget()->show();
    }
}

int TimelineEntryList::firstRowOnScreen() const
{
    // The entries stand one below the other: the first whose bottom is
    // inside the viewport, found by halving.
    const int top = viewport()->rect().top();
    int first = 0;
    int last = count();
    while (first < last) {
        const int middle = first + (last - first) / 2;
        if (visualItemRect(item(middle)).bottom() < top)
            first = middle + 1;
        else
            last = middle;
    }
    return first;
}

void TimelineEntryList::scrollContentsBy(int dx, int dy)
{
    QListWidget::scrollContentsBy(dx, dy);
    updateEditorGeometries();
}

void TimelineEntryList::mouseReleaseEvent(QMouseEvent *event)
{
    QListWidget::mouseReleaseEvent(event);
    // The view would go on scrolling while the pointer rests where the
    // drag left it, down to the last of thousands of rows, with the
    // timeline beside it painted at every step.
    stopAutoScroll();
}

// --- Row list ---------------------------------------------------------------

TimelineRowWidget::TimelineRowWidget(TimelineLocation *location, QWidget *parent)
    : QWidget(parent)
    , m_location(location)
    , m_placeholderRow(new RowData())
    , m_addRowButton(new QToolButton)
    , m_titleLabel(new QLabel(TimelineTexts::GroupsTitle))
    , m_list(new TimelineEntryList)
{
    m_placeholderRow->setPriority(PlaceholderPriority);
    m_placeholderRow->setGroupId(0);
    if (location) {
        connect(location, &TimelineLocation::valuesUpdated, this, [this] { update(); });
        connect(location, &TimelineLocation::showNeedsRepaint, this, [this] { update(); });
    }
    m_list->setDragEnabled(false);
    m_list->setSpacing(Spacing);
    // Every entry is one row high: the list need not ask each entry's size
    // again whenever a row comes or goes.
    m_list->setUniformItemSizes(true);
    m_list->setSelectionMode(QAbstractItemView::ExtendedSelection);
    m_list->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    m_list->verticalScrollBar()->setStyleSheet(HiddenBarStyle);
    m_list->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_list->setStyleSheet(ListStyle);
    m_list->setFrameShape(QFrame::NoFrame);
    m_list->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    if (location)
        location->setVerticalBar(m_list->verticalScrollBar());
    connect(m_list, &QListWidget::itemClicked, this,
            &TimelineRowWidget::onListViewGroupsItemClicked);

    auto *header = new QWidget;
    header->setStyleSheet(HeaderStyle);
    header->setMaximumHeight(28);
    header->setMinimumHeight(28);
    auto *headerLayout = new QHBoxLayout(header);
    headerLayout->setSpacing(0);
    headerLayout->setContentsMargins(2, 0, 8, 0);
    m_titleLabel->setStyleSheet(TitleStyle);
    m_addRowButton->setStyleSheet(AddButtonStyle);
    m_addRowButton->setIcon(QIcon(TimelineIcons::Plus));
    m_addRowButton->setIconSize(QSize(16, 16));
    m_addRowButton->setToolTip(TimelineTexts::AddRowTip);
    headerLayout->addWidget(m_titleLabel);
    headerLayout->addStretch();
    headerLayout->addWidget(m_addRowButton);
    connect(m_addRowButton, &QToolButton::clicked, this, &TimelineRowWidget::signalAddNewRow);

    auto *layout = new QVBoxLayout(this);
    layout->setSpacing(0);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(header);
    layout->addWidget(m_list);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
}

void TimelineRowWidget::setHeaderExtra(QWidget *widget)
{
    if (auto *column = qobject_cast<QVBoxLayout *>(layout()))
        column->insertWidget(1, widget);
}

TimelineRowWidget::~TimelineRowWidget()
{
    m_list->clear();
    delete m_placeholderRow;
    clearTimelineRows();
}

QSize TimelineRowWidget::minimumSizeHint() const
{
    return QSize(25, 300);
}

TimelineRowListWidgetItem *TimelineRowWidget::entry(int index) const
{
    return dynamic_cast<TimelineRowListWidgetItem *>(m_list->item(index));
}

void TimelineRowWidget::takePlaceholder()
{
    const int last = m_list->count() - 1;
    TimelineRowListWidgetItem *item = entry(last);
    if (item && item->isPlaceholder())
        delete m_list->takeItem(last);
}

void TimelineRowWidget::addPlaceholderItem()
{
    auto *item = new TimelineRowListWidgetItem(m_placeholderRow, true);
    m_list->addItem(item);
    item->makeContents();
}

TimelineRowListWidgetItem *TimelineRowWidget::createRowWidget(RowData *row)
{
    auto *item = new TimelineRowListWidgetItem(row);
    connect(item, &TimelineRowListWidgetItem::contextMenuRequested, this, &TimelineRowWidget::showContextMenu);
    connect(item, &TimelineRowListWidgetItem::priorityEdited, this, [this, item](int value) {
        item->setEntryPriority(value);
        emit signalChangeRowPriority(item->row()->getRowId(), uint(value));
    });
    return item;
}

void TimelineRowWidget::addRowWidgetToList(RowData *row)
{
    if (!row)
        return;
    takePlaceholder();
    TimelineRowListWidgetItem *item = createRowWidget(row);
    // The entries follow the rows list: a row put back where it stood gets
    // its entry there too.
    const qsizetype at = timelineRows.indexOf(row);
    m_list->insertItem(at >= 0 && at < m_list->count() ? int(at) : m_list->count(), item);
    item->makeContents();
    addPlaceholderItem();
}

void TimelineRowWidget::addRowWidgetsToList(const QList<RowData *> &rows)
{
    // Made while the list is hidden: a visible list lays itself out again
    // for every entry that comes while others have widgets. The entries come
    // without their widgets: laid out once at the end, the list makes and
    // shows those on screen.
    const bool hidden = m_list->isHidden();
    m_list->hide();
    takePlaceholder();
    for (RowData *row : rows) {
        if (row)
            m_list->addItem(createRowWidget(row));
    }
    addPlaceholderItem();
    m_list->doItemsLayout();
    m_list->setHidden(hidden);
}

void TimelineRowWidget::joinClones()
{
    // The rows of one group move up behind the topmost row of the group:
    // the groups in the order of their first rows, each group's rows in
    // their order. One pass, whatever the number of rows.
    QHash<TargetGroupKey, QList<RowData *>> byGroup;
    QList<TargetGroupKey> groupOrder;
    for (RowData *row : std::as_const(timelineRows)) {
        const TargetGroupKey group = targetGroupKey(row->getGroupId());
        QList<RowData *> &rows = byGroup[group];
        if (rows.isEmpty())
            groupOrder.append(group);
        rows.append(row);
    }
    if (groupOrder.size() == timelineRows.size())
        return;
    qsizetype at = 0;
    for (const TargetGroupKey &group : std::as_const(groupOrder)) {
        for (RowData *row : std::as_const(byGroup[group]))
            timelineRows[at++] = row;
    }
}

void TimelineRowWidget::sortGroups()
{
    std::stable_sort(timelineRows.begin(), timelineRows.end(),
                     [](const RowData *a, const RowData *b) {
                         return quint32(a->getPriority()) > quint32(b->getPriority());
                     });
    joinClones();
    followRows();
}

void TimelineRowWidget::followRows()
{
    takePlaceholder();
    QHash<const RowData *, int> places;
    places.reserve(timelineRows.size());
    for (int i = 0; i < timelineRows.size(); ++i)
        places.insert(timelineRows.at(i), i);
    for (int i = 0; i < m_list->count(); ++i) {
        if (TimelineRowListWidgetItem *item = entry(i))
            item->setRowOrder(places.value(item->row(), -1));
    }
    m_list->sortItems(Qt::DescendingOrder);
    emit reorderEffectWidgets();
    if (!timelineRows.isEmpty())
        addPlaceholderItem();
    update();
}

void TimelineRowWidget::clearGroups()
{
    m_list->clear();
    clearTimelineRows();
}

void TimelineRowWidget::handleAddRowToTimeline(RowData *rowData)
{
    addRowWidgetToList(rowData);
    sortGroups();
}

void TimelineRowWidget::handleRemoveRowFromTimeline(QUuid rowID)
{
    int index = -1;
    for (int i = 0; i < timelineRows.size(); ++i) {
        if (timelineRows.at(i)->getRowId() == rowID)
            index = i;
    }
    if (index < 0)
        return;
    // Entry and record go together: the rows list was the record's owner.
    RowData *row = timelineRows.takeAt(index);
    for (int i = 0; i < m_list->count(); ++i) {
        TimelineRowListWidgetItem *item = entry(i);
        if (item && item->row() == row) {
            delete m_list->takeItem(i);
            break;
        }
    }
    delete row;
    update();
    if (!timelineRows.isEmpty())
        sortGroups();
    else
        m_list->clear();
    repaint();
}

void TimelineRowWidget::handleRefreshTimelineRowData()
{
    for (int i = 0; i < timelineRows.size(); ++i) {
        if (TimelineRowListWidgetItem *item = entry(i))
            item->setGroupName(timelineRows.at(i)->getName());
    }
}

void TimelineRowWidget::handleLocationChanged()
{
    update();
}

void TimelineRowWidget::setSelectedGroup(Group *group)
{
    m_selectedGroup = group;
}

RowData *TimelineRowWidget::currentRowData() const
{
    const int r = m_list->currentRow();
    return r >= 0 && r < timelineRows.size() ? timelineRows.at(r) : nullptr;
}

bool TimelineRowWidget::canClone(const RowData *row) const
{
    return row && row->getGroupId() && (!m_groupExists || m_groupExists(*row->getGroupId()));
}

void TimelineRowWidget::cloneRow()
{
    // A row whose group the map lacks, or a row without a group, has
    // nothing to clone: a new row of that group could not be made.
    RowData *row = currentRowData();
    if (canClone(row))
        emit signalCloneRow(*row->getGroupId());
}

void TimelineRowWidget::removeRowAction()
{
    if (RowData *row = currentRowData())
        emit signalRemoveRow(row->getRowId());
}

void TimelineRowWidget::changeGroupAction()
{
    if (RowData *row = currentRowData())
        emit signalChangeRowGroup(row->getRowId());
}

void TimelineRowWidget::relocateRow(int from, int to)
{
    if (from == to || from < 0 || to < 0 || from >= timelineRows.size()
        || to >= timelineRows.size())
        return;
    timelineRows.move(from, to);
    update();
}

void TimelineRowWidget::setTimelineRowPriority(RowData *row, int value)
{
    for (int i = 0; i < m_list->count(); ++i) {
        TimelineRowListWidgetItem *item = entry(i);
        if (item && !item->isPlaceholder() && item->row() == row) {
            item->setPriority(value);
            return;
        }
    }
}

void TimelineRowWidget::onListViewGroupsItemClicked(QListWidgetItem *)
{
    const int r = m_list->currentRow();
    TimelineRowListWidgetItem *item = entry(r);
    const bool real = item && !item->isPlaceholder();
    // A row without a group selects as the add-row entry does.
    emit signalListViewGroupsSelectionChanged(real ? item->row()->getGroupId().value_or(0) : 0);
    if (r >= 0 && r < timelineRows.size())
        emit signalCurrentRowChanged(r);
}

void TimelineRowWidget::showContextMenu(QPoint pos)
{
    TimelineRowListWidgetItem *item = entry(m_list->currentRow());
    if (auto *source = qobject_cast<TimelineRowListWidgetItem *>(sender())) {
        // The entry whose menu was asked for is the one the actions work on.
        const int index = m_list->row(source);
        if (index >= 0)
            m_list->setCurrentRow(index);
        item = entry(m_list->currentRow());
    }
    if (!item || item->isPlaceholder())
        return;
    // The menu belongs to the row list, not to the entry: Remove row deletes
    // the entry while the menu still runs. `pos` is in the entry widget's
    // coordinates, and the widget covers the entry's place.
    const QPoint at = m_list->viewport()->mapToGlobal(m_list->visualItemRect(item).topLeft() + pos);
    QMenu menu(TimelineTexts::ContextMenuTitle, this);
    QAction *clone = menu.addAction(TimelineTexts::CloneGroup, this, &TimelineRowWidget::cloneRow);
    clone->setEnabled(canClone(item->row()));
    menu.addAction(TimelineTexts::RemoveRow, this, &TimelineRowWidget::removeRowAction);
    menu.addAction(TimelineTexts::ChangeGroup, this, &TimelineRowWidget::changeGroupAction);
    menu.exec(at);
}
