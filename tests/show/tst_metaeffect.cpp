/*
 * Drives a MetaEffect through invented show times and checks what its children were given, so no
 * real clock is involved. In the timing tests, Root ticks the meta effect at T0 plus an offset and
 * ProbeEffect children record the frames they receive, which the tests then read back. The link
 * tests skip ticking: they set start and end types on children, call updateEffectTimes and compare
 * the resulting windows. The XML tests write a tree to a QDomDocument, or parse a hand-written
 * one, and build a new MetaEffect from the element.
 */
#include <QtTest>

#include "ProbeEffect.h"

#include "show/MetaEffect.h"

#include <QDomDocument>
#include <QSignalSpy>

// Qt Test runs the private slots as tests. A slot ending in _data fills the table for the slot of
// the same name, so the two must be renamed together, and column names and types must match the
// QFETCH lines.
class tst_MetaEffect : public QObject
{
    Q_OBJECT
private slots:
    void fades_data();
    void fades();
    void overlappingFadesTakeFadeOut();
    void childClockPlacedOnActivation();
    void priorityLentForTheFrame();
    void loopRestarts();
    void restartPendingAndNoLoop();
    void eids_data();
    void eids();
    void links_data();
    void links();
    void chainsResolveInAnyOrder();
    void cycleCountEndFollowsCycleTime();
    void missingLinksBecomeFixed();
    void linkCyclesTerminate_data();
    void linkCyclesTerminate();
    void resolveTargetsAndEndTime();
    void childQueries();
    void xmlRoundTrip();
    void xmlFallbacks();
};

namespace {

// A fixed UTC instant keeps the results independent of the machine's clock and time zone.
const QDateTime T0 = QDateTime::fromMSecsSinceEpoch(1'700'000'000'000, Qt::UTC);

// A root meta effect ticked at show times of the test's choosing.
struct Root
{
    Root() { meta.setStartTime(T0); }
    // The eid must be set before addEffect, which replaces -1 with a number of its own and keeps
    // another value. Takes an absolute end, unlike fixedChild, which takes a duration.
    ProbeEffect *add(int begin, int end, int eid = -1)
    {
        auto *child = new ProbeEffect;
        child->setBegin(begin);
        child->setEnd(end);
        child->setEid(eid);
        meta.addEffect(child);
        return child;
    }
    void at(qint64 showTimeMs) { meta.tick(T0.addMSecs(showTimeMs)); }

    MetaEffect meta {nullptr, 0};
};

// Sets the fixed start and duration that updateEffectTimes computes the window from: begin 50 with
// duration 300 ends at 350. The child's eid is assigned by addEffect, so link targets can be read
// from it only after this returns.
ProbeEffect *fixedChild(MetaEffect &meta, quint32 begin, quint32 duration)
{
    auto *child = new ProbeEffect;
    child->setStartFixedTime(begin);
    child->setEndFixedTime(duration);
    meta.addEffect(child);
    return child;
}

} // namespace

void tst_MetaEffect::fades_data()
{
    QTest::addColumn<int>("showTime");
    QTest::addColumn<bool>("active");
    // 1.0 is fully transparent and 0.0 fully opaque, so a fade in runs from 1 down to 0.
    QTest::addColumn<double>("transparency");
    QTest::newRow("before") << 999 << false << 0.0;
    QTest::newRow("begin") << 1000 << true << 1.0;
    QTest::newRow("half in") << 1500 << true << 0.5;
    QTest::newRow("faded in") << 2000 << true << 0.0;
    QTest::newRow("half out") << 4500 << true << 0.5;
    // One millisecond of the 1000 ms fade out is left: 1 - 1/1000 = 0.999. The end itself is
    // exclusive, so at 5000 the child is already inactive and its transparency is back at 0.
    QTest::newRow("last ms") << 4999 << true << 0.999;
    QTest::newRow("end") << 5000 << false << 0.0;
}

void tst_MetaEffect::fades()
{
    QFETCH(int, showTime);
    QFETCH(bool, active);
    QFETCH(double, transparency);

    Root root;
    root.add(0, 10000);   // keeps the looping root from restarting at 5000
    ProbeEffect *child = root.add(1000, 5000);
    child->setFadeIn(1000);
    child->setFadeOut(1000);
    // From inside the window, so that leaving it resets the transparency.
    root.at(1200);
    root.at(showTime);
    QCOMPARE(child->isActive(), active);
    // QCOMPARE compares doubles relative to their size, which is too strict around an expected
    // 0.0, so a fixed tolerance is used for all rows.
    QVERIFY(qAbs(child->transparency() - transparency) < 1e-9);
    if (active)
        QVERIFY(qAbs(child->frames.last().transparency - transparency) < 1e-9);
}

void tst_MetaEffect::overlappingFadesTakeFadeOut()
{
    Root root;
    ProbeEffect *child = root.add(0, 1000);
    child->setFadeIn(800);
    child->setFadeOut(800);
    root.at(300);
    // At 300 both fades apply. The fade in alone would give 1 - 300/800 = 0.625; with 700 ms left
    // the fade out gives 0.125, and that is the one expected.
    QCOMPARE(child->transparency(), 1.0 - 700.0 / 800.0);
}

void tst_MetaEffect::childClockPlacedOnActivation()
{
    Root root;
    ProbeEffect *child = root.add(1000, 5000);
    root.at(1500);
    // The child's clock counts from its own begin, even when the first frame falls inside the
    // window: 1500 - 1000 = 500.
    QCOMPARE(child->frames.last().elapsedMs, 500);
    root.at(2500);
    QCOMPARE(child->frames.last().elapsedMs, 1500);

    // Seeking back deactivates; the next frame places the clock again.
    root.meta.deactivateChildren();
    // Moving the start to T0 + 1300 makes the same wall time 2500 mean show time 1200, which is
    // 200 ms into the child.
    root.meta.setStartTime(T0.addMSecs(2500 - 1200));
    root.at(2500);
    QCOMPARE(child->frames.last().elapsedMs, 200);
}

void tst_MetaEffect::priorityLentForTheFrame()
{
    Root root;
    root.meta.setPriority(10);
    ProbeEffect *child = root.add(0, 100);
    child->setPriority(5);
    root.at(10);
    // The frame sees 10 + 5, and the child's own 5 is back after the tick. Were it not restored,
    // the sum would grow with each frame: 15, then 25.
    QCOMPARE(child->frames.last().priority, 15);
    QCOMPARE(child->priority(), 5);
}

void tst_MetaEffect::loopRestarts()
{
    Root root;
    ProbeEffect *child = root.add(0, 10000);
    QCOMPARE(root.meta.end(), 10000);
    // The last tick is at 9975, so the step to 10000 is again 25 ms, the interval checked below.
    for (int t = 0; t < 10000; t += 25)
        root.at(t);
    QCOMPARE(child->frames.last().elapsedMs, 9975);
    root.at(10000);
    // The show time of the restarting frame is the frame interval.
    QCOMPARE(root.meta.getElapsedMs(), 25);
    QVERIFY(child->isActive());
    // The child restarts from 0 although the root already reads 25; it is not placed 25 ms into
    // its window as a plain activation at that time would do.
    QCOMPARE(child->frames.last().elapsedMs, 0);
    root.at(10025);
    QCOMPARE(root.meta.getElapsedMs(), 50);
}

void tst_MetaEffect::restartPendingAndNoLoop()
{
    Root root;
    root.meta.setLoop(false);
    ProbeEffect *child = root.add(0, 1000);
    root.at(990);
    root.at(1010);
    QVERIFY(!child->isActive());
    // Without looping, the root's time runs on past its end at 1000.
    QCOMPARE(root.meta.getElapsedMs(), 1010);

    // The restart takes effect at the next tick, whose elapsed time is then the frame interval:
    // 1030 - 1010 = 20.
    root.meta.restart();
    root.at(1030);
    QCOMPARE(root.meta.getElapsedMs(), 20);
    QVERIFY(child->isActive());

    // An empty looping meta effect restarts at every frame.
    MetaEffect empty(nullptr, 0);
    empty.setStartTime(T0);
    empty.tick(T0.addMSecs(25));
    empty.tick(T0.addMSecs(50));
    // Without the restart this would read 50.
    QCOMPARE(empty.getElapsedMs(), 25);
}

void tst_MetaEffect::eids_data()
{
    QTest::addColumn<QList<int>>("existing");
    QTest::addColumn<int>("given");
    QTest::addColumn<int>("expected");
    QTest::newRow("first child") << QList<int> {} << -1 << 1;
    // The new eid is the largest plus one, 7 + 1 = 8; the gap at 3 is not filled.
    QTest::newRow("after 1 2 7") << QList<int> {1, 2, 7} << -1 << 8;
    QTest::newRow("kept") << QList<int> {1, 2, 7} << 4 << 4;
}

void tst_MetaEffect::eids()
{
    QFETCH(QList<int>, existing);
    QFETCH(int, given);
    QFETCH(int, expected);
    Root root;
    for (int eid : existing)
        root.add(0, 0, eid);
    QCOMPARE(root.add(0, 0, given)->eid(), expected);
}

void tst_MetaEffect::links_data()
{
    QTest::addColumn<bool>("toBegin");
    QTest::addColumn<double>("offset");
    QTest::addColumn<int>("expectedEnd");
    QTest::newRow("end + 500") << false << 500.0 << 3500;
    // 3000 - 4000 = -1000 is clamped to 0, although that lies before the effect's own begin at
    // 100. In the next row the fraction is cut off, not rounded: 250.9 gives 250.
    QTest::newRow("end - 4000") << false << -4000.0 << 0;
    QTest::newRow("begin + 250.9") << true << 250.9 << 250;
}

void tst_MetaEffect::links()
{
    QFETCH(bool, toBegin);
    QFETCH(double, offset);
    QFETCH(int, expectedEnd);

    MetaEffect meta(nullptr, 0);
    ProbeEffect *b = fixedChild(meta, 0, 3000);
    ProbeEffect *a = fixedChild(meta, 100, 0);
    a->setEndType(Effect::EndLinked);
    a->setEndLinkEid(b->eid());
    // True measures the offset from the target's begin, false from its end.
    a->setEndLinkStart(toBegin);
    a->setEndLinkOffset(offset);
    meta.updateEffectTimes();
    QCOMPARE(b->end(), 3000);
    QCOMPARE(a->begin(), 100);
    QCOMPARE(a->end(), expectedEnd);
}

void tst_MetaEffect::chainsResolveInAnyOrder()
{
    MetaEffect meta(nullptr, 0);
    // c starts at b's end, b starts at a's end; listed c, b, a.
    auto *c = fixedChild(meta, 0, 100);
    auto *b = fixedChild(meta, 0, 200);
    auto *a = fixedChild(meta, 50, 300);
    c->setStartType(Effect::StartLinked);
    c->setStartLinkEid(b->eid());
    c->setStartLinkStart(false);
    b->setStartType(Effect::StartLinked);
    b->setStartLinkEid(a->eid());
    b->setStartLinkStart(false);
    QSignalSpy done(&meta, &MetaEffect::updateEffectTimesComplete);
    meta.updateEffectTimes();
    // The signal comes once per update, not once per child.
    QCOMPARE(done.count(), 1);
    QCOMPARE(a->begin(), 50);
    // b starts at 50 + 300 = 350 and c at 350 + 200 = 550; their fixed starts of 0 no longer
    // count. Resolving in list order alone would give c a start taken from b before b had moved.
    QCOMPARE(b->begin(), 350);
    QCOMPARE(c->begin(), 550);
    QCOMPARE(c->end(), 650);
    QCOMPARE(meta.end(), 650);
}

void tst_MetaEffect::cycleCountEndFollowsCycleTime()
{
    MetaEffect meta(nullptr, 0);
    auto *effect = fixedChild(meta, 2000, 0);
    effect->setEndType(Effect::EndCycles);
    effect->setEndCycleCount(3);
    // Created after the setup, so only the signals caused by setCycleMs are counted.
    QSignalSpy rootEnd(&meta, &Effect::endChanged);
    effect->setCycleMs(5000);
    // 2000 + 3 * 5000 = 17000. No updateEffectTimes is called: changing the cycle time must itself
    // move the child's end and the parent's, and the shorter cycle below must pull both back.
    QCOMPARE(effect->end(), 17000);
    QCOMPARE(meta.end(), 17000);
    effect->setCycleMs(4000);
    QCOMPARE(effect->end(), 14000);
    QCOMPARE(meta.end(), 14000);
    QCOMPARE(rootEnd.count(), 2);
    // A zero cycle ends the effect at its begin.
    effect->setCycleMs(0);
    QCOMPARE(effect->end(), 2000);
}

void tst_MetaEffect::missingLinksBecomeFixed()
{
    MetaEffect meta(nullptr, 0);
    auto *effect = fixedChild(meta, 500, 1000);
    effect->setStartType(Effect::StartLinked);
    effect->setStartLinkEid(99);
    effect->setEndType(Effect::EndLinked);
    effect->setEndLinkEid(98);
    meta.updateEffectTimes();
    QCOMPARE(effect->startType(), int(Effect::StartFixed));
    // The fallback is 0, not the fixed start of 500 and duration of 1000 set before the links.
    QCOMPARE(effect->startFixedTime(), 0u);
    QCOMPARE(effect->begin(), 0);
    QCOMPARE(effect->endType(), int(Effect::EndFixed));
    QCOMPARE(effect->endFixedTime(), 0u);
    QCOMPARE(effect->end(), 0);
}

void tst_MetaEffect::linkCyclesTerminate_data()
{
    QTest::addColumn<int>("length");
    QTest::newRow("self") << 1;
    QTest::newRow("two") << 2;
    QTest::newRow("three") << 3;
}

void tst_MetaEffect::linkCyclesTerminate()
{
    QFETCH(int, length);
    MetaEffect meta(nullptr, 0);
    QList<ProbeEffect *> ring;
    for (int i = 0; i < length; ++i)
        ring << fixedChild(meta, 0, 1000);
    // Each starts at the end of the next one; the last closes the ring.
    for (int i = 0; i < length; ++i) {
        ring[i]->setStartType(Effect::StartLinked);
        // The modulo closes the ring; with length 1 the effect links to itself.
        ring[i]->setStartLinkEid(ring[(i + 1) % length]->eid());
        ring[i]->setStartLinkStart(false);
    }
    // Must come before the call that logs, and the test fails if no such message arrives. The eid
    // is left open because the place where the ring is broken is not part of the contract.
    QTest::ignoreMessage(QtDebugMsg, QRegularExpression("^Effect link cycle broken at eid \\d+$"));
    meta.updateEffectTimes();
    // Links survive; every window is computed once and ends after its begin.
    for (ProbeEffect *effect : ring) {
        QCOMPARE(effect->startType(), int(Effect::StartLinked));
        QCOMPARE(effect->end() - effect->begin(), 1000);
    }

    // An end linked to the effect's own begin is no cycle.
    MetaEffect plain(nullptr, 0);
    auto *own = fixedChild(plain, 300, 0);
    own->setEndType(Effect::EndLinked);
    // The link side is left at its default, which has to be the begin: 300 + 200 = 500.
    own->setEndLinkEid(own->eid());
    own->setEndLinkOffset(200);
    plain.updateEffectTimes();
    QCOMPARE(own->end(), 500);
}

void tst_MetaEffect::resolveTargetsAndEndTime()
{
    Root root;
    root.add(0, 3000);
    root.add(1000, 7000);
    QCOMPARE(root.meta.end(), 7000);
    QCOMPARE(root.meta.cycleTimeMs(), 7000u);

    QSignalSpy begins(&root.meta, &Effect::beginChanged);
    QSignalSpy ends(&root.meta, &Effect::endChanged);
    QSignalSpy cycles(&root.meta, &Effect::cycleTimeChanged);
    QVERIFY(root.meta.resolveTargets());
    // resolveTargets announces begin and end even though the end is still 7000, whereas
    // updateEndTime stays silent when nothing changed.
    QCOMPARE(begins.count(), 1);
    QCOMPARE(ends.count(), 1);

    // updateEndTime announces only a change.
    root.meta.updateEndTime();
    QCOMPARE(ends.count(), 1);
    root.meta.children().last()->setEnd(9000);
    root.meta.updateEndTime();
    QCOMPARE(ends.count(), 2);
    // This spy also covered resolveTargets, so an unchanged cycle time must not have been
    // announced there.
    QCOMPARE(cycles.count(), 1);
    QCOMPARE(cycles.first().first().toUInt(), 9000u);
}

void tst_MetaEffect::childQueries()
{
    Root root;
    ProbeEffect *low = root.add(0, 1000);
    ProbeEffect *high = root.add(500, 2000);
    low->setGroupId(7);
    high->setGroupId(7);
    high->setPriority(-1);
    low->setPriority(3);
    root.meta.sortChildren();
    QCOMPARE(root.meta.children(), (QList<Effect *> {low, high}));
    // Both windows contain 700; the child that comes first after sorting, with priority 3 against
    // -1, is returned.
    QCOMPARE(root.meta.childAt(700), low);
    QCOMPARE(root.meta.childAt(1500), high);
    QCOMPARE(root.meta.childAt(2000), nullptr);
    QCOMPARE(root.meta.childAt(-1), nullptr);
    QCOMPARE(root.meta.childByEid(2), high);
    QCOMPARE(root.meta.childByEid(5), nullptr);
    // Shared group ids are listed once per child, not merged.
    QCOMPARE(root.meta.childGroupIds(), (QList<quint64> {7, 7}));

    root.at(700);
    QVERIFY(low->isActive());
    root.meta.deactivateChildren();
    QVERIFY(!low->isActive());

    // Removal hands the child back to the caller, who deletes it only once the list no longer
    // points to it.
    root.meta.removeEffect(high);
    QCOMPARE(root.meta.children(), QList<Effect *> {low});
    delete high;
    root.meta.clearChildren();
    QVERIFY(root.meta.children().isEmpty());
}

void tst_MetaEffect::xmlRoundTrip()
{
    MetaEffect root(nullptr, 0);
    root.setBrightness(0.5);
    root.setLoop(false);
    auto *inner = new MetaEffect(nullptr, 12);
    inner->setName("Inner");
    inner->addEffect(new MetaEffect(nullptr, 34));
    root.addEffect(inner);

    QDomDocument document;
    const QDomElement element = root.toXml(document);
    QStringList tail;
    // Checks the names and order of the elements that follow endcyclecount. If that element were
    // missing, the walk would end at once and the comparison would fail on an empty list.
    for (QDomElement c = element.firstChildElement("endcyclecount").nextSiblingElement();
         !c.isNull(); c = c.nextSiblingElement())
        tail << c.tagName();
    QCOMPARE(tail, (QStringList {"brightness", "loop", "version", "effect"}));
    QCOMPARE(element.firstChildElement("type").text(), QStringLiteral("Meta Effect"));
    QCOMPARE(element.firstChildElement("brightness").text(), QStringLiteral("0.5"));
    QCOMPARE(element.firstChildElement("loop").text(), QStringLiteral("0"));
    QCOMPARE(element.firstChildElement("version").text(), QStringLiteral("2.3.1"));

    MetaEffect read(nullptr, 0, &element);
    QCOMPARE(read.brightness(), 0.5);
    QCOMPARE(read.loop(), false);
    QVERIFY(read.isActive());
    QCOMPARE(read.children().size(), 1);
    // Null if the child was rebuilt as some other class, hence the check before it is used.
    auto *readInner = qobject_cast<MetaEffect *>(read.children().first());
    QVERIFY(readInner);
    QCOMPARE(readInner->name(), QStringLiteral("Inner"));
    QCOMPARE(readInner->groupId(), quint64(12));
    QCOMPARE(readInner->eid(), 1);
    QCOMPARE(readInner->children().size(), 1);
    QCOMPARE(readInner->children().first()->groupId(), quint64(34));
    // Only direct children are listed; the nested 34 does not appear.
    QCOMPARE(read.childGroupIds(), QList<quint64> {12});
    root.clearChildren();
}

void tst_MetaEffect::xmlFallbacks()
{
    QDomDocument document;
    // The cast accepts both a plain bool and the result object that later Qt returns, whose
    // conversion to bool is explicit.
    QVERIFY(bool(document.setContent(QStringLiteral(
        "<effect><type>Meta Effect</type><brightness>dim</brightness><loop>x</loop>"
        "<effect><name>no type</name></effect>"
        "<effect><type>Nonsense</type></effect>"
        "<effect><name>late type</name><type>Meta Effect</type></effect></effect>"))));
    const QDomElement element = document.documentElement();
    MetaEffect read(nullptr, 0, &element);
    // Values that cannot be read leave the defaults, 1.0 and true, in place.
    QCOMPARE(read.brightness(), 1.0);
    QCOMPARE(read.loop(), true);
    // A type not known here is kept, as a newer version's effect is.
    QCOMPARE(read.children().size(), 2);
    QStringList types;
    for (const Effect *child : read.children())
        types.append(child->type() + QLatin1Char('/') + child->name());
    types.sort();
    // The child without a type is dropped, a type placed after the name is still found, and a
    // child without a name takes its type as its name. Sorting keeps child order out of the check.
    QCOMPARE(types, (QStringList{"Meta Effect/late type", "Nonsense/Nonsense"}));
}

// Nothing here needs a GUI, so a core application is enough. The moc include has to stay, since
// the Q_OBJECT class is defined in a .cpp file.
QTEST_GUILESS_MAIN(tst_MetaEffect)
#include "tst_metaeffect.moc"
