/*
 * Reduces the raw samples of a benchmark run to medians, percentiles and maxima, and prints them.
 * Spread::ofNs and AllocationFigures::of each condense one list of samples, while
 * TimerFigures::from cuts off the warm-up and measures the remaining frame starts against an
 * evenly spaced grid. addFrameThread and addInterference add to that result and use its `frames`
 * to pick the same trailing frames, so from() has to run first. BenchReport::print then writes the
 * filled figures twice, as text and as one line of JSON.
 */
#include "FrameStatistics.h"

#include "SchedulerDelay.h"

#include <QFile>
#include <QJsonDocument>
#include <QTextStream>
#include <QJsonObject>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <set>

#include <sys/resource.h>

namespace {

// Nanoseconds to milliseconds: 2,500,000 gives 2.5. Samples stay whole nanoseconds until they are
// reported.
double ms(qint64 ns)
{
    return double(ns) / 1e6;
}

// The values are already in milliseconds; the unit is named by the key the caller stores the
// object under, such as compute_ms.
QJsonObject json(const Spread &s)
{
    return {{QStringLiteral("median"), s.median}, {QStringLiteral("p99"), s.p99},
            {QStringLiteral("max"), s.max}};
}

QJsonObject json(const AllocationFigures &a)
{
    return {{QStringLiteral("mean"), a.mean}, {QStringLiteral("median"), a.median},
            {QStringLiteral("p99"), a.p99}, {QStringLiteral("max"), a.max},
            {QStringLiteral("frames_without"), a.framesWithout}};
}

// The column widths match the heading that BenchReport::print writes, so change both together.
void printSpread(const char *label, const Spread &s)
{
    std::printf("  %-34s %9.3f %9.3f %9.3f\n", label, s.median, s.p99, s.max);
}

} // namespace

// Percentiles by nearest rank, so each figure is a value that was really measured and not an
// interpolation. Of 10 values, the median is rank ceil(5.0) = 5, the fifth smallest, and p99 is
// rank ceil(9.9) = 10, the largest. The list is taken by value because it gets sorted; an empty
// one returns the default figures.
Spread Spread::ofNs(std::vector<qint64> values)
{
    Spread s;
    if (values.empty())
        return s;
    std::sort(values.begin(), values.end());
    const auto rank = [&](double p) {
        const size_t r = size_t(std::ceil(p * double(values.size())));
        // The rank counts from 1 and is held between 1 and the number of values before it becomes
        // an index.
        return values[std::min(values.size(), std::max<size_t>(r, 1)) - 1];
    };
    s.median = ms(rank(0.5));
    s.p99 = ms(rank(0.99));
    s.max = ms(values.back());
    return s;
}

// The same ranks as Spread::ofNs, but on plain counts, which are not converted to milliseconds. An
// empty list returns early, which also keeps the mean from dividing by zero.
AllocationFigures AllocationFigures::of(std::vector<qint64> counts)
{
    AllocationFigures a;
    if (counts.empty())
        return a;
    std::sort(counts.begin(), counts.end());
    qint64 sum = 0;
    for (const qint64 count : counts) {
        sum += count;
        // The comparison adds 1 for a frame that allocated nothing.
        a.framesWithout += count == 0;
    }
    a.mean = double(sum) / double(counts.size());
    // The lower of the two middle values when the number is even: of 10 counts, index 4, the fifth
    // smallest.
    a.median = counts[(counts.size() - 1) / 2];
    a.p99 = counts[std::min(counts.size(), size_t(std::ceil(0.99 * double(counts.size())))) - 1];
    a.max = counts.back();
    return a;
}

// One CSV row per frame, numbered from 0. The rows follow m_total, so m_compute must hold at least
// as many entries.
bool FrameSeries::write(const QString &path) const
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Text))
        return false;
    QTextStream out(&file);
    out << "frame,compute_ms,total_ms\n";
    for (size_t i = 0; i < m_total.size(); ++i)
        out << i << ',' << ms(m_compute[i]) << ',' << ms(m_total[i]) << '\n';
    return out.status() == QTextStream::Ok;
}

// `startsNs` holds the frames' start times in ascending order, and `accumulators` the clock's
// lateness in milliseconds at the same index. With fewer than two frames left after the warm-up
// there is no interval to measure, and only the warm-up figures and the frame count are filled in.
TimerFigures TimerFigures::from(std::vector<qint64> startsNs, const std::vector<int> &accumulators,
                                int intervalMs)
{
    TimerFigures t;
    // Nothing is paid back for the time before play: the warm-up is
    // WarmUpNs, unless the clock still holds an interval of lateness then.
    size_t settled = 0;
    // Ends at the first frame that is past WarmUpNs and whose accumulator is no more than one
    // interval. With an interval of 25 ms, a value of 30 prolongs the warm-up and 25 does not.
    // Later lateness does not reopen it. Frames beyond the end of `accumulators` are judged by
    // time alone.
    while (settled < startsNs.size()
           && (startsNs[settled] - startsNs.front() < WarmUpNs
               || (settled < accumulators.size() && accumulators[settled] > intervalMs)))
        ++settled;
    // False when the run ended before the clock settled; every frame then counts as warm-up and
    // none is left to measure.
    t.settled = settled < startsNs.size();
    t.warmUpFrames = int(settled);
    if (settled > 0 && settled < startsNs.size())
        t.warmUpSeconds = double(startsNs[settled] - startsNs.front()) / 1e9;
    else if (!startsNs.empty())
        t.warmUpSeconds = double(startsNs.back() - startsNs.front()) / 1e9;
    startsNs.erase(startsNs.begin(), startsNs.begin() + qMin(settled, startsNs.size()));
    t.frames = int(startsNs.size());
    if (startsNs.size() < 2)
        return t;
    const qint64 interval = qint64(intervalMs) * 1000000;
    const qint64 first = startsNs.front();
    t.seconds = double(startsNs.back() - first) / 1e9;

    std::vector<qint64> offsets;
    std::vector<qint64> intervals;
    for (size_t k = 0; k < startsNs.size(); ++k) {
        // How far frame k starts from k whole intervals after the first one. k counts the frames
        // that ran, so each skipped interval moves all later offsets up by one interval.
        offsets.push_back(startsNs[k] - first - qint64(k) * interval);
        // The first frame has no predecessor, so there is one interval fewer than there are
        // frames.
        if (k)
            intervals.push_back(startsNs[k] - startsNs[k - 1]);
    }
    std::vector<qint64> sorted = offsets;
    std::sort(sorted.begin(), sorted.end());
    // The median offset stands for the run's usual lag behind its first frame. Taking it out of
    // the jitter keeps an unusually early or late first frame from counting against all the
    // others.
    const qint64 phase = sorted[sorted.size() / 2];
    t.lagMs = ms(phase);

    std::vector<qint64> deviation;
    std::vector<qint64> jitter;
    std::set<qint64> occupied;
    for (size_t k = 0; k < startsNs.size(); ++k) {
        deviation.push_back(std::llabs(offsets[k]));
        jitter.push_back(std::llabs(offsets[k] - phase));
        // Each start is rounded to its nearest slot on the grid shifted by `phase`. With an
        // interval of 25 ms and starts at 0, 25, 75 and 100 ms, the offsets are 0, 0, 25 and 25,
        // the phase is 25, and the slots are -1, 0, 2 and 3.
        const double slot = double(startsNs[k] - first - phase) / double(interval);
        occupied.insert(qint64(std::llround(slot)));
    }
    t.deviation = Spread::ofNs(deviation);
    t.jitter = Spread::ofNs(jitter);
    t.interval = Spread::ofNs(intervals);
    // Dropped frames are the empty slots between the first and the last occupied one. In the
    // example above, the span is 3 - (-1) + 1 = 5 with 4 slots occupied, so 1 was dropped. The set
    // holds a slot once even if two starts round to it.
    const qint64 span = *occupied.rbegin() - *occupied.begin() + 1;
    t.dropped = int(span - qint64(occupied.size()));
    return t;
}

// Splits a frame's delay in two: from when it was due until the thread woke, and from waking until
// it held its lock. Needs `frames` from from().
void TimerFigures::addFrameThread(const std::vector<FrameTiming> &timings)
{
    if (timings.empty())
        return;
    // One timing per frame: the last `frames` of them follow the warm-up.
    const size_t from = timings.size() > size_t(frames) ? timings.size() - size_t(frames) : 0;
    std::vector<qint64> woke;
    std::vector<qint64> waited;
    for (size_t i = from; i < timings.size(); ++i) {
        woke.push_back(timings[i].wokeNs - timings[i].dueNs);
        waited.push_back(timings[i].lockedNs - timings[i].wokeNs);
    }
    frameThread = true;
    wokeLate = Spread::ofNs(std::move(woke));
    lockWait = Spread::ofNs(std::move(waited));
}

// The page faults are the whole process's, minor and major together, counted since it started. A
// single frame's share is therefore the difference between two readings.
FrameInterference FrameInterference::now(const SchedulerDelay &delay)
{
    rusage process {};
    getrusage(RUSAGE_SELF, &process);
    return {process.ru_minflt + process.ru_majflt, delay.watchingThreadNs(), delay.allThreadsNs()};
}

// Relates long frames to page faults and to time spent waiting for a processor. Each entry of
// `interference` must hold one frame's own amounts, at the same index as in `series`. The counters
// are added to and not reset, so call it once for each result of from().
void TimerFigures::addInterference(const FrameSeries &series,
                                   const std::vector<FrameInterference> &interference, int intervalMs)
{
    const size_t count = std::min(size_t(series.size()), interference.size());
    // Counted back from the end, like in addFrameThread, so that the warm-up's frames stay out.
    const size_t from = count > size_t(frames) ? count - size_t(frames) : 0;
    std::vector<qint64> frameWaits;
    std::vector<qint64> allWaits;
    for (size_t i = from; i < count; ++i) {
        // A frame that takes exactly the interval is not long.
        const bool isLong = series.totalNs(int(i)) > qint64(intervalMs) * 1000000;
        const FrameInterference &f = interference[i];
        // Judged by the wait of all threads and not the frame thread's own, since a delayed output
        // thread can hold up a frame as well.
        const bool heldOff = f.allThreadsWaitNs > HeldOffNs;
        longFrames += isLong;
        framesWithFaults += f.faults > 0;
        longFramesWithFaults += isLong && f.faults > 0;
        framesHeldOff += heldOff;
        longFramesHeldOff += isLong && heldOff;
        frameWaits.push_back(f.frameThreadWaitNs);
        allWaits.push_back(f.allThreadsWaitNs);
    }
    interferenceRun = true;
    frameThreadWait = Spread::ofNs(std::move(frameWaits));
    allThreadsWait = Spread::ofNs(std::move(allWaits));
}

// Prints only what is in the report, so every figure has to be filled in before. The optional
// parts depend on their flags: `checksummed`, `timerRun` and, within the timer's part,
// `frameThread` and `interferenceRun`, which addFrameThread and addInterference set. Text and JSON
// test the same flags, so a new figure usually needs adding in both halves.
void BenchReport::print() const
{
    std::printf("\n%d fixtures, %d frames, %d output thread%s\n", fixtures, frames, threads,
                threads == 1 ? "" : "s");
    std::printf("  %-34s %9s %9s %9s\n", "per frame (ms)", "median", "p99", "max");
    printSpread("compute (effects, DMX, frames)", compute);
    printSpread("compute + send", total);
    printSpread("of which output (bytes to sockets)", output);
    printSpread("of which write-out (to the sockets)", writeOut);
    // A negative number means that nothing was counted at this end. No loss can be worked out
    // then, and the JSON below holds null for both the received and the lost datagrams.
    if (datagramsReceived >= 0)
        std::printf("  datagrams: %lld sent, %lld received, %lld lost, %lld send failures, %.0f per second\n",
                    datagramsSent, datagramsReceived, datagramsSent - datagramsReceived, sendFailures,
                    datagramsPerSecond);
    else
        std::printf("  datagrams: %lld sent (received: counted at the link's far end), %lld send "
                    "failures, %.0f per second\n",
                    datagramsSent, sendFailures, datagramsPerSecond);
    std::printf("  heap allocations per frame: %.1f over the run; per frame median %lld, p99 %lld, "
                "max %lld, %d of %d frames without any\n",
                allocationsPerFrame, allocations.median, allocations.p99, allocations.max,
                allocations.framesWithout, frames);
    std::printf("  heap allocations in the output (DMX bytes, frames, datagrams, sending): median "
                "%lld, p99 %lld, max %lld, %d frames without any\n",
                outputAllocations.median, outputAllocations.p99, outputAllocations.max,
                outputAllocations.framesWithout);
    std::printf("  memory: %.1f MB after loading the map, %.1f MB peak\n", rssAfterLoadMb, peakRssMb);
    std::printf("  map file (%.1f MB): load %.3f s, save %.3f s (its snapshot, the GUI thread's share of a save "
                "in the window, %.1f ms)\n",
                double(mapBytes) / 1e6, mapLoadS, mapSaveS, mapSnapshotMs);
    std::printf("  show file (%.1f kB): open %.3f s, save %.3f s\n", double(showBytes) / 1e3, showOpenS,
                showSaveS);
    if (checksummed)
        std::printf("  checksum of every frame: %016llx, of the display colours: %016llx\n", checksum,
                    displayChecksum);
    if (timerRun) {
        std::printf("  frame clock: %d frames in the first %.2f s after play (settling%s), "
                    "then %d frames in %.2f s, %d dropped; the clock dropped %lld over the run\n",
                    timer.warmUpFrames, timer.warmUpSeconds,
                    timer.settled ? "" : ", not finished: run longer", timer.frames, timer.seconds,
                    timer.dropped, static_cast<long long>(timer.clockDropped));
        printSpread("deviation from nominal (ms)", timer.deviation);
        printSpread("deviation, phase aligned (ms)", timer.jitter);
        printSpread("interval (ms)", timer.interval);
        std::printf("  %-34s %9.3f\n", "phase lag (ms)", timer.lagMs);
        if (timer.frameThread) {
            printSpread("frame thread woke late (ms)", timer.wokeLate);
            printSpread("frame waited for its lock (ms)", timer.lockWait);
        }
        if (timer.interferenceRun) {
            printSpread("frame thread held off (ms)", timer.frameThreadWait);
            printSpread("all threads held off (ms)", timer.allThreadsWait);
            std::printf("  frames longer than the interval: %d; frames with page faults: %d (%d of the "
                        "long ones), with threads held off over 1 ms: %d (%d of the long ones)\n",
                        timer.longFrames, timer.framesWithFaults, timer.longFramesWithFaults,
                        timer.framesHeldOff, timer.longFramesHeldOff);
        }
    }

    QJsonObject line{
        {QStringLiteral("fixtures"), fixtures},
        {QStringLiteral("frames"), frames},
        {QStringLiteral("compute_ms"), json(compute)},
        {QStringLiteral("total_ms"), json(total)},
        {QStringLiteral("output_ms"), json(output)},
        {QStringLiteral("write_out_ms"), json(writeOut)},
        {QStringLiteral("datagrams_sent"), datagramsSent},
        {QStringLiteral("datagrams_received"),
         datagramsReceived >= 0 ? QJsonValue(datagramsReceived) : QJsonValue()},
        {QStringLiteral("datagrams_lost"),
         datagramsReceived >= 0 ? QJsonValue(datagramsSent - datagramsReceived) : QJsonValue()},
        {QStringLiteral("send_failures"), sendFailures},
        {QStringLiteral("datagrams_per_s"), std::round(datagramsPerSecond)},
        {QStringLiteral("threads"), threads},
        {QStringLiteral("allocations_per_frame"), allocationsPerFrame},
        {QStringLiteral("allocations"), json(allocations)},
        {QStringLiteral("output_allocations"), json(outputAllocations)},
        {QStringLiteral("peak_rss_mb"), peakRssMb},
        {QStringLiteral("map_load_s"), mapLoadS},
        {QStringLiteral("map_save_s"), mapSaveS},
        {QStringLiteral("map_snapshot_ms"), mapSnapshotMs},
        {QStringLiteral("show_open_s"), showOpenS},
        {QStringLiteral("show_save_s"), showSaveS},
    };
    if (checksummed)
    {
        // Stored as text because a JSON number is commonly read as a double, which is exact only
        // up to 2^53. Unlike the printed line, it has no leading zeros: 0xab is "ab" here and
        // 00000000000000ab there.
        line.insert(QStringLiteral("checksum"), QString::number(checksum, 16));
        line.insert(QStringLiteral("display_checksum"), QString::number(displayChecksum, 16));
    }
    if (timerRun) {
        line.insert(QStringLiteral("timer"),
                    QJsonObject{{QStringLiteral("warm_up_frames"), timer.warmUpFrames},
                                {QStringLiteral("warm_up_s"), timer.warmUpSeconds},
                                {QStringLiteral("warm_up_finished"), timer.settled},
                                {QStringLiteral("frames"), timer.frames},
                                {QStringLiteral("seconds"), timer.seconds},
                                {QStringLiteral("deviation_ms"), json(timer.deviation)},
                                {QStringLiteral("jitter_ms"), json(timer.jitter)},
                                {QStringLiteral("interval_ms"), json(timer.interval)},
                                {QStringLiteral("lag_ms"), timer.lagMs},
                                {QStringLiteral("dropped"), timer.dropped},
                                {QStringLiteral("clock_dropped"), timer.clockDropped}});
        if (timer.frameThread) {
            // toObject() returns a copy, so the extended object has to be inserted again under the
            // same key to take effect.
            QJsonObject figures = line.value(QStringLiteral("timer")).toObject();
            figures.insert(QStringLiteral("woke_late_ms"), json(timer.wokeLate));
            figures.insert(QStringLiteral("lock_wait_ms"), json(timer.lockWait));
            line.insert(QStringLiteral("timer"), figures);
        }
        if (timer.interferenceRun) {
            // Read back from `line` once more, so that the frame thread's figures added just
            // before are kept.
            QJsonObject figures = line.value(QStringLiteral("timer")).toObject();
            figures.insert(QStringLiteral("frame_thread_held_off_ms"), json(timer.frameThreadWait));
            figures.insert(QStringLiteral("all_threads_held_off_ms"), json(timer.allThreadsWait));
            figures.insert(QStringLiteral("long_frames"), timer.longFrames);
            figures.insert(QStringLiteral("frames_with_faults"), timer.framesWithFaults);
            figures.insert(QStringLiteral("long_frames_with_faults"), timer.longFramesWithFaults);
            figures.insert(QStringLiteral("frames_held_off"), timer.framesHeldOff);
            figures.insert(QStringLiteral("long_frames_held_off"), timer.longFramesHeldOff);
            line.insert(QStringLiteral("timer"), figures);
        }
    }
    // Compact form puts the whole object on a single line, the last one printed here.
    std::printf("%s\n", QJsonDocument(line).toJson(QJsonDocument::Compact).constData());
}
