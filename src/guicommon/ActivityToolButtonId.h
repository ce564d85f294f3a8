#pragma once

// The ids the activity tool bar sends with signalActivityToolButtonClicked.
// 3, 4, 5, 8 and 10 are not assigned.
enum ActivityToolButtonId : int {
    NewShowButtonId = 0,
    SaveShowButtonId = 1,
    OpenShowButtonId = 2,
    AddFixtureButtonId = 6,
    AddInterfaceButtonId = 7,
    CloneSelectionButtonId = 9,
    RectangleSelectionButtonId = 11,
    CircleSelectionButtonId = 12,
    PolygonSelectionButtonId = 13,
    ArcSelectionButtonId = 14,
    LassoSelectionButtonId = 15,
    FreeSelectionButtonId = 16,
    AddToSelectionButtonId = 17,
    ExcludeSelectionButtonId = 18,
    SingleSelectionButtonId = 19,
    ClearSelectionButtonId = 20,
    InvertSelectionButtonId = 21,
};
