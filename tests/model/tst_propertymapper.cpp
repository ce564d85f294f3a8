/*
 * Checks the property mapper, which turns the raw text of a property into the text shown to the
 * user and back, against its built-in maps and small JSON files. Qt Test pairs each test with the
 * slot of the same name ending in _data, and runs it once for each row added there. Tests of the
 * built-in maps share the mapper from instance(), while tests that load files build a mapper of
 * their own, so no loaded entry reaches the shared one. Lookups go by token, which names one
 * entry, or by display name, which several entries may share; much of the expected data settles
 * which entry then answers.
 */
#include <QtTest>

#include "model/PropertyEntry.h"
#include "model/PropertyMapper.h"
#include "model/PropertyMemo.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSet>

class tst_PropertyMapper : public QObject
{
    Q_OBJECT
private slots:
    // Qt Test calls this once after the last test function, so the shared mapper lives through all
    // of them and no test may keep an entry pointer beyond it.
    void cleanupTestCase() { PropertyMapper::destroyInstance(); }

    void builtInRows_data();
    void builtInRows();
    void builtInTokensAreUnique();

    void translate_data();
    void translate();
    void dmxOffsetEntryAlone();
    void tokenValueToDisplay();
    void memoAnswersAsTheMapper();
    void byteWidth_data();
    void byteWidth();
    void names();

    void loadFileFailures_data();
    void loadFileFailures();
    void mappingKindsAndReplacedTokens();
};

// Only joins the paths and does not look for the file, so it can also name one expected to fail.
// LW_TEST_DATA_DIR has to be a string literal, as it is pasted to its neighbour at compile time.
static QString data(const QString &name)
{
    return QStringLiteral(LW_TEST_DATA_DIR "/propertymaps/") + name;
}

// Every entry the rest of the system relies on by name, as the built-in maps
// must carry it.
void tst_PropertyMapper::builtInRows_data()
{
    QTest::addColumn<QString>("token");
    QTest::addColumn<QString>("name");
    // 0 for entries of the standard map, 1 for those of the RDM map. Rows with source 0 expect 0
    // for both pid and bits, since their entries carry neither.
    QTest::addColumn<int>("source");
    QTest::addColumn<QString>("kind");
    QTest::addColumn<int>("pid");
    // Payload size in bits, not bytes: byteWidth() reports the 32 of PELMAR_STARTUP_COLOR as 4.
    QTest::addColumn<int>("bits");
    // One flat list read two at a time, so it needs an even length. A pair with equal halves
    // outside the list or range of its entry, such as "513", "513", expects the raw text back
    // unchanged.
    QTest::addColumn<QStringList>("rawToDisplayPairs");   // raw, display, raw, display...

    const QStringList ccm = {"0", "N-Ch In/Out", "1", "3-Ch In/Out", "2", "3-Ch In/N-Ch Out + Huelock",
                             "3", "N-Ch In/Out + Huelock", "4", "3-Ch In/Out + Huelock",
                             "5", "3-Ch In/N-Ch Out + Tandrel", "6", "1 Ch Intensity"};
    // The numbers jump from 15 to 251, so the position in the list says nothing about the raw
    // value.
    const QStringList chem = {"0", "RGB", "1", "RGBA", "2", "RGBW", "3", "RGBAW", "4", "Spectrane (RGBWW)",
                              "5", "Qv2 (WC)", "6", "Qv3 (WNC)", "7", "All Red", "8", "All Green",
                              "9", "All Blue", "10", "All Amber", "11", "All White",
                              "12", "Unspecified Non-Standard", "13", "Spectrane (4 Channel)", "14", "Dz3",
                              "15", "Qv4", "251", "Qv2", "252", "Dz2", "253", "RGB-RGB", "254", "RGB-WWW"};
    const QStringList curve = {"0", "Linear", "1", "Normal", "2", "Tungsten"};
    const QStringList res = {"0", "16 bit", "1", "8 bit"};

    QTest::newRow("DMX_ADDRESS") << "DMX_ADDRESS" << "DMX Address" << 0 << "Range" << 0 << 0 << QStringList{"1", "1", "512", "512", "0", "0", "513", "513"};
    // Raw values run from 0 to 511 and show one higher, so "511" gives "512". A raw "512" is
    // outside that range and also gives "512", this time because it passes through.
    QTest::newRow("DMX_OFFSET") << "DMX_OFFSET" << "DMX Address" << 0 << "Range" << 0 << 0 << QStringList{"0", "1", "511", "512", "512", "512"};
    QTest::newRow("RDM_DMX_ADDRESS") << "RDM_DMX_ADDRESS" << "DMX Address" << 1 << "Range" << 240 << 16 << QStringList{"1", "1", "512", "512", "0", "0"};
    QTest::newRow("INPUT_RESOLUTION") << "INPUT_RESOLUTION" << "Resolution" << 0 << "List" << 0 << 0 << res;
    QTest::newRow("QLM_NODE_INPUT_RESOLUTION") << "QLM_NODE_INPUT_RESOLUTION" << "Resolution" << 1 << "List" << 34304 << 8 << res;
    QTest::newRow("DIMMING_CURVE") << "DIMMING_CURVE" << "Dimming Curve" << 0 << "List" << 0 << 0 << curve;
    // This entry counts from 1 where the other curve entries count from 0, so it can't share their
    // table: "1" is Linear here but Normal there.
    QTest::newRow("RDM_DIMMING_CURVE") << "RDM_DIMMING_CURVE" << "Dimming Curve" << 1 << "List" << 835 << 16 << QStringList{"1", "Linear", "2", "Normal", "3", "Tungsten"};
    QTest::newRow("QLM_NODE_DIMMING_CURVE") << "QLM_NODE_DIMMING_CURVE" << "Dimming Curve" << 1 << "List" << 34306 << 8 << curve;
    QTest::newRow("PELMAR_DIMMING_CURVE") << "PELMAR_DIMMING_CURVE" << "Dimming Curve" << 1 << "List" << 41024 << 8 << curve;
    QTest::newRow("HUELOCK_INPUT_MODE") << "HUELOCK_INPUT_MODE" << "Color Control Mode" << 0 << "List" << 0 << 0 << ccm;
    // The first ten strings are the five pairs for raw 0 to 4. This entry has no 5 or 6, so those
    // come back as they are.
    QTest::newRow("HUELOCK_INPUT_MODE_5_CH") << "HUELOCK_INPUT_MODE_5_CH" << "Color Control Mode" << 0 << "List" << 0 << 0 << (ccm.mid(0, 10) + QStringList{"5", "5", "6", "6"});
    QTest::newRow("QLM_NODE_HUELOCK_MODE") << "QLM_NODE_HUELOCK_MODE" << "Color Control Mode" << 1 << "List" << 34310 << 8 << ccm;
    QTest::newRow("TANDREL_INPUT_MODE") << "TANDREL_INPUT_MODE" << "Tandrel Mode" << 0 << "List" << 0 << 0 << QStringList{"0", "4-Ch In/Out", "5", "3-Ch In/4-Ch Out", "1", "1"};
    QTest::newRow("LED_CHEMISTRY") << "LED_CHEMISTRY" << "LED Chemistry" << 0 << "List" << 0 << 0 << chem;
    QTest::newRow("QLM_NODE_LED_CHEMISTRY") << "QLM_NODE_LED_CHEMISTRY" << "LED Chemistry" << 1 << "List" << 40706 << 8 << chem;
    QTest::newRow("BRISK_MULTI_CH_ENABLE") << "BRISK_MULTI_CH_ENABLE" << "Half / Full Mode" << 0 << "List" << 0 << 0 << QStringList{"0", "Full Fixture", "1", "Half Fixture"};
    QTest::newRow("QV_INPUT_MODE") << "QV_INPUT_MODE" << "Qv/Dz Input Mode" << 0 << "List" << 0 << 0 << QStringList{"0", "2-Channel Warm/Cool", "1", "3-Channel Warm/Neutral/Cool"};
    // Opposite numbering to QV_INPUT_MODE above: "0" means three channels here and two there. The
    // display names differ too, so a lookup by name can't mix the two up.
    QTest::newRow("QV_ENABLE") << "QV_ENABLE" << "Qv Input Mode" << 0 << "List" << 0 << 0 << QStringList{"0", "3-Channel Warm/Neutral/Cool", "1", "2-Channel Warm/Cool"};
    QTest::newRow("HUELOCK_ENABLED") << "HUELOCK_ENABLED" << "Huelock" << 0 << "List" << 0 << 0 << QStringList{"1", "Disabled", "4", "Enabled", "0", "0"};
    // Kind "None" has neither list nor range to apply, so any text is expected back untouched.
    QTest::newRow("RDM_DEVICE_INFO") << "RDM_DEVICE_INFO" << "Device Info" << 1 << "None" << 96 << 128 << QStringList{"D.0012-P.0034-F.0004", "D.0012-P.0034-F.0004"};
    QTest::newRow("PELMAR_STARTUP_COLOR") << "PELMAR_STARTUP_COLOR" << "Startup Colors" << 1 << "None" << 40993 << 32 << QStringList{"4278190080", "4278190080"};
    for (int n = 1; n <= 5; ++n) {
        const QString std = QStringLiteral("STARTUP_CHANNEL_%1").arg(n);
        const QString qlm = QStringLiteral("QLM_NODE_STARTUP_CHANNEL_%1").arg(n);
        const QString name = QStringLiteral("Startup Channel %1").arg(n);
        QTest::newRow(qPrintable(std)) << std << name << 0 << "Range" << 0 << 0 << QStringList{"0", "0", "255", "255", "256", "256"};
        // The parameter ids follow one another, 34320 for channel 1 up to 34324 for channel 5. The
        // RDM entry takes 16 bits and so reaches 65535, where the standard one stops at 255.
        QTest::newRow(qPrintable(qlm)) << qlm << name << 1 << "Range" << (34319 + n) << 16 << QStringList{"65535", "65535", "65536", "65536"};
    }
    QTest::newRow("MODEL_ID") << "MODEL_ID" << "Model ID" << 0 << "Range" << 0 << 0 << QStringList{"255", "255", "256", "256"};
    QTest::newRow("PRODUCT_CATEGORY") << "PRODUCT_CATEGORY" << "Product Category" << 0 << "Range" << 0 << 0 << QStringList{"511", "511", "512", "512"};
    QTest::newRow("PIXEL_CELL_COUNT") << "PIXEL_CELL_COUNT" << "Pixel Cell Count" << 0 << "Range" << 0 << 0 << QStringList{"1", "1", "8", "8", "0", "0", "9", "9"};
    QTest::newRow("QLM_PIXEL_CELL_COUNT") << "QLM_PIXEL_CELL_COUNT" << "Pixel Cell Count" << 1 << "Range" << 34317 << 8 << QStringList{"8", "8", "9", "9"};
    QTest::newRow("FIRMWARE_VERSION") << "FIRMWARE_VERSION" << "Firmware Version" << 0 << "Range" << 0 << 0 << QStringList{"255", "255", "256", "256"};
    QTest::newRow("RDM_SOFTWARE_VERSION_LABEL") << "RDM_SOFTWARE_VERSION_LABEL" << "Firmware Version" << 1 << "None" << 192 << 32 << QStringList{"1.2.3", "1.2.3"};
    QTest::newRow("QLM_SFT_VERSION") << "QLM_SFT_VERSION" << "Firmware Version" << 1 << "None" << 32960 << 56 << QStringList{"1.2.3", "1.2.3"};
}

void tst_PropertyMapper::builtInRows()
{
    QFETCH(QString, token);
    QFETCH(QString, name);
    QFETCH(int, source);
    QFETCH(QString, kind);
    QFETCH(int, pid);
    QFETCH(int, bits);
    QFETCH(QStringList, rawToDisplayPairs);

    const PropertyEntry *entry = PropertyMapper::instance()->entryForToken(token);
    // QVERIFY leaves the function when it fails, so a token missing from the maps ends this row
    // before the pointer is used.
    QVERIFY(entry);
    QCOMPARE(entry->stringName(), name);
    QCOMPARE(entry->source(), source);
    QCOMPARE(entry->mappingKind(), kind);
    QCOMPARE(int(entry->parameterId()), pid);
    QCOMPARE(int(entry->payloadSize()), bits);
    for (int i = 0; i + 1 < rawToDisplayPairs.size(); i += 2)
        QCOMPARE(entry->toDisplay(rawToDisplayPairs.at(i)), rawToDisplayPairs.at(i + 1));
}

// A token appears once across both maps, and only RDM entries carry RDM ids.
void tst_PropertyMapper::builtInTokensAreUnique()
{
    // Declared outside the loop over the files, so a token of the first map that turns up again in
    // the second is caught as well.
    QSet<QString> tokens;
    // The order matters: the index in this list is the source number the checks below compare
    // with, so the RDM map has to stay second.
    const QStringList files = {":/PropertyMap/PropertyMap.json", ":/PropertyMap/DRDMPropertyMap.json"};
    for (int source = 0; source < files.size(); ++source) {
        QFile file(files.at(source));
        QVERIFY(file.open(QIODevice::ReadOnly));
        // A parse error, a root that is no object or a missing key each end up as an empty array
        // here, which the next check turns into a failure instead of a loop that tests nothing.
        const QJsonArray rows = QJsonDocument::fromJson(file.readAll()).object().value("PropertyMap").toArray();
        QVERIFY(!rows.isEmpty());
        for (const QJsonValue &row : rows) {
            const QJsonObject object = row.toObject();
            const QString token = object.value("tokenName").toString();
            QVERIFY2(!tokens.contains(token), qPrintable(token));
            tokens.insert(token);
            QCOMPARE(object.contains("parameterID"), source == 1);
            QCOMPARE(object.contains("payloadSize"), source == 1);
        }
    }
}

void tst_PropertyMapper::translate_data()
{
    QTest::addColumn<bool>("toRaw");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("value");
    QTest::addColumn<QString>("expected");

    // Several entries are called "DMX Address". With DMX_OFFSET the answer would be "9", so "10"
    // shows that DMX_ADDRESS is asked first.
    QTest::newRow("DMX Address: first loaded entry decides") << true << "DMX Address" << "10" << "10";
    QTest::newRow("DMX Address: out of range unchanged") << true << "DMX Address" << "600" << "600";
    QTest::newRow("DMX Address: not a number") << true << "DMX Address" << "ten" << "ten";
    QTest::newRow("Resolution ignores case") << true << "Resolution" << "8 BIT" << "1";
    QTest::newRow("Resolution 16 bit") << true << "Resolution" << "16 bit" << "0";
    // The standard curve gives "2"; RDM_DIMMING_CURVE, which has the same name, would give "3".
    QTest::newRow("Dimming Curve: standard map, not RDM") << true << "Dimming Curve" << "Tungsten" << "2";
    QTest::newRow("Color Control Mode") << true << "Color Control Mode" << "1 Ch Intensity" << "6";
    QTest::newRow("LED Chemistry RGBAW") << true << "LED Chemistry" << "RGBAW" << "3";
    QTest::newRow("LED Chemistry no match") << true << "LED Chemistry" << "Purple" << "Purple";
    QTest::newRow("Half Fixture") << true << "Half / Full Mode" << "Half Fixture" << "1";
    QTest::newRow("Startup Colors has no mapping") << true << "Startup Colors" << "255" << "255";
    QTest::newRow("unknown name to raw") << true << "No Such Property" << "x" << "x";

    QTest::newRow("Resolution 1") << false << "Resolution" << "1" << "8 bit";
    QTest::newRow("LED Chemistry hexadecimal") << false << "LED Chemistry" << "0x02" << "RGBW";
    // 0xFB is 251, so hexadecimal raw text finds the entry listed under the decimal number.
    QTest::newRow("LED Chemistry hexadecimal 0xFB") << false << "LED Chemistry" << "0xFB" << "Qv2";
    QTest::newRow("LED Chemistry decimal") << false << "LED Chemistry" << "2" << "RGBW";
    QTest::newRow("LED Chemistry unknown raw") << false << "LED Chemistry" << "99" << "99";
    QTest::newRow("DMX Address in range") << false << "DMX Address" << "10" << "10";
    QTest::newRow("DMX Address out of range") << false << "DMX Address" << "600" << "600";
    QTest::newRow("Dimming Curve standard raw") << false << "Dimming Curve" << "0" << "Linear";
    QTest::newRow("unknown name to display") << false << "No Such Property" << "7" << "7";
}

void tst_PropertyMapper::translate()
{
    QFETCH(bool, toRaw);
    QFETCH(QString, name);
    QFETCH(QString, value);
    QFETCH(QString, expected);
    PropertyMapper *mapper = PropertyMapper::instance();
    QCOMPARE(toRaw ? mapper->displayToRaw(name, value) : mapper->rawToDisplay(name, value), expected);
}

// Files hold 0-based offsets, the user sees 1-based addresses.
void tst_PropertyMapper::dmxOffsetEntryAlone()
{
    const PropertyEntry *offset = PropertyMapper::instance()->entryForToken("DMX_OFFSET");
    QVERIFY(offset);
    QCOMPARE(offset->toRaw("10"), QString("9"));
    QCOMPARE(offset->toRaw("512"), QString("511"));
    QCOMPARE(offset->toRaw("0"), QString("0"));        // would be -1: passes through
    // Would be 512, one past the highest offset of 511, so it passes through like the "0" above.
    QCOMPARE(offset->toRaw("513"), QString("513"));
    QCOMPARE(offset->toDisplay("9"), QString("10"));
}

void tst_PropertyMapper::tokenValueToDisplay()
{
    PropertyMapper *mapper = PropertyMapper::instance();
    QCOMPARE(mapper->tokenValueToDisplay("LED_CHEMISTRY", "3"), QString("RGBAW"));
    // Going by token reaches the RDM entry itself. By the name "Dimming Curve" the standard entry
    // would answer, and "1" would be "Normal".
    QCOMPARE(mapper->tokenValueToDisplay("RDM_DIMMING_CURVE", "1"), QString("Linear"));
    QCOMPARE(mapper->tokenValueToDisplay("NO_SUCH_TOKEN", "3"), QString("3"));
}

// The memo answers as the mapper does however the questions come: in turn,
// again and again, with the texts it handed out, or with new texts that may
// lie where other texts asked about lay before.
void tst_PropertyMapper::memoAnswersAsTheMapper()
{
    const PropertyMapper *mapper = PropertyMapper::instance();
    PropertyMemo memo(*mapper);
    // These give different answers to the same raw text: "3" is "RGBAW" for LED_CHEMISTRY but
    // "N-Ch In/Out + Huelock" for HUELOCK_INPUT_MODE. An answer remembered by raw text alone would
    // fail here.
    const QStringList tokens = {"LED_CHEMISTRY", "RDM_DIMMING_CURVE", "HUELOCK_INPUT_MODE", "NO_SUCH_TOKEN"};
    const QStringList raws = {"0", "1", "3", "251", "x", ""};
    // Copies the characters into a new buffer, where a plain QString copy would share the old one.
    // The copy dies with the statement that made it, so a later one may get the same address with
    // other contents.
    const auto fresh = [](const QString &text) { return QString(text.constData(), text.size()); };
    for (int round = 0; round < 3; ++round) {
        for (const QString &token : tokens) {
            const QString name = memo.tokenToName(fresh(token));
            QCOMPARE(name, mapper->tokenToName(token));
            QCOMPARE(memo.tokenToName(token), name);
            for (const QString &raw : raws) {
                const QString display = mapper->rawToDisplay(name, raw);
                QCOMPARE(memo.rawToDisplay(name, fresh(raw)), display);
                // The Latin-1 bytes are a temporary that lasts until the comparison is done, so
                // the view into them stays valid for the call.
                QCOMPARE(memo.rawToDisplay(name, QByteArrayView(raw.toLatin1())), display);
                // Keeps the very text the memo returned, to hand it back as the question on the
                // next line.
                const QString held = memo.rawToDisplay(name, raw);
                QCOMPARE(memo.displayToRaw(name, held), mapper->displayToRaw(name, display));
                QCOMPARE(memo.displayToRaw(fresh(name), fresh(display)), mapper->displayToRaw(name, display));
                QCOMPARE(memo.tokenValueToDisplay(token, fresh(raw)), mapper->tokenValueToDisplay(token, raw));
            }
        }
    }
}

void tst_PropertyMapper::byteWidth_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("width");
    QTest::newRow("Startup Colors") << "Startup Colors" << 4;
    QTest::newRow("Resolution") << "Resolution" << 1;
    QTest::newRow("DMX Address") << "DMX Address" << 2;
    QTest::newRow("Device Info") << "Device Info" << 16;
    // Here the last entry decides, unlike in translations by name: QLM_SFT_VERSION has 56 bits,
    // hence 7, where RDM_SOFTWARE_VERSION_LABEL with its 32 would give 4.
    QTest::newRow("Firmware Version: newest entry") << "Firmware Version" << 7;
    // No entry of this name has a payload size, and the width falls back to 1 rather than 0, as it
    // does for an unknown name.
    QTest::newRow("Model ID: no payload") << "Model ID" << 1;
    QTest::newRow("unknown") << "No Such Property" << 1;
}

void tst_PropertyMapper::byteWidth()
{
    QFETCH(QString, name);
    QFETCH(int, width);
    QCOMPARE(PropertyMapper::instance()->byteWidth(name), width);
}

void tst_PropertyMapper::names()
{
    PropertyMapper *mapper = PropertyMapper::instance();
    QCOMPARE(mapper->tokenToName("LED_CHEMISTRY"), QString("LED Chemistry"));
    QCOMPARE(mapper->tokenToName("NO_SUCH_TOKEN"), QString("Unsupported Token: NO_SUCH_TOKEN"));

    const QStringList candidates = {"MODEL_ID", "DMX_OFFSET", "DMX_ADDRESS"};
    // Case is ignored, and the order of the candidates decides, not the load order: DMX_OFFSET
    // wins because it stands before DMX_ADDRESS in the list.
    QCOMPARE(mapper->nameToToken("dmx address", candidates), QString("DMX_OFFSET"));
    // The name is known to the mapper, but only the candidates count.
    QCOMPARE(mapper->nameToToken("LED Chemistry", candidates), QString("Unsupported Property: LED Chemistry"));
    QCOMPARE(mapper->nameToToken("DMX Address", {"NO_SUCH_TOKEN"}), QString("Unsupported Property: DMX Address"));

    QVERIFY(mapper->hasName("Startup Colors"));
    // Unlike nameToToken(), hasName() heeds case.
    QVERIFY(!mapper->hasName("startup colors"));
    QVERIFY(mapper->hasToken("PELMAR_STARTUP_COLOR"));
    QVERIFY(!mapper->hasToken("NO_SUCH_TOKEN"));
}

void tst_PropertyMapper::loadFileFailures_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<bool>("complains");
    QTest::newRow("missing") << data("missing.json") << false;
    QTest::newRow("malformed") << data("malformed.json") << true;
    QTest::newRow("no PropertyMap array") << data("noarray.json") << false;
    QTest::newRow("only entries without token") << data("notokens.json") << false;
}

void tst_PropertyMapper::loadFileFailures()
{
    QFETCH(QString, file);
    QFETCH(bool, complains);
    PropertyMapper mapper;
    if (complains)
        QTest::ignoreMessage(QtDebugMsg, qPrintable(QString("File \"%1\" is empty or improperly formatted").arg(file)));
    QVERIFY(!mapper.loadFile(file, 0));
    QVERIFY(!mapper.hasName("Nameless"));
    // The built-in maps would answer "1", so the text coming back shows that a mapper built
    // directly starts without them and that the failed load added nothing.
    QCOMPARE(mapper.displayToRaw("Resolution", "8 bit"), QString("8 bit"));
    QCOMPARE(mapper.tokenToName("BROKEN"), QString("Unsupported Token: BROKEN"));
}

void tst_PropertyMapper::mappingKindsAndReplacedTokens()
{
    PropertyMapper mapper;
    QVERIFY(mapper.loadFile(data("kinds.json"), 0));

    QCOMPARE(mapper.entryForToken("LIST_ONLY")->mappingKind(), QString("List"));
    QCOMPARE(mapper.entryForToken("MIXED")->mappingKind(), QString("None"));
    QCOMPARE(mapper.entryForToken("NO_VALUES")->mappingKind(), QString("None"));
    QVERIFY(!mapper.hasName("No Token"));
    QVERIFY(!mapper.hasName("Empty Token"));

    // List values: strings stay text, numbers become decimal text.
    QCOMPARE(mapper.displayToRaw("Mode", "on"), QString("1"));
    QCOMPARE(mapper.displayToRaw("Mode", "off"), QString("0"));
    QCOMPARE(mapper.rawToDisplay("Mode", "1"), QString("On"));
    // A null string, not the text passed in, which is what a display text without a match gives,
    // as "Purple" does in translate_data().
    QVERIFY(mapper.displayToRaw("Mode", "Auto").isNull());

    // The token index keeps the later entry; the name index keeps both.
    QCOMPARE(mapper.tokenToName("RANGE_ONLY"), QString("Level Renamed"));
    QCOMPARE(mapper.entryForToken("RANGE_ONLY")->mappingKind(), QString("Range"));
    // "Level" has RANGE_ONLY (5..10, loaded first) and LEVEL_AGAIN (0..100).
    QCOMPARE(mapper.displayToRaw("Level", "7"), QString("7"));
    QCOMPARE(mapper.displayToRaw("Level", "50"), QString("50"));   // outside 5..10: unchanged
    // A value in range is read as a number and written out anew, which drops the leading zeros.
    QCOMPARE(mapper.rawToDisplay("Level", "007"), QString("7"));
    // Read as decimal 11, outside 5..10, so the original text returns with its zero. LEVEL_AGAIN
    // would accept 11 but isn't asked, and an octal reading would give 9, inside the range.
    QCOMPARE(mapper.rawToDisplay("Level", "011"), QString("011"));
}

// Runs the tests under a QCoreApplication, so they need no display.
QTEST_GUILESS_MAIN(tst_PropertyMapper)
#include "tst_propertymapper.moc"
