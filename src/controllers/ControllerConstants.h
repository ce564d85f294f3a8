#pragma once

#include <QtGlobal>

// Texts, paths, keys and limits of controller discovery and of the
// controllers' HTTPS interface. Defined once here; the discovery classes, the
// client and their tests use these names.
namespace ControllerConstants {

// Controller type texts.
inline constexpr const char *HalvoType = "Halvo";
inline constexpr const char *Vistro4Type = "Vistro 4";

// Discovery request: magic number, version, adapter address, reply port.
inline constexpr quint32 DiscoveryMagic = 3166485691u; // 0xBCBCBCBB
inline constexpr int DiscoveryVersion = 1;
inline constexpr int DiscoveryReplyFields = 4;

// Debug lines of the discovery processors.
inline constexpr const char *HalvoReceivedText =
        "Recieved Halvo Message from: %s:%d; Halvo reported address and port: %s:%d";
inline constexpr const char *Vistro4ReceivedText = "Receieved Vistro4 Message";
inline constexpr const char *DroppedReplyText = "Dropped %1 discovery reply from %2:%3: %4";
inline constexpr const char *MalformedReplyText = "not four fields";
inline constexpr const char *PortOutOfRangeText = "port outside 1..65535";
inline constexpr const char *NoAdapterText = "no adapter selected";
inline constexpr const char *SenderOutsideSubnetText = "sender outside the adapter's subnet";
inline constexpr const char *AddressOutsideSubnetText =
        "address is no unicast IPv4 address in the adapter's subnet";
inline constexpr const char *AddressNotDecimalText =
        "address is not written as four plain decimal numbers";
inline constexpr const char *AddressNotUnicastText =
        "address is a loopback, multicast, broadcast or unspecified address";

// HTTPS interface.
inline constexpr quint16 HttpsPort = 443;
inline constexpr const char *HttpsScheme = "https";
inline constexpr const char *AuthorizationHeader = "Authorization";
inline constexpr const char *BasicPrefix = "Basic ";
inline constexpr const char *LoginPath = "/api/v1";
inline constexpr const char *AboutPath = "/api/v1/about";
inline constexpr const char *ZonesPath = "/api/v1/zones";
inline constexpr const char *ZonePath = "/api/v1/zones/%1";
inline constexpr const char *ZoneShowsPath = "/api/v1/zones/%1/shows";
inline constexpr const char *FormatPath = "/api/v1/system/format";
inline constexpr const char *DownloadPath = "/api/v2/content/download";
inline constexpr int HttpOk = 200;

// Keys of the controllers' JSON records ("mac_addesses" is spelt as the
// controllers send it).
namespace JsonKey {
inline constexpr const char *MachineId = "machine_id";
inline constexpr const char *Version = "version";
inline constexpr const char *MacAddresses = "mac_addesses";
inline constexpr const char *NodesAvailable = "nodes_available";
inline constexpr const char *NodesLicensed = "nodes_licensed";
inline constexpr const char *NodesUsed = "nodes_used";
inline constexpr const char *Id = "id";
inline constexpr const char *NodeCount = "node_count";
inline constexpr const char *ControllersUrl = "controllers_url";
inline constexpr const char *GroupsUrl = "groups_url";
inline constexpr const char *Name = "name";
inline constexpr const char *SubgroupsUrl = "subgroups_url";
inline constexpr const char *EnableSync = "enable_sync";
inline constexpr const char *Zone = "zone";
inline constexpr const char *EditablesUrl = "editables_url";
} // namespace JsonKey

// Header names the client writes and reads.
inline constexpr const char *ContentTypeHeader = "Content-Type";
inline constexpr const char *ContentDispositionHeader = "Content-Disposition";

// Multipart upload parts.
inline constexpr const char *NamePartContentType = "text/plain";
inline constexpr const char *NamePartDisposition = "form-data; name=\"name\"";
inline constexpr const char *FilePartContentType = "file";
inline constexpr const char *MapPartName = "map";
inline constexpr const char *ShowPartName = "show";

// Downloads.
inline constexpr const char *DefaultDownloadName = "Map_and_Show_files";
inline constexpr const char *DownloadSuffix = ".zip";
inline constexpr qint64 DownloadLimitBytes = qint64(512) * 1024 * 1024;
// Longest download name proposed, in bytes of the file system's encoding.
inline constexpr int DownloadNameLimitBytes = 255;

// What the client takes from a controller: every other answer's body, the
// status line and headers of any answer, and the zones and shows it reads.
inline constexpr qint64 ReplyLimitBytes = qint64(16) * 1024 * 1024;
inline constexpr qint64 HeadLimitBytes = 64 * 1024;
inline constexpr int ListLimit = 10000;
// The most characters of a controller's reason phrase that are shown, the
// escapes and the mark of a cut included.
inline constexpr int ReasonPhraseShownLimit = 300;

// Requests under way to one controller at once; the rest wait their turn.
inline constexpr int ConcurrentRequests = 4;

// Every request fails when the controller sends nothing for this long, and
// when it has not ended this long after it went out (uploads and downloads
// have longer).
inline constexpr int RequestTimeoutMs = 30000;
inline constexpr int RequestDeadlineMs = 120000;
inline constexpr int TransferDeadlineMs = 30 * 60000;

// Activity-log lines of the client.
inline constexpr const char *UploadedZoneText = "Uploaded zone: %1";
inline constexpr const char *UploadedShowText = "Uploaded show: %1";
inline constexpr const char *UploadFailedText = "Upload failed: %1";
inline constexpr const char *CannotOpenText = "cannot open %1: %2";
// Why a name is not sent (UTF-8).
inline constexpr const char *ZoneNameNotSendableText =
        "the zone name \u201C%1\u201D cannot be sent: zone names can only use Western European "
        "letters, digits and punctuation";
inline constexpr const char *ShowNameNotSendableText =
        "the show name \u201C%1\u201D cannot be sent: show names can only use Western European "
        "letters, digits and punctuation";
inline constexpr const char *UploadNoZoneText = "Upload failed: the controller named no zone";
inline constexpr const char *UploadNoShowText = "Upload failed: the controller named no show";
inline constexpr const char *ZonesCappedText =
        "The controller lists %1 zones; only the first %2 are read";
inline constexpr const char *ShowsCappedText =
        "The controller lists more than %1 shows; the rest are not read";

// Debug lines of a failed upload.
inline constexpr const char *ReplyStatusText = "Reply status ";
inline constexpr const char *ReplyBodyText = "Reply body ";

// Error texts of failures that the network layer does not name.
inline constexpr const char *TimeoutText = "The controller did not answer in time";
inline constexpr const char *DeadlineText = "The controller did not complete the request in time";
inline constexpr const char *UploadCancelledText = "The upload was cancelled";
inline constexpr const char *DownloadTooLargeText = "The download is larger than %1 bytes";
inline constexpr const char *ReplyTooLargeText = "The controller's answer is larger than %1 bytes";
inline constexpr const char *HeadTooLargeText =
        "The controller's answer has a head larger than %1 bytes";
inline constexpr const char *UnexpectedAnswerText = "The controller's answer is not valid HTTP";
inline constexpr const char *TransferCodingText =
        "The controller's answer has a transfer coding this client does not read: %1";
inline constexpr const char *Http10TransferCodingText =
        "The controller's HTTP/1.0 answer has a transfer coding: %1";
// In place of a transfer coding list that names none.
inline constexpr const char *EmptyTransferCodingText = "(empty)";
inline constexpr const char *AnswerCutShortText =
        "The controller closed the connection before its answer was complete";
inline constexpr const char *StatusErrorText = "Error transferring %1 - server replied: %2";
inline constexpr const char *AuthenticationRequiredText = "Host requires authentication";
inline constexpr const char *DownloadStatusText =
        "The controller answered the download with status %1, not with content";
inline constexpr const char *DownloadEmptyText = "The controller's download holds no content";
inline constexpr const char *DownloadDroppedText = "The download was dropped";
inline constexpr const char *FileChangedText = "The file %1 changed while it was sent";
inline constexpr const char *CertificateRefusedText =
        "The controller's certificate was not trusted";
inline constexpr const char *CertificateChangedText =
        "The controller's certificate has changed; the connection was refused";

// Pinned controller certificates in the settings store: one value per
// controller address under this group, the SHA-256 fingerprint in hex.
inline constexpr const char *PinnedCertificatesGroup = "/controller_certificates";

} // namespace ControllerConstants
