#pragma once

#include <QLatin1String>
#include <QSize>

// Resource paths, shared texts and fixed values of the application shell,
// defined once.

namespace AppResources {
// The application's own pictures, style sheet and fonts.
inline constexpr QLatin1String Root(":/Lumaweave4/Resources/");
inline constexpr QLatin1String Splash(":/Lumaweave4/Resources/splash.svg");
inline constexpr QLatin1String StyleSheet(":/Lumaweave4/Resources/LW4StyleSheet.qss");
inline constexpr QLatin1String DividingLine(":/Lumaweave4/Resources/dividingLine.svg");
inline constexpr QLatin1String FontFolder(":/fonts/Resources/");

inline constexpr QLatin1String ControllerRedArrow(
        ":/Lumaweave4/Resources/ActivityToolsWidget/controllerRedArrow.svg");
inline constexpr QLatin1String ControllerGreenArrow(
        ":/Lumaweave4/Resources/ActivityToolsWidget/controllerGreenArrow.svg");
inline constexpr QLatin1String NicRedArrow(
        ":/Lumaweave4/Resources/ActivityToolsWidget/NICRedArrow.svg");
inline constexpr QLatin1String NicGreenArrow(
        ":/Lumaweave4/Resources/ActivityToolsWidget/NICGreenArrow.svg");

inline constexpr QLatin1String StatusCloseIcon(":/Lumaweave4/Resources/StatusMessage/XIcon.svg");
inline constexpr QLatin1String StatusSuccessIcon(
        ":/Lumaweave4/Resources/StatusMessage/successIndicator.svg");
inline constexpr QLatin1String StatusErrorWarningIcon(
        ":/Lumaweave4/Resources/StatusMessage/error-warnningIndicator.svg");
}

namespace AppTexts {
// Shown for an adapter or a controller the application is not connected to.
inline constexpr const char *NotConnected = "Not Connected";
inline constexpr const char *FormTitle = "Form";
inline constexpr const char *TextLabelPlaceholder = "TextLabel";
}

namespace ApplicationFonts {
// Families the style sheet and the about box ask for that no open font
// carries under that name: each is answered by a compiled-in open font of
// similar shape and metrics, unless the system has the family itself.
struct Substitute
{
    const char *family;
    const char *substitute;
};
inline constexpr Substitute Substitutes[] = {
    { "Poppins", "URW Gothic" },
    { "Poppins semibold", "URW Gothic" },
    { "Verdana", "DejaVu Sans" },
};
inline constexpr const char *FailedToAddFont = "Failed to add font ";
}

namespace StatusMessageConstants {
inline constexpr QLatin1String SuccessProperty("success_message");
inline constexpr QLatin1String ErrorProperty("error_message");
inline constexpr QLatin1String WarningProperty("warning_message");
inline constexpr QSize InitialSize(756, 56);
inline constexpr QSize MinimumSize(476, 56);
inline constexpr QSize MaximumSize(756, 56);
inline constexpr QSize IconSize(18, 18);
inline constexpr int FrameSpacing = 19;
inline constexpr int FrameSideMargin = 19;
// Between pop-ups stacked one above the other.
inline constexpr int StackSpacing = 4;
inline constexpr const char *CloseButtonText = "...";
// Default timing; tests inject shorter ones.
inline constexpr int ShowIntervalMs = 5000;
inline constexpr int FadeDurationMs = 800;
inline constexpr int SlideDurationMs = 600;
}

namespace NetworkStatusConstants {
inline constexpr QSize InitialSize(228, 68);
inline constexpr const char *ControllerSeparator = ": ";
}

namespace AboutDialogConstants {
inline constexpr const char *VersionText = "Version: %1.%2.%3 %4-%5";
inline constexpr const char *LegalNotice = "Copyright \u00A9 %1 Vantrell. All rights reserved.";
inline constexpr const char *FontFamily = "Verdana";
inline constexpr int FontPointSize = 8;
inline constexpr QLatin1String DialogStyleSheet("QDialog { background-image: url(%1); }");
inline constexpr QLatin1String LabelStyleSheet(
        "QLabel { color : white; background: transparent; font-family: \"%2\"; font-size: %1pt;}");
}
