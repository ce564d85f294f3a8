#pragma once

#include <QLatin1String>
#include <QtGlobal>

#include <array>

// Fixed values, colours and texts of the timeline editor, defined once.

namespace TimelineGeometry {
// Time 0 lies this far right of the view's left edge when it is not scrolled.
inline constexpr int LeftMargin = 10;
// Rows are this far apart; the first row's blocks start RowTop below the top.
inline constexpr int RowPitch = 25;
inline constexpr int RowTop = 3;
// A frame is this many pixels wide at zoom 1.
inline constexpr double PixelsPerFrameAtZoom1 = 2.0;
// Pixels of empty timeline that always remain after the show's end.
inline constexpr int ScrollTail = 200;
inline constexpr int MaxScrollRange = 2147483647;
// Zoom factors of the title bar's slider positions, and the start position.
inline constexpr std::array<double, 10> ZoomLevels = {0.01, 0.012, 0.015, 0.02, 0.03,
                                                      0.06, 0.08,  0.1,   0.13, 0.3};
inline constexpr int DefaultZoomIndex = 7;
// Auto-scroll of the ruler and the timeline scene while a drag nears an edge.
inline constexpr int AutoScrollIntervalMs = 50;
}

namespace TimelineBlock {
// The graphics item type of an effect block.
inline constexpr int Type = 180;
inline constexpr int Height = 20;
inline constexpr int Width = 100;
// The thin bar and the end marks sit inside the block's height.
inline constexpr int BarInset = (Height - 6) / 2;
inline constexpr int EndMarkInset = (Height - 16) / 2;
// A press this far inside either end drags that end.
inline constexpr int EdgeZone = 10;
inline constexpr int IconSize = 18;
// Blocks this narrow or narrower show no icon.
inline constexpr int MinWidthForIcon = 20;
inline constexpr int GuideLineReach = 2000;
inline constexpr QLatin1String NormalColor("#CCCCCC");
inline constexpr QLatin1String FocusColor("#FF9600");
inline constexpr QLatin1String CollisionColor("#B20000");
inline constexpr QLatin1String GuideColor("#0091FF");
inline constexpr QLatin1String IconBackColor("#CCCCCC");
}

namespace TimelineEditing {
// The length of every effect created on the timeline.
inline constexpr quint64 DropEffectSeconds = 15;
inline constexpr quint64 dropEffectDuration = DropEffectSeconds * 1000;
// A block whose left edge goes further left than this scene x is pushed back.
inline constexpr int LeftLimit = 15;
inline constexpr qint64 MinEffectLengthMs = 1000;
// Gaps up to this many pixels to a neighbour on the row are closed.
inline constexpr int SnapDistance = 5;
// A block whose effect is in no row and whose group has no row is parked here.
inline constexpr int ParkingRow = 127;
// Drag-and-drop format of an effect type from the effect library.
inline constexpr QLatin1String EffectMimeType("data/x-effect-type");
// Creation defaults: cycle lengths in seconds.
inline constexpr double DefaultCycleSeconds = 15.0;
inline constexpr double PaletteHoldSeconds = 4.0;
inline constexpr double PaletteFadeSeconds = 1.0;
// Auto-scroll edge zones of the scene, in view pixels.
inline constexpr int ScrollZone = 50;
inline constexpr int VerticalScrollZone = 25;
}

namespace TimelineColors {
inline constexpr QLatin1String Background("#222222");
inline constexpr QLatin1String GridLine("#3E3E42");
inline constexpr QLatin1String Playhead("#0091FF");
inline constexpr QLatin1String Preview("#0091FF");
inline constexpr QLatin1String Refused("#B20000");
inline constexpr QLatin1String RefusedFill("#88B20000");
inline constexpr QLatin1String RulerBackground("#1B1B1B");
inline constexpr QLatin1String RulerTicks("#B1B1B1");
}

namespace PlayheadMarker {
inline constexpr int HalfWidth = 7;
inline constexpr int Height = 12;
// The marker is hidden when it lies this many pixels (halved) left of the view.
inline constexpr int HideMargin = 41;
}
