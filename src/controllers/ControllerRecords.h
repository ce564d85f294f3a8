#pragma once

#include <QByteArray>
#include <QJsonDocument>
#include <QList>
#include <QMetaType>
#include <QString>
#include <QStringList>

class QJsonObject;

// What the system takes from a controller's JSON answers. Parsing never
// fails: a body that is not what is expected gives an invalid Version or an
// empty list, and a value of the wrong JSON type gives the field's default.

// The controller's "about" record.
class Version
{
public:
    Version() = default;

    // Invalid (every field at its default) unless "machine_id" is a
    // non-empty text.
    static Version fromJson(const QByteArray &json);

    bool valid() const { return m_valid; }
    QString machineId() const { return m_machineId; }
    QString version() const { return m_version; }
    QStringList macAddresses() const { return m_macAddresses; }
    int nodesAvailable() const { return m_nodesAvailable; }
    int nodesLicensed() const { return m_nodesLicensed; }
    int nodesUsed() const { return m_nodesUsed; }

private:
    bool m_valid = false;
    QString m_machineId;
    QString m_version;
    QStringList m_macAddresses;
    int m_nodesAvailable = 0;
    int m_nodesLicensed = 0;
    int m_nodesUsed = 0;
};

// One zone of a controller. Zone id 0 asks an upload for a new zone.
class ZoneInfo
{
public:
    // One record per element of a top-level array, or one record for a
    // non-empty top-level object.
    static QList<ZoneInfo> listFromJson(const QByteArray &json);
    // The same from a parsed document, at most limit records (-1: all).
    static QList<ZoneInfo> listFromJson(const QJsonDocument &document, qsizetype limit = -1);

    int id() const { return m_id; }
    int nodeCount() const { return m_nodeCount; }
    QString controllersUrl() const { return m_controllersUrl; }
    QString groupsUrl() const { return m_groupsUrl; }
    QString name() const { return m_name; }
    QString subgroupsUrl() const { return m_subgroupsUrl; }
    bool enableSync() const { return m_enableSync; }

private:
    static ZoneInfo fromObject(const QJsonObject &object);

    int m_id = 0;
    int m_nodeCount = 0;
    QString m_controllersUrl;
    QString m_groupsUrl;
    QString m_name;
    QString m_subgroupsUrl;
    bool m_enableSync = false;
};

// One show stored in a zone; zone is the id of the zone that holds it.
class ShowInfo
{
public:
    static QList<ShowInfo> listFromJson(const QByteArray &json);
    static QList<ShowInfo> listFromJson(const QJsonDocument &document, qsizetype limit = -1);

    int id() const { return m_id; }
    int zone() const { return m_zone; }
    QString editablesUrl() const { return m_editablesUrl; }
    QString name() const { return m_name; }

private:
    static ShowInfo fromObject(const QJsonObject &object);

    int m_id = 0;
    int m_zone = 0;
    QString m_editablesUrl;
    QString m_name;
};

Q_DECLARE_METATYPE(Version)
Q_DECLARE_METATYPE(ZoneInfo)
Q_DECLARE_METATYPE(ShowInfo)
