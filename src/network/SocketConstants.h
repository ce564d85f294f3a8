#pragma once

#include "network/NetworkConstants.h"

#include <QtGlobal>

// Ports, multicast groups and fixed log texts of the network manager and its
// socket objects. Every socket class and the manager use these, never copies.
namespace SocketConstants {

// Protocol codes of NetworkManager::send and NetworkManager::sendDiscovery.
enum ProtocolCode : int {
    ProtocolDravo = 0,
    ProtocolSacn = 1,
    ProtocolArtNet = 2,
    ProtocolPharos = 3,
    ProtocolHalvoDiscovery = 4,
    ProtocolTftp = 5,
    ProtocolVistro4Discovery = 6,
    ProtocolMdns = 7,
};

constexpr quint16 DravoPort = kDravoPort;
constexpr quint16 SacnPort = kSACNPort;
constexpr quint16 ArtNetPort = kArtNetPort;
constexpr quint16 PharosPort = 38007;
constexpr quint16 TftpPort = 69;
constexpr quint16 MdnsPort = 5353;
// The Dravo socket binds to any free port and writes from it.
constexpr quint16 DravoLocalPort = 0;

constexpr quint16 HalvoDiscoveryPort = 6775;
constexpr quint16 HalvoReplyPort = 8081;
constexpr quint16 Vistro4DiscoveryPort = 6780;
constexpr quint16 Vistro4ReplyPort = 8082;

constexpr const char *PharosGroup = "239.192.38.7";
constexpr const char *MdnsGroup = "224.0.0.251";

// Log texts shared by every socket class.
constexpr const char *DisconnectedText = "Disconnected";
constexpr const char *WriteSocketBindFailedText = "Write Socket failed to bind to port:";
constexpr const char *ReadSocketBindFailedText = "Read Socket failed to bind to port:";

// Per-class log texts of the single-socket family.
struct SingleSocketTexts {
    const char *bindFailed;
    const char *alreadyBound;
    const char *writeError;
};
constexpr SingleSocketTexts DravoTexts{"DravoSocket failed to bind to port:",
                                       "DravoSocket already bound", "DravoSocket write error: "};
constexpr SingleSocketTexts SacnTexts{"SACNSocket failed to bind to port:",
                                      "SACNSocket already bound", "SACNSocket write error: "};
constexpr SingleSocketTexts ArtNetTexts{"ART-NET Socket failed to bind to port:",
                                        "ART-NET Socket already bound",
                                        "ArtNet Socket write error: "};
constexpr SingleSocketTexts TftpTexts{"TFTPSocket failed to bind to port:",
                                      "TFTPSocket already bound", "TFTPSocket write error: "};

// Per-class texts of the multicast family, and what each class adds to its log.
struct MulticastSocketTexts {
    const char *joinFailed;
    const char *multicastWriteError;
    const char *unicastWriteError;
    bool writeErrorNamesLocalAddress; // a failed group write names the socket's address
    bool logsJoinedAddress;           // a successful join logs the adapter address
};
constexpr MulticastSocketTexts PharosTexts{"Pharos Socket failed to join multicast group",
                                           "Pharos Socket write error: ",
                                           "Pharos Socket write error: ", true, false};
constexpr MulticastSocketTexts MdnsTexts{"mDNS Socket failed to join multicast group",
                                         "mDNSSocket write error: ",
                                         "mDNSSocket  write error: ", false, true};

constexpr const char *MdnsBindText = "bind";
constexpr const char *MdnsBindOrJoinFailedText = "Something is wrong with the bind or join";

constexpr const char *HalvoBindFailedText = "Halvo socket failed to bind:";
constexpr const char *HalvoWriteErrorText = "Halvo Socket write error: ";
constexpr const char *Vistro4WriteErrorText = "Vistro4 Socket write error: ";

// A failing socket's lines (at most one a second): after its write-error
// text the last error, or that it sends again, or that a frame's write-out
// ran out of time; then what happened since its line before.
constexpr const char *WriteRecoveredText = "sending again";
constexpr const char *WriteOutOfTimeText = "frame write-out out of time";
constexpr const char *WriteFailureCountText = " (since the last line: %1 failed, %2 recovered)";

constexpr const char *SelectUnknownAdapterText = "Error setting new NIC";

// Keys of NetworkManager's adapter information.
constexpr const char *AdapterNameKey = "name";
constexpr const char *AdapterHardwareAddressKey = "hw_addr";
constexpr const char *AdapterNetmaskKey = "sub_mask";

} // namespace SocketConstants
