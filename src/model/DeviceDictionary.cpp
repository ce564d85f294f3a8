/*
 * Finds the device entry that describes a serial number. load() reads each configuration file into
 * an entry and files it in two maps, one keyed by serial range and one by serial range with
 * product code. The lookups scan those maps for a range that holds the serial, and the methods
 * that return a name, type, id or list build on them, with a neutral answer when nothing matches.
 * The entry list owns the entries; both maps only point to them.
 */
#include "model/DeviceDictionary.h"

#include <QDebug>
#include <QDir>
#include <QSet>

#include <tuple>

DeviceDictionary *DeviceDictionary::s_instance = nullptr;

namespace {

// Device information and product codes match on their model part ("D.0012").
constexpr int ProductMatchLength = 6;

// Both ends belong to the range: 100 to 199 holds 100 and 199 but not 200.
bool holds(quint64 start, quint64 end, quint64 serial)
{
    return start <= serial && serial <= end;
}

} // namespace

// The product code is part of the order, so products that share one serial range remain separate
// keys.
bool DeviceDictionary::ProductKey::operator<(const ProductKey &other) const
{
    return std::tie(start, end, productCode) < std::tie(other.start, other.end, other.productCode);
}

DeviceDictionary::DeviceDictionary() = default;

DeviceDictionary::~DeviceDictionary()
{
    // Each entry is deleted through the list alone, because one entry may stand under many keys of
    // both maps.
    qDeleteAll(m_entries);
    m_entries.clear();
    rangeMap.clear();
    productRangeMap.clear();
}

DeviceDictionary *DeviceDictionary::instance()
{
    if (!s_instance) {
        s_instance = new DeviceDictionary;
        s_instance->load(ModelResources::DeviceConfigFolder);
    }
    return s_instance;
}

// Entry pointers obtained earlier become invalid here. With the pointer reset, the next instance()
// call reads the folder again.
void DeviceDictionary::destroyInstance()
{
    delete s_instance;
    s_instance = nullptr;
}

void DeviceDictionary::load(const QString &folder)
{
    const QDir dir(folder);
    // Sorting by name fixes the load order, and with it which entry counts as the earlier one when
    // two files claim the same range.
    const QStringList files = dir.entryList({ModelResources::DeviceConfigFilter},
                                            QDir::Files, QDir::Name);
    for (const QString &fileName : files) {
        auto *entry = new DeviceEntry(dir.filePath(fileName));
        entry->readFile();
        m_entries.append(entry);

        const QList<SerialRange> ranges = entry->serialNumberRanges();
        for (const SerialRange &range : ranges) {
            const RangeKey key(range.start, range.end);
            const auto existing = rangeMap.constFind(key);
            // Only an identical start and end counts as a duplicate; ranges that merely overlap
            // pass unreported. The duplicate is logged and then inserted all the same.
            if (existing != rangeMap.constEnd()) {
                const QString oldName = existing.value() ? existing.value()->deviceName() : QString();
                QDebug line(QtDebugMsg);
                line.noquote() << ModelTexts::DuplicatedRange;
                line.quote() << key << oldName;
                line.noquote() << ModelTexts::DuplicatedBy;
                line.quote() << entry->deviceName();
            }
            rangeMap.insert(key, entry);
        }
        const QList<ProductRange> products = entry->productRanges();
        for (const ProductRange &range : products)
            productRangeMap.insert({range.start, range.end, range.productCode}, entry);
    }
}

// Ranges may overlap, so the whole map is scanned and the first hit in its iteration order is
// returned; null when no range holds the serial.
DeviceEntry *DeviceDictionary::entryFor(quint64 serial) const
{
    for (auto it = rangeMap.constBegin(); it != rangeMap.constEnd(); ++it) {
        if (holds(it.key().first, it.key().second, serial))
            return it.value();
    }
    return nullptr;
}

// An entry appears once for each of its product ranges that holds the serial, so the list can
// repeat it.
QList<DeviceEntry *> DeviceDictionary::entriesFor(quint64 serial) const
{
    QList<DeviceEntry *> result;
    for (auto it = productRangeMap.constBegin(); it != productRangeMap.constEnd(); ++it) {
        if (holds(it.key().start, it.key().end, serial))
            result.append(it.value());
    }
    return result;
}

DeviceEntry *DeviceDictionary::entryForProduct(quint64 serial, const QString &deviceInfo) const
{
    // With six characters compared and case ignored, "d.0012.5" finds a product coded "D.0012.9".
    // Shorter text is compared whole, so "D.00" does not match "D.0012".
    const QString wanted = deviceInfo.left(ProductMatchLength);
    for (auto it = productRangeMap.constBegin(); it != productRangeMap.constEnd(); ++it) {
        if (holds(it.key().start, it.key().end, serial)
            && it.key().productCode.left(ProductMatchLength).compare(wanted, Qt::CaseInsensitive) == 0)
            return it.value();
    }
    return nullptr;
}

DeviceEntry *DeviceDictionary::entryForInfo(quint64 serial, const QString &deviceInfo) const
{
    // Without device information the serial alone decides. Information that matches no product
    // gives null; there is no second try by serial.
    return deviceInfo.isEmpty() ? entryFor(serial) : entryForProduct(serial, deviceInfo);
}

qint32 DeviceDictionary::deviceType(quint64 serial) const
{
    const DeviceEntry *entry = entryFor(serial);
    return entry ? entry->deviceType() : qint32(DeviceType::Unknown);
}

QString DeviceDictionary::deviceNameFor(quint64 serial, const QString &deviceInfo) const
{
    const DeviceEntry *entry = entryForInfo(serial, deviceInfo);
    return entry ? entry->deviceName() : QString(ModelTexts::UnknownDevice);
}

qint32 DeviceDictionary::profileIdFor(quint64 serial, const QString &deviceInfo,
                                      const QString &ledChemistry) const
{
    const DeviceEntry *entry = entryForInfo(serial, deviceInfo);
    // An id of 0 is returned when no entry is found.
    return entry ? entry->huelockProfileId(ledChemistry) : 0;
}

QString DeviceDictionary::modelNameFor(quint64 serial, const QString &ledChemistryName) const
{
    // Several products can share a serial range, so the LED chemistry decides between them: the
    // first candidate that has it gives the name.
    const QList<DeviceEntry *> candidates = entriesFor(serial);
    for (const DeviceEntry *entry : candidates) {
        if (entry && entry->hasChemistry(ledChemistryName))
            return entry->deviceName();
    }
    return ModelTexts::UnknownDevice;
}

QStringList DeviceDictionary::memoryMapNames(quint64 serial) const
{
    const DeviceEntry *entry = entryFor(serial);
    return entry ? entry->memoryMapNames() : QStringList();
}

QStringList DeviceDictionary::staticValueNames(quint64 serial) const
{
    const DeviceEntry *entry = entryFor(serial);
    return entry ? entry->staticValueNames() : QStringList();
}

QStringList DeviceDictionary::productMemoryMapNames(quint64 serial) const
{
    // The set drops names that several entries share, and leaves the result in no defined order.
    QSet<QString> names;
    const QList<DeviceEntry *> candidates = entriesFor(serial);
    for (const DeviceEntry *entry : candidates) {
        if (!entry)
            continue;
        const QStringList entryNames = entry->memoryMapNames();
        for (const QString &name : entryNames)
            names.insert(name);
    }
    return QStringList(names.cbegin(), names.cend());
}
