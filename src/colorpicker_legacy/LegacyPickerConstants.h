#pragma once

#include "colorpicker/ColorLibraryConstants.h"

#include <QtGlobal>

// Captions, tooltips, object names, resource paths, settings keys and
// measurements of the older picker widgets, defined once.
namespace LegacyPickerConstants {

// ---- Pictures ---------------------------------------------------------------
inline constexpr char TransparentBackgroundImage[] = ":/images/TransparentBackground.png";
inline constexpr char PlusSignImage[] = ":/images/PlusSign.png";
inline constexpr char MinusSignImage[] = ":/images/MinusSign.png";

// ---- Settings (the application's default store) ----------------------------
inline constexpr char TopSplitterStateKey[] = "colorPickerTopSplitterState";
inline constexpr char ZoomLevelKey[] = "colorPickerZoomLevel";

// ---- Selector bases -----------------------------------------------------------
inline constexpr int DefaultCellSize = 1;
inline constexpr int DefaultMargin = 6;
// Margin of the gradient area while no focus frame is drawn.
inline constexpr int FramelessMargin = 2;
// Arrow-key step of every gradient component.
inline constexpr double GradientStep = 0.01;
// The mouse never picks the right edge's hue (or brightness): 1.0 would
// wrap round to red.
inline constexpr double MaxPickedFraction = 0.9999;
inline constexpr int MarkerRadius = 3;
inline constexpr int MarkerSide = 7;
inline constexpr quint32 MarkerPenColor = 0x303030;
// Alpha of the black that dims a disabled selector.
inline constexpr int DisabledOverlayAlpha = 100;
// Zoom-area frame on the spectrum.
inline constexpr int ZoomAreaFillAlpha = 40;

// ---- Slider groups ------------------------------------------------------------
inline constexpr char PercentPattern[] = "%1%";
inline constexpr int PercentDecimals = 1;
inline constexpr int LevelMaximum = 255;
inline constexpr int HueMaximum = 359;
inline constexpr char DegreeSuffix[] = "\u00B0";

inline constexpr char HsbSlidersName[] = "HsbSlidersWidget";
inline constexpr char RgbSlidersName[] = "RgbSlidersWidget";
inline constexpr int SlidersFormWidth = 304;
inline constexpr int SlidersFormHeight = 96;
inline constexpr int SlidersSideMargin = 6;
inline constexpr int SliderRowSpacing = 3;
inline constexpr int CaptionMinimumWidth = 14;
inline constexpr int SpinBoxWidth = 62;
inline constexpr int RightLabelWidth = 58;

inline constexpr char HueCaption[] = "H:";
inline constexpr char HueTip[] = "Hue";
inline constexpr char SaturationCaption[] = "S:";
inline constexpr char SaturationTip[] = "Saturation";
inline constexpr char BrightnessCaption[] = "V:";
inline constexpr char BrightnessTip[] = "Value/Brightness";
inline constexpr char RedCaption[] = "R:";
inline constexpr char RedTip[] = "Red";
inline constexpr char GreenCaption[] = "G:";
inline constexpr char GreenTip[] = "Green";
inline constexpr char BlueCaption[] = "B:";
inline constexpr char BlueTip[] = "Blue";

// ---- Intensity and opacity sliders -------------------------------------------
inline constexpr char IntensitySliderName[] = "IntensitySliderWidget";
inline constexpr char OpacitySliderName[] = "OpacitySliderWidget";
inline constexpr int LevelFormHeight = 39;
inline constexpr char IntensityCaption[] = "Intensity:";
inline constexpr int IntensityRowSpacing = 3;
inline constexpr int IntensityCaptionWidth = 54;
inline constexpr int IntensityPercentWidth = 48;
inline constexpr char OpacityCaption[] = "Opacity:";
inline constexpr char OpacityTip[] = "Opacity";
inline constexpr int OpacityRowSpacing = 2;
inline constexpr int OpacityCaptionMinimumWidth = 56;
inline constexpr int OpacityCaptionMaximumWidth = 58;
inline constexpr int OpacitySliderMinimumWidth = 55;

// ---- Swatch ---------------------------------------------------------------------
// colorMode values: the page a swatch serves.
enum ColorMode { RgbMode = 1, HsvMode = 2, WhiteMode = 3 };
inline constexpr char AddToProjectSwatchesText[] = "Add to Project Swatches";
inline constexpr char ResetText[] = "Reset";
// The colour is drawn this much smaller than the widget, centred.
inline constexpr int SwatchShrink = 4;
inline constexpr double DisabledValueFactor = 0.4;
inline constexpr int MainXyMarkerSize = 12;
inline constexpr int XyMarkerSize = 8;
inline constexpr int XyMarkerInset = 2;
inline constexpr int ChannelMarkerInset = 3;
inline constexpr int MainChannelBarWidth = 2;
inline constexpr int MainChannelBarHeight = 8;
inline constexpr int ChannelBarWidth = 1;
inline constexpr int ChannelBarHeight = 5;

// ---- DMX sliders ----------------------------------------------------------------
inline constexpr char DmxSliderName[] = "DmxSliderWidget";
inline constexpr char DmxSlidersName[] = "DmxSlidersWidget";
inline constexpr char DmxSlidersStyleSheet[] =
        "QWidget#DmxSlidersWidget {background-color: rgb(225, 225, 225);}";
inline constexpr char DmxDefaultCaption[] = "Red";
inline constexpr int DmxSliderCount = 5;
inline constexpr int DmxFormWidth = 94;
inline constexpr int DmxFormHeight = 269;
inline constexpr int DmxMinimumWidth = 82;
inline constexpr int DmxColumnMinimumWidth = 80;
inline constexpr int DmxColumnMaximumWidth = 100;
inline constexpr int DmxColumnSpacing = 3;
inline constexpr int DmxCaptionMinimumWidth = 60;
inline constexpr int DmxSliderSpacerWidth = 40;
inline constexpr int DmxSpinBoxMinimumWidth = 40;
inline constexpr int DmxSpinBoxMaximumWidth = 65;
inline constexpr int DmxSpinBoxSpacerWidth = 10;
inline constexpr int DmxSpacerHeight = 20;
inline constexpr int DmxSlidersMargin = 2;

// ---- Magnified grid ---------------------------------------------------------------
inline constexpr int GridCellSize = 14;
inline constexpr int GridMargin = 6;
inline constexpr int GridSwatchSize = 13;
inline constexpr int GridMaxCells = 999;
inline constexpr quint32 GridBackground = 0x101010;
inline constexpr int SelectionShadowAlpha = 40;
inline constexpr int SelectionShadowWidth = 3;
inline constexpr double SelectionShadowRadius = 2.0;
inline constexpr int SelectionBorderGrey = 128;
// Extra height of the zoom control beyond the grid rows it follows.
inline constexpr int CompanionExtraHeight = 5;
inline constexpr int MinZoomLevel = 1;
inline constexpr int MaxZoomLevel = 9;

struct ZoomSteps
{
    int hueStep;
    int saturationStep;
};
// Row i holds zoom level i + 1; level 1 is the coarsest grid.
inline constexpr ZoomSteps ZoomStepTable[MaxZoomLevel] = {
    {13, 9}, {11, 8}, {9, 7}, {8, 6}, {7, 5}, {6, 4}, {5, 3}, {3, 2}, {2, 1}};

// ---- Zoom control ---------------------------------------------------------------------
inline constexpr char ZoomControlName[] = "ZoomControlWidget";
inline constexpr char FormTitle[] = "Form";
inline constexpr int ZoomFormWidth = 94;
inline constexpr int ZoomFormHeight = 153;
inline constexpr int ZoomControlMinimum = 0;
inline constexpr int ZoomControlMaximum = 4;
inline constexpr int ZoomFormSliderMinimum = 1;
inline constexpr int ZoomFormSliderMaximum = 5;
inline constexpr int ZoomButtonSide = 24;
inline constexpr int ZoomIconSide = 14;
inline constexpr int ZoomButtonSpacer = 40;
inline constexpr int ZoomSliderSpacer = 18;
inline constexpr int ZoomSliderRowMargin = 4;
inline constexpr int ZoomFormTopMargin = 1;

// ---- RGB/HSB page -------------------------------------------------------------------
inline constexpr char RgbPickerName[] = "RgbPickerWidget";
inline constexpr int RgbPickerFormWidth = 1055;
inline constexpr int RgbPickerFormHeight = 381;
inline constexpr int ZoomControlWidth = 30;
inline constexpr int ZoomControlMinimumHeight = 40;
inline constexpr int SplitterHandleWidth = 5;
inline constexpr int SelectorMinimumSide = 40;
inline constexpr int ControlsFrameHeight = 93;
inline constexpr int ControlsBottomMargin = 2;
inline constexpr int ControlsSpacing = 4;
inline constexpr int ControlsSideMargin = 4;
// Key texts, translated in the page's context before they are parsed.
inline constexpr char ZoomInShortcut[] = "CTRL+=";
inline constexpr char ZoomInPlusShortcut[] = "CTRL++";
inline constexpr char ZoomOutShortcut[] = "CTRL+-";
// Wheel: eighths of a degree per unit of angle delta, degrees per notch.
inline constexpr int WheelEighths = 8;
inline constexpr int WheelNotchDegrees = 15;

// ---- Label fonts ------------------------------------------------------------
// The forms were laid out for Arial; Liberation Sans has the same metrics
// and is what Debian ships, so it is asked for first.
inline constexpr char LabelFamily[] = "Liberation Sans";
inline constexpr char LabelFallbackFamily[] = "Arial";

// ---- Colour-temperature and tint strips -------------------------------------
// The strips' ends keep this far from the widget's edges.
inline constexpr int StripEndInset = 11;
inline constexpr int StripMarkerSide = 11;
inline constexpr int StripMarkerRadius = 5;
inline constexpr int StripTickHalfLength = 2;
inline constexpr int CctMarkerAlpha = 170;
inline constexpr int CctDefaultStep = 10;
inline constexpr int StripDefaultMinimum = -10;
inline constexpr int StripDefaultMaximum = 10;
// A wheel notch moves this many steps.
inline constexpr int WheelNotchSteps = 5;
inline constexpr int WheelNotchDelta = 120;
inline constexpr double CctAxisHeightFactor = 0.75;
inline constexpr double CctLabelBaselineFactor = 0.45;
inline constexpr int CctLabelLeft = 9;
inline constexpr double CctLabelRightInset = 9.9;
inline constexpr int CctLabelPointSize = 8;
// Below this intensity the end labels turn white.
inline constexpr double CctDarkLabelIntensity = 0.5;
inline constexpr char CctLabelFormat[] = "%1 K";
inline constexpr int CctTicks[] = {10000, 6500, 5700, 5000, 4500, 4000, 3500, 3000, 2700, 2000};
// The tint strip's marks of tint 0, from each side.
inline constexpr int TintZeroMarkLeft = 4;
inline constexpr int TintZeroMarkLeftEnd = 7;
inline constexpr int TintZeroMarkRight = 8;
inline constexpr int TintZeroMarkRightEnd = 5;

inline constexpr char ColorTempSliderName[] = "ColorTempSliderWidget";
inline constexpr int ColorTempFormWidth = 805;
inline constexpr int ColorTempFormHeight = 418;
inline constexpr int CctStripHeight = 45;
inline constexpr int CctSpinBoxTopMargin = 6;
inline constexpr int CctSpacerWidth = 352;
inline constexpr int CctSpacerHeight = 20;
inline constexpr char CctCaption[] = "CCT";
inline constexpr int CctSpinBoxMinimumWidth = 72;
inline constexpr int CctSpinBoxMaximumWidth = 62;
inline constexpr int CctFormMinimum = 2700;
inline constexpr int CctFormMaximum = 6500;
inline constexpr int CctFormStep = 100;
inline constexpr char KelvinSuffix[] = " K";
inline constexpr int DefaultCct = 4000;

inline constexpr char ColorTintSliderName[] = "ColorTintSliderWidget";
inline constexpr int ColorTintFormWidth = 697;
inline constexpr int ColorTintFormHeight = 419;
inline constexpr int TintFormSpacing = 3;
inline constexpr char TintCaption[] = "Tint";
inline constexpr int TintStripWidth = 35;
inline constexpr int TintSpinBoxMinimumWidth = 36;
inline constexpr int TintSpinBoxMaximumWidth = 40;
inline constexpr int TintFormStep = 100;
inline constexpr int TintFormValue = -50;
inline constexpr char TintStripStyleSheet[] = "color: rgb(%1, %2, %3)";

// ---- Black-body chart -------------------------------------------------------
inline constexpr char WarningIndicationImage[] = ":/images/WarningIndication.png";
inline constexpr int WarningIconSide = 20;
inline constexpr char OutsideWhiteRangeText[] = "Outside White Range";
inline constexpr int WarningPointSize = 10;
inline constexpr double WarningTextWidthFactor = 1.15;
inline constexpr int WarningIconDx = 24;
inline constexpr int WarningIconDy = 14;
// The chart opens on 4000 K on the locus.
inline constexpr int ChartStartCct = 4000;
// The marker spans the locus from 2700 K to 2800 K, so it scales with the chart.
inline constexpr int ChartMarkerCctA = 2700;
inline constexpr int ChartMarkerCctB = 2800;
inline constexpr int ChartMarkerAlpha = 220;
inline constexpr int ChartFocusInset = 3;
// Shade of a disabled chart: the intensity 100 / 255.
inline constexpr double DisabledChartIntensity = 100.0 / 255.0;
inline constexpr double ShadeIntensityWeight = 0.7;
inline constexpr double ShadeBase = 0.3;
// Arrow keys: one step, and a longer one when the first ends on the same pixel.
inline constexpr double ChartKeyStep = 0.002;
inline constexpr double ChartLongKeyStep = 0.005;
// Far ends of the arrow keys' lines.
inline constexpr double ChartLeftTargetX = 0.0;
inline constexpr double ChartRightTargetX = 0.8;
inline constexpr double ChartUpTargetY = 0.9;
inline constexpr double ChartDownTargetY = 0.0;
// The primaries the nudges move towards, and the sRGB red-green edge.
inline constexpr double RedPrimaryX = 0.64;
inline constexpr double RedPrimaryY = 0.33;
inline constexpr double GreenPrimaryX = 0.30;
inline constexpr double GreenPrimaryY = 0.60;
inline constexpr double BluePrimaryX = 0.15;
inline constexpr double BluePrimaryY = 0.06;

// ---- White page -------------------------------------------------------------
inline constexpr char WhitePickerName[] = "WhitePickerWidget";
inline constexpr int WhitePickerFormWidth = 728;
inline constexpr int WhitePickerFormHeight = 352;
inline constexpr int WhitePickerBottomMargin = 3;
inline constexpr int WhiteStripMinimumHeight = 20;
inline constexpr int WhiteTintGap = 10;
inline constexpr int WhiteGapHeight = 20;
inline constexpr int ChartFrameMinimumWidth = 110;
inline constexpr int ChartFrameStretch = 3;
inline constexpr int ChartMinimumWidth = 150;
inline constexpr int ChartMinimumHeight = 131;
inline constexpr int WhiteTintRange = 50;
inline constexpr double NudgeStep = 0.002;
inline constexpr char IncreaseRedShortcut[] = "Ctrl+R";
inline constexpr char DecreaseRedShortcut[] = "Ctrl+Shift+R";
inline constexpr char IncreaseGreenShortcut[] = "Ctrl+G";
inline constexpr char DecreaseGreenShortcut[] = "Ctrl+Shift+G";
inline constexpr char IncreaseBlueShortcut[] = "Ctrl+B";
inline constexpr char DecreaseBlueShortcut[] = "Ctrl+Shift+B";

// ---- N-channel page ---------------------------------------------------------
inline constexpr char NChannelPickerName[] = "NChannelPickerWidget";
inline constexpr int NChannelFormWidth = 840;
inline constexpr int NChannelFormHeight = 218;
inline constexpr int NChannelMinimumWidth = 600;
inline constexpr int NChannelTopMargin = 3;
inline constexpr int NChannelBottomMargin = 6;
inline constexpr int NChannelBackgroundMinimumHeight = 150;
inline constexpr char NChannelBackgroundStyleSheet[] =
        "QFrame#backgroundFrame {background-color: rgb(225, 225, 225);}";
inline constexpr char ColorModeCaption[] = "Color Control Mode";
inline constexpr char HuelockCaption[] = "+ Huelock";
inline constexpr int NChannelSlidersMinimumWidth = 80;
// Inside the frame: little room around the controls, so that the sliders
// keep a usable height in the frame's 150 pixels.
inline constexpr int NChannelFrameMargin = 4;
inline constexpr int NChannelColumnSpacing = 2;
inline constexpr char InformationImage[] = ":/images/information.png";
inline constexpr int InformationIconSide = 32;
// The profiles whose fixtures have no colour-consistency calibration.
inline constexpr int UncalibratedProfiles[] = {0, 1, 21, 22, 25, 40};
// The profile whose sliders always show the nominal variant.
inline constexpr int NominalOnlyProfile = 1;
inline constexpr int CalibratedVariant = 0;
inline constexpr int NominalVariant = 1;
inline constexpr char InfoTitle[] = "Target Fixture Settings";
inline constexpr char InfoText[] =
        "Select the fixture type and check the \"+ Huelock\" box if it is enabled on your "
        "target fixture.  Then select a color or adjust the sliders.\n\nThe channel sliders "
        "represent the values sent to the fixture to achieve the desired color.";
inline constexpr char HuelockErrorLog[] = "Error %s ";
inline constexpr char HuelockUnknownErrorLog[] =
        "Unknown error in setting the state of huelock enabled/disabled checkbox";

// ---- Picker frame -----------------------------------------------------------
inline constexpr char PickerBodyName[] = "VTColorPickerWidget";
inline constexpr int PickerBodyWidth = 849;
inline constexpr int PickerBodyHeight = 396;
inline constexpr int PickerBodyMinimumWidth = 600;
inline constexpr int PickerBodyMinimumHeight = 290;
inline constexpr int PickerBodySpacing = 3;
// Stretch of the pages, the sliders, the channel pickers, the main swatch
// and the comparison swatches, top to bottom.
inline constexpr int PickerBodyStretches[] = {6, 0, 0, 3, 1};
inline constexpr int RgbPageVerticalStretch = 100;
inline constexpr int RgbPageMinimumHeight = 229;
inline constexpr int CommonSlidersMaximumHeight = 34;
inline constexpr int OpacitySliderHeight = 30;
inline constexpr int ChannelPickerSpacing = 6;
inline constexpr int ChannelPickerHeight = 150;
inline constexpr char ChannelPickerStyleSheet[] =
        "QWidget#nChannelWidget{background-color: rgb(215, 215, 215);}";
inline constexpr int MainSwatchMinimumSide = 30;
inline constexpr int MainSwatchMaximumHeight = 64;
inline constexpr int ComparisonFrameMinimumWidth = 32;
inline constexpr int ComparisonMinimumWidth = 30;
inline constexpr int ComparisonMinimumHeight = 21;
inline constexpr int ComparisonMaximumHeight = 40;
inline constexpr int ComparisonSpacing = 2;
inline constexpr int ComparisonCount = 3;
// Page numbers of both stacked widgets.
enum PickerPage { RgbPickerPage = 0, WhitePickerPage = 1 };
inline constexpr char Comparison1Shortcut[] = "Ctrl+1";
inline constexpr char Comparison2Shortcut[] = "CTRL+2";
inline constexpr char Comparison3Shortcut[] = "Ctrl+3";

// The preset list every first picker of a process fills.
inline constexpr char PresetSwatchesList[] = "Tarnel Swatches";
struct RgbPreset
{
    const char *name;
    int red;
    int green;
    int blue;
};
inline constexpr RgbPreset RgbPresets[] = {
    {"Red", 255, 0, 0},      {"Orange", 255, 127, 0},  {"Yellow", 255, 255, 0},
    {"Green", 0, 255, 0},    {"Cyan", 0, 255, 255},    {"Blue", 0, 0, 255},
    {"Violet", 139, 0, 255}, {"Magenta", 255, 0, 255}, {"White", 255, 255, 255},
    {"Silver", 192, 192, 192}, {"Gray", 128, 128, 128}, {"Black", 0, 0, 0}};
// Whites named by their temperature (cct, no name) or by name.
struct WhitePreset
{
    int cct;
    const char *name;
    double x;
    double y;
};
inline constexpr WhitePreset WhitePresets[] = {
    {2700, nullptr, 0.45766, 0.40983},
    {3000, nullptr, 0.43387, 0.40319},
    {3500, nullptr, 0.40775, 0.39292},
    {4000, nullptr, 0.38177, 0.37959},
    {4500, nullptr, 0.36128, 0.36686},
    {5000, nullptr, 0.34464, 0.35506},
    {5700, nullptr, 0.32867, 0.34246},
    {6500, nullptr, 0.3123, 0.32825},
    {0, "Candle", 0.50563, 0.4152},
    {0, "Incandescent", 0.44757, 0.40745},
    {0, "Afternoon Daylight", 0.33242, 0.34743},
    {0, "Noon Daylight", 0.31271, 0.32902},
    {0, "North Sky Daylight", 0.29902, 0.31485},
    {0, "Overcast Sky", 0.28063, 0.28829},
    {0, "Spring White", 0.34724, 0.38528},
    {0, "Summer White", 0.41848, 0.42916},
    {0, "Fall White", 0.50459, 0.40021},
    {0, "Winter White", 0.28972, 0.31094},
    {0, "Rose White", 0.38549, 0.34874},
    {0, "Violet White", 0.31789, 0.29164}};
inline constexpr char TemperaturePresetFormat[] = "%1 K %2";
inline constexpr char TemperaturePresetSuffix[] = "/ center of ANSI bin";

// ---- Picker button bar ------------------------------------------------------
inline constexpr char PickerButtonsName[] = "VTColorPickerButtonsWidget";
inline constexpr int PickerButtonsWidth = 172;
inline constexpr int PickerButtonsHeight = 37;
inline constexpr int PickerButtonsSpacing = 6;
inline constexpr int PickerButtonMinimumWidth = 33;
inline constexpr int PickerButtonMinimumHeight = 32;
inline constexpr int DividerMaximumHeight = 30;
inline constexpr int ButtonSpacerWidth = 40;
inline constexpr int ButtonSpacerHeight = 20;
inline constexpr char SpectrumThumbnailImage[] = ":/images/SpectrumThumbnail.png";
inline constexpr char BlackBodyCurveThumbnailImage[] = ":/images/BlackBodyCurveThumbnail.png";
inline constexpr char NChannelPickerThumbnailImage[] = ":/images/NChannelPickerThumbnail.png";
inline constexpr char AddToFavoritesImage[] = ":/images/AddToFavorites.png";
inline constexpr int ThumbnailIconWidth = 17;
inline constexpr int ThumbnailIconHeight = 16;
inline constexpr int FavoritesIconHeight = 15;
inline constexpr char ShowRgbPickerTip[] = "Display RGB Range";
inline constexpr char ShowWhitePickerTip[] = "Display White Range";
inline constexpr char ShowNChannelPickerTip[] = "Display Channel Control";
inline constexpr char AddToFavoritesTip[] = "Add to Project Swatches";
inline constexpr char AddToFavoritesText[] = "\u2665";
// Settings the button bar reads (nothing writes them).
inline constexpr char RgbPickerDisplayedKey[] = "colorPickerRGBPickerDisplayed";
inline constexpr char WhitePickerDisplayedKey[] = "colorPickerWhitePickerDisplayed";
inline constexpr char NChannelPickerDisplayedKey[] = "colorPickerNChannelPickerDisplayed";

// ---- Colour-library browser -------------------------------------------------
inline constexpr char ExportDirKey[] = "colorPickerExportDir";
// A list's expanded state is kept under its name, blanks made "_", plus this.
inline constexpr char ExpandedKeySuffix[] = "_expanded";
inline constexpr int TreeIndentation = 10;
inline constexpr char RenameActionText[] = "Rename";
inline constexpr char PasteActionText[] = "Paste";
inline constexpr char DeleteActionText[] = "Delete";
inline constexpr char CopyActionText[] = "Copy";
inline constexpr char ExportActionText[] = "Export...";
inline constexpr char ExportCaption[] = "Export Colors to a File";
inline constexpr char ImportCaption[] = "Load Color Group From File";
inline constexpr char ColorFilesFilter[] = "VT Color Files (*.vtcolors);;All Files (*.* *)";
inline constexpr const char *NewColorGroupName = ColorLibraryConstants::UnnamedListName;
inline constexpr char ExportFailedLog[] = "could not export colours to";
// One short line per export and per drop or paste, never the data itself.
inline constexpr char ExportedLog[] = "colours exported to";
inline constexpr char InsertingColorsLog[] = "colours dropped or pasted:";
inline constexpr char ExportFailedMessage[] = "Could not export the colours to %1: %2";
// List rows drawn as buttons: the branch indicator's square and offset, and
// the text's inset from the left and its width less than the row's.
inline constexpr int BranchIndicatorSide = 9;
inline constexpr int BranchIndicatorLeft = 4;
inline constexpr int ListTextLeft = 18;
inline constexpr int ListTextNarrower = 22;
inline constexpr int DelegateSizeGrowth = 2;
inline constexpr char UserListImage[] = ":/images/userIcon.png";

inline constexpr char ColorTreeAndFilterName[] = "ColorTreeAndFilterWidget";
inline constexpr int ColorTreeFormWidth = 364;
inline constexpr int ColorTreeFormHeight = 510;
inline constexpr int TreeButtonIconSide = 24;
inline constexpr int TreeButtonSpacerWidth = 40;
inline constexpr int TreeButtonSpacerHeight = 20;
inline constexpr char AddColorGroupImage[] = ":/images/addColorGroup.png";
inline constexpr char ImportColorsImage[] = ":/images/importColors.png";
inline constexpr char ExportColorsImage[] = ":/images/exportIcon.png";
inline constexpr char NewGroupText[] = "Create New User Group";
inline constexpr char NewGroupTip[] = "Create a new User Group.";
inline constexpr char LoadGroupText[] = "Import Group...";
inline constexpr char LoadGroupTip[] = "Import swatches from a file to a new User Group.";
inline constexpr char ExportSwatchesText[] = "Export Swatches...";
inline constexpr char ExportSwatchesTip[] = "Export selected swatches to a file.";

} // namespace LegacyPickerConstants
