// Cost of turning a colour into a fixture's DMX bytes, the step every fixture
// takes on a frame whose colour changed: nanoseconds and heap allocations per
// call. Not a test: run it by hand on an optimised build. With --fade-steps
// it prints how smoothly every colour profile dims instead; with
// --dim-bounds, where dims delivered as 8-bit colours can step within 3
// levels at all while colours at full convert as now; with --whites, how
// close whites by colour temperature come out, and how dims of colours held
// in a fixture's own layout drift; with --white-fades, whether cross-fades
// that hold a white end on their ends and move steadily, and whether dim
// whites through the frame path send what they are converted to directly.

#include "DimBounds.h"
#include "FadeSteps.h"
#include "WhiteFades.h"
#include "Whites.h"

#include "color/FixtureProfileDatabase.h"
#include "color/VTColor.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QList>

#include <atomic>
#include <cstdio>
#include <cstdlib>

namespace {

std::atomic<qint64> s_allocations {0};

constexpr qint64 MinimumRunNs = 300 * 1000 * 1000;

struct Target
{
    const char *name;
    int profile;
    bool huelock;
    int bytesPerChannel;
    int curve;
    int channels;
};

constexpr Target Targets[] = {
    {"generic RGB, 8-bit (passes through)", 0, false, 1, 0, 3},
    {"RGB fixture, 8-bit", 7, false, 1, 1, 3},
    {"RGB fixture, 16-bit", 7, false, 2, 1, 3},
    {"RGBAW fixture, 8-bit", 1, false, 1, 1, 5},
    {"RGBAW fixture, 16-bit, calibrated", 1, true, 2, 1, 5},
};

QList<VTColor> rgbColours()
{
    QList<VTColor> colours;
    for (int r = 0; r <= 255; r += 51)
        for (int g = 0; g <= 255; g += 51)
            for (int b = 0; b <= 255; b += 51)
                colours.append(VTColor::fromRgb(r, g, b));
    return colours;
}

struct Figures
{
    double ns = 0.0;
    double allocations = 0.0;
};

template<typename Body>
Figures measure(const QList<VTColor> &colours, Body body, long &sink)
{
    char bytes[16];
    QElapsedTimer timer;
    qint64 calls = 0;
    const qint64 allocationsBefore = s_allocations.load();
    timer.start();
    do {
        for (const VTColor &c : colours)
            sink += body(c, bytes) + bytes[0];
        calls += colours.size();
    } while (timer.nsecsElapsed() < MinimumRunNs);
    const double elapsed = double(timer.nsecsElapsed());
    return {elapsed / double(calls), double(s_allocations.load() - allocationsBefore) / double(calls)};
}

} // namespace

// Every heap allocation of the process (Qt's containers included) is
// counted: the allocator is replaced by one that counts and forwards to
// glibc's own. Not under AddressSanitizer, which brings its own allocator.
#if !defined(__SANITIZE_ADDRESS__)
extern "C" {
void *__libc_malloc(size_t size);
void *__libc_calloc(size_t count, size_t size);
void *__libc_realloc(void *p, size_t size);
void *__libc_memalign(size_t alignment, size_t size);
void __libc_free(void *p);

void *malloc(size_t size)
{
    s_allocations.fetch_add(1, std::memory_order_relaxed);
    return __libc_malloc(size);
}

void *calloc(size_t count, size_t size)
{
    s_allocations.fetch_add(1, std::memory_order_relaxed);
    return __libc_calloc(count, size);
}

void *realloc(void *p, size_t size)
{
    s_allocations.fetch_add(1, std::memory_order_relaxed);
    return __libc_realloc(p, size);
}

void *memalign(size_t alignment, size_t size)
{
    s_allocations.fetch_add(1, std::memory_order_relaxed);
    return __libc_memalign(alignment, size);
}

int posix_memalign(void **out, size_t alignment, size_t size)
{
    *out = memalign(alignment, size);
    return *out ? 0 : 12; // ENOMEM
}

void *aligned_alloc(size_t alignment, size_t size)
{
    return memalign(alignment, size);
}

void free(void *p)
{
    __libc_free(p);
}
}
#endif

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    FixtureProfileDatabase::instance();
    if (app.arguments().contains(QStringLiteral("--fade-steps"))) {
        printFadeSteps();
        return 0;
    }
    if (app.arguments().contains(QStringLiteral("--dim-bounds"))) {
        printDimBounds();
        return 0;
    }
    if (app.arguments().contains(QStringLiteral("--whites"))) {
        printWhites();
        return 0;
    }
    if (app.arguments().contains(QStringLiteral("--white-fades"))) {
        printWhiteFades();
        return 0;
    }
    const QList<VTColor> colours = rgbColours();
    long sink = 0;

    std::printf("%-40s %10s %12s\n", "toProfileDmx, 216 RGB colours", "ns/call", "allocs/call");
    for (const Target &t : Targets) {
        const Figures f = measure(colours, [&t](const VTColor &c, char *bytes) {
            return c.toProfileDmx(bytes, 16, t.profile, t.huelock, t.bytesPerChannel, t.curve,
                                  t.channels);
        }, sink);
        std::printf("%-40s %10.0f %12.2f\n", t.name, f.ns, f.allocations);
    }

    const Figures own = measure(colours, [](const VTColor &c, char *bytes) {
        return c.toDmx(bytes, 16, 1, 0);
    }, sink);
    std::printf("%-40s %10.1f %12.2f\n", "toDmx, own layout, 8-bit", own.ns, own.allocations);

    QList<VTColor> levels;
    for (const VTColor &c : colours)
        levels.append(c.toNchannel(2, 1, 1));
    const Figures rgbaw = measure(levels, [](const VTColor &c, char *bytes) {
        return c.toDmx(bytes, 16, 2, 0);
    }, sink);
    std::printf("%-40s %10.1f %12.2f\n", "toDmx, RGBAW levels, 16-bit", rgbaw.ns,
                rgbaw.allocations);
    return sink == 42 ? 1 : 0;
}
