/*
 * Checks that colours dragged out of the colour library come back unchanged when the drag data is
 * decoded. Most tests fill a list of the shared library, turn its rows into model indexes, let
 * mimeData() write the payload and compare what the free decoding functions return with the
 * colours that went in. Others build a payload by hand to reach inputs such as empty entries,
 * missing data or a plain Qt colour. Since the library is one instance for the whole run, init()
 * resets it before each test, and row numbers count from that empty state. The last test covers
 * the drag object itself, with its pixmap and hot spot.
 */
#include "ColorLibraryTestSupport.h"
#include "GrowthCheck.h"

#include "color/WhiteGamutModel.h"
#include "colorpicker/ColorMimeData.h"
#include "colorpicker/VTColorLibrary.h"

#include <QDrag>
#include <QFile>
#include <QMimeData>
#include <QSet>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

namespace {

using Item = VTColorLibraryItem;

// Entries are divided by commas. An entry is the uid directly followed by the colour's name, or
// the colour's name alone for a colour without a uid.
const QString keyFormat = QStringLiteral("data/x-vtcolor");
const QString nameFormat = QStringLiteral("data/x-vtcolor-name");
const QString presetFormat = QStringLiteral("data/x-vtcolor-originatingPreset");
const QString idFormat = QStringLiteral("data/x-vtcolor-vendorid");
// A second format name that the decoders accept for keys. Its entries may also be a bare uid,
// which carries no colour value of its own.
const QString previousFormat = QStringLiteral("x-lumaweave3/color");
const QString mine = QStringLiteral("Mine");
const VTColor red = VTColor::fromRgb(255, 0, 0);
const VTColor blue = VTColor::fromRgb(0, 0, 255);
// What colorFromMimeData() returns when it finds no colour. The list functions return an empty
// list instead.
const VTColor magenta(Qt::magenta);

// Makes data that holds a single format, so that a test decides exactly which payload the decoders
// see, without mimeData() taking part.
std::unique_ptr<QMimeData> mimeWith(const QString &format, const QByteArray &payload)
{
    auto data = std::make_unique<QMimeData>();
    data->setData(format, payload);
    return data;
}

} // namespace

class tst_ColorMimeData : public QObject
{
    Q_OBJECT

private:
    // Constructed with the test object, so it exists before the first slot asks for the library.
    ColorLibraryTestHome m_home;
    VTColorLibrary *library() { return VTColorLibrary::instance(); }

    // Two colours of "Mine" with their metadata; returns their uids.
    QStringList addTwoColours(const QString &firstName = QStringLiteral("Red"),
                              const QString &secondName = QStringLiteral("Blue"))
    {
        VTColorLibrary *lib = library();
        lib->addColor(red, firstName, {}, mine, QStringLiteral("Warm/Red"), QStringLiteral("R-1"));
        lib->addColor(blue, secondName, {}, mine, QStringLiteral("Cool/Blue"), QStringLiteral("B-2"));
        // The rows come in the order of the two calls above: row 0 is red and row 1 is blue. Tests
        // rely on this when they pair uids[0] with red and uids[1] with blue.
        const QModelIndex list = lib->indexOfList(mine);
        return {lib->index(0, 0, list).data(Item::UidRole).toString(),
                lib->index(1, 0, list).data(Item::UidRole).toString()};
    }

    // Needs addTwoColours() to have run in the same test, because rows 0 and 1 of "Mine" are taken
    // without a check that they exist.
    QModelIndexList colourIndexes() const
    {
        VTColorLibrary *lib = VTColorLibrary::instance();
        const QModelIndex list = lib->indexOfList(mine);
        return {lib->index(0, 0, list), lib->index(1, 0, list)};
    }

private slots:
    // The library outlives each test. Without the reset, rows 0 and 1 could be colours that an
    // earlier test had added.
    void init() { ColorLibraryTestHome::reset(); }
    // init() runs before a test, so nothing else would clear what the last test put into the
    // library.
    void cleanupTestCase() { ColorLibraryTestHome::reset(); }

    void mimeDataJoinsEachFormat()
    {
        const QStringList uids = addTwoColours();
        std::unique_ptr<QMimeData> data(library()->mimeData(colourIndexes()));
        QVERIFY(data);
        // No separator stands between a uid and its colour name, while the comma divides the
        // entries. The decoder therefore has to find the end of the uid within the entry.
        QCOMPARE(data->data(keyFormat),
                 (uids[0] + red.name() + QLatin1Char(',') + uids[1] + blue.name()).toUtf8());
        QCOMPARE(data->data(nameFormat), QByteArray("Red,Blue"));
        QCOMPARE(data->data(presetFormat), QByteArray("Warm/Red,Cool/Blue"));
        QCOMPARE(data->data(idFormat), QByteArray("R-1,B-2"));

        QVERIFY(canDecodeColor(data.get()));
        QCOMPARE(colorsFromMimeData(data.get()), (QList<VTColor> {red, blue}));
        QCOMPARE(colorFromMimeData(data.get()), red);
        // The payload's first entry is the uid plus the colour name, but the key that comes back
        // is the uid alone.
        QCOMPARE(colorKeyFromMimeData(data.get()), uids[0]);
        QCOMPARE(colorKeysFromMimeData(data.get()), uids);
        QCOMPARE(colorNamesFromMimeData(data.get()), (QStringList {"Red", "Blue"}));
        QCOMPARE(colorVendorIdsFromMimeData(data.get()), (QStringList {"R-1", "B-2"}));
    }

    void previousFormatDecodesToTheSameColours()
    {
        const QStringList uids = addTwoColours();
        // The first entry has a uid and a colour name, the second only a uid. Blue can therefore
        // be found only by looking the uid up in the library, where addTwoColours() has put it.
        const auto data = mimeWith(previousFormat,
                                   (uids[0] + red.name() + QLatin1Char(',') + uids[1]).toUtf8());
        QVERIFY(canDecodeColor(data.get()));
        QCOMPARE(colorsFromMimeData(data.get()), (QList<VTColor> {red, blue}));
        QCOMPARE(colorFromMimeData(data.get()), red);
        // In this format the single-key function returns the whole first entry, colour name
        // included, whereas the list function below cuts both entries down to their uids.
        QCOMPARE(colorKeyFromMimeData(data.get()), uids[0] + red.name());
        QCOMPARE(colorKeysFromMimeData(data.get()), uids);
        // An empty first entry names no colour.
        QCOMPARE(colorFromMimeData(mimeWith(previousFormat, ",x").get()), magenta);
    }

    void namesSurviveWhateverTheirCharacters()
    {
        // The comma inside this name is also the separator of the name format. Written as it is,
        // two names would read back as more than two, so the writer has to mark it and the reader
        // has to undo that. The second name adds the backslash, a character outside Latin-1 and a
        // comma at the very end.
        const QString first = QStringLiteral("Grün, hell");
        const QString second = QStringLiteral("Back\\slash \u8272,");
        addTwoColours(first, second);
        std::unique_ptr<QMimeData> data(library()->mimeData(colourIndexes()));
        QCOMPARE(colorNamesFromMimeData(data.get()), (QStringList {first, second}));
        QCOMPARE(colorsFromMimeData(data.get()), (QList<VTColor> {red, blue}));
    }

    void explicitColoursAndListsInMimeData()
    {
        VTColorLibrary *lib = library();
        // Called for its side effect: looking up a plain colour name makes the library record that
        // colour in its "Explicit Colors" list. The order of the calls gives red row 0 and blue
        // row 1.
        lib->colorForKey(red.name());
        lib->colorForKey(blue.name());
        const QModelIndex explicitList = lib->indexOfList(QStringLiteral("Explicit Colors"));
        std::unique_ptr<QMimeData> data(
            lib->mimeData({lib->index(0, 0, explicitList), lib->index(1, 0, explicitList)}));
        QCOMPARE(data->data(keyFormat), (red.name() + QLatin1Char(',') + blue.name()).toUtf8());
        QVERIFY(data->hasFormat(nameFormat));
        // Two empty names joined by one separator. The format is still present, so the number of
        // entries can be read from it.
        QCOMPARE(data->data(nameFormat), QByteArray(","));
        // Explicit colours have no uid, yet each entry still yields a string, empty here, so keys
        // and colours stay in step by position.
        QCOMPARE(colorKeysFromMimeData(data.get()), (QStringList {QString(), QString()}));
        QCOMPARE(colorsFromMimeData(data.get()), (QList<VTColor> {red, blue}));

        // The last index invalid: a separator after every valid entry.
        addTwoColours();
        QModelIndexList indexes = colourIndexes();
        indexes << QModelIndex();
        data.reset(lib->mimeData(indexes));
        QCOMPARE(data->data(nameFormat), QByteArray("Red,Blue,"));
        // With no valid index at all the result is null, not an empty object, so a caller has to
        // check the pointer.
        QVERIFY(!lib->mimeData({QModelIndex()}));
    }

    // A file's uid that would not key its colour (no closing brace, a brace
    // inside, or one that another colour already has) is replaced by a new
    // one: every colour's drag data gives that colour back.
    void everyColourOfAFileDragsBackItself()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("odd.xml"));
        const VTColor colours[] = {red, VTColor::fromRgb(0, 255, 0), blue, VTColor::fromRgb(255, 255, 0),
                                   VTColor::fromRgb(0, 255, 255), VTColor::fromRgb(255, 255, 255)};
        // Entries 0 to 2 go into list L0 and 3 to 5 into L1. Only 0 and 5 can keep their uid:
        // "plain" has no braces, "{in}side}" has one inside, and entries 3 and 4 repeat the uid of
        // entry 0, although they sit in another list.
        const char *uids[] = {"{same}", "plain", "{in}side}", "{same}", "{same}", "{other}"};
        QString text = QStringLiteral("<ColorLibraryList>");
        for (int i = 0; i < 6; ++i) {
            // Starts a new list at every third colour. At i = 0 nothing is open yet, so no closing
            // tag is written; at i = 3 the tag of L0 is closed first and i / 3 names the new list
            // L1.
            if (i % 3 == 0)
                text += QStringLiteral("%1<ColorLibrary name=\"L%2\" isUserLibrary=\"1\">")
                            .arg(i ? QStringLiteral("</ColorLibrary>") : QString()).arg(i / 3);
            text += QStringLiteral("<Color name=\"C%1\" uid=\"%2\" value=\"%3\"/>")
                        .arg(i).arg(QLatin1String(uids[i]), colours[i].name());
        }
        text += QStringLiteral("</ColorLibrary></ColorLibraryList>");
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(text.toUtf8());
        // Closing flushes the buffered text, which has to be on disk before the library opens the
        // same path.
        file.close();

        VTColorLibrary *lib = library();
        lib->loadLibraryFile(path);
        QSet<QString> keys;
        for (int i = 0; i < 6; ++i) {
            // Maps the running number back to its place in the file: i = 4 is row 1 of L1.
            const QModelIndex index = lib->index(i % 3, 0, lib->indexOfList(QStringLiteral("L%1").arg(i / 3)));
            // Makes sure the row is the expected entry, so that a wrong colour below points to the
            // drag data and not to the row order.
            QCOMPARE(index.data(Qt::EditRole).toString(), QStringLiteral("C%1").arg(i));
            std::unique_ptr<QMimeData> data(lib->mimeData({index}));
            QCOMPARE(colorFromMimeData(data.get()), colours[i]);
            const QString uid = index.data(Item::UidRole).toString();
            QCOMPARE(colorKeyFromMimeData(data.get()), uid);
            // The set spans both lists, because a uid has to be unique in the whole library and
            // not just within its list.
            QVERIFY2(!keys.contains(uid), qPrintable(uid));
            keys.insert(uid);
        }
        // A uid that keys its colour alone is kept.
        QCOMPARE(lib->index(0, 0, lib->indexOfList(QStringLiteral("L0"))).data(Item::UidRole).toString(),
                 QStringLiteral("{same}"));
        QCOMPARE(lib->index(2, 0, lib->indexOfList(QStringLiteral("L1"))).data(Item::UidRole).toString(),
                 QStringLiteral("{other}"));
    }

    // Drag data of many colours is made and read back in time that grows
    // with their number (in a library as large), not its square.
    void dragDataOfManyColoursInLinearTime()
    {
        // Captured by reference and overwritten by each run, so that the result of the last run
        // can be checked after the measurement.
        QList<VTColor> colours;
        const auto dragAndDrop = [&](int count) {
            ColorLibraryTestHome::reset();
            VTColorLibrary *lib = library();
            lib->setBatchMode(true);
            // The red and green parts count like two digits in base 256, so all colours differ as
            // long as count stays at or below 65536.
            for (int i = 0; i < count; ++i)
                lib->insertColorIntoList(VTColor::fromRgb(i % 256, (i / 256) % 256, 7), {}, mine, {}, {});
            lib->setBatchMode(false);
            const QModelIndex list = lib->indexOfList(mine);
            QModelIndexList indexes;
            for (int row = 0; row < count; ++row)
                indexes << lib->index(row, 0, list);
            // Only encoding and decoding are timed. Filling the library and collecting the indexes
            // happen before, so their cost does not blur the growth.
            return Growth::timeNs([&] {
                std::unique_ptr<QMimeData> data(lib->mimeData(indexes));
                colours = colorsFromMimeData(data.get());
            });
        };
        // The small count times the factor is the large count: 1875 * 16 = 30000. The checks below
        // expect the colours of a run with that larger count.
        const Growth::Times growth = Growth::measure(1875, 16, dragAndDrop);
        const int count = 30000;
        QCOMPARE(colours.size(), count);
        // For the last colour i is 29999, which is 117 * 256 + 47, so it has red 47, green 117 and
        // blue 7. A lost or shifted entry would show here.
        QCOMPARE(colours.last(), VTColor::fromRgb((count - 1) % 256, ((count - 1) / 256) % 256, 7));
        LW_VERIFY_LINEAR_GROWTH(growth);
    }

    void decodingOddData()
    {
        const QStringList uids = addTwoColours();
        // An empty entry between two keys is skipped.
        const auto gap = mimeWith(keyFormat, (uids[0] + QStringLiteral(",,") + uids[1]).toUtf8());
        QCOMPARE(colorsFromMimeData(gap.get()), (QList<VTColor> {red, blue}));

        QMimeData nothing;
        // Data without any known format and a null pointer are both answered with false.
        QVERIFY(!canDecodeColor(&nothing));
        QVERIFY(!canDecodeColor(nullptr));
        QCOMPARE(colorFromMimeData(&nothing), magenta);
        QVERIFY(colorsFromMimeData(&nothing).isEmpty());
        QVERIFY(colorKeyFromMimeData(&nothing).isEmpty());
        QVERIFY(colorKeysFromMimeData(&nothing).isEmpty());
        QVERIFY(colorNamesFromMimeData(&nothing).isEmpty());
    }

    void plainColourDecodesToThatColour()
    {
        QMimeData data;
        // Sets Qt's own colour format and no key, so the decoders have to build the colour from
        // the QColor.
        data.setColorData(QColor(10, 200, 30));
        QVERIFY(canDecodeColor(&data));
        QCOMPARE(colorFromMimeData(&data), VTColor(QColor(10, 200, 30)));
        QCOMPARE(colorsFromMimeData(&data), QList<VTColor> {VTColor(QColor(10, 200, 30))});
        // A colour key takes precedence over the plain colour.
        data.setData(keyFormat, blue.name().toUtf8());
        QCOMPARE(colorFromMimeData(&data), blue);
    }

    void dragOfAKey()
    {
        WhiteGamutModel *gamut = WhiteGamutModel::instance();
        const VTColor white = gamut->defaultWhite();
        const QColor whiteShown = gamut->displayColorFor(white, VTColor::Yxy);
        // A precondition of the pixel checks below: if the gamut's display colour and the plain
        // conversion were the same, the pixmap could not tell which of the two had been used.
        QVERIFY(whiteShown.rgb() != white.toQColor().rgb());

        // A QDrag is a child of its drag source. Locals are destroyed in reverse order, so the
        // drags declared below go first and source does not delete them a second time.
        QObject source;
        std::unique_ptr<QDrag> bare(makeColorKeyDrag(&source, white.name(), VTColor(white.name()).spec));
        QCOMPARE(bare->mimeData()->formats(), QStringList {keyFormat});
        QCOMPARE(bare->mimeData()->data(keyFormat), white.name().toUtf8());
        QCOMPARE(bare->hotSpot(), QPoint(16, 16));
        QCOMPARE(bare->pixmap().size(), QSize(22, 22));
        // Pixel (11, 11) is the middle of the 22 by 22 pixmap, well away from whatever is drawn at
        // its edge. A key that parses as a Yxy colour is shown through the gamut model.
        QCOMPARE(bare->pixmap().toImage().pixel(11, 11), whiteShown.rgb());

        // A uid key does not parse as a colour: the plain conversion.
        library()->addColor(white, QStringLiteral("White"), {}, mine);
        const QString uid =
            library()->index(0, 0, library()->indexOfList(mine)).data(Item::UidRole).toString();
        const QString key = uid + white.name();
        std::unique_ptr<QDrag> keyed(makeColorKeyDrag(&source, key, VTColor(key).spec));
        QCOMPARE(keyed->pixmap().toImage().pixel(11, 11), white.toQColor().rgb());
        // The two conversions differ only in the picture. The dropped data still gives the exact
        // white back.
        QCOMPARE(colorFromMimeData(keyed->mimeData()), white);
    }
};

QTEST_MAIN(tst_ColorMimeData)
#include "tst_colormimedata.moc"
