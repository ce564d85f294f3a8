#include "undo/UndoFramework.h"

#include <QAction>
#include <QDebug>
#include <QKeySequence>
#include <QSignalBlocker>
#include <QUndoGroup>
#include <QUndoStack>

namespace {

UndoFramework *s_instance = nullptr;

constexpr QLatin1String NoActiveHistory("UndoFramework: no active history, command discarded");

} // namespace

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
    m_mapHistory->setUndoLimit(0);
    m_showHistory->setUndoLimit(0);
    m_group->setActiveStack(m_mapHistory);
    connect(m_group, &QUndoGroup::canUndoChanged, this, &UndoFramework::handleCanUndoChanged);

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
    // The histories first, with their commands, while the group still
    // exists; the actions go with this object.
    const QList<QUndoStack *> histories = m_group->stacks();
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
    active->push(command);
}

void UndoFramework::beginMacro(const QString &text)
{
    if (QUndoStack *active = m_group->activeStack())
        active->beginMacro(text);
}

void UndoFramework::endMacro()
{
    if (QUndoStack *active = m_group->activeStack())
        active->endMacro();
}

void UndoFramework::clear(int page)
{
    if (QUndoStack *stack = history(page))
        stack->clear();
}

void UndoFramework::setActivePage(int page)
{
    const QSignalBlocker blocker(this);
    m_group->setActiveStack(history(page));
}

void UndoFramework::setActionsEnabled(bool enabled)
{
    m_undoAction->setEnabled(enabled && m_group->canUndo());
    m_redoAction->setEnabled(enabled && m_group->canRedo());
}

QList<QAction *> UndoFramework::actions() const
{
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

void UndoFramework::handleCanUndoChanged(bool canUndo)
{
    const QUndoStack *active = m_group->activeStack();
    if (!active)
        return;
    emit signalCanUndoChanged(active == m_showHistory ? ShowPage : LayoutPage, canUndo);
}
