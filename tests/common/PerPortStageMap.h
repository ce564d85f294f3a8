#pragma once

// The show tests' stage map (one supply at 127.0.0.9 with two ports of two
// washes each) with its ports sending per port over sACN or Art-Net:
// universes, or Port-Addresses, 150 and 151.

#include <QFile>
#include <QString>

namespace PerPortStageMap {

// Port types of the per-port protocol.
inline constexpr int SacnPorts = 6;
inline constexpr int ArtNetPorts = 7;

// Writes the stage map read from stagePath with ports of that type to path;
// returns path, or an empty text when either file fails.
inline QString write(const QString &stagePath, int portType, const QString &path)
{
    QFile stage(stagePath);
    if (!stage.open(QIODevice::ReadOnly))
        return {};
    QString xml = QString::fromUtf8(stage.readAll());
    xml.replace(QStringLiteral("<v>2</v>"), QStringLiteral("<v>0</v>"));
    xml.replace(QStringLiteral("<pt>1</pt>"), QStringLiteral("<pt>%1</pt>").arg(portType));
    QFile out(path);
    if (!out.open(QIODevice::WriteOnly) || out.write(xml.toUtf8()) < 0)
        return {};
    return path;
}

} // namespace PerPortStageMap
