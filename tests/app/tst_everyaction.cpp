/*
 * Drives one main window, kept for the whole run, with two table-driven tests and three single
 * ones. For menus, places() pairs a way to make a selection with a way to bring up the menu; the
 * data function runs each menu once to list its entries, and everyMenuEntry() later finds the
 * place by name in m_places and clicks one entry by its path. For commands, edits() gives named
 * closures that are done, undone and redone while the saved texts of map and show are compared.
 * The tests share the scripted answers in m_dialogs, the global timelineRows and the undo
 * histories, so init() reopens the example when the row before has left other files open.
 */
#include "MainWindowTestSupport.h"
#include "PopupMenuDriver.h"

#include "app/AboutDialog.h"
#include "app/Lumaweave4Form.h"
#include "mapeditor/MapEditorConstants.h"
#include "mapeditor/MapGraphicsScene.h"
#include "mapeditor/MapGraphicsView.h"
#include "mapeditor/BackgroundCustomToolButtonToolTip.h"
#include "mapeditor/BackgroundImageSettings.h"
#include "mapeditor/MapViewNavigationConstants.h"
#include "mapeditor/MapView.h"
#include "mapeditor/SimLight.h"
#include "model/Group.h"
#include "model/MapModel.h"
#include "panels/CreateGroupDialog.h"
#include "panels/CreateGroupDialogForm.h"
#include "panels/DeviceModel.h"
#include "panels/DeviceSortFilterProxyModel.h"
#include "panels/DeviceTreeWidget.h"
#include "panels/EffectsTreeView.h"
#include "panels/ElementsConstants.h"
#include "panels/ElementsWidget.h"
#include "panels/ElementsWidgetForm.h"
#include "panels/PropertiesWidget.h"
#include "panels/PropertiesWidgetDialogs.h"
#include "panels/TreeViewFilterProxyModel.h"
#include "panels/TreeViewModel.h"
#include "panels/TreeViewWidget.h"
#include "show/ColorEntry.h"
#include "show/Effect.h"
#include "show/MetaEffect.h"
#include "show/RowData.h"
#include "show/Show.h"
#include "show/ShowFile.h"
#include "show/ShowFileConstants.h"
#include "show/ShowFileHandler.h"
#include "show/TimelineRows.h"
#include "timeline/EffectWidgetGraphicItem.h"
#include "timeline/TimelineConstants.h"
#include "timeline/TimelineLocation.h"
#include "timeline/TimelineDockWidget.h"
#include "timeline/TimelineRowWidget.h"
#include "timeline/TimelineStripWidget.h"
#include "timeline/TimelineWidget.h"
#include "undo/UndoFramework.h"

#include <QAbstractButton>
#include <QDialogButtonBox>
#include <QDir>
#include <QFile>
#include <QGraphicsView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QSpinBox>
#include <QMenuBar>
#include <QMouseEvent>
#include <QPushButton>
#include <QSignalBlocker>
#include <QSet>
#include <QSplitter>
#include <QTableView>
#include <QToolButton>
#include <QTreeView>
#include <QUndoStack>
#include <QtTest>

#include <algorithm>
#include <functional>

// Every action of every menu the program offers, reached as a designer
// reaches it: the example installation and show open in the main window,
// something fitting selected, the menu shown (a menu bar title clicked, a
// right-click, a button with a menu pressed) and its entry clicked while the
// menu runs; then the step undone and done again. The entries come from the
// menus themselves, so an entry added later is tried too; the places that
// offer no menu now (the map's background, the device tree, the effect
// library, effect blocks, the empty timeline) are right-clicked as well.
// Dialogs answer through the window's seams; files go to a temporary
// folder. The map's frames go through the process-wide NetworkManager to
// loopback addresses.
//
// Not reached this way, and why:
// - the properties panel's "Delete Color" menu: nothing opens it (a press
//   on a palette cell opens the palette editor), so its place shows no menu;
// - the colour picker and its palettes hold no menu; the colour library's
//   browser and its menu belong to the older picker widgets, which the
//   program registers but never opens;
// - the text fields' own edit menus (cut, copy, paste) are the toolkit's.

namespace {

// The properties pane: the splitter's third.
constexpr int PropertiesPane = 2;

// LW_EXAMPLES_DIR has to be defined by the build as a string literal, because it is joined to
// "/stage" at compile time.
QString exampleFile(const char *name)
{
    return QDir(QStringLiteral(LW_EXAMPLES_DIR "/stage")).filePath(QLatin1String(name));
}

// A file that cannot be opened gives the same empty array as an empty file, so a caller that must
// tell them apart has to check first. The file is opened without text translation, which keeps
// line endings as they are on disk.
QByteArray fileBytes(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Where two saved texts part: the differing lines, with the line before.
QByteArray firstDifference(const QByteArray &got, const QByteArray &wanted)
{
    const QList<QByteArray> a = got.split('\n');
    const QList<QByteArray> b = wanted.split('\n');
    for (qsizetype i = 0; i < std::max(a.size(), b.size()); ++i) {
        if (a.value(i) != b.value(i))
            return "line " + QByteArray::number(i + 1) + " after \"" + a.value(i - 1) + "\": \"" + a.value(i)
                    + "\", wanted \"" + b.value(i) + "\"";
    }
    return {};
}

// A macro, because QVERIFY2 ends the function it stands in with a plain return: the failing test
// is left at once and the failure names the caller's line. Inside a lambda it leaves just the
// lambda.
#define COMPARE_TEXT(got, wanted)                                                                  \
    do {                                                                                           \
        const QByteArray difference = firstDifference(got, wanted);                               \
        QVERIFY2(difference.isEmpty(), difference.constData());                                    \
    } while (false)

// Called after a step whose effects travel through posted events, before state or geometry is read
// back.
void settle()
{
    QCoreApplication::sendPostedEvents();
    // Objects passed to deleteLater() are not destroyed by a plain processEvents() when no event
    // loop further out is running, as in a test function, so their deletion is asked for by type.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCoreApplication::processEvents();
}

// Sends the click to the native window, not to the widget, so Qt itself finds the receiver under
// the point, as with a real mouse. The window must have been shown already, since windowHandle()
// is null before that.
void leftClick(QWidget *widget, QPoint pos, Qt::KeyboardModifiers modifiers = {})
{
    QWidget *top = widget->window();
    QTest::mouseClick(top->windowHandle(), Qt::LeftButton, modifiers, widget->mapTo(top, pos));
}

// Every question of the window answered so that the action goes through:
// the sandbox's files chosen, changes given up where another file takes
// their place, the group dialog accepted with a name, the group chooser
// answered with a group of the map. The group tree's menu is the real menu,
// worked by the test like every other.
class Answers : public ScriptedDialogs
{
public:
    // The filter tells the questions apart: a picture, a map, and for whatever is left a show. The
    // caption is logged in asked, so a test can check what was asked.
    QString getOpenFileName(const QString &caption, const QString &, const QString &filter) override
    {
        asked.append(caption);
        if (filter.contains(QLatin1String("*.png")))
            return imageToOpen;
        return filter.contains(QLatin1String("*.map")) ? mapToOpen : showToOpen;
    }
    // Maps and shows share one counter, so no name comes twice in a run: a map saved first becomes
    // saved-1.map and a show after it saved-2.sho. Once the window works on such a file,
    // exampleIsOpen() is false and init() opens the example again.
    QString getSaveFileName(const QString &caption, const QString &, const QString &filter) override
    {
        asked.append(caption);
        const bool map = filter.contains(QLatin1String("*.map"));
        return QDir(folder).filePath(QStringLiteral("saved-%1.%2").arg(++saves).arg(map ? "map" : "sho"));
    }
    UnsavedAnswer askUnsavedChanges(const QString &title, const QString &) override
    {
        asked.append(title);
        return DiscardChanges;
    }
    // exec() runs a nested event loop until the menu closes, and returns the triggered action or
    // null when none was chosen.
    QAction *runMenu(QMenu *menu, const QPoint &globalPos) override { return menu->exec(globalPos); }

    QString folder;
    // openWorkingCopies() changes this and showToOpen for a moment and puts them back, because
    // init() relies on them to bring the example back.
    QString mapToOpen;
    QString showToOpen;
    QString imageToOpen;
    // Also lets theShowStillSavesAndOpens() see that Save Show As asked for a name exactly once.
    int saves = 0;
};

// The properties panel's dialogs: the colour and palette dialogs and the
// questions declined, no file chosen; its one-entry menu is the real one.
class PropertiesAnswers : public WidgetPropertiesDialogs
{
public:
    bool runColorDialog(ColorPickerDialog *) override { return false; }
    bool runPaletteDialog(PaletteDialog *) override { return false; }
    bool askYesNo(QWidget *, const QString &, const QString &) override { return false; }
    QString getExistingDirectory(QWidget *, const QString &, const QString &) override { return {}; }
    QString getOpenFileName(QWidget *, const QString &, const QString &, const QString &) override { return {}; }
};

// Where a menu is offered: what is selected first (on its page), and how the
// menu is brought up.
struct Place
{
    QString name;
    // Returns false when the page or the selection could not be reached. In a default-made Place
    // it is empty, which is how everyMenuEntry() notices a name that place() did not find.
    std::function<bool()> prepare;
    // Handed to PopupMenus::run() rather than called by the tests themselves. It is kept in
    // m_places long after the data function has returned, so it must not capture that function's
    // locals by reference.
    std::function<void()> open;
};

// One undoable edit, made through the widget it belongs to on its page.
struct Edit
{
    QString name;
    // The page has to be current before make() runs, and it also decides which undo stack
    // history() returns.
    int page;
    // Returns nothing, as QVERIFY and QFAIL need a void function. A failure in here leaves the
    // closure alone, and the calling test goes on, already marked as failed.
    std::function<void()> make;
};

} // namespace

// The window is built once in initTestCase(), and what one row changes is still there for the
// next, so a selection cannot be taken for granted and each test makes its own.
class TestEveryAction : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test runs the slots in the order they are declared here, so theShowStillSavesAndOpens()
    // works on a program that has already been through the whole menu walk.
    void initTestCase();
    void cleanupTestCase();
    void init();
    void everyMenuEntry_data();
    void everyMenuEntry();
    void theShowStillSavesAndOpens();
    void everyCommandUndoesExactly_data();
    void everyCommandUndoesExactly();
    void anUnreadablePictureIsRefused();
    void quittingAsksAboutEveryChangedFile();

private:
    // This and the accessors below dereference m_window, so they hold only between initTestCase()
    // and cleanupTestCase().
    Lumaweave4Form *form() const { return m_window->ui(); }
    MapView *map() const { return form()->MapViewWidget; }
    ElementsWidget *panel() const { return m_window->elementsWidget(); }
    TimelineDockWidget *dock() const { return m_window->timelineDock(); }
    // The stack follows the current page, so two calls can give different stacks when the page has
    // changed between them. everyMenuEntry() uses that to notice a menu entry that switched pages.
    QUndoStack *history() const
    {
        return UndoFramework::instance()->history(Lumaweave4::currentPage == ShowPageId
                                                          ? UndoFramework::ShowPage
                                                          : UndoFramework::LayoutPage);
    }

    void openExample();
    bool exampleIsOpen() const;
    bool onPage(int page);
    QList<Place> places();
    Place place(const QString &name);
    QList<Place> buttonMenuPlaces(int page, const QString &tab, QSet<QAbstractButton *> *seen);

    // What the user sees changed: the show as saved, the map as saved.
    QByteArray showText() const
    {
        // Builds the text in memory from the effect tree and the global rows, so unlike mapText()
        // it needs no file.
        return ShowFile::write(*m_window->currentShow()->rootEffect(), timelineRows);
    }
    QByteArray mapText() const;

    // The commands of both histories, each made once.
    QList<Edit> edits();
    void openWorkingCopies(const QString &show);
    void saveBoth();
    // The marks of the map and the show say whether a fresh save of each
    // differs from its file.
    void verifyMarks(const QString &step);
    void selectFixtures(int count);
    void chooseEditMenuEntry(const QString &entry);
    void clickBalloonButton(const QString &name);
    void chooseRowMenuEntry(int row, const QString &entry);
    void dragBlockToRow(int fromRow);
    quint64 anotherGroupThan(TargetGroupId group) const;

    // Selections.
    QList<quint64> fixturesOnScreen() const;
    bool selectFixture();
    bool clickGroups(int count);
    bool selectDevice();
    // A fixture turned and the turn undone: there is a step to redo.
    bool undoAStep();
    bool showTab(QPushButton *tab);

    // Right-clicks.
    void rightClickFixture();
    QPoint openSpot(QWidget *viewport, const std::function<bool(QPoint)> &taken) const;
    void rightClickMapBackground();
    void rightClickEntry(int index);
    void rightClickBlock();
    void rightClickEmptyTimeline();
    void rightClickGroup();
    void rightClickDevice();
    void rightClickEffect();
    void rightClickPalette();
    void clickMenuBar(const QString &title);

    // Declared before the dialogs and the window, so that it is destroyed after them: the files
    // they work on lie in its folder.
    std::unique_ptr<SettingsSandbox> m_sandbox;
    // The window gets the address of this object, so it has to outlive m_window. Tests change its
    // answers while the window is in use.
    Answers m_dialogs;
    std::unique_ptr<Lumaweave4> m_window;
    // Set once in initTestCase(); exampleIsOpen() compares the window's current paths with these
    // two.
    QString m_map;
    QString m_show;
    // Filled by everyMenuEntry_data() and read by place(). The test table carries names, not
    // closures, so this list has to last until the last row has run.
    QList<Place> m_places;
    // Modal windows that came up behind no seam: each is closed and named.
    QStringList m_unanswered;
    // A timer also fires inside the nested event loop of a dialog, so it can end a modal window
    // that would otherwise hold the test forever.
    QTimer m_watch;
};

void TestEveryAction::initTestCase()
{
    // Comes first, since the folder it owns receives the files copied below.
    m_sandbox = std::make_unique<SettingsSandbox>();
    // The example's files are worked on as copies: Save writes where the
    // file came from.
    for (const char *name : {"stage.map", "stage.sho", "stage-plan.png"})
        QVERIFY(QFile::copy(exampleFile(name), m_sandbox->dir.filePath(QLatin1String(name))));
    // What Browse will choose is a byte-for-byte copy of stage-plan.png under a second name, so
    // the file name is what tells the two apart.
    m_dialogs.imageToOpen = m_sandbox->dir.filePath(QStringLiteral("other-plan.png"));
    QVERIFY(QFile::copy(exampleFile("stage-plan.png"), m_dialogs.imageToOpen));
    m_map = m_sandbox->dir.filePath(QStringLiteral("stage.map"));
    m_show = m_sandbox->dir.filePath(QStringLiteral("stage.sho"));
    m_dialogs.folder = m_sandbox->dir.path();
    m_dialogs.mapToOpen = m_map;
    m_dialogs.showToOpen = m_show;
    m_dialogs.yesNoAnswer = true;
    m_dialogs.deleteAnswer = true;
    // Types the name and then presses the dialog's own OK button, so whatever the dialog does on
    // OK runs as it would for a user.
    m_dialogs.groupDialogScript = [](CreateGroupDialog *dialog) {
        dialog->ui()->lineEditGroupName->setText(QStringLiteral("Every action"));
        dialog->ui()->buttonBox->button(QDialogButtonBox::Ok)->click();
    };

    // The answers are in place before the first file is opened; a question raised during loading
    // would otherwise come up as a real dialog.
    m_window = std::make_unique<Lumaweave4>(nullptr, &m_dialogs);
    m_window->propertiesWidget()->setDialogs(std::make_unique<PropertiesAnswers>());
    // The dialog is not run at all: accept() sets its result at once, with the values it holds at
    // that moment.
    map()->setDialogRunner([](QDialog &dialog) {
        dialog.accept();
        return int(QDialog::Accepted);
    });
    map()->setMessageHandler([this](QWidget *, const QString &title, const QString &) {
        m_dialogs.asked.append(title);
    });
    // The size matters, because fixtures, tree rows and effect blocks are found and clicked by
    // their place on the screen. In a smaller window fewer of them would be in view.
    m_window->resize(1400, 900);
    m_window->show();
    // Clicks need a native window and a finished layout, and neither is certain until the window
    // is exposed.
    QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));

    m_watch.setInterval(50);
    connect(&m_watch, &QTimer::timeout, this, [this] {
        // Looks for a modal window every 50 ms. Closing it lets the blocked step return, and the
        // name kept in m_unanswered makes the test fail afterwards instead of passing unnoticed.
        QWidget *modal = QApplication::activeModalWidget();
        // The About box is no question: it stays until closed.
        if (modal && !qobject_cast<AboutDialog *>(modal)) {
            m_unanswered.append(QStringLiteral("%1 \"%2\"").arg(QLatin1String(modal->metaObject()->className()),
                                                                modal->windowTitle()));
            modal->close();
        }
    });
    m_watch.start();
    openExample();
    // A QVERIFY that fails in openExample() returns from there only, so the result is checked
    // again here.
    QVERIFY(exampleIsOpen());
    // The copies as this program writes them: what it reads is what a
    // fresh save gives.
    saveBoth();
    // The example show with its first group gone from the map: its rows
    // stay, as placeholders.
    QByteArray lacking = fileBytes(m_show);
    // Changes each occurrence of the tag in the saved text. Every replacement makes the text two
    // characters longer, 8197 against 999999, which is why the write is checked against the size
    // taken after the change.
    lacking.replace("<gid>8197</gid>", "<gid>999999</gid>");
    QFile lackingFile(m_sandbox->dir.filePath(QStringLiteral("lacking.sho")));
    QVERIFY(lackingFile.open(QIODevice::WriteOnly) && lackingFile.write(lacking) == lacking.size());
    lackingFile.close();
    // A picture other than the map's own.
    // The example show with its second row's id repeating the first's: it
    // opens changed, the row given a new id.
    QByteArray renumbered = fileBytes(m_show);
    // Both ids are 38 characters long, so the text keeps its length. The replacement acts on the
    // copy in memory, and stage.sho itself stays as saveBoth() wrote it.
    renumbered.replace("{7b164992-aa57-589c-bdb7-5aac9df5d243}", "{24d3ed38-a49e-535a-97f2-11578f3346c5}");
    QFile renumberedFile(m_sandbox->dir.filePath(QStringLiteral("renumbered.sho")));
    QVERIFY(renumberedFile.open(QIODevice::WriteOnly) && renumberedFile.write(renumbered) == renumbered.size());
    renumberedFile.close();
}

void TestEveryAction::cleanupTestCase()
{
    // The timer stops first, so it cannot fire while the window is being taken down; the folder
    // goes last, after the window that works in it.
    m_watch.stop();
    m_window.reset();
    m_sandbox.reset();
}

void TestEveryAction::init()
{
    // An entry before may have opened, saved elsewhere or emptied the files.
    if (!exampleIsOpen())
        openExample();
    QVERIFY(exampleIsOpen());
    // Cleared after the reopening, so a row answers only for the modal windows of its own run.
    m_unanswered.clear();
}

void TestEveryAction::openExample()
{
    // The Exit entry may have closed the window, and the clicks that follow need it shown and
    // exposed again.
    if (!m_window->isVisible()) {
        m_window->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));
    }
    // The map is loaded before the show, because the show's rows name their groups by the ids the
    // map defines. Both open questions are answered from m_dialogs, unsaved changes are discarded
    // on the way, and the window is left on the Show page.
    form()->actionLayout->trigger();
    form()->actionLoad_Map->trigger();
    form()->actionShow->trigger();
    form()->actionOpen_show->trigger();
    settle();
}

bool TestEveryAction::exampleIsOpen() const
{
    // Compares paths and asks for some content, but not for unchanged content: the example with
    // edits from an earlier row still counts as open. Rows or fixtures are required too, since a
    // path alone does not show that anything was loaded.
    return m_window->isVisible() && m_window->mapFilePath() == m_map
            && m_window->showFileHandler()->showFilePath() == m_show && !timelineRows.isEmpty()
            && map()->lightItemCount() > 0;
}

bool TestEveryAction::onPage(int page)
{
    if (Lumaweave4::currentPage != page)
        (page == ShowPageId ? form()->actionShow : form()->actionLayout)->trigger();
    // The panes an entry before may have hidden are shown again.
    if (page == ShowPageId && dock()->isCollapsed())
        form()->actionToggleTimeline->trigger();
    // The action toggles, so it is triggered only while the pane is hidden; triggered without the
    // check it would hide a pane that is showing.
    if (form()->splitter->widget(PropertiesPane)->isHidden())
        form()->actionToggleProperties->trigger();
    settle();
    return Lumaweave4::currentPage == page && !dock()->isCollapsed()
            && !form()->splitter->widget(PropertiesPane)->isHidden();
}

QByteArray TestEveryAction::mapText() const
{
    // Beside the map's own file, so that its picture keeps its name.
    const QString path = QFileInfo(m_window->mapFilePath()).dir().filePath(QStringLiteral("snapshot.xml"));
    // The model's signals are held back while the snapshot is written, so that the window does not
    // take it for a save by the user. Otherwise asking for the text could change the very marks
    // verifyMarks() is checking.
    const QSignalBlocker quiet(m_window->mapModel());
    // A failed save gives an empty text, not the content of an older snapshot.
    return m_window->mapModel()->saveMap(path) ? fileBytes(path) : QByteArray();
}

QList<quint64> TestEveryAction::fixturesOnScreen() const
{
    QList<quint64> ids;
    const QRect screen = map()->graphicsView()->viewport()->rect();
    for (quint64 id : m_window->mapModel()->lights().keys()) {
        SimLight *item = map()->lightItem(id);
        // A fixture counts as on screen when the centre of its item lies in the viewport. The item
        // is used unchecked, so this relies on the map holding an item for each light of the
        // model.
        const QPoint at = map()->graphicsView()->mapFromScene(item->sceneBoundingRect().center());
        if (screen.contains(at))
            ids.append(id);
    }
    // Sorted by id, so that "the first fixture" or "the first three" are the same ones at each
    // call, whatever order the model keeps its keys in.
    std::sort(ids.begin(), ids.end());
    return ids;
}

bool TestEveryAction::selectFixture()
{
    const QList<quint64> ids = fixturesOnScreen();
    if (ids.isEmpty())
        return false;
    // Selecting adds to what is already chosen, so the old selection is taken away first. The
    // comparison at the end then holds exactly when this one fixture is selected.
    map()->handleSelectLights(map()->selectedLightIds(), false);
    map()->handleSelectLights({ids.first()}, true);
    settle();
    return map()->selectedLightIds() == QList<quint64>({ids.first()});
}

bool TestEveryAction::undoAStep()
{
    if (!selectFixture())
        return false;
    // Nothing may add a step after the undo below: a new command pushed on a QUndoStack throws
    // away the steps that could be redone.
    map()->handleClockwiseRotationAction();
    history()->undo();
    settle();
    return history()->canRedo();
}

// The result is always true; it is there so that the call can stand in the && chains of the
// preparations.
bool TestEveryAction::showTab(QPushButton *tab)
{
    tab->click();
    settle();
    return true;
}

bool TestEveryAction::clickGroups(int count)
{
    showTab(panel()->ui()->groupsButton);
    TreeViewWidget *tree = panel()->groupsTree();
    QTreeView *view = tree->getTreeView();
    const QAbstractItemModel *rows = view->model();
    // Too few groups is reported as false rather than clicked anyway, since visualRect() of a row
    // that does not exist gives an empty rectangle.
    if (rows->rowCount() < count)
        return false;
    for (int i = 0; i < count; ++i) {
        const QRect cell = view->visualRect(rows->index(i, 0));
        // The first click is plain and replaces the old selection, and the ones after it hold Ctrl
        // and add to it. With a count of 2, row 0 is clicked without and row 1 with the key.
        QTest::mouseClick(view->viewport(), Qt::LeftButton, i ? Qt::ControlModifier : Qt::NoModifier,
                          cell.center());
    }
    settle();
    return tree->getSelectedGroupIds().size() == count;
}

bool TestEveryAction::selectDevice()
{
    showTab(panel()->ui()->devicesButton);
    DeviceTreeWidget *devices = panel()->deviceTree();
    // Children of a collapsed row have no rectangle in the view, so the tree is opened before the
    // fixture's row is looked up.
    devices->expandAll();
    settle();
    const quint64 light = fixturesOnScreen().value(0);
    // The index is found in the source model but the view shows the proxy, so it has to be mapped
    // before the view can scroll to it or give its rectangle.
    const QModelIndex row = devices->proxyModel()->mapFromSource(devices->model()->findIndexByUid(light));
    QTreeView *view = devices->getTreeView();
    view->scrollTo(row);
    // Lets the scrolling take effect before the rectangle is asked for; the click would otherwise
    // go to where the row used to be.
    settle();
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, view->visualRect(row).center());
    settle();
    return devices->selectedFixtureIds() == QList<quint64>({light});
}

void TestEveryAction::rightClickFixture()
{
    QGraphicsView *view = map()->graphicsView();
    // Works on the first selected fixture, so selectFixture() or the like must have run. With
    // nothing selected the id is 0, and the check below reports that no item was found.
    SimLight *item = map()->lightItem(map()->selectedLightIds().value(0));
    QVERIFY(item);
    PopupMenus::rightClick(view->viewport(), view->mapFromScene(item->sceneBoundingRect().center()));
}

// A point of the view's area where nothing lies over it.
QPoint TestEveryAction::openSpot(QWidget *viewport, const std::function<bool(QPoint)> &taken) const
{
    // Tries a grid of points 10 pixels apart, row by row from (10, 10). childAt() gives the
    // topmost widget at a point, so getting the viewport back means that no tool bar or balloon
    // covers it; taken then rules out items of the scene.
    QWidget *top = viewport->window();
    for (int y = 10; y < viewport->height(); y += 10) {
        for (int x = 10; x < viewport->width(); x += 10) {
            if (top->childAt(viewport->mapTo(top, QPoint(x, y))) == viewport && !taken(QPoint(x, y)))
                return QPoint(x, y);
        }
    }
    // The null point (0, 0) means that nothing was found. It cannot be mistaken for a result, as
    // the search begins at 10.
    return {};
}

void TestEveryAction::rightClickMapBackground()
{
    QGraphicsView *view = map()->graphicsView();
    // Only fixtures count as taken. Other items, such as a picture behind them, still belong to
    // the background.
    const QPoint at = openSpot(view->viewport(), [view](QPoint p) {
        const QList<QGraphicsItem *> items = view->items(p);
        return std::any_of(items.cbegin(), items.cend(),
                           [](const QGraphicsItem *item) { return item->type() == SimLight::Type; });
    });
    QVERIFY(!at.isNull());
    PopupMenus::rightClick(view->viewport(), at);
}

void TestEveryAction::rightClickEntry(int index)
{
    TimelineRowWidget *rows = dock()->rowList();
    // An entry scrolled out of the list could not receive the click, so it is brought into view
    // first. The index may also be that of the last entry, the one below the rows.
    rows->list()->scrollToItem(rows->entry(index));
    PopupMenus::rightClick(rows->entry(index)->label());
}

void TestEveryAction::rightClickBlock()
{
    // The first block on screen.
    QGraphicsView *view = dock()->effectView()->view();
    QList<EffectWidgetGraphicItem *> blocks = dock()->effectView()->allBlocks();
    // Ordered by effect id, so that the same block is chosen whatever order the timeline returns
    // them in.
    std::sort(blocks.begin(), blocks.end(), [](auto *a, auto *b) { return a->getEffectId() < b->getEffectId(); });
    QWidget *top = view->window();
    for (const EffectWidgetGraphicItem *block : std::as_const(blocks)) {
        const QPoint at = view->mapFromScene(block->sceneBlockRect().center());
        // The centre of a block that is scrolled away or covered falls on some other widget or on
        // none, and the next block is tried.
        if (top->childAt(view->viewport()->mapTo(top, at)) == view->viewport()) {
            PopupMenus::rightClick(view->viewport(), at);
            return;
        }
    }
    QFAIL("no block on screen");
}

void TestEveryAction::rightClickEmptyTimeline()
{
    QGraphicsView *view = dock()->effectView()->view();
    const QPoint at = openSpot(view->viewport(), [view](QPoint p) {
        const QList<QGraphicsItem *> items = view->items(p);
        return std::any_of(items.cbegin(), items.cend(), [](const QGraphicsItem *item) {
            return item->type() == EffectWidgetGraphicItem::Type;
        });
    });
    QVERIFY(!at.isNull());
    PopupMenus::rightClick(view->viewport(), at);
}

void TestEveryAction::rightClickGroup()
{
    QTreeView *view = panel()->groupsTree()->getTreeView();
    // Takes row 0, the row clickGroups() starts with, so after that call the right-click lands on
    // a chosen group. After selectDevice() the same click reaches a group that has not been
    // clicked first.
    PopupMenus::rightClick(view->viewport(), view->visualRect(view->model()->index(0, 0)).center());
}

void TestEveryAction::rightClickDevice()
{
    DeviceTreeWidget *devices = panel()->deviceTree();
    // Finds the row again from the selected fixture instead of keeping an index from
    // selectDevice(), since an index does not survive changes to the model.
    const QModelIndex row = devices->proxyModel()->mapFromSource(
            devices->model()->findIndexByUid(devices->selectedFixtureIds().value(0)));
    QTreeView *view = devices->getTreeView();
    PopupMenus::rightClick(view->viewport(), view->visualRect(row).center());
}

void TestEveryAction::rightClickEffect()
{
    QTreeView *view = panel()->effectsTreeView();
    QModelIndex first = view->model()->index(0, 0);
    // When the first row has children it is taken for a heading, and its first child is used. The
    // settle() below lets the view lay out the opened row before its rectangle is read.
    if (view->model()->hasChildren(first)) {
        view->expand(first);
        first = view->model()->index(0, 0, first);
    }
    settle();
    PopupMenus::rightClick(view->viewport(), view->visualRect(first).center());
}

void TestEveryAction::rightClickPalette()
{
    QTableView *table = m_window->propertiesWidget()->tableView();
    const QAbstractItemModel *rows = table->model();
    for (int row = 0; row < rows->rowCount(); ++row) {
        const QModelIndex cell = rows->index(row, 1);
        // Finds the palette by the type of the value in column 1, not by the property's name.
        // Values stored as plain text are left out even if they could be converted.
        if (cell.data(Qt::DisplayRole).canConvert<QList<colorEntry *>>()
            && cell.data(Qt::DisplayRole).userType() != QMetaType::QString) {
            table->scrollTo(cell);
            settle();
            PopupMenus::rightClick(table->viewport(), table->visualRect(cell).topLeft() + QPoint(8, 8));
            return;
        }
    }
    QFAIL("no palette among the properties");
}

void TestEveryAction::clickMenuBar(const QString &title)
{
    QMenuBar *bar = form()->menuBar;
    for (QAction *action : bar->actions()) {
        // Titles are compared in the form entryText() gives, the same form in which places()
        // collects them, so the two agree.
        if (PopupMenus::entryText(action) == title) {
            QTest::mouseClick(bar, Qt::LeftButton, {}, bar->actionGeometry(action).center());
            return;
        }
    }
    QFAIL(qPrintable(QStringLiteral("no menu %1").arg(title)));
}

// Every visible button of the page that holds a menu, with the elements
// panel on the tab given; each button once.
QList<Place> TestEveryAction::buttonMenuPlaces(int page, const QString &tab, QSet<QAbstractButton *> *seen)
{
    QList<Place> found;
    if (!onPage(page))
        return found;
    QPushButton *tabButton = tab == QLatin1String("devices") ? panel()->ui()->devicesButton
            : tab == QLatin1String("groups")                ? panel()->ui()->groupsButton
                                                             : panel()->ui()->effectsButton;
    const QString pageName = page == ShowPageId ? QStringLiteral("Show") : QStringLiteral("Layout");
    // Several fixtures chosen: the arranging tools show.
    auto prepare = [this, page, tabButton] {
        if (!onPage(page))
            return false;
        const QList<quint64> ids = fixturesOnScreen();
        // Takes up to three fixtures and adds them to whatever is selected, which is why the check
        // below asks for at least three and not exactly three.
        map()->handleSelectLights(ids.mid(0, 3), true);
        showTab(tabButton);
        return map()->selectedCount() >= 3;
    };
    // Run once now, because some buttons are visible only while this selection and tab are in
    // place and the loop skips hidden ones. The same closure runs again before the menu is opened.
    prepare();
    for (QAbstractButton *button : m_window->findChildren<QAbstractButton *>()) {
        auto *push = qobject_cast<QPushButton *>(button);
        auto *tool = qobject_cast<QToolButton *>(button);
        // The set is shared between the tabs of one page, so a button visible on all three tabs is
        // listed once, under the first of them.
        if (!button->isVisible() || !((push && push->menu()) || (tool && tool->menu())) || seen->contains(button))
            continue;
        seen->insert(button);
        Place place;
        place.name = QStringLiteral("%1, %2 tab: button %3").arg(pageName, tab, button->objectName());
        place.prepare = prepare;
        // The button is held through a QPointer, as it may have been destroyed by the time the row
        // runs. The pointer is then null and the check reports it instead of a crash.
        place.open = [target = QPointer<QAbstractButton>(button)] {
            QVERIFY(target && target->isVisible());
            // A tool button's menu opens from its arrow; a push button's
            // from anywhere on it.
            auto *tool = qobject_cast<QToolButton *>(target.data());
            const bool split = tool && tool->popupMode() == QToolButton::MenuButtonPopup;
            // The arrow sits at the right edge: on a button 40 pixels wide the click goes to x =
            // 37.
            const QPoint at = split ? QPoint(target->width() - 3, target->height() / 2) : target->rect().center();
            leftClick(target, at);
        };
        found.append(place);
    }
    return found;
}

QList<Place> TestEveryAction::places()
{
    QList<Place> all;
    const QStringList titles = [this] {
        QStringList texts;
        for (QAction *action : form()->menuBar->actions())
            texts.append(PopupMenus::entryText(action));
        return texts;
    }();
    for (int page : {LayoutPageId, ShowPageId}) {
        const QString pageName = page == ShowPageId ? QStringLiteral("Show") : QStringLiteral("Layout");
        // The menu bar, with each selection that changes what the Edit menu
        // offers.
        const QList<QPair<QString, std::function<bool()>>> selections = {
                {QStringLiteral("a fixture chosen"), [this] { return selectFixture(); }},
                {QStringLiteral("a group chosen"), [this] { return clickGroups(1); }},
                {QStringLiteral("two groups chosen"), [this] { return clickGroups(2); }},
                {QStringLiteral("a step undone"), [this] { return undoAStep(); }},
        };
        for (const QString &title : titles) {
            for (qsizetype i = 0; i < selections.size(); ++i) {
                // Only the Edit menu is listed with all four selections; the other titles take the
                // first one. For File and Edit alone that makes 1 + 4 = 5 places a page.
                if (title != QLatin1String("Edit") && i > 0)
                    continue;
                const auto &selection = selections.at(i);
                // The place names must stay distinct, because place() finds them by name and
                // returns the first match.
                all.append({QStringLiteral("%1, %2: menu %3").arg(pageName, selection.first, title),
                            [this, page, choose = selection.second] { return onPage(page) && choose(); },
                            [this, title] { clickMenuBar(title); }});
            }
        }
        all.append({pageName + QStringLiteral(", a fixture chosen: the fixture"),
                    [this, page] { return onPage(page) && selectFixture(); }, [this] { rightClickFixture(); }});
        all.append({pageName + QStringLiteral(": the map's background"),
                    [this, page] { return onPage(page); }, [this] { rightClickMapBackground(); }});
        all.append({pageName + QStringLiteral(", a fixture chosen: the device tree's fixture"),
                    [this, page] { return onPage(page) && selectDevice(); }, [this] { rightClickDevice(); }});
        all.append({pageName + QStringLiteral(", a group chosen: the group tree's group"),
                    [this, page] { return onPage(page) && clickGroups(1); }, [this] { rightClickGroup(); }});
        // A fixture of the device tree chosen, then a group right-clicked:
        // the group can take those fixtures.
        all.append({pageName + QStringLiteral(", a device chosen: the group tree's group"),
                    [this, page] { return onPage(page) && selectDevice() && showTab(panel()->ui()->groupsButton); },
                    [this] { rightClickGroup(); }});
        all.append({pageName + QStringLiteral(", two groups chosen: the group tree's group"),
                    [this, page] { return onPage(page) && clickGroups(2); }, [this] { rightClickGroup(); }});
        all.append({pageName + QStringLiteral(": the effect library's effect"),
                    [this, page] { return onPage(page) && showTab(panel()->ui()->effectsButton); },
                    [this] { rightClickEffect(); }});
        // Starts empty for each page, so a button shown on both pages is tried on both.
        QSet<QAbstractButton *> seen;
        for (const QString &tab : {QStringLiteral("devices"), QStringLiteral("groups"), QStringLiteral("effects")})
            all += buttonMenuPlaces(page, tab, &seen);
    }
    all.append({QStringLiteral("Show: the timeline's first row"),
                [this] {
                    if (!onPage(ShowPageId))
                        return false;
                    // Change group takes another group of the map.
                    const TargetGroupId own = dock()->rowList()->entry(0)->row()->getGroupId();
                    // The answer of an earlier row is dropped first. Of the groups other than the
                    // row's own the highest id wins, so the choice does not depend on the model's
                    // order: with 5, 7 and 9 and the row on 9, it is 7. When there is no other
                    // group the answer stays unset and the preparation fails.
                    m_dialogs.chosenGroup.reset();
                    for (const Group *group : m_window->mapModel()->groups()) {
                        if (group->uid() != own)
                            m_dialogs.chosenGroup = std::max(m_dialogs.chosenGroup.value_or(0), group->uid());
                    }
                    return m_dialogs.chosenGroup.has_value();
                },
                [this] { rightClickEntry(0); }});
    all.append({QStringLiteral("Show: the entry below the rows"), [this] { return onPage(ShowPageId); },
                [this] { rightClickEntry(dock()->rowList()->list()->count() - 1); }});
    all.append({QStringLiteral("Show: an effect block"), [this] { return onPage(ShowPageId); },
                [this] { rightClickBlock(); }});
    all.append({QStringLiteral("Show: the empty timeline"), [this] { return onPage(ShowPageId); },
                [this] { rightClickEmptyTimeline(); }});
    all.append({QStringLiteral("Show: the ruler"), [this] { return onPage(ShowPageId); },
                [this] { PopupMenus::rightClick(dock()->ruler()); }});
    all.append({QStringLiteral("Show, a rainbow chosen: its palette"),
                [this] {
                    auto rainbow = [this]() -> Effect * {
                        for (Effect *effect : m_window->currentShow()->rootEffect()->children()) {
                            if (effect->type() == QLatin1String("Custom Rainbow"))
                                return effect;
                        }
                        return nullptr;
                    };
                    // Entries before may have deleted its group.
                    if (!rainbow())
                        openExample();
                    if (!onPage(ShowPageId) || !rainbow())
                        return false;
                    m_window->currentShow()->handleEffectItemSelected(quint64(rainbow()->eid()));
                    settle();
                    return true;
                },
                [this] { rightClickPalette(); }});
    return all;
}

Place TestEveryAction::place(const QString &name)
{
    for (const Place &candidate : std::as_const(m_places)) {
        if (candidate.name == name)
            return candidate;
    }
    // An unknown name gives a Place with empty closures, which the caller has to test before
    // calling them.
    return {};
}

// Each pair of files is opened from a fresh copy, under names of its own.
void TestEveryAction::openWorkingCopies(const QString &show)
{
    const QDir dir(m_sandbox->dir.path());
    // QFile::copy() does not write over an existing file, so the copies of the row before are
    // removed first.
    for (const QString &name : {QStringLiteral("walk.map"), QStringLiteral("walk.sho")})
        QFile::remove(dir.filePath(name));
    QVERIFY(QFile::copy(dir.filePath(QStringLiteral("stage.map")), dir.filePath(QStringLiteral("walk.map"))));
    QVERIFY(QFile::copy(dir.filePath(show), dir.filePath(QStringLiteral("walk.sho"))));
    m_dialogs.mapToOpen = dir.filePath(QStringLiteral("walk.map"));
    m_dialogs.showToOpen = dir.filePath(QStringLiteral("walk.sho"));
    openExample();
    // Put back before the comparisons, since a failing QCOMPARE returns at once and would leave
    // later tests opening the working copies.
    m_dialogs.mapToOpen = m_map;
    m_dialogs.showToOpen = m_show;
    QCOMPARE(m_window->mapFilePath(), dir.filePath(QStringLiteral("walk.map")));
    // As the window now holds files other than m_map and m_show, the next init() finds the example
    // not open and loads it again.
    QCOMPARE(m_window->showFileHandler()->showFilePath(), dir.filePath(QStringLiteral("walk.sho")));
}

void TestEveryAction::saveBoth()
{
    QVERIFY(m_window->handleSaveMap());
    // Waits until the map's writes are finished; the file read right afterwards could otherwise
    // still hold the old content.
    QVERIFY(m_window->finishMapWrites());
    QVERIFY(m_window->showFileHandler()->handleSaveShowAction());
    settle();
}

void TestEveryAction::verifyMarks(const QString &step)
{
    settle();
    // Both files are written afresh and compared with the disk, so the expected marks come from
    // content and not from the undo stack. The checks work both ways: a saved mark on a changed
    // file fails, and so does a changed mark on an equal one.
    const bool mapDiffers = mapText() != fileBytes(m_window->mapFilePath());
    const bool showDiffers = showText() != fileBytes(m_window->showFileHandler()->showFilePath());
    QVERIFY2(m_window->isMapSaved() == !mapDiffers,
             qPrintable(QStringLiteral("%1: the map %2 its file %3")
                                .arg(step, mapDiffers ? "differs from" : "equals",
                                     QString::fromUtf8(firstDifference(mapText(),
                                                                       fileBytes(m_window->mapFilePath()))))));
    // The name shown for the map has to agree as well: it ends in an asterisk exactly while the
    // map differs from its file.
    QCOMPARE(m_window->mapFileDisplayName().endsWith(QLatin1Char('*')), mapDiffers);
    QVERIFY2(m_window->showFileHandler()->isSaved() == !showDiffers,
             qPrintable(QStringLiteral("%1: the show %2 its file %3")
                                .arg(step, showDiffers ? "differs from" : "equals",
                                     QString::fromUtf8(firstDifference(
                                             showText(), fileBytes(m_window->showFileHandler()->showFilePath()))))));
}

void TestEveryAction::selectFixtures(int count)
{
    // Takes the lowest ids in view and fails when there are too few, so an edit never runs on a
    // smaller selection than it names.
    const QList<quint64> ids = fixturesOnScreen();
    QVERIFY(ids.size() >= count);
    map()->handleSelectLights(map()->selectedLightIds(), false);
    map()->handleSelectLights(ids.mid(0, count), true);
    settle();
    QCOMPARE(map()->selectedCount(), count);
}

void TestEveryAction::chooseEditMenuEntry(const QString &entry)
{
    // Goes through the shown menu instead of calling the action, so the entry must exist and be
    // usable with the selection just made. A missing click is a failure here, not a skip.
    QVERIFY2(PopupMenus::run([this] { clickMenuBar(QStringLiteral("Edit")); }, entry).clicked, qPrintable(entry));
}

void TestEveryAction::clickBalloonButton(const QString &name)
{
    auto *button = form()->backgroundCustomToolButtonToolTip->findChild<QAbstractButton *>(name);
    QVERIFY(button);
    // click() works even when the balloon is not showing, but does nothing on a disabled button;
    // the test then notices that no step was made.
    button->click();
}

void TestEveryAction::chooseRowMenuEntry(int row, const QString &entry)
{
    QVERIFY2(PopupMenus::run([this, row] { rightClickEntry(row); }, entry).clicked, qPrintable(entry));
}

// The first block of a row dragged straight up or down onto the first
// other row where nothing is in its way, the button held as a hand holds it.
void TestEveryAction::dragBlockToRow(int fromRow)
{
    TimelineWidget *timeline = dock()->effectView();
    QGraphicsView *view = timeline->view();
    const Effect *effect = timelineRows.at(fromRow)->effects().value(0);
    QVERIFY(effect);
    int toRow = -1;
    // Looks for the first other row where no effect overlaps in time. A block from 1000 to 3000 ms
    // passes over a row holding 2000 to 4000 and takes one holding just 5000 to 6000.
    for (int row = 0; row < timelineRows.size() && toRow < 0; ++row) {
        const QList<Effect *> &others = timelineRows.at(row)->effects();
        if (row != fromRow && std::none_of(others.cbegin(), others.cend(), [effect](const Effect *other) {
                return Show::windowsOverlap(effect->beginU(), effect->endU(), other->beginU(), other->endU());
            }))
            toRow = row;
    }
    QVERIFY(toRow >= 0);
    // Aims at the middle of the block: 1000 and 3000 give 2000 ms. One side is widened to 64 bits
    // before adding, so the sum of two large times cannot wrap. The 10 added to the row's top
    // below puts the pointer inside the row.
    const int x = int(timeline->msToX((quint64(effect->beginU()) + effect->endU()) / 2));
    const QPoint from(x, int(dock()->location()->rowToY(fromRow)) + 10);
    const QPoint to(x, int(dock()->location()->rowToY(toRow)) + 10);
    QWidget *viewport = view->viewport();
    QTest::mousePress(viewport, Qt::LeftButton, {}, from);
    for (int i = 1; i <= 4; ++i) {
        // Moves in four equal steps: for a distance of 40 pixels, 10, 20, 30 and 40. Each event
        // names no button as its cause but carries the left one as held, which is how Qt describes
        // a drag.
        const QPoint at = from + (to - from) * i / 4;
        QMouseEvent move(QEvent::MouseMove, at, viewport->mapToGlobal(at), Qt::NoButton, Qt::LeftButton,
                         Qt::NoModifier);
        QApplication::sendEvent(viewport, &move);
    }
    QTest::mouseRelease(viewport, Qt::LeftButton, {}, to);
    settle();
}

quint64 TestEveryAction::anotherGroupThan(TargetGroupId group) const
{
    quint64 other = 0;
    for (const Group *candidate : m_window->mapModel()->groups()) {
        // Groups made for a single light are passed over. With std::nullopt as the argument no
        // group is ruled out by its id. The highest id is returned, or 0 when none fits.
        if (candidate->uid() != group && candidate->type() != Group::SingleLight)
            other = std::max(other, candidate->uid());
    }
    return other;
}

QList<Edit> TestEveryAction::edits()
{
    const QString flip = QString(MapCaptions::FlipHorizontal);
    // Builds closures and runs none, so the data function can call this just to read the names.
    // The fixed row numbers below need a show with at least four rows, with an effect in each of
    // rows 1, 2 and 3.
    return {
            {QStringLiteral("a fixture clicked on the map"), LayoutPageId,
             [this] {
                 map()->handleSelectLights(map()->selectedLightIds(), false);
                 QGraphicsView *view = map()->graphicsView();
                 SimLight *item = map()->lightItem(fixturesOnScreen().value(0));
                 QVERIFY(item);
                 // The map view handles the pointer over its scene.
                 const QPointF at = view->viewport()->mapTo(
                         map(), QPointF(view->mapFromScene(item->sceneBoundingRect().center())));
                 // The press reports the left button as held and the release reports none, as Qt
                 // does for a real click.
                 for (QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease}) {
                     const Qt::MouseButtons held =
                             type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton;
                     QMouseEvent event(type, at, map()->mapToGlobal(at), Qt::LeftButton, held, Qt::NoModifier);
                     QCoreApplication::sendEvent(map(), &event);
                 }
             }},
            {QStringLiteral("fixtures moved by a key"), LayoutPageId,
             [this] {
                 selectFixtures(2);
                 QTest::keyClick(map(), Qt::Key_Right);
             }},
            {QStringLiteral("fixtures flipped"), LayoutPageId,
             [this, flip] {
                 selectFixtures(3);
                 chooseEditMenuEntry(flip);
             }},
            {QStringLiteral("fixtures turned"), LayoutPageId,
             [this] {
                 selectFixtures(3);
                 chooseEditMenuEntry(QString(MapCaptions::RotateClockwise));
             }},
            {QStringLiteral("a group created"), LayoutPageId,
             [this] {
                 selectFixtures(3);
                 form()->createGroupButton->click();
             }},
            {QStringLiteral("a group modified"), LayoutPageId,
             [this] {
                 QVERIFY(clickGroups(1));
                 chooseEditMenuEntry(QLatin1String(ElementsTexts::ModifyGroup));
             }},
            {QStringLiteral("the group of timeline rows deleted"), LayoutPageId,
             [this] {
                 // A group that the show's rows use, chosen in the group tree.
                 const TargetGroupId used = timelineRows.last()->getGroupId();
                 QVERIFY(used && m_window->mapModel()->getGroup(*used));
                 QVERIFY(showTab(panel()->ui()->groupsButton));
                 QTreeView *view = panel()->groupsTree()->getTreeView();
                 const QAbstractItemModel *groups = view->model();
                 QModelIndex found;
                 // The tree is searched by the text it shows, so the first top-level row with that
                 // name is taken.
                 for (int row = 0; row < groups->rowCount() && !found.isValid(); ++row) {
                     if (groups->index(row, 0).data().toString()
                         == m_window->mapModel()->getGroup(*used)->getName())
                         found = groups->index(row, 0);
                 }
                 QVERIFY(found.isValid());
                 QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, view->visualRect(found).center());
                 settle();
                 chooseEditMenuEntry(QLatin1String(ElementsTexts::DeleteGroup));
             }},
            {QStringLiteral("a background picture chosen"), LayoutPageId,
             [this] { clickBalloonButton(BalloonNames::Browse); }},
            {QStringLiteral("the background picture removed"), LayoutPageId,
             [this] { clickBalloonButton(BalloonNames::Remove); }},
            {QStringLiteral("a row cloned"), ShowPageId,
             [this] {
                 // The last row whose group the map holds.
                 int row = int(timelineRows.size()) - 1;
                 // Searches from the end, because in the show with the missing group the first
                 // rows may have none on the map. A row without a group is asked for as 0. The
                 // search stops at row 0 whatever that holds.
                 while (row > 0 && !m_window->mapModel()->getGroup(timelineRows.at(row)->getGroupId().value_or(0)))
                     --row;
                 chooseRowMenuEntry(row, QString(TimelineTexts::CloneGroup));
             }},
            {QStringLiteral("a row removed"), ShowPageId,
             [this] { chooseRowMenuEntry(0, QString(TimelineTexts::RemoveRow)); }},
            {QStringLiteral("a row given another group"), ShowPageId,
             [this] {
                 // Read from the row at the moment of the edit, not when the list is built, so the
                 // answer fits the show that is open.
                 m_dialogs.chosenGroup = anotherGroupThan(timelineRows.at(0)->getGroupId());
                 chooseRowMenuEntry(0, QString(TimelineTexts::ChangeGroup));
             }},
            {QStringLiteral("a row's priority set"), ShowPageId,
             [this] { dock()->rowList()->entry(1)->prioritySpinBox()->setValue(7); }},
            {QStringLiteral("the first row's priority set"), ShowPageId,
             [this] { dock()->rowList()->entry(0)->prioritySpinBox()->setValue(7); }},
            {QStringLiteral("a block dragged to another row"), ShowPageId, [this] { dragBlockToRow(3); }},
            {QStringLiteral("an effect removed"), ShowPageId,
             [this] {
                 const Effect *effect = timelineRows.at(2)->effects().value(0);
                 QVERIFY(effect);
                 // The id goes through quint32 first so that a negative one is not sign-extended:
                 // -1 becomes 4294967295 instead of filling all 64 bits.
                 m_window->currentShow()->selectEffectById(quint64(quint32(effect->eid())));
                 settle();
                 QTest::keyClick(dock()->effectView(), Qt::Key_Delete);
             }},
            {QStringLiteral("an effect added from the library"), ShowPageId,
             [this] {
                 QVERIFY(showTab(panel()->ui()->effectsButton));
                 EffectsTreeView *library = panel()->effectsTreeView();
                 // Here too the index comes from the source model and has to be mapped to the
                 // proxy before the view can tell where the row is.
                 const QPoint p = library->visualRect(library->getProxyModel()->mapFromSource(
                                                              library->getModel()->findIndexByName(
                                                                      QStringLiteral("Streak"))))
                                          .center();
                 m_dialogs.chosenGroup = anotherGroupThan(std::nullopt);
                 QTest::mouseClick(library->viewport(), Qt::LeftButton, {}, p);
                 QTest::mouseDClick(library->viewport(), Qt::LeftButton, {}, p);
                 // The double click is followed by its own release, so that the view is not left
                 // with a button down.
                 QTest::mouseRelease(library->viewport(), Qt::LeftButton, {}, p);
             }},
            {QStringLiteral("an effect's property changed"), ShowPageId,
             [this] {
                 const Effect *effect = timelineRows.at(1)->effects().value(0);
                 QVERIFY(effect);
                 m_window->currentShow()->handleEffectItemSelected(quint64(quint32(effect->eid())));
                 settle();
                 QAbstractItemModel *properties = m_window->propertiesWidget()->tableView()->model();
                 // The first value that takes a new number.
                 for (int row = 0; row < properties->rowCount(); ++row) {
                     const QModelIndex value = properties->index(row, 1);
                     const QVariant old = value.data(Qt::EditRole);
                     if (!(value.flags() & Qt::ItemIsEditable))
                         continue;
                     // 1.0 becomes 0.75 and 0 becomes 0.25, so a value limited to 0 to 1 stays
                     // within its limits. When the model refuses the value, the search goes on
                     // with the next row.
                     if (old.userType() == QMetaType::Double && properties->setData(value, old.toDouble() / 2 + 0.25))
                         return;
                     if (old.userType() == QMetaType::Int && properties->setData(value, old.toInt() + 1))
                         return;
                 }
                 QFAIL("no property took a new value");
             }},
    };
}

void TestEveryAction::everyCommandUndoesExactly_data()
{
    QTest::addColumn<QString>("show");
    QTest::addColumn<QString>("edit");
    for (const char *show : {"stage.sho", "lacking.sho", "renumbered.sho"}) {
        for (const Edit &edit : edits()) {
            // The other shows add nothing to what the map's own commands do.
            if (QLatin1String(show) != QLatin1String("stage.sho") && edit.page == LayoutPageId
                && !edit.name.contains(QLatin1String("timeline rows")))
                continue;
            QTest::newRow(qPrintable(QStringLiteral("%1: %2").arg(QLatin1String(show), edit.name)))
                    << QString::fromLatin1(show) << edit.name;
        }
    }
}

// Done and undone before any save (a show changed on reading stays
// changed); saved, done again and saved; undone past that save, saved and
// compared with the save before; done again, saved and compared with what
// the first doing gave. The marks of both files follow every step.
void TestEveryAction::everyCommandUndoesExactly()
{
    QFETCH(QString, show);
    QFETCH(QString, edit);
    Edit made;
    // The table carries the name, and the closure is looked up again here. An unknown name leaves
    // make empty, which the check below catches.
    for (const Edit &candidate : edits()) {
        if (candidate.name == edit)
            made = candidate;
    }
    QVERIFY(made.make);
    openWorkingCopies(show);
    QVERIFY(onPage(made.page));
    verifyMarks(QStringLiteral("opened"));
    // Taken after onPage(), because the stack depends on the page; the index is then the point
    // that the undoing must return to.
    QUndoStack *steps = history();
    const int before = steps->index();
    made.make();
    settle();
    QVERIFY2(m_unanswered.isEmpty(), qPrintable(m_unanswered.join(QLatin1Char(','))));
    // Choosing what the command works on may be a step of its own.
    const int done = steps->index() - before;
    // The steps made by one edit are undone and redone together: an index going from 0 to 2 means
    // two undos and two redos each time.
    QVERIFY(done >= 1 && done <= 2);
    const QByteArray mapDone = mapText();
    const QByteArray showDone = showText();
    verifyMarks(QStringLiteral("done"));
    QAction *undoAction = UndoFramework::instance()->actions().at(0);
    QAction *redoAction = UndoFramework::instance()->actions().at(1);
    auto undo = [&] {
        for (int i = 0; i < done; ++i) {
            // Triggering a disabled action does nothing, so without this check a missing step
            // would show up only later, as a difference in the texts. A failure here leaves just
            // the lambda.
            QVERIFY(undoAction->isEnabled());
            undoAction->trigger();
        }
    };
    auto redo = [&] {
        for (int i = 0; i < done; ++i) {
            QVERIFY(redoAction->isEnabled());
            redoAction->trigger();
        }
    };
    undo();
    verifyMarks(QStringLiteral("undone before any save"));

    saveBoth();
    const QString mapPath = m_window->mapFilePath();
    const QString showPath = m_window->showFileHandler()->showFilePath();
    // The wanted "before" is read after a save and not from the opened file, since a show that is
    // changed on reading never equals the file it came from.
    const QByteArray mapBefore = fileBytes(mapPath);
    const QByteArray showBefore = fileBytes(showPath);
    verifyMarks(QStringLiteral("saved"));
    // A step, then a save that gives the files wanted; the marks follow both.
    auto stepAndSave = [&](const std::function<void()> &step, const QString &name, const QByteArray &mapWanted,
                           const QByteArray &showWanted) {
        step();
        verifyMarks(name);
        saveBoth();
        COMPARE_TEXT(fileBytes(mapPath), mapWanted);
        COMPARE_TEXT(fileBytes(showPath), showWanted);
        verifyMarks(name + QStringLiteral(", saved"));
    };
    // The wanted texts were taken from memory right after the edit, so this also shows that a real
    // save writes what the snapshots promised.
    stepAndSave(redo, QStringLiteral("redone"), mapDone, showDone);
    // A failed check inside the lambdas does not end this function, so the later steps are held
    // back here; they would only report follow-up errors.
    if (!QTest::currentTestFailed())
        stepAndSave(undo, QStringLiteral("undone past the save"), mapBefore, showBefore);
    if (!QTest::currentTestFailed())
        stepAndSave(redo, QStringLiteral("done again"), mapDone, showDone);
}

// A file that is no picture is refused with the warning an unreadable
// picture gets on opening; the map keeps its picture and nothing changes.
void TestEveryAction::anUnreadablePictureIsRefused()
{
    openWorkingCopies(QStringLiteral("stage.sho"));
    QVERIFY(onPage(LayoutPageId));
    const QString picture = m_window->mapModel()->imageFile();
    QVERIFY(!picture.isEmpty());
    const int steps = history()->count();
    const QByteArray mapBefore = mapText();
    // Browse is answered with the map file, which exists but is no picture. The old answer is put
    // back right after the click, before a check can end the test early.
    const QString other = std::exchange(m_dialogs.imageToOpen, m_window->mapFilePath());
    clickBalloonButton(BalloonNames::Browse);
    m_dialogs.imageToOpen = other;
    settle();
    QCOMPARE(m_window->mapModel()->imageFile(), picture);
    QVERIFY(form()->MapViewWidget->scene()->backgroundSettings().image());
    // The count is compared, so even a step that changes nothing would be noticed.
    QCOMPARE(history()->count(), steps);
    COMPARE_TEXT(mapText(), mapBefore);
    QVERIFY(m_window->isMapSaved());
    QVERIFY(statusWarnings(*m_window)
                    .contains(QStringLiteral("Background image could not be read: %1")
                                      .arg(QDir::toNativeSeparators(m_window->mapFilePath()))));
}

// A group deleted on the Layout page takes timeline rows with it: closing
// asks about the show as well as the map.
void TestEveryAction::quittingAsksAboutEveryChangedFile()
{
    openWorkingCopies(QStringLiteral("stage.sho"));
    QVERIFY(onPage(LayoutPageId));
    Edit deletion;
    for (const Edit &candidate : edits()) {
        if (candidate.name.contains(QLatin1String("timeline rows")))
            deletion = candidate;
    }
    deletion.make();
    settle();
    QVERIFY(!m_window->isMapSaved());
    QVERIFY(!m_window->showFileHandler()->isSaved());
    m_dialogs.asked.clear();
    // The answers are used in turn: the map's question is answered with discard, the show's with
    // cancel. Closing is thereby given up, close() returns false and the window stays. The logged
    // titles prove both questions and their order.
    m_dialogs.closeAnswers = {MainWindowDialogs::ExitDiscardChanges, MainWindowDialogs::CancelClose};
    QVERIFY(!m_window->close());
    QCOMPARE(m_dialogs.asked, QStringList({QString(MainWindowTexts::MapUnsavedTitle),
                                           ShowFileTexts::UnsavedTitle.toString()}));
    QVERIFY(m_window->isVisible());
}

void TestEveryAction::everyMenuEntry_data()
{
    QTest::addColumn<QString>("where");
    QTest::addColumn<QList<int>>("path");
    QTest::addColumn<QStringList>("texts");
    // Qt Test calls the data function before init() has run for the first row, so the example is
    // checked here.
    QVERIFY(exampleIsOpen());
    m_places = places();
    for (const Place &where : std::as_const(m_places)) {
        QVERIFY2(where.prepare(), qPrintable(where.name));
        // The empty chooser picks nothing, so this pass lists the entries without carrying any of
        // them out.
        const PopupMenus::Visit visit = PopupMenus::run(where.open, PopupMenus::Chooser());
        if (!visit.shown) {
            // A place without a menu still gets a row, with an empty path, and the test then
            // checks that no menu comes up there.
            QTest::newRow(qPrintable(where.name + QStringLiteral(": no menu"))) << where.name << QList<int>()
                                                                                << QStringList();
            continue;
        }
        for (const PopupMenus::Entry &entry : visit.entries) {
            // The path is what finds the entry again; the texts name the row and are compared for
            // information, since an entry's wording may change with the state of the program.
            QTest::newRow(qPrintable(where.name + QStringLiteral(": ") + entry.texts.join(QStringLiteral(" > "))))
                    << where.name << entry.path << entry.texts;
        }
    }
    QVERIFY(m_unanswered.isEmpty());
}

void TestEveryAction::everyMenuEntry()
{
    QFETCH(QString, where);
    QFETCH(QList<int>, path);
    QFETCH(QStringList, texts);
    const Place at = place(where);
    QVERIFY2(at.prepare, qPrintable(where));
    QVERIFY2(at.prepare(), qPrintable(where));
    // The stack and both texts are taken after the preparation, because selecting something may
    // add steps of its own or change the page.
    QUndoStack *steps = history();
    const int before = steps->index();
    const QByteArray showBefore = showText();
    const QByteArray mapBefore = mapText();

    const PopupMenus::Visit visit = PopupMenus::run(at.open, path);
    settle();
    QVERIFY2(m_unanswered.isEmpty(), qPrintable(m_unanswered.join(QLatin1Char(','))));
    if (path.isEmpty()) {
        QVERIFY(!visit.shown);
        return;
    }
    QVERIFY(visit.shown);
    // A changed wording is only noted, not failed, as the entry was reached by its position.
    if (visit.texts != texts)
        qInfo() << "the entry now reads" << visit.texts;
    if (!visit.clicked)
        QSKIP("the entry is disabled here");
    // The watch timer leaves the About box open, so it is closed here, before it can stand in the
    // way of the next row.
    for (AboutDialog *about : m_window->findChildren<AboutDialog *>())
        about->close();
    settle();
    // Exit closed the window where nothing was left unsaved.
    if (!m_window->isVisible())
        return;
    // Going back makes sense only if the same stack has grown. With the index at 5 before, Undo
    // leaves 4 and a stack cleared by opening a file leaves 0, and both end here; Redo leaves 6
    // and goes on.
    if (steps != history() || steps->index() <= before || steps->count() < before)
        return;

    // Each step back and forth through the Edit menu's own actions.
    const int done = steps->index() - before;
    const QByteArray showAfter = showText();
    const QByteArray mapAfter = mapText();
    QAction *undo = UndoFramework::instance()->actions().at(0);
    QAction *redo = UndoFramework::instance()->actions().at(1);
    for (int i = 0; i < done; ++i) {
        QVERIFY(undo->isEnabled());
        undo->trigger();
        settle();
    }
    // Checked before the texts, so that a difference found below is the fault of a command and not
    // of a miscounted step.
    QCOMPARE(steps->index(), before);
    COMPARE_TEXT(showText(), showBefore);
    COMPARE_TEXT(mapText(), mapBefore);
    // The row ends with its steps done again, so the next row that finds the example open starts
    // from the changed files.
    for (int i = 0; i < done; ++i) {
        QVERIFY(redo->isEnabled());
        redo->trigger();
        settle();
    }
    COMPARE_TEXT(showText(), showAfter);
    COMPARE_TEXT(mapText(), mapAfter);
    QVERIFY2(m_unanswered.isEmpty(), qPrintable(m_unanswered.join(QLatin1Char(','))));
}

// After all of that, the show saved through the File menu opens again as
// it was saved.
void TestEveryAction::theShowStillSavesAndOpens()
{
    QVERIFY(onPage(ShowPageId));
    auto fileMenu = [this](const QString &entry) {
        return PopupMenus::run([this] { clickMenuBar(QStringLiteral("File")); }, entry).clicked;
    };
    // The counter before and after shows that the entry asked for a file name instead of writing
    // to the current one.
    const int saves = m_dialogs.saves;
    QVERIFY(fileMenu(QStringLiteral("Save Show As...")));
    QCOMPARE(m_dialogs.saves, saves + 1);
    const QString saved = m_window->showFileHandler()->showFilePath();
    QVERIFY(saved.startsWith(m_sandbox->dir.path()));
    const QByteArray written = fileBytes(saved);
    QVERIFY(!written.isEmpty());
    QCOMPARE(showText(), written);

    // The file just saved becomes the answer for Open Show, and the usual one returns as soon as
    // it has been opened. New Show comes in between, so that the rows must come from the file and
    // not from what was still loaded.
    m_dialogs.showToOpen = saved;
    QVERIFY(fileMenu(QStringLiteral("New Show")));
    QVERIFY(timelineRows.isEmpty());
    QVERIFY(fileMenu(QStringLiteral("Open Show...")));
    m_dialogs.showToOpen = m_show;
    QCOMPARE(m_window->showFileHandler()->showFilePath(), saved);
    QCOMPARE(showText(), written);
    // Saves once more under a new name: reading and writing again has to give the same text as the
    // first save.
    QVERIFY(fileMenu(QStringLiteral("Save Show As...")));
    QCOMPARE(fileBytes(m_window->showFileHandler()->showFilePath()), written);
    QVERIFY2(m_unanswered.isEmpty(), qPrintable(m_unanswered.join(QLatin1Char(','))));
}

// Supplies main() with a QApplication, which widgets need. The moc output is included below
// because a class with Q_OBJECT is defined in this source file and not in a header.
QTEST_MAIN(TestEveryAction)
#include "tst_everyaction.moc"

