/*
 * Supplies compile-time values only, in four namespaces, and runs no code of its own. Because the
 * constants are inline, each is one object across the program however many sources include them.
 * Texts come in two kinds: plain const char pointers, which can go straight to
 * QCoreApplication::translate() as the form does with FormTitle, and QLatin1String values, several
 * of them patterns whose numbered places arg() fills. The layout numbers are pixels, and some
 * depend on one another, so a change to one may need a change to its neighbours.
 */
#pragma once

#include <QLatin1String>

// Captions, keys, icons, colours and sizes of the device tree, its search
// field, sort bar and filter rows, defined once.

namespace DeviceTreeTexts {
inline constexpr QLatin1String RootName("Root");
inline constexpr QLatin1String PortCaption("Port %1");
inline constexpr QLatin1String FixtureMimeType("fixture/x-fixture");
inline constexpr QLatin1String PlainTextMimeType("text/plain");
// Tabs part the three fields and the newline ends the record, so filled lines can be joined
// without a further separator.
inline constexpr QLatin1String DragLine("%1\t%2\t%3\n");
inline constexpr const char *SupplyNotFound = "DeviceModel::addFixture() DataSupply not found";
inline constexpr const char *FormTitle = "Form";
inline constexpr const char *FrameTitle = "Frame";
inline constexpr const char *TextLabel = "TextLabel";
inline constexpr const char *Search = "Search";
inline constexpr const char *SortAscending = "Sort Ascending";
inline constexpr const char *SortDescending = "Sort Descending";
inline constexpr const char *SortBy = "Sort by";
inline constexpr const char *Ethernet = "Ethernet";
inline constexpr const char *Fixtures = "Fixtures";
inline constexpr const char *IpAddress = "IP Address";
inline constexpr const char *Name = "Name";
inline constexpr const char *Serial = "Serial";
inline constexpr const char *Dmx = "DMX";
inline constexpr const char *NameType = "Name/Type";
inline constexpr const char *Location = "Location";
inline constexpr QLatin1String MenuTitle("%1 (%2)");
// updateSortSummary() puts the supplies' sort name first and the fixtures' second: Name and DMX
// give "Name, DMX".
inline constexpr QLatin1String SortSummary("%1, %2");
inline constexpr const char *NoResults = "No results";
inline constexpr const char *Result = "result";
inline constexpr const char *Results = "results";
// 1 with Result reads "1 result", 5 with Results reads "5 results".
inline constexpr QLatin1String ResultCount("%1 %2");
// The leading space lets the count follow a caption directly; 12 gives " (12)".
inline constexpr QLatin1String CountAll(" (%1)");
// With 3 and 12 this gives " (3/12)".
inline constexpr QLatin1String CountVisible(" (%1/%2)");
inline constexpr QLatin1String SecondLineJoin("  ");
inline constexpr const char *AddFilter = "Add filter";
inline constexpr const char *DeviceType = "Device type";
inline constexpr const char *FirmwareVersion = "Firmware version";
} // namespace DeviceTreeTexts

namespace DeviceTreeIcons {
// The ":/" prefix makes these Qt resource paths, so each must match an entry compiled into the
// program, not a file on disk.
inline constexpr QLatin1String Network(":/Lumaweave4/Resources/device-network.svg");
inline constexpr QLatin1String Supply(":/Lumaweave4/Resources/device-gorva.svg");
inline constexpr QLatin1String Port(":/Lumaweave4/Resources/device-port.svg");
inline constexpr QLatin1String Fixture(":/Lumaweave4/Resources/device-fixture.svg");
inline constexpr QLatin1String NetworkDark(":/Lumaweave4/Resources/device-network-dark.svg");
inline constexpr QLatin1String SupplyDark(":/Lumaweave4/Resources/device-gorva-dark.svg");
inline constexpr QLatin1String PortDark(":/Lumaweave4/Resources/device-port-dark.svg");
inline constexpr QLatin1String FixtureDark(":/Lumaweave4/Resources/device-fixture_dark.svg");
} // namespace DeviceTreeIcons

// The DMX box of fixture rows; the rest of the rows' colours are the group
// rows' (TreeViewColors).
namespace DeviceTreeColors {
inline constexpr QLatin1String DmxBoxOutline("#D8D8D9");
inline constexpr QLatin1String DmxBoxText("#FFFFFF");
inline constexpr QLatin1String LightDmxBoxText("#3C3C41");
} // namespace DeviceTreeColors

namespace DeviceTreeLayout {
// Only the size the form starts with; the layout follows when the host is resized.
inline constexpr int WidgetWidth = 252;
inline constexpr int WidgetHeight = 400;
// The form fixes the search field at exactly this height, while SortMaxHeight is only an upper
// limit.
inline constexpr int SearchHeight = 43;
inline constexpr int SortMaxHeight = 30;
inline constexpr int RowSpacer = 12;
inline constexpr int SortLabelSpacer = 41;
inline constexpr int SortLabelBottomMargin = 15;
// Least height of the form's rows, since their spacers carry it as a minimum.
inline constexpr int SpacerHeight = 20;
// Rows and their painting.
inline constexpr int RowHeight = 44;
inline constexpr int FontPixelSize = 12;
inline constexpr int IconWidth = 24;
// With a fixture row's indent of 48 the text begins at 48 + 32 = 80.
inline constexpr int TextOffset = 32;      // from the indent to the text
inline constexpr int ArrowCut = 31;        // the row's right edge moves left by this for the arrow
inline constexpr int ArrowGap = 8;
inline constexpr int ArrowHeight = 9;
inline constexpr int DmxBoxCut = 44;
inline constexpr int DmxBoxWidth = 36;
inline constexpr int DmxBoxHeight = 16;
inline constexpr int DmxBoxLift = 22;
inline constexpr int SecondLineGap = 2;
// The widget sets the view's own indentation to 0, so QTreeView adds nothing to these steps.
inline constexpr int IndentStep = 12;      // network 12, supply 24, port 36, fixture 48
// The sort bar.
inline constexpr int SortWidth = 259;
// Stays within SortMaxHeight (30), the limit the form puts on the sort bar.
inline constexpr int SortHeight = 29;
inline constexpr int SortRightMargin = 6;
inline constexpr int SortCheckSide = 16;
inline constexpr int SortGap = 11;
inline constexpr int SortButtonMinWidth = 80;
// The search field with its filter menu.
inline constexpr int FilterSearchWidth = 396;
inline constexpr int FilterSearchHeight = 40;
inline constexpr int FilterSearchLeft = 10;
inline constexpr int FilterSearchMargin = 6;
inline constexpr int ClearSide = 24;
inline constexpr int ClearIconSide = 14;
inline constexpr int LineEditMinWidth = 200;
inline constexpr int LineEditMinHeight = 19;
inline constexpr int AddFilterMinWidth = 87;
inline constexpr int AddFilterMinHeight = 22;
// SearchFilterWidget's search text starts filtering from this length.
inline constexpr int MinimumFilterSearch = 2;
// One filter row.
inline constexpr int FilterRowWidth = 363;
inline constexpr int FilterRowHeight = 48;
inline constexpr int FilterRowLeft = 22;
inline constexpr int FilterRowTop = 6;
inline constexpr int FilterRowRight = 13;
inline constexpr int FilterRowBottom = 6;
inline constexpr int FilterCheckSide = 15;
inline constexpr int FilterGap = 10;
inline constexpr int FilterComboMinWidth = 186;
// Equals the filter row's height less its top and bottom margins, 48 - 6 - 6 = 36; change them
// together.
inline constexpr int FilterComboHeight = 36;
} // namespace DeviceTreeLayout
