#pragma once

// Test doubles of the show's seams: senders that record every frame, and
// dialogs that answer from a script; a show session wired as the
// application wires it; and the bytes of the files it reads and writes.

#include "ManualEngineClock.h"

#include "model/MapModel.h"
#include "show/EffectEngine.h"
#include "show/LightDataSenders.h"
#include "show/MetaEffect.h"
#include "show/Show.h"
#include "show/ShowFileDialogs.h"
#include "show/ShowFileHandler.h"
#include "show/TimelineRows.h"

#include <QByteArray>
#include <QFile>
#include <QList>
#include <QString>
#include <QStringList>

class RecordingSenders : public LightDataSenders
{
public:
    enum Kind { DmxFrame, PortOut, Sacn, ArtNet };
    struct Frame
    {
        Kind kind;
        QString ip;
        QByteArray data;
        quint8 flags = 0;
        quint8 port = 0;
        quint16 timer = 0;
        quint32 universe = 0;
        quint16 startCode = 0;
        // How many engine frames had begun when this one was sent, and
        // whether it was sent inside one (between beginFrame and endFrame).
        int engineFrame = 0;
        bool insideFrame = false;
    };

    void beginFrame() override
    {
        ++begun;
        inside = true;
    }
    void endFrame() override
    {
        inside = false;
    }
    // Records how many engine frames had begun, or -1 inside one.
    void framesPaused() override { pausedAfter.append(inside ? -1 : begun); }

    void sendDmxFrame(const QString &ip, const QByteArray &data, quint8 flags, quint8 port,
                      quint16 timer, quint32 universe) override
    {
        frames.append({DmxFrame, ip, data, flags, port, timer, universe, 0, begun, inside});
    }
    void sendPortOut(const QString &ip, quint32 universe, quint8 port, quint8 flags,
                     quint16 startCode, const QByteArray &data) override
    {
        frames.append({PortOut, ip, data, flags, port, 0, universe, startCode, begun, inside});
    }
    void sendSACNData(const QString &ip, const QByteArray &data, quint8 port) override
    {
        frames.append({Sacn, ip, data, 0, port, 0, 0, 0, begun, inside});
    }
    void sendArtNetData(const QString &ip, const QByteArray &data, quint8 port) override
    {
        frames.append({ArtNet, ip, data, 0, port, 0, 0, 0, begun, inside});
    }

    int countPortOut(quint8 port) const
    {
        int n = 0;
        for (const Frame &f : frames)
            n += f.kind == PortOut && f.port == port;
        return n;
    }

    QList<Frame> frames;
    int begun = 0;
    bool inside = false;
    QList<int> pausedAfter;
};

// Answers file dialogs with the next scripted name (cancel when none is
// left) and questions with the next scripted answer (No when none is left);
// records what was asked.
class ScriptedDialogs : public ShowFileDialogs
{
public:
    QString getOpenFileName(const QString &caption, const QString &directory,
                            const QString &filter) override
    {
        asked.append(QStringLiteral("open|") + caption + QLatin1Char('|') + filter);
        lastDirectory = directory;
        return fileNames.isEmpty() ? QString() : fileNames.takeFirst();
    }
    QString getSaveFileName(const QString &caption, const QString &directory,
                            const QString &filter) override
    {
        asked.append(QStringLiteral("save|") + caption + QLatin1Char('|') + filter);
        lastDirectory = directory;
        return fileNames.isEmpty() ? QString() : fileNames.takeFirst();
    }
    bool askYesNo(const QString &title, const QString &text) override
    {
        asked.append(QStringLiteral("ask|") + title + QLatin1Char('|') + text);
        return answers.isEmpty() ? false : answers.takeFirst();
    }
    UnsavedAnswer askUnsavedChanges(const QString &title, const QString &text) override
    {
        asked.append(QStringLiteral("unsaved|") + title + QLatin1Char('|') + text);
        return unsavedAnswers.isEmpty() ? KeepChanges : unsavedAnswers.takeFirst();
    }
    void showError(const QString &title, const QString &text) override
    {
        errors.append(title + QLatin1Char('|') + text);
    }

    QStringList fileNames;
    QList<bool> answers;
    QList<UnsavedAnswer> unsavedAnswers;
    QStringList asked;
    QStringList errors;
    QString lastDirectory;
};

// A show on a map with its file handler, engine frames on a manual clock,
// and the main window's and timeline's part of the wiring: a cleared show
// gets a new root on the same map and an empty timeline, and the rows are
// sorted when the show asks. Frames go to the given senders, or are recorded.
struct ShowSession
{
    explicit ShowSession(LightDataSenders *to = nullptr)
        : show(to ? to : &senders)
    {
        show.setEngineClockFactory([] { return std::make_unique<ManualEngineClock>(start()); });
        show.setMapModel(&model);
        QObject::connect(&handler, &ShowFileHandler::signalClearTimeline, &handler, [this] {
            clearTimelineRows();
            show.setMapModel(&model);
        });
        QObject::connect(&handler, &ShowFileHandler::signalShowLoaded, &show,
                         &Show::processEffectPriorities);
        QObject::connect(&show, &Show::sortRows, &show, [] { sortTimelineRows(); });
    }
    ~ShowSession() { clearTimelineRows(); }

    // The time of the clock of every engine of the session.
    static QDateTime start() { return QDateTime::fromMSecsSinceEpoch(1'700'000'000'000, Qt::UTC); }

    bool open(const QString &path)
    {
        dialogs.fileNames.append(path);
        return handler.handleOpenShowAction();
    }
    bool saveAs(const QString &path)
    {
        dialogs.fileNames.append(path);
        return handler.handleSaveAsShowAction();
    }
    QList<Effect *> effects() const { return show.rootEffect()->children(); }
    ManualEngineClock *clock() { return static_cast<ManualEngineClock *>(show.engine()->clock()); }
    // Plays the given number of engine frames, each followed by a tick of
    // the display timer.
    void playFrames(int count)
    {
        show.play();
        for (int i = 0; i < count; ++i) {
            clock()->fire();
            show.handleSmoothSeekTimer();
        }
    }

    MapModel model;
    RecordingSenders senders;
    Show show;
    ScriptedDialogs dialogs;
    ShowFileHandler handler {&show, &dialogs};
};

// A file's bytes, empty when it cannot be read.
inline QByteArray readAll(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

inline bool writeAll(const QString &path, const QByteArray &data)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(data) == data.size();
}
