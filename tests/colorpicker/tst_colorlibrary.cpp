/*
 * Checks the colour library, a two-level item model held as a singleton: lists sit under a root
 * index, and colours sit under lists. Colours are added, renamed, copied and removed through the
 * library, then read back through model roles, uids and keys, where a key is a uid, a colour
 * value, or a uid followed by a value. Much of it pins naming: names stay unique within a list,
 * freed numbers return, and names without storable text are refused. As the library outlives a
 * test, it is reset before every test function and once more at the end.
 */
#include "ColorLibraryTestSupport.h"
#include "GrowthCheck.h"

#include "colorpicker/ColorLibraryConstants.h"
#include "colorpicker/VTColorLibrary.h"

#include <QFile>
#include <QSignalSpy>
#include <QtTest>

#include <algorithm>
#include <ctime>

namespace {

using Item = VTColorLibraryItem;

// The built-in lists are looked up by these display names, so the tests depend on the exact text.
const QString explicitColors = QStringLiteral("Explicit Colors");
const QString projectSwatches = QStringLiteral("Project Swatches");
const VTColor red = VTColor::fromRgb(255, 0, 0);
const VTColor blue = VTColor::fromRgb(0, 0, 255);

// A colour given by Yxy coordinates, so the key tests also cover a value that was not set as RGB.
VTColor yxyColor()
{
    VTColor color;
    color.setYxyF(0.8, 0.3457, 0.3585);
    return color;
}

} // namespace

class tst_ColorLibrary : public QObject
{
    Q_OBJECT

private:
    // A member, so it exists before any test asks for the library and lasts until the test object
    // goes.
    ColorLibraryTestHome m_home;
    // Asks for the instance on every call instead of keeping a pointer, because the singleton can
    // be destroyed and made again between calls. Tests hold the pointer no longer than one
    // function, or fetch it anew.
    VTColorLibrary *library() { return VTColorLibrary::instance(); }

private slots:
    // Runs before every test function and data row. Many tests fill a list called "Mine" and
    // expect its numbering to start afresh, so leftovers would change the names they compare.
    void init() { ColorLibraryTestHome::reset(); }
    void cleanupTestCase() { ColorLibraryTestHome::reset(); }

    void freshLibraryHasTheBuiltInLists()
    {
        VTColorLibrary *lib = library();
        // The root is a valid index of its own, not the usual invalid QModelIndex. Asking below an
        // invalid index gives no rows, so any walk through the model has to start at
        // getRootIndex().
        const QModelIndex root = lib->getRootIndex();
        QVERIFY(root.isValid());
        QCOMPARE(root.row(), 0);
        QCOMPARE(root.column(), 0);
        QVERIFY(!lib->index(0, 0, QModelIndex()).isValid());
        QCOMPARE(lib->rowCount(QModelIndex()), 0);
        QCOMPARE(lib->rowCount(root), 2);
        QCOMPARE(lib->columnCount(root), 2);
        QVERIFY(!lib->parent(root).isValid());

        const QModelIndex explicitList = lib->index(0, 0, root);
        const QModelIndex swatches = lib->index(1, 0, root);
        QCOMPARE(explicitList.data(Qt::DisplayRole).toString(), explicitColors);
        QCOMPARE(explicitList.data(Item::VisibleRole).toInt(), 0);
        QCOMPARE(explicitList.data(Item::IsUserListRole).toBool(), false);
        QCOMPARE(swatches.data(Qt::DisplayRole).toString(), projectSwatches);
        // "Project Swatches" counts as a user list, yet its name cannot be edited and it is not a
        // saved list. Code must not take one property for the other.
        QCOMPARE(swatches.data(Item::IsUserListRole).toBool(), true);
        QCOMPARE(swatches.data(Item::KindRole).toInt(), int(Item::ListKind));
        QVERIFY(!lib->flags(swatches).testFlag(Qt::ItemIsEditable));
        QVERIFY(!lib->isSavedList(swatches));
        QVERIFY(lib->isColorListIndex(swatches));
        QCOMPARE(lib->parent(swatches), root);
        QVERIFY(lib->mimeTypes().isEmpty());
        QCOMPARE(lib->headerData(0, Qt::Horizontal).toString(), QStringLiteral("Swatches"));
        QCOMPARE(lib->headerData(1, Qt::Horizontal).toString(), QStringLiteral("Color ID"));
        QVERIFY(!lib->headerData(0, Qt::Vertical).isValid());
    }

    void createColorListMakesTheNameUnique()
    {
        VTColorLibrary *lib = library();
        // The built-in list already has this name, so the first call makes "Project Swatches 2"
        // and the second "Project Swatches 3": four lists with the two built-in ones.
        lib->createColorList(projectSwatches, true);
        lib->createColorList(projectSwatches, true);
        const QModelIndex second = lib->indexOfList(QStringLiteral("Project Swatches 2"));
        QVERIFY(second.isValid());
        QVERIFY(lib->indexOfList(QStringLiteral("Project Swatches 3")).isValid());
        QVERIFY(lib->flags(second).testFlag(Qt::ItemIsEditable));
        QVERIFY(lib->isSavedList(second));
        QCOMPARE(lib->rowCount(lib->getRootIndex()), 4);

        // The second argument decides whether the list counts as saved.
        lib->createColorList(QStringLiteral("Imported"), false);
        QVERIFY(!lib->isSavedList(lib->indexOfList(QStringLiteral("Imported"))));
    }

    // QString::arg replaces %1 wherever it stands. A number filled in after the name was joined to
    // the pattern would land inside "Set %1" instead of following it.
    void listNamesHoldingPercentSignsStayAsWritten_data()
    {
        QTest::addColumn<QString>("name");
        QTest::newRow("%1") << QStringLiteral("Set %1");
        QTest::newRow("%2 %1") << QStringLiteral("%2 %1");
    }

    void listNamesHoldingPercentSignsStayAsWritten()
    {
        QFETCH(QString, name);
        VTColorLibrary *lib = library();
        for (int i = 0; i < 3; ++i)
            lib->createColorList(name, true);
        // Three requests for "Set %1" must give "Set %1", "Set %1 2" and "Set %1 3".
        for (const QString &given : {name, name + QStringLiteral(" 2"), name + QStringLiteral(" 3")})
            QVERIFY2(lib->indexOfList(given).isValid(), qPrintable(given));
    }

    // Each row holds the names asked for, in order, and the names the list must then show. An
    // empty name counts as a request for "Color".
    void addColorNamesUniquely_data()
    {
        QTest::addColumn<QStringList>("names");
        QTest::addColumn<QStringList>("expected");
        QTest::newRow("taken twice") << QStringList {"Red", "Red", "Red"}
                                     << QStringList {"Red", "Red 2", "Red 3"};
        QTest::newRow("no names") << QStringList {"", ""} << QStringList {"Color", "Color 2"};
        // A colour asked to be called "Color" keeps the name in a list
        // where nothing else has it.
        QTest::newRow("named Color") << QStringList {"Color"} << QStringList {"Color"};
        QTest::newRow("Color after unnamed") << QStringList {"", "Color"}
                                             << QStringList {"Color", "Color 2"};
        // A number is taken only if that very name is free. "Red 2" is there first, "Red" is still
        // free, and the second "Red" has to skip 2 and become "Red 3".
        QTest::newRow("numbered name free") << QStringList {"Red 2", "Red", "Red"}
                                            << QStringList {"Red 2", "Red", "Red 3"};
        // A "%1" or "%2" in a name is text, never the place of the number.
        QTest::newRow("holding %1") << QStringList {"Red %1", "Red %1", "Red %1"}
                                    << QStringList {"Red %1", "Red %1 2", "Red %1 3"};
        QTest::newRow("holding %2 %1") << QStringList {"%2 %1", "%2 %1", "%2 %1"}
                                       << QStringList {"%2 %1", "%2 %1 2", "%2 %1 3"};
    }

    void addColorNamesUniquely()
    {
        QFETCH(QStringList, names);
        QFETCH(QStringList, expected);
        VTColorLibrary *lib = library();
        QSignalSpy added(lib, &VTColorLibrary::addedColorToList);
        // The first call also creates "Mine", which does not exist after the reset.
        for (const QString &name : names)
            lib->addColor(red, name, QString(), QStringLiteral("Mine"), QString(), QString());
        QCOMPARE(colorNames(lib, QStringLiteral("Mine")), expected);
        // One signal per colour, and its argument is the index of the list, not of the new colour.
        QCOMPARE(added.count(), names.size());
        const QModelIndex list = lib->indexOfList(QStringLiteral("Mine"));
        QCOMPARE(added.first().first().value<QModelIndex>(), list);
        // A list created by adding a colour is no user list.
        QCOMPARE(list.data(Item::IsUserListRole).toBool(), false);
    }

    void freedNumberIsReusedAfterRemoval()
    {
        VTColorLibrary *lib = library();
        // Four unnamed colours become "Color", "Color 2", "Color 3" and "Color 4".
        for (int i = 0; i < 4; ++i)
            lib->addColor(red, QString(), QString(), QStringLiteral("Mine"));
        const QModelIndex list = lib->indexOfList(QStringLiteral("Mine"));
        QVERIFY(lib->removeRows(1, 2, list)); // Color 2, Color 3
        // With 2 and 3 free again, the lowest free number wins: this colour becomes "Color 2", and
        // the next one, asking for the taken "Color", becomes "Color 3". Both go to the end,
        // behind "Color 4".
        lib->addColor(red, QString(), QString(), QStringLiteral("Mine"));
        lib->addColor(red, QStringLiteral("Color"), QString(), QStringLiteral("Mine"));
        QCOMPARE(colorNames(lib, QStringLiteral("Mine")),
                 (QStringList {"Color", "Color 4", "Color 2", "Color 3"}));
    }

    void colorsCarryUidsAndKeys()
    {
        VTColorLibrary *lib = library();
        // An empty uid asks the library to make one, and the return value is how the caller learns
        // it.
        const QString uid = lib->insertColorIntoList(red, QString(), QStringLiteral("Mine"),
                                                     QStringLiteral("p"), QStringLiteral("id"));
        // The expected form is lower case hex in braces, in groups of 8, 4, 4, 4 and 12 digits.
        QVERIFY(QRegularExpression(QStringLiteral("^\\{[0-9a-f]{8}(-[0-9a-f]{4}){3}-[0-9a-f]{12}\\}$"))
                    .match(uid)
                    .hasMatch());
        const QModelIndex color = lib->indexOfUid(uid);
        QVERIFY(color.isValid());
        QVERIFY(lib->containsUid(uid));
        QCOMPARE(color.data(Item::ColorRole).value<VTColor>(), red);
        QCOMPARE(color.data(Item::KindRole).toInt(), int(Item::ColorKind));
        QCOMPARE(color.data(Item::OriginatingPresetRole).toString(), QStringLiteral("p"));
        // Column 1 of the same row displays the colour ID; the colour's own index is in column 0.
        QCOMPARE(lib->index(color.row(), 1, lib->parent(color)).data().toString(),
                 QStringLiteral("id"));
        QCOMPARE(lib->parent(color), lib->indexOfList(QStringLiteral("Mine")));
        QCOMPARE(lib->columnCount(color), 2);
        QVERIFY(lib->flags(color).testFlag(Qt::ItemIsDragEnabled));

        // A given uid is kept.
        const QString given = QStringLiteral("{00000000-0000-0000-0000-000000000001}");
        QCOMPARE(lib->insertColorIntoList(blue, given, QStringLiteral("Mine"), {}, {}), given);
        // A full key is the uid directly followed by the value's name, with no separator between
        // them.
        QCOMPARE(lib->colorForKey(given + blue.name()), blue);
    }

    // Two ways to rename are compared: renameColor() by uid keeps the preset and the ID, while
    // setData() by index clears both, since the colour no longer matches its source.
    void renaming()
    {
        VTColorLibrary *lib = library();
        lib->addColor(red, QStringLiteral("Red"), {}, QStringLiteral("Mine"),
                      QStringLiteral("Preset/Red"), QStringLiteral("R1"));
        lib->addColor(blue, QStringLiteral("Blue"), {}, QStringLiteral("Mine"),
                      QStringLiteral("Preset/Blue"), QStringLiteral("B1"));
        const QModelIndex list = lib->indexOfList(QStringLiteral("Mine"));
        // These plain indexes stay usable through the whole test because renaming moves no rows.
        const QModelIndex redIndex = lib->index(0, 0, list);
        const QModelIndex blueIndex = lib->index(1, 0, list);
        QCOMPARE(redIndex.data(Item::OriginatingPresetRole).toString(), QStringLiteral("Preset/Red"));

        // Refused: a sibling's name, or its own.
        QVERIFY(!lib->setData(redIndex, QStringLiteral("Blue")));
        QVERIFY(!lib->setData(redIndex, QStringLiteral("Red")));
        const QString blueUid = blueIndex.data(Item::UidRole).toString();
        // The name is returned as asked although "Red" is taken, and the row keeps "Blue". The
        // outcome has to be read from the model.
        QCOMPARE(lib->renameColor(blueUid, QStringLiteral("Red"), true), QStringLiteral("Red"));
        QCOMPARE(colorNames(lib, QStringLiteral("Mine")), (QStringList {"Red", "Blue"}));

        QCOMPARE(lib->renameColor(blueUid, QStringLiteral("Navy"), true), QStringLiteral("Navy"));
        QCOMPARE(blueIndex.data(Item::OriginatingPresetRole).toString(),
                 QStringLiteral("Preset/Blue"));
        QCOMPARE(blueIndex.data(Item::ColorIdRole).toString(), QStringLiteral("B1"));

        QVERIFY(lib->setData(redIndex, QStringLiteral("Crimson")));
        QCOMPARE(redIndex.data(Qt::DisplayRole).toString(), QStringLiteral("Crimson"));
        QVERIFY(redIndex.data(Item::OriginatingPresetRole).toString().isEmpty());
        QVERIFY(redIndex.data(Item::ColorIdRole).toString().isEmpty());

        // An unknown uid gives an empty string, and an invalid index or a role that cannot be set
        // gives false.
        QVERIFY(lib->renameColor(QStringLiteral("{nobody}"), QStringLiteral("X"), true).isEmpty());
        QVERIFY(!lib->setData(QModelIndex(), QStringLiteral("X")));
        QVERIFY(!lib->setData(redIndex, 1, Item::KindRole));
    }

    // A name of nothing storable is refused like a sibling's, for a list
    // and a colour alike: false, the name stays, nothing is announced or
    // saved.
    void renamingToNoNameIsRefused_data()
    {
        QTest::addColumn<bool>("list"); // else the list's colour
        QTest::addColumn<QString>("name");
        // Two targets times two kinds of name make four rows. The control characters matter
        // because such a name is not empty as given, but nothing storable is left of it.
        for (const bool list : {true, false}) {
            const char *what = list ? "list" : "colour";
            QTest::addRow("%s, empty", what) << list << QString();
            QTest::addRow("%s, control characters", what) << list << QStringLiteral("\x01\r\n");
        }
    }

    void renamingToNoNameIsRefused()
    {
        QFETCH(bool, list);
        QFETCH(QString, name);
        VTColorLibrary *lib = library();
        lib->loadLibraryFile(QString());
        lib->createColorList(QStringLiteral("Mine"), true);
        lib->addColor(red, QStringLiteral("Red"), {}, QStringLiteral("Mine"),
                      QStringLiteral("Preset/Red"), QStringLiteral("R1"));
        const QModelIndex listIndex = lib->indexOfList(QStringLiteral("Mine"));
        const QModelIndex index = list ? listIndex : lib->index(0, 0, listIndex);
        const QString before = index.data(Qt::EditRole).toString();
        // The removal must succeed, which shows that the setup has already written the user file.
        // If the file is still absent at the end, the refused renames saved nothing.
        QVERIFY(QFile::remove(VTColorLibrary::userFilePath()));
        QSignalSpy changed(lib, &QAbstractItemModel::dataChanged);
        for (const int role : {Qt::EditRole, Qt::DisplayRole, Qt::ToolTipRole})
            QVERIFY2(!lib->setData(index, name, role), qPrintable(QString::number(role)));
        // Goes past the model straight to the item, which must refuse by itself as well.
        QVERIFY(!static_cast<Item *>(index.internalPointer())->setData(name, Qt::EditRole, 0));
        QCOMPARE(index.data(Qt::EditRole).toString(), before);
        // A setData() rename that went through would have cleared the colour ID, so finding "R1"
        // shows that the refusal came before any change.
        QCOMPARE(lib->index(0, 0, listIndex).data(Item::ColorIdRole).toString(), QStringLiteral("R1"));
        QCOMPARE(changed.count(), 0);
        QVERIFY(!QFile::exists(VTColorLibrary::userFilePath()));
    }

    // No way of making a list makes one without a name: a name of nothing
    // storable makes no list, and no colour goes anywhere.
    void noListIsMadeWithoutAName_data()
    {
        QTest::addColumn<QString>("way");
        QTest::addColumn<QString>("name");
        // Four ways times two kinds of name make eight rows. The way is passed as text and chosen
        // again in the test function.
        for (const char *way : {"create", "add", "insert", "copy"}) {
            QTest::addRow("%s, empty", way) << QString::fromLatin1(way) << QString();
            QTest::addRow("%s, control characters", way)
                << QString::fromLatin1(way) << QStringLiteral("\x01\t");
        }
    }

    void noListIsMadeWithoutAName()
    {
        QFETCH(QString, way);
        QFETCH(QString, name);
        VTColorLibrary *lib = library();
        // Gives the copy a source that exists, so that the list name alone can make it fail. It
        // goes into a built-in list, which keeps the count of lists at two.
        const QString uid = lib->insertColorIntoList(red, {}, projectSwatches, {}, {});
        const QModelIndex root = lib->getRootIndex();
        QCOMPARE(lib->rowCount(root), 2);
        // Asked twice: a second nameless list would be named " 2".
        for (int time = 0; time < 2; ++time) {
            // The ways report refusal differently: creating returns a false value, inserting and
            // copying return an empty uid, and for adding the counts below are the evidence.
            if (way == QLatin1String("create"))
                QVERIFY(!lib->createColorList(name, true));
            else if (way == QLatin1String("add"))
                lib->addColor(blue, QStringLiteral("Blue"), {}, name);
            else if (way == QLatin1String("insert"))
                QVERIFY(lib->insertColorIntoList(blue, {}, name, {}, {}).isEmpty());
            else
                QVERIFY(lib->copyColorToList(uid, name).isEmpty());
        }
        QCOMPARE(lib->rowCount(root), 2);
        // Still the one colour from the setup, so a refused colour was not put into this list
        // instead.
        QCOMPARE(lib->rowCount(lib->indexOfList(projectSwatches)), 1);
        // Finding or creating by such a name gives an invalid index, which callers have to expect.
        QVERIFY(!lib->findOrCreateList(name, false).isValid());
        QCOMPARE(lib->rowCount(root), 2);
    }

    // Magenta is the answer for a key that yields no colour. If the uid is unknown but a value
    // follows it, the value is used, so blue is still found after its library entry is gone.
    void colorForKey_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<VTColor>("expected");
        const QString unknownUid = QStringLiteral("{12345678-1234-1234-1234-123456789abc}");
        QTest::newRow("empty") << QString() << VTColor(Qt::magenta);
        QTest::newRow("unknown uid") << unknownUid << VTColor(Qt::magenta);
        QTest::newRow("unknown uid with value") << unknownUid + blue.name() << blue;
    }

    void colorForKey()
    {
        QFETCH(QString, key);
        QFETCH(VTColor, expected);
        VTColorLibrary *lib = library();
        QCOMPARE(lib->colorForKey(key), expected);
        // None of these is recorded as an explicit colour.
        QCOMPARE(lib->rowCount(lib->indexOfList(explicitColors)), 0);
    }

    // A key that is a bare value, without a uid, is entered in "Explicit Colors" on first use. A
    // second lookup must find that entry, not add another.
    void bareKeyIsRecordedOnce()
    {
        VTColorLibrary *lib = library();
        const QModelIndex explicitList = lib->indexOfList(explicitColors);
        // Watching before the first lookup makes the count cover both calls: two lookups, one
        // inserted row.
        QSignalSpy inserted(lib, &QAbstractItemModel::rowsInserted);
        const VTColor yxy = yxyColor();
        QCOMPARE(lib->colorForKey(yxy.name()), yxy);
        QCOMPARE(lib->colorForKey(yxy.name()), yxy);
        QCOMPARE(lib->rowCount(explicitList), 1);
        QCOMPARE(inserted.count(), 1);
        const QModelIndex entry = lib->index(0, 0, explicitList);
        QCOMPARE(entry.data(Item::KindRole).toInt(), int(Item::ExplicitColorKind));
        QCOMPARE(entry.data(Item::ValueKeyRole).toString(), yxy.name());
        // An explicit colour has no columns below it, unlike a library colour, which reports two.
        // Code that handles both kinds cannot assume a fixed number.
        QCOMPARE(lib->columnCount(entry), 0);
        // The entry is found by its value, where library colours are found by uid.
        QCOMPARE(lib->indexOfValueKey(yxy.name()), entry);
    }

    // Covers keys without a uid. Mode 2 writes the value for reading, mode 1 returns the key
    // unchanged, and mode 0 is empty, as there is no library name to give.
    void displayNameForKey_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<int>("mode");
        QTest::addColumn<QString>("expected");
        const QString rgb = VTColor::fromRgb(0x12, 0xab, 0xff).name();
        // Built again from its own name, so the expected channel text comes from a colour that
        // went through the same text form as the key.
        const VTColor nchannel(
            VTColor::fromNchannelF({1.0, 0.5, 0.25, 0.0, 1.0, 0.0}, 5, 0, false).name());
        QTest::newRow("rgb mode 2") << rgb << 2 << QStringLiteral("#12abff");
        QTest::newRow("nchannel mode 2") << nchannel.name() << 2 << nchannel.channelString();
        QTest::newRow("mode 1") << rgb << 1 << rgb;
        QTest::newRow("mode 0") << rgb << 0 << QString();
    }

    void displayNameForKey()
    {
        QFETCH(QString, key);
        QFETCH(int, mode);
        QFETCH(QString, expected);
        QCOMPARE(library()->displayNameForKey(key, mode), expected);
    }

    void namesOfLibraryColours()
    {
        VTColorLibrary *lib = library();
        lib->addColor(blue, QStringLiteral("Blue"), {}, QStringLiteral("Mine"), {},
                      QStringLiteral("B7"));
        const QString uid = lib->index(0, 0, lib->indexOfList(QStringLiteral("Mine")))
                                .data(Item::UidRole)
                                .toString();
        // With a known uid in the key, mode 0 gives the colour's library name. The qualified name
        // puts the list in front and needs no value after the uid.
        QCOMPARE(lib->displayNameForKey(uid + blue.name(), 0), QStringLiteral("Blue"));
        QCOMPARE(lib->qualifiedNameForKey(uid), QStringLiteral("Mine/Blue"));

        // Occupies "Blue" in the target list, so the copy below has to be renamed to "Blue 2".
        lib->addColor(blue, QStringLiteral("Blue"), {}, QStringLiteral("Other"));
        const QString copy = lib->copyColorToList(uid, QStringLiteral("Other"));
        QVERIFY(!copy.isEmpty());
        // A copy is a colour of its own: keeping the uid would leave two colours under one uid,
        // and a lookup could reach just one of them.
        QVERIFY(copy != uid);
        const QModelIndex copied = lib->indexOfUid(copy);
        QCOMPARE(copied.data(Qt::EditRole).toString(), QStringLiteral("Blue 2"));
        // The copy records where it came from as "Mine/Blue", the qualified name of its source,
        // which had no preset itself. The ID and the value are carried over as they are.
        QCOMPARE(copied.data(Item::OriginatingPresetRole).toString(), QStringLiteral("Mine/Blue"));
        QCOMPARE(copied.data(Item::ColorIdRole).toString(), QStringLiteral("B7"));
        QCOMPARE(copied.data(Item::ColorRole).value<VTColor>(), blue);
        QVERIFY(lib->copyColorToList(QStringLiteral("{none}"), QStringLiteral("Other")).isEmpty());
    }

    void iconProviderPaintsColours()
    {
        VTColorLibrary *lib = library();
        // Without a provider, icons are null pixmaps, so callers must cope with that.
        QVERIFY(!lib->hasIconProvider());
        QVERIFY(lib->iconFor(red).isNull());
        // The library paints nothing itself; it calls this function with the colour. The plain
        // fill makes the result easy to recognise by size and by its centre pixel.
        lib->setIconProvider([](const VTColor &color) {
            QPixmap pixmap(13, 13);
            pixmap.fill(color.toQColor());
            return pixmap;
        });
        QVERIFY(lib->hasIconProvider());
        lib->addColor(red, QStringLiteral("Red"), {}, QStringLiteral("Mine"));
        const QModelIndex color = lib->index(0, 0, lib->indexOfList(QStringLiteral("Mine")));
        const QPixmap icon = color.data(Qt::DecorationRole).value<QPixmap>();
        QCOMPARE(icon.size(), QSize(13, 13));
        QCOMPARE(icon.toImage().pixelColor(6, 6), QColor(Qt::red));
        // Explicit colours take no icon.
        lib->colorForKey(blue.name());
        QVERIFY(lib->index(0, 0, lib->indexOfList(explicitColors))
                    .data(Qt::DecorationRole)
                    .value<QPixmap>()
                    .isNull());
    }

    void flagsAndRows()
    {
        VTColorLibrary *lib = library();
        QCOMPARE(lib->flags(QModelIndex()), Qt::ItemIsEnabled);
        lib->addColor(red, QStringLiteral("Red"), {}, projectSwatches);
        const QModelIndex swatches = lib->indexOfList(projectSwatches);
        const QModelIndex swatch = lib->index(0, 0, swatches);
        // Colours of user lists are editable, those of "Project Swatches" too.
        QVERIFY(lib->flags(swatch).testFlag(Qt::ItemIsEditable));
        // Editing is limited to the name in column 0; the ID in column 1 of the same row is
        // read-only.
        QVERIFY(!lib->flags(lib->index(0, 1, swatches)).testFlag(Qt::ItemIsEditable));
        // Lists accept drops but cannot be dragged, the reverse of what a colour is for.
        QVERIFY(!lib->flags(swatches).testFlag(Qt::ItemIsDragEnabled));
        QVERIFY(lib->flags(swatches).testFlag(Qt::ItemIsDropEnabled));

        QVERIFY(!lib->index(-1, 0, swatches).isValid());
        // The list holds one colour, so row 1 is just past the end.
        QVERIFY(!lib->index(1, 0, swatches).isValid());
        // Removing from an empty list is refused. A range that starts inside the list but runs
        // past its end is cut to the rows there are: asked for five with one present, it removes
        // that one and returns true.
        QVERIFY(!lib->removeRows(0, 1, lib->indexOfList(explicitColors)));
        QVERIFY(!lib->insertRows(0, 1, QModelIndex()));
        QVERIFY(lib->removeRows(0, 5, swatches));
        QCOMPARE(lib->rowCount(swatches), 0);
        // Deferred deletions normally wait for the event loop, which does not run inside a test
        // function. Sending them here makes a problem with removed items surface in this test and
        // not in a later one.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    // The drag format is two byte arrays in a fixed order, the uid and then the value's name, both
    // Latin-1. A reader has to stream them back in that order, as is done here.
    void itemEncodesItsKey()
    {
        VTColorLibrary *lib = library();
        const QString uid = lib->insertColorIntoList(red, {}, QStringLiteral("Mine"), {}, {});
        // The model keeps the item behind the index, so its internal pointer can be cast back to
        // reach functions the model does not offer.
        auto *item = static_cast<VTColorLibraryItem *>(lib->indexOfUid(uid).internalPointer());
        QCOMPARE(item->mimeTypes(), QStringList {QStringLiteral("data/x-vtcolor")});
        QByteArray bytes;
        QDataStream out(&bytes, QIODevice::WriteOnly);
        QVERIFY(item->encodeData(QStringLiteral("data/x-vtcolor"), out));
        // The item writes its own format and reports false for another type.
        QVERIFY(!item->encodeData(QStringLiteral("text/plain"), out));
        QDataStream in(bytes);
        QByteArray uidBytes, valueBytes;
        in >> uidBytes >> valueBytes;
        QCOMPARE(uidBytes, uid.toLatin1());
        QCOMPARE(valueBytes, red.name().toLatin1());
    }

    // A colour is found by its uid as the lists and their rows come,
    // whichever way its uid was given, and no longer once it is gone.
    void uidsFindTheFirstColourInRowOrder()
    {
        // List A holds Red; list B holds Blue in row 0 and Other in row 1. A uid can be set
        // through the model, so two colours may come to share one.
        VTColorLibrary *lib = library();
        lib->addColor(red, QStringLiteral("Red"), {}, QStringLiteral("A"));
        lib->addColor(blue, QStringLiteral("Blue"), {}, QStringLiteral("B"));
        lib->addColor(red, QStringLiteral("Other"), {}, QStringLiteral("B"));
        const QModelIndex a = lib->indexOfList(QStringLiteral("A"));
        const QModelIndex b = lib->indexOfList(QStringLiteral("B"));
        const QString shared = QStringLiteral("{00000000-0000-4000-8000-00000000abcd}");
        QVERIFY(lib->setData(lib->index(1, 0, b), shared, Item::UidRole));
        QCOMPARE(lib->indexOfUid(shared), lib->index(1, 0, b));
        // Red gets the uid later than Other, but A comes before B, so Red is now the answer:
        // position decides, not the time of assignment.
        QVERIFY(lib->setData(lib->index(0, 0, a), shared, Item::UidRole));
        QCOMPARE(lib->indexOfUid(shared), lib->index(0, 0, a));
        // Removing the first holder must bring back the second, so a lookup table may not simply
        // drop a uid together with one of its colours.
        QVERIFY(lib->removeRows(0, 1, a));
        QCOMPARE(lib->indexOfUid(shared), lib->index(1, 0, b));
        QVERIFY(lib->setData(lib->index(1, 0, b), QStringLiteral("{renamed}"), Item::UidRole));
        QVERIFY(!lib->containsUid(shared));
        QCOMPARE(lib->indexOfUid(QStringLiteral("{renamed}")), lib->index(1, 0, b));
        // Blue's removal moves Other from row 1 to row 0. The index returned must follow, which a
        // row number stored earlier would not.
        QVERIFY(lib->removeRows(0, 1, b));
        QCOMPARE(lib->indexOfUid(QStringLiteral("{renamed}")), lib->index(0, 0, b));
        QCOMPARE(lib->index(0, 0, b).data(Qt::EditRole).toString(), QStringLiteral("Other"));
    }

    // Copying colours one by one, as a paste does, finds each source by its
    // uid without a search: the work grows with the colours, not with their
    // square.
    void copyingManyColoursGrowsLinearly()
    {
        VTColorLibrary *lib = library();
        int runs = 0;
        int lastCopied = 0;
        const auto copyAt = [lib, &runs, &lastCopied](int count) {
            // Every run gets its own source and target, so names and rows from earlier runs do not
            // add to the work measured.
            const QString source = QStringLiteral("Source %1").arg(++runs);
            const QString target = QStringLiteral("Target %1").arg(runs);
            lib->setBatchMode(true);
            QStringList uids;
            // The index is spread over red and green, which keeps the colours distinct: 300
            // becomes (44, 1, 9).
            for (int i = 0; i < count; ++i)
                uids << lib->insertColorIntoList(VTColor::fromRgb(i % 256, i / 256 % 256, 9), {}, source, {}, {});
            // The clock covers the copying alone. Filling the source list is left out, so its cost
            // cannot hide or cause growth.
            const qint64 ns = Growth::timeNs([&] {
                for (const QString &uid : std::as_const(uids)) {
                    // Looks each uid up twice before copying, as a paste would, so a lookup that
                    // searched the lists would show as quadratic time.
                    if (lib->containsUid(uid) && lib->indexOfUid(uid).parent().isValid())
                        lib->copyColorToList(uid, target);
                }
            });
            // Ends what was begun before the filling, after the clock has stopped, so work done on
            // leaving batch mode is not timed.
            lib->setBatchMode(false);
            lastCopied = lib->rowCount(lib->indexOfList(target));
            return ns;
        };
        // The counts run from 250 up to 250 * 16 = 4000. The check below makes sure the last run
        // really copied all 4000, since a copy that failed early would look fast.
        const Growth::Times growth = Growth::measure(250, 16, copyAt);
        QCOMPARE(lastCopied, 250 * 16);
        LW_VERIFY_LINEAR_GROWTH(growth);
    }

    void destroyingForgetsTheLibrary()
    {
        VTColorLibrary *first = library();
        // The flag and the extra list mark the first library, so the second can be told apart by
        // its state. Comparing pointers would prove nothing, as a new object may get the old
        // address.
        first->markInitialized();
        QVERIFY(first->isInitialized());
        first->addColor(red, QStringLiteral("Red"), {}, QStringLiteral("Mine"));
        VTColorLibrary::destroyInstance();
        // Lets a deletion that was only scheduled happen now, before the next instance is asked
        // for.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        VTColorLibrary *second = library();
        QVERIFY(!second->isInitialized());
        // Two rows are the built-in lists alone, so "Mine" went with the first library.
        QCOMPARE(second->rowCount(second->getRootIndex()), 2);
    }
};

// Supplies main() for the test class; the moc include after it is needed because the Q_OBJECT
// class is declared in this source file.
QTEST_MAIN(tst_ColorLibrary)
#include "tst_colorlibrary.moc"
