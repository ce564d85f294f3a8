#pragma once

// Ports, magic numbers and fixed field values of the lighting wire formats.
// Defined once here; senders, sockets and tests use these names.

#include <QtGlobal>

// UDP ports of the three lighting protocols.
inline constexpr quint16 kDravoPort = 6038;
inline constexpr quint16 kSACNPort = 5568;
inline constexpr quint16 kArtNetPort = 6454;

// Dravo header.
inline constexpr quint32 kDravoMagic = 0x4ADC0104;
inline constexpr quint16 kDravoVersion = 1;
inline constexpr int kDravoHeaderSize = 12;

// Dravo message type codes (the header's type field).
namespace DravoType {
inline constexpr quint16 Discovery = 0x0001;
inline constexpr quint16 DiscoveryReply = 0x0002;
inline constexpr quint16 SetIp = 0x0003;
inline constexpr quint16 SetUniverse = 0x0005;
inline constexpr quint16 SetIdString = 0x0006;
inline constexpr quint16 DiscoverPorts = 0x000A;
inline constexpr quint16 DiscoverPortsReply = 0x000B;
inline constexpr quint16 DiscoveryReplyV3 = 0x000F;
inline constexpr quint16 DmxOut = 0x0101;
inline constexpr quint16 Ack = 0x0102;
inline constexpr quint16 Set = 0x0103;
inline constexpr quint16 Get = 0x0105;
inline constexpr quint16 GetReply = 0x0106;
inline constexpr quint16 PortOut = 0x0108;
inline constexpr quint16 PortOutSync = 0x0109;
inline constexpr quint16 BlinkScan = 0x0201;
inline constexpr quint16 BlinkScanSNReply = 0x0202;
inline constexpr quint16 EERead = 0x0203;
inline constexpr quint16 EEReadReply = 0x0204;
inline constexpr quint16 BlinkScanCAReply = 0x0206;
inline constexpr quint16 BlinkScan2 = 0x0207;
inline constexpr quint16 BlinkScan2Reply = 0x0208;
inline constexpr quint16 RdmGet = 0x0303;
inline constexpr quint16 RdmGetReply = 0x0304;
inline constexpr quint16 RdmSet = 0x0305;
inline constexpr quint16 RdmSetReply = 0x0306;
} // namespace DravoType

// What the Dravo light-data sender puts into a DMX-out datagram.
inline constexpr quint32 kDravoDmxOutUniverse = 0xFFFFFFFF;
inline constexpr char kDmxStartCode = 0x00;

// A port-out message parsed from a datagram holds exactly this many slots.
inline constexpr int kDravoPortOutSlots = 512;

// sACN (E1.31) data packet. Port 1 of an output interface sends universe
// 150 (what single-port receivers listen to), port n universe 150 + n - 1.
inline constexpr quint16 kSACNUniverse = 150;
inline constexpr quint8 kSACNPriority = 100;
inline constexpr char kSACNSourceName[] = "SOURCE LW4";
inline constexpr int kSACNSourceNameSize = 64;
inline constexpr int kSACNHeaderSize = 125;     // bytes before the property values
inline constexpr int kSACNMaxSlots = 513;       // start-code slot and 512 DMX slots
inline constexpr int kSACNDmxSlots = 512;
inline constexpr quint8 kSACNFirstSequence = 1; // then on modulo 256, 0 included
// Options bit of a stream's last packets: the source stops sending the
// universe, and receivers let go of it at once instead of waiting for their
// data-loss time-out. Sent kSACNTerminatedPackets times.
inline constexpr quint8 kSACNOptionStreamTerminated = 0x40;
inline constexpr int kSACNTerminatedPackets = 3;
// While no new frame comes, an sACN stream sends its last frame
// kSACNRepeatPackets more times, a frame apart, so that one lost datagram
// does not leave the wrong look on stage; then a packet every
// kSACNKeepAliveIntervalMs. E1.31 asks for 800 to 1000 ms between those:
// aimed low in that range, so that a packet held up by a busy event loop
// still comes within 1000 ms.
inline constexpr int kSACNRepeatPackets = 3;
inline constexpr qint64 kSACNKeepAliveIntervalMs = 850;

// Art-Net packets (protocol revision 14).
inline constexpr quint16 kArtNetOpDmx = 0x5000;
inline constexpr quint16 kArtNetOpSync = 0x5200;
inline constexpr quint8 kArtNetProtocolVersion = 14;
// Port 1 of an output interface sends Port-Address 150 (Sub-Net 9, Universe
// 6), port n Port-Address 150 + n - 1: SubUni is its low byte, Net the next 7 bits.
inline constexpr quint16 kArtNetPortAddress = 150;
inline constexpr quint8 kArtNetSubUni = quint8(kArtNetPortAddress & 0xFF);
inline constexpr quint8 kArtNetNet = quint8(kArtNetPortAddress >> 8);
inline constexpr int kArtNetDmxSlots = 512;
// While no new frame comes, an Art-Net stream sends its last frame again this
// often, before its receivers time out; it repeats nothing before that.
inline constexpr int kArtNetRepeatPackets = 0;
inline constexpr qint64 kArtNetKeepAliveIntervalMs = 800;
inline constexpr int kArtDmxPacketSize = 18 + kArtNetDmxSlots;
inline constexpr int kArtSyncPacketSize = 14;
inline constexpr quint8 kArtNetFirstSequence = 0; // only the very first packet carries 0

// The universe (sACN) or Port-Address (Art-Net) of an output interface's
// 1-based port number; port 0, which no port carries, counts as port 1.
inline constexpr quint16 streamOfPort(quint16 first, quint8 portNumber)
{
    return quint16(first + (portNumber == 0 ? 0 : portNumber - 1));
}

// Settings store of the application, which keeps the installation's sACN CID.
inline constexpr char kSettingsOrganization[] = "Vantrell";
inline constexpr char kSettingsApplication[] = "Lumaweave 4";
inline constexpr char kSACNCidSettingsKey[] = "/sacn_cid";
