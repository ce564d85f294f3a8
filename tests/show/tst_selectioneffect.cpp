/*
 * Checks which fixtures a selection effect paints in its foreground colour, which signals it
 * raises and which bytes leave the model. The tests load a row of six fixtures in nested groups,
 * change the selection, then paint a frame and read the colours back from the fixtures. A change
 * shows in the colours when the next frame is painted, so the order is change, frame, check. Two
 * tests drive the effect through an engine with a hand-fired clock and compare the bytes sent, and
 * the last one takes the effect through XML and back.
 */
#include <QtTest>

#include "ManualEngineClock.h"
#include "ShowTestMap.h"

#include "model/DataSupply.h"
#include "model/ModelConstants.h"
#include "show/EffectEngine.h"
#include "show/EffectFactory.h"
#include "show/EffectType.h"
#include "show/effects/SelectionEffect.h"

#include <QSignalSpy>

#include <memory>

using namespace ShowTestMap;

namespace {

// Milliseconds since the epoch at which playing starts; the times passed to the frames are offsets
// from it.
constexpr qint64 Start = 1700000000000;
constexpr int LightCount = 6;
// Three plain groups of two fixtures each, gathered into a nested group.
constexpr quint64 Segments = 2000;
// The first of the three plain groups, holding fixtures 1 and 2. Highlighted alone it is a single
// segment.
constexpr quint64 SingleSegment = 2001;

const QColor Red(Qt::red);
const QColor Black(Qt::black);

// Returns void because QVERIFY leaves the function with a plain return. A failure here ends only
// this helper, not the test that called it.
void addGroup(MapModel &model, int type, quint64 uid, const QList<quint64> &children)
{
    auto *group = new Group(type, uid, QStringLiteral("Group %1").arg(uid));
    group->setChildren(children);
    QVERIFY(model.loadGroup(group));
}

void loadSegments(MapModel &model)
{
    // The fixtures get the uids 1 to 6, which the groups below name as children. Colours are read
    // by index instead, so light(model, 1) is the fixture with uid 2.
    QVERIFY(load(model, grid(LightCount, 1, 12)));
    addGroup(model, Group::Plain, 2001, {1, 2});
    addGroup(model, Group::Plain, 2002, {3, 4});
    addGroup(model, Group::Plain, 2003, {5, 6});
    addGroup(model, Group::Nested, Segments, {2001, 2002, 2003});
}

// The fixtures painted red in the effect's next frame.
QList<int> redLights(const MapModel &model, SelectionEffect &effect, qint64 ms)
{
    // This paints a new frame, so a call is not a mere query: while a group is highlighted, each
    // call moves on to the next segment.
    frame(model, effect, Start, ms);
    QList<int> red;
    for (int i = 0; i < LightCount; ++i) {
        // A fixture that is neither red nor black adds -1, which is no uid, so a wrong colour
        // fails the comparison instead of passing as unselected.
        if (rgbOf(light(model, i)) == Red)
            red << int(FirstLight) + i;
        else if (rgbOf(light(model, i)) != Black)
            red << -1;
    }
    return red;
}

// Without a group the effect covers the whole map, but it knows the fixtures only once its targets
// are resolved. Callers declare the model first, so that it outlives the effect holding its
// pointer.
std::unique_ptr<SelectionEffect> selection(MapModel &model)
{
    auto effect = std::make_unique<SelectionEffect>(&model, EffectDefaults::NoGroup);
    effect->resolveTargets();
    return effect;
}

} // namespace

// Each test builds its own model and effect, so no selection carries over from one test to the
// next and they can run in any order.
class tst_SelectionEffect : public QObject
{
    Q_OBJECT
private slots:
    void nothingSelectedIsBlack();
    void selectAndDeselect();
    void unknownLightChangesNothing();
    void highlightSteps_data();
    void highlightSteps();
    void highlightEndsWithSelection();
    void groupAndSupplySelection();
    void clearAndSelectAll();
    void colourWritersClearSelection();
    void newAndDeletedLights();
    void portBytesOnNextFrame();
    void unchangedFramesAreSentAgain_data();
    void unchangedFramesAreSentAgain();
    void xml();
};

void tst_SelectionEffect::nothingSelectedIsBlack()
{
    MapModel model;
    loadSegments(model);
    auto effect = selection(model);
    QCOMPARE(effect->knownCount(), LightCount);
    // Set to values that would show if the effect let them weaken its picture: the fixtures must
    // still come out fully opaque.
    effect->setTransparency(0.5);
    effect->setPriority(3);
    for (qint64 ms : {0, 25, 50}) {
        QCOMPARE(redLights(model, *effect, ms), QList<int>());
        // The effect's transparency is not applied.
        for (int i = 0; i < LightCount; ++i)
            QCOMPARE(alphaOf(light(model, i)), 1.0);
    }
    QCOMPARE(effect->typeId(), int(EffectType::Selection));
    QCOMPARE(effect->cycleTimeMs(), 1000u);
}

void tst_SelectionEffect::selectAndDeselect()
{
    MapModel model;
    loadSegments(model);
    auto effect = selection(model);
    QSignalSpy changed(effect.get(), &SelectionEffect::lightSelectionChanged);
    effect->setLightSelected(3, true);
    QCOMPARE(redLights(model, *effect, 0), QList<int>{3});
    effect->setLightSelected(3, false);
    QCOMPARE(redLights(model, *effect, 25), QList<int>());
    QCOMPARE(changed.size(), 2);
    QCOMPARE(changed.at(0), (QList<QVariant>{qulonglong(3), true}));
    QCOMPARE(changed.at(1), (QList<QVariant>{qulonglong(3), false}));
}

void tst_SelectionEffect::unknownLightChangesNothing()
{
    MapModel model;
    loadSegments(model);
    auto effect = selection(model);
    QSignalSpy changed(effect.get(), &SelectionEffect::lightSelectionChanged);
    // The map holds no fixture 99. The call must neither raise a signal nor make the uid known.
    effect->setLightSelected(99, true);
    QCOMPARE(changed.size(), 0);
    QVERIFY(!effect->isKnown(99));
    QCOMPARE(redLights(model, *effect, 0), QList<int>());
}

void tst_SelectionEffect::highlightSteps_data()
{
    QTest::addColumn<quint64>("group");
    QTest::addColumn<QList<QList<int>>>("frames");
    // Three segments: the first frame shows the second, then on, wrapping.
    QTest::newRow("three segments") << Segments
                                    << QList<QList<int>>{{3, 4}, {5, 6}, {1, 2}, {3, 4}, {5, 6}};
    // One segment: shown every frame.
    QTest::newRow("one segment") << SingleSegment << QList<QList<int>>{{1, 2}, {1, 2}};
}

void tst_SelectionEffect::highlightSteps()
{
    QFETCH(quint64, group);
    QFETCH(QList<QList<int>>, frames);
    MapModel model;
    loadSegments(model);
    auto effect = selection(model);
    // Fixture 6 is selected before the highlight starts and is missing from the first expected
    // frame, {3, 4}: highlighting replaces an earlier selection.
    effect->setLightSelected(6, true);
    effect->highlightGroup(group);
    QVERIFY(effect->isHighlighting());
    QSignalSpy changed(effect.get(), &SelectionEffect::lightSelectionChanged);
    // The step is the index of the segment shown: 1 is group 2002 with {3, 4}, 2 is group 2003
    // with {5, 6}, and 0 is group 2001 with {1, 2}.
    const QList<int> steps = {1, 2, 0, 1, 2};
    for (int f = 0; f < frames.size(); ++f) {
        changed.clear();
        QCOMPARE(redLights(model, *effect, 25 * f), frames[f]);
        if (group == Segments)
            QCOMPARE(effect->highlightStep(), steps[f]);
        // Every frame first deselects every fixture, each with a signal.
        QCOMPARE(changed.size(), LightCount);
        for (const QList<QVariant> &args : changed)
            QCOMPARE(args.at(1).toBool(), false);
    }
}

void tst_SelectionEffect::highlightEndsWithSelection()
{
    MapModel model;
    loadSegments(model);
    auto effect = selection(model);
    effect->highlightGroup(Segments);
    QCOMPARE(redLights(model, *effect, 0), (QList<int>{3, 4}));
    // Selecting a single fixture stops the stepping but adds to what is shown, so the next frame
    // has 1 beside 3 and 4.
    effect->setLightSelected(1, true);
    QVERIFY(!effect->isHighlighting());
    // The highlighted segment stays selected until changed.
    QCOMPARE(redLights(model, *effect, 25), (QList<int>{1, 3, 4}));
    // A group that does not exist only forgets the group.
    effect->highlightGroup(12345);
    QVERIFY(!effect->isHighlighting());
    QCOMPARE(redLights(model, *effect, 50), (QList<int>{1, 3, 4}));
}

void tst_SelectionEffect::groupAndSupplySelection()
{
    MapModel model;
    loadSegments(model);
    auto effect = selection(model);
    QSignalSpy changed(effect.get(), &SelectionEffect::lightSelectionChanged);
    effect->setGroupSelected(Segments, true);
    // The nested group reaches down to the fixtures of its three child groups, one signal for
    // each.
    QCOMPARE(changed.size(), LightCount);
    effect->setGroupSelected(2002, false);
    QCOMPARE(redLights(model, *effect, 0), (QList<int>{1, 2, 5, 6}));
    // An unknown group adds no signal: 6 for the nested group and 2 for group 2002 make 8.
    effect->setGroupSelected(99999, false);
    QCOMPARE(changed.size(), LightCount + 2);
    // Signals are raised for fixtures already in the wanted state too. Fixtures 3 and 4 are
    // deselected by now, yet this call tells all six, and the next call six more: 8 + 6 + 6 = 20.
    effect->setDataSupplySelected(SupplyUid, false);
    QCOMPARE(redLights(model, *effect, 25), QList<int>());
    effect->setDataSupplySelected(SupplyUid, true);
    QCOMPARE(redLights(model, *effect, 50), (QList<int>{1, 2, 3, 4, 5, 6}));
    QCOMPARE(changed.size(), 3 * LightCount + 2);
}

void tst_SelectionEffect::clearAndSelectAll()
{
    MapModel model;
    loadSegments(model);
    auto effect = selection(model);
    QSignalSpy changed(effect.get(), &SelectionEffect::lightSelectionChanged);
    effect->selectAll();
    QCOMPARE(redLights(model, *effect, 0).size(), LightCount);
    effect->clearSelection();
    QCOMPARE(redLights(model, *effect, 25), QList<int>());
    QCOMPARE(changed.size(), 2 * LightCount);
    // Nothing selected: nothing to deselect, nothing told.
    effect->clearSelection();
    QCOMPARE(changed.size(), 2 * LightCount);
    effect->setLightSelected(2, true);
    effect->clearSelection();
    // One signal for selecting fixture 2, then six for clearing, because clearing tells every
    // known fixture as soon as at least one is selected: 12 + 1 + 6 = 19.
    QCOMPARE(changed.size(), 3 * LightCount + 1);
}

void tst_SelectionEffect::colourWritersClearSelection()
{
    MapModel model;
    loadSegments(model);
    auto effect = selection(model);
    effect->setLightSelected(2, true);
    // setProperty returns true only for a declared property that took the value, so this also
    // checks the property's name and type. The selection is cleared by the property's writer.
    QVERIFY(effect->setProperty("m_fgColor", QVariant::fromValue(VTColor(Qt::blue))));
    QVERIFY(!effect->isSelected(2));
    effect->setLightSelected(2, true);
    QVERIFY(effect->setProperty("m_bgColor", QVariant::fromValue(VTColor(Qt::white))));
    QVERIFY(!effect->isSelected(2));
    // Selected again after both writes, since each of them cleared the selection. Fixture 2, at
    // index 1, then shows the new foreground and its neighbour the new background.
    effect->setLightSelected(2, true);
    frame(model, *effect, Start, 0);
    QCOMPARE(rgbOf(light(model, 1)), QColor(Qt::blue));
    QCOMPARE(rgbOf(light(model, 0)), QColor(Qt::white));
    // A fixture renamed on the map clears the selection too.
    effect->handleUpdatedLight(2);
    QVERIFY(!effect->isSelected(2));
}

void tst_SelectionEffect::newAndDeletedLights()
{
    MapModel model;
    loadSegments(model);
    auto effect = selection(model);
    // A fixture added to the map after the resolution can be selected.
    QDomDocument document;
    // The uid in the map's XML is hexadecimal: 77 here is 0x77 below.
    document.setContent(QStringLiteral("<l><s>77</s><x>0</x><y>50</y></l>"));
    auto *added = new Light(document.documentElement());
    // The fixture must be in the model before the signal is raised, because the effect takes a uid
    // only if the model holds it.
    QVERIFY(model.loadLight(added));
    emit model.newLight(0x77);
    QVERIFY(effect->isKnown(0x77));
    effect->setLightSelected(0x77, true);
    frame(model, *effect, Start, 0);
    QCOMPARE(rgbOf(added), Red);
    // A uid the model does not hold is not taken.
    emit model.newLight(0x78);
    QVERIFY(!effect->isKnown(0x78));
    // Deleted fixtures leave the selection.
    model.clearMap();
    QCOMPARE(effect->knownCount(), 0);
    // A frame with no fixtures left must still run, and being told of the cleared map once more
    // must change nothing.
    frame(model, *effect, Start, 25);
    effect->handleClearedMap();
    QCOMPARE(effect->knownCount(), 0);
}

void tst_SelectionEffect::portBytesOnNextFrame()
{
    MapModel model;
    loadSegments(model);
    auto clockOwner = std::make_unique<ManualEngineClock>(QDateTime::fromMSecsSinceEpoch(Start, Qt::UTC));
    // The engine takes over the clock, so this pointer is kept to fire it by hand and is valid
    // only as long as the engine lives.
    ManualEngineClock *clock = clockOwner.get();
    auto effect = selection(model);
    // Declared after the effect and therefore destroyed before it; the effect stays owned by the
    // test.
    EffectEngine engine(&model, nullptr, 25, std::move(clockOwner));
    engine.addEffect(effect.get());
    effect->setActive(true);
    QSignalSpy frames(&model, &MapModel::signalSendPortOut);
    clock->fire();
    QCOMPARE(frames.size(), 1);
    // Argument 5 of the signal is the port's data, three bytes per fixture, so six fixtures fill
    // the first 18 bytes.
    QByteArray data = frames.last().at(5).toByteArray();
    QVERIFY(data.size() >= 3 * LightCount);
    QCOMPARE(data.left(3 * LightCount), QByteArray(3 * LightCount, '\0'));

    effect->setLightSelected(2, true);
    clock->fire();
    QCOMPARE(frames.size(), 2);
    data = frames.last().at(5).toByteArray();
    QCOMPARE(data.mid(0, 3), QByteArray::fromHex("000000"));
    // Fixture 2 is second in the row, so its bytes start at offset 3: full red, no green, no blue.
    // The fixtures on both sides stay black.
    QCOMPARE(data.mid(3, 3), QByteArray::fromHex("FF0000"));
    QCOMPARE(data.mid(6, 3), QByteArray::fromHex("000000"));
}

// What may happen between two frames of the map view's engine.
enum Between { Nothing, Select, Deselect, Highlight, MoveAddress, LightsOff, ResetFrame };

// Each step happens before one firing of the clock, and one firing comes before the first step, so
// a row of six steps fires it seven times.
void tst_SelectionEffect::unchangedFramesAreSentAgain_data()
{
    QTest::addColumn<QList<int>>("steps");
    // The round brackets matter: they make six entries of Nothing, where braces would make a list
    // of the two values 6 and Nothing.
    QTest::newRow("idle") << QList<int>(6, Nothing);
    QTest::newRow("a selection, then idle") << QList<int> {Nothing, Select, Nothing, Nothing, Deselect, Nothing};
    QTest::newRow("group highlighted") << QList<int> {Nothing, Highlight, Nothing, Nothing, Nothing};
    QTest::newRow("a fixture moved to another address") << QList<int> {Select, Nothing, MoveAddress, Nothing, Nothing};
    QTest::newRow("all off between frames") << QList<int> {Select, Nothing, LightsOff, Nothing};
    QTest::newRow("another engine's frame between") << QList<int> {Select, Nothing, ResetFrame, Nothing, Nothing};
}

// An effect that sends the last frame again while nothing it paints from
// changed sends, frame for frame, the bytes of one that paints every frame;
// and a frame sent again writes no fixture: a colour left on a fixture
// between frames is neither sent nor cleared until the next painted frame.
void tst_SelectionEffect::unchangedFramesAreSentAgain()
{
    QFETCH(QList<int>, steps);
    // Plays the steps on a fresh model with a clock starting at the same moment, so two runs can
    // differ only through the repeats setting. Returns the data sent and counts the frames that
    // left the marked fixture alone.
    const auto play = [&steps](bool repeats, int *untouchedFrames) {
        MapModel model;
        loadSegments(model);
        auto clockOwner = std::make_unique<ManualEngineClock>(QDateTime::fromMSecsSinceEpoch(Start, Qt::UTC));
        ManualEngineClock *clock = clockOwner.get();
        auto effect = selection(model);
        effect->setRepeatsUnchangedFrames(repeats);
        EffectEngine engine(&model, nullptr, 25, std::move(clockOwner));
        engine.addEffect(effect.get());
        effect->setActive(true);
        QList<QByteArray> sent;
        QObject::connect(&model, &MapModel::signalSendPortOut, &model,
                         [&sent](QString, uint universe, uchar, ushort, ushort, QByteArray data) {
                             // Fill frames go to universe 0.
                             if (universe != 0)
                                 sent << data;
                         });
        // Gives the first step an earlier frame to follow, so that a row starting with Nothing
        // already has one to send again.
        clock->fire();
        for (const int step : steps) {
            switch (step) {
            case Select:
                effect->setLightSelected(FirstLight + 1, true);
                break;
            case Deselect:
                effect->setLightSelected(FirstLight + 1, false);
                break;
            case Highlight:
                effect->highlightGroup(Segments);
                break;
            case MoveAddress:
                // This is the fixture that Select picks, so its red has to appear at another place
                // in the data. Sending the old bytes again would show.
                light(model, 1)->setProperty(PropertyNames::DmxAddress, QStringLiteral("40"));
                break;
            case LightsOff:
                model.lightsOff();
                break;
            case ResetFrame:
                model.setSimulationOnly(true);
                model.updateLights();
                model.setSimulationOnly(false);
                break;
            default:
                break;
            }
            // A colour below the effect's, which a painted frame covers.
            light(model, 4)->setColor(VTColor(Qt::green), -1000);
            clock->fire();
            // A painted frame leaves this fixture red or black. Green means the frame wrote no
            // fixture and was sent again.
            if (rgbOf(light(model, 4)) == QColor(Qt::green))
                ++*untouchedFrames;
        }
        return sent;
    };
    int painting = 0;
    const QList<QByteArray> everyFrame = play(false, &painting);
    // With repeating off, every frame must have painted over the green, which also proves that the
    // marker works.
    QCOMPARE(painting, 0);
    int repeated = 0;
    const QList<QByteArray> again = play(true, &repeated);
    QCOMPARE(again, everyFrame);
    // Only frames after one in which nothing changed are sent again.
    QVERIFY(repeated > 0);
    // An upper bound, not an exact count. In the highlight row four steps are Nothing, but the
    // three after the highlight show a new segment each and must be painted, so only the first can
    // be sent again.
    QVERIFY(repeated <= steps.count(Nothing));
}

void tst_SelectionEffect::xml()
{
    MapModel model;
    loadSegments(model);
    auto effect = selection(model);
    effect->setFgColor(VTColor(Qt::green));
    QDomDocument document;
    const QDomElement element = effect->toXml(document);
    QCOMPARE(element.firstChildElement("fgcolor").text(), VTColor(Qt::green).name());
    QCOMPARE(element.firstChildElement("bgcolor").text(), VTColor(Qt::black).name());
    // The place of the colours in the element is fixed as well: the foreground directly after
    // endcyclecount, the background last.
    QCOMPARE(element.firstChildElement("endcyclecount").nextSiblingElement().tagName(), QString("fgcolor"));
    QCOMPARE(element.lastChildElement().tagName(), QString("bgcolor"));
    std::unique_ptr<Effect> copy(createEffectFromXml(&element, &model));
    auto *read = qobject_cast<SelectionEffect *>(copy.get());
    QVERIFY(read);
    QCOMPARE(read->fgColor(), VTColor(Qt::green));
    // Nobody called resolveTargets on the copy: reading with a model already makes the fixtures
    // known.
    QCOMPARE(read->knownCount(), LightCount);

    // Must stand before the colours are read. Each expected warning has to arrive, or the test
    // fails.
    QTest::ignoreMessage(QtWarningMsg, "VTColor::setNamedColor: Unknown color name 'x'");
    QTest::ignoreMessage(QtWarningMsg, "VTColor::setNamedColor: Unknown color name 'y'");
    QDomDocument bad;
    bad.setContent(QStringLiteral("<effect><type>Selection</type><fgcolor>x</fgcolor><bgcolor>y</bgcolor></effect>"));
    const QDomElement badElement = bad.documentElement();
    // Reading works without a model too. Colour names that cannot be read leave the defaults, red
    // on black.
    std::unique_ptr<Effect> fallback(createEffectFromXml(&badElement, nullptr));
    auto *defaults = qobject_cast<SelectionEffect *>(fallback.get());
    QVERIFY(defaults);
    QCOMPARE(defaults->fgColor(), VTColor(Qt::red));
    QCOMPARE(defaults->bgColor(), VTColor(Qt::black));
}

// Runs without a GUI application; the colours are checked as values and no window is opened.
QTEST_GUILESS_MAIN(tst_SelectionEffect)
#include "tst_selectioneffect.moc"
