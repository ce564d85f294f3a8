/*
 * Checks how a dictionary of device definitions turns serial numbers, product codes and
 * chemistries into names, types, profiles and memory maps. Two dictionaries are in play: the
 * shared instance supplies the built-in definitions, while m_test is loaded once from a folder of
 * sample JSON files and then read by the later tests. Most lookups go through the dictionary by
 * serial number; tests of parsed fields fetch a single entry by its file name instead. Qt Test
 * runs initTestCase before the other slots and cleanupTestCase after them, so the tests can rely
 * on a loaded m_test and must leave it unchanged.
 */
#include <QtTest>

#include "model/DeviceDictionary.h"
#include "model/DeviceEntry.h"
#include "model/MemoryMapEntry.h"
#include "model/PropertyMapper.h"

class tst_DeviceDictionary : public QObject
{
    Q_OBJECT
private slots:
    // Qt Test finds tests through the private slots and runs them in declaration order. A slot
    // ending in _data runs before its namesake and supplies its rows, so both names have to change
    // together.
    void initTestCase();
    void cleanupTestCase();

    void builtInModels_data();
    void builtInModels();
    void builtInProducts();
    void builtInTokenLists();

    void lookupOrder_data();
    void lookupOrder();
    void duplicatedRangeLaterWins();
    void badFilesAreSkipped();
    void productRanges();
    void entryFields();
    void memoryMapAddresses();
    void discoverPort_data();
    void discoverPort();
    void deviceTypeNames_data();
    void deviceTypeNames();

private:
    // Created in initTestCase and deleted in cleanupTestCase. It is separate from
    // DeviceDictionary::instance(), so the sample files' ranges can be tested apart from the
    // built-in ones.
    DeviceDictionary *m_test = nullptr;
    DeviceEntry *testEntry(const QString &name) const;
};

void tst_DeviceDictionary::initTestCase()
{
    m_test = new DeviceDictionary;
    // The macro is joined to "/devices" as adjacent literals, so the build has to define it as a
    // quoted string.
    const QString folder = QStringLiteral(LW_TEST_DATA_DIR "/devices");
    // Expected messages must be registered before load() prints them. Each registration covers one
    // message, and Qt Test reports a failure if it never arrives, so these lines also assert that
    // loading logs the problems.
    QTest::ignoreMessage(QtDebugMsg, "Json file missing read/write addresses or is invalid");
    // The bounds are printed in decimal: 8192 to 12287 is 0x2000 to 0x2FFF, the range that
    // duplicatedRangeLaterWins probes with 0x2500.
    QTest::ignoreMessage(QtDebugMsg, "DeviceDictionary - Duplicated sn range std::pair(8192,12287) "
                                     "\"Beta Narrow\" is duplicated by \"Gamma Duplicate\"");
    // One message is expected per bad file. The text contains the full path, so it is built from
    // the same folder string that is passed to load().
    for (const char *bad : {"f_malformed.json", "g_empty.json", "h_array.json"})
        QTest::ignoreMessage(QtDebugMsg, qPrintable(QString("File \"%1/%2\" is empty or improperly formatted")
                                                        .arg(folder, bad)));
    m_test->load(folder);
}

void tst_DeviceDictionary::cleanupTestCase()
{
    // Deleting m_test leaves the process-wide objects that the built-in tests obtained through
    // instance() untouched, so those are destroyed separately.
    delete m_test;
    DeviceDictionary::destroyInstance();
    PropertyMapper::destroyInstance();
}

// Finds a sample entry by the end of its file path, which keeps the tests independent of where the
// data folder lies. The first match wins and a miss gives null, so callers check the result with
// QVERIFY before using it.
DeviceEntry *tst_DeviceDictionary::testEntry(const QString &name) const
{
    for (DeviceEntry *entry : m_test->entries()) {
        if (entry->filePath().endsWith(name))
            return entry;
    }
    return nullptr;
}

void tst_DeviceDictionary::builtInModels_data()
{
    // Values streamed into a row must have exactly the column's type, hence the quint64 casts on
    // the serial numbers below. A 32-bit column could not hold the 48-bit 0x7FF400000123.
    QTest::addColumn<quint64>("serial");
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("type");

    QTest::newRow("1-port supply") << quint64(0x00A00010) << "Data Supply 1" << 1;
    QTest::newRow("8-port supply") << quint64(0x00A8FFFF) << "Data Supply 8" << 1;
    QTest::newRow("RDM flood, 48-bit id") << quint64(0x7FF400000123) << "Flood RGBAW" << 5;
    QTest::newRow("fixture") << quint64(0x11000001) << "Linear Wash RGBW" << 3;
    QTest::newRow("tunable white") << quint64(0x14FFFFFF) << "Tunable White Cove" << 3;
    QTest::newRow("no model") << quint64(0xFFFFFFFF) << "Unknown Device" << 0;
}

void tst_DeviceDictionary::builtInModels()
{
    QFETCH(quint64, serial);
    QFETCH(QString, name);
    QFETCH(int, type);
    DeviceDictionary *dictionary = DeviceDictionary::instance();
    QCOMPARE(dictionary->deviceNameFor(serial, QString()), name);
    QCOMPARE(dictionary->deviceType(serial), type);
    // Only type 1 may count as a Gorva device: the supply rows expect true, while types 0, 3 and 5
    // expect false.
    QCOMPARE(DeviceDictionary::isGorvaDevice(dictionary->deviceType(serial)), type == 1);
}

// Each fixture block is listed with and without its product code: model names
// come from the chemistry, profiles from the serial or the device information.
void tst_DeviceDictionary::builtInProducts()
{
    DeviceDictionary *dictionary = DeviceDictionary::instance();
    const quint64 linear = 0x11000042;
    QCOMPARE(dictionary->modelNameFor(0x10000042, "RGB"), QString("Linear Wash RGB"));
    QCOMPARE(dictionary->modelNameFor(linear, "RGBW"), QString("Linear Wash RGBW"));
    QCOMPARE(dictionary->modelNameFor(0x12000042, "RGBA"), QString("Linear Wash RGBA"));
    // A chemistry has to belong to the serial number's range: RGBA is found at 0x12000042 but not
    // at 0x11000042. The next check shows that chemistry names, unlike product codes, are
    // case-sensitive.
    QCOMPARE(dictionary->modelNameFor(linear, "RGBA"), QString("Unknown Device"));
    QCOMPARE(dictionary->modelNameFor(linear, "rgbw"), QString("Unknown Device"));
    QCOMPARE(dictionary->profileIdFor(linear, QString(), "RGBW"), 6);
    QCOMPARE(dictionary->modelNameFor(0x14000000, "Qv2 (WC)"), QString("Tunable White Cove"));
    QCOMPARE(dictionary->modelNameFor(0x14000000, "RGB"), QString("Unknown Device"));

    QCOMPARE(dictionary->deviceNameFor(linear, "d.0012-p.0034-f.0004"), QString("Linear Wash RGBW"));
    QCOMPARE(dictionary->deviceNameFor(0x12000000, "D.0013-P.0000-F.0000"), QString("Linear Wash RGBA"));
    // D.0013 is a known code, as the line above shows with serial 0x12000000, but it does not fit
    // this serial. A mismatch gives the unknown name rather than falling back to the serial's own
    // model.
    QCOMPARE(dictionary->deviceNameFor(linear, "D.0013-P.0034-F.0004"), QString("Unknown Device"));
    QCOMPARE(dictionary->deviceNameFor(linear, "D.0099-P.0034-F.0004"), QString("Unknown Device"));
    QCOMPARE(dictionary->profileIdFor(linear, "D.0012-P.0034-F.0004", "RGBW"), 6);
    // A matching product code does not replace the chemistry check: RGBW gives profile 6 here,
    // while RGB gives 0, the result for no profile.
    QCOMPARE(dictionary->profileIdFor(linear, "D.0012-P.0034-F.0004", "RGB"), 0);
    QCOMPARE(dictionary->profileIdFor(0x14000000, "D.0015-P.0036-F.0002", "Qv3 (WNC)"), 26);
    QCOMPARE(dictionary->profileIdFor(0x7FF400000001, QString(), "RGBAW"), 1);
    QCOMPARE(dictionary->profileIdFor(0x7FF400000001, QString(), "RGB"), 0);
}

// Every token a built-in definition names must be known to the property map,
// or the map file could not write the property.
void tst_DeviceDictionary::builtInTokenLists()
{
    DeviceDictionary *dictionary = DeviceDictionary::instance();
    // Adding or removing a built-in definition changes this count, so it has to be updated along
    // with the definitions.
    QCOMPARE(dictionary->entries().size(), 7);
    for (const DeviceEntry *entry : dictionary->entries()) {
        QVERIFY2(!entry->deviceName().isEmpty(), qPrintable(entry->filePath()));
        QVERIFY(entry->fileVerification().verified);
        for (const QString &token : entry->memoryMapNames())
            QVERIFY2(PropertyMapper::instance()->hasToken(token), qPrintable(entry->deviceName() + ": " + token));
    }

    QStringList supply = dictionary->memoryMapNames(0x00A80000);
    QVERIFY(supply.contains("DMX_OFFSET"));
    QVERIFY(supply.contains("PROTOCOL_VERSION"));
    // The two supplies lie in different serial ranges and differ in their defaults: 8 ports and
    // protocol 2 at 0x00A80000, 1 port and protocol 1 at 0x00A00000. Mixing up their entries would
    // fail here.
    QCOMPARE(dictionary->entryFor(0x00A80000)->memoryMapEntry("PORT_COUNT")->defaultValue(), 8);
    QCOMPARE(dictionary->entryFor(0x00A00000)->memoryMapEntry("PORT_COUNT")->defaultValue(), 1);
    QCOMPARE(dictionary->entryFor(0x00A80000)->memoryMapEntry("PROTOCOL_VERSION")->defaultValue(), 2);
    QCOMPARE(dictionary->entryFor(0x00A00000)->memoryMapEntry("PROTOCOL_VERSION")->defaultValue(), 1);
    QCOMPARE(dictionary->entryFor(0x00A80000)->firmware().value("MagicFlag"), QString("0A8C55E1"));
    QCOMPARE(dictionary->entryFor(0x00A80000)->bootloaderInfo().value("BLID").size(), 12);
    QVERIFY(dictionary->staticValueNames(0x00A80000).contains("sftNumber"));
    QVERIFY(dictionary->memoryMapNames(0x11000000).contains("STARTUP_CHANNEL_4"));
    QVERIFY(dictionary->memoryMapNames(0x00000000).isEmpty());

    QStringList linear = dictionary->productMemoryMapNames(0x11000000);
    // The product list combines the entries covering a serial number, and a token named by several
    // of them must still appear once.
    QCOMPARE(linear.count("DMX_ADDRESS"), 1);
    QVERIFY(linear.contains("STARTUP_CHANNEL_4"));
    QVERIFY(linear.contains("LED_CHEMISTRY"));
}

void tst_DeviceDictionary::lookupOrder_data()
{
    QTest::addColumn<quint64>("serial");
    QTest::addColumn<QString>("name");
    // 0x1050 lies in both the wide and the narrow range, and the range with the smaller end
    // answers. The next two rows pin that end: 0x10FF still gives the narrow device, 0x1100
    // already gives the wide one.
    QTest::newRow("overlap: smaller end first") << quint64(0x1050) << "Beta Narrow";
    QTest::newRow("bounds are inclusive") << quint64(0x10FF) << "Beta Narrow";
    QTest::newRow("only the wide range") << quint64(0x1100) << "Alpha Wide";
    QTest::newRow("top of the wide range") << quint64(0x1FFF) << "Alpha Wide";
    QTest::newRow("below every range") << quint64(0x0FFF) << "Unknown Device";
}

void tst_DeviceDictionary::lookupOrder()
{
    QFETCH(quint64, serial);
    QFETCH(QString, name);
    QCOMPARE(m_test->deviceNameFor(serial, QString()), name);
}

void tst_DeviceDictionary::duplicatedRangeLaterWins()
{
    // 0x2500 is 9472, inside the range 8192 to 12287 that two files claim. The name must come from
    // the file reported as the duplicate, not from the first one loaded.
    QCOMPARE(m_test->deviceNameFor(0x2500, QString()), QString("Gamma Duplicate"));
    QCOMPARE(m_test->deviceType(0x2500), 0);   // "SOMETHING_NEW" is no known type
}

// A malformed definition is kept as an entry with defaults and contributes no
// range, so its serial numbers stay unknown; loading carries on past it.
void tst_DeviceDictionary::badFilesAreSkipped()
{
    QCOMPARE(m_test->entries().size(), 8);   // *.json only, the readme is not read
    QCOMPARE(m_test->deviceNameFor(0x9000, QString()), QString("Unknown Device"));
    QCOMPARE(m_test->deviceType(0x9000), 0);
    // The file failed to parse but its path was kept, so the entry can still be found by name and
    // its defaults inspected.
    const DeviceEntry *broken = testEntry("f_malformed.json");
    QVERIFY(broken);
    QVERIFY(broken->deviceName().isEmpty());
    QVERIFY(broken->serialNumberRanges().isEmpty());
    QCOMPARE(broken->discoverPort(), 6038u);
    QCOMPARE(broken->fileVerification().verifiedBy, QString("Not Verified"));
}

void tst_DeviceDictionary::productRanges()
{
    const quint64 serial = 0x00512345;
    QCOMPARE(m_test->deviceType(serial), 0);
    // Entries tied to a product code do not answer a lookup by serial number alone, so type and
    // entry are unknown although entriesFor() finds two candidates. A chemistry or a product code
    // is needed to choose between them.
    QVERIFY(!m_test->entryFor(serial));
    QCOMPARE(m_test->entriesFor(serial).size(), 2);
    // Equal ranges are ordered by product code.
    QCOMPARE(m_test->entriesFor(serial).first()->deviceName(), QString("Delta Product"));
    QCOMPARE(m_test->modelNameFor(serial, "RGBA"), QString("Epsilon Product"));
    QCOMPARE(m_test->deviceNameFor(serial, "D.0013"), QString("Epsilon Product"));
    // The part before the first dash is enough to select the product: "D.0013" works alone, and
    // the odd tail in "d.0012-x" does no harm.
    QCOMPARE(m_test->deviceNameFor(serial, "d.0012-x"), QString("Delta Product"));
    // The code is known, but 0x00600000 lies outside the product's serial range, so the code alone
    // must not select it.
    QCOMPARE(m_test->deviceNameFor(0x00600000, "D.0012-P.0034-F.0004"), QString("Unknown Device"));
    QCOMPARE(m_test->profileIdFor(serial, "D.0013-P.0034-F.0004", "RGBA"), 5);

    QStringList names = m_test->productMemoryMapNames(serial);
    // Sorted because the test checks which names are present, not the order in which the entries
    // are combined.
    names.sort();
    QCOMPARE(names, QStringList({"DMX_ADDRESS", "LED_CHEMISTRY", "STARTUP_CHANNEL_1"}));
    QVERIFY(m_test->memoryMapNames(serial).isEmpty());
}

void tst_DeviceDictionary::entryFields()
{
    const DeviceEntry *alpha = testEntry("a_alpha.json");
    QVERIFY(alpha);
    QCOMPARE(alpha->deviceType(), 3);   // "fixture": names ignore case

    const FileVerification verification = alpha->fileVerification();
    QVERIFY(verification.verified);
    QCOMPARE(verification.verifiedBy, QString("Second Pass"));
    QCOMPARE(verification.verifiedDate, QString("2022-02-02"));

    // The "RGB" element lacks its input-mode map and is skipped.
    QCOMPARE(alpha->huelockChemistries(), QStringList{"RGBW"});
    QCOMPARE(alpha->huelockProfileId("RGBW"), 6);
    QCOMPARE(alpha->huelockProfileId("RGB"), 0);
    QMap<qint32, qint32> modes = alpha->inputModeMap("RGBW");
    QCOMPARE(modes.value(0), 2);
    QCOMPARE(modes.value(2), 6);

    QCOMPARE(alpha->staticValue("LED_CHEMISTRY"), quint16(2));
    // Static values are 16 bits wide, so larger numbers keep their low bits: 70000 - 65536 = 4464.
    QCOMPARE(alpha->staticValue("sftNumber"), quint16(70000 & 0xFFFF));
    QCOMPARE(alpha->staticValue("decimalText"), quint16(0));

    QCOMPARE(alpha->firmware().value("Number"), QString("4101"));
    // Firmware values are kept as text; read as a number, "0800" would lose its leading zero.
    QCOMPARE(alpha->firmware().value("Location"), QString("0800"));
    QVERIFY(!alpha->firmware().contains("Unlisted"));
    QVERIFY(alpha->bootloaderInfo().isEmpty());
}

void tst_DeviceDictionary::memoryMapAddresses()
{
    const DeviceEntry *alpha = testEntry("a_alpha.json");
    QVERIFY(alpha);
    QStringList names = alpha->memoryMapNames();
    names.sort();
    QCOMPARE(names, QStringList({"DMX_ADDRESS", "HALF_GIVEN", "MODEL_ID", "SPLIT", "UNKNOWN_TOKEN_NAME"}));

    const MemoryMapEntry *dmx = alpha->memoryMapEntry("DMX_ADDRESS");
    QCOMPARE(dmx->readAddresses(), QList<quint16>({256, 257}));
    QCOMPARE(dmx->writeAddresses(), QList<quint16>({256, 257}));
    QVERIFY(dmx->sameReadWriteAddress());
    QVERIFY(dmx->hasDefault());
    QCOMPARE(dmx->defaultValue(), 1);
    QCOMPARE(dmx->mappingKind(), QString("Range"));
    QCOMPARE(dmx->access(), 666);
    QCOMPARE(dmx->category(), QStringList{"address"});
    QVERIFY(dmx->userConfigurable());

    const MemoryMapEntry *model = alpha->memoryMapEntry("MODEL_ID");
    QVERIFY(model->readAddresses().isEmpty());   // a lone 0 is no address
    QVERIFY(model->readOnly());
    QVERIFY(!model->hasDefault());
    QVERIFY(model->mappingKind().isEmpty());
    // -1 marks a missing access value, which keeps it distinct from a real one such as the 666
    // above.
    QCOMPARE(model->access(), -1);

    const MemoryMapEntry *split = alpha->memoryMapEntry("SPLIT");
    // A zero is dropped only when it stands alone, as in MODEL_ID. In a longer list it is kept, so
    // 20 and 0 both remain.
    QCOMPARE(split->readAddresses(), QList<quint16>({20, 0}));
    QCOMPARE(split->writeAddresses(), QList<quint16>({21}));
    QVERIFY(!split->sameReadWriteAddress());

    const MemoryMapEntry *half = alpha->memoryMapEntry("HALF_GIVEN");
    // The entry is still listed among the names although it has no usable addresses, so callers
    // must expect empty lists.
    QVERIFY(half->readAddresses().isEmpty());
    QVERIFY(half->writeAddresses().isEmpty());
}

void tst_DeviceDictionary::discoverPort_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<uint>("port");
    // Only readable text sets the port. A JSON number, unreadable text and a missing field all end
    // at the default, 6038.
    QTest::newRow("text") << "a_alpha.json" << 6100u;
    QTest::newRow("number gives the default") << "b_beta.json" << 6038u;
    QTest::newRow("unreadable text") << "c_gamma.json" << 6038u;
    QTest::newRow("missing") << "d_products.json" << 6038u;
}

void tst_DeviceDictionary::discoverPort()
{
    QFETCH(QString, file);
    QFETCH(uint, port);
    QVERIFY(testEntry(file));
    QCOMPARE(testEntry(file)->discoverPort(), port);
}

void tst_DeviceDictionary::deviceTypeNames_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("code");
    // The position in this table is the expected type code, so the order matters: "RDM_Gorva" at
    // index 7 must give 7. A new name also needs the loop bound below raised.
    const char *names[] = {"UNKNOWN", "Gorva", "ETHERNET", "FIXTURE", "ETHERNET_FIXTURE",
                           "RDM_FIXTURE", "QLM_DEVICE", "RDM_Gorva", "KEYPAD", "OTHER"};
    for (int code = 0; code < 10; ++code)
        QTest::newRow(names[code]) << QString(names[code]) << code;
    QTest::newRow("case ignored") << "rdm_gorva" << 7;
    // An unknown name gives 0, the same code as "UNKNOWN", so callers cannot tell the two apart.
    QTest::newRow("unknown name") << "LAMP" << 0;
}

void tst_DeviceDictionary::deviceTypeNames()
{
    QFETCH(QString, name);
    QFETCH(int, code);
    QCOMPARE(DeviceEntry::deviceTypeFromName(name), code);
    // Checked for every row, so the neighbouring codes 2 (ETHERNET) and 3 (FIXTURE) are shown not
    // to count as Ethernet fixtures.
    QCOMPARE(DeviceDictionary::isEthernetFixture(code), code == 4);
}

// Runs the tests with a QCoreApplication, so no display is needed. The .moc include after it is
// required because the Q_OBJECT class is declared in a source file rather than a header.
QTEST_GUILESS_MAIN(tst_DeviceDictionary)
#include "tst_devicedictionary.moc"
