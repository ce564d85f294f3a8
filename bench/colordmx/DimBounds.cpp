#include "DimBounds.h"

#include "ProfileVariants.h"

#include "color/ColorTranslation.h"
#include "color/VTColor.h"

#include <QByteArray>

#include <algorithm>
#include <array>
#include <atomic>
#include <cstdint>
#include <cstdio>
#include <thread>
#include <vector>

// The question is one of difference constraints, channel by channel: a
// value x(c) for every 8-bit colour c below full, fixed for colours at
// full; along every dim from colour p to the next colour n,
// x(p) - limit <= x(n) <= x(p). Every such constraint bounds a value from
// below by another's, so the least values meeting them all are found by
// raising values until nothing changes; the constraints can be met exactly
// when those least values stay at or below the fixed values at full.

namespace {

constexpr int Full = 255;
constexpr int Colours = 1 << 24;
constexpr int MaxChannels = 8;
constexpr int MaxBytes = 32;
// Beyond this many rounds of raising, the answer is reported as open.
constexpr int MaxRounds = 400;

inline quint32 indexOf(int r, int g, int b)
{
    return quint32(r) << 16 | quint32(g) << 8 | quint32(b);
}

struct Job
{
    Variant variant;
    int width;
};

struct Outcome
{
    bool done = false;
    bool barred = false;
    int rounds = 0;
    // Where the least values first rose above a colour at full.
    quint32 colour = 0;
    int channel = 0;
    int fixedValue = 0;
};

int limitOf(const Job &job)
{
    return job.width == 1 ? 3 : 3 * 257;
}

// Every colour at full (one component 255), and step k of each one's dim.
struct Dims
{
    std::vector<quint32> full;
    std::array<std::array<quint8, Full + 1>, Full + 1> level {};  // [k][component]

    Dims()
    {
        for (int k = 0; k <= Full; ++k)
            for (int a = 0; a <= Full; ++a)
                level[size_t(k)][size_t(a)] = quint8(eightBitLevel(a, k));
        for (int r = 0; r <= Full; ++r)
            for (int g = 0; g <= Full; ++g)
                for (int b = 0; b <= Full; ++b)
                    if (std::max({r, g, b}) == Full)
                        full.push_back(indexOf(r, g, b));
    }

    quint32 step(quint32 colour, int k) const
    {
        const auto &l = level[size_t(k)];
        return indexOf(l[colour >> 16], l[colour >> 8 & 0xFF], l[colour & 0xFF]);
    }
};

// cause: when given, for every colour whose value in channel `traced` was
// raised, the colour that raised it last (a witness of a bar).
Outcome solve(const Dims &dims, const Job &job, std::vector<int32_t> &least, int traced = -1,
              std::vector<quint32> *cause = nullptr)
{
    const Variant &v = job.variant;
    const int limit = limitOf(job);
    Outcome outcome;
    int channels = 0;
    std::fill(least.begin(), least.end(), 0);
    for (quint32 colour : dims.full) {
        char bytes[MaxBytes] = {};
        const VTColor c = VTColor::fromRgb(int(colour >> 16), int(colour >> 8 & 0xFF), int(colour & 0xFF));
        const int written = c.toProfileDmx(bytes, MaxBytes, v.profile, v.huelock, job.width,
                                           DimmingCurveCode::Linear, job.width * v.channels);
        int values[MaxBytes];
        channels = std::min(valuesOf(bytes, written, job.width, values), MaxChannels);
        std::copy(values, values + channels, &least[size_t(colour) * MaxChannels]);
    }
    std::array<quint32, Full + 1> path {};
    for (int round = 1; round <= MaxRounds; ++round) {
        outcome.rounds = round;
        bool raised = false;
        // Down the dims: no step may fall by more than the limit.
        for (quint32 colour : dims.full) {
            quint32 from = colour;
            for (int k = Full - 1; k >= 0; --k) {
                const quint32 to = dims.step(colour, k);
                const int32_t *above = &least[size_t(from) * MaxChannels];
                int32_t *here = &least[size_t(to) * MaxChannels];
                for (int ch = 0; ch < channels; ++ch) {
                    if (above[ch] - limit > here[ch]) {
                        here[ch] = above[ch] - limit;
                        raised = true;
                        if (ch == traced)
                            (*cause)[to] = from;
                    }
                }
                from = to;
            }
        }
        // Up the dims: no channel may rise as the dim goes on.
        for (quint32 colour : dims.full) {
            for (int k = 0; k <= Full; ++k)
                path[size_t(k)] = k == Full ? colour : dims.step(colour, k);
            for (int k = 0; k < Full; ++k) {
                const int32_t *here = &least[size_t(path[size_t(k)]) * MaxChannels];
                int32_t *above = &least[size_t(path[size_t(k + 1)]) * MaxChannels];
                for (int ch = 0; ch < channels; ++ch) {
                    if (here[ch] <= above[ch])
                        continue;
                    if (k + 1 == Full) {
                        outcome = {true, true, round, colour, ch, above[ch]};
                        if (ch == traced)
                            (*cause)[colour] = path[size_t(k)];
                        return outcome;
                    }
                    above[ch] = here[ch];
                    raised = true;
                    if (ch == traced)
                        (*cause)[path[size_t(k + 1)]] = path[size_t(k)];
                }
            }
        }
        if (!raised) {
            outcome.done = true;
            return outcome;
        }
    }
    return outcome;
}

QByteArray rgbOf(quint32 colour)
{
    return QByteArray::number(colour >> 16) + "," + QByteArray::number(colour >> 8 & 0xFF) + ","
            + QByteArray::number(colour & 0xFF);
}

int peakOf(quint32 colour)
{
    return int(std::max({colour >> 16, colour >> 8 & 0xFF, colour & 0xFF}));
}

// The chain of constraints behind a bar, from the barred colour at full
// back to the colour at full whose value forces it: its turns between
// going down a dim and up one, each colour with its least value.
QByteArray witness(const Dims &dims, const Job &job, const Outcome &o, std::vector<int32_t> &least)
{
    std::vector<quint32> cause(size_t(Colours), 0);
    const Outcome again = solve(dims, job, least, o.channel, &cause);
    if (!again.barred)
        return {};
    std::vector<quint32> chain {again.colour};
    quint32 at = cause[again.colour];
    while (chain.size() < 4096) {
        chain.push_back(at);
        if (peakOf(at) == Full)
            break;
        at = cause[at];
    }
    // The chain runs from the barred colour back to its source; told from
    // the source, with the colours where it turns and the least value the
    // chain itself forces there (each step down may fall by the limit, no
    // step up may rise).
    std::reverse(chain.begin(), chain.end());
    const int limit = limitOf(job);
    int forced = least[size_t(chain.front()) * MaxChannels + size_t(again.channel)];
    QByteArray text = "(" + rgbOf(chain.front()) + ") converts to " + QByteArray::number(forced);
    int run = 0;
    int direction = 0;
    const auto turn = [&](quint32 at) {
        text += (direction < 0 ? ", down " : ", up ") + QByteArray::number(run) + " to (" + rgbOf(at) + ") "
                + QByteArray::number(forced);
    };
    for (size_t i = 1; i < chain.size(); ++i) {
        const int d = peakOf(chain[i]) < peakOf(chain[i - 1]) ? -1 : 1;
        if (direction != 0 && d != direction) {
            turn(chain[i - 1]);
            run = 0;
        }
        direction = d;
        ++run;
        if (d < 0)
            forced -= limit;
    }
    turn(chain.back());
    text += ", but converts to " + QByteArray::number(again.fixedValue);
    if (forced <= again.fixedValue)
        text += " (no proof: the chain forces too little)";
    return text;
}

} // namespace

void printDimBounds()
{
    const Dims dims;
    std::vector<Job> jobs;
    for (const Variant &v : variants())
        for (int width : {1, 2})
            jobs.push_back({v, width});
    std::vector<Outcome> outcomes(jobs.size());
    std::vector<QByteArray> witnesses(jobs.size());
    std::atomic<size_t> next {0};
    const unsigned threads = std::max(1u, std::min(6u, std::thread::hardware_concurrency()));
    std::vector<std::thread> workers;
    for (unsigned t = 0; t < threads; ++t) {
        workers.emplace_back([&] {
            std::vector<int32_t> least(size_t(Colours) * MaxChannels);
            for (size_t j = next++; j < jobs.size(); j = next++) {
                outcomes[j] = solve(dims, jobs[j], least);
                if (outcomes[j].barred)
                    witnesses[j] = witness(dims, jobs[j], outcomes[j], least);
            }
        });
    }
    for (std::thread &worker : workers)
        worker.join();

    std::printf("Dims delivered as 8-bit colours from all %zu colours at full, every colour at full\n"
                "converted as now: can the colours below full be converted so that no step exceeds\n"
                "3 levels (3 x 257 at 16 bit) and no channel moves against the dim? barred: no such\n"
                "conversion exists; the least values the steps force on the colours below full\n"
                "push a channel of the colour at full above the value it converts to. why: the\n"
                "chain of steps that forces it, from a colour at full and its value in that channel,\n"
                "down a dim (each step may fall by the limit) and up another (no step may rise),\n"
                "with the least value at each turn. open: no answer within %d rounds.\n\n",
                dims.full.size(), MaxRounds);
    std::printf("%-8s %-5s %-10s %-6s %-8s %-22s\n", "profile", "chan", "flag", "width", "answer",
                "colour at full, channel");
    int barred[2] = {};
    int open[2] = {};
    for (size_t j = 0; j < jobs.size(); ++j) {
        const Job &job = jobs[j];
        const Outcome &o = outcomes[j];
        barred[job.width - 1] += o.barred;
        open[job.width - 1] += !o.done;
        const QByteArray answer = !o.done ? "open" : o.barred ? "barred" : "possible";
        QByteArray where;
        if (o.barred)
            where = "(" + rgbOf(o.colour) + ") ch " + QByteArray::number(o.channel);
        std::printf("%-8d %-5d %-10s %-6d %-8s %-22s rounds %d\n", job.variant.profile, job.variant.channels,
                    job.variant.huelock ? "calibrated" : "nominal", job.width * 8, answer.constData(),
                    where.constData(), o.rounds);
        if (!witnesses[j].isEmpty())
            std::printf("         why: %s\n", witnesses[j].constData());
    }
    const int variantCount = int(jobs.size() / 2);
    std::printf("barred: %d of %d variants (8-bit), %d of %d (16-bit); open: %d, %d\n", barred[0], variantCount,
                barred[1], variantCount, open[0], open[1]);
}
