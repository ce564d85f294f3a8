#pragma once

// Small maps for the device tree's tests, built in memory: output
// interfaces with their ports, and fixtures patched to them with their
// names, serial numbers, channels and properties.

#include "model/MapModel.h"

#include <QAbstractItemModel>
#include <QDomDocument>
#include <QList>
#include <QString>

#include <algorithm>

namespace DeviceTestMap {

inline const QString SourceName = QStringLiteral("test.map");

struct Supply
{
    quint64 uid;
    QString name;
    QString ip;
    int ports;
    quint64 serial = 0;
};

struct Fixture
{
    quint64 uid;
    quint64 supply;
    int port;     // 0-based
    int channel;  // 0-based
    QString name;
    quint64 serial = 0;
    // Property elements by file token, such as "<FIRMWARE_VERSION>1.0</FIRMWARE_VERSION>".
    QString properties = QString();
};

inline QString mapXml(const QList<Supply> &supplies, const QList<Fixture> &fixtures)
{
    QString text = QStringLiteral("<map><version>2.3.1</version>");
    for (const Supply &supply : supplies) {
        text += QStringLiteral("<c><t>2</t><s>%1</s><n>%2</n><sn>%3</sn><ip>%4</ip><u>0</u><v>2</v><pl>")
                        .arg(QString::number(supply.uid, 16), supply.name, QString::number(supply.serial, 16),
                             supply.ip);
        for (int p = 1; p <= supply.ports; ++p)
            text += QStringLiteral("<p><pn>%1</pn><pt>1</pt><pf>0</pf></p>").arg(p);
        text += QStringLiteral("</pl>");
        for (const Fixture &fixture : fixtures) {
            if (fixture.supply == supply.uid)
                text += QStringLiteral("<l>%1</l>").arg(QString::number(fixture.uid, 16));
        }
        text += QStringLiteral("</c>");
    }
    for (const Fixture &fixture : fixtures) {
        text += QStringLiteral("<l><s>%1</s><n>%2</n><pn>%3</pn><c>%4</c><x>%5</x><y>0</y><ch>%6</ch>"
                               "<sn>%7</sn><properties>%8</properties></l>")
                        .arg(QString::number(fixture.uid, 16), fixture.name)
                        .arg(fixture.port)
                        .arg(QString::number(fixture.supply, 16))
                        .arg(12 * fixture.uid)
                        .arg(fixture.channel)
                        .arg(fixture.serial)
                        .arg(fixture.properties);
    }
    return text + QStringLiteral("</map>");
}

inline bool load(MapModel &model, const QList<Supply> &supplies, const QList<Fixture> &fixtures)
{
    QDomDocument document;
    if (!document.setContent(mapXml(supplies, fixtures)))
        return false;
    return model.loadMapNode(document.documentElement(), SourceName, QString());
}

// Uids of the standard map: three interfaces; the first with ten ports, two
// of them used (1 and 10, the tenth's fixture arriving first), the second
// with two fixtures on port 1, the third empty.
inline constexpr quint64 NodeA = 0xA1;
inline constexpr quint64 NodeB = 0xA2;
inline constexpr quint64 NodeC = 0xA3;

inline QList<Supply> standardSupplies()
{
    return {{NodeA, QStringLiteral("Node A"), QStringLiteral("10.0.0.10"), 10, 0x1234ABCD},
            {NodeB, QStringLiteral("Node B"), QStringLiteral("10.0.0.2"), 2, 0x22},
            {NodeC, QStringLiteral("Node C"), QStringLiteral("9.1.1.1"), 1, 0x33}};
}

inline QList<Fixture> standardFixtures()
{
    return {{0x1001, NodeA, 9, 0, QStringLiteral("Cove left"), 0x10000001},
            {0x1002, NodeA, 0, 3, QStringLiteral("Fixture 2"), 0x10000002},
            {0x1003, NodeA, 0, 0, QStringLiteral("fixture 3"), 0x10000003},
            {0x1004, NodeB, 0, 6, QStringLiteral("Wash"), 0x10000004},
            {0x1005, NodeB, 0, 0, QStringLiteral("Beam"), 0x10000005}};
}

inline bool loadStandard(MapModel &model)
{
    return load(model, standardSupplies(), standardFixtures());
}

// Names of the rows below the index, depth first, indented two spaces per
// level: a tree's shape at a glance.
inline QString outline(const QAbstractItemModel &model, const QModelIndex &parent = QModelIndex(), int depth = 0)
{
    QString text;
    for (int row = 0; row < model.rowCount(parent); ++row) {
        const QModelIndex index = model.index(row, 0, parent);
        text += QString(depth * 2, QLatin1Char(' ')) + index.data().toString() + QLatin1Char('\n');
        text += outline(model, index, depth + 1);
    }
    return text;
}

// Uids in ascending order, to compare lists whose order is not defined.
inline QList<quint64> sorted(QList<quint64> uids)
{
    std::sort(uids.begin(), uids.end());
    return uids;
}

} // namespace DeviceTestMap
