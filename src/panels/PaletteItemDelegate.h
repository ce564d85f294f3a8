#pragma once

#include <QPixmap>
#include <QStyledItemDelegate>

// Paints the rows of the palette table (drag handle, colour swatch, hold and
// fade texts, trash icon) and turns releases on the swatch and on the trash
// icon into edit and delete requests. Hold and Fade are typed into the
// standard line edit.
class PaletteItemDelegate : public QStyledItemDelegate
{
    Q_OBJECT
public:
    explicit PaletteItemDelegate(QObject *parent = nullptr);

    void paint(QPainter *painter, const QStyleOptionViewItem &option,
               const QModelIndex &index) const override;
    bool editorEvent(QEvent *event, QAbstractItemModel *model, const QStyleOptionViewItem &option,
                     const QModelIndex &index) override;

    // The square of a cell in which a release deletes its row.
    static QRect trashHitArea(const QRect &cell);

signals:
    void signalEditColor(QModelIndex index);
    void signalDeleteEntry(QModelIndex index);

private:
    QPixmap m_dragHandle;
    QPixmap m_trashBin;
};
