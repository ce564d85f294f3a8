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
// Rows above and below the screen whose blocks and row entries stay made: a
// scroll of a few rows finds them ready, and what lies further is given
// back, so that a long show scrolled through keeps no more than this.
inline constexpr int OffScreenRows = 10;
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
// A time picked with the mouse lands on a snap mark (a beat of the music)
// this many pixels away or nearer.
inline constexpr double MarkSnapDistance = 8.0;
// A block whose effect is in no row and whose group has no row is parked here.
inline constexpr int ParkingRow = 127;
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

namespace TimelineTexts {
inline constexpr QLatin1String GroupsTitle("Groups");
inline constexpr QLatin1String AddRowTip("Add a new row");
inline constexpr QLatin1String ContextMenuTitle("Context menu");
inline constexpr QLatin1String CloneGroup("Clone group");
inline constexpr QLatin1String RemoveRow("Remove row");
inline constexpr QLatin1String ChangeGroup("Change group");
inline constexpr QLatin1String Timeline("Timeline");
inline constexpr QLatin1String LivePreview("Live Preview");
inline constexpr QLatin1String HideTimeline("Hide timeline");
inline constexpr QLatin1String ShowTimeline("Show timeline");
inline constexpr QLatin1String UndockTimeline("Undock timeline");
inline constexpr QLatin1String DockTimeline("Dock timeline");
inline constexpr QLatin1String CloseTimeline("Close timeline");
inline constexpr QLatin1String ZoomOutTip("Show less timeline");
inline constexpr QLatin1String ZoomSliderTip("Timeline zoom level");
inline constexpr QLatin1String ZoomInTip("Show more timeline");
inline constexpr QLatin1String Play("Play");
inline constexpr QLatin1String Pause("Pause");
inline constexpr QLatin1String MarkInOut("Mark in/out");
inline constexpr QLatin1String JumpToStart("Jump to start");
inline constexpr QLatin1String JumpBack(
    "Jump back 10 seconds\n%1 clicking this will jump to the beginning of the current effect or "
    "next effect");
inline constexpr QLatin1String JumpForward(
    "Jump forward 10 seconds\n%1 clicking this will jump to the end of the current effect or the "
    "next effect");
inline constexpr QLatin1String JumpToEnd("Jump to end of timeline");
inline constexpr QLatin1String LoopPlayback("Loop playback");
inline constexpr QLatin1String PlayheadPosition("Playhead Position");
inline constexpr QLatin1String ZeroTime("00:00:00");
inline constexpr QLatin1String DockTitle("DockWidget");
}

namespace TimelineIcons {
inline constexpr QLatin1String Plus(":/Lumaweave4/Resources/plusWhiteIcon.svg");
inline constexpr QLatin1String Minus(":/Lumaweave4/Resources/minusWhiteIcon.svg");
inline constexpr QLatin1String Expand(":/Lumaweave4/Resources/expand.svg");
inline constexpr QLatin1String Collapse(":/Lumaweave4/Resources/collapse.svg");
inline constexpr QLatin1String Undock(":/Lumaweave4/Resources/unDock.svg");
inline constexpr QLatin1String Close(":/Lumaweave4/Resources/close.svg");
}

namespace TimelineRowList {
// An entry with the list's spacing above and below is one row pitch, so
// entries and blocks stay side by side however far down the list goes.
inline constexpr int Spacing = 1;
inline constexpr int EntryHeight = TimelineGeometry::RowPitch - 2 * Spacing;
inline constexpr int MaxPriority = 1000;
inline constexpr int PlaceholderPriority = 100000;
inline constexpr int LabelWidth = 100;
// A priority box holds four digits and its up and down arrows.
inline constexpr int PriorityBoxWidth = 48;
inline constexpr int ToolTipMs = 3000;
inline constexpr int MinimumWidth = 200;
// The look of the list and of every entry, set once on the list: a style
// sheet per entry would be parsed once per row.
inline constexpr QLatin1String ListStyle(
    "QListWidget{background: #222222; border-right: 2px solid #000000;} "
    "TimelineRowEntryWidget, TimelineRowEntryWidget QWidget{background-color: #222222; "
    "border:1px solid #3E3E42;} "
    "TimelineRowEntryWidget[placeholder=\"true\"]{background-color: #222222; border: none;} "
    "QToolTip{background: #FFFFFF; color: #000000;} "
    "TimelineRowEntryWidget QLabel{color: #FFFFFF;} "
    "TimelineRowEntryWidget QSpinBox{padding: 0px; color: #FFFFFF;} "
    "TimelineRowEntryWidget QSpinBox::up-button{subcontrol-origin: border; "
    "subcontrol-position: top right; width: 12px; height: 10px; background: #222222; padding: "
    "0px;} "
    "TimelineRowEntryWidget QSpinBox::down-button{subcontrol-origin: border; "
    "subcontrol-position: bottom right; width: 12px; height: 10px; background: #222222; padding: "
    "0px;} "
    "TimelineRowEntryWidget QSpinBox::up-arrow{image: "
    "url(:/Lumaweave4/Resources/spinUpArrowWhite.svg); width: 8px; height: 5px;} "
    "TimelineRowEntryWidget QSpinBox::down-arrow{image: "
    "url(:/Lumaweave4/Resources/spinDownArrowWhite.svg); width: 8px; height: 5px;}");
inline constexpr QLatin1String HiddenBarStyle("QScrollBar {width:0px;};");
inline constexpr QLatin1String HeaderStyle(
    "height: 28px; background: #404044; border-right: 2px solid #000000; border-bottom: 2px solid "
    "#000000");
inline constexpr QLatin1String TitleStyle("color: #FFFFFF; background: none; font: 12px;");
inline constexpr QLatin1String AddButtonStyle(
    "QToolButton { border:none; background: transparent; } QToolTip{background: #FFFFFF; color: "
    "#000000;}");
}
