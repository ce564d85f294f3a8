#pragma once

#include <QLatin1String>

#include <array>

// Ids, captions, sizes and icons of the group dialog and of the group
// re-ordering, defined once.

namespace GroupOrdering {
// Starting points: the edge or corner the order starts from. The ids are
// stored in the group's order code, so they never change.
enum StartingPoint : int {
    Top = 0,
    TopRight = 1,
    Right = 2,
    BottomRight = 3,
    Bottom = 4,
    BottomLeft = 5,
    Left = 6,
    TopLeft = 7,
};
inline constexpr int StartingPointCount = 8;

// Re-ordering options: four ways of chasing through the rows, or every row
// lit together as a sub-group.
enum Option : int {
    Chasing1 = 0,
    Chasing2 = 1,
    Chasing3 = 2,
    Chasing4 = 3,
    Synchronized = 4,
};
inline constexpr int OptionCount = 5;
inline constexpr int ChasingOptionCount = 4;

// Order code of a group: five codes per starting point, then click order.
inline constexpr int CodesPerStartingPoint = OptionCount;
inline constexpr int ClickOrder = 40;
// Ids of the two ordering buttons; the click order id doubles as the code.
inline constexpr int ClickOrderButtonId = ClickOrder;
inline constexpr int ReorderButtonId = 41;

inline constexpr int orderCode(int startingPoint, int option)
{
    return CodesPerStartingPoint * startingPoint + option;
}
inline constexpr bool isStartingPoint(int id)
{
    return id >= 0 && id < StartingPointCount;
}
inline constexpr bool isOption(int id)
{
    return id >= 0 && id < OptionCount;
}

// Names shown for the starting points, by id.
inline constexpr std::array<const char *, StartingPointCount> startingPointNames = {
    "Top", "Top Right", "Right", "Bottom Right", "Bottom", "Bottom Left", "Left", "Top Left",
};

// A point further out than any map position starts the bounding box.
inline constexpr double BoxStart = 1000000.0;

// Name of the sub-group of one row: "<group name> Subgroup <row number>".
inline constexpr const char *SubgroupNamePattern = "%1 %2 %3";
inline constexpr QLatin1String SubgroupWord("Subgroup");
} // namespace GroupOrdering

namespace GroupDialogMode {
enum Mode : int { Create = 0, Modify = 1, Update = 2 };
}

namespace GroupDialogTexts {
// Translation context of the dialog's texts.
inline constexpr const char *Context = "CreateGroupDialog";
inline constexpr const char *CreateTitle = "Create Group";
inline constexpr const char *ModifyTitle = "Modify Group";
inline constexpr const char *UpdateTitle = "Update Group";
inline constexpr const char *GroupName = "Group Name";
inline constexpr const char *Ordering = "Ordering";
inline constexpr const char *ClickOrder = "Click Order";
inline constexpr const char *Reorder = "Re-order starting from:";
inline constexpr const char *StartingPoint = "Starting Point";
inline constexpr const char *ReorderingOptions = "Re-ordering\nOptions";
inline constexpr const char *Chasing = "Chasing";
inline constexpr const char *Synchronized = "Synchronized";
inline constexpr const char *DefaultName = "New Group";
inline constexpr const char *ReorderQuestionTitle = "Reorder option";
inline constexpr const char *ReorderQuestion =
        "If you switch to reordering, you won't be able to return to the click order, and "
        "you'll need to recreate the group if you want to use the click order.";
// Leading white space, removed before a name is judged empty.
inline constexpr QLatin1String LeadingSpace("^\\s*");
} // namespace GroupDialogTexts

namespace GroupDialogLayout {
inline constexpr int Width = 486;
inline constexpr int MinimumHeight = 250;
inline constexpr int MaximumHeight = 458;
inline constexpr int LabelWidth = 107;
inline constexpr int NameFieldWidth = 337;
inline constexpr int NameFieldHeight = 36;
inline constexpr int ReorderPanelHeight = 203;
inline constexpr int CompassSize = 85;
inline constexpr int StartingPointNameMinimumWidth = 60;
inline constexpr int ButtonBoxHeight = 45;
inline constexpr int OptionIconSize = 40;
inline constexpr int ChasingLineWidth = 55;
inline constexpr int ChasingLineHeight = 15;
inline constexpr int Margin = 20;
inline constexpr int Spacing = 10;
} // namespace GroupDialogLayout

namespace GroupDialogIcons {
inline constexpr QLatin1String Root(":/Lumaweave4/Resources/CreateGroupDialog/");
inline constexpr QLatin1String ChasingLeftLine(":/Lumaweave4/Resources/CreateGroupDialog/chasingLeftLine.svg");
inline constexpr QLatin1String ChasingRightLine(":/Lumaweave4/Resources/CreateGroupDialog/chasingRightLine.svg");
// Chasing option N of a starting point: Chasing/<name>Option<N>.svg;
// the synchronized option: Synchronized/synchronized<Name>.svg.
inline constexpr QLatin1String ChasingFolder("Chasing/");
inline constexpr QLatin1String OptionWord("Option");
inline constexpr QLatin1String SynchronizedFolder("Synchronized/");
inline constexpr QLatin1String SynchronizedPrefix("synchronized");
inline constexpr QLatin1String Extension(".svg");
// File-name stems of the starting points, by id.
inline constexpr std::array<const char *, GroupOrdering::StartingPointCount> stems = {
    "top", "topRight", "right", "bottomRight", "bottom", "bottomLeft", "left", "topLeft",
};
} // namespace GroupDialogIcons
