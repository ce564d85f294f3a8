#pragma once

#include "color/VTColor.h"
#include "colorpicker/VTColorLibraryItem.h"
#include "model/UnreadableValues.h"

#include <QAbstractItemModel>
#include <QDomDocument>
#include <QModelIndexList>
#include <QString>

class LW3ProjectHelper;
class QMimeData;

// The process-wide colour library: a tree of named colour lists (the hidden
// "Explicit Colors", "Project Swatches", the user's own lists and lists
// imported from presets) whose rows are colours. Colours are found by key:
// a uid followed by the colour text, or a bare colour text. Edits of the
// user's own lists are saved to the per-user library file.
//
// Views enter the tree through getRootIndex(); the invalid parent has no rows.
class VTColorLibrary : public QAbstractItemModel
{
    Q_OBJECT

public:
    static VTColorLibrary *instance();
    static void destroyInstance();
    ~VTColorLibrary() override;

    // --- Item model ------------------------------------------------------------
    QModelIndex index(int row, int column, const QModelIndex &parent = {}) const override;
    QModelIndex getRootIndex() const;
    QModelIndex parent(const QModelIndex &index) const override;
    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    bool hasChildren(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    bool setData(const QModelIndex &index, const QVariant &value, int role = Qt::EditRole) override;
    QVariant headerData(int section, Qt::Orientation orientation,
                        int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;
    QStringList mimeTypes() const override;
    // Drag data of the colours at the indexes; null when none is valid.
    QMimeData *mimeData(const QModelIndexList &indexes) const override;
    bool insertRows(int row, int count, const QModelIndex &parent = {}) override;
    bool removeRows(int row, int count, const QModelIndex &parent = {}) override;

    // --- Flags and icons ---------------------------------------------------------
    void setIconProvider(ColorIconProvider provider);
    bool hasIconProvider() const { return bool(m_iconProvider); }
    QPixmap iconFor(const VTColor &color) const;
    void markInitialized() { m_initialized = true; }
    bool isInitialized() const { return m_initialized; }
    // Save requests are deferred while batch mode is on; every switch writes
    // a deferred save at once.
    void setBatchMode(bool on);

    // --- Lists and colours ---------------------------------------------------------
    // The first list named `name`, made when there is none; invalid for a
    // name that stores as nothing: no list is nameless.
    QModelIndex findOrCreateList(const QString &name, bool hidden);
    QString uniqueListName(const QString &name) const;
    // The colour's uid; empty when the list cannot be (a name that stores
    // as nothing), and then nothing is added.
    QString insertColorIntoList(const VTColor &color, const QString &uid, const QString &listName,
                                const QString &originatingPreset, const QString &colorId);
    void addColor(const VTColor &color, const QString &name, const QString &uid,
                  const QString &listName, const QString &originatingPreset = {},
                  const QString &colorId = {});
    // The copy's uid; empty when no colour has the uid or the list cannot
    // be, and then nothing is copied.
    QString copyColorToList(const QString &uid, const QString &listName);
    QString renameColor(const QString &uid, const QString &name, bool retainMeta);

    // --- Keys ------------------------------------------------------------------------
    VTColor colorForKey(const QString &key);
    // fallbackMode 1: the key itself; 2: the colour's hexadecimal RGB text
    // (channel list for N-channel colours); otherwise empty.
    QString displayNameForKey(const QString &key, int fallbackMode) const;
    QString qualifiedNameForKey(const QString &uid) const;
    static QString uidPartOfKey(const QString &key);
    static QString valuePartOfKey(const QString &key);

    QModelIndex indexOfList(const QString &name) const;
    QModelIndex indexOfUid(const QString &uid) const;
    QModelIndex indexOfValueKey(const QString &valueKey) const;
    bool containsUid(const QString &uid) const { return indexOfUid(uid).isValid(); }
    bool isColorListIndex(const QModelIndex &index) const;
    bool isSavedList(const QModelIndex &index) const;

    // --- Files -------------------------------------------------------------------------
    // The per-user folder of the library file, determined once per process.
    static QString userDataFolder();
    static QString userFilePath();
    static QString presetsFolder();
    // Reads a library file into the library; an empty path reads the user
    // file and from then on saving is on.
    void loadLibraryFile(const QString &path);
    // The name a list of an imported colour file at path takes when it has
    // none: the file's name without its last extension, so
    // "my.list.v2.vtcolors" gives "my.list.v2"; never empty. (A nameless
    // list of the user file is named UnnamedListName instead.)
    static QString listNameOfFile(const QString &path);
    // Imports every preset file of the presets folder (or of `folder`).
    void loadPresets();
    void loadPresetsFrom(const QString &folder);
    void saveUserFile();
    QDomDocument exportColorsDocument(const QModelIndexList &colorIndexes, const QString &name) const;
    bool isUserFileLoaded() const { return m_userFileLoaded; }
    // The values the last library file loaded gave that could not be read:
    // a colour text that gives no colour (kept, and written back as it
    // was), a list's mark as the user's own that is no number or word.
    XmlText::UnreadableValues unreadableValues() const { return m_unreadable; }

public slots:
    // Makes a list named colorListName made unique among the lists; false,
    // and no list, for a name that stores as nothing.
    bool createColorList(const QString &colorListName, bool isUserList);
    void handleInsertColor(const QString &uid, const QString &name, const QString &valueString,
                           const QString &originatingPreset, const QString &listId,
                           const QString &vendorID);
    void onColorLibraryListChanged(const QString &listId);

signals:
    void changed(const QString &listId);
    void addedColorToList(const QModelIndex &listId);

private:
    VTColorLibrary();

    VTColorLibraryItem *itemOf(const QModelIndex &index) const;
    QModelIndex indexOfItem(VTColorLibraryItem *item, int column = 0) const;
    QModelIndex findChild(int role, const QString &text) const;
    // insertColorIntoList; a copy of a colour takes the icon of the colour
    // it copies (null: one is made for it).
    // unreadValue: the text a file gave for a colour that could not be read.
    QString insertColor(const VTColor &color, const QString &uid, const QString &listName,
                        const QString &originatingPreset, const QString &colorId, const QPixmap &icon,
                        const QString &unreadValue = QString());
    // addColor with the text kept for a colour that could not be read.
    void addColorKeeping(const VTColor &color, const QString &unreadValue, const QString &name,
                         const QString &uid, const QString &listName, const QString &originatingPreset,
                         const QString &colorId);
    // Reads the library document, noting what cannot be read; a file's
    // values that cannot be read are logged with the file.
    void readLibraries(LW3ProjectHelper *reader, const QDomDocument &document, const QString &file,
                       const QString &unnamedListName);
    void requestSave();
    void performPendingSave();
    // One edit made of several steps writes the file once: saves requested
    // between deferSaves and resumeSaves are written at resumeSaves unless
    // batch mode was on already (then they stay pending for it).
    bool deferSaves();
    void resumeSaves(bool wasBatchMode);
    // Renames the colour at the index; retainMeta keeps its originatingPreset
    // and colorId, which a rename otherwise clears.
    void renameAt(const QModelIndex &index, const QString &name, bool retainMeta);
    // Names a colour just added `name` made unique among the other colours
    // of its list; an empty name keeps the name it was given.
    void nameNewColor(const QModelIndex &listIndex, const QString &name);
    void connectReader(LW3ProjectHelper *reader);
    // Parses a library file; false when it cannot be opened or parsed.
    static bool readDocument(const QString &path, QDomDocument &document);
    // Renames an unreadable user file out of the way; false when that fails.
    static bool keepAside(const QString &path);

    VTColorLibraryItem *m_root = nullptr;
    VTColor m_fallbackColor;
    ColorIconProvider m_iconProvider;
    bool m_initialized = false;
    bool m_destroying = false;
    bool m_userFileLoaded = false;
    bool m_batchMode = false;
    bool m_savePending = false;
    XmlText::UnreadableValues m_unreadable;
};
