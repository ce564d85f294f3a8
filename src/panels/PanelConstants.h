/*
 * Plain literals and integers, grouped into one namespace per dialog and kind. Being inline
 * constexpr, they can be included by several sources and still have a single definition at link
 * time. The captions are bare char pointers, so converting them to QString or translating them is
 * left to the code that uses them.
 */
#pragma once

// Captions, names and sizes of the side panels' dialogs, defined once.

namespace SelectGroupTexts {
inline constexpr const char *DefaultTitle = "Select a group to add the effect to...";
}

namespace SelectGroupObjectNames {
inline constexpr const char *Dialog = "SelectGroupDialog";
inline constexpr const char *Layout = "verticalLayout";
inline constexpr const char *Tree = "treeViewWidget";
inline constexpr const char *Buttons = "buttonBox";
}

namespace SelectGroupLayout {
inline constexpr int Width = 330;
inline constexpr int Height = 500;
inline constexpr int TreeMinimumSide = 281;
inline constexpr int SpacerWidth = 20;
inline constexpr int SpacerHeight = 30;
}

namespace ColorPickerDialogTexts {
inline constexpr const char *FormTitle = "Dialog";
inline constexpr const char *Title = "Select a color...";
}

namespace ColorPickerDialogLayout {
// The dialog cannot be resized.
inline constexpr int Width = 410;
inline constexpr int Height = 740;
}
