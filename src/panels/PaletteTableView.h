#pragma once

#include <QList>
#include <QPersistentModelIndex>
#include <QPointer>
#include <QTableView>

#include <functional>

class QDrag;
class QMimeData;

// The palette table. Rows are re-ordered by dragging them within the table:
// a drop moves the dragged row itself (moveRows), so an entry keeps every
// field, and the view removes nothing afterwards. Running the drag is a
// seam: QDrag::exec holds its own event loop, which tests replace.
class PaletteTableView : public QTableView
{
    Q_OBJECT
public:
    // Runs a prepared drag to its end and returns the action taken.
    using DragRunner = std::function<Qt::DropAction(QDrag *)>;

    explicit PaletteTableView(QWidget *parent = nullptr);

    void setDragRunner(DragRunner runner) { m_dragRunner = std::move(runner); }
    // The row before which a drop at the viewport position lands.
    int dropRow(const QPoint &position) const;
    // The row under the mouse, -1 for none; the whole row shows the hover.
    int hoveredRow() const { return m_hoveredRow; }

protected:
    void startDrag(Qt::DropActions supportedActions) override;
    void dragEnterEvent(QDragEnterEvent *event) override;
    void dropEvent(QDropEvent *event) override;
    bool viewportEvent(QEvent *event) override;

private:
    bool isOwnDrag(const QDropEvent *event) const;
    void setHoveredRow(int row);
    void updateRow(int row);

    DragRunner m_dragRunner;
    // What the drag in progress carries, and its rows; empty between drags.
    QPointer<QMimeData> m_dragData;
    QList<QPersistentModelIndex> m_dragRows;
    int m_hoveredRow = -1;
};
