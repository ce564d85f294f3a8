#pragma once

#include "panels/TreeViewDelegate.h"

#include <array>

// Paints the rows of a device tree (adapters or map sources, output
// interfaces, ports, fixtures) with their icon, one or two lines of text,
// counts, a DMX box and an expand arrow, and turns presses on a row into
// click, arrow, right-click and double-click signals. Colours and arrows are
// the group rows' own.
class DeviceItemDelegate : public TreeViewDelegate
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

    // Dark icons and DMX text for rows that are neither selected nor
    // hovered; the colours stay.
    void useLightTheme() override;

    const RowLook &normalLook() const { return m_normal; }
    const RowLook &activeLook() const { return m_active; }

    // "(n)" when every row is visible, "(v/n)" when the search hides some,
    // nothing when none is visible.
    static QString countText(int visible, int all);
    // The texts of the row behind a view index; counts only for a row shown
    // with children.
    static RowTexts rowTexts(const QModelIndex &index, bool hasChildren);

private:
    RowLook m_normal;
    RowLook m_active;
};
