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
#include <QScrollBar>
#include <QSignalBlocker>
#include <QStyle>
#include <QSpacerItem>
#include <QTreeView>
#include <QVBoxLayout>

#include <optional>

TreeViewWidget::TreeViewWidget(QWidget *parent)
    : QWidget(parent)
    , m_form(std::make_unique<TreeViewWidgetForm>())
{
    m_form->setupUi(this);
    QTreeView *tree = m_form->treeView;
    tree->setSelectionMode(QAbstractItemView::ExtendedSelection);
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
    m_proxy->setRecursiveFilteringEnabled(true);
    m_proxy->setDynamicSortFilter(true);
    m_proxy->setSortOrder(Qt::AscendingOrder);
    m_proxy->setSortLocaleAware(true);
    m_proxy->setSortCaseSensitivity(Qt::CaseInsensitive);

    m_delegate = new TreeViewDelegate(tree);
    tree->setItemDelegate(m_delegate);
    m_proxy->setSourceModel(m_model);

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

QList<quint64> TreeViewWidget::uidsOf(const QItemSelection &proxySelection) const
{
    QList<quint64> uids;
    const QModelIndexList indexes = m_proxy->mapSelectionToSource(proxySelection).indexes();
    uids.reserve(indexes.size());
    for (const QModelIndex &index : indexes)
        uids.append(index.data(ItemRoles::UidRole).toULongLong());
    return uids;
}

QList<quint64> TreeViewWidget::getSelectedGroupIds() const
{
    return uidsOf(m_form->treeView->selectionModel()->selection());
}

void TreeViewWidget::handleSelectionChanged(QItemSelection selected, QItemSelection deselected)
{
    emit signalSelectedGroups(uidsOf(deselected), false);
    emit signalSelectedGroups(uidsOf(selected), true);
}

void TreeViewWidget::selectGroup(quint64 uid)
{
    const QSignalBlocker blocker(this);
    QItemSelectionModel *selection = m_form->treeView->selectionModel();
    selection->clearSelection();
    const QModelIndex proxyIndex = m_proxy->mapFromSource(m_model->findIndexByUid(uid));
    if (proxyIndex.isValid())
        selection->select(proxyIndex, QItemSelectionModel::Select | QItemSelectionModel::Rows);
}

void TreeViewWidget::resetSelection()
{
    const QSignalBlocker blocker(this);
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
    m_form->verticalLayout->invalidate();
}

void TreeViewWidget::refreshFilter()
{
    if (m_proxy)
        m_proxy->refresh();
}

QList<quint64> TreeViewWidget::showGroups(const GroupTreeShape &shape)
{
    QTreeView *view = m_form->treeView;
    // A view scrolled down keeps its first row where it was; one at the top
    // stays at the top, to show rows that come above.
    std::optional<quint64> topRow;
    if (view->verticalScrollBar()->value() > 0) {
        const QModelIndex top = view->indexAt(QPoint(0, 0));
        if (top.isValid())
            topRow = m_proxy->mapToSource(top).data(ItemRoles::UidRole).toULongLong();
    }
    const QList<quint64> selectedBefore = getSelectedGroupIds();
    {
        // A change of the layout tells the selection nothing; whatever it
        // would say is said below.
        const QSignalBlocker quiet(this);
        m_model->showGroups(shape);
    }
    if (topRow) {
        const QModelIndex row = m_proxy->mapFromSource(m_model->findIndexByUid(*topRow));
        // Only when it is still shown: scrolling to it would open its parents.
        if (row.isValid() && !view->visualRect(row).isEmpty())
            view->scrollTo(row, QAbstractItemView::PositionAtTop);
    }
    QList<quint64> lost = selectedBefore;
    for (quint64 uid : getSelectedGroupIds())
        lost.removeOne(uid);
    return lost;
}

void TreeViewWidget::handleTreeCountChanged()
{
    const int count = m_searchText.isEmpty() ? -1 : m_proxy->ownMatchCount();
    if (count != m_lastCount) {
        m_form->sortWidget->setResultCount(count);
        m_lastCount = count;
    }
}

void TreeViewWidget::handleMapCleared()
{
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
    m_searchText = searchText;
    const QList<quint64> selectedBefore = getSelectedGroupIds();
    m_proxy->setSearchText(searchText);
    // The new filter is one change of the layout, which tells the selection
    // nothing: selected groups it hides have left the selection all the
    // same.
    QList<quint64> hidden = selectedBefore;
    for (quint64 uid : getSelectedGroupIds())
        hidden.removeOne(uid);
    if (!hidden.isEmpty()) {
        emit signalSelectedGroups(hidden, false);
        emit signalSelectedGroups({}, true);
    }
    // The proxy tells nothing when no row comes or goes (an empty tree).
    handleTreeCountChanged();
    m_form->treeView->viewport()->update();
}

void TreeViewWidget::handleSortOrderChanged(int ascending)
{
    m_proxy->setSortOrder(ascending == Qt::Checked ? Qt::AscendingOrder : Qt::DescendingOrder);
}

void TreeViewWidget::handleSortRoleChanged(int role)
{
    m_proxy->setSortRole(role);
    m_form->labelSortOptions->setText(m_form->sortWidget->currentSortName());
}
