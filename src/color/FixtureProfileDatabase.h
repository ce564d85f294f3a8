#pragma once

#include <QMap>

#include <atomic>
#include <mutex>

#include "color/ColorConstants.h"

class FixtureProfile;

// Process-wide store of every fixture profile in two variants (0 calibrated,
// 1 nominal). Created and loaded on the first instance() call: first from the
// built-in tables, then from the built-in profile file, which wins wherever
// it speaks. Deleted once at shutdown.
class FixtureProfileDatabase
{
public:
    static FixtureProfileDatabase *instance();
    ~FixtureProfileDatabase();

    // Never null. Id 0 in a five-channel RGBAW, five-channel RGBMW or
    // four-channel RGBW layout (colour types 2, 5, 3) is served by the
    // generic profile of that layout (ids 1, 2, 3). Safe from any thread
    // once instance() has returned: a frame's threads may meet an id first.
    FixtureProfile *profile(int profileId, int colorType, int variant);

    // Profile ids outside 0..54 (possibly from outside input) that get an
    // entry of their own, per variant; further ones share one default entry.
    static constexpr int MaxUnlistedProfiles = 32;

    // Moves whenever profile data may have changed (a store loaded or
    // deleted, a profile added): results worked out from the profiles under
    // another generation are stale. Never 0.
    static quint32 generation() { return s_generation.load(std::memory_order_relaxed); }
    // Marks everything worked out from the profiles as stale; called by
    // whatever changes profile values in place.
    static void advanceGeneration();

private:
    FixtureProfileDatabase() = default;
    Q_DISABLE_COPY(FixtureProfileDatabase)

    void load();
    // A profile made whole and published, without a lock; null when the id
    // has none yet (or is shared, while fewer ids than the bound have
    // their own).
    FixtureProfile *published(int id, int variant) const;
    // The id's profile found or made under the lock. The thread making one
    // meets it again while its primaries are worked out, and finds it here
    // before other threads can.
    FixtureProfile *foundOrCreated(int id, int variant);
    FixtureProfile *createProfile(int profileId, int variant);

    // Ids that get an entry of their own and their profiles, published in
    // turn: an entry below the count is whole and never changes.
    struct Unlisted
    {
        int ids[MaxUnlistedProfiles] {};
        FixtureProfile *profiles[MaxUnlistedProfiles] {};
        std::atomic<int> count {0};
    };

    static std::atomic<quint32> s_generation;
    // Made and changed under the lock only.
    std::recursive_mutex m_lock;
    QMap<int, FixtureProfile *> m_profiles[2];
    int m_unlistedCount[2] = {0, 0};
    FixtureProfile *m_sharedUnlisted[2] = {nullptr, nullptr};
    // What lookups read without the lock: each entry stored once its
    // profile is whole.
    std::atomic<FixtureProfile *> m_listed[2][ColorConstants::ProfileCount] {};
    Unlisted m_unlisted[2];
    std::atomic<FixtureProfile *> m_sharedPublished[2] {};
};

// The profile of an id in the variant a colour-consistency flag selects.
FixtureProfile *profileForFlag(int profileId, bool huelockEnabled);

// Makes the built-in profile file reachable as :/FixtureProfiles.xml.
// Registering more than once is harmless.
void registerFixtureProfileResource();
