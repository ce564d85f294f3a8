/*
 * Drives MapModel through loading, merging, replacing, clearing and saving maps, and compares the
 * outcome with the file's bytes, with the signals sent and with what QDom reads or writes for the
 * same text. File tests put bytes into a temporary folder, load them into a model, save that, and
 * load the result into a second model; describe() turns a model into one canonical text so that
 * two models can be compared in a single step. Helpers in the unnamed namespaces build large or
 * odd maps and dump trees, and functions ending in _data feed rows to the test of the same name.
 * Growth is checked by time and by heap counts. The device dictionary and the property mapper are
 * shared instances, let go once after the last test.
 */
#include <QtTest>

#include "GrowthCheck.h"
#include "HeapCounts.h"
#include "ModelBuilder.h"
#include "StorableTextRows.h"

#include "model/DeviceDictionary.h"
#include "model/MapXml.h"
#include "model/PropertyMapper.h"

#include <QDir>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTemporaryDir>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <memory>
#include <tuple>

#ifdef Q_OS_LINUX
#include <csignal>
#include <sys/resource.h>
#endif

using namespace ModelBuilder;

// QtTest finds the tests through the private slots and runs them in the order they are declared;
// cleanupTestCase runs last, and a slot ending in _data is not a test but fills the table of the
// slot without that ending. A new test therefore needs its declaration here and its moc output,
// which is included at the end because the class lives in a source file.
class tst_MapModel : public QObject
{
    Q_OBJECT
private slots:
    void cleanupTestCase();

    void newModel();
    void boundingRect_data();
    void boundingRect();
    void newUid();
    void refusesKnownUids();
    void addAndDeleteGroups();
    void clearMap();
    void relaysChildren();

    void loadFixture();
    void loadSignals();
    void plainLoadReportsAsDom();
    void roundTrip();
    void savedDocument();
    void realValueMatchesToDouble();
    void elementNumbersMatchQString();
    void numberTextsMatchQString();
    void textWriterMatchesDom_data();
    void textWriterMatchesDom();
    void plainTreeMatchesDom_data();
    void plainTreeMatchesDom();
    void plainTreeOnTruncatedFiles();
    void plainStreamMatchesDom_data();
    void plainStreamMatchesDom();
    void mergesIntoExistingObjects();
    void refusesBadInput_data();
    void refusesBadInput();
    void replaceMapSwapsWholeMaps();
    void failedSaveKeepsOldFile();
    void scalesLinearly();
    void openAndSaveGrowByHeapCounts();
    void boundedValues_data();
    void boundedValues();
    void acceptedMapsSaveIntoMapsThatLoad_data();
    void acceptedMapsSaveIntoMapsThatLoad();
    void valuesRoundingToZeroSaveStable_data();
    void valuesRoundingToZeroSaveStable();
    void hostileXmlInLinearTime_data();
    void hostileXmlInLinearTime();
    void deepNestingIsRefusedWithItsReason_data();
    void deepNestingIsRefusedWithItsReason();
    void sameAnswerInEveryEncoding_data();
    void sameAnswerInEveryEncoding();
    void textsSaveIntoMapsThatReadBack_data();
    void textsSaveIntoMapsThatReadBack();
    void buffersPastOneUniverseReadAsOne();
    void outputsSharingAnAddressAndNumberAreTold_data();
    void outputsSharingAnAddressAndNumberAreTold();
    void fixtureGroupsShareTheirFixturesNames_data();
    void fixtureGroupsShareTheirFixturesNames();
};

namespace {

// LW_TEST_DATA_DIR has to expand to a string literal: the compiler joins it with the rest of the
// path, and QStringLiteral accepts nothing but a literal.
const QString FixturePath = QStringLiteral(LW_TEST_DATA_DIR "/map/stage.map");

// A file that cannot be opened gives the same empty array as an empty file. Callers that rely on
// the content check for emptiness themselves, because otherwise two missing files would compare as
// equal.
QByteArray readAll(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// A failed check in here leaves this helper and marks the test as failed, but the test that called
// it goes on with its next line. The file is closed when the function returns, so a load that
// follows sees the whole content.
void writeFile(const QString &path, const QByteArray &data)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    QCOMPARE(file.write(data), data.size());
}

// The order of a QHash is unspecified and can change from run to run, so whatever is put into a
// text for comparison goes through the keys in ascending order.
template<typename T>
QList<quint64> sortedKeys(const QHash<quint64, T> &hash)
{
    QList<quint64> keys = hash.keys();
    std::sort(keys.begin(), keys.end());
    return keys;
}

// Sorted after joining, so the same entries give the same text whatever order the hash holds them
// in: {b: 2, a: 1} becomes "a=1;b=2", and an empty hash an empty text.
QString sortedPairs(const QHash<QString, QString> &hash)
{
    QStringList pairs;
    for (auto it = hash.constBegin(); it != hash.constEnd(); ++it)
        pairs.append(it.key() + '=' + it.value());
    pairs.sort();
    return pairs.join(';');
}

// The properties a save writes back: those the device of that serial
// number names (a fixture's LED chemistry always).
QHash<QString, QString> writtenProperties(const QHash<QString, QString> &properties, quint64 serialNumber,
                                          bool fixture)
{
    // For a fixture the LED chemistry token is handed in beside what the serial number brings; for
    // an interface that place stays empty, so its serial number alone decides.
    const QStringList tokens = MapXml::deviceTokens(*DeviceDictionary::instance(), serialNumber,
                                                    fixture ? PropertyTokens::LedChemistry : QLatin1String());
    QHash<QString, QString> written;
    for (auto it = properties.constBegin(); it != properties.constEnd(); ++it) {
        // Properties are put to propertyEntries one at a time, and one that yields no entry is
        // left out. The filter thus follows that function's own rules and does not need to be
        // changed when they do.
        if (!MapXml::propertyEntries({{it.key(), it.value()}}, tokens, *PropertyMapper::instance()).isEmpty())
            written.insert(it.key(), it.value());
    }
    return written;
}

// All compares the properties as the model holds them. Written is needed where the source file
// names properties its device does not know: the first model holds them, a save drops them, and a
// full comparison with the reloaded model would fail for that alone.
enum class Properties { All, Written };

// Everything the map file carries, in a canonical text: two models with the
// same description hold the same map. Every interface counts, whether a
// fixture uses it or not.
QString describe(const MapModel &model, Properties which = Properties::All)
{
    // Both kinds of object go through this one choice, so a description is either complete
    // throughout or filtered throughout. Two descriptions can be compared only if they were made
    // with the same setting.
    auto propertiesOf = [which](const QHash<QString, QString> &properties, quint64 serialNumber, bool fixture) {
        return sortedPairs(which == Properties::All ? properties
                                                    : writtenProperties(properties, serialNumber, fixture));
    };
    QStringList lines{"image " + model.imageFile()};
    const QHash<quint64, DataSupply *> supplies = model.dataSupplies();
    for (quint64 uid : sortedKeys(supplies)) {
        const DataSupply *s = supplies.value(uid);
        QStringList ports;
        // Bit 2 of the flags is masked out because a save does not carry it: flags 0x1C are
        // written as 18, since 0x1C & ~4 = 0x18. With the bit left in, a model and its reloaded
        // copy would differ here.
        for (int i = 0; i < s->portCount(); ++i)
            ports.append(QString("%1/%2/%3/%4").arg(s->port(i).number).arg(s->port(i).type)
                             .arg(s->port(i).startCode).arg(s->port(i).flags & ~4u));
        // The uids stay in the order the interface lists them, unlike the hash keys above. Their
        // order is thus part of the description, and a save that shuffled the fixtures of an
        // interface would be noticed.
        QStringList lightUids;
        for (quint64 light : s->lightUids())
            lightUids.append(QString::number(light, 16));
        // The hardware address is put into upper case, so that a change of letter case alone, as
        // from aa:bb to AA:BB, does not count as a different map.
        lines.append(QStringList{"supply", QString::number(s->uid(), 16), QString::number(s->type()), s->name(),
                                 QString::number(s->serialNumber(), 16), s->ipAddressString(), s->macAddress().toUpper(),
                                 QString::number(s->universe()), QString::number(s->dmxBufferSize()),
                                 QString::number(s->protocolVersion()), s->versionString(), s->family(),
                                 ports.join(','), lightUids.join(','),
                                 propertiesOf(s->properties(), s->serialNumber(), false)}
                         .join('|'));
    }
    const QHash<quint64, Light *> lights = model.lights();
    for (quint64 uid : sortedKeys(lights)) {
        const Light *l = lights.value(uid);
        const Pose p = l->pose();
        // Positions and rotations are shown with six decimals, the precision in which a save
        // writes them. More digits would report the rounding done by the file as a difference
        // between the models.
        lines.append(QStringList{"light", QString::number(uid, 16), l->name(), QString::number(l->portNumber()),
                                 QString::number(l->lightNumber()), QString::number(l->fixtureId(), 16),
                                 QString::number(l->dataSupplyUid(), 16), QString::number(l->fixtureCode()),
                                 QString::asprintf("%.6f,%.6f,%.6f,%.6f,%.6f,%.6f,%.6f", p.x, p.y, p.z, p.qx, p.qy, p.qz, p.qw),
                                 QString::number(l->dmxChannel()), QString::number(l->serialNumber()),
                                 QString::number(l->huelockProfileId()), QString::number(l->huelockIoMode()),
                                 l->modelName(), QString::number(l->dmxChannelCount()),
                                 propertiesOf(l->properties(), l->serialNumber(), true),
                                 sortedPairs(l->additionalData())}
                         .join('|'));
    }
    const QHash<quint64, Group *> groups = model.groups();
    for (quint64 uid : sortedKeys(groups)) {
        const Group *g = groups.value(uid);
        // Children too keep the group's own order, so a reload that returned the same children in
        // another order would count as a different map.
        QStringList children;
        for (quint64 child : g->children())
            children.append(QString::number(child, 16));
        lines.append(QStringList{"group", QString::number(uid, 16), QString::number(g->type()), g->getName(),
                                 QString::number(g->order()), children.join(',')}
                         .join('|'));
    }
    return lines.join('\n');
}

// A map of n fixtures on one supply, each with its single-light group, and
// one group of them all.
QByteArray generatedMap(int n)
{
    // Uids are written in hexadecimal and fixture serial numbers in decimal, as the map format
    // wants them. The interface lists its fixtures before their own elements appear in the file,
    // so a load has to cope with uids it has not met yet.
    QByteArray text = "<map><imagefile/><postsync>0</postsync><version>2.3.1</version>"
                      "<c><t>2</t><s>A80001</s><sn>A80001</sn><v>2</v><pl><p><pn>1</pn></p></pl>";
    for (int i = 1; i <= n; ++i)
        text += "<l>" + QByteArray::number(i, 16) + "</l>";
    text += "</c>";
    // Collected apart from the main text, because the group of all fixtures has to follow the
    // elements of its children. Its uid FFFFFF lies far above the numbers used for the fixtures,
    // so it does not meet one of theirs at the sizes used here.
    QByteArray all = "<g><t>2</t><s>FFFFFF</s><n>All</n>";
    for (int i = 1; i <= n; ++i) {
        const QByteArray uid = QByteArray::number(i, 16);
        // Fixtures stand in rows of one hundred: number 250 gets x = 50 and y = 2. Channels go up
        // in steps of three and start over at 510, so number 169 gets 507 and number 170 gets 0,
        // which keeps them below 510 however many fixtures there are.
        text += "<l><s>" + uid + "</s><n>Wash</n><c>A80001</c><x>" + QByteArray::number(i % 100) + "</x><y>"
              + QByteArray::number(i / 100) + "</y><ch>" + QByteArray::number((i * 3) % 510) + "</ch><sn>"
              + QByteArray::number(268435456 + i) + "</sn><properties><LED_CHEMISTRY>0</LED_CHEMISTRY></properties></l>";
        text += "<g><t>3</t><s>" + uid + "</s><n>Wash</n><c>" + uid + "</c></g>";
        all += "<c>" + uid + "</c>";
    }
    // Every fixture a second time: merged by uid.
    for (int i = 1; i <= n; i += 10)
        text += "<l><s>" + QByteArray::number(i, 16) + "</s><n>Wash again</n><sn>" + QByteArray::number(268435456 + i) + "</sn></l>";
    // The loop before this line goes up in steps of ten, so fixtures 1, 11, 21 and so on come
    // twice. For n = 500 that makes 550 fixture elements but still 500 lights, which is the count
    // the growth tests ask for.
    return text + all + "</g></map>";
}


// Pieces of hostile map text. Texts are written as a file would hold them
// (escaped); names are valid XML names of every kind.
const char *const OddTexts[] = {
    "a", " ", "  ", "\t", "\n", "&amp;", "&lt;", "&gt;", "]]&gt;", "&#xd;", "&#x9;", "&#32;", "&#xA0;",
    "\xC3\xA9", "\xE5\x90\x8D", "\xF0\x9F\x98\x80", "&quot;", "'", "\"", "&#x85;", "&#x2028;",
    "\xC2\xA0", "10.5", "-0", "1e308", "FFFFFFFFFFFFFFFFF", "4294967296", "-1", "0x1F", "B4",
    "::1", "10.0.0.300", "aa:bb:cc:dd:ee:ff", "\xC3\x9F:1:2:3:4:5", "1:2:3:4:5", "256", "300", "1C", "2147483647",
    "4294967295", "18446744073709551615", "-2147483649", "2", "3", "6", "7", "8",
};
// Names the map format uses itself stand beside names it does not know, with letters outside
// ASCII, a colon, dots and dashes. The same random element can so be a known field in one place
// and an unknown one in another.
const char *const OddNames[] = {
    "k", "cabinet", "\xC3\xA9t\xC3\xA9", "\xE5\x90\x8D\xE5\x89\x8D", "a-b.c", "a:b", "_x", "X9",
    "l", "g", "c", "n", "s", "t", "p", "pl", "ch", "properties", "additional_data",
    "LED_CHEMISTRY", "DMX_OFFSET", "DIMMING_CURVE", "INPUT_RESOLUTION", "UNKNOWN_TOKEN",
};

QByteArray oddText(QRandomGenerator &random)
{
    QByteArray text;
    // The upper bound is not included, so a text has one to three pieces. They are joined without
    // a separator, which makes new cases out of known ones: "10.5" and "-1" give "10.5-1", which
    // is no longer a number.
    const int pieces = int(random.bounded(1, 4));
    for (int i = 0; i < pieces; ++i)
        text += OddTexts[random.bounded(int(std::size(OddTexts)))];
    return text;
}

QByteArray oddName(QRandomGenerator &random)
{
    return OddNames[random.bounded(int(std::size(OddNames)))];
}

QByteArray hostilePiece(QRandomGenerator &random)
{
    // Draws 0 to 6; the last number has no case of its own and ends up in the default branch.
    switch (random.bounded(7)) {
    case 0: return oddText(random);
    // XML allows no double dash inside a comment, so it is taken out of the text. The instruction
    // below is treated likewise for the characters that would end it. The piece stays well formed,
    // so a refusal would not be owed to a clumsy generator.
    case 1: return "<!--" + oddText(random).replace("--", "-") + "-->";
    // The texts are stored escaped, and inside a CDATA section "]]&gt;" stays plain characters.
    // None of them can therefore close the section early, and "&amp;" arrives as five characters
    // instead of one.
    case 2: return "<![CDATA[" + oddText(random) + "]]>";
    case 3: return "<?pi " + oddText(random).replace("?>", "?") + "?>";
    case 4: {
        const QByteArray name = oddName(random);
        return "<" + name + ">" + oddText(random) + "</" + name + ">";
    }
    case 5: {
        const QByteArray name = oddName(random);
        return "<" + name + "/>";
    }
    // An element with a child and with text behind that child, which gives mixed content where the
    // map format expects either one or the other.
    default: {
        const QByteArray outer = oddName(random);
        const QByteArray inner = oddName(random);
        return "<" + outer + "><" + inner + ">" + oddText(random) + "</" + inner + ">" + oddText(random) + "</"
             + outer + ">";
    }
    }
}

// The fixture map with hostile pieces between its tags and inside its
// texts, and odd values in place of some of its own.
QByteArray hostileMap(const QByteArray &base, quint32 seed)
{
    // The seed fixes the whole sequence of draws, so the same base and seed give the same map
    // again, and a failing row can be repeated by its number.
    QRandomGenerator random(seed);
    QByteArray text = base;
    // Matches an element that holds text and no child, since the text may not contain '<', and
    // whose end tag repeats the name of its start tag. The second capture is the text alone, so a
    // replacement leaves the tags as they are.
    static const QRegularExpression leaf("<([A-Za-z_0-9]+)>([^<]*)</\\1>");
    const int replacements = int(random.bounded(0, 6));
    for (int i = 0; i < replacements; ++i) {
        // The leaves are searched anew in each round: a replacement changes the length of the
        // text, and the offsets of earlier matches would then point to the wrong place.
        QList<QRegularExpressionMatch> leaves;
        for (auto it = leaf.globalMatch(QString::fromUtf8(text)); it.hasNext();)
            leaves.append(it.next());
        if (leaves.isEmpty())
            break;
        const QRegularExpressionMatch &chosen = leaves.at(int(random.bounded(int(leaves.size()))));
        // The offsets of a match count UTF-16 units of the QString, not bytes of the UTF-8 text.
        // The replacement is therefore made in a QString and turned back afterwards; used on the
        // bytes, the offsets would be off behind the first character outside ASCII.
        QString replaced = QString::fromUtf8(text);
        replaced.replace(chosen.capturedStart(2), chosen.capturedLength(2), QString::fromUtf8(oddText(random)));
        text = replaced.toUtf8();
    }
    // The 5 is the length of "<map>", so insertions begin inside the root. The base has to contain
    // that tag in exactly this form.
    const int rootStart = text.indexOf("<map>") + 5;
    const int insertions = int(random.bounded(1, 12));
    for (int i = 0; i < insertions; ++i) {
        // After any '>' inside the root.
        const int rootEnd = text.lastIndexOf("</map>");
        // The position is drawn between the root's start and its end tag, whose place is looked up
        // in each round because the insertion before has moved it.
        int at = rootStart + int(random.bounded(rootEnd - rootStart));
        at = text.indexOf('>', at) + 1;
        // No '>' found gives -1 + 1 = 0, and one found in the root's own end tag gives a place
        // behind rootEnd. Both are skipped, so a map can get fewer pieces than were drawn, but
        // none lands outside the root.
        if (at <= 0 || at > rootEnd)
            continue;
        // Pieces inserted earlier bring tags of their own, so a later one can land inside them and
        // the nesting goes deeper than a single piece provides.
        text.insert(at, hostilePiece(random));
    }
    return text;
}

} // namespace

void tst_MapModel::cleanupTestCase()
{
    // The instances are shared by the tests and fetched anew through instance(), so they may be
    // let go only here, when no test is left to use them.
    PropertyMapper::destroyInstance();
    DeviceDictionary::destroyInstance();
}

void tst_MapModel::newModel()
{
    MapModel model;
    QVERIFY(model.isEmpty());
    QCOMPARE(model.boundingRect(), QRect(0, 0, 0, 0));
    QVERIFY(!model.simulationOnly());
    QVERIFY(!model.profileOutput());
    QVERIFY(model.imageFile().isEmpty());
    QCOMPARE(model.getLight(1), nullptr);
    QCOMPARE(model.getGroup(1), nullptr);
    QCOMPARE(model.getDataSupply(1), nullptr);

    model.setSimulationOnly(true);
    model.setProfileOutput(true);
    QVERIFY(model.simulationOnly());
    QVERIFY(model.profileOutput());
    model.setImageFile("plan.png");
    QCOMPARE(model.imageFile(), QString("plan.png"));
    model.clearImageFile();
    // QCOMPARE takes a null and an empty QString as equal, so this says that no name is left and
    // not which of the two it is.
    QCOMPARE(model.imageFile(), QString(""));

    // One group without children, fixtures or interfaces is enough for the model to count as not
    // empty.
    addGroup(model, Group::Plain, 1, {});
    QVERIFY(!model.isEmpty());
}

// Corners truncate toward zero, as the map view expects.
void tst_MapModel::boundingRect_data()
{
    QTest::addColumn<QList<QPointF>>("points");
    QTest::addColumn<QRect>("rect");
    // Width and height are cut from the difference of the real corners, not taken between the cut
    // corners: 110.2 - 10.7 = 99.5 gives 99, whereas 110 - 10 would give 100. Likewise 220.9 -
    // 20.2 = 200.7 gives 200.
    QTest::newRow("two lights") << QList<QPointF>{{10.7, 20.2}, {110.2, 220.9}} << QRect(10, 20, 99, 200);
    QTest::newRow("one light") << QList<QPointF>{{5.5, -2.5}} << QRect(5, -2, 0, 0);
    // A negative corner goes up to -3, not down to -4, while the width still comes from the real
    // numbers: 110.2 + 3.2 = 113.4 gives 113, and 220.9 - 5.5 = 215.4 gives 215.
    QTest::newRow("fixture map") << QList<QPointF>{{10.7, 20.2}, {-3.2, 5.5}, {110.2, 220.9}} << QRect(-3, 5, 113, 215);
}

void tst_MapModel::boundingRect()
{
    QFETCH(QList<QPointF>, points);
    QFETCH(QRect, rect);
    MapModel model;
    // Uids count from 1, one per point, because a second light with a uid already held would be
    // refused and its point would be missing from the rectangle.
    for (int i = 0; i < points.size(); ++i)
        addLight(model, quint64(i + 1), points.at(i).x(), points.at(i).y());
    QCOMPARE(model.boundingRect(), rect);
}

void tst_MapModel::newUid()
{
    MapModel model;
    const quint64 first = model.newUid();
    // The next values are taken: a supply, a light and a group hold them.
    DataSupply *supply = makeSupply(QString("<s>%1</s>").arg(first + 1, 0, 16));
    // The uid goes into the element in base 16, since that is how a map's uid is read. Written in
    // decimal, a value of 10 or more would take another uid than the one meant to be blocked.
    model.loadDataSupply(supply);
    model.loadLight(makeLight(QString("<s>%1</s>").arg(first + 2, 0, 16)));
    addGroup(model, Group::Plain, first + 3, {});
    // Interfaces, lights and groups are all looked at: with first = 1 the uids 2, 3 and 4 are
    // taken by one of each kind, and the next free one is 5. Leaving out one kind would give a
    // smaller number here.
    const quint64 second = model.newUid();
    QCOMPARE(second, first + 4);
    // Nothing was stored under the second uid, and still it is not handed out again by the next
    // call. A caller may therefore fetch several uids before it creates the objects.
    QVERIFY(model.newUid() != second);
}

// A uid already held: the object is refused, announced, and stays the
// caller's.
void tst_MapModel::refusesKnownUids()
{
    MapModel model;
    QSignalSpy messages(&model, &MapModel::msg);
    QSignalSpy properties(&model, &MapModel::updatedLightProperty);

    // Null pointers are refused without a message: the four messages counted below belong to the
    // four refusals of known uids.
    QVERIFY(!model.loadDataSupply(nullptr));
    QVERIFY(!model.loadLight(nullptr));
    QVERIFY(!model.loadGroup(nullptr));

    // The uid 7 is then used for an interface, a light and a group, and each first one is
    // accepted. A uid has to be unique within its kind, not across the kinds.
    QVERIFY(model.loadDataSupply(makeSupply("<s>7</s>")));
    // An accepted object is handed over as a plain pointer and belongs to the model from then on.
    // A refused one stays with the caller, hence the owner here; if the model deleted it as well,
    // it would be destroyed twice.
    std::unique_ptr<DataSupply> supply(makeSupply("<s>7</s>"));
    QVERIFY(!model.loadDataSupply(supply.get()));

    QVERIFY(model.loadLight(makeLight("<s>7</s><ch>4</ch>")));
    std::unique_ptr<Light> light(makeLight("<s>7</s><ch>9</ch>"));
    QVERIFY(!model.loadLight(light.get()));
    QCOMPARE(model.getLight(7)->dmxChannel(), 4);

    QVERIFY(model.loadGroup(new Group(Group::Plain, 7)));
    std::unique_ptr<Group> group(new Group(Group::Plain, 7));
    QVERIFY(!model.loadGroup(group.get()));
    // The two ways of adding a group share the rule about known uids. This refusal makes the
    // fourth message, of which only the count is checked.
    QVERIFY(!model.addGroup(group.get()));

    QCOMPARE(messages.size(), 4);
    QCOMPARE(messages.at(0).first().toString(), QString("loadDataSupply: uid already exists"));
    QCOMPARE(messages.at(1).first().toString(), QString("loadLight: uid already exists"));
    QCOMPARE(messages.at(2).first().toString(), QString("loadGroup: uid already exists"));
    // The address is announced for accepted and refused lights alike.
    QCOMPARE(properties.size(), 2);
    // Channels count from 0 and DMX addresses from 1, so channel 4 is announced as "5" and the
    // refused light's channel 9 as "10". The second announcement does not mean that the light held
    // by the model changed; it still has channel 4.
    QCOMPARE(properties.at(0), QVariantList({qulonglong(7), "DMX Address", "5"}));
    QCOMPARE(properties.at(1), QVariantList({qulonglong(7), "DMX Address", "10"}));
}

void tst_MapModel::addAndDeleteGroups()
{
    MapModel model;
    QSignalSpy added(&model, &MapModel::newGroup);
    QSignalSpy deleted(&model, &MapModel::deletedGroup);
    QSignalSpy updated(&model, &MapModel::updatedGroup);

    auto *shared = new Group(Group::Plain, 10);
    QVERIFY(model.addGroup(shared));
    QCOMPARE(added.size(), 1);
    QCOMPARE(added.first().first().toULongLong(), 10ull);
    // The model keeps the very object it was given and does not make a copy, so the caller's
    // pointer stays usable until the group is deleted.
    QCOMPARE(model.getGroup(10), shared);

    Group *first = addGroup(model, Group::Plain, 11, {10, 3});
    Group *second = addGroup(model, Group::Nested, 12, {10});
    Group *other = addGroup(model, Group::Plain, 13, {3});
    // One that holds it only since it joined the model.
    auto *late = new Group(Group::Nested, 14);
    // The group joins the model empty and gets child 10 afterwards. A model that noted parents
    // only at the moment of adding would miss it, and the deleted uid would stay behind in this
    // group.
    QVERIFY(model.addGroup(late));
    late->addChild(10);
    // Building the groups may have sent updates of its own; they are dropped, so that the count
    // below belongs to the deletion alone.
    updated.clear();

    model.deleteGroup(10);
    QCOMPARE(model.getGroup(10), nullptr);
    QCOMPARE(first->children(), QList<quint64>({3}));
    QVERIFY(second->children().isEmpty());
    QCOMPARE(other->children(), QList<quint64>({3}));
    QVERIFY(late->children().isEmpty());
    // Three updates: the groups 11, 12 and 14 held the deleted one. Group 13 did not and stays
    // silent, so listeners hear of nothing but real changes.
    QCOMPARE(updated.size(), 3);
    QCOMPARE(deleted.size(), 1);
    QCOMPARE(deleted.first().first().toULongLong(), 10ull);

    model.deleteGroup(99);   // no such group: nothing
    QCOMPARE(deleted.size(), 1);
    QCOMPARE(updated.size(), 3);

    // Among fixtures: a fixture's own group leaves the groups of fixtures,
    // a group leaves the groups that hold it beside fixtures.
    for (const char *uid : {"<s>1</s>", "<s>2</s>"})
        QVERIFY(model.loadLight(makeLight(uid)));
    QVERIFY(model.addGroup(new Group(Group::SingleLight, 1)));
    Group *fixtures = addGroup(model, Group::Plain, 20, {1, 2});
    Group *mixed = addGroup(model, Group::Nested, 21, {2, 20});
    // Uid 1 is both a fixture and its single-light group. Deleting that group takes child 1 out of
    // group 20, while child 2, which has a fixture but no group of its own here, stays.
    model.deleteGroup(1);
    QCOMPARE(fixtures->children(), QList<quint64>({2}));
    model.deleteGroup(20);
    QCOMPARE(mixed->children(), QList<quint64>({2}));
}

void tst_MapModel::clearMap()
{
    MapModel model;
    for (quint64 uid = 1; uid <= 3; ++uid)
        model.loadLight(makeLight(QString("<s>%1</s>").arg(uid)));
    // Group 11 holds group 10, so clearing has to manage a group whose child or parent may already
    // be gone.
    addGroup(model, Group::Plain, 10, {1});
    addGroup(model, Group::Plain, 11, {10});
    model.loadDataSupply(makeSupply("<s>20</s>"));
    model.setImageFile("plan.png");
    model.setSimulationOnly(true);

    QSignalSpy started(&model, &MapModel::progressStarted);
    QSignalSpy progress(&model, &MapModel::progressUpdated);
    QSignalSpy deletedLights(&model, &MapModel::deletedLight);
    QSignalSpy deletedGroups(&model, &MapModel::deletedGroup);
    QSignalSpy cleared(&model, &MapModel::clearedMap);
    QVERIFY(model.clearMap());

    QCOMPARE(started.size(), 1);
    // The total is the count of objects: three lights, two groups and one interface make 6. The
    // picture's name takes no step.
    QCOMPARE(started.first(), QVariantList({0, 6, "Clearing Map..."}));
    QCOMPARE(deletedLights.size(), 3);
    QCOMPARE(deletedGroups.size(), 2);
    QList<int> values;
    for (const QList<QVariant> &arguments : std::as_const(progress))
        values.append(arguments.first().toInt());
    // One step for each of the six objects and a last one that repeats the total, so that a
    // progress display ends at its full value.
    QCOMPARE(values, QList<int>({1, 2, 3, 4, 5, 6, 6}));
    QCOMPARE(cleared.size(), 1);
    QVERIFY(model.isEmpty());
    QVERIFY(model.imageFile().isEmpty());
    // Simulation mode is a setting of the session and survives clearing, whereas the picture's
    // name belongs to the map and goes with it.
    QVERIFY(model.simulationOnly());
}

// Children's signals arrive as the model's own.
void tst_MapModel::relaysChildren()
{
    MapModel model;
    Light *light = addLight(model, 1);
    Group *group = addGroup(model, Group::Plain, 2, {});
    QSignalSpy position(&model, &MapModel::updatedLightPosition);
    QSignalSpy property(&model, &MapModel::updatedLightProperty);
    QSignalSpy groups(&model, &MapModel::updatedGroup);
    QSignalSpy lights(&model, &MapModel::updatedLight);

    Pose pose;
    pose.x = 4;
    light->setPose(pose);
    light->setProperty("Location", "Hall");
    light->setDmxChannel(8);
    group->setName("Truss");
    // Three calls on the light, and one signal of each of the three kinds. A setter that also sent
    // the signal of another kind would raise that count to two.
    QCOMPARE(position.size(), 1);
    QCOMPARE(property.size(), 1);
    QCOMPARE(lights.size(), 1);
    // For the group it is enough that its uid was announced; how often is left open, unlike for
    // the light.
    QVERIFY(groups.contains(QVariantList({qulonglong(2)})));

    // A light taken out of the model no longer speaks through it.
    light->setMapModel(nullptr);
    light->setPose(Pose());
    QCOMPARE(position.size(), 1);
    QCOMPARE(light->mapModel(), nullptr);
    light->setMapModel(&model);
}

// The hand-written map: one supply with two ports, three fixtures (one met
// twice), single-light groups, two plain groups and a nested group.
void tst_MapModel::loadFixture()
{
    MapModel model;
    QVERIFY(model.loadMap(FixturePath, "stage.map", ""));
    QCOMPARE(model.imageFile(), QString("floorplan.png"));
    QCOMPARE(model.lights().size(), 3);
    QCOMPARE(model.groups().size(), 8);
    QCOMPARE(model.boundingRect(), QRect(-3, 5, 113, 215));

    DataSupply *supply = model.getDataSupply(0xA80001);
    QVERIFY(supply);
    QCOMPARE(supply->sourceName(), QString("stage.map"));
    QCOMPARE(supply->sourceAddress(), QString(""));
    QCOMPARE(supply->portCount(), 2);
    QCOMPARE(supply->port(1).startCode, quint16(0xFFF0));
    QCOMPARE(supply->protocolVersion(), quint16(2));
    QCOMPARE(supply->sftVersionText(), QString("1.4.0 V17"));
    // The fixtures come in the order of the file, not by uid: FF stands before 1F and 20.
    QCOMPARE(uidsOf(supply->lights()), QList<quint64>({0xFF, 0x1F, 0x20}));
    // Frames sized from the fixtures, after the whole file was read.
    QCOMPARE(supply->port(0).frameSize, 24);
    QCOMPARE(supply->port(1).frameSize, 24);

    const Light *wash1 = model.getLight(0xFF);
    QCOMPARE(wash1->name(), QString("Wash 1"));
    QCOMPARE(wash1->modelName(), QString("Linear Wash RGB"));
    QCOMPARE(wash1->property("Dimming Curve"), QString("Normal"));
    QCOMPARE(wash1->additionalData().value("cabinet"), QString("B4"));

    // The second element of uid 20 is merged into the first.
    const Light *wash3 = model.getLight(0x20);
    QCOMPARE(wash3->name(), QString("Wash 3 Downstage"));
    // Name, channel and dimming curve come from the later element, and the DMX address follows the
    // channel: 9 + 1 gives "10". What the later element does not bring, such as the light number,
    // keeps its first value.
    QCOMPARE(wash3->dmxChannel(), 9);
    QCOMPARE(wash3->property("DMX Address"), QString("10"));
    QCOMPARE(wash3->property("Dimming Curve"), QString("Tungsten"));
    QCOMPARE(wash3->pose().x, 110.2);      // the pose stays the first one's
    QCOMPARE(wash3->lightNumber(), 3u);
    QCOMPARE(wash3->fixtureCode(), 0x12);

    Group *sections = model.getGroup(0x102);
    // The nested group has one segment for each of its two leaf groups, with two fixtures and one,
    // so its three fixtures stay divided as 2 and 1 and do not run together into one list.
    QCOMPARE(sections->leafGroupCount(), 2);
    const GroupSegments *segments = sections->segments();
    QCOMPARE(segments->segmentCount, 2);
    QCOMPARE(segments->sizes, QList<int>({2, 1}));
    QCOMPARE(uidsOf(segments->lights.at(0)), QList<quint64>({0xFF, 0x1F}));
    QCOMPARE(uidsOf(segments->lights.at(1)), QList<quint64>({0x20}));
    QCOMPARE(model.getGroup(0x100)->orderName(), QString("Right"));
    QCOMPARE(uidsOf(model.getGroup(0x100)->segments()->lights.at(0)), QList<quint64>({0xFF, 0x1F}));
    double minX, minY, maxX, maxY;
    model.getGroup(0x100)->bounds(minX, minY, maxX, maxY);
    // A group's bounds stay real numbers and are given as corners, in contrast to the model's
    // bounding rectangle, which is cut to whole numbers and given with a width and a height.
    QCOMPARE(QList<double>({minX, minY, maxX, maxY}), QList<double>({-3.2, 5.5, 10.7, 20.2}));
    QCOMPARE(model.getGroup(0x20)->segments()->lights.at(0).at(0), wash3);
}

void tst_MapModel::loadSignals()
{
    MapModel model;
    QSignalSpy messages(&model, &MapModel::msg);
    QSignalSpy supplies(&model, &MapModel::newDataSupply);
    QSignalSpy lights(&model, &MapModel::newLight);
    QSignalSpy groups(&model, &MapModel::newGroup);
    QSignalSpy image(&model, &MapModel::newImageFile);
    QSignalSpy started(&model, &MapModel::progressStarted);
    QSignalSpy progress(&model, &MapModel::progressUpdated);
    QVERIFY(model.loadMap(FixturePath, "stage.map", ""));

    QCOMPARE(supplies.size(), 1);
    QList<qulonglong> lightUids;
    for (const QList<QVariant> &arguments : std::as_const(lights))
        lightUids.append(arguments.first().toULongLong());
    QCOMPARE(lightUids, QList<qulonglong>({0xFF, 0x1F, 0x20}));   // file order, once each
    QCOMPARE(groups.size(), 8);
    QCOMPARE(image.size(), 1);

    QStringList texts;
    for (const QList<QVariant> &arguments : std::as_const(messages))
        texts.append(arguments.first().toString());
    QCOMPARE(texts.first(), QString("Opening map file: " + FixturePath));
    QVERIFY(texts.contains("Doc has 1 children."));
    QVERIFY(texts.contains("Map has 18 children."));
    QVERIFY(texts.contains("Loading a Dravo IP DataSupply."));
    // The fixture that stands in the file twice first runs into the rule about known uids, which
    // is reported, and is then merged. The message is thus a normal part of a load that succeeds.
    QCOMPARE(texts.count("loadLight: uid already exists"), 1);

    // The total is the number of the root's children as the file has them, 18, including the
    // second element of a fixture. It is therefore larger than the number of objects in the model.
    QCOMPARE(started.first(), QVariantList({0, 18, "Loading Map"}));
    QCOMPARE(progress.last().first().toInt(), 18);
}

// A map in the form it is saved in, read child by child from the file,
// reports what the same map read through QDom reports.
void tst_MapModel::plainLoadReportsAsDom()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    MapModel original;
    QVERIFY(original.loadMap(FixturePath, "stage.map", ""));
    const QString plainPath = dir.filePath("plain.map");
    QVERIFY(original.saveMap(plainPath));
    // Carriage returns leave the file to QDom, which reads the same map.
    const QString domPath = dir.filePath("dom.map");
    writeFile(domPath, readAll(plainPath).replace("\n", "\r\n"));
    MapTree tree;
    // These two checks make sure that the files really take different ways into the model. If the
    // plain reader accepted carriage returns one day, both loads would take the same way and the
    // comparison below would prove nothing.
    QVERIFY(tree.parse(readAll(plainPath)));
    QVERIFY(!tree.parse(readAll(domPath)));

    auto report = [](const QString &path) {
        MapModel model;
        QSignalSpy messages(&model, &MapModel::msg);
        QSignalSpy started(&model, &MapModel::progressStarted);
        QSignalSpy progress(&model, &MapModel::progressUpdated);
        QSignalSpy lights(&model, &MapModel::newLight);
        QSignalSpy groups(&model, &MapModel::newGroup);
        const bool loaded = model.loadMap(path, "stage.map", "");
        QList<QVariantList> seen;
        seen << QVariantList{loaded};
        // Signals are gathered spy by spy, so their order is compared within each kind but not
        // between the kinds.
        for (QSignalSpy *spy : {&messages, &started, &progress, &lights, &groups}) {
            for (const QVariantList &arguments : std::as_const(*spy))
                seen << arguments;
        }
        seen.removeAt(1);   // the first message names the file
        return seen;
    };
    const QList<QVariantList> plain = report(plainPath);
    // The saved map has three header elements, one interface, three fixtures and seven groups: 14.
    // The original has 18 children, because it holds one fixture twice, the selection group and
    // more that a save does not repeat.
    QVERIFY(plain.contains(QVariantList{"Map has 14 children."}));
    QCOMPARE(plain, report(domPath));
}

// Saving and reading back gives the same map, and saving that gives the
// same file.
void tst_MapModel::roundTrip()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    MapModel original;
    QVERIFY(original.loadMap(FixturePath, "stage.map", ""));
    // Interfaces that no fixture uses travel as well.
    const QString spare = dir.filePath("spare.map");
    // Chosen to hold what the first map lacks: an escaped character in a name, two ports out of
    // order, a listed fixture that does not exist here, a lower-case hardware address, and a
    // second interface with an empty port list.
    writeFile(spare, "<map><c><t>6</t><s>B00002</s><n>Spare &amp; unused</n><sn>A80002</sn><ip>10.1.2.3</ip>"
                     "<mac>aa:bb:cc:dd:ee:0f</mac><u>7</u><d>512</d><v>0</v><vs>SP:1:2.0:5</vs><family>SP</family>"
                     "<pl><p><pn>3</pn><pt>6</pt><pf>5</pf></p><p><pn>1</pn><pt>7</pt></p></pl><l>ABC</l>"
                     "<properties><PROTOCOL_VERSION>0</PROTOCOL_VERSION></properties></c>"
                     "<c><t>3</t><s>B00003</s><n>Broadcast</n><pl></pl></c></map>");
    QVERIFY(original.loadMap(spare, "spare.map", ""));
    QCOMPARE(original.dataSupplies().size(), 3);

    QSignalSpy started(&original, &MapModel::progressStarted);
    QSignalSpy texts(&original, &MapModel::progressTextChanged);
    QSignalSpy progress(&original, &MapModel::progressUpdated);
    const QString first = dir.filePath("first.map");
    QVERIFY(original.saveMap(first));
    // Three interfaces, three fixtures and eight groups make the announced total of 14. The
    // selection group is part of that total but takes no step of its own, so the counting stops at
    // 13 and a closing step brings the 14.
    QCOMPARE(started.first(), QVariantList({0, 14, "Saving Interfaces..."}));
    QCOMPARE(texts.size(), 2);
    QCOMPARE(texts.at(0).first().toString(), QString("Saving Lights..."));
    QCOMPARE(texts.at(1).first().toString(), QString("Saving Groups..."));
    QCOMPARE(progress.at(progress.size() - 2).first().toInt(), 13);   // the selection group is not counted
    QCOMPARE(progress.last().first().toInt(), 14);

    MapModel reloaded;
    QVERIFY(reloaded.loadMap(first, "first.map", ""));
    // The selection group stays behind; one that only looks like it travels.
    QCOMPARE(reloaded.getGroup(0x103), nullptr);
    QVERIFY(reloaded.getGroup(0x104));
    // The selection group is missing from the reloaded map by design, so it is taken out of the
    // original as well before the two are compared.
    original.deleteGroup(0x103);
    // Split into lines, so that a failure points to the first object that differs and does not
    // print two whole descriptions.
    QCOMPARE(describe(reloaded).split('\n'), describe(original).split('\n'));

    const QString second = dir.filePath("second.map");
    QVERIFY(reloaded.saveMap(second));
    QCOMPARE(readAll(second), readAll(first));
}

void tst_MapModel::savedDocument()
{
    QTemporaryDir dir;
    MapModel model;
    QVERIFY(model.loadMap(FixturePath, "stage.map", ""));
    // The pose is built in place with x alone set, which gives the saved text a known value: 12.5
    // has to appear as 12.500000.
    model.getLight(0x1F)->setPose([] { Pose p; p.x = 12.5; return p; }());
    const QString path = dir.filePath("saved.map");
    QVERIFY(model.saveMap(path));
    const QString text = QString::fromUtf8(readAll(path));

    // Saved into another folder, the map names its picture by where it is.
    const QString picture = QDir::cleanPath(QStringLiteral(LW_TEST_DATA_DIR "/map/floorplan.png"));
    QVERIFY2(text.startsWith("<map>\n <imagefile>" + picture + "</imagefile>\n <postsync>0</postsync>\n"
                             " <version>2.3.1</version>\n <c>\n  <t>2</t>\n  <s>A80001</s>\n"),
             qPrintable(text.left(200)));
    QVERIFY(text.endsWith("</map>\n"));
    QVERIFY(text.contains("<sn>A80001</sn>"));           // an interface's serial: hexadecimal
    QVERIFY(text.contains("<sn>268435457</sn>"));        // a fixture's serial: decimal
    QVERIFY(text.contains("<s>FF</s>"));                 // uid 255
    QVERIFY(text.contains("<x>12.500000</x>"));
    QVERIFY(text.contains("<pf>18</pf>"));               // flags 0x1C without bit 2
    // The selection group is known by its exact name, letter case included: the group with the
    // same words in lower case is an ordinary one and has to be in the file.
    QVERIFY(!text.contains("XRT Selection Group"));
    QVERIFY(text.contains("xrt selection group"));
    QVERIFY(!text.contains("DMX_OFFSET"));
    // Fixtures by serial number, groups by uid.
    QVERIFY(text.indexOf("<n>Wash 1</n>") < text.indexOf("<n>Wash 2</n>"));
    // Wash 1 has uid FF and Wash 2 uid 1F, so an order by uid would put Wash 2 first. That Wash 1
    // comes first shows that the serial number decides among fixtures.
    QVERIFY(text.indexOf("<s>1F</s>\n  <n>Wash 2</n>") < text.indexOf("<s>20</s>\n  <n>Wash 3"));
    // Fixtures and their single-light groups have the same uids and names; the <o> behind the name
    // picks out the group. Among groups the uid decides, so 1F comes before FF, the reverse of the
    // order among fixtures.
    QVERIFY(text.indexOf("<s>1F</s>\n  <n>Wash 2</n>\n  <o>") < text.indexOf("<s>FF</s>\n  <n>Wash 1</n>\n  <o>"));
}

// Reals read from a map are the doubles QString::toDouble gives, to the bit.
void tst_MapModel::realValueMatchesToDouble()
{
    // Ordinary coordinates, forms such as "1." and ".5", texts that are no numbers at all, and
    // values with more digits than a double can hold. The last text ends in a digit that is not
    // ASCII, which a reader working on single bytes could get wrong.
    QStringList texts = {"0", "-0", "0.000000", "-0.000000", "110.200000", "-3.5", "12.500000", "0.1", "1.",
                         ".5", "+1.5", "1e5", "1.5e-3", " 1.5", "1.5 ", "", "-", "abc", "1,5", "0x1A", "nan", "inf",
                         "179769313486231570000000000000000000000.0", "0.00000000000000000000000000000000001",
                         "123456789012345678901234567890123456789012345.5", "9007199254740993",
                         "0.30000000000000004441", QString("1\u0660")};
    QRandomGenerator random(7);
    // Each value is tried with six decimals, as a map holds it, and with 17 digits in two
    // notations. The power of ten runs from -8 to 8, so very small and very large numbers both
    // come up.
    for (int i = 0; i < 2000; ++i) {
        const double value = (random.generateDouble() - 0.5) * std::pow(10.0, random.bounded(-8, 9));
        texts << QString::number(value, 'f', 6) << QString::number(value, 'f', 17) << QString::number(value, 'g', 17);
    }
    for (const QString &text : std::as_const(texts)) {
        const double expected = text.toDouble();
        const double actual = MapXml::realValue(text);
        // Compared by their bytes, because == would take 0 and -0 for the same number and would
        // call a NaN different from itself.
        QVERIFY2(std::memcmp(&expected, &actual, sizeof(double)) == 0,
                 qPrintable(QString("%1: %2 against %3").arg(text).arg(actual, 0, 'g', 17).arg(expected, 0, 'g', 17)));
    }
}

// An element's text read as a number straight from the file's bytes gives
// the answer of its text read as a string (QString's own, and whole numbers
// in decimal form), for every base and width a map uses.
void tst_MapModel::elementNumbersMatchQString()
{
    QStringList texts = {"0", "7", "007", "42", "255", "256", "511", "65535", "65536", "999999999", "1000000000",
                         "2147483647", "2147483648", "4294967295", "4294967296", "FF", "ff", "fF", "1A2B3C",
                         "FFFFFFF", "10000000", "7FFFFFFF", "80000000", "FFFFFFFFFFFFFFF", "1000000000000000",
                         "FFFFFFFFFFFFFFFF", "10000000000000000", "999999999999999999", "1000000000000000000",
                         "18446744073709551615", "18446744073709551616", "-1", "+1", " 1", "1 ", "0x1F", "1.5",
                         "-3.25", "1e5", "", "G", "&amp;", "\u00E9", "110.200000", "-0.000000", "4.0", "17000.000",
                         "1e3", "40e-1", "-0", "4.0000001"};
    QRandomGenerator random(5);
    for (int i = 0; i < 500; ++i) {
        // A random 64-bit number is shifted right by 0 to 63 places, which spreads the lengths.
        // Without the shift nearly all numbers would have the full count of digits, and short ones
        // would hardly be tried.
        texts << QString::number(random.generate64() >> random.bounded(0, 64), 16).toUpper()
              << QString::number(random.generate64() >> random.bounded(0, 64))
              << QString::number((random.generateDouble() - 0.5) * 1e6, 'f', 6);
    }
    QByteArray xml = "<map>";
    // The texts go into the document as they are, without escaping, so the entry "&amp;" arrives
    // as a single '&'. This is why the loop below compares with the text read from the node and
    // not with the list.
    for (const QString &text : std::as_const(texts))
        xml += "<v>" + text.toUtf8() + "</v>";
    xml += "</map>";
    MapTree tree;
    QVERIFY(tree.parse(xml));
    // Turns an optional number into text, with "none" for no number. A refusal and a value can
    // then be compared in one step, and a failure shows both sides readably.
    const auto shown = [](const auto &value) {
        return value ? QString::number(*value) : QStringLiteral("none");
    };
    for (MapNode node = tree.root().firstChild(); !node.isNull(); node = node.nextSibling()) {
        const QString text = MapXml::elementText(node);
        const MapXml::ElementText<MapNode> element(node);
        const QString what = "\"" + text + "\"";
        QCOMPARE(element.string(), text);
        for (int base : {10, 16}) {
            QCOMPARE(shown(element.read<int>(base)), shown(XmlText::whole<int>(text, base)));
            QCOMPARE(shown(element.read<uint>(base)), shown(XmlText::whole<uint>(text, base)));
            QCOMPARE(shown(element.read<quint8>(base)), shown(XmlText::whole<quint8>(text, base)));
            QCOMPARE(shown(element.read<quint16>(base)), shown(XmlText::whole<quint16>(text, base)));
            QCOMPARE(shown(element.read<quint64>(base)), shown(XmlText::whole<quint64>(text, base)));
            // What QString reads, the element reads alike.
            bool ok = false;
            // A second yardstick beside the comparisons above: where both ways through the
            // project's own code agreed on a wrong answer, QString's result would still show it.
            const qulonglong plain = text.toULongLong(&ok, base);
            // If the element gives no number, the complement of the expected value stands in for
            // it. A number and its complement differ in every bit, so a missing answer fails for
            // whatever value was expected, 0 included.
            if (ok)
                QCOMPARE(element.read<quint64>(base).value_or(~plain), plain);
        }
        QCOMPARE(element.hexOr(0xFFFFFFFFu), MapXml::hexOr(text, 0xFFFFFFFFu));
        bool expectedOk = false;
        bool ok = false;
        const double expected = MapXml::realValue(text, &expectedOk);
        const double actual = element.real(&ok);
        QVERIFY2(std::memcmp(&expected, &actual, sizeof(double)) == 0 && ok == expectedOk, qPrintable(what));
    }
}

// Values are written in the text QString::number gives: reals with six
// decimals (but a real that rounds to zero without a sign), ids in
// upper-case hexadecimal.
void tst_MapModel::numberTextsMatchQString()
{
    // The small values lie on both sides of half a millionth, where six decimals change from
    // 0.000000 to 0.000001. The multiples of 1/128 end in a 5 at the seventh decimal, as 0.0078125
    // does, and so fall exactly between two texts.
    QList<double> reals = {0.0, -0.0, 1e-9, -1e-9, 4e-7, -4e-7, 5e-7, -5e-7, 6e-7, 0.0078125, -0.0078125,
                           0.0234375, 10.5078125, 2.5, 0.1, -110.2, 12.5, 1e14, 999999999999999.9, 1e15, -1e15,
                           1e300, 5e-324, std::nan(""), std::numeric_limits<double>::infinity(),
                           -std::numeric_limits<double>::infinity()};
    QRandomGenerator random(11);
    for (int i = 0; i < 3000; ++i) {
        reals << (random.generateDouble() - 0.5) * std::pow(10.0, random.bounded(-9, 16));
        // An odd multiple of 1/128 has exactly seven decimals and a 5 as the last, which makes the
        // rounding a tie. In about half of the cases a millionth is added, so that the digit
        // before the tie changes.
        reals << double(random.bounded(-100000, 100000)) / 128 + double(random.bounded(0, 2)) / 1e6;
    }
    for (double value : std::as_const(reals)) {
        // Digits have no letter case, so toUpper changes nothing but the words for infinity and
        // for not-a-number, which are expected in capitals.
        const QString text = QString::number(value, 'f', 6).toUpper();
        // The one text that differs from QString's: -4e-7 would give "-0.000000" and has to be
        // written as "0.000000", while -6e-7 rounds to "-0.000001" and keeps its sign.
        QCOMPARE(MapXml::realText(value), text == "-0.000000" ? QString("0.000000") : text);
    }
    QList<quint64> ids = {0, 1, 9, 10, 15, 16, 255, 0xA80001, 0xFFFFFFFF, 0x123456789ABCDEF0, ~quint64(0)};
    for (int i = 0; i < 1000; ++i)
        ids << (random.generate64() >> random.bounded(0, 64));
    for (quint64 id : std::as_const(ids))
        QCOMPARE(MapXml::hexText(id), QString::number(id, 16).toUpper());
}

// The text writer gives QDom's own text for the same elements, byte for
// byte, for every kind of text a map holds.
void tst_MapModel::textWriterMatchesDom_data()
{
    QTest::addColumn<QStringList>("texts");
    QTest::addColumn<int>("indent");
    const QStringList plain = {"Wash 1", ""};
    QTest::newRow("plain") << plain << 1;
    QTest::newRow("indent 0") << plain << 0;
    QTest::newRow("indent 4") << plain << 4;
    // With an indent of -1 QDom adds no white space at all, not even line ends, which is a case
    // apart from an indent of 0.
    QTest::newRow("no new lines") << plain << -1;
    // Sequences around "]]>" are tried whole and in parts, because '>' may be treated differently
    // there than it is elsewhere in a text.
    QTest::newRow("markup characters") << QStringList({"a <b> & \"c\" 'd'", "]]>", "]>", "e]]", "&amp;"}) << 1;
    QTest::newRow("line ends and tabs") << QStringList({"one\r\ntwo\tthree\r", "\n"}) << 1;
    QTest::newRow("non-ASCII") << QStringList({QString("B\u00FChne \u2014 \U0001F4A1 \u4E2D")}) << 1;
    // Half of a surrogate pair is no character and has no valid UTF-8 form. It is tried before and
    // after a letter, so that a writer looking for the other half also meets the end of the text.
    QTest::newRow("unpaired surrogates") << QStringList({QString(QChar(0xD800)) + "z", QString("z") + QChar(0xDC00)}) << 1;
    QTest::newRow("control character") << QStringList({QString("x\u0001y")}) << 1;
    QTest::newRow("null text") << QStringList({QString()}) << 1;
}

namespace {

// Written as a template so that the very same calls go to both writers. Each has to offer begin,
// end, text, number, hex, signedHex and real, and a call added here is compared without further
// work.
template<typename Writer>
void writeSample(Writer &writer, const QStringList &texts)
{
    writer.begin(QLatin1String("map"));
    for (const QString &text : texts) {
        writer.text(QLatin1String("n"), text);
        // Tag names are passed as QLatin1String and as QString, so both forms of the call are
        // covered, here with a name that is not pure ASCII.
        writer.text(QString("\u00E9t\u00E9"), text);
    }
    writer.begin(QLatin1String("empty"));
    writer.end();
    writer.begin(QString("pl"));
    writer.begin(QLatin1String("p"));
    writer.text(QLatin1String("pn"), "1");
    writer.end();
    writer.begin(QLatin1String("p"));
    writer.end();
    writer.end();
    // Numbers, given as numbers: the text of the value forms.
    writer.begin(QLatin1String("numbers"));
    // The smallest qint64 has no positive counterpart, as 9223372036854775808 does not fit into
    // the type. A writer that turned the sign around before writing the digits would overflow on
    // it.
    for (qint64 value : {qint64(0), qint64(-1), qint64(255), std::numeric_limits<qint64>::min(),
                         std::numeric_limits<qint64>::max()}) {
        writer.number(QLatin1String("d"), value);
        writer.signedHex(QLatin1String("sh"), value);
    }
    writer.number(QLatin1String("u"), std::numeric_limits<quint64>::max());
    writer.number(QLatin1String("u"), std::numeric_limits<uint>::max());
    writer.number(QLatin1String("i"), std::numeric_limits<int>::min());
    for (quint64 value : {quint64(0), quint64(0xABCDEF), std::numeric_limits<quint64>::max()})
        writer.hex(QLatin1String("h"), value);
    const double infinity = std::numeric_limits<double>::infinity();
    // Covers both zeros, values on either side of the sixth decimal, numbers around 1e15 and
    // beyond, and the three values that are not finite.
    for (double value : {0.0, -0.0, 1.0, -5.0, 12.5, 0.0078125, -0.0000001, 0.0000005, 3.14159265358979,
                         123456789.123456789, -1e9, 999999999999999.0, 1e15, 1e20, -1.7e308, infinity, -infinity,
                         std::numeric_limits<double>::quiet_NaN()})
        writer.real(QLatin1String("r"), value);
    writer.end();
    writer.end();
}

} // namespace

void tst_MapModel::textWriterMatchesDom()
{
    QFETCH(QStringList, texts);
    QFETCH(int, indent);
    QDomDocument document;
    MapXml::DomWriter domWriter(document);
    writeSample(domWriter, texts);
    document.appendChild(domWriter.element());
    MapXml::TextWriter textWriter(indent);
    writeSample(textWriter, texts);
    // The writer is given the indent at the start, QDom only when the text is made. The bytes have
    // to be the same in spite of that, line ends included.
    QCOMPARE(textWriter.bytes(), document.toByteArray(indent));
}

namespace {

// Every node's name and value, nested as in the document.
template<typename Node>
QString dumpTree(const Node &node)
{
    // A node without a value is shown as "~" and one with an empty value as "=", so the two are
    // not mixed up. For <n>x</n> the result is "n~[1:#text=x[0:],]".
    QString text = node.nodeName() + (node.nodeValue().isNull() ? QString("~") : "=" + node.nodeValue());
    // The count of children is written beside the children themselves, so that childCount and the
    // walk from sibling to sibling are both compared between the two kinds of tree.
    text += "[" + QString::number(MapXml::childCount(node)) + ":";
    for (Node child = node.firstChild(); !child.isNull(); child = child.nextSibling())
        text += dumpTree(child) + ",";
    return text + "]";
}

} // namespace

// The plain reader takes what a map file holds and gives the tree QDom gives;
// whatever else it leaves to QDom.
void tst_MapModel::plainTreeMatchesDom_data()
{
    // The second column says whether the plain reader has to take the text. False does not mean
    // that the text is bad XML: a comment or a declaration is fine, but it is work for QDom.
    QTest::addColumn<QByteArray>("xml");
    QTest::addColumn<bool>("plain");
    QTest::newRow("saved form") << QByteArray("<map>\n <imagefile></imagefile>\n <l>\n  <s>FF</s>\n  <n>Wash 1</n>\n </l>\n</map>\n") << true;
    QTest::newRow("compact") << QByteArray("<map><l><s>FF</s><p><DMX_START_ADDRESS>4</DMX_START_ADDRESS></p></l><e/></map>") << true;
    QTest::newRow("entities") << QByteArray("<map><n>a &lt;b&gt; &amp; &quot;c&quot; &apos;d&apos;</n><m>&amp;</m></map>") << true;
    QTest::newRow("spaces kept around text") << QByteArray("<map><n>  Wash 1 \n\t</n><m> \n\t </m></map>") << true;
    QTest::newRow("mixed content") << QByteArray("<map><n>text<b>bold</b> tail </n></map>") << true;
    QTest::newRow("non-ASCII") << QString("<map><n>B\u00FChne \U0001F4A1</n></map>").toUtf8() << true;
    // Each run of ten letters becomes eleven bytes with a reference in the middle, 44,000 bytes in
    // all. With so many references close together, a reader that takes the file in chunks is
    // likely to find one cut in two.
    QTest::newRow("long text across read chunks") << "<map><n>" + QByteArray(40000, 'x').replace("xxxxxxxxxx", "xxxxx&amp;x") + "</n></map>" << true;
    QTest::newRow("names") << QByteArray("<map><a.b-c_1>x</a.b-c_1><_x/></map>") << true;
    QTest::newRow("white space around the root") << QByteArray("\n  <map><n>x</n></map>\n\n") << true;
    QTest::newRow("declaration") << QByteArray("<?xml version=\"1.0\"?><map><n>x</n></map>") << false;
    QTest::newRow("doctype") << QByteArray("<!DOCTYPE mydocument><map><n>x</n></map>") << false;
    QTest::newRow("comment") << QByteArray("<map><!-- c --><n>x</n></map>") << false;
    QTest::newRow("CDATA") << QByteArray("<map><n><![CDATA[a<b]]></n></map>") << false;
    QTest::newRow("attribute") << QByteArray("<map><n a=\"1\">x</n></map>") << false;
    QTest::newRow("space in a tag") << QByteArray("<map><n >x</n ></map>") << false;
    QTest::newRow("character reference") << QByteArray("<map><n>&#65;</n></map>") << false;
    QTest::newRow("other entity") << QByteArray("<map><n>&nbsp;</n></map>") << false;
    QTest::newRow("carriage return") << QByteArray("<map>\r\n<n>x</n>\r\n</map>") << false;
    QTest::newRow("no-break space alone") << QString("<map><n>\u00A0</n></map>").toUtf8() << false;
    QTest::newRow("byte order mark") << QByteArray("\xEF\xBB\xBF<map><n>x</n></map>") << false;
    // C3 announces a character of two bytes, but 28 is not a valid second byte.
    QTest::newRow("bad UTF-8") << QByteArray("<map><n>\xC3\x28</n></map>") << false;
    QTest::newRow("control character") << QByteArray("<map><n>a\x01</n></map>") << false;
    // The length is given because the text contains zero bytes: six characters of two bytes make
    // 12. Taken as an ordinary C string it would end after the first character.
    QTest::newRow("UTF-16") << QByteArray("<\0m\0a\0p\0/\0>\0", 12) << false;
    QTest::newRow("namespace prefix") << QByteArray("<map><a:n>x</a:n></map>") << false;
    QTest::newRow("mismatched end tag") << QByteArray("<map><n>x</m></map>") << false;
    QTest::newRow("unclosed") << QByteArray("<map><n>x</n>") << false;
    QTest::newRow("two roots") << QByteArray("<map/><map/>") << false;
    QTest::newRow("text after the root") << QByteArray("<map/>x") << false;
    QTest::newRow("bare ampersand") << QByteArray("<map><n>a & b</n></map>") << false;
    QTest::newRow("]]> in text") << QByteArray("<map><n>a]]>b</n></map>") << false;
    QTest::newRow("empty") << QByteArray() << false;
}

void tst_MapModel::plainTreeMatchesDom()
{
    QFETCH(QByteArray, xml);
    QFETCH(bool, plain);
    MapTree tree;
    QCOMPARE(tree.parse(xml), plain);
    // After a refusal the tree has no root, so nothing of a half-read text can be used by mistake.
    QCOMPARE(tree.root().isNull(), !plain);
    if (!plain)
        return;
    // Read from a device, as a map file is.
    QBuffer buffer(&xml);
    QVERIFY(buffer.open(QIODevice::ReadOnly));
    QDomDocument document;
    QVERIFY(document.setContent(&buffer));
    QCOMPARE(dumpTree(tree.root()), dumpTree(QDomNode(document.documentElement())));
}

namespace {

// The root's children as the stream reads them from the text through a
// window of partBytes; "refused" where it leaves the text to QDom.
QStringList streamedChildren(QByteArray xml, qsizetype partBytes, QString *rootName = nullptr)
{
    // The text is taken by value because QBuffer works on an array that it can write to and that
    // has to live as long as the buffer does.
    QBuffer buffer(&xml);
    if (!buffer.open(QIODevice::ReadOnly))
        return {"unreadable"};
    MapStream stream(&buffer, partBytes);
    QStringList children;
    bool plain = stream.start();
    // The child is dumped within the same turn in which next() has read it, so nothing here
    // depends on a child after the stream has moved on.
    while (plain && stream.next())
        children << dumpTree(stream.tree().root());
    // next() answers false both at the end of the map and on text it does not take; failed() tells
    // the two apart. The children collected up to a failure are thrown away, since a refused text
    // must not count as partly read.
    if (!plain || stream.failed())
        return {"refused"};
    if (rootName)
        *rootName = stream.rootName();
    return children;
}

QStringList domChildren(const QDomElement &root)
{
    QStringList children;
    for (QDomNode child = root.firstChild(); !child.isNull(); child = child.nextSibling())
        children << dumpTree(child);
    return children;
}

} // namespace

void tst_MapModel::plainStreamMatchesDom_data()
{
    // The stream gets the same rows as the tree, so a text added for one is tried on the other and
    // the two cannot drift apart in what they accept.
    plainTreeMatchesDom_data();
}

// Read child by child, through windows of one byte, a few bytes and the
// usual size: the children QDom gives, refused where the tree refuses.
void tst_MapModel::plainStreamMatchesDom()
{
    QFETCH(QByteArray, xml);
    QFETCH(bool, plain);
    QDomDocument document;
    // QDom is asked only for the rows that the plain reader takes; some of the others are not well
    // formed, and there is nothing to compare them with.
    if (plain)
        QVERIFY(document.setContent(xml));
    // With a window of one byte, every tag, name and reference of more than one byte is split
    // across reads. Seven bytes put the cuts in changing places, and the usual size is what a real
    // load uses.
    for (qsizetype part : {qsizetype(1), qsizetype(7), MapStream::DefaultPartBytes}) {
        QString rootName;
        const QStringList children = streamedChildren(xml, part, &rootName);
        if (!plain) {
            QCOMPARE(children, QStringList{"refused"});
            continue;
        }
        QCOMPARE(children, domChildren(document.documentElement()));
        QCOMPARE(rootName, document.documentElement().nodeName());
    }
}

// A file cut short anywhere is either refused by the plain reader (and left
// to QDom) or read exactly as QDom reads it; never read past its end.
void tst_MapModel::plainTreeOnTruncatedFiles()
{
    // The fixture as the application saves it: the plain form.
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    MapModel model;
    QVERIFY(model.loadMap(FixturePath, "stage.map", ""));
    QVERIFY(model.saveMap(dir.filePath("saved.map")));
    const QByteArray whole = readAll(dir.filePath("saved.map"));
    // readAll gives an empty array when the file cannot be read, and the loop would then try
    // nothing but the empty text. The size is checked first for that reason.
    QVERIFY(whole.size() > 100);
    int readPlain = 0;
    // Runs from the empty text to the whole file, both included, so a cut falls once between any
    // two neighbouring bytes.
    for (qsizetype n = 0; n <= whole.size(); ++n) {
        // An exact-size copy, so that the sanitizer sees any read past it.
        const QByteArray prefix(whole.constData(), n);
        MapTree tree;
        const bool plain = tree.parse(prefix);
        // The stream refuses the same prefixes and reads the others alike.
        const QStringList streamed = streamedChildren(prefix, 5);
        if (!plain) {
            QCOMPARE(streamed, QStringList{"refused"});
            continue;
        }
        ++readPlain;
        QDomDocument document;
        QVERIFY2(document.setContent(prefix), qPrintable(QString::number(n)));
        QCOMPARE(dumpTree(tree.root()), dumpTree(QDomNode(document.documentElement())));
        QCOMPARE(streamed, domChildren(document.documentElement()));
    }
    // Refusing every prefix would satisfy the loop, so at least one has to be read. The whole file
    // is such a prefix, and so is the file without its last line end.
    QVERIFY(readPlain >= 1);
}

// A file read into a model that already holds its uids merges supplies'
// properties and fixtures, and leaves existing groups as they are.
void tst_MapModel::mergesIntoExistingObjects()
{
    MapModel model;
    QVERIFY(model.loadMap(FixturePath, "stage.map", ""));
    // A name and a property are changed after the first load, so that the second shows which side
    // wins: the group keeps the changed name, while the interface gets the file's value back.
    model.getGroup(0x100)->setName("Renamed");
    DataSupply *supply = model.getDataSupply(0xA80001);
    supply->setProperty("Base Light Number", "1");
    QCOMPARE(model.getLight(0xFF)->dmxChannel(), 3);

    QSignalSpy lights(&model, &MapModel::newLight);
    QVERIFY(model.loadMap(FixturePath, "stage.map", ""));
    QVERIFY(lights.isEmpty());
    // The interface is the same object as before. Merging changes it in place, so pointers held
    // elsewhere stay valid across a second load.
    QCOMPARE(model.getDataSupply(0xA80001), supply);
    QCOMPARE(supply->property("Base Light Number"), QString("0"));
    // Between the two checks of this channel stands nothing but the second load, so merging
    // reaches a fixture the model already holds, and without announcing it as new.
    QCOMPARE(model.getLight(0xFF)->dmxChannel(), 0);
    QCOMPARE(model.getGroup(0x100)->getName(), QString("Renamed"));
    QCOMPARE(model.lights().size(), 3);
}

// Bad input is refused with false and leaves the model as it was.
void tst_MapModel::refusesBadInput_data()
{
    QTest::addColumn<QByteArray>("content");   // empty: no file at all
    QTest::addColumn<QString>("reason");       // what the refusal says
    const QByteArray fixture = readAll(FixturePath);
    QVERIFY(!fixture.isEmpty());

    QString ports;
    for (int i = 0; i < 256; ++i)
        ports += "<p><pn>1</pn></p>";
    // A fixture, a group and a picture stand in front of the faulty interface. A loader that put
    // elements into the model while still reading would leave 77 and 78 behind, which the test
    // looks for.
    const QByteArray lightFirst = "<map><l><s>77</s><n>New</n></l><g><t>2</t><s>78</s></g><imagefile>other.png</imagefile>";
    const QString notAMap = "its root is not a single \"map\" element";
    const QString cut = QString("line %1, column ").arg(fixture.left(fixture.size() / 2).count('\n') + 1);

    QTest::newRow("no file") << QByteArray() << "No such file or directory";
    QTest::newRow("empty file") << QByteArray(" ") << "Premature end of document.";
    QTest::newRow("truncated") << fixture.left(fixture.size() / 2) << cut;
    // The number of line ends in the whole file is expected as the line here. With one line end
    // behind the root's end tag, a file of N line ends has N - 1 before the cut, which puts the
    // cut in line N.
    QTest::newRow("cut before the end tag") << fixture.left(fixture.lastIndexOf("</map>"))
                                            << QString("line %1, column ").arg(fixture.count('\n'));
    QTest::newRow("not XML") << QByteArray("Map of the hall\nfixture 1 at 10,20\n") << "line 1, column 1: ";
    // Told where the bytes that are not UTF-8 stand.
    QTest::newRow("binary") << QByteArray("\x00\x01\x02\xff\xfe", 5) << "line 1, column 4: bytes that are not UTF-8 (FF)";
    // The root found is named.
    QTest::newRow("wrong root") << QByteArray("<show><l><s>77</s></l></show>")
                                << "its root is the element \"show\", not \"map\"";
    QTest::newRow("root in other case") << QByteArray("<Map><l><s>77</s></l></Map>")
                                        << "its root is the element \"Map\", not \"map\"";
    // What stands beside the map is named.
    QTest::newRow("comment before the root") << QByteArray("<!-- hall --><map><l><s>77</s></l></map>")
                                             << notAMap + "; beside it: a comment";
    QTest::newRow("declaration and a comment")
            << QByteArray("<?xml version=\"1.0\"?>\n<!-- hall --><map><l><s>77</s></l></map>")
            << notAMap + "; beside it: a comment";
    QTest::newRow("instruction after the root")
            << QByteArray("<map><l><s>77</s></l></map><?tool x?>")
            << notAMap + "; beside it: the processing instruction \"tool\"";
    QTest::newRow("comments after the root")
            << QByteArray("<map><l><s>77</s></l></map><!-- end --><!-- really -->")
            << notAMap + "; beside it: a comment, a comment";
    QTest::newRow("256 ports") << lightFirst + "<c><t>2</t><s>79</s><pl>" + ports.toUtf8() + "</pl></c></map>"
                               << "interface 79 lists 256 ports, at most 255 are possible";
    QTest::newRow("256 ports in long tags") << lightFirst + "<DataSupply><type>3</type><self>79</self><portlist>"
                                                   + ports.toUtf8() + "</portlist></DataSupply></map>"
                                            << "interface 79 lists 256 ports, at most 255 are possible";
}

void tst_MapModel::refusesBadInput()
{
    QFETCH(QByteArray, content);
    QFETCH(QString, reason);
    QTemporaryDir dir;
    const QString path = dir.filePath("bad.map");
    // Empty content stands for a missing file, so nothing is written and the path leads nowhere. A
    // file that exists but says nothing is tried with a single space instead.
    if (!content.isEmpty())
        writeFile(path, content);

    MapModel model;
    QVERIFY(model.loadMap(FixturePath, "stage.map", ""));
    // The whole description is kept, not just the counts, so that a change within an object that
    // stays is noticed as well.
    const QString before = describe(model);
    const int lights = int(model.lights().size());
    const int groups = int(model.groups().size());

    // The spies are set up after the good load, so whatever they record comes from the refused
    // ones.
    QSignalSpy newLights(&model, &MapModel::newLight);
    QSignalSpy newGroups(&model, &MapModel::newGroup);
    QSignalSpy newSupplies(&model, &MapModel::newDataSupply);
    QSignalSpy updatedLights(&model, &MapModel::updatedLight);
    QSignalSpy cleared(&model, &MapModel::clearedMap);
    // Refused, and it says why: the system's error, or where in the file
    // and what was wrong.
    QString error;
    QVERIFY(!model.loadMap(path, "bad.map", "", &error));
    QVERIFY2(error.contains(reason), qPrintable(error));
    // A folder is refused through another way than a bad file, since it fails before any content
    // is looked at; the reason is therefore checked apart from the row's own.
    QVERIFY(!model.loadMap(dir.path(), "folder", "", &error));
    QVERIFY2(error.contains("directory"), qPrintable(error));
    // In place of the open map: refused before anything is let go.
    int replacing = 0;
    error.clear();
    // The step given to replaceMap must not run for a map that is refused. A caller may do things
    // in it that cannot be taken back, so it has to be certain by then that the new map was read
    // whole.
    QVERIFY(!model.replaceMap(path, "bad.map", "", [&] { ++replacing; }, &error));
    QVERIFY2(error.contains(reason), qPrintable(error));
    QCOMPARE(replacing, 0);
    QVERIFY(cleared.isEmpty());

    QCOMPARE(model.lights().size(), lights);
    QCOMPARE(model.groups().size(), groups);
    QCOMPARE(model.getLight(0x77), nullptr);
    QCOMPARE(model.getGroup(0x78), nullptr);
    QCOMPARE(model.getDataSupply(0x79), nullptr);
    QCOMPARE(model.imageFile(), QString("floorplan.png"));
    QCOMPARE(describe(model), before);
    QVERIFY(newLights.isEmpty());
    QVERIFY(newGroups.isEmpty());
    QVERIFY(newSupplies.isEmpty());
    QVERIFY(updatedLights.isEmpty());
}

// A map read whole takes the open map's place: the caller's step runs while
// the old map is still complete, then the old map goes, then the new comes.
void tst_MapModel::replaceMapSwapsWholeMaps()
{
    QTemporaryDir dir;
    const QString other = dir.filePath("other.map");
    writeFile(other, "<map><l><s>77</s><n>New</n><x>5</x><y>6</y></l><g><t>2</t><s>78</s><c>77</c></g></map>");
    MapModel model;
    QVERIFY(model.loadMap(FixturePath, "stage.map", ""));
    // More than one fixture in the old map makes "replacing" with its count differ from what the
    // new map, with its single fixture, would give. The log can then show which of the two was in
    // place.
    const int oldLights = int(model.lights().size());
    QVERIFY(oldLights > 1);

    QStringList steps;
    // Both signals and the caller's step write into one list, which turns their order into
    // something that can be compared. Separate spies would only show that each of them happened.
    connect(&model, &MapModel::clearedMap, this, [&] { steps.append("cleared"); });
    connect(&model, &MapModel::newLight, this, [&] { steps.append("new light"); });
    QVERIFY(model.replaceMap(other, "other.map", "", [&] {
        steps.append(QStringLiteral("replacing %1").arg(model.lights().size()));
    }));
    QCOMPARE(steps, QStringList({QStringLiteral("replacing %1").arg(oldLights), "cleared", "new light"}));
    QCOMPARE(model.lights().keys(), QList<quint64>({0x77}));
    QCOMPARE(model.groups().keys(), QList<quint64>({0x78}));
    // The new map names no picture, and the old map's name must not stay behind.
    QVERIFY(model.imageFile().isEmpty());

    // A later plain load merges again: the step is not kept.
    steps.clear();
    QVERIFY(model.loadMap(FixturePath, "stage.map", ""));
    QVERIFY(!steps.contains("cleared"));
    // Merging adds the fixtures of the file to the one already there, three and one. Had the
    // replacing been remembered, the map would have been cleared first and the count would be
    // lower.
    QCOMPARE(model.lights().size(), oldLights + 1);
}

// The file is written beside the old one and replaces it only when
// complete: any failure answers false and leaves the old file as it was.
void tst_MapModel::failedSaveKeepsOldFile()
{
    QTemporaryDir dir;
    MapModel model;
    QVERIFY(model.loadMap(FixturePath, "stage.map", ""));

    // Missing folders are not created for the caller; the save fails.
    QVERIFY(!model.saveMap(dir.filePath("no/such/folder/x.map")));
    QVERIFY(!model.saveMap(dir.path()));   // a folder, not a file
    QVERIFY(!model.saveMap(""));

    const QString path = dir.filePath("show.map");
    const QByteArray old = "<map><imagefile>old.png</imagefile></map>\n";
    writeFile(path, old);

#ifdef Q_OS_LINUX
    // The disk fills up while writing: no file may grow beyond 64 bytes. A
    // small map goes through the file's write buffer, a large one past it.
    MapModel large;
    writeFile(dir.filePath("large.map"), generatedMap(300));
    QVERIFY(large.loadMap(dir.filePath("large.map"), "large.map", ""));
    // Removed again because the check for leftovers below expects show.map to be the sole file in
    // the folder.
    QFile::remove(dir.filePath("large.map"));
    // Going beyond the file size limit makes Linux send SIGXFSZ, which ends the process by
    // default. With the signal ignored, the write fails with an error instead, and the save can
    // answer for it.
    for (MapModel *map : {&model, &large}) {
        std::signal(SIGXFSZ, SIG_IGN);
        rlimit saved {};
        QCOMPARE(getrlimit(RLIMIT_FSIZE, &saved), 0);
        // Only the soft limit is lowered. The hard limit stays where it was, so the process may
        // raise the soft one again afterwards without special rights.
        rlimit small = saved;
        small.rlim_cur = 64;
        QCOMPARE(setrlimit(RLIMIT_FSIZE, &small), 0);
        const bool written = map->saveMap(path);
        QCOMPARE(setrlimit(RLIMIT_FSIZE, &saved), 0);
        std::signal(SIGXFSZ, SIG_DFL);
        // The result is checked only after the limit and the signal are back as they were. A
        // failing check leaves the function at once, and the tests that follow would otherwise run
        // with a limit of 64 bytes.
        QVERIFY(!written);
        QCOMPARE(readAll(path), old);
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files), QStringList({"show.map"}));   // no leftovers
    }
#endif

    // The same model and the same path work once there is room again, so a failed save leaves
    // nothing behind that blocks the next one.
    QVERIFY(model.saveMap(path));
    MapModel reloaded;
    QVERIFY(reloaded.loadMap(path, "show.map", ""));
    QCOMPARE(reloaded.lights().size(), 3);
}

// Load and save grow with the map, not with its square.
void tst_MapModel::scalesLinearly()
{
    QTemporaryDir dir;
    bool sound = true;
    const auto loadAndSave = [&](int n) {
        const QString in = dir.filePath(QString("in%1.map").arg(n));
        const QString out = dir.filePath(QString("out%1.map").arg(n));
        // The input is made once for each size and outside the timed part, so repeated runs
        // neither pay for building it nor count it.
        if (!QFile::exists(in))
            writeFile(in, generatedMap(n));
        MapModel model;
        bool loaded = false;
        bool saved = false;
        const qint64 ns = Growth::timeNs([&] {
            loaded = model.loadMap(in, "generated", "");
            saved = model.saveMap(out);
        });
        int count = 0;
        if (auto *all = model.getGroup(0xFFFFFF))
            all->lights(count);
        // Gathered in a flag because this function returns a time, and QVERIFY can be used only
        // where a plain return is possible. Once false, the flag stays false over further runs.
        // The n + 1 groups are one for each fixture and the one of them all.
        sound = sound && loaded && saved && model.lights().size() == n && model.groups().size() == n + 1
                && count == n;
        return ns;
    };
    // Compares 500 fixtures with 16 times as many, 8,000. Work that grew with the square would
    // take about 256 times as long there and not about 16 times.
    const Growth::Times growth = Growth::measure(500, 16, loadAndSave);
    QVERIFY(sound);
    LW_VERIFY_LINEAR_GROWTH(growth);
}

// Opening and saving maps of 1,000 to 8,000 fixtures: each doubling at most
// 2.2 times the heap blocks, bytes and peak of the smaller map, counted by
// the allocator (so that the check holds on a busy machine).
void tst_MapModel::openAndSaveGrowByHeapCounts()
{
    // The test depends on an allocator that can count. Elsewhere it is skipped, which shows in the
    // result, whereas passing without having counted would not.
    if (!HeapCounts::available())
        QSKIP("the heap is counted through the sanitizers' allocator");
    QTemporaryDir dir;
    struct Step
    {
        int fixtures;
        HeapCounts::Counts open;
        HeapCounts::Counts save;
    };
    std::vector<Step> steps;
    // The sizes are 1,000, 2,000, 4,000 and 8,000, which gives three doublings to compare. Opening
    // and saving are counted apart, so growth in one cannot hide behind the other.
    for (int n = 1000; n <= 8000; n *= 2) {
        const QString in = dir.filePath(QString("in%1.map").arg(n));
        writeFile(in, generatedMap(n));
        MapModel model;
        bool loaded = false;
        bool saved = false;
        Step step {n, {}, {}};
        step.open = HeapCounts::of([&] { loaded = model.loadMap(in, "generated", ""); });
        step.save = HeapCounts::of([&] { saved = model.saveMap(dir.filePath(QString("out%1.map").arg(n))); });
        QVERIFY(loaded && saved && model.lights().size() == n);
        steps.push_back(step);
    }
    // A failing check leaves just this small function, so the remaining figures are still compared
    // and printed, and one run shows which of the counts grew too much.
    const auto check = [](const char *what, const char *count, int n, qint64 smaller, qint64 larger) {
        // A smaller count of 0 is taken as 1 to avoid a division by zero; growth from nothing to
        // something then still gives a large ratio.
        const double ratio = double(larger) / double(std::max<qint64>(smaller, 1));
        const QString figures = QStringLiteral("%1 %2 from %3 to %4 fixtures: %5 to %6, %7 times")
                                        .arg(what, count)
                                        .arg(n)
                                        .arg(2 * n)
                                        .arg(smaller)
                                        .arg(larger)
                                        .arg(ratio, 0, 'f', 2);
        qInfo("%s", qPrintable(figures));
        // Linear growth gives a ratio of 2 per doubling, and growth with the square gives 4. The
        // limit of 2.2 leaves a tenth for fixed costs and for containers that grow in jumps.
        QVERIFY2(ratio <= 2.2, qPrintable(figures));
    };
    for (size_t i = 1; i < steps.size(); ++i) {
        const Step &a = steps[i - 1];
        const Step &b = steps[i];
        for (const auto &[what, smaller, larger] :
             {std::tuple("open", a.open, b.open), std::tuple("save", a.save, b.save)}) {
            check(what, "blocks", a.fixtures, smaller.blocks, larger.blocks);
            check(what, "bytes", a.fixtures, smaller.bytes, larger.bytes);
            check(what, "peak bytes", a.fixtures, smaller.peakBytes, larger.peakBytes);
        }
    }
}

// Channels and positions are kept to what the map can hold when read, so
// that the DMX address and the bounding rectangle never overflow; positions
// and rotations that are not finite numbers, as other tools write them, are
// read as 0, as texts that are no numbers are, and counted.
void tst_MapModel::boundedValues_data()
{
    QTest::addColumn<QByteArray>("elements");
    QTest::addColumn<bool>("loads");
    QTest::addColumn<int>("channel");
    QTest::addColumn<QString>("dmxAddress");
    QTest::addColumn<QPointF>("position");
    QTest::addColumn<QRect>("bounds");
    QTest::addColumn<int>("atZero"); // fixtures whose value was read as 0

    const QRect origin(0, 0, 0, 0);   // both fixtures at x = y = 0
    // Channels end at 65535, and the address, counted from 1, at 65536. Adding 1 to 2147483647
    // itself would overflow an int.
    QTest::newRow("channel 2147483647") << QByteArray("<ch>2147483647</ch>") << true << 65535 << "65536"
                                        << QPointF(0, 0) << origin << 0;
    QTest::newRow("channel 65535") << QByteArray("<ch>65535</ch>") << true << 65535 << "65536" << QPointF(0, 0)
                                   << origin << 0;
    QTest::newRow("channel 65536") << QByteArray("<ch>65536</ch>") << true << 65535 << "65536" << QPointF(0, 0)
                                   << origin << 0;
    // At the lower end the channel stops at -1, which gives the address "0"; larger negative
    // numbers are not kept.
    QTest::newRow("channel -2147483648") << QByteArray("<ch>-2147483648</ch>") << true << -1 << "0"
                                         << QPointF(0, 0) << origin << 0;
    // The address is one more than the largest int, so it must be limited before it becomes a
    // channel. The result is the same as for a channel that is too large.
    QTest::newRow("DMX address 2147483648")
            << QByteArray("<properties><DMX_ADDRESS>2147483648</DMX_ADDRESS></properties>") << true << 65535
            << "65536" << QPointF(0, 0) << origin << 0;
    // Positions end at one thousand million to either side. The rectangle begins at 0 because the
    // other fixture of the file stands at the origin.
    QTest::newRow("x 3000000000") << QByteArray("<x>3000000000</x>") << true << 0 << "1" << QPointF(1e9, 0)
                                  << QRect(0, 0, 1000000000, 0) << 0;
    // Both limits at once: the rectangle starts at y = -1000000000 and has that height, which
    // still fits into an int.
    QTest::newRow("x 1e308, y -1e308") << QByteArray("<x>1e308</x><y>-1e308</y>") << true << 0 << "1"
                                       << QPointF(1e9, -1e9) << QRect(0, -1000000000, 1000000000, 1000000000) << 0;
    QTest::newRow("x -1.7e308") << QByteArray("<x>-1.7e308</x>") << true << 0 << "1" << QPointF(-1e9, 0)
                                << QRect(-1000000000, 0, 1000000000, 0) << 0;
    // A number of 400 digits is beyond the range of a double, and yet it is taken as a very large
    // number and goes to the limit. The text "inf" in the next row is no such number: it is read
    // as 0 and counted.
    QTest::newRow("x of 400 digits") << "<x>" + QByteArray(400, '9') + "</x>" << true << 0 << "1"
                                     << QPointF(1e9, 0) << QRect(0, 0, 1000000000, 0) << 0;
    QTest::newRow("x inf") << QByteArray("<x>inf</x>") << true << 0 << "1" << QPointF(0, 0) << origin << 1;
    // The bad value costs the fixture that one value only: y becomes 0, while x keeps its 5.
    QTest::newRow("y -inf") << QByteArray("<y>-inf</y><x>5</x>") << true << 0 << "1" << QPointF(5, 0)
                            << QRect(0, 0, 5, 0) << 1;
    QTest::newRow("x nan") << QByteArray("<x>nan</x>") << true << 0 << "1" << QPointF(0, 0) << origin << 1;
    // Two bad values in one fixture count once, because fixtures are counted and not values.
    QTest::newRow("x NaN, z nan") << QByteArray("<x>NaN</x><z>nan</z>") << true << 0 << "1" << QPointF(0, 0)
                                  << origin << 1;
    QTest::newRow("rotation inf") << QByteArray("<q2>inf</q2><y>-3</y>") << true << 0 << "1" << QPointF(0, -3)
                                  << QRect(0, -3, 0, 3) << 1;
    // The count of 2 also tells the test to give the first fixture a bad rotation, so that each of
    // the two fixtures adds one.
    QTest::newRow("both fixtures") << QByteArray("<x>-inf</x>") << true << 0 << "1" << QPointF(0, 0) << origin
                                   << 2;
}

void tst_MapModel::boundedValues()
{
    QFETCH(QByteArray, elements);
    QFETCH(bool, loads);
    QTemporaryDir dir;
    const QString path = dir.filePath("bounds.map");
    // The second fixture of the file is the one under test.
    QFETCH(int, atZero);
    // The first fixture normally carries nothing but its uid and stands at the origin, which
    // brings the point (0, 0) into each expected rectangle.
    const QByteArray first = atZero == 2 ? "<q0>nan</q0>" : "";
    writeFile(path, "<map><l><s>76</s>" + first + "</l><l><s>77</s>" + elements + "</l></map>");
    MapModel model;
    QCOMPARE(model.loadMap(path, "bounds.map", ""), loads);
    QCOMPARE(model.fixturesReadAtZero(), atZero);
    const Light *light = model.getLight(0x77);
    QVERIFY(light);
    // QTEST compares with the column of that name in the current row, so these columns need no
    // QFETCH of their own.
    QTEST(light->dmxChannel(), "channel");
    QTEST(light->property("DMX Address"), "dmxAddress");
    QTEST(QPointF(light->pose().x, light->pose().y), "position");
    QTEST(model.boundingRect(), "bounds");
}

// Every map the model accepts saves into a file that loads back to the same
// model, and saving that gives the same bytes: over hostile maps (mixed
// content, comments, CDATA, unknown elements, odd characters in names and
// texts) and generated ones. A save drops only what the file format cannot
// hold: properties that the device does not name.
void tst_MapModel::acceptedMapsSaveIntoMapsThatLoad_data()
{
    QTest::addColumn<QByteArray>("content");
    const QByteArray fixture = readAll(FixturePath);
    QVERIFY(!fixture.isEmpty());
    // A frame of one interface with one fixture assigned to it; the varying part goes in at the
    // end of the fixture. Its serial number matters, because it decides which properties a save
    // writes.
    auto withLight = [](const QByteArray &inside) {
        return "<map><c><t>2</t><s>A1</s><sn>A1</sn><l>77</l></c><l><s>77</s><c>A1</c><sn>268435457</sn>" + inside
             + "</l></map>";
    };

    QTest::newRow("text beside additional data")
            << withLight("<additional_data><cabinet>B4</cabinet>{not-a-uuid}</additional_data>");
    QTest::newRow("comment and CDATA in additional data")
            << withLight("<additional_data><!-- c --><cabinet>B4</cabinet><![CDATA[x]]><?pi y?></additional_data>");
    QTest::newRow("odd names in additional data")
            << withLight("<additional_data><\xC3\xA9t\xC3\xA9>1</\xC3\xA9t\xC3\xA9><a:b>2</a:b><a-b.c/>"
                         "<k><deep>3</deep></k></additional_data>");
    QTest::newRow("text and comments beside properties")
            << withLight("<properties>raw<!-- c --><DIMMING_CURVE>1</DIMMING_CURVE><UNKNOWN>2</UNKNOWN>"
                         "</properties>");
    // White space on its own can be layout or a value. A character reference or a CDATA section
    // marks it as meant, and the save has to keep whatever the load made of it.
    QTest::newRow("white space alone in texts")
            << withLight("<n><![CDATA[  ]]></n><additional_data><k>&#32;</k><m><![CDATA[\t]]></m>"
                         "<o><!-- --></o></additional_data>");
    QTest::newRow("odd characters in texts")
            << withLight("<n>&lt;a&gt; &amp; ]]&gt; &#xd;\xF0\x9F\x98\x80 </n><additional_data><k>&#xA0;x&#xA0;</k>"
                         "</additional_data>");
    QTest::newRow("comment as a value") << withLight("<n><!--Wash--></n><x><!--12.5--></x>");
    QTest::newRow("interface with mixed content")
            << QByteArray("<map><c>text<t>6</t><s>A2</s><n>x<!--y--></n><pl>z<!--p--><p><pn>2</pn></p></pl>"
                          "<properties>w<PROTOCOL_VERSION>0</PROTOCOL_VERSION></properties></c></map>");
    QTest::newRow("group with mixed content")
            << QByteArray("<map><g>a<t>2</t><s>5</s><n>b</n><c>x<!--y-->77</c><c>78</c>c</g></map>");
    QTest::newRow("fixture map") << fixture;
    // The row's name carries the seed, so a failure in "generated 17" can be repeated on its own.
    for (quint32 seed = 1; seed <= 400; ++seed)
        QTest::newRow(qPrintable(QString("generated %1").arg(seed))) << hostileMap(fixture, seed);
}

void tst_MapModel::acceptedMapsSaveIntoMapsThatLoad()
{
    QFETCH(QByteArray, content);
    QTemporaryDir dir;
    const QString path = dir.filePath("hostile.map");
    writeFile(path, content);

    MapModel original;
    // The rule speaks of maps that are accepted, so a refused one is skipped. It is not a failure,
    // as nothing promises that odd text loads.
    if (!original.loadMap(path, "hostile.map", ""))
        QSKIP("refused");
    const QString first = dir.filePath("first.map");
    QVERIFY(original.saveMap(first));

    MapModel reloaded;
    QVERIFY2(reloaded.loadMap(first, "first.map", ""), readAll(first).constData());
    // Selection groups are never saved (other groups keep them as children).
    QStringList expected = describe(original, Properties::Written).split('\n');
    // The fields of a line are separated by '|': "group" is field 0, the uid 1, the type 2 and the
    // name 3. The line is dropped by the exact name, as the save does it.
    expected.removeIf([](const QString &line) {
        return line.startsWith("group|") && line.section('|', 3, 3) == "XRT Selection Group";
    });
    // Both sides are described with the written properties alone. The original can hold more than
    // a save carries, and comparing all of them would report that intended loss.
    QCOMPARE(describe(reloaded, Properties::Written).split('\n'), expected);

    const QString second = dir.filePath("second.map");
    QVERIFY(reloaded.saveMap(second));
    QCOMPARE(readAll(second).split('\n'), readAll(first).split('\n'));
}

void tst_MapModel::valuesRoundingToZeroSaveStable_data()
{
    QTest::addColumn<QByteArray>("element");
    QTest::addColumn<QByteArray>("written");
    QTest::newRow("x of -1e-300") << QByteArray("<x>-1e-300</x>") << QByteArray("<x>0.000000</x>");
    QTest::newRow("y of -0.0000001") << QByteArray("<y>-0.0000001</y>") << QByteArray("<y>0.000000</y>");
    // Just below the point where rounding would give a millionth: -0.000000499 has only zeros in
    // its first six decimals.
    QTest::newRow("z just above -0.0000005") << QByteArray("<z>-4.99e-7</z>") << QByteArray("<z>0.000000</z>");
    QTest::newRow("q2 of -0") << QByteArray("<q2>-0</q2>") << QByteArray("<q2>0.000000</q2>");
    QTest::newRow("q0 signed by an older save")
            << QByteArray("<q0>-0.000000</q0>") << QByteArray("<q0>0.000000</q0>");
    // The counterpart: -0.0000006 rounds to a real millionth, so the sign means something and has
    // to stay.
    QTest::newRow("x of -0.0000006 keeps its sign") << QByteArray("<x>-0.0000006</x>") << QByteArray("<x>-0.000001</x>");
}

// A fixture's coordinate that six decimals round to zero is written as
// zero without a sign, so that the file a save writes saves again into the
// same bytes.
void tst_MapModel::valuesRoundingToZeroSaveStable()
{
    QFETCH(QByteArray, element);
    QFETCH(QByteArray, written);
    QTemporaryDir dir;
    const QString path = dir.filePath("zero.map");
    writeFile(path, "<map><c><t>2</t><s>A1</s><sn>A1</sn><l>77</l></c><l><s>77</s><c>A1</c><sn>268435457</sn>"
                            + element + "</l></map>");
    MapModel original;
    QVERIFY(original.loadMap(path, "zero.map", ""));
    const QString first = dir.filePath("first.map");
    QVERIFY(original.saveMap(first));
    const QByteArray once = readAll(first);
    // Looks at the first file itself. Comparing two saves would not be enough, since both could
    // carry the same unwanted sign.
    QVERIFY2(once.contains(written), once.constData());

    MapModel reloaded;
    QVERIFY(reloaded.loadMap(first, "first.map", ""));
    const QString second = dir.filePath("second.map");
    QVERIFY(reloaded.saveMap(second));
    // The first model holds the tiny negative number and the reloaded one a plain zero. Their
    // files can be equal only if the sign is dropped while writing.
    QCOMPARE(readAll(second), once);
}

// Nesting, entities and external references: each file is read or refused
// in time that grows with its size (50,000 levels against 800,000), no
// entity grows a file beyond its size, and no other file is ever opened.
void tst_MapModel::hostileXmlInLinearTime_data()
{
    // A file is head + open x levels + close x levels + tail; rows without
    // levels are files of a fixed size.
    QTest::addColumn<QByteArray>("head");
    QTest::addColumn<QByteArray>("open");
    QTest::addColumn<QByteArray>("close");
    QTest::addColumn<QByteArray>("tail");
    QTest::addColumn<bool>("loads");

    const QByteArray none;
    QTest::newRow("unclosed groups") << QByteArray("<map>") << QByteArray("<g>") << none << none << false;
    QTest::newRow("closed levels beside a comment")
            << QByteArray("<map><!-- hall -->") << QByteArray("<g>") << QByteArray("</g>") << QByteArray("</map>")
            << false;
    QTest::newRow("unclosed levels in additional data")
            << QByteArray("<map><l><s>77</s><additional_data>") << QByteArray("<k>") << none << none << false;

    // The first entity holds 80 characters and the following ones ten references to the one
    // before: b stands for 800 characters, c for 8,000, and k, ten steps on, for 80 x 10^10. The
    // file itself stays tiny.
    QByteArray laughs = "<!DOCTYPE map [<!ENTITY a \"" + QByteArray(80, 'a') + "\">";
    for (char c = 'b'; c <= 'k'; ++c)
        laughs += QByteArray("<!ENTITY ") + c + " \"" + (QByteArray("&") + char(c - 1) + ";").repeated(10) + "\">";
    QTest::newRow("entities of a billion laughs")
            << laughs + "]><map><imagefile>&k;</imagefile><l><s>77</s><n>&k;</n></l></map>" << none << none << none
            << false;
    QTest::newRow("entity of an outside file")
            << QByteArray("<!DOCTYPE map [<!ENTITY x SYSTEM \"file://SECRET\">]><map><imagefile>&x;</imagefile>"
                          "<l><s>77</s><n>&x;</n></l></map>")
            << none << none << none << true;
    // A relative name is looked up from the working directory, which is why the test moves into
    // the folder that holds the file. The load is expected to succeed without the file's text.
    QTest::newRow("entity of an outside file by relative path")
            << QByteArray("<!DOCTYPE map [<!ENTITY x SYSTEM \"secret.txt\">]><map><imagefile>&x;</imagefile>"
                          "<l><s>77</s><n>&x;</n></l></map>")
            << none << none << none << true;
    QTest::newRow("outside document type")
            << QByteArray("<!DOCTYPE map SYSTEM \"file://SECRET\"><map><imagefile>i</imagefile><l><s>77</s></l></map>")
            << none << none << none << true;
}

void tst_MapModel::hostileXmlInLinearTime()
{
    QFETCH(QByteArray, head);
    QFETCH(QByteArray, open);
    QFETCH(QByteArray, close);
    QFETCH(QByteArray, tail);
    QFETCH(bool, loads);
    QTemporaryDir dir;
    const QByteArray secret = "secret-7d1c";
    const QString secretPath = dir.filePath("secret.txt");
    writeFile(secretPath, secret);
    // The data rows cannot know the temporary folder, so they hold a placeholder that is filled in
    // here. Rows without it are left as they are.
    head.replace("SECRET", secretPath.toUtf8());
    const QString previous = QDir::currentPath();
    QDir::setCurrent(dir.path());

    std::unique_ptr<MapModel> model;
    bool loaded = false;
    qint64 fileSize = 0;
    const auto loadAt = [&](int levels) {
        const QString path = dir.filePath(QString("hostile%1.map").arg(levels));
        // For two levels, a head of "<map>" and a tail of "</map>" this gives
        // "<map><g><g></g></g></map>". Rows without end tags repeat an empty text, which adds
        // nothing.
        const QByteArray content = head + open.repeated(levels) + close.repeated(levels) + tail;
        fileSize = content.size();
        if (!QFile::exists(path))
            writeFile(path, content);
        // A fresh model for each run, so that a load does not meet objects of the one before. The
        // last model outlives the lambda, as the checks below look into it.
        model = std::make_unique<MapModel>();
        return Growth::timeNs([&] { loaded = model->loadMap(path, "hostile.map", ""); });
    };
    Growth::Times growth;
    // Rows without levels have a fixed size, so there is no growth to measure; one load settles
    // them.
    if (open.isEmpty())
        loadAt(0);
    else
        growth = Growth::measure(50000, 16, loadAt);
    // Put back before the first check that can leave the function. Otherwise the tests that follow
    // would run in a folder that is deleted with this test.
    QDir::setCurrent(previous);
    if (!open.isEmpty())
        LW_VERIFY_LINEAR_GROWTH(growth);
    QCOMPARE(loaded, loads);
    if (loaded) {
        QVERIFY(!model->imageFile().contains(secret));
        QVERIFY(model->getLight(0x77));
        QVERIFY(!model->getLight(0x77)->name().contains(secret));
        // The picture's name has to be shorter than the file it came from, which rules out that
        // references multiplied its text.
        QVERIFY(model->imageFile().size() < fileSize);
    } else {
        QVERIFY(model->isEmpty());
    }
}

void tst_MapModel::deepNestingIsRefusedWithItsReason_data()
{
    QTest::addColumn<QByteArray>("content");
    const int levels = 100000;
    const QByteArray open = QByteArray("<g>").repeated(levels);
    const QByteArray close = QByteArray("</g>").repeated(levels);
    QTest::newRow("unclosed") << "<map>" + open;
    QTest::newRow("closed") << "<map>" + open + close + "</map>";
    QTest::newRow("closed after a fixture") << "<map><l><s>77</s></l>" + open + close + "</map>";
    QTest::newRow("closed in additional data")
            << "<map><l><s>77</s><additional_data>" + open + close + "</additional_data></l></map>";
    // The root is level 1 and the 63 groups reach level 64, which is still allowed; the empty
    // element inside is level 65. This row pins the bound exactly, where the others go far beyond
    // it.
    QTest::newRow("one level too deep")
            << "<map>" + QByteArray("<g>").repeated(63) + "<g/>" + QByteArray("</g>").repeated(63) + "</map>";
}

// However it ends, a file nested beyond the bound is refused and says why,
// and the open map stays as it was.
void tst_MapModel::deepNestingIsRefusedWithItsReason()
{
    QFETCH(QByteArray, content);
    QTemporaryDir dir;
    const QString path = dir.filePath("deep.map");
    writeFile(path, content);
    MapModel model;
    QVERIFY(model.loadMap(FixturePath, "stage.map", ""));
    const QString before = describe(model);
    QSignalSpy messages(&model, &MapModel::msg);
    QString error;
    QVERIFY(!model.loadMap(path, "deep.map", "", &error));
    // Only the end is compared, since the place in the file comes before the reason and depends on
    // the row.
    QVERIFY2(error.endsWith(": elements nested deeper than 64 levels"), qPrintable(error));
    QCOMPARE(describe(model), before);
    QStringList texts;
    for (const QList<QVariant> &message : messages)
        texts << message.at(0).toString();
    // The same reason also reaches listeners as the last message, there with a full stop. The
    // error given back to the caller has none.
    QVERIFY2(texts.last().endsWith(": elements nested deeper than 64 levels."), qPrintable(texts.join('|')));
}

void tst_MapModel::sameAnswerInEveryEncoding_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("encoding");   // a QStringConverter::Encoding
    QTest::addColumn<bool>("mark");      // written with its byte-order mark
    QTest::addColumn<QString>("declared"); // the encoding an XML declaration names; none without
    QTest::addColumn<bool>("loads");
    const QString longName(100000, QLatin1Char('a'));
    const QString stage = QString::fromUtf8(readAll(FixturePath));
    QVERIFY(!stage.isEmpty());
    QString deep = "<map>";
    // Seventy levels below the root are more than the 64 allowed, so this text is refused for its
    // depth whatever its encoding; its missing end tags are not the point.
    for (int i = 0; i < 70; ++i)
        deep += "<n>";
    const struct
    {
        const char *name;
        QString text;
        bool loads;
    } contents[] = {
            {"100,000-character element name",
             "<map>\n <" + longName + ">1</" + longName + ">\n <l>\n  <s>77</s>\n </l>\n</map>\n", true},
            {"stage map", stage, true},
            {"non-ASCII names", QString("<map><l><s>77</s><n>B\u00FChne \U0001F4A1</n></l><g><t>2</t><s>78</s>"
                                        "<n>\u00C9tage \u4E00</n><c>77</c></g></map>"),
             true},
            {"mismatched end tag", "<map><l><s>77</s></x></map>", false},
            {"not XML", "Map of the hall\nfixture 1 at 10,20\n", false},
            {"nested too deep", deep, false},
            {"no text", "", false},
            // Shorter than QDom looks at to tell an encoding.
            {"two characters", "<m", false},
    };
    // The names for the declaration give the family alone: UTF-16 stands for both byte orders, so
    // the order has to come from the mark or from the bytes.
    const struct
    {
        const char *name;
        QStringConverter::Encoding encoding;
        const char *declared;
    } encodings[] = {{"UTF-8", QStringConverter::Utf8, "UTF-8"},
                     {"UTF-16LE", QStringConverter::Utf16LE, "UTF-16"},
                     {"UTF-16BE", QStringConverter::Utf16BE, "UTF-16"},
                     {"UTF-32LE", QStringConverter::Utf32LE, "UTF-32"},
                     {"UTF-32BE", QStringConverter::Utf32BE, "UTF-32"}};
    for (const auto &content : contents) {
        for (const auto &encoding : encodings) {
            // Called three times for each of the eight texts in each of the five encodings, which
            // makes 120 rows. There is no row without both mark and declaration; in UTF-8 that
            // form is the yardstick of the test itself.
            const auto add = [&](bool mark, const QString &declared) {
                QTest::addRow("%s, %s%s%s", content.name, encoding.name,
                              mark ? " with byte-order mark" : "",
                              declared.isEmpty() ? "" : qPrintable(", declared " + declared))
                        << content.text << int(encoding.encoding) << mark << declared << content.loads;
            };
            // As scripts and XML libraries write: a declaration that names
            // the encoding, with a mark or without.
            add(true, QString());
            add(true, QLatin1String(encoding.declared));
            add(false, QLatin1String(encoding.declared));
        }
    }
}

// A map's text gets the same answer whether it is written in UTF-8 without
// a byte-order mark, with one, or in UTF-16 or UTF-32, and whether or not an
// XML declaration begins it: it loads into the same map, or is refused with
// the same reason.
void tst_MapModel::sameAnswerInEveryEncoding()
{
    QFETCH(QString, text);
    QFETCH(int, encoding);
    QFETCH(bool, mark);
    QFETCH(QString, declared);
    QFETCH(bool, loads);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    // Gives "loaded" or the reason of the refusal, and fills in the saved bytes only if the map
    // could be loaded and saved. An empty array thus stands for a map that was refused.
    const auto answer = [&dir](const QString &name, const QByteArray &bytes, QByteArray *saved) {
        const QString path = dir.filePath(name + ".map");
        writeFile(path, bytes);
        MapModel model;
        QString error;
        const bool loaded = model.loadMap(path, name, "", &error);
        if (loaded) {
            const QString savedPath = dir.filePath(name + ".saved.map");
            if (model.saveMap(savedPath))
                *saved = readAll(savedPath);
        }
        // Answers from files of different names are compared as they are, so a reason that
        // mentioned the file's own name or path would make the comparison fail.
        return loaded ? QStringLiteral("loaded") : error;
    };
    // A refusal says where: against the same text in UTF-8, declaration
    // and all. A map that loads is the map of the text without one.
    QByteArray undeclaredSave;
    const QString undeclared = answer("undeclared", text.toUtf8(), &undeclaredSave);
    // The declaration adds a line in front, so the place named in a refusal moves down by one.
    // Answers with a declaration are therefore compared with each other, and the text without one
    // is asked before this step.
    if (!declared.isEmpty())
        text.prepend(QStringLiteral("<?xml version=\"1.0\" encoding=\"%1\"?>\n").arg(declared));
    QStringEncoder encoder {QStringConverter::Encoding(encoding)};
    // The mark is put into the text as a character before encoding, so it comes out in the byte
    // order of the encoding at hand.
    const QByteArray encoded = encoder((mark ? QString(QChar(QChar::ByteOrderMark)) : QString()) + text);
    QVERIFY(!encoder.hasError());
    QByteArray plainSave;
    QByteArray encodedSave;
    // The text is written in UTF-8 even where its declaration names UTF-16 or UTF-32. The load has
    // to go by the bytes it finds, or the rows that are meant to load would fail here.
    const QString plain = answer("plain", text.toUtf8(), &plainSave);
    QCOMPARE(answer("encoded", encoded, &encodedSave), plain);
    QCOMPARE(plain == QStringLiteral("loaded"), loads);
    // Only success or failure is compared with the undeclared text, not the reason, because the
    // line numbers differ. For the saved bytes the whole content has to agree.
    QCOMPARE(undeclared == QStringLiteral("loaded"), loads);
    QCOMPARE(encodedSave, plainSave);
    QCOMPARE(plainSave, undeclaredSave);
    // Guards the comparisons above: two saves that both failed would be equal as empty arrays, so
    // a map that loads must have left bytes behind.
    QCOMPARE(plainSave.isEmpty(), !loads);
}

// Whatever a text of the map holds (names of interfaces, fixtures and
// groups, an interface's version and family, a fixture's additional data,
// the picture's name), a save writes a file that reads back: the characters
// XML cannot carry are left out, every other character stays. A group's
// name and the picture's are stored so as they are set.
void tst_MapModel::textsSaveIntoMapsThatReadBack_data()
{
    StorableTextRows::add(StorableTextRows::Controls::Kept);
}

void tst_MapModel::textsSaveIntoMapsThatReadBack()
{
    // For the same two halves made() gives the text that is put in and stored() the text expected
    // back, so input and expectation come from one place for each row.
    const StorableTextRows::Between text;
    // Interfaces and fixtures take their texts from elements; a document
    // built in memory holds any character.
    QDomDocument document;
    // Builds an element with one child for each pair, the value as its text. Writing XML and
    // parsing it would not do, since a parser refuses some of the characters that are to be tried.
    const auto element = [&document](const QString &tag, const QList<QPair<QString, QString>> &texts) {
        QDomElement parent = document.createElement(tag);
        for (const auto &[name, value] : texts) {
            QDomElement child = document.createElement(name);
            child.appendChild(document.createTextNode(value));
            parent.appendChild(child);
        }
        return parent;
    };
    MapModel model;
    QVERIFY(model.loadDataSupply(new DataSupply(
            DataSupply::DravoIp, element("c", {{"t", "2"}, {"s", "A1"}, {"n", text.made("Front", "truss")},
                                               {"vs", text.made("V", "2")}, {"family", text.made("Fam", "ily")},
                                               {"l", "77"}}))));
    QDomElement light =
            element("l", {{"s", "77"}, {"n", text.made("Wash", "Left")}, {"c", "A1"}, {"sn", "268435457"}});
    light.appendChild(element("additional_data", {{"cabinet", text.made("B", "4")}}));
    QVERIFY(model.loadLight(new Light(light)));
    // One group gets its name on construction and the other through setName, as both ways have to
    // store the same text.
    QVERIFY(model.addGroup(new Group(Group::Nested, 5, text.made("Wash", "Row"))));
    auto *renamed = new Group(Group::Plain, 6);
    renamed->setName(text.made("Side", "Row"));
    QVERIFY(model.addGroup(renamed));
    model.setImageFile(text.made("plan", ".png"));
    // Group names and the picture's name are checked before saving too, because they are stored in
    // their final form as soon as they are set. The texts of the interface and the fixture are
    // compared after the reload.
    QCOMPARE(model.getGroup(5)->getName(), text.stored("Wash", "Row"));
    QCOMPARE(renamed->getName(), text.stored("Side", "Row"));
    QCOMPARE(model.imageFile(), text.stored("plan", ".png"));

    QTemporaryDir dir;
    const QString path = dir.filePath("texts.map");
    QVERIFY(model.saveMap(path));
    MapModel reloaded;
    // On failure the file is shown in hexadecimal, since the characters in question may not be
    // visible in a log.
    QVERIFY2(reloaded.loadMap(path, "texts.map", ""), readAll(path).toHex(' ').constData());
    const DataSupply *supply = reloaded.getDataSupply(0xA1);
    QVERIFY(supply);
    QCOMPARE(supply->name(), text.stored("Front", "truss"));
    QCOMPARE(supply->versionString(), text.stored("V", "2"));
    QCOMPARE(supply->family(), text.stored("Fam", "ily"));
    const Light *reloadedLight = reloaded.getLight(0x77);
    QVERIFY(reloadedLight);
    QCOMPARE(reloadedLight->name(), text.stored("Wash", "Left"));
    QCOMPARE(reloadedLight->additionalData().value("cabinet"), text.stored("B", "4"));
    QCOMPARE(reloaded.getGroup(5)->getName(), text.stored("Wash", "Row"));
    QCOMPARE(reloaded.getGroup(6)->getName(), text.stored("Side", "Row"));
    // The picture lies outside the map's folder: named by its whole path.
    QCOMPARE(QFileInfo(reloaded.imageFile()).fileName(), text.stored("plan", ".png"));
}

// Other tools write the span of a fixture that reaches past channel 512 as
// the buffer size: such a map opens with a buffer of one universe and saves
// as this program writes it.
void tst_MapModel::buffersPastOneUniverseReadAsOne()
{
    QTemporaryDir dir;
    QByteArray text = readAll(FixturePath);
    // If the fixture file changed, the replacement below would find nothing and the test would
    // pass without a wide buffer, so the text has to be there first.
    QVERIFY(text.contains("<d>12</d>"));
    text.replace("<d>12</d>", "<d>515</d>");
    const QString path = dir.filePath("wide.map");
    writeFile(path, text);
    MapModel model;
    QString error;
    QVERIFY2(model.loadMap(path, "wide.map", "", &error), qPrintable(error));
    QCOMPARE(model.getDataSupply(0xA80001)->dmxBufferSize(), 512);

    const QString first = dir.filePath("first.map");
    QVERIFY(model.saveMap(first));
    // The file gets the reduced size, 512 and not 515, so the odd value is gone after one save and
    // a second one changes nothing.
    QVERIFY(readAll(first).contains("<d>512</d>"));
    MapModel again;
    QVERIFY(again.loadMap(first, "first.map", ""));
    QCOMPARE(again.getDataSupply(0xA80001)->dmxBufferSize(), 512);
    const QString second = dir.filePath("second.map");
    QVERIFY(again.saveMap(second));
    QCOMPARE(readAll(second), readAll(first));
}

void tst_MapModel::outputsSharingAnAddressAndNumberAreTold_data()
{
    QTest::addColumn<QByteArray>("left");  // the first output's type, address, version and port
    QTest::addColumn<QByteArray>("right"); // the second's
    QTest::addColumn<QString>("told");     // empty: nothing
    // Puts together what decides about a clash: the interface's type, its address, its version,
    // and one port with a number and a type.
    const auto output = [](int type, const char *ip, int version, int number, int portType) {
        return QByteArray("<t>") + QByteArray::number(type) + "</t><ip>" + ip + "</ip><v>"
             + QByteArray::number(version) + "</v><pl><p><pn>" + QByteArray::number(number) + "</pn><pt>"
             + QByteArray::number(portType) + "</pt></p></pl>";
    };
    // Only %1 is left open, for the kind of number, which the rows below fill in. The rest is
    // fixed, so the message must name both interfaces, the address and the number in just this
    // form.
    const QString told = QStringLiteral("Interfaces A1 (Left), A2 (Right) at 10.0.0.5 all send %1 3: each sends "
                                        "it in every frame, with its own fixtures.");
    // The interfaces differ in type, 6 and 7, but their ports are of the same type. It is the
    // port's type that puts both into one set of numbers.
    QTest::newRow("sACN universe") << output(6, "10.0.0.5", 0, 3, 6) << output(7, "10.0.0.5", 0, 3, 6)
                                   << told.arg("sACN universe");
    QTest::newRow("Art-Net port-address") << output(6, "10.0.0.5", 0, 3, 7) << output(6, "10.0.0.5", 0, 3, 7)
                                          << told.arg("Art-Net port-address");
    // Versions 2 and 3 of this type send under the same kind of number, so the difference in
    // version does not prevent the message.
    QTest::newRow("Dravo port") << output(2, "10.0.0.5", 2, 3, 1) << output(2, "10.0.0.5", 3, 3, 1)
                                << told.arg("Dravo port");
    QTest::newRow("other addresses") << output(6, "10.0.0.5", 0, 3, 6) << output(6, "10.0.0.6", 0, 3, 6)
                                     << QString();
    QTest::newRow("other numbers") << output(6, "10.0.0.5", 0, 3, 6) << output(6, "10.0.0.5", 0, 4, 6)
                                   << QString();
    // Same address and same number, but the ports are of different types. The number 3 means
    // something else in each protocol, so the two do not meet.
    QTest::newRow("sACN and Art-Net") << output(6, "10.0.0.5", 0, 3, 6) << output(6, "10.0.0.5", 0, 3, 7)
                                      << QString();
    // A single DMX-out frame carries no number.
    QTest::newRow("DMX-out") << output(2, "10.0.0.5", 1, 3, 1) << output(2, "10.0.0.5", 1, 3, 1) << QString();
}

// Two outputs at one address under one number both reach its receiver in
// every frame, with different data: the load says so once, as it says of
// ports of one number within one output.
void tst_MapModel::outputsSharingAnAddressAndNumberAreTold()
{
    QFETCH(QByteArray, left);
    QFETCH(QByteArray, right);
    QFETCH(QString, told);
    // One fixture on port 3 of each, so that every port sends.
    const auto fixture = [](const char *uid, const char *supply) {
        return QByteArray("<l><s>") + uid + "</s><c>" + supply + "</c><pn>2</pn><ch>0</ch></l>";
    };
    const QByteArray text = "<map><c><s>A1</s><n>Left</n>" + left + "<l>77</l></c><c><s>A2</s><n>Right</n>" + right
                          + "<l>78</l></c>" + fixture("77", "A1") + fixture("78", "A2") + "</map>";
    QTemporaryDir dir;
    const QString path = dir.filePath("shared.map");
    writeFile(path, text);
    MapModel model;
    QSignalSpy messages(&model, &MapModel::msg);
    QString error;
    QVERIFY2(model.loadMap(path, "shared.map", "", &error), qPrintable(error));
    QStringList said;
    for (const QList<QVariant> &message : std::as_const(messages)) {
        // A load sends many other messages; the ones looked for are picked out by their first
        // word.
        if (message.at(0).toString().startsWith(QStringLiteral("Interfaces ")))
            said.append(message.at(0).toString());
    }
    // The whole list is compared, so a message sent twice, once from each side of the pair, would
    // fail as well as a missing one.
    QCOMPARE(said, told.isEmpty() ? QStringList() : QStringList{told});
}

// Provides the program's main function with a core application and no graphics, so the tests run
// on a machine without a display.
QTEST_GUILESS_MAIN(tst_MapModel)
void tst_MapModel::fixtureGroupsShareTheirFixturesNames_data()
{
    QTest::addColumn<QByteArray>("children"); // the map element's children
    QTest::addColumn<QStringList>("names");   // the groups' names, by uid 1 and 2
    QTest::addColumn<QList<bool>>("shared");  // whether each holds its fixture's text
    const auto light = [](int uid, const char *name) {
        return QByteArray("<l><s>") + QByteArray::number(uid) + "</s><n>" + name + "</n></l>";
    };
    // A group of type 3 has the uid of its fixture and holds that fixture as its one child, which
    // is how the two belong together.
    const auto group = [](int uid, const char *name) {
        return QByteArray("<g><t>3</t><s>") + QByteArray::number(uid) + "</s><n>" + name + "</n><c>"
             + QByteArray::number(uid) + "</c></g>";
    };
    const QByteArray lights = light(1, "Fixture 1") + light(2, "Fixture 2");
    const QStringList same {"Fixture 1", "Fixture 2"};
    QTest::newRow("as this program writes") << lights + group(1, "Fixture 1") + group(2, "Fixture 2") << same
                                            << QList<bool> {true, true};
    QTest::newRow("groups in another order") << lights + group(2, "Fixture 2") + group(1, "Fixture 1") << same
                                             << QList<bool> {true, true};
    // Two near misses: "Fixture 10" begins with the fixture's whole name, and "fixture 2" differs
    // in one capital. Neither may take over the fixture's text, or the group's name would change.
    QTest::newRow("a name of its own") << lights + group(1, "Fixture 10") + group(2, "fixture 2")
                                       << QStringList {"Fixture 10", "fixture 2"} << QList<bool> {false, false};
    // A fixture without a group stands at the front, so the first group belongs to the second
    // fixture. Pairing them by their position in the file would go wrong here.
    QTest::newRow("a fixture without its group") << light(3, "Fixture 3") + lights + group(1, "Fixture 1")
                                                         + group(2, "Fixture 2")
                                                  << same << QList<bool> {true, true};
}

// A map holds a group per fixture named as the fixture: the two share one
// text, whatever the order of the groups after the fixtures, and only where
// the names are equal.
void tst_MapModel::fixtureGroupsShareTheirFixturesNames()
{
    QFETCH(QByteArray, children);
    QFETCH(QStringList, names);
    QFETCH(QList<bool>, shared);
    QTemporaryDir dir;
    const QString path = dir.filePath("groups.map");
    writeFile(path, "<map>\n" + children + "\n</map>\n");
    MapModel model;
    QString error;
    QVERIFY2(model.loadMap(path, "groups.map", "", &error), qPrintable(error));
    for (quint64 uid : {1, 2}) {
        const Group *group = model.getGroup(uid);
        QVERIFY(group);
        QCOMPARE(group->getName(), names[int(uid) - 1]);
        // Equal names are not enough for this check: isSharedWith is true only when both strings
        // use the same block of memory, which is the saving the test is about.
        QCOMPARE(group->getName().isSharedWith(model.getLight(uid)->name()), shared[int(uid) - 1]);
    }
}

#include "tst_mapmodel.moc"
