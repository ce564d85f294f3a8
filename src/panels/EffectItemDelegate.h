#pragma once

#include "guicommon/PlainToolTipDelegate.h"

#include <QPersistentModelIndex>
#include <QPoint>

// Paints and handles the value column of the effect property table: colours
// as round swatches, palettes as a row of swatches, load buttons and file
// and folder rows as action texts. Presses on them become requests to the
// properties panel; everything else is the standard painting and editing.
class EffectItemDelegate : public PlainToolTipDelegate
{
    Q_OBJECT
public:
    explicit EffectItemDelegate(QObject *parent = nullptr);

    void paint(QPainter *painter, const QStyleOptionViewItem &option,
               const QModelIndex &index) const override;
    bool editorEvent(QEvent *event, QAbstractItemModel *model, const QStyleOptionViewItem &option,
                     const QModelIndex &index) override;
    QWidget *createEditor(QWidget *parent, const QStyleOptionViewItem &option,
                          const QModelIndex &index) const override;

    void resetColorIndex() { colorIndex = -1; }

signals:
    void signalEditColor(QModelIndex index);
    void signalEditColorPalette(QModelIndex index);
    void signalDeleteColor(QModelIndex index, int colorIndex, QPoint mousePos);
    void signalLoadAnimation(QModelIndex index);
    void signalLoadImage(QModelIndex index);
    void signalSelectDirectory(QModelIndex index);
    void signalSelectFile(QModelIndex index);

private:
    QPersistentModelIndex pressedIndex;
    int colorIndex = -1;
};
