/*
 * Drives a real main window through its own menu actions while scripted dialogs supply the file
 * names and answers, then checks the window, the model and the files on disk. A typical case opens
 * a small generated map, changes something, opens a second map and compares the result. Cases
 * where nothing may change take a text snapshot before and after. Cases about progress listen to
 * model signals and paint events during the load, since the dialog is gone once it ends. The
 * checks directly after a trigger rely on the load having finished by the time the action returns.
 */
#include "MainWindowTestSupport.h"

#include "app/Lumaweave4Form.h"
#include "mapeditor/MapEditorConstants.h"
#include "mapeditor/MapGraphicsView.h"
#include "mapeditor/MapView.h"
#include "mapeditor/SimLight.h"
#include "model/Group.h"
#include "model/Light.h"
#include "model/MapModel.h"
#include "show/Effect.h"
#include "show/MetaEffect.h"
#include "panels/ElementsWidget.h"
#include "show/RowData.h"
#include "show/Show.h"
#include "show/ShowFileHandler.h"
#include "show/TimelineRows.h"

#include <QDir>
#include <QImage>
#include <QLabel>
#include <QProgressDialog>
#include <QSignalSpy>
#include <QWindow>
#include <QtTest>

#include <functional>

// Opening a map as a designer meets it: the fixtures show at once, unsaved
// work is asked about first, a file that cannot be read changes nothing, and
// the load shows its progress on a window painted again.

namespace {
// The directory macro is a string literal joined to the rest at compile time; cleanPath then
// resolves the ".." steps.
const QString StageMap = QDir::cleanPath(QStringLiteral(LW_TEST_DATA_DIR "/../../show/data/show13_stage.map"));
const QString BasicShow = QDir::cleanPath(QStringLiteral(LW_TEST_DATA_DIR "/../../show/data/show13_basic.sho"));
const QString MapQuestion = QStringLiteral("Map file changes haven\u2019t been saved");
const QString ShowQuestion = QStringLiteral("Show file changes haven\u2019t been saved");

// Paint events per widget, and what a map load found when it began.
class PaintCounter : public QObject
{
public:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        // A filter on the application sees the events of each widget, so the count is kept per
        // receiver. It goes up before the receiver handles the event.
        if (event->type() == QEvent::Paint)
            ++paints[watched];
        // False lets the event travel on; true would swallow it and the widgets would never paint.
        return false;
    }
    // Keyed by address, and value() gives 0 for a widget that has not painted since the last
    // clear.
    QHash<QObject *, int> paints;
};

// Calls a function on each paint of one widget.
class PaintWatcher : public QObject
{
public:
    PaintWatcher(QWidget *widget, std::function<void()> onPaint)
        : m_widget(widget)
        , m_onPaint(std::move(onPaint))
    {
        // The widget has to outlive this watcher, because the destructor calls it to take the
        // filter off again.
        widget->installEventFilter(this);
    }
    ~PaintWatcher() override { m_widget->removeEventFilter(this); }
    bool eventFilter(QObject *, QEvent *event) override
    {
        // The callback runs before the widget paints, so it sees the state the paint is about to
        // show.
        if (event->type() == QEvent::Paint)
            m_onPaint();
        return false;
    }

private:
    QWidget *m_widget;
    std::function<void()> m_onPaint;
};

// What the map, the show and the view hold, to compare before and after.
QStringList describe(Lumaweave4 &window)
{
    // Yields one line per fact, so that a failed comparison of two snapshots points to the entry
    // that differs. A fact left out here can change without the tests that compare snapshots
    // noticing.
    QStringList lines;
    QList<quint64> lights = window.mapModel()->lights().keys();
    // Sorted so that two snapshots of the same lights are equal whatever order the container hands
    // out its keys.
    std::sort(lights.begin(), lights.end());
    for (quint64 uid : lights) {
        const Light *light = window.mapModel()->getLight(uid);
        lines.append(QStringLiteral("light %1 at %2,%3").arg(uid).arg(light->pose().x).arg(light->pose().y));
    }
    lines.append(QStringLiteral("groups %1").arg(window.mapModel()->groups().size()));
    lines.append(QStringLiteral("items %1").arg(window.ui()->MapViewWidget->lightItemCount()));
    // Takes the direct children of the root effect; effects nested deeper are not listed.
    for (const Effect *effect : window.currentShow()->rootEffect()->children())
        lines.append(QStringLiteral("effect %1 %2").arg(effect->eid()).arg(effect->name()));
    // The rows are a global list, not a member of the window. The const view keeps the loop from
    // detaching the container.
    for (const RowData *row : std::as_const(timelineRows))
        lines.append(QStringLiteral("row %1 with %2").arg(row->getName()).arg(row->effects().size()));
    // The saved flags belong to the snapshot too: an action that was cancelled or failed must not
    // mark unsaved work as saved.
    lines.append(QStringLiteral("map %1 %2").arg(window.mapFilePath()).arg(window.isMapSaved()));
    lines.append(QStringLiteral("show %1 %2").arg(window.showFileHandler()->showFilePath())
                         .arg(window.showFileHandler()->isSaved()));
    return lines;
}
} // namespace

class TestMainWindowMapOpen : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test runs init() before and cleanup() after each test function, and for each data row of
    // those with a _data slot, so no row sees the window of another.
    void init();
    void cleanup();
    void fixturesShowFromTheFirstPaintOnBothPages();
    void openingAMapAsksAboutUnsavedWork_data();
    void openingAMapAsksAboutUnsavedWork();
    void openingAShowAsksAsClosingDoes_data();
    void openingAShowAsksAsClosingDoes();
    void aMapThatFailsToOpenChangesNothing_data();
    void aMapThatFailsToOpenChangesNothing();
    void theLoadShowsProgressOnAWindowPaintedAgain();
    void aLoadRunsOneFigureOnOneDialog();
    void theDialogClosesOnceTheNewMapIsPainted();
    void mapRepairsAreTold_data();
    void mapRepairsAreTold();

private:
    Lumaweave4Form *form() const { return m_window->ui(); }
    void openMap(const QString &path)
    {
        // The answer has to be in place first, because the trigger opens the file dialog and takes
        // its answer before returning.
        m_dialogs.openAnswer = path;
        form()->actionLoad_Map->trigger();
    }
    // The stage map with the links show opened on it, both saved.
    void openStage()
    {
        // The order matters: the show is opened on top of the map from the Show page, then the
        // window returns to the Layout page. The record of questions is cleared last, so a test
        // finds just those its own steps raised.
        openMap(StageMap);
        form()->actionShow->trigger();
        m_dialogs.openAnswer = BasicShow;
        form()->actionOpen_show->trigger();
        QVERIFY(m_window->showFileHandler()->isSaved());
        form()->actionLayout->trigger();
        m_dialogs.asked.clear();
    }
    // A fixture moved: the map has unsaved changes.
    void moveFirstLight(double x)
    {
        // Needs a map with at least one light. Which one comes first is up to the container, so
        // callers look for the new x value and not for a certain uid.
        Light *light = m_window->mapModel()->lights().begin().value();
        Pose pose = light->pose();
        pose.x = x;
        light->setPose(pose);
        QVERIFY(!m_window->isMapSaved());
    }
    QImage mapPicture() const
    {
        // grab() renders the viewport into a picture itself, so the pixels do not depend on what
        // covers the window on screen.
        return form()->MapViewWidget->graphicsView()->viewport()->grab().toImage();
    }
    QColor shownAt(const QImage &picture, const SimLight *item) const
    {
        QGraphicsView *view = form()->MapViewWidget->graphicsView();
        const QPoint centre = view->mapFromScene(item->sceneBoundingRect().center());
        // The picture is in device pixels while the view maps to logical ones: at a ratio of 2,
        // the point (50, 30) is read at pixel (100, 60).
        return picture.pixelColor(centre * picture.devicePixelRatio());
    }

    // Members are destroyed in reverse order, so the window goes before the dialogs it points to,
    // and the sandbox goes last.
    std::unique_ptr<SettingsSandbox> m_sandbox;
    ScriptedDialogs m_dialogs;
    std::unique_ptr<Lumaweave4> m_window;
};

void TestMainWindowMapOpen::init()
{
    // The sandbox has to exist before the window is built and, as cleanup() shows, outlasts it.
    // Assigning fresh dialogs also drops answers and callbacks left by the previous test, some of
    // which refer to that test's local variables.
    m_sandbox = std::make_unique<SettingsSandbox>();
    m_dialogs = ScriptedDialogs();
    m_window = std::make_unique<Lumaweave4>(nullptr, &m_dialogs);
}

void TestMainWindowMapOpen::cleanup()
{
    m_window.reset();
    m_sandbox.reset();
}

void TestMainWindowMapOpen::fixturesShowFromTheFirstPaintOnBothPages()
{
    m_window->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));
    // The window is already exposed when the map arrives, so the load and one round of events have
    // to be enough to show the fixtures.
    openMap(m_sandbox->writeMap(4));
    QCoreApplication::processEvents();
    MapView *view = form()->MapViewWidget;
    QCOMPARE(view->lightItemCount(), 4);
    // Each fixture's centre pixel must have exactly the resting colour, so a fixture that is
    // missing, still highlighted or covered by another item fails the comparison.
    const QColor rest(MapColors::LightRest);

    QImage picture = mapPicture();
    for (quint64 uid = 1; uid <= 4; ++uid)
        QCOMPARE(shownAt(picture, view->lightItem(uid)), rest);

    // The Show page shows the same map, and a selection made on the Layout
    // page is gone from it.
    view->setLightsSelected({2}, true, true);
    form()->actionShow->trigger();
    QCoreApplication::processEvents();
    form()->actionFitToScreen->trigger(); // the timeline took some of the view
    picture = mapPicture();
    for (quint64 uid = 1; uid <= 4; ++uid)
        QCOMPARE(shownAt(picture, view->lightItem(uid)), rest);
}

void TestMainWindowMapOpen::openingAMapAsksAboutUnsavedWork_data()
{
    QTest::addColumn<bool>("showUnsaved");
    QTest::addColumn<QList<int>>("answers");
    QTest::addColumn<QStringList>("questions");
    QTest::addColumn<bool>("opened");
    QTest::addColumn<bool>("mapWritten");

    using D = ShowFileDialogs;
    // The title of the file dialog is recorded along with the questions, so these lists also fix
    // the order: the file is picked first, then the map is asked about, then the show.
    const QStringList mapOnly {"Select a Map", MapQuestion};
    const QStringList both {"Select a Map", MapQuestion, ShowQuestion};
    QTest::newRow("cancel") << false << QList<int> {D::KeepChanges} << mapOnly << false << false;
    QTest::newRow("don't save") << false << QList<int> {D::DiscardChanges} << mapOnly << true << false;
    QTest::newRow("save") << false << QList<int> {D::SaveChanges} << mapOnly << true << true;
    // The second answer cancels the whole action: although the map's changes were already given
    // up, the map stays open with its edits.
    QTest::newRow("map, then cancel the show") << true << QList<int> {D::DiscardChanges, D::KeepChanges}
                                               << both << false << false;
    // The two answers are independent: the map is written to its file while the show's changes are
    // dropped.
    QTest::newRow("save the map, drop the show") << true << QList<int> {D::SaveChanges, D::DiscardChanges}
                                                 << both << true << true;
}

void TestMainWindowMapOpen::openingAMapAsksAboutUnsavedWork()
{
    QFETCH(bool, showUnsaved);
    QFETCH(QList<int>, answers);
    QFETCH(QStringList, questions);
    QFETCH(bool, opened);
    QFETCH(bool, mapWritten);

    // Three fixtures here against five in the second map, so the item count alone tells which map
    // is open.
    const QString first = m_sandbox->writeMap(3, QStringLiteral("first.map"));
    openMap(first);
    // 555 marks the edit and is looked for in the file at the end, so it must not be a position
    // that writeMap() gives.
    moveFirstLight(555);
    if (showUnsaved)
        m_window->showFileHandler()->setUnsaved();
    const QStringList before = describe(*m_window);

    // The data column holds plain ints, which are turned back into the enum here. The answers are
    // queued in the order the questions come.
    for (int answer : answers)
        m_dialogs.unsavedAnswers.append(ShowFileDialogs::UnsavedAnswer(answer));
    // Opening the first map recorded its file dialog as well; without the clear, that entry would
    // lead the list compared below.
    m_dialogs.asked.clear();
    openMap(m_sandbox->writeMap(5, QStringLiteral("second.map")));
    QCOMPARE(m_dialogs.asked, questions);

    if (opened) {
        QCOMPARE(form()->MapViewWidget->lightItemCount(), 5);
        QVERIFY(m_window->mapFilePath().endsWith(QStringLiteral("second.map")));
        QVERIFY(m_window->showFileHandler()->isSaved());
    } else {
        // Cancel keeps everything: the edits, the show and the file names.
        QCOMPARE(describe(*m_window), before);
    }
    // A separate model reads the first file back from disk. This shows whether the edit was really
    // written, which the window's own saved flag could not prove.
    MapModel written;
    QVERIFY(written.loadMap(first, QStringLiteral("first.map"), QString()));
    QList<double> xs;
    for (const Light *light : written.lights())
        xs.append(light->pose().x);
    QCOMPARE(xs.contains(555), mapWritten);
}

void TestMainWindowMapOpen::openingAShowAsksAsClosingDoes_data()
{
    QTest::addColumn<int>("answer");
    QTest::addColumn<bool>("opened");
    QTest::newRow("cancel") << int(ShowFileDialogs::KeepChanges) << false;
    QTest::newRow("don't save") << int(ShowFileDialogs::DiscardChanges) << true;
}

void TestMainWindowMapOpen::openingAShowAsksAsClosingDoes()
{
    QFETCH(int, answer);
    QFETCH(bool, opened);
    openStage();
    form()->actionShow->trigger();
    // The show alone is marked unsaved; the map was left saved by openStage(), so no question
    // about it is due.
    m_window->showFileHandler()->setUnsaved();
    const QStringList before = describe(*m_window);
    m_dialogs.unsavedAnswers = {ShowFileDialogs::UnsavedAnswer(answer)};
    m_dialogs.openAnswer = BasicShow;
    form()->actionOpen_show->trigger();
    // The question has to come first in the record, ahead of any file dialog. Opening a map does
    // it the other way round, with the file picked before the questions.
    QCOMPARE(m_dialogs.asked.first(), ShowQuestion);
    if (opened)
        QVERIFY(m_window->showFileHandler()->isSaved());
    else
        QCOMPARE(describe(*m_window), before);
}

void TestMainWindowMapOpen::aMapThatFailsToOpenChangesNothing_data()
{
    // Each row breaks the file in another way: no markup, a wrong root element, an end in the
    // middle of a fixture, and a complete map followed by a comment. The empty content of the last
    // row stands for a file that does not exist.
    QTest::addColumn<QByteArray>("content");
    QTest::newRow("not XML") << QByteArray("this is no map");
    QTest::newRow("another root") << QByteArray("<show><version>2</version></show>");
    QTest::newRow("cut short") << QByteArray("<map><version>2.3.1</version><l><s>9</s><x>1</x>");
    QTest::newRow("comment beside the map") << QByteArray("<map><l><s>9</s></l></map><!-- end -->");
    QTest::newRow("no file") << QByteArray();
}

// Read whole and checked before anything is dropped: the open map, its show
// and everything shown of them stay as they were, unsaved edits included.
void TestMainWindowMapOpen::aMapThatFailsToOpenChangesNothing()
{
    QFETCH(QByteArray, content);
    openStage();
    // Both the map and the show get unsaved changes, so the snapshot also proves that these edits
    // outlive the failure.
    moveFirstLight(321);
    m_window->showFileHandler()->setUnsaved();
    const QStringList before = describe(*m_window);
    const int page = Lumaweave4::currentPage;

    QString bad = m_sandbox->dir.filePath(QStringLiteral("bad.map"));
    // Nothing is created at this path, so the open meets a missing file and not an empty one.
    if (content.isEmpty()) {
        bad = m_sandbox->dir.filePath(QStringLiteral("missing.map"));
    } else {
        // The file closes when this block ends, which writes out the buffered bytes before the
        // window reads them.
        QFile file(bad);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(content);
    }
    // The spies start after the stage was opened, so a count of 0 speaks of the failing open
    // alone.
    QSignalSpy loaded(m_window.get(), &Lumaweave4::signalMapIsLoaded);
    QSignalSpy changed(m_window.get(), &Lumaweave4::signalMapChanged);
    // Both questions are answered with discard, so the load is really tried. The edits must still
    // survive, because agreeing to drop them counts for nothing if no new map replaces the old
    // one.
    m_dialogs.unsavedAnswers = {ShowFileDialogs::DiscardChanges, ShowFileDialogs::DiscardChanges};
    openMap(bad);

    // The error comes last: the file is judged after both questions are answered.
    QCOMPARE(m_dialogs.asked, QStringList({"Select a Map", MapQuestion, ShowQuestion, "Invalid File"}));
    QCOMPARE(describe(*m_window), before);
    QCOMPARE(loaded.size(), 0);
    QCOMPARE(changed.size(), 0);
    QCOMPARE(Lumaweave4::currentPage, page);
    QVERIFY(form()->actionShow->isEnabled());
    QVERIFY(form()->actionSave_Map->isEnabled());
    QVERIFY(!m_window->findChild<QProgressDialog *>());
}

// The file dialog's place is painted again and the progress dialog is on
// screen before the load starts, and the dialog follows the load.
void TestMainWindowMapOpen::theLoadShowsProgressOnAWindowPaintedAgain()
{
    m_window->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));
    openMap(m_sandbox->writeMap(40, QStringLiteral("first.map")));
    QCoreApplication::processEvents();

    PaintCounter counter;
    // Installed on the application because the progress dialog does not exist yet and could not be
    // watched directly.
    qApp->installEventFilter(&counter);
    QLabel *label = form()->fileName;
    m_dialogs.whileOpenDialogShown = [&] {
        // Where the dialog stood, the window has to paint again.
        label->update();
        // update() merely requests a paint, so clearing the counts here leaves those made after
        // the file dialog stood. The label's count at the start of the load then shows whether the
        // request was served in time.
        counter.paints.clear();
    };
    // A value of -1 means the signal never came or found no dialog, and fails the checks for more
    // than 0 below.
    int labelPaintsAtStart = -1;
    int dialogPaintsAtStart = -1;
    bool dialogUpAtStart = false;
    QProgressDialog *dialog = nullptr;
    connect(m_window->mapModel(), &MapModel::progressStarted, this, [&] {
        // The signal may come more than once in a load. The figures are kept from the first time a
        // dialog is found, which is the state at the start.
        if (dialog)
            return;
        dialog = m_window->findChild<QProgressDialog *>();
        labelPaintsAtStart = counter.paints.value(label);
        dialogPaintsAtStart = dialog ? counter.paints.value(dialog) : -1;
        // Being visible is not enough: the window system must also have exposed the dialog, or the
        // user would not see it yet.
        dialogUpAtStart = dialog && dialog->isVisible() && dialog->isModal() && dialog->windowHandle()
                && dialog->windowHandle()->isExposed();
    });
    int dialogPaintsAtEnd = -1;
    // The pointer serves just as a key into the counts here, so it does not matter whether the
    // dialog still exists when this signal comes.
    connect(m_window.get(), &Lumaweave4::signalMapIsLoaded, this,
            [&] { dialogPaintsAtEnd = dialog ? counter.paints.value(dialog) : -1; });

    // Large enough for the load to repaint the dialog along the way; the comparison of paint
    // counts below depends on that.
    openMap(m_sandbox->writeMap(600, QStringLiteral("second.map")));
    qApp->removeEventFilter(&counter);
    QCOMPARE(form()->MapViewWidget->lightItemCount(), 600);
    QVERIFY(labelPaintsAtStart > 0);
    QVERIFY(dialogUpAtStart);
    QVERIFY(dialogPaintsAtStart > 0);
    // Painted again as the load goes on, though the event loop waits.
    QVERIFY2(dialogPaintsAtEnd > dialogPaintsAtStart,
             qPrintable(QStringLiteral("%1 -> %2").arg(dialogPaintsAtStart).arg(dialogPaintsAtEnd)));
    QVERIFY(!m_window->findChild<QProgressDialog *>());
}

// Reading the file, clearing the open map and adding the new one show as
// one load: one dialog that stays up, whose figure only grows to its end.
void TestMainWindowMapOpen::aLoadRunsOneFigureOnOneDialog()
{
    m_window->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));
    openMap(m_sandbox->writeMap(300, QStringLiteral("first.map")));
    QCoreApplication::processEvents();

    // Collects the distinct dialogs seen. A load that closed one and opened another would leave
    // two entries, or samples with none visible.
    QSet<QProgressDialog *> shown;
    int hiddenSamples = 0;
    QList<double> figures;
    // Runs inside the model's signals, so it looks at the dialog in the middle of the load, where
    // the event loop gives no chance to.
    const auto sample = [&] {
        QProgressDialog *visible = nullptr;
        for (QProgressDialog *dialog : m_window->findChildren<QProgressDialog *>()) {
            if (dialog->isVisible()) {
                shown.insert(dialog);
                visible = dialog;
            }
        }
        if (!visible) {
            ++hiddenSamples;
            return;
        }
        // A range of 0 to 0 is Qt's busy indicator and has no figure, so it is skipped, which also
        // avoids dividing by zero. A value still unset is -1 and counts as 0; with a range of 0 to
        // 200, a value of 50 gives 0.25.
        const int span = visible->maximum() - visible->minimum();
        if (span > 0)
            figures.append(double(std::max(visible->value() - visible->minimum(), 0)) / span);
    };
    MapModel *model = m_window->mapModel();
    connect(model, &MapModel::progressStarted, this, sample);
    connect(model, &MapModel::progressUpdated, this, sample);
    // The signals for single added items are sampled too, so the stretches between two progress
    // updates are covered. The list works because these signals share one signature.
    for (auto added : {&MapModel::newDataSupply, &MapModel::newLight, &MapModel::newGroup})
        connect(model, added, this, sample);

    openMap(m_sandbox->writeMap(600, QStringLiteral("second.map")));
    QCOMPARE(form()->MapViewWidget->lightItemCount(), 600);
    QCOMPARE(shown.size(), 1);
    QCOMPARE(hiddenSamples, 0);
    // With one or two samples the check for a growing figure would pass without saying much.
    QVERIFY(figures.size() > 10);
    for (qsizetype i = 1; i < figures.size(); ++i)
        QVERIFY2(figures.at(i) >= figures.at(i - 1), qPrintable(QStringLiteral("%1 after %2 at sample %3")
                                                                    .arg(figures.at(i)).arg(figures.at(i - 1)).arg(i)));
    // Both ends are checked with some slack, because the samples are taken at signals and need not
    // fall on the exact start or end. A figure that covered just one stage of the load would miss
    // one of the bounds.
    QVERIFY(figures.first() < 0.1);
    QVERIFY2(figures.last() > 0.95, qPrintable(QString::number(figures.last())));
    QVERIFY(!m_window->findChild<QProgressDialog *>());
}

// The view's first handling of a new map (ordering its items, the first
// paint) takes half a second at 750,000 fixtures: it happens while the
// progress dialog shows, not in front of the user's first key after it.
void TestMainWindowMapOpen::theDialogClosesOnceTheNewMapIsPainted()
{
    m_window->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));
    openMap(m_sandbox->writeMap(40, QStringLiteral("first.map")));
    QCoreApplication::processEvents();

    MapView *view = form()->MapViewWidget;
    // A scroll area draws its content on the viewport, so the map's paint events arrive there and
    // not at the view itself.
    QWidget *viewport = view->graphicsView()->viewport();
    // Each paint of the map: how many fixtures it held, and whether the
    // progress dialog was up.
    struct Paint
    {
        int items;
        bool dialogUp;
    };
    QList<Paint> paints;
    // Declared after the list it fills, so it is destroyed first and takes its filter off while
    // the list still exists.
    PaintWatcher watcher(viewport, [&] {
        const QProgressDialog *dialog = m_window->findChild<QProgressDialog *>();
        paints.append({view->lightItemCount(), dialog && dialog->isVisible()});
    });
    bool dialogGoneWhenLoaded = false;
    qsizetype paintsWhenLoaded = -1;
    // Notes the state at the moment the load is announced; by the time openMap() returns, later
    // paints may have been added to the list.
    connect(m_window.get(), &Lumaweave4::signalMapIsLoaded, this, [&] {
        dialogGoneWhenLoaded = !m_window->findChild<QProgressDialog *>();
        paintsWhenLoaded = paints.size();
    });

    openMap(m_sandbox->writeMap(600, QStringLiteral("second.map")));
    QVERIFY(dialogGoneWhenLoaded);
    QVERIFY(paintsWhenLoaded > 0);
    // The last paint before the announcement: with 3 paints noted by then, it is entry 2. It must
    // hold the 600 new fixtures, as a paint of the old map would hold 40, and the dialog must
    // still have been up.
    const Paint &last = paints.at(paintsWhenLoaded - 1);
    QCOMPARE(last.items, 600);
    QVERIFY(last.dialogUp);
}

void TestMainWindowMapOpen::mapRepairsAreTold_data()
{
    QTest::addColumn<QByteArrayList>("edits"); // pairs of texts of the stage map and their replacements
    QTest::addColumn<QStringList>("expected"); // {new uid}: the uid given to the group named below
    QTest::addColumn<QString>("kept");
    // The rows are edits of the stage map's text, so their search texts, line numbers and uids
    // hold for that file as it stands. Changing the file means going through these rows again.
    QFile file(StageMap);
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QByteArray map = file.readAll();
    // Cuts out the whole interface block with its end tag, whose text " </c>\n" is 6 bytes long.
    // The leading space and the line break keep the search from stopping at the one-line <c>
    // entries inside fixtures and groups.
    const QByteArray supply = map.mid(map.indexOf(" <c>\n"), map.indexOf(" </c>\n") + 6 - map.indexOf(" <c>\n"));

    // Positions and rotations other tools write as nan or inf open as 0.
    QTest::newRow("positions that are no numbers")
            << QByteArrayList{"<x>0.000000</x>", "<x>nan</x>", "<x>10.000000</x>", "<x>-inf</x>"}
            << QStringList{"2 fixtures of this map have a position or rotation that is not a number: it was read "
                           "as 0."}
            << QString();
    QTest::newRow("a value that is no number")
            << QByteArrayList{"<ch>3</ch>", "<ch>three</ch>"}
            << QStringList{"1 value of this map could not be read: <ch> on line 54 was given its default."}
            << QString();
    // The fraction 3.5 counts as unreadable as well, since this field takes whole numbers. With
    // several values the message names the first one in the file.
    QTest::newRow("values that are no numbers")
            << QByteArrayList{"<u>0</u>", "<u>none</u>", "<ch>3</ch>", "<ch>3.5</ch>"}
            << QStringList{"2 values of this map could not be read, the first <u> on line 14: each was given its "
                           "default."}
            << QString();
    // The interface's entry of the fixture merged names nothing.
    QTest::newRow("a repeated fixture uid")
            << QByteArrayList{"<s>100</s>\n  <n>Wash 2</n>\n  <pn>", "<s>FF</s>\n  <n>Wash 2</n>\n  <pn>"}
            << QStringList{"1 fixture of this map repeated the uid FF of an earlier fixture: it was merged into "
                           "that fixture.",
                           "1 interface of this map, A80001, listed the fixture 100, which the map does not hold: "
                           "the entry was left out."}
            << QString();
    QTest::newRow("an interface repeated whole")
            << QByteArrayList{supply, supply + supply}
            << QStringList{"1 interface of this map repeated an earlier interface of the uid A80001 exactly: it "
                           "was merged into it."}
            << QString();
    // The uid given to the second group is chosen during the load, so the text carries a
    // placeholder, and the group's name in the last column lets the test find it.
    QTest::newRow("a repeated group uid")
            << QByteArrayList{"<s>201</s>", "<s>200</s>"}
            << QStringList{"1 group of this map repeated the uid 200 of an earlier group: it was kept under the new "
                           "uid {new uid}, with its members."}
            << QStringLiteral("Port 2 Washes");
    // The <o> after the name picks the group's entry; the fixture's own entry has <pn> there, as
    // the edits of fixtures above show.
    QTest::newRow("a fixture's own group repeated")
            << QByteArrayList{"<s>101</s>\n  <n>Wash 3</n>\n  <o>", "<s>100</s>\n  <n>Wash 3</n>\n  <o>"}
            << QStringList{"1 group of this map repeated the uid 100 of an earlier group: it was left out, and the "
                           "earlier group kept."}
            << QString();
    // A80001 still lists FF in its own entries, and that listing decides where the fixture goes.
    QTest::newRow("a fixture on an interface the map does not hold")
            << QByteArrayList{"<s>FF</s>\n  <n>Wash 1</n>\n  <pn>0</pn>\n  <ln>1</ln>\n  <c>A80001</c>",
                              "<s>FF</s>\n  <n>Wash 1</n>\n  <pn>0</pn>\n  <ln>1</ln>\n  <c>A80009</c>"}
            << QStringList{"1 fixture of this map, FF, named the interface A80009, which the map does not hold: it "
                           "now stands on the interface A80001, which lists it."}
            << QString();
    // The first edit takes both fixtures out of the interface's list, so no listing is left to
    // place them by.
    QTest::newRow("fixtures on an interface the map does not hold, listed by none")
            << QByteArrayList{"  <l>FF</l>\n  <l>100</l>\n", "", "<c>A80001</c>\n  <x>0.000000", "<c>A8</c>\n  <x>0.000000",
                              "<c>A80001</c>\n  <x>10.000000", "<c>A8</c>\n  <x>10.000000"}
            << QStringList{"2 fixtures of this map named interfaces the map does not hold, the first FF the "
                           "interface A8: each now stands on the first interface that lists it, or on none."}
            << QString();
    QTest::newRow("an interface listing a fixture the map does not hold")
            << QByteArrayList{"<l>102</l>", "<l>102</l>\n  <l>ABC</l>"}
            << QStringList{"1 interface of this map, A80001, listed the fixture ABC, which the map does not hold: the "
                           "entry was left out."}
            << QString();
    // What follows the members anchors each edit: the first needs another group after it, the
    // second the end of the map, so two different groups are changed.
    QTest::newRow("groups holding members the map does not hold")
            << QByteArrayList{"<c>101</c>\n  <c>102</c>\n </g>\n <g>", "<c>101</c>\n  <c>DEF</c>\n </g>\n <g>",
                              "<c>101</c>\n  <c>102</c>\n </g>\n</map>", "<c>ABC</c>\n  <c>102</c>\n </g>\n</map>"}
            << QStringList{"2 entries of this map's groups held members the map does not hold, the first in the "
                           "group 200, the member DEF: they were left out."}
            << QString();
    QTest::newRow("a name of an external entity")
            << QByteArrayList{"<map>", "<!DOCTYPE map [<!ENTITY maker SYSTEM \"maker.txt\">]>\n<map>",
                              "<n>Wash 2</n>", "<n>Wash &maker;2</n>"}
            << QStringList{"1 reference of this map names an external entity, which is not read: &maker; in <n> on "
                           "line 49 was left out."}
            << QString();
}

// What reading a map repaired is told, and the map opens modified: saved,
// it would not be the file it came from.
void TestMainWindowMapOpen::mapRepairsAreTold()
{
    QFETCH(QByteArrayList, edits);
    QFETCH(QStringList, expected);
    QFETCH(QString, kept);
    QFile file(StageMap);
    QVERIFY(file.open(QIODevice::ReadOnly));
    QByteArray text = file.readAll();
    for (qsizetype i = 0; i + 1 < edits.size(); i += 2) {
        // Guards against a search text that no longer occurs: indexOf() would give -1 and the row
        // would test a map without the intended damage.
        QVERIFY(text.contains(edits[i]));
        // Replaces the first occurrence alone, and each edit works on the text the earlier ones
        // left, so the order of the pairs matters.
        text.replace(text.indexOf(edits[i]), edits[i].size(), edits[i + 1]);
    }
    const QString map = m_sandbox->dir.filePath(QStringLiteral("repaired.map"));
    QFile copy(map);
    // Comparing the written length catches a partial write, and the close that follows brings the
    // bytes to disk before the window reads them.
    QVERIFY(copy.open(QIODevice::WriteOnly) && copy.write(text) == text.size());
    copy.close();
    openMap(map);
    QCOMPARE(m_window->mapFilePath(), map);
    if (!kept.isEmpty()) {
        const Group *group = nullptr;
        for (const Group *candidate : m_window->mapModel()->groups()) {
            if (candidate->getName() == kept)
                group = candidate;
        }
        QVERIFY(group);
        // The messages write uids in upper-case hexadecimal, so a uid of 255 is filled in as FF.
        expected.replaceInStrings(QStringLiteral("{new uid}"), QString::number(group->uid(), 16).toUpper());
    }
    // The whole list is compared, so an additional warning fails the row just as a missing one
    // does.
    QCOMPARE(statusWarnings(*m_window), expected);
    QVERIFY(!m_window->isMapSaved());
}

// Supplies main() with the application object that widgets need. The moc file is included below
// because the Q_OBJECT class is declared in this source file and not in a header.
QTEST_MAIN(TestMainWindowMapOpen)
#include "tst_mainwindowmapopen.moc"
