#pragma once

// The elements panel over a map of its own, wired to it as the main window
// wires them, its windows answered from a script, shown.

#include "ScriptedElementsAnswers.h"

#include "model/MapModel.h"
#include "panels/ElementsWidget.h"

struct WiredElementsPanel
{
    MapModel model;
    ScriptedElementsDialogs windows;
    ElementsWidget panel;

    WiredElementsPanel()
    {
        panel.setDialogs(&windows);
        panel.setMapModel(&model);
        QObject::connect(&model, &MapModel::newGroup, &panel, &ElementsWidget::handleNewGroup);
        QObject::connect(&model, &MapModel::clearedMap, &panel, &ElementsWidget::handleMapCleared);
        panel.resize(300, 600);
        panel.show();
    }
};
