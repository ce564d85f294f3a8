#pragma once

#include "guicommon/PlainToolTipDelegate.h"

#include <QHash>
#include <QPixmap>

// Paints the rows of a group tree (icon, name with search matches, open and
// close arrow) and turns presses on them into signals: a left press on the
// rightmost pixels of a row opens or closes it, a right press asks for the
// row's menu. Its colours and icons make a dark look, or a light one for
// dialogs.
class TreeViewDelegate : public PlainToolTipDelegate
{
    Q_OBJECT
public:
    explicit TreeViewDelegate(QObject *parent = nullptr);

    void paint(QPainter *painter, const QStyleOptionViewItem &option,
               const QModelIndex &index) const override;
    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    bool editorEvent(QEvent *event, QAbstractItemModel *model, const QStyleOptionViewItem &option,
                     const QModelIndex &index) override;

    // Switches to the look for a light background.
    virtual void useLightTheme();

    // The rightmost pixels of the row's rectangle.
    static QRect arrowZone(const QRect &rowRect);

signals:
    void itemArrowClicked(QModelIndex index, bool altKey);
    void itemClicked(QModelIndex index);
    void itemRightClicked(QModelIndex index, QPoint pos);
    void itemDblClicked(QModelIndex index);
    void signalItemRightClickReleaseEvent(QModelIndex index, QPoint pos);

protected:
    // The picture at the path scaled to the width (0: at its own size),
    // loaded once: rows paint it over and over.
    QPixmap pixmap(const QString &path, int width) const;
    // Scaled to the row icon width.
    QPixmap icon(const QString &path) const;
    // At its own size.
    QPixmap arrow(const QString &path) const;

    QString textColor;
    QString detailTextColor;
    QString backgroundColor;
    QString hoverBackgroundColor;
    QString matchTextColor;
    QString groupIcon;
    QString subGroupIcon;
    QString collapseIcon;
    QString expandIcon;
    QString activeTextColor;
    QString activeDetailTextColor;
    QString selectedBackgroundColor;
    QString activeMatchTextColor;
    QString activeGroupIcon;
    QString activeSubGroupIcon;
    QString activeCollapseIcon;
    QString activeExpandIcon;

private:
    mutable QHash<QString, QPixmap> m_pixmaps;
};
