#pragma once

#include <QLatin1String>

// Captions, sizes, colours and icons of the palette editor, defined once.

namespace PaletteTexts {
inline constexpr const char *Title = "Create a palette...";
inline constexpr const char *Heading = "Palette Creator";
inline constexpr const char *AddEntry = "Add another color";
inline constexpr const char *CycleTime = "Cycle time: %1";
inline constexpr const char *EffectDuration = "Effect duration: %1";
// Both labels read this until the dialog is given its palette and effect.
inline constexpr const char *NoTime = "00:00:00.00";
inline constexpr const char *ColorHeader = "Color";
inline constexpr const char *HoldHeader = "Hold";
inline constexpr const char *FadeHeader = "Fade";
inline constexpr const char *AddButtonStyle =
        "text-align: left;\nbackground-color: transparent;\nborder: solid 1px #000000;";
}

namespace PaletteIcons {
inline constexpr QLatin1String AddEntry(":/Lumaweave4/Resources/addColorEntry.svg");
inline constexpr QLatin1String DragHandle(":/Lumaweave4/Resources/dragHandle.svg");
inline constexpr QLatin1String TrashBin(":/Lumaweave4/Resources/trashBin.svg");
}

namespace PaletteColors {
inline constexpr QLatin1String SelectedRow("#1E67AC");
inline constexpr QLatin1String HoveredRow("#237DD3");
inline constexpr QLatin1String Row("#222222");
inline constexpr QLatin1String SwatchRim("#3C3C41");
inline constexpr QLatin1String Text("#FFFFFF");
inline constexpr QLatin1String DropBand("#FF9600");
// Frames a Hold or Fade cell whose last typed text could not be read.
inline constexpr QLatin1String UnreadableTime("#FF0019");
}

namespace PaletteLayout {
inline constexpr int Width = 379;
inline constexpr int Height = 740;
inline constexpr int LeftMargin = 14;
inline constexpr int RightMargin = 12;
inline constexpr int SpacerWidth = 20;
inline constexpr int TitleGap = 13;
inline constexpr int BottomSpace = 343;
inline constexpr int TableMinHeight = 32;
inline constexpr int TableMaxHeight = 556;
inline constexpr int AddButtonHeight = 32;
inline constexpr int AddIconSide = 16;
inline constexpr int LabelBarHeight = 34;
inline constexpr int LabelBarMarginX = 8;
inline constexpr int LabelBarMarginY = 6;
inline constexpr int ColumnWidths[] = {35, 46, 96, 96, 36};
inline constexpr int HeaderHeight = 32;
inline constexpr int RowHeight = 40;
inline constexpr int StartTableHeight = 42;
// A table of n rows is n * RowHeight + TableChrome high; from
// MaxRowsShown + 1 rows on it stays at ScrollingTableHeight and scrolls.
inline constexpr int TableChrome = 34;
inline constexpr int MaxRowsShown = 12;
inline constexpr int ScrollingTableHeight = 554;
// The frame holds the table, the add button and the label bar.
inline constexpr int FrameExtra = AddButtonHeight + LabelBarHeight;

// Painting of the rows.
inline constexpr int Swatch = 24;
inline constexpr int IconSide = 16;
inline constexpr int TextIndent = 16;
// Gap between the pointer and the image of a dragged row.
inline constexpr int DragImageGap = 12;
// The drop band reaches this far either side of the line between rows,
// or this far twice below a line at the very top.
inline constexpr int DropBandHalf = 2;
}

namespace PaletteDefaults {
// A new entry: red, held 4 s and faded over 1 s.
inline constexpr double Hold = 4.0;
inline constexpr double Fade = 1.0;
// Delay after a drop before the dropped row is selected, so the view has
// finished removing the dragged source row.
inline constexpr int SelectAfterDropMs = 10;
}
