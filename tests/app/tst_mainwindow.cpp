/*
 * Drives a real main window through its menus, page switches, map loads, saves and closing, and
 * checks labels, actions, stored settings and light output. Each test starts from a new settings
 * sandbox, new scripted dialogs and a new window. A test puts the answers into the dialogs before
 * it triggers an action, and afterwards reads which prompts were asked and which errors were
 * reported. The current page, the undo framework and the network manager belong to the process,
 * not to one window, so a test that changes what a window reads at its start destroys the old
 * window first.
 */
#include "LoopbackNetwork.h"
#include "MainWindowTestSupport.h"

#include "app/ActivityToolsWidget.h"
#include "app/Lumaweave4Form.h"
#include "controllers/NetworkPage.h"
#include "undo/UndoFramework.h"
#include "mapeditor/MapView.h"
#include "model/Light.h"
#include "model/MapModel.h"
#include "network/NetworkManager.h"
#include "panels/ElementsWidget.h"
#include "show/ShowFileHandler.h"
#include "timeline/TimelineDockWidget.h"

#include <QAction>
#include <QActionGroup>
#include <QDir>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <QProgressDialog>
#include <QPushButton>
#include <QSignalSpy>
#include <QSplitter>
#include <QStackedWidget>
#include <QUndoCommand>
#include <QTimer>
#include <QtTest>

// The window's map sends its frames and lights-off frames through the
// process-wide NetworkManager to loopback fixtures, so these tests hold the
// lighting ports like the network tests do.

namespace {

// Changes nothing when done or undone, so pushing it moves only the undo history. What a test then
// sees change, such as the undo action or the file label's mark, comes from the history alone.
class NoOpCommand : public QUndoCommand
{
public:
    void redo() override {}
    void undo() override {}
};

// Separators come out as "|", so one list comparison checks the order of a menu and its grouping
// too.
QStringList actionTexts(const QMenu *menu)
{
    QStringList texts;
    for (const QAction *action : menu->actions())
        texts.append(action->isSeparator() ? QStringLiteral("|") : action->text());
    return texts;
}

// Every light-data emission of the model (all-off frames among them).
struct OutputSpy
{
    QSignalSpy dmx;
    QSignalSpy portOut;
    QSignalSpy broadcastPortOut;
    explicit OutputSpy(MapModel *model)
        : dmx(model, &MapModel::signalSendDmxFrame)
        , portOut(model, &MapModel::signalSendPortOut)
        , broadcastPortOut(model, &MapModel::signalSendBroadcastPortOut)
    {
    }
    // Sums the three ways light data can leave the model, so a test need not know which of them
    // its lights use.
    int count() const { return int(dmx.size() + portOut.size() + broadcastPortOut.size()); }
};

} // namespace

// Qt Test calls init() and cleanup() around each data row as well, so the eleven rows of
// fileAndViewMenus() each get a window of their own.
class TestMainWindow : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void startsOnLayoutPageWithMapCommandsDisabled();
    void fileAndViewMenus_data();
    void fileAndViewMenus();
    void editMenuUndoAndRedoFollowThePage();
    void loadingAMapEnablesShowAndSaveMap();
    void failedMapLoadShowsInvalidFileAndChangesNothing();
    void nothingElseRunsWhileAMapLoads();
    void pageSwitchToShowSwitchesLightsOffOnceAndFollowsLivePreview();
    void closeWritesEverySettingKey();
    void settingsAreReadAtStart();
    void closePromptCancelKeepsTheWindow();
    void saveAndExitQuitsOnlyWhenTheMapWasSaved();
    void failedMapSaveIsReportedAndLeavesTheMapUnsaved();
    void aSaveMarksTheMapAsItWasWhenItBegan();
    void closingOnLayoutSwitchesLiveLightsOffWithoutLivePreview_data();
    void closingOnLayoutSwitchesLiveLightsOffWithoutLivePreview();
    void teardownLeavesNoServiceBehind();
    void destroyingAShownWindowOnTheShowPage();
    void networkPageDisabledWithoutTls();
    void selectedNetworkIsKeptInTheSettings();

private:
    // Declared before the window, so that even without cleanup() the window would be destroyed
    // first, while its settings store and map folder still exist.
    std::unique_ptr<SettingsSandbox> m_sandbox;
    // The window is given a pointer to this object, so it has to outlive the window. init()
    // assigns a fresh value in place and the address stays the same.
    ScriptedDialogs m_dialogs;
    std::unique_ptr<Lumaweave4> m_window;

    // Looked up through m_window on each call, so it is right again after a test has rebuilt the
    // window. It must not be called between m_window.reset() and the next window.
    Lumaweave4Form *form() const { return m_window->ui(); }
    // Loads a newly written map through the menu action, as a user would. The load is over when
    // trigger() returns, so callers check its results at once. The answer stays set for a later
    // load unless the test replaces it.
    void loadMap(int fixtures = 3)
    {
        m_dialogs.openAnswer = m_sandbox->writeMap(fixtures);
        form()->actionLoad_Map->trigger();
    }
};

// The order matters: the window reads its settings while it is built, so the sandbox has to be
// there first, and the dialogs are cleared so that no answer or recorded prompt of the test before
// is left.
void TestMainWindow::init()
{
    m_sandbox = std::make_unique<SettingsSandbox>();
    m_dialogs = ScriptedDialogs();
    m_window = std::make_unique<Lumaweave4>(nullptr, &m_dialogs);
}

// The window goes first, so that whatever its teardown reads or writes still meets the sandbox and
// not the user's own settings.
void TestMainWindow::cleanup()
{
    m_window.reset();
    m_sandbox.reset();
}

void TestMainWindow::startsOnLayoutPageWithMapCommandsDisabled()
{
    m_window->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));
    QCOMPARE(Lumaweave4::currentPage, int(LayoutPageId));
    QVERIFY(form()->actionLayout->isChecked());
    QCOMPARE(form()->pagesStackedWidget->currentIndex(), 0);
    QVERIFY(!form()->actionShow->isEnabled());
    QVERIFY(!form()->actionSave_Map->isEnabled());
    QVERIFY(!form()->actionSave_Map_As->isEnabled());
    QVERIFY(form()->actionLoad_Map->isEnabled());
    QVERIFY(m_window->mapModel()->isEmpty());
    // isHidden() asks for the widget's own state. isVisible() would also be false merely because a
    // parent is not shown.
    QVERIFY(m_window->timelineDock()->isHidden());
    QVERIFY(form()->splitter->widget(2)->isHidden());
    QVERIFY(form()->createGroupButton->isHidden());
    QCOMPARE(m_window->windowTitle(), QStringLiteral("Lumaweave 4"));
    QVERIFY(!form()->actionTriggers->isVisible());
    QVERIFY(!form()->actionLogin->isVisible());
}

// Each row names a menu by its object name, then an action's exact text and its shortcut. The
// ampersands are part of the text, so the mnemonics are checked too.
void TestMainWindow::fileAndViewMenus_data()
{
    QTest::addColumn<QString>("menu");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("shortcut");
    QTest::newRow("open map") << "menuMenu" << "Open &Map..." << "Ctrl+M";
    QTest::newRow("save map") << "menuMenu" << "Save Map" << "";
    QTest::newRow("new show") << "menuMenu" << "&New Show" << "Ctrl+N";
    QTest::newRow("open show") << "menuMenu" << "&Open Show..." << "Ctrl+O";
    QTest::newRow("save show") << "menuMenu" << "&Save Show" << "Ctrl+S";
    QTest::newRow("save show as") << "menuMenu" << "Save Show &As..." << "Ctrl+Shift+S";
    QTest::newRow("exit") << "menuMenu" << "E&xit" << "Ctrl+Q";
    QTest::newRow("zoom in") << "menuView" << "Zoom in" << "Ctrl++";
    QTest::newRow("fit") << "menuView" << "Fit to screen" << "Ctrl+0";
    QTest::newRow("properties") << "menuView" << "Hide properties" << "Ctrl+P";
    QTest::newRow("about") << "menuHelp" << "&About..." << "";
}

// A row looks only for its own action, but the whole File menu and the menu bar's titles are
// compared as well, so an entry that was added, lost or moved fails too.
void TestMainWindow::fileAndViewMenus()
{
    QFETCH(QString, menu);
    QFETCH(QString, text);
    QFETCH(QString, shortcut);
    auto *owner = m_window->findChild<QMenu *>(menu);
    QVERIFY(owner);
    if (text == QLatin1String("Hide properties"))
        text = QStringLiteral("Show properties"); // the pane starts hidden
    QAction *found = nullptr;
    for (QAction *action : owner->actions()) {
        if (action->text() == text)
            found = action;
    }
    // On a failure this prints the texts the menu really has, which shows a renamed action at
    // once.
    QVERIFY2(found, qPrintable(actionTexts(owner).join(QLatin1Char(','))));
    QCOMPARE(found->shortcut(), QKeySequence(shortcut));
    QCOMPARE(actionTexts(form()->menuMenu),
             QStringList({"Open &Map...", "Save Map", "Save Map As...", "|", "&New Show",
                          "&Open Show...", "&Save Show", "Save Show &As...", "|", "E&xit"}));
    QStringList titles;
    for (QAction *action : form()->menuBar->actions())
        titles.append(action->text());
    QCOMPARE(titles, QStringList({"&File", "&Edit", "&View", "&Help"}));
}

// Each page has its own history behind one shared pair of actions. The test leaves the map's
// history with a command to undo and the show's with one to redo, then checks that the pair
// changes with the page.
void TestMainWindow::editMenuUndoAndRedoFollowThePage()
{
    const QList<QAction *> undoRedo = UndoFramework::instance()->actions();
    QCOMPARE(form()->menuEdit->actions().mid(0, 2), undoRedo);
    QAction *undo = undoRedo.at(0);
    QAction *redo = undoRedo.at(1);
    // Without a map the Show action is disabled, and triggering it further down would do nothing.
    loadMap();
    QVERIFY(!undo->isEnabled());

    UndoFramework::instance()->push(new NoOpCommand); // a map edit
    QVERIFY(undo->isEnabled());
    form()->actionShow->trigger();
    QCOMPARE(Lumaweave4::currentPage, int(ShowPageId));
    QVERIFY(!undo->isEnabled()); // the show history is empty

    UndoFramework::instance()->push(new NoOpCommand); // a show edit
    undo->trigger();
    QVERIFY(redo->isEnabled());
    // Back on Layout the map's history counts again: one command done and none undone, so Undo is
    // on and Redo off, although the show's history still has a command to redo.
    form()->actionLayout->trigger();
    QVERIFY(undo->isEnabled());
    QVERIFY(!redo->isEnabled());

    // With no light selected the map's edit actions are hidden.
    QMetaObject::invokeMethod(form()->menuEdit, "aboutToShow");
    for (QAction *action : form()->MapViewWidget->editActions())
        QVERIFY(!action->isVisible());
}

void TestMainWindow::loadingAMapEnablesShowAndSaveMap()
{
    // Set up before the load, because the signal comes while the action's trigger() is still
    // running.
    QSignalSpy loaded(m_window.get(), &Lumaweave4::signalMapIsLoaded);
    loadMap(4);
    QCOMPARE(loaded.size(), 1);
    QCOMPARE(loaded.at(0).at(0).toBool(), true);
    QCOMPARE(m_dialogs.asked, QStringList({"Select a Map"}));
    QVERIFY(form()->actionShow->isEnabled());
    QVERIFY(form()->actionSave_Map->isEnabled());
    QCOMPARE(form()->MapViewWidget->lightItemCount(), 4);
    QVERIFY(!m_window->mapModel()->simulationOnly()); // the Layout page sends frames
    QVERIFY(m_window->isMapSaved());
    QCOMPARE(form()->fileName->text(), QStringLiteral("stage.map"));
    // The process reports its working directory with symbolic links resolved, and a temporary
    // folder may lie behind one, so the expected path is made canonical too.
    QCOMPARE(QDir::currentPath(), QDir(m_sandbox->dir.path()).canonicalPath());

    // A map edit marks the file label; undoing it clears it again. A change
    // that no command records keeps the mark until the map is saved.
    UndoFramework::instance()->push(new NoOpCommand);
    QCOMPARE(form()->fileName->text(), QStringLiteral("stage.map*"));
    UndoFramework::instance()->actions().at(0)->trigger();
    QCOMPARE(form()->fileName->text(), QStringLiteral("stage.map"));
    // Emitted by the test itself in place of a change to a light, so the model reports a change
    // while the undo history stays where it was.
    emit m_window->mapModel()->updatedLight(1);
    QCOMPARE(form()->fileName->text(), QStringLiteral("stage.map*"));
    // Redo and undo bring the history back to the place where it cleared the mark before. This
    // time the mark has to stay, since the other change is not in the history.
    UndoFramework::instance()->actions().at(1)->trigger();
    UndoFramework::instance()->actions().at(0)->trigger();
    QCOMPARE(form()->fileName->text(), QStringLiteral("stage.map*"));
    // This only begins the save. finishMapWrites() waits for the write and tells whether it
    // succeeded, and the label is checked only after that.
    QVERIFY(m_window->handleSaveMap());
    QVERIFY(m_window->finishMapWrites());
    QCOMPARE(form()->fileName->text(), QStringLiteral("stage.map"));
}

void TestMainWindow::failedMapLoadShowsInvalidFileAndChangesNothing()
{
    loadMap();
    const QString loadedPath = m_window->mapFilePath();
    // Enabled by hand because the page is disabled where TLS is missing, and a disabled action
    // ignores trigger(). The test needs to stand on a page other than the one a successful load
    // would matter to.
    form()->actionNetwork->setEnabled(true);
    form()->actionNetwork->trigger();
    QCOMPARE(Lumaweave4::currentPage, int(NetworkPageId));

    const QString broken = m_sandbox->dir.filePath(QStringLiteral("broken.map"));
    QFile file(broken);
    QVERIFY(file.open(QIODevice::WriteOnly));
    // Well-formed XML with a foreign root element, so the content has to be refused and not just
    // the syntax.
    file.write("<not-a-map/>");
    file.close();
    m_dialogs.openAnswer = broken;
    // Drops the prompt recorded by the first load, so the list compared below holds only what the
    // failed one asked.
    m_dialogs.asked.clear();
    QSignalSpy loaded(m_window.get(), &Lumaweave4::signalMapIsLoaded);
    // The window lives in this thread, so the slot has run to its end before invokeMethod()
    // returns.
    QMetaObject::invokeMethod(m_window.get(), "handleLoadMap");
    // Only the message: the open map, its page and its commands stay.
    QCOMPARE(m_dialogs.asked, QStringList({"Select a Map", "Invalid File"}));
    QCOMPARE(loaded.size(), 0);
    QCOMPARE(Lumaweave4::currentPage, int(NetworkPageId));
    QVERIFY(form()->actionShow->isEnabled());
    QCOMPARE(m_window->mapFilePath(), loadedPath);
    QVERIFY(m_window->isMapSaved());
    QCOMPARE(form()->MapViewWidget->lightItemCount(), 3);
    QVERIFY(!m_window->findChild<QProgressDialog *>());
}

// Timers, frame ticks and the user's clicks wait until the model is whole:
// once a map load has started, nothing runs the event loop until it is over.
void TestMainWindow::nothingElseRunsWhileAMapLoads()
{
    loadMap(40); // a second load first clears a model that has lights
    QSignalSpy loaded(m_window.get(), &Lumaweave4::signalMapIsLoaded);
    bool loading = false;
    int ranWhileLoading = 0;
    int ran = 0;
    // Shared by a timer and a queued call. Each run counts, and it counts a second time if it
    // falls inside the load: the bool adds 1 while loading is true and 0 otherwise.
    auto probe = [&] {
        ++ran;
        ranWhileLoading += loading;
    };
    connect(m_window->mapModel(), &MapModel::progressStarted, this, [&] { loading = true; });
    QTimer timer;
    // With an interval of 0 the timer fires whenever the event loop runs, so even a single
    // processEvents() during the load would be noticed.
    timer.setInterval(0);
    connect(&timer, &QTimer::timeout, this, probe);
    timer.start();
    QMetaObject::invokeMethod(this, probe, Qt::QueuedConnection);
    m_dialogs.openAnswer = m_sandbox->writeMap(300, QStringLiteral("second.map"));
    form()->actionLoad_Map->trigger();
    // Cleared before the event loop runs again, so that the probes run by the wait below are not
    // counted as having run during the load.
    loading = false;
    QCOMPARE(loaded.size(), 1);
    QCOMPARE(ranWhileLoading, 0);
    // Shows that the probes do run once the event loop does. Without this, the zero above would
    // also pass with probes that never worked.
    QTRY_VERIFY(ran >= 2);
    QCOMPARE(form()->MapViewWidget->lightItemCount(), 300);
}

// Entering the Show page sends lights-off frames once, and the model then sends real output only
// if Live Preview is on. With it off simulationOnly() is true, with it on false.
void TestMainWindow::pageSwitchToShowSwitchesLightsOffOnceAndFollowsLivePreview()
{
    loadMap();
    m_window->timelineDock()->setLivePreview(false);
    // Created after the load, so that only frames sent by the page switch are counted.
    OutputSpy output(m_window->mapModel());
    form()->actionShow->trigger();
    const int offFrames = output.count();
    QVERIFY(offFrames > 0);
    QVERIFY(m_window->mapModel()->simulationOnly()); // Live Preview off
    QVERIFY(!m_window->timelineDock()->isHidden());
    QVERIFY(!form()->splitter->widget(2)->isHidden()); // first entry shows the pane
    QVERIFY(!form()->actionSave_Map->isEnabled());
    QVERIFY(form()->actionSave->isEnabled());

    // The page already shown: nothing happens.
    QSignalSpy canUndo(UndoFramework::instance(), &UndoFramework::signalCanUndoChanged);
    form()->actionShow->trigger();
    // The count is unchanged, so the lights-off frames belong to a real change of page and not to
    // each trigger of the action.
    QCOMPARE(output.count(), offFrames);

    form()->actionLayout->trigger();
    m_window->timelineDock()->setLivePreview(true);
    form()->actionShow->trigger();
    QVERIFY(!m_window->mapModel()->simulationOnly()); // Live Preview on
}

void TestMainWindow::closeWritesEverySettingKey()
{
    loadMap();
    m_window->timelineDock()->setLivePreview(false);
    m_window->timelineDock()->setLoopPlayback(false);
    // The action toggles, and snapping is on in a window started without stored settings, so one
    // trigger turns it off.
    form()->actionSnapToGrid->trigger(); // snapping off, as the View menu does it
    // The map is unmodified, so no prompt comes up and the settings are written at once.
    QVERIFY(m_window->close());

    QSettings settings = SettingsSandbox::store();
    using namespace AppSettings;
    QCOMPARE(settings.value(QLatin1String(FilePath)).toString(), QDir::currentPath());
    // Nothing was stored for the size, so these are the defaults the window starts with.
    QCOMPARE(settings.value(QLatin1String(MapWidth)).toInt(), 10000);
    QCOMPARE(settings.value(QLatin1String(MapHeight)).toInt(), 10000);
    QVERIFY(settings.contains(QLatin1String(MapFileName)));
    QVERIFY(settings.contains(QLatin1String(SelectedNetwork)));
    QCOMPARE(settings.value(QLatin1String(SnapToGrid)).toBool(), false);
    QCOMPARE(settings.value(QLatin1String(LivePreview)).toBool(), false);
    QCOMPARE(settings.value(QLatin1String(LoopPlayback)).toBool(), false);
    QCOMPARE(settings.value(QLatin1String(ColorDialogLocation)).toPoint(), QPoint(0, 0));
}

void TestMainWindow::settingsAreReadAtStart()
{
    // A window reads the settings while it is built, so the one made by init() has to go before
    // the values are stored and a second one is made.
    m_window.reset();
    QTemporaryDir folder;
    {
        // The inner block ends this object's life before the new window reads, and its destructor
        // writes out any pending values.
        QSettings settings = SettingsSandbox::store();
        using namespace AppSettings;
        settings.setValue(QLatin1String(FilePath), folder.path());
        settings.setValue(QLatin1String(MapFileName), QStringLiteral("kept.map"));
        settings.setValue(QLatin1String(MapWidth), 1234);
        settings.setValue(QLatin1String(SnapToGrid), false);
        settings.setValue(QLatin1String(LivePreview), false);
        settings.setValue(QLatin1String(LoopPlayback), true);
        settings.setValue(QLatin1String(ColorDialogLocation), QPoint(40, 50));
    }
    m_window = std::make_unique<Lumaweave4>(nullptr, &m_dialogs);
    QCOMPARE(QDir::currentPath(), QDir(folder.path()).canonicalPath());
    QVERIFY(!form()->MapViewWidget->isSnapToGrid());
    QVERIFY(!m_window->timelineDock()->isLivePreview());
    QVERIFY(m_window->timelineDock()->isLoopPlayback());
    // The stored point was (40, 50). Starting the window has already set it back to (0, 0), before
    // any close.
    QCOMPARE(SettingsSandbox::store().value(QLatin1String(AppSettings::ColorDialogLocation)).toPoint(),
             QPoint(0, 0));
    QVERIFY(m_window->close());
    QSettings settings = SettingsSandbox::store();
    // No map was loaded in this window, so the name and the width have to come through from start
    // to close unchanged.
    QCOMPARE(settings.value(QLatin1String(AppSettings::MapFileName)).toString(),
             QStringLiteral("kept.map"));
    QCOMPARE(settings.value(QLatin1String(AppSettings::MapWidth)).toInt(), 1234);

    // A folder that is gone leaves the working directory as it is.
    m_window.reset();
    const QString before = QDir::currentPath();
    SettingsSandbox::store().setValue(QLatin1String(AppSettings::FilePath),
                                      QStringLiteral("/no/such/folder"));
    m_window = std::make_unique<Lumaweave4>(nullptr, &m_dialogs);
    QCOMPARE(QDir::currentPath(), before);
}

void TestMainWindow::closePromptCancelKeepsTheWindow()
{
    loadMap();
    // Marks the map as modified without loading or editing anything. The next line does the same
    // for the show, so closing has two prompts to go through.
    emit m_window->mapModel()->updatedLight(1);
    m_window->showFileHandler()->setUnsaved();
    m_window->show();

    m_dialogs.closeAnswers = {MainWindowDialogs::CancelClose};
    QVERIFY(!m_window->close());
    QCOMPARE(m_dialogs.asked.last(), QStringLiteral("Map file changes haven\u2019t been saved"));
    QVERIFY(m_window->isVisible());
    // The settings are written only by a close that goes through. In a fresh sandbox the missing
    // key proves that the cancelled one wrote none.
    QVERIFY(!SettingsSandbox::store().contains(QLatin1String(AppSettings::LivePreview)));

    // Map first, then the show; Cancel on the show keeps the window too.
    m_dialogs.asked.clear();
    // The answers are used in the order of the prompts: the first is for the map, the second for
    // the show.
    m_dialogs.closeAnswers = {MainWindowDialogs::ExitDiscardChanges, MainWindowDialogs::CancelClose};
    QVERIFY(!m_window->close());
    QCOMPARE(m_dialogs.asked, QStringList({"Map file changes haven\u2019t been saved",
                                           "Show file changes haven\u2019t been saved"}));

    m_dialogs.closeAnswers = {MainWindowDialogs::ExitDiscardChanges,
                              MainWindowDialogs::ExitDiscardChanges};
    QVERIFY(m_window->close());
    QVERIFY(SettingsSandbox::store().contains(QLatin1String(AppSettings::LivePreview)));
}

// Save && Exit on a map without a file needs a name first. Cancelling the file dialog has to stop
// the close as well, or the map would be lost.
void TestMainWindow::saveAndExitQuitsOnlyWhenTheMapWasSaved()
{
    // A map that never had a file: Save && Exit asks for a name first.
    QVERIFY(ShowTestMap::load(*m_window->mapModel(), {QPointF(10, 10), QPointF(50, 10)}));
    QVERIFY(!m_window->isMapSaved());
    QVERIFY(m_window->mapFilePath().isEmpty());

    m_dialogs.closeAnswers = {MainWindowDialogs::SaveAndExit};
    m_dialogs.saveAnswer.clear(); // the file dialog cancelled
    QVERIFY(!m_window->close());
    QCOMPARE(m_dialogs.asked, QStringList({"Map file changes haven\u2019t been saved", "Save map"}));
    QVERIFY(!SettingsSandbox::store().contains(QLatin1String(AppSettings::LivePreview)));

    const QString path = m_sandbox->dir.filePath(QStringLiteral("named.map"));
    // Set again because the answer given before was meant for the first close.
    m_dialogs.closeAnswers = {MainWindowDialogs::SaveAndExit};
    m_dialogs.saveAnswer = path;
    QVERIFY(m_window->close());
    // Checked right after close() without finishMapWrites(), so the close itself has to wait until
    // the file is written.
    QVERIFY(QFile::exists(path));
    QVERIFY(m_window->isMapSaved());
    QCOMPARE(m_window->mapFilePath(), path);
}

void TestMainWindow::failedMapSaveIsReportedAndLeavesTheMapUnsaved()
{
    loadMap();
    const QString loadedPath = m_window->mapFilePath();
    emit m_window->mapModel()->updatedLight(1);
    QVERIFY(!m_window->isMapSaved());

    // Save As into a folder that does not exist: reported, still unsaved,
    // no saved notice, and the map keeps its file.
    QSignalSpy changed(m_window.get(), &Lumaweave4::signalMapChanged);
    m_dialogs.saveAnswer = m_sandbox->dir.filePath(QStringLiteral("missing/other.map"));
    form()->actionSave_Map_As->trigger();
    // The write runs on its own thread, so its failure is certain only after this wait. It returns
    // false when the write failed.
    QVERIFY(!m_window->finishMapWrites());
    QCOMPARE(m_dialogs.errors.size(), 1);
    QVERIFY(!m_window->isMapSaved());
    QCOMPARE(changed.size(), 0);
    QCOMPARE(m_window->mapFilePath(), loadedPath);

    // Save && Exit whose save fails (a folder where the file was) keeps the
    // window open and the map unsaved.
    QVERIFY(QFile::remove(loadedPath));
    // A folder of the same name cannot be opened as a file for writing. Unlike removed
    // permissions, this also fails for a user who may write everywhere.
    QVERIFY(QDir().mkdir(loadedPath));
    m_dialogs.closeAnswers = {MainWindowDialogs::SaveAndExit};
    QVERIFY(!m_window->close());
    // The error list was not cleared, so this is the failed Save As and the failed Save && Exit
    // together.
    QCOMPARE(m_dialogs.errors.size(), 2);
    QVERIFY(!m_window->isMapSaved());
    QVERIFY(!SettingsSandbox::store().contains(QLatin1String(AppSettings::LivePreview)));
}

// A save writes the map as it was when the save began, on a thread of its
// own: an edit made before the write has ended leaves the map modified (the
// file holds the map without it), and undoing such an edit leaves it saved.
void TestMainWindow::aSaveMarksTheMapAsItWasWhenItBegan()
{
    loadMap(4);
    Light *light = m_window->mapModel()->lights().begin().value();
    // Moves the light directly, with no command pushed by the test, so the map becomes modified
    // through the model's own signals.
    const auto moveTo = [light](double x) {
        Pose pose = light->pose();
        pose.x = x;
        light->setPose(pose);
    };
    moveTo(111);
    QVERIFY(!m_window->isMapSaved());
    QVERIFY(m_window->handleSaveMap());
    // Moved after the save began and before its end is awaited. The file has to hold x = 111 and
    // not 222, and the map stays modified because 222 is written nowhere.
    moveTo(222);
    QVERIFY(m_window->finishMapWrites());
    QVERIFY(!m_window->isMapSaved());
    QCOMPARE(form()->fileName->text(), QStringLiteral("stage.map*"));
    QFile file(m_window->mapFilePath());
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QByteArray written = file.readAll();
    QVERIFY(written.contains("<x>111.000000</x>"));
    QVERIFY(!written.contains("<x>222.000000</x>"));

    // Nothing changes during this second save, so file and map agree and the mark goes.
    QVERIFY(m_window->handleSaveMap());
    QVERIFY(m_window->finishMapWrites());
    QVERIFY(m_window->isMapSaved());
    QCOMPARE(form()->fileName->text(), QStringLiteral("stage.map"));

    // Undone while the write runs: the map differs from what was written,
    // and equals it again once redone.
    UndoFramework *undo = UndoFramework::instance();
    undo->push(new NoOpCommand);
    // The save begins with the command applied. Undo then steps behind that state and redo returns
    // to it, so the saved mark has to follow the history's position when the save began, not when
    // the write ended.
    QVERIFY(m_window->handleSaveMap());
    undo->actions().at(0)->trigger();
    QVERIFY(m_window->finishMapWrites());
    QVERIFY(!m_window->isMapSaved());
    undo->actions().at(1)->trigger();
    QVERIFY(m_window->isMapSaved());
    QCOMPARE(form()->fileName->text(), QStringLiteral("stage.map"));
}

// The Layout page sends live frames whatever Live Preview says, so its lights need switching off
// in both rows. On the Show page with Live Preview off the model only simulates, and no frame may
// be sent.
void TestMainWindow::closingOnLayoutSwitchesLiveLightsOffWithoutLivePreview_data()
{
    QTest::addColumn<int>("page");
    QTest::addColumn<bool>("livePreview");
    QTest::addColumn<bool>("lightsOff");
    QTest::newRow("layout, live preview off") << int(LayoutPageId) << false << true;
    QTest::newRow("layout, live preview on") << int(LayoutPageId) << true << true;
    QTest::newRow("show, live preview off") << int(ShowPageId) << false << false;
    QTest::newRow("show, live preview on") << int(ShowPageId) << true << true;
}

void TestMainWindow::closingOnLayoutSwitchesLiveLightsOffWithoutLivePreview()
{
    QFETCH(int, page);
    QFETCH(bool, livePreview);
    QFETCH(bool, lightsOff);
    // As at a start: Live Preview comes from the settings, then a map loads.
    m_window->timelineDock()->setLivePreview(livePreview);
    loadMap();
    if (page == ShowPageId)
        form()->actionShow->trigger();
    // Created after the page switch, which sends lights-off frames of its own and would make each
    // Show row count more than 0.
    OutputSpy output(m_window->mapModel());
    // Destroyed without close(), so the lights-off frames have to come from the teardown itself.
    // The spies keep what they recorded after the model is gone.
    m_window.reset();
    QCOMPARE(output.count() > 0, lightsOff);
}

void TestMainWindow::teardownLeavesNoServiceBehind()
{
    loadMap();
    form()->actionShow->trigger();
    // A QPointer turns null when its object is deleted, so it shows the end of the framework
    // without calling instance(), which could hand out a new one.
    QPointer<UndoFramework> undo = UndoFramework::instance();
    m_window.reset();
    QVERIFY(undo.isNull());
    // A new window brings the services up again and works.
    m_window = std::make_unique<Lumaweave4>(nullptr, &m_dialogs);
    QCOMPARE(Lumaweave4::currentPage, int(LayoutPageId));
    loadMap();
    QVERIFY(form()->actionShow->isEnabled());
}

// Destroyed while shown, the window's children hide as the base class takes
// them down: none of them may reach the window any more by then.
void TestMainWindow::destroyingAShownWindowOnTheShowPage()
{
    m_window->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));
    loadMap();
    form()->actionShow->trigger();
    QCOMPARE(Lumaweave4::currentPage, int(ShowPageId));
    QVERIFY(m_window->timelineDock()->isVisible());
    // Taken while the window exists, to check afterwards that the dock was destroyed along with
    // it.
    QPointer<TimelineDockWidget> dock = m_window->timelineDock();
    m_window.reset();
    QVERIFY(dock.isNull());
}

void TestMainWindow::networkPageDisabledWithoutTls()
{
    m_window.reset();
    // Set while no window exists, because the window asks the probe as it is built.
    Lumaweave4::setTlsSupportProbe([] { return false; });
    // Also a check: Qt Test fails the test if this warning does not arrive.
    QTest::ignoreMessage(QtWarningMsg, "SSL libraries not found, disabling Network tab");
    m_window = std::make_unique<Lumaweave4>(nullptr, &m_dialogs);
    // Put back before the first check can leave the function, so that windows built later ask the
    // real probe again.
    Lumaweave4::setTlsSupportProbe(nullptr);
    m_window->show();

    QAction *network = form()->actionNetwork;
    QVERIFY(!network->isEnabled());
    QCOMPARE(network->toolTip(), QStringLiteral("Network (Disabled due to missing SSL libraries)"));
    network->trigger();
    QCOMPARE(Lumaweave4::currentPage, int(LayoutPageId));
    QVERIFY(!form()->networkPage->isVisible());

    // With TLS the page is there.
    m_window = std::make_unique<Lumaweave4>(nullptr, &m_dialogs);
    QVERIFY(form()->actionNetwork->isEnabled());
}

void TestMainWindow::selectedNetworkIsKeptInTheSettings()
{
    // Two adapters on loopback, for a network manager of this test's own.
    m_window.reset();
    // The window goes before the manager it uses, and the manager before its source is replaced,
    // so that the next instance is made with the loopback adapters.
    NetworkManager::destroyInstance();
    NetworkManager::setDefaultAdapterSource(LoopbackNetwork::source(
            {LoopbackNetwork::adapter(QStringLiteral("127.0.0.2"), 24, QStringLiteral("Ethernet")),
             LoopbackNetwork::adapter(QStringLiteral("127.0.1.2"), 24, QStringLiteral("Wi-Fi"))}));
    // The second of the two adapters, so that a window which simply takes the first one cannot
    // pass.
    const QString wifi = QStringLiteral("127.0.1.2");
    SettingsSandbox::store().setValue(QLatin1String(AppSettings::SelectedNetwork), wifi);

    m_window = std::make_unique<Lumaweave4>(nullptr, &m_dialogs);
    QCOMPARE(form()->networkWidget->selectedNetwork(), wifi);
    // The activity bar shows the adapter from the start.
    const auto *nicIp =
            m_window->activityToolsWidget()->findChild<QLabel *>(QStringLiteral("NICIPAddress"));
    QVERIFY(nicIp);
    QCOMPARE(nicIp->text(), wifi);
    QVERIFY(m_window->close());
    QCOMPARE(SettingsSandbox::store().value(QLatin1String(AppSettings::SelectedNetwork)).toString(),
             wifi);

    // Taken down in the same order as above, so that tests run later do not get a manager with
    // these two adapters.
    m_window.reset();
    NetworkManager::destroyInstance();
    NetworkManager::setDefaultAdapterSource({});
}

QTEST_MAIN(TestMainWindow)
#include "tst_mainwindow.moc"
