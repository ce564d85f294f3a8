/*
 * Holds compile-time constants grouped in namespaces by use: texts, page numbers, object names,
 * resource paths and measures, first for the elements panel and then for group generation. Texts
 * kept as const char pointers are translation sources that are looked up at run time together with
 * a context string, so they must not be shown directly. Being inline, the constants can be
 * included in several source files without clashing at link time.
 */
#pragma once

#include <QLatin1String>

// Captions, object names, pictures and sizes of the elements panel, of its
// group generation and of the group generation dialog, defined once.

namespace ElementsTexts {
// Translations are keyed by this context plus the exact source text. Changing either one, even by
// a blank, makes the lookup miss and the source text appear untranslated.
inline constexpr const char *Context = "ElementsWidget";
inline constexpr const char *FormTitle = "Form";
inline constexpr const char *GroupsTab = "Groups";
inline constexpr const char *DevicesTab = "Devices";
inline constexpr const char *EffectsTab = "Effects";
// The blank before the line feeds is part of the translation key, so it has to stay as long as the
// translations contain it.
inline constexpr const char *FirstPage =
        "To begin, click open map above. \n\nFrom there you'll be able to make selections, create groups "
        "and adjust group properties.";
// The form's placeholder of the three texts the constructor sets.
inline constexpr const char *Placeholder = "TextLabel";
// The escape is a typographic apostrophe. Qt's translate reads source strings as UTF-8, so the
// compiler has to encode narrow strings that way.
inline constexpr const char *NoGroups =
        "This map doesn\u2019t have groups created yet. Would you like us to create some basic groups for you?";
inline constexpr const char *GenerateGroups = "Generate Groups";
inline constexpr const char *HighlightFixtures =
        "Highlight fixtures on the map to the right to create groups of fixtures that can be used for "
        "creating shows.";
inline constexpr const char *ModifyGroup = "Modify group";
inline constexpr const char *DeleteGroup = "Delete group";
inline constexpr const char *DeleteMultipleGroups = "Delete multiple groups";
inline constexpr const char *UpdateGroupToSelection = "Update group to selection";
// Body of the message shown when a sub-group is double-clicked; ModifyGroup serves as its title.
inline constexpr const char *SubgroupModifyText =
        "You cannot modify subgroups. Please modify parent group in order to make changes.";
} // namespace ElementsTexts

// The stacked pages, by index.
namespace ElementsPages {
// These numbers go straight to the stacked widget's setCurrentIndex, so they must match the order
// in which the pages stand in the stack. Inserting a page in the middle shifts those after it.
inline constexpr int Devices = 0;
inline constexpr int Groups = 1;
inline constexpr int Effects = 2;
// Shown while no map is open, when the tab buttons are disabled as well.
inline constexpr int First = 3;
// Takes the place of the Groups page while the group tree has no groups, and offers to generate
// some.
inline constexpr int GroupsInfo = 4;
} // namespace ElementsPages

namespace ElementsProperties {
// On the tab buttons: the tab shown as chosen, for the style sheet.
inline constexpr const char *Selected = "selected";
} // namespace ElementsProperties

namespace ElementsObjectNames {
// Object names are plain strings to Qt. Style sheet selectors and findChild match them exactly, so
// a renamed one loses its styling or lookup with no compile error.
inline constexpr const char *Widget = "ElementsWidget";
inline constexpr const char *OuterLayout = "verticalLayout";
inline constexpr const char *TabBar = "widget";
inline constexpr const char *TabLayout = "horizontalLayout";
inline constexpr const char *GroupsButton = "groupsButton";
inline constexpr const char *DevicesButton = "devicesButton";
inline constexpr const char *EffectsButton = "effectsButton";
inline constexpr const char *PagesPanel = "elementsPagesWidget";
inline constexpr const char *PagesLayout = "verticalLayout_2";
inline constexpr const char *Stack = "stackedWidget";
inline constexpr const char *DevicesPage = "devicesPage";
inline constexpr const char *DevicesPageLayout = "devicesPageLayout";
inline constexpr const char *GroupsPage = "groupsPage";
inline constexpr const char *GroupsPageLayout = "groupsPageLayout";
inline constexpr const char *EffectPage = "effectPage";
inline constexpr const char *EffectPageLayout = "verticalLayout_3";
inline constexpr const char *SearchEffects = "searchEffectsWidget";
inline constexpr const char *SortEffects = "sortWidget";
// Names the layout the effect tree is put into, not the tree itself, which the panel creates and
// adds afterwards.
inline constexpr const char *EffectsTreeLayout = "effectsTreeView";
inline constexpr const char *FirstPage = "firstPage";
inline constexpr const char *FirstPageLayout = "verticalLayout_4";
inline constexpr const char *FingerButton = "toolButton";
inline constexpr const char *FirstPageLabel = "label";
inline constexpr const char *GroupsInfoPage = "groupsInfoPage";
inline constexpr const char *GroupsInfoLayout = "verticalLayout_5";
// This label receives NoGroups and the one named by HighlightLabel receives HighlightFixtures,
// both set by the panel's constructor over the placeholder.
inline constexpr const char *NoGroupsLabel = "labelTextPart1";
inline constexpr const char *GenerateButton = "generateGroupsButton";
inline constexpr const char *HighlightLabel = "labelTextPart2";
inline constexpr const char *RightFinger = "labelRightFingerPoint";
inline constexpr const char *Divider = "divider";
} // namespace ElementsObjectNames

namespace ElementsIcons {
// Paths starting with ":/" point into the resources built into the program. A wrong path still
// compiles and gives an empty picture at run time.
inline constexpr QLatin1String FingerPoint(":/Lumaweave4/Resources/fingerPoint.svg");
inline constexpr QLatin1String RightFingerPoint(":/Lumaweave4/Resources/rightFingerPoint.svg");
} // namespace ElementsIcons

namespace ElementsLayout {
// The widths fit together: 260 less 12 on the left and 16 on the right leaves 232, which is two
// tabs of 116 with no spacing between them. Changing one of these means checking the others.
inline constexpr int Width = 260;
inline constexpr int Height = 651;
inline constexpr int MinimumWidth = 260;
inline constexpr int TopMargin = 15;
inline constexpr int TabBarMaximumHeight = 57;
inline constexpr int TabBarLeft = 12;
inline constexpr int TabBarRight = 16;
// The pages keep off the panel's right edge as far as the tabs do.
inline constexpr int PagesRight = TabBarRight;
inline constexpr int TabMinimumWidth = 116;
inline constexpr int TabHeight = 28;
inline constexpr int EffectPageLeft = 12;
inline constexpr int EffectSearchHeight = 43;
inline constexpr int EffectSortHeight = 30;
// A stretch factor, not pixels: it sets the tree's share of spare height relative to its
// neighbours in the layout.
inline constexpr int EffectTreeStretch = 9;
inline constexpr int SpacerWidth = 20;
inline constexpr int SpacerHeight = 10;
inline constexpr int FingerSide = 80;
// Equals the 232 left between the panel's side margins, 260 - 12 - 16.
inline constexpr int FirstLabelMinimumWidth = 232;
inline constexpr int FirstLabelMinimumHeight = 66;
inline constexpr int GenerateMinimumWidth = 172;
inline constexpr int GenerateMinimumHeight = 36;
inline constexpr int InfoPageMargin = 20;
inline constexpr int InfoPageSpacing = 16;
} // namespace ElementsLayout

// The names of generated groups; the generation dialog's boxes carry the
// names of the groups they make.
namespace GroupGenerationTexts {
// The panel translates these three names in its own context, ElementsWidget, before giving them to
// the groups, so their translations belong there.
inline constexpr const char *AllNodes = "All Nodes";
inline constexpr const char *AllRows = "All Rows";
inline constexpr const char *AllColumns = "All Columns";
// "%1%2": the prefix and the 1-based number, zero-padded to the width of
// the count.
inline constexpr QLatin1String SubGroupName("%1%2");
// The blank between word and number is part of this prefix, while the column prefix has none: the
// third of 12 rows becomes "Row 03" and the third of 12 columns "Column03".
inline constexpr QLatin1String RowPrefix("Row ");
inline constexpr QLatin1String ColumnPrefix("Column");
} // namespace GroupGenerationTexts

namespace GenerateGroupsTexts {
// A context of its own: "Generate Groups" exists here and in the panel's texts as two separate
// translation entries.
inline constexpr const char *Context = "GenerateGroupsDialog";
inline constexpr const char *Title = "Generate Groups";
// Two paragraphs joined by two line feeds; the first ends in a blank.
inline constexpr const char *Instructions =
        "We can generate some basic groups automatically for you. Select as many of these as you\u2019d like us "
        "to create for you. \n\nDon\u2019t worry, you can still create groups if you\u2019d like after this.";
} // namespace GenerateGroupsTexts

namespace GenerateGroupsObjectNames {
inline constexpr const char *Dialog = "GenerateGroupsDialog";
inline constexpr const char *Layout = "verticalLayout";
inline constexpr const char *Instructions = "labelInstructions";
inline constexpr const char *BoxRow = "horizontalLayout";
inline constexpr const char *AllBox = "groupBoxAll";
// The same name also occurs in the panel's form. That does no harm as long as lookups start from
// the dialog or the panel, because Qt does not require object names to be unique.
inline constexpr const char *AllBoxLayout = "verticalLayout_2";
inline constexpr const char *AllPicture = "labelAllNodes";
inline constexpr const char *AllCheck = "checkBoxAllNodes";
inline constexpr const char *RowsBox = "groupBoxRows";
inline constexpr const char *RowsBoxLayout = "verticalLayout_3";
inline constexpr const char *RowsPicture = "labelAllRows_2";
inline constexpr const char *RowsCheck = "checkBoxAllRows";
inline constexpr const char *ColumnsBox = "groupBoxColumns";
inline constexpr const char *ColumnsBoxLayout = "verticalLayout_4";
inline constexpr const char *ColumnsPicture = "labelAllColumns";
inline constexpr const char *ColumnsCheck = "checkBoxAllColumns";
inline constexpr const char *Buttons = "buttonBox";
} // namespace GenerateGroupsObjectNames

namespace GenerateGroupsIcons {
inline constexpr QLatin1String AllNodes(":/Lumaweave4/Resources/allNodes.svg");
inline constexpr QLatin1String AllRows(":/Lumaweave4/Resources/allRows.svg");
inline constexpr QLatin1String AllColumns(":/Lumaweave4/Resources/allColumns.svg");
} // namespace GenerateGroupsIcons

namespace GenerateGroupsLayout {
// Three boxes of 132 with two gaps of 12 take 420, one less than the instructions' minimum of 421.
// The width of 461 leaves 40 beside the instructions for margins.
inline constexpr int Width = 461;
inline constexpr int Height = 354;
inline constexpr int InstructionsMinimumWidth = 421;
inline constexpr int BoxWidth = 132;
// With a picture 86 high, 38 remain for the check box, the spacing and the box's frame.
inline constexpr int BoxMaximumHeight = 124;
inline constexpr int PictureWidth = 91;
inline constexpr int PictureHeight = 86;
inline constexpr int BoxSpacing = 12;
} // namespace GenerateGroupsLayout
