#pragma once

#include <QByteArray>
#include <QString>
#include <QtGlobal>

// A synthetic installation written as a map file: output interfaces of four
// ports (one universe each) taking turns between Dravo, sACN and Art-Net;
// every universe filled with fixtures of one layout (as many as fit in the
// 510 channels of 170 RGB fixtures); a single-light group per fixture, groups
// of 100 fixtures, nested groups of ten such groups, and two groups of the
// whole map: one plain, one nested over the nested groups.
namespace Installation {

// Group uids the show's rows target. Every uid stays below 2^32.
inline constexpr quint64 AllGroup = 0x30000000;
inline constexpr quint64 AllZonesGroup = 0x30000001;
inline constexpr quint64 FirstHundredGroup = 0x10000000;
inline constexpr quint64 FirstZoneGroup = 0x20000000;
inline constexpr int FixturesPerGroup = 100;
inline constexpr int GroupsPerZone = 10;
inline constexpr int PortsPerSupply = 4;

// Where the supplies' addresses begin: 127.1.0.1 (loopback only), or an
// address of the shaped link's subnet. Supply i has first + (i / 250) * 256
// + i % 250: 250 supplies to each block of 256 addresses.
inline constexpr quint32 FirstLoopbackSupply = 0x7F010001; // 127.1.0.1
QString supplyAddress(int supplyIndex, quint32 first = FirstLoopbackSupply);

struct Summary
{
    int fixtures = 0;
    int universes = 0;
    int supplies = 0;
    int dravoUniverses = 0;
    int sacnUniverses = 0;
    int artNetUniverses = 0;
    int groups = 0;        // without the single-light groups
    int zones = 0;         // nested groups of groups of 100
    int layoutFixtures[8] = {};
    double width = 0.0;    // extent of the fixtures on the map
    double height = 0.0;
};

// Name of layout i of the mix (0 .. layoutCount() - 1).
int layoutCount();
const char *layoutName(int index);

// The map file text of an installation of the given number of fixtures,
// its supplies' addresses counted from firstSupply.
QByteArray mapFile(int fixtures, Summary *summary, quint32 firstSupply = FirstLoopbackSupply);

} // namespace Installation
