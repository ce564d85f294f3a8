/*
 * Runs the main window with scripted dialog answers and checks the recent lists in the three
 * places they can be seen: the RecentFiles objects, the visible entries of the two menus, and the
 * stored settings. Files are copied into the sandbox's folder, opened or saved through the
 * window's own actions, and picked again from the menus. Every test starts with a new sandbox, new
 * dialogs and a new window, taken down in the reverse order. The last test replaces the window
 * halfway through, to see what a second start reads from the settings the first one left.
 */
#include "MainWindowTestSupport.h"

#include "app/desktop/DesktopConstants.h"
#include "app/desktop/RecentFiles.h"
#include "show/ShowFileHandler.h"

#include <QMenu>
#include <QtTest>

// File > Open Recent Map and Open Recent Show: what was opened and saved,
// newest first, kept in the settings from one start to the next.
class TestMainWindowRecentFiles : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void openedAndSavedFilesComeFirst();
    void eightOfEachWithoutRepeats();
    void fileThatIsGoneIsToldAndDropped();
    void clearRecentEmptiesTheList();
    void listsOutliveTheWindow();

private:
    // The entries a menu shows, by text, with their tool tips; "|" for a rule.
    static QStringList shown(const QMenu *menu, QStringList *toolTips = nullptr);
    QAction *entry(QMenu *menu, const QString &text) const;
    QString copy(const QString &source, const QString &name) const;
    Lumaweave4Form *form() const { return m_window->ui(); }

    // The order of these three matters: members are destroyed last to first, so the window goes
    // before the dialogs it points to and before the sandbox with its settings and files.
    std::unique_ptr<SettingsSandbox> m_sandbox;
    std::unique_ptr<ScriptedDialogs> m_dialogs;
    std::unique_ptr<Lumaweave4> m_window;
};

void TestMainWindowRecentFiles::init()
{
    m_sandbox = std::make_unique<SettingsSandbox>();
    m_dialogs = std::make_unique<ScriptedDialogs>();
    // The window gets a bare pointer; the dialogs stay owned by the test and must outlive it.
    m_window = std::make_unique<Lumaweave4>(nullptr, m_dialogs.get());
}

void TestMainWindowRecentFiles::cleanup()
{
    m_window.reset();
    m_dialogs.reset();
    m_sandbox.reset();
}

QStringList TestMainWindowRecentFiles::shown(const QMenu *menu, QStringList *toolTips)
{
    QStringList texts;
    for (const QAction *action : menu->actions()) {
        // Hidden actions do not count as shown, so a menu can be compared with an empty list even
        // if it still holds actions.
        if (!action->isVisible())
            continue;
        // Tool tips are collected for entries only, so their indexes drift from the texts after a
        // rule: one file gives three texts but two tool tips. The first of each still belongs to
        // the same file.
        texts.append(action->isSeparator() ? QStringLiteral("|") : action->text());
        if (toolTips && !action->isSeparator())
            toolTips->append(action->toolTip());
    }
    return texts;
}

QAction *TestMainWindowRecentFiles::entry(QMenu *menu, const QString &text) const
{
    // The text is compared as the menu holds it, with a doubled "&&" where the file name has one
    // "&". Callers trigger the result directly, so the entry has to be in the menu by then.
    for (QAction *action : menu->actions()) {
        if (action->isVisible() && action->text() == text)
            return action;
    }
    return nullptr;
}

QString TestMainWindowRecentFiles::copy(const QString &source, const QString &name) const
{
    const QString path = m_sandbox->dir.filePath(name);
    // QFile::copy does not overwrite an existing file, so a name is to be used once per test.
    QFile::copy(source, path);
    return path;
}

void TestMainWindowRecentFiles::openedAndSavedFilesComeFirst()
{
    // The "&" is there on purpose: in a menu text a single one would mark a shortcut letter, so
    // the entry must read "stage && plan.map" while the tool tip keeps the real path.
    const QString map = copy(stageMapPath(), QStringLiteral("stage & plan.map"));
    const QString show = copy(QFileInfo(stageMapPath()).absolutePath() + QStringLiteral("/show13_basic.sho"),
                              QStringLiteral("basic.sho"));
    QMenu *maps = form()->menuRecentMaps;
    QMenu *shows = form()->menuRecentShows;
    QVERIFY(!maps->menuAction()->isEnabled());

    m_dialogs->openAnswer = map;
    form()->actionLoad_Map->trigger();
    QStringList toolTips;
    QCOMPARE(shown(maps, &toolTips), QStringList({"stage && plan.map", "|", "Clear Recent"}));
    QCOMPARE(toolTips.first(), QDir::toNativeSeparators(map));
    QVERIFY(maps->menuAction()->isEnabled());

    // Nothing is copied to this path beforehand; saving creates the file and also makes it the
    // newest entry.
    m_dialogs->saveAnswer = m_sandbox->dir.filePath(QStringLiteral("second.map"));
    form()->actionSave_Map_As->trigger();
    // The map is written on the window's writer thread; it joins the list once written.
    QVERIFY(m_window->finishMapWrites());
    QCOMPARE(m_window->recentMaps()->files(), QStringList({m_dialogs->saveAnswer, map}));
    // Chosen again, the first map opens and comes back to the top.
    entry(maps, QStringLiteral("stage && plan.map"))->trigger();
    QCOMPARE(m_window->mapFilePath(), map);
    QCOMPARE(m_window->recentMaps()->files(), QStringList({map, m_dialogs->saveAnswer}));

    // The shows' menu, on the Show page where shows open.
    form()->actionShow->trigger();
    // The maps' list still has two entries here, so its menu is disabled because of the page; the
    // shows' menu is disabled because its list is empty.
    QVERIFY(!maps->menuAction()->isEnabled());
    QVERIFY(!shows->menuAction()->isEnabled());
    m_dialogs->openAnswer = show;
    form()->actionOpen_show->trigger();
    QCOMPARE(m_window->showFileHandler()->showFilePath(), show);
    QCOMPARE(shown(shows), QStringList({"basic.sho", "|", "Clear Recent"}));
    QVERIFY(shows->menuAction()->isEnabled());
    m_dialogs->saveAnswer = m_sandbox->dir.filePath(QStringLiteral("evening.sho"));
    form()->actionSave_as->trigger();
    QCOMPARE(m_window->recentShows()->files(), QStringList({m_dialogs->saveAnswer, show}));
    entry(shows, QStringLiteral("basic.sho"))->trigger();
    QCOMPARE(m_window->showFileHandler()->showFilePath(), show);
    QCOMPARE(m_window->recentShows()->files(), QStringList({show, m_dialogs->saveAnswer}));
    // Opening and saving shows left the maps' list alone. The second map's path is spelled out
    // because saveAnswer now holds the show's path.
    QCOMPARE(m_window->recentMaps()->files(), QStringList({map, m_sandbox->dir.filePath(QStringLiteral("second.map"))}));
    QVERIFY(m_dialogs->errors.isEmpty());
}

void TestMainWindowRecentFiles::eightOfEachWithoutRepeats()
{
    RecentFiles *maps = m_window->recentMaps();
    // These files do not exist, and add takes them all the same. After ten of them the list holds
    // 10 down to 3; 1 and 2 have fallen off the end.
    for (int i = 1; i <= 10; ++i)
        maps->add(m_sandbox->dir.filePath(QStringLiteral("%1.map").arg(i)));
    // The same file as 5.map under another spelling: it must move to the front, giving 5, 10, 9,
    // 8, 7, 6, 4, 3, and not push out 3 as a ninth entry.
    maps->add(m_sandbox->dir.filePath(QStringLiteral("./5.map")));
    QStringList expected;
    for (int i : {5, 10, 9, 8, 7, 6, 4, 3})
        expected.append(m_sandbox->dir.filePath(QStringLiteral("%1.map").arg(i)));
    QCOMPARE(maps->files(), expected);
    // Eight files, the rule and Clear Recent.
    QCOMPARE(shown(form()->menuRecentMaps).size(), 8 + 2);
    QCOMPARE(m_window->recentShows()->files(), QStringList());
}

void TestMainWindowRecentFiles::fileThatIsGoneIsToldAndDropped()
{
    const QString map = copy(stageMapPath(), QStringLiteral("stage.map"));
    const QString gone = m_sandbox->dir.filePath(QStringLiteral("gone.map"));
    // Added first and again last, the missing file stands above the existing one, once. Dropping
    // it must leave the other in place.
    m_window->recentMaps()->add(gone);
    m_window->recentMaps()->add(map);
    m_window->recentMaps()->add(gone);
    entry(form()->menuRecentMaps, QStringLiteral("gone.map"))->trigger();
    QCOMPARE(m_dialogs->asked, QStringList({"File Not Found"}));
    QCOMPARE(m_dialogs->errors,
             QStringList(QDir::toNativeSeparators(gone) + " is no longer there. It has been removed from the recent files."));
    QCOMPARE(m_window->recentMaps()->files(), QStringList(map));
    QCOMPARE(shown(form()->menuRecentMaps), QStringList({"stage.map", "|", "Clear Recent"}));
    QCOMPARE(m_window->mapFilePath(), QString());
}

void TestMainWindowRecentFiles::clearRecentEmptiesTheList()
{
    m_window->recentMaps()->add(m_sandbox->dir.filePath(QStringLiteral("stage.map")));
    m_window->recentShows()->add(m_sandbox->dir.filePath(QStringLiteral("stage.sho")));
    QVERIFY(form()->menuRecentMaps->menuAction()->isEnabled());
    entry(form()->menuRecentMaps, QStringLiteral("Clear Recent"))->trigger();
    // The rule and Clear Recent go with the files; an emptied menu shows nothing at all.
    QCOMPARE(shown(form()->menuRecentMaps), QStringList());
    QVERIFY(!form()->menuRecentMaps->menuAction()->isEnabled());
    // The key itself is gone from the settings, not kept with an empty list.
    QVERIFY(!SettingsSandbox::store().contains(QLatin1String(RecentFileKeys::Maps)));
    // The shows' list is its own.
    QCOMPARE(m_window->recentShows()->files().size(), 1);
}

// The next start lists what this one opened, whether or not it closed; what
// the settings hold that no list would (relative paths, repeats, too many)
// is left out.
void TestMainWindowRecentFiles::listsOutliveTheWindow()
{
    const QString map = copy(stageMapPath(), QStringLiteral("stage.map"));
    m_dialogs->openAnswer = map;
    form()->actionLoad_Map->trigger();
    m_window.reset();
    QStringList shows = {QStringLiteral("relative.sho"), m_sandbox->dir.filePath(QStringLiteral("a.sho")),
                         m_sandbox->dir.filePath(QStringLiteral("a.sho"))};
    for (int i = 0; i < 10; ++i)
        shows.append(m_sandbox->dir.filePath(QStringLiteral("%1.sho").arg(i)));
    // Stored while no window exists, so the next window's start is what reads and sorts out these
    // thirteen paths.
    SettingsSandbox::store().setValue(QLatin1String(RecentFileKeys::Shows), shows);

    m_window = std::make_unique<Lumaweave4>(nullptr, m_dialogs.get());
    QCOMPARE(m_window->recentMaps()->files(), QStringList(map));
    QCOMPARE(shown(form()->menuRecentMaps), QStringList({"stage.map", "|", "Clear Recent"}));
    // Index 0 is the relative path and index 1 repeats index 2, so the expected eight are a.sho
    // and then 0.sho to 6.sho, in the stored order; 7.sho to 9.sho are over the limit.
    QCOMPARE(m_window->recentShows()->files(), shows.mid(2, 8));
}

QTEST_MAIN(TestMainWindowRecentFiles)
#include "tst_mainwindowrecentfiles.moc"
