#pragma once

// Pop-up menus worked as a user works them: whatever opens a menu (a
// right-click, a button, a menu bar title) runs, and while the menu is on
// screen, modal or not, the entry chosen is clicked on the menu itself, so
// the action runs inside the menu's own event loop as it does for a user.

#include "PatientWaits.h"

#include <QAction>
#include <QApplication>
#include <QElapsedTimer>
#include <QList>
#include <QMenu>
#include <QPointer>
#include <QStringList>
#include <QTest>
#include <QTimer>

#include <functional>

namespace PopupMenus {

// The innermost menu on screen, or null.
inline QMenu *shownMenu()
{
    auto *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget());
    return menu && menu->isVisible() ? menu : nullptr;
}

// The entries a user can see in the menu, as their indices in actions():
// separators and hidden entries left out.
inline QList<int> visibleEntries(const QMenu *menu)
{
    QList<int> entries;
    const QList<QAction *> actions = menu->actions();
    for (int i = 0; i < actions.size(); ++i) {
        if (!actions.at(i)->isSeparator() && actions.at(i)->isVisible())
            entries.append(i);
    }
    return entries;
}

// An entry's text as the menu shows it, without its mnemonic marks.
inline QString entryText(const QAction *action)
{
    QString text = action->text();
    text.replace(QLatin1String("&&"), QLatin1String("\x01"));
    text.remove(QLatin1Char('&'));
    text.replace(QLatin1Char('\x01'), QLatin1Char('&'));
    return text;
}

// One entry of a menu tree: its indices in actions(), one per level (a
// sub-menu's entry behind its parent's), and its texts along that path.
struct Entry
{
    QList<int> path;
    QStringList texts;
};

// Every entry of the menu and its sub-menus that a user can click.
inline QList<Entry> entriesOf(const QMenu *menu, const Entry &above = {})
{
    QList<Entry> entries;
    for (int i : visibleEntries(menu)) {
        QAction *action = menu->actions().at(i);
        Entry entry {above.path + QList<int> {i}, above.texts + QStringList {entryText(action)}};
        if (action->menu())
            entries += entriesOf(action->menu(), entry);
        else
            entries.append(entry);
    }
    return entries;
}

struct Visit
{
    // A menu came up.
    bool shown = false;
    // The top menu's entries while it was shown.
    QList<Entry> entries;
    // The entry was there and enabled, and was clicked.
    bool clicked = false;
    // Its texts along the path, as shown.
    QStringList texts;
};

// Picks, in the menu shown at the depth (0 for the top menu, 1 for a
// sub-menu opened from it, ...), the entry to click, or null to close the
// menus.
using Chooser = std::function<QAction *(QMenu *menu, int depth)>;

// Runs `open`. As soon as a menu is on screen, its entries are noted and the
// chooser's entry is clicked (a sub-menu's entry opens it, and the chooser
// is asked again there); with no entry, or a disabled one, the menus are
// closed with Escape. Works for modal menus (open returns once the menu has
// gone) and for menus that pop up and return at once; a menu that is not on
// screen when open returns never came.
inline Visit run(const std::function<void()> &open, const Chooser &choose)
{
    Visit visit;
    QList<QPointer<QMenu>> handled;
    bool done = false;
    bool submenuPending = false;
    QTimer poll;
    poll.setInterval(5);
    QObject::connect(&poll, &QTimer::timeout, [&] {
        QMenu *menu = shownMenu();
        if (done || !menu || handled.contains(menu))
            return;
        const int depth = int(handled.size());
        handled.append(menu);
        submenuPending = false;
        if (depth == 0) {
            visit.shown = true;
            visit.entries = entriesOf(menu);
        }
        QAction *action = choose ? choose(menu, depth) : nullptr;
        if (action)
            visit.texts.append(entryText(action));
        if (!action || !action->isEnabled() || !action->isVisible() || action->isSeparator()) {
            done = true;
            for (int i = int(handled.size()) - 1; i >= 0; --i) {
                if (handled.at(i) && handled.at(i)->isVisible())
                    QTest::keyClick(handled.at(i), Qt::Key_Escape);
            }
            return;
        }
        if (action->menu()) {
            submenuPending = true;
        } else {
            done = true;
            visit.clicked = true;
        }
        // A click on a sub-menu's entry opens the sub-menu; on any other
        // entry it runs the action, inside the menu's event loop.
        QTest::mouseClick(menu, Qt::LeftButton, Qt::NoModifier,
                          menu->actionGeometry(action).center());
    });
    poll.start();
    open();
    QElapsedTimer waited;
    waited.start();
    while (!done && waited.elapsed() < PatientWaitMs && (shownMenu() || submenuPending))
        QTest::qWait(5);
    poll.stop();
    // Whatever is still open goes, so that no menu outlives the visit.
    while (QMenu *menu = shownMenu())
        menu->close();
    return visit;
}

// The entry at the path of indices into actions(), one per level.
inline Visit run(const std::function<void()> &open, const QList<int> &path)
{
    return run(
            open,
            [path](QMenu *menu, int depth) -> QAction * {
                const QList<QAction *> actions = menu->actions();
                return depth < path.size() && path.at(depth) < actions.size()
                        ? actions.at(path.at(depth))
                        : nullptr;
            });
}

// The entry of the top menu shown with the text.
inline Visit run(const std::function<void()> &open, const QString &text)
{
    return run(
            open,
            [text](QMenu *menu, int depth) -> QAction * {
                for (QAction *action : menu->actions()) {
                    if (depth == 0 && entryText(action) == text)
                        return action;
                }
                return nullptr;
            });
}

// A right-click at the point of the widget, sent through its window as the
// platform sends it, so that the context menu comes as it does for a user.
// The widget must be what is on screen there.
inline void rightClick(QWidget *widget, QPoint pos = {})
{
    if (pos.isNull())
        pos = widget->rect().center();
    QWidget *top = widget->window();
    // The click lands on what is on screen there: the layouts still pending
    // are done first.
    const QPoint at = widget->mapTo(top, pos);
    auto onTop = [&] {
        QWidget *there = top->childAt(at);
        return there == widget || widget->isAncestorOf(there);
    };
    const QString hidden = QStringLiteral("%1 is not on screen at (%2, %3)")
                                   .arg(QLatin1String(widget->metaObject()->className()))
                                   .arg(at.x())
                                   .arg(at.y());
    QVERIFY2(onTop() || QTest::qWaitFor(onTop), qPrintable(hidden));
    QTest::mouseClick(top->windowHandle(), Qt::RightButton, Qt::NoModifier, at);
}

} // namespace PopupMenus
