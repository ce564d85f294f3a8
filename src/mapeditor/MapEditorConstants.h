#pragma once

#include <QLatin1String>
#include <QtGlobal>

// Sizes, colours, stacking, MIME types and limits of the map editor,
// defined once. Map units are the fixture poses' x and y.

namespace MapItems {
// QGraphicsItem::type() of the fixture items; every hit test keeps only these.
inline constexpr int LightItemType = 777;
// Width and height of every fixture item.
inline constexpr double LightItemSize = 8.0;
// z value of selected fixtures, of the move group and of dragged-over fixtures.
inline constexpr double RaisedZ = 3.0;
inline constexpr double RestZ = 0.0;
// Below this many device pixels a side, fixtures are painted as pixel
// blocks into one image instead of one fill each.
inline constexpr double PixelBlockSide = 6.0;
} // namespace MapItems

namespace MapColors {
inline constexpr QLatin1String LightRest("#3C3C41");
inline constexpr QLatin1String LightSelected("#FF0019");
inline constexpr QLatin1String LightHighlighted("#174E82");
inline constexpr QLatin1String ToolOutline("#4CA8FF");
inline constexpr QLatin1String Background("#121212");
inline constexpr QLatin1String Grid("#1C1C1F");
inline constexpr QLatin1String DropMarker("#1e67ac");
inline constexpr double DropMarkerAlpha = 0.6;
} // namespace MapColors

namespace MapGeometry {
// Distance between grid lines, snapping multiple and plain arrow step.
inline constexpr int GridStep = 12;
// Space around the grid rectangle on every side of the scene rectangle.
inline constexpr int SceneMargin = 60;
// Width and height the map view builds its scene with.
inline constexpr int DefaultSceneSize = 10000;
inline constexpr double GridPenWidth = 0.5;
// Grid lines held without a heap allocation.
inline constexpr int PreallocatedGridLines = 100;
inline constexpr double DropMarkerDiameter = 16.0;
} // namespace MapGeometry

namespace BackgroundImage {
// Placement of the image (index of the balloon's scaling box).
inline constexpr int NoScaling = -1;
inline constexpr int Fill = 0;
inline constexpr int ActualSize = 1;
// Decoding limits: a larger image is refused before its pixels are read.
inline constexpr int MaxSide = 16384;
inline constexpr int AllocationLimitMb = 256;
} // namespace BackgroundImage

namespace SelectionTools {
// Selection modes; in Replace, Ctrl adds and Alt excludes.
enum Mode : int { Add = 0, Exclude = 1, Replace = 2 };
// Tool types.
enum Type : int { Rectangle = 0, Circle = 1, Polygon = 2, Arc = 3, Lasso = 4, Free = 5 };
// Diameter of the markers of clicked points.
inline constexpr double MarkerDiameter = 6.0;
// A click this near (both axes) to the first corner closes a polygon.
inline constexpr double PolygonCloseDistance = 5.0;
// With Shift a polygon segment snaps straight when this near.
inline constexpr double StraightSnapDistance = 20.0;
// The lasso has left its start beyond this (both axes) ...
inline constexpr double LassoLeaveDistance = 6.0;
// ... and closes once back nearer than this.
inline constexpr double LassoCloseDistance = 5.0;
// Free brush diameter: this per slider step, plus the extra from step 2 on.
inline constexpr int BrushStep = 8;
inline constexpr int BrushExtra = 10;
inline constexpr int DefaultBrushDiameter = 8;
} // namespace SelectionTools

namespace MapCaptions {
inline constexpr QLatin1String ObjectName("MapView");
inline constexpr QLatin1String FrameName("graphicsView");
inline constexpr QLatin1String LayoutName("gridLayout");
inline constexpr QLatin1String WindowTitle("Dialog");
inline constexpr QLatin1String CreateGroup("Create group from selection");
inline constexpr QLatin1String RotateClockwise("Rotate clockwise");
inline constexpr QLatin1String RotateCounterClockwise("Rotate counter clockwise");
inline constexpr QLatin1String RotateByAngle("Rotate by angle");
inline constexpr QLatin1String FlipHorizontal("Flip horizontal");
inline constexpr QLatin1String FlipVertical("Flip vertical");
inline constexpr QLatin1String InvertSelection("Invert Selection");
inline constexpr QLatin1String SnapToGrid("Snap to grid");
// Name of a group built by copying, before the source's name is set.
inline constexpr QLatin1String CopiedGroupName("group");
} // namespace MapCaptions

namespace MapViewSettings {
// Zoom: the view's scale; 10 shows as 100 %.
inline constexpr double DefaultZoomScale = 10.0;
inline constexpr double MinZoomScale = 0.1;
inline constexpr double MaxZoomScale = 20.0;
inline constexpr double ZoomStep = 0.1;
inline constexpr double WheelZoomBase = 1.0015;
// Fixture items repaint on every (limit + 1)-th frame.
inline constexpr int DefaultRefreshLimit = 4;
// A closed polygon, arc or lasso stays visible this long.
inline constexpr int ToolClearDelayMs = 200;
inline constexpr int ArrowStep = 12;
inline constexpr int FineArrowStep = 1;
inline constexpr int CoarseArrowStep = 120;
inline constexpr int ScrollMargin = 10;
inline constexpr int PointerScrollMargin = 5;
// Group id of the selection preview: every light of the model.
inline constexpr quint64 AllLightsGroup = 0xFFFFFFFFu;
} // namespace MapViewSettings

namespace MapArrange {
inline constexpr QLatin1String RotationRefusedTitle("Unable to complete rotation.");
inline constexpr QLatin1String RotationRefusedText(
        "The selection would go outside of the boundaries of the map. Move your selection away from "
        "the edge and try again.");
inline constexpr int QuarterTurn = 90;
// The clone ghost steps this far, up to this many times, looking for the
// next copy, and advances by its extent less one step.
inline constexpr double CloneStep = 2.0;
inline constexpr int CloneMaxSteps = 99;
} // namespace MapArrange
