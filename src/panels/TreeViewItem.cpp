#include "panels/TreeViewItem.h"

#include "panels/ItemRoles.h"
#include "panels/TreeViewConstants.h"

#include <QImage>
#include <QPainter>
#include <QSvgRenderer>

#include <utility>

TreeViewItem::TreeViewItem(TreeViewItem *parent)
    : QObject(parent)
    , m_parent(parent)
{
}

TreeViewItem::~TreeViewItem()
{
    // The children are object children as well, deleted by the object's
    // own destructor in one pass: one by one, each would first look for
    // itself among its siblings.
    m_children.clear();
}

QVariant TreeViewItem::data(int role, int column) const
{
    switch (role) {
    case Qt::DisplayRole:
        return column == 0 ? QVariant(m_text) : QVariant();
    case Qt::DecorationRole:
        return m_icon;
    case Qt::EditRole:
        return m_text;
    case Qt::ToolTipRole:
        return m_toolTip;
    case ItemRoles::ItemTypeRole:
        return m_type;
    case ItemRoles::UidRole:
        return m_uid;
    case ItemRoles::HighlightRole:
        return m_highlighted;
    default:
        return {};
    }
}

bool TreeViewItem::setData(const QVariant &value, int role)
{
    switch (role) {
    case Qt::DisplayRole:
    case Qt::EditRole:
        // An empty name never replaces one.
        if (const QString text = value.toString(); !text.isEmpty())
            m_text = text;
        return true;
    case Qt::DecorationRole:
        setIconFromSvg(value.toString());
        return true;
    case Qt::ToolTipRole:
        m_toolTip = value.toString();
        return true;
    case ItemRoles::ItemTypeRole:
        if (const int type = value.toInt(); type >= TreeItemType::None && type <= TreeItemType::SubGroup)
            m_type = type;
        return true;
    case ItemRoles::UidRole:
        m_uid = value.toULongLong();
        return false;
    case ItemRoles::HighlightRole:
        m_highlighted = value.toBool();
        return false;
    default:
        return false;
    }
}

void TreeViewItem::setIconFromSvg(const QString &path)
{
    QSvgRenderer renderer(path);
    QImage image;
    if (renderer.isValid()) {
        image = QImage(TreeViewLayout::ItemIconSize, TreeViewLayout::ItemIconSize,
                       QImage::Format_ARGB32_Premultiplied);
        image.fill(0);
        QPainter painter(&image);
        renderer.render(&painter);
    } else {
        // Never a null icon: views tell "no icon" by a null pixmap.
        image = QImage(1, 1, QImage::Format_ARGB32_Premultiplied);
        image.fill(0);
    }
    m_icon = QPixmap::fromImage(image);
}

TreeViewItem *TreeViewItem::child(int row) const
{
    return row >= 0 && row < m_children.size() ? m_children.at(row) : nullptr;
}

int TreeViewItem::row() const
{
    return m_parent ? m_row : 0;
}

void TreeViewItem::numberChildren(int position)
{
    for (int i = position; i < m_children.size(); ++i)
        m_children.at(i)->m_row = i;
}

bool TreeViewItem::insertChildren(int position, int count)
{
    if (position < 0 || position > m_children.size())
        return false;
    for (int i = 0; i < count; ++i)
        m_children.insert(position, new TreeViewItem(this));
    numberChildren(position);
    return true;
}

TreeViewItem *TreeViewItem::appendChild()
{
    auto *child = new TreeViewItem(this);
    child->m_row = int(m_children.size());
    m_children.append(child);
    return child;
}

bool TreeViewItem::removeChild(int position, int count)
{
    if (position < 0 || count < 0 || position >= m_children.size()
        || position + count > m_children.size())
        return false;
    delete m_children.takeAt(position);
    numberChildren(position);
    return true;
}

void TreeViewItem::clearChildren()
{
    // Deleted at once: a tree emptied on every map change would otherwise
    // keep every row it ever showed until the tree itself goes.
    const QList<TreeViewItem *> children = std::exchange(m_children, {});
    qDeleteAll(children);
}
