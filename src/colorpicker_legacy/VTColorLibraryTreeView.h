#pragma once

#include "color/VTColor.h"
#include "colorpicker_legacy/PickerSeams.h"
#include "guicommon/StatusMessageType.h"

#include <QItemSelection>
#include <QPersistentModelIndex>
#include <QStyledItemDelegate>
#include <QTreeView>

class QMimeData;
class VTColorLibrary;

namespace VTColorPickerLib {

// The colour library as a tree of colour lists and their colours. Lists
// open and close with a single click and keep that state across restarts;
// colours are dragged and dropped, copied and pasted, renamed, deleted and
// exported from the context menu or by keys; a filter hides what does not
// match.
class VTColorLibraryTreeView : public QTreeView
{
    Q_OBJECT
public:
    Q_INVOKABLE explicit VTColorLibraryTreeView(QWidget *parent = nullptr);

    // The item pressed, right-clicked or made current last (column 0).
    QModelIndex contextIndex() const { return m_contextIndex; }
    QString currentFilter() const { return m_filter; }
    // The settings key of a list's expanded state.
    static QString expandedKey(const QString &listName);
    // Where export and import dialogs start: the folder chosen last.
    static QString exportDirectory();

    void setMenuRunner(MenuRunner runner) { m_runMenu = std::move(runner); }
    void setSaveFileChooser(FileChooser chooser) { m_chooseSaveFile = std::move(chooser); }
    void setDragRunner(DragRunner runner) { m_runDrag = std::move(runner); }

    // Inserts the colours of drag or clipboard data into the list at (or
    // holding) target; a drop stops at the first colour from that same
    // list, and nothing goes into a list that is not the user's. Returns
    // how many were inserted.
    int insertColors(const QMimeData *data, const QModelIndex &target, bool isPaste);

signals:
    void colorItemClicked(VTColor color, QString uid);
    void selectionChangedSignal(QItemSelection selected, QItemSelection deselected);
    void showed();
    void doubleClickedOnWidget(const QMimeData *mimeData);
    void filterText(QString text);
    // An export that failed.
    void signalSetStatusMessage(QString message, StatusMessageType statusMessageType);

public slots:
    void handleFilterChanged(QString text);
    void handleExportRequest();
    void handleDragDestroyed(QObject *drag);
    void handleCustomContextMenuRequested(QPoint pt);
    void handleContextMenuRenameEvent();
    void handleContextMenuCopyEvent();
    void handleContextMenuPasteEvent();
    void handleContextMenuDeleteEvent();
    void handleUpDownEvent(QKeyEvent *event);
    void handleAddedColorToList(const QModelIndex &listIndex);

protected slots:
    void selectionChanged(const QItemSelection &selected,
                          const QItemSelection &deselected) override;

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void dragEnterEvent(QDragEnterEvent *event) override;
    void dragMoveEvent(QDragMoveEvent *event) override;
    void dropEvent(QDropEvent *event) override;
    void showEvent(QShowEvent *event) override;
    // Repaints a range and hides the children of topLeft that are not
    // shown (hidden lists, nameless rows, explicit colours).
    virtual void refreshRows(const QModelIndex &topLeft, const QModelIndex &bottomRight);

private:
    VTColorLibrary *library() const;
    QModelIndexList selectedNames() const;
    void restoreExpandedState();
    void storeExpandedState(const QModelIndex &list);
    void applyFilter(const QModelIndex &parent, const QString &text);
    // The colour the library gives for an item's uid, reported as clicked.
    void reportColorOf(const QModelIndex &index);
    bool mayDropOn(const QModelIndex &index) const;
    // Writes the document of the colours; false (and reported) when the
    // file cannot be written.
    bool writeExport(const QString &path, const QModelIndexList &colors);

    // Persistent: a neighbour made current by a delete may go later too.
    QPersistentModelIndex m_contextIndex;
    QString m_filter;
    // Fits the column to the rows now, or once when control returns to the
    // event loop, however many colours came in meanwhile.
    void fitColumn();
    void requestColumnFit();

    bool m_columnFitPending = false;
    MenuRunner m_runMenu;
    FileChooser m_chooseSaveFile;
    DragRunner m_runDrag;
};

} // namespace VTColorPickerLib

// Paints list rows as buttons with a branch indicator and the user-list
// icon, grows every row a little and centres the name editor of a list.
class VTColorLibraryTreeViewDelegate : public QStyledItemDelegate
{
    Q_OBJECT
public:
    VTColorLibraryTreeViewDelegate(QTreeView *view, QObject *parent);

    void paint(QPainter *painter, const QStyleOptionViewItem &option,
               const QModelIndex &index) const override;
    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    QWidget *createEditor(QWidget *parent, const QStyleOptionViewItem &option,
                          const QModelIndex &index) const override;

private:
    QTreeView *m_view;
};
