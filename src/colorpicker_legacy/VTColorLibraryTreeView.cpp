/*
 * Shows the shared colour library as a tree and turns mouse, key, menu and drag input into changes
 * to it. Presses, right clicks, arrow keys and deletions leave their item in m_contextIndex, which
 * the release, drag, paste and rename handlers then use; copy, delete and export work on the
 * selection. Pastes and drops meet in insertColors, which puts the library in batch mode while it
 * works, as deletion does. refreshRows decides which rows are visible and then applies the text
 * filter again. The delegate at the end draws list rows as buttons and leaves colour rows to the
 * default painting.
 */
#include "colorpicker_legacy/VTColorLibraryTreeView.h"

#include "colorpicker/ColorLibraryConstants.h"
#include "colorpicker/ColorMimeData.h"
#include "colorpicker/VTColorLibrary.h"
#include "colorpicker_legacy/LegacyPickerConstants.h"

#include <QApplication>
#include <QClipboard>
#include <QDebug>
#include <QDir>
#include <QDomDocument>
#include <QDrag>
#include <QDragEnterEvent>
#include <QDragMoveEvent>
#include <QDropEvent>
#include <QFileInfo>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>
#include <QSaveFile>
#include <QSettings>
#include <QTextStream>

#include <utility>

namespace VTColorPickerLib {

using namespace LegacyPickerConstants;

namespace {

using Roles = VTColorLibraryItem;

// Reads the edit role, whereas the filter and the delegate use the display role. Settings keys,
// list comparisons and the suggested export name all rest on this one.
QString nameOf(const QModelIndex &index)
{
    return index.data(Qt::EditRole).toString();
}

QString uidOf(const QModelIndex &index)
{
    return index.data(Roles::UidRole).toString();
}

// An invalid index counts as not editable, so the result of indexAt over empty space can be passed
// in unchecked.
bool isEditable(const QModelIndex &index)
{
    return index.isValid() && index.flags().testFlag(Qt::ItemIsEditable);
}

bool isUserItem(const QModelIndex &index)
{
    return index.data(Roles::IsUserListRole).toBool();
}

// A plain Qt colour is enough for a drag. The previous key format counts only in the clipboard
// test below.
bool holdsColors(const QMimeData *data)
{
    return data
            && (data->hasColor()
                || data->hasFormat(QLatin1String(ColorLibraryConstants::ColorKeyMime)));
}

// Decides only whether the menu offers Paste; Ctrl+V goes straight to insertColors.
bool clipboardHoldsColors()
{
    const QMimeData *data = QGuiApplication::clipboard()->mimeData();
    return data
            && (data->hasFormat(QLatin1String(ColorLibraryConstants::ColorKeyMime))
                || data->hasFormat(QLatin1String(ColorLibraryConstants::PreviousColorKeyMime)));
}

} // namespace

VTColorLibraryTreeView::VTColorLibraryTreeView(QWidget *parent)
    : QTreeView(parent),
      m_runMenu(defaultMenuRunner()),
      m_chooseSaveFile(defaultSaveFileChooser()),
      m_runDrag(defaultCopyDragRunner())
{
    setRootIsDecorated(false);
    setAutoScroll(true);
    setSelectionMode(QAbstractItemView::SingleSelection);
    // Must come before the selectionModel() connection below: setModel gives the view a new
    // selection model, and a connection to the old one would miss its changes.
    setModel(library());
    setRootIndex(library()->getRootIndex());
    setContextMenuPolicy(Qt::CustomContextMenu);
    setIndentation(TreeIndentation);
    setDragEnabled(true);
    setDropIndicatorShown(true);
    setAcceptDrops(true);
    setHeaderHidden(true);
    setExpandsOnDoubleClick(false);
    setWordWrap(true);
    connect(this, SIGNAL(customContextMenuRequested(QPoint)), this,
            SLOT(handleCustomContextMenuRequested(QPoint)));
    connect(selectionModel(), &QItemSelectionModel::selectionChanged, this,
            &VTColorLibraryTreeView::selectionChangedSignal);
    connect(library(), &VTColorLibrary::addedColorToList, this,
            &VTColorLibraryTreeView::handleAddedColorToList);
    // setItemDelegate does not take ownership, so the second argument makes the view the
    // delegate's parent; the first is the view it asks for style and expansion.
    setItemDelegate(new VTColorLibraryTreeViewDelegate(this, this));
    // Runs this class's refreshRows even if a subclass overrides it, since virtual calls in a
    // constructor do not reach subclasses.
    refreshRows(rootIndex(), rootIndex());
    restoreExpandedState();
}

VTColorLibrary *VTColorLibraryTreeView::library() const
{
    return VTColorLibrary::instance();
}

// A selected row can yield one index per column; keeping column 0 gives each row once, so the size
// of the result is the number of selected rows.
QModelIndexList VTColorLibraryTreeView::selectedNames() const
{
    QModelIndexList names;
    const QModelIndexList selected = selectedIndexes();
    for (const QModelIndex &index : selected) {
        if (index.column() == 0)
            names << index;
    }
    return names;
}

// Falls back to the home folder until handleExportRequest has stored one.
QString VTColorLibraryTreeView::exportDirectory()
{
    return QSettings().value(QLatin1String(ExportDirKey), QDir::homePath()).toString();
}

// Spaces become underscores before the suffix is added: "Warm Greys" gives "Warm_Greys" followed
// by the suffix.
QString VTColorLibraryTreeView::expandedKey(const QString &listName)
{
    QString key = listName;
    key.replace(QLatin1Char(' '), QLatin1Char('_'));
    return key + QLatin1String(ExpandedKeySuffix);
}

// A list with no stored state starts closed.
void VTColorLibraryTreeView::restoreExpandedState()
{
    const QSettings settings;
    const QModelIndex root = rootIndex();
    for (int row = 0; row < library()->rowCount(root); ++row) {
        const QModelIndex list = library()->index(row, 0, root);
        setExpanded(list, settings.value(expandedKey(nameOf(list)), false).toBool());
    }
    resizeColumnToContents(0);
}

void VTColorLibraryTreeView::storeExpandedState(const QModelIndex &list)
{
    QSettings().setValue(expandedKey(nameOf(list)), isExpanded(list));
}

// ---- Rows and filter ----------------------------------------------------------------------

void VTColorLibraryTreeView::refreshRows(const QModelIndex &topLeft, const QModelIndex &bottomRight)
{
    QTreeView::dataChanged(topLeft, bottomRight);
    // It is the children of topLeft that are gone through, not its siblings. The constructor
    // passes the root, so there the lists themselves are visited.
    const QModelIndex parent = topLeft.siblingAtColumn(0);
    for (int row = 0; row < library()->rowCount(parent); ++row) {
        const QModelIndex child = library()->index(row, 0, parent);
        const bool hidden = !child.data(Roles::VisibleRole).toBool() || nameOf(child).isEmpty()
                || child.data(Roles::KindRole).toInt() == Roles::ExplicitColorKind;
        setRowHidden(row, parent, hidden);
        // A list spans all columns so that the delegate's button can fill the row; a row already
        // spanned is left alone.
        if (library()->isColorListIndex(child) && !isFirstColumnSpanned(row, parent))
            setFirstColumnSpanned(row, parent, true);
    }
    // Has to follow the loop, which has just set the hidden flags from the library alone and would
    // otherwise bring back colours the filter had hidden.
    if (!m_filter.isEmpty())
        applyFilter(parent, m_filter);
    resizeColumnToContents(0);
    update(topLeft);
}

// Goes through the rows below parent and calls itself for those with children. An empty text is
// contained in every name, so clearing the filter shows the colours again.
void VTColorLibraryTreeView::applyFilter(const QModelIndex &parent, const QString &text)
{
    const QString explicitColors = QLatin1String(ColorLibraryConstants::ExplicitColorsList);
    const int rows = library()->rowCount(parent);
    bool anyShown = false;
    for (int row = 0; row < rows; ++row) {
        const QModelIndex child = library()->index(row, 0, parent);
        const QString name = child.data(Qt::DisplayRole).toString();
        // The explicit-colours list is passed over, so the filter neither shows nor hides it.
        if (name == explicitColors)
            continue;
        // A row with children gets its visibility at the end of the nested call, from what matched
        // inside it. A row without children, list or not, goes on to the name test.
        if (library()->hasChildren(child)) {
            applyFilter(child, text);
            anyShown = true;
            continue;
        }
        // Name or colour id may match, whatever the case. With the text "blue", a list of "Sky
        // Blue" and "Moss" shows the first, hides the second and is opened; with "teal", which
        // neither holds, both rows and the list itself are hidden.
        const bool matches = name.contains(text, Qt::CaseInsensitive)
                || child.data(Roles::ColorIdRole).toString().contains(text, Qt::CaseInsensitive);
        setRowHidden(row, parent, !matches);
        if (matches) {
            anyShown = true;
            // Only a real filter opens lists. Clearing it does not close them again, and the
            // opening is not written to the settings.
            if (!text.isEmpty())
                expand(parent);
        }
    }
    // A list is shown exactly when one of its colours is; the root stays.
    if (rows > 0 && parent != rootIndex())
        setRowHidden(parent.row(), parent.parent(), !anyShown);
    resizeColumnToContents(0);
}

void VTColorLibraryTreeView::handleFilterChanged(QString text)
{
    // Kept as well as applied, because refreshRows needs it again after each selection change.
    m_filter = text;
    applyFilter(rootIndex(), text);
    viewport()->update();
}

void VTColorLibraryTreeView::selectionChanged(const QItemSelection &selected,
                                              const QItemSelection &deselected)
{
    // Rows that lost the selection are refreshed as well as those that gained it. Either set may
    // be empty, as with the first selection, and first() needs at least one element.
    for (const QItemSelection &selection : {selected, deselected}) {
        const QModelIndexList indexes = selection.indexes();
        if (!indexes.isEmpty())
            refreshRows(indexes.first(), indexes.last());
    }
}

void VTColorLibraryTreeView::handleAddedColorToList(const QModelIndex &listIndex)
{
    // Opened without storing it, so a restart brings back the state last set by a mouse press.
    if (!isExpanded(listIndex))
        expand(listIndex);
    // Colours come many at a time (a file imported, a drop, a loop of
    // calls), and fitting the column lays out and measures the rows: it is
    // done once, when they are all in.
    requestColumnFit();
}

// Clearing the flag turns a queued fit that has not run yet into a no-op, so a direct call
// replaces it.
void VTColorLibraryTreeView::fitColumn()
{
    m_columnFitPending = false;
    resizeColumnToContents(0);
}

void VTColorLibraryTreeView::requestColumnFit()
{
    // exchange returns the old flag while setting it. When three colours arrive in a row, the
    // first call finds false and queues a fit; the other two find true and return.
    if (std::exchange(m_columnFitPending, true))
        return;
    // Passing this as the context makes Qt drop the queued call if the view is destroyed first.
    QMetaObject::invokeMethod(
            this,
            [this] {
                // False when fitColumn was called directly in the meantime, as insertColors does.
                if (m_columnFitPending)
                    fitColumn();
            },
            Qt::QueuedConnection);
}

void VTColorLibraryTreeView::showEvent(QShowEvent *event)
{
    emit showed();
    resizeColumnToContents(0);
    QTreeView::showEvent(event);
}

// ---- Mouse ----------------------------------------------------------------------------------

void VTColorLibraryTreeView::mousePressEvent(QMouseEvent *event)
{
    const QPoint pos = event->position().toPoint();
    // Set before the base class handles the press, so contextIndex() already names the pressed
    // item while the selection changes. A press on empty space makes it invalid.
    m_contextIndex = indexAt(pos).siblingAtColumn(0);
    if (state() == DragSelectingState)
        setState(NoState);
    QTreeView::mousePressEvent(event);
    // Read back after the base class: the member is persistent and has followed any rows moved or
    // removed during the press.
    const QModelIndex item = m_contextIndex;
    // Clicks with Shift or Ctrl belong to the selection and do not toggle the list.
    if (event->button() == Qt::LeftButton && library()->hasChildren(item)
        && !(event->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier))) {
        setExpanded(item, !isExpanded(item));
        // Must follow the toggle, since it stores what isExpanded returns at that moment.
        storeExpandedState(item);
        resizeColumnToContents(0);
    }
}

void VTColorLibraryTreeView::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton)
        return;
    // The item that was pressed counts, not the one under the pointer at release.
    const QModelIndex item = m_contextIndex;
    if (!item.isValid())
        return;
    // With a modifier held, the click is reported only if exactly one row is selected afterwards.
    if (event->modifiers() != Qt::NoModifier && selectedNames().size() != 1)
        return;
    const QString uid = uidOf(item);
    // The colour comes from the item's own data here, whereas reportColorOf asks the library for
    // it by uid.
    if (!uid.isEmpty())
        emit colorItemClicked(item.data(Roles::ColorRole).value<VTColor>(), uid);
}

// The base class is not called, so its doubleClicked signal is not emitted from here.
void VTColorLibraryTreeView::mouseDoubleClickEvent(QMouseEvent *event)
{
    const QModelIndex item = indexAt(event->position().toPoint()).siblingAtColumn(0);
    if (isEditable(item))
        edit(item);
}

void VTColorLibraryTreeView::mouseMoveEvent(QMouseEvent *event)
{
    if (event->buttons() != Qt::NoButton) {
        QModelIndexList dragged = selectedNames();
        const QModelIndex item = m_contextIndex;
        // Dragging a row outside the selection with the left button alone takes that row and
        // leaves the selected ones out.
        if (!dragged.contains(item) && event->buttons() == Qt::LeftButton)
            dragged = {item};
        if (!dragged.isEmpty()) {
            // A null result starts no drag. Otherwise the QDrag takes ownership of the data.
            if (QMimeData *data = library()->mimeData(dragged)) {
                auto *drag = new QDrag(this);
                drag->setPixmap(dragged.first().data(Qt::DecorationRole).value<QPixmap>());
                drag->setMimeData(data);
                connect(drag, &QObject::destroyed, this,
                        &VTColorLibraryTreeView::handleDragDestroyed);
                m_runDrag(drag);
            }
        }
    }
    QTreeView::mouseMoveEvent(event);
}

void VTColorLibraryTreeView::handleDragDestroyed(QObject *)
{
    // Other states are left alone, so an editor opened in the meantime keeps its editing state.
    if (state() == DraggingState)
        setState(NoState);
}

// ---- Keys -----------------------------------------------------------------------------------

void VTColorLibraryTreeView::keyPressEvent(QKeyEvent *event)
{
    const bool control = event->modifiers().testFlag(Qt::ControlModifier);
    switch (event->key()) {
    case Qt::Key_C:
        // Without Ctrl the key is swallowed, so typing C or V does not start the view's keyboard
        // search as other letters do.
        if (control)
            handleContextMenuCopyEvent();
        return;
    case Qt::Key_V:
        if (control)
            handleContextMenuPasteEvent();
        return;
    case Qt::Key_Backspace:
    case Qt::Key_Delete:
    case Qt::Key_Clear:
        handleContextMenuDeleteEvent();
        // Ignored although it was handled, so the key goes on to the parent widget.
        event->ignore();
        return;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        // Ends here, so the base class does not treat the key as activating the current item.
        return;
    case Qt::Key_Up:
    case Qt::Key_Down:
        handleUpDownEvent(event);
        return;
    default:
        QTreeView::keyPressEvent(event);
    }
}

void VTColorLibraryTreeView::handleUpDownEvent(QKeyEvent *event)
{
    // The base class has to move the current item first; only then does currentIndex() name the
    // new row. Landing on a list updates the context item but reports no colour.
    QTreeView::keyPressEvent(event);
    m_contextIndex = currentIndex().siblingAtColumn(0);
    const QModelIndex item = m_contextIndex;
    if (item.isValid() && !library()->isColorListIndex(item))
        reportColorOf(item);
}

void VTColorLibraryTreeView::reportColorOf(const QModelIndex &index)
{
    const QString uid = uidOf(index);
    emit colorItemClicked(library()->colorForKey(uid), uid);
}

// ---- Context menu and its actions -------------------------------------------------------

void VTColorLibraryTreeView::handleCustomContextMenuRequested(QPoint pt)
{
    m_contextIndex = indexAt(pt).siblingAtColumn(0);
    const QModelIndex item = m_contextIndex;
    if (!item.isValid())
        return;
    bool allUser = true;
    bool anyProjectSwatches = false;
    const QModelIndexList selected = selectedNames();
    for (const QModelIndex &index : selected) {
        // A single item that fails the test clears the flag for the whole selection, so a mix of
        // user and other colours offers neither Rename nor Delete.
        allUser = allUser && isUserItem(index) && isEditable(index);
        anyProjectSwatches = anyProjectSwatches
                || nameOf(index) == QLatin1String(ColorLibraryConstants::ProjectSwatchesList);
    }
    // Lives only until this function returns, so a runner set through setMenuRunner must not keep
    // a reference to it.
    QMenu menu(this);
    if (allUser && selected.size() == 1)
        menu.addAction(tr(RenameActionText), this, SLOT(handleContextMenuRenameEvent()));
    // Selecting the project swatches offers Paste even if they fail the user test; insertColors
    // still checks the target list itself.
    if ((allUser || anyProjectSwatches) && clipboardHoldsColors())
        menu.addAction(tr(PasteActionText), this, SLOT(handleContextMenuPasteEvent()));
    if (allUser)
        menu.addAction(tr(DeleteActionText), this, SLOT(handleContextMenuDeleteEvent()));
    // Depends on the item clicked, whereas the entries above depend on the selection.
    if (!library()->isColorListIndex(item))
        menu.addAction(tr(CopyActionText), this, SLOT(handleContextMenuCopyEvent()));
    menu.addAction(tr(ExportActionText), this, SLOT(handleExportRequest()));
    // The menu needs screen coordinates; pt is relative to the viewport.
    m_runMenu(menu, QCursor::pos());
}

// The context item may have gone since it was set; its persistent index is then invalid and
// isEditable refuses it.
void VTColorLibraryTreeView::handleContextMenuRenameEvent()
{
    const QModelIndex item = m_contextIndex;
    if (isEditable(item))
        edit(item);
}

void VTColorLibraryTreeView::handleContextMenuCopyEvent()
{
    // The clipboard takes ownership of the data; a null result leaves its contents as they were.
    if (QMimeData *data = library()->mimeData(selectedNames()))
        QGuiApplication::clipboard()->setMimeData(data);
}

void VTColorLibraryTreeView::handleContextMenuPasteEvent()
{
    // As a paste, this may put a colour into the list it came from, which a drop may not.
    insertColors(QGuiApplication::clipboard()->mimeData(), m_contextIndex, true);
}

void VTColorLibraryTreeView::handleContextMenuDeleteEvent()
{
    // Persistent, because each removal shifts the rows below it: with rows 2 and 3 to delete,
    // removing row 2 moves the other up to row 2, and its index follows. The list is complete
    // before the loop starts, since setCurrentIndex replaces the selection.
    QList<QPersistentModelIndex> doomed;
    const QModelIndexList selected = selectedNames();
    for (const QModelIndex &index : selected)
        doomed << QPersistentModelIndex(index);
    library()->setBatchMode(true);
    for (const QPersistentModelIndex &item : std::as_const(doomed)) {
        // An index also turns invalid when the list holding it was removed earlier in this loop.
        if (!item.isValid() || !isUserItem(item) || !isEditable(item))
            continue;
        // The row below takes over, or the one above if there is none: deleting row 4 of rows 0 to
        // 4 makes row 3 current. For an only row next stays invalid and nothing is reported.
        QModelIndex next = item.sibling(item.row() + 1, 0);
        if (!next.isValid())
            next = item.sibling(item.row() - 1, 0);
        m_contextIndex = next;
        // Done before the removal, so the view does not have to choose a new current item itself
        // when the row goes.
        selectionModel()->setCurrentIndex(next, QItemSelectionModel::ClearAndSelect);
        if (next.isValid() && !library()->isColorListIndex(next))
            reportColorOf(next);
        library()->removeRow(item.row(), item.parent());
    }
    library()->setBatchMode(false);
}

// ---- Drops and pastes -------------------------------------------------------------------------

int VTColorLibraryTreeView::insertColors(const QMimeData *data, const QModelIndex &target,
                                         bool isPaste)
{
    if (!data)
        return 0;
    const QList<VTColor> colors = colorsFromMimeData(data);
    const QStringList uids = colorKeysFromMimeData(data);
    const QStringList names = colorNamesFromMimeData(data);
    const QStringList vendorIds = colorVendorIdsFromMimeData(data);
    qDebug() << InsertingColorsLog << colors.size();
    VTColorLibrary *colorLibrary = library();
    colorLibrary->setBatchMode(true);
    // A colour as target stands for the list holding it. An invalid target gives an invalid list,
    // which fails the isUserItem test at the first colour, so nothing is inserted.
    const QModelIndex targetList = colorLibrary->isColorListIndex(target)
            ? target.siblingAtColumn(0)
            : target.parent().siblingAtColumn(0);
    const QString targetName = nameOf(targetList);
    int inserted = 0;
    for (int i = 0; i < colors.size(); ++i) {
        // Keys and vendor ids are used only when there is one per colour, as they cannot be
        // matched by position otherwise. Names are used as far as they go: with three colours and
        // two names, the third gets the default name.
        const QString uid = VTColorLibrary::uidPartOfKey(
                uids.size() == colors.size() ? uids.at(i) : QString());
        const QString vendorId = vendorIds.size() == colors.size() ? vendorIds.at(i) : QString();
        const QString name = i < names.size()
                ? names.at(i)
                : QLatin1String(ColorLibraryConstants::DefaultColorName);
        const QModelIndex source = colorLibrary->indexOfUid(uid);
        const QString sourceList = source.isValid() ? nameOf(source.parent()) : QString();
        // A drop back onto its own list, or into a list that is not the
        // user's, ends the insertion.
        if ((!isPaste && targetName == sourceList) || !isUserItem(targetList))
            break;
        // Holds back this view's own signals only. Those of the library still arrive, so
        // handleAddedColorToList goes on opening the list.
        blockSignals(true);
        // A colour the library already knows is copied by its uid; one without a key, or with an
        // unknown one, is added from its value, name and vendor id.
        if (!uid.isEmpty() && colorLibrary->containsUid(uid))
            colorLibrary->copyColorToList(uid, targetName);
        else
            colorLibrary->addColor(colors.at(i), name, QString(), targetName, QString(), vendorId);
        ++inserted;
    }
    // Fits at once and thereby cancels the fit that handleAddedColorToList may have queued.
    if (inserted > 0)
        fitColumn();
    // A break in the loop leads here too, so neither batch mode nor the blocked signals outlast
    // the call.
    colorLibrary->setBatchMode(false);
    blockSignals(false);
    viewport()->update();
    return inserted;
}

// Only guides the pointer during a drag. The decision falls in insertColors, which tests the list
// rather than the item.
bool VTColorLibraryTreeView::mayDropOn(const QModelIndex &index) const
{
    return isEditable(index) || isUserItem(index);
}

void VTColorLibraryTreeView::dragEnterEvent(QDragEnterEvent *event)
{
    // Only the data is checked on entry; the item under the pointer is checked on each move.
    if (holdsColors(event->mimeData())) {
        event->acceptProposedAction();
        viewport()->update();
    } else {
        event->ignore();
    }
}

void VTColorLibraryTreeView::dragMoveEvent(QDragMoveEvent *event)
{
    const QModelIndex item = indexAt(event->position().toPoint()).siblingAtColumn(0);
    if (mayDropOn(item) && holdsColors(event->mimeData())) {
        event->acceptProposedAction();
        viewport()->update();
    } else {
        event->ignore();
    }
}

void VTColorLibraryTreeView::dropEvent(QDropEvent *event)
{
    const QModelIndex item = indexAt(event->position().toPoint()).siblingAtColumn(0);
    // If the first colour comes from this same list, the count stays 0 and the drop is ignored.
    if (insertColors(event->mimeData(), item, false) > 0)
        event->acceptProposedAction();
    else
        event->ignore();
}

// ---- Export ---------------------------------------------------------------------------------

void VTColorLibraryTreeView::handleExportRequest()
{
    QModelIndexList selected = selectedNames();
    // A single selected list lends its name to the file; otherwise the suggested path ends at the
    // slash and the user types the name.
    const QString suggested = selected.size() == 1 && library()->isColorListIndex(selected.first())
            ? nameOf(selected.first())
            : QString();
    // Lists stand for their colours.
    QModelIndexList colors;
    QModelIndexList lists;
    for (const QModelIndex &index : std::as_const(selected))
        (library()->isColorListIndex(index) ? lists : colors) << index;
    for (const QModelIndex &list : std::as_const(lists)) {
        for (int row = 0; row < library()->rowCount(list); ++row) {
            const QModelIndex color = library()->index(row, 0, list);
            // A colour selected both by itself and through its list is exported once.
            if (!colors.contains(color))
                colors << color;
        }
    }
    const QString path = m_chooseSaveFile(this, tr(ExportCaption),
                                          exportDirectory() + QLatin1Char('/') + suggested,
                                          tr(ColorFilesFilter));
    // No path means no export, and the stored folder stays as it was.
    if (path.isEmpty())
        return;
    const QFileInfo file(path);
    // Stored before writing, so the next dialog starts in this folder even if the export fails.
    QSettings().setValue(QLatin1String(ExportDirKey), file.absolutePath());
    writeExport(path, colors);
}

bool VTColorLibraryTreeView::writeExport(const QString &path, const QModelIndexList &colors)
{
    // The list name in the document comes from the chosen file, not from the lists selected.
    const QDomDocument document =
            library()->exportColorsDocument(colors, VTColorLibrary::listNameOfFile(path));
    const QString text = document.toString(ColorLibraryConstants::DocumentIndent);
    // Written aside and renamed into place: a failed export never leaves a
    // half-written file, nor spoils one that was there.
    QSaveFile file(path);
    bool written = file.open(QIODevice::WriteOnly | QIODevice::Text);
    if (written) {
        QTextStream stream(&file);
        stream << text;
        // The stream buffers its text, so it has to be flushed before its status means anything
        // and before commit closes the file.
        stream.flush();
        // commit is reached only if the stream took all the text; without it, QSaveFile discards
        // the temporary file and leaves the target untouched.
        written = stream.status() == QTextStream::Ok && file.commit();
    }
    if (written)
        qDebug() << ExportedLog << path << colors.size();
    if (!written) {
        const QString reason = file.errorString();
        qWarning() << ExportFailedLog << path << reason;
        emit signalSetStatusMessage(tr(ExportFailedMessage).arg(path, reason),
                                    StatusMessageError);
    }
    return written;
}

} // namespace VTColorPickerLib

// ---- Delegate ---------------------------------------------------------------------------------

VTColorLibraryTreeViewDelegate::VTColorLibraryTreeViewDelegate(QTreeView *view, QObject *parent)
    : QStyledItemDelegate(parent), m_view(view)
{
}

void VTColorLibraryTreeViewDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option,
                                           const QModelIndex &index) const
{
    using namespace LegacyPickerConstants;
    VTColorLibrary *library = VTColorLibrary::instance();
    // Only the first column of a list row is drawn as a button; it spans the row, as refreshRows
    // sets it.
    if (index.column() != 0 || !library->isColorListIndex(index)) {
        QStyledItemDelegate::paint(painter, option, index);
        return;
    }
    painter->save();
    QStyle *style = m_view->style();
    QStyleOptionButton button;
    button.rect = option.rect;
    button.palette = option.palette;
    // Without the focus flag the style draws no focus mark on the button; selection is shown by
    // the pressed look set below.
    button.state = option.state & ~QStyle::State_HasFocus;
    if (option.state.testFlag(QStyle::State_Selected))
        button.state |= QStyle::State_On;
    style->drawControl(QStyle::CE_PushButton, &button, painter, m_view);

    // An empty list has nothing to open and gets no indicator.
    if (library->rowCount(index) > 0) {
        QStyleOption branch;
        branch.rect = QRect(option.rect.left() + BranchIndicatorLeft,
                            option.rect.center().y() - BranchIndicatorSide / 2,
                            BranchIndicatorSide, BranchIndicatorSide);
        branch.palette = option.palette;
        branch.state = QStyle::State_Children | QStyle::State_Item;
        if (m_view->isExpanded(index))
            branch.state |= QStyle::State_Open;
        style->drawPrimitive(QStyle::PE_IndicatorBranch, &branch, painter, m_view);
    }

    // Icon and name share this rectangle: the icon sits at its left edge, the name is centred
    // across all of it.
    const QRect text(option.rect.left() + ListTextLeft, option.rect.top(),
                     option.rect.width() - ListTextNarrower, option.rect.height());
    if (library->isSavedList(index)) {
        const QPixmap icon(QString::fromLatin1(UserListImage));
        style->drawItemPixmap(painter, text, Qt::AlignLeft | Qt::AlignVCenter, icon);
    }
    // Shortened in the middle, so names that differ only at the end can still be told apart.
    const QString name = option.fontMetrics.elidedText(index.data(Qt::DisplayRole).toString(),
                                                       Qt::ElideMiddle, text.width());
    style->drawItemText(painter, text, Qt::AlignCenter, option.palette, m_view->isEnabled(), name,
                        QPalette::ButtonText);
    painter->restore();
}

// resizeColumnToContents measures rows through this, so the growth is part of each column fit.
QSize VTColorLibraryTreeViewDelegate::sizeHint(const QStyleOptionViewItem &option,
                                               const QModelIndex &index) const
{
    using LegacyPickerConstants::DelegateSizeGrowth;
    return QStyledItemDelegate::sizeHint(option, index)
            + QSize(DelegateSizeGrowth, DelegateSizeGrowth);
}

QWidget *VTColorLibraryTreeViewDelegate::createEditor(QWidget *parent,
                                                      const QStyleOptionViewItem &option,
                                                      const QModelIndex &index) const
{
    QWidget *editor = QStyledItemDelegate::createEditor(parent, option, index);
    if (!editor)
        return nullptr;
    // The parent is the view's viewport, so the editor gets the full visible width rather than
    // that of its cell.
    editor->setFixedWidth(parent->width());
    // Matches the centred names that paint draws for lists; items without children keep the
    // default alignment.
    if (auto *line = qobject_cast<QLineEdit *>(editor);
        line && index.model()->hasChildren(index))
        line->setAlignment(Qt::AlignCenter);
    return editor;
}
