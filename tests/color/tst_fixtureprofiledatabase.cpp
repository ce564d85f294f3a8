/*
 * Checks the values and lifetime of the profiles handed out by the store, using three references:
 * the built-in XML read a second time by a small separate reader, literal tables, and documents
 * parsed from the test data directory. Variant 0 stands for calibrated values and variant 1 for
 * nominal ones. An id and variant are turned into a profile, whose lists are copied out and
 * compared exactly with the expected lists. The store is a process-wide singleton that some tests
 * rewrite or fill up, so it is torn down and loaded again after each test, while the separately
 * read copy of the XML is made once and kept.
 */
#include "color/FixtureProfileDatabase.h"

#include "color/FixtureProfile.h"
#include "color/FixtureProfileInfoTable.h"
#include "color/ProfileHandler.h"
#include "color/VTColor.h"

#include <QFile>
#include <QMap>
#include <QSet>
#include <QXmlStreamReader>
#include <QtTest>

#include <atomic>
#include <cmath>
#include <thread>
#include <vector>

namespace {

// x, y and z are parallel: entry k of the three lists belongs to one channel. names may be
// shorter, as in the white rows below, where one name stands beside three values.
struct ProfileValues
{
    QStringList names;
    QList<double> x, y, z;
};

struct ResourceProfile
{
    ProfileValues calibrated;
    ProfileValues nominal;   // empty when the profile has none
};

// The built-in profile file as an independent reader sees it.
QMap<int, ResourceProfile> readResource()
{
    QMap<int, ResourceProfile> profiles;
    QFile file(QStringLiteral(":/FixtureProfiles.xml"));
    // On failure the caller gets an empty map, which resourceIsApplied() then reports as a
    // mismatch of the id list.
    if (!file.open(QIODevice::ReadOnly))
        return profiles;
    QXmlStreamReader xml(&file);
    int current = 0;
    while (!xml.atEnd()) {
        // A syntax error makes readNext() return Invalid and atEnd() true, so the loop ends and
        // what was read up to there is kept.
        if (xml.readNext() != QXmlStreamReader::StartElement)
            continue;
        const QXmlStreamAttributes a = xml.attributes();
        if (xml.name() == QLatin1String("Profile")) {
            // toInt() yields 0 for a missing or malformed index, so such a profile would be filed
            // under id 0.
            current = a.value(QLatin1String("index")).toInt();
            // operator[] inserts an empty entry, so that a profile without channels still appears
            // among the keys compared in resourceIsApplied().
            profiles[current];
        } else if (xml.name() == QLatin1String("Channel")) {
            ResourceProfile &p = profiles[current];
            const QString name = a.value(QLatin1String("name")).toString();
            p.calibrated.names.append(name);
            p.calibrated.x.append(a.value(QLatin1String("X")).toDouble());
            p.calibrated.y.append(a.value(QLatin1String("Y")).toDouble());
            p.calibrated.z.append(a.value(QLatin1String("Z")).toDouble());
            // Xn alone decides whether a channel counts as nominal. A profile with Xn on some
            // channels ends up with a nominal list shorter than the calibrated one, which the size
            // check in resourceIsApplied() catches.
            if (a.hasAttribute(QLatin1String("Xn"))) {
                p.nominal.names.append(name);
                p.nominal.x.append(a.value(QLatin1String("Xn")).toDouble());
                p.nominal.y.append(a.value(QLatin1String("Yn")).toDouble());
                p.nominal.z.append(a.value(QLatin1String("Zn")).toDouble());
            }
        }
    }
    return profiles;
}

// The lists are returned by value, so a result taken before a parse keeps the old numbers even if
// the profile is rewritten afterwards.
ProfileValues valuesOf(const FixtureProfile *profile)
{
    return {profile->channelNames(), profile->xValues(), profile->yValues(), profile->zValues()};
}

bool sameValues(const ProfileValues &a, const ProfileValues &b)
{
    // Doubles are compared with no tolerance. This works because both sides start from the same
    // decimal numbers; a store that scaled or normalised its values would fail here.
    return a.names == b.names && a.x == b.x && a.y == b.y && a.z == b.z;
}

// The colour type is taken from the info table because id 0 is redirected by it. The table gives
// type 1 for id 0, which leads back to id 0 itself.
FixtureProfile *stored(int id, int variant)
{
    return FixtureProfileDatabase::instance()->profile(
            id, FixtureProfileInfoTable::instance()->colorType(id), variant);
}

// Read down the columns for one channel: Red is (0.4123152, 0.2126, 0.0193273), with a sum of
// 0.6442425. Its chromaticity x is therefore 0.4123152 / 0.6442425 = 0.64, the number expected in
// unlistedIdsAreBounded().
const ProfileValues srgb {{"Red", "Green", "Blue"},
                          {0.4123152, 0.35765, 0.18025},
                          {0.2126, 0.7153, 0.0721},
                          {0.0193273, 0.1192167, 0.9493167}};

// Three values per axis, shared by profiles that name one or two channels, so the number of values
// and the number of names differ on purpose in these rows.
const QList<double> whiteX {3582, 3743, 4277};
const QList<double> whiteY {3209, 3722, 4496};
const QList<double> whiteZ {1034, 2338, 4922};

// Expected for id 1 and also for id 24, which the built-in file does not list.
const ProfileValues id1Calibrated {{"Red", "Green", "Blue", "Amber", "White"},
                                   {2160.7717, 626.8657, 615.4394, 2530.9562, 2747.5862},
                                   {1000, 2000, 269, 1965, 2905},
                                   {54.6624, 358.209, 3191.3182, 31.6935, 1502.5862}};
const ProfileValues id1Nominal {{"Red", "Green", "Blue", "Amber", "White"},
                                {4677, 629, 2150, 2532, 2749},
                                {2033, 2396, 212, 1966, 2906},
                                {0, 200, 12781, 32, 1503}};

// A failing QVERIFY here returns from this helper only. The calling test is marked as failed but
// carries on with the store as it was.
void parseFixture(const char *fileName)
{
    QFile file(QStringLiteral(LW_TEST_DATA_DIR "/") + QLatin1String(fileName));
    QVERIFY(file.open(QIODevice::ReadOnly | QIODevice::Text));
    readProfileDocument(&file);
}

} // namespace

// Lets QTest::addColumn() and QFETCH carry ProfileValues. The macro has to stand at global scope,
// after the type is complete.
Q_DECLARE_METATYPE(ProfileValues)

class tst_FixtureProfileDatabase : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanup();

    void resourceIsApplied();
    void storedValues_data();
    void storedValues();
    void anyColourTypeOfId1();
    void nominalCopiesCalibrated();
    void genericIdByColourType_data();
    void genericIdByColourType();
    void unlistedIdIsStored();
    void unlistedIdsAreBounded();
    void unlistedIdsMetOnManyThreadsAtOnce();
    void channelCounts();
    void primaries();
    void clampToGamut_data();
    void clampToGamut();
    void profileForFlagSelectsVariant();

    void parseStopsAtInvalidIndex();
    void parseEdgeCases();
    void parseMalformedDocument();

private:
    // Filled once in initTestCase() and only read afterwards; cleanup() leaves it alone, so it
    // stays a fixed reference while the store is replaced.
    QMap<int, ResourceProfile> m_resource;
};

// Loads the store before the first test, so that this test starts from the same state as those
// that follow a cleanup().
void tst_FixtureProfileDatabase::initTestCase()
{
    FixtureProfileDatabase::instance();
    m_resource = readResource();
}

// The parse tests rewrite the store; every test starts from a fresh load.
void tst_FixtureProfileDatabase::cleanup()
{
    // Both singletons are dropped, then the last call loads the store anew. Profile and database
    // pointers taken before this point dangle, so a caller has to ask for instance() again.
    FixtureProfileInfoTable::destroy();
    delete FixtureProfileDatabase::instance();
    FixtureProfileDatabase::instance();
}

void tst_FixtureProfileDatabase::resourceIsApplied()
{
    // Of the ids 0 to 54, the file leaves out 4, 23, 24, 27 to 30 and 47. The list has to be
    // ascending, because QMap::keys() returns sorted keys.
    QList<int> expectedIds {0, 1, 2, 3};
    for (int id = 5; id <= 22; ++id)
        expectedIds << id;
    expectedIds << 25 << 26;
    for (int id = 31; id <= 46; ++id)
        expectedIds << id;
    for (int id = 48; id <= 54; ++id)
        expectedIds << id;
    QCOMPARE(m_resource.keys(), expectedIds);

    for (auto it = m_resource.cbegin(); it != m_resource.cend(); ++it) {
        const int id = it.key();
        QVERIFY2(sameValues(valuesOf(stored(id, 0)), it->calibrated), qPrintable(QString::number(id)));
        // Profiles without nominal values in the file are skipped here; nominalCopiesCalibrated()
        // says what their variant 1 holds.
        if (!it->nominal.names.isEmpty()) {
            QCOMPARE(it->nominal.names.size(), it->calibrated.names.size());
            QVERIFY2(sameValues(valuesOf(stored(id, 1)), it->nominal),
                     qPrintable(QString::number(id)));
        }
    }
}

// Rows of the built-in file given as they stand, and the built-in values
// that survive loading.
void tst_FixtureProfileDatabase::storedValues_data()
{
    QTest::addColumn<int>("id");
    QTest::addColumn<int>("variant");
    QTest::addColumn<ProfileValues>("values");

    QTest::newRow("0 sRGB") << 0 << 0 << srgb;
    QTest::newRow("1 calibrated") << 1 << 0 << id1Calibrated;
    QTest::newRow("1 nominal") << 1 << 1 << id1Nominal;
    QTest::newRow("40") << 40 << 0
                        << ProfileValues {{"2200K", "3000K", "4000K", "6500K"},
                                          {1217.73, 1081.17, 1009.82, 968.489},
                                          {1000, 1000, 1000, 1000},
                                          {190.751, 393.467, 644.108, 1120.79}};
    QTest::newRow("48") << 48 << 0
                        << ProfileValues {{"Red", "Green", "Blue"},
                                          {32768, 8599, 7080},
                                          {16507, 25177, 6293},
                                          {0, 4958, 25959}};

    // Ids 4, 28 and 30 are missing from the file, so loading leaves them as built in: one name,
    // three values, and equal numbers in both variants.
    const ProfileValues white {{"White"}, whiteX, whiteY, whiteZ};
    for (int id : {4, 28, 30}) {
        QTest::addRow("%d calibrated", id) << id << 0 << white;
        QTest::addRow("%d nominal", id) << id << 1 << white;
    }
    for (int variant : {0, 1}) {
        QTest::addRow("27 variant %d", variant)
                << 27 << variant << ProfileValues {{"Warm", "Cool"}, whiteX, whiteY, whiteZ};
        QTest::addRow("29 variant %d", variant)
                << 29 << variant << ProfileValues {{"Cool", "Warm"}, whiteX, whiteY, whiteZ};
    }
    const QStringList rgba {"Red", "Green", "Blue", "Amber"};
    QTest::newRow("23 calibrated") << 23 << 0
                                   << ProfileValues {rgba,
                                                     {490.1758, 167.1244, 162.2222, 360.0982},
                                                     {220.975, 540.001, 100, 268.4369},
                                                     {8.6375, 81.1972, 848.8889, 26.189}};
    QTest::newRow("23 nominal") << 23 << 1
                                << ProfileValues {rgba,
                                                  {930, 203, 433, 629},
                                                  {399.742, 740.799, 218.093, 481.519},
                                                  {0, 90, 2556, 9}};
    QTest::newRow("24 calibrated") << 24 << 0 << id1Calibrated;
    QTest::newRow("24 nominal") << 24 << 1 << id1Nominal;
    const QStringList rgbw {"Red", "Green", "Blue", "White"};
    QTest::newRow("47 calibrated") << 47 << 0
                                   << ProfileValues {rgbw,
                                                     {457.9507, 184.5695, 163.2209, 300},
                                                     {206, 542, 100, 300},
                                                     {12.7904, 86.5119, 824.9184, 151.8797}};
    QTest::newRow("47 nominal") << 47 << 1
                                << ProfileValues {rgbw,
                                                  {2589, 444, 962, 1978},
                                                  {1085, 1463, 502, 1978},
                                                  {4, 186, 5607, 1001}};
    // Both ids below are in the file, and both are expected to end up with this one set of nominal
    // numbers.
    const ProfileValues genericRgbwNominal {rgbw,
                                            {920, 203, 433, 754},
                                            {399.742, 740.799, 218.093, 765.401},
                                            {0, 90, 2556, 375}};
    QTest::newRow("3 nominal") << 3 << 1 << genericRgbwNominal;
    QTest::newRow("25 nominal") << 25 << 1 << genericRgbwNominal;
}

void tst_FixtureProfileDatabase::storedValues()
{
    QFETCH(int, id);
    QFETCH(int, variant);
    QFETCH(ProfileValues, values);
    QVERIFY(sameValues(valuesOf(stored(id, variant)), values));
}

void tst_FixtureProfileDatabase::anyColourTypeOfId1()
{
    FixtureProfileDatabase *database = FixtureProfileDatabase::instance();
    // The range runs one past each end of the types 1 to 11, so an unknown type must not change
    // the answer for a listed id either.
    for (int type = 0; type <= 12; ++type) {
        QVERIFY(sameValues(valuesOf(database->profile(1, type, 0)), id1Calibrated));
        QVERIFY(sameValues(valuesOf(database->profile(1, type, 1)), id1Nominal));
    }
}

void tst_FixtureProfileDatabase::nominalCopiesCalibrated()
{
    // Id 3 keeps the file's calibrated values beside its built-in nominal ones.
    QVERIFY(sameValues(valuesOf(stored(3, 0)), m_resource.value(3).calibrated));
    // For these ids the file gives no nominal values, and variant 1 is expected to hold the file's
    // calibrated numbers instead.
    for (int id : {0, 26, 34, 40, 41, 42, 43, 44, 45, 46, 48, 52, 53, 54}) {
        QVERIFY2(m_resource.value(id).nominal.names.isEmpty(), qPrintable(QString::number(id)));
        QVERIFY2(sameValues(valuesOf(stored(id, 1)), m_resource.value(id).calibrated),
                 qPrintable(QString::number(id)));
    }
    // Id 33's third channel is renamed by the file in both variants.
    const QStringList names {"Red-Orange", "Green", "Royal-Blue", "Lime"};
    QCOMPARE(stored(33, 0)->channelNames(), names);
    QCOMPARE(stored(33, 1)->channelNames(), names);
}

void tst_FixtureProfileDatabase::genericIdByColourType_data()
{
    QTest::addColumn<int>("colorType");
    QTest::addColumn<int>("storedId");

    // Id 0 means "generic": types 2, 5 and 3 lead to the stored ids 1, 2 and 3, and the other
    // types tried here stay at id 0.
    QTest::newRow("RGBAW") << 2 << 1;
    QTest::newRow("RGBMW") << 5 << 2;
    QTest::newRow("RGBW") << 3 << 3;
    QTest::newRow("RGB") << 1 << 0;
    QTest::newRow("single") << 4 << 0;
    QTest::newRow("RGBA") << 6 << 0;
    QTest::newRow("four whites") << 11 << 0;
}

void tst_FixtureProfileDatabase::genericIdByColourType()
{
    QFETCH(int, colorType);
    QFETCH(int, storedId);
    FixtureProfileDatabase *database = FixtureProfileDatabase::instance();
    for (int variant : {0, 1}) {
        FixtureProfile *profile = database->profile(0, colorType, variant);
        // Pointers are compared, so it must be the same object. For type 2 the right side is
        // profile(1, 2, variant). For type 6 it is profile(0, 1, variant), because passing 6 again
        // would compare a call with itself.
        QCOMPARE(profile, database->profile(storedId, storedId == 0 ? 1 : colorType, variant));
        QCOMPARE(profile->profileId(), storedId);
    }
    QCOMPARE(database->profile(0, 2, 0)->channelCount(), 5);
}

void tst_FixtureProfileDatabase::unlistedIdIsStored()
{
    FixtureProfileDatabase *database = FixtureProfileDatabase::instance();
    // 55 is the first id past the listed range 0 to 54. It gets sRGB values under its own id, and
    // asking again must return the same object.
    FixtureProfile *first = database->profile(55, 1, 0);
    QVERIFY(sameValues(valuesOf(first), srgb));
    QCOMPARE(first->profileId(), 55);
    QCOMPARE(database->profile(55, 1, 0), first);
    QCOMPARE(database->profile(55, 6, 0), first);   // the colour type matters for id 0 only
    // The two variants of an unlisted id are separate objects.
    QVERIFY(database->profile(55, 1, 1) != first);
}

// Profile ids come from colour texts in files and drag data: a stream of
// odd ids must not grow the store for each one.
void tst_FixtureProfileDatabase::unlistedIdsAreBounded()
{
    FixtureProfileDatabase *database = FixtureProfileDatabase::instance();
    QSet<FixtureProfile *> distinct;
    FixtureProfile *last = nullptr;
    // Goes 40 ids past the bound. The step of 7 keeps the ids distinct but not consecutive.
    for (int i = 0; i < FixtureProfileDatabase::MaxUnlistedProfiles + 40; ++i) {
        last = database->profile(100000 + i * 7, 1, 0);
        QVERIFY(sameValues(valuesOf(last), srgb));
        distinct.insert(last);
    }
    // The first MaxUnlistedProfiles ids have a profile each, and the 40 beyond them share one
    // more, hence the + 1.
    QCOMPARE(distinct.size(), FixtureProfileDatabase::MaxUnlistedProfiles + 1);
    // Once the bound is used up, a further new id, negative ones included, gets that same shared
    // profile.
    QCOMPARE(database->profile(-123456, 1, 0), last);
    QCOMPARE(last->primaries().size(), 3);

    // Colours read from text reach the store the same way.
    for (int i = 0; i < 50; ++i) {
        // The loop number is added to the id in the third field, so the 50 colours name 50 new
        // ids. Each must still resolve to sRGB red, x = 0.64.
        const VTColor colour(QStringLiteral("aNchannel;1;%1;65535;65535;0;0;0;0").arg(2000000 + i));
        QVERIFY(std::fabs(colour.toXyY().x - 0.64) < 0.001);
    }
    QCOMPARE(database->profile(2000049, 1, 0), last);
}

// A frame's threads may be the first to meet an id (a colour from a show
// file): each id gets one profile, every thread sees it whole, and the bound
// holds.
void tst_FixtureProfileDatabase::unlistedIdsMetOnManyThreadsAtOnce()
{
    constexpr int Threads = 8;
    // Eight ids more than the bound allows, so that the threads also compete for the shared
    // overflow profile.
    constexpr int Ids = FixtureProfileDatabase::MaxUnlistedProfiles + 8;
    // A race shows in some runs only: several rounds, each on a fresh store.
    constexpr int Rounds = 6;
    // What one thread saw for one id and variant. The number of primaries is noted right after the
    // call, so a profile handed out half built would show up as a count other than 3.
    struct Met
    {
        FixtureProfile *profile = nullptr;
        qsizetype primaries = 0;
    };
    for (int round = 0; round < Rounds; ++round) {
        // The first round uses the store left fresh by the previous test; later rounds have to
        // replace it themselves.
        if (round > 0)
            cleanup();
        // All slots exist before the threads start and each thread writes to its own row, so the
        // results need no lock.
        std::vector<std::vector<Met>> met(Threads, std::vector<Met>(2 * Ids));
        FixtureProfileDatabase *database = FixtureProfileDatabase::instance();
        // Holds the threads back until all of them have been created, so that their first requests
        // overlap.
        std::atomic<bool> go {false};
        std::vector<std::thread> threads;
        for (int t = 0; t < Threads; ++t) {
            // t is captured by value because the loop goes on changing it while the thread runs.
            threads.emplace_back([&, t] {
                while (!go.load())
                    std::this_thread::yield();
                // Each thread in its own order, so that they meet ids first in turn.
                for (int k = 0; k < 2 * Ids; ++k) {
                    // i runs over ids and variants together: values below Ids are variant 0, the
                    // rest variant 1. For example, i = Ids + 2 asks for id 702, variant 1. Thread
                    // 0 starts at i = 0, thread 3 at i = 15.
                    const int i = (k + t * 5) % (2 * Ids);
                    FixtureProfile *profile = database->profile(700 + i % Ids, 1, i / Ids);
                    met[size_t(t)][size_t(i)] = {profile, profile->primaries().size()};
                }
            });
        }
        go.store(true);
        // Joining comes before any check. A failing QCOMPARE returns from the test, and destroying
        // a thread that is still joinable would end the process.
        for (std::thread &thread : threads)
            thread.join();

        for (int variant : {0, 1}) {
            QSet<FixtureProfile *> distinct;
            for (int id = 0; id < Ids; ++id) {
                const size_t i = size_t(variant * Ids + id);
                FixtureProfile *first = met[0][i].profile;
                for (int t = 0; t < Threads; ++t) {
                    QCOMPARE(met[size_t(t)][i].profile, first);
                    QCOMPARE(met[size_t(t)][i].primaries, qsizetype(3));
                }
                QCOMPARE(database->profile(700 + id, 1, variant), first);
                distinct.insert(first);
            }
            // The bound counts per variant. Which ids end up sharing the overflow profile depends
            // on thread timing, so the number of distinct profiles is checked and not their
            // identity.
            QCOMPARE(distinct.size(), FixtureProfileDatabase::MaxUnlistedProfiles + 1);
        }
    }
}

void tst_FixtureProfileDatabase::channelCounts()
{
    // channelCount() follows the names, not the values: these profiles report 1 channel but hold 3
    // values per axis.
    for (int id : {4, 28, 30}) {
        QCOMPARE(stored(id, 0)->channelCount(), 1);
        QCOMPARE(stored(id, 0)->xValues().size(), 3);
    }
    QCOMPARE(stored(27, 1)->channelCount(), 2);
    QCOMPARE(stored(1, 0)->channelCount(), 5);
    for (int id = 0; id < 55; ++id) {
        for (int variant : {0, 1}) {
            const FixtureProfile *profile = stored(id, variant);
            // Reading the value at a channel's index is within range for every listed id, since
            // there are at least as many values as channels.
            QVERIFY(profile->xValues().size() >= profile->channelCount());
            QCOMPARE(profile->yValues().size(), profile->xValues().size());
            QCOMPARE(profile->zValues().size(), profile->xValues().size());
        }
    }
}

void tst_FixtureProfileDatabase::primaries()
{
    // Primaries come from the nominal channels 1..3 as they stand when a
    // profile is rewritten: variant 0 is rewritten first, so it still sees
    // the built-in nominal values, variant 1 the file's.
    const ProfileValues fileNominal = m_resource.value(5).nominal;
    // The names stay empty because the loop below uses the numbers alone.
    const ProfileValues builtinNominal {{}, {930, 203, 433}, {399.742, 740.799, 218.093},
                                        {0, 90, 2556}};
    for (int variant : {0, 1}) {
        const ProfileValues &nominal = variant == 0 ? builtinNominal : fileNominal;
        const FixtureProfile *profile = stored(5, variant);
        QCOMPARE(profile->primaries().size(), 3);
        QCOMPARE(profile->primariesPolygon().size(), 3);
        for (int k = 0; k < 3; ++k) {
            // Chromaticity is X and Y divided by X + Y + Z. For the built-in red this is 930 /
            // 1329.742, about 0.699, and 399.742 / 1329.742, about 0.301.
            const double sum = nominal.x[k] + nominal.y[k] + nominal.z[k];
            QVERIFY(std::fabs(profile->primaries()[k].x() - nominal.x[k] / sum) < 1e-12);
            QVERIFY(std::fabs(profile->primaries()[k].y() - nominal.y[k] / sum) < 1e-12);
        }
    }
}

void tst_FixtureProfileDatabase::clampToGamut_data()
{
    QTest::addColumn<QPointF>("point");
    QTest::addColumn<bool>("inside");
    QTest::addColumn<QPointF>("expected");   // (-1, -1): the red vertex

    QTest::newRow("inside") << QPointF(0.3127, 0.329) << true << QPointF(0.3127, 0.329);
    QTest::newRow("beyond red vertex") << QPointF(0.74, 0.33) << false << QPointF(-1, -1);
    // With red near (0.64, 0.33), both edges that meet there lead away from this point, so the
    // nearest point of the triangle is the vertex itself and not a spot on an edge.
    QTest::newRow("beyond red vertex, below") << QPointF(0.70, 0.25) << false << QPointF(-1, -1);
}

void tst_FixtureProfileDatabase::clampToGamut()
{
    QFETCH(QPointF, point);
    QFETCH(bool, inside);
    QFETCH(QPointF, expected);
    const FixtureProfile *profile = stored(0, 0);
    // The vertex is computed when the profile is loaded, so the data rows use a marker that is
    // replaced here. No real chromaticity is negative, so the marker cannot clash with a proper
    // result.
    if (expected == QPointF(-1, -1))
        expected = profile->primaries().at(0);
    double x = 0, y = 0;
    QCOMPARE(profile->clampToGamut(point.x(), point.y(), x, y), inside);
    QCOMPARE(QPointF(x, y), expected);
}

void tst_FixtureProfileDatabase::profileForFlagSelectsVariant()
{
    FixtureProfileDatabase *database = FixtureProfileDatabase::instance();
    // true selects variant 0 and false variant 1. The function takes no colour type; the 3 and 1
    // given here are the types the info table lists for ids 13 and 0.
    QCOMPARE(profileForFlag(13, true), database->profile(13, 3, 0));
    QCOMPARE(profileForFlag(13, false), database->profile(13, 3, 1));
    QCOMPARE(profileForFlag(0, true), database->profile(0, 1, 0));
}

void tst_FixtureProfileDatabase::parseStopsAtInvalidIndex()
{
    const ProfileValues eightBefore = valuesOf(stored(8, 0));
    const quint32 generation = FixtureProfileDatabase::generation();
    // Has to be set before the parse. It also makes the test fail if the message does not appear.
    QTest::ignoreMessage(QtDebugMsg, "invalid profile definition");
    parseFixture("profiles_invalid_index.xml");
    // Results worked out from the old values (translations, gamut maps) are stale.
    QVERIFY(FixtureProfileDatabase::generation() != generation);
    // In these numbers the first digit is the channel and the second the axis, so 21 is the X of
    // Green. Index 7 comes through although the parse stops later: what was read before the bad
    // index is not rolled back.
    QVERIFY(sameValues(valuesOf(stored(7, 0)), ProfileValues {{"Red", "Green", "Blue"},
                                                               {11, 21, 31},
                                                               {12, 22, 32},
                                                               {13, 23, 33}}));
    QVERIFY(sameValues(valuesOf(stored(8, 0)), eightBefore));
    QVERIFY(sameValues(valuesOf(stored(8, 0)), m_resource.value(8).calibrated));
}

void tst_FixtureProfileDatabase::parseEdgeCases()
{
    // Taken before the parse, since the checks below ask whether variant 1 was left untouched.
    const ProfileValues tenNominal = valuesOf(stored(10, 1));
    const ProfileValues elevenNominal = valuesOf(stored(11, 1));
    parseFixture("profiles_edge_cases.xml");

    // Index -1 is accepted and stored under -1; numbers may start with a point.
    QVERIFY(sameValues(valuesOf(FixtureProfileDatabase::instance()->profile(-1, 1, 0)),
                       ProfileValues {{"Red", "Green", "Blue"}, {0.5, 1, 4}, {0.25, 2, 5},
                                      {0.125, 3, 6}}));
    // No Zn: no nominal values.
    QCOMPARE(stored(10, 0)->xValues(), QList<double>({11, 21, 31}));
    // The calibrated values have just changed, yet variant 1 keeps its earlier numbers instead of
    // following them.
    QVERIFY(sameValues(valuesOf(stored(10, 1)), tenNominal));
    // Nominal values on some channels only are not taken.
    QCOMPARE(stored(11, 0)->channelCount(), 4);
    QVERIFY(sameValues(valuesOf(stored(11, 1)), elevenNominal));
    // An index beyond those read goes last, a negative one is dropped,
    // missing or malformed numbers read as 0.
    QVERIFY(sameValues(valuesOf(stored(12, 0)), ProfileValues {{"Green", "Red"},
                                                                {0, 11},
                                                                {22, 12},
                                                                {0, 13}}));
}

void tst_FixtureProfileDatabase::parseMalformedDocument()
{
    const ProfileValues fourteen = valuesOf(stored(14, 0));
    const ProfileValues fifteen = valuesOf(stored(15, 0));
    parseFixture("profiles_malformed.xml");
    // The part read before the error is kept, here a single channel, while ids 14 and 15 hold
    // their old values.
    QCOMPARE(stored(13, 0)->xValues(), QList<double>({11}));
    QVERIFY(sameValues(valuesOf(stored(14, 0)), fourteen));
    QVERIFY(sameValues(valuesOf(stored(15, 0)), fifteen));
}

// Runs on QCoreApplication, so the test needs no display.
QTEST_GUILESS_MAIN(tst_FixtureProfileDatabase)
#include "tst_fixtureprofiledatabase.moc"
