/*
 * Supplies the picker's widgets with fixed values and small shared lists. Several tables are
 * parallel: the rows, names and gradients of the slider types share one index, and so do the page
 * names and the title bar's buttons, so an entry added or moved in one must be added or moved in
 * the others. Simple values are compile-time constants, while Qt strings and lists sit in
 * functions that build them on first use and return the same object afterwards. Some numbers are
 * repeated in captions or style rules, and the compiler does not tie those together.
 */
#pragma once

#include <QChar>
#include <QColor>
#include <QList>
#include <QString>
#include <QStringList>

// Captions, resource paths, colours and measurements of the live colour
// picker widgets, defined once.
namespace ColorPickerConstants {

// Images and icons of the picker.
inline constexpr char HandleImage[] = ":/Resources/Handle.png";
inline constexpr char SelectorImage[] = ":/Resources/Selector.png";
inline constexpr char FavoriteIcon[] = ":/Resources/Favorite.svg";
inline constexpr char FavoriteSelectedIcon[] = ":/Resources/FavoriteSelected.svg";
inline constexpr char FixturePreviewIcon[] = ":/Resources/FixturePreview.svg";

// Window title every embedded form carries.
inline constexpr char FormTitle[] = "Form";

// ---- Slider widgets -------------------------------------------------------

// Rows of the thirteen slider types, indexed by SliderWidget::SliderType.
inline constexpr int SliderTypeCount = 13;

struct SliderTypeRow {
    int minimum;
    int maximum;
    int start;
};

// Both ends are inclusive. Hue stops at 359 because 360 degrees would be the same hue as 0. The
// CCT range is negated so that values still rise from left to right: -10000, for 10000 K, is at
// the left end and -2000, for 2000 K, at the right.
inline constexpr SliderTypeRow SliderTypeRows[SliderTypeCount] = {
    {0, 100, 100},        // Brightness
    {0, 255, 0},          // Warmth
    {0, 255, 0},          // Desaturate
    {0, 255, 255},        // Red
    {0, 255, 255},        // Green
    {0, 255, 255},        // Blue
    {0, 255, 255},        // White
    {0, 255, 255},        // Amber
    {0, 359, 0},          // Hue
    {0, 255, 255},        // Saturation
    {0, 255, 255},        // Value
    {-100, 100, 0},       // Tint
    {-10000, -2000, 2000} // CCT: the slider runs reversed, see CCTSliderWidget
};

// Same order as SliderTypeRows. Nothing checks at compile time that this list also has
// SliderTypeCount entries.
inline const QStringList &sliderTypeNames()
{
    static const QStringList names = {
        QStringLiteral("Brightness"), QStringLiteral("Warmth"), QStringLiteral("Desaturate"),
        QStringLiteral("Red"),        QStringLiteral("Green"),  QStringLiteral("Blue"),
        QStringLiteral("White"),      QStringLiteral("Amber"),  QStringLiteral("Hue"),
        QStringLiteral("Saturation"), QStringLiteral("Value"),  QStringLiteral("Tint"),
        QStringLiteral("CCT")};
    return names;
}

// Colour stops from left to right, one list per slider type in the order of SliderTypeRows. Lists
// differ in length, from two stops to the six of Hue, which starts and ends on the same red
// because the scale is a circle. The CCT list starts with the bluish colour since its slider has
// 10000 K on the left. QColor::fromRgb ignores the alpha byte, so these colours are opaque.
inline const QList<QList<QColor>> &sliderGradients()
{
    static const QList<QList<QColor>> gradients = {
        {QColor::fromRgb(0x000000u), QColor::fromRgb(0xFFFFFFu)},
        {QColor::fromRgb(0x95E66Fu), QColor::fromRgb(0xF19E6Au)},
        {QColor::fromRgb(0x95E66Fu), QColor::fromRgb(0xFFFFFFu)},
        {QColor::fromRgb(0x000000u), QColor::fromRgb(0xFF0000u)},
        {QColor::fromRgb(0x000000u), QColor::fromRgb(0x00FF00u)},
        {QColor::fromRgb(0x000000u), QColor::fromRgb(0x0000FFu)},
        {QColor::fromRgb(0x000000u), QColor::fromRgb(0xFFFFFFu)},
        {QColor::fromRgb(0x000000u), QColor::fromRgb(0xF7E071u)},
        {QColor::fromRgb(0xDF0200u), QColor::fromRgb(0xE6DA6Fu), QColor::fromRgb(0x95E66Fu), QColor::fromRgb(0x3240BDu), QColor::fromRgb(0xAA32BDu),
         QColor::fromRgb(0xDF0200u)},
        {QColor::fromRgb(0xFFFFFFu), QColor::fromRgb(0xFF0000u)},
        {QColor::fromRgb(0x000000u), QColor::fromRgb(0xFF0000u)},
        {QColor::fromRgb(0xFF9F99u), QColor::fromRgb(0xFFFFFFu), QColor::fromRgb(0xD2FF98u)},
        {QColor::fromRgb(0xB2F1FEu), QColor::fromRgb(0xFFFFFFu), QColor::fromRgb(0xF7E071u)}};
    return gradients;
}

inline const QString &percentSuffix()
{
    static const QString suffix = QStringLiteral("%");
    return suffix;
}

inline const QString &kelvinSuffix()
{
    static const QString suffix = QStringLiteral("K");
    return suffix;
}

// The character is given by its code, so it does not depend on the encoding of the source.
inline const QString &degreeSuffix()
{
    static const QString suffix = QString(QChar(0x00B0));
    return suffix;
}

inline constexpr char ChannelCaptionFormat[] = "Ch %1:";
inline constexpr char SliderPlaceholderText[] = "TextLabel";
inline constexpr int SliderWidgetWidth = 300;
inline constexpr int SliderWidgetHeight = 60;
inline constexpr int SpinBoxMinimumWidth = 65;
inline constexpr int SpinBoxHeight = 26;
inline constexpr int GradientSliderWidth = 342;
inline constexpr int GradientSliderHeight = 28;
// These two limits are the CCT row of SliderTypeRows without the minus sign; change them together.
inline constexpr int CctMinimumKelvin = 2000;
inline constexpr int CctMaximumKelvin = 10000;
inline constexpr int Maximum8Bit = 255;
// 65535 is 255 * 257, so multiplying an 8 bit value by 257 reaches the 16 bit maximum exactly.
inline constexpr int Maximum16Bit = 65535;

// Style sheet of the gradient groove.
inline constexpr char SliderTransparentRule[] = "QSlider {background: transparent;}";
// The sub-page is the part before the handle. Without a background of its own it lets the groove's
// gradient show there too.
inline constexpr char SliderSubPageRule[] = "QSlider::sub-page:horizontal {background: none;}";
// Repeats the path in HandleImage as text, so a renamed image has to be changed in both places.
inline constexpr char SliderHandleRule[] =
        "QSlider::handle:horizontal {image:url(:/Resources/Handle.png); background: transparent; "
        "border: none; padding-top: -13px; padding-bottom: -13px; margin-left: -4px; "
        "margin-right: -4px;}";
// %1 takes the whole background value, such as a gradient put together from the pieces below. The
// radius of 4 is half the height of 8, which makes the ends round.
inline constexpr char SliderGrooveRuleFormat[] =
        "QSlider::groove:horizontal {background: %1; height: 8px; border-radius: 4px;}";
inline constexpr char GradientPrefix[] = "qlineargradient(x1:0, y1:0, x2:1, y2:0, ";
// %1 is the position from 0 to 1 and %2 the colour. Prefix, stops joined by the separator, and
// suffix give, for black to white, "qlineargradient(x1:0, y1:0, x2:1, y2:0, stop:0 #000000 ,
// stop:1 #ffffff )".
inline constexpr char GradientStopFormat[] = "stop:%1 %2 ";
inline constexpr char GradientStopSeparator[] = ", ";
inline constexpr char GradientSuffix[] = ")";

// ---- Colour wheel and selector pin ---------------------------------------

inline constexpr int SelectorFrameSize = 327;
// The offset and size end at 30 + 269 = 299, inside the frame of 327.
inline constexpr int WheelOffset = 30;
inline constexpr int WheelSize = 269;
inline constexpr int PinWidth = 36;
inline constexpr int PinHeight = 46;
inline constexpr int PinInitialOffset = 10;
// Half of PinWidth, so the tip is on the pin's vertical axis. PinTipY is 36 of 46, which leaves 10
// pixels of the pin's height below the tip.
inline constexpr int PinTipX = 18;
inline constexpr int PinTipY = 36;
inline constexpr int PinDotX = 10;
inline constexpr int PinDotY = 9;
inline constexpr int PinDotSize = 17;

// ---- Selected colour header ----------------------------------------------

inline constexpr char SelectedColorCaption[] = "Selected Color";
inline constexpr char SelectedColorReadout[] = "R (%1) | G (%2) | B (%3)";
inline constexpr char FixturePreviewToolTip[] = "Fixture Preview";
inline constexpr char FavoriteToolTip[] = "Favorite";
inline constexpr int SelectedHeaderWidth = 363;
inline constexpr int SelectedHeaderHeight = 62;
inline constexpr int SelectedDiscSize = 42;
inline constexpr int SelectedViewSize = 44;
inline constexpr int HeaderButtonSize = 24;

// ---- Hexagon swatch picker -------------------------------------------------

inline constexpr char GamutGuaranteedText[] =
        "<font>Show only <b>Gamut Guaranteed</b> colors</font>";
inline constexpr int HexPickerWidth = 363;
inline constexpr int HexPickerHeight = 350;
inline constexpr int HexViewWidth = 326;
inline constexpr int HexViewHeight = 312;
inline constexpr int GuaranteedBoxWidth = 44;
inline constexpr int GuaranteedRowHeight = 22;
// One more than the swatch diameter of 2 * 14 = 28, which leaves a gap of 1 between neighbours.
inline constexpr double SwatchSpacing = 29.0;
inline constexpr int SwatchRings = 5;
inline constexpr int SwatchSectors = 6;
// The sum 1 + 2 + 3 + 4 + 5 for the five rings, written out rather than derived. A change of
// SwatchRings needs a new value here: six rings would take 21.
inline constexpr int SwatchesPerSector = 15;
// The centre swatch plus six sectors: 1 + 6 * 15 = 91.
inline constexpr int SwatchCount = 1 + SwatchSectors * SwatchesPerSector;
inline constexpr double SwatchRadius = 14.0;
inline constexpr double SwatchRingRadius = 16.0;
inline constexpr int SwatchRingWidth = 4;
inline constexpr double SwatchShadowBlur = 20.0;
inline constexpr double SwatchHoverZ = 1.0;
// Above SwatchHoverZ, so a hovered neighbour does not cover the selected swatch.
inline constexpr double SwatchSelectedZ = 3.0;
inline constexpr int SwatchHoverMs = 50;
inline constexpr int SwatchSelectMs = 300;
inline constexpr int SwatchFadeMs = 1000;
inline constexpr double SwatchDimmedOpacity = 0.2;
// Has no alpha byte. QColor's QRgb constructor ignores alpha and gives an opaque colour, whereas
// QColor::fromRgba would make this one fully transparent.
inline constexpr QRgb SwatchOutlineColor = 0x3C3C41;
// The same number as UniversalProfile further down, but written separately, so changing one leaves
// the other as it was.
inline constexpr int GamutReferenceProfile = 48;

// The line y = slope * x + intercept.
struct GamutLine {
    double slope;
    double intercept;
};
// A point is inside when it passes all three tests, and the last one runs the other way, so the
// order of the rows matters. For (0.3, 0.3) the lines give about 0.561, 1.779 and 0.246: 0.3 is
// below the first two and above the third, hence inside. For (0.2, 0.3) the second line gives
// about -0.528, so the point is outside.
inline constexpr GamutLine GamutTriangle[3] = {
    {-0.683181393539826, 0.766261896949296},   // on or below
    {23.0716290959805, -5.14239261801131},     // on or below
    {0.295723573148222, 0.157680613618048}};   // on or above

// ---- Colour pages ---------------------------------------------------------

inline constexpr int PageWidth = 363;
inline constexpr int PageHeight = 701;
// Two less than PageWidth, just as PageContentsHeight is two less than PageHeight; keep the pairs
// in step.
inline constexpr int PageContentsWidth = 361;
inline constexpr int PageContentsHeight = 699;
inline constexpr int PageContentsMinimumWidth = 350;
inline constexpr int ScrollMargin = 50;
inline constexpr char AddModifierText[] = " Add Color Modifier";
inline constexpr char SelectModifierText[] = "Select a modifier";
inline constexpr char Resolution8BitText[] = "Resolution: 8 bit";
inline constexpr char Resolution16BitText[] = "Resolution: 16 bit";
// This and Resolution16Bit are the plain values 0 and 1, not numbers of bits.
inline constexpr int Resolution8Bit = 0;
inline constexpr int Resolution16Bit = 1;
inline constexpr char SimpleText[] = "Simple";
inline constexpr char AdvancedText[] = "Advanced";
inline constexpr char RgbTabText[] = "RGB";
inline constexpr char HsvTabText[] = "HSV";
inline constexpr char WhiteTabText[] = "White";
inline constexpr int PageButtonHeight = 28;
inline constexpr int HeaderHeight = 60;

// White page: the chart and the tint scale.
inline constexpr int CurveMinimumWidth = 335;
inline constexpr int CurveMinimumHeight = 252;
inline constexpr int MarkerStartCct = 4000;
inline constexpr int MarkerSizeCctLow = 2700;
inline constexpr int MarkerSizeCctHigh = 2800;
inline constexpr QRgb MarkerPenColor = 0x303030;
// On the scale of 0 to 255, unlike DisabledShadeAlpha, which is a fraction of 1.
inline constexpr int MarkerFillAlpha = 220;
// 0.7 * 100 / 255 is about 0.275; with 0.3 added that is 0.575, which leaves an alpha of about
// 0.425.
inline constexpr double DisabledShadeAlpha = 1.0 - (0.7 * 100.0 / 255.0 + 0.3);
// Matches the Tint row of SliderTypeRows, which runs from -100 to 100.
inline constexpr int TintSliderLimit = 100;

// Channel page.
inline constexpr char LedChemistryPrefix[] = "LED Chemistry: ";
inline const QStringList &ledChemistryNames()
{
    static const QStringList names = {QStringLiteral("RGB"), QStringLiteral("RGBA"),
                                      QStringLiteral("RGBW"), QStringLiteral("RGBAW")};
    return names;
}
inline constexpr char AddChannelText[] = "+ Add Channel";
inline constexpr int ChannelPageWidth = 557;
inline constexpr int ChannelPageHeight = 416;
inline constexpr int ChannelAreaMaximumHeight = 1500;
inline constexpr int AddChannelMaximumWidth = 155;
inline constexpr int AddChannelMaximumHeight = 31;

// ---- Favourites and palettes ---------------------------------------------

inline constexpr char SettingsOrganization[] = "Vantrell";
inline constexpr char SettingsApplication[] = "ColorPicker";
inline constexpr char PalettesGroup[] = "Palettes";
inline constexpr char ColorNameKey[] = "ColorName";
inline constexpr char ColorValueKey[] = "ColorValue";
inline constexpr char UnsavedPalette[] = "Unsaved Palette";
inline constexpr char AddPaletteIcon[] = ":/Resources/AddPalette.svg";
inline constexpr char SavePaletteIcon[] = ":/Resources/SavePalette.svg";
inline constexpr char DeleteIcon[] = ":/Resources/Delete.svg";
inline constexpr char AddPaletteToolTip[] = "Add Palette";
inline constexpr char SavePaletteToolTip[] = "Save Palette";
inline constexpr char DeletePaletteToolTip[] = "Delete Palette";
inline constexpr char DeleteFavoriteToolTip[] = "Delete Favorite";
inline constexpr char NameColorTitle[] = "Name your color";
inline constexpr char NameColorText[] = "Color";
inline constexpr char NameColorOkText[] = "Save";
inline constexpr char NamePaletteTitle[] = "Name your palette";
inline constexpr char NamePaletteText[] = "My Custom Palette";
inline constexpr char DeletePaletteTitle[] = "Delete palette";
inline constexpr char DeletePaletteQuestion[] = "Are you sure you want to delete this palette?";
inline constexpr char LineEditDialogTitle[] = "Dialog";
inline constexpr char SelectedProperty[] = "selected";
// Matches on any text, if need be with length zero: two blanks in "  Sky", nothing in "Sky".
// Blanks inside or after the name are not matched.
inline constexpr char LeadingBlanksPattern[] = "^\\s*";
inline constexpr int FavoritesPageHeight = 647;
inline constexpr int FavoriteRowHeight = 62;

// ---- Fixture preview ---------------------------------------------------------

inline constexpr char FixturePreviewTitle[] = "Fixture Preview";
inline constexpr char ChooseFixtureText[] = "Choose a fixture";
inline constexpr char InstructionsText1[] = "Choose a device from the dropdown above.";
// The 4 in this sentence is MaximumPreviews written as text, so both have to change together.
inline constexpr char InstructionsText2[] =
        "You can compare up to 4 devices by adding more after you make your first selection.";
inline constexpr char AddAnotherFixtureText[] = "Add another fixture";
inline constexpr char OutputColorText[] = "Output Color";
inline constexpr char LedMixText[] = "LED Mix";
inline constexpr char ChannelLabelFormat[] = "Ch%1";
// QString::arg replaces only the %1; the last percent sign stays, so 50 becomes "50%".
inline constexpr char PercentFormat[] = "%1%";
// Qt's style sheets take rgb() with three values; rgba() wants four and
// would paint nothing.
inline constexpr char OutputColorStyle[] = "QFrame {background: rgb(%1, %2, %3);}";
inline constexpr char CloseDarkIcon[] = ":/Resources/CloseDark.svg";
inline constexpr char AddPreviewIcon[] = ":/Resources/AddPreview.svg";
inline constexpr char RemovePreviewIcon[] = ":/Resources/RemovePreview.svg";
inline constexpr char FingerUpImage[] = ":/Resources/FingerUp.svg";
inline constexpr char SwatchNamePrefix[] = "swatch";
inline constexpr char ChannelLabelNamePrefix[] = "labelCh";
// Has to equal the number of styles in channelCellStyles.
inline constexpr int PreviewChannelCells = 5;
inline constexpr int MaximumPreviews = 4;
inline constexpr int FadeMs = 800;
inline constexpr int PanelGap = 10;
inline constexpr int UniversalProfile = 48;
inline constexpr int PreviewCurveType = 1;
inline constexpr int UniversalChannelCount = 3;
// One style per preview cell. QString::arg replaces each occurrence of %1 with the same argument,
// so in the last two styles a single value of 128 gives the grey rgb(128, 128, 128).
inline const QStringList &channelCellStyles()
{
    static const QStringList styles = {
        QStringLiteral("QLabel {background: rgb(%1, 0, 0);}"),
        QStringLiteral("QLabel {background: rgb(0, %1, 0);}"),
        QStringLiteral("QLabel {background: rgb(0, 0, %1);}"),
        QStringLiteral("QLabel {background: rgb(%1, %1, %1);}"),
        QStringLiteral("QLabel {background: rgb(%1, %1, %1);}")};
    return styles;
}

// ---- Picker frame ----------------------------------------------------------

inline const QStringList &pageNames()
{
    static const QStringList names = {QStringLiteral("Color Control"),
                                      QStringLiteral("Channel Control"),
                                      QStringLiteral("Favorites")};
    return names;
}
inline constexpr char ColorControlIcon[] = ":/Resources/ColorControl.svg";
inline constexpr char ChannelControlIcon[] = ":/Resources/ChannelControl.svg";
inline constexpr char FavoritesButtonIcon[] = ":/Resources/FavoritesButton.svg";
// Also the width of the square page buttons: three of them take 108 of the bar's initial 363,
// leaving 255 for the caption and the spacer.
inline constexpr int TitleBarHeight = 36;
// Only the initial height. Less the title bar of 36 and the layout spacing of 10, it leaves 591
// for the pages.
inline constexpr int PickerHeight = 637;

// ---- Property picker windows ----------------------------------------------

inline constexpr char ColorListSeparator[] = "|";
inline constexpr char WriteLogPrefix[] = "Write to metaproperty = ";
inline constexpr int ColorListCellSize = 16;
inline constexpr int ColorListMinimumCells = 100;
inline constexpr int ColorListMaximumEntries = 32;
inline constexpr int ColorListMinimumEntries = 1;
inline constexpr int ColorListFrame = 3;
inline constexpr int EditStateInserted = 5;
inline constexpr int EditStateEditing = 6;
inline constexpr double PaletteEntryDuration = 1.0;
inline constexpr double PaletteEntryFade = 0.5;
inline constexpr char InsertActionText[] = "Insert";
inline constexpr char DeleteActionText[] = "Delete";

} // namespace ColorPickerConstants
