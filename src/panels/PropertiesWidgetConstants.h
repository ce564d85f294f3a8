/*
 * Texts and pixel sizes from which the properties panel builds its form and dialogs. The texts are
 * stored untranslated and go through tr() where the panel uses them, except for the form title and
 * the icon path, which are used as they are.
 */
#pragma once

#include <QLatin1String>

// Captions, sizes and settings of the properties panel, defined once.
namespace PropertiesWidgetTexts {
inline constexpr const char *FormTitle = "Form";
inline constexpr const char *InfoTitle = " Properties";
inline constexpr const char *PageTitle = "Properties";
inline constexpr const char *Hint =
        "Drag and drop an effect to the timeline or choose a group to add to the timeline below.";
inline constexpr const char *DeleteGroup = "Delete group";
inline constexpr const char *DeleteColor = "Delete Color";
inline constexpr const char *LoadFilesTitle = "Load Files";
inline constexpr const char *LoadFilesText = "Do you want to load the animation files?";
inline constexpr const char *LoadImageTitle = "Load Image";
inline constexpr const char *LoadImageText = "Do you want to load the image?";
inline constexpr const char *SelectDirectory = "Select an Animation Directory.";
inline constexpr const char *SelectImage = "Select an image file";
// Qt reads the patterns in the brackets, separated by spaces, as the filter; a translation has to
// keep them.
inline constexpr const char *ImageFilter = "Image Files (*.png *.jpg *.jpeg)";
// The leading ":/" means a resource built into the program, not a file on disk.
inline constexpr QLatin1String HintIcon(":/Lumaweave4/Resources/leftFingerPoint.svg");
}

namespace PropertiesWidgetLayout {
inline constexpr int Width = 260;
inline constexpr int Height = 501;
inline constexpr int InfoTopMargin = 15;
inline constexpr int TitleMaxHeight = 24;
inline constexpr int TitleIndent = 14;
inline constexpr int HintGap = 68;
inline constexpr int HintIconSide = 80;
inline constexpr int HintMinHeight = 66;
inline constexpr int HintMargin = 17;
// Only a preferred height: the spacer has the Expanding policy and can shrink, so the page also
// fits a panel 501 high.
inline constexpr int InfoBottomSpace = 538;
inline constexpr int SpacerWidth = 20;
inline constexpr int PageLeftMargin = 14;
inline constexpr int TableMinHeight = 100;
inline constexpr int ColumnSection = 95;
// Both minimum and default, so a row can grow but not get lower.
inline constexpr int RowSection = 24;
inline constexpr int DeleteButtonMaxHeight = 32;
// The caption column never takes more than this, however long its captions.
inline constexpr int CaptionColumnMax = 125;
}
