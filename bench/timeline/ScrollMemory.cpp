/*
 * Measures what a large show costs the application in resident memory and heap, first when it is
 * opened and then when its timeline is scrolled. run() writes a show, built by repeating a small
 * stage show, into a temporary folder and starts its own executable again for each size, one child
 * after another. The child, in runCase(), opens the files in a real window, scrolls the timeline
 * from end to end, lets the event loop settle after each pass and takes a reading. The order
 * matters: the reading before opening and the one after it are the bases that the final figures
 * are compared with. Optional music and pictures of the dock go through the same path, and the
 * parent returns the worst exit code of its children.
 */
#include "ScrollMemory.h"

#include "../common/AnsweringDialogs.h"
#include "../common/BenchSetup.h"
#include "../common/ProcessMemory.h"
#include "../common/TenMinuteTrack.h"
#include "ExampleStage.h"
#include "TemporarySettings.h"

#include "app/Lumaweave4.h"
#include "app/Lumaweave4Form.h"
#include "app/MainWindowConstants.h"
#include "app/sound/MusicShowElement.h"
#include "app/sound/MusicTrack.h"
#include "app/sound/ShowMusic.h"
#include "show/ShowFileHandler.h"
#include "timeline/EffectWidgetGraphicItem.h"
#include "timeline/TimelineConstants.h"
#include "timeline/TimelineDockWidget.h"
#include "timeline/TimelineGraphicScene.h"
#include "timeline/TimelineLocation.h"
#include "timeline/TimelineRowWidget.h"
#include "timeline/TimelineTitleWidget.h"
#include "timeline/TimelineWidget.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QDomDocument>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QLabel>
#include <QListWidget>
#include <QProcess>
#include <QScrollBar>
#include <QSlider>
#include <QTemporaryDir>
#include <QThread>
#include <QUuid>

#include <algorithm>
#include <cstdio>
#include <ctime>

#include <malloc.h>

namespace ScrollMemory {

namespace {

const QString AllOption = QStringLiteral("--memory");
const QString CaseOption = QStringLiteral("--memory-case");
const QString GrabOption = QStringLiteral("--grab");
const QString MusicOption = QStringLiteral("--music");
const QString MusicFileName = QStringLiteral("music.wav");
// Longest wait for the track to become ready before the case counts as failed.
constexpr int MusicLoadLimitMs = 60000;
// 2,000 rows with 2,500 effects, and 10,000 effects on 1,000 rows.
const QString DefaultCases = QStringLiteral("2000:2500,1000:10000");
constexpr int WindowWidth = 1024;
constexpr int WindowHeight = 600;
// The stage show is a minute long: a row's next round of effects follows a
// minute later.
constexpr int StageShowMs = 60000;
// settle() uses up this whole time even if nothing is pending, so each reading comes after the
// same pause.
constexpr int SettleMs = 1000;

// The zeros double as the mark of a text that could not be read: callers refuse a size whose rows
// or effects are below 1.
struct Size
{
    int rows = 0;
    int effects = 0;
};

// Splits ROWS:EFFECTS, so "2000:2500" gives 2,000 rows and 2,500 effects. Text with no colon or
// more than one gives zeros, as does a part that is not a number.
Size sizeOf(const QString &text)
{
    const QStringList parts = text.split(QLatin1Char(':'));
    if (parts.size() != 2)
        return {};
    return {parts.at(0).toInt(), parts.at(1).toInt()};
}

// What the event loop has to do once a step is over, deletions included.
void settle()
{
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < SettleMs) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
        // processEvents() leaves objects handed to deleteLater() alive, so their deletion is
        // forced here. Without it they would still count in the readings and in the numbers of
        // live blocks and entries.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

// Replaces the whole content of the first child named `tag`. The element is passed by value, but
// QDom handles share their node, so the caller's document changes. Where the tag is missing
// nothing is added.
void setText(QDomElement parent, const QString &tag, const QString &text)
{
    QDomElement element = parent.firstChildElement(tag);
    // text() joins all text nodes, so an old one left in place would run together with the new
    // value.
    while (element.hasChildNodes())
        element.removeChild(element.firstChild());
    element.appendChild(parent.ownerDocument().createTextNode(text));
}

// Adds `ms` to the number held in `tag`: 5000 shifted by 120000 becomes 125000. Empty text counts
// as 0.
void shift(QDomElement effect, const QString &tag, int ms)
{
    setText(effect, tag, QString::number(effect.firstChildElement(tag).text().toLongLong() + ms));
}

// The stage show's rows and effects, repeated: row i plays on the group and
// at the priority of stage row i mod 13, effect j joins row j mod rows as a
// copy of one of its stage row's effects, and a row's effects follow one
// another a show's length apart, so that none overlap.
QByteArray repeatedStageShow(const Size &size, QString *error)
{
    QDomDocument document;
    if (!document.setContent(ExampleStage::showFile(error))) {
        *error = QStringLiteral("the stage show does not parse");
        return {};
    }
    QDomElement root = document.documentElement();
    QDomElement rowsElement = root.firstChildElement(QStringLiteral("rows"));
    QList<QDomElement> stageRows;
    for (QDomElement row = rowsElement.firstChildElement(); !row.isNull(); row = row.nextSiblingElement())
        stageRows.append(row);
    // Effects keyed by their id, since a row names its effects only by id.
    QHash<QString, QDomElement> stageEffects;
    for (QDomElement e = root.firstChildElement(QStringLiteral("effect")); !e.isNull();
         e = e.nextSiblingElement(QStringLiteral("effect")))
        stageEffects.insert(e.firstChildElement(QStringLiteral("eid")).text(), e);
    // Runs parallel to stageRows: entry n holds the effects of stage row n, in the row's order.
    QList<QList<QDomElement>> rowEffects;
    for (const QDomElement &row : std::as_const(stageRows)) {
        QList<QDomElement> effects;
        for (QDomElement id = row.firstChildElement(QStringLiteral("effectID")); !id.isNull();
             id = id.nextSiblingElement(QStringLiteral("effectID")))
            effects.append(stageEffects.value(id.text()));
        // An id without an effect comes out of the hash as a null element, which the second test
        // finds. An empty list must not pass either, as its size is used as a divisor below.
        if (effects.isEmpty() || effects.contains(QDomElement())) {
            *error = QStringLiteral("a stage row has no effect");
            return {};
        }
        rowEffects.append(effects);
    }
    // The originals leave the document only after they have been looked up. The lists still hold
    // handles to them, which keeps the nodes alive as templates for the copies.
    for (QDomElement row : std::as_const(stageRows))
        rowsElement.removeChild(row);
    for (QDomElement effect : std::as_const(stageEffects))
        root.removeChild(effect);

    // Version 5 ids depend only on this fixed namespace and the row number, so a row gets the same
    // id each time a show is written.
    const QUuid space(QStringLiteral("{0c9f6a4e-55d2-4f0b-9a57-3c1d2e4f5a6b}"));
    int lastRound = 0;
    for (int i = 0; i < size.rows; ++i) {
        const QDomElement stage = stageRows.at(i % stageRows.size());
        QDomElement row = document.createElement(QStringLiteral("row"));
        for (const QString &tag :
             {QStringLiteral("rowID"), QStringLiteral("gid"), QStringLiteral("priority")}) {
            QDomElement value = document.createElement(tag);
            value.appendChild(document.createTextNode(
                tag == QLatin1String("rowID") ? QUuid::createUuidV5(space, QString::number(i)).toString()
                                              : stage.firstChildElement(tag).text()));
            row.appendChild(value);
        }
        // Must deal the effects out as the loop over all effects below does. With 1,000 rows and
        // 10,000 effects, row 3 takes j = 3, 1003 and so on to 9003, written as ids 4, 1004 and so
        // on to 9004. With 2,000 rows and 2,500 effects the first 500 rows get two effects and the
        // others one.
        for (int j = i; j < size.effects; j += size.rows) {
            QDomElement id = document.createElement(QStringLiteral("effectID"));
            id.appendChild(document.createTextNode(QString::number(j + 1)));
            row.appendChild(id);
        }
        rowsElement.appendChild(row);
    }
    for (int j = 0; j < size.effects; ++j) {
        const int row = j % size.rows;
        // Place of the effect within its row. Where the stage row has 3 effects, k = 7 copies
        // effect 7 mod 3 = 1 in round 7 / 3 = 2, which moves it 120,000 ms later.
        const int k = j / size.rows;
        const QList<QDomElement> &effects = rowEffects.at(row % rowEffects.size());
        // A deep copy, because the same template serves many effects: appending the template
        // itself would only move the one node, and its times would be shifted again and again.
        QDomElement effect = effects.at(k % effects.size()).cloneNode(true).toElement();
        const int round = int(k / effects.size());
        lastRound = std::max(lastRound, round);
        setText(effect, QStringLiteral("eid"), QString::number(j + 1));
        // Begin and end move by the same amount, so a copy lasts as long as its stage effect.
        for (const QString &tag :
             {QStringLiteral("begin"), QStringLiteral("end"), QStringLiteral("startfixedtime")})
            shift(effect, tag, round * StageShowMs);
        root.appendChild(effect);
    }
    // Rounds count from 0, so a last round of 3 makes a show of 4 × 60,000 = 240,000 ms.
    setText(root, QStringLiteral("end"), QString::number((lastRound + 1) * StageShowMs));
    return document.toByteArray(1);
}

// Answers the open dialog with `path`, which is filled in just before the show is opened, long
// after the window has been given the dialogs.
class OpeningDialogs : public AnsweringDialogs
{
public:
    QString path;
    QString getOpenFileName(const QString &, const QString &, const QString &) override { return path; }
};

// Counts the effect blocks that are in the scene at this moment, told from its other items by
// their type. It can be compared with the show's number of effects to see how many have a block.
int liveBlocks(TimelineDockWidget *dock)
{
    const QList<QGraphicsItem *> items = dock->effectView()->scene()->items();
    return int(std::count_if(items.cbegin(), items.cend(), [](const QGraphicsItem *item) {
        return item->type() == EffectWidgetGraphicItem::Type;
    }));
}

// The row entries' widgets that exist: each holds a label (and a spin box,
// but the placeholder's).
int liveEntries(TimelineDockWidget *dock)
{
    return int(dock->rowList()->list()->findChildren<QLabel *>().size());
}

struct Reading
{
    double rssMiB;
    double peakMiB;
    double heapMiB;
};

// What the heap holds in blocks in use: resident memory also counts what
// the allocator keeps of blocks given back.
double heapInUseMiB()
{
    // glibc counts large blocks that it maps on their own in hblkhd and not in uordblks, so both
    // are needed for the whole.
    const struct mallinfo2 info = mallinfo2();
    return double(info.uordblks + info.hblkhd) / 1048576.0;
}

// Takes a reading and prints it as one line. The settled figure is only that if settle() ran just
// before. The peak reaches back to the last ProcessMemory::resetPeak(), or to the start of the
// process for the first reading. The memory is read before the counting and printing, which
// allocate too.
Reading report(const char *step, TimelineDockWidget *dock)
{
    const Reading r {ProcessMemory::statusKiB("VmRSS:") / 1024.0, ProcessMemory::statusKiB("VmHWM:") / 1024.0,
                     heapInUseMiB()};
    std::printf("  %-34s settled %7.1f MiB  peak %7.1f MiB  heap in use %7.1f MiB  blocks %6d  entries %5d\n",
                step, r.rssMiB, r.peakMiB, r.heapMiB, liveBlocks(dock), liveEntries(dock));
    std::fflush(stdout);
    return r;
}

// Down to the last row or back to the first, three rows a step as the
// mouse wheel scrolls, each step painted.
int scrollThrough(QScrollBar *bar, bool down)
{
    const int step = 3 * TimelineGeometry::RowPitch;
    int steps = 0;
    // setValue() clamps to the bar's range, so the last, shorter step lands exactly on the end and
    // stops the loop: with a maximum of 100 and a step of 30 the values are 30, 60, 90 and 100,
    // four steps. The limits are read anew each time, as handling events may change them.
    while (down ? bar->value() < bar->maximum() : bar->value() > bar->minimum()) {
        bar->setValue(bar->value() + (down ? step : -step));
        // Without this, the updates of many steps would merge into one paint and the scrolling
        // would cost next to nothing.
        QCoreApplication::processEvents();
        ++steps;
    }
    return steps;
}

// Parent and child both build the name from the size alone, which is how the child finds the file
// its parent wrote.
QString showFileName(const Size &size)
{
    return QStringLiteral("long-%1-%2.sho").arg(size.rows).arg(size.effects);
}

// The show with a ten-minute track of music beside it.
QByteArray withMusic(const QByteArray &show, const QString &showPath, QString *error)
{
    // Writes the track into the show's folder and adds an element for it to the show. An empty
    // result means failure, with the reason in `error`.
    QDomDocument document;
    if (!document.setContent(show) || !writeTenMinuteTrack(QFileInfo(showPath).dir().filePath(MusicFileName))) {
        *error = QStringLiteral("could not add the music");
        return {};
    }
    MusicState state;
    state.path = QFileInfo(showPath).dir().filePath(MusicFileName);
    document.documentElement().appendChild(MusicShowElement::write(state, document, showPath));
    return document.toByteArray(1);
}

// The stage map with its picture, and the show of that size (with its
// music if asked), in `dir`.
bool writeFiles(const QString &dir, const Size &size, bool music)
{
    QString error;
    const QDir folder(dir);
    QByteArray show = repeatedStageShow(size, &error);
    if (music && !show.isEmpty())
        show = withMusic(show, folder.filePath(showFileName(size)), &error);
    const QString picture = folder.filePath(QLatin1String(ExampleStage::BackgroundFileName));
    // An empty show stops the chain before anything here is written. The show itself goes last:
    // runCase() looks only for that file and takes the others as present if it exists.
    if (show.isEmpty()
        || !BenchSetup::writeFile(folder.filePath(QLatin1String(ExampleStage::MapFileName)), ExampleStage::mapFile())
        || !ExampleStage::backgroundImage().save(picture)
        || !BenchSetup::writeFile(folder.filePath(showFileName(size)), show)) {
        std::fprintf(stderr, "could not write the show: %s\n", qPrintable(error));
        return false;
    }
    return true;
}

// Pictures of the dock at several zooms and scroll positions, in `folder`,
// to compare what two builds draw: the same show at the same places.
void grabDock(TimelineDockWidget *dock, const QString &folder, const Size &size)
{
    QSlider *zoom = dock->titleBar()->zoomSlider();
    QScrollBar *across = dock->horizontalScrollBar();
    QScrollBar *down = dock->location()->verticalBar();
    // Four zooms, two positions across and three down make 24 pictures; with a settle() for each
    // and one for each zoom, that takes at least 28 seconds.
    for (int level : {TimelineGeometry::DefaultZoomIndex, 0, 4, int(TimelineGeometry::ZoomLevels.size()) - 1}) {
        // Zoomed at the start: both builds fit the blocks there.
        across->setValue(0);
        zoom->setValue(level);
        settle();
        for (int x : {0, 1234}) {
            // The bars clamp values beyond their range, while the picture's name keeps the value
            // asked for. In a short show, 7777 and the maximum may therefore give the same view
            // under two names.
            for (int y : {0, 7777, down->maximum()}) {
                across->setValue(x);
                down->setValue(y);
                settle();
                dock->grab().save(QDir(folder).filePath(QStringLiteral("dock-%1-%2-zoom%3-x%4-y%5.png")
                                                           .arg(size.rows)
                                                           .arg(size.effects)
                                                           .arg(level)
                                                           .arg(x)
                                                           .arg(y)));
            }
        }
    }
}

// One show, in a process that has done nothing else yet: the files are
// written by the parent, so that what opening costs is all the window's.
// Run alone (under a profiler), it writes them first where they are missing.
int runCase(QApplication &app, const Size &size, const QString &dir, const QString &grabFolder, bool music)
{
    // Exit code 2 stands for wrong arguments, 1 for a step that failed.
    if (size.rows < 1 || size.effects < 1 || !QDir().mkpath(dir)) {
        std::fprintf(stderr, "a case is ROWS:EFFECTS FOLDER\n");
        return 2;
    }
    // A show file already there is used as it is; its name does not say whether it holds music.
    if (!QFileInfo::exists(QDir(dir).filePath(showFileName(size))) && !writeFiles(dir, size, music))
        return 1;
    // Declared before the window, so it is destroyed after it.
    TemporarySettings settings;
    BenchSetup::installApplicationLook(app);
    const QDir folder(dir);
    const QString mapPath = folder.filePath(QLatin1String(ExampleStage::MapFileName));
    const QString showPath = folder.filePath(showFileName(size));
    // As the program sets its model up.
    const int threads = qBound(1, QThread::idealThreadCount(), StartupConstants::MaxFrameThreads);
    std::printf("%d rows, %d effects (%.1f MiB of show file)%s, window %d x %d, %d output threads\n", size.rows,
                size.effects, QFileInfo(showPath).size() / 1048576.0,
                music ? " with ten minutes of 48 kHz stereo music" : "", WindowWidth, WindowHeight, threads);

    // The window keeps a pointer to the dialogs, so they too must outlive it.
    OpeningDialogs dialogs;
    Lumaweave4 window(nullptr, &dialogs);
    window.mapModel()->setOutputThreads(threads);
    window.resize(WindowWidth, WindowHeight);
    window.show();
    settle();
    if (!window.loadMapFile(mapPath)) {
        std::fprintf(stderr, "the stage map did not open\n");
        return 1;
    }
    window.ui()->actionShow->trigger();
    settle();
    TimelineDockWidget *dock = window.timelineDock();
    // Taken with the map open and the window settled, so neither counts in what opening the show
    // costs.
    const Reading before = report("before opening", dock);

    ProcessMemory::resetPeak();
    dialogs.path = showPath;
    QElapsedTimer clock;
    clock.start();
    // clock() adds up the time of all threads of the process, so this figure can be higher than
    // the elapsed one.
    const std::clock_t processorStart = std::clock();
    if (!window.showFileHandler()->handleOpenShowAction()) {
        std::fprintf(stderr, "the show did not open\n");
        return 1;
    }
    // Both times are taken before the wait for the music and before settle(), whose fixed second
    // would otherwise be counted in.
    const double openMs = clock.nsecsElapsed() / 1e6;
    const double openProcessorMs = double(std::clock() - processorStart) * 1000.0 / CLOCKS_PER_SEC;
    // The music is decoded on the loader's worker; its strip shows when it is.
    QElapsedTimer loading;
    loading.start();
    // Ends when the track is ready, and gives up on a failed track or after the time limit. Events
    // are handled in between, in slices of at most about 50 ms, so the limit is checked often.
    while (music && window.showMusic()->track()->status() != MusicTrack::Status::Ready) {
        if (window.showMusic()->track()->status() == MusicTrack::Status::Failed
            || loading.elapsed() > MusicLoadLimitMs) {
            std::fprintf(stderr, "the music did not load\n");
            return 1;
        }
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    }
    settle();
    const Reading opened = report("after opening", dock);

    QScrollBar *bar = dock->location()->verticalBar();
    // The peak starts afresh for each pass; otherwise the higher peak of opening the show would
    // hide that of the scrolling.
    ProcessMemory::resetPeak();
    clock.restart();
    const int steps = scrollThrough(bar, true);
    // Read before settle(), so that only the scrolling is timed.
    const double downMs = clock.nsecsElapsed() / 1e6;
    settle();
    const Reading down = report("after scrolling through all rows", dock);
    ProcessMemory::resetPeak();
    clock.restart();
    scrollThrough(bar, false);
    const double upMs = clock.nsecsElapsed() / 1e6;
    settle();
    const Reading up = report("after scrolling back", dock);
    // Once more down and up: what scrolling keeps does not add up.
    ProcessMemory::resetPeak();
    scrollThrough(bar, true);
    scrollThrough(bar, false);
    settle();
    const Reading again = report("after scrolling through again", dock);
    // Stands in for the pass across the show when there is no music, so that the maximum below
    // holds without a special case.
    Reading across = again;
    if (music) {
        // Along the whole show at the closest zoom, the strip painted at
        // every step.
        dock->titleBar()->zoomSlider()->setValue(int(TimelineGeometry::ZoomLevels.size()) - 1);
        QScrollBar *time = dock->horizontalScrollBar();
        ProcessMemory::resetPeak();
        // Half a page a step, so neighbouring views overlap: a page of 800 gives steps of 400. At
        // least 1, since a step of 0 would never end the loop.
        for (int x = 0; x <= time->maximum(); x += std::max(1, time->pageStep() / 2)) {
            time->setValue(x);
            QCoreApplication::processEvents();
        }
        time->setValue(0);
        settle();
        across = report("after scrolling across the show", dock);
    }
    // Pictures come after the last reading, so that making them adds nothing to the figures.
    if (!grabFolder.isEmpty())
        grabDock(dock, grabFolder, size);

    // The highest settled reading after any scrolling; the peaks are left out. With 200 MiB after
    // opening and 260 MiB at worst, the lines below show a ratio of 1.30 and 60 MiB kept. The
    // limit is only printed: the exit code does not depend on it.
    const double worst = std::max({down.rssMiB, up.rssMiB, again.rssMiB, across.rssMiB});
    std::printf("  opened in %.0f ms (processor %.0f ms); %d scroll steps of 3 rows each way, %.0f ms down, "
                "%.0f ms up\n",
                openMs, openProcessorMs, steps, downMs, upMs);
    std::printf("  settled after scrolling / after opening: %.2f (limit 1.5); opening cost %.1f MiB, "
                "scrolling kept %.1f MiB\n",
                worst / opened.rssMiB, opened.rssMiB - before.rssMiB, worst - opened.rssMiB);
    // Growth of the heap in KiB shared among the effects: 40 MiB more for 10,000 effects is 4.1
    // KiB each.
    std::printf("  heap in use per effect after opening, with its share of the rows: %.1f KiB\n\n",
                (opened.heapMiB - before.heapMiB) * 1024.0 / size.effects);
    std::fflush(stdout);
    // The show goes with the window, without questions.
    window.timelineDock()->clearTimeline();
    return 0;
}

} // namespace

// Only these two options select the measurement; --music and --grab merely modify it. Whole
// arguments are compared, so a value must follow as an argument of its own.
bool asked(const QStringList &args)
{
    return args.contains(AllOption) || args.contains(CaseOption);
}

int run(QApplication &app)
{
    const QStringList args = app.arguments();
    // indexOf() gives -1 for an absent option and index 0 is the program itself, so only a
    // position above 0 counts.
    const int grabAt = int(args.indexOf(GrabOption));
    const QString grabFolder =
        grabAt > 0 && grabAt + 1 < args.size() ? BenchSetup::fromStartFolder(args.at(grabAt + 1)) : QString();
    if (!grabFolder.isEmpty() && !QDir().mkpath(grabFolder)) {
        std::fprintf(stderr, "cannot create %s\n", qPrintable(grabFolder));
        return 1;
    }
    const bool music = args.contains(MusicOption);
    const int caseAt = int(args.indexOf(CaseOption));
    // The way in for the children started below, and for a single case run by hand: a size and a
    // folder must follow the option.
    if (caseAt > 0 && caseAt + 2 < args.size())
        return runCase(app, sizeOf(args.at(caseAt + 1)), args.at(caseAt + 2), grabFolder, music);
    const int at = int(args.indexOf(AllOption));
    // An argument that starts with "--" is the next option and not a list, so "--memory --music"
    // measures the default cases with music.
    const bool listed = at + 1 < args.size() && !args.at(at + 1).startsWith(QLatin1String("--"));
    const QStringList cases = (listed ? args.at(at + 1) : DefaultCases).split(QLatin1Char(','));
    std::printf("machine load at start %s\n", qPrintable(BenchSetup::loadAverage()));
    // Flushed before a child writes to the same output; text still buffered here would otherwise
    // appear after the child's.
    std::fflush(stdout);
    // One process per show: each its own peak, none inheriting another's heap.
    QTemporaryDir dir;
    int result = 0;
    for (const QString &c : cases) {
        const Size size = sizeOf(c);
        if (size.rows < 1 || size.effects < 1) {
            std::fprintf(stderr, "a case is ROWS:EFFECTS, not %s\n", qPrintable(c));
            return 2;
        }
        if (!writeFiles(dir.path(), size, music))
            return 1;
        QProcess child;
        child.setProcessChannelMode(QProcess::ForwardedChannels);
        QStringList childArgs {CaseOption, c, dir.path()};
        if (!grabFolder.isEmpty())
            childArgs << GrabOption << grabFolder;
        if (music)
            childArgs << MusicOption;
        child.start(QCoreApplication::applicationFilePath(), childArgs);
        // Waits without a time limit. The cases thus run one at a time and do not compete for the
        // processor, and the temporary folder is removed only after the last child is done.
        child.waitForFinished(-1);
        // A crashed child counts as 1. Keeping the maximum means a later success cannot hide an
        // earlier failure: codes 0, 1, 0 give 1.
        result = std::max(result, child.exitStatus() == QProcess::NormalExit ? child.exitCode() : 1);
    }
    return result;
}

} // namespace ScrollMemory
