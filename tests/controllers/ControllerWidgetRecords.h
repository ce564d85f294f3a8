/*
 * Turns plain values into JSON text and hands that to the record classes' own parsers, so a test
 * gets its records by the parsing path and not by setting fields.
 */
#pragma once

#include "controllers/ControllerRecords.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPair>
#include <QStringList>

// Controller records as the controllers' JSON answers make them.
namespace ControllerWidgetRecords {

// An argument left out still puts its key into the JSON: no addresses give an empty array, no node
// counts give 0.
inline Version version(const QString &firmware, const QString &machineId = QStringLiteral("HV-0042"),
                       const QStringList &macAddresses = {}, int nodesUsed = 0,
                       int nodesLicensed = 0)
{
    const QJsonObject about{{QStringLiteral("machine_id"), machineId},
                            {QStringLiteral("version"), firmware},
                            {QStringLiteral("mac_addesses"), QJsonArray::fromStringList(macAddresses)},
                            {QStringLiteral("nodes_used"), nodesUsed},
                            {QStringLiteral("nodes_licensed"), nodesLicensed}};
    return Version::fromJson(QJsonDocument(about).toJson());
}

// Zones in list order, each (id, name).
inline QList<ZoneInfo> zones(const QList<QPair<int, QString>> &idsAndNames)
{
    // Nothing is checked here: duplicate ids reach the parser as given, and no zones make an empty
    // array.
    QJsonArray list;
    for (const auto &zone : idsAndNames)
        list.append(QJsonObject{{QStringLiteral("id"), zone.first},
                                {QStringLiteral("name"), zone.second}});
    return ZoneInfo::listFromJson(QJsonDocument(list).toJson());
}

} // namespace ControllerWidgetRecords
