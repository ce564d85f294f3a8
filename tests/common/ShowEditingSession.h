#pragma once

// A show open for editing as the application has it: on a small map, with
// the undo service on the Show page's history, and with a stand-in for what
// the timeline does with the show's editing signals.

#include "ShowTestMap.h"

#include "undo/UndoFramework.h"
#include "model/Group.h"
#include "model/MapModel.h"
#include "show/ColorEntry.h"
#include "show/Effect.h"
#include "show/EffectFactory.h"
#include "show/LightDataSenders.h"
#include "show/MetaEffect.h"
#include "show/RowData.h"
#include "show/Show.h"
#include "show/ShowFile.h"
#include "show/TimelineRows.h"

#include <QDomDocument>
#include <QObject>
#include <QTextStream>
#include <QUndoStack>
#include <QUuid>

// The effect's element as the show file has it.
inline QString effectElementText(Effect *effect)
{
    QDomDocument document;
    QString text;
    QTextStream stream(&text);
    effect->toXml(document).save(stream, 0);
    return text;
}

// The timeline's part: a new effect (one that reaches it without a row)
// joins the row it was dropped on; a removed row leaves the rows list, and
// its record is kept until the end (an undo re-creates the row as a new
// record); the rows are sorted whenever the show asks.
class TimelineStandIn : public QObject
{
public:
    explicit TimelineStandIn(Show &show)
    {
        connect(&show, &Show::signalAddEffectToTimeline, this,
                [this](Effect *effect, RowData *row) {
                    if (row)
                        return;
                    for (RowData *r : std::as_const(timelineRows)) {
                        if (r->getRowId() == dropRow) {
                            r->getEffects()->append(effect);
                            return;
                        }
                    }
                });
        connect(&show, &Show::signalRemoveRowFromTimeline, this, [this](QUuid rowId) {
            for (qsizetype i = 0; i < timelineRows.size(); ++i) {
                if (timelineRows.at(i)->getRowId() == rowId) {
                    removed.append(timelineRows.takeAt(i));
                    break;
                }
            }
            if (!timelineRows.isEmpty())
                sortTimelineRows();
        });
        connect(&show, &Show::sortRows, this, [] { sortTimelineRows(); });
    }
    ~TimelineStandIn() override { qDeleteAll(removed); }

    // The row the next new effect was dropped on.
    QUuid dropRow;
    QList<RowData *> removed;
};

class SilentSenders : public LightDataSenders
{
public:
    void sendDmxFrame(const QString &, const QByteArray &, quint8, quint8, quint16,
                      quint32) override
    {
    }
    void sendPortOut(const QString &, quint32, quint8, quint8, quint16, const QByteArray &) override
    {
    }
    void sendSACNData(const QString &, const QByteArray &, quint8) override {}
    void sendArtNetData(const QString &, const QByteArray &, quint8) override {}
};

struct ShowEditingSession
{
    // Four fixtures, each in a group of its own (uids 1 to 4), the group of
    // all of them (ShowTestMap::AllGroup) and an empty group whose uid needs
    // all 64 bits (WideGroup).
    static constexpr quint64 WideGroup = 0x1'0000'0007ULL;

    ShowEditingSession()
    {
        registerColorEntryMetaType();
        ShowTestMap::load(model, ShowTestMap::grid(4, 1, 10));
        model.addGroup(new Group(Group::Plain, WideGroup, QStringLiteral("Wide")));
        show.setMapModel(&model);
        undo()->setActivePage(UndoFramework::ShowPage);
    }
    ~ShowEditingSession()
    {
        // The commands name this show: they go before it does.
        undo()->clear(UndoFramework::ShowPage);
        undo()->clear(UndoFramework::LayoutPage);
        clearTimelineRows();
    }

    static UndoFramework *undo() { return UndoFramework::instance(); }
    static QUndoStack *history() { return undo()->history(UndoFramework::ShowPage); }

    // A new effect of the type, as the timeline makes one, on the group.
    Effect *make(const QString &type, TargetGroupId group, quint32 begin, quint32 end)
    {
        Effect *effect = createEffect(type, &model, nullptr);
        effect->setGroupId(group);
        effect->setStartFixedTime(begin);
        effect->setEndFixedTime(end - begin);
        effect->setBegin(int(begin));
        effect->setEnd(int(end));
        effect->resolveTargets();
        return effect;
    }
    // Drops the effect on the row, as the timeline does: one undo step.
    Effect *drop(Effect *effect, const QUuid &rowId)
    {
        timeline.dropRow = rowId;
        show.handleAddEffectFromTimeline(effect, rowId);
        return effect;
    }
    RowData *row(const QUuid &rowId) const { return show.rowById(rowId); }
    Effect *effect(int eid) const { return show.rootEffect()->childByEid(eid); }
    // The show as the show file stores it.
    QByteArray saved() const { return ShowFile::write(*show.rootEffect(), timelineRows); }

    MapModel model;
    SilentSenders senders;
    Show show {&senders};
    TimelineStandIn timeline {show};
};
