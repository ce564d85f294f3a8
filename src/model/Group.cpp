/*
 * Holds one group of a map: child uids, a type, a name and an order, with the fixtures they lead
 * to. Uids are resolved through the map model by recursive walks, which carry the set of groups
 * they are inside so that a group containing itself ends the recursion. Resolved members,
 * segments, the fixture array, the box and the colour profiles sit in a cache made on first use.
 * Setters that affect these drop them before signalling, and the accessors first compare the
 * model's revision counters with those the cache was built at. Reading and writing the map element
 * each go through one template.
 */
#include "model/Group.h"

#include "model/DistinctLights.h"

#include "model/Light.h"
#include "model/MapModel.h"
#include "model/MapXml.h"
#include "model/ModelConstants.h"
#include "model/StorableText.h"

#include <QHash>

#include <array>
#include <cmath>

namespace {

enum class GroupTag { Type = 1, Group, Self, Name, Child, Order };

// Tag names of the group element, short and long, to their meaning.
const QHash<QString, GroupTag> &groupTagTable()
{
    static const QHash<QString, GroupTag> table = {
        {GroupTags::Type, GroupTag::Type},     {GroupTags::TypeLong, GroupTag::Type},
        {GroupTags::Group, GroupTag::Group},   {GroupTags::GroupLong, GroupTag::Group},
        {GroupTags::Self, GroupTag::Self},     {GroupTags::SelfLong, GroupTag::Self},
        {GroupTags::Name, GroupTag::Name},     {GroupTags::NameLong, GroupTag::Name},
        {GroupTags::Child, GroupTag::Child},   {GroupTags::ChildLong, GroupTag::Child},
        {GroupTags::Order, GroupTag::Order},
    };
    return table;
}

// Each direction owns five consecutive order codes; 40 is the click order.
constexpr int CodesPerDirection = 5;
// First code past the directions: 8 names of 5 codes each cover 0 to 39.
constexpr int ClickOrder = 40;
const std::array<QLatin1String, 8> DirectionNames = {
    QLatin1String("Top"),    QLatin1String("Top Right"),   QLatin1String("Right"),
    QLatin1String("Bottom Right"), QLatin1String("Bottom"), QLatin1String("Bottom Left"),
    QLatin1String("Left"),   QLatin1String("Top Left"),
};
const QLatin1String ClickOrderName("Click order");

// Puts a group on the walk for the duration of a scope; a group that is
// already on it stays there when the scope ends.
class WalkStep
{
public:
    // Notes whether this step is the one that adds the group. appendSegmentLights() and
    // appendLeafGroups() both open a step for the same nested group; the inner one finds it
    // present and leaves it there for the outer one.
    WalkStep(QSet<const Group *> &walk, const Group *group)
        : m_walk(walk), m_group(group), m_entered(!walk.contains(group))
    {
        if (m_entered)
            m_walk.insert(m_group);
    }
    ~WalkStep()
    {
        if (m_entered)
            m_walk.remove(m_group);
    }
    // A copy would take the group off the walk a second time, possibly while an outer step still
    // needs it.
    WalkStep(const WalkStep &) = delete;
    WalkStep &operator=(const WalkStep &) = delete;

private:
    // Held by reference, so the walk must outlive the step.
    QSet<const Group *> &m_walk;
    const Group *m_group;
    bool m_entered;
};

} // namespace

// A null element leaves a group of type 0 and uid 0. Otherwise the defaults are set first, and a
// value whose tag is absent keeps its default.
Group::Group(const QDomElement &element)
    : Group(0, 0)
{
    if (!element.isNull())
        fromXml(element);
}

Group::Group(const MapNode &element)
    : Group(0, 0)
{
    if (!element.isNull())
        fromXml(element);
}

// A null name takes the default name, while an empty but non-null one is kept as given, passed
// through forXml() like any other.
Group::Group(int type, quint64 uid, const QString &name)
    : m_uid(uid)
    , m_name(name.isNull() ? QString(GroupDefaults::Name) : StorableText::forXml(name))
    , m_type(type)
    , m_order(GroupDefaults::Order)
{
}

Group::~Group() = default;

QString Group::orderName() const
{
    return orderName(m_order);
}

QString Group::orderName(int order)
{
    // Tested before the range check, which would reject this code and return a null string.
    if (order == ClickOrder)
        return ClickOrderName;
    if (order < 0 || order >= int(DirectionNames.size()) * CodesPerDirection)
        return QString();
    // Integer division picks the direction: code 7 gives index 1, "Top Right", and code 39 gives
    // index 7, "Top Left".
    return DirectionNames[size_t(order / CodesPerDirection)];
}

// --- Children -----------------------------------------------------------------

void Group::childrenChanged()
{
    // dropCaches() leaves this flag alone, so resolved members are forgotten only here.
    if (m_cache)
        m_cache->membersResolved = false;
    dropCaches();
}

// The returned reference stays good while the group lives, as the cache is emptied in place and
// not replaced.
Group::Cache &Group::cache()
{
    if (!m_cache) {
        m_cache = std::make_unique<Cache>();
        m_cache->minX = m_cache->minY = GroupDefaults::EmptyMin;
        m_cache->maxX = m_cache->maxY = GroupDefaults::EmptyMax;
    }
    return *m_cache;
}

// The model hears first, as it did when it relayed the group's signal: its
// counters have moved before anyone listening to the group asks.
void Group::notifyUpdated()
{
    if (m_mapModel)
        emit m_mapModel->updatedGroup(m_uid);
    emit updatedGroup(m_uid);
}

bool Group::addChild(quint64 uid)
{
    // Neither looked up nor checked for duplicates: a uid the model does not know stays in the
    // list, and one added twice counts twice.
    m_children.append(uid);
    // Caches are dropped before the signal, since a listener may ask for segments or fixtures
    // straight from its slot and would otherwise get the old ones.
    childrenChanged();
    notifyUpdated();
    return true;
}

bool Group::setChildren(const QList<quint64> &children)
{
    m_children = children;
    childrenChanged();
    notifyUpdated();
    return true;
}

bool Group::replaceChildren(QList<quint64> &children)
{
    // The swap takes the new list without copying it and leaves the old children in the caller's
    // list, which is then emptied.
    m_children.swap(children);
    children.clear();
    childrenChanged();
    notifyUpdated();
    return true;
}

void Group::clearChildren()
{
    m_children.clear();
    childrenChanged();
    notifyUpdated();
}

bool Group::removeChild(quint64 uid)
{
    // Removes the first occurrence only: taking 5 from 5, 7, 5 leaves 7, 5. When the uid is absent
    // nothing is dropped or signalled.
    const qsizetype index = m_children.indexOf(uid);
    if (index < 0)
        return false;
    m_children.removeAt(index);
    childrenChanged();
    notifyUpdated();
    return true;
}

bool Group::hasChild(quint64 uid) const
{
    return m_children.contains(uid);
}

void Group::setType(int type)
{
    m_type = type;
    // The flag holds for the current type, uid and name. Once cleared, the next setMapModel()
    // looks the fixture up again.
    m_sharesLightName = false;
    // The segments follow the type; the members are rebuilt with them.
    childrenChanged();
    notifyUpdated();
}

void Group::setName(const QString &name)
{
    m_name = StorableText::forXml(name);
    m_sharesLightName = false;
    notifyUpdated();
}

void Group::setUid(quint64 uid)
{
    m_uid = uid;
    m_sharesLightName = false;
    // A single-light group's fixture is the one that shares its uid.
    childrenChanged();
    notifyUpdated();
}

void Group::setOrder(int order)
{
    // Nothing in the cache depends on the order, so none of it is dropped; no signal is sent
    // either.
    m_order = order;
}

void Group::setMapModel(MapModel *model)
{
    m_mapModel = model;
    // A group that shares its fixture's name already (as a map read gives
    // it) need not look the fixture up.
    if (model && m_type == SingleLight && !m_sharesLightName) {
        if (const Light *light = model->getLight(m_uid))
            shareLightName(*light);
    }
    // The cache holds pointers from the previous model. Comparing counters would not catch the
    // change, because another model may stand at the same revision, and without a model they are
    // not compared.
    childrenChanged();
}

void Group::shareLightName(const Light &light)
{
    if (m_type != SingleLight || light.uid() != m_uid)
        return;
    const QString name = light.name();
    // Equal text held in two buffers is replaced by the fixture's own string, so both share one. A
    // name that differs is kept, and the flag below then becomes false.
    if (!name.isSharedWith(m_name) && name == m_name)
        m_name = name;
    m_sharesLightName = name.isSharedWith(m_name);
}

void Group::handleUpdatedLight(qulonglong uid)
{
    if (uid != m_uid || !m_mapModel)
        return;
    const Light *light = m_mapModel->getLight(uid);
    if (!light)
        return;
    // Here the fixture's name replaces a differing one, unlike in shareLightName().
    m_name = light->name();
    m_sharesLightName = true;
    notifyUpdated();
}

// --- Walks through the child groups -------------------------------------------

Group *Group::childGroup(quint64 uid) const
{
    // Null without a model or when the model has no such group, so callers check before using it.
    return m_mapModel ? m_mapModel->getGroup(uid) : nullptr;
}

Light *Group::ownLight() const
{
    return m_mapModel ? m_mapModel->getLight(m_uid) : nullptr;
}

QList<quint64> Group::lightIds() const
{
    QList<quint64> ids;
    Walk walk;
    appendLightIds(ids, walk);
    return ids;
}

void Group::appendLightIds(QList<quint64> &ids, Walk &walk) const
{
    if (!m_mapModel)
        return;
    // Takes the first child's uid, whereas the segments look the fixture up by the group's own
    // uid.
    if (m_type >= SingleLight) {
        if (!m_children.isEmpty())
            ids.append(m_children.first());
        return;
    }
    if (m_type != Nested && m_type != Plain)
        return;
    // Only groups on the current path are barred. If A holds B and B holds A, B skips A; but a
    // group listed under two branches is walked in both and gives its fixtures twice.
    const WalkStep step(walk, this);
    for (quint64 uid : m_children) {
        const Group *child = childGroup(uid);
        if (child && !walk.contains(child))
            child->appendLightIds(ids, walk);
    }
}

int Group::leafGroupCount() const
{
    Walk walk;
    return leafGroupCount(walk);
}

int Group::leafGroupCount(Walk &walk) const
{
    // Any group that is not nested counts as one leaf, even without children.
    if (m_type != Nested)
        return 1;
    // Without a model the children cannot be resolved; -1 keeps this apart from a nested group
    // with 0 leaves.
    if (!m_mapModel)
        return -1;
    const WalkStep step(walk, this);
    int count = 0;
    for (quint64 uid : m_children) {
        const Group *child = childGroup(uid);
        if (child && !walk.contains(child))
            count += child->leafGroupCount(walk);
    }
    return count;
}

// The leaf groups below a nested group, depth first: a child with a single
// leaf is a leaf itself, any other child gives its own leaves.
void Group::appendLeafGroups(QList<Group *> &leaves, Walk &walk) const
{
    const WalkStep step(walk, this);
    for (quint64 uid : m_children) {
        Group *child = childGroup(uid);
        if (!child || walk.contains(child))
            continue;
        // With children X holding only P1, and Y holding P2 and P3, the leaves are X, P2 and P3: X
        // counts one leaf and stands for it, Y counts two and is opened.
        if (child->leafGroupCount(walk) == 1)
            leaves.append(child);
        else
            child->appendLeafGroups(leaves, walk);
    }
}

// Every fixture of every segment of this group, in order: what a group
// contributes as a member of another group's segment.
void Group::appendSegmentLights(QList<Light *> &lights, Walk &walk) const
{
    const WalkStep step(walk, this);
    if (m_type == SingleLight) {
        // May append null when the fixture is not found; the entry still takes its place and is
        // counted in the segment's size.
        lights.append(ownLight());
    } else if (m_type == Plain) {
        for (quint64 uid : m_children) {
            const Group *child = childGroup(uid);
            if (child && !walk.contains(child))
                child->appendSegmentLights(lights, walk);
        }
    } else if (m_type == Nested && m_mapModel) {
        QList<Group *> leaves;
        appendLeafGroups(leaves, walk);
        for (const Group *leaf : std::as_const(leaves)) {
            if (!walk.contains(leaf))
                leaf->appendSegmentLights(lights, walk);
        }
    }
}

// For a plain group the members match the children one for one, null where no group was found; for
// a nested group they are its leaves, never null. Other types have none.
void Group::resolveMembers()
{
    QList<Group *> &members = cache().members;
    members.clear();
    if (m_type == Plain) {
        members.reserve(m_children.size());
        for (quint64 uid : std::as_const(m_children))
            members.append(childGroup(uid));
    } else if (m_type == Nested && m_mapModel) {
        Walk walk;
        appendLeafGroups(members, walk);
    }
    cache().membersResolved = true;
}

// --- Caches -------------------------------------------------------------------

void Group::dropCaches()
{
    if (!m_cache)
        return;
    // Only the flags fall; the lists keep their old contents until the next accessor rebuilds
    // them.
    m_cache->segmentsBuilt = false;
    m_cache->lightArrayBuilt = false;
    m_cache->boundsValid = false;
    // Profiles have no flag of their own: an empty list is what makes colorProfiles() collect
    // them.
    m_cache->profiles.clear();
}

void Group::validateCaches()
{
    // Made even without a model, because the accessors use m_cache directly after this call.
    Cache &caches = cache();
    if (!m_mapModel)
        return;
    // A change of membership can alter everything derived, so all of it goes, while a moved
    // fixture costs only the box and a changed fixture only the profiles.
    if (caches.membershipRevision != m_mapModel->membershipRevision()) {
        caches.membershipRevision = m_mapModel->membershipRevision();
        childrenChanged();
    }
    if (caches.positionRevision != m_mapModel->positionRevision()) {
        caches.positionRevision = m_mapModel->positionRevision();
        caches.boundsValid = false;
    }
    if (caches.lightRevision != m_mapModel->lightRevision()) {
        caches.lightRevision = m_mapModel->lightRevision();
        caches.profiles.clear();
    }
}

GroupSegments *Group::segments()
{
    validateCaches();
    if (!m_cache->segmentsBuilt)
        buildSegments();
    // Points into the cache: a later call may rebuild the contents behind the same pointer.
    return &m_cache->segments;
}

void Group::buildSegments()
{
    validateCaches();
    if (!m_cache->membersResolved)
        resolveMembers();

    GroupSegments &segments = m_cache->segments;
    segments.segmentCount = 0;
    segments.lightCount = 0;
    segments.sizes.clear();
    segments.lights.clear();

    auto addSegment = [&segments](QList<Light *> &&lights) {
        // Sizes are read before the list is moved from, as it may be empty afterwards.
        segments.sizes.append(int(lights.size()));
        segments.lightCount += int(lights.size());
        segments.lights.append(std::move(lights));
        ++segments.segmentCount;
    };

    // Starts with this group on the walk, so a descendant that lists it does not lead back into
    // it.
    Walk walk{this};
    if (m_type == Nested) {
        // One segment per leaf, empty ones included: leaves with 3 and 0 fixtures give two
        // segments, sizes 3 and 0, and a light count of 3.
        for (const Group *member : std::as_const(m_cache->members)) {
            QList<Light *> lights;
            member->appendSegmentLights(lights, walk);
            addSegment(std::move(lights));
        }
    } else if (m_type == Plain) {
        QList<Light *> lights;
        // All members of a plain group run together into a single segment; unresolved ones are
        // skipped.
        for (const Group *member : std::as_const(m_cache->members)) {
            if (member && !walk.contains(member))
                member->appendSegmentLights(lights, walk);
        }
        addSegment(std::move(lights));
    } else if (m_type == SingleLight) {
        addSegment(QList<Light *>{ownLight()});
    }
    markDistinctSegments(segments);
    m_cache->segmentsBuilt = true;
}

// Which lists a frame may write side by side: worked out once per build,
// not per frame.
void Group::markDistinctSegments(GroupSegments &segments)
{
    std::vector<Light *> scratch;
    std::vector<Light *> all;
    all.reserve(size_t(segments.lightCount));
    for (const QList<Light *> &lights : std::as_const(segments.lights))
        all.insert(all.end(), lights.cbegin(), lights.cend());
    // If no fixture repeats across the whole group, none repeats within a segment, so the checks
    // per segment are skipped. Segments a, b and b, c fail here, yet each is distinct by itself.
    segments.allDistinct = eachLightOnce(all.data(), qsizetype(all.size()), scratch);
    segments.distinct.clear();
    segments.distinct.reserve(segments.lights.size());
    for (const QList<Light *> &lights : std::as_const(segments.lights))
        segments.distinct.append(segments.allDistinct
                                 || eachLightOnce(lights.constData(), lights.size(), scratch));
}

Light *const *Group::lights(int &count)
{
    validateCaches();
    QList<Light *> &lightArray = m_cache->lightArray;
    if (!m_cache->lightArrayBuilt) {
        lightArray.clear();
        const QList<quint64> ids = lightIds();
        lightArray.reserve(ids.size());
        // A uid without a fixture gives a null entry, so positions match those of lightIds().
        for (quint64 uid : ids)
            lightArray.append(m_mapModel ? m_mapModel->getLight(uid) : nullptr);
        std::vector<Light *> scratch;
        m_cache->lightArrayDistinct = eachLightOnce(lightArray.constData(), lightArray.size(), scratch);
        m_cache->lightArrayBuilt = true;
    }
    count = int(lightArray.size());
    // The array belongs to the cache and holds until its next rebuild.
    return lightArray.constData();
}

bool Group::lightsDistinct()
{
    int count = 0;
    // Called for its effect: it brings the array and the flag returned below up to date.
    lights(count);
    return m_cache->lightArrayDistinct;
}

void Group::bounds(double &minX, double &minY, double &maxX, double &maxY)
{
    validateCaches();
    Cache &c = *m_cache;
    if (!c.boundsValid) {
        // With no fixture found, these empty values are what the caller receives.
        c.minX = c.minY = GroupDefaults::EmptyMin;
        c.maxX = c.maxY = GroupDefaults::EmptyMax;
        if (m_mapModel) {
            for (quint64 uid : lightIds()) {
                const Light *light = m_mapModel->getLight(uid);
                if (!light)
                    continue;
                // The fixtures' own positions, not rounded: effects stretch
                // their rasters over this box, whose edges must fall on the
                // fixtures at the group's edges.
                const Pose pose = light->pose();
                c.minX = std::min(c.minX, pose.x);
                c.maxX = std::max(c.maxX, pose.x);
                c.minY = std::min(c.minY, pose.y);
                c.maxY = std::max(c.maxY, pose.y);
            }
        }
        c.boundsValid = true;
    }
    minX = c.minX;
    minY = c.minY;
    maxX = c.maxX;
    maxY = c.maxY;
}

QList<ColorProfileKey> Group::colorProfiles()
{
    validateCaches();
    Cache &c = *m_cache;
    if (c.profiles.isEmpty() && m_mapModel) {
        for (quint64 uid : lightIds()) {
            const Light *light = m_mapModel->getLight(uid);
            if (!light)
                continue;
            ColorProfileKey key{light->huelockProfileId(), light->huelockEnabled()};
            // A warm/cool fixture of the three-white profile uses its
            // two-white sibling.
            if (key.profileId == GroupDefaults::WarmCoolProfile && light->whiteInputMode() == 0)
                key.profileId = GroupDefaults::WarmCoolProfile + 1;
            // Compared after the profile id is settled, so a fixture switched to the sibling does
            // not add a key already listed. Keys stay in the order first met.
            if (!c.profiles.contains(key))
                c.profiles.append(key);
        }
    }
    return c.profiles;
}

// --- Map-file element ---------------------------------------------------------

template<typename Node>
void Group::readElement(const Node &node)
{
    // The name, uid and type may all be replaced below, so the earlier match with the fixture no
    // longer counts.
    m_sharesLightName = false;
    using Text = MapXml::ElementText<Node>;
    MapXml::readTaggedChildren(node, groupTagTable(), [this](GroupTag tag, const Text &text, const Node &) {
        switch (tag) {
        case GroupTag::Type:
            m_type = text.template number<int>(0);
            break;
        case GroupTag::Self:
            m_uid = text.hexOr(GroupDefaults::UnreadableUid);
            break;
        case GroupTag::Name:
            m_name = text.string();
            break;
        case GroupTag::Child:
            // An unreadable child uid is left out, while an unreadable uid of the group itself
            // falls back to a set value. Children are appended in element order to those already
            // held.
            if (const auto uid = text.template read<quint64>(16))
                m_children.append(*uid);
            break;
        case GroupTag::Order:
            m_order = text.template number<int>(GroupDefaults::Order);
            break;
        case GroupTag::Group:
            break;
        }
        return true;
    });
    // Done once after the whole element, so listeners hear a single update with every value in
    // place.
    childrenChanged();
    notifyUpdated();
}

void Group::fromXml(const QDomNode &node)
{
    readElement(node);
}

void Group::fromXml(const MapNode &node)
{
    readElement(node);
}

// Both writers share this body, so the document tree and the text output carry the same tags in
// the same order. Uids are written in hexadecimal, as readElement() expects them.
template<typename Writer>
void Group::writeElement(Writer &writer, const Saved &saved)
{
    writer.begin(GroupTags::Group);
    writer.number(GroupTags::Type, saved.type);
    writer.hex(GroupTags::Self, saved.uid);
    writer.text(GroupTags::Name, saved.name);
    writer.number(GroupTags::Order, saved.order);
    for (quint64 uid : saved.children)
        writer.hex(GroupTags::Child, uid);
    writer.end();
}

QDomElement Group::toXml(QDomDocument &doc) const
{
    MapXml::DomWriter writer(doc);
    writeElement(writer, saved());
    return writer.element();
}

void Group::writeXml(MapXml::TextWriter &writer) const
{
    writeElement(writer, saved());
}

void Group::writeXml(MapXml::TextWriter &writer, const Saved &saved)
{
    // Works from the values passed in alone and reads none of the group's current members.
    writeElement(writer, saved);
}
