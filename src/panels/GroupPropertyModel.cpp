/*
 * Shows one group as a flat table, captions on the left and values on the right. data reads the
 * group at each call and caches nothing, so a cell has the group's state at that moment. An edit
 * takes the opposite way: flags offers the name cell for editing, and setData checks the text
 * before it reaches the group.
 */
#include "panels/GroupPropertyModel.h"

#include "model/Group.h"
#include "model/StorableText.h"
#include "panels/PropertyCaptions.h"

#include <QRegularExpression>

namespace {
// RowCount stays last so that it equals the number of rows. A row added before it needs its own
// case in data, whose default branch answers for OrderRow.
enum Row { NameRow, TypeRow, NodesRow, OrderRow, RowCount };

namespace Texts {
constexpr const char *Name = "Name";
constexpr const char *GroupType = "Group Type";
constexpr const char *TotalNodes = "Total Nodes";
constexpr const char *NodeOrder = "Node Order";
constexpr const char *Chasing = "Chasing";
constexpr const char *Synchronized = "Synchronized";
constexpr const char *Undefined = "Undefined";
} // namespace Texts

constexpr int LeftVCenter = Qt::AlignLeft | Qt::AlignVCenter;
} // namespace

// The group is also the QObject parent, so the model is deleted along with it. With a null group
// the cells stay empty, captions included.
GroupPropertyModel::GroupPropertyModel(Group *group, bool nameLocked)
    : QAbstractItemModel(group)
    , m_group(group)
    , m_nameLocked(nameLocked)
{
}

QModelIndex GroupPropertyModel::index(int row, int column, const QModelIndex &) const
{
    return createIndex(row, column);
}

QModelIndex GroupPropertyModel::parent(const QModelIndex &) const
{
    return {};
}

int GroupPropertyModel::rowCount(const QModelIndex &) const
{
    return RowCount;
}

int GroupPropertyModel::columnCount(const QModelIndex &) const
{
    return 2;
}

QVariant GroupPropertyModel::data(const QModelIndex &index, int role) const
{
    if (index.row() < 0 || index.column() < 0 || !index.model() || !m_group)
        return {};
    if (role != Qt::DisplayRole && role != Qt::ToolTipRole)
        return {};
    // index() makes an index for whatever cell is asked for, so the upper bounds are tested here.
    if (index.row() >= RowCount || index.column() > 1)
        return {};
    const bool caption = index.column() == 0;
    switch (index.row()) {
    case NameRow:
        return caption ? tr(Texts::Name) : m_group->getName();
    case TypeRow:
        if (caption)
            return tr(Texts::GroupType);
        return tr(m_group->type() == Group::Nested ? Texts::Chasing : Texts::Synchronized);
    case NodesRow:
        // Text and number have no common type for the conditional, hence the QVariant on both
        // sides; the count stays a number.
        return caption ? QVariant(tr(Texts::TotalNodes)) : QVariant(qint64(m_group->lightIds().size()));
    default: {
        if (caption)
            return tr(Texts::NodeOrder);
        const QString order = m_group->orderName();
        return order.isEmpty() ? tr(Texts::Undefined) : order;
    }
    }
}

bool GroupPropertyModel::setData(const QModelIndex &index, const QVariant &value, int)
{
    if (index.row() != NameRow || index.column() != 1 || !m_group)
        return false;
    // Blanks are removed from the tested text only: three spaces are refused, while an accepted
    // name is passed on with its leading blanks.
    static const QRegularExpression leadingBlanks(QStringLiteral("^\\s*"));
    const QString name = value.toString();
    // Stored without what a map file cannot hold: nothing else is blank too.
    if (StorableText::forXml(name).remove(leadingBlanks).isEmpty())
        return false;
    // The name the group has already is no change of the map.
    if (StorableText::forXml(name) != m_group->getName())
        m_group->setName(name);
    // Also true for an unchanged name: the edit is accepted without a write.
    return true;
}

QVariant GroupPropertyModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (role == Qt::DisplayRole && orientation == Qt::Horizontal)
        return PropertyTableTexts::headerText(section);
    if (role == Qt::TextAlignmentRole)
        return LeftVCenter;
    return {};
}

Qt::ItemFlags GroupPropertyModel::flags(const QModelIndex &index) const
{
    // A locked name falls through to the base flags, which do not include editing, so views open
    // no editor.
    if (index.row() == NameRow && index.column() == 1 && !m_nameLocked)
        return Qt::ItemIsEditable | Qt::ItemIsEnabled;
    return QAbstractItemModel::flags(index);
}
