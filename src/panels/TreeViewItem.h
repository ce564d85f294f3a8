#pragma once

#include <QList>
#include <QObject>
#include <QPixmap>
#include <QString>
#include <QVariant>

// One row of a group tree or of the effect library: a group or sub-group,
// or an effect category or effect type. The item owns its children; it is
// their object parent too. Each knows its row: views ask for it at every
// turn, and a tree of thousands of groups would search for it each time.
class TreeViewItem : public QObject
{
    Q_OBJECT
public:
    explicit TreeViewItem(TreeViewItem *parent = nullptr);
    ~TreeViewItem() override;

    // Column 0 holds everything; roles as ItemRoles.
    virtual QVariant data(int role, int column) const;
    // True when the role changes what views show (display, edit,
    // decoration, tooltip, item type); false for the uid and highlight
    // roles, which views do not draw from a change notice.
    virtual bool setData(const QVariant &value, int role);

    TreeViewItem *child(int row) const;
    int childCount() const { return int(m_children.size()); }
    // 0 for the root; -1 when the parent does not list the item.
    int row() const;
    TreeViewItem *parentItem() const { return m_parent; }
    quint64 uid() const { return m_uid; }
    QString text() const { return m_text; }
    int type() const { return m_type; }
    bool isHighlighted() const { return m_highlighted; }
    void setHighlighted(bool highlighted) { m_highlighted = highlighted; }

    // Inserts count fresh items at position; false for a position outside
    // 0..childCount().
    bool insertChildren(int position, int count);
    // A fresh item after the last child.
    TreeViewItem *appendChild();
    // Deletes the item at position; false when position + count runs past
    // the children.
    bool removeChild(int position, int count);
    // Deletes every child.
    void clearChildren();

private:
    void setIconFromSvg(const QString &path);
    // The rows of the children from position on.
    void numberChildren(int position);

    QList<TreeViewItem *> m_children;
    TreeViewItem *m_parent;
    int m_row = -1;
    QString m_text;
    int m_type = 0;
    QPixmap m_icon;
    quint64 m_uid = 0;
    bool m_highlighted = false;
    QString m_toolTip;
};
