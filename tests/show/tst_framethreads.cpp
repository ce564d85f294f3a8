#include <QtTest>

#include "ShowTestMap.h"

#include "model/DataSupply.h"
#include "model/FrameWorkers.h"
#include "show/Effect.h"
#include "show/EffectFactory.h"

#include <QElapsedTimer>
#include <QImage>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <cstdlib>
#include <memory>
#include <thread>
#include <vector>

// The chance effects reseed from the clock when they are prepared: pinned,
// so that two plays draw the same numbers.
extern "C" void srand(unsigned int) noexcept
{
    srandom(1u);
}

namespace {

constexpr qint64 Start = 1700000000000;
// More fixtures than a loop needs before it is split over threads.
constexpr int Columns = 96;
constexpr int GridRows = 48;
static_assert(Columns * GridRows > FrameSplitMinimum, "large enough to split");
// The plain group of all fixtures, a plain group per grid row, the nested
// group of them (one segment per row), a group that names every fixture
// twice and a nested group of one row twice.
constexpr quint64 AllGroup = 0x10000;
constexpr quint64 FirstRowGroup = 0x20000;
constexpr quint64 RowsGroup = 0x30000;
constexpr quint64 TwiceGroup = 0x40000;
constexpr quint64 OverlapGroup = 0x50000;
// A wait this long is one that would last for good, not a busy machine.
constexpr int Forever = 20000;

// ShowTestMap's map of fixtures, with group uids of its own: there the
// group of all fixtures shares its uid with fixture 1000. With more than one
// port, the rows are spread over the ports in blocks, and a port's fixtures
// past its universe wrap around onto its earlier channels.
QString mapXml(int ports)
{
    const QList<QPointF> positions = ShowTestMap::grid(Columns, GridRows, 10.0);
    QString portList;
    for (int port = 1; port <= ports; ++port)
        portList += QStringLiteral("<p><pn>%1</pn><pt>1</pt><pf>0</pf></p>").arg(port);
    QString supply = QStringLiteral("<c><t>2</t><s>%1</s><n>Test Supply</n><ip>127.0.0.1</ip><u>0</u><v>2</v>"
                                    "<pl>%2</pl>")
                             .arg(ShowTestMap::SupplyUid, 0, 16)
                             .arg(portList);
    QString lights;
    QString groups;
    QString all = QStringLiteral("<g><t>2</t><s>%1</s><n>All</n>").arg(AllGroup, 0, 16);
    for (int i = 0; i < positions.size(); ++i) {
        const QString hex = QString::number(ShowTestMap::FirstLight + quint64(i), 16);
        supply += QStringLiteral("<l>%1</l>").arg(hex);
        const int port = i / Columns * ports / GridRows;
        lights += QStringLiteral("<l><s>%1</s><n>Light %1</n><pn>%6</pn><c>%2</c><x>%3</x><y>%4</y><ch>%5</ch></l>")
                          .arg(hex, QString::number(ShowTestMap::SupplyUid, 16))
                          .arg(positions[i].x())
                          .arg(positions[i].y())
                          .arg(ports == 1 ? 3 * i : 3 * i % 510)
                          .arg(port);
        groups += QStringLiteral("<g><t>3</t><s>%1</s><n>Light %1</n><c>%1</c></g>").arg(hex);
        all += QStringLiteral("<c>%1</c>").arg(hex);
    }
    supply += QStringLiteral("</c>");
    groups += all + QStringLiteral("</g>");
    QString nested = QStringLiteral("<g><t>1</t><s>%1</s><n>Rows</n>").arg(RowsGroup, 0, 16);
    for (int row = 0; row < GridRows; ++row) {
        const quint64 uid = FirstRowGroup + quint64(row);
        groups += QStringLiteral("<g><t>2</t><s>%1</s><n>Row %2</n>").arg(uid, 0, 16).arg(row);
        for (int column = 0; column < Columns; ++column)
            groups += QStringLiteral("<c>%1</c>")
                              .arg(ShowTestMap::FirstLight + quint64(row * Columns + column), 0, 16);
        groups += QStringLiteral("</g>");
        nested += QStringLiteral("<c>%1</c>").arg(uid, 0, 16);
    }
    groups += nested + QStringLiteral("</g>");
    groups += QStringLiteral("<g><t>2</t><s>%1</s><n>Twice</n><c>%2</c><c>%2</c></g>")
                      .arg(TwiceGroup, 0, 16)
                      .arg(AllGroup, 0, 16);
    groups += QStringLiteral("<g><t>1</t><s>%1</s><n>Overlap</n><c>%2</c><c>%2</c></g>")
                      .arg(OverlapGroup, 0, 16)
                      .arg(FirstRowGroup, 0, 16);
    return QStringLiteral("<map><version>2.3.1</version>%1%2%3</map>").arg(supply, lights, groups);
}

// One effect: type, group, priority and its own elements.
struct Cue
{
    QString type;
    quint64 group;
    int priority;
    QString elements;
};

} // namespace

Q_DECLARE_METATYPE(Cue)

namespace {

QString colourElement(int red, int green, int blue)
{
    return QStringLiteral("<color>%1</color>").arg(VTColor::fromRgb(red, green, blue).name());
}

// A palette of three entries, each held and faded for a fraction of a second.
QString paletteElements()
{
    const QColor colours[] = {QColor(255, 0, 0), QColor(0, 200, 80), QColor(40, 0, 255)};
    QString text;
    for (int i = 0; i < 3; ++i) {
        const QColor &c = colours[i];
        text += QStringLiteral("<color_%1>%2</color_%1><duration_%1>0.%3</duration_%1><fade_%1>0.25</fade_%1>")
                        .arg(i)
                        .arg(VTColor::fromRgb(c.red(), c.green(), c.blue()).name())
                        .arg(i + 3);
    }
    return text;
}

// Frames of a small animation: bands of hue moving across, black where the
// frame's own band is, so the transparent colour is met.
bool writeAnimation(const QString &folder)
{
    for (int frame = 0; frame < 5; ++frame) {
        QImage image(24, 16, QImage::Format_RGB32);
        for (int y = 0; y < image.height(); ++y) {
            for (int x = 0; x < image.width(); ++x) {
                const bool black = (x + frame) % 6 == 0;
                image.setPixelColor(x, y, black ? QColor(Qt::black)
                                                : QColor::fromHsv((x * 15 + y * 7 + frame * 40) % 360, 255, 255));
            }
        }
        if (!image.save(QStringLiteral("%1/frame_%2.png").arg(folder).arg(frame + 1)))
            return false;
    }
    return true;
}

std::unique_ptr<Effect> makeEffect(const Cue &cue, MapModel *model)
{
    QDomDocument document;
    document.setContent(QStringLiteral("<effect><type>%1</type><gid>%2</gid><priority>%3</priority>"
                                       "<begin>0</begin><end>600000</end>%4</effect>")
                                .arg(cue.type)
                                .arg(cue.group)
                                .arg(cue.priority)
                                .arg(cue.elements));
    const QDomElement element = document.documentElement();
    std::unique_ptr<Effect> effect(createEffectFromXml(&element, model));
    if (effect) {
        effect->resolveTargets();
        effect->setStartTime(QDateTime::fromMSecsSinceEpoch(Start));
        effect->setActive(true);
    }
    return effect;
}

// What a play leaves: every frame's fixture colours and display colours,
// and every datagram the model asks to send, as text.
struct Play
{
    std::vector<VTColor> colours;
    std::vector<QColor> shown;
    QStringList datagrams;
};

QString colourText(const VTColor &c, const QColor &shown)
{
    return QStringLiteral("%1 %2 %3 %4 %5 %6 %7 / %8 %9")
            .arg(int(c.spec))
            .arg(c.alpha)
            .arg(c.colorType)
            .arg(c.profileId)
            .arg(c.red8())
            .arg(c.green8())
            .arg(c.blue8())
            .arg(int(shown.spec()))
            .arg(quint64(shown.rgba64()), 0, 16);
}

bool loadMap(MapModel &model, int ports = 1)
{
    QDomDocument document;
    return document.setContent(mapXml(ports))
            && model.loadMapNode(document.documentElement(), QStringLiteral("test.map"), QString());
}

// Plays the effects, made afresh, on the model's fixtures.
Play play(MapModel &model, const QList<Cue> &cues, int threads, bool *ok)
{
    *ok = false;
    Play result;
    model.setOutputThreads(threads);
    if (model.outputThreads() != threads)
        return result;
    // Every play starts from fixtures as a frame leaves them.
    ShowTestMap::resetColors(model);
    std::vector<std::unique_ptr<Effect>> effects;
    for (const Cue &cue : cues) {
        effects.push_back(makeEffect(cue, &model));
        if (!effects.back())
            return result;
    }
    const auto record = [&result](const QByteArray &data) {
        result.datagrams.append(QString::fromLatin1(data.toHex()));
    };
    const QMetaObject::Connection connections[] = {
            QObject::connect(&model, &MapModel::signalSendPortOut,
                             [&](QString, uint, uchar, ushort, ushort, QByteArray data) { record(data); }),
            QObject::connect(&model, &MapModel::signalSendDmxFrame,
                             [&](QString, ushort, ushort, QByteArray data) { record(data); })};
    // Steady frames, then jumps that start sparkles and move the patterns.
    const qint64 times[] = {0, 25, 50, 75, 100, 1100, 1125, 2600, 4000, 4025, 7000};
    for (const qint64 ms : times) {
        {
            const FrameWorkers::Scope scope(model.frameWorkers());
            for (const auto &effect : effects)
                effect->tickAt(Start + ms);
        }
        for (int i = 0; i < Columns * GridRows; ++i) {
            const Light *light = ShowTestMap::light(model, i);
            result.colours.push_back(light->color());
            result.shown.push_back(light->displayColor());
        }
        model.updateLights();
    }
    for (const QMetaObject::Connection &connection : connections)
        QObject::disconnect(connection);
    *ok = true;
    return result;
}

} // namespace

// Frames whose effects split their fixture loops over several threads write
// exactly what one thread writes.
class tst_FrameThreads : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void rangesCoverEveryIndexOnce_data();
    void rangesCoverEveryIndexOnce();
    void orderedJobsAreHandedOnInOrder_data();
    void orderedJobsAreHandedOnInOrder();
    void callersOnTwoThreadsTakeTurns_data();
    void callersOnTwoThreadsTakeTurns();
    void aJobThatOutlastsTheLimitIsGivenUp();
    void aLateThreadTakesNoIndexOfTheNextJob_data();
    void aLateThreadTakesNoIndexOfTheNextJob();
    void repeatedFixturesAreFound();
    void threadsWriteWhatOneThreadWrites_data();
    void threadsWriteWhatOneThreadWrites();

private:
    QTemporaryDir m_animation;
};

void tst_FrameThreads::initTestCase()
{
    QVERIFY(m_animation.isValid());
    QVERIFY(writeAnimation(m_animation.path()));
}

void tst_FrameThreads::rangesCoverEveryIndexOnce_data()
{
    QTest::addColumn<int>("threads");
    QTest::addColumn<int>("count");
    QTest::addColumn<bool>("splittable");
    QTest::addColumn<bool>("split");
    QTest::newRow("one thread") << 1 << 100000 << true << false;
    QTest::newRow("small list") << 4 << int(FrameSplitMinimum) - 1 << true << false;
    QTest::newRow("repeated fixtures") << 4 << 100000 << false << false;
    QTest::newRow("smallest split") << 4 << int(FrameSplitMinimum) << true << true;
    QTest::newRow("large list") << 3 << 100003 << true << true;
    QTest::newRow("many threads") << 8 << 50000 << true << true;
}

// Every index is handed out once, in consecutive ranges, on the slots of the
// pool; below the limits the caller runs the whole list in one range.
// Several rounds: the pool's threads spin or sleep between jobs.
void tst_FrameThreads::rangesCoverEveryIndexOnce()
{
    QFETCH(int, threads);
    QFETCH(int, count);
    QFETCH(bool, splittable);
    QFETCH(bool, split);
    std::unique_ptr<FrameWorkers> workers;
    if (threads > 1)
        workers = std::make_unique<FrameWorkers>(threads);
    const FrameWorkers::Scope scope(workers.get());
    std::vector<std::atomic<int>> seen(static_cast<size_t>(count));
    std::atomic<int> ranges {0};
    std::atomic<int> badSlots {0};
    for (int round = 0; round < 3; ++round) {
        for (auto &s : seen)
            s = 0;
        ranges = 0;
        forFrameRanges(qsizetype(count), splittable, [&](qsizetype begin, qsizetype end, int slot) {
            ++ranges;
            // Inside a split loop no thread splits again.
            if (slot < 0 || slot >= threads || FrameWorkers::current() != (split ? nullptr : workers.get()))
                ++badSlots;
            for (qsizetype i = begin; i < end; ++i)
                ++seen[size_t(i)];
        });
        QCOMPARE(badSlots.load(), 0);
        QCOMPARE(ranges.load() > 1, split);
        for (int i = 0; i < count; ++i)
            QCOMPARE(seen[size_t(i)].load(), 1);
    }
}

void tst_FrameThreads::orderedJobsAreHandedOnInOrder_data()
{
    QTest::addColumn<int>("threads");
    QTest::addColumn<int>("count");
    QTest::newRow("two threads") << 2 << 300;
    QTest::newRow("three threads") << 3 << 1000;
    QTest::newRow("eight threads, few jobs") << 8 << 5;
    QTest::newRow("eight threads") << 8 << 2000;
}

// runInOrder hands on every index once, in order, on the calling thread,
// each only after its job is done; jobs of unequal length finish out of
// order. Several rounds, with a plain run in between: the marks of one job
// never count for the next.
void tst_FrameThreads::orderedJobsAreHandedOnInOrder()
{
    QFETCH(int, threads);
    QFETCH(int, count);
    FrameWorkers workers(threads);
    struct Context
    {
        std::vector<std::atomic<int>> ran;
        std::vector<int> handedOn;
        std::atomic<int> early {0};
        Qt::HANDLE caller = QThread::currentThreadId();
        bool elsewhere = false;
    } context;
    context.ran = std::vector<std::atomic<int>>(size_t(count));
    for (int round = 0; round < 3; ++round) {
        for (auto &r : context.ran)
            r = 0;
        context.handedOn.clear();
        workers.runInOrder(
                size_t(count),
                [](void *c, size_t index, int) {
                    auto &state = *static_cast<Context *>(c);
                    // Every seventh job takes a while.
                    if (index % 7 == 0)
                        QThread::usleep(200);
                    ++state.ran[index];
                },
                [](void *c, size_t index) {
                    auto &state = *static_cast<Context *>(c);
                    if (state.ran[index].load() != 1)
                        ++state.early;
                    state.elsewhere |= QThread::currentThreadId() != state.caller;
                    state.handedOn.push_back(int(index));
                },
                &context);
        QCOMPARE(context.early.load(), 0);
        QVERIFY(!context.elsewhere);
        QCOMPARE(int(context.handedOn.size()), count);
        for (int i = 0; i < count; ++i)
            QCOMPARE(context.handedOn[size_t(i)], i);
        workers.run(size_t(count), [](void *, size_t, int) {}, nullptr);
    }
}

// Two, three and eight threads: the fewest, an odd count, and as many as a
// large machine gives the frame.
static void addThreadCountRows()
{
    QTest::addColumn<int>("threads");
    QTest::newRow("two threads") << 2;
    QTest::newRow("three threads") << 3;
    QTest::newRow("eight threads") << 8;
}

void tst_FrameThreads::callersOnTwoThreadsTakeTurns_data()
{
    addThreadCountRows();
}

// Two threads hand the same pool jobs at once (two engines' frames, or a
// frame and a loop outside it): each job still runs every index once and
// hands them on in order, and no caller waits for good. The callers pause
// before their last wait, where a job published by the other thread would
// start the counts afresh under them.
void tst_FrameThreads::callersOnTwoThreadsTakeTurns()
{
    QFETCH(int, threads);
    constexpr int Jobs = 150;
    constexpr size_t Count = 40;
    FrameWorkers workers(threads);
    // A caller held up by a busy machine is not one that waits for good:
    // only the latter may give a job up here.
    workers.setMaxWaitMs(Forever);
    FrameWorkers::setWaitHookForTesting([](FrameWorkers::WaitPoint point) {
        if (point == FrameWorkers::WaitPoint::Finished)
            QThread::usleep(300);
    });
    struct Caller
    {
        FrameWorkers *workers = nullptr;
        bool ordered = false;
        std::atomic<int> jobsDone {0};
        int wrong = 0;
        std::vector<std::atomic<int>> ran = std::vector<std::atomic<int>>(Count);
        size_t nextHandedOn = 0;
        void play()
        {
            for (int job = 0; job < Jobs; ++job) {
                for (auto &r : ran)
                    r = 0;
                nextHandedOn = 0;
                const auto runIndex = [](void *c, size_t index, int) {
                    if (index % 5 == 0)
                        QThread::usleep(50);
                    ++static_cast<Caller *>(c)->ran[index];
                };
                if (ordered) {
                    workers->runInOrder(Count, runIndex, [](void *c, size_t index) {
                        auto &caller = *static_cast<Caller *>(c);
                        if (index != caller.nextHandedOn++ || caller.ran[index].load() != 1)
                            ++caller.wrong;
                    }, this);
                } else {
                    workers->run(Count, runIndex, this);
                }
                for (const auto &r : ran)
                    wrong += r.load() != 1;
                ++jobsDone;
            }
        }
    } frames, loops;
    frames.workers = loops.workers = &workers;
    frames.ordered = true;
    std::atomic<int> finished {0};
    std::thread first([&] {
        frames.play();
        ++finished;
    });
    std::thread second([&] {
        loops.play();
        ++finished;
    });
    // Progress, not speed: a caller stuck for good never finishes its jobs.
    QElapsedTimer still;
    still.start();
    int seen = 0;
    while (finished.load() < 2) {
        const int now = frames.jobsDone.load() + loops.jobsDone.load();
        if (now != seen) {
            seen = now;
            still.restart();
        } else if (still.elapsed() > 2 * Forever) {
            // The stuck caller cannot be joined: the test ends here.
            qFatal("A caller of the frame threads waits for good after %d jobs (ordered %d, plain %d)", now,
                   frames.jobsDone.load(), loops.jobsDone.load());
        }
        QThread::msleep(5);
    }
    first.join();
    second.join();
    FrameWorkers::setWaitHookForTesting(nullptr);
    QCOMPARE(frames.wrong, 0);
    QCOMPARE(loops.wrong, 0);
    QCOMPARE(workers.abandonedJobs(), quint64(0));
    // They did meet: one of them waited for the other's job.
    QVERIFY(workers.waitedTurns() > 0);
}

// A job whose indices are not all done within the limit is given up, once
// no thread runs one of them, and said once in the log; the caller goes on
// and the pool's next job runs whole.
void tst_FrameThreads::aJobThatOutlastsTheLimitIsGivenUp()
{
    FrameWorkers workers(2);
    constexpr int Limit = 300;
    workers.setMaxWaitMs(Limit);
    struct Context
    {
        std::atomic<int> ran {0};
        std::atomic<bool> slowTaken {false};
        std::atomic<bool> slowDone {false};
    } context;
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("given up")));
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("still busy")));
    constexpr size_t Count = 8;
    const bool finished = workers.run(Count, [](void *c, size_t, int slot) {
        auto &state = *static_cast<Context *>(c);
        if (slot != 0 && !state.slowTaken.exchange(true)) {
            // The pool's own thread stays in its index past the limit.
            QThread::msleep(Limit + 300);
            state.slowDone = true;
        }
        // The caller leaves the pool's thread one index.
        while (slot == 0 && !state.slowTaken.load())
            QThread::usleep(100);
        ++state.ran;
    }, &context);
    QVERIFY(!finished);
    // It returned only once the index being run was done.
    QVERIFY(context.slowDone.load());
    QCOMPARE(context.ran.load(), int(Count));
    QCOMPARE(workers.abandonedJobs(), quint64(1));

    std::vector<std::atomic<int>> seen(64);
    QVERIFY(workers.run(seen.size(), [](void *c, size_t index, int) {
        ++(*static_cast<std::vector<std::atomic<int>> *>(c))[index];
    }, &seen));
    for (const auto &s : seen)
        QCOMPARE(s.load(), 1);
}

void tst_FrameThreads::aLateThreadTakesNoIndexOfTheNextJob_data()
{
    addThreadCountRows();
}

// A thread that read the ticket of a job whose indices were all taken, and
// then the count of a longer job published after it, takes nothing with
// that ticket: it would run one of the new job's indices a second time,
// outside the new job's count, and the count would then pass its end (a
// wait for it that never ends) or reach it while an index still runs (two
// frames writing one buffer). Short and long jobs follow each other, plain
// and in order; the hooks hold the thread between its two reads and the
// caller between the new count and the new ticket.
void tst_FrameThreads::aLateThreadTakesNoIndexOfTheNextJob()
{
    QFETCH(int, threads);
    constexpr int Jobs = 400;
    FrameWorkers workers(threads);
    workers.setMaxWaitMs(Forever);
    FrameWorkers::setWaitHookForTesting([](FrameWorkers::WaitPoint point) {
        if (point == FrameWorkers::WaitPoint::TakeIndex)
            QThread::usleep(100);
        else if (point == FrameWorkers::WaitPoint::Publish)
            QThread::usleep(300);
    });
    struct Job
    {
        std::vector<std::atomic<int>> ran;
        std::atomic<bool> returned {false};
        std::atomic<int> ranAfterReturn {0};
    };
    // Kept to the end: an index run late still finds its job.
    std::vector<std::unique_ptr<Job>> jobs;
    int wrong = 0;
    for (int j = 0; j < Jobs; ++j) {
        const size_t count = j % 2 == 0 ? 4 : 9;
        jobs.push_back(std::make_unique<Job>());
        Job &job = *jobs.back();
        job.ran = std::vector<std::atomic<int>>(count);
        const auto runIndex = [](void *c, size_t index, int) {
            auto &ran = *static_cast<Job *>(c);
            if (ran.returned.load())
                ++ran.ranAfterReturn;
            ++ran.ran[index];
        };
        if (j % 4 < 2)
            workers.run(count, runIndex, &job);
        else
            workers.runInOrder(count, runIndex, [](void *, size_t) {}, &job);
        job.returned = true;
        for (const auto &r : job.ran)
            wrong += r.load() != 1;
    }
    FrameWorkers::setWaitHookForTesting(nullptr);
    int late = 0;
    for (const auto &job : jobs)
        late += job->ranAfterReturn.load();
    QCOMPARE(wrong, 0);
    QCOMPARE(late, 0);
    QCOMPARE(workers.abandonedJobs(), quint64(0));
}

// A list that names a fixture twice is never split: groups tell which of
// their lists hold each fixture once.
void tst_FrameThreads::repeatedFixturesAreFound()
{
    MapModel model;
    QVERIFY(loadMap(model));
    Group *all = model.getGroup(AllGroup);
    Group *rows = model.getGroup(RowsGroup);
    Group *twice = model.getGroup(TwiceGroup);
    Group *overlap = model.getGroup(OverlapGroup);
    QVERIFY(all && rows && twice && overlap);
    QVERIFY(all->lightsDistinct());
    QVERIFY(all->segments()->allDistinct);
    QVERIFY(rows->lightsDistinct());
    QVERIFY(rows->segments()->allDistinct);
    QCOMPARE(rows->segments()->distinct, QList<bool>(GridRows, true));
    QVERIFY(!twice->lightsDistinct());
    QVERIFY(!twice->segments()->allDistinct);
    QCOMPARE(twice->segments()->distinct, QList<bool> {false});
    // Two segments of the same row: each alone holds its fixtures once.
    QVERIFY(!overlap->lightsDistinct());
    QVERIFY(!overlap->segments()->allDistinct);
    QCOMPARE(overlap->segments()->distinct, (QList<bool> {true, true}));

    // A change of members is seen.
    QVERIFY(all->addChild(ShowTestMap::FirstLight));
    QVERIFY(!all->lightsDistinct());
    QVERIFY(!all->segments()->allDistinct);
    QVERIFY(all->removeChild(ShowTestMap::FirstLight));
    QVERIFY(all->lightsDistinct());
    QVERIFY(all->segments()->allDistinct);
}

void tst_FrameThreads::threadsWriteWhatOneThreadWrites_data()
{
    QTest::addColumn<QList<Cue>>("cues");
    QTest::addColumn<int>("ports");
    const Cue base {QStringLiteral("Fixed Color"), AllGroup, 1, colourElement(255, 128, 32)};
    QTest::newRow("fixed colour") << QList<Cue> {base} << 1;
    const QList<Cue> burst {base, {QStringLiteral("XYBurst"), AllGroup, 2, QStringLiteral("<cycletime>4</cycletime>")}};
    QTest::newRow("XY burst over a base") << burst << 1;
    // One output interface large enough to be written in parts.
    QTest::newRow("XY burst, an interface of eight ports") << burst << 8;
    QTest::newRow("transparent XY spiral")
            << QList<Cue> {base, {QStringLiteral("XYSpiral"), AllGroup, 2,
                                  QStringLiteral("<transparency>0.4</transparency>")}} << 1;
    QTest::newRow("sparkle")
            << QList<Cue> {base, {QStringLiteral("Sparkle"), AllGroup, 2, QStringLiteral("<density>400</density>")}} << 1;
    QTest::newRow("segments side by side")
            << QList<Cue> {{QStringLiteral("Fixed Color"), RowsGroup, 1, QString()},
                           {QStringLiteral("Chasing Rainbow"), RowsGroup, 2, QString()},
                           {QStringLiteral("Cross Fade"), RowsGroup, 3, QStringLiteral("<transparency>0.5</transparency>")}} << 1;
    QTest::newRow("custom rainbow segments side by side")
            << QList<Cue> {base, {QStringLiteral("Custom Rainbow"), RowsGroup, 2,
                                  paletteElements() + QStringLiteral("<groupoffset>0.037</groupoffset>")}} << 1;
    QTest::newRow("chasing rainbow reversed, transparent")
            << QList<Cue> {base, {QStringLiteral("Chasing Rainbow"), RowsGroup, 2,
                                  QStringLiteral("<groupoffset>7.3</groupoffset><reversedir>1</reversedir>"
                                                 "<reversecolor>1</reversecolor><cycletime>3</cycletime>"
                                                 "<transparency>0.3</transparency>")}} << 1;
    const QString animation = QStringLiteral("<animationdir>%1</animationdir><fps>40</fps>").arg(m_animation.path());
    QTest::newRow("animation, smoothed, transparent colour")
            << QList<Cue> {base, {QStringLiteral("Animation"), AllGroup, 2,
                                  animation + QStringLiteral("<smooth>1</smooth><transenabled>1</transenabled>"
                                                             "<transcolor>%1</transcolor>")
                                                      .arg(VTColor::fromRgb(0, 0, 0).name())}} << 1;
    QTest::newRow("animation preloaded, transparent")
            << QList<Cue> {base, {QStringLiteral("Animation"), AllGroup, 2,
                                  animation + QStringLiteral("<preload>1</preload><smooth>0</smooth>"
                                                             "<transparency>0.4</transparency>")}} << 1;
    QTest::newRow("equal priorities averaged")
            << QList<Cue> {base, {QStringLiteral("XYBurst"), AllGroup, 1, QString()},
                           {QStringLiteral("Fixed Color"), RowsGroup, 1, colourElement(32, 64, 255)}} << 1;
    QTest::newRow("fixtures named twice")
            << QList<Cue> {{QStringLiteral("Fixed Color"), TwiceGroup, 1,
                            colourElement(0, 200, 80) + QStringLiteral("<transparency>0.3</transparency>")},
                           {QStringLiteral("XYSpiral"), TwiceGroup, 1, QString()},
                           {QStringLiteral("Sparkle"), TwiceGroup, 1, QString()}} << 1;
}

// Colours, display colours and datagrams of every frame, byte for byte, on
// 2, 3 and 8 threads as on one.
void tst_FrameThreads::threadsWriteWhatOneThreadWrites()
{
    QFETCH(QList<Cue>, cues);
    QFETCH(int, ports);
    MapModel model;
    QVERIFY(loadMap(model, ports));
    bool ok = false;
    const Play alone = play(model, cues, 1, &ok);
    QVERIFY(ok);
    QVERIFY(!alone.datagrams.isEmpty());
    if (ports > 1) {
        // Each port is a part of its own.
        DataSupply *supply = model.dataSupplies().value(ShowTestMap::SupplyUid);
        QVERIFY(supply && supply->prepareFrame());
        for (int port = 0; port < ports; ++port)
            QVERIFY(supply->routesOnPort(port) >= MapModel::OutputPartFixtures);
    }
    for (const int threads : {2, 3, 8}) {
        const Play together = play(model, cues, threads, &ok);
        QVERIFY(ok);
        QCOMPARE(together.colours.size(), alone.colours.size());
        for (size_t i = 0; i < alone.colours.size(); ++i) {
            if (!(together.colours[i] == alone.colours[i]) || together.shown[i] != alone.shown[i]) {
                const size_t fixtures = size_t(Columns * GridRows);
                const QString where = QStringLiteral("%1 threads, frame %2, fixture %3: ")
                                              .arg(threads)
                                              .arg(i / fixtures)
                                              .arg(i % fixtures);
                QCOMPARE(where + colourText(together.colours[i], together.shown[i]),
                         where + colourText(alone.colours[i], alone.shown[i]));
            }
        }
        QCOMPARE(together.datagrams, alone.datagrams);
    }
}

QTEST_MAIN(tst_FrameThreads)
#include "tst_framethreads.moc"
