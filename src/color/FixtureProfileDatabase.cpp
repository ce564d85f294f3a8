/*
 * Creates fixture profiles from the built-in tables, lets the profile file overwrite them, and
 * hands them out by id and variant. A lookup first reads the published atomics without a lock and
 * takes the recursive lock only when it finds nothing there. A new profile goes through a fixed
 * order: into the map, primaries computed, generation advanced, then published. The map entry
 * serves the making thread when it comes back for the same id, while other threads see the profile
 * only when it is whole.
 */
#include "color/FixtureProfileDatabase.h"

#include "color/ColorConstants.h"
#include "color/FixtureProfile.h"
#include "color/FixtureProfileBuiltins.h"
#include "color/FixtureProfileInfoTable.h"
#include "color/ProfileHandler.h"

#include <QCoreApplication>
#include <QFile>

namespace {

FixtureProfileDatabase *s_database = nullptr;

// Also the bounds check for indexing m_listed, which holds one slot per catalogued id.
bool isCatalogued(int profileId)
{
    return profileId >= 0 && profileId < ColorConstants::ProfileCount;
}

// Generic profile of id 0 per layout: RGBAW (2) -> 1, RGBMW (5) -> 2, RGBW (3) -> 3.
int effectiveProfileId(int profileId, int colorType)
{
    if (profileId != ColorConstants::GenericRgbProfile)
        return profileId;
    switch (colorType) {
    case 2: return 1;
    case 5: return 2;
    case 3: return 3;
    default: return profileId;
    }
}

QList<double> valueList(const double *values, int count)
{
    return QList<double>(values, values + count);
}

} // namespace

std::atomic<quint32> FixtureProfileDatabase::s_generation {1};

void FixtureProfileDatabase::advanceGeneration()
{
    // fetch_add returns the old value, hence the + 1. After 0xFFFFFFFF the sum wraps to 0, and the
    // loop steps on to 1.
    quint32 next = s_generation.fetch_add(1, std::memory_order_relaxed) + 1;
    while (next == 0)
        next = s_generation.fetch_add(1, std::memory_order_relaxed) + 1;
}

void registerFixtureProfileResource()
{
    // Q_INIT_RESOURCE does not work inside a namespace, so this function has to stay at global
    // scope.
    Q_INIT_RESOURCE(color);
}

FixtureProfileDatabase *FixtureProfileDatabase::instance()
{
    // A plain pointer tested without a lock: the first call must have returned before other
    // threads call in.
    if (!s_database) {
        registerFixtureProfileResource();
        // Recorded before loading: loading reaches instance() again.
        s_database = new FixtureProfileDatabase;
        s_database->load();
    }
    return s_database;
}

FixtureProfileDatabase::~FixtureProfileDatabase()
{
    for (int variant = 0; variant < 2; ++variant) {
        qDeleteAll(m_profiles[variant]);
        // The shared profile is not in the map, so it is deleted separately. The published slots
        // only repeat pointers owned by these two.
        delete m_sharedUnlisted[variant];
    }
    if (s_database == this)
        s_database = nullptr;
    advanceGeneration();
}

void FixtureProfileDatabase::load()
{
    const FixtureProfileInfoTable *catalogue = FixtureProfileInfoTable::instance();
    // Making both variants of each catalogued id here lets later lookups of them succeed without
    // the lock.
    for (int id = 0; id < ColorConstants::ProfileCount; ++id) {
        const int colorType = catalogue->colorType(id);
        profile(id, colorType, 0);
        profile(id, colorType, 1);
    }

    QFile file(QLatin1String(ColorConstants::ProfileResourcePrefix)
               + QLatin1String(ColorConstants::ProfileResourceName));
    if (file.open(QIODevice::ReadOnly | QIODevice::Text))
        readProfileDocument(&file);
    else
        qDebug("%s", ColorConstants::CannotOpenProfilesMessage);
    // The file has overwritten values of profiles made above.
    advanceGeneration();
}

FixtureProfile *FixtureProfileDatabase::profile(int profileId, int colorType, int variant)
{
    const int id = effectiveProfileId(profileId, colorType);
    // Any variant other than 0 counts as 1, which keeps the array index in range.
    const int v = variant == 0 ? 0 : 1;
    if (FixtureProfile *found = published(id, v))
        return found;
    return foundOrCreated(id, v);
}

FixtureProfile *FixtureProfileDatabase::published(int id, int variant) const
{
    if (isCatalogued(id))
        return m_listed[variant][id].load(std::memory_order_acquire);
    const Unlisted &unlisted = m_unlisted[variant];
    // Pairs with the release store in foundOrCreated: every slot below the count read here is
    // completely written.
    const int count = unlisted.count.load(std::memory_order_acquire);
    for (int i = 0; i < count; ++i) {
        if (unlisted.ids[i] == id)
            return unlisted.profiles[i];
    }
    // Every further id shares one entry once the bound is reached.
    return count == MaxUnlistedProfiles ? m_sharedPublished[variant].load(std::memory_order_acquire) : nullptr;
}

FixtureProfile *FixtureProfileDatabase::foundOrCreated(int id, int v)
{
    const std::lock_guard<std::recursive_mutex> locked(m_lock);
    // Looked up again under the lock, as another thread may have made the profile since
    // published() found none, or this thread may be in the middle of making it.
    const auto it = m_profiles[v].constFind(id);
    if (it != m_profiles[v].cend())
        return it.value();

    if (!isCatalogued(id)) {
        // Ids from outside input must not grow the store without bound.
        if (m_unlistedCount[v] >= MaxUnlistedProfiles) {
            // Reached from the 33rd distinct unlisted id of a variant on. The shared profile keeps
            // the id that first came here, whichever id asks later.
            if (!m_sharedUnlisted[v]) {
                // Assigned before its primaries are computed: that reaches here again.
                m_sharedUnlisted[v] = createProfile(id, v);
                m_sharedUnlisted[v]->updatePrimaries();
                advanceGeneration();
                m_sharedPublished[v].store(m_sharedUnlisted[v], std::memory_order_release);
            }
            return m_sharedUnlisted[v];
        }
        ++m_unlistedCount[v];
    }

    FixtureProfile *created = createProfile(id, v);
    // Stored before its primaries are computed: that conversion looks it up.
    m_profiles[v].insert(id, created);
    created->updatePrimaries();
    advanceGeneration();
    if (isCatalogued(id)) {
        m_listed[v][id].store(created, std::memory_order_release);
    } else {
        Unlisted &unlisted = m_unlisted[v];
        // Relaxed is enough here, since the count is only changed under the lock held by this
        // thread.
        const int slot = unlisted.count.load(std::memory_order_relaxed);
        unlisted.ids[slot] = id;
        unlisted.profiles[slot] = created;
        // Stored last: a reader that sees the new count must also find the id and the profile in
        // the slot.
        unlisted.count.store(slot + 1, std::memory_order_release);
    }
    return created;
}

FixtureProfile *FixtureProfileDatabase::createProfile(int profileId, int variant)
{
    // The entry gives separate counts for values and names, and the names alone decide
    // channelCount(). Names are translated now and keep the language in force at this moment.
    const BuiltinProfileEntry &entry = builtinProfileEntry(profileId, variant);
    auto *created = new FixtureProfile(profileId);
    created->setXValues(valueList(entry.xValues, entry.valueCount));
    created->setYValues(valueList(entry.yValues, entry.valueCount));
    created->setZValues(valueList(entry.zValues, entry.valueCount));
    QStringList names;
    for (int i = 0; i < entry.channelCount; ++i)
        names.append(QCoreApplication::translate(ColorConstants::ChannelNameContext,
                                                 entry.channelNames[i]));
    created->setChannelNames(names);
    return created;
}

FixtureProfile *profileForFlag(int profileId, bool huelockEnabled)
{
    // The flag picks variant 0 when set and 1 when clear. An id outside the catalogue takes the
    // colour type of the generic RGB record.
    return FixtureProfileDatabase::instance()->profile(
            profileId, FixtureProfileInfoTable::instance()->colorType(profileId),
            huelockEnabled ? 0 : 1);
}
