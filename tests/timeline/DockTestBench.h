#pragma once

// The timeline dock over a real show on a small map, in a main window of
// the application's proportions, shown offscreen.

#include "ShowEditingSession.h"

#include "timeline/EffectWidgetGraphicItem.h"
#include "timeline/TimelineDockWidget.h"
#include "timeline/TimelineLocation.h"
#include "timeline/TimelineRowWidget.h"
#include "timeline/TimelineStripWidget.h"
#include "timeline/TimelineTitleWidget.h"
#include "timeline/TimelineWidget.h"

#include <QMainWindow>
#include <QTest>

struct DockTestBench
{
    DockTestBench()
    {
        QObject::disconnect(&session.show, nullptr, &session.timeline, nullptr);
        dock = new TimelineDockWidget(&session.show, &window);
        window.addDockWidget(Qt::BottomDockWidgetArea, dock);
        window.setCentralWidget(new QWidget);
        dock->setMapModel(&session.model);
        window.resize(1200, 400);
        window.show();
        QTest::qWaitForWindowExposed(&window);
    }
    ~DockTestBench()
    {
        // The commands name this show and its rows.
        ShowEditingSession::undo()->clear(UndoFramework::ShowPage);
        delete dock;
    }
    // A row of the group through the show, then its priority (undo steps).
    QUuid addRow(quint64 group, int priority)
    {
        const QUuid id = session.show.handleAddRow(group);
        if (priority)
            session.show.handleChangeRowPriority(id, priority);
        return id;
    }
    // An effect of the show on the row, placed as a show file places it.
    Effect *place(int row, quint32 begin, quint32 end,
                  const QString &type = QStringLiteral("Fixed Color"))
    {
        RowData *r = timelineRows.at(row);
        Effect *effect = session.make(type, r->getGroupId(), begin, end);
        effect->setPriority(r->getPriority());
        session.show.addLoadedEffect(effect);
        r->getEffects()->append(effect);
        dock->effectView()->handleAddEffectItem(effect, r);
        return effect;
    }
    QStringList rowNames() const
    {
        QStringList names;
        for (const RowData *row : std::as_const(timelineRows))
            names << QStringLiteral("%1%2").arg(row->getName()).arg(row->getPriority());
        return names;
    }

    ShowEditingSession session;
    QMainWindow window;
    TimelineDockWidget *dock = nullptr;
};
