#pragma once

#include <QLatin1String>
#include <QStringView>

// Names, texts and captions of the show file and its handler, defined once.

namespace ShowFileTags {
// The timeline rows, written right after the root's `version` element.
inline constexpr QLatin1String Rows("rows");
inline constexpr QLatin1String Row("row");
inline constexpr QLatin1String RowId("rowID");
inline constexpr QLatin1String RowGroupId("gid");
inline constexpr QLatin1String RowPriority("priority");
inline constexpr QLatin1String RowEffectId("effectID");
}

namespace ShowFileValues {
// The path of a show that was never saved under a name of its own.
inline constexpr QLatin1String DefaultFileName("Default.sho");
inline constexpr QLatin1String Extension(".sho");
// The kind the network page keeps a saved flag for.
inline constexpr QLatin1String Kind("show");
// An Animation effect always opens without preloading its frames.
inline constexpr QLatin1String PreloadOff("0");
}

namespace ShowFileTexts {
inline constexpr QLatin1String DialogCaption("Select A Show File");
inline constexpr QLatin1String DialogFilter("Show Files (*.sho)");
inline constexpr QStringView UnsavedTitle(u"Show file changes haven\u2019t been saved");
// Asked, with Save, Don't Save and Cancel, before another show or a new map
// replaces unsaved changes, and when the window closes.
inline constexpr QStringView UnsavedText(
        u"<font>Your <b>show</b> changes haven\u2019t been saved. Would you like to save them now?</font>");
inline constexpr QLatin1String NewShowQuestion(
        "You are loading a new show. Any unsaved data will be lost.\nDo you want to continue?\n");
// Asked, titled as the save dialog, before a save as replaces a file.
inline constexpr QLatin1String ReplaceQuestion("%1 already exists.\nDo you want to replace it?");

// Refused show files: the title, and the reason shown under it.
inline constexpr QLatin1String InvalidFileTitle("Invalid File");
inline constexpr QLatin1String InvalidFileText("This is not a valid show file.\n%1");
inline constexpr QLatin1String CannotOpen("The file %1 cannot be read: %2");
inline constexpr QLatin1String TooLarge("The file holds %1 bytes, at most %2 are read.");
inline constexpr QLatin1String NestedTooDeep("The file nests elements deeper than %1 levels (line %2, column %3).");
inline constexpr QLatin1String NotXml("The file is not XML: %1 (line %2, column %3).");
// A root that is not a show's, named by what it holds.
inline constexpr QLatin1String NotAShowNoRoot("The file does not hold a show: it has no root element.");
inline constexpr QLatin1String NotAShowRoot("The file does not hold a show: its root is <%1>, not an effect.");
inline constexpr QLatin1String NotAShowEmpty("The file does not hold a show: its root effect is empty.");
inline constexpr QLatin1String NotAShowText(
        "The file does not hold a show: its root effect begins with the text \"%1\", not a type.");
inline constexpr QLatin1String NotAShowType(
        "The file does not hold a show: its root effect begins with <%1> \"%2\", not the type \"Meta Effect\".");
inline constexpr QLatin1String RootMissingElement("The show's root has no \"%1\" element.");
inline constexpr QLatin1String EffectWithoutType("Effect %1 has no type.");
inline constexpr QLatin1String EffectMissingElement("Effect %1 (%2) has no \"%3\" element.");
inline constexpr QLatin1String RowMissingElement("Row %1 has no \"%2\" element.");

// Failed saves.
inline constexpr QLatin1String SaveFailedTitle("Show Not Saved");
inline constexpr QLatin1String SaveFailedText("The show could not be saved to %1: %2");
inline constexpr QLatin1String NoShowToSave("there is no show to save");
inline constexpr QLatin1String WriteIncomplete("the file could not be written completely");
}
