/*
 * Shows a TreeViewModel through a filtering and sorting proxy, and reports the selection as group
 * uids instead of rows. Search, sort and new groups change the proxy or the model, and the tree
 * follows. Changes that can hide or remove rows run inside keepingSelection, which sets
 * m_restructuring so that the selection handlers stay silent, and puts the selection back
 * afterwards. Selected groups that a filter hides wait in m_hiddenSelection and still count as
 * selected. When the user replaces the selection they pass through m_droppedHidden, to be reported
 * as deselected with the rest.
 */
#include "panels/TreeViewWidget.h"

#include "panels/ItemRoles.h"
#include "panels/SearchWidget.h"
#include "panels/SortWidget.h"
#include "panels/TreeExpansion.h"
#include "panels/TreeViewConstants.h"
#include "panels/TreeViewDelegate.h"
#include "panels/TreeViewFilterProxyModel.h"
#include "panels/TreeViewModel.h"
#include "panels/TreeViewWidgetForm.h"

#include <QLabel>
#include <QScopedValueRollback>
#include <QSet>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QStyle>
#include <QSpacerItem>
#include <QTreeView>
#include <QVBoxLayout>

#include <functional>
#include <optional>
#include <utility>

namespace {

// The tree's selection, telling of every command that replaces it as a
// whole (a click without Ctrl, a click beside the rows, Select All).
class ReplacementTellingSelectionModel : public QItemSelectionModel
{
public:
    using Told = std::function<void(bool done)>;

    ReplacementTellingSelectionModel(QAbstractItemModel *model, QObject *parent, Told told)
        : QItemSelectionModel(model, parent)
        , m_told(std::move(told))
    {
    }
    void forget() { m_told = nullptr; }

    using QItemSelectionModel::select;
    // Tells before and after the base class acts, because selectionChanged comes in between and
    // has to find the hidden part already set aside. m_told is tested again afterwards, as a slot
    // run by the change may have led to forget().
    void select(const QItemSelection &selection, QItemSelectionModel::SelectionFlags command) override
    {
        const bool replaces = command.testFlag(Clear) && m_told;
        if (replaces)
            m_told(false);
        QItemSelectionModel::select(selection, command);
        if (replaces && m_told)
            m_told(true);
    }

private:
    Told m_told;
};

} // namespace

TreeViewWidget::TreeViewWidget(QWidget *parent)
    : QWidget(parent)
    , m_form(std::make_unique<TreeViewWidgetForm>())
{
    m_form->setupUi(this);
    QTreeView *tree = m_form->treeView;
    tree->setSelectionMode(QAbstractItemView::ExtendedSelection);
    // Double clicks are passed on as signalTreeItemDblClicked; rows open and close through the
    // arrow.
    tree->setExpandsOnDoubleClick(false);
    tree->setItemsExpandable(true);
    tree->setIndentation(0);
    tree->setHeaderHidden(true);
    tree->setSortingEnabled(true);
    tree->setDragDropMode(QAbstractItemView::NoDragDrop);
    tree->setDragEnabled(false);
    tree->setUniformRowHeights(true);
    // Rows under the mouse are drawn in the hover colour.
    tree->viewport()->setAttribute(Qt::WA_Hover);

    m_model = new TreeViewModel(this);
    m_proxy = new TreeViewFilterProxyModel(this);
    tree->setModel(m_proxy);
    // Without it a matching sub-group would stay hidden whenever its group does not match.
    m_proxy->setRecursiveFilteringEnabled(true);
    m_proxy->setDynamicSortFilter(true);
    m_proxy->setSortOrder(Qt::AscendingOrder);
    m_proxy->setSortLocaleAware(true);
    m_proxy->setSortCaseSensitivity(Qt::CaseInsensitive);

    m_delegate = new TreeViewDelegate(tree);
    tree->setItemDelegate(m_delegate);
    m_proxy->setSourceModel(m_model);
    QItemSelectionModel *given = tree->selectionModel();
    // The view does not delete a selection model it is given a replacement for, hence the delete
    // below. Connections to selectionModel() have to come after this, or they would go with the
    // old one.
    tree->setSelectionModel(new ReplacementTellingSelectionModel(
            m_proxy, tree, [this](bool done) { handleReplacingCommand(done); }));
    delete given;

    connect(tree->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            &TreeViewWidget::handleSelectionChanged);
    connect(m_delegate, &TreeViewDelegate::itemArrowClicked, this, &TreeViewWidget::onTreeItemArrowClicked);
    connect(m_delegate, &TreeViewDelegate::itemClicked, this, &TreeViewWidget::signalTreeItemClicked);
    connect(m_delegate, &TreeViewDelegate::itemDblClicked, this, &TreeViewWidget::signalTreeItemDblClicked);
    connect(m_delegate, &TreeViewDelegate::signalItemRightClickReleaseEvent, this,
            &TreeViewWidget::signalItemRightClickReleaseEvent);
    connectSearchAndSort();
}

TreeViewWidget::~TreeViewWidget()
{
    // The proxy outlives the form: what it tells on its way out must not
    // reach this part of the widget.
    m_proxy->disconnect(this);
    m_delegate->disconnect(this);
    // The selection model calls back through a function, which disconnect does not reach, and it
    // lives on with the tree until the base class deletes the children.
    static_cast<ReplacementTellingSelectionModel *>(m_form->treeView->selectionModel())->forget();
}

QTreeView *TreeViewWidget::getTreeView() const
{
    return m_form->treeView;
}

void TreeViewWidget::connectSearchAndSort()
{
    connect(m_form->sortWidget, &SortWidget::signalSortOrderChanged, this,
            &TreeViewWidget::handleSortOrderChanged);
    connect(m_form->sortWidget, &SortWidget::signalSortRoleChanged, this,
            &TreeViewWidget::handleSortRoleChanged);
    m_form->labelSortOptions->setText(m_form->sortWidget->currentSortName());
    connect(m_form->searchWidget, &SearchWidget::signalSearchTextChanged, this,
            &TreeViewWidget::handleSearchTextChanged);
    m_proxy->connectRowChanges(this, &TreeViewWidget::handleTreeCountChanged);
}

// Takes a selection of the proxy, not of the model. The model has one column, so each selected row
// gives one uid.
QList<quint64> TreeViewWidget::uidsOf(const QItemSelection &proxySelection) const
{
    QList<quint64> uids;
    const QModelIndexList indexes = m_proxy->mapSelectionToSource(proxySelection).indexes();
    uids.reserve(indexes.size());
    for (const QModelIndex &index : indexes)
        uids.append(index.data(ItemRoles::UidRole).toULongLong());
    return uids;
}

// Invalid both when no row has the uid and when the filter hides the row.
QModelIndex TreeViewWidget::proxyIndexOf(quint64 uid) const
{
    return m_proxy->mapFromSource(m_model->findIndexByUid(uid));
}

QList<quint64> TreeViewWidget::getSelectedGroupIds() const
{
    return uidsOf(m_form->treeView->selectionModel()->selection()) + m_hiddenSelection;
}

void TreeViewWidget::handleSelectionChanged(QItemSelection selected, QItemSelection deselected)
{
    // Rows a filter hides or that go with their group are no choice of the
    // user's.
    if (m_restructuring)
        return;
    // With 3 selected in sight and 7 hidden, a click on 5 reports 3 and 7 as deselected, then 5 as
    // selected. Emptying m_droppedHidden keeps handleReplacingCommand from reporting 7 a second
    // time.
    emit signalSelectedGroups(uidsOf(deselected) + std::exchange(m_droppedHidden, {}), false);
    emit signalSelectedGroups(uidsOf(selected), true);
}

void TreeViewWidget::handleReplacingCommand(bool done)
{
    if (m_restructuring)
        return;
    if (!done) {
        // Only set aside here: handleSelectionChanged reports these uids if rows in sight change
        // too, otherwise the second call does.
        m_droppedHidden = std::exchange(m_hiddenSelection, {});
        return;
    }
    // No row in sight changed: the hidden part went all the same.
    if (!m_droppedHidden.isEmpty()) {
        emit signalSelectedGroups(std::exchange(m_droppedHidden, {}), false);
        emit signalSelectedGroups({}, true);
    }
}

// Runs a change that may hide, move or remove rows, then selects again what was selected before,
// by uid since indexes may not survive. Emits no signalSelectedGroups; the uids whose groups left
// the model are returned for the caller to deal with.
template<typename Change>
QList<quint64> TreeViewWidget::keepingSelection(Change change)
{
    const QList<quint64> before = getSelectedGroupIds();
    QItemSelectionModel *selection = m_form->treeView->selectionModel();
    {
        const QScopedValueRollback<bool> quiet(m_restructuring, true);
        change();
        m_hiddenSelection.clear();
        const QList<quint64> shown = uidsOf(selection->selection());
        const QSet<quint64> stillShown(shown.cbegin(), shown.cend());
        QItemSelection again;
        for (quint64 uid : before) {
            const QModelIndex source = m_model->findIndexByUid(uid);
            // Rows still selected need nothing, and a uid without a row in the model is gone; the
            // rest are selected again or kept as hidden.
            if (stillShown.contains(uid) || !source.isValid())
                continue;
            const QModelIndex row = m_proxy->mapFromSource(source);
            if (row.isValid())
                again.select(row, row);
            else
                m_hiddenSelection.append(uid);
        }
        if (!again.isEmpty())
            selection->select(again, QItemSelectionModel::Select | QItemSelectionModel::Rows);
    }
    // With 1, 2 and 3 selected before, 1 still in sight, 2 filtered out and 3 removed, the
    // selection now is 1 and the hidden part 2, so only 3 is lost.
    const QList<quint64> after = getSelectedGroupIds();
    const QSet<quint64> kept(after.cbegin(), after.cend());
    QList<quint64> lost;
    for (quint64 uid : before) {
        if (!kept.contains(uid))
            lost.append(uid);
    }
    return lost;
}

void TreeViewWidget::selectGroup(quint64 uid)
{
    // Blocks the signals of this widget, not those of the selection model, so the tree still
    // redraws. A uid that is filtered out or unknown leaves nothing selected and is not kept as
    // hidden.
    const QSignalBlocker blocker(this);
    m_hiddenSelection.clear();
    QItemSelectionModel *selection = m_form->treeView->selectionModel();
    selection->clearSelection();
    const QModelIndex proxyIndex = m_proxy->mapFromSource(m_model->findIndexByUid(uid));
    if (proxyIndex.isValid())
        selection->select(proxyIndex, QItemSelectionModel::Select | QItemSelectionModel::Rows);
}

void TreeViewWidget::resetSelection()
{
    const QSignalBlocker blocker(this);
    m_hiddenSelection.clear();
    m_form->treeView->selectionModel()->clearSelection();
}

void TreeViewWidget::setSingleSelection(bool single)
{
    m_form->treeView->setSelectionMode(single ? QAbstractItemView::SingleSelection
                                              : QAbstractItemView::ExtendedSelection);
}

void TreeViewWidget::useLightTheme()
{
    m_delegate->useLightTheme();
    // The style sheet draws the rest of the tree, keyed on the property.
    setProperty(GroupTreeProperties::LightTheme, true);
    QList<QWidget *> widgets = findChildren<QWidget *>();
    widgets.prepend(this);
    // Style rules that depend on a property are not applied anew when it changes, so each widget
    // is polished again; findChildren leaves out the widget itself, which was therefore put in
    // front.
    for (QWidget *widget : std::as_const(widgets)) {
        style()->unpolish(widget);
        style()->polish(widget);
    }
    m_form->treeView->viewport()->update();
}

void TreeViewWidget::removeLeftIndent()
{
    using namespace TreeViewLayout;
    m_form->searchSpacer->changeSize(0, SpacerHeight, QSizePolicy::Fixed, QSizePolicy::Minimum);
    m_form->sortSpacer->changeSize(0, SpacerHeight, QSizePolicy::Fixed, QSizePolicy::Minimum);
    m_form->sortOptionsSpacer->changeSize(SortOptionsSpacerWidth - RowSpacerWidth, SpacerHeight,
                                          QSizePolicy::Fixed, QSizePolicy::Minimum);
    // A spacer's new size takes effect only once its layout is invalidated.
    m_form->verticalLayout->invalidate();
}

void TreeViewWidget::refreshFilter()
{
    if (m_proxy)
        keepingSelection([this] { m_proxy->refresh(); });
}

QList<quint64> TreeViewWidget::showGroups(const GroupTreeShape &shape)
{
    QTreeView *view = m_form->treeView;
    // A view scrolled down keeps its first row where it was; one at the top
    // stays at the top, to show rows that come above.
    const std::optional<quint64> topRow =
            view->verticalScrollBar()->value() > 0 ? topRowUid() : std::nullopt;
    const QList<quint64> lost = keepingSelection([this, &shape] { m_model->showGroups(shape); });
    // New hits of a search come in sight as well.
    if (!m_searchText.isEmpty())
        view->expandAll();
    if (topRow)
        scrollToTop(*topRow);
    return lost;
}

std::optional<quint64> TreeViewWidget::topRowUid() const
{
    const QModelIndex top = m_form->treeView->indexAt(QPoint(0, 0));
    if (!top.isValid())
        return std::nullopt;
    return top.data(ItemRoles::UidRole).toULongLong();
}

bool TreeViewWidget::scrollToTop(quint64 uid)
{
    QTreeView *view = m_form->treeView;
    const QModelIndex row = proxyIndexOf(uid);
    // Only when it is shown: scrolling to it would open its parents.
    if (!row.isValid() || view->visualRect(row).isEmpty())
        return false;
    view->scrollTo(row, QAbstractItemView::PositionAtTop);
    return true;
}

// Remembers rows by uid, as indexes would not outlast the filtering in between. topRow stays empty
// for a tree scrolled to the top.
TreeViewWidget::Place TreeViewWidget::place() const
{
    const QTreeView *view = m_form->treeView;
    Place place;
    place.scrollValue = view->verticalScrollBar()->value();
    if (place.scrollValue > 0)
        place.topRow = topRowUid();
    // Rows open beneath closed ones count too: they show open when their
    // holder opens.
    QList<QModelIndex> holders {QModelIndex()};
    while (!holders.isEmpty()) {
        const QModelIndex parent = holders.takeLast();
        const int rows = m_proxy->rowCount(parent);
        for (int row = 0; row < rows; ++row) {
            const QModelIndex index = m_proxy->index(row, 0, parent);
            // Asked of the source first: the proxy would map every leaf.
            if (!m_model->hasChildren(m_proxy->mapToSource(index)))
                continue;
            holders.append(index);
            if (view->isExpanded(index))
                place.expanded.append(index.data(ItemRoles::UidRole).toULongLong());
        }
    }
    return place;
}

void TreeViewWidget::restorePlace(const Place &place)
{
    QTreeView *view = m_form->treeView;
    // The search left everything open, so closing all comes first and the remembered rows open
    // from there.
    view->collapseAll();
    for (quint64 uid : place.expanded) {
        const QModelIndex row = proxyIndexOf(uid);
        if (row.isValid())
            view->expand(row);
    }
    if (place.topRow && scrollToTop(*place.topRow))
        return;
    // The top row went: the scroll as it was, as far as it still goes.
    view->doItemsLayout();
    // The layout had to be done first: the scroll bar cuts the value to its range, which would
    // otherwise still be that of the closed tree.
    view->verticalScrollBar()->setValue(place.scrollValue);
}

void TreeViewWidget::handleTreeCountChanged()
{
    // -1 stands for no search, as 0 is a real result: a search without a hit.
    const int count = m_searchText.isEmpty() ? -1 : m_proxy->ownMatchCount();
    if (count != m_lastCount) {
        m_form->sortWidget->setResultCount(count);
        m_lastCount = count;
    }
}

void TreeViewWidget::handleMapCleared()
{
    // Left in place, these uids would still count as selected and would select a row of the next
    // map that has the same uid.
    m_hiddenSelection.clear();
    m_model->clearModel();
    m_form->sortWidget->resetSortWidget();
    m_form->searchWidget->clearSearchWidget();
}

void TreeViewWidget::onTreeItemArrowClicked(QModelIndex proxyIndex, bool altKey)
{
    TreeExpansion::toggle(m_form->treeView, proxyIndex, altKey);
}

void TreeViewWidget::handleSearchTextChanged(QString searchText)
{
    // Taken only when a search begins and before the filter changes: going from nothing to "a"
    // stores the place, from "a" to "ab" keeps it, and clearing the text restores it once.
    if (m_searchText.isEmpty() && !searchText.isEmpty())
        m_placeBeforeSearch = place();
    m_searchText = searchText;
    keepingSelection([this, &searchText] { m_proxy->setSearchText(searchText); });
    QTreeView *view = m_form->treeView;
    if (!searchText.isEmpty())
        view->expandAll();
    else if (m_placeBeforeSearch)
        restorePlace(*std::exchange(m_placeBeforeSearch, std::nullopt));
    // The proxy tells nothing when no row comes or goes (an empty tree).
    handleTreeCountChanged();
    view->viewport()->update();
}

void TreeViewWidget::handleSortOrderChanged(int ascending)
{
    // Takes a check state: values other than Qt::Checked sort descending.
    m_proxy->setSortOrder(ascending == Qt::Checked ? Qt::AscendingOrder : Qt::DescendingOrder);
}

void TreeViewWidget::handleSortRoleChanged(int role)
{
    m_proxy->setSortRole(role);
    m_form->labelSortOptions->setText(m_form->sortWidget->currentSortName());
}
