#pragma once

// Test doubles of the show's seams: senders that record every frame, and
// dialogs that answer from a script.

#include "show/LightDataSenders.h"
#include "show/ShowFileDialogs.h"

#include <QByteArray>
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
    };

    void sendDmxFrame(const QString &ip, const QByteArray &data, quint8 flags, quint8 port,
                      quint16 timer, quint32 universe) override
    {
        frames.append({DmxFrame, ip, data, flags, port, timer, universe, 0});
    }
    void sendPortOut(const QString &ip, quint32 universe, quint8 port, quint8 flags,
                     quint16 startCode, const QByteArray &data) override
    {
        frames.append({PortOut, ip, data, flags, port, 0, universe, startCode});
    }
    void sendSACNData(const QString &ip, const QByteArray &data) override
    {
        frames.append({Sacn, ip, data});
    }
    void sendArtNetData(const QString &ip, const QByteArray &data) override
    {
        frames.append({ArtNet, ip, data});
    }

    int countPortOut(quint8 port) const
    {
        int n = 0;
        for (const Frame &f : frames)
            n += f.kind == PortOut && f.port == port;
        return n;
    }

    QList<Frame> frames;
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
    void showError(const QString &title, const QString &text) override
    {
        errors.append(title + QLatin1Char('|') + text);
    }

    QStringList fileNames;
    QList<bool> answers;
    QStringList asked;
    QStringList errors;
    QString lastDirectory;
};
