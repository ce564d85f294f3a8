/*
 * Checks how JSON bodies become version, zone and show records, in Qt Test's data-driven form.
 * Each data function fills a table of bodies and expected texts, and the slot it belongs to runs
 * once for each row. That slot parses the body, flattens the records through textOf or textsOf and
 * compares the texts, so one comparison covers all the printed fields. The field order in those
 * helpers and in the expected texts must change together.
 */
#include "controllers/ControllerRecords.h"

#include <QtTest>

// The records read from the controllers' JSON answers: every field's
// conversion, arrays and single objects, and bodies that are not what is
// expected.
class TestControllerRecords : public QObject
{
    Q_OBJECT

private slots:
    void version_data();
    void version();
    void zones_data();
    void zones();
    void shows_data();
    void shows();
};

namespace {

// The bool goes through arg as a number, so a valid record starts with 1 and an invalid one with
// 0. Test values must not contain markers such as %5, because the later arg calls would replace
// them too.
QString textOf(const Version &v)
{
    return QStringLiteral("%1|%2|%3|%4|%5|%6|%7")
            .arg(v.valid())
            .arg(v.machineId(), v.version(), v.macAddresses().join(QLatin1Char(',')))
            .arg(v.nodesAvailable())
            .arg(v.nodesLicensed())
            .arg(v.nodesUsed());
}

// One text for each record, in list order, so comparing the lists also checks how many records
// there are.
QStringList textsOf(const QList<ZoneInfo> &zones)
{
    QStringList texts;
    for (const ZoneInfo &z : zones)
        texts.append(QStringLiteral("%1|%2|%3|%4|%5|%6|%7")
                             .arg(z.id())
                             .arg(z.nodeCount())
                             .arg(z.controllersUrl(), z.groupsUrl(), z.name(), z.subgroupsUrl())
                             .arg(QLatin1String(z.enableSync() ? "true" : "false")));
    return texts;
}

QStringList textsOf(const QList<ShowInfo> &shows)
{
    QStringList texts;
    for (const ShowInfo &s : shows)
        texts.append(QStringLiteral("%1|%2|%3|%4").arg(s.id()).arg(s.zone()).arg(s.editablesUrl(),
                                                                               s.name()));
    return texts;
}

// What textOf gives for a rejected body: the flag 0, three empty texts and three zero counts.
const QString InvalidVersion = QStringLiteral("0||||0|0|0");

} // namespace

void TestControllerRecords::version_data()
{
    QTest::addColumn<QByteArray>("json");
    QTest::addColumn<QString>("expected"); // valid|machineId|version|macs|available|licensed|used

    QTest::newRow("complete") << QByteArray(R"({"machine_id":"HV-1","version":"2.4.0",
            "mac_addesses":["00:11","22:33"],"nodes_available":1,"nodes_licensed":512,
            "nodes_used":412})")
                              << "1|HV-1|2.4.0|00:11,22:33|1|512|412";
    // Without a machine id every field is dropped, not only the identity.
    QTest::newRow("machine id missing") << QByteArray(R"({"version":"2.4.0","nodes_used":3})")
                                        << InvalidVersion;
    QTest::newRow("machine id empty") << QByteArray(R"({"machine_id":"","version":"2.4.0"})")
                                      << InvalidVersion;
    QTest::newRow("machine id a number") << QByteArray(R"({"machine_id":42,"version":"2"})")
                                         << InvalidVersion;
    QTest::newRow("not JSON") << QByteArray("<html>busy</html>") << InvalidVersion;
    QTest::newRow("empty body") << QByteArray() << InvalidVersion;
    // A version is read from a bare object only, while the list readers below take both an array
    // and a single object.
    QTest::newRow("array") << QByteArray(R"([{"machine_id":"HV-1"}])") << InvalidVersion;
    // The 7 leaves an empty entry instead of being dropped, so the list keeps its length of three.
    QTest::newRow("element of the MAC list not a text")
            << QByteArray(R"({"machine_id":"M","mac_addesses":["a",7,"b"]})") << "1|M||a,,b|0|0|0";
    QTest::newRow("MAC list not a list")
            << QByteArray(R"({"machine_id":"M","mac_addesses":"a"})") << "1|M|||0|0|0";
    // The controllers misspell the key; the correct spelling is not theirs.
    QTest::newRow("MAC key spelt correctly")
            << QByteArray(R"({"machine_id":"M","mac_addresses":["a"]})") << "1|M|||0|0|0";
    // An unreadable count becomes 0 but does not make the record invalid.
    QTest::newRow("count as a text of digits")
            << QByteArray(R"({"machine_id":"M","nodes_used":"12"})") << "1|M|||0|0|0";
    // JSON has no separate integer type, so 12.0 is the whole number 12, while 12.5 below is not
    // rounded but gives 0.
    QTest::newRow("count as a whole float")
            << QByteArray(R"({"machine_id":"M","nodes_used":12.0})") << "1|M|||0|0|12";
    QTest::newRow("count as a fraction")
            << QByteArray(R"({"machine_id":"M","nodes_used":12.5})") << "1|M|||0|0|0";
    QTest::newRow("count null") << QByteArray(R"({"machine_id":"M","nodes_used":null})")
                                << "1|M|||0|0|0";
    // 3000000000 is above the largest 32-bit int, 2147483647, and gives 0 rather than a wrapped
    // value. The negative -5 fits and passes through unchanged.
    QTest::newRow("count beyond int")
            << QByteArray(R"({"machine_id":"M","nodes_licensed":3000000000,"nodes_used":-5})")
            << "1|M|||0|0|-5";
    QTest::newRow("version a number") << QByteArray(R"({"machine_id":"M","version":2.4})")
                                      << "1|M|||0|0|0";
}

void TestControllerRecords::version()
{
    QFETCH(QByteArray, json);
    QFETCH(QString, expected);
    QCOMPARE(textOf(Version::fromJson(json)), expected);
}

void TestControllerRecords::zones_data()
{
    QTest::addColumn<QByteArray>("json");
    QTest::addColumn<QStringList>("expected"); // id|nodes|controllers|groups|name|subgroups|sync

    // The second element has only an id and a name; its missing keys give 0, empty texts and
    // false.
    QTest::newRow("complete list") << QByteArray(R"([{"id":3,"node_count":40,
            "controllers_url":"c","groups_url":"g","name":"Lobby","subgroups_url":"s",
            "enable_sync":true},{"id":4,"name":"Hall"}])")
                                   << QStringList{"3|40|c|g|Lobby|s|true", "4|0|||Hall||false"};
    QTest::newRow("single object") << QByteArray(R"({"id":7,"name":"Stage"})")
                                   << QStringList{"7|0|||Stage||false"};
    // Every element gives a record, also one that is no object.
    QTest::newRow("elements of other kinds")
            << QByteArray(R"([{"id":1},3,{"name":"Hall"}])")
            << QStringList{"1|0|||||false", "0|0|||||false", "0|0|||Hall||false"};
    QTest::newRow("empty array") << QByteArray("[]") << QStringList{};
    // An object without members gives no record, yet one whose members are all of the wrong type,
    // as in the last row, still gives a record of defaults.
    QTest::newRow("empty object") << QByteArray("{}") << QStringList{};
    QTest::newRow("not JSON") << QByteArray("Bad Gateway") << QStringList{};
    QTest::newRow("empty body") << QByteArray() << QStringList{};
    // Nothing is converted between JSON types: the text "7" is not an id, 1.5 is not a node count
    // and 1 is not true.
    QTest::newRow("wrong types") << QByteArray(R"({"id":"7","node_count":1.5,"name":5,
            "groups_url":null,"enable_sync":1})")
                                 << QStringList{"0|0|||||false"};
}

void TestControllerRecords::zones()
{
    QFETCH(QByteArray, json);
    QFETCH(QStringList, expected);
    QCOMPARE(textsOf(ZoneInfo::listFromJson(json)), expected);
}

void TestControllerRecords::shows_data()
{
    QTest::addColumn<QByteArray>("json");
    QTest::addColumn<QStringList>("expected"); // id|zone|editables|name

    QTest::newRow("list") << QByteArray(R"([{"id":9,"zone":3,"editables_url":"e","name":"Eve"},
            {"id":10,"zone":3,"name":"Late"}])")
                          << QStringList{"9|3|e|Eve", "10|3||Late"};
    QTest::newRow("single object") << QByteArray(R"({"id":9,"zone":3,"name":"Eve"})")
                                   << QStringList{"9|3||Eve"};
    // As with zones, an element that is no object keeps its place as a record of defaults.
    QTest::newRow("element not an object") << QByteArray(R"(["Eve"])") << QStringList{"0|0||"};
    QTest::newRow("wrong types") << QByteArray(R"({"id":true,"zone":"3","name":["Eve"]})")
                                 << QStringList{"0|0||"};
    QTest::newRow("empty object") << QByteArray("{}") << QStringList{};
    QTest::newRow("not JSON") << QByteArray("{") << QStringList{};
}

void TestControllerRecords::shows()
{
    QFETCH(QByteArray, json);
    QFETCH(QStringList, expected);
    QCOMPARE(textsOf(ShowInfo::listFromJson(json)), expected);
}

// The class is declared in a .cpp file, so its moc output has to be included after it.
QTEST_GUILESS_MAIN(TestControllerRecords)
#include "tst_controllerrecords.moc"
