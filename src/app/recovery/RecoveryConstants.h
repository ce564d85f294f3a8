#pragma once

#include <QLatin1String>

// Names, texts and times of the recovery copies of unsaved work, defined once.

namespace RecoveryFiles {
// Below the program's per-user data folder.
inline constexpr QLatin1String FolderName("recovery");
// Names the copies of one turn and the files they are copies of.
inline constexpr QLatin1String Manifest("copies.json");
// Left there while the program runs; removed when it quits cleanly.
inline constexpr QLatin1String Marker("running");
inline constexpr QLatin1String MapPrefix("map-");
inline constexpr QLatin1String ShowPrefix("show-");
inline constexpr QLatin1String MapSuffix(".map");
inline constexpr QLatin1String ShowSuffix(".sho");
// Where the kernel tells the boot and a process's start.
inline constexpr const char *BootIdFile = "/proc/sys/kernel/random/boot_id";
inline constexpr const char *ProcessStatFile = "/proc/%1/stat";
}

namespace RecoveryManifestKeys {
inline constexpr QLatin1String Turn("turn");
inline constexpr QLatin1String Documents("documents");
inline constexpr QLatin1String Kind("kind");
inline constexpr QLatin1String Copy("copy");
inline constexpr QLatin1String Path("path");
inline constexpr QLatin1String NamesFolder("namesFolder");
inline constexpr QLatin1String Copied("copied");
inline constexpr QLatin1String MapKind("map");
inline constexpr QLatin1String ShowKind("show");
}

namespace RecoveryMarkerKeys {
inline constexpr QLatin1String Pid("pid");
inline constexpr QLatin1String Boot("boot");
inline constexpr QLatin1String Start("start");
}

namespace RecoveryTiming {
// A copy follows the last change once this long has passed without one...
inline constexpr int QuietMs = 1000;
// ...and changes that go on are copied at least this often: with the time
// a copy takes to write, within 2 s of the last change and 10 s of the
// first one not yet copied.
inline constexpr int LongestWaitMs = 8000;
// A copy that could not be written is tried again after this long, even
// without a change.
inline constexpr int RetryMs = 8000;
// Copies are written this much at a time, so that a quit need not wait for
// a whole large one.
inline constexpr qint64 WritePartBytes = 1 << 20;
// The writer's thread gives way to the frames' threads.
inline constexpr int WriterNiceness = 10;
}

namespace RecoveryTexts {
inline constexpr const char *Context = "Recovery";
inline constexpr const char *Title = "Recover unsaved work";
inline constexpr const char *Intro =
        "Lumaweave 4 did not end properly the last time it ran. Changes that had not been saved were kept:";
// The file's name, its path and when it was copied.
inline constexpr const char *MapLine = "Map: %1 (%2), copied %3";
inline constexpr const char *ShowLine = "Show: %1 (%2), copied %3";
// When it was copied.
inline constexpr const char *UntitledMapLine = "Map: untitled, copied %1";
inline constexpr const char *UntitledShowLine = "Show: untitled, copied %1";
inline constexpr const char *Question = "Restore them, or discard them?";
inline constexpr const char *Restore = "Restore";
inline constexpr const char *Discard = "Discard";
inline constexpr const char *TimeFormat = "yyyy-MM-dd HH:mm:ss";
// The folder, and why.
inline constexpr const char *CannotWrite =
        "Unsaved work cannot be kept: the recovery folder %1 cannot be written (%2).";
inline constexpr const char *AnotherInstance =
        "Unsaved work is not kept: another instance of Lumaweave 4 keeps its copies in %1.";
// The copy's file, and why.
inline constexpr const char *CopyUnreadable = "The kept copy %1 could not be opened: %2";
inline constexpr const char *NotAFolder = "not a folder";
inline constexpr const char *Cancelled = "the program is quitting";
}
