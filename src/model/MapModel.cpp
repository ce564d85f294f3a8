#include "model/MapModel.h"

#include "color/FixtureProfileDatabase.h"
#include "model/DataSupply.h"
#include "model/FrameWorkers.h"
#include "model/Group.h"
#include "model/Light.h"
#include "model/ModelConstants.h"

#include <QTime>

#include <algorithm>
#include <cstdlib>
#include <limits>

namespace {

// Room reserved in each of the three hashes.
constexpr qsizetype ReservedEntries = 15000;


} // namespace

// Progress is reported once per hundredth of the work, at least once per item
// for small maps.
int MapModel::progressStep(int total)
{
    return std::max(1, total / 100);
}

MapModel::MapModel()
{
    lightHash.reserve(ReservedEntries);
    groupHash.reserve(ReservedEntries);
    dataSupplyHash.reserve(ReservedEntries);
    // newUid starts its counter from the process-wide generator.
    std::srand(unsigned(QTime::currentTime().msec()));

    // These connections are made first, so the counters have moved before any
    // other receiver of the same signal asks a group for its fixtures.
    connect(this, &MapModel::updatedLight, this, &MapModel::onLightUpdated);
    connect(this, &MapModel::updatedLightPosition, this, [this] { ++m_positionRevision; });
    connect(this, &MapModel::updatedLightProperty, this, [this] { ++m_lightRevision; });
    connect(this, &MapModel::updatedGroup, this, [this](qulonglong uid) {
        ++m_membershipRevision;
        noteGroupHolder(uid);
    });
    connect(this, &MapModel::updatedDataSupply, this, [this] { ++m_supplyRevision; });
}

MapModel::~MapModel()
{
    qDeleteAll(lightHash);
    qDeleteAll(groupHash);
    qDeleteAll(dataSupplyHash);
}

// A fixture's single-light group shares its uid and its name: only that
// group is told, instead of every group of the map.
void MapModel::onLightUpdated(quint64 uid)
{
    ++m_lightRevision;
    if (Group *group = groupHash.value(uid))
        group->handleUpdatedLight(uid);
}

void MapModel::setProfileOutput(bool profileOutput)
{
    if (profileOutput == m_profileOutput)
        return;
    m_profileOutput = profileOutput;
    for (Light *light : std::as_const(lightHash))
        light->refreshColorForm();
}

bool MapModel::isEmpty() const
{
    return lightHash.isEmpty() && groupHash.isEmpty() && dataSupplyHash.isEmpty();
}

QRect MapModel::boundingRect() const
{
    if (lightHash.isEmpty())
        return QRect(0, 0, 0, 0);
    double minX = 1000000.0, minY = 1000000.0;
    double maxX = -1000000.0, maxY = -1000000.0;
    for (const Light *light : lightHash) {
        const Pose pose = light->pose();
        minX = std::min(minX, pose.x);
        minY = std::min(minY, pose.y);
        maxX = std::max(maxX, pose.x);
        maxY = std::max(maxY, pose.y);
    }
    // Positions edited on the map are not bounded as read ones are: each
    // value is kept to what the rectangle's integers hold.
    auto toInt = [](double value) {
        if (!(value == value))
            return 0;
        return int(std::clamp(value, double(std::numeric_limits<int>::min()), double(std::numeric_limits<int>::max())));
    };
    return QRect(toInt(minX), toInt(minY), toInt(maxX - minX), toInt(maxY - minY));
}

// One counter for the whole process, so uids handed out are not reused within
// a run even across models.
quint64 MapModel::newUid()
{
    static bool started = false;
    static quint64 counter = 0;
    if (!started) {
        counter = quint64(std::rand());
        started = true;
    }
    do {
        ++counter;
    } while (dataSupplyHash.contains(counter) || lightHash.contains(counter) || groupHash.contains(counter));
    return counter;
}

// Stores an object under its uid and makes it relay through the model;
// refuses a uid already held, and the caller keeps the object.
template<typename T>
bool MapModel::adopt(QHash<quint64, T *> &hash, T *object, QLatin1String refusal)
{
    if (hash.contains(object->uid())) {
        emit msg(refusal);
        return false;
    }
    object->setMapModel(this);
    hash.insert(object->uid(), object);
    ++m_membershipRevision;
    return true;
}

bool MapModel::loadDataSupply(DataSupply *supply)
{
    return supply && adopt(dataSupplyHash, supply, MapTexts::SupplyUidExists);
}

bool MapModel::loadGroup(Group *group)
{
    if (!group || !adopt(groupHash, group, MapTexts::GroupUidExists))
        return false;
    noteGroupHolder(group);
    return true;
}

// Most groups are a fixture's own group, holding only its own uid: such a
// group never holds another group, so deleting a group need not ask it. Of
// the rest, most hold only fixtures (their own groups): deleting a group that
// is no fixture's own need ask only those that hold something else. The sets
// may keep groups that no longer hold anything; they never miss one.
void MapModel::noteGroupHolder(quint64 uid)
{
    if (const Group *group = groupHash.value(uid))
        noteGroupHolder(group);
}

void MapModel::noteGroupHolder(const Group *group)
{
    const quint64 uid = group->uid();
    const QList<quint64> &children = group->children();
    if (children.size() > 1 || (children.size() == 1 && children.first() != uid))
        m_groupHolders.insert(uid);
    if (m_nestedHolders.contains(uid))
        return;
    for (quint64 child : children) {
        if (child != uid && !lightHash.contains(child)) {
            m_nestedHolders.insert(uid);
            return;
        }
    }
}

bool MapModel::loadLight(Light *light)
{
    if (!light)
        return false;
    const bool accepted = adopt(lightHash, light, MapTexts::LightUidExists);
    // The name is made once: a map's every fixture is told.
    static const QString addressName(PropertyNames::DmxAddress);
    emit updatedLightProperty(light->uid(), addressName, QString::number(light->dmxChannel() + 1));
    return accepted;
}

bool MapModel::addGroup(Group *group)
{
    if (!loadGroup(group))
        return false;
    emit newGroup(group->uid());
    return true;
}

QList<quint64> MapModel::groupsHolding(quint64 uid) const
{
    QList<quint64> holders;
    const QSet<quint64> &mayHold = lightHash.contains(uid) ? m_groupHolders : m_nestedHolders;
    for (quint64 holder : mayHold) {
        const Group *other = groupHash.value(holder);
        if (other && holder != uid && other->hasChild(uid))
            holders.append(holder);
    }
    return holders;
}

void MapModel::deleteGroup(quint64 uid)
{
    Group *group = groupHash.take(uid);
    if (!group)
        return;
    m_groupHolders.remove(uid);
    m_nestedHolders.remove(uid);
    delete group;
    ++m_membershipRevision;
    // A copy: each group that lets the uid go is noted again while we walk.
    const QSet<quint64> &mayHold = lightHash.contains(uid) ? m_groupHolders : m_nestedHolders;
    const QList<quint64> holders(mayHold.cbegin(), mayHold.cend());
    for (quint64 holder : holders) {
        if (Group *other = groupHash.value(holder))
            other->removeChild(uid);
    }
    emit deletedGroup(uid);
}

bool MapModel::clearMap()
{
    const int total = int(lightHash.size() + groupHash.size() + dataSupplyHash.size());
    const int step = progressStep(total);
    emit progressStarted(0, total, MapTexts::ClearingMap);

    int counter = 0;
    auto advance = [&] {
        ++counter;
        if (counter % step == 0)
            emit progressUpdated(counter);
    };

    ++m_membershipRevision;
    for (quint64 uid : lightHash.keys()) {
        delete lightHash.take(uid);
        emit deletedLight(uid);
        advance();
    }
    m_groupHolders.clear();
    m_nestedHolders.clear();
    for (quint64 uid : groupHash.keys()) {
        delete groupHash.take(uid);
        emit deletedGroup(uid);
        advance();
    }
    for (quint64 uid : dataSupplyHash.keys()) {
        delete dataSupplyHash.take(uid);
        advance();
    }
    ++m_membershipRevision;

    m_imageFile.clear();
    emit progressUpdated(total);
    emit clearedMap();
    return true;
}

// --- Frame output -------------------------------------------------------------------

void MapModel::updateLights()
{
    const bool repeat = m_repeatFrame && canRepeatFrame(m_frame);
    m_repeatFrame = false;
    ++m_frame;
    if (m_simulationOnly) {
        // Shared by the frame's threads: at a large installation one thread
        // resetting every fixture would be most of the frame.
        const std::vector<Light *> &lights = lightsInHashOrder();
        const FrameWorkers::Scope workers(m_outputWorkers.get());
        forFrameRanges(qsizetype(lights.size()), true, [&lights](qsizetype begin, qsizetype end, int) {
            for (qsizetype i = begin; i < end; ++i)
                lights[size_t(i)]->resetColor();
        });
        m_sentFrame = 0;
    } else if (repeat) {
        // The receivers still get every frame; no fixture was written.
        for (DataSupply *supply : m_sentSupplies)
            supply->emitFrames();
        m_sentFrame = m_frame;
    } else {
        writeFrame();
    }
    // This frame's display colours are reset: the next frame's are wanted
    // when a view asked for them.
    m_displayColorsWanted = !m_displayColorsOnDemand || m_displayColorsRequested;
    m_displayColorsRequested = false;
}

void MapModel::writeFrame()
{
    m_sentSupplies.clear();
    m_frameGivenUp = false;
    if (!m_outputWorkers || !writeFramesSideBySide()) {
        for (DataSupply *supply : suppliesInHashOrder()) {
            if (supply->updateLights())
                m_sentSupplies.push_back(supply);
        }
    }
    m_sentFrame = m_frameGivenUp ? 0 : m_frame;
    m_sentMembershipRevision = m_membershipRevision;
    m_sentLightRevision = m_lightRevision;
    m_sentSupplyRevision = m_supplyRevision;
}

bool MapModel::canRepeatFrame(quint64 frame) const
{
    if (frame == 0 || frame != m_frame || m_sentFrame != frame || m_sentMembershipRevision != m_membershipRevision
        || m_sentLightRevision != m_lightRevision || m_sentSupplyRevision != m_supplyRevision)
        return false;
    for (const DataSupply *supply : m_sentSupplies) {
        if (!supply->lastFrameCurrent())
            return false;
    }
    return true;
}

bool MapModel::writeFramesSideBySide()
{
    m_frameParts.clear();
    for (DataSupply *supply : suppliesInHashOrder()) {
        if (!supply->prepareFrame())
            continue;
        // A fixture listed by two supplies is written by the first and reset
        // for the second: only one after the other gives that.
        m_sentSupplies.push_back(supply);
        if (supply->routesForeignLights()) {
            writeFrameParts();
            supply->writeFrame();
            supply->emitFrames();
            continue;
        }
        addFrameParts(supply);
    }
    writeFrameParts();
    return true;
}

void MapModel::addFrameParts(DataSupply *supply)
{
    const int ports = supply->portCount();
    int first = 0;
    int fixtures = 0;
    for (int i = 0; i + 1 < ports; ++i) {
        fixtures += supply->routesOnPort(i);
        if (fixtures >= OutputPartFixtures) {
            m_frameParts.push_back({supply, first, i + 1, false});
            first = i + 1;
            fixtures = 0;
        }
    }
    m_frameParts.push_back({supply, first, ports, true});
}

void MapModel::writeFrameParts()
{
    // A frame given up on its threads left payloads unwritten: none of it
    // is sent again.
    if (!m_outputWorkers->runInOrder(
            m_frameParts.size(),
            [](void *parts, size_t i, int) {
                const FramePart &part = (*static_cast<std::vector<FramePart> *>(parts))[i];
                part.supply->writePorts(part.first, part.end);
            },
            [](void *parts, size_t i) {
                const FramePart &part = (*static_cast<std::vector<FramePart> *>(parts))[i];
                if (part.last)
                    part.supply->emitFrames();
            },
            &m_frameParts))
        m_frameGivenUp = true;
    m_frameParts.clear();
}

void MapModel::setOutputThreads(int threads)
{
    threads = qBound(1, threads, MaxOutputThreads);
    if (threads == outputThreads())
        return;
    m_outputWorkers.reset();
    if (threads == 1)
        return;
    m_outputWorkers = std::make_unique<FrameWorkers>(threads);
    // Profiles the store has not made yet are made here, so that no thread
    // writing a frame waits while one is made (supplies sized later do the
    // same for their fixtures).
    for (const Light *light : std::as_const(lightHash))
        profileForFlag(light->huelockProfileId(), light->huelockEnabled());
}

int MapModel::outputThreads() const
{
    return m_outputWorkers ? m_outputWorkers->threadCount() : 1;
}

void MapModel::setDisplayColorsOnDemand(bool onDemand)
{
    m_displayColorsOnDemand = onDemand;
    m_displayColorsWanted = !onDemand || m_displayColorsRequested;
}

void MapModel::lightsOff()
{
    // The fixtures are dark now: the last frame is no frame to send again.
    m_sentFrame = 0;
    for (DataSupply *supply : std::as_const(dataSupplyHash))
        supply->lightsOff();
}
