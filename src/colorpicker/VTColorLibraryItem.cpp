/*
 * Implements one node of a colour tree: the root has lists as children and the lists have colours,
 * and a list can be written out as XML. Each node keeps its children in order with lookup tables
 * by key and by name beside them, while the uid tables for the whole tree sit on the root. Adding,
 * renaming or removing a child has to keep these tables and the cached row numbers in step. When a
 * colour is filled in, its kind goes before its colour and its name before its preset and colour
 * id, since setColor reads the kind and setName clears the other two.
 */
#include "colorpicker/VTColorLibraryItem.h"

#include "colorpicker/ColorLibraryConstants.h"
#include "colorpicker/LW3ProjectHelper.h"
#include "model/StorableText.h"

#include <QDataStream>
#include <QDomElement>
#include <QUuid>
#include <QXmlStreamWriter>

#include <utility>

using namespace ColorLibraryConstants;

// Passing a parent does not yet make the item a row: appendChild or insertChildren puts it into
// m_children. The user-list mark is copied once, so a later change on the parent does not reach
// existing children.
VTColorLibraryItem::VTColorLibraryItem(VTColorLibraryItem *parent)
    : QObject(parent)
    , m_parent(parent)
    , m_isUserList(parent ? parent->m_isUserList : false)
{
}

VTColorLibraryItem::~VTColorLibraryItem()
{
    // Children taken out by removeChildren are still object children and go
    // with this item through QObject.
    qDeleteAll(m_children);
}

QVariant VTColorLibraryItem::data(int role, int column) const
{
    switch (role) {
    case Qt::DisplayRole:
    case Qt::ToolTipRole:
        if (column == 0)
            return m_name;
        if (column == 1)
            return m_colorId;
        return {};
    case Qt::DecorationRole:
        return column == 0 ? QVariant(m_icon) : QVariant();
    case Qt::EditRole:
        return m_name;
    case ColorRole:
        return QVariant::fromValue(m_color);
    case UidRole:
        return m_uid;
    case ValueKeyRole:
        return m_valueKey;
    case AltKeyRole:
        return m_altKey;
    case IsUserListRole:
        return m_isUserList;
    case KindRole:
        return m_kind;
    case VisibleRole:
        return m_visible;
    case OriginatingPresetRole:
        return m_originatingPreset;
    case ColorIdRole:
        return m_colorId;
    default:
        return {};
    }
}

// Writing one of the three key roles also switches the item's kind to match. Writing a name goes
// through setName, which refuses blank text and clears the preset and colour id.
bool VTColorLibraryItem::setData(const QVariant &value, int role, int /*column*/)
{
    switch (role) {
    case Qt::DisplayRole:
    case Qt::EditRole:
    case Qt::ToolTipRole:
        return setName(value.toString());
    case ColorRole:
        setColor(value.value<VTColor>());
        return true;
    case UidRole:
        setUid(value.toString());
        m_kind = ColorKind;
        return true;
    case ValueKeyRole:
        m_valueKey = value.toString();
        m_kind = ExplicitColorKind;
        return true;
    case AltKeyRole:
        m_altKey = value.toString();
        m_kind = AltKeyKind;
        return true;
    case IsUserListRole:
        m_isUserList = value.toBool();
        return true;
    case VisibleRole:
        m_visible = value.toBool() ? 1 : 0;
        return true;
    case OriginatingPresetRole:
        m_originatingPreset = StorableText::cleaned(value.toString());
        return true;
    case ColorIdRole:
        m_colorId = StorableText::cleaned(value.toString());
        return true;
    default:
        return false;
    }
}

QStringList VTColorLibraryItem::mimeTypes() const
{
    if (m_uid.isEmpty() && m_valueKey.isEmpty() && m_altKey.isEmpty())
        return {};
    return {QString::fromLatin1(ColorKeyMime)};
}

bool VTColorLibraryItem::encodeData(const QString &mimeType, QDataStream &stream) const
{
    if (mimeType != QLatin1String(ColorKeyMime))
        return false;
    // A reader must take the two byte arrays in this order, uid first and then the colour text.
    stream << m_uid.toLatin1() << m_color.name().toLatin1();
    return true;
}

void VTColorLibraryItem::appendChild(VTColorLibraryItem *item)
{
    // The row is the size before the append, so the first child gets row 0. The name is indexed as
    // it stands now, even when blank, and a later setName swaps it.
    item->m_isUserList = m_isUserList;
    item->m_row = int(m_children.size());
    m_children.append(item);
    addChildName(item);
}

VTColorLibraryItem *VTColorLibraryItem::childAt(int row) const
{
    return row >= 0 && row < m_children.size() ? m_children.at(row) : nullptr;
}

VTColorLibraryItem *VTColorLibraryItem::childByKey(const QString &key) const
{
    return m_lookup.value(key, nullptr);
}

bool VTColorLibraryItem::hasChildNamed(const QString &name) const
{
    return m_childNames.contains(StorableText::cleaned(name));
}

// Expects a name already cleaned, as names are stored. Only the root fills m_listsByName, so any
// other item gives null. The hash has no row order, hence the search for the lowest row among
// lists of the same name.
VTColorLibraryItem *VTColorLibraryItem::firstListNamed(const QString &storedName) const
{
    VTColorLibraryItem *first = nullptr;
    const auto [begin, end] = m_listsByName.equal_range(storedName);
    for (auto it = begin; it != end; ++it) {
        if (!first || it.value()->m_row < first->m_row)
            first = it.value();
    }
    return first;
}

QString VTColorLibraryItem::uniqueChildName(const QString &name) const
{
    return m_childNames.uniqueName(StorableText::cleaned(name));
}

QString VTColorLibraryItem::uniqueNameFor(const VTColorLibraryItem *child, const QString &name)
{
    // The child's own name is taken out for the moment of the search, otherwise a child keeping
    // its name would clash with itself.
    m_childNames.remove(child->m_name);
    const QString unique = m_childNames.uniqueName(StorableText::cleaned(name));
    m_childNames.add(child->m_name);
    return unique;
}

int VTColorLibraryItem::columnCount() const
{
    return m_kind == ListKind || m_kind == ColorKind ? 2 : 0;
}

QString VTColorLibraryItem::insertNewColor(const VTColor &color, const QString &uid,
                                           const QString &originatingPreset,
                                           const QString &colorId, const QPixmap &icon)
{
    auto *child = new VTColorLibraryItem(this);
    appendChild(child);
    // A given uid that is malformed or already in use is replaced by a fresh one, so callers must
    // go on with the returned uid, not the one they passed.
    child->setUid(keysOneColour(uid) ? uid : QUuid::createUuid().toString(QUuid::WithBraces));
    child->m_kind = ColorKind;
    if (icon.isNull()) {
        child->setColor(color);
    } else {
        // Set directly rather than through setColor, which would make a new icon and replace the
        // one handed in.
        child->m_color = color;
        child->m_icon = icon;
    }
    // The preset and colour id must follow this call, because setName clears both.
    child->setName(m_childNames.uniqueName(QString::fromLatin1(DefaultColorName)));
    child->m_originatingPreset = StorableText::cleaned(originatingPreset);
    child->m_colorId = StorableText::cleaned(colorId);
    registerChild(child, child->m_uid);
    return child->m_uid;
}

// An explicit colour has a value key but no uid, so the XML writers skip it, and it gets no name
// or icon here.
QString VTColorLibraryItem::addExplicitColor(const VTColor &color, const QString &valueKey)
{
    auto *child = new VTColorLibraryItem(this);
    appendChild(child);
    child->m_valueKey = valueKey;
    child->m_kind = ExplicitColorKind;
    child->m_color = color;
    registerChild(child, valueKey);
    return valueKey;
}

bool VTColorLibraryItem::addChildColor(const QString &uid, const VTColor &color)
{
    if (color.spec == VTColor::Invalid)
        return false;
    auto *child = new VTColorLibraryItem(this);
    child->setUid(uid);
    // Set before registerChild, which counts uid uses for this kind alone, and before setColor,
    // which makes an icon only for it.
    child->m_kind = ColorKind;
    appendChild(child);
    registerChild(child, uid);
    child->setColor(color);
    return true;
}

// The closing brace marks where the uid ends inside a longer key, so its first occurrence must be
// the last character: with } as the brace, "{a}" passes (2 == 3 - 1) but "{a}b" fails (2 against
// 3). The empty test is needed because there both sides would be -1. The uid must also be unused
// in the whole tree.
bool VTColorLibraryItem::keysOneColour(const QString &uid) const
{
    return !uid.isEmpty() && uid.indexOf(QLatin1Char(UidClosingBrace)) == uid.size() - 1
           && !rootItem()->m_uidUses.contains(uid);
}

void VTColorLibraryItem::insertChildren(int row, int count)
{
    row = std::clamp(row, 0, childCount());
    for (int i = 0; i < count; ++i) {
        auto *child = new VTColorLibraryItem(this);
        m_children.insert(row, child);
        addChildName(child);
    }
    // Rows from the insertion point on have shifted, so their cached numbers are rewritten once
    // after the loop.
    numberChildrenFrom(row);
}

void VTColorLibraryItem::removeChildren(int row, int count)
{
    if (m_children.isEmpty())
        return;
    // The row stays put because takeAt moves the next child into it. With three children, row 1
    // and count 5, two are removed and the loop ends at the end of the list.
    for (int i = 0; i < count && row >= 0 && row < m_children.size(); ++i) {
        VTColorLibraryItem *child = m_children.takeAt(row);
        // A null key means the child was never registered. Another child registered later under
        // the same key may own the entry, so it is erased only if it still points to this child.
        if (!child->m_lookupKey.isNull()) {
            const auto it = m_lookup.constFind(child->m_lookupKey);
            if (it != m_lookup.cend() && it.value() == child)
                m_lookup.erase(it);
        }
        removeChildName(child, child->m_name);
        forgetUids(child);
        // Cut off from the tree, so a rename before the deferred deletion no longer touches this
        // item's name tables.
        child->m_parent = nullptr;
        child->deleteLater();
    }
    numberChildrenFrom(row);
}

// Hands the children to the caller with their parent pointers unchanged. The two uid tables are
// filled only on the root, so they are emptied for the whole tree only when this is called there.
QList<VTColorLibraryItem *> VTColorLibraryItem::takeAllChildren()
{
    m_lookup.clear();
    m_childNames.clear();
    m_listsByName.clear();
    m_uidUses.clear();
    m_colorsByUid.clear();
    return std::exchange(m_children, {});
}

void VTColorLibraryItem::setColor(const VTColor &color)
{
    m_color = color;
    // The kept text belonged to the colour being replaced; leaving it would let valueText return
    // it for a new invalid colour.
    m_unreadValue.clear();
    if (m_kind == ColorKind)
        updateIcon();
}

QString VTColorLibraryItem::valueText() const
{
    return m_color.spec == VTColor::Invalid && !m_unreadValue.isEmpty() ? m_unreadValue : m_color.name();
}

bool VTColorLibraryItem::isStorableName(const QString &name)
{
    return !StorableText::cleaned(name).isEmpty();
}

// Text that cleans to nothing is refused and leaves the item untouched. The item should already be
// among its parent's children, because the parent's name index is updated here and a later append
// would add the name a second time.
bool VTColorLibraryItem::setName(const QString &name)
{
    const QString storable = StorableText::cleaned(name);
    if (storable.isEmpty())
        return false;
    const QString oldName = m_name;
    m_name = storable;
    m_originatingPreset.clear();
    m_colorId.clear();
    if (m_parent)
        m_parent->takeChildName(this, oldName);
    return true;
}

QDomElement VTColorLibraryItem::toXmlElement(QDomDocument &document, const QString &formatTag,
                                             bool isUserLibrary, bool *ok) const
{
    if (formatTag != QLatin1String(FormatTag)) {
        if (ok)
            *ok = false;
        return {};
    }
    // Five parallel lists: entry i of each describes the same colour, so a skipped child must be
    // skipped in all of them.
    QStringList uids, names, values, presets, colorIds;
    for (const VTColorLibraryItem *child : m_children) {
        if (child->m_uid.isEmpty())
            continue;
        uids << child->m_uid;
        names << child->m_name;
        values << child->valueText();
        presets << child->m_originatingPreset;
        colorIds << child->m_colorId;
    }
    QDomElement element =
        LW3ProjectHelper::writeColorLibraryElement(document, uids, names, values, presets, colorIds);
    element.setAttribute(QString::fromLatin1(NameAttribute), m_name);
    element.setAttribute(QString::fromLatin1(IsUserLibraryAttribute), isUserLibrary ? 1 : 0);
    if (ok)
        *ok = true;
    return element;
}

// Returns the number of colours written, which leaves out children without a uid.
int VTColorLibraryItem::writeXml(QXmlStreamWriter &xml, bool isUserLibrary) const
{
    xml.writeStartElement(QString::fromLatin1(LibraryElement));
    xml.writeAttribute(QString::fromLatin1(NameAttribute), m_name);
    xml.writeAttribute(QString::fromLatin1(IsUserLibraryAttribute), QString::number(isUserLibrary ? 1 : 0));
    int colors = 0;
    for (const VTColorLibraryItem *child : m_children) {
        if (child->m_uid.isEmpty())
            continue;
        // The attributes must be written straight after this call, as the writer attaches them to
        // the element just begun.
        xml.writeEmptyElement(QString::fromLatin1(ColorElement));
        for (const LW3ProjectHelper::Attribute &attribute :
             LW3ProjectHelper::colorAttributes(child->m_name, child->m_uid, child->valueText(),
                                               child->m_originatingPreset, child->m_colorId))
            xml.writeAttribute(QString::fromLatin1(attribute.name), attribute.value);
        ++colors;
    }
    xml.writeEndElement();
    return colors;
}

void VTColorLibraryItem::handleInsertColor(const QString &uid, const QString &name,
                                           const QString &valueString,
                                           const QString &originatingPreset,
                                           const QString & /*listId*/, const QString &vendorID)
{
    // An invalid colour text adds nothing, but a child that already has the uid is still updated
    // below.
    addChildColor(uid, VTColor(valueString));
    for (VTColorLibraryItem *child : std::as_const(m_children)) {
        if (child->m_uid != uid)
            continue;
        child->setName(name);
        child->m_originatingPreset = StorableText::cleaned(originatingPreset);
        child->m_colorId = StorableText::cleaned(vendorID);
        break;
    }
}

// The kind must be set beforehand, since uses are counted for ColorKind only. Two colours
// registered under one uid give a count of 2; removing one leaves 1, and the uid stays taken until
// the second goes.
void VTColorLibraryItem::registerChild(VTColorLibraryItem *child, const QString &key)
{
    m_lookup.insert(key, child);
    child->m_lookupKey = key;
    if (child->m_kind == ColorKind)
        ++rootItem()->m_uidUses[key];
}

// Walks the removed subtree so that taking out a list also drops its colours from the root's
// tables, which would otherwise keep pointers to deleted items. Removing by uid and pointer leaves
// other colours with the same uid in place.
void VTColorLibraryItem::forgetUids(const VTColorLibraryItem *removed)
{
    if (!removed->m_uid.isEmpty())
        rootItem()->m_colorsByUid.remove(removed->m_uid, const_cast<VTColorLibraryItem *>(removed));
    if (removed->m_kind == ColorKind && !removed->m_lookupKey.isNull()) {
        QHash<QString, int> &uses = rootItem()->m_uidUses;
        // The count was made under the registered key, which can differ from m_uid if the uid was
        // set again afterwards.
        const auto it = uses.find(removed->m_lookupKey);
        if (it != uses.end() && --it.value() <= 0)
            uses.erase(it);
    }
    for (const VTColorLibraryItem *child : removed->m_children)
        forgetUids(child);
}

void VTColorLibraryItem::numberChildrenFrom(int row)
{
    for (int i = std::max(row, 0); i < int(m_children.size()); ++i)
        m_children.at(i)->m_row = i;
}

// Leaves the use counts alone; those follow registerChild and forgetUids. An item that is not
// exactly two levels below the root just stores the uid.
void VTColorLibraryItem::setUid(const QString &uid)
{
    // Colours of a list are found by uid at once, without a scan.
    const bool listColor = m_parent && m_parent->m_parent && !m_parent->m_parent->m_parent;
    QMultiHash<QString, VTColorLibraryItem *> *colors = listColor ? &m_parent->m_parent->m_colorsByUid : nullptr;
    // The old pair has to go while m_uid still holds the old uid.
    if (colors && !m_uid.isEmpty())
        colors->remove(m_uid, this);
    m_uid = uid;
    if (colors && !m_uid.isEmpty())
        colors->insert(m_uid, this);
}

// Gives a result only on the root, which holds the table. Several colours may share a uid, so the
// first in tree order wins: list row 0, colour row 5 comes before list row 1, colour row 2.
VTColorLibraryItem *VTColorLibraryItem::firstColorWithUid(const QString &uid) const
{
    VTColorLibraryItem *first = nullptr;
    const auto [begin, end] = m_colorsByUid.equal_range(uid);
    for (auto it = begin; it != end; ++it) {
        VTColorLibraryItem *color = it.value();
        const auto place = [](const VTColorLibraryItem *item) {
            return std::pair(item->m_parent->m_row, item->m_row);
        };
        if (!first || place(color) < place(first))
            first = color;
    }
    return first;
}

const VTColorLibraryItem *VTColorLibraryItem::rootItem() const
{
    const VTColorLibraryItem *item = this;
    while (item->m_parent)
        item = item->m_parent;
    return item;
}

VTColorLibraryItem *VTColorLibraryItem::rootItem()
{
    return const_cast<VTColorLibraryItem *>(std::as_const(*this).rootItem());
}

// The old name is passed in because the child already carries the new one.
void VTColorLibraryItem::takeChildName(VTColorLibraryItem *child, const QString &oldName)
{
    removeChildName(child, oldName);
    addChildName(child);
}

void VTColorLibraryItem::addChildName(VTColorLibraryItem *child)
{
    m_childNames.add(child->m_name);
    // Only the root's children are lists, so only the root keeps this second index.
    if (!m_parent)
        m_listsByName.insert(child->m_name, child);
}

void VTColorLibraryItem::removeChildName(VTColorLibraryItem *child, const QString &name)
{
    m_childNames.remove(name);
    if (!m_parent)
        m_listsByName.remove(name, child);
}

const ColorIconProvider *VTColorLibraryItem::iconProvider() const
{
    return rootItem()->m_iconProvider;
}

// Without a provider on the root the icon stays as it was, so colours set before one is installed
// gain no icon from this call.
void VTColorLibraryItem::updateIcon()
{
    const ColorIconProvider *provider = iconProvider();
    if (provider && *provider)
        m_icon = (*provider)(m_color);
}
