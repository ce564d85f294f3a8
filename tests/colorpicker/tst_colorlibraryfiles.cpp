/*
 * Drives the process-wide colour library through its loading, editing, saving, importing and
 * exporting, and checks both the model it shows and the XML it leaves on disk. A test takes the
 * library from library(), loads a file into it, edits it, and then reads the user file back,
 * either with a separate DOM parse or with a fresh library. The library instance and the user's
 * folder are shared state, so both are reset before every test and data row. Saves need the user
 * file to be loaded first; loading with an empty path does that. Tests of large input time only
 * the step they are about, at two sizes, and judge the growth between them.
 */
#include "ColorLibraryTestSupport.h"
#include "GrowthCheck.h"
#include "StorableTextRows.h"

#include "colorpicker/VTColorLibrary.h"

#include <QDomDocument>
#include <QFile>
#include <QLoggingCategory>
#include <QTemporaryDir>
#include <QtTest>

namespace {

using Item = VTColorLibraryItem;

const QString mine = QStringLiteral("Mine");
const VTColor red = VTColor::fromRgb(255, 0, 0);
// LW_TEST_DATA_DIR has to be a string literal, because it is joined to the literal after it at
// compile time.
const QString edgeFile = QStringLiteral(LW_TEST_DATA_DIR "/library_edge.xml");
const QString presets = QStringLiteral(LW_TEST_DATA_DIR "/presets");

// Parses apart from the library's own reader, so that a mistake shared by its reader and writer
// cannot hide. Missing elements come back as null elements with empty attributes, and so show up
// in the comparisons of the caller.
QDomDocument parsed(const QString &text)
{
    QDomDocument document;
    document.setContent(text);
    return document;
}

// name attribute of every ColorLibrary element of the user file.
QStringList savedListNames()
{
    // The search covers every depth and yields elements in document order, so comparing the names
    // also checks the order in which lists were saved.
    const QDomNodeList lists = parsed(ColorLibraryTestHome::readUserFile())
                                   .elementsByTagName(QStringLiteral("ColorLibrary"));
    QStringList names;
    for (int i = 0; i < lists.count(); ++i)
        names << lists.item(i).toElement().attribute(QStringLiteral("name"));
    return names;
}

// Names of the library's lists, in row order.
QStringList listNames(VTColorLibrary *library)
{
    // Lists are the rows directly under the root. The first two are the built-in "Explicit Colors"
    // and "Project Swatches", so a library without further lists has two rows and the first list a
    // test makes is row 2.
    const QModelIndex root = library->getRootIndex();
    QStringList names;
    for (int row = 0; row < library->rowCount(root); ++row)
        names << library->index(row, 0, root).data(Qt::EditRole).toString();
    return names;
}

// The index has to come from the library's own model, as the cast takes its internal pointer for
// an Item unchecked. An invalid index gives null.
Item *itemAt(const QModelIndex &index)
{
    return static_cast<Item *>(index.internalPointer());
}

// A preset file of `lists` lists named "Preset n", each of one colour "Red".
void writeListsPreset(const QTemporaryDir &folder, int lists)
{
    // The lists are marked as not the user's own. With the user file not loaded either, importing
    // them does no saving that would blur the timings.
    QString text = QStringLiteral("<ColorLibraryList>");
    for (int i = 0; i < lists; ++i)
        text += QStringLiteral("<ColorLibrary name=\"Preset %1\" isUserLibrary=\"0\">"
                               "<Color name=\"Red\" value=\"%2\"/></ColorLibrary>")
                    .arg(i)
                    .arg(red.name());
    text += QStringLiteral("</ColorLibraryList>");
    // The name is the same on each call, so a later call for the same folder replaces the earlier
    // preset. The file is flushed and closed when it goes out of scope, before a caller imports
    // the folder.
    QFile file(folder.filePath(QStringLiteral("many.vtcolors")));
    // A failure here returns from this helper only; the calling test goes on to its next
    // statement.
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(text.toUtf8());
}

// Libraries of many lists or colours are timed from a few thousand items
// up: a smaller library still sits in the processor's caches where the
// larger does not, and reaching items scattered over the heap then costs
// each one several times as much at the larger size for the same work.
// Four times a size that leaves the caches stops work that grows with its
// square sooner than sixteen times a size that fits.
inline constexpr int ManyItems = 4000;
// With 4000 items this compares 4000 against 16000: linear work takes about 4 times as long, work
// that grows with the square about 16 times.
inline constexpr int ManyItemsFactor = 4;

// A file that cannot be opened gives the same empty result as an empty file, so a test for which
// the difference matters has to check existence as well.
QByteArray fileBytes(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace

// Qt Test runs each private slot as a test, once for each row of the slot's _data function where
// it has one. Tests may run in any selection, as none relies on what another left behind.
class tst_ColorLibraryFiles : public QObject
{
    Q_OBJECT

private:
    // Lives as long as the test object, so the home folder it provides is there for every reset
    // and every test.
    ColorLibraryTestHome m_home;
    // Fetch the pointer again after a reset or after destroyInstance(); the one held before
    // belongs to the library that was closed.
    VTColorLibrary *library() { return VTColorLibrary::instance(); }

private slots:
    // Qt Test calls this before each data row too, not just once for each test function.
    void init() { ColorLibraryTestHome::reset(); }
    void cleanupTestCase() { ColorLibraryTestHome::reset(); }

    void placesLieInThePerUserFolder()
    {
        const QString folder = VTColorLibrary::userDataFolder();
        // The slash keeps a sibling folder from passing: with a home of /tmp/a, the folder
        // /tmp/ab/x starts with the home's text but does not lie in it.
        QVERIFY2(folder.startsWith(m_home.home() + QLatin1Char('/')), qPrintable(folder));
        QVERIFY(folder.endsWith(QStringLiteral("/Ardel Vantrell")));
        QCOMPARE(VTColorLibrary::userFilePath(), folder + QStringLiteral("/userColors.xml"));
        // Presets lie beside the program and not in the user's folder, so they are found from the
        // application's own path.
        QCOMPARE(VTColorLibrary::presetsFolder(),
                 QCoreApplication::applicationDirPath() + QStringLiteral("/Presets"));
    }

    void nothingIsWrittenBeforeTheUserFileIsLoaded()
    {
        // Runs the edits and an explicit save before any load. A library that has not read the
        // user file must not write it, or it would replace lists it knows nothing of.
        VTColorLibrary *lib = library();
        lib->createColorList(mine, true);
        lib->addColor(red, QStringLiteral("Red"), {}, mine);
        lib->saveUserFile();
        QVERIFY(!QFile::exists(VTColorLibrary::userFilePath()));

        lib->loadLibraryFile(QString());
        QVERIFY(lib->isUserFileLoaded());
        // Loading a missing file writes nothing, nor does editing a list that
        // is never saved.
        lib->addColor(red, QStringLiteral("Red"), {}, QStringLiteral("Project Swatches"));
        QVERIFY(!QFile::exists(VTColorLibrary::userFilePath()));

        // The first edit of a saved list creates the folder and the file.
        lib->addColor(red, QStringLiteral("Red 2"), {}, mine);
        // "Mine" was made before the load and is still there after it, so loading adds to the
        // library and does not clear it. "Project Swatches" also holds a colour now, yet is
        // missing here because it is not a saved list.
        QCOMPARE(savedListNames(), QStringList {mine});
    }

    void emptyLibraryWritesAnEmptyList()
    {
        VTColorLibrary *lib = library();
        lib->loadLibraryFile(QString());
        // The save has to be asked for, since loading a missing file writes nothing.
        lib->saveUserFile();
        // The two built-in lists exist in the library but are not saved, which leaves the root
        // element without children. Trimming drops the line end around it.
        QCOMPARE(ColorLibraryTestHome::readUserFile().trimmed(), QStringLiteral("<ColorLibraryList/>"));
    }

    // Checks the format in two steps: first the written XML by itself, then the same text loaded
    // into a fresh library. The first step pins the element and attribute names, which a round
    // trip alone would not notice changing.
    void userFileRoundTrips()
    {
        VTColorLibrary *lib = library();
        lib->loadLibraryFile(QString());
        lib->createColorList(mine, true);
        const QString uid = QStringLiteral("{0a0b0c0d-0000-4000-8000-0000000000c1}");
        // Quotes, angle brackets and letters beyond ASCII make the name depend on both escaping
        // and encoding being right.
        lib->addColor(red, QStringLiteral("Rot, grün \"hell\" <ü>"), uid, mine,
                      QStringLiteral("Warm/Red"), QStringLiteral("C-1"));
        // An invalid colour is a legal entry and has to survive as a row of its own, not be
        // dropped on saving or loading.
        lib->addColor(VTColor(), QStringLiteral("Nothing"), {}, mine);
        const QString written = ColorLibraryTestHome::readUserFile();

        const QDomElement root = parsed(written).documentElement();
        QCOMPARE(root.tagName(), QStringLiteral("ColorLibraryList"));
        // Taken without a tag name, so that the comparison of the tag below can fail; asking for
        // "ColorLibrary" here would skip an element of another name.
        const QDomElement list = root.firstChildElement();
        QCOMPARE(list.tagName(), QStringLiteral("ColorLibrary"));
        QCOMPARE(list.attribute(QStringLiteral("name")), mine);
        QCOMPARE(list.attribute(QStringLiteral("isUserLibrary")), QStringLiteral("1"));
        const QDomElement color = list.firstChildElement(QStringLiteral("Color"));
        QCOMPARE(color.attribute(QStringLiteral("name")), QStringLiteral("Rot, grün \"hell\" <ü>"));
        QCOMPARE(color.attribute(QStringLiteral("uid")), uid);
        QCOMPARE(color.attribute(QStringLiteral("value")), red.name());
        QCOMPARE(color.attribute(QStringLiteral("originatingPreset")), QStringLiteral("Warm/Red"));
        QCOMPARE(color.attribute(QStringLiteral("colorId")), QStringLiteral("C-1"));
        // The invalid colour is written with an empty value.
        const QDomElement nothing = color.nextSiblingElement(QStringLiteral("Color"));
        QCOMPARE(nothing.attribute(QStringLiteral("value")), QString());

        ColorLibraryTestHome::reset();
        // The reset removed the user file along with the library, so the text kept in memory is
        // written back for the new library to read.
        ColorLibraryTestHome::writeUserFile(written.toUtf8());
        lib = library();
        lib->loadLibraryFile(QString());
        const QModelIndex loaded = lib->indexOfList(mine);
        QVERIFY(lib->isSavedList(loaded));
        QCOMPARE(lib->rowCount(loaded), 2);
        const QModelIndex first = lib->index(0, 0, loaded);
        QCOMPARE(first.data(Qt::EditRole).toString(), QStringLiteral("Rot, grün \"hell\" <ü>"));
        QCOMPARE(first.data(Item::UidRole).toString(), uid);
        QCOMPARE(first.data(Item::ColorRole).value<VTColor>(), red);
        QCOMPARE(first.data(Item::OriginatingPresetRole).toString(), QStringLiteral("Warm/Red"));
        QCOMPARE(first.data(Item::ColorIdRole).toString(), QStringLiteral("C-1"));
        // The empty value reads back as an invalid colour, not as black or some other default.
        QCOMPARE(lib->index(1, 0, loaded).data(Item::ColorRole).value<VTColor>().spec,
                 VTColor::Invalid);
        // Loading wrote the file again, unchanged.
        QCOMPARE(ColorLibraryTestHome::readUserFile(), written);
    }

    // A list is made under the name it is given (made unique), and the user
    // file gives it back under that name: saved, loaded and saved again,
    // the file is the same to the byte. A name of nothing storable makes
    // no list.
    void listNamesReadBackAsSaved_data()
    {
        QTest::addColumn<QString>("asked");
        QTest::addColumn<QString>("made"); // empty: no list
        QTest::newRow("empty") << QString() << QString();
        // Control characters are left out of stored names. Nothing remains of this one, so it is
        // refused just like the empty name.
        QTest::newRow("control characters") << QStringLiteral("\x01\n") << QString();
        // A blank is storable and is not trimmed, so it makes a list whose name is one space.
        QTest::newRow("a blank") << QStringLiteral(" ") << QStringLiteral(" ");
        // This and the next row use names that mean something elsewhere: the base name of
        // userColors.xml, and the name given to lists that have none. Asked for outright, they are
        // ordinary names and are not numbered or replaced.
        QTest::newRow("the user file's name") << QStringLiteral("userColors") << QStringLiteral("userColors");
        QTest::newRow("the new group's name") << QStringLiteral("New Color Group")
                                              << QStringLiteral("New Color Group");
        // The test makes "Mine" before asking for this name, so the second list gets the first
        // free number, 2.
        QTest::newRow("taken") << mine << QStringLiteral("Mine 2");
    }

    void listNamesReadBackAsSaved()
    {
        QFETCH(QString, asked);
        QFETCH(QString, made);
        VTColorLibrary *lib = library();
        lib->loadLibraryFile(QString());
        lib->createColorList(mine, true);
        lib->addColor(red, QStringLiteral("Red"), {}, mine);
        // The result tells whether a list was made, not whether it got the name asked for: "Mine"
        // succeeds and becomes "Mine 2".
        QCOMPARE(lib->createColorList(asked, true), !made.isEmpty());
        // Adding a colour to a list that does not exist creates that list. Had the library made
        // the new list under a name other than the expected one, this would leave one list too
        // many for the comparison below.
        if (!made.isEmpty())
            lib->addColor(VTColor(Qt::blue), QStringLiteral("Blue"), {}, made);
        QStringList lists {"Explicit Colors", "Project Swatches", mine};
        if (!made.isEmpty())
            lists << made;
        QCOMPARE(listNames(lib), lists);
        // Compared as raw bytes, so that a change of encoding, line ends or attribute order counts
        // as a difference too.
        const QByteArray saved = fileBytes(VTColorLibrary::userFilePath());

        ColorLibraryTestHome::reset();
        ColorLibraryTestHome::writeUserFile(saved);
        lib = library();
        lib->loadLibraryFile(QString());
        QCOMPARE(listNames(lib), lists);
        // Saves once more from the loaded state; a name changed by loading would show up in the
        // bytes even if the list names looked alike.
        lib->saveUserFile();
        QCOMPARE(fileBytes(VTColorLibrary::userFilePath()), saved);
    }

    // A user file written before lists needed a name may hold lists without
    // one: they come back as new groups, not under the file's own name, and
    // are saved under that name from then on.
    void namelessListsOfTheUserFileAreNewGroups_data()
    {
        QTest::addColumn<QByteArray>("lists");
        QTest::addColumn<QStringList>("names");
        QTest::newRow("empty name") << QByteArray("<ColorLibrary name=\"\" isUserLibrary=\"1\"/>")
                                    << QStringList {"New Color Group"};
        QTest::newRow("no name") << QByteArray("<ColorLibrary isUserLibrary=\"1\"/>")
                                 << QStringList {"New Color Group"};
        // The blank is kept as a name. The second name is a tab and a line feed, written as
        // character references so that the XML parser does not turn them into spaces; both are
        // dropped, which leaves no name and gives "New Color Group". The third list has no name
        // either and gets the next free one, "New Color Group 2".
        QTest::newRow("a blank and control characters")
            << QByteArray("<ColorLibrary name=\" \" isUserLibrary=\"1\"/>"
                          "<ColorLibrary name=\"&#9;&#10;\" isUserLibrary=\"1\"/>"
                          "<ColorLibrary name=\"\" isUserLibrary=\"1\"/>")
            << QStringList {" ", "New Color Group", "New Color Group 2"};
    }

    void namelessListsOfTheUserFileAreNewGroups()
    {
        QFETCH(QByteArray, lists);
        QFETCH(QStringList, names);
        ColorLibraryTestHome::writeUserFile("<ColorLibraryList>" + lists + "</ColorLibraryList>");
        VTColorLibrary *lib = library();
        lib->loadLibraryFile(QString());
        // The first two rows are the built-in lists, which are skipped here.
        QCOMPARE(listNames(lib).mid(2), names);
        lib->saveUserFile();
        QCOMPARE(savedListNames(), names);
        const QByteArray saved = fileBytes(VTColorLibrary::userFilePath());

        // The second pass starts from the repaired file. The names now count as given, so they
        // must not be numbered again or otherwise drift from one save to the next.
        ColorLibraryTestHome::reset();
        ColorLibraryTestHome::writeUserFile(saved);
        lib = library();
        lib->loadLibraryFile(QString());
        lib->saveUserFile();
        QCOMPARE(fileBytes(VTColorLibrary::userFilePath()), saved);
    }

    void readerTakesEveryColorLibrary()
    {
        VTColorLibrary *lib = library();
        lib->loadLibraryFile(edgeFile);
        // Loading a file by its path adds its lists but does not count as loading the user file,
        // so saving stays off.
        QVERIFY(!lib->isUserFileLoaded());

        // Named like an existing list: numbered, and a saved user list.
        const QModelIndex swatches = lib->indexOfList(QStringLiteral("Project Swatches 2"));
        // "Project Swatches" is built in and so already taken; the list from the file gets the
        // number 2 and stays apart from it instead of being merged.
        QVERIFY(lib->isSavedList(swatches));
        QCOMPARE(colorNames(lib, QStringLiteral("Project Swatches 2")),
                 (QStringList {"Kept", "Fresh", "empty attribute"}));
        const QModelIndex kept = lib->index(0, 0, swatches);
        // A uid given in the file is kept to the letter, as opposed to the one checked next.
        QCOMPARE(kept.data(Item::UidRole).toString(),
                 QStringLiteral("{0a0b0c0d-0000-4000-8000-000000000001}"));
        QCOMPARE(kept.data(Item::OriginatingPresetRole).toString(), QStringLiteral("Warm/Kept"));
        QCOMPARE(kept.data(Item::ColorIdRole).toString(), QStringLiteral("K-1"));
        // This uid is not known in advance, so only its form, with braces around it, can be
        // checked.
        const QString freshUid = lib->index(1, 0, swatches).data(Item::UidRole).toString();
        QVERIFY(freshUid.startsWith(QLatin1Char('{')) && freshUid.endsWith(QLatin1Char('}')));
        QCOMPARE(lib->index(2, 0, swatches).data(Item::ColorRole).value<VTColor>().spec,
                 VTColor::Invalid);

        const QModelIndex nested = lib->indexOfList(QStringLiteral("Nested"));
        QCOMPARE(colorNames(lib, QStringLiteral("Nested")), QStringList {"Deep"});
        QVERIFY(!lib->isSavedList(nested));
        QVERIFY(!lib->isSavedList(lib->indexOfList(QStringLiteral("Unmarked"))));
        const QModelIndex empty = lib->indexOfList(QStringLiteral("Empty"));
        QCOMPARE(lib->rowCount(empty), 0);
        QVERIFY(lib->isSavedList(empty));
        // Saved lists came in, but the user file has not been loaded, so nothing may have been
        // written.
        QVERIFY(!QFile::exists(VTColorLibrary::userFilePath()));

        // Only saved lists reach the user file.
        lib->loadLibraryFile(QString());
        lib->createColorList(mine, true);
        // The lists read before the user file was loaded remain and are written first, in row
        // order, with the new one last. "Nested" and "Unmarked" are in the library but not in the
        // file.
        QCOMPARE(savedListNames(), (QStringList {"Project Swatches 2", "Empty", "Mine"}));
    }

    void presetsAreImported()
    {
        VTColorLibrary *lib = library();
        lib->loadPresetsFrom(presets);
        QCOMPARE(colorNames(lib, QStringLiteral("Warm")), QStringList {"Amber"});
        QCOMPARE(colorNames(lib, QStringLiteral("Vendor")), QStringList {"Deep Blue"});
        // Neither of these names may appear as a list, and the presets checked above must have
        // come in all the same.
        QVERIFY(!lib->indexOfList(QStringLiteral("Broken")).isValid());
        QVERIFY(!lib->indexOfList(QStringLiteral("Ignored")).isValid());
        QCOMPARE(lib->index(0, 1, lib->indexOfList(QStringLiteral("Vendor"))).data().toString(),
                 QStringLiteral("V-12"));

        // The presets came in while saving was still off. Once the user file is loaded, an
        // explicit save writes those that are saved lists: "Warm" is one, "Vendor" is not.
        lib->loadLibraryFile(QString());
        lib->saveUserFile();
        QCOMPARE(savedListNames(), QStringList {"Warm"});
    }

    void exportWritesOneListWithoutUids()
    {
        VTColorLibrary *lib = library();
        lib->addColor(red, QStringLiteral("Red"), {}, mine, {}, QStringLiteral("R"));
        lib->addColor(VTColor(Qt::blue), QStringLiteral("Blue"), {}, QStringLiteral("Other"));
        // Looking up a colour by its key is what fills "Explicit Colors", so that the selection
        // below has an entry to take from there.
        lib->colorForKey(VTColor(Qt::green).name());
        // Four indexes go in and two colours come out: the colours of the two ordinary lists are
        // exported into one, while the explicit colour and the index of a list itself are passed
        // over.
        const QModelIndexList chosen {
            lib->index(0, 0, lib->indexOfList(mine)),
            lib->index(0, 0, lib->indexOfList(QStringLiteral("Other"))),
            lib->index(0, 0, lib->indexOfList(QStringLiteral("Explicit Colors"))),
            lib->indexOfList(mine),
        };
        const QDomDocument document = lib->exportColorsDocument(chosen, QStringLiteral("Export"));
        const QDomElement list = document.documentElement();
        QCOMPARE(list.tagName(), QStringLiteral("ColorLibrary"));
        QCOMPARE(list.attribute(QStringLiteral("name")), QStringLiteral("Export"));
        QCOMPARE(list.attribute(QStringLiteral("isUserLibrary")), QStringLiteral("1"));
        const QDomNodeList colors = list.elementsByTagName(QStringLiteral("Color"));
        QCOMPARE(colors.count(), 2);
        QCOMPARE(colors.item(0).toElement().attribute(QStringLiteral("name")), QStringLiteral("Red"));
        QCOMPARE(colors.item(0).toElement().attribute(QStringLiteral("colorId")), QStringLiteral("R"));
        QCOMPARE(colors.item(1).toElement().attribute(QStringLiteral("value")),
                 VTColor(Qt::blue).name());
        // The fallback "x" tells an absent attribute from an empty one. Each colour must carry a
        // uid attribute, and it must be empty.
        for (int i = 0; i < colors.count(); ++i)
            QCOMPARE(colors.item(i).toElement().attribute(QStringLiteral("uid"), QStringLiteral("x")),
                     QString());

        // Starts as true, so the false checked below can only have been set by the call.
        bool ok = true;
        QDomDocument scratch;
        QVERIFY(itemAt(lib->indexOfList(mine))->toXmlElement(scratch, QStringLiteral("LW2"), true, &ok)
                    .isNull());
        QVERIFY(!ok);
    }

    void batchModeDefersTheSave()
    {
        VTColorLibrary *lib = library();
        lib->loadLibraryFile(QString());
        lib->createColorList(mine, true);
        lib->addColor(red, QStringLiteral("A"), {}, mine);
        lib->addColor(red, QStringLiteral("B"), {}, mine);
        // Taken after both colours were saved, so it is the state the file must keep for as long
        // as batch mode is on.
        const QString before = ColorLibraryTestHome::readUserFile();

        lib->setBatchMode(true);
        QVERIFY(lib->removeRows(0, 1, lib->indexOfList(mine)));
        QCOMPARE(ColorLibraryTestHome::readUserFile(), before);
        // Leaving batch mode carries out the save put off by the removal. Of the colours A and B
        // one is left, hence the count of 1.
        lib->setBatchMode(false);
        QCOMPARE(parsed(ColorLibraryTestHome::readUserFile())
                     .elementsByTagName(QStringLiteral("Color"))
                     .count(),
                 1);

        // Deleting the library writes nothing, a pending save included.
        const QString after = ColorLibraryTestHome::readUserFile();
        lib->setBatchMode(true);
        lib->addColor(red, QStringLiteral("C"), {}, mine);
        // The pointer held in this test must not be used from here on; the checks that follow need
        // only the file and static functions.
        VTColorLibrary::destroyInstance();
        QCOMPARE(ColorLibraryTestHome::readUserFile(), after);
        // Saves leave nothing else in the folder.
        QCOMPARE(QDir(VTColorLibrary::userDataFolder()).entryList(QDir::Files | QDir::Hidden),
                 QStringList {"userColors.xml"});
    }

    void unreadableUserFileIsKeptAside_data()
    {
        QTest::addColumn<QByteArray>("content");
        QTest::newRow("malformed") << QByteArray("<ColorLibraryList><ColorLibrary name=\"A\">");
        // An empty file has no root element and so is not XML. It is treated as unreadable, unlike
        // a missing file, which is simply a library without saved lists.
        QTest::newRow("empty") << QByteArray();
        // The length is given because the text starts with a zero byte, where a plain C string
        // would end. The 11 bytes are four binary ones and the seven characters of " binary".
        QTest::newRow("not text") << QByteArray("\x00\xff\xfe\x01 binary", 11);
        // This one is well-formed; its 100 levels of nesting alone make it count as unreadable.
        QTest::newRow("nested too deep")
            << "<ColorLibraryList>" + QByteArray("<x>").repeated(100) + QByteArray("</x>").repeated(100)
                   + "</ColorLibraryList>";
    }

    void unreadableUserFileIsKeptAside()
    {
        QFETCH(QByteArray, content);
        ColorLibraryTestHome::writeUserFile(content);
        const QString userFile = VTColorLibrary::userFilePath();
        VTColorLibrary *lib = library();
        lib->loadLibraryFile(QString());
        QCOMPARE(fileBytes(userFile + QStringLiteral(".bak")), content);
        // Needed for the row with empty content, where comparing the bytes would also succeed if
        // no file had been kept.
        QVERIFY(QFile::exists(userFile + QStringLiteral(".bak")));
        QVERIFY(lib->isUserFileLoaded());
        // Only the built-in lists are there: nothing of the part that did parse before the error
        // may remain in the library.
        QCOMPARE(lib->rowCount(lib->getRootIndex()), 2);

        // The next save starts a new file beside the one kept.
        lib->createColorList(mine, true);
        QCOMPARE(savedListNames(), QStringList {mine});
        QCOMPARE(fileBytes(userFile + QStringLiteral(".bak")), content);

        // A second unreadable file does not replace the first one kept.
        ColorLibraryTestHome::reset();
        ColorLibraryTestHome::writeUserFile(content);
        // Takes the name .bak beforehand, so the library has to move on to .bak2.
        QFile::copy(userFile, userFile + QStringLiteral(".bak"));
        library()->loadLibraryFile(QString());
        QCOMPARE(fileBytes(userFile + QStringLiteral(".bak2")), content);
        // The file is moved aside and not copied, which leaves its path free for the next save.
        QVERIFY(!QFile::exists(userFile));
    }

    void userFileThatIsAFolderIsKeptAside()
    {
        const QString userFile = VTColorLibrary::userFilePath();
        // Creates a folder at the very path of the user file, so that it exists but cannot be
        // opened for reading.
        QVERIFY(QDir().mkpath(userFile));
        VTColorLibrary *lib = library();
        lib->loadLibraryFile(QString());
        QVERIFY(QFileInfo(userFile + QStringLiteral(".bak")).isDir());
        lib->createColorList(mine, true);
        // The save works only because the folder was moved out of the way and a file could take
        // its name.
        QCOMPARE(savedListNames(), QStringList {mine});
    }

    // The document reader's time grows faster than the nesting: a file
    // nested deeper than any library is refused before it is built, in time
    // that grows with the file.
    void deeplyNestedFilesAreRefusedInLinearTime_data()
    {
        QTest::addColumn<bool>("closed");
        QTest::newRow("closed") << true;
        QTest::newRow("unclosed") << false;
    }

    void deeplyNestedFilesAreRefusedInLinearTime()
    {
        QFETCH(bool, closed);
        QTemporaryDir dir;
        // Only the load is timed; building and writing the text come before it. The library is not
        // reset between runs, which is harmless as long as a refused file leaves nothing in it.
        const auto loadAt = [&](int levels) {
            // A valid list sits at the innermost level, so finding "Deep" afterwards would show
            // that the file was read after all.
            QByteArray text = "<ColorLibraryList>" + QByteArray("<x>").repeated(levels)
                              + "<ColorLibrary name=\"Deep\" isUserLibrary=\"1\"><Color name=\"Red\" value=\""
                              + red.name().toUtf8() + "\"/></ColorLibrary>";
            if (closed)
                text += QByteArray("</x>").repeated(levels) + "</ColorLibraryList>";
            const QString path = dir.filePath(QStringLiteral("deep%1.xml").arg(levels));
            QFile file(path);
            // QVERIFY cannot be used here, because it returns without a value and this lambda has
            // to return a time.
            if (file.open(QIODevice::WriteOnly))
                file.write(text);
            file.close();
            VTColorLibrary *lib = library();
            return Growth::timeNs([&] { lib->loadLibraryFile(path); });
        };
        // Compares 25000 levels with 400000. Linear work takes about 16 times as long, work that
        // grows with the square about 256 times.
        const Growth::Times growth = Growth::measure(25000, 16, loadAt);
        VTColorLibrary *lib = library();
        QVERIFY(!lib->indexOfList(QStringLiteral("Deep")).isValid());
        QCOMPARE(lib->rowCount(lib->getRootIndex()), 2);
        LW_VERIFY_LINEAR_GROWTH(growth);
    }

    // Importing writes the user file once, however many lists come in.
    void importingPresetsWritesTheUserFileOnce()
    {
        QTemporaryDir folder;
        // Three files of 100 lists make 300 saved lists. Saving for each list, or even for each
        // file, would give a count other than 1.
        const int files = 3, lists = 100;
        for (int f = 0; f < files; ++f) {
            QString text = QStringLiteral("<ColorLibraryList>");
            for (int l = 0; l < lists; ++l) {
                text += QStringLiteral("<ColorLibrary name=\"P%1-%2\" isUserLibrary=\"1\">").arg(f).arg(l);
                text += QStringLiteral("<Color name=\"A\" value=\"%1\"/><Color name=\"B\" value=\"%1\"/>")
                            .arg(red.name());
                text += QStringLiteral("</ColorLibrary>");
            }
            text += QStringLiteral("</ColorLibraryList>");
            QFile file(folder.filePath(QStringLiteral("p%1.vtcolors").arg(f)));
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write(text.toUtf8());
        }
        VTColorLibrary *lib = library();
        // Has to come before the import, since without a loaded user file the import would write
        // nothing and there would be no save to count.
        lib->loadLibraryFile(QString());
        // Static because the message handler is a plain function pointer: its lambda cannot
        // capture, but it can reach a static variable.
        static int saves = 0;
        // The initialiser runs only once in the process, so the count is set back for each run of
        // the test.
        saves = 0;
        // Saves are counted by the debug line each one logs, so the start of that message is part
        // of what this test relies on. Other messages are swallowed while the handler is
        // installed.
        const QtMessageHandler previous = qInstallMessageHandler(
            [](QtMsgType type, const QMessageLogContext &, const QString &message) {
                if (type == QtDebugMsg && message.startsWith(QLatin1String("colour library saved:")))
                    ++saves;
            });
        lib->loadPresetsFrom(folder.path());
        // Put back before any check, as a failing check returns at once and would leave the
        // counting handler in place.
        qInstallMessageHandler(previous);
        QCOMPARE(saves, 1);
        QCOMPARE(savedListNames().size(), files * lists);
    }

    // Whatever a name holds, a save writes a file that reads back: the
    // characters XML cannot carry, and control characters, are left out of
    // a name when it is stored; every other character stays.
    void namesReadBackAsStored_data() { StorableTextRows::add(StorableTextRows::Controls::Dropped); }

    void namesReadBackAsStored()
    {
        // Gives each text twice: made() is what is handed to the library, stored() what it should
        // keep of it.
        const StorableTextRows::Between text;
        VTColorLibrary *lib = library();
        lib->loadLibraryFile(QString());
        lib->createColorList(text.made("My", "list"), true);
        // The list is named by the text as made, not as stored. The library has to clean the name
        // before looking it up, or the colour would end up in a different list from the one
        // created above.
        lib->addColor(red, text.made("Blue", "one"), {}, text.made("My", "list"), text.made("From", "here"),
                      text.made("C", "1"));
        const QModelIndex list = lib->indexOfList(text.stored("My", "list"));
        QVERIFY(list.isValid());
        QCOMPARE(lib->index(0, 0, list).data(Qt::EditRole).toString(), text.stored("Blue", "one"));

        // Started again: the file reads, with everything as it was stored.
        VTColorLibrary::destroyInstance();
        // Carries out deletions left to the event loop, which does not run here, so that the old
        // library is gone before the next is made. The user file stays, unlike after a reset.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        lib = library();
        lib->loadLibraryFile(QString());
        // A kept-aside copy would mean that the file could not be read.
        QVERIFY(!QFile::exists(VTColorLibrary::userFilePath() + QStringLiteral(".bak")));
        const QModelIndex loaded = lib->indexOfList(text.stored("My", "list"));
        QVERIFY(lib->isSavedList(loaded));
        const QModelIndex color = lib->index(0, 0, loaded);
        QCOMPARE(color.data(Qt::EditRole).toString(), text.stored("Blue", "one"));
        QCOMPARE(color.data(Item::ColorIdRole).toString(), text.stored("C", "1"));
        QCOMPARE(color.data(Item::OriginatingPresetRole).toString(), text.stored("From", "here"));
        QCOMPARE(color.data(Item::ColorRole).value<VTColor>(), red);
    }

    // A preset file of many small lists imports in time that grows with
    // its lists: each list and colour is found by name, not by a scan of
    // the lists before it.
    void manyListsImportInOnePass()
    {
        // The preset is written and the old library closed before the clock starts, so that the
        // time is that of the import alone.
        const auto importLists = [](int lists) {
            QTemporaryDir folder;
            writeListsPreset(folder, lists);
            ColorLibraryTestHome::reset();
            return Growth::timeNs([&] { VTColorLibrary::instance()->loadPresetsFrom(folder.path()); });
        };
        const Growth::Times growth = Growth::measure(ManyItems, ManyItemsFactor, importLists);
        VTColorLibrary *lib = library();
        // The checks below look at the library left by the last run, which has to be the one of
        // the larger size: 16000 lists after the two built-in ones, the last being "Preset 15999"
        // in row 16001.
        const int lists = ManyItems * ManyItemsFactor;
        QCOMPARE(lib->rowCount(lib->getRootIndex()), 2 + lists);
        const QString last = QStringLiteral("Preset %1").arg(lists - 1);
        QCOMPARE(lib->indexOfList(last).row(), 2 + lists - 1);
        QCOMPARE(colorNames(lib, last), QStringList {QStringLiteral("Red")});
        LW_VERIFY_LINEAR_GROWTH(growth);
    }

    // Closing the library (as the program does when it ends) takes time
    // that grows with its lists too.
    void aLibraryOfManyListsClosesInOnePass()
    {
        QTemporaryDir folder;
        const auto closeLists = [&](int lists) {
            writeListsPreset(folder, lists);
            ColorLibraryTestHome::reset();
            VTColorLibrary::instance()->loadPresetsFrom(folder.path());
            // The posted deletions belong inside the timing, as part of the closing is done there
            // and not in destroyInstance() itself.
            return Growth::timeNs([] {
                VTColorLibrary::destroyInstance();
                QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            });
        };
        LW_VERIFY_LINEAR_GROWTH(Growth::measure(ManyItems, ManyItemsFactor, closeLists));
    }

    // A save is one short line on the log, however large the library.
    void savesAreLoggedInOneShortLine()
    {
        VTColorLibrary *lib = library();
        lib->loadLibraryFile(QString());
        lib->createColorList(mine, true);
        // Holds back the saves of the 300 additions, so that exactly one takes place, and not
        // before the message handler is installed.
        lib->setBatchMode(true);
        for (int i = 0; i < 300; ++i)
            lib->addColor(red, QStringLiteral("Red %1").arg(i), {}, mine);
        static QStringList lines;
        lines.clear();
        // Takes messages of every type, so the count of one below also rules out a warning or a
        // second line beside that of the save.
        const QtMessageHandler previous = qInstallMessageHandler(
            [](QtMsgType, const QMessageLogContext &, const QString &message) { lines << message; });
        lib->setBatchMode(false);
        qInstallMessageHandler(previous);
        QCOMPARE(lines.size(), 1);
        // The limit covers the whole line with the file's path. Listing the 300 colours would go
        // far beyond it; the failure text is cut for the same reason.
        QVERIFY2(lines.first().size() < 200, qPrintable(lines.first().left(300)));
        QVERIFY(lines.first().contains(VTColorLibrary::userFilePath()));
    }

    // A user file as other tools write it: a colour text no colour reads
    // from is told and kept, so that the next save writes it back; white
    // space around a colour is the writer's layout; a list marked as the
    // user's own in words stays the user's, and is saved.
    void valuesAsOthersWriteThem_data()
    {
        QTest::addColumn<QString>("isUser");
        QTest::addColumn<QString>("value");
        QTest::addColumn<QString>("color"); // what it reads as, in the text form; empty: no colour
        QTest::addColumn<QString>("told");  // empty: nothing
        QTest::addColumn<QString>("saved"); // the value saved; null: the list is not saved

        const QString green = QStringLiteral("aRgb;1;0;#ffff0000ffff0000");
        const QString colorOnLine3 = QStringLiteral("1, first <Color> on line 3");
        // In the last column an empty text and a null one differ: "" is a saved list whose colour
        // has an empty value, QString() a list that is not saved.
        QTest::newRow("no colour text") << "1" << "not a colour" << QString() << colorOnLine3 << "not a colour";
        QTest::newRow("five hex digits") << "1" << "#12345" << QString() << colorOnLine3 << "#12345";
        QTest::newRow("bad hex digits") << "1" << "aRgb;1;0;#ffff0000ffff00zz" << QString() << colorOnLine3
                                        << "aRgb;1;0;#ffff0000ffff00zz";
        QTest::newRow("cut off") << "1" << "aRgb;1;0;#ffff0000ff" << QString() << colorOnLine3
                                 << "aRgb;1;0;#ffff0000ff";
        // This program's own text of no colour.
        QTest::newRow("empty") << "1" << "" << QString() << QString() << "";
        QTest::newRow("white space around") << "1" << (" " + green + "\t") << green << QString() << green;
        // Written as character references, because the XML parser turns a plain line end in an
        // attribute into a space and the reader would not get to see one.
        QTest::newRow("a line end around") << "1" << ("&#10;" + green + "&#13;&#10;") << green << QString() << green;
        QTest::newRow("user list: true") << "true" << green << green << QString() << green;
        QTest::newRow("user list: Yes") << "Yes" << green << green << QString() << green;
        QTest::newRow("user list: TRUE") << "TRUE" << green << green << QString() << green;
        // The colour is still read and the list still shown; the flag decides only whether the
        // list is saved.
        QTest::newRow("no user list: false") << "false" << green << green << QString() << QString();
        QTest::newRow("no user list: No") << "No" << green << green << QString() << QString();
        QTest::newRow("no user list: not a flag") << "maybe" << green << green
                                                  << "1, first <ColorLibrary> on line 2" << QString();
    }

    void valuesAsOthersWriteThem()
    {
        QFETCH(QString, isUser);
        QFETCH(QString, value);
        QFETCH(QString, color);
        QFETCH(QString, told);
        QFETCH(QString, saved);
        const QString uid = QStringLiteral("{0a0b0c0d-0000-4000-8000-0000000000c1}");
        // The value goes in unescaped, so that references such as &#10; reach the parser as such.
        // Filling all three places in one call keeps a percent sign in one value from being taken
        // for a place of the next.
        ColorLibraryTestHome::writeUserFile(QStringLiteral("<ColorLibraryList>\n"
                                                           "<ColorLibrary name=\"Mine\" isUserLibrary=\"%1\">\n"
                                                           "<Color name=\"C\" uid=\"%2\" value=\"%3\"/>\n"
                                                           "</ColorLibrary>\n"
                                                           "</ColorLibraryList>\n")
                                                    .arg(isUser, uid, value)
                                                    .toUtf8());
        VTColorLibrary *lib = library();
        lib->loadLibraryFile(QString());

        const QModelIndex list = listIndex(lib, mine);
        QCOMPARE(lib->isSavedList(list), !saved.isNull());
        QCOMPARE(lib->rowCount(list), 1);
        const VTColor read = lib->index(0, 0, list).data(Item::ColorRole).value<VTColor>();
        // An invalid colour has an empty name, which matches the rows that expect no colour.
        QCOMPARE(read.name(), color);
        const XmlText::UnreadableValues unreadable = lib->unreadableValues();
        QCOMPARE(unreadable.count() == 0 ? QString()
                                         : QStringLiteral("%1, first <%2> on line %3")
                                                   .arg(unreadable.count())
                                                   .arg(unreadable.firstElement())
                                                   .arg(unreadable.firstLine()),
                 told);

        lib->saveUserFile();
        // Asking a null element for a child gives a null element again, so a list that was not
        // saved ends up as a null colour here without a check at each step.
        const QDomElement color0 = parsed(ColorLibraryTestHome::readUserFile())
                                           .documentElement()
                                           .firstChildElement(QStringLiteral("ColorLibrary"))
                                           .firstChildElement(QStringLiteral("Color"));
        QCOMPARE(color0.isNull(), saved.isNull());
        // The text of an unreadable colour comes back as it was read, while a readable one is
        // written in its own form without the white space. The uid must be the same in both cases.
        if (!saved.isNull()) {
            QCOMPARE(color0.attribute(QStringLiteral("value")), saved);
            QCOMPARE(color0.attribute(QStringLiteral("uid")), uid);
        }
    }

    void largeLibraryLoadsInOnePass()
    {
        // A library of many colours, most sharing one name, loads without
        // work that grows with the square of its size.
        const auto loadColours = [](int count) {
            QString text = QStringLiteral("<ColorLibraryList><ColorLibrary name=\"Big\" isUserLibrary=\"1\">");
            // Even entries get names of their own, "Own 0", "Own 2" and so on, and odd ones all
            // ask for "Same". That makes half of the colours need a number, where trying each
            // number from 2 upwards would take time that grows with the square.
            for (int i = 0; i < count; ++i)
                text += QStringLiteral("<Color name=\"%1\" value=\"%2\"/>")
                            .arg(i % 2 ? QStringLiteral("Same") : QStringLiteral("Own %1").arg(i), red.name());
            text += QStringLiteral("</ColorLibrary></ColorLibraryList>");
            ColorLibraryTestHome::reset();
            ColorLibraryTestHome::writeUserFile(text.toUtf8());
            // Debug output is turned off for the load, so that the time taken by logging is not
            // measured. The empty rules set afterwards turn it on again for the other tests.
            QLoggingCategory::setFilterRules(QStringLiteral("default.debug=false"));
            const qint64 ns = Growth::timeNs([] { VTColorLibrary::instance()->loadLibraryFile(QString()); });
            QLoggingCategory::setFilterRules(QString());
            return ns;
        };
        // The sizes are 5000 and 20000 colours.
        const Growth::Times growth = Growth::measure(ManyItems * 5 / 4, ManyItemsFactor, loadColours);
        const int count = ManyItems * 5 / 4 * ManyItemsFactor;
        VTColorLibrary *lib = library();
        const QModelIndex big = lib->indexOfList(QStringLiteral("Big"));
        QCOMPARE(lib->rowCount(big), count);
        // With 20000 colours the last index is 19999, which is odd, so this is the 10000th "Same".
        // The first keeps the plain name and the second becomes "Same 2", so the last is "Same
        // 10000", half the count.
        QCOMPARE(lib->index(count - 1, 0, big).data(Qt::EditRole).toString(),
                 QStringLiteral("Same %1").arg(count / 2));
        LW_VERIFY_LINEAR_GROWTH(growth);
    }
};

// Creates the application object before the test object, which the application's folder path and
// the posted deletions rely on. The moc file is included below because a class with Q_OBJECT is
// defined in this source file and not in a header.
QTEST_MAIN(tst_ColorLibraryFiles)
#include "tst_colorlibraryfiles.moc"
