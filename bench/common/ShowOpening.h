#pragma once

#include "model/MapModel.h"
#include "show/Show.h"
#include "show/ShowFileDialogs.h"
#include "show/ShowFileHandler.h"
#include "show/TimelineRows.h"

#include <QObject>
#include <QString>

#include <cstdio>

// The file dialogs answer with the benchmark's own file names.
class FixedDialogs : public ShowFileDialogs
{
public:
    QString getOpenFileName(const QString &, const QString &, const QString &) override { return next; }
    QString getSaveFileName(const QString &, const QString &, const QString &) override { return next; }
    bool askYesNo(const QString &, const QString &) override { return true; }
    // The benchmark's own show is written before it is opened again.
    UnsavedAnswer askUnsavedChanges(const QString &, const QString &) override { return DiscardChanges; }
    void showError(const QString &title, const QString &text) override
    {
        std::fprintf(stderr, "%s: %s\n", qPrintable(title), qPrintable(text));
    }
    QString next;
};

// The main window's and timeline's part of the show file's wiring: a
// cleared show gets a new root on the same map and an empty timeline, and
// the rows sort when the show asks.
inline void wireShowFile(ShowFileHandler &handler, Show &show, MapModel &model)
{
    QObject::connect(&handler, &ShowFileHandler::signalClearTimeline, &handler, [&show, &model] {
        clearTimelineRows();
        show.setMapModel(&model);
    });
    QObject::connect(&handler, &ShowFileHandler::signalShowLoaded, &show, &Show::processEffectPriorities);
    QObject::connect(&show, &Show::sortRows, &show, [] { sortTimelineRows(); });
}
