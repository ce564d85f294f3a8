#pragma once

#include <QList>
#include <QObject>
#include <QString>

class QAction;
class QUndoCommand;
class QUndoGroup;
class QUndoStack;

// The process-wide undo service: one history per editing page (the Layout
// page's map history and the Show page's show history, both without limit),
// of which at most one is active. Every edit of the map or the show is a
// command pushed here; pushing runs the command at once and the active
// history owns it from then on. The undo and redo actions follow the active
// history.
class UndoFramework : public QObject
{
    Q_OBJECT
public:
    // Page indexes of the main tool bar; only these two pages have a history.
    enum Page : int { LayoutPage = 0, ShowPage = 1 };

    // Created on the first call; deleted once, by the main window.
    static UndoFramework *instance();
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

signals:
    void signalCanUndoChanged(int pageIndex, bool canUndo);

public slots:
    void handleCanUndoChanged(bool canUndo);

private:
    UndoFramework();

    QUndoGroup *m_group;
    QUndoStack *m_mapHistory;
    QUndoStack *m_showHistory;
    QAction *m_undoAction;
    QAction *m_redoAction;
};
