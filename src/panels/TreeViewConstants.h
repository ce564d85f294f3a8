#pragma once

#include <QCoreApplication>
#include <QLatin1String>

// Captions, colours, icons and measures of the group trees, the search and
// sort rows and the effect library, defined once.

namespace TreeViewTexts {
inline constexpr const char *Context = "TreeViewWidget";
inline constexpr const char *RootText = "Root";
inline constexpr const char *FormTitle = "Form";
inline constexpr const char *SearchFrameTitle = "Frame";
inline constexpr const char *SearchPlaceholder = "Search";
inline constexpr const char *SortBy = "Sort by";
inline constexpr const char *SortName = "Name";
inline constexpr const char *SortAscending = "Sort Ascending";
inline constexpr const char *SortDescending = "Sort Descending";
inline constexpr const char *NoResults = "No results";
inline constexpr const char *ResultCount = "%1 %2";
inline constexpr const char *Result = "result";
inline constexpr const char *Results = "results";
inline constexpr const char *SortLabelPlaceholder = "TextLabel";

// A caption of the trees, translated.
inline QString text(const char *source)
{
    return QCoreApplication::translate(Context, source);
}
}

namespace GroupTreeProperties {
// Set on a Group exactly while the group trees show it beneath a group that
// holds it.
inline constexpr const char *Child = "child";
// Set on a groups tree in the light look, for the style sheet.
inline constexpr const char *LightTheme = "lightTheme";
}

namespace TreeViewObjectNames {
inline constexpr const char *Widget = "TreeViewWidget";
inline constexpr const char *OuterLayout = "verticalLayout_2";
inline constexpr const char *SearchAndSort = "searchAndSortWidget";
inline constexpr const char *SearchAndSortLayout = "verticalLayout";
inline constexpr const char *SearchRow = "horizontalLayoutSearch";
inline constexpr const char *SearchWidget = "searchWidget";
inline constexpr const char *SortRow = "horizontalLayoutSort";
inline constexpr const char *SortWidget = "sortWidget";
inline constexpr const char *SortOptionsRow = "horizontalLayoutSortOptions";
inline constexpr const char *SortOptionsLabel = "labelSortOptions";
inline constexpr const char *Divider = "divider";
inline constexpr const char *TreeView = "treeView";
inline constexpr const char *SearchFrame = "SearchWidget";
inline constexpr const char *SearchLayout = "horizontalLayout";
inline constexpr const char *SearchLineEdit = "searchLineEdit";
inline constexpr const char *SortFrame = "SortWidget";
inline constexpr const char *SortLayout = "horizontalLayout";
inline constexpr const char *SortOrderCheckBox = "sortOrderCheckBox";
inline constexpr const char *SortMenuButton = "sortMenuPushButton";
inline constexpr const char *SearchResultsLabel = "searchResultsLabel";
inline constexpr const char *EffectsTree = "effectsTree";
}

namespace TreeViewColors {
inline constexpr QLatin1String DarkText("#FFFFFF");
inline constexpr QLatin1String DarkDetailText("#D2D2D2");
inline constexpr QLatin1String DarkBackground("#222222");
inline constexpr QLatin1String LightText("#000000");
inline constexpr QLatin1String LightDetailText("#B1B1B1");
inline constexpr QLatin1String LightBackground("#FFFFFF");
inline constexpr QLatin1String HoverBackground("#237DD3");
inline constexpr QLatin1String MatchText("#FF9600");
inline constexpr QLatin1String ActiveText("#FFFFFF");
inline constexpr QLatin1String SelectedBackground("#1E67AC");
}

namespace TreeViewIcons {
inline constexpr QLatin1String Group(":/Lumaweave4/Resources/group.svg");
inline constexpr QLatin1String SubGroup(":/Lumaweave4/Resources/subgroup.svg");
inline constexpr QLatin1String Collapse(":/Lumaweave4/Resources/collapse.svg");
inline constexpr QLatin1String Expand(":/Lumaweave4/Resources/expand.svg");
inline constexpr QLatin1String GroupDark(":/Lumaweave4/Resources/groupDark.png");
inline constexpr QLatin1String SubGroupDark(":/Lumaweave4/Resources/subgroupDarkIcon.png");
inline constexpr QLatin1String CollapseDark(":/Lumaweave4/Resources/collapseDark.svg");
inline constexpr QLatin1String ExpandDark(":/Lumaweave4/Resources/expandDark.svg");
inline constexpr QLatin1String SearchClear(":/Lumaweave4/Resources/searchClear.svg");
}

namespace TreeViewLayout {
// Icons of the rows, rendered from SVG at this size and drawn this wide.
inline constexpr int ItemIconSize = 25;
inline constexpr int RowHeight = 38;
inline constexpr int FontPixelSize = 12;
inline constexpr int GroupIconX = 16;
inline constexpr int SubGroupIconX = 36;
// From the icon's left edge to the text.
inline constexpr int TextOffset = 33;
// The rightmost pixels of a row open and close it.
inline constexpr int ArrowZone = 31;
inline constexpr int ArrowGap = 8;
inline constexpr int ArrowHeight = 9;
inline constexpr int FormWidth = 252;
inline constexpr int FormHeight = 400;
inline constexpr int RowSpacerWidth = 12;
inline constexpr int SpacerHeight = 20;
inline constexpr int SortOptionsSpacerWidth = 41;
inline constexpr int SortOptionsBottomMargin = 15;
inline constexpr int SearchWidgetHeight = 43;
inline constexpr int SortWidgetMaxHeight = 30;
inline constexpr int SearchFrameWidth = 396;
inline constexpr int SearchFrameHeight = 40;
inline constexpr int SearchLeftMargin = 5;
inline constexpr int SortFrameWidth = 280;
inline constexpr int SortFrameHeight = 25;
inline constexpr int SortRightMargin = 6;
inline constexpr int SortCheckBoxSize = 16;
inline constexpr int SortSpacerWidth = 11;
inline constexpr int SortButtonMinWidth = 80;
}

namespace EffectLibrary {
// Category captions, in this order. The library shows the first, third and
// fourth; the list refuses drags of category rows. "Fixed Color " ends in a
// blank, unlike the effect type beneath it.
inline constexpr const char *FixedColorCategory = "Fixed Color ";
inline constexpr const char *AudioCategory = "Audio";
inline constexpr const char *OneDimensionalCategory = "One Dimensional";
inline constexpr const char *TwoDimensionalCategory = "Two Dimensional";
inline constexpr const char *ModifiersCategory = "Modifiers";
inline constexpr const char *CustomEffectsCategory = "Custom Effects";

inline constexpr QLatin1String DragCursor(":/Lumaweave4/Resources/cursorArrow.svg");
inline constexpr QLatin1String DragPlusIcon(":/Lumaweave4/Resources/plusIcon.png");
inline constexpr int DragHotSpot = -11;
// The drag picture: a blue bar with the type's icon, name and a plus.
inline constexpr int DragWidth = 230;
inline constexpr int DragHeight = 28;
inline constexpr QLatin1String DragBackground("#1E67AC");
inline constexpr QLatin1String DragText("#ffffff");
inline constexpr const char *DragFont = "Open Sans";
inline constexpr int DragFontPoints = 9;
inline constexpr int DragIconX = 5;
inline constexpr int DragIconY = 4;
inline constexpr int DragIconSize = 20;
inline constexpr int DragTextX = 35;
inline constexpr int DragTextY = 4;
inline constexpr int DragTextWidth = 185;
inline constexpr int DragTextHeight = 22;
inline constexpr int DragPlusX = 202;
inline constexpr int DragPlusY = 4;

// Row painting.
inline constexpr QLatin1String PanelColor("#222222");
inline constexpr QLatin1String HighlightColor("#1E67AC");
inline constexpr QLatin1String HoverColor("#237DD3");
inline constexpr QLatin1String BoxColor("#3c3c41");
inline constexpr int Margin = 14;
inline constexpr int PenWidth = 4;
inline constexpr int CornerRadius = 5;
inline constexpr int IconWidth = 25;
inline constexpr int TextOffset = 33;
inline constexpr int CategoryTextX = 8;
inline constexpr int CategoryFontPixels = 14;
inline constexpr int EffectFontPixels = 12;
inline constexpr int ArrowWidth = 15;
inline constexpr int ArrowHeight = 9;
// Added to the base size hint in both directions.
inline constexpr int SizeHintGrowth = 2;
}
