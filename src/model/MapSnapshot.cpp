#include "model/MapSnapshot.h"

#include "model/FrameWorkers.h"
#include "model/MapModel.h"
#include "model/MapXml.h"
#include "model/ModelConstants.h"
#include "model/WriteFailure.h"

#include <QBuffer>
#include <QSaveFile>

#include <algorithm>
#include <condition_variable>
#include <atomic>
#include <mutex>
#include <numeric>
#include <vector>

namespace {

// The saved values of the objects from..from + count into to..to + count.
// The objects lie all over the heap, and so do the blocks of their texts:
// the values of objects further on are asked for ahead, in two steps (the
// object, then the blocks it points to), so that the processor waits for
// many at once rather than for each in turn.
template<typename T, typename Record>
void copyRange(const T *const *from, qsizetype count, Record *to)
{
    constexpr qsizetype Ahead = 16;
    for (qsizetype i = 0; i < std::min(2 * Ahead, count); ++i) {
        from[i]->prefetchSaved();
        if (i >= Ahead)
            from[i - Ahead]->prefetchSavedData();
    }
    for (qsizetype i = 0; i < count; ++i) {
        if (i + 2 * Ahead < count)
            from[i + 2 * Ahead]->prefetchSaved();
        if (i + Ahead < count)
            from[i + Ahead]->prefetchSavedData();
        to[i] = from[i]->saved();
    }
}

// The saved values of the objects. Waiting for memory is most of the work:
// with the model's frame threads (idle while the caller holds the frame
// lock) the ranges of a large map are copied side by side, so that many
// more loads are under way at once. The records are as many as the last
// time, mostly: they stay made between snapshots (see Pool::give).
template<typename T, typename Records>
void copySaved(const T *const *from, qsizetype count, Records &saved, FrameWorkers *workers)
{
    saved.resize(size_t(count));
    std::atomic<qsizetype> copied {0};
    {
        const FrameWorkers::Scope scope(workers);
        forFrameRanges(count, true, [from, &saved, &copied](qsizetype begin, qsizetype end, int) {
            copyRange(from + begin, end - begin, saved.data() + begin);
            copied += end - begin;
        });
    }
    // Ranges of a job the pool gave up (it did not answer for seconds) are
    // left: the whole is copied here rather than saved in part.
    if (copied.load() != count)
        copyRange(from, count, saved.data());
}

// The objects' addresses, in memory the thread keeps for the next time.
template<typename T>
const std::vector<const T *> &addressesOf(const QHash<quint64, T *> &hash)
{
    thread_local std::vector<const T *> addresses;
    addresses.assign(hash.cbegin(), hash.cend());
    return addresses;
}

} // namespace

// The records' memory of snapshots gone, kept for the next ones: filling
// memory new to the process costs a page fault per page, paid by the thread
// that takes the snapshot, and a map is saved (and copied for recovery)
// again and again at the same size. Two at most: a save and a recovery
// copy under way at once.
class MapSnapshot::Pool
{
public:
    // Never deleted: a snapshot may go after the program's statics.
    static Pool &instance()
    {
        static Pool *const pool = new Pool;
        return *pool;
    }
    // For a snapshot: while memory is being readied it waits for that
    // memory, the last kept, rather than fill new memory itself (what is
    // kept meanwhile may be a smaller map's).
    std::unique_ptr<Data> take()
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        m_changed.wait(lock, [this] { return m_readying == 0; });
        return takeLocked();
    }
    // The readyings announced (before their work runs, on the thread that
    // hands it over), and each one's end, whether it ran or not.
    void announceReadying()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        ++m_readying;
    }
    void endReadying()
    {
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            --m_readying;
        }
        m_changed.notify_all();
    }
    std::unique_ptr<Data> takeToReady()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return takeLocked();
    }
    // On the thread that lets the last copy go: the records' texts and
    // lists are let go here, their memory kept, and the records stay made,
    // so that the next snapshot of a map of the same size makes none.
    void give(Data *data)
    {
        data->mapFolder.clear();
        data->imageFile.clear();
        data->imagePath.clear();
        data->supplies.clear();
        std::fill(data->lights.begin(), data->lights.end(), Light::Saved());
        std::fill(data->groups.begin(), data->groups.end(), Group::Saved());
        std::unique_ptr<Data> kept(data);
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            if (m_kept.size() < MostKept)
                m_kept.push_back(std::move(kept));
        }
        m_changed.notify_all();
    }

private:
    std::unique_ptr<Data> takeLocked()
    {
        if (m_kept.empty())
            return std::make_unique<Data>();
        std::unique_ptr<Data> data = std::move(m_kept.back());
        m_kept.pop_back();
        return data;
    }

    static constexpr size_t MostKept = 2;
    std::mutex m_mutex;
    std::condition_variable m_changed;
    std::vector<std::unique_ptr<Data>> m_kept;
    int m_readying = 0;
};

// Ends its readying when it goes, also where its work never ran.
class MapSnapshot::Readying
{
public:
    Readying(int lights, int groups) : m_lights(std::max(lights, 0)), m_groups(std::max(groups, 0)) {}
    Readying(const Readying &) = delete;
    Readying &operator=(const Readying &) = delete;
    ~Readying() { Pool::instance().endReadying(); }
    void run() const
    {
        Pool &pool = Pool::instance();
        std::unique_ptr<Data> data = pool.takeToReady();
        // Records made and let go touch every page of their room.
        data->lights.resize(size_t(m_lights));
        data->groups.resize(size_t(m_groups));
        pool.give(data.release());
    }

private:
    int m_lights;
    int m_groups;
};

void MapSnapshot::prepare(int lights, int groups)
{
    readying(lights, groups)();
}

std::function<void()> MapSnapshot::readying(int lights, int groups)
{
    Pool::instance().announceReadying();
    auto work = std::make_shared<const Readying>(lights, groups);
    return [work] { work->run(); };
}

MapSnapshot MapSnapshot::take(const MapModel &model, const QString &mapFolder)
{
    std::shared_ptr<Data> data(Pool::instance().take().release(), [](Data *gone) { Pool::instance().give(gone); });
    data->mapFolder = mapFolder;
    data->imageFile = model.imageFileNamedFrom(mapFolder);
    data->imagePath = model.imageFilePath();
    data->supplies.reserve(size_t(model.dataSupplyHash.size()));
    for (const DataSupply *supply : model.dataSupplyHash)
        data->supplies.push_back(supply->saved());
    // The fixtures in the order the frames keep, brought up to date as the
    // next frame would (the caller holds the frame lock).
    const std::vector<Light *> &lights = const_cast<MapModel &>(model).lightsInHashOrder();
    copySaved(lights.data(), qsizetype(lights.size()), data->lights, model.frameWorkers());
    const std::vector<const Group *> &groups = addressesOf(model.groupHash);
    copySaved(groups.data(), qsizetype(groups.size()), data->groups, model.frameWorkers());
    MapSnapshot snapshot;
    snapshot.d = std::move(data);
    return snapshot;
}

QString MapSnapshot::mapFolder() const
{
    return d ? d->mapFolder : QString();
}

QString MapSnapshot::imageFile() const
{
    return d ? d->imageFile : QString();
}

QString MapSnapshot::imagePath() const
{
    return d ? d->imagePath : QString();
}

int MapSnapshot::objectCount() const
{
    return d ? int(d->supplies.size() + d->lights.size() + d->groups.size()) : 0;
}

namespace {

// The places of the records in the order the file lists them.
template<typename Record, typename Allocator, typename Less>
std::vector<const Record *> ordered(const std::vector<Record, Allocator> &records, Less less)
{
    std::vector<const Record *> order(records.size());
    std::transform(records.cbegin(), records.cend(), order.begin(), [](const Record &record) { return &record; });
    std::sort(order.begin(), order.end(), [&less](const Record *a, const Record *b) { return less(*a, *b); });
    return order;
}

} // namespace

// Interfaces by uid, fixtures by serial number (then uid), groups by uid:
// the same map always gives the same file.
bool MapSnapshot::write(QIODevice *device, MapWriteProgress *progress) const
{
    MapXml::TextWriter writer(MapFileValues::Indent);
    writer.setDevice(device);
    writer.begin(MapTags::Map);
    writer.text(MapTags::ImageFile, imageFile());
    writer.text(MapTags::PostSync, MapFileValues::PostSync);
    writer.text(MapTags::Version, MapFileValues::Version);
    if (!d) {
        writer.end();
        return writer.finish();
    }

    if (progress)
        progress->started(objectCount(), MapTexts::SavingInterfaces);
    const auto supplies = ordered(d->supplies, [](const DataSupply::Saved &a, const DataSupply::Saved &b) {
        return a.uid < b.uid;
    });
    for (const DataSupply::Saved *supply : supplies) {
        DataSupply::writeXml(writer, *supply);
        if (progress)
            progress->written();
    }

    if (progress)
        progress->stage(MapTexts::SavingLights);
    const auto lights = ordered(d->lights, [](const Light::Saved &a, const Light::Saved &b) {
        return a.serialNumber != b.serialNumber ? a.serialNumber < b.serialNumber : a.uid < b.uid;
    });
    for (const Light::Saved *light : lights) {
        Light::writeXml(writer, *light);
        if (progress)
            progress->written();
    }

    if (progress)
        progress->stage(MapTexts::SavingGroups);
    const auto groups = ordered(d->groups, [](const Group::Saved &a, const Group::Saved &b) { return a.uid < b.uid; });
    for (const Group::Saved *group : groups) {
        if (group->name == MapTexts::SelectionGroupName)
            continue;
        Group::writeXml(writer, *group);
        if (progress)
            progress->written();
    }
    writer.end();
    if (progress)
        progress->finished();
    return writer.finish();
}

QByteArray MapSnapshot::toByteArray() const
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    write(&buffer);
    return bytes;
}

bool MapSnapshot::save(const QString &fileName, QString *errorText, MapWriteProgress *progress) const
{
    QSaveFile file(fileName);
    const auto failed = [&file, errorText] {
        if (errorText) {
            *errorText = WriteFailure::reason(file);
            if (errorText->isEmpty())
                *errorText = MapTexts::WriteIncomplete;
        }
        return false;
    };
    if (!file.open(QIODevice::WriteOnly))
        return failed();
    // The buffer is flushed here: a write error while commit() flushes it
    // would not stop the old file from being replaced.
    if (!write(&file, progress) || !file.flush() || file.error() != QFileDevice::NoError) {
        failed();
        file.cancelWriting();
        return false;
    }
    if (!file.commit())
        return failed();
    return true;
}
