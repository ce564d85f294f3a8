#pragma once

#include <QSize>

// Captions, log lines, status messages, dialog texts, pictures and sizes of
// the network page, defined once. Texts are UTF-8 and translated in the
// "NetworkPage" context.
namespace NetworkPageTexts {

inline constexpr const char *Context = "NetworkPage";

// The form.
inline constexpr const char *LoginToSkyloomTitle = "Login to Skyloom";
inline constexpr const char *LoginToSkyloomText =
        "By logging into Skyloom, you’ll be able to access different sites, their controllers "
        "and be able to access the VT Store.";
inline constexpr const char *Login = "Login";
inline constexpr const char *ChooseConnection = "Choose a connection";
inline constexpr const char *Refresh = "Refresh";
inline constexpr const char *NoDownstreamConnections =
        "No downstream connections available. Please check your connections and click refresh "
        "to populate this list.";
inline constexpr const char *ActivityLog = "Activity Log";
inline constexpr const char *DownloadLogs = "Download logs";
inline constexpr const char *SelectLocalController = "Select a Local Controller";
inline constexpr const char *SelectNetworkHint =
        "Please select a network or check your connections and click refresh to populate this "
        "list and manage your devices.";
inline constexpr const char *DiscoverLocalControllers = "Discover local controllers";
inline constexpr const char *Loading = "Loading...";
inline constexpr const char *SkyloomControllers = "Skyloom Controllers";
inline constexpr const char *SkyloomControllersText =
        "Login to Skyloom to view and select from the contollers connected to your site.";
inline constexpr const char *LoginToSkyloom = "Login to Skyloom";
inline constexpr const char *DeviceManagement = "Device Management";
inline constexpr const char *DeviceManagementHint =
        "Once you’re logged into a device, you can manage the data, view the details of your "
        "device, upload and download your project files. ";

// Activity log: a line is the local time stamp, ": ", the text and a line
// feed.
inline constexpr const char *LogLine = "%1: %2\n";
inline constexpr const char *DiscoveringAdapters = "Discovering network adapters";
inline constexpr const char *NetworkFound = "Network %1 with IP %2 found";
inline constexpr const char *SearchingFor = "Searching for %1s on network: %2";
inline constexpr const char *Discovered = "%1 discovered.  IP: %2, port: %3";
inline constexpr const char *AlreadyLoggedOn = "Already logged onto controller with IP %1";
inline constexpr const char *LoggedOn = "Logged onto controller with IP %1";
inline constexpr const char *AuthenticationFailed = "Authentication failed!";
// A client error in words: the number the network code gives it means
// nothing to the user.
inline constexpr const char *ErrorLine = "Error: %1";
inline constexpr const char *DownloadNotSaved = "The controller files could not be saved to %1: %2";
inline constexpr const char *DownloadLeft = "another controller was logged into meanwhile";
inline constexpr const char *DownloadSaved = "Controller files saved to %1";
inline constexpr const char *ListFull =
        "%1 controllers are listed; further controllers found on this network are not listed";
inline constexpr const char *AddressNotTaken =
        "Not added: %1 is no IPv4 address written as four decimal numbers";
inline constexpr const char *ConnectionLost = "Lost the connection to the controller with IP %1";
inline constexpr const char *LogNotSaved = "The log could not be saved to %1: %2";

// Status messages.
inline constexpr const char *ControllerAdded = "Controller added successfully";
inline constexpr const char *CredentialsRefused =
        "Sorry, we didn’t recognize that username and password combination. Please try again.";
inline constexpr const char *Formatted = "Controller formatted successfully";
inline constexpr const char *FormatFailed = "Controller format failed!";
inline constexpr const char *FormatFailedBecause = "Controller format failed: %1";
inline constexpr const char *DownloadNotSavedStatus = "The controller files could not be saved";
inline constexpr const char *LogNotSavedStatus = "The log could not be saved";
// What went wrong with an operation the user started, in words; %1 is one
// of the reasons below.
inline constexpr const char *LoginFailed = "Could not log into the controller: %1";
inline constexpr const char *DownloadFailed = "The controller files could not be downloaded: %1";
inline constexpr const char *ReasonUnreachable =
        "the controller cannot be reached. Check that it is switched on and connected to this "
        "network.";
inline constexpr const char *ReasonCertificate = "its certificate is not trusted.";
inline constexpr const char *ReasonRefused = "it did not accept the user name and password.";
inline constexpr const char *ReasonCancelled = "it was cancelled.";
inline constexpr const char *ReasonCutShort = "the controller's answer was cut short.";
inline constexpr const char *ReasonOther = "the controller could not carry out the request.";

// File dialogs: the proposal is the current folder, two slashes and a name.
inline constexpr const char *ProposedPath = "%1//%2";
inline constexpr const char *SaveDownloadCaption = "Save controller files to zip file";
inline constexpr const char *ZipFilter = "Zip(*.zip)";
inline constexpr const char *SaveLogCaption = "Save Log file";
inline constexpr const char *TextFilter = "Text(*.txt)";
inline constexpr const char *LogFileName = "Lumaweave4Log";

// The format confirmation.
inline constexpr const char *FormatTitle = "Format Device";
inline constexpr const char *FormatText =
        "Are you sure you want to delete all the files on the device at this time?";
inline constexpr const char *FormatConfirm = "Yes, I'm sure";

// Trust on first use of a controller's certificate.
inline constexpr const char *TrustTitle = "Controller certificate";
inline constexpr const char *TrustQuestion =
        "The controller at %1 presents a certificate that is not trusted yet.\n\n"
        "SHA-256 fingerprint:\n%2\n\n"
        "Subject: %3\nIssuer: %4\nValid from: %5\nValid until: %6\n\n"
        "Only trust it if this is your controller. Trust this certificate and connect?";
inline constexpr const char *TrustConfirm = "Trust and connect";
inline constexpr const char *CertificateChangedTitle = "Controller certificate changed";
inline constexpr const char *CertificateChanged =
        "The controller at %1 presents another certificate than the one trusted before, so the "
        "connection was refused.\n\nTrusted SHA-256 fingerprint:\n%2\n\n"
        "Presented SHA-256 fingerprint:\n%3\n\n"
        "Warning: expect this only when the controller was replaced or reset. Otherwise another "
        "device may be posing as your controller to learn your password: keep the trusted "
        "certificate.\n\nTrust the presented certificate from now on instead?";
inline constexpr const char *ReplaceCertificate = "Trust the new certificate";

} // namespace NetworkPageTexts

namespace NetworkPageResources {
inline constexpr const char *WirelessConnection = ":/Lumaweave4/Resources/Network page/wirelessConnection.svg";
inline constexpr const char *LeftFingerPoint = ":/Lumaweave4/Resources/leftFingerPoint.svg";
inline constexpr const char *RefreshIcon = ":/Lumaweave4/Resources/Network page/refresh.svg";
inline constexpr const char *DownloadLogIcon = ":/Lumaweave4/Resources/Network page/downloadLog.svg";
inline constexpr const char *AddControllerIcon = ":/Lumaweave4/Resources/Network page/addController.svg";
} // namespace NetworkPageResources

namespace NetworkPageLayout {
inline constexpr QSize PageSize(1210, 596);
inline constexpr int PageMargin = 16;
inline constexpr int PageSpacing = 11;
inline constexpr int BannerHeight = 72;
inline constexpr QSize BannerButtonSize(117, 32);
inline constexpr QSize ToolButtonSize(24, 24);
inline constexpr QSize SmallIconSize(16, 16);
inline constexpr QSize DiscoverButtonMaximum(200, 33);
inline constexpr QSize SkyloomButtonMinimum(188, 33);
inline constexpr int HintMinimumWidth = 56;
inline constexpr int DeviceManagementBottomMargin = 24;
inline constexpr int TitleSpacing = 8;
inline constexpr int ColumnSpacing = 12;
} // namespace NetworkPageLayout

namespace NetworkPageLimits {
// Controllers listed per adapter from discovery; replies beyond are logged
// once and dropped, so that a flood of replies cannot fill the list.
inline constexpr int MaximumDiscoveredControllers = 1000;
} // namespace NetworkPageLimits

// The pages of the page's stacked widgets.
namespace NetworkPagePanels {
// Adapters and device management: the hint, then the list or details.
inline constexpr int HintPage = 0;
inline constexpr int ListPage = 1;
inline constexpr int DetailsPage = 1;
// The controller list's third page.
inline constexpr int LoadingPage = 2;
} // namespace NetworkPagePanels
