// Opening a show file of many effects the way the application opens one:
// the file read and checked, its effects and rows put into the show, the
// timeline's rows and blocks made and sorted, and the first paint of the
// timeline. Shows of 2,000, 10,000 and 50,000 effects (or the counts given
// with --effects), ten effects per row, each row on a group of its own; with
// --missing-groups the map holds none of the groups that the rows name.
// With --xy-text N,M,... instead: shows of one Text effect whose text is N
// (M, ...) letters, font size 10, each opened --runs times (3), the fastest
// run shown with the time each letter costs, of the whole open and of the
// file's read (which draws the text). With --hostile-texts: shows of one
// and sixteen Text effects of a letter and 262,143 combining marks, and
// 10 MiB of Text effects of marks, of plain letters and of a word (one on
// each row, and a hundred on each row), each opened --runs times (1); a
// word after it keeps only the cases whose name holds it.
// Run it inside a network namespace of its own, as every program here.

#include "../common/TimelineWindow.h"

#include "model/MapModel.h"
#include "show/Effect.h"
#include "show/EffectFactory.h"
#include "show/MetaEffect.h"
#include "show/RowData.h"
#include "show/Show.h"
#include "show/ShowFile.h"
#include "show/ShowConstants.h"
#include "show/ShowFileDialogs.h"
#include "show/ShowFileHandler.h"
#include "show/TimelineRows.h"
#include "show/effects/XYTextEffect.h"
#include "timeline/TimelineDockWidget.h"
#include "timeline/EffectWidgetGraphicItem.h"
#include "timeline/TimelineWidget.h"

#include <QApplication>
#include <QDomDocument>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QMainWindow>
#include <QTemporaryDir>
#include <QUuid>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <ctime>

namespace {

constexpr int EffectsPerRow = 10;
constexpr int EffectMs = 15000;

// Answers the open dialog with the file to open; asks nothing else.
class OpenDialogs : public ShowFileDialogs
{
public:
    explicit OpenDialogs(QString path) : m_path(std::move(path)) {}
    QString getOpenFileName(const QString &, const QString &, const QString &) override
    {
        return m_path;
    }
    QString getSaveFileName(const QString &, const QString &, const QString &) override
    {
        return {};
    }
    bool askYesNo(const QString &, const QString &) override { return false; }
    // Each run opens into a fresh show: nothing unsaved is there to keep.
    UnsavedAnswer askUnsavedChanges(const QString &, const QString &) override { return DiscardChanges; }
    void showError(const QString &title, const QString &text) override
    {
        std::printf("error: %s: %s\n", qPrintable(title), qPrintable(text));
    }

private:
    QString m_path;
};

// Group ids of no map: the rows of a show file that names them open as
// placeholder rows.
constexpr quint64 MissingGroups = 1'000'000;

// A show file of `effects` Fixed Color effects, EffectsPerRow on each row,
// the rows on the single-fixture groups of the test map (or on groups that
// no map holds).
bool writeShow(const QString &path, int effects, bool missingGroups)
{
    const int rows = effects / EffectsPerRow;
    ShowOnTestMap writer(rows);
    MapModel &model = writer.model;
    Show &show = writer.show;
    const quint64 groupBase = missingGroups ? MissingGroups : ShowTestMap::FirstLight;
    QList<QList<Effect *>> made(rows);
    QList<Effect *> all;
    for (int row = 0; row < rows; ++row) {
        for (int i = 0; i < EffectsPerRow; ++i) {
            Effect *e = createEffect(QStringLiteral("Fixed Color"), &model, nullptr);
            const quint32 begin = quint32((i * 20 + row % 7) * 1000);
            e->setGroupId(groupBase + quint64(row));
            e->setPriority(rows - row);
            e->setBegin(int(begin));
            e->setEnd(int(begin + EffectMs));
            e->setStartFixedTime(begin);
            e->setEndFixedTime(EffectMs);
            made[row].append(e);
            all.append(e);
        }
    }
    show.addLoadedEffects(all);
    // The rows are made by hand (a show drops rows of groups its map does
    // not hold), so that the file can name missing groups too.
    for (int row = 0; row < rows; ++row) {
        auto *record = new RowData(groupBase + quint64(row), rows - row, QString());
        record->setRowId(QUuid::createUuid());
        *record->getEffects() = made[row];
        timelineRows.append(record);
    }
    const QByteArray data = ShowFile::write(*show.rootEffect(), timelineRows);
    clearTimelineRows();
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(data) == data.size();
}

// The Text effects' shows: `perRow` effects on each row (one after another
// in time), on the group of all fixtures of a map of TextShowFixtures, each
// effect's text given in UTF-8.
constexpr int TextShowFixtures = 100;
constexpr int TextFontSize = 10;

bool writeTextShow(const QString &path, int effects, const QByteArray &text, int perRow = 1)
{
    ShowOnTestMap writer(TextShowFixtures);
    // Made with short texts, so that writing the file costs no drawing: the
    // long texts replace them in the file.
    auto placeholder = [](int i) { return QStringLiteral("Placeholder%1Text").arg(i); };
    QList<Effect *> made;
    RowData *record = nullptr;
    for (int i = 0; i < effects; ++i) {
        const int row = i / perRow;
        const int begin = (i % perRow) * EffectMs;
        QDomDocument document;
        document.setContent(QStringLiteral("<effect><text>%1</text><fontsize>%2</fontsize></effect>")
                                    .arg(placeholder(i))
                                    .arg(TextFontSize));
        const QDomElement element = document.documentElement();
        Effect *e = createEffect(EffectTypeNames::Text, &writer.model, &element);
        if (!e)
            return false;
        e->setGroupId(ShowTestMap::AllGroup);
        e->setPriority(row + 1);
        e->setBegin(begin);
        e->setEnd(begin + EffectMs);
        e->setStartFixedTime(quint32(begin));
        e->setEndFixedTime(EffectMs);
        made.append(e);
        if (i % perRow == 0) {
            record = new RowData(ShowTestMap::AllGroup, row + 1, QString());
            record->setRowId(QUuid::createUuid());
            timelineRows.append(record);
        }
        record->getEffects()->append(e);
    }
    writer.show.addLoadedEffects(made);
    const QByteArray written = ShowFile::write(*writer.show.rootEffect(), timelineRows);
    clearTimelineRows();
    // In one pass: replacing each placeholder in turn would copy the whole
    // file once for every effect.
    const QByteArray head = QByteArrayLiteral("Placeholder");
    const QByteArray tail = QByteArrayLiteral("Text");
    QByteArray data;
    data.reserve(written.size() + qsizetype(effects) * text.size());
    QList<bool> replaced(effects, false);
    qsizetype from = 0;
    for (qsizetype at = written.indexOf(head); at >= 0; at = written.indexOf(head, from)) {
        qsizetype end = at + head.size();
        int number = 0;
        while (end < written.size() && std::isdigit(static_cast<unsigned char>(written.at(end))))
            number = number * 10 + (written.at(end++) - '0');
        if (end == at + head.size() || !QByteArrayView(written).sliced(end).startsWith(tail) || number >= effects
            || replaced[number])
            return false;
        replaced[number] = true;
        data.append(written.constData() + from, at - from);
        data.append(text);
        from = end + tail.size();
    }
    data.append(written.constData() + from, written.size() - from);
    if (replaced.contains(false))
        return false;
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(data) == data.size();
}

struct Phases
{
    double read = 0;     // file read, parsed and its effects made
    double content = 0;  // effects and rows put into the show
    double timeline = 0; // rows and blocks of the timeline, sorted
    double paint = 0;    // the first paint
    int blocks = 0;
    qint64 rows = 0;
    QSize raster; // the Text effect's, if the show holds one
    int textsDrawn = 0;
    int textsRefused = 0;
    // The processor time of the whole open: on a loaded machine the wall
    // time also counts the waits for a processor.
    double processor = 0;
    double total() const { return read + content + timeline + paint; }
};

Phases open(const QString &path, int groups)
{
    TimelineWindow bench(groups);
    MapModel &model = bench.model;
    Show &show = bench.show;
    TimelineDockWidget *dock = bench.dock;

    OpenDialogs dialogs(path);
    ShowFileHandler handler(&show, &dialogs);
    QElapsedTimer clock;
    double cleared = 0;
    double loaded = 0;
    // As the main window wires it.
    QObject::connect(&handler, &ShowFileHandler::signalClearTimeline, &handler, [&] {
        cleared = clock.nsecsElapsed() / 1e6;
        dock->clearTimeline();
        dock->updateRows();
        show.setMapModel(&model);
    });
    QObject::connect(&handler, &ShowFileHandler::signalShowLoaded, &handler,
                     [&] { loaded = clock.nsecsElapsed() / 1e6; });
    QObject::connect(&handler, &ShowFileHandler::signalShowLoaded, &show,
                     &Show::processEffectPriorities);
    const std::clock_t processorStart = std::clock();
    clock.start();
    if (!handler.handleOpenShowAction())
        std::printf("the show did not open\n");
    const double done = clock.nsecsElapsed() / 1e6;
    dock->repaint();
    QCoreApplication::processEvents();
    Phases phases;
    phases.read = cleared;
    phases.content = loaded - cleared;
    phases.timeline = done - loaded;
    phases.paint = clock.nsecsElapsed() / 1e6 - done;
    phases.processor = double(std::clock() - processorStart) * 1000.0 / CLOCKS_PER_SEC;
    phases.blocks = int(dock->effectView()->allBlocks().size());
    phases.rows = timelineRows.size();
    for (Effect *effect : show.rootEffect()->children()) {
        if (auto *text = qobject_cast<XYTextEffect *>(effect)) {
            phases.raster = text->textImage().size();
            phases.textsDrawn += text->textImage().isNull() ? 0 : 1;
            phases.textsRefused += text->rasterRefused() ? 1 : 0;
        }
    }
    delete dock;
    clearTimelineRows();
    return phases;
}

// The fastest of `runs` opens of the show at `path`.
Phases fastestOpen(const QString &path, int runs)
{
    Phases p = open(path, TextShowFixtures);
    for (int run = 1; run < runs; ++run) {
        const Phases again = open(path, TextShowFixtures);
        if (again.total() < p.total())
            p = again;
    }
    return p;
}

// Shows of one Text effect of each length given (1,000, 10,000 and 100,000
// letters by default), opened one after another.
int openTextShows(const QString &lengths, int runs)
{
    QList<int> counts {1000, 10000, 100000};
    if (!lengths.isEmpty()) {
        counts.clear();
        for (const QString &n : lengths.split(QLatin1Char(',')))
            counts.append(n.toInt());
    }
    QTemporaryDir dir;
    std::printf("%9s %10s %10s %10s %11s %10s %10s %10s %16s\n", "letters", "total ms", "read ms", "content ms",
                "timeline ms", "paint ms", "us/letter", "read us/l", "raster");
    for (int letters : counts) {
        const QString path = dir.filePath(QStringLiteral("text%1.sho").arg(letters));
        if (letters < 1 || !writeTextShow(path, 1, QByteArray(letters, 'N'))) {
            std::printf("could not write %s\n", qPrintable(path));
            return 1;
        }
        const Phases p = fastestOpen(path, runs);
        const QString raster = p.raster.isEmpty()
                ? QStringLiteral("none")
                : QStringLiteral("%1 x %2").arg(p.raster.width()).arg(p.raster.height());
        std::printf("%9d %10.1f %10.1f %10.1f %11.1f %10.1f %10.2f %10.2f %16s\n", letters, p.total(), p.read,
                    p.content, p.timeline, p.paint, p.total() * 1000.0 / letters, p.read * 1000.0 / letters,
                    qPrintable(raster));
        std::fflush(stdout);
    }
    return 0;
}

// Shows whose texts are as costly to lay out as a file of their size can
// make them: one and sixteen texts of a letter and 262,143 combining marks
// (each mark stacked on the ones before), and as many texts as fit in 10 MiB
// of such marks, of plain letters, and of a short word, the last both one
// on each row and a hundred on each row. Each must open in under 2 s. Only
// the cases whose name holds `only` are opened, if it is given.
int openHostileTextShows(int runs, const QString &only)
{
    constexpr int Letters = 262144;
    constexpr int Shorter = 32768;
    constexpr qint64 MaxFileBytes = qint64(10) << 20;
    // What the show file holds for each effect beside its text, at most.
    constexpr qint64 EffectBytes = 1024;
    auto marks = [](int letters) { return "a" + QString(letters - 1, QChar(0x0301)).toUtf8(); };
    auto fill = [&](const QByteArray &text) { return int(MaxFileBytes / (text.size() + EffectBytes)); };
    struct Case
    {
        const char *name;
        QByteArray text;
        int effects;
        int perRow = 1;
    };
    const QByteArray longMarks = marks(Letters);
    const QByteArray shortMarks = marks(Shorter);
    const QByteArray longPlain(Letters, 'N');
    const QByteArray shortPlain(Shorter, 'N');
    const QByteArray word("Lumaweave");
    const Case cases[] = {{"a + 262,143 U+0301", longMarks, 1},
                          {"a + 262,143 U+0301", longMarks, 16},
                          {"a + 32,767 U+0301", shortMarks, fill(shortMarks)},
                          {"262,144 letters", longPlain, fill(longPlain)},
                          {"32,768 letters", shortPlain, fill(shortPlain)},
                          {"9 letters", word, fill(word)},
                          {"9 letters, 100 a row", word, fill(word), 100}};
    QTemporaryDir dir;
    std::printf("%-20s %8s %6s %7s %10s %10s %10s %11s %9s %7s %8s\n", "show", "effects", "rows", "MiB",
                "total ms", "read ms", "content ms", "timeline ms", "cpu ms", "drawn", "refused");
    int number = 0;
    for (const Case &c : cases) {
        if (!only.isEmpty() && !QString::fromLatin1(c.name).contains(only))
            continue;
        const QString path = dir.filePath(QStringLiteral("hostile%1.sho").arg(++number));
        if (!writeTextShow(path, c.effects, c.text, c.perRow)) {
            std::printf("could not write %s\n", qPrintable(path));
            return 1;
        }
        const qint64 bytes = QFileInfo(path).size();
        const Phases p = fastestOpen(path, runs);
        std::printf("%-20s %8d %6lld %7.2f %10.1f %10.1f %10.1f %11.1f %9.1f %7d %8d%s\n", c.name, c.effects,
                    p.rows, bytes / 1048576.0, p.total(), p.read, p.content, p.timeline, p.processor, p.textsDrawn,
                    p.textsRefused, p.total() < 2000 ? "" : "  over 2 s");
        std::fflush(stdout);
    }
    return 0;
}

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const QStringList args = app.arguments();
    QList<int> counts {2000, 10000, 50000};
    const int at = int(args.indexOf(QStringLiteral("--effects")));
    if (at > 0 && at + 1 < args.size()) {
        counts.clear();
        for (const QString &n : args.at(at + 1).split(QLatin1Char(',')))
            counts.append(n.toInt());
    }
    const bool missingGroups = args.contains(QStringLiteral("--missing-groups"));
    const int textAt = int(args.indexOf(QStringLiteral("--xy-text")));
    const int runsAt = int(args.indexOf(QStringLiteral("--runs")));
    const int runs = runsAt > 0 && runsAt + 1 < args.size() ? std::max(1, args.at(runsAt + 1).toInt()) : 3;
    const int hostileAt = int(args.indexOf(QStringLiteral("--hostile-texts")));
    if (hostileAt > 0) {
        const bool named = hostileAt + 1 < args.size() && !args.at(hostileAt + 1).startsWith(QLatin1String("--"));
        return openHostileTextShows(runsAt > 0 ? runs : 1, named ? args.at(hostileAt + 1) : QString());
    }
    if (textAt > 0) {
        const bool listed = textAt + 1 < args.size() && !args.at(textAt + 1).startsWith(QLatin1String("--"));
        return openTextShows(listed ? args.at(textAt + 1) : QString(), runs);
    }

    QTemporaryDir dir;
    std::printf("%8s %10s %10s %10s %10s %10s %8s %7s\n", "effects", "total ms", "read ms",
                "content ms", "timeline ms", "paint ms", "blocks", "rows");
    for (int effects : counts) {
        const QString path = dir.filePath(QStringLiteral("show%1.sho").arg(effects));
        if (!writeShow(path, effects, missingGroups)) {
            std::printf("could not write %s\n", qPrintable(path));
            return 1;
        }
        const Phases p = open(path, effects / EffectsPerRow);
        std::printf("%8d %10.1f %10.1f %10.1f %10.1f %10.1f %8d %7lld\n", effects, p.total(), p.read,
                    p.content, p.timeline, p.paint, p.blocks, p.rows);
        std::fflush(stdout);
    }
    return 0;
}
