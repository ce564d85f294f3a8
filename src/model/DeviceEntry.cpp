#include "model/DeviceEntry.h"

#include "model/MemoryMapEntry.h"
#include "model/ModelLog.h"

#include <QDebug>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace {

// Device type names by code; the index is the code.
const char *const DeviceTypeNames[] = {
    "UNKNOWN", "Gorva", "ETHERNET", "FIXTURE", "ETHERNET_FIXTURE",
    "RDM_FIXTURE", "QLM_DEVICE", "RDM_Gorva", "KEYPAD", "OTHER",
};

const char *const BootloaderKeys[] = {
    "BLRev", "ProcName", "Heirarchy", "FileType", "PageSize", "WordSize", "WordCount",
    "VerLoc", "MagicLoc", "MagicFlag", "BLID", "FirmwareMajorVersion", "BL3_SFTLoc",
    "BL3_SFTVal", "BL3_RevLoc",
};

const char *const FirmwareKeys[] = {
    "Number", "Location", "VersionLocation", "WordSize", "WordCount", "PageSize",
    "FirmwareMajorVersion", "MagicLocation", "MagicFlag", "UpdateType", "FileType",
};

quint64 hexSerial(const QJsonValue &value)
{
    return value.toString().toULongLong(nullptr, 16);
}

// Firmware parameters are kept as text: strings unchanged, numbers in decimal.
template <size_t N>
QHash<QString, QString> readTextKeys(const QJsonObject &object, const char *const (&keys)[N])
{
    QHash<QString, QString> result;
    for (const char *key : keys) {
        const QJsonValue value = object.value(QLatin1String(key));
        if (value.isString())
            result.insert(QLatin1String(key), value.toString());
        else if (value.isDouble())
            result.insert(QLatin1String(key), QString::number(value.toInteger()));
    }
    return result;
}

} // namespace

DeviceEntry::DeviceEntry(const QString &filePath)
    : m_filePath(filePath)
{
}

DeviceEntry::~DeviceEntry()
{
    qDeleteAll(m_memoryMap);
}

qint32 DeviceEntry::deviceTypeFromName(const QString &name)
{
    for (qint32 code = 0; code < qint32(std::size(DeviceTypeNames)); ++code) {
        if (name.compare(QLatin1String(DeviceTypeNames[code]), Qt::CaseInsensitive) == 0)
            return code;
    }
    return qint32(DeviceType::Unknown);
}

qint32 DeviceEntry::huelockProfileId(const QString &ledChemistry) const
{
    return m_huelockProfiles.value(ledChemistry, 0);
}

bool DeviceEntry::readFile()
{
    QFile file(m_filePath);
    if (!file.exists() || !file.open(QIODevice::ReadOnly))
        return false;

    const QJsonDocument document = QJsonDocument::fromJson(file.readAll());
    if (!document.isObject() || document.object().isEmpty()) {
        logMalformedFile(m_filePath);
        return false;
    }
    const QJsonObject root = document.object();

    m_deviceType = deviceTypeFromName(root.value(DeviceKeys::DeviceType).toString());
    m_deviceName = root.value(DeviceKeys::DeviceName).toString();
    readSerialRanges(root);
    readFileVerification(root);
    readHuelockProfiles(root);
    readMemoryMap(root);
    readStaticValues(root);
    readDiscoverPort(root);
    m_bootloaderInfo = readTextKeys(root.value(DeviceKeys::BootloaderInfo).toObject(), BootloaderKeys);
    m_firmware = readTextKeys(root.value(DeviceKeys::Firmware).toObject(), FirmwareKeys);
    return true;
}

void DeviceEntry::readSerialRanges(const QJsonObject &root)
{
    const QJsonArray ranges = root.value(DeviceKeys::SerialNumberRanges).toArray();
    for (const QJsonValue &value : ranges) {
        const QJsonObject range = value.toObject();
        const quint64 start = hexSerial(range.value(DeviceKeys::Start));
        const quint64 end = hexSerial(range.value(DeviceKeys::End));
        if (range.contains(DeviceKeys::ProductCode))
            m_productRanges.append({start, end, range.value(DeviceKeys::ProductCode).toString()});
        else
            m_serialRanges.append({start, end});
    }
}

void DeviceEntry::readFileVerification(const QJsonObject &root)
{
    const QJsonArray records = root.value(DeviceKeys::FileVerification).toArray();
    if (records.isEmpty())
        return;
    const QJsonObject last = records.last().toObject();
    m_fileVerification.verified = last.value(DeviceKeys::Verified).toBool();
    m_fileVerification.verifiedBy = last.value(DeviceKeys::VerifiedBy).toString();
    m_fileVerification.verifiedDate = last.value(DeviceKeys::VerifiedDate).toString();
}

void DeviceEntry::readHuelockProfiles(const QJsonObject &root)
{
    const QJsonArray profiles = root.value(DeviceKeys::HuelockProfiles).toArray();
    for (const QJsonValue &value : profiles) {
        const QJsonObject profile = value.toObject();
        if (!profile.contains(DeviceKeys::LedChemistry) || !profile.contains(DeviceKeys::ProfileId)
            || !profile.contains(DeviceKeys::InputModeMap))
            continue;
        const QString chemistry = profile.value(DeviceKeys::LedChemistry).toString();
        QMap<qint32, qint32> modes;
        const QJsonObject modeObject = profile.value(DeviceKeys::InputModeMap).toObject();
        for (auto it = modeObject.constBegin(); it != modeObject.constEnd(); ++it)
            modes.insert(it.key().toInt(), qint32(it.value().toInteger()));
        m_huelockProfiles.insert(chemistry, qint32(profile.value(DeviceKeys::ProfileId).toInteger()));
        m_inputModeMaps.insert(chemistry, modes);
    }
}

void DeviceEntry::readMemoryMap(const QJsonObject &root)
{
    const QJsonArray elements = root.value(DeviceKeys::MemoryMap).toArray();
    for (const QJsonValue &value : elements) {
        auto *entry = new MemoryMapEntry(value.toObject());
        // A name given twice keeps the later element.
        delete m_memoryMap.value(entry->name());
        m_memoryMap.insert(entry->name(), entry);
    }
}

void DeviceEntry::readStaticValues(const QJsonObject &root)
{
    const QJsonArray values = root.value(DeviceKeys::StaticValues).toArray();
    for (const QJsonValue &element : values) {
        const QJsonObject object = element.toObject();
        const QJsonValue value = object.value(DeviceKeys::Value);
        qint64 number = 0;
        if (value.isString() && value.toString().contains(DeviceKeys::HexPrefix))
            number = qint64(value.toString().toULongLong(nullptr, 16));
        else
            number = value.toInteger();
        m_staticValues.insert(object.value(DeviceKeys::Name).toString(), quint16(number));
    }
}

void DeviceEntry::readDiscoverPort(const QJsonObject &root)
{
    const QJsonValue value = root.value(DeviceKeys::DiscoverPort);
    bool ok = false;
    const quint32 port = value.isString() ? value.toString().toUInt(&ok, 10) : 0;
    m_discoverPort = ok ? port : DeviceDefaults::DiscoverPort;
}
