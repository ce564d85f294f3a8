/*
 * Compile-time constants grouped into namespaces by role, one set for the bar and one for the
 * balloon. An identifier can occur in several of them: ZoomOut is both a caption and an object
 * name, Close both an object name and a picture. Qualify such names, since pulling two of these
 * namespaces into one scope makes them ambiguous. Being inline, a constant is a single object
 * however many sources include the header, and none needs work at start-up.
 */
#pragma once

#include <QLatin1String>

// Captions, object names, sizes and pictures of the map's navigation bar and
// of the background balloon, defined once.

namespace NavigationTexts {
// Captions are plain char pointers because that is the form tr() takes; a QLatin1String could not
// be passed to it.
inline constexpr const char *WindowTitle = "Form";
inline constexpr const char *ZoomOut = "Zoom out";
inline constexpr const char *ZoomIn = "Zoom in";
inline constexpr const char *ZoomToFit = "Zoom to fit";
inline constexpr const char *SelectionTool = "Selection tool";
inline constexpr const char *MoveTool = "Move tool";
inline constexpr const char *PanTool = "Pan tool";
inline constexpr const char *HideGrid = "Hide grid";
inline constexpr const char *ShowGrid = "Show grid";
inline constexpr const char *SnapToGrid = "Snap to grid";
// Written in the portable form that QKeySequence parses. On macOS Qt reads Ctrl in such a string
// as the Command key.
inline constexpr const char *SelectionShortcut = "Ctrl+Shift+P";
inline constexpr const char *PanShortcut = "Ctrl+Shift+M";
// Has no leading space, so a value of 100 with this suffix reads "100%".
inline constexpr QLatin1String ZoomSuffix("%");
} // namespace NavigationTexts

namespace NavigationNames {
// Object names are matched as text at run time, by findChild() and by #name selectors in style
// sheets. A changed string still compiles but silently stops matching, so change both sides
// together.
inline constexpr QLatin1String Bar("MapViewNavigation");
inline constexpr QLatin1String OuterLayout("horizontalLayout_4");
inline constexpr QLatin1String Frame("mapViewNavigationLayout");
inline constexpr QLatin1String FrameLayout("horizontalLayout");
inline constexpr QLatin1String ZoomOut("zoomOut");
inline constexpr QLatin1String ZoomLevelForm("zoomLevel");
inline constexpr QLatin1String ZoomBox("mapViewNavigationZoomBox");
inline constexpr QLatin1String ZoomIn("zoomIn");
inline constexpr QLatin1String ZoomToFit("zoomToFit");
inline constexpr QLatin1String Separator("separator");
inline constexpr QLatin1String Selection("selection");
inline constexpr QLatin1String MoveTool("moveToolBtn");
inline constexpr QLatin1String MoveCanvas("moveCanvas");
inline constexpr QLatin1String SetImage("setImage");
inline constexpr QLatin1String ToggleGrid("toggleGrid");
inline constexpr QLatin1String SnapToGrid("snapToGrid");
inline constexpr QLatin1String MoveToolsGroup("moveToolsButtonGroup");
} // namespace NavigationNames

namespace NavigationLayout {
inline constexpr int FormWidth = 355;
inline constexpr int FormHeight = 54;
inline constexpr int FrameSpacing = 12;
inline constexpr int FrameMarginX = 11;
// With 8 pixels above and below, a height of 54 leaves 54 - 2 * 8 = 38 for the row, enough for
// 16-pixel buttons and the 18-pixel separator.
inline constexpr int FrameMarginY = 8;
inline constexpr int ButtonSide = 16;
inline constexpr int ZoomBoxWidth = 36;
inline constexpr int SeparatorWidth = 2;
inline constexpr int SeparatorHeight = 18;
// Zoom percentages the box shows and sends; the view starts at 100 %.
inline constexpr int MinZoom = 1;
// As a scale factor the range is 0.01 to 2.0. The lower bound must stay above zero, because a
// scale of zero cannot be inverted to map a pointer position back to the map.
inline constexpr int MaxZoom = 200;
inline constexpr int StartZoom = 100;
} // namespace NavigationLayout

namespace NavigationIcons {
// The ":/" prefix means the Qt resource system. A path that is not compiled in gives an empty
// picture at run time, not a build error.
inline constexpr QLatin1String Spacer(":/Lumaweave4/Resources/MapViewNavigationIcons/spacer.svg");
} // namespace NavigationIcons

namespace BalloonTexts {
inline constexpr const char *WindowTitle = "Form";
inline constexpr const char *Title = "Background Image";
inline constexpr const char *ChooseFile = "Choose a file...";
inline constexpr const char *Browse = "Browse";
inline constexpr const char *Fill = "Fill";
inline constexpr const char *ActualSize = "Actual size";
inline constexpr const char *ScalingPlaceholder = "Scaling: Fit to screen";
inline constexpr const char *BackgroundColor = "Background Color:";
// The swatch shows the colour as its own background.
inline constexpr QLatin1String SwatchStyle("border: 1px solid #FFFFFF; background: %1;");
// Put in place of %1 in SwatchStyle, this gives "border: 1px solid #FFFFFF; background: #000000;".
inline constexpr QLatin1String StartColour("#000000");
} // namespace BalloonTexts

namespace BalloonNames {
inline constexpr QLatin1String Balloon("backgroundCustomToolButtonToolTip");
// Begins with a capital, unlike its neighbours; name matching is case-sensitive.
inline constexpr QLatin1String Body("BackgroundToolTipBodyWidget");
inline constexpr QLatin1String Close("closeButton");
inline constexpr QLatin1String ImageFrame("backgroundImageFrame");
inline constexpr QLatin1String ImageName("imageNameLabel");
inline constexpr QLatin1String Remove("removeBackgroundToolButton");
inline constexpr QLatin1String Browse("browseBackgroundImagePushButton");
inline constexpr QLatin1String Scaling("scalingComboBox");
inline constexpr QLatin1String OpacityMin("opacityMinToolButton");
inline constexpr QLatin1String OpacitySlider("opacityHorizontalSlider");
inline constexpr QLatin1String OpacityMax("opacityMaxToolButton");
inline constexpr QLatin1String Swatch("colorPickerToolButton");
} // namespace BalloonNames

namespace BalloonLayout {
inline constexpr int Width = 287;
inline constexpr int Height = 194;
inline constexpr int BodyHeight = 188;
// The pointer hangs this far below the face, twice as wide at its base.
inline constexpr int PointerHeight = 8;
// Equal to PointerHeight, so the sides slope at 45 degrees and the base is 2 * 8 = 16 pixels wide.
inline constexpr int PointerHalfWidth = 8;
// A double, as QPainter and QPainterPath take radii as qreal.
inline constexpr double CornerRadius = 2.0;
inline constexpr QLatin1String Face("#3C3C41");
inline constexpr int SmallIconSide = 10;
inline constexpr int ImageFrameWidth = 168;
inline constexpr int RowHeight = 32;
inline constexpr int BrowseMinWidth = 82;
inline constexpr int SwatchSide = 24;
// Starts at 1, so a slider with this range cannot reach zero opacity.
inline constexpr int MinOpacity = 1;
inline constexpr int MaxOpacity = 100;
// The colour dialog opens this far right of the body's bottom-right corner.
inline constexpr int ColorDialogGap = 20;
} // namespace BalloonLayout

namespace BalloonIcons {
inline constexpr QLatin1String Close(":/Lumaweave4/Resources/closeWhiteIcon.svg");
inline constexpr QLatin1String Remove(":/Lumaweave4/Resources/backgroundCloseIcon.svg");
inline constexpr QLatin1String OpacityMin(":/Lumaweave4/Resources/opacityMinIcon.svg");
inline constexpr QLatin1String OpacityMax(":/Lumaweave4/Resources/opacityMaxIcon.svg");
} // namespace BalloonIcons
