#pragma once

#include <QList>

class DeviceItem;
class MapModel;

// The fixtures a row of the device tree stands for when it is selected:
// a port row its port's fixtures, an output interface row its ports'
// fixtures port by port, a map source row every fixture of the map (not on
// the network page, where that row is an adapter). Fixture rows stand for
// themselves and give nothing here.
namespace DeviceRowLights {
QList<QList<quint64>> batches(const MapModel *mapModel, const DeviceItem &row, bool networkPageMode);
} // namespace DeviceRowLights
