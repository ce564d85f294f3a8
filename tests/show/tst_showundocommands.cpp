/*
 * Tests editing a show through undo and redo: rows, effects, row groups, row priorities, moves and
 * properties. Edits enter through the slots that the timeline and the properties panel use, and
 * the results are read from the effects, the rows, the signals sent and the saved show. The
 * hand-written cases check one kind of edit at a time. The last test drives RandomEditor, which
 * mirrors the undo history in its own lists, then replays the edits left standing on a second
 * session without undo and compares the two saved shows after canonical has put both into one
 * order.
 */
#include "ShowEditingSession.h"

#include "show/effects/CustomRainbowEffect.h"

#include <QDomDocument>
#include <QSignalSpy>
#include <QtTest>

#include <algorithm>
#include <random>

namespace {

// Made the active undo page in nothingHappensWithoutAShowHistory, where commands must find no
// active history and be discarded.
constexpr int NetworkPage = 3;
// A key of the properties panel that the show sets as a plain value.
constexpr int PlainPropertyKey = 10;

// Keeps the order of the list given, so comparing two results also compares the order of the
// effects, not just which ones are there.
QList<int> eidsOf(const QList<Effect *> &effects)
{
    QList<int> eids;
    for (const Effect *effect : effects)
        eids.append(effect->eid());
    return eids;
}

// Takes the colours by value in palette order, so the result stays usable after the effect's
// entries have been replaced or freed.
QList<QColor> colorsOf(const CustomRainbowEffect *effect)
{
    QList<QColor> colors;
    for (const colorEntry *entry : effect->palette())
        colors.append(entry->color.toQColor());
    return colors;
}

colorEntry entry(Qt::GlobalColor color, double duration = 1.0)
{
    colorEntry e;
    e.color = VTColor(color);
    e.duration = duration;
    return e;
}

// A saved show with its effects in eid order, its rows in id order and each
// row's effect ids in order: what undo cannot keep is where an effect that
// came back stands among effects of equal priority and where a row that
// came back stands before the next sort.
QString canonical(const QByteArray &saved)
{
    // Input that does not parse gives a fixed text, so a good show compared with it differs and
    // the test fails.
    QDomDocument document;
    if (!document.setContent(saved))
        return QStringLiteral("not a document");
    QDomElement root = document.documentElement();
    // Sorts the direct children of the given name and leaves deeper levels alone. They are
    // collected first because moving elements while stepping through siblings would break the
    // walk.
    auto sortChildren = [](QDomElement parent, const QString &name, auto key) {
        QList<QDomElement> children;
        for (QDomElement c = parent.firstChildElement(name); !c.isNull();
             c = c.nextSiblingElement(name))
            children.append(c);
        std::stable_sort(children.begin(), children.end(),
                         [&](const QDomElement &a, const QDomElement &b) { return key(a) < key(b); });
        // Taking each child out and appending it in sorted order leaves the group sorted at the
        // end of the parent: effects 3, 1, 2 become 1, 2, 3 behind the other children. Both shows
        // of a comparison pass through here, so that shift cancels out.
        for (QDomElement &c : children)
            parent.appendChild(parent.removeChild(c).toElement());
    };
    // Compared as numbers, since as text eid 10 would come before eid 9. Row ids below are
    // compared as text, where any fixed order will do.
    sortChildren(root, QStringLiteral("effect"), [](const QDomElement &e) {
        return e.firstChildElement(QStringLiteral("eid")).text().toUInt();
    });
    QDomElement rows = root.firstChildElement(QStringLiteral("rows"));
    sortChildren(rows, QStringLiteral("row"), [](const QDomElement &e) {
        return e.firstChildElement(QStringLiteral("rowID")).text();
    });
    // Sorting touches the children of the current row and not the row itself, so stepping on to
    // the next sibling stays valid.
    for (QDomElement row = rows.firstChildElement(); !row.isNull(); row = row.nextSiblingElement())
        sortChildren(row, QStringLiteral("effectID"),
                     [](const QDomElement &e) { return e.text().toUInt(); });
    return document.toString(0);
}

// --- Random editing -------------------------------------------------------

// A new effect as the random run makes it, so that the replay can make the
// same one.
struct EffectSpec
{
    // Holds plain values and no pointer to the effect, because the session that owns the first
    // effect is gone when the replay builds its twin. colour is an index into Colours, and
    // makeEffect also derives the name and the palette from it.
    QString type;
    TargetGroupId group = 1;
    quint32 begin = 0;
    quint32 end = 0;
    int colour = 0;
};

const QList<Qt::GlobalColor> Colours {Qt::red, Qt::green, Qt::blue, Qt::yellow, Qt::white};
// makeEffect compares with Types[0] to find the effects that take m_color, so the fixed colour
// type must stay first.
const QStringList Types {QStringLiteral("Fixed Color"), QStringLiteral("Cross Fade"),
                         QStringLiteral("Chasing Rainbow"), QStringLiteral("Custom Rainbow")};
const QList<quint64> Groups {1, 2, 3, 4, ShowTestMap::AllGroup, ShowEditingSession::WideGroup};

// Builds an effect from the spec alone, without drawing random numbers, so the random run and the
// replay get equal effects from equal specs. Everything is set before the effect joins the show
// and so makes no undo steps of its own.
Effect *makeEffect(ShowEditingSession &s, const EffectSpec &spec)
{
    Effect *effect = s.make(spec.type, spec.group, spec.begin, spec.end);
    effect->setName(spec.type + QString::number(spec.colour));
    if (auto *rainbow = qobject_cast<CustomRainbowEffect *>(effect)) {
        // Adds one to three entries, so a rainbow made here never has an empty palette. With
        // colour 4 the bound is 4 % 3 = 1: first Colours[4], white, for 1, then Colours[5 % 5],
        // red, for 2.
        for (int i = 0; i <= spec.colour % 3; ++i)
            rainbow->addColorEntry(entry(Colours[(spec.colour + i) % Colours.size()], 1 + i));
    } else if (spec.type == Types[0]) {
        effect->setProperty("m_color", QVariant::fromValue(VTColor(Colours[spec.colour])));
    }
    return effect;
}

// One edit that made an undo step, as the replay applies it directly.
struct Edit
{
    // The kind decides which of the fields below replay reads; the others keep their defaults.
    // AddEffect takes the effect's group and times from spec, while Move uses the fields of the
    // edit itself.
    enum Kind { AddRow, AddEffect, RemoveEffect, RemoveRow, RowPriority, RowGroup, Move, Property };
    Kind kind;
    QUuid rowId;
    TargetGroupId group = 0;
    int priority = 0;
    int eid = -1;
    quint32 begin = 0;
    quint32 end = 0;
    EffectSpec spec;
    QByteArray property;
    QVariant value;
    // Entries by value for an edit of m_palette, which leaves the value above unset: the pointers
    // handed to the show are freed right after the edit.
    QList<colorEntry> palette;
};

// Applies a recorded edit without going through the slots RandomEditor uses. Rows are made with
// their recorded ids, but effects are named by the eid they get when added, so the edits must be
// replayed in order on a session that starts empty, or later edits would reach the wrong effect.
void replay(ShowEditingSession &s, const Edit &edit)
{
    Show &show = s.show;
    switch (edit.kind) {
    case Edit::AddRow: show.addRow(edit.rowId, edit.group, 0); break;
    case Edit::AddEffect:
        s.timeline.dropRow = edit.rowId;
        show.addEffectToRow(makeEffect(s, edit.spec), edit.rowId);
        break;
    case Edit::RemoveEffect: show.removeEffectById(edit.eid); break;
    case Edit::RemoveRow: {
        // A copy of the row's list, so that removing effects does not disturb the loop. The
        // effects go first and the row last, when it is empty.
        const QList<Effect *> effects = s.row(edit.rowId)->effects();
        for (Effect *effect : effects)
            show.removeEffectById(effect->eid());
        show.emitRemoveRow(edit.rowId);
        break;
    }
    case Edit::RowPriority: show.setRowPriority(edit.rowId, edit.priority); break;
    case Edit::RowGroup: show.setRowGroup(edit.rowId, edit.group); break;
    case Edit::Move:
        // Sets the complete end state of the move, so a drag and a begin or end typed in the panel
        // replay in the same way.
        show.moveEffect(edit.eid, edit.begin, edit.end, edit.rowId, edit.group, edit.priority);
        break;
    case Edit::Property:
        if (edit.property == "m_palette") {
            // The pointers lead into this local list, which must not grow once they are taken and
            // is gone when the case ends. It is a copy because the show takes pointers to entries
            // that are not const, while the edit is const.
            QList<colorEntry> entries = edit.palette;
            QList<colorEntry *> list;
            for (colorEntry &e : entries)
                list.append(&e);
            show.setEffectProperty(edit.eid, "m_palette", QVariant::fromValue(list));
        } else {
            show.setEffectProperty(edit.eid, edit.property.constData(), edit.value);
        }
        break;
    }
}

// Makes random edits, undos and redos on the session through the show's
// slots and the undo history; returns the edits that stand at the end, in
// order, as the history holds them.
class RandomEditor
{
public:
    RandomEditor(ShowEditingSession &s, quint32 seed)
        : m_s(s)
        , m_random(seed)
    {
    }

    bool step();
    QList<Edit> standing() const { return m_done; }

private:
    // Expects n above 0. The standard fixes the output of mt19937 but not that of its
    // distributions, so plain modulo gives the same run for a seed with any standard library.
    int pick(int n) { return int(m_random() % quint32(n)); }
    // Gives 0 to 19900 in steps of 100, coarse enough that effects often share a begin or an end.
    quint32 time() { return quint32(pick(200)) * 100; }
    bool edit();
    void propertyEdit(Effect *effect, Edit *e);

    ShowEditingSession &m_s;
    std::mt19937 m_random;
    // Mirrors the history: m_done holds the steps below its index, oldest first, and the last
    // entry of m_undone is the next one to redo.
    QList<Edit> m_done;
    QList<Edit> m_undone;
};

// Makes one random move and checks that the mirror still agrees with the history. An edit must
// therefore push exactly one command; two, or two merged into one, would make this return false.
bool RandomEditor::step()
{
    QUndoStack *history = ShowEditingSession::history();
    // Of 100 rolls 12 undo, 10 redo and 78 edit. Undo or redo with nothing to act on counts as a
    // step that went well.
    const int roll = pick(100);
    if (roll < 12) {
        if (m_done.isEmpty())
            return true;
        history->undo();
        m_undone.append(m_done.takeLast());
    } else if (roll < 22) {
        if (m_undone.isEmpty())
            return true;
        history->redo();
        m_done.append(m_undone.takeLast());
    } else if (edit()) {
        // A new step drops the steps that were undone.
        m_undone.clear();
    }
    // With 5 steps done and 2 undone the index must be 5 and the count 7. After a new edit both
    // must be 6, since the undone steps were dropped.
    return history->index() == m_done.size() && history->count() == m_done.size() + m_undone.size();
}

// Makes one random edit through the show's slots and records it in m_done. Returns false,
// recording nothing, when the edit changed nothing and so made no undo step; the caller must then
// keep m_undone, since the history has kept its undone steps too.
bool RandomEditor::edit()
{
    Show &show = m_s.show;
    const QList<RowData *> rows = timelineRows;
    const QList<Effect *> effects = show.rootEffect()->children();
    QUndoStack *history = ShowEditingSession::history();
    // The index tells whether a step was made where the count could not: pushing at index 5 of 8
    // drops three undone steps, so the index rises to 6 while the count falls to 6.
    const int base = history->index();

    Edit e;
    // The first two branches also catch a show without rows or without effects whatever the roll,
    // so the later branches can pick from both lists without ever calling pick(0).
    const int roll = pick(100);
    if (rows.isEmpty() || roll < 10) {
        e.kind = Edit::AddRow;
        const quint64 group = Groups[pick(Groups.size())];
        e.group = group;
        e.rowId = show.handleAddRow(group);
    } else if (effects.isEmpty() || roll < 30) {
        e.kind = Edit::AddEffect;
        e.rowId = rows[pick(rows.size())]->getRowId();
        e.spec.type = Types[pick(Types.size())];
        // An effect starts out with the group of the row it is dropped on, as the row's other
        // effects have it.
        e.spec.group = m_s.row(e.rowId)->getGroupId();
        e.spec.begin = time();
        // The length runs from 500 to 500 + 79 * 100 = 8400, so a new effect is never empty.
        e.spec.end = e.spec.begin + 500 + quint32(pick(80)) * 100;
        e.spec.colour = pick(Colours.size());
        m_s.drop(makeEffect(m_s, e.spec), e.rowId);
    } else if (roll < 40) {
        e.kind = Edit::RemoveEffect;
        e.eid = effects[pick(effects.size())]->eid();
        show.removeEffect(qulonglong(e.eid));
    } else if (roll < 46) {
        e.kind = Edit::RemoveRow;
        e.rowId = rows[pick(rows.size())]->getRowId();
        show.handleRemoveRow(e.rowId);
    } else if (roll < 52) {
        e.kind = Edit::RowPriority;
        e.rowId = rows[pick(rows.size())]->getRowId();
        e.priority = QList<int>({-1, 0, 3, 7})[pick(4)];
        show.handleChangeRowPriority(e.rowId, e.priority);
    } else if (roll < 58) {
        e.kind = Edit::RowGroup;
        e.rowId = rows[pick(rows.size())]->getRowId();
        const quint64 group = Groups[pick(Groups.size())];
        e.group = group;
        show.handleChangeRowGroup(e.rowId, group);
    } else if (roll < 75) {
        // Dragged on the timeline, or begin or end typed in the panel.
        Effect *effect = effects[pick(effects.size())];
        e.kind = Edit::Move;
        e.eid = effect->eid();
        // 0 types a new begin, 1 types a new end, 2 drags to a new place and length, and 3 keeps
        // the end while the begin moves on by 0, 300 or 600. Both drags may land on any row, the
        // effect's own included.
        const int how = pick(4);
        if (how == 0)
            show.handleEffectPropertyChanged(effect, time(), 4, QStringLiteral("m_begin"));
        else if (how == 1)
            show.handleEffectPropertyChanged(effect, time(), 6, QStringLiteral("m_end"));
        else {
            const quint32 begin = how == 2 ? time() : effect->beginU() + quint32(pick(3)) * 300;
            const quint32 end = how == 2 ? begin + quint32(pick(60)) * 100 : effect->endU();
            show.handleEffectChangedInTimeline(qulonglong(e.eid), begin, end,
                                               qulonglong(pick(rows.size())));
        }
        // What the step did, as the effect now stands.
        if (history->index() == base)
            return false;
        // Read back rather than taken from the request: a typed begin says nothing about the end,
        // and a drop on another row brings that row's group and priority along.
        e.begin = effect->beginU();
        e.end = effect->endU();
        e.rowId = show.rowIdOfEffect(effect);
        e.group = effect->groupId();
        e.priority = effect->priority();
    } else {
        Effect *effect = effects[pick(effects.size())];
        e.kind = Edit::Property;
        e.eid = effect->eid();
        propertyEdit(effect, &e);
    }
    // Reached without a new step when, for example, a row of group 3 is given group 3 again. Such
    // an edit must not enter the mirror.
    if (history->index() == base)
        return false;
    m_done.append(e);
    return true;
}

// Picks a property the effect's type has, hands the new value to the show as the panel would, and
// leaves the same value in e for the replay. Whether a step came of it is for the caller to check.
void RandomEditor::propertyEdit(Effect *effect, Edit *e)
{
    Show &show = m_s.show;
    const int roll = pick(3);
    if (roll == 0) {
        e->property = "m_fadein";
        e->value = uint(pick(20) * 100);
    } else if (auto *rainbow = qobject_cast<CustomRainbowEffect *>(effect)) {
        if (roll == 1) {
            // Flipped from the current state, so this is a real change each time, unlike the
            // random bool for the other type below, which may repeat the value in place.
            e->property = "m_reverseDir";
            e->value = !rainbow->reverseDir();
        } else {
            // The panel's editor works on copies of its own and frees them.
            e->property = "m_palette";
            // pick needs at least one entry here. That holds because makeEffect adds one or more
            // and the edits in this run change or append entries but never remove any.
            QList<colorEntry *> edited = copyColorEntries(rainbow->palette());
            const int index = pick(int(edited.size()));
            edited[index]->color = VTColor(Colours[pick(Colours.size())]);
            if (pick(2))
                edited.append(new colorEntry(entry(Colours[pick(Colours.size())], 2.5)));
            // The entries must be copied into the edit before qDeleteAll below frees them.
            for (const colorEntry *c : edited)
                e->palette.append(*c);
            show.handleEffectPropertyChanged(effect, QVariant::fromValue(edited), PlainPropertyKey,
                                             QStringLiteral("m_palette"));
            qDeleteAll(edited);
            // The palette has already been handed over; going on to the common call below would
            // send the show an unset value for it.
            return;
        }
    } else if (effect->typeId() == 0) {
        e->property = "m_color";
        e->value = QVariant::fromValue(VTColor(Colours[pick(Colours.size())]));
    } else if (effect->typeId() == 2) {
        e->property = roll == 1 ? "m_time" : "m_endcolor";
        e->value = roll == 1 ? QVariant(double(1 + pick(9)))
                             : QVariant::fromValue(VTColor(Colours[pick(Colours.size())]));
    } else {
        e->property = roll == 1 ? "m_cycletime" : "m_reverseDir";
        e->value = roll == 1 ? QVariant(double(1 + pick(9))) : QVariant(bool(pick(2)));
    }
    show.handleEffectPropertyChanged(effect, e->value, PlainPropertyKey,
                                     QString::fromLatin1(e->property));
}

} // namespace

// Every test makes a session of its own and so starts from an empty show and history. Eids can
// therefore be written as plain numbers: the first effect dropped has 1, the next 2.
class TestShowUndoCommands : public QObject
{
    Q_OBJECT

private slots:
    void addEffectUndoRedoKeepsTheEid();
    void removingARowOfThreeEffectsIsOneStep();
    void moveToAnotherRowAndBack();
    void propertyEditsUndo_data();
    void propertyEditsUndo();
    void paletteEditKeepsCopiesOfItsOwn();
    void rowGroupUndoAfterTheGroupWasDeleted();
    void rowGroupIdsKeepAll64Bits();
    void aGroupOfTheIdOfNoGroupKeepsItsEffects();
    void rowPriorityUndo();
    void undoGivesBackTheSameBytes_data();
    void undoGivesBackTheSameBytes();
    void nothingHappensWithoutAShowHistory();
    void randomEditsUndoAndRedoLikeDirectEdits();
};

void TestShowUndoCommands::addEffectUndoRedoKeepsTheEid()
{
    ShowEditingSession s;
    const QUuid rowId = s.show.handleAddRow(1);
    RowData *row = s.row(rowId);
    QVERIFY(row);
    Effect *first = s.drop(s.make("Fixed Color", 1, 0, 5000), rowId);
    Effect *effect = s.make("Cross Fade", 1, 6000, 9000);
    effect->setName(QStringLiteral("Fade"));
    effect->setProperty("m_time", 4.0);
    s.drop(effect, rowId);
    QCOMPARE(first->eid(), 1);
    QCOMPARE(effect->eid(), 2);
    QCOMPARE(row->effects(), QList<Effect *>({first, effect}));
    // Taken while the effect is in the show. After the undo the pointer is not used again: the
    // effect is looked up by its eid, and this text shows that it came back whole.
    const QString added = effectElementText(effect);
    QCOMPARE(s.history()->count(), 3);

    QSignalSpy removed(&s.show, &Show::signalRemoveEffectFromTimeline);
    s.history()->undo();
    QVERIFY(!s.effect(2));
    QCOMPARE(row->effects(), QList<Effect *>({first}));
    QCOMPARE(removed.takeFirst().at(0).toULongLong(), 2u);

    // The second round redoes a step whose redo has already been undone once, so the step must
    // still have all it needs to bring the effect back again.
    for (int round = 0; round < 2; ++round) {
        s.history()->redo();
        Effect *back = s.effect(2);
        QVERIFY(back);
        QCOMPARE(row->effects(), QList<Effect *>({first, back}));
        QCOMPARE(effectElementText(back), added);
        s.history()->undo();
        QVERIFY(!s.effect(2));
    }
    QCOMPARE(s.show.rootEffect()->children(), QList<Effect *>({first}));
}

void TestShowUndoCommands::removingARowOfThreeEffectsIsOneStep()
{
    ShowEditingSession s;
    // A second row with effect 1 in it, which must outlast each removal of the other row.
    const QUuid other = s.show.handleAddRow(1);
    s.drop(s.make("Fixed Color", 1, 0, 20000), other);
    const QUuid rowId = s.show.handleAddRow(2);
    s.show.handleChangeRowPriority(rowId, 5);

    // Every kind of value an effect has: name, priority, transparency,
    // fades, a start linked to another effect, an end counted in cycles,
    // the type's own properties and a reversed palette.
    Effect *wash = s.make("Fixed Color", 2, 1000, 4000);
    wash->setName(QStringLiteral("Wash"));
    wash->setPriority(5);
    wash->setTransparency(0.25);
    wash->setFadeIn(300);
    wash->setFadeOut(200);
    wash->setProperty("m_color", QVariant::fromValue(VTColor(Qt::cyan)));
    s.drop(wash, rowId);
    Effect *fade = s.make("Cross Fade", 2, 4000, 9000);
    fade->setName(QStringLiteral("Fade"));
    fade->setPriority(5);
    fade->setStartType(Effect::StartLinked);
    // Read after wash was dropped, when it has eid 2. The link is kept as that number, so it leads
    // to the right effect after an undo only if wash comes back with the same eid.
    fade->setStartLinkEid(wash->eid());
    fade->setStartLinkStart(false);
    fade->setStartLinkOffset(250);
    fade->setEndType(Effect::EndCycles);
    fade->setEndCycleCount(2);
    fade->setProperty("m_time", 2.5);
    s.drop(fade, rowId);
    auto *rainbow = static_cast<CustomRainbowEffect *>(s.make("Custom Rainbow", 2, 10000, 16000));
    rainbow->setName(QStringLiteral("Rainbow"));
    rainbow->setPriority(5);
    rainbow->addColorEntry(entry(Qt::red));
    rainbow->addColorEntry(entry(Qt::white, 2.0));
    rainbow->addColorEntry(entry(Qt::blue, 3.0));
    // Reversing turns the stored order round: red, white, blue reads blue, white, red from here
    // on. An undo must bring back both the flag and this order without turning the palette a
    // second time.
    rainbow->setReverseDir(true);
    rainbow->setGroupOffset(0.5);
    s.drop(rainbow, rowId);

    RowData *row = s.row(rowId);
    const QList<int> eids = eidsOf(row->effects());
    QCOMPARE(eids, QList<int>({2, 3, 4}));
    QMap<int, QString> elements;
    for (Effect *effect : row->effects())
        elements.insert(effect->eid(), effectElementText(effect));
    const QString label = row->getName();
    const int steps = s.history()->count();

    // Three effects and the row itself go in one step, so a single undo must bring all four back.
    s.show.handleRemoveRow(rowId);
    QCOMPARE(s.history()->count(), steps + 1);
    QVERIFY(!s.row(rowId));
    QCOMPARE(eidsOf(s.show.rootEffect()->children()), QList<int>({1}));

    for (int round = 0; round < 2; ++round) {
        s.history()->undo();
        RowData *back = s.row(rowId);
        QVERIFY(back);
        QCOMPARE(back->getGroupId(), 2u);
        QCOMPARE(back->getPriority(), 5);
        QCOMPARE(back->getName(), label);
        QCOMPARE(eidsOf(back->effects()), eids);
        for (Effect *effect : back->effects())
            QCOMPARE(effectElementText(effect), elements.value(effect->eid()));
        auto *palette = static_cast<CustomRainbowEffect *>(s.effect(4));
        QVERIFY(palette->reverseDir());
        QCOMPARE(colorsOf(palette), QList<QColor>({Qt::blue, Qt::white, Qt::red}));

        s.history()->redo();
        QVERIFY(!s.row(rowId));
        QCOMPARE(eidsOf(s.show.rootEffect()->children()), QList<int>({1}));
    }
}

void TestShowUndoCommands::moveToAnotherRowAndBack()
{
    ShowEditingSession s;
    const QUuid from = s.show.handleAddRow(1);
    const QUuid to = s.show.handleAddRow(3);
    s.show.handleChangeRowPriority(to, 7);
    Effect *effect = s.drop(s.make("Fixed Color", 1, 2000, 6000), from);
    const int eid = effect->eid();
    // The timeline names a row by its place, and a change of priority sorts the rows, so the index
    // is taken after the target row got priority 7.
    const qulonglong toIndex = qulonglong(timelineRows.indexOf(s.row(to)));

    QSignalSpy selected(&s.show, &Show::signalSelectEffectFromShow);
    // Where the effect stands, and that it was selected there.
    auto expect = [&](uint begin, uint end, quint64 group, int priority, const QUuid &row,
                      const QUuid &emptyRow) {
        QCOMPARE(effect->beginU(), begin);
        QCOMPARE(effect->endU(), end);
        QCOMPARE(effect->startFixedTime(), begin);
        // The fixed end is kept as a length: for 8000 to 11000 it is 3000. Begin and end must
        // agree with it after undo as well.
        QCOMPARE(effect->endFixedTime(), end - begin);
        QCOMPARE(effect->groupId(), group);
        QCOMPARE(effect->priority(), priority);
        QCOMPARE(s.show.rowIdOfEffect(effect), row);
        QVERIFY(s.row(emptyRow)->effects().isEmpty());
        // Takes the newest selection off the spy, so the next call needs a fresh signal and cannot
        // pass on an old one.
        QCOMPARE(selected.takeLast().at(0).toULongLong(), qulonglong(eid));
    };
    s.show.handleEffectChangedInTimeline(qulonglong(eid), 8000, 11000, toIndex);
    expect(8000, 11000, 3, 7, to, from);
    s.history()->undo();
    expect(2000, 6000, 1, 0, from, to);
    s.history()->redo();
    expect(8000, 11000, 3, 7, to, from);
}

void TestShowUndoCommands::propertyEditsUndo_data()
{
    QTest::addColumn<QString>("type");
    QTest::addColumn<QString>("property");
    QTest::addColumn<QVariant>("value");
    QTest::newRow("colour") << "Fixed Color" << "m_color"
                            << QVariant::fromValue(VTColor(Qt::magenta));
    QTest::newRow("fade in") << "Fixed Color" << "m_fadein" << QVariant(1500u);
    QTest::newRow("cross fade time") << "Cross Fade" << "m_time" << QVariant(7.5);
    QTest::newRow("cycle time") << "Chasing Rainbow" << "m_cycletime" << QVariant(3.0);
    QTest::newRow("group offset") << "Custom Rainbow" << "m_groupOffset" << QVariant(2.5);
}

void TestShowUndoCommands::propertyEditsUndo()
{
    QFETCH(QString, type);
    QFETCH(QString, property);
    QFETCH(QVariant, value);
    ShowEditingSession s;
    const QUuid rowId = s.show.handleAddRow(1);
    Effect *effect = s.drop(s.make(type, 1, 0, 8000), rowId);
    const QByteArray name = property.toLatin1();
    const QVariant old = effect->property(name);
    // If the new value were already in place, the checks after undo and redo would pass without
    // anything having happened.
    QVERIFY(old != value);

    QSignalSpy selected(&s.show, &Show::signalSelectEffectFromShow);
    s.show.handleEffectPropertyChanged(effect, value, PlainPropertyKey, property);
    QCOMPARE(effect->property(name), value);
    QCOMPARE(selected.size(), 1);
    s.history()->undo();
    QCOMPARE(effect->property(name), old);
    s.history()->redo();
    QCOMPARE(effect->property(name), value);
}

void TestShowUndoCommands::paletteEditKeepsCopiesOfItsOwn()
{
    ShowEditingSession s;
    const QUuid rowId = s.show.handleAddRow(1);
    auto *rainbow = static_cast<CustomRainbowEffect *>(s.make("Custom Rainbow", 1, 0, 8000));
    rainbow->addColorEntry(entry(Qt::red));
    rainbow->addColorEntry(entry(Qt::white));
    s.drop(rainbow, rowId);

    // The editor edits copies and frees them once the edit is handed over.
    QList<colorEntry *> edited = copyColorEntries(rainbow->palette());
    edited[0]->color = VTColor(Qt::green);
    edited.append(new colorEntry(entry(Qt::blue)));
    s.show.handleEffectPropertyChanged(rainbow, QVariant::fromValue(edited), PlainPropertyKey,
                                       QStringLiteral("m_palette"));
    qDeleteAll(edited);
    QCOMPARE(colorsOf(rainbow), QList<QColor>({Qt::green, Qt::white, Qt::blue}));

    // The edited entries are freed by now, so both the old and the new palette must come from
    // copies that the undo step can use again in the second round.
    for (int round = 0; round < 2; ++round) {
        s.history()->undo();
        QCOMPARE(colorsOf(rainbow), QList<QColor>({Qt::red, Qt::white}));
        QCOMPARE(rainbow->cycleLengthMs(), 3000u);
        s.history()->redo();
        QCOMPARE(colorsOf(rainbow), QList<QColor>({Qt::green, Qt::white, Qt::blue}));
    }

    // Reversing is one step and undoing it restores the order.
    s.show.handleEffectPropertyChanged(rainbow, true, PlainPropertyKey,
                                       QStringLiteral("m_reverseDir"));
    QCOMPARE(colorsOf(rainbow), QList<QColor>({Qt::blue, Qt::white, Qt::green}));
    s.history()->undo();
    QCOMPARE(colorsOf(rainbow), QList<QColor>({Qt::green, Qt::white, Qt::blue}));
    QVERIFY(!rainbow->reverseDir());
}

void TestShowUndoCommands::rowGroupUndoAfterTheGroupWasDeleted()
{
    ShowEditingSession s;
    const QUuid rowId = s.show.handleAddRow(3);
    Effect *effect = s.drop(s.make("Fixed Color", 3, 0, 4000), rowId);
    RowData *row = s.row(rowId);
    QCOMPARE(row->getName(), QStringLiteral("Light 3"));

    // Unchanged: no step.
    const int steps = s.history()->count();
    s.show.handleChangeRowGroup(rowId, 3);
    QCOMPARE(s.history()->count(), steps);

    s.show.handleChangeRowGroup(rowId, 4);
    QCOMPARE(row->getGroupId(), 4u);
    QCOMPARE(row->getName(), QStringLiteral("Light 4"));
    QCOMPARE(effect->groupId(), 4u);

    // With group 3 gone from the map, the undo can rely on nothing but its id. The row and the
    // effect get 3 back, and the row's label, which follows the map, falls back to the dummy name.
    s.model.deleteGroup(3);
    s.history()->undo();
    QCOMPARE(row->getGroupId(), 3u);
    QCOMPARE(row->getName(), QStringLiteral("Dummy group "));
    QCOMPARE(effect->groupId(), 3u);
    s.history()->redo();
    QCOMPARE(row->getName(), QStringLiteral("Light 4"));
}

void TestShowUndoCommands::rowGroupIdsKeepAll64Bits()
{
    ShowEditingSession s;
    const quint64 wide = ShowEditingSession::WideGroup;
    const QUuid rowId = s.show.handleAddRow(1);
    Effect *effect = s.drop(s.make("Fixed Color", 1, 0, 4000), rowId);
    s.show.handleChangeRowGroup(rowId, wide);
    RowData *row = s.row(rowId);
    QCOMPARE(row->getGroupId(), wide);
    QCOMPARE(row->getName(), QStringLiteral("Wide"));
    QCOMPARE(effect->groupId(), wide);
    QCOMPARE(s.show.getRowIdsForGroup(wide), QList<QUuid>({rowId}));
    QVERIFY(s.show.groupHasEffects(wide));
    // The low 32 bits alone must find nothing; an id cut short on its way to the effect would
    // match here.
    QVERIFY(!s.show.groupHasEffects(wide & 0xFFFFFFFFu));

    // The row keeps its group in the file and when read back.
    QDomDocument document;
    QVERIFY(document.setContent(s.saved()));
    ShowFileContent content;
    QString error;
    QVERIFY(ShowFile::read(document.documentElement(), &s.model, &content, &error));
    QCOMPARE(content.rows.size(), 1);
    QCOMPARE(content.rows[0].groupId, wide);

    s.history()->undo();
    QCOMPARE(row->getGroupId(), 1u);
    QCOMPARE(effect->groupId(), 1u);
    s.history()->redo();
    QCOMPARE(row->getGroupId(), wide);

    // A row that goes and comes back keeps it too.
    s.show.handleRemoveRow(rowId);
    s.history()->undo();
    QCOMPARE(s.row(rowId)->getGroupId(), wide);
}

// A map may hold a group whose id files write for no group: effects put on
// it keep it through every undo, though their elements cannot tell it.
void TestShowUndoCommands::aGroupOfTheIdOfNoGroupKeepsItsEffects()
{
    ShowEditingSession s;
    const quint64 high = EffectDefaults::NoGroupFileId;
    auto *group = new Group(Group::Plain, high, QStringLiteral("High"));
    QVERIFY(s.model.addGroup(group));
    const QUuid rowId = s.show.handleAddRow(high);
    const int eid = s.drop(s.make("Fixed Color", high, 0, 4000), rowId)->eid();
    QCOMPARE(s.effect(eid)->groupId(), TargetGroupId(high));

    // The effect leaves and returns twice, first alone and then with its row, and is looked up by
    // eid each time instead of through a kept pointer.
    s.show.removeEffect(qulonglong(eid));
    s.history()->undo();
    QCOMPARE(s.effect(eid)->groupId(), TargetGroupId(high));
    s.show.handleRemoveRow(rowId);
    s.history()->undo();
    QCOMPARE(s.row(rowId)->getGroupId(), TargetGroupId(high));
    QCOMPARE(s.effect(eid)->groupId(), TargetGroupId(high));
    QCOMPARE(s.row(rowId)->effects(), QList<Effect *>{s.effect(eid)});
}

void TestShowUndoCommands::rowPriorityUndo()
{
    ShowEditingSession s;
    const QUuid low = s.show.handleAddRow(1);
    const QUuid high = s.show.handleAddRow(2);
    Effect *a = s.drop(s.make("Fixed Color", 1, 0, 4000), low);
    Effect *b = s.drop(s.make("Fixed Color", 2, 0, 4000), high);
    QSignalSpy sorted(&s.show, &Show::sortRows);
    s.show.handleChangeRowPriority(high, 9);
    QCOMPARE(b->priority(), 9);
    // Effects and rows run in opposite directions: the effect of highest priority stands last
    // among the children, while its row comes first in timelineRows.
    QCOMPARE(s.show.rootEffect()->children(), QList<Effect *>({a, b}));
    QCOMPARE(timelineRows.first()->getRowId(), high);
    QCOMPARE(sorted.size(), 1);

    // -1 sorts above everything.
    s.show.handleChangeRowPriority(low, -1);
    QCOMPARE(s.show.rootEffect()->children(), QList<Effect *>({b, a}));
    QCOMPARE(timelineRows.first()->getRowId(), low);
    s.history()->undo();
    QCOMPARE(a->priority(), 0);
    QCOMPARE(s.show.rootEffect()->children(), QList<Effect *>({a, b}));
    QCOMPARE(timelineRows.first()->getRowId(), high);
    s.history()->undo();
    QCOMPARE(b->priority(), 0);
    QCOMPARE(s.row(high)->getPriority(), 0);
}

void TestShowUndoCommands::undoGivesBackTheSameBytes_data()
{
    QTest::addColumn<QString>("edit");
    // The text is both the name of the data row and the switch in the test. The test's last branch
    // takes whatever the others do not match, so a new text needs a branch of its own.
    for (const char *edit : {"a middle row's priority", "the first row's priority", "an effect moved to the first row",
                             "the row of a group the map lacks removed"})
        QTest::newRow(edit) << QString::fromLatin1(edit);
}

// Rows and effects of one priority keep their turns through an undo: the
// saved show (rows, each row's effects, the effects in the order they light)
// comes back byte for byte, and a redo gives what the edit gave.
void TestShowUndoCommands::undoGivesBackTheSameBytes()
{
    QFETCH(QString, edit);
    ShowEditingSession s;
    // First a row whose group the map lacks, as a show file brings it.
    const QUuid lacking = QUuid::createUuid();
    s.show.addRowFromFile(lacking, quint64(99), 0, {});
    QList<QUuid> rows = {lacking};
    for (quint64 group : {1, 2, 3})
        rows.append(s.show.handleAddRow(group));
    // Runs parallel to rows: index 0 is the row of group 99, which the map lacks, and index 2 is
    // the row of group 2, a middle one.
    const QList<TargetGroupId> groups = {quint64(99), quint64(1), quint64(2), quint64(3)};
    for (int i = 0; i < rows.size(); ++i) {
        // Two effects of equal priority per row: nothing but their position tells their order, so
        // an undo that appended instead of inserting would show in the bytes.
        s.drop(s.make("Fixed Color", groups.at(i), 0, 4000), rows.at(i));
        s.drop(s.make("Cross Fade", groups.at(i), 5000, 9000), rows.at(i));
    }
    const QByteArray before = s.saved();
    const int steps = s.history()->index();

    if (edit == QLatin1String("a middle row's priority")) {
        s.show.handleChangeRowPriority(rows.at(2), 7);
    } else if (edit == QLatin1String("the first row's priority")) {
        s.show.handleChangeRowPriority(rows.at(0), 7);
    } else if (edit == QLatin1String("an effect moved to the first row")) {
        // The first of the row's two effects, so the undo has to put it back ahead of the one that
        // stayed.
        const Effect *moved = s.row(rows.at(3))->effects().first();
        s.show.handleEffectChangedInTimeline(qulonglong(moved->eid()), 20000, 22000,
                                             qulonglong(timelineRows.indexOf(s.row(rows.at(0)))));
    } else {
        s.show.handleRemoveRow(lacking);
    }
    QCOMPARE(s.history()->index(), steps + 1);
    const QByteArray after = s.saved();
    // Makes sure the edit shows in the file at all; otherwise the two comparisons below would
    // prove nothing.
    QVERIFY(after != before);
    s.history()->undo();
    QCOMPARE(s.saved(), before);
    s.history()->redo();
    QCOMPARE(s.saved(), after);
}

void TestShowUndoCommands::nothingHappensWithoutAShowHistory()
{
    ShowEditingSession s;
    const QUuid rowId = s.show.handleAddRow(1);
    Effect *effect = s.drop(s.make("Fixed Color", 1, 0, 4000), rowId);
    const QByteArray before = s.saved();

    s.undo()->setActivePage(NetworkPage);
    // An announced message that does not come fails the test, so this also proves that the command
    // was discarded.
    QTest::ignoreMessage(QtDebugMsg, "UndoFramework: no active history, command discarded");
    // The dropped effect goes with its command: the leak check sees to it.
    s.drop(s.make("Cross Fade", 1, 5000, 9000), rowId);
    QTest::ignoreMessage(QtDebugMsg, "UndoFramework: no active history, command discarded");
    s.show.handleAddRow(2);
    // Two discarded commands are expected for removing a row that holds one effect.
    QTest::ignoreMessage(QtDebugMsg, "UndoFramework: no active history, command discarded");
    QTest::ignoreMessage(QtDebugMsg, "UndoFramework: no active history, command discarded");
    s.show.handleRemoveRow(rowId);
    QTest::ignoreMessage(QtDebugMsg, "UndoFramework: no active history, command discarded");
    s.show.handleEffectPropertyChanged(effect, QVariant::fromValue(VTColor(Qt::blue)),
                                       PlainPropertyKey, QStringLiteral("m_color"));
    QCOMPARE(s.saved(), before);
    // The row and the first effect, both added before the page was changed.
    QCOMPARE(s.history()->count(), 2);
    s.undo()->setActivePage(UndoFramework::ShowPage);
}

void TestShowUndoCommands::randomEditsUndoAndRedoLikeDirectEdits()
{
    // A fixed start value gives the same 50 seeds on each run, so a failure can be repeated from
    // the seed it reports.
    std::mt19937 seeds(20240611);
    for (int run = 0; run < 50; ++run) {
        const quint32 seed = seeds();
        QList<Edit> standing;
        QString edited;
        {
            // This session lives in a block of its own so that it is gone before the direct one is
            // made: timelineRows is used without naming a session, and the two must not overlap.
            ShowEditingSession s;
            const QString empty = canonical(s.saved());
            RandomEditor editor(s, seed);
            for (int i = 0; i < 40; ++i) {
                if (!editor.step())
                    QFAIL(qPrintable(QStringLiteral("run %1 step %2: history out of step").arg(run).arg(i)));
            }
            // Taken before everything is undone below, since those undos go straight to the
            // history and the editor's lists do not follow them.
            standing = editor.standing();
            edited = canonical(s.saved());

            // Everything undone is the empty show; everything redone the same show.
            while (s.history()->canUndo())
                s.history()->undo();
            QCOMPARE(canonical(s.saved()), empty);
            QVERIFY(timelineRows.isEmpty());
            // Stops at the steps that stood, not when nothing is left to redo: with 20 standing
            // and 3 undone the history holds 23, and redoing them all would overshoot the show
            // being compared.
            while (s.history()->index() < standing.size())
                s.history()->redo();
            QCOMPARE(canonical(s.saved()), edited);
        }
        ShowEditingSession direct;
        // Additions that were undone and dropped never happen here, yet the eids must match those
        // of the random run, so undoing an addition must not use up its eid.
        for (const Edit &edit : std::as_const(standing))
            replay(direct, edit);
        if (canonical(direct.saved()) != edited)
            QFAIL(qPrintable(QStringLiteral("run %1 (seed %2, %3 edits) differs:\n%4\n---\n%5")
                                 .arg(run)
                                 .arg(seed)
                                 .arg(standing.size())
                                 .arg(edited, canonical(direct.saved()))));
    }
}

QTEST_MAIN(TestShowUndoCommands)
#include "tst_showundocommands.moc"
