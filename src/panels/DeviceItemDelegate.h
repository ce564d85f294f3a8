#pragma once

#include <QHash>
#include <QPixmap>
#include <QStyledItemDelegate>

#include <array>

// Paints the rows of a device tree (adapters or map sources, output
// interfaces, ports, fixtures) with their icon, one or two lines of text,
// counts, a DMX box and an expand arrow, and turns presses on a row into
// click, arrow, right-click and double-click signals.
class DeviceItemDelegate : public QStyledItemDelegate
{
    Q_OBJECT
public:
    // Icons of item types 1 to 4 and the DMX box's text colour.
    struct RowLook
    {
        std::array<QString, 4> icons;
        QString dmxText;
    };

    // A row's first and second line and its DMX box text, as painted.
    struct RowTexts
    {
        QString first;
        QString second;
        QString dmx;
    };

    explicit DeviceItemDelegate(QObject *parent = nullptr);

    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    bool editorEvent(QEvent *event, QAbstractItemModel *model, const QStyleOptionViewItem &option,
                     const QModelIndex &index) override;

    // Dark icons and DMX text for rows that are neither selected nor hovered.
    virtual void useLightTheme();

    const RowLook &normalLook() const { return m_normal; }
    const RowLook &activeLook() const { return m_active; }

    // "(n)" when every row is visible, "(v/n)" when the search hides some,
    // nothing when none is visible.
    static QString countText(int visible, int all);
    // The texts of the row behind a view index; counts only for a row shown
    // with children.
    static RowTexts rowTexts(const QModelIndex &index, bool hasChildren);

signals:
    void itemArrowClicked(QModelIndex index, bool altKey);
    void itemClicked(QModelIndex index);
    void itemRightClicked(QModelIndex index, QPoint pos);
    void itemDblClicked(QModelIndex index);

private:
    QPixmap pixmap(const QString &path, int width) const;

    // The base theme of the side panels' trees.
    QString m_textColor;
    QString m_detailTextColor;
    QString m_backgroundColor;
    QString m_hoverBackgroundColor;
    QString m_matchTextColor;
    QString m_collapseIcon;
    QString m_expandIcon;
    QString m_activeTextColor;
    QString m_activeDetailTextColor;
    QString m_selectedBackgroundColor;
    QString m_activeMatchTextColor;
    QString m_activeCollapseIcon;
    QString m_activeExpandIcon;
    RowLook m_normal;
    RowLook m_active;
    // Icons are drawn on every paint of every row: loaded once.
    mutable QHash<QString, QPixmap> m_pixmaps;
};
