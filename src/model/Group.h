#pragma once

#include <QDomDocument>
#include <QDomElement>
#include <QList>
#include <QObject>
#include <QSet>
#include <QString>

#include <memory>

class Light;
class MapModel;
class MapNode;
namespace MapXml {
class TextWriter;
}

// A group's fixtures as effects walk them: one segment per leaf group of a
// nested group, a single segment otherwise. Entries may be null (a fixture
// the model does not hold).
struct GroupSegments
{
    int segmentCount = 0;
    int lightCount = 0;
    QList<int> sizes;
    QList<QList<Light *>> lights;
    // Per segment: no fixture appears twice in it (eachLightOnce).
    QList<bool> distinct;
    // No fixture appears twice in all segments together.
    bool allDistinct = true;
};

// A colour profile met among a group's fixtures.
struct ColorProfileKey
{
    qint32 profileId = 0;
    bool huelockEnabled = false;

    bool operator==(const ColorProfileKey &other) const
    {
        return profileId == other.profileId && huelockEnabled == other.huelockEnabled;
    }
    bool operator!=(const ColorProfileKey &other) const { return !(*this == other); }
};

// A named set of fixtures that effects play on. Type 3 holds one fixture (the
// group shares its uid); type 2 gathers groups into one run of fixtures;
// type 1 gathers groups and keeps every leaf group apart as a segment.
//
// The segments, the light array, the bounds and the profile list are built on
// first use and rebuilt after the model's membership or fixture positions
// change, so they never describe fixtures that have gone or moved.
class Group : public QObject
{
    Q_OBJECT
public:
    enum Type { Nested = 1, Plain = 2, SingleLight = 3 };

    // Reads a map-file group element.
    explicit Group(const QDomElement &element);
    explicit Group(const MapNode &element);
    // A name is stored without the characters a map file cannot carry
    // (StorableText), here and in setName.
    Group(int type, quint64 uid, const QString &name = QString());
    ~Group() override;

    quint64 uid() const { return m_uid; }
    int type() const { return m_type; }
    QString getName() const { return m_name; }
    int order() const { return m_order; }
    // Display name of the order code; empty for a code without one.
    QString orderName() const;
    static QString orderName(int order);
    const QList<quint64> &children() const { return m_children; }

    bool addChild(quint64 uid);
    bool setChildren(const QList<quint64> &children);
    // Swaps the list in: the caller's list receives the old children.
    bool replaceChildren(QList<quint64> &children);
    void clearChildren();
    bool removeChild(quint64 uid);
    bool hasChild(quint64 uid) const;

    void setType(int type);
    void setName(const QString &name);
    void setUid(quint64 uid);
    void setOrder(int order);

    void setMapModel(MapModel *model);
    // A fixture's own group is named as its fixture: an equal name shares
    // the fixture's text instead of holding a copy (a map holds a hundred
    // thousand of them). Nothing for another fixture or group.
    void shareLightName(const Light &light);
    MapModel *mapModel() const { return m_mapModel; }

    // Uids of the fixtures, depth first through the child groups.
    QList<quint64> lightIds() const;
    // The fixtures of lightIds, null where the model holds no such fixture.
    // The array stays valid until the group's membership changes.
    Light *const *lights(int &count);
    // No fixture appears twice in lights() (eachLightOnce).
    bool lightsDistinct();
    // Box around the fixtures' positions: the smallest and largest x and y.
    void bounds(double &minX, double &minY, double &maxX, double &maxY);
    int leafGroupCount() const;
    // The segments, built when missing or out of date. The object lives as
    // long as the group; its content is rebuilt in place.
    GroupSegments *segments();
    void buildSegments();
    QList<ColorProfileKey> colorProfiles();

    void fromXml(const QDomNode &node);
    void fromXml(const MapNode &node);
    QDomElement toXml(QDomDocument &doc) const;
    // The same element, straight into the map file's text.
    void writeXml(MapXml::TextWriter &writer) const;

    // What the map file holds of the group, as values (see Light::Saved).
    struct Saved
    {
        quint64 uid = 0;
        QString name;
        QList<quint64> children;
        qint32 type = 0;
        qint32 order = 0;
    };
    Saved saved() const { return {m_uid, m_name, m_children, m_type, m_order}; }
    // As Light's: the group's values, then the blocks its name and members are in.
    void prefetchSaved() const
    {
#if defined(__GNUC__)
        __builtin_prefetch(&m_children, 0);
        __builtin_prefetch(&m_order, 0);
#endif
    }
    void prefetchSavedData() const
    {
#if defined(__GNUC__)
        if (const void *name = const_cast<QString &>(m_name).data_ptr().d_ptr())
            __builtin_prefetch(name, 0);
        // The list's count is in its block's header, just before the uids;
        // an empty list has no block.
        if (!m_children.isEmpty())
            __builtin_prefetch(reinterpret_cast<const char *>(m_children.constData()) - 16, 0);
#endif
    }
    static void writeXml(MapXml::TextWriter &writer, const Saved &saved);

signals:
    void msg(QString s);
    void updatedGroup(qulonglong uid);

public slots:
    void handleUpdatedLight(qulonglong uid);

private:
    template<typename Writer>
    static void writeElement(Writer &writer, const Saved &saved);
    template<typename Node>
    void readElement(const Node &node);
    // Groups on the walk from the group asked first down to the current one:
    // a child already on the walk is skipped, so groups that contain
    // themselves, directly or through others, end the walk.
    using Walk = QSet<const Group *>;

    Group *childGroup(quint64 uid) const;
    void appendLightIds(QList<quint64> &ids, Walk &walk) const;
    int leafGroupCount(Walk &walk) const;
    void appendLeafGroups(QList<Group *> &leaves, Walk &walk) const;
    void appendSegmentLights(QList<Light *> &lights, Walk &walk) const;
    Light *ownLight() const;
    void resolveMembers();
    static void markDistinctSegments(GroupSegments &segments);
    void childrenChanged();
    // Drops every cache built from an older state of the model.
    void validateCaches();
    void dropCaches();

    // What the walks build, made on first use: most groups of a large map
    // are a fixture's own group that no effect asks, and a map holds one per
    // fixture.
    struct Cache
    {
        QList<Group *> members;
        bool membersResolved = false;
        GroupSegments segments;
        bool segmentsBuilt = false;
        QList<Light *> lightArray;
        bool lightArrayBuilt = false;
        // No fixture twice in lightArray: a frame may split its walk.
        bool lightArrayDistinct = true;
        bool boundsValid = false;
        double minX = 0.0, minY = 0.0, maxX = 0.0, maxY = 0.0;
        QList<ColorProfileKey> profiles;
        // Model revisions the caches were built at.
        quint64 membershipRevision = 0;
        quint64 positionRevision = 0;
        quint64 lightRevision = 0;
    };
    Cache &cache();
    // The group's update signal, and the model's of the same name (told
    // directly: a connection per group costs more memory than the group).
    void notifyUpdated();

    QList<quint64> m_children;
    std::unique_ptr<Cache> m_cache;
    quint64 m_uid = 0;
    QString m_name;
    MapModel *m_mapModel = nullptr;
    qint32 m_type = 0;
    qint32 m_order;
    // The name is the fixture's own text (shareLightName), until the name,
    // the uid or the type changes.
    bool m_sharesLightName = false;
};
