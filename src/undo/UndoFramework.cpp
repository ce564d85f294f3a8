/*
 * Wraps each pushed command in a Step, runs it on the active one of two undo stacks, and works out
 * from places in both stacks whether the map and the show differ from their saved states. A push
 * first rescues saved places among the steps about to be dropped; the stack then runs the step,
 * and its index change leads to announceMove and announceModified, which send the signals. While
 * m_recording is above 0, changes reported as unrecorded are ignored, because a command accounts
 * for them. A save in the background notes its own places at beginSave, and endSave turns them
 * into the saved ones.
 */
#include "undo/UndoFramework.h"

#include <QAction>
#include <QDebug>
#include <QGuiApplication>
#include <QKeySequence>
#include <QSignalBlocker>
#include <QUndoGroup>
#include <QUndoStack>

#include <algorithm>
#include <utility>

namespace {

UndoFramework *s_instance = nullptr;

constexpr QLatin1String NoActiveHistory("UndoFramework: no active history, command discarded");

// Document flag to index.
int documentSlot(int document)
{
    // Takes one flag at a time: a combination such as 3 would land in slot 0, so callers loop over
    // the documents.
    return document == UndoFramework::ShowDocument ? 1 : 0;
}

} // namespace

// A pushed command as the histories hold it: runs it as a recorded change
// and knows which files it changes.
class UndoFramework::Step : public QUndoCommand
{
public:
    // The step owns the command from here and deletes it with itself. The text is copied because
    // the stack reads it from the step.
    Step(UndoFramework *framework, QUndoCommand *command, int documents)
        : m_framework(framework)
        , m_command(command)
        , m_documents(documents)
    {
        setText(command->text());
    }
    ~Step() override { delete m_command; }
    const QUndoCommand *command() const { return m_command; }
    void redo() override
    {
        // A count, not a flag: a step may run while a Recording is alive, and the count must still
        // be above 0 when the step ends.
        ++m_framework->m_recording;
        m_command->redo();
        --m_framework->m_recording;
    }
    void undo() override
    {
        ++m_framework->m_recording;
        m_command->undo();
        --m_framework->m_recording;
    }
    int documents() const { return m_documents; }

private:
    UndoFramework *m_framework;
    QUndoCommand *m_command;
    int m_documents;
};

UndoFramework::Recording::Recording()
{
    ++UndoFramework::instance()->m_recording;
}

UndoFramework::Recording::~Recording()
{
    --UndoFramework::instance()->m_recording;
}

const QUndoCommand *UndoFramework::commandOf(const QUndoCommand *step)
{
    // A macro is a plain QUndoCommand made by the stack, so the cast fails and the macro itself is
    // returned.
    const auto *own = dynamic_cast<const Step *>(step);
    return own ? own->command() : step;
}

UndoFramework *UndoFramework::instance()
{
    if (!s_instance)
        s_instance = new UndoFramework;
    return s_instance;
}

UndoFramework::UndoFramework()
    : m_group(new QUndoGroup(this))
    , m_mapHistory(new QUndoStack(m_group))
    , m_showHistory(new QUndoStack(m_group))
{
    // Saved places are counted from the bottom of the history; a limit would delete the oldest
    // steps and shift them.
    m_mapHistory->setUndoLimit(0);
    m_showHistory->setUndoLimit(0);
    m_group->setActiveStack(m_mapHistory);
    connect(m_group, &QUndoGroup::canUndoChanged, this, &UndoFramework::handleCanUndoChanged);
    for (QUndoStack *history : {m_mapHistory, m_showHistory}) {
        connect(history, &QUndoStack::indexChanged, this, [this, history](int index) {
            announceMove(history, index);
            announceModified();
        });
    }

    // Actions need the GUI application: without one (a tool, a test of the
    // show alone) the service keeps the histories and the saved states only.
    if (!qobject_cast<QGuiApplication *>(QCoreApplication::instance()))
        return;
    // An empty prefix keeps the toolkit's default texts: no command has one.
    m_undoAction = m_group->createUndoAction(this, QString());
    m_redoAction = m_group->createRedoAction(this, QString());
    m_undoAction->setShortcuts(QKeySequence::Undo);
    m_redoAction->setShortcuts(QKeySequence::Redo);
    m_undoAction->setEnabled(false);
    m_redoAction->setEnabled(false);
}

UndoFramework::~UndoFramework()
{
    // Nobody hears about the histories going away: the main window is
    // being destroyed when it deletes this service.
    disconnect(m_group, nullptr, this, nullptr);
    disconnect(m_mapHistory, nullptr, this, nullptr);
    disconnect(m_showHistory, nullptr, this, nullptr);
    // The histories first, with their commands, while the group still
    // exists; the actions go with this object.
    const QList<QUndoStack *> histories = m_group->stacks();
    // Each stack leaves the group as it is deleted; the list is a copy, so the loop is not
    // disturbed.
    qDeleteAll(histories);
    delete m_group;
    if (s_instance == this)
        s_instance = nullptr;
}

void UndoFramework::push(QUndoCommand *command)
{
    if (!command)
        return;
    QUndoStack *active = m_group->activeStack();
    if (!active) {
        qDebug().noquote() << NoActiveHistory;
        delete command;
        return;
    }
    const auto *described = dynamic_cast<const DocumentCommand *>(command);
    const int documents = described ? described->documents()
                                    : (active == m_showHistory ? ShowDocument : MapDocument);
    // Inside a macro the redoable steps are already gone: the outermost beginMacro kept the places
    // and then dropped them.
    if (m_macroDepth == 0)
        keepSavedPlaces(active);
    active->push(new Step(this, command, documents));
}

void UndoFramework::beginMacro(const QString &text)
{
    QUndoStack *active = m_group->activeStack();
    if (!active)
        return;
    if (m_macroDepth++ == 0)
        keepSavedPlaces(active);
    active->beginMacro(text);
}

void UndoFramework::endMacro()
{
    QUndoStack *active = m_group->activeStack();
    if (!active || m_macroDepth == 0)
        return;
    --m_macroDepth;
    active->endMacro();
}

void UndoFramework::clear(int page)
{
    QUndoStack *stack = history(page);
    if (!stack)
        return;
    // What the dropped steps changed stays changed, now unrecorded.
    const int h = historyIndex(stack);
    // Has to run before the stack is cleared, while its steps can still be asked. Saved at 2, now
    // at 5, with step 3 changing the map: the map gets an unrecorded change and stays modified,
    // and its place becomes 0, the only one an empty history has.
    for (int document : {MapDocument, ShowDocument}) {
        const int d = documentSlot(document);
        const auto dropPlace = [&](int &place, int &unrecorded) {
            if (place < 0 || changedBetween(stack, place, stack->index(), document))
                ++unrecorded;
            place = 0;
        };
        dropPlace(m_savedPlace[h][d], m_unrecorded[d]);
        if (m_writing[d])
            dropPlace(m_writingPlace[h][d], m_unrecordedSinceWriting[d]);
    }
    m_macroDepth = 0;
    stack->clear();
    announceModified();
}

void UndoFramework::setActivePage(int page)
{
    // Mutes this object's signals only: the group still tells the actions about the new history,
    // while signalCanUndoChanged is held back.
    const QSignalBlocker blocker(this);
    m_group->setActiveStack(history(page));
}

void UndoFramework::setActionsEnabled(bool enabled)
{
    if (!m_undoAction)
        return;
    m_undoAction->setEnabled(enabled && m_group->canUndo());
    m_redoAction->setEnabled(enabled && m_group->canRedo());
}

QList<QAction *> UndoFramework::actions() const
{
    if (!m_undoAction)
        return {};
    return {m_undoAction, m_redoAction};
}

QUndoStack *UndoFramework::history(int page) const
{
    switch (page) {
    case LayoutPage: return m_mapHistory;
    case ShowPage: return m_showHistory;
    default: return nullptr;
    }
}

int UndoFramework::historyIndex(const QUndoStack *stack) const
{
    return stack == m_showHistory ? 1 : 0;
}

int UndoFramework::documentsOf(const QUndoCommand *command) const
{
    if (const auto *step = dynamic_cast<const Step *>(command))
        return step->documents();
    // A macro changes what its steps change.
    int documents = NoDocument;
    // Nested macros are followed down to their steps; a map step (1) and a show step (2) together
    // give 3. A null command gives NoDocument, which announceMove relies on after a clear.
    for (int i = 0; command && i < command->childCount(); ++i)
        documents |= documentsOf(command->child(i));
    return documents;
}

bool UndoFramework::changedBetween(const QUndoStack *stack, int from, int to, int document) const
{
    // Place n lies before step n, so between 2 and 5 are steps 2, 3 and 4, in either direction.
    // Callers must deal with a lost place, -1, beforehand.
    for (int i = std::min(from, to); i < std::max(from, to); ++i) {
        if (documentsOf(stack->command(i)) & document)
            return true;
    }
    return false;
}

void UndoFramework::keepSavedPlaces(QUndoStack *stack)
{
    const int h = historyIndex(stack);
    const int present = stack->index();
    for (int document : {MapDocument, ShowDocument}) {
        const int d = documentSlot(document);
        for (int *place : {&m_savedPlace[h][d], &m_writingPlace[h][d]}) {
            // Saved at 5 and now at 3: steps 3 and 4 are about to go. If either changes the
            // document, its saved state cannot be reached again and the place is -1; otherwise 3
            // serves as well.
            if (*place > present)
                *place = changedBetween(stack, present, *place, document) ? -1 : present;
        }
    }
}

void UndoFramework::markSaved(Document document)
{
    const int d = documentSlot(document);
    m_unrecorded[d] = 0;
    m_savedPlace[0][d] = m_mapHistory->index();
    m_savedPlace[1][d] = m_showHistory->index();
    // Drops a write under way: its endSave will find false here and return.
    m_writing[d] = false;
    announceModified();
}

void UndoFramework::beginSave(Document document)
{
    const int d = documentSlot(document);
    m_writing[d] = true;
    m_unrecordedSinceWriting[d] = 0;
    m_writingPlace[0][d] = m_mapHistory->index();
    m_writingPlace[1][d] = m_showHistory->index();
}

void UndoFramework::endSave(Document document, bool written)
{
    const int d = documentSlot(document);
    if (!std::exchange(m_writing[d], false) || !written)
        return;
    // Changes made during the write still count: begun at place 4 with one step pushed since, the
    // saved place is 4 and the present one 5, so the document stays modified if that step changes
    // it.
    m_unrecorded[d] = m_unrecordedSinceWriting[d];
    for (int h = 0; h < Histories; ++h)
        m_savedPlace[h][d] = m_writingPlace[h][d];
    announceModified();
}

void UndoFramework::noteUnrecordedChange(Document document)
{
    if (m_recording > 0)
        return;
    const int d = documentSlot(document);
    ++m_unrecorded[d];
    if (m_writing[d])
        ++m_unrecordedSinceWriting[d];
    announceModified();
    emit signalDocumentsChanged(document);
}

bool UndoFramework::isModified(Document document) const
{
    const int d = documentSlot(document);
    // No undo takes back an unrecorded change, so going back to the saved place is not enough
    // while one is counted.
    if (m_unrecorded[d] > 0)
        return true;
    for (const QUndoStack *stack : {m_mapHistory, m_showHistory}) {
        const int saved = m_savedPlace[historyIndex(stack)][d];
        if (saved < 0 || changedBetween(stack, saved, stack->index(), document))
            return true;
    }
    return false;
}

bool UndoFramework::holdsChangesOf(int page, Document document) const
{
    const QUndoStack *stack = history(page);
    // Runs to the count, not the index, so undone steps that can still be redone are included.
    return stack && changedBetween(stack, 0, stack->count(), document);
}

void UndoFramework::announceModified()
{
    for (Document document : {MapDocument, ShowDocument}) {
        const bool modified = isModified(document);
        bool &known = m_modified[documentSlot(document)];
        if (modified == known)
            continue;
        // Stored before the signal, so a slot that leads back here does not announce the same
        // change twice.
        known = modified;
        emit signalModifiedChanged(document, modified);
    }
}

void UndoFramework::announceMove(QUndoStack *stack, int index)
{
    int &place = m_place[historyIndex(stack)];
    // A cleared history has no steps left to name: its documents stay as
    // they are.
    int documents = NoDocument;
    // From place 3 to index 5, steps 3 and 4 were run; from 5 to 3 the same two were undone.
    for (int i = std::min(place, index); i < std::max(place, index); ++i)
        documents |= documentsOf(stack->command(i));
    place = index;
    if (documents != NoDocument)
        emit signalDocumentsChanged(documents);
}

void UndoFramework::handleCanUndoChanged(bool canUndo)
{
    const QUndoStack *active = m_group->activeStack();
    if (!active)
        return;
    emit signalCanUndoChanged(active == m_showHistory ? ShowPage : LayoutPage, canUndo);
}
