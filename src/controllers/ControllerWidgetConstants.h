#pragma once

#include <QLatin1String>
#include <Qt>

// Captions, messages, pictures, colours, sizes and dynamic properties of the
// controller widgets: the device management panel, the controller list and
// its add dialog, the login dialog, the upload dialog and the Upload button.
// Defined once; the widgets, the style sheet's keys and the tests use them.

namespace ControllerWidgetTexts {
// Translation context of every text below.
inline constexpr const char *Context = "ControllerWidgets";

inline constexpr const char *NoValue = "---";
inline constexpr const char *NoCount = "0";

// Device management panel.
inline constexpr const char *ControllerCaption = "Controller";
inline constexpr const char *DeviceIdCaption = "Device ID";
inline constexpr const char *MacAddressesCaption = "MAC Addresses";
inline constexpr const char *SoftwareVersionCaption = "Software Version";
inline constexpr const char *NodesCaption = "Nodes";
inline constexpr const char *Connected = "Connected";
inline constexpr const char *NotConnected = "Not Connected";
inline constexpr const char *FilesOnDevice = "Files on Device";
inline constexpr const char *FormatDevice = "Format Device";
inline constexpr const char *NumberOfZones = "Number of Zones";
inline constexpr const char *NumberOfShows = "Number of Shows";
inline constexpr const char *Upload = "Upload";
inline constexpr const char *Download = "Download";
inline constexpr QLatin1String NodesValue("%1 (%2 Licensed)");
inline constexpr QLatin1String MacSeparator(" ");

// The kinds of file a file notice names.
inline constexpr QLatin1String MapKind("map");
inline constexpr QLatin1String ShowKind("show");

// Controller list and add dialog.
inline constexpr const char *AddControllerTitle = "Add a local controller";
inline constexpr const char *InvalidIpAddress = "Please enter a valid IP address.";
inline constexpr const char *IpAddressPlaceholder = "IP Address";
inline constexpr const char *NamePlaceholder = "Name";
inline constexpr const char *TypePlaceholder = "Type of Controller";

// Login dialog (the apostrophe is the typographic one).
inline constexpr const char *LoginTitle = "Login to controller";
inline constexpr const char *WrongCredentials =
        "The credentials you\u2019ve entered are incorrect";
inline constexpr const char *SaveCredentials = "Save credentials";
inline constexpr const char *UsernamePlaceholder = "Username";
inline constexpr const char *PasswordPlaceholder = "Password";

// Upload dialog.
inline constexpr const char *UploadTitle = "Upload Project to Controller";
inline constexpr const char *OverwriteOrCreate =
        "Do you want to overwrite existing content or create new?";
inline constexpr const char *CreateNewZone = "Create new zone";
inline constexpr const char *NewZoneName = "Name of the new zone:";
inline constexpr const char *FilesOfZone = "Files associated with this zone:";
inline constexpr const char *TrailingWhitespace =
        "Whitespace at the end of zone names is not allowed.";
inline constexpr const char *ZoneNameTaken =
        "Please provide a unique zone name.\nZone names are not case-sensitive.";
// Names go to the controller in Latin-1: any other character would arrive
// as a question mark.
inline constexpr const char *ZoneNameNotSendable =
        "Zone names can only use Western European letters, digits and punctuation.";
inline constexpr const char *ShowNameNotSendable =
        "The show name \u201C%1\u201D cannot be sent: show names can only use Western European "
        "letters, digits and punctuation. Save the show under another name.";
inline constexpr const char *Uploading = "Uploading...";
inline constexpr const char *CancelUpload = "Cancel";
inline constexpr const char *UploadSucceeded = "Files uploaded successfully";
inline constexpr const char *UploadFailed = "File upload unsuccessful. Please try again.";
// %1: why, as the network page words it.
inline constexpr const char *UploadFailedBecause = "File upload unsuccessful: %1";
// Two zones of one name are told apart by their ids.
inline constexpr QLatin1String SameNameZone("%1 (ID %2)");
inline constexpr QLatin1String MapSuffix(".map");
inline constexpr QLatin1String ShowSuffix(".sho");
inline constexpr QLatin1String PathSeparator("/");

// Upload button balloon.
inline constexpr const char *FirmwareTooOld =
        "You need to update your device's firmware before you can upload.";
inline constexpr const char *UpdateFirmware = "Update firmware";
inline constexpr QLatin1String FirmwareBalloon("<p>%1<br><br><a href=\"%2\">%3</a></p>");
inline constexpr const char *FilesUnsaved =
        "Your files haven't been saved yet.\nPlease save your map and show files before "
        "continuing.";
inline constexpr const char *RefusedLink = "Not opened, not an https address: %1";
inline constexpr const char *FirmwareUrlNotHttps =
        "The firmware address setting is no https address; the default is used";
} // namespace ControllerWidgetTexts

namespace ControllerTypes {
// The lowest firmware an upload needs, by controller type; any other type
// (none shown yet included) needs the second.
inline constexpr const char *HalvoMinimumFirmware = "2.4.0";
inline constexpr const char *DefaultMinimumFirmware = "4.0.1";
} // namespace ControllerTypes

namespace ControllerWidgetIcons {
inline constexpr QLatin1String HalvoImage(":/Lumaweave4/Resources/Network page/HalvoImage.png");
inline constexpr QLatin1String Vistro4Image(
        ":/Lumaweave4/Resources/Network page/Vistro4Image.png");
inline constexpr QLatin1String ConnectionStatus(
        ":/Lumaweave4/Resources/Network page/connectionStatusGreen.svg");
inline constexpr QLatin1String NoConnectionStatus(
        ":/Lumaweave4/Resources/Network page/connectionStatusGrey.svg");
inline constexpr QLatin1String ControllerRow(":/Lumaweave4/Resources/halvo.svg");
inline constexpr QLatin1String DeleteRow(":/Lumaweave4/Resources/delete.svg");
inline constexpr QLatin1String User(":/Lumaweave4/Resources/user.svg");
inline constexpr QLatin1String Password(":/Lumaweave4/Resources/password.svg");
} // namespace ControllerWidgetIcons

namespace ControllerWidgetColors {
inline constexpr QLatin1String RowBackground("#222222");
inline constexpr QLatin1String RowHoverBackground("#237DD3");
inline constexpr QLatin1String RowSelectedBackground("#1E67AC");
inline constexpr QLatin1String RowName("#FFFFFF");
inline constexpr QLatin1String RowAddress("#D2D2D2");
inline constexpr QLatin1String RowActiveAddress("#FFFFFF");
inline constexpr QLatin1String BalloonFace("#FFFFFF");
} // namespace ControllerWidgetColors

// Dynamic properties that the style sheet draws input errors by.
namespace ControllerWidgetProperties {
inline constexpr const char *InvalidIp = "invalid_ip";
inline constexpr const char *ValidCredentials = "valid_credentials";
inline constexpr const char *ValidZoneName = "valid_zonename";
} // namespace ControllerWidgetProperties

// Item data roles of the controller rows, counted from the first user role.
namespace ControllerItemRoles {
inline constexpr int ItemType = Qt::UserRole + 1;   // 257
inline constexpr int IpAddress = Qt::UserRole + 9;  // 265
inline constexpr int ControllerItem = 5;            // item type of a controller row
} // namespace ControllerItemRoles

// Item data of the upload dialog's zone choice.
namespace UploadZoneRoles {
inline constexpr int Id = Qt::UserRole;       // the zone's id, as the combo box's item data
inline constexpr int Name = Qt::UserRole + 1; // the zone's name, also when its text adds the id
} // namespace UploadZoneRoles

namespace ControllerWidgetLayout {
// Device management panel.
inline constexpr int PanelWidth = 353;
inline constexpr int PanelHeight = 490;
inline constexpr int FrameMinimumHeight = 96;
inline constexpr int FrameMaximumHeight = 200;
inline constexpr int ImageWidth = 96;
inline constexpr int StatusIndicatorSize = 16;

// Controller list rows.
inline constexpr int ListWidth = 240;
inline constexpr int ListHeight = 320;
inline constexpr int ListSpacing = 6;
inline constexpr int RowHeight = 44;
inline constexpr int RowFontPixels = 12;
inline constexpr int RowIconLeft = 12;
inline constexpr int RowIconWidth = 24;
inline constexpr int RowTextLeft = 44;
inline constexpr int RowTextRightGap = 32; // also the width of the delete strip
inline constexpr int DeleteIconRightGap = 24;
inline constexpr int DeleteIconSize = 10;

// Add dialog.
inline constexpr int AddDialogWidth = 322;
inline constexpr int AddDialogHeight = 214;
inline constexpr int AddDialogSpacing = 15;
inline constexpr int AddDialogMarginLeft = 20;
inline constexpr int AddDialogMarginTop = 8;
inline constexpr int AddDialogMarginRight = 20;
inline constexpr int AddDialogMarginBottom = 15;
inline constexpr int AddFieldsMaximumHeight = 139;
inline constexpr int AddFieldsSpacing = 12;
inline constexpr int ErrorLabelMaximumHeight = 20;
inline constexpr int InputMinimumHeight = 26;

// Login dialog.
inline constexpr int LoginWidth = 400;
inline constexpr int LoginMinimumWidth = 350;
inline constexpr int LoginHeight = 218;
inline constexpr int LoginRightMargin = 45;
inline constexpr int LoginColumnSpacing = 15;
inline constexpr int LoginRowsSpacing = 12;
inline constexpr int LoginErrorMinimumHeight = 20;
inline constexpr int LoginIconMinimumWidth = 30;
inline constexpr int LoginFieldHeight = 26;

// Upload dialog.
inline constexpr int UploadWidth = 404;
inline constexpr int UploadHeight = 370;
inline constexpr int UploadSpacing = 8;
inline constexpr int UploadMarginLeft = 20;
inline constexpr int UploadMarginTop = 15;
inline constexpr int UploadMarginRight = 20;
inline constexpr int UploadMarginBottom = 20;
inline constexpr int UploadSmallSpacer = 2;
inline constexpr int UploadButtonSpacer = 40;
inline constexpr int UploadInputHeight = 26;
inline constexpr int ZoneNameMaximumLength = 20;
inline constexpr int FilesPanelMinimumWidth = 327;
inline constexpr int FilesPanelHeight = 90;
inline constexpr int FilesPanelTopMargin = 12;

// Upload button balloon.
inline constexpr int BalloonWidth = 274;
inline constexpr int BalloonHeight = 91;
inline constexpr int BalloonPointerHeight = 8;
inline constexpr int BalloonPointerHalfWidth = 8;
// A balloon left by the pointer hides after this long, unless the pointer
// went over to it (to follow its link) or back to the button.
inline constexpr int BalloonHideDelayMs = 250;
} // namespace ControllerWidgetLayout

// The zone-name rule: the first character is not white space.
inline constexpr const char *ZoneNamePattern = "^[^\\s](.*)";
// An IPv4 address: four octets of one to three digits, each 0 to 255.
inline constexpr const char *Ipv4Pattern =
        "^(?:[0-1]?[0-9]?[0-9]|2[0-4][0-9]|25[0-5])"
        "(?:\\.(?:[0-1]?[0-9]?[0-9]|2[0-4][0-9]|25[0-5])){3}$";
