#pragma once

#include "color/VTColor.h"
#include "colorpicker/UniqueNames.h"

#include <QHash>
#include <QList>
#include <QObject>
#include <QPixmap>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <functional>

class QDataStream;
class QDomDocument;
class QDomElement;
class QXmlStreamWriter;

// The swatch painter the library hands every uid-keyed colour.
using ColorIconProvider = std::function<QPixmap(const VTColor &)>;

// One node of the colour library: the root, a named colour list, a colour
// keyed by its uid, or an explicit colour keyed by its colour text. A node
// owns its children.
class VTColorLibraryItem : public QObject
{
    Q_OBJECT

public:
    enum Kind { ListKind = 0, ColorKind = 1, ExplicitColorKind = 2, AltKeyKind = 3 };

    // Item data roles beside the display, decoration, edit and tool-tip roles.
    enum Role {
        ColorRole = Qt::UserRole + 1,
        UidRole,
        ValueKeyRole,
        AltKeyRole,
        IsUserListRole,
        KindRole,
        VisibleRole,
        OriginatingPresetRole,
        ColorIdRole,
    };

    explicit VTColorLibraryItem(VTColorLibraryItem *parent = nullptr);
    ~VTColorLibraryItem() override;

    virtual QVariant data(int role, int column) const;
    // The column is ignored.
    virtual bool setData(const QVariant &value, int role, int column);
    virtual QStringList mimeTypes() const;
    virtual bool encodeData(const QString &mimeType, QDataStream &stream) const;

    void appendChild(VTColorLibraryItem *item);
    VTColorLibraryItem *childAt(int row) const;
    VTColorLibraryItem *childByKey(const QString &key) const;
    int childCount() const { return int(m_children.size()); }
    // Row of a child of this item, -1 when it is none.
    int rowOf(const VTColorLibraryItem *child) const
    {
        return child && child->m_parent == this ? child->m_row : -1;
    }
    // On the root: the colour of a list with this uid that comes first,
    // lists and colours in row order; null when none has it.
    VTColorLibraryItem *firstColorWithUid(const QString &uid) const;
    VTColorLibraryItem *parentItem() const { return m_parent; }
    int columnCount() const;
    // Whether a child of this item has the name (as it would be stored).
    bool hasChildNamed(const QString &name) const;
    // On the root: the list with this stored name that comes first in row
    // order; null when none has it.
    VTColorLibraryItem *firstListNamed(const QString &storedName) const;
    // The name (as it would be stored) when no child has it, else the first
    // free "name n".
    QString uniqueChildName(const QString &name) const;
    // uniqueChildName as if `child` had no name: the name a child is renamed
    // to without counting its own present name as taken.
    QString uniqueNameFor(const VTColorLibraryItem *child, const QString &name);

    // On a list: appends a colour under uid, named "Color" made unique in
    // the list; returns its uid. A uid that would not key the colour alone
    // (see keysOneColour), an empty one included, is replaced by a new one.
    // An icon given is the colour's own (that of a colour it copies); the
    // icon provider is not asked for another.
    QString insertNewColor(const VTColor &color, const QString &uid,
                           const QString &originatingPreset, const QString &colorId,
                           const QPixmap &icon = QPixmap());
    // On "Explicit Colors": appends a nameless colour keyed by its colour text.
    QString addExplicitColor(const VTColor &color, const QString &valueKey);
    bool addChildColor(const QString &uid, const VTColor &color);
    // Whether a colour under `uid` would be found again by its key, which
    // is split at the first closing brace: the uid ends in its only closing
    // brace, and no colour of the library is registered under it yet.
    bool keysOneColour(const QString &uid) const;
    void insertChildren(int row, int count);
    void removeChildren(int row, int count);
    // On the root, as the library ends: takes out every list at once and
    // hands them over for deletion. removeChildren instead defers each
    // deletion, and deleting many deferred items costs a scan of the event
    // queue for each.
    QList<VTColorLibraryItem *> takeAllChildren();

    // A new colour replaces the text kept for an unreadable one.
    void setColor(const VTColor &color);
    // A colour read from a text that gives no colour keeps the text: it
    // holds the invalid colour and is written with that text, so that
    // saving does not lose what another writer meant.
    void keepUnreadValue(const QString &text) { m_unreadValue = text; }
    // The colour's value as the library file writes it.
    QString valueText() const;
    // A name is stored without the characters a library file cannot hold
    // (StorableText); one that is empty then changes nothing and answers
    // false, any other replaces the name and clears originatingPreset and
    // colorId.
    bool setName(const QString &name);
    // Whether a name keeps anything once stored: one that keeps nothing
    // names no list or colour.
    static bool isStorableName(const QString &name);

    QString name() const { return m_name; }
    const QPixmap &icon() const { return m_icon; }
    VTColor color() const { return m_color; }
    QString uid() const { return m_uid; }
    QString valueKey() const { return m_valueKey; }
    QString originatingPreset() const { return m_originatingPreset; }
    QString colorId() const { return m_colorId; }
    int kind() const { return m_kind; }
    bool isVisible() const { return m_visible != 0; }
    bool isUserList() const { return m_isUserList; }
    void setUserList(bool isUserList) { m_isUserList = isUserList; }

    // On the root: the icon provider every colour below it uses (owned by
    // the library; null for none).
    void setIconProvider(const ColorIconProvider *provider) { m_iconProvider = provider; }

    // On a list: its element of the library format; a null element and
    // *ok = false for any format tag but the one the format knows.
    QDomElement toXmlElement(QDomDocument &document, const QString &formatTag,
                             bool isUserLibrary, bool *ok = nullptr) const;
    // On a list: the same element written to the stream; how many colours
    // it holds.
    int writeXml(QXmlStreamWriter &xml, bool isUserLibrary) const;

public slots:
    void handleInsertColor(const QString &uid, const QString &name, const QString &valueString,
                           const QString &originatingPreset, const QString &listId,
                           const QString &vendorID);

private:
    void registerChild(VTColorLibraryItem *child, const QString &key);
    void setUid(const QString &uid);
    // Rows of the children from `row` on, after an insertion or removal.
    void numberChildrenFrom(int row);
    // Takes a removed item, and the items below it, out of the root's count
    // of uids.
    void forgetUids(const VTColorLibraryItem *removed);
    const VTColorLibraryItem *rootItem() const;
    VTColorLibraryItem *rootItem();
    // A child was renamed from oldName.
    void takeChildName(VTColorLibraryItem *child, const QString &oldName);
    // The child's name counted and indexed as one of this item's children's,
    // or no longer.
    void addChildName(VTColorLibraryItem *child);
    void removeChildName(VTColorLibraryItem *child, const QString &name);
    const ColorIconProvider *iconProvider() const;
    void updateIcon();

    QList<VTColorLibraryItem *> m_children;
    QHash<QString, VTColorLibraryItem *> m_lookup;
    VTColorLibraryItem *m_parent = nullptr;
    QString m_name;
    QString m_altKey;
    VTColor m_color;
    QString m_uid;
    QString m_valueKey;
    QPixmap m_icon;
    QString m_colorId;
    int m_kind = ListKind;
    int m_visible = 1;
    bool m_isUserList = false;
    QString m_originatingPreset;
    QString m_unreadValue;

    // Names of the children, counted, for unique naming without a scan.
    UniqueNames m_childNames;
    // On the root: the lists by name, so that a list is found by its name at
    // once however many lists the library holds.
    QMultiHash<QString, VTColorLibraryItem *> m_listsByName;
    // The key this item is registered under in its parent's lookup (null
    // when it is not), so removal finds its entry without a scan.
    QString m_lookupKey;
    const ColorIconProvider *m_iconProvider = nullptr;
    // On the root: how many colours below it are registered under each uid,
    // so that a uid from a file is tested against the whole library at once.
    QHash<QString, int> m_uidUses;
    // On the root: the colours of the lists by uid.
    QMultiHash<QString, VTColorLibraryItem *> m_colorsByUid;
    // This item's row in its parent's children.
    int m_row = -1;
};
