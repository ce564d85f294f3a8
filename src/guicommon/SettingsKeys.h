#pragma once

// The application's settings store and the keys that the main window, the
// properties panel and the network page share.
namespace AppSettings {
inline constexpr const char *Organization = "Vantrell";
inline constexpr const char *OrganizationDomain = "vantrell.example";
inline constexpr const char *Application = "Lumaweave 4";
inline constexpr const char *FilePath = "/filepath";
inline constexpr const char *MapFileName = "/map_file_name";
inline constexpr const char *MapWidth = "/map_width";
inline constexpr const char *MapHeight = "/map_height";
inline constexpr const char *SnapToGrid = "Snap to grid";
inline constexpr const char *SelectedNetwork = "Selected Network";
inline constexpr const char *LivePreview = "/live_preview";
inline constexpr const char *LoopPlayback = "/loop_playback";
inline constexpr const char *ColorDialogLocation = "/color_dialog_location";
// Where the Upload button's balloon sends the user for new controller
// firmware; only an https address is followed.
inline constexpr const char *FirmwareUpdateUrl = "/firmware_update_url";
inline constexpr const char *DefaultFirmwareUpdateUrl = "https://vantrell.example/firmware";
inline constexpr int DefaultMapSide = 10000;
}
