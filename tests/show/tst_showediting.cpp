/*
 * Edits a show through its handlers for timeline and property changes, and checks what is left in
 * the effects, the rows and the undo history. An accepted edit adds one step to the history, while
 * a refused or meaningless one has to leave both the step count and the effect's times as they
 * were, so tests read the count before and after. Effects come from the session's make() and reach
 * a row through its drop() or, with no undo step, through place().
 */
#include "ShowEditingSession.h"

#include "show/EffectType.h"
#include "show/ShowConstants.h"
#include "show/ShowEditingConstants.h"
#include "show/effects/CustomRainbowEffect.h"
#include "show/effects/FlashEffect.h"

#include <QSignalSpy>
#include <QtTest>

namespace {

using ShowEditing::BeginPropertyKey;
using ShowEditing::EndPropertyKey;

// An effect put straight into the show and onto the row, as a show file
// puts it (no undo step).
Effect *place(ShowEditingSession &s, const QUuid &rowId, quint32 begin, quint32 end)
{
    // The group is taken from the row, which has to exist already, as the result of row() is used
    // without a check.
    Effect *effect = s.make(QStringLiteral("Fixed Color"), s.row(rowId)->getGroupId(), begin, end);
    // addLoadedEffect() leaves the rows alone, so the row gets the effect separately. Nothing here
    // looks for overlaps, which lets a test lay down windows that an edit would refuse.
    s.show.addLoadedEffect(effect);
    s.row(rowId)->getEffects()->append(effect);
    return effect;
}

} // namespace

class TestShowEditing : public QObject
{
    Q_OBJECT

private slots:
    void shortBlocksKeepASecond_data();
    void shortBlocksKeepASecond();
    void releasedWhereItWasIsNoEdit();
    void timelineMoveToNothingIsIgnored();
    void beginAndEndEdits_data();
    void beginAndEndEdits();
    void loadButtonIsNoEdit();
    void cloneKeepsEverythingThatDefinesTheEffect_data();
    void cloneKeepsEverythingThatDefinesTheEffect();
    void clonedPaletteIsItsOwn();
    void effectWithEidRecreatesItsRow();
    void removeEffectById();
    void selectionFromTheTimeline();
};

// An effect keeps at least 1000 ms. Which side gives way depends on what was dragged: with the end
// unchanged the begin moves back, otherwise the end moves on. The timeline's times are 64 bits
// wide, the effect's 32.
void TestShowEditing::shortBlocksKeepASecond_data()
{
    QTest::addColumn<uint>("begin");
    QTest::addColumn<uint>("end");
    QTest::addColumn<qulonglong>("newBegin");
    QTest::addColumn<qulonglong>("newEnd");
    QTest::addColumn<uint>("wantBegin");
    QTest::addColumn<uint>("wantEnd");
    // The start dragged (end unchanged) leaves 1000 ms before the end.
    QTest::newRow("start dragged") << 2000u << 5000u << 4600ull << 5000ull << 4000u << 5000u;
    // The begin asked for lies after the end, yet the unchanged end still decides: 5000 - 1000 =
    // 4000.
    QTest::newRow("start past the end") << 2000u << 5000u << 5200ull << 5000ull << 4000u << 5000u;
    // The end resized leaves 1000 ms after the begin.
    QTest::newRow("end resized") << 2000u << 5000u << 2000ull << 2400ull << 2000u << 3000u;
    // Both times differ from the old ones, so the new begin is kept and the end becomes 7000 +
    // 1000 = 8000.
    QTest::newRow("moved short") << 2000u << 5000u << 7000ull << 7400ull << 7000u << 8000u;
    // Near 0 the begin stops at 0 and the end makes room: no wrap.
    QTest::newRow("start dragged near 0") << 100u << 800u << 400ull << 800ull << 0u << 1000u;
    // 1000 - 1000 = 0 puts the begin back where it was.
    QTest::newRow("start of a second block") << 0u << 1000u << 400ull << 1000ull << 0u << 1000u;
    // Exactly 1000 ms is long enough, so both times are taken as given.
    QTest::newRow("long enough") << 2000u << 5000u << 2500ull << 3500ull << 2500u << 3500u;
    // 4294967000 + 1000 would pass 4294967295, the largest 32-bit value, so the end stops there
    // and the begin is set 1000 below it.
    QTest::newRow("top of the time line")
        << 2000u << 5000u << 4294967000ull << 4294967400ull << 4294966295u << 4294967295u;
}

void TestShowEditing::shortBlocksKeepASecond()
{
    QFETCH(uint, begin);
    QFETCH(uint, end);
    QFETCH(qulonglong, newBegin);
    QFETCH(qulonglong, newEnd);
    QFETCH(uint, wantBegin);
    QFETCH(uint, wantEnd);
    ShowEditingSession s;
    const QUuid rowId = s.show.handleAddRow(1);
    Effect *effect = s.drop(s.make(QStringLiteral("Fixed Color"), 1, begin, end), rowId);
    // The last argument is an index into timelineRows, where the only row is at 0.
    s.show.handleEffectChangedInTimeline(qulonglong(effect->eid()), newBegin, newEnd, 0);
    QCOMPARE(effect->beginU(), wantBegin);
    QCOMPARE(effect->endU(), wantEnd);
    QCOMPARE(effect->startFixedTime(), wantBegin);
    // The fixed end time is a length counted from the begin, not a position: for 4000 to 5000 it
    // is 1000.
    QCOMPARE(effect->endFixedTime(), wantEnd - wantBegin);
    QVERIFY(effect->endU() - effect->beginU() >= 1000u);
}

void TestShowEditing::releasedWhereItWasIsNoEdit()
{
    ShowEditingSession s;
    const QUuid first = s.show.handleAddRow(1);
    const QUuid second = s.show.handleAddRow(1);
    Effect *effect = s.drop(s.make(QStringLiteral("Fixed Color"), 1, 2000, 5000), first);
    const int steps = s.history()->count();
    // The timeline names a row by its place in timelineRows, so the place is looked up rather than
    // assumed from the order of adding.
    const qulonglong here = qulonglong(timelineRows.indexOf(s.row(first)));
    s.show.handleEffectChangedInTimeline(qulonglong(effect->eid()), 2000, 5000, here);
    QCOMPARE(s.history()->count(), steps);

    // The same times on another row of the same group are a move.
    const qulonglong there = qulonglong(timelineRows.indexOf(s.row(second)));
    s.show.handleEffectChangedInTimeline(qulonglong(effect->eid()), 2000, 5000, there);
    QCOMPARE(s.history()->count(), steps + 1);
    QCOMPARE(s.show.rowIdOfEffect(effect), second);
}

// Each call names something that is not there: a row index beyond the single row, an unknown eid
// or row id, or no effect at all. None of them may add an undo step.
void TestShowEditing::timelineMoveToNothingIsIgnored()
{
    ShowEditingSession s;
    const QUuid rowId = s.show.handleAddRow(1);
    Effect *effect = s.drop(s.make(QStringLiteral("Fixed Color"), 1, 2000, 5000), rowId);
    const int steps = s.history()->count();
    s.show.handleEffectChangedInTimeline(qulonglong(effect->eid()), 0, 9000, 1);
    s.show.handleEffectChangedInTimeline(99, 0, 9000, 0);
    s.show.removeEffect(99);
    s.show.handleRemoveRow(QUuid::createUuid());
    s.show.handleChangeRowPriority(QUuid::createUuid(), 4);
    s.show.handleChangeRowGroup(QUuid::createUuid(), 2);
    s.show.handleAddEffectFromTimeline(nullptr, rowId);
    QCOMPARE(s.history()->count(), steps);
    // The first call asked for an end of 9000, so 5000 shows that it was not carried out in part
    // either.
    QCOMPARE(effect->endU(), 5000u);
}

// A new begin or end is accepted if the resulting window is not empty and overlaps nothing else on
// its row. Only the result counts, so an effect that already overlaps its neighbour can be
// shortened until it is clear.
void TestShowEditing::beginAndEndEdits_data()
{
    QTest::addColumn<uint>("otherBegin");
    QTest::addColumn<uint>("otherEnd");
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("value");
    QTest::addColumn<bool>("accepted");
    // The edited effect lies at [0, 5000).
    QTest::newRow("end touching") << 3000u << 6000u << EndPropertyKey << 3000 << true;
    // [0, 3500) still shares 500 ms with [3000, 6000).
    QTest::newRow("end overlapping") << 3000u << 6000u << EndPropertyKey << 3500 << false;
    QTest::newRow("end touching the next") << 6000u << 9000u << EndPropertyKey << 6000 << true;
    QTest::newRow("end into the next") << 6000u << 9000u << EndPropertyKey << 6001 << false;
    // [0, 0) would be empty, so it is refused although it overlaps nothing.
    QTest::newRow("end at the begin") << 6000u << 9000u << EndPropertyKey << 0 << false;
    QTest::newRow("begin") << 6000u << 9000u << BeginPropertyKey << 2000 << true;
    QTest::newRow("begin at the end") << 6000u << 9000u << BeginPropertyKey << 5000 << false;
    // [500, 5000) would enclose [1000, 2000). Neither of its edges lies inside the other window,
    // so a check of the edges alone would miss this.
    QTest::newRow("begin around the other") << 1000u << 2000u << BeginPropertyKey << 500 << false;
}

void TestShowEditing::beginAndEndEdits()
{
    QFETCH(uint, otherBegin);
    QFETCH(uint, otherEnd);
    QFETCH(int, key);
    QFETCH(int, value);
    QFETCH(bool, accepted);
    ShowEditingSession s;
    const QUuid rowId = s.show.handleAddRow(1);
    Effect *effect = place(s, rowId, 0, 5000);
    place(s, rowId, otherBegin, otherEnd);
    // An effect of another row never stands in the way.
    const QUuid elsewhere = s.show.handleAddRow(1);
    // It covers all the times in the table and ends last, so it also holds the end of the show at
    // 20000 whatever the edit does.
    place(s, elsewhere, 0, 20000);
    const int steps = s.history()->count();

    const QString name = key == BeginPropertyKey ? QStringLiteral("m_begin") : QStringLiteral("m_end");
    s.show.handleEffectPropertyChanged(effect, value, key, name);
    QCOMPARE(s.history()->count(), steps + (accepted ? 1 : 0));
    // Only the edited side may change, and only when the edit is accepted: the row "begin" expects
    // 2000 and 5000, a refused one 0 and 5000.
    const uint begin = accepted && key == BeginPropertyKey ? uint(value) : 0u;
    const uint end = accepted && key == EndPropertyKey ? uint(value) : 5000u;
    QCOMPARE(effect->beginU(), begin);
    QCOMPARE(effect->endU(), end);
    QCOMPARE(s.show.rowIdOfEffect(effect), rowId);
    // The show ends with its last effect.
    QCOMPARE(s.show.getEndTime(), 20000u);
}

// The load button arrives as a property change but is an action: the show sends the effect's eid
// for selection instead of adding an undo step.
void TestShowEditing::loadButtonIsNoEdit()
{
    ShowEditingSession s;
    const QUuid rowId = s.show.handleAddRow(1);
    Effect *effect = s.drop(s.make(QStringLiteral("Image Scroll"), 1, 0, 5000), rowId);
    const int steps = s.history()->count();
    QSignalSpy selected(&s.show, &Show::signalSelectEffectFromShow);
    s.show.handleEffectPropertyChanged(effect, true, ShowEditing::LoadButtonPropertyKey, QStringLiteral("m_loadButton"));
    QCOMPARE(s.history()->count(), steps);
    QCOMPARE(selected.size(), 1);
    QCOMPARE(selected.at(0).at(0).toULongLong(), qulonglong(effect->eid()));

    // Effects of no show, and unknown properties, are not edited.
    Effect *stranger = s.make(QStringLiteral("Fixed Color"), 1, 0, 1000);
    s.show.handleEffectPropertyChanged(stranger, QVariant::fromValue(VTColor(Qt::blue)), 10,
                                       QStringLiteral("m_color"));
    s.show.handleEffectPropertyChanged(effect, 1, 10, QStringLiteral("m_nothing"));
    QCOMPARE(s.history()->count(), steps);
    // It was not added to the show, so the test has to delete it.
    delete stranger;
}

void TestShowEditing::cloneKeepsEverythingThatDefinesTheEffect_data()
{
    QTest::addColumn<QString>("type");
    QStringList types = getEffectTypeNames();
    // Sorted so that the table has the same order whatever order the names come in.
    types.sort();
    for (const QString &type : std::as_const(types)) {
        // The retired type opens as Fixed Color.
        if (type != EffectTypeNames::WhiteFixedColor)
            QTest::newRow(qPrintable(type)) << type;
    }
}

// Compares the clone with its source as element text, so each property that goes into the text is
// checked without being named here.
void TestShowEditing::cloneKeepsEverythingThatDefinesTheEffect()
{
    QFETCH(QString, type);
    ShowEditingSession s;
    const QUuid rowId = s.show.handleAddRow(2);
    // The anchor goes into the show first, because the links below refer to it by eid.
    Effect *anchor = s.drop(s.make(QStringLiteral("Fixed Color"), 2, 0, 3000), rowId);
    Effect *effect = s.make(type, 2, 3000, 7000);
    effect->setName(QStringLiteral("Named"));
    effect->setPriority(-3);
    effect->setTransparency(0.4);
    effect->setFadeIn(120);
    effect->setFadeOut(340);
    effect->setStartType(Effect::StartLinked);
    effect->setStartLinkEid(anchor->eid());
    effect->setStartLinkStart(false);
    effect->setStartLinkOffset(12.5);
    effect->setEndType(Effect::EndLinked);
    effect->setEndLinkEid(anchor->eid());
    effect->setEndLinkOffset(4000);
    effect->setEndCycleCount(3);
    s.drop(effect, rowId);

    // The clone is put under no root, so the caller owns it.
    std::unique_ptr<Effect> copy(s.show.cloneEffect(effect));
    QVERIFY(copy);
    QCOMPARE(copy->eid(), -1);
    QCOMPARE(copy->name(), QStringLiteral("Named"));
    QCOMPARE(copy->priority(), -3);
    QCOMPARE(copy->startLinkEid(), anchor->eid());
    // A clone starts with -1, meaning no eid yet; it borrows the source's here so that the two
    // texts can be equal.
    copy->setEid(effect->eid());
    QCOMPARE(effectElementText(copy.get()), effectElementText(effect));
    QVERIFY(!s.show.rootEffect()->children().contains(copy.get()));
}

// Palette entries are held by pointer, so a shallow clone would share them with its source and be
// left with dangling ones once the source is deleted.
void TestShowEditing::clonedPaletteIsItsOwn()
{
    ShowEditingSession s;
    auto *rainbow = static_cast<CustomRainbowEffect *>(
        s.make(QStringLiteral("Custom Rainbow"), 1, 0, 5000));
    for (Qt::GlobalColor c : {Qt::red, Qt::white, Qt::blue}) {
        colorEntry e;
        e.color = VTColor(c);
        // The entry is local to this pass of the loop, so the effect has to keep a copy of it.
        rainbow->addColorEntry(e);
    }
    rainbow->setReverseDir(true);
    std::unique_ptr<CustomRainbowEffect> copy(
        qobject_cast<CustomRainbowEffect *>(s.show.cloneEffect(rainbow)));
    // Catches a missing clone and, through the qobject_cast, one of another class.
    QVERIFY(copy);
    QVERIFY(copy->reverseDir());
    QCOMPARE(copy->palette().size(), 3);
    for (int i = 0; i < 3; ++i) {
        QVERIFY(copy->palette()[i] != rainbow->palette()[i]);
        QCOMPARE(copy->palette()[i]->color, rainbow->palette()[i]->color);
    }
    // Entries go in at the front: adding red, white and blue gives blue, white, red.
    QCOMPARE(copy->palette()[0]->color, VTColor(Qt::blue));
    // The source goes first: the copy's entries are its own.
    delete rainbow;
    QCOMPARE(copy->palette()[2]->color, VTColor(Qt::red));

    // An animation copy never preloads its frames.
    auto *animation = static_cast<FlashEffect *>(s.make(QStringLiteral("Animation"), 1, 0, 5000));
    animation->setPreload(true);
    std::unique_ptr<Effect> frames(s.show.cloneEffect(animation));
    QVERIFY(!static_cast<FlashEffect *>(frames.get())->preload());
    delete animation;
    QVERIFY(!s.show.cloneEffect(nullptr));
}

void TestShowEditing::effectWithEidRecreatesItsRow()
{
    ShowEditingSession s;
    QSignalSpy created(&s.show, &Show::createNewRow);
    QSignalSpy added(&s.show, &Show::signalAddEffectToTimeline);
    Effect *effect = s.make(QStringLiteral("Fixed Color"), 999, 0, 4000);
    effect->setEid(7);
    effect->setPriority(2);
    const QUuid rowId = QUuid::createUuid();
    // No row has this id yet, so one is made with it, taking its group and priority from the
    // effect. The eid 7 set beforehand is kept.
    s.show.addEffectToRow(effect, rowId);
    RowData *row = s.row(rowId);
    QVERIFY(row);
    QCOMPARE(row->getName(), QStringLiteral("Dummy group "));
    QCOMPARE(row->getGroupId(), 999u);
    QCOMPARE(row->getPriority(), 2);
    QCOMPARE(row->effects(), QList<Effect *>({effect}));
    QCOMPARE(created.size(), 1);
    QCOMPARE(added.at(0).at(1).value<RowData *>(), row);
    QCOMPARE(s.effect(7), effect);

    // A new effect gets its eid from the show and reaches the timeline
    // without a row.
    Effect *fresh = s.make(QStringLiteral("Fixed Color"), 1, 0, 4000);
    s.show.addEffectToRow(fresh, QUuid());
    // One above the 7 that came in with the first effect, so the two cannot collide.
    QCOMPARE(fresh->eid(), 8);
    QCOMPARE(added.at(1).at(1).value<RowData *>(), nullptr);
    QCOMPARE(created.size(), 1);
}

// A removal has to reach the root, the row, the timeline and the end of the show, here from 9000
// back to 4000. It also clears the selection by sending a null effect.
void TestShowEditing::removeEffectById()
{
    ShowEditingSession s;
    const QUuid rowId = s.show.handleAddRow(1);
    Effect *first = place(s, rowId, 0, 4000);
    Effect *second = place(s, rowId, 4000, 9000);
    QCOMPARE(s.show.getEndTime(), 9000u);
    QSignalSpy removed(&s.show, &Show::signalRemoveEffectFromTimeline);
    QSignalSpy selected(&s.show, &Show::signalSelectEffect);
    s.show.removeEffectById(second->eid());
    QCOMPARE(s.show.rootEffect()->children(), QList<Effect *>({first}));
    QCOMPARE(s.row(rowId)->effects(), QList<Effect *>({first}));
    QCOMPARE(s.show.getEndTime(), 4000u);
    QCOMPARE(removed.size(), 1);
    QCOMPARE(selected.size(), 1);
    QCOMPARE(selected.at(0).at(0).value<Effect *>(), nullptr);
    // An unknown eid is ignored and sends no signal.
    s.show.removeEffectById(42);
    QCOMPARE(removed.size(), 1);
}

// An eid that matches no effect still sends the signal, with null, so an earlier selection does
// not linger.
void TestShowEditing::selectionFromTheTimeline()
{
    ShowEditingSession s;
    const QUuid rowId = s.show.handleAddRow(1);
    Effect *effect = place(s, rowId, 0, 4000);
    QSignalSpy selected(&s.show, &Show::signalSelectEffect);
    s.show.handleEffectItemSelected(qulonglong(effect->eid()));
    s.show.handleEffectItemSelected(77);
    QCOMPARE(selected.at(0).at(0).value<Effect *>(), effect);
    QCOMPARE(selected.at(1).at(0).value<Effect *>(), nullptr);
}

QTEST_MAIN(TestShowEditing)
#include "tst_showediting.moc"
