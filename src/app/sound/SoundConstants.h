#pragma once

#include <QLatin1String>
#include <QtGlobal>

// Fixed values, file keys and texts of the show's music, defined once.

namespace MusicLimits {
// Longer music is refused before it is decoded: two hours of 48 kHz stereo
// already take 1.4 GB of samples.
inline constexpr qint64 MaxDurationSeconds = 2 * 3600;
inline constexpr int MaxSampleRate = 384000;
// Frames decoded at a time, so that a cancelled load stops soon.
inline constexpr qint64 DecodeChunkFrames = 65536;
}

namespace MusicFileTags {
// The show file's element of the music: readers of other versions skip it.
inline constexpr QLatin1String Music("music");
// The music file's path relative to the show file's folder, then the
// absolute one, used when the relative one leads nowhere.
inline constexpr QLatin1String File("file");
inline constexpr QLatin1String AbsoluteFile("absoluteFile");
// Show time in ms at which the music starts; negative when it starts
// before the show.
inline constexpr QLatin1String Offset("offset");
// The designer's shift of the beat grid in ms and tempo in BPM, written only
// when set: the beats found are found again from the music.
inline constexpr QLatin1String BeatShift("beatShift");
inline constexpr QLatin1String Tempo("tempo");
}

namespace BeatEditLimits {
// A typed or read tempo is kept to hundredths of a BPM, so that it saves
// and reads back as it was.
inline constexpr double TempoSteps = 100.0;
// A shift beyond this is no correction of a beat grid.
inline constexpr qint64 MaxShiftMs = 24LL * 3600 * 1000;
}

namespace MusicTexts {
inline constexpr const char *Context = "Music";
inline constexpr const char *AddMusic = "Add M&usic...";
inline constexpr const char *AddMusicShortcut = "Ctrl+Shift+M";
inline constexpr const char *ReplaceMusic = "Re&place Music...";
inline constexpr const char *LocateMusic = "&Locate Music...";
inline constexpr const char *RemoveMusic = "Remo&ve Music";
inline constexpr const char *ShowWaveform = "Show waveform";
inline constexpr const char *HideWaveform = "Hide waveform";
inline constexpr const char *DialogTitle = "Select Music";
inline constexpr const char *DialogFilter =
        "Music (*.wav *.flac *.ogg *.oga *.mp3 *.WAV *.FLAC *.OGG *.OGA *.MP3)";

// Steps of the show's history.
inline constexpr const char *AddStep = "Add Music";
inline constexpr const char *ReplaceStep = "Replace Music";
inline constexpr const char *LocateStep = "Locate Music";
inline constexpr const char *RemoveStep = "Remove Music";
inline constexpr const char *OffsetStep = "Move Music";
inline constexpr const char *BeatShiftStep = "Move Beats";
inline constexpr const char *TempoStep = "Set Tempo";

// Why a music file could not be taken.
inline constexpr const char *NoSuchFile = "the file does not exist";
inline constexpr const char *EmptyFile = "the file is empty";
inline constexpr const char *NotSound =
        "it is no sound file this program reads (WAV, FLAC, Ogg Vorbis or MP3): %1";
inline constexpr const char *Damaged = "the file is damaged or cut short: %1";
inline constexpr const char *NoSound = "the file holds no sound";
inline constexpr const char *TooLong = "the music is longer than %1 hours";
inline constexpr const char *BadRate = "its sample rate of %1 Hz is not one a sound device plays";
inline constexpr const char *Truncated = "the file ends before the sound its header announces";
inline constexpr const char *ReadFailed = "the file could not be read: %1";

// Told in the status area.
inline constexpr const char *CannotTake = "The music %1 could not be taken: %2.";
inline constexpr const char *CannotOpen =
        "The music %1 could not be opened: %2. The show plays without it; File > Locate Music... "
        "points it to the file.";
inline constexpr const char *NoDevice = "No sound device: the show plays without its music.";
inline constexpr const char *DeviceLost =
        "The sound device was lost: the show plays on without its music.";

// The upload dialog, while the show has music.
inline constexpr const char *StaysHere =
        "The music stays on this computer: the controller receives the show without it.";

// The strip's caption and the properties of the music.
inline constexpr const char *Loading = "Loading...";
inline constexpr const char *Missing = "Missing";
inline constexpr const char *PropertyMusic = "Music";
inline constexpr const char *PropertyFile = "File";
inline constexpr const char *PropertyOffset = "Offset";
inline constexpr const char *PropertyLength = "Length";
inline constexpr const char *PropertyState = "State";
inline constexpr const char *PropertyTempo = "Tempo (BPM)";
// The tempo beside the strip's caption, and while the beats are sought.
inline constexpr const char *TempoNote = "%1 BPM";
inline constexpr const char *FindingBeats = "Finding beats...";
inline constexpr const char *StateReady = "Ready";
inline constexpr const char *StateLoading = "Loading";
inline constexpr const char *StateFailed = "Not playable: %1";

// The transport's volume.
inline constexpr const char *MuteTip = "Mute the music";
inline constexpr const char *UnmuteTip = "Play the music aloud";
inline constexpr const char *VolumeTip = "Volume of the music";
}

namespace MusicStripGeometry {
// The strip fits a 1024 x 600 screen beside the ruler and the rows.
inline constexpr int Height = 40;
inline constexpr QLatin1String BackColor("#202020");
inline constexpr QLatin1String WaveColor("#4FA3E0");
inline constexpr QLatin1String MissingColor("#7A4040");
inline constexpr QLatin1String BeatColor("#F0F0F0");
inline constexpr QLatin1String OnsetColor("#E0B040");
// The analysis's progress: a bar along the strip's top edge.
inline constexpr QLatin1String ProgressColor("#80C080");
inline constexpr int ProgressHeight = 3;
}
