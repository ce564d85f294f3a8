#pragma once

// The relays between the device tree and the map view, as the elements
// panel makes them: the tree's fixture selection to the map view, the map
// view's selection requests to the tree.

#include "mapeditor/MapView.h"
#include "panels/DeviceTreeWidget.h"

#include <QObject>

namespace DeviceTreeMapWiring {

inline void connect(DeviceTreeWidget &tree, MapView &view)
{
    QObject::connect(&tree, &DeviceTreeWidget::signalFixtureSelectionChanged, &view,
                     &MapView::handleLightSelectionChangedInDeviceTree);
    QObject::connect(&view, &MapView::signalSelectFixture, &tree, &DeviceTreeWidget::selectLight);
    QObject::connect(&view, &MapView::signalDeselectFixture, &tree, &DeviceTreeWidget::deselectLight);
    QObject::connect(&view, &MapView::signalSelectFixtures, &tree, &DeviceTreeWidget::selectLights);
    QObject::connect(&view, &MapView::signalDeselectFixtures, &tree, &DeviceTreeWidget::deselectLights);
    QObject::connect(&view, &MapView::signalSelectAll, &tree, &DeviceTreeWidget::handleSelectAll);
    QObject::connect(&view, &MapView::signalClearDeviceTreeSelection, &tree, &DeviceTreeWidget::clearSelection);
}

} // namespace DeviceTreeMapWiring
