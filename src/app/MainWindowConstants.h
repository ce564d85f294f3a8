#pragma once

#include <QLatin1String>
#include <QSize>

#include "guicommon/SettingsKeys.h"

// Names, captions, keys and fixed values of the main window and start-up,
// defined once.

namespace MainWindowTexts {
inline constexpr const char *Context = "Lumaweave4";
inline constexpr const char *WindowTitle = "Lumaweave 4";

inline constexpr const char *FileMenu = "&File";
inline constexpr const char *EditMenu = "&Edit";
inline constexpr const char *ViewMenu = "&View";
inline constexpr const char *HelpMenu = "&Help";

inline constexpr const char *OpenMap = "Open &Map...";
inline constexpr const char *SaveMap = "Save Map";
inline constexpr const char *SaveMapAs = "Save Map As...";
inline constexpr const char *NewShow = "&New Show";
inline constexpr const char *OpenShow = "&Open Show...";
inline constexpr const char *SaveShow = "&Save Show";
inline constexpr const char *SaveShowAs = "Save Show &As...";
inline constexpr const char *Exit = "E&xit";
inline constexpr const char *ZoomIn = "Zoom in";
inline constexpr const char *ZoomOut = "Zoom out";
inline constexpr const char *FitToScreen = "Fit to screen";
inline constexpr const char *HideGrid = "Hide grid";
inline constexpr const char *ShowGrid = "Show grid";
inline constexpr const char *ToggleGrid = "Toggle grid";
inline constexpr const char *SnapToGrid = "Snap to grid";
inline constexpr const char *SnapOn = " (On)";
inline constexpr const char *SnapOff = " (Off)";
inline constexpr const char *HideProperties = "Hide properties";
inline constexpr const char *ShowProperties = "Show properties";
inline constexpr const char *ToggleProperties = "Toggle properties";
inline constexpr const char *HideTimeline = "Hide timeline";
inline constexpr const char *ShowTimeline = "Show timeline";
inline constexpr const char *ToggleTimeline = "Toggle timeline";
inline constexpr const char *About = "&About...";
inline constexpr const char *Layout = "Layout";
inline constexpr const char *Show = "Show";
inline constexpr const char *Triggers = "Triggers";
inline constexpr const char *Network = "Network";
inline constexpr const char *Login = "Login";
inline constexpr const char *CreateGroup = "Create group ";
inline constexpr const char *CreateGroupToolTip = "Create group";
inline constexpr const char *HideWindow = "Hide window";
inline constexpr const char *ShowWindow = "Show window";
inline constexpr const char *NodesSelected = "Nodes selected: %1";
inline constexpr const char *NetworkDisabled = "Network (Disabled due to missing SSL libraries)";
inline constexpr const char *NoSslWarning = "SSL libraries not found, disabling Network tab";

inline constexpr const char *SelectMap = "Select a Map";
inline constexpr const char *MapFilter = "Map Files (*.map)";
inline constexpr const char *SaveMapCaption = "Save map";
inline constexpr const char *SaveMapFilter = "Map(*.map)";
// A map saved under a name typed without it gets it.
inline constexpr QLatin1String MapExtension(".map");
inline constexpr const char *InvalidFileTitle = "Invalid File";
inline constexpr const char *InvalidFileText = "This is not a valid map. Please try again.";
// Under that text: the file, and why it was refused.
inline constexpr const char *InvalidFileReason = "The file %1 cannot be read: %2";
inline constexpr const char *MapSaveFailedTitle = "Map not saved";
inline constexpr const char *MapSaveFailedText = "The map could not be written to %1: %2";
inline constexpr const char *BackgroundNotFound = "Background image not found: %1";
inline constexpr const char *BackgroundNotReadable = "Background image could not be read: %1";
inline constexpr const char *FixtureReadAtZero =
        "1 fixture of this map has a position or rotation that is not a number: it was read as 0.";
inline constexpr const char *FixturesReadAtZero =
        "%1 fixtures of this map have a position or rotation that is not a number: it was read as 0.";
inline constexpr const char *MapFileType = "map";
// A show given from outside the window while no map is open.
inline constexpr const char *NoMapForShowTitle = "No Map Open";
inline constexpr const char *NoMapForShowText = "The show %1 lights the fixtures of a map: open its map first.";

inline constexpr const char *ExitDiscard = "Exit && discard changes";
inline constexpr const char *SaveExit = "Save && Exit";
// The same question before another file is opened in place of the changes.
inline constexpr const char *DontSaveButton = "Don't Save";
inline constexpr const char *SaveButton = "Save";
inline constexpr const char *MapUnsavedTitle = "Map file changes haven\u2019t been saved";
inline constexpr const char *MapUnsavedText =
        "<font>Your <b>map</b> changes haven\u2019t been saved. Would you like to save them now?</font>";

inline constexpr const char *SplashVersion = "Version: %1.%2.%3";
}

namespace MainWindowResources {
inline constexpr QLatin1String LeftArrow(":/Lumaweave4/Resources/leftArrow.svg");
inline constexpr QLatin1String RightArrow(":/Lumaweave4/Resources/rightArrow.svg");
inline constexpr QLatin1String Triggers(":/Lumaweave4/Resources/triggers.svg");
inline constexpr QLatin1String Login(":/Lumaweave4/Resources/Network page/login.svg");
// Page action icon sets: plain, "Clicked", "Disabled".
inline constexpr QLatin1String Prefix(":/Lumaweave4/Resources/");
inline constexpr QLatin1String ClickedSuffix("Clicked");
inline constexpr QLatin1String DisabledSuffix("Disabled");
inline constexpr QLatin1String ImageExtension(".svg");
}

namespace MainWindowLayout {
inline constexpr QSize WindowSize(1400, 750);
inline constexpr QSize MinimumSize(1400, 600);
inline constexpr int MenuBarHeight = 26;
inline constexpr int ActivityToolsMinimumHeight = 72;
inline constexpr int FileWidgetHeight = 30;
inline constexpr int FileLayoutLeftMargin = 9;
inline constexpr double PanelWidthFactor = 0.3;
inline constexpr int CollapseButtonWidth = 25;
inline constexpr int CollapseButtonTop = 4;
inline constexpr int OverlayLeft = 35;
inline constexpr int OverlayTop = 4;
inline constexpr int OverlaySpacing = 10;
inline constexpr int CreateGroupRightGap = 35;
inline constexpr int CreateGroupTop = 10;
inline constexpr int BalloonOffsetY = 200;
// How long a map load waits for its progress dialog to appear before it
// starts without it.
inline constexpr int ProgressExposeWaitMs = 1000;
// The objects a map load adds move its figure on this many times at most.
inline constexpr int LoadFigureSteps = 100;
inline constexpr int ToolBarEndGap = 11;
}

// The page ids of the main tool bar.
enum MainWindowPage : int {
    LayoutPageId = 0,
    ShowPageId = 1,
    TriggersPageId = 2,
    NetworkPageId = 3,
    LoginPageId = 4,
};


namespace StartupConstants {
inline constexpr const char *ApplicationName = "Lumaweave4";
inline constexpr const char *SemaphoreSuffix = "_semGateTag";
inline constexpr const char *SegmentSuffix = "_blockStoreId";
inline constexpr int SegmentSize = 8;
inline constexpr int VersionMajor = 4;
inline constexpr int VersionMinor = 0;
inline constexpr int VersionPatch = 1;
inline constexpr int SplashMs = 2000;
inline constexpr const char *BaseStyle = "Windows";
inline constexpr const char *SplashFont = "Verdana";
inline constexpr int SplashFontPointSize = 8;
inline constexpr int SplashNoticeBottom = 20;
inline constexpr int SplashVersionBottom = 22;
// Threads that share each frame (effects over large fixture lists, output
// interfaces, sockets): the machine's cores, up to this many.
inline constexpr int MaxFrameThreads = 8;
}

namespace GroupCommandTexts {
inline constexpr const char *DeleteGroupTitle = "Delete Group";
inline constexpr const char *SubgroupText =
        "You cannot delete subgroups. Please delete parent group in order to make changes.";
inline constexpr const char *DeleteThisGroup = "Yes, delete this group";
inline constexpr const char *GroupWithEffects =
        "This group currently has effects associated with it in the current show. Deleting it "
        "will remove the group from the layout and its associated effects from the timeline.";
inline constexpr const char *DeleteGroupQuestion = "Are you sure you want to delete this group?";
inline constexpr const char *DeleteTheseGroups = "Yes, delete these groups";
inline constexpr const char *DeleteGroupsTitle = "Delete Multiple Groups";
inline constexpr const char *DeleteGroupsQuestion = "Are you sure you want to delete the selected groups?";
inline constexpr const char *GroupsWithEffects =
        "You are deleting multiple groups that are currently in use on your show's timeline. Are "
        "you sure you want to delete them?\n\nTimeline groups that will be removed:\n\n%1";
inline constexpr const char *NameSeparator = ", ";
inline constexpr const char *CreatedGroup = "Created Group";
inline constexpr const char *AddRowTitle = "Select a group to add to the timeline...";
inline constexpr const char *ChangeRowTitle = "Select a group...";
inline constexpr const char *BackgroundCaption = "Select a background image";
inline constexpr const char *BackgroundFilter = "Image Files (*.png *.jpg *.bmp *.gif)";
}

namespace ShowWarningLimits {
// How many names or numbers a warning lists before it ends with an ellipsis.
inline constexpr qsizetype ListedItems = 5;
}

// What opening a map repaired, which the window would otherwise take in
// silence. Uids as the file writes them.
namespace MapWarningTexts {
// The element's name and its line.
inline constexpr const char *ValueUnreadable =
        "1 value of this map could not be read: <%1> on line %2 was given its default.";
// The count, then the first one's element and line.
inline constexpr const char *ValuesUnreadable =
        "%1 values of this map could not be read, the first <%2> on line %3: each was given its default.";
inline constexpr const char *FixtureMerged =
        "1 fixture of this map repeated the uid %1 of an earlier fixture: it was merged into that fixture.";
inline constexpr const char *FixturesMerged =
        "%1 fixtures of this map repeated the uids of earlier fixtures, the first %2: each was merged into the "
        "earlier one.";
// The uid, then the new uid.
inline constexpr const char *InterfaceKept =
        "1 interface of this map repeated the uid %1 of an earlier interface: it was kept under the new uid %2, "
        "with its fixtures.";
inline constexpr const char *InterfacesKept =
        "%1 interfaces of this map repeated the uids of earlier interfaces, the first %2: each was kept under a "
        "new uid, with its fixtures.";
inline constexpr const char *InterfaceMerged =
        "1 interface of this map repeated an earlier interface of the uid %1 exactly: it was merged into it.";
inline constexpr const char *InterfacesMerged =
        "%1 interfaces of this map repeated earlier interfaces exactly, the first of the uid %2: each was merged "
        "into the earlier one.";
inline constexpr const char *GroupKept =
        "1 group of this map repeated the uid %1 of an earlier group: it was kept under the new uid %2, with its "
        "members.";
inline constexpr const char *GroupsKept =
        "%1 groups of this map repeated the uids of earlier groups, the first %2: each was kept under a new uid, "
        "with its members.";
inline constexpr const char *GroupLeftOut =
        "1 group of this map repeated the uid %1 of an earlier group: it was left out, and the earlier group "
        "kept.";
inline constexpr const char *GroupsLeftOut =
        "%1 groups of this map repeated the uids of earlier groups, the first %2: they were left out, and the "
        "earlier groups kept.";
}

// Warnings about show edits and shows that the window would otherwise take
// in silence.
namespace ShowWarningTexts {
// The effect's name, type, start and end, the same of the other effect, and
// the row's number (counted from the top) and name: effects dropped from the
// library all have one name.
inline constexpr const char *StartRefused =
        "Start time not changed: \"%1\" (%2, %3 to %4) would overlap \"%5\" (%6, %7 to %8) on row %9 (\"%10\").";
inline constexpr const char *EndRefused =
        "End time not changed: \"%1\" (%2, %3 to %4) would overlap \"%5\" (%6, %7 to %8) on row %9 (\"%10\").";
inline constexpr const char *GroupMissing =
        "1 group of this show is not in the open map: its rows show as \"Dummy group\".";
inline constexpr const char *GroupsMissing =
        "%1 groups of this show are not in the open map: their rows show as \"Dummy group\".";
inline constexpr const char *TextRefused =
        "1 text effect of this show is too large to draw: it shows only its background color.";
inline constexpr const char *TextsRefused =
        "%1 text effects of this show are too large to draw: they show only their background color.";
inline constexpr const char *RowRenumbered =
        "1 row of this show repeated the id of an earlier row: it was given a new one.";
inline constexpr const char *RowsRenumbered =
        "%1 rows of this show repeated the ids of earlier rows: they were given new ones.";
inline constexpr const char *RowWithoutId = "1 row of this show had no id: it was given one.";
inline constexpr const char *RowsWithoutIds = "%1 rows of this show had no id: they were given new ones.";
inline constexpr const char *EffectRenumbered =
        "1 effect of this show repeated the id of an earlier effect or had none: it was given a new one.";
inline constexpr const char *UnknownType =
        "1 effect of this show is of a type this version does not know (%1): it is kept and saved as it "
        "is, but lights nothing.";
inline constexpr const char *UnknownTypes =
        "%1 effects of this show are of types this version does not know (%2): they are kept and saved as "
        "they are, but light nothing.";
// The effect's number in the file, and the type it was read as.
inline constexpr const char *AmbiguousType =
        "Effect %1 of this show names more than one type: it was read as its first, \"%2\".";
// The effects' numbers in the file.
inline constexpr const char *AmbiguousTypes =
        "Effects %1 of this show name more than one type: each was read as its first.";
inline constexpr const char *EffectsRenumbered =
        "%1 effects of this show repeated the ids of earlier effects or had none: they were given new ones.";
// The element's name and its line.
inline constexpr const char *ValueUnreadable =
        "1 value of this show could not be read: <%1> on line %2 was given its default.";
// The count, then the first one's element and line.
inline constexpr const char *ValuesUnreadable =
        "%1 values of this show could not be read, the first <%2> on line %3: each was given its default.";
}
