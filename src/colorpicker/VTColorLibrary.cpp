/*
 * Keeps colour lists as a tree of root, lists and colours, offers it as a Qt item model, and loads
 * and saves it as XML. A file passes through parseFile() and an LW3ProjectHelper reader, whose
 * signals create the lists and insert the colours here. Changes to a saved list end in
 * requestSave(), which writes at once or, in batch mode, leaves one pending save. Nothing is
 * written until loadLibraryFile() has run with an empty path, which stands for the user file.
 */
#include "colorpicker/VTColorLibrary.h"

#include "colorpicker/ColorLibraryConstants.h"
#include "colorpicker/ColorMimeData.h"
#include "colorpicker/LW3ProjectHelper.h"
#include "colorpicker/PerUserFolder.h"
#include "model/StorableText.h"
#include "model/XmlLimits.h"
#include "model/XmlText.h"
#include "show/WaitCursor.h"

#include <QCoreApplication>
#include <QDebug>
#include <QDir>
#include <QDomElement>
#include <QFile>
#include <QFileInfo>
#include <QMimeData>
#include <QSaveFile>
#include <QXmlStreamWriter>

#include <utility>

using namespace ColorLibraryConstants;

namespace {

// Made by the first instance() call and deleted by destroyInstance(), which also clears it, so a
// later instance() call builds a new library.
VTColorLibrary *s_instance = nullptr;

QString latin(const char *text)
{
    return QString::fromLatin1(text);
}

// False means the file could not be opened, is too large, nests too deeply or is not well-formed.
// The document is then empty, so a caller may still pass it on to the reader.
bool parseFile(const QString &path, QDomDocument &document, bool log)
{
    QFile file(path);
    if (log)
        qDebug() << FilePathLog << path;
    const bool opened = file.open(QIODevice::ReadOnly);
    if (log)
        qDebug() << OpenedLog << opened;
    document = QDomDocument();
    // The size is checked before readAll(), so an oversized file is not brought into memory.
    if (!opened || file.size() > XmlLimits::MaxFileBytes)
        return false;
    const QByteArray bytes = file.readAll();
    // The document reader's time grows faster than the nesting depth, and
    // no library nests more than a few levels: such a file is unreadable.
    XmlLimits::Excess excess;
    if (XmlLimits::nestsTooDeep(bytes, XmlLimits::MaxDepth, &excess)) {
        qWarning() << NestedTooDeepLog << path << excess.line << excess.column;
        return false;
    }
    if (document.setContent(bytes, true))
        return true;
    // Drops whatever a failed parse may have left, so that the caller gets an empty document.
    document = QDomDocument();
    return false;
}

} // namespace

// --- Construction and destruction ------------------------------------------------

VTColorLibrary::VTColorLibrary()
    : m_root(new VTColorLibraryItem)
    , m_fallbackColor(Qt::magenta)
{
    // The root gets the address of the member, so the member has to outlive the root. It does,
    // because the destructor's body deletes the root before the members go.
    m_root->setIconProvider(&m_iconProvider);
    findOrCreateList(latin(ExplicitColorsList), true);
    const QModelIndex swatches = findOrCreateList(latin(ProjectSwatchesList), false);
    // Although this is a user list, flags() leaves it without the editable flag because of its
    // name. isSavedList() is therefore false for it, and it is not written to the user file.
    setData(swatches, true, VTColorLibraryItem::IsUserListRole);
}

VTColorLibrary *VTColorLibrary::instance()
{
    if (!s_instance)
        s_instance = new VTColorLibrary;
    return s_instance;
}

void VTColorLibrary::destroyInstance()
{
    delete s_instance;
    s_instance = nullptr;
}

VTColorLibrary::~VTColorLibrary()
{
    // Keeps setData(), removeRows() and renameAt() from asking for a save if a listener calls them
    // while the tree is being taken down.
    m_destroying = true;
    if (m_root->childCount() > 0) {
        const QModelIndex root = getRootIndex();
        beginRemoveRows(root, 0, m_root->childCount() - 1);
        // The lists are only detached between the begin and end calls and are deleted afterwards,
        // when views have already dropped their indexes to them.
        const QList<VTColorLibraryItem *> lists = m_root->takeAllChildren();
        endRemoveRows();
        qDeleteAll(lists);
        emit dataChanged(root, root);
    }
    // The root goes inside a model reset. From then on getRootIndex() is invalid, so views that
    // ask again find an empty model.
    beginResetModel();
    delete m_root;
    m_root = nullptr;
    endResetModel();
}

// --- Item model -------------------------------------------------------------------

VTColorLibraryItem *VTColorLibrary::itemOf(const QModelIndex &index) const
{
    // An index carries its item as the internal pointer. An invalid index gives null and does not
    // stand for the root.
    return index.isValid() ? static_cast<VTColorLibraryItem *>(index.internalPointer()) : nullptr;
}

QModelIndex VTColorLibrary::index(int row, int column, const QModelIndex &parent) const
{
    const VTColorLibraryItem *parentItem = itemOf(parent);
    // An invalid parent has no rows here. The lists are the children of getRootIndex().
    if (!parentItem || column < 0)
        return {};
    VTColorLibraryItem *child = parentItem->childAt(row);
    return child ? createIndex(row, column, child) : QModelIndex();
}

QModelIndex VTColorLibrary::getRootIndex() const
{
    // The root has a valid index of its own, so a view must be given this index as its root index
    // to show the lists.
    return m_root ? createIndex(0, 0, m_root) : QModelIndex();
}

QModelIndex VTColorLibrary::indexOfItem(VTColorLibraryItem *item, int column) const
{
    if (!item)
        return {};
    if (item == m_root)
        return getRootIndex();
    const VTColorLibraryItem *parentItem = item->parentItem();
    // An item without a parent, or one its parent does not know, gets row -1 and so an invalid
    // index.
    const int row = parentItem ? parentItem->rowOf(item) : -1;
    return row >= 0 ? createIndex(row, column, item) : QModelIndex();
}

QModelIndex VTColorLibrary::parent(const QModelIndex &index) const
{
    const VTColorLibraryItem *item = itemOf(index);
    // The parent of a list is the root's valid index; only the root itself, or an invalid index,
    // has no parent.
    if (!item || item == m_root)
        return {};
    return indexOfItem(item->parentItem());
}

int VTColorLibrary::rowCount(const QModelIndex &parent) const
{
    const VTColorLibraryItem *item = itemOf(parent);
    return item ? item->childCount() : 0;
}

int VTColorLibrary::columnCount(const QModelIndex &parent) const
{
    const VTColorLibraryItem *item = itemOf(parent);
    return item ? item->columnCount() : 0;
}

bool VTColorLibrary::hasChildren(const QModelIndex &parent) const
{
    return rowCount(parent) != 0;
}

QVariant VTColorLibrary::data(const QModelIndex &index, int role) const
{
    const VTColorLibraryItem *item = itemOf(index);
    return item ? item->data(role, index.column()) : QVariant();
}

bool VTColorLibrary::setData(const QModelIndex &index, const QVariant &value, int role)
{
    VTColorLibraryItem *item = itemOf(index);
    if (!item)
        return false;
    if (role == Qt::DisplayRole || role == Qt::EditRole || role == Qt::ToolTipRole) {
        // Every role that names the item: a name that stores as nothing, or
        // one any sibling (or the item itself) has, is refused.
        const QString name = value.toString();
        if (!VTColorLibraryItem::isStorableName(name))
            return false;
        const VTColorLibraryItem *parentItem = item->parentItem();
        if (parentItem && parentItem->hasChildNamed(name))
            return false;
    }
    const bool result = item->setData(value, role, index.column());
    emit dataChanged(index, index);
    // The index may be a list or a colour inside one, so both are tested. Before the user file is
    // loaded there is nothing to save to, and no request is made.
    if (!m_destroying && m_userFileLoaded
        && (isSavedList(index) || isSavedList(parent(index))))
        requestSave();
    return result;
}

QVariant VTColorLibrary::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (role != Qt::DisplayRole || orientation != Qt::Horizontal)
        return {};
    return section == 0 ? tr(SwatchesHeader) : tr(ColorIdHeader);
}

Qt::ItemFlags VTColorLibrary::flags(const QModelIndex &index) const
{
    const VTColorLibraryItem *item = itemOf(index);
    if (!item)
        return Qt::ItemIsEnabled;
    Qt::ItemFlags result = Qt::ItemIsSelectable | Qt::ItemIsEnabled | Qt::ItemIsDropEnabled;
    // Colours can be dragged, and so can an empty list, since the test is only for children.
    if (item->childCount() == 0)
        result |= Qt::ItemIsDragEnabled;
    // The editable flag also decides what is stored: isSavedList() tests it, so changing this
    // condition changes which lists go into the user file. It is given for column 0 only.
    if (index.column() == 0 && item->isUserList()
        && item->name() != QLatin1String(ProjectSwatchesList))
        result |= Qt::ItemIsEditable;
    return result;
}

QStringList VTColorLibrary::mimeTypes() const
{
    return m_root ? m_root->mimeTypes() : QStringList();
}

QMimeData *VTColorLibrary::mimeData(const QModelIndexList &indexes) const
{
    // Four parallel lists, one entry per item in each, so entries at the same position describe
    // the same colour.
    QString keys, names, presets, ids;
    bool any = false;
    for (const QModelIndex &index : indexes) {
        const VTColorLibraryItem *item = itemOf(index);
        if (!item)
            continue;
        any = true;
        const bool separator = index != indexes.last();
        // The key is the uid followed directly by the colour's text. uidPartOfKey() and
        // valuePartOfKey() take such a key apart again.
        appendColorMimeEntry(keys, item->uid() + item->color().name(), separator);
        appendColorMimeEntry(names, item->name(), separator);
        appendColorMimeEntry(presets, item->originatingPreset(), separator);
        appendColorMimeEntry(ids, item->colorId(), separator);
    }
    // With no data Qt starts no drag.
    if (!any)
        return nullptr;
    auto *data = new QMimeData;
    const auto set = [data](const char *format, const QString &payload) {
        // A format without any text is left out, so a receiver can test for its presence.
        if (!payload.isEmpty())
            data->setData(latin(format), payload.toUtf8());
    };
    set(ColorKeyMime, keys);
    set(ColorNameMime, names);
    set(OriginatingPresetMime, presets);
    set(VendorIdMime, ids);
    return data;
}

bool VTColorLibrary::insertRows(int row, int count, const QModelIndex &parent)
{
    VTColorLibraryItem *item = itemOf(parent);
    // A row equal to the child count is allowed and appends. The parent must be a valid index,
    // getRootIndex() for a new list.
    if (!item || count <= 0 || row < 0 || row > item->childCount())
        return false;
    beginInsertRows(parent, row, row + count - 1);
    item->insertChildren(row, count);
    endInsertRows();
    // No save is requested here: the new rows have no content yet, and the setData() calls that
    // fill them ask for it.
    emit dataChanged(parent, parent);
    return true;
}

bool VTColorLibrary::removeRows(int row, int count, const QModelIndex &parent)
{
    VTColorLibraryItem *item = itemOf(parent);
    if (!item || item->childCount() == 0 || count <= 0 || row < 0 || row >= item->childCount())
        return false;
    // Worked out before the removal, because afterwards the index at this row is another item or
    // none. The second test covers the removal of a list itself, where the parent is the root.
    const bool saveAfter =
        !m_destroying && (isSavedList(parent) || isSavedList(index(row, 0, parent)));
    // A count that runs past the end is cut: with 5 children, row 3 and count 10 remove rows 3 and
    // 4.
    const int last = std::min(row + count, item->childCount()) - 1;
    beginRemoveRows(parent, row, last);
    item->removeChildren(row, last - row + 1);
    endRemoveRows();
    emit dataChanged(parent, parent);
    if (saveAfter)
        requestSave();
    return true;
}

// --- Flags and icons ------------------------------------------------------------------

void VTColorLibrary::setIconProvider(ColorIconProvider provider)
{
    m_iconProvider = std::move(provider);
}

QPixmap VTColorLibrary::iconFor(const VTColor &color) const
{
    return m_iconProvider ? m_iconProvider(color) : QPixmap();
}

void VTColorLibrary::setBatchMode(bool on)
{
    m_batchMode = on;
    // Runs for both settings, so a save left pending is written before a new batch begins as well
    // as when one ends.
    performPendingSave();
}

void VTColorLibrary::requestSave()
{
    // In batch mode any number of requests collapse into one flag and later into one write of the
    // whole file.
    if (m_batchMode)
        m_savePending = true;
    else
        saveUserFile();
}

void VTColorLibrary::performPendingSave()
{
    if (!m_savePending)
        return;
    // Cleared before writing, so a failed save is not repeated until something asks for one again.
    m_savePending = false;
    saveUserFile();
}

bool VTColorLibrary::deferSaves()
{
    // Returns the former mode, which the caller must hand back to resumeSaves(). That lets these
    // pairs nest.
    return std::exchange(m_batchMode, true);
}

void VTColorLibrary::resumeSaves(bool wasBatchMode)
{
    m_batchMode = wasBatchMode;
    // Only the outermost pair writes. When addColorKeeping() runs inside loadPresetsFrom(), it
    // gets true here and leaves the save pending for the outer call.
    if (!wasBatchMode)
        performPendingSave();
}

// --- Lists and colours ------------------------------------------------------------------

QModelIndex VTColorLibrary::findOrCreateList(const QString &name, bool hidden)
{
    if (!VTColorLibraryItem::isStorableName(name))
        return {};
    // Looking first keeps list names unique. For a name already present, setData() below would
    // refuse and leave a new row unnamed.
    const QModelIndex found = indexOfList(name);
    if (found.isValid())
        return found;
    const QModelIndex root = getRootIndex();
    const int row = rowCount(root);
    insertRows(row, 1, root);
    const QModelIndex list = index(row, 0, root);
    setData(list, name, Qt::EditRole);
    if (hidden)
        setData(list, false, VTColorLibraryItem::VisibleRole);
    emit dataChanged(list, list);
    return list;
}

QString VTColorLibrary::uniqueListName(const QString &name) const
{
    return m_root->uniqueChildName(name);
}

bool VTColorLibrary::createColorList(const QString &colorListName, bool isUserList)
{
    // Refused before it is made unique, which would turn it into " 2".
    if (!VTColorLibraryItem::isStorableName(colorListName))
        return false;
    // The unique name matches no existing list, so this adds a new list instead of returning the
    // one already there.
    const QModelIndex list = findOrCreateList(uniqueListName(colorListName), false);
    itemOf(list)->setUserList(isUserList);
    // The flag was set directly on the item and not through setData(), so the save has to be
    // requested here.
    if (isUserList && m_userFileLoaded)
        requestSave();
    return true;
}

QString VTColorLibrary::insertColorIntoList(const VTColor &color, const QString &uid,
                                            const QString &listName,
                                            const QString &originatingPreset,
                                            const QString &colorId)
{
    return insertColor(color, uid, listName, originatingPreset, colorId, QPixmap());
}

QString VTColorLibrary::insertColor(const VTColor &color, const QString &uid, const QString &listName,
                                    const QString &originatingPreset, const QString &colorId,
                                    const QPixmap &icon, const QString &unreadValue)
{
    // A missing list is created on the way. Only a name that cannot be stored leaves no list, and
    // the empty result tells the caller so.
    const QModelIndex list = findOrCreateList(listName, false);
    VTColorLibraryItem *listItem = itemOf(list);
    if (!listItem)
        return {};
    const int row = listItem->childCount();
    beginInsertRows(list, row, row);
    const QString newUid = listItem->insertNewColor(color, uid, originatingPreset, colorId, icon);
    // Attached before endInsertRows(), so views first see the row with its unread text in place.
    if (!unreadValue.isEmpty())
        listItem->childAt(row)->keepUnreadValue(unreadValue);
    endInsertRows();
    if (isSavedList(list))
        requestSave();
    emit dataChanged(list, list);
    // Listeners run before the caller gets to nameNewColor(), so at this point the colour still
    // has its provisional name.
    emit addedColorToList(list);
    return newUid;
}

void VTColorLibrary::nameNewColor(const QModelIndex &listIndex, const QString &name)
{
    // The colour just inserted is the list's last row; it is renamed in
    // place, so a uid that another list also holds cannot misdirect it.
    VTColorLibraryItem *listItem = itemOf(listIndex);
    // An empty name is no error: the colour keeps the provisional name it got on insertion.
    if (!listItem || listItem->childCount() == 0 || name.isEmpty())
        return;
    const QModelIndex colorIndex = index(listItem->childCount() - 1, 0, listIndex);
    // Its own provisional name does not count as taken: a colour named
    // "Color" keeps that name.
    renameAt(colorIndex, listItem->uniqueNameFor(itemOf(colorIndex), name), true);
}

void VTColorLibrary::addColor(const VTColor &color, const QString &name, const QString &uid,
                              const QString &listName, const QString &originatingPreset,
                              const QString &colorId)
{
    addColorKeeping(color, QString(), name, uid, listName, originatingPreset, colorId);
}

void VTColorLibrary::addColorKeeping(const VTColor &color, const QString &unreadValue, const QString &name,
                                     const QString &uid, const QString &listName,
                                     const QString &originatingPreset, const QString &colorId)
{
    // Inserting, renaming and restoring the other fields would each write the file; deferred, they
    // cost one write at most.
    const bool wasBatchMode = deferSaves();
    if (!insertColor(color, uid, listName, originatingPreset, colorId, QPixmap(), unreadValue).isEmpty())
        nameNewColor(indexOfList(listName), name);
    resumeSaves(wasBatchMode);
}

QString VTColorLibrary::copyColorToList(const QString &uid, const QString &listName)
{
    // Read before the copy exists, so it names the source's own list and colour; the copy stores
    // it as its originating preset.
    const QString preset = qualifiedNameForKey(uid);
    const QModelIndex source = indexOfUid(uid);
    if (!source.isValid())
        return {};
    const VTColorLibraryItem *sourceItem = itemOf(source);
    const QString name = sourceItem->name();
    const bool wasBatchMode = deferSaves();
    // An empty uid is passed so that the copy gets one of its own instead of sharing the source's.
    const QString newUid =
        insertColor(sourceItem->color(), QString(), listName, preset, sourceItem->colorId(), sourceItem->icon());
    if (!newUid.isEmpty())
        nameNewColor(indexOfList(listName), name);
    resumeSaves(wasBatchMode);
    return newUid;
}

void VTColorLibrary::renameAt(const QModelIndex &index, const QString &name, bool retainMeta)
{
    const bool saveAfter = !m_destroying && isSavedList(parent(index)) && m_userFileLoaded;
    if (VTColorLibraryItem *item = itemOf(index)) {
        // Taken before the rename, so that with retainMeta both can be put back whatever the
        // rename does to them.
        const QString preset = item->originatingPreset();
        const QString colorId = item->colorId();
        setData(index, name, Qt::EditRole);
        if (retainMeta) {
            setData(index, preset, VTColorLibraryItem::OriginatingPresetRole);
            setData(index, colorId, VTColorLibraryItem::ColorIdRole);
        }
        emit dataChanged(index, index);
    }
    if (saveAfter)
        requestSave();
}

QString VTColorLibrary::renameColor(const QString &uid, const QString &name, bool retainMeta)
{
    const QModelIndex index = indexOfUid(uid);
    const bool wasBatchMode = deferSaves();
    renameAt(index, name, retainMeta);
    // Also reached when the uid is unknown; renameAt() then does nothing, and the former batch
    // mode still has to be restored.
    resumeSaves(wasBatchMode);
    return index.isValid() ? name : QString();
}

// --- Keys ----------------------------------------------------------------------------------

QString VTColorLibrary::uidPartOfKey(const QString &key)
{
    const qsizetype brace = key.indexOf(QLatin1Char(UidClosingBrace));
    // The uid includes its closing brace: the key "{a}red" gives "{a}", and "red" gives an empty
    // text.
    return brace < 0 ? QString() : key.left(brace + 1);
}

QString VTColorLibrary::valuePartOfKey(const QString &key)
{
    const qsizetype brace = key.indexOf(QLatin1Char(UidClosingBrace));
    // The counterpart of uidPartOfKey(): "{a}red" gives "red". A key without a brace is a value as
    // a whole and comes back unchanged.
    return brace > 0 ? key.mid(brace + 1) : key;
}

VTColor VTColorLibrary::colorForKey(const QString &key)
{
    const QString uid = uidPartOfKey(key);
    const QString value = valuePartOfKey(key);
    // A key with a uid follows the library, so a colour edited there wins over the value in the
    // key. If the uid is gone the value is used, and if that is empty too, the fallback colour.
    if (!uid.isEmpty() || value.isEmpty()) {
        if (!uid.isEmpty()) {
            for (int row = 0; row < m_root->childCount(); ++row) {
                if (const VTColorLibraryItem *child = m_root->childAt(row)->childByKey(uid))
                    return child->color();
            }
        }
        return value.isEmpty() ? m_fallbackColor : VTColor(value);
    }
    // A key that is only a value is looked up in the hidden explicit list. The call creates that
    // list again if it has been removed.
    const QModelIndex explicitList = findOrCreateList(latin(ExplicitColorsList), true);
    VTColorLibraryItem *explicitItem = itemOf(explicitList);
    if (const VTColorLibraryItem *child = explicitItem->childByKey(value))
        return child->color();
    const VTColor color(value);
    // Announced like every other row, so views and proxies stay consistent;
    // no save: explicit colours are never written.
    const int row = explicitItem->childCount();
    beginInsertRows(explicitList, row, row);
    // Stored under its value text, so the next call with the same key finds this entry and adds no
    // second one.
    explicitItem->addExplicitColor(color, value);
    endInsertRows();
    return color;
}

QString VTColorLibrary::displayNameForKey(const QString &key, int fallbackMode) const
{
    QString result;
    // A name found through the uid comes first, then the value key of a matching colour. The
    // fallback is used only when both leave the result empty.
    const QModelIndex colorIndex = indexOfUid(uidPartOfKey(key));
    if (colorIndex.isValid()) {
        result = itemOf(colorIndex)->name();
    } else {
        const QModelIndex valueIndex = indexOfValueKey(valuePartOfKey(key));
        if (valueIndex.isValid())
            result = itemOf(valueIndex)->valueKey();
    }
    if (!result.isEmpty())
        return result;
    // Mode 1 returns the key itself and mode 2 a text made from its value. Any other mode gives an
    // empty text, which tells the caller that no name was found.
    if (fallbackMode == 1)
        return key;
    if (fallbackMode == 2) {
        const VTColor color(valuePartOfKey(key));
        return color.spec == VTColor::Nchannel ? color.channelString() : color.rgbName8();
    }
    return {};
}

QString VTColorLibrary::qualifiedNameForKey(const QString &uid) const
{
    const QString name = displayNameForKey(uid, 1);
    if (name.isEmpty())
        return {};
    const QModelIndex list = parent(indexOfUid(uid));
    // A colour "Cherry" in the list "Reds" gives "Reds/Cherry".
    return data(list, Qt::EditRole).toString() + QLatin1Char('/') + name;
}

QModelIndex VTColorLibrary::indexOfList(const QString &name) const
{
    // Lists are named as their names are stored.
    return indexOfItem(m_root->firstListNamed(StorableText::cleaned(name)));
}

QModelIndex VTColorLibrary::findChild(int role, const QString &text) const
{
    // Uids are looked up through the root without walking the lists here. An empty uid takes the
    // scan below and matches the first colour that has none.
    if (role == VTColorLibraryItem::UidRole && !text.isEmpty()) {
        VTColorLibraryItem *color = m_root->firstColorWithUid(text);
        return color ? createIndex(color->parentItem()->rowOf(color), 0, color) : QModelIndex();
    }
    // Goes through the lists in order and each list from its first row, so of several equal
    // entries the first one wins.
    for (int listRow = 0; listRow < m_root->childCount(); ++listRow) {
        VTColorLibraryItem *list = m_root->childAt(listRow);
        for (int row = 0; row < list->childCount(); ++row) {
            VTColorLibraryItem *child = list->childAt(row);
            const QString &field =
                role == VTColorLibraryItem::UidRole ? child->uid() : child->valueKey();
            if (field == text)
                return createIndex(row, 0, child);
        }
    }
    return {};
}

QModelIndex VTColorLibrary::indexOfUid(const QString &uid) const
{
    return findChild(VTColorLibraryItem::UidRole, uid);
}

QModelIndex VTColorLibrary::indexOfValueKey(const QString &valueKey) const
{
    return findChild(VTColorLibraryItem::ValueKeyRole, valueKey);
}

bool VTColorLibrary::isColorListIndex(const QModelIndex &index) const
{
    return index.isValid() && parent(index) == getRootIndex();
}

bool VTColorLibrary::isSavedList(const QModelIndex &index) const
{
    // The index must be in column 0, because flags() gives the editable flag only there. Colours
    // fail the first test, as their parent is a list and not the root.
    return isColorListIndex(index) && flags(index).testFlag(Qt::ItemIsEditable);
}

void VTColorLibrary::handleInsertColor(const QString &uid, const QString &name,
                                       const QString &valueString,
                                       const QString &originatingPreset, const QString &listId,
                                       const QString &vendorID)
{
    // White space around the text is the writer's layout. The empty text is
    // this library's own for no colour, and a missing value reads as the
    // same; any other text that gives no colour is told, and kept.
    const QString text = XmlText::token(valueString);
    const VTColor color(text);
    QString unread;
    if (color.spec == VTColor::Invalid && !text.isEmpty() && valueString != latin(EmptyAttribute)) {
        // Counted in the scope that readLibraries() holds open while the reader runs, and reported
        // there once for the whole file.
        XmlText::noteUnreadable();
        unread = valueString;
    }
    addColorKeeping(color, unread, name, uid, listId, originatingPreset, vendorID);
}

void VTColorLibrary::onColorLibraryListChanged(const QString &listId)
{
    emit changed(listId);
}

// --- Files --------------------------------------------------------------------------------

QString VTColorLibrary::userDataFolder()
{
    // Looked up once and kept for the rest of the run.
    static const QString base = perUserApplicationDataFolder();
    return base + QLatin1Char('/') + latin(UserDataFolderName);
}

QString VTColorLibrary::userFilePath()
{
    return userDataFolder() + QLatin1Char('/') + latin(UserFileName);
}

QString VTColorLibrary::presetsFolder()
{
    return QCoreApplication::applicationDirPath() + QLatin1Char('/') + latin(PresetsFolderName);
}

void VTColorLibrary::connectReader(LW3ProjectHelper *reader)
{
    // Reader and library live in the same thread, so these connections are direct calls: the lists
    // and colours are in the model when readColorLibraries() returns.
    connect(reader, &LW3ProjectHelper::insertList, this, &VTColorLibrary::createColorList);
    connect(reader, &LW3ProjectHelper::insertColor, this, &VTColorLibrary::handleInsertColor);
}

bool VTColorLibrary::keepAside(const QString &path)
{
    const QString first = path + latin(KeptAsideSuffix);
    QString target = first;
    // Earlier kept files are not overwritten: the first takes the plain suffix, the next one the
    // suffix with 2, then 3, and so on.
    for (int n = FirstUniqueNumber; QFileInfo::exists(target); ++n)
        target = first + QString::number(n);
    // True means the original path is free again. On false the unreadable file is still there, and
    // loadLibraryFile() keeps saving off to protect it.
    if (QFile::rename(path, target)) {
        qWarning() << KeptAsideLog << target;
        return true;
    }
    qWarning() << CannotKeepAsideLog << path;
    return false;
}

void VTColorLibrary::loadLibraryFile(const QString &path)
{
    qDebug() << path;
    const WaitCursor waitCursor;
    // Each colour inserted into a saved list asks for a save. Batch mode gathers these into one
    // write when the load ends.
    setBatchMode(true);
    const bool userFile = path.isEmpty();
    const QString file = userFile ? userFilePath() : path;
    QDomDocument document;
    bool savingAllowed = true;
    // A user file that does not exist yet is the normal first start: saving stays allowed and the
    // library begins empty. Imported files are not moved, even when they cannot be read.
    if (!parseFile(file, document, true) && userFile && QFileInfo::exists(file)) {
        // A user file that cannot be read must never be replaced by the
        // next save: keep it aside and start empty, or keep saving off.
        savingAllowed = keepAside(file);
    }
    auto *reader = new LW3ProjectHelper;
    connectReader(reader);
    // The file's own name names lists of imported files only: a list of the
    // user file without a name (none is written now) is a new group.
    readLibraries(reader, document, file, userFile ? latin(UnnamedListName) : listNameOfFile(file));
    reader->deleteLater();
    // Set before batch mode ends, because saveUserFile() drops the pending save while this is
    // false. Loading any other file leaves the flag as it was.
    if (userFile)
        m_userFileLoaded = savingAllowed;
    setBatchMode(false);
}

void VTColorLibrary::readLibraries(LW3ProjectHelper *reader, const QDomDocument &document, const QString &file,
                                   const QString &unnamedListName)
{
    // Starts from zero for each file, so the warning below counts only this file's values.
    m_unreadable = XmlText::UnreadableValues();
    {
        const XmlText::UnreadableValues::Scope noting(&m_unreadable);
        QString errorText;
        reader->readColorLibraries(document, errorText, unnamedListName);
    }
    if (m_unreadable.count() > 0)
        qWarning().noquote() << QString(latin(UnreadableValuesLog))
                                        .arg(file, QString::number(m_unreadable.count()),
                                             m_unreadable.firstElement(),
                                             QString::number(m_unreadable.firstLine()));
}

QString VTColorLibrary::listNameOfFile(const QString &path)
{
    const QFileInfo file(path);
    // A name of only an extension (".vtcolors") keeps it; a name of only
    // characters a list name cannot hold takes the name of a new list.
    for (const QString &name : {file.completeBaseName(), file.fileName()}) {
        // "Warm reds.vtcolors" gives "Warm reds", and "a.b.vtcolors" gives "a.b", since only the
        // last extension is cut.
        const QString storable = StorableText::cleaned(name);
        if (!storable.isEmpty())
            return storable;
    }
    return latin(UnnamedListName);
}

void VTColorLibrary::loadPresets()
{
    loadPresetsFrom(presetsFolder());
}

void VTColorLibrary::loadPresetsFrom(const QString &folder)
{
    static const QStringList filters {latin(PresetFilePattern)};
    // Unsorted, so the presets appear in whatever order the file system lists them.
    const QFileInfoList files =
        QDir(folder).entryInfoList(filters, QDir::Files, QDir::Unsorted);
    if (files.isEmpty())
        return;
    // Every imported user list asks for a save: written once, at the end.
    const bool wasBatchMode = deferSaves();
    auto *reader = new LW3ProjectHelper;
    connectReader(reader);
    for (const QFileInfo &info : files) {
        QDomDocument document;
        // One unreadable preset is skipped and the rest still load.
        if (!parseFile(info.filePath(), document, false))
            continue;
        readLibraries(reader, document, info.filePath(), listNameOfFile(info.filePath()));
    }
    reader->deleteLater();
    resumeSaves(wasBatchMode);
}

void VTColorLibrary::saveUserFile()
{
    // Until the user file has been read, it may hold lists that are not in memory, and writing now
    // would replace them.
    if (!m_userFileLoaded)
        return;
    const QString folder = userDataFolder();
    // Makes only the last folder of the path. If that fails, opening the file below fails too and
    // is logged.
    if (!QFileInfo::exists(folder))
        QDir().mkdir(folder);
    // Written aside and renamed over the old file, so a failed write never
    // leaves the user's library half written.
    QSaveFile file(userFilePath());
    if (!file.open(QIODevice::WriteOnly | QIODevice::Text)) {
        qWarning() << SaveFailedLog << file.fileName() << file.errorString();
        return;
    }
    // The document goes out as it is made: a document object of a large
    // library in memory first would cost many times the writing.
    QXmlStreamWriter xml(&file);
    xml.setAutoFormatting(true);
    xml.setAutoFormattingIndent(DocumentIndent);
    xml.writeStartElement(latin(LibraryListElement));
    const QModelIndex root = getRootIndex();
    int colors = 0;
    for (int row = 0; row < m_root->childCount(); ++row) {
        // Lists that are not saved, such as the hidden explicit colours and the project swatches,
        // are passed over.
        if (isSavedList(index(row, 0, root)))
            colors += m_root->childAt(row)->writeXml(xml, true);
    }
    xml.writeEndElement();
    file.write("\n");
    // commit() is reached only when the writer saw no error. Without it QSaveFile discards the new
    // text and the old file stays as it was.
    if (!xml.hasError() && file.commit())
        qDebug() << SavedLog << file.fileName() << SavedColorsLog << colors;
    else
        qWarning() << SaveFailedLog << file.fileName() << file.errorString();
}

QDomDocument VTColorLibrary::exportColorsDocument(const QModelIndexList &colorIndexes,
                                                  const QString &name) const
{
    // Five parallel lists: every colour adds one entry to each, so that a position means the same
    // colour in all of them.
    QStringList uids, names, values, presets, colorIds;
    for (const QModelIndex &index : colorIndexes) {
        const VTColorLibraryItem *item = itemOf(index);
        // Indexes without an item and items without a uid are left out of the export.
        if (!item || item->uid().isEmpty())
            continue;
        // Imported again, the colours take new uids.
        uids << QString();
        names << item->name();
        values << item->valueText();
        presets << item->originatingPreset();
        colorIds << item->colorId();
    }
    QDomDocument document;
    QDomElement element =
        LW3ProjectHelper::writeColorLibraryElement(document, uids, names, values, presets, colorIds);
    // A file's name may hold characters the file itself cannot.
    element.setAttribute(latin(NameAttribute), StorableText::cleaned(name));
    element.setAttribute(latin(IsUserLibraryAttribute), 1);
    document.appendChild(element);
    return document;
}
