/*
 * Tests what an effect shares with its siblings: its XML form, its clock and its announced
 * properties, all through the ProbeEffect double, which records the frames it is given and the
 * target lookups it is asked for. The XML tests build an element with toXml or parse(), hand it to
 * a new effect's constructor or to fromXml, and compare the getters. The clock tests drive tick()
 * with fixed times, so no result depends on real time passing. Each test builds its own effects
 * and documents, so nothing carries over from one test to the next.
 */
#include <QtTest>

#include "ProbeEffect.h"

#include "show/EffectXmlTag.h"

#include <QDomDocument>
#include <QSignalSpy>

// QtTest runs each private slot as a test. A slot ending in _data only fills the table for the
// slot of the same name, which then runs once per row, so the two names must change together.
class tst_Effect : public QObject
{
    Q_OBJECT
private slots:
    void newEffectWritesDefaults();
    void commonElementsInOrder();
    void readCommon_data();
    void readCommon();
    void largeGroupIdsSurviveReload_data();
    void largeGroupIdsSurviveReload();
    void roundTripKeepsValues();
    void targetsResolvedAtGid();
    void laterElementsWin();
    void xmlTagTable();
    void elapsedNeverNegative();
    void inactiveTickMovesClock();
    void propertiesAnnounce();
    void linkedTime_data();
    void linkedTime();
};

namespace {

// Wraps the fragment in a root element, so a row needs to give only the children it cares about.
// Parsing again into the same document replaces its content, so an effect should have read the
// earlier element by then.
QDomElement parse(QDomDocument &document, const QString &children)
{
    // The parse stands outside Q_ASSERT because a release build drops the asserted expression
    // without evaluating it. In such a build parsed has no other use, hence the Q_UNUSED.
    const bool parsed
        = bool(document.setContent(QStringLiteral("<effect>%1</effect>").arg(children)));
    Q_ASSERT(parsed);
    Q_UNUSED(parsed);
    return document.documentElement();
}

// Maps each child's tag to its text. Order is lost, and insert() replaces, so of repeated tags
// only the last survives; tests of order or repetition have to walk the elements themselves.
QMap<QString, QString> childTexts(const QDomElement &element)
{
    QMap<QString, QString> texts;
    for (QDomElement c = element.firstChildElement(); !c.isNull(); c = c.nextSiblingElement())
        texts.insert(c.tagName(), c.text());
    return texts;
}

} // namespace

// Pins what an untouched effect writes. An eid of -1 is written as its unsigned 32-bit pattern,
// 2^32 - 1 = 4294967295, and a missing group uses the same number. A tag that was not written
// would give an empty text here and fail the comparison too.
void tst_Effect::newEffectWritesDefaults()
{
    ProbeEffect effect;
    QDomDocument document;
    const QDomElement element = effect.toXml(document);
    QCOMPARE(element.tagName(), QStringLiteral("effect"));
    const auto texts = childTexts(element);
    QCOMPARE(texts.value("name"), QStringLiteral("Unnamed Effect"));
    QCOMPARE(texts.value("eid"), QStringLiteral("4294967295"));
    QCOMPARE(texts.value("gid"), QStringLiteral("4294967295"));
    QCOMPARE(texts.value("startlinkeid"), QStringLiteral("4294967295"));
    QCOMPARE(texts.value("endlinkeid"), QStringLiteral("4294967295"));
    QCOMPARE(texts.value("startlinkstart"), QStringLiteral("1"));
    QCOMPARE(texts.value("endlinkstart"), QStringLiteral("1"));
    QCOMPARE(texts.value("endcyclecount"), QStringLiteral("1"));
    QCOMPARE(texts.value("transparency"), QStringLiteral("0"));
    QCOMPARE(texts.value("startlinkoffset"), QStringLiteral("0"));
    QCOMPARE(texts.value("endlinkoffset"), QStringLiteral("0"));
}

// The whole list is compared, so an added, dropped or moved element fails. Priority goes out as an
// unsigned pattern like eid: -3 becomes 2^32 - 3 = 4294967293.
void tst_Effect::commonElementsInOrder()
{
    ProbeEffect effect;
    effect.setPriority(-3);
    QDomDocument document;
    const QDomElement element = effect.toXml(document);
    QStringList names;
    for (QDomElement c = element.firstChildElement(); !c.isNull(); c = c.nextSiblingElement()) {
        names << c.tagName();
        // An empty element has no child node at all, so these two checks together demand a text in
        // each element, not just its tag.
        QCOMPARE(c.childNodes().size(), 1);
        QVERIFY(c.firstChild().isText());
    }
    QCOMPARE(names, (QStringList {"type", "name", "eid", "gid", "transparency", "priority",
                                   "begin", "end", "fadein", "fadeout", "starttype",
                                   "startfixedtime", "startlinkeid", "startlinkstart",
                                   "startlinkoffset", "endtype", "endfixedtime", "endlinkeid",
                                   "endlinkstart", "endlinkoffset", "endcyclecount"}));
    QCOMPARE(element.firstChildElement("priority").text(), QStringLiteral("4294967293"));
}

// Each row gives a fragment, the key of the getter to look at and the value expected there. The
// rows with bad text show that the default stays: -1 for ids, true for link starts, 1 for the
// cycle count and 0 for the others.
void tst_Effect::readCommon_data()
{
    QTest::addColumn<QString>("xml");
    QTest::addColumn<QString>("member");
    QTest::addColumn<QVariant>("expected");

    QTest::newRow("eid -1 pattern") << "<eid>4294967295</eid>" << "eid" << QVariant(-1);
    QTest::newRow("eid unparsable") << "<eid>abc</eid>" << "eid" << QVariant(-1);
    QTest::newRow("eid 7") << "<eid>7</eid>" << "eid" << QVariant(7);
    // The signed text does not count as a number here and leaves 0, while the unsigned pattern in
    // the next row gives 4294967293 - 2^32 = -3. This mirrors how toXml writes priorities.
    QTest::newRow("priority -3 text") << "<priority>-3</priority>" << "priority" << QVariant(0);
    QTest::newRow("priority pattern of -3")
        << "<priority>4294967293</priority>" << "priority" << QVariant(-3);
    QTest::newRow("empty endcyclecount") << "<endcyclecount/>" << "endcyclecount" << QVariant(1u);
    QTest::newRow("transparency 6 digits")
        << "<transparency>0.123457</transparency>" << "transparency" << QVariant(0.123457);
    QTest::newRow("transparency bad") << "<transparency>x</transparency>" << "transparency"
                                      << QVariant(0.0);
    QTest::newRow("begin") << "<begin>1500</begin>" << "begin" << QVariant(1500);
    // The largest int is 2147483647. A larger value is neither clamped nor rejected but wraps, so
    // 2^32 - 1 arrives as -1.
    QTest::newRow("end past int range") << "<end>4294967295</end>" << "end" << QVariant(-1);
    QTest::newRow("startlinkstart bad keeps true")
        << "<startlinkstart>no</startlinkstart>" << "startlinkstart" << QVariant(true);
    QTest::newRow("startlinkstart 0") << "<startlinkstart>0</startlinkstart>" << "startlinkstart"
                                      << QVariant(false);
    // A flag is true for a number other than 0, not only for 1.
    QTest::newRow("endlinkstart 2") << "<endlinkstart>2</endlinkstart>" << "endlinkstart"
                                    << QVariant(true);
    QTest::newRow("startlinkeid bad") << "<startlinkeid>?</startlinkeid>" << "startlinkeid"
                                      << QVariant(-1);
    QTest::newRow("endtype") << "<endtype>2</endtype>" << "endtype" << QVariant(2);
    QTest::newRow("starttype bad") << "<starttype>b</starttype>" << "starttype" << QVariant(0);
    QTest::newRow("endlinkoffset") << "<endlinkoffset>-500</endlinkoffset>" << "endlinkoffset"
                                   << QVariant(-500.0);
    // The known element stands after the unknown one, which shows that reading goes on past a tag
    // it does not know.
    QTest::newRow("unknown element ignored") << "<bogus>9</bogus><fadein>30</fadein>"
                                             << "fadein" << QVariant(30u);
    QTest::newRow("name") << "<name>Intro</name>" << "name" << QVariant("Intro");
}

void tst_Effect::readCommon()
{
    QFETCH(QString, xml);
    QFETCH(QString, member);
    QFETCH(QVariant, expected);

    QDomDocument document;
    const QDomElement element = parse(document, xml);
    ProbeEffect effect(EffectDefaults::NoGroup, &element);

    // Every getter is stored under its tag, and the row picks one. A row for a new member needs an
    // entry here as well.
    const QHash<QString, QVariant> values = {
        {"eid", effect.eid()},
        {"priority", effect.priority()},
        {"endcyclecount", uint(effect.endCycleCount())},
        {"transparency", effect.transparency()},
        {"begin", effect.begin()},
        {"end", effect.end()},
        {"startlinkstart", effect.startLinkStart()},
        {"endlinkstart", effect.endLinkStart()},
        {"startlinkeid", effect.startLinkEid()},
        {"endtype", effect.endType()},
        {"starttype", effect.startType()},
        {"endlinkoffset", effect.endLinkOffset()},
        {"fadein", uint(effect.fadeIn())},
        {"name", effect.name()},
    };
    // Looking up a missing key would give an invalid QVariant and a puzzling mismatch, so a
    // misspelt member is reported by its name first.
    QVERIFY2(values.contains(member), qPrintable(member));
    QCOMPARE(values.value(member), expected);
}

void tst_Effect::largeGroupIdsSurviveReload_data()
{
    QTest::addColumn<quint64>("groupId");
    // 4294967295 is what a file holds for no group.
    QTest::newRow("32-bit") << quint64(4294967294ULL);
    QTest::newRow("2^32") << quint64(4294967296ULL);
    // Its top bit is set, so it fits in 64 unsigned bits but not in a signed 64-bit number. The
    // row before it would turn into 0 if cut down to 32 bits.
    QTest::newRow("random 64-bit") << quint64(0x9E3779B97F4A7C15ULL);
    QTest::newRow("small") << quint64(12);
}

// The id has to appear as plain unsigned decimal text and come back unchanged. The reading effect
// starts without a group, so the id compared at the end can only have come from the element.
void tst_Effect::largeGroupIdsSurviveReload()
{
    QFETCH(quint64, groupId);
    ProbeEffect written(groupId);
    QDomDocument document;
    const QDomElement element = written.toXml(document);
    QCOMPARE(element.firstChildElement("gid").text(), QString::number(groupId));

    ProbeEffect read(EffectDefaults::NoGroup, &element);
    QCOMPARE(read.groupId(), groupId);
}

// Goes through serialized text rather than handing the element over directly, so escaping counts
// as well: the name holds characters that XML reserves. The link starts and the cycle count are
// set away from their defaults, so a value lost on the way shows up.
void tst_Effect::roundTripKeepsValues()
{
    ProbeEffect a(77);
    a.setName("Wash <&>");
    a.setEid(5);
    a.setTransparency(0.1234567);
    a.setPriority(-3);
    a.setBegin(1000);
    a.setEnd(5000);
    a.setFadeIn(250);
    a.setFadeOut(750);
    a.setStartType(Effect::StartLinked);
    a.setStartLinkEid(2);
    a.setStartLinkStart(false);
    a.setStartLinkOffset(-12.5);
    a.setStartFixedTime(40);
    a.setEndType(Effect::EndCycles);
    a.setEndLinkEid(3);
    a.setEndLinkStart(false);
    a.setEndLinkOffset(99);
    a.setEndFixedTime(4000);
    a.setEndCycleCount(3);

    QDomDocument document;
    // toXml only uses the document to create nodes and does not insert the result. Without
    // appendChild, toString() would have no effect to write.
    const QString text = [&] {
        document.appendChild(a.toXml(document));
        return document.toString();
    }();
    QDomDocument reread;
    QVERIFY(bool(reread.setContent(text)));
    const QDomElement element = reread.documentElement();
    ProbeEffect b(EffectDefaults::NoGroup, &element);

    QCOMPARE(b.type(), QStringLiteral("Probe"));
    QCOMPARE(b.name(), a.name());
    QCOMPARE(b.eid(), 5);
    QCOMPARE(b.groupId(), quint64(77));
    // Compared with a literal and not with a.transparency(), because the text holds six
    // significant digits: 0.1234567 is written as 0.123457.
    QCOMPARE(b.transparency(), 0.123457);
    QCOMPARE(b.priority(), -3);
    QCOMPARE(b.begin(), 1000);
    QCOMPARE(b.end(), 5000);
    QCOMPARE(b.fadeIn(), 250u);
    QCOMPARE(b.fadeOut(), 750u);
    QCOMPARE(b.startType(), int(Effect::StartLinked));
    QCOMPARE(b.startLinkEid(), 2);
    QCOMPARE(b.startLinkStart(), false);
    QCOMPARE(b.startLinkOffset(), -12.5);
    QCOMPARE(b.startFixedTime(), 40u);
    QCOMPARE(b.endType(), int(Effect::EndCycles));
    QCOMPARE(b.endLinkEid(), 3);
    QCOMPARE(b.endLinkStart(), false);
    QCOMPARE(b.endLinkOffset(), 99.0);
    QCOMPARE(b.endFixedTime(), 4000u);
    QCOMPARE(b.endCycleCount(), 3u);
}

void tst_Effect::targetsResolvedAtGid()
{
    QDomDocument document;
    const QDomElement element = parse(document, "<name>x</name><gid>42</gid><gid>43</gid>");
    ProbeEffect effect(EffectDefaults::NoGroup, &element);
    // Once per gid element, with the group id just read.
    QCOMPARE(effect.resolveCount, 2);
    QCOMPARE(effect.resolvedGroupId, quint64(43));

    // Reading begin and end stores them without announcing.
    const QDomElement times = parse(document, "<begin>10</begin><end>20</end>");
    ProbeEffect quiet;
    // A spy has to be attached before the reading starts, which is impossible when the constructor
    // does it. So this effect is built empty and filled by calling fromXml.
    QSignalSpy begins(&quiet, &Effect::beginChanged);
    QSignalSpy ends(&quiet, &Effect::endChanged);
    quiet.fromXml(&times);
    QCOMPARE(quiet.begin(), 10);
    QCOMPARE(begins.count() + ends.count(), 0);

    ProbeEffect none;
    // A null element is accepted and leaves the effect as it was, without a target lookup.
    none.fromXml(nullptr);
    QCOMPARE(none.resolveCount, 0);
}

// The repeated tags are interleaved, so each one must overwrite its own earlier value: begin goes
// from 1 to 2 and priority from 4 to 9. The type element differs, as its first occurrence counts;
// see elementValuesAreRead in the factory tests.
void tst_Effect::laterElementsWin()
{
    QDomDocument document;
    const QDomElement element
        = parse(document, "<begin>1</begin><priority>4</priority><begin>2</begin>"
                          "<priority>9</priority>");
    ProbeEffect effect(EffectDefaults::NoGroup, &element);
    QCOMPARE(effect.begin(), 2);
    QCOMPARE(effect.priority(), 9);
}

// Codes are positions counted from 1. The samples are spread over the table, so a tag inserted or
// removed in the middle shifts the later ones and fails here. Lookup is case-sensitive: "italic"
// is 93, "Italic" is unknown.
void tst_Effect::xmlTagTable()
{
    QCOMPARE(EffectXmlTag::size(), 93);
    QCOMPARE(EffectXmlTag::code("effect"), 1);
    QCOMPARE(EffectXmlTag::code("endcyclecount"), 22);
    QCOMPARE(EffectXmlTag::code("brightness"), 23);
    QCOMPARE(EffectXmlTag::code("endcolor"), 30);
    QCOMPARE(EffectXmlTag::code("intensity"), 35);
    QCOMPARE(EffectXmlTag::code("preload"), 40);
    QCOMPARE(EffectXmlTag::code("transcolor"), 45);
    QCOMPARE(EffectXmlTag::code("startx"), 50);
    QCOMPARE(EffectXmlTag::code("endscale"), 55);
    QCOMPARE(EffectXmlTag::code("bgcolor"), 60);
    QCOMPARE(EffectXmlTag::code("fgtrans"), 65);
    QCOMPARE(EffectXmlTag::code("reverse"), 70);
    QCOMPARE(EffectXmlTag::code("warmStart"), 75);
    QCOMPARE(EffectXmlTag::code("warmEnd"), 80);
    QCOMPARE(EffectXmlTag::code("rainbowdir"), 85);
    QCOMPARE(EffectXmlTag::code("font"), 90);
    QCOMPARE(EffectXmlTag::code("italic"), 93);
    QCOMPARE(EffectXmlTag::code("Italic"), int(EffectXmlTag::Unknown));
    QCOMPARE(EffectXmlTag::code("version"), int(EffectXmlTag::Unknown));
    QCOMPARE(EffectXmlTag::name(EffectXmlTag::InputType), QLatin1String("inputType"));
    // Going from code to name and back also catches a name entered twice, since one lookup cannot
    // return both codes.
    for (int code = 1; code <= EffectXmlTag::Count; ++code)
        QCOMPARE(EffectXmlTag::code(EffectXmlTag::name(code)), code);
}

// Time since the start and time since the previous frame are both held at 0 when the subtraction
// would be negative. With the start 500 ms ahead of the tick, elapsed is 0 and not -500.
void tst_Effect::elapsedNeverNegative()
{
    ProbeEffect effect;
    // Only an active effect records frames, and the counts below rely on that.
    effect.setActive(true);
    const QDateTime now = QDateTime::fromMSecsSinceEpoch(1'700'000'000'000, Qt::UTC);
    effect.setStartTime(now.addMSecs(500));
    effect.tick(now);
    QCOMPARE(effect.getElapsedMs(), 0);
    effect.setStartTime(now.addMSecs(-250));
    effect.tick(now);
    QCOMPARE(effect.getElapsedMs(), 250);
    effect.tick(now.addMSecs(25));
    // A clock that went back gives no negative delta.
    effect.tick(now);
    // The four ticks came at now, now, now + 25 and now again. The third is 25 ms after the
    // second; the fourth would be -25 and is held at 0.
    QCOMPARE(effect.frames.size(), 4);
    QCOMPARE(effect.frames.at(0).frameDeltaMs, 0);   // no previous frame
    QCOMPARE(effect.frames.at(2).frameDeltaMs, 25);
    QCOMPARE(effect.frames.at(3).frameDeltaMs, 0);
    // Local and UTC times measure the same.
    effect.setStartTime(now.toLocalTime().addMSecs(-40));
    effect.tick(now);
    QCOMPARE(effect.getElapsedMs(), 40);
}

// An inactive effect gets no frame but still follows the clock, so it knows the current time once
// it is switched on.
void tst_Effect::inactiveTickMovesClock()
{
    ProbeEffect effect;
    const QDateTime t0 = QDateTime::fromMSecsSinceEpoch(1'000'000, Qt::UTC);
    effect.tick(t0);
    effect.tick(t0.addMSecs(25));
    QVERIFY(effect.frames.isEmpty());
    QCOMPARE(effect.currentTick(), t0.addMSecs(25));
    // After an inactive tick the last tick has caught up with the current one, which is why the
    // frame delta is 0 although 25 ms went by.
    QCOMPARE(effect.lastTick(), t0.addMSecs(25));
    QCOMPARE(effect.getFrameDeltaMs(), 0);

    effect.setActive(true);
    effect.setStartTime(t0);
    effect.tick(t0.addMSecs(50));
    QCOMPARE(effect.frames.size(), 1);
    QCOMPARE(effect.frames.first().elapsedMs, 50);
    // restart places the start at the current tick, restartFromLastTick at the last.
    effect.restart();
    QCOMPARE(effect.startTime(), t0.addMSecs(50));
}

// Goes through the property names as strings, as callers of setProperty() would. It returns false
// for an undeclared name, so the QVERIFYs also guard the names and the accepted types.
void tst_Effect::propertiesAnnounce()
{
    ProbeEffect effect;
    QSignalSpy begins(&effect, &Effect::beginChanged);
    QSignalSpy ends(&effect, &Effect::endChanged);
    QVERIFY(effect.setProperty("m_begin", 0));
    // The same value is set again on purpose: beginChanged is emitted for every write, not only
    // for a change, hence the count of 2 below.
    QVERIFY(effect.setProperty("m_begin", 0));
    QVERIFY(effect.setProperty("m_end", 3000));
    QVERIFY(effect.setProperty("m_fadein", 100u));
    QVERIFY(effect.setProperty("m_type", QStringLiteral("Other")));
    QCOMPARE(begins.count(), 2);
    QCOMPARE(ends.count(), 1);
    QCOMPARE(effect.property("m_end").toInt(), 3000);
    QCOMPARE(effect.property("m_fadein").toUInt(), 100u);
    QCOMPARE(effect.type(), QStringLiteral("Other"));
}

void tst_Effect::linkedTime_data()
{
    // The column types must match the row values exactly, since QtTest checks them at run time.
    // That is why the rows use u suffixes and decimal points.
    QTest::addColumn<quint32>("base");
    QTest::addColumn<double>("offset");
    QTest::addColumn<quint32>("expected");
    QTest::newRow("plus 500") << 3000u << 500.0 << 3500u;
    QTest::newRow("negative clamps to 0") << 3000u << -4000.0 << 0u;
    QTest::newRow("truncated") << 10u << 0.9 << 10u;
    // Converting a double outside the target's range to an integer is undefined in C++, so the sum
    // has to be limited before the conversion.
    QTest::newRow("above range saturates") << 0xFFFFFFFFu << 1e12 << 0xFFFFFFFFu;
    // Every ordering comparison with NaN is false, so a limit made only of < and > can let it
    // through. This row fixes the result at 0.
    QTest::newRow("not a number") << 10u << qQNaN() << 0u;
}

// The offset is added in milliseconds, the sum is held within the unsigned 32-bit range, and the
// fraction is dropped: 10 + 0.9 gives 10, and 3000 - 4000 gives 0.
void tst_Effect::linkedTime()
{
    QFETCH(quint32, base);
    QFETCH(double, offset);
    QFETCH(quint32, expected);
    QCOMPARE(Effect::linkedTime(base, offset), expected);
}

QTEST_GUILESS_MAIN(tst_Effect)
#include "tst_effect.moc"
