/*
 * Holds compile-time constants only, grouped by widget into namespaces for names, captions,
 * measures and resource paths. Being inline, each constant is a single object however many sources
 * include the header. Object names and resource paths are matched as text at run time, so a
 * mismatch shows up as a missing style or picture and not as a build error.
 */
#pragma once

#include <QLatin1String>
#include <QSize>

// Captions, tooltips, object names, sizes and pictures of the align tool
// bar, the free-selection slider and the arrange dialogs, defined once.
// Their look comes from style sheets keyed on these object names.

namespace AlignToolbarNames {
// A style rule finds its widget by exact object name, so changing a value here also means changing
// each selector in the style sheet that uses it.
inline constexpr QLatin1String Widget("AlignToolbar");
inline constexpr QLatin1String Frame("frameAlignToolbar");
inline constexpr QLatin1String Layout("gridLayout");
inline constexpr QLatin1String HAlignLayout("horizontalLayoutHAlign");
inline constexpr QLatin1String VAlignLayout("horizontalLayoutVAlign");
inline constexpr QLatin1String Rotate("rotateDevicesToolButton");
inline constexpr QLatin1String AlignLeft("toolButtonAlignLeft");
inline constexpr QLatin1String AlignVCenter("toolButtonAlignVCenter");
inline constexpr QLatin1String AlignRight("toolButtonAlignRight");
inline constexpr QLatin1String AlignTop("toolButtonAlignTop");
inline constexpr QLatin1String AlignHCenter("toolButtonAlignHCenter");
inline constexpr QLatin1String AlignBottom("toolButtonAlignBottom");
inline constexpr QLatin1String Distribute("toolButtonSpacing");
inline constexpr QLatin1String ButtonGroup("buttonGroupAlign");
} // namespace AlignToolbarNames

namespace AlignToolbarTexts {
inline constexpr QLatin1String WindowTitle("Form");
inline constexpr QLatin1String Rotate("Rotate");
inline constexpr QLatin1String AlignLeft("Align left");
inline constexpr QLatin1String AlignVCenter("Align vertical center");
inline constexpr QLatin1String AlignRight("Align right");
inline constexpr QLatin1String AlignTop("Align top");
inline constexpr QLatin1String AlignHCenter("Align horizontal center");
inline constexpr QLatin1String AlignBottom("Align bottom");
// The same wording is the title of the grid dialog in FormGridTexts; the two are separate
// constants, so a new wording has to be made in both.
inline constexpr QLatin1String DistributeToGrid("Distribute to Grid");
inline constexpr QLatin1String DistributeHorizontally("Distribute horizontally");
inline constexpr QLatin1String DistributeVertically("Distribute vertically");
} // namespace AlignToolbarTexts

namespace AlignToolbarLayout {
// The width matches the other measures here: two margins of 8, six align buttons of 20 with four
// gaps of 1, the 34 wide distribute button, the 20 wide rotate button and three gaps of 10 give 16
// + 124 + 34 + 20 + 30 = 224. The height leaves 8 pixels beyond a 20 pixel button. A change to one
// measure should be checked against this sum.
inline constexpr QSize Size(224, 28);
inline constexpr QSize ButtonSize(20, 20);
inline constexpr QSize DistributeButtonSize(34, 20);
inline constexpr int HorizontalSpacing = 10;
inline constexpr int SideMargin = 8;
inline constexpr int ButtonSpacing = 1;
} // namespace AlignToolbarLayout

namespace AlignToolbarResources {
// The leading colon marks a path in Qt's resource system: the file is built into the program and
// must be listed there under exactly this path.
inline constexpr QLatin1String StyleSheet(":/Lumaweave4/Resources/Arrange.qss");
inline constexpr QLatin1String DistributeToGrid(":/Lumaweave4/Resources/AlignToolbarIcons/distributeHamburger.svg");
inline constexpr QLatin1String DistributeHorizontally(
        ":/Lumaweave4/Resources/AlignToolbarIcons/distributeHorizontal.svg");
inline constexpr QLatin1String DistributeVertically(
        ":/Lumaweave4/Resources/AlignToolbarIcons/distributeVertical.svg");
inline constexpr QLatin1String SmallDot(":/Lumaweave4/Resources/elipse_small.svg");
inline constexpr QLatin1String BigDot(":/Lumaweave4/Resources/elipse_big.svg");
} // namespace AlignToolbarResources

namespace FreeSelectionSliderNames {
inline constexpr QLatin1String Widget("FreeSelectionSliderWidget");
// Names with a number at the end are told apart by that number alone, so take care not to swap
// them.
inline constexpr QLatin1String OuterLayout("horizontalLayout");
inline constexpr QLatin1String Frame("freeSelectionWidgetLayout");
inline constexpr QLatin1String InnerLayout("horizontalLayout_2");
inline constexpr QLatin1String LeftButton("toolButton");
inline constexpr QLatin1String SmallDotButton("toolButton_2");
inline constexpr QLatin1String Slider("freeSelectionSlider");
inline constexpr QLatin1String BigDotButton("toolButton_3");
} // namespace FreeSelectionSliderNames

namespace FreeSelectionSliderLayout {
inline constexpr QSize Size(286, 28);
inline constexpr QSize MinimumButtonSize(16, 16);
inline constexpr QSize SmallDotSize(12, 12);
inline constexpr int Spacing = 6;
inline constexpr int SideMargin = 3;
// Both ends belong to the slider's range, which gives ten whole steps.
inline constexpr int Minimum = 1;
inline constexpr int Maximum = 10;
} // namespace FreeSelectionSliderLayout

namespace FormGridTexts {
inline constexpr QLatin1String Title("Distribute to Grid");
inline constexpr QLatin1String Rows("Rows:");
inline constexpr QLatin1String Columns("Columns:");
inline constexpr QLatin1String Spacing("Spacing:");
} // namespace FormGridTexts

namespace FormGridLayout {
// The starting size lies above the minimum below, so the dialog can shrink by 36 pixels in width
// and 44 in height.
inline constexpr QSize Size(266, 224);
inline constexpr QSize MinimumSize(230, 180);
inline constexpr int OuterSpacing = 10;
inline constexpr int LeftMargin = 16;
inline constexpr int RightMargin = 17;
inline constexpr int InnerSpacing = 8;
inline constexpr int SpacingRowSpacing = 7;
inline constexpr int SpinBoxHeight = 36;
} // namespace FormGridLayout

namespace CloningTexts {
inline constexpr QLatin1String Title("Clone");
inline constexpr QLatin1String Rows("Rows");
inline constexpr QLatin1String Columns("Columns");
inline constexpr QLatin1String SpaceBetween("Space between");
// Kept as text, this has to stay a number within CloningLayout's MinimumValue and MaximumValue.
inline constexpr QLatin1String StartValue("1");
} // namespace CloningTexts

namespace CloningLayout {
inline constexpr QSize Size(393, 240);
inline constexpr int OuterSpacing = 24;
inline constexpr int MarginLeft = 16;
inline constexpr int MarginTop = 17;
inline constexpr int MarginRight = 18;
inline constexpr int MarginBottom = 21;
inline constexpr int FramesSpacing = 15;
inline constexpr int RowSpacing = 10;
inline constexpr QSize CountLabelSize(68, 19);
// As high as the count labels but wider, since "Space between" is the longer caption.
inline constexpr QSize SpaceLabelSize(110, 19);
// Each field takes a count from 1 to 50.
inline constexpr int MinimumValue = 1;
// With rows and columns both at the limit, a grid has 50 * 50 = 2500 places, so raising this value
// increases the work with its square.
inline constexpr int MaximumValue = 50;
} // namespace CloningLayout

namespace RotateDevicesTexts {
inline constexpr QLatin1String Title("Rotate by custom angle");
inline constexpr QLatin1String Angle("Angle:");
// One UTF-16 unit, written as an escape so that it doesn't depend on the encoding of the source
// file.
inline constexpr char16_t DegreeSuffix = u'\u00B0'; // the degree sign
} // namespace RotateDevicesTexts

namespace RotateDevicesLayout {
inline constexpr QSize Size(226, 125);
// Only the width can shrink, from 226 to 221; the height already starts at its minimum.
inline constexpr QSize MinimumSize(221, 125);
inline constexpr int Spacing = 10;
inline constexpr int MarginLeft = 16;
inline constexpr int MarginTop = 12;
inline constexpr int MarginRight = 17;
inline constexpr int MarginBottom = 16;
inline constexpr QSize SpinBoxSize(76, 36);
inline constexpr QSize SpacerSize(10, 20);
// The limits allow one full turn either way, and the sign carries the direction.
inline constexpr int MinimumAngle = -360;
inline constexpr int MaximumAngle = 360;
} // namespace RotateDevicesLayout
