#pragma once

#include "ShowEditingSession.h"
#include "ShowTestMap.h"

#include "model/MapModel.h"
#include "show/Show.h"
#include "timeline/TimelineDockWidget.h"

#include <QCoreApplication>
#include <QMainWindow>
#include <QWidget>

// A show on the test map of single-fixture groups, its frames going nowhere.
struct ShowOnTestMap
{
    explicit ShowOnTestMap(int groups)
        : show(&senders)
    {
        ShowTestMap::load(model, ShowTestMap::grid(groups, 1, 10));
        show.setMapModel(&model);
    }

    MapModel model;
    SilentSenders senders;
    Show show;
};

// The same with the timeline dock in a main window of the application's
// size, shown offscreen: the setting of the timeline benchmarks.
struct TimelineWindow : ShowOnTestMap
{
    explicit TimelineWindow(int groups)
        : ShowOnTestMap(groups)
        , dock(new TimelineDockWidget(&show, &window))
    {
        window.setCentralWidget(new QWidget);
        window.addDockWidget(Qt::BottomDockWidgetArea, dock);
        dock->setMapModel(&model);
        window.resize(1600, 420);
        window.show();
        QCoreApplication::processEvents();
    }

    QMainWindow window;
    TimelineDockWidget *dock;
};
