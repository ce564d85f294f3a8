#pragma once

#include <QLatin1String>

// Names, texts and limits of the program's place on the desktop: its command
// line, the hand-over of files from a later start, the recent files and the
// names under which it is installed, defined once.

namespace DesktopNames {
// The desktop entry's and the AppStream component's id: the maker's domain
// reversed, then the program.
inline constexpr const char *DesktopFileName = "example.vantrell.Lumaweave4";
// The program as the command line and the hand-over's socket know it.
inline constexpr const char *Program = "lumaweave4";
inline constexpr QLatin1String AppIcon(":/Lumaweave4/Resources/lumaweave4.svg");
// The socket file, in the user's runtime folder.
inline constexpr const char *HandoverSocket = "lumaweave4.handover";
}

namespace CommandLineTexts {
inline constexpr const char *Description = "Design light shows for networked LED fixtures and play them live.";
inline constexpr const char *HelpDescription = "Displays this help.";
inline constexpr const char *FilesName = "files";
inline constexpr const char *FilesDescription = "A map and a show to open, in either order.";
inline constexpr const char *FilesSyntax = "[FILE...]";
inline constexpr const char *Version = "%1 %2.%3.%4 (%5-%6)\n";
inline constexpr const char *Problem = "%1: %2\n";
inline constexpr const char *TryHelp = "Try '%1 --help' for more information.\n";
inline constexpr const char *NoSuchFile = "%1: no such file";
inline constexpr const char *NotAFile = "%1: not a file";
inline constexpr const char *NotADocument = "%1: neither a map nor a show";
inline constexpr const char *SecondMap = "%1: a map is already given; one map and one show at most";
inline constexpr const char *SecondShow = "%1: a show is already given; one map and one show at most";
inline constexpr const char *NoAnswer = "another instance runs but does not answer (%1)";
inline constexpr const char *Refused = "the running instance refused the files: %1";
}

namespace HandoverLimits {
// A request names a map and a show at most; the protocol allows a few more
// so that the check of what they are stays in one place.
inline constexpr int MaxPaths = 8;
// PATH_MAX on Linux, terminating zero included.
inline constexpr int MaxPathBytes = 4096;
// What a request may hold: its header and its paths at their longest.
inline constexpr int MaxRequestBytes = 8 + 1 + MaxPaths * (2 + MaxPathBytes);
inline constexpr int MaxReplyBytes = 512;
// Requests read at the same time; more are closed at once.
inline constexpr int MaxConnections = 4;
// A request not complete by then is dropped.
inline constexpr int RequestTimeoutMs = 5000;
// How long a later start tries to reach the running instance, which may
// still be starting itself.
inline constexpr int ConnectWaitMs = 20000;
inline constexpr int ConnectRetryMs = 100;
}

namespace RecentFileTexts {
inline constexpr const char *OpenRecentMap = "Open Recent Map";
inline constexpr const char *OpenRecentShow = "Open Recent Show";
inline constexpr const char *ClearRecent = "Clear Recent";
inline constexpr const char *GoneTitle = "File Not Found";
inline constexpr const char *GoneText = "%1 is no longer there. It has been removed from the recent files.";
inline constexpr int MaxFiles = 8;
}

namespace RecentFileKeys {
inline constexpr const char *Maps = "/recent_maps";
inline constexpr const char *Shows = "/recent_shows";
}
