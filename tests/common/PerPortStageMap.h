#pragma once

// The show tests' stage map (one supply at 127.0.0.9 with two ports of two
// washes each) with its ports sending per port over sACN or Art-Net:
// universes, or Port-Addresses, 150 and 151; or as it is, a Dravo port-out
// frame per port.

#include "network/SocketConstants.h"

#include <QByteArray>
#include <QFile>
#include <QRegularExpression>
#include <QString>
#include <QStringList>
#include <QtEndian>

#include <algorithm>

namespace PerPortStageMap {

// Port types of the per-port protocol.
inline constexpr int SacnPorts = 6;
inline constexpr int ArtNetPorts = 7;
// The map's own: Dravo ports, sending port-out frames.
inline constexpr int DravoPorts = 1;

// Writes the stage map read from stagePath with ports of that type to path;
// returns path, or an empty text when either file fails. portNumbers, when
// given, are the texts of the ports' numbers in their list; numbers past the
// map's two ports add ports of that type, which carry no fixture.
inline QString write(const QString &stagePath, int portType, const QString &path,
                     const QStringList &portNumbers = {})
{
    QFile stage(stagePath);
    if (!stage.open(QIODevice::ReadOnly))
        return {};
    QString xml = QString::fromUtf8(stage.readAll());
    if (portType != DravoPorts)
        xml.replace(QStringLiteral("<v>2</v>"), QStringLiteral("<v>0</v>"));
    xml.replace(QStringLiteral("<pt>1</pt>"), QStringLiteral("<pt>%1</pt>").arg(portType));
    // The port list's numbers follow "<p>"; the fixtures' follow their names.
    // From the last port to the first, so that the places found stay put.
    static const QRegularExpression portNumber(QStringLiteral("<p>\\s*<pn>(\\d+)</pn>"));
    QList<QRegularExpressionMatch> ports;
    for (auto it = portNumber.globalMatch(xml); it.hasNext();)
        ports.append(it.next());
    for (qsizetype i = std::min(ports.size(), portNumbers.size()) - 1; i >= 0; --i)
        xml.replace(ports.at(i).capturedStart(1), ports.at(i).capturedLength(1), portNumbers.at(i));
    QString added;
    for (qsizetype i = ports.size(); i < portNumbers.size(); ++i)
        added += QStringLiteral("<p><pn>%1</pn><pt>%2</pt><pf>0</pf></p>").arg(portNumbers.at(i)).arg(portType);
    if (!added.isEmpty()) {
        const qsizetype listEnd = xml.indexOf(QLatin1String("</pl>"));
        if (listEnd < 0)
            return {};
        xml.insert(listEnd, added);
    }
    QFile out(path);
    if (!out.open(QIODevice::WriteOnly) || out.write(xml.toUtf8()) < 0)
        return {};
    return path;
}

// Where a receiver finds the fields of the packets such ports send.
struct Wire
{
    quint16 port = 0;
    int portType = 0;
    int sequenceOffset = 0;
    int slotsOffset = 0;
    bool sacn = false;
    bool dravo = false;
    // The stream of port number 1: its universe, Port-Address or (Dravo)
    // port number.
    int firstStream = 150;

    // The universe, Port-Address or Dravo port number.
    int universe(const QByteArray &packet) const
    {
        if (dravo)
            return quint8(packet.at(16));
        return sacn ? qFromBigEndian<quint16>(packet.constData() + 113)
                    : quint8(packet.at(14)) | quint8(packet.at(15)) << 8;
    }
    int sequence(const QByteArray &packet) const { return quint8(packet.at(sequenceOffset)); }
    // The sACN options byte (Stream_Terminated is 0x40); ArtDmx has none.
    int options(const QByteArray &packet) const { return sacn ? quint8(packet.at(112)) : 0; }
};

// "sACN", "Art-Net" or "Dravo IP".
inline Wire wireOf(const QString &protocol)
{
    if (protocol == QLatin1String("Dravo IP"))
        return Wire {SocketConstants::DravoPort, DravoPorts, 8, 24, false, true, 1};
    return protocol == QLatin1String("sACN")
            ? Wire {SocketConstants::SacnPort, SacnPorts, 111, 126, true}
            : Wire {SocketConstants::ArtNetPort, ArtNetPorts, 12, 18, false};
}

} // namespace PerPortStageMap
