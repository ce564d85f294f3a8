/*
 * Holds groups with their sub-groups, or effect categories with their effects, as a tree of
 * TreeViewItem under a root, and answers the views from it. An index carries a raw pointer to its
 * item, which itemFromIndex reads back. Rows come one at a time through insertItem or all together
 * through showGroups, which keeps the tree and renames in it or swaps it whole. m_byUid mirrors
 * the tree for lookups by uid, so code that adds, deletes or renumbers rows has to update it in
 * the same step: a leftover entry would point to a deleted item.
 */
#include "panels/TreeViewModel.h"

#include "guicommon/EffectDragFormat.h"
#include "model/Group.h"
#include "panels/GroupTreeShape.h"
#include "panels/ItemRoles.h"
#include "panels/TreeViewConstants.h"
#include "panels/TreeViewItem.h"

#include <QMimeData>

#include <algorithm>
#include <utility>

TreeViewModel::TreeViewModel(QObject *parent)
    : QAbstractItemModel(parent)
    , m_root(new TreeViewItem())
{
    m_root->setData(QString::fromLatin1(TreeViewTexts::RootText), Qt::DisplayRole);
}

TreeViewModel::~TreeViewModel()
{
    delete m_root;
}

// The index has to be one of this model: a proxy index carries a pointer of another kind, which
// the cast would take for an item. As an invalid index gives the root, the row methods serve the
// top level without a case of their own.
TreeViewItem *TreeViewModel::itemFromIndex(const QModelIndex &index) const
{
    if (index.isValid()) {
        if (auto *item = static_cast<TreeViewItem *>(index.internalPointer()))
            return item;
    }
    return m_root;
}

QModelIndex TreeViewModel::index(int row, int column, const QModelIndex &parent) const
{
    if (row < 0 || column < 0 || !hasIndex(row, column, parent))
        return {};
    TreeViewItem *child = itemFromIndex(parent)->child(row);
    return child ? createIndex(row, column, child) : QModelIndex();
}

QModelIndex TreeViewModel::parent(const QModelIndex &index) const
{
    if (!index.isValid() || !index.internalPointer())
        return {};
    TreeViewItem *parentItem = static_cast<TreeViewItem *>(index.internalPointer())->parentItem();
    if (!parentItem || parentItem == m_root)
        return {};
    return createIndex(parentItem->row(), 0, parentItem);
}

int TreeViewModel::rowCount(const QModelIndex &parent) const
{
    return itemFromIndex(parent)->childCount();
}

int TreeViewModel::columnCount(const QModelIndex &) const
{
    return 1;
}

QVariant TreeViewModel::data(const QModelIndex &index, int role) const
{
    return itemFromIndex(index)->data(role, 0);
}

bool TreeViewModel::setData(const QModelIndex &index, const QVariant &value, int role)
{
    TreeViewItem *item = itemFromIndex(index);
    const quint64 oldUid = item->uid();
    const bool changed = item->setData(value, role);
    // A new uid files the row anew: from 0 to 42, the pair (0, item) goes and (42, item) comes,
    // while other rows of the old uid stay. This cannot wait for the result, since the item
    // answers false for the uid role.
    if (item != m_root && item->uid() != oldUid) {
        m_byUid.remove(oldUid, item);
        m_byUid.insert(item->uid(), item);
    }
    if (changed)
        emit dataChanged(index, index, {});
    return changed;
}

bool TreeViewModel::setHeaderData(int, Qt::Orientation, const QVariant &, int)
{
    return false;
}

Qt::ItemFlags TreeViewModel::flags(const QModelIndex &index) const
{
    if (!index.isValid())
        return Qt::NoItemFlags;
    return QAbstractItemModel::flags(index) | Qt::ItemIsSelectable | Qt::ItemIsDragEnabled
            | Qt::ItemIsEnabled;
}

QStringList TreeViewModel::mimeTypes() const
{
    return {EffectDrag::MimeType};
}

QMimeData *TreeViewModel::mimeData(const QModelIndexList &) const
{
    // The indexes are not used and the payload is empty: a drop target learns the format from it,
    // not which row is dragged.
    auto *mime = new QMimeData();
    mime->setData(EffectDrag::MimeType, QByteArray());
    return mime;
}

bool TreeViewModel::insertRows(int row, int count, const QModelIndex &parent)
{
    TreeViewItem *item = itemFromIndex(parent);
    if (count < 1 || row < 0 || row > item->childCount())
        return false;
    beginInsertRows(parent, row, row + count - 1);
    const bool inserted = item->insertChildren(row, count);
    // Fresh items have uid 0 and are filed under it at once, so that setData finds a pair to
    // remove when the row gets another uid.
    for (int i = row; i < row + count; ++i)
        m_byUid.insert(0, item->child(i));
    endInsertRows();
    return inserted;
}

bool TreeViewModel::removeRows(int row, int count, const QModelIndex &parent)
{
    TreeViewItem *item = itemFromIndex(parent);
    if (count < 1 || row < 0 || row + count > item->childCount())
        return false;
    beginRemoveRows(parent, row, row + count - 1);
    // Has to come before the deletion, as it reads the uids of the item and its descendants.
    forget(item->child(row));
    const bool removed = item->removeChild(row, count);
    endRemoveRows();
    return removed;
}

// A valid index that stands for the root, where indexOf gives an invalid one; itemFromIndex leads
// from both to the same item.
QModelIndex TreeViewModel::getRootIndex() const
{
    return createIndex(0, 0, m_root);
}

QModelIndex TreeViewModel::indexOf(TreeViewItem *item) const
{
    if (!item || item == m_root)
        return {};
    return createIndex(item->row(), 0, item);
}

TreeViewItem *TreeViewModel::findItem(const Match &match, bool recursive) const
{
    TreeViewItem *found = nullptr;
    visit([&](TreeViewItem *item) {
        if (!match(item))
            return true;
        found = item;
        return false;
    }, recursive);
    return found;
}

void TreeViewModel::visit(const Visitor &visitor, bool recursive) const
{
    // A walk over the items themselves, in pre-order: the same order as a
    // match over the model's indexes, without a variant per row.
    QList<TreeViewItem *> stack;
    for (int i = 0; i < m_root->childCount(); ++i) {
        stack.append(m_root->child(i));
        while (!stack.isEmpty()) {
            TreeViewItem *item = stack.takeLast();
            if (!visitor(item))
                return;
            if (!recursive)
                continue;
            // Pushed last to first, so that takeLast gives the first child next: with a1 and a2
            // beneath A, and B after A, the order is A, a1, a2, B.
            for (int c = item->childCount() - 1; c >= 0; --c)
                stack.append(item->child(c));
        }
    }
}

void TreeViewModel::forget(TreeViewItem *item)
{
    m_byUid.remove(item->uid(), item);
    for (int c = 0; c < item->childCount(); ++c)
        forget(item->child(c));
}

namespace {

// The rows from the top level down to the item.
QList<int> pathOf(const TreeViewItem *item)
{
    QList<int> path;
    for (; item->parentItem(); item = item->parentItem())
        path.prepend(item->row());
    return path;
}

} // namespace

QList<TreeViewItem *> TreeViewModel::findAllUid(quint64 uid) const
{
    // In pre-order: a row before its children, earlier rows first. Most
    // uids stand in one row, which needs no ordering.
    QList<TreeViewItem *> found = m_byUid.values(uid);
    if (found.size() > 1) {
        QList<std::pair<QList<int>, TreeViewItem *>> keyed;
        for (TreeViewItem *item : std::as_const(found))
            keyed.append({pathOf(item), item});
        // Paths compare number by number and a shorter one comes before its continuations, which
        // is pre-order: {2}, then {2, 0}, then {3}.
        std::sort(keyed.begin(), keyed.end(),
                  [](const auto &a, const auto &b) { return a.first < b.first; });
        for (int i = 0; i < keyed.size(); ++i)
            found[i] = keyed.at(i).second;
    }
    return found;
}

// A group that stands only as a sub-group gives null. The rows found share one parent, so their
// row numbers order them without pathOf.
TreeViewItem *TreeViewModel::findTopLevelUid(quint64 uid) const
{
    QList<TreeViewItem *> top;
    for (TreeViewItem *item : m_byUid.values(uid)) {
        if (item->parentItem() == m_root)
            top.append(item);
    }
    if (top.size() > 1) {
        return *std::min_element(top.cbegin(), top.cend(), [](const TreeViewItem *a, const TreeViewItem *b) {
            return a->row() < b->row();
        });
    }
    return top.isEmpty() ? nullptr : top.first();
}

TreeViewItem *TreeViewModel::findUid(quint64 uid) const
{
    const QList<TreeViewItem *> found = findAllUid(uid);
    return found.isEmpty() ? nullptr : found.first();
}

QModelIndex TreeViewModel::findIndexByUid(quint64 uid) const
{
    return indexOf(findUid(uid));
}

QModelIndex TreeViewModel::findIndexByName(const QString &name) const
{
    return indexOf(findItem([&name](const TreeViewItem *item) { return item->text() == name; }, true));
}

// The item is filled before endInsertRows, so that views hear of a complete row. The fill writes
// to the item directly, past the model's setData, which is why the uid is filed here and only
// after the fill has set it. The row must lie in 0..childCount(); callers pass one end or the
// other.
void TreeViewModel::insertItem(TreeViewItem *parentItem, int row, const Fill &fill)
{
    beginInsertRows(indexOf(parentItem), row, row);
    parentItem->insertChildren(row, 1);
    TreeViewItem *item = parentItem->child(row);
    fill(item);
    m_byUid.insert(item->uid(), item);
    endInsertRows();
}

void TreeViewModel::addGroup(Group *group)
{
    // Only the top level counts: a group already shown as a sub-group still gets a row here.
    if (!group || findTopLevelUid(group->uid()))
        return;
    insertItem(m_root, 0, [group](TreeViewItem *item) {
        item->setData(group->getName(), Qt::DisplayRole);
        item->setData(group->uid(), ItemRoles::UidRole);
        item->setData(TreeItemType::Group, ItemRoles::ItemTypeRole);
        item->setData(group->getName(), Qt::ToolTipRole);
    });
}

void TreeViewModel::addSubGroup(Group *parentGroup, Group *childGroup)
{
    if (!parentGroup || !childGroup)
        return;
    // Done before the parent is looked up, so the child is marked even when no row is inserted.
    childGroup->setProperty(GroupTreeProperties::Child, true);
    TreeViewItem *parentItem = findUid(parentGroup->uid());
    if (!parentItem)
        return;
    insertItem(parentItem, parentItem->childCount(), [childGroup](TreeViewItem *item) {
        item->setData(childGroup->getName(), Qt::DisplayRole);
        item->setData(childGroup->getName(), Qt::ToolTipRole);
        item->setData(childGroup->uid(), ItemRoles::UidRole);
        item->setData(TreeItemType::SubGroup, ItemRoles::ItemTypeRole);
    });
}

void TreeViewModel::updateGroup(Group *group)
{
    if (!group)
        return;
    // Every row of the group: one that kept the old name would be wrong.
    for (TreeViewItem *item : findAllUid(group->uid())) {
        // The item ignores an empty name and keeps its old text, while the tooltip does become
        // empty.
        item->setData(group->getName(), Qt::DisplayRole);
        item->setData(group->getName(), Qt::ToolTipRole);
        const QModelIndex index = indexOf(item);
        emit dataChanged(index, index, {});
    }
}

void TreeViewModel::clearSubGroups(quint64 uid)
{
    // Every row of the group: a group without children has no sub-groups
    // anywhere.
    for (TreeViewItem *item : findAllUid(uid)) {
        // Without children the last row told would be 0 - 1 = -1, before the first, which
        // beginRemoveRows does not allow.
        if (item->childCount() == 0)
            continue;
        beginRemoveRows(indexOf(item), 0, item->childCount() - 1);
        for (int c = 0; c < item->childCount(); ++c)
            forget(item->child(c));
        item->clearChildren();
        endRemoveRows();
    }
}

bool TreeViewModel::removeGroup(quint64 uid)
{
    TreeViewItem *item = findUid(uid);
    if (!item)
        return false;
    // The row goes with everything below it.
    return removeRows(item->row(), 1, indexOf(item->parentItem()));
}

void TreeViewModel::clearModel()
{
    beginResetModel();
    replaceRoot(new TreeViewItem());
    m_byUid.clear();
    endResetModel();
}

// Takes ownership of the root. It neither tells the views nor touches m_byUid: the callers do both
// around it, within a reset or a layout change.
void TreeViewModel::replaceRoot(TreeViewItem *root)
{
    root->setData(QString::fromLatin1(TreeViewTexts::RootText), Qt::DisplayRole);
    // Deleted as a whole: each row on its own would first be looked for
    // among its siblings.
    delete std::exchange(m_root, root);
}

TreeViewItem *TreeViewModel::rootFor(const GroupTreeShape &shape) const
{
    auto *root = new TreeViewItem();
    // The row each depth hangs from, the last one at that depth.
    QList<TreeViewItem *> parents({root});
    for (const GroupTreeShape::Row &row : shape.rows()) {
        // Cuts the list back to the holder of this row. Depths 0, 1, 1, 0 cut it to one, two, two
        // and one entries: both rows of depth 1 hang from the first row, the last row from the
        // root. A depth may exceed the one before it by one at most, or the resize would add null
        // parents.
        parents.resize(row.depth + 1);
        TreeViewItem *item = parents.last()->appendChild();
        item->setData(row.name, Qt::DisplayRole);
        item->setData(row.name, Qt::ToolTipRole);
        item->setData(row.uid, ItemRoles::UidRole);
        item->setData(row.depth == 0 ? TreeItemType::Group : TreeItemType::SubGroup, ItemRoles::ItemTypeRole);
        parents.append(item);
    }
    return root;
}

namespace {

// Every row beneath the root with its depth, each before the rows beneath it.
QList<std::pair<TreeViewItem *, int>> rowsBelow(TreeViewItem *root)
{
    QList<std::pair<TreeViewItem *, int>> rows;
    QList<std::pair<TreeViewItem *, int>> stack;
    for (int c = root->childCount() - 1; c >= 0; --c)
        stack.append({root->child(c), 0});
    while (!stack.isEmpty()) {
        const auto [item, depth] = stack.takeLast();
        rows.append({item, depth});
        for (int c = item->childCount() - 1; c >= 0; --c)
            stack.append({item->child(c), depth + 1});
    }
    return rows;
}

} // namespace

// Uid and depth in pre-order settle the whole tree, since a row's holder is the nearest earlier
// row one level up. The same groups in another order are another shape.
bool TreeViewModel::hasShape(const GroupTreeShape &shape) const
{
    const QList<GroupTreeShape::Row> &wanted = shape.rows();
    const auto rows = rowsBelow(m_root);
    if (rows.size() != wanted.size())
        return false;
    for (int i = 0; i < rows.size(); ++i) {
        if (rows.at(i).first->uid() != wanted.at(i).uid || rows.at(i).second != wanted.at(i).depth)
            return false;
    }
    return true;
}

// Pairs rows by position, so it may run only after hasShape returned true: the lists then have the
// same length and order.
void TreeViewModel::renameAsIn(const GroupTreeShape &shape)
{
    const QList<GroupTreeShape::Row> &wanted = shape.rows();
    const auto rows = rowsBelow(m_root);
    for (int i = 0; i < rows.size(); ++i) {
        TreeViewItem *item = rows.at(i).first;
        const QString &name = wanted.at(i).name;
        if (item->text() == name)
            continue;
        item->setData(name, Qt::DisplayRole);
        item->setData(name, Qt::ToolTipRole);
        const QModelIndex index = indexOf(item);
        emit dataChanged(index, index, {});
    }
}

void TreeViewModel::showGroups(const GroupTreeShape &shape)
{
    // No row moves here, so every index stays valid. An empty shape on an empty tree ends here
    // too, without a signal.
    if (hasShape(shape)) {
        renameAsIn(shape);
        return;
    }
    TreeViewItem *root = rootFor(shape);
    QMultiHash<quint64, TreeViewItem *> byUid;
    byUid.reserve(shape.groupCount());
    for (const auto &[item, depth] : rowsBelow(root))
        byUid.insert(item->uid(), item);
    if (m_root->childCount() == 0) {
        beginResetModel();
        replaceRoot(root);
        m_byUid = byUid;
        endResetModel();
        return;
    }
    // What the views hold of a row follows its group to its new row, or goes
    // with the group.
    emit layoutAboutToBeChanged();
    // Asked for only after the signal, because a proxy answers that by taking persistent indexes
    // of its own, which must be in the list as well.
    const QModelIndexList before = persistentIndexList();
    QModelIndexList after;
    after.reserve(before.size());
    for (const QModelIndex &index : before) {
        // Reads the uid from the old item, so the old tree may be deleted only after this loop. A
        // group that went from row 4 to row 1 gets the index of row 1; a uid missing from the new
        // tree gives an invalid index.
        TreeViewItem *item = byUid.value(itemFromIndex(index)->uid());
        after.append(item ? createIndex(item->row(), index.column(), item) : QModelIndex());
    }
    changePersistentIndexList(before, after);
    replaceRoot(root);
    m_byUid = byUid;
    emit layoutChanged();
}

void TreeViewModel::addCategory(const QString &name, const QString &iconPath)
{
    if (findItem([&name](const TreeViewItem *item) { return item->text() == name; }, false))
        return;
    insertItem(m_root, 0, [&](TreeViewItem *item) {
        item->setData(name, Qt::DisplayRole);
        // Setting a path that cannot be drawn would leave a transparent icon of one pixel.
        // Skipping an empty one keeps the icon null, by which views tell that there is none.
        if (!iconPath.isEmpty())
            item->setData(iconPath, Qt::DecorationRole);
        item->setData(TreeItemType::Category, ItemRoles::ItemTypeRole);
        item->setData(name, Qt::ToolTipRole);
    });
}

void TreeViewModel::addEffect(const QString &category, const QString &name, const QString &iconPath)
{
    // Categories have to be added first: an effect whose category has no row is dropped.
    TreeViewItem *categoryItem =
            findItem([&category](const TreeViewItem *item) { return item->text() == category; }, false);
    if (!categoryItem)
        return;
    // Effects are not checked for duplicates as categories are: the same name added twice gives
    // two rows.
    insertItem(categoryItem, categoryItem->childCount(), [&](TreeViewItem *item) {
        item->setData(name, Qt::DisplayRole);
        item->setData(name, Qt::ToolTipRole);
        item->setData(iconPath, Qt::DecorationRole);
        item->setData(TreeItemType::Effect, ItemRoles::ItemTypeRole);
        item->setData(false, ItemRoles::HighlightRole);
    });
}
