/*
 * Connects a search field and a sort bar to a tree view that shows a DeviceModel through a sorting
 * and filtering proxy. Indexes from the view belong to the proxy and are mapped to the source
 * before the model is asked about them. A selection made in the view runs through
 * handleSelectionChanged(), which reports fixture uids; one made through the slots takes the
 * reverse path, from uids to proxy rows, with this widget's signals blocked. Search and sort
 * settings go to the proxy, and its row changes start a timer that brings the result count up to
 * date.
 */
#include "panels/DeviceTreeWidget.h"

#include "panels/DeviceItem.h"
#include "panels/DeviceItemDelegate.h"
#include "panels/DeviceModel.h"
#include "panels/DeviceRowLights.h"
#include "panels/DeviceSortFilterProxyModel.h"
#include "panels/DeviceTreeConstants.h"
#include "panels/DeviceTreeWidgetForm.h"
#include "panels/ItemRoles.h"
#include "panels/SearchExpression.h"
#include "panels/SearchWidget.h"
#include "panels/SortDevicesWidget.h"

#include <QKeyEvent>
#include <QLabel>
#include <QSet>
#include <QTreeView>

#include <algorithm>
#include <vector>

namespace {

// Depths of the tree whose rows the result count looks at: map source,
// output interface, port, fixture.
constexpr int CountedDepths = 4;

} // namespace

DeviceTreeWidget::DeviceTreeWidget(QWidget *parent)
    : QWidget(parent)
    , m_ui(new DeviceTreeWidgetForm)
{
    // Must come first: everything below uses the widgets it creates.
    m_ui->setupUi(this);
    QTreeView *tree = m_ui->treeViewDevices;
    tree->setSelectionMode(QAbstractItemView::ExtendedSelection);
    tree->setDragDropMode(QAbstractItemView::DragDrop);
    tree->setDragEnabled(true);
    // The delegate's double click already toggles the row in onTreeItemDoubleClicked(); if the
    // view toggled it too, the row would end as it began.
    tree->setExpandsOnDoubleClick(false);
    tree->setItemsExpandable(true);
    // Without indentation the view has no branch area for an arrow of its own, so clicks on arrows
    // are reported by the delegate.
    tree->setIndentation(0);
    tree->setHeaderHidden(true);
    // The view measures one row and uses its height for all, which spares it measuring large trees
    // but requires the delegate to give every row the same height.
    tree->setUniformRowHeights(true);
    // Hovered rows have a colour of their own; the view hears of the
    // pointer's moves only with hover events on.
    tree->viewport()->setAttribute(Qt::WA_Hover);
    // Key presses go to the tree, not to this widget, so eventFilter() has to watch it.
    tree->installEventFilter(this);

    m_model = new DeviceModel(this);
    m_proxy = new DeviceSortFilterProxyModel(this);
    // A parent that does not match stays visible while a row below it does, so matches remain
    // reachable. countAcceptedRows() allows for these extra rows.
    m_proxy->setRecursiveFilteringEnabled(true);
    m_proxy->setDynamicSortFilter(true);
    tree->setModel(m_proxy);
    m_delegate = new DeviceItemDelegate(tree);
    tree->setItemDelegate(m_delegate);
    m_proxy->setSourceModel(m_model);

    // The selection model exists only once setModel() has run, and another setModel() would bring
    // a new one without this connection. SIGNAL and SLOT are matched as text at run time, so a
    // renamed signal or changed parameter gives a warning and no compile error.
    connect(tree->selectionModel(), SIGNAL(selectionChanged(QItemSelection, QItemSelection)), this,
            SLOT(handleSelectionChanged(QItemSelection, QItemSelection)));
    connect(m_delegate, SIGNAL(itemArrowClicked(QModelIndex, bool)), this,
            SLOT(onTreeItemArrowClicked(QModelIndex, bool)));
    connect(m_delegate, SIGNAL(itemDblClicked(QModelIndex)), this, SLOT(onTreeItemDoubleClicked(QModelIndex)));
    setContextMenuPolicy(Qt::NoContextMenu);
    setFocusPolicy(Qt::StrongFocus);

    // Search field, sort bar and proxy.
    m_countTimer.setSingleShot(true);
    // An interval of 0 fires when control is back in the event loop. Fifty row changes in one sort
    // therefore restart the timer fifty times but cause one count.
    m_countTimer.setInterval(0);
    connect(&m_countTimer, &QTimer::timeout, this, &DeviceTreeWidget::handleTreeCountChanged);
    SortDevicesWidget *sort = m_ui->sortWidget;
    connect(sort, SIGNAL(signalSortOrderChanged(int)), this, SLOT(handleSortOrderChanged(int)));
    connect(sort, SIGNAL(signalSortRoleChanged(int, int)), this, SLOT(handleSortRoleChanged(int, int)));
    // Placed after the connections, so that a role signal sent from here would reach the proxy,
    // and before the summary, which reads the current sort names.
    sort->setSortRoles(ItemRoles::IpAddressRole, ItemRoles::DmxAddressRole);
    updateSortSummary();
    connect(m_ui->searchWidget, SIGNAL(signalSearchTextChanged(QString)), this,
            SLOT(handleSearchTextChanged(QString)));
    // A search or a sort moves rows under many parents at once: the result
    // count walks the tree once they have all moved, not once per parent.
    for (const char *change : {SIGNAL(rowsRemoved(QModelIndex, int, int)), SIGNAL(rowsInserted(QModelIndex, int, int)),
                               SIGNAL(modelReset()), SIGNAL(layoutChanged()),
                               SIGNAL(dataChanged(QModelIndex, QModelIndex, QList<int>))})
        connect(m_proxy, change, this, SLOT(scheduleTreeCount()));
}

DeviceTreeWidget::~DeviceTreeWidget()
{
    // Frees only the structure of pointers; the widgets are children of this widget and go with
    // it.
    delete m_ui;
}

QTreeView *DeviceTreeWidget::getTreeView() const
{
    return m_ui->treeViewDevices;
}

void DeviceTreeWidget::hideSearchAndSort()
{
    m_ui->searchAndSortWidget->hide();
}

void DeviceTreeWidget::setNetworkPageMode(bool networkPageMode)
{
    // Read at the next selection change; rows already selected are not gone over again.
    m_networkPageMode = networkPageMode;
}

void DeviceTreeWidget::setDragEnabled(bool enabled)
{
    // Affects only drags that start here. Dropping onto the tree, switched on by the DragDrop
    // mode, stays as it is.
    getTreeView()->setDragEnabled(enabled);
}

QList<quint64> DeviceTreeWidget::selectedFixtureIds() const
{
    QList<quint64> ids;
    const QModelIndexList selected = getTreeView()->selectionModel()->selectedIndexes();
    for (const QModelIndex &index : selected) {
        const QModelIndex source = m_proxy->mapToSource(index);
        if (!source.isValid())
            continue;
        const DeviceItem *item = m_model->getItem(source);
        // Other selected rows are skipped, not resolved into the fixtures below them as
        // collectLights() does.
        if (item->type() == DeviceItemTypes::FixtureItem)
            ids.append(item->uid());
    }
    return ids;
}

bool DeviceTreeWidget::isExpandable(const QModelIndex &proxyIndex) const
{
    const QModelIndex source = m_proxy->mapToSource(proxyIndex);
    // Only the value 1 forbids opening: a row without this role yields 0 and counts as expandable,
    // an invalid index does not.
    return source.isValid() && source.data(ItemRoles::NoExpandRole).toInt() != 1;
}

// Rows out of sight open and close at no cost, rows in sight re-lay out the
// rows below them: so the row itself opens last and closes first, and a
// branch of 100,000 rows is laid out once, not once per row.
void DeviceTreeWidget::setExpandedRecursively(const QModelIndex &proxyIndex, bool expand)
{
    QTreeView *tree = getTreeView();
    if (!expand)
        tree->setExpanded(proxyIndex, false);
    // An invalid index stands for the top of the tree, so the call then covers all the top-level
    // rows and their branches.
    const int rows = m_proxy->rowCount(proxyIndex);
    for (int row = 0; row < rows; ++row)
        setExpandedRecursively(m_proxy->index(row, 0, proxyIndex), expand);
    if (expand)
        tree->setExpanded(proxyIndex, true);
}

bool DeviceTreeWidget::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == getTreeView() && event->type() == QEvent::KeyPress) {
        const auto *key = static_cast<QKeyEvent *>(event);
        if (key->modifiers() & Qt::AltModifier) {
            const QModelIndex current = getTreeView()->currentIndex();
            if (key->key() == Qt::Key_Left) {
                // With no current row the index is invalid and the whole tree closes; Alt+Right
                // does nothing in that case, because isExpandable() refuses it.
                setExpandedRecursively(current, false);
                // Consumes the key, so the tree does not also act on the plain arrow.
                return true;
            }
            if (key->key() == Qt::Key_Right) {
                if (isExpandable(current))
                    setExpandedRecursively(current, true);
                return true;
            }
        }
    }
    return QWidget::eventFilter(watched, event);
}

void DeviceTreeWidget::selectLight(qulonglong uid)
{
    // The four select and deselect slots share this path. Rows are added to or taken from the
    // selection and the others keep their state; a uid without a visible row changes nothing.
    changeRows(proxyRows({uid}), true);
}

void DeviceTreeWidget::deselectLight(qulonglong uid)
{
    changeRows(proxyRows({uid}), false);
}

void DeviceTreeWidget::selectLights(QList<quint64> lightIDs)
{
    changeRows(proxyRows(lightIDs), true);
}

void DeviceTreeWidget::deselectLights(QList<quint64> lightIDs)
{
    changeRows(proxyRows(lightIDs), false);
}

void DeviceTreeWidget::clearSelection()
{
    // The selection handler still runs, but what it emits goes nowhere; see changeRows().
    const bool blocked = blockSignals(true);
    getTreeView()->selectionModel()->clearSelection();
    blockSignals(blocked);
}

void DeviceTreeWidget::handleSelectAll()
{
    const bool blocked = blockSignals(true);
    // QTreeView takes the rows under open parents. Fixtures below a closed row follow when
    // handleSelectionChanged() resolves that row.
    getTreeView()->selectAll();
    blockSignals(blocked);
}

void DeviceTreeWidget::handleMapCleared()
{
    m_model->clear();
}

void DeviceTreeWidget::expandAll()
{
    getTreeView()->expandAll();
}

void DeviceTreeWidget::onTreeItemSingleClicked(QModelIndex)
{
}

void DeviceTreeWidget::onTreeItemDoubleClicked(QModelIndex proxyIndex)
{
    QTreeView *tree = getTreeView();
    tree->setExpanded(proxyIndex, !tree->isExpanded(proxyIndex));
}

void DeviceTreeWidget::onTreeItemArrowClicked(QModelIndex proxyIndex, bool altKey)
{
    if (!isExpandable(proxyIndex))
        return;
    QTreeView *tree = getTreeView();
    // The new state is taken once from the clicked row and applied to its whole branch, so rows
    // below that were already open or closed end up alike.
    if (altKey)
        setExpandedRecursively(proxyIndex, !tree->isExpanded(proxyIndex));
    else
        tree->setExpanded(proxyIndex, !tree->isExpanded(proxyIndex));
}

void DeviceTreeWidget::setNetworkMapName(QString networkName, QString mapName)
{
    // Goes through the top-level rows in the order shown. The first whose text begins with the
    // name, in either case, gets the map name; later matches and rows hidden by the search are
    // left alone.
    const int rows = m_proxy->rowCount();
    for (int row = 0; row < rows; ++row) {
        const QModelIndex source = m_proxy->mapToSource(m_proxy->index(row, 0));
        if (source.data(Qt::DisplayRole).toString().startsWith(networkName, Qt::CaseInsensitive)) {
            // Both writes use the source index, because the first may make the proxy sort again
            // and move the row.
            m_model->setData(source, mapName, ItemRoles::MapNameRole);
            m_model->setData(source, mapName, Qt::ToolTipRole);
            return;
        }
    }
}

void DeviceTreeWidget::handleSelectionChanged(QItemSelection selected, QItemSelection deselected)
{
    // Deselected rows come first, so a fixture found on both sides is reported last as selected.
    // The actions change the selection and so re-enter this handler while signals are blocked: the
    // nested run emits nothing, and the outer one reports the full list.
    QList<quint64> ids;
    collectLights(deselected, ids, [this](const QList<quint64> &rest) { deselectLights(rest); }, nullptr);
    if (!ids.isEmpty()) {
        emit signalFixtureSelectionChanged(ids, false);
        ids.clear();
    }
    QString ip;
    collectLights(selected, ids, [this](const QList<quint64> &rest) { selectLights(rest); }, &ip);
    if (!ids.isEmpty())
        emit signalFixtureSelectionChanged(ids, true);
    // Sent after every change, with an empty address unless a network row was newly selected in
    // network-page mode.
    emit signalNetworkSelectionChanged(ip);
}

void DeviceTreeWidget::collectLights(const QItemSelection &selection, QList<quint64> &ids, const LightsAction &act,
                                     QString *networkIp) const
{
    // Holds every uid already collected, so a fixture reached both by its own row and through a
    // parent is listed once.
    QSet<quint64> taken;
    // Rows other than fixtures wait for a second pass, when all directly selected fixtures are
    // known. With fixture 2 and its port of 1, 2 and 3 selected, ids starts as 2, the action gets
    // 1 and 3, and ids ends as 2, 1, 3. These are plain pointers, so the action must not remove
    // items from the model.
    std::vector<const DeviceItem *> others;
    const QModelIndexList indexes = selection.indexes();
    ids.reserve(ids.size() + indexes.size());
    for (const QModelIndex &index : indexes) {
        const QModelIndex source = m_proxy->mapToSource(index);
        if (!source.isValid())
            continue;
        const DeviceItem *item = m_model->getItem(source);
        if (item->type() != DeviceItemTypes::FixtureItem) {
            others.push_back(item);
            continue;
        }
        if (!taken.contains(item->uid())) {
            taken.insert(item->uid());
            ids.append(item->uid());
        }
    }
    for (const DeviceItem *item : others) {
        // With several network rows selected the last one's address stays. The deselection pass
        // gives no pointer and gets no address.
        if (networkIp && m_networkPageMode && item->type() == DeviceItemTypes::NetworkItem)
            *networkIp = item->ipAddress();
        const QList<QList<quint64>> batches = DeviceRowLights::batches(m_model->mapModel(), *item, m_networkPageMode);
        for (const QList<quint64> &batch : batches) {
            QList<quint64> rest;
            rest.reserve(batch.size());
            for (quint64 uid : batch) {
                if (!taken.contains(uid)) {
                    taken.insert(uid);
                    rest.append(uid);
                }
            }
            // Nothing new in this batch, so the selection is not touched for it.
            if (rest.isEmpty())
                continue;
            ids.append(rest);
            act(rest);
        }
    }
}

QItemSelection DeviceTreeWidget::proxyRows(const QList<quint64> &uids) const
{
    // The rows grouped under their parents, each once.
    std::vector<std::pair<const DeviceItem *, DeviceItem *>> rows;
    rows.reserve(size_t(uids.size()));
    for (quint64 uid : uids) {
        if (DeviceItem *item = m_model->itemByUid(uid))
            rows.emplace_back(item->parentItem(), item);
    }
    // The parent comes first in each pair, so sorting puts siblings side by side and equal pairs
    // next to each other, as unique() needs. The pointer order itself means nothing;
    // appendRanges() sorts by row later.
    std::sort(rows.begin(), rows.end());
    rows.erase(std::unique(rows.begin(), rows.end()), rows.end());

    QItemSelection selection;
    const DeviceItem *root = m_model->getItem(QModelIndex());
    for (auto group = rows.begin(); group != rows.end();) {
        const DeviceItem *parent = group->first;
        const auto end = std::find_if(group, rows.end(), [parent](const auto &row) { return row.first != parent; });
        // An invalid index has two meanings here: the top of the tree for the root, and hidden by
        // the search for any other parent. Hence the separate test for the root below.
        const QModelIndex proxyParent = parent == root
                ? QModelIndex()
                : m_proxy->mapFromSource(m_model->indexOfItem(const_cast<DeviceItem *>(parent)));
        // The duplicates are gone, so a group as large as the parent's child count contains every
        // child.
        if (parent == root || proxyParent.isValid())
            appendRanges(selection, proxyParent, group, end, end - group == parent->childCount());
        group = end;
    }
    return selection;
}

// The selection model compares ranges pairwise: a port's fixtures go in as
// one range, not as 170.
void DeviceTreeWidget::appendRanges(QItemSelection &selection, const QModelIndex &proxyParent, RowIterator first,
                                    RowIterator last, bool everyChild) const
{
    if (everyChild) {
        // Every row below the parent: all those the search shows.
        const int shown = m_proxy->rowCount(proxyParent);
        // If 40 of 170 children pass the search, this adds the single range 0 to 39 without
        // mapping each child.
        if (shown > 0)
            selection.append(QItemSelectionRange(m_proxy->index(0, 0, proxyParent),
                                                 m_proxy->index(shown - 1, 0, proxyParent)));
        return;
    }
    std::vector<int> proxyRows;
    for (auto row = first; row != last; ++row) {
        const QModelIndex index = m_proxy->mapFromSource(m_model->indexOfItem(row->second));
        // Rows the search hides have no proxy index and drop out here.
        if (index.isValid())
            proxyRows.push_back(index.row());
    }
    std::sort(proxyRows.begin(), proxyRows.end());
    // Joins neighbouring rows: 2, 3, 4 and 7 become the ranges 2 to 4 and 7 to 7. This relies on
    // the sort above.
    for (size_t from = 0; from < proxyRows.size();) {
        size_t to = from;
        while (to + 1 < proxyRows.size() && proxyRows[to + 1] == proxyRows[to] + 1)
            ++to;
        selection.append(QItemSelectionRange(m_proxy->index(proxyRows[from], 0, proxyParent),
                                             m_proxy->index(proxyRows[to], 0, proxyParent)));
        from = to + 1;
    }
}

void DeviceTreeWidget::changeRows(const QItemSelection &rows, bool select)
{
    // Blocks this widget's signals, not the selection model's, so the view repaints and
    // handleSelectionChanged() runs without echoing the change. Calls can nest, so the earlier
    // state is put back: an inner call finds true and leaves true, and only the outermost one
    // unblocks.
    const bool blocked = blockSignals(true);
    // The model has one column, so every range already spans whole rows;
    // asking the selection model to widen them to rows would cost it time
    // that grows with the square of the ranges.
    if (!rows.isEmpty())
        getTreeView()->selectionModel()->select(rows, select ? QItemSelectionModel::Select : QItemSelectionModel::Deselect);
    blockSignals(blocked);
}

void DeviceTreeWidget::handleTreeCountChanged()
{
    // A direct call does the work of a pending one, so the timer need not fire as well.
    m_countTimer.stop();
    // -1 means that neither a filter nor a search text is set, while 0 means that nothing matched.
    int count = -1;
    if (m_proxy->filterCount() != 0 || !m_searchText.isEmpty()) {
        // Counting matches every row once more: it shares the search's budget.
        const SearchExpression &search = m_proxy->searchExpression();
        search.beginPass();
        count = countAcceptedRows(QModelIndex(), 1);
        search.endPass();
        // Asked after the pass, because the count itself uses up the budget. If the expression is
        // then too complex and rows were still counted, the proxy filters again and the number is
        // taken from the new rows.
        if (search.isTooComplex() && count > 0) {
            m_proxy->refilter();
            count = countAcceptedRows(QModelIndex(), 1);
        }
    }
    if (count == m_lastResultCount)
        return;
    m_ui->sortWidget->setResultCount(count);
    m_lastResultCount = count;
}

void DeviceTreeWidget::scheduleTreeCount()
{
    m_countTimer.start();
}

int DeviceTreeWidget::countAcceptedRows(const QModelIndex &parent, int depth) const
{
    int count = 0;
    const int rows = m_proxy->rowCount(parent);
    for (int row = 0; row < rows; ++row) {
        const QModelIndex index = m_proxy->index(row, 0, parent);
        // Counts rows that match themselves, not those shown only for a match below. One matching
        // fixture under its port, interface and source shows four rows but adds 1.
        if (m_proxy->acceptsProxyIndex(index))
            ++count;
        // The first call passes depth 1, so the descent stops after the fourth level.
        if (depth < CountedDepths)
            count += countAcceptedRows(index, depth + 1);
    }
    return count;
}

void DeviceTreeWidget::handleSortOrderChanged(int ascending)
{
    // The argument is a check state, not a bool: Qt::Checked is 2, and any other value, 1
    // included, sorts descending.
    m_proxy->setSortOrder(ascending == Qt::Checked ? Qt::AscendingOrder : Qt::DescendingOrder);
}

void DeviceTreeWidget::handleSortRoleChanged(int type, int role)
{
    // The role applies to one item type, so supplies and fixtures can be sorted by different
    // columns.
    m_proxy->setSortRole(type, role);
    updateSortSummary();
}

void DeviceTreeWidget::handleSearchTextChanged(QString searchText)
{
    // Stored before counting, as handleTreeCountChanged() reads it to decide whether there is a
    // result to show.
    m_searchText = searchText;
    // One budget for filtering the rows and counting the results.
    const SearchExpression search(searchText);
    search.beginPass();
    m_proxy->setSearchExpression(search);
    // Repaints the visible rows, including those that the new search leaves in place.
    getTreeView()->viewport()->update();
    // Counts at once instead of through the timer, so that it happens before the pass ends.
    handleTreeCountChanged();
    search.endPass();
}

void DeviceTreeWidget::updateSortSummary()
{
    const SortDevicesWidget *sort = m_ui->sortWidget;
    // Passing both names to one arg() call fills the places together, so a "%2" inside the first
    // name would not be replaced.
    m_ui->labelSortOptions->setText(QString(DeviceTreeTexts::SortSummary)
                                            .arg(sort->currentSortName(DeviceItemTypes::DataSupplyItem),
                                                 sort->currentSortName(DeviceItemTypes::FixtureItem)));
}
