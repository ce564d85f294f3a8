/*
 * Resolves a row to groups of light ids by asking the map model at the moment of the call, so
 * nothing is cached here. The row's type picks the lookup, and a missing map model or supply gives
 * an empty result.
 */
#include "panels/DeviceRowLights.h"

#include "model/DataSupply.h"
#include "model/MapModel.h"
#include "panels/DeviceItem.h"
#include "panels/ItemRoles.h"

namespace DeviceRowLights {

QList<QList<quint64>> batches(const MapModel *mapModel, const DeviceItem &row, bool networkPageMode)
{
    if (!mapModel)
        return {};
    switch (row.type()) {
    case DeviceItemTypes::PortItem: {
        const DeviceItem *supplyRow = row.parentItem();
        // The parent row holds the supply's uid, while the port row's own uid is used as a 0-based
        // index: with 4 ports, 3 passes and 4 gives nothing.
        DataSupply *supply = supplyRow ? mapModel->getDataSupply(supplyRow->uid()) : nullptr;
        // A port past the interface's ports, as a fixture may name, has none.
        if (!supply || row.uid() >= quint64(supply->portCount()))
            return {};
        return {supply->lightsOnPort(supply->portNumber(uint(row.uid())))};
    }
    case DeviceItemTypes::DataSupplyItem: {
        DataSupply *supply = mapModel->getDataSupply(row.uid());
        if (!supply)
            return {};
        // One entry per port in index order, so a port without lights still keeps its place.
        QList<QList<quint64>> ports;
        for (int i = 0; i < supply->portCount(); ++i)
            ports.append(supply->lightsOnPort(supply->portNumber(uint(i))));
        return ports;
    }
    case DeviceItemTypes::NetworkItem:
        if (networkPageMode)
            return {};
        return {mapModel->lights().keys()};
    default:
        return {};
    }
}

} // namespace DeviceRowLights
