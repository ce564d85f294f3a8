/*
 * Generates the text of a synthetic map file from a fixture count and a first supply address.
 * mapFile first places the fixtures universe by universe into one list, then writes the sections
 * of the map from it: output interfaces, fixtures, single-light groups, groups of 100, zones and
 * two groups of the whole map. The position in that list ties the sections together, since a
 * fixture's uid is its position plus one wherever it is mentioned. Totals gathered on the way go
 * to the caller's Summary.
 */
#include "Installation.h"

#include <QHostAddress>

#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <vector>

namespace Installation {

namespace {

// One fixture layout of the mix: the device family (by serial number range),
// its LED chemistry and its colour control mode (3 turns colour consistency
// on and keeps every colour channel).
struct Layout
{
    const char *name;
    quint64 serialBase;
    // Serial numbers of a layout start again at serialBase after this many fixtures of it.
    quint64 serialRange;
    int chemistry;
    int controlMode;
    int footprint;
};

constexpr Layout Layouts[] = {
    {"RGB", 0x10000000, 0x1000000, 0, 0, 3},
    {"RGB consistent", 0x10000000, 0x1000000, 0, 3, 3},
    {"RGBW", 0x11000000, 0x1000000, 2, 0, 4},
    {"RGBW consistent", 0x11000000, 0x1000000, 2, 3, 4},
    {"RGBAW", 0x7FF400000000, 0x10000, 3, 0, 5},
    {"RGBAW consistent", 0x7FF400000000, 0x10000, 3, 3, 5},
    {"tunable white", 0x14000000, 0x1000000, 5, 0, 2},
};
// Summary::layoutFixtures is indexed by layout and has 8 slots, so it must grow before the table
// passes eight layouts.
constexpr int LayoutCount = int(sizeof(Layouts) / sizeof(Layouts[0]));

// The layout of each universe, in turn: plain RGB the most common, every
// other layout on one universe in ten.
constexpr int UniverseLayouts[] = {0, 2, 1, 6, 4, 0, 3, 5, 0, 2};
constexpr int UniverseCycle = int(sizeof(UniverseLayouts) / sizeof(UniverseLayouts[0]));

// Channels of a universe that 170 RGB fixtures fill.
constexpr int UniverseChannels = 510;
constexpr double Spacing = 10.0;

enum class Protocol { Dravo, Sacn, ArtNet };

Protocol protocolOf(int supplyIndex)
{
    // The cast relies on the order of the enumerators: supplies 0, 1 and 2 are Dravo, sACN and
    // Art-Net, and supply 3 is Dravo again.
    return Protocol(supplyIndex % 3);
}

// The attribute lets the compiler check the values against the format, which is parameter 2, with
// its values from parameter 3 on.
void append(QByteArray &out, const char *format, ...) __attribute__((format(printf, 2, 3)));

void append(QByteArray &out, const char *format, ...)
{
    char buffer[512];
    va_list arguments;
    va_start(arguments, format);
    const int n = std::vsnprintf(buffer, sizeof(buffer), format, arguments);
    va_end(arguments);
    // vsnprintf returns the full length even when it had to cut the text, so the count is capped
    // at the 511 characters the buffer can hold. A longer piece loses its end without notice, so
    // keep the output of each call below 512.
    out.append(buffer, qMin(n, int(sizeof(buffer)) - 1));
}

struct Fixture
{
    int layout;
    int supply;
    int port;      // 0-based
    int channel;   // 0-based
};

} // namespace

int layoutCount()
{
    return LayoutCount;
}

const char *layoutName(int index)
{
    return index >= 0 && index < LayoutCount ? Layouts[index].name : "";
}

QString supplyAddress(int supplyIndex, quint32 first)
{
    return QHostAddress(first + quint32(supplyIndex / 250) * 256 + quint32(supplyIndex % 250)).toString();
}

// The count must not be negative, as it is cast to size_t for a reservation; 0 gives a map with
// just the two whole-map groups, both empty. For 1000 fixtures the universes take 170, 127, 170,
// 255, 102, 170 and the remaining 6, which makes 7 universes on 2 supplies.
QByteArray mapFile(int fixtures, Summary *summary, quint32 firstSupply)
{
    Summary s;
    s.fixtures = fixtures;

    // Fixtures universe by universe.
    std::vector<Fixture> placed;
    placed.reserve(size_t(fixtures));
    std::vector<int> universeLayouts;
    while (int(placed.size()) < fixtures) {
        const int universe = int(universeLayouts.size());
        const int layout = UniverseLayouts[universe % UniverseCycle];
        universeLayouts.push_back(layout);
        // Rounded down so that no fixture runs past the end of its universe: four-channel fixtures
        // come to 127 and leave two of the 510 channels free.
        const int perUniverse = UniverseChannels / Layouts[layout].footprint;
        for (int i = 0; i < perUniverse && int(placed.size()) < fixtures; ++i) {
            placed.push_back({layout, universe / PortsPerSupply, universe % PortsPerSupply,
                              i * Layouts[layout].footprint});
        }
    }
    s.universes = int(universeLayouts.size());
    s.supplies = (s.universes + PortsPerSupply - 1) / PortsPerSupply;

    QByteArray out;
    out.reserve(fixtures * 420 + 4096);
    out.append("<map>\n <imagefile></imagefile>\n <postsync>0</postsync>\n <version>2.3.1</version>\n");

    // Output interfaces, each listing its fixtures.
    size_t nextFixture = 0;
    for (int supply = 0; supply < s.supplies; ++supply) {
        const Protocol protocol = protocolOf(supply);
        // The last supply may use fewer ports: of 7 universes the second supply gets 7 - 4 = 3.
        const int ports = qMin(PortsPerSupply, s.universes - supply * PortsPerSupply);
        const int type = protocol == Protocol::Dravo ? 2 : 6;
        const int version = protocol == Protocol::Dravo ? 2 : 0;
        const int portType = protocol == Protocol::Dravo ? 1 : protocol == Protocol::Sacn ? 6 : 7;
        const char *kind = protocol == Protocol::Dravo ? "Dravo" : protocol == Protocol::Sacn ? "sACN" : "Art-Net";
        (protocol == Protocol::Dravo ? s.dravoUniverses
                                     : protocol == Protocol::Sacn ? s.sacnUniverses : s.artNetUniverses) += ports;
        // The uid, 0x40000000 plus the index, is written again in each fixture to name its supply,
        // so both places must change together. The last three MAC bytes spell the index: supply
        // 300 ends in 00:01:2C.
        append(out, " <c>\n  <t>%d</t>\n  <s>%llX</s>\n  <n>%s node %d</n>\n  <sn>%llX</sn>\n  <ip>%s</ip>\n"
                    "  <mac>00:1A:2B:%02X:%02X:%02X</mac>\n  <u>0</u>\n  <d>512</d>\n  <v>%d</v>\n  <pl>\n",
               type, 0x40000000ull + quint64(supply), kind, supply + 1, 0xA80000ull + quint64(supply),
               qPrintable(supplyAddress(supply, firstSupply)), (supply >> 16) & 0xFF, (supply >> 8) & 0xFF,
               supply & 0xFF, version);
        // Ports are numbered from 1 here, while the fixtures below carry their port counted from
        // 0.
        for (int p = 1; p <= ports; ++p)
            append(out, "   <p>\n    <pn>%d</pn>\n    <pt>%d</pt>\n    <pf>0</pf>\n   </p>\n", p, portType);
        out.append("  </pl>\n");
        // The fixtures were placed in supply order, so one cursor running on across the supplies
        // lists each of them exactly once.
        for (; nextFixture < placed.size() && placed[nextFixture].supply == supply; ++nextFixture)
            append(out, "  <l>%zX</l>\n", nextFixture + 1);
        out.append(" </c>\n");
    }

    // Fixtures on a square grid, universe after universe.
    const int columns = qMax(1, int(std::ceil(std::sqrt(double(fixtures)))));
    // One running count per layout, so the serials of a layout stay consecutive although its
    // universes are scattered through the map.
    quint64 serials[LayoutCount] = {};
    for (size_t i = 0; i < placed.size(); ++i) {
        const Fixture &f = placed[i];
        const Layout &layout = Layouts[f.layout];
        const quint64 serial = layout.serialBase + serials[f.layout]++ % layout.serialRange;
        ++s.layoutFixtures[f.layout];
        // 1000 fixtures give 32 columns, so the last one, index 999, lands in column 7 of row 31,
        // at x 70 and y 310.
        const double x = double(int(i) % columns) * Spacing;
        const double y = double(int(i) / columns) * Spacing;
        s.width = qMax(s.width, x);
        s.height = qMax(s.height, y);
        append(out, " <l>\n  <s>%zX</s>\n  <n>Fixture %zu</n>\n  <pn>%d</pn>\n  <ln>1</ln>\n  <c>%llX</c>\n"
                    "  <x>%.6f</x>\n  <y>%.6f</y>\n  <ch>%d</ch>\n  <sn>%llu</sn>\n  <properties>\n"
                    "   <LED_CHEMISTRY>%d</LED_CHEMISTRY>\n   <HUELOCK_INPUT_MODE>%d</HUELOCK_INPUT_MODE>\n"
                    "  </properties>\n </l>\n",
               i + 1, i + 1, f.port, 0x40000000ull + quint64(f.supply), x, y, f.channel,
               serial, layout.chemistry, layout.controlMode);
    }

    // A single-light group per fixture, as the application keeps them.
    for (size_t i = 0; i < placed.size(); ++i)
        append(out, " <g>\n  <t>3</t>\n  <s>%zX</s>\n  <n>Fixture %zu</n>\n  <o>40</o>\n  <c>%zX</c>\n </g>\n",
               i + 1, i + 1, i + 1);

    // Groups of 100 fixtures.
    const int hundreds = (fixtures + FixturesPerGroup - 1) / FixturesPerGroup;
    // Groups follow the fixture order and ignore universe borders, so one can mix layouts. 1050
    // fixtures make 11 groups, the last holding 1001 to 1050.
    for (int g = 0; g < hundreds; ++g) {
        append(out, " <g>\n  <t>2</t>\n  <s>%llX</s>\n  <n>Fixtures %d-%d</n>\n  <o>40</o>\n",
               FirstHundredGroup + quint64(g), g * FixturesPerGroup + 1,
               qMin(fixtures, (g + 1) * FixturesPerGroup));
        for (int i = g * FixturesPerGroup; i < qMin(fixtures, (g + 1) * FixturesPerGroup); ++i)
            append(out, "  <c>%X</c>\n", i + 1);
        out.append(" </g>\n");
    }

    // Nested groups: ten groups of 100, each a segment.
    const int zones = (hundreds + GroupsPerZone - 1) / GroupsPerZone;
    // Eleven groups make two zones, the second with a single group.
    for (int z = 0; z < zones; ++z) {
        append(out, " <g>\n  <t>1</t>\n  <s>%llX</s>\n  <n>Zone %d</n>\n  <o>40</o>\n",
               FirstZoneGroup + quint64(z), z + 1);
        for (int g = z * GroupsPerZone; g < qMin(hundreds, (z + 1) * GroupsPerZone); ++g)
            append(out, "  <c>%llX</c>\n", FirstHundredGroup + quint64(g));
        out.append(" </g>\n");
    }

    // The whole map as one run, and as the nested groups of its zones.
    append(out, " <g>\n  <t>2</t>\n  <s>%llX</s>\n  <n>All fixtures</n>\n  <o>40</o>\n", AllGroup);
    for (int z = 0; z < zones; ++z)
        append(out, "  <c>%llX</c>\n", FirstZoneGroup + quint64(z));
    out.append(" </g>\n");
    append(out, " <g>\n  <t>1</t>\n  <s>%llX</s>\n  <n>All zones</n>\n  <o>40</o>\n", AllZonesGroup);
    for (int z = 0; z < zones; ++z)
        append(out, "  <c>%llX</c>\n", FirstZoneGroup + quint64(z));
    out.append(" </g>\n</map>\n");

    // The 2 stands for the two whole-map groups, which are written even for an empty map.
    s.groups = hundreds + zones + 2;
    s.zones = zones;
    if (summary)
        *summary = s;
    return out;
}

} // namespace Installation
