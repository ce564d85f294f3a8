#pragma once

#include <QList>
#include <QObject>
#include <QString>
#include <QUndoCommand>

class QAction;
class QUndoGroup;
class QUndoStack;

// The process-wide undo service: one history per editing page (the Layout
// page's map history and the Show page's show history, both without limit),
// of which at most one is active. Every edit of the map or the show is a
// command pushed here; pushing runs the command at once and the active
// history owns it from then on. The undo and redo actions follow the active
// history.
//
// It also keeps whether the map and the show differ from their files: a
// file differs while a command that changes it stands between the place in
// each history where the file was last written or read and the history's
// present place, or while a change that no command records (one made on
// reading, an edit outside the histories) has been made since. A command on
// one page's history may change the other page's file (a group deleted on
// the Layout page takes its timeline rows with it).
class UndoFramework : public QObject
{
    Q_OBJECT
public:
    // Page indexes of the main tool bar; only these two pages have a history.
    enum Page : int { LayoutPage = 0, ShowPage = 1 };
    // The files whose saved state is kept; flags.
    enum Document : int { NoDocument = 0, MapDocument = 1, ShowDocument = 2 };

    // While one exists, the changes made are those of the command pushed in
    // its scope (an edit made just before its command is pushed, or just
    // after, as a group filled in place), not changes of their own.
    class Recording
    {
    public:
        Recording();
        ~Recording();
        Recording(const Recording &) = delete;
        Recording &operator=(const Recording &) = delete;
    };

    // Created on the first call; deleted once, by the main window.
    static UndoFramework *instance();
    // The command that push was given, of a step of a history.
    static const QUndoCommand *commandOf(const QUndoCommand *step);
    ~UndoFramework() override;

    // Runs the command and stores it on the active history. Without an
    // active history it is neither run nor stored: it is deleted.
    void push(QUndoCommand *command);
    // Group the pushes in between into one undo step; they may nest.
    // Without an active history both do nothing.
    void beginMacro(const QString &text);
    void endMacro();
    // Deletes every command of the page's history; other pages: nothing.
    void clear(int page);
    // Makes the page's history the active one (none for other pages),
    // without announcing a change of the undo ability.
    void setActivePage(int page);
    // True: each action enabled exactly when its step is possible; false:
    // both disabled until the active history's abilities next change.
    void setActionsEnabled(bool enabled);
    // The undo action, then the redo action.
    QList<QAction *> actions() const;
    // The page's history, or null for a page without one.
    QUndoStack *history(int page) const;

    // The document now equals its file: it was written or read.
    void markSaved(Document document);
    // A write of the document as it is now has begun (a save that writes on
    // another thread while the document may change): endSave tells how it
    // ended. One write per document at a time; markSaved drops it.
    void beginSave(Document document);
    // The write begun last has ended. Written: the file holds the document
    // as it was at beginSave, and the document is unmodified unless it has
    // changed since. Not written: nothing changes.
    void endSave(Document document, bool written);
    // The document changed without a command (ignored while a command runs
    // or a Recording exists).
    void noteUnrecordedChange(Document document);
    bool isModified(Document document) const;
    // True when a step of the page's history changes the document.
    bool holdsChangesOf(int page, Document document) const;

signals:
    void signalCanUndoChanged(int pageIndex, bool canUndo);
    void signalModifiedChanged(int document, bool modified);
    // The documents (flags) changed: a step was done, undone or redone, or
    // a change that no command records was made.
    void signalDocumentsChanged(int documents);

public slots:
    void handleCanUndoChanged(bool canUndo);

private:
    class Step;
    static constexpr int Documents = 2;
    static constexpr int Histories = 2;

    UndoFramework();
    int historyIndex(const QUndoStack *stack) const;
    int documentsOf(const QUndoCommand *command) const;
    // True when a command between the two places of the history changes
    // the document.
    bool changedBetween(const QUndoStack *stack, int from, int to, int document) const;
    // Before a push drops the steps that could be redone: a saved place
    // among them moves to the present place when nothing between them
    // changes its document, and is lost otherwise.
    void keepSavedPlaces(QUndoStack *stack);
    void announceModified();
    // A history moved to index: the documents of the steps it passed changed.
    void announceMove(QUndoStack *stack, int index);

    QUndoGroup *m_group;
    QUndoStack *m_mapHistory;
    QUndoStack *m_showHistory;
    QAction *m_undoAction = nullptr;
    QAction *m_redoAction = nullptr;
    // Per history and document: the place where the file was last written
    // or read, -1 when that place was dropped from the history.
    int m_savedPlace[Histories][Documents] = {{0, 0}, {0, 0}};
    int m_unrecorded[Documents] = {0, 0};
    // Per history: its place when it last moved.
    int m_place[Histories] = {0, 0};
    // A write under way: the places and the unrecorded changes since its
    // beginning, kept as the saved ones are.
    bool m_writing[Documents] = {false, false};
    int m_writingPlace[Histories][Documents] = {{0, 0}, {0, 0}};
    int m_unrecordedSinceWriting[Documents] = {0, 0};
    bool m_modified[Documents] = {false, false};
    int m_macroDepth = 0;
    // Commands running, and Recordings alive.
    int m_recording = 0;
};

// A command that names the files its undo and redo change (a combination of
// UndoFramework::Document flags). A plain command changes the file of the
// history it is pushed on.
class DocumentCommand : public QUndoCommand
{
public:
    virtual int documents() const = 0;
};

template<int Documents>
class CommandChanging : public DocumentCommand
{
public:
    int documents() const override { return Documents; }
};

using MapCommand = CommandChanging<UndoFramework::MapDocument>;
using ShowCommand = CommandChanging<UndoFramework::ShowDocument>;
// A change of what is shown or chosen, written to no file (the selection).
using ViewCommand = CommandChanging<UndoFramework::NoDocument>;
