/*
 * Tests the undo service: one QUndoStack for the layout page and one for the show page, two shared
 * actions, and a record of which documents differ from their files. Every test gets a new service
 * from init() and deletes it in cleanup(). Two kinds of commands make the effects visible:
 * LoggingCommand writes its redo, undo and deletion into a shared log, and CountingCommand changes
 * a number per document. The last tests take a long random walk and compare the service after each
 * step with a simple model of the values held and the values saved.
 */
#include "undo/UndoFramework.h"

#include <QAction>
#include <QSignalSpy>
#include <QUndoCommand>
#include <QUndoStack>
#include <QtTest>

#include <memory>
#include <optional>
#include <random>

namespace {

// Records what happens to it in a log shared with the test.
class LoggingCommand : public QUndoCommand
{
public:
    // The log is borrowed and written to even from the destructor, so it has to outlive the
    // command. The fixture's member does, because cleanup() deletes the service, and the commands
    // with it, while the test object still exists.
    LoggingCommand(QStringList *log, const QString &name)
        : m_log(log)
        , m_name(name)
    {
    }
    ~LoggingCommand() override { m_log->append(m_name + QStringLiteral(" deleted")); }
    void redo() override { m_log->append(m_name + QStringLiteral(" redo")); }
    void undo() override { m_log->append(m_name + QStringLiteral(" undo")); }

private:
    QStringList *m_log;
    QString m_name;
};

// A page without a history, used to test what happens when no stack is active.
constexpr int NetworkPage = 3;

// Adds an amount to the documents' values: what a file would hold.
class CountingCommand : public DocumentCommand
{
public:
    // The mask may name one document, both or none. The hash is borrowed, and the destructor does
    // not touch it, so the command may be deleted after the hash is gone.
    CountingCommand(int documents, QHash<int, qint64> *values, qint64 amount)
        : m_documents(documents)
        , m_values(values)
        , m_amount(amount)
    {
    }
    int documents() const override { return m_documents; }
    void redo() override { change(m_amount); }
    void undo() override { change(-m_amount); }

private:
    // Adds to each document in the mask. Redo and undo use the same amount with opposite signs, so
    // an undo brings back exactly the earlier value: 0 + 7 - 7 = 0. A missing entry starts at 0.
    void change(qint64 by)
    {
        for (int document : {UndoFramework::MapDocument, UndoFramework::ShowDocument}) {
            if (m_documents & document)
                (*m_values)[document] += by;
        }
    }
    int m_documents;
    QHash<int, qint64> *m_values;
    qint64 m_amount;
};

} // namespace

class TestUndoFramework : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void constructionState();
    void pushRunsAndStoresOnTheActiveHistory();
    void pushWithoutActiveHistoryIsDiscarded();
    void pageSwitchKeepsHistoriesAndSaysNothing();
    void canUndoSignalNamesThePage();
    void clearOnlyTheNamedHistory_data();
    void clearOnlyTheNamedHistory();
    void actionsEnabledByRule();
    void macrosNestIntoOneStep();
    void deletionDeletesTheCommands();
    void modifiedSaysWhetherTheFilesDiffer();
    void writesEndingLaterMarkWhatTheyWrote();

private:
    void walkEditsAndSaves(bool writes);

private:
    UndoFramework *undo = nullptr;
    QStringList log;
};

void TestUndoFramework::init()
{
    undo = UndoFramework::instance();
    // The deletions in cleanup() write to the log as well, so it is emptied before each test and
    // not only once.
    log.clear();
}

void TestUndoFramework::cleanup()
{
    // Goes through instance() and not through the member, so that it frees whichever service
    // exists at the end, also after a test that deleted one and asked for another.
    delete UndoFramework::instance();
    undo = nullptr;
}

void TestUndoFramework::constructionState()
{
    QCOMPARE(UndoFramework::instance(), undo);
    const QList<QAction *> actions = undo->actions();
    QCOMPARE(actions.size(), 2);
    // The service is the parent of its actions, so they are deleted together with it.
    QCOMPARE(actions[0]->parent(), undo);
    QCOMPARE(actions[1]->parent(), undo);
    QVERIFY(!actions[0]->isEnabled());
    QVERIFY(!actions[1]->isEnabled());
    // No command has a text: the toolkit's own words, its standard keys.
    QCOMPARE(actions[0]->text(), QStringLiteral("Undo"));
    QCOMPARE(actions[1]->text(), QStringLiteral("Redo"));
    QCOMPARE(actions[0]->shortcuts(), QKeySequence::keyBindings(QKeySequence::Undo));
    QCOMPARE(actions[1]->shortcuts(), QKeySequence::keyBindings(QKeySequence::Redo));

    QUndoStack *map = undo->history(UndoFramework::LayoutPage);
    QUndoStack *show = undo->history(UndoFramework::ShowPage);
    QVERIFY(map && show && map != show);
    // In Qt a limit of 0 means that no old command is dropped.
    QCOMPARE(map->undoLimit(), 0);
    QCOMPARE(show->undoLimit(), 0);
    // The layout page is active from the start, which is why several tests push without choosing a
    // page.
    QVERIFY(map->isActive());
    // Pages without a history give null, so a caller has to check before using the result.
    QVERIFY(!undo->history(2));
    QVERIFY(!undo->history(NetworkPage));
}

void TestUndoFramework::pushRunsAndStoresOnTheActiveHistory()
{
    undo->setActivePage(UndoFramework::ShowPage);
    undo->push(new LoggingCommand(&log, "a"));
    QCOMPARE(log, QStringList({"a redo"}));
    QCOMPARE(undo->history(UndoFramework::ShowPage)->count(), 1);
    QCOMPARE(undo->history(UndoFramework::LayoutPage)->count(), 0);

    // Triggering works through the action as a menu would. A disabled action ignores trigger(), so
    // this also shows that it was enabled.
    undo->actions()[0]->trigger();
    QCOMPARE(log, QStringList({"a redo", "a undo"}));
    QVERIFY(undo->actions()[1]->isEnabled());
    undo->actions()[1]->trigger();
    QCOMPARE(log.last(), QStringLiteral("a redo"));
}

void TestUndoFramework::pushWithoutActiveHistoryIsDiscarded()
{
    undo->setActivePage(NetworkPage);
    // Qt Test fails the test if this message does not come, so the wording is part of what is
    // checked.
    QTest::ignoreMessage(QtDebugMsg, "UndoFramework: no active history, command discarded");
    undo->push(new LoggingCommand(&log, "a"));
    // Neither run nor stored, and freed.
    QCOMPARE(log, QStringList({"a deleted"}));
    QCOMPARE(undo->history(UndoFramework::LayoutPage)->count(), 0);
    QCOMPARE(undo->history(UndoFramework::ShowPage)->count(), 0);

    // Macros do nothing either, and a later page finds nothing half open.
    undo->beginMacro(QString());
    undo->endMacro();
    undo->setActivePage(UndoFramework::ShowPage);
    undo->push(new LoggingCommand(&log, "b"));
    QCOMPARE(undo->history(UndoFramework::ShowPage)->count(), 1);
    // The index tells more than the count. While a macro is open, QUndoStack already counts it as
    // one command but leaves the index at 0, so 1 shows that the push stood on its own.
    QCOMPARE(undo->history(UndoFramework::ShowPage)->index(), 1);
}

void TestUndoFramework::pageSwitchKeepsHistoriesAndSaysNothing()
{
    QSignalSpy spy(undo, &UndoFramework::signalCanUndoChanged);
    undo->push(new LoggingCommand(&log, "map"));
    QCOMPARE(spy.size(), 1);
    QVERIFY(undo->actions()[0]->isEnabled());

    // Layout with a command to an empty Show history: the action follows,
    // the signal does not.
    undo->setActivePage(UndoFramework::ShowPage);
    QVERIFY(!undo->actions()[0]->isEnabled());
    undo->setActivePage(NetworkPage);
    QVERIFY(!undo->actions()[0]->isEnabled());
    undo->setActivePage(UndoFramework::LayoutPage);
    QVERIFY(undo->actions()[0]->isEnabled());
    // Still the one signal from the push: the actions describe the active page, while the signal
    // reports a change within a history.
    QCOMPARE(spy.size(), 1);
    QCOMPARE(undo->history(UndoFramework::LayoutPage)->count(), 1);
    QCOMPARE(log, QStringList({"map redo"}));
}

void TestUndoFramework::canUndoSignalNamesThePage()
{
    QSignalSpy spy(undo, &UndoFramework::signalCanUndoChanged);
    undo->setActivePage(UndoFramework::ShowPage);
    undo->push(new LoggingCommand(&log, "a"));
    // Page number first, then whether it can undo. Taking each entry out leaves the spy empty, so
    // an extra signal would show up in the next comparison or in the last check.
    QCOMPARE(spy.takeFirst(), QVariantList({1, true}));
    undo->history(UndoFramework::ShowPage)->undo();
    QCOMPARE(spy.takeFirst(), QVariantList({1, false}));
    undo->history(UndoFramework::ShowPage)->redo();
    QCOMPARE(spy.takeFirst(), QVariantList({1, true}));

    undo->setActivePage(UndoFramework::LayoutPage);
    undo->push(new LoggingCommand(&log, "b"));
    QCOMPARE(spy.takeFirst(), QVariantList({0, true}));
    QVERIFY(spy.isEmpty());
}

void TestUndoFramework::clearOnlyTheNamedHistory_data()
{
    QTest::addColumn<int>("page");
    QTest::addColumn<int>("mapLeft");
    QTest::addColumn<int>("showLeft");
    // The numbers left are counts out of one command per history.
    QTest::newRow("layout") << 0 << 0 << 1;
    QTest::newRow("show") << 1 << 1 << 0;
    // Pages 2, 3 and -1 have no history, so clearing them must leave both commands alone.
    QTest::newRow("triggers") << 2 << 1 << 1;
    QTest::newRow("network") << 3 << 1 << 1;
    QTest::newRow("negative") << -1 << 1 << 1;
}

void TestUndoFramework::clearOnlyTheNamedHistory()
{
    QFETCH(int, page);
    QFETCH(int, mapLeft);
    QFETCH(int, showLeft);
    undo->push(new LoggingCommand(&log, "map"));
    undo->setActivePage(UndoFramework::ShowPage);
    undo->push(new LoggingCommand(&log, "show"));
    undo->clear(page);
    QCOMPARE(undo->history(UndoFramework::LayoutPage)->count(), mapLeft);
    QCOMPARE(undo->history(UndoFramework::ShowPage)->count(), showLeft);
    // A cleared command is deleted at once: one left means no deletion in the log, none left means
    // one.
    QCOMPARE(log.count(QStringLiteral("map deleted")), 1 - mapLeft);
    QCOMPARE(log.count(QStringLiteral("show deleted")), 1 - showLeft);
}

void TestUndoFramework::actionsEnabledByRule()
{
    QAction *undoAction = undo->actions()[0];
    QAction *redoAction = undo->actions()[1];
    // Enabling is a request and not an order: with an empty history both actions stay disabled.
    undo->setActionsEnabled(true);
    QVERIFY(!undoAction->isEnabled());
    QVERIFY(!redoAction->isEnabled());

    undo->push(new LoggingCommand(&log, "a"));
    undo->push(new LoggingCommand(&log, "b"));
    // One command is undone and one is not, so both directions are possible and only the switch
    // can disable the actions.
    undo->history(UndoFramework::LayoutPage)->undo();
    QVERIFY(undoAction->isEnabled() && redoAction->isEnabled());
    undo->setActionsEnabled(false);
    QVERIFY(!undoAction->isEnabled() && !redoAction->isEnabled());
    undo->setActionsEnabled(true);
    QVERIFY(undoAction->isEnabled() && redoAction->isEnabled());

    // Disabled during a gesture, then the next change applies the rule again.
    undo->setActionsEnabled(false);
    undo->history(UndoFramework::LayoutPage)->undo();
    QVERIFY(!undoAction->isEnabled());
    // This is the telling check. The undo action would be disabled either way, as nothing is left
    // to undo, but the redo action was switched off and comes back with the change of the history.
    QVERIFY(redoAction->isEnabled());
}

void TestUndoFramework::macrosNestIntoOneStep()
{
    undo->setActivePage(UndoFramework::ShowPage);
    // The inner macro becomes part of the outer one, so the three commands end up as a single step
    // with two levels. The commands run when pushed and not when the macro closes.
    undo->beginMacro(QString());
    undo->push(new LoggingCommand(&log, "a"));
    undo->beginMacro(QString());
    undo->push(new LoggingCommand(&log, "b"));
    undo->push(new LoggingCommand(&log, "c"));
    undo->endMacro();
    undo->endMacro();
    QCOMPARE(log, QStringList({"a redo", "b redo", "c redo"}));
    QUndoStack *show = undo->history(UndoFramework::ShowPage);
    QCOMPARE(show->count(), 1);
    QVERIFY(show->text(0).isEmpty());
    log.clear();
    show->undo();
    // Undo runs backwards through both levels, so each command finds the state it left.
    QCOMPARE(log, QStringList({"c undo", "b undo", "a undo"}));
    log.clear();
    show->redo();
    QCOMPARE(log, QStringList({"a redo", "b redo", "c redo"}));
}

void TestUndoFramework::deletionDeletesTheCommands()
{
    undo->push(new LoggingCommand(&log, "map"));
    undo->setActivePage(UndoFramework::ShowPage);
    undo->push(new LoggingCommand(&log, "show"));
    QSignalSpy spy(undo, &UndoFramework::signalCanUndoChanged);
    // Clearing the histories on the way out would change whether undo is possible. That must stay
    // silent, since listeners would be called by an object that is being destroyed.
    delete undo;
    QCOMPARE(spy.size(), 0);
    QCOMPARE(log.count(QStringLiteral("map deleted")), 1);
    QCOMPARE(log.count(QStringLiteral("show deleted")), 1);
    // A later caller gets a new service.
    undo = UndoFramework::instance();
    QCOMPARE(undo->history(UndoFramework::ShowPage)->count(), 0);
}

// Random edits on both pages (commands of one file, of both, of none, in
// macros, changes no command records), undos past saves, new edits after
// undos, saves and cleared histories: after every step each document is
// modified exactly when its value differs from the value last saved, and the
// last announcement says so.
// A random walk of edits, undos, redos, saves, unrecorded changes and
// cleared histories, with writes that end later (a save on another thread)
// where `writes`: after every step each document is modified exactly when
// what it holds differs from what its file holds, and was announced so.
void TestUndoFramework::walkEditsAndSaves(bool writes)
{
    // The model of the documents: values is what they hold now, saved is what their files hold.
    // Both start at 0, which matches a new service with nothing modified.
    QHash<int, qint64> values;
    QHash<int, qint64> saved;
    QHash<int, std::optional<qint64>> writing;   // what a write under way puts into the file
    QHash<int, bool> announced;
    connect(undo, &UndoFramework::signalModifiedChanged, this,
            [&announced](int document, bool modified) { announced[document] = modified; });
    // Every step that changes a document says so, and no other step does.
    int toldChanged = 0;
    connect(undo, &UndoFramework::signalDocumentsChanged, this,
            [&toldChanged](int changed) { toldChanged |= changed; });
    // A fixed seed, so a failure at some step comes back at the same step when the test is run
    // again.
    std::mt19937 random(20261217);
    // At least 1, so an edit really changes its document. The wide range makes it very unlikely
    // that two different paths lead to the same sum, which the model would take for an unmodified
    // document.
    auto amount = [&random] { return qint64(random() % 1000000) + 1; };
    auto anyDocument = [&random] {
        return UndoFramework::Document(random() % 2 ? UndoFramework::MapDocument : UndoFramework::ShowDocument);
    };
    // Any combination can go to either page, so whether a document is modified depends on both
    // histories and not on the clean state of one stack.
    const int documents[] = {UndoFramework::NoDocument, UndoFramework::MapDocument, UndoFramework::ShowDocument,
                             UndoFramework::MapDocument | UndoFramework::ShowDocument};
    for (int step = 0; step < 3000; ++step) {
        undo->setActivePage(random() % 2 ? UndoFramework::ShowPage : UndoFramework::LayoutPage);
        const QHash<int, qint64> before = values;
        // Reset after the page switch, so that only the step itself is measured.
        toldChanged = 0;
        // Chosen apart from the active page, so undo and redo also hit the history that is not
        // active.
        QUndoStack *active = undo->history(random() % 2 ? UndoFramework::ShowPage : UndoFramework::LayoutPage);
        const int kind = int(random() % (writes ? 110 : 100));
        if (kind < 35) {
            undo->push(new CountingCommand(documents[random() % 4], &values, amount()));
        } else if (kind < 40) {
            // Both commands make one step, and the documents told must cover both. As the amounts
            // are positive, the second cannot cancel the first.
            undo->beginMacro(QString());
            undo->push(new CountingCommand(documents[random() % 4], &values, amount()));
            undo->push(new CountingCommand(documents[random() % 4], &values, amount()));
            undo->endMacro();
        } else if (kind < 65) {
            active->undo();
        } else if (kind < 80) {
            active->redo();
        } else if (kind < 90) {
            const UndoFramework::Document document = anyDocument();
            // The whole document is saved now, so the model forgets a write under way. The next
            // such step for this document then begins a write instead of ending the old one.
            undo->markSaved(document);
            saved[document] = values[document];
            writing.remove(document);
        } else if (kind < 95) {
            const UndoFramework::Document document = anyDocument();
            // No command holds this amount, so no undo takes it back. Stepping back to the
            // position of the last save therefore no longer makes the document equal to its file.
            values[document] += amount();
            undo->noteUnrecordedChange(document);
        } else if (kind < 97) {
            // Changed while recorded: the command pushed right after holds it.
            const UndoFramework::Recording recording;
            // The Recording object lives until the end of this branch and keeps the note from
            // counting. The value stays the same here, so the service must neither announce a
            // change nor turn the document modified.
            undo->noteUnrecordedChange(UndoFramework::MapDocument);
        } else if (kind < 100) {
            // Removes the way back but changes no value, so both documents must stay as modified
            // or unmodified as they were.
            undo->clear(random() % 2 ? UndoFramework::ShowPage : UndoFramework::LayoutPage);
        } else {
            const UndoFramework::Document document = anyDocument();
            // Tests whether a write is noted, not its value: an optional holding 0 still counts as
            // under way.
            if (!writing.value(document)) {
                undo->beginSave(document);
                writing[document] = values[document];
            } else {
                // Most writes reach the file; some fail and change nothing.
                const bool written = random() % 4 != 0;
                undo->endSave(document, written);
                // The file gets the value from the beginning of the write. With 5 at beginSave and
                // an edit of 3 before endSave, the file holds 5 and the document 8, so it stays
                // modified. A failed write leaves the earlier saved value in force.
                if (written)
                    saved[document] = *writing[document];
                writing.remove(document);
            }
        }
        int changed = 0;
        for (int document : {UndoFramework::MapDocument, UndoFramework::ShowDocument}) {
            if (values.value(document) != before.value(document))
                changed |= document;
        }
        // Compares the masks, so both a missing document and one named without need fail. The kind
        // in the message leads back to the branch above.
        if (toldChanged != changed)
            QFAIL(qPrintable(QStringLiteral("step %1 (kind %2): documents %3 changed, %4 told")
                                     .arg(step)
                                     .arg(kind)
                                     .arg(changed)
                                     .arg(toldChanged)));
        for (int document : {UndoFramework::MapDocument, UndoFramework::ShowDocument}) {
            const bool differs = values[document] != saved[document];
            // Asks the service and also looks at the last announcement. A document not yet
            // announced reads as false, which is right only as long as it equals its file.
            if (undo->isModified(UndoFramework::Document(document)) != differs
                || announced[document] != differs)
                QFAIL(qPrintable(QStringLiteral("step %1 (kind %2): document %3 %4 its file")
                                         .arg(step)
                                         .arg(kind)
                                         .arg(document)
                                         .arg(differs ? "differs from" : "equals")));
        }
    }
}

void TestUndoFramework::modifiedSaysWhetherTheFilesDiffer()
{
    // Without writes the kinds stop at 99, so the last branch is not reached and each save is
    // complete at once.
    walkEditsAndSaves(false);
}

// A save that writes on another thread marks the document saved as it was
// when the write began, and only once the write has succeeded.
void TestUndoFramework::writesEndingLaterMarkWhatTheyWrote()
{
    walkEditsAndSaves(true);
}

QTEST_MAIN(TestUndoFramework)
#include "tst_undoframework.moc"
