/*
 * Holds the fixed data from which the tool bar is built: sizes, page numbers and one table row per
 * button. The enum is the key to it all, because its values index both this table and the widget's
 * array of created buttons. The widget reads a row when it creates a button, again when it sets
 * the texts in the current language, and once more for the id when it puts the button in a group.
 */
#pragma once

#include "guicommon/ActivityToolButtonId.h"

#include <QSize>

// The activity tool bar's buttons: object name, translatable text and
// tooltip (context "ActivityToolsWidget"), icon under the application's
// resource folder, icon size (empty: the style's default), id (-1: none),
// checkable, and whether it starts on.
namespace ActivityTools {

struct ButtonSpec
{
    const char *objectName;
    // Kept as the untranslated source, since it is looked up again at each language change. The
    // line break and any space before it belong to the lookup key, so editing them loses the
    // existing translation.
    const char *text;
    const char *toolTip;
    const char *icon;
    // An empty initialiser gives an invalid QSize, which counts as empty and leaves the icon size
    // alone.
    QSize iconSize;
    // The number the button group reports when the button is clicked.
    int id;
    bool checkable;
    // Has an effect only together with checkable, as Qt ignores setChecked() on other buttons.
    bool checked;
};

inline constexpr QSize ButtonSize(48, 58);
inline constexpr int WidgetHeight = 72;
inline constexpr QSize InitialSize(985, 72);
// Equals the height of ButtonSize, so a page fits one row of buttons exactly; change the two
// together.
inline constexpr int StackHeight = 58;
inline constexpr int LeftMargin = 7;
inline constexpr int StatusRightMargin = 25;
inline constexpr int PageSpacing = 2;
// Carried by the three map file buttons, which join no button group. QButtonGroup reads -1 as a
// request to pick an id itself, so a grouped button needs a real one.
inline constexpr int NoId = -1;

// Page indexes of the stacked widget.
inline constexpr int LayoutPageIndex = 0;
// QStackedWidget numbers its pages in the order they are added, so these values must follow the
// order in setupForm().
inline constexpr int ShowPageIndex = 1;
inline constexpr int TriggersPageIndex = 2;
inline constexpr int NetworkPageIndex = 3;

// The order must match the rows of Buttons, and ButtonCount must stay last, as it sizes the
// arrays. A new button goes in at the same position in both: AddToSelection is 13, so its row is
// the fourteenth.
enum Button : int {
    NewMap, SaveMap, OpenMap,
    AddFixture, AddInterface, CloneSelection,
    RectangleSelection, CircleSelection, PolygonSelection,
    ArcSelection, LassoSelection, FreeSelection,
    SingleSelection, AddToSelection, ExcludeSelection, InvertSelection,
    ClearSelection,
    NewShow, SaveShow, OpenShow,
    ButtonCount
};

// A row too many fails to compile, but a row too few leaves null strings at the end.
// RectangleSelection and SingleSelection start on, one for each exclusive group. The %1 in two
// tooltips is filled with a key name by retranslateForm().
inline constexpr ButtonSpec Buttons[ButtonCount] = {
    { "m_newMapToolButton", "New\nMap", "New Map", "newShow.svg", {}, NoId, false, false },
    { "m_saveMapToolButton", "Save\nMap", "Save Map", "saveShow.svg", {}, NoId, false, false },
    { "m_openMapToolButton", "Open\nMap", "Open Map", "openShow.svg", {}, NoId, false, false },
    { "m_addFixtureToolButton", "Add\nFixture", "Add Fixture", "addFixture.svg", { 20, 16 },
      AddFixtureButtonId, false, false },
    { "m_addInterfaceToolButton", "Add\nInterface", "Add Interface", "device-gorva-dark.svg", {},
      AddInterfaceButtonId, false, false },
    { "m_cloneSelectionToolButton", "Clone\nSelection", "Clone Selection", "cloneSelection.svg",
      {}, CloneSelectionButtonId, false, false },
    { "m_squareSelectionToolButton", "Rectangle \nSelection",
      "Rectangle Selection\nHolding SHIFT will create a square", "squareSelection.svg", {},
      RectangleSelectionButtonId, true, true },
    { "m_circleSelectionToolButton", "Circle \nSelection",
      "Circle Selection\nHolding SHIFT will create a circle", "circleSelection.svg", {},
      CircleSelectionButtonId, true, false },
    { "m_polygonSelectionToolButton", "Polygon \nSelection",
      "Polygon Selection\nHolding SHIFT will create straight lines only",
      "polygonSelection.svg", { 20, 16 }, PolygonSelectionButtonId, true, false },
    { "m_arcSelectionToolButton", "Arc \nSelection", "Arc Selection", "arcSelection.svg",
      { 13, 13 }, ArcSelectionButtonId, true, false },
    { "m_lassoSelectionToolButton", "Lasso \nSelection", "Lasso Selection", "lassoSelection.svg",
      { 23, 15 }, LassoSelectionButtonId, true, false },
    { "m_freeSelectionToolButton", "Free \nSelection", "Free Selection", "freeSelection.svg",
      { 16, 16 }, FreeSelectionButtonId, true, false },
    { "m_singleSelectionButton", "Single\nSelection", "Single Selection", "singleSelection.svg",
      {}, SingleSelectionButtonId, true, true },
    { "m_addToToolButton", "Add to \nSelection",
      "Add to Selection\nHold %1 to enable this while creating selections",
      "addToSelection.svg", {}, AddToSelectionButtonId, true, false },
    { "m_excludeToolButton", "Exclude \nSelection",
      "Exclude Selection\nHold %1 to enable this while creating selections",
      "excludeSelection.svg", {}, ExcludeSelectionButtonId, true, false },
    { "m_invertSelectionToolButton", "Invert \nSelection", "Invert Selection",
      "invertSelection.svg", {}, InvertSelectionButtonId, false, false },
    { "m_clearToolButton", "Clear \nSelection", "Clear Selection\nPressing ESC will clear selections",
      "clearSelection.svg", {}, ClearSelectionButtonId, false, false },
    { "newShowToolButton", "New \nShow", "New Show", "newShow.svg", { 14, 16 }, NewShowButtonId,
      false, false },
    { "saveShowToolButton", "Save \nShow", "Save Show", "saveShow.svg", {}, SaveShowButtonId,
      false, false },
    { "openShowToolButton", "Open\nShow", "Open Show", "openShow.svg", { 18, 16 },
      OpenShowButtonId, false, false },
};

}
