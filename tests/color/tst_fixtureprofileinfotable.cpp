/*
 * Checks the catalogue that maps a profile id to its colour type, dimming curve, name, input modes
 * and profile. Most tests only read the shared singleton, comparing it with literal rows or with
 * the profile database. The catalogue and the database refer to each other, so the order in which
 * they are built matters: the tests start with the database built first, and the last one drops
 * both and builds them the other way round. Pointers taken before that step do not outlive it.
 */
#include "color/FixtureProfileInfoTable.h"

#include "color/ColorUtils.h"
#include "color/FixtureProfile.h"
#include "color/FixtureProfileDatabase.h"

#include <QSet>
#include <QtTest>

class tst_FixtureProfileInfoTable : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void colourTypes_data();
    void colourTypes();
    void lookups_data();
    void lookups();
    void profileIds();
    void inputModes();
    void namesAndProfiles();
    void buildsBeforeTheDatabase();
};

void tst_FixtureProfileInfoTable::initTestCase()
{
    // Asks for the database first; buildsBeforeTheDatabase() covers the opposite order.
    FixtureProfileDatabase::instance();
}

// Cross-check of every row against the colour-type listing.
void tst_FixtureProfileInfoTable::colourTypes_data()
{
    QTest::addColumn<int>("colorType");
    QTest::addColumn<QList<int>>("ids");
    QTest::addColumn<int>("channels");

    // The id lists have to be ascending, because the test collects matches in the order of
    // profileIds(). Together the rows name each id from 0 to 54 once, so moving an id to another
    // type means editing two rows.
    QTest::newRow("1 RGB") << 1 << QList<int>{0, 7, 10, 17, 48} << 3;
    QTest::newRow("2 RGBAW") << 2 << QList<int>{1, 24} << 5;
    QTest::newRow("3 four colours") << 3 << QList<int>{3, 6, 9, 12, 13, 15, 16, 19, 20, 22, 25,
                                                       32, 33, 34, 36, 37, 39, 42, 43, 45, 46,
                                                       47, 50, 51, 53, 54} << 4;
    QTest::newRow("4 single") << 4 << QList<int>{4} << 1;
    QTest::newRow("5 RGBMW") << 5 << QList<int>{2} << 5;
    QTest::newRow("6 RGBA") << 6 << QList<int>{5, 8, 11, 14, 18, 21, 23, 31, 35, 38, 41, 44,
                                               49, 52} << 4;
    QTest::newRow("7 two whites") << 7 << QList<int>{27, 29} << 2;
    QTest::newRow("8 three whites") << 8 << QList<int>{26, 28} << 3;
    // No profile has this type, but its channel count is still defined and checked.
    QTest::newRow("9 intensity on three") << 9 << QList<int>{} << 3;
    QTest::newRow("10 white intensity") << 10 << QList<int>{30} << 2;
    QTest::newRow("11 four CCT whites") << 11 << QList<int>{40} << 4;
}

void tst_FixtureProfileInfoTable::colourTypes()
{
    QFETCH(int, colorType);
    QFETCH(QList<int>, ids);
    QFETCH(int, channels);
    const FixtureProfileInfoTable *table = FixtureProfileInfoTable::instance();
    QList<int> found;
    // true includes the ids that profileIds(false) leaves out, such as 4 and 48, which the rows
    // above list as well.
    for (int id : table->profileIds(true)) {
        if (table->colorType(id) == colorType)
            found.append(id);
    }
    QCOMPARE(found, ids);
    // This count belongs to the colour type, not to the stored profile. Type 8 gives 3 for id 28,
    // although that profile names a single channel.
    QCOMPARE(channelCountForType(colorType), channels);
}

void tst_FixtureProfileInfoTable::lookups_data()
{
    QTest::addColumn<int>("id");
    QTest::addColumn<int>("colorType");
    QTest::addColumn<int>("curve");
    QTest::addColumn<QString>("name");

    // An empty name means the name is not compared for this row.
    QTest::newRow("40") << 40 << 11 << 0 << QString();
    QTest::newRow("26") << 26 << 8 << 0 << QString();
    QTest::newRow("30") << 30 << 10 << 0 << QString();
    QTest::newRow("13") << 13 << 3 << 1 << QString();
    QTest::newRow("24") << 24 << 2 << 0 << "Generic RGBAW";
    QTest::newRow("0") << 0 << 1 << 0 << "Generic RGB";
    QTest::newRow("3") << 3 << 3 << 0 << "Generic RGBW";
    QTest::newRow("4") << 4 << 4 << 0 << "Single Channel";
    QTest::newRow("23") << 23 << 6 << 0 << "Generic RGBA";
    QTest::newRow("48") << 48 << 1 << 0 << "Universal";
    QTest::newRow("52") << 52 << 6 << 1 << "Universal RGBA";
    QTest::newRow("53") << 53 << 3 << 1 << "Universal RGBW";
    // Ids outside the table, above or below, get the same type, curve and name as id 0.
    QTest::newRow("99 has no record") << 99 << 1 << 0 << "Generic RGB";
    QTest::newRow("-1 has no record") << -1 << 1 << 0 << "Generic RGB";
}

void tst_FixtureProfileInfoTable::lookups()
{
    QFETCH(int, id);
    QFETCH(int, colorType);
    QFETCH(int, curve);
    QFETCH(QString, name);
    const FixtureProfileInfoTable *table = FixtureProfileInfoTable::instance();
    QCOMPARE(table->colorType(id), colorType);
    // info() is dereferenced without a check, so it has to return a record for the unknown ids 99
    // and -1 too.
    QCOMPARE(table->info(id)->dimmingCurveId(), curve);
    if (!name.isEmpty())
        QCOMPARE(table->profileName(id), name);
}

void tst_FixtureProfileInfoTable::profileIds()
{
    const FixtureProfileInfoTable *table = FixtureProfileInfoTable::instance();
    const QList<int> all = table->profileIds(true);
    QCOMPARE(all.size(), 55);
    QCOMPARE(all.first(), 0);
    QCOMPARE(all.last(), 54);
    QVERIFY(std::is_sorted(all.cbegin(), all.cend()));
    const QList<int> shown = table->profileIds(false);
    // 55 ids less the two hidden ones, 4 and 48.
    QCOMPARE(shown.size(), 53);
    QVERIFY(!shown.contains(4));
    QVERIFY(!shown.contains(48));
}

void tst_FixtureProfileInfoTable::inputModes()
{
    const FixtureProfileInfoTable *table = FixtureProfileInfoTable::instance();
    const FixtureProfileInfo *rgbaw = table->info(1);
    // The order of the modes is part of the expectation: 7 stands before 3.
    QCOMPARE(rgbaw->inputModes(), QList<int>({0, 7, 3}));
    QCOMPARE(rgbaw->defaultInputModes(), qMakePair(7, 7));
    // modeFlag() is not the same as being in the list: mode 3 is offered for this id, yet its flag
    // is off.
    QVERIFY(rgbaw->modeFlag(0) && rgbaw->modeFlag(7) && !rgbaw->modeFlag(3));

    const FixtureProfileInfo *twenty = table->info(20);
    QCOMPARE(twenty->inputModes(), QList<int>({0, 10, 11}));
    QCOMPARE(twenty->defaultInputModes(), qMakePair(10, 10));

    const FixtureProfileInfo *fourWhites = table->info(40);
    QCOMPARE(fourWhites->inputModes(), QList<int>({22, 23}));
    // The two halves of the default pair may differ, here 22 and 23, where id 1 has 7 twice.
    QCOMPARE(fourWhites->defaultInputModes(), qMakePair(22, 23));
    // Even a default mode can have its flag off.
    QVERIFY(!fourWhites->modeFlag(22));

    QCOMPARE(table->info(5)->defaultInputModes(), qMakePair(1, 5));
    QCOMPARE(table->info(4)->inputModes(), QList<int>({9}));
}

void tst_FixtureProfileInfoTable::namesAndProfiles()
{
    const FixtureProfileInfoTable *table = FixtureProfileInfoTable::instance();
    FixtureProfileDatabase *database = FixtureProfileDatabase::instance();
    QSet<QString> names;
    for (int id : table->profileIds(true)) {
        const FixtureProfileInfo *record = table->info(id);
        QVERIFY(!record->name().isEmpty());
        names.insert(record->name());
        // Pointers are compared: a record hands out the database's own calibrated profile, variant
        // 0, and not a copy.
        QCOMPARE(record->profile(), database->profile(id, record->colorType(), 0));
    }
    // As many distinct names as ids, so no two profiles share a name.
    QCOMPARE(names.size(), 55);
}

// The catalogue may be the first to be asked for; it then builds the
// database, whose loading reads the catalogue again.
void tst_FixtureProfileInfoTable::buildsBeforeTheDatabase()
{
    // Fetched while both singletons still exist, so that it can be deleted once the catalogue is
    // gone.
    FixtureProfileDatabase *oldDatabase = FixtureProfileDatabase::instance();
    FixtureProfileInfoTable::destroy();
    delete oldDatabase;

    // Neither singleton exists at this point, so this call has to build the catalogue, and the
    // database along with it, without ending in a loop.
    const FixtureProfileInfoTable *table = FixtureProfileInfoTable::instance();
    FixtureProfileDatabase *database = FixtureProfileDatabase::instance();
    QCOMPARE(table->info(1)->profile(), database->profile(1, 2, 0));
    // 4677 is the nominal X of Red for id 1, which shows that the values were loaded in this order
    // of building too.
    QCOMPARE(database->profile(1, 2, 1)->xValues().first(), 4677.0);
    // Id 7 uses dimming curve 1 when its primaries are worked out.
    QCOMPARE(table->info(7)->dimmingCurveId(), 1);
}

QTEST_GUILESS_MAIN(tst_FixtureProfileInfoTable)
#include "tst_fixtureprofileinfotable.moc"
