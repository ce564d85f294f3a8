#pragma once

// Names, keys, file names and fixed texts of the colour library, its files
// and its drag-and-drop data, defined once.
namespace ColorLibraryConstants {

// Built-in lists.
inline constexpr char ExplicitColorsList[] = "Explicit Colors";
inline constexpr char ProjectSwatchesList[] = "Project Swatches";

// Names made unique: "%1 %2" from 2.
inline constexpr char UniqueNamePattern[] = "%1 %2";
inline constexpr int FirstUniqueNumber = 2;
// Name of a colour added without one.
inline constexpr char DefaultColorName[] = "Color";
// Name of a new user group, of a list of the user file without one, and of
// an imported list when neither its file nor the file's name gives one.
inline constexpr char UnnamedListName[] = "New Color Group";

// Header captions (translated in the model's context).
inline constexpr char SwatchesHeader[] = "Swatches";
inline constexpr char ColorIdHeader[] = "Color ID";

// Colour keys: the uid part ends at the first closing brace.
inline constexpr char UidClosingBrace = '}';

// Places. The folder and file names are fixed; the base folder is the
// per-user application-data folder of the platform.
inline constexpr char UserDataFolderName[] = "Ardel Vantrell";
inline constexpr char UserFileName[] = "userColors.xml";
inline constexpr char PresetsFolderName[] = "Presets";
inline constexpr char PresetFilePattern[] = "*.vtcolors";
// A user file that cannot be read is kept under its name with this suffix
// ("userColors.xml.bak", then "userColors.xml.bak2", ...), never overwritten.
inline constexpr char KeptAsideSuffix[] = ".bak";

// Document format.
inline constexpr char LibraryListElement[] = "ColorLibraryList";
inline constexpr char LibraryElement[] = "ColorLibrary";
inline constexpr char ColorElement[] = "Color";
inline constexpr char NameAttribute[] = "name";
inline constexpr char IsUserLibraryAttribute[] = "isUserLibrary";
inline constexpr char UidAttribute[] = "uid";
inline constexpr char ValueAttribute[] = "value";
inline constexpr char OriginatingPresetAttribute[] = "originatingPreset";
inline constexpr char ColorIdAttribute[] = "colorId";
// The words other writers mark a list as the user's own or not with, in
// any case, beside a number.
inline constexpr char TrueWord[] = "true";
inline constexpr char YesWord[] = "yes";
inline constexpr char FalseWord[] = "false";
inline constexpr char NoWord[] = "no";
// Default of a missing "name" or "value" of a colour.
inline constexpr char EmptyAttribute[] = "empty attribute";
// The only format tag of toXmlElement.
inline constexpr char FormatTag[] = "LW3";
inline constexpr int DocumentIndent = 1;
// Reader errors (translated in the reader's context).
inline constexpr char NullNodeError[] = "Found NULL VTColorLibrary node";
inline constexpr char NullElementError[] = "Found NULL VTColorLibrary element";

// Debug-log texts of loading and saving.
inline constexpr char FilePathLog[] = "Filepath:";
inline constexpr char OpenedLog[] = "opened";
inline constexpr char KeptAsideLog[] = "unreadable colour library kept as";
inline constexpr char CannotKeepAsideLog[] =
    "unreadable colour library could not be kept aside; saving is off:";
inline constexpr char SaveFailedLog[] = "could not save colour library:";
// Saves are logged in one short line, never with the document's text.
inline constexpr char SavedLog[] = "colour library saved:";
inline constexpr char SavedColorsLog[] = "colours:";
inline constexpr char NestedTooDeepLog[] = "colour library nests elements too deep:";
// The file, the count, then the first one's element and line.
inline constexpr char UnreadableValuesLog[] =
    "colour library %1: %2 values could not be read, the first <%3> on line %4; a colour is kept as "
    "written, a list not marked as the user's own is not saved";

// Drag-and-drop formats.
inline constexpr char ColorKeyMime[] = "data/x-vtcolor";
inline constexpr char ColorNameMime[] = "data/x-vtcolor-name";
inline constexpr char OriginatingPresetMime[] = "data/x-vtcolor-originatingPreset";
inline constexpr char VendorIdMime[] = "data/x-vtcolor-vendorid";
inline constexpr char PreviousColorKeyMime[] = "x-lumaweave3/color";
// Entries of one format are joined by the separator; a separator or escape
// character inside an entry is preceded by the escape character.
inline constexpr char MimeSeparator = ',';
inline constexpr char MimeEscape = '\\';
inline constexpr int DragHotSpot = 16;

} // namespace ColorLibraryConstants
