/*
 * Subscribes to a client's signals on construction and turns each into a line of one list, so a
 * test can check what happened and in which order. Names and downloaded bytes, too long for a
 * line, are kept beside it. For a download the recorder also takes part: when the client announces
 * one, it hands over its own buffer, and it copies the contents out when the end is signalled.
 * Create it before the first request, as earlier signals are not seen.
 */
#pragma once

#include "controllers/VTLightControlAPI.h"

#include <QBuffer>
#include <QStringList>

// Every signal a controller client sends, in order, as one line each:
// "authenticated true", "version HV-0042", "zones 3", "shows 2",
// "log <text>", "upload true", "download <name> <bytes>" (or "download
// failed <text>"), "formatted true", "error <code> <text>". The zone and
// show lines also keep the names; downloads go to a buffer unless refused.
class ClientRecorder
{
public:
    // The client is the context of the connections, so they end with the client and not with the
    // recorder. The handlers use this, so the recorder must live as long as the client may still
    // signal.
    explicit ClientRecorder(VTLightControlAPI *client)
    {
        auto *c = client;
        QObject::connect(c, &VTLightControlAPI::authenticated, c, [this](bool ok) {
            add(QStringLiteral("authenticated %1").arg(flag(ok)));
        });
        QObject::connect(c, &VTLightControlAPI::versionReceived, c, [this](const Version &v) {
            add(QStringLiteral("version %1").arg(v.machineId()));
        });
        QObject::connect(c, &VTLightControlAPI::errorOccured, c,
                         [this](QNetworkReply::NetworkError error, const QString &text) {
                             add(QStringLiteral("error %1 %2").arg(int(error)).arg(text));
                         });
        QObject::connect(c, &VTLightControlAPI::signalZonesReceived, c,
                         [this](const QList<ZoneInfo> &zones) {
                             QStringList names;
                             for (const ZoneInfo &zone : zones)
                                 names.append(zone.name());
                             // One entry for each answer, even an empty one, so the nth "zones"
                             // line belongs to the nth entry here.
                             zoneNames.append(names);
                             add(QStringLiteral("zones %1").arg(zones.size()));
                         });
        QObject::connect(c, &VTLightControlAPI::signalShowsReceived, c,
                         [this](const QList<ShowInfo> &shows) {
                             QStringList names;
                             for (const ShowInfo &show : shows)
                                 names.append(show.name());
                             showNames.append(names);
                             add(QStringLiteral("shows %1").arg(shows.size()));
                         });
        QObject::connect(c, &VTLightControlAPI::signalAddToLog, c,
                         [this](const QString &text) { add(QStringLiteral("log ") + text); });
        QObject::connect(c, &VTLightControlAPI::signalUploadZoneStatus, c, [this](bool ok) {
            add(QStringLiteral("upload %1").arg(flag(ok)));
        });
        QObject::connect(c, &VTLightControlAPI::signalDownloadContent, c,
                         [this, c](const QString &name) {
                             // Kept even when the download is refused, so a test can still see
                             // what was offered.
                             downloadName = name;
                             if (!acceptDownloads)
                                 return;
                             // QBuffer takes new data only while closed. Emptying it keeps the end
                             // of a longer earlier download out of a shorter one.
                             m_buffer.close();
                             m_buffer.setData(QByteArray());
                             m_buffer.open(QIODevice::WriteOnly);
                             c->saveDownloadTo(&m_buffer);
                         });
        QObject::connect(c, &VTLightControlAPI::signalDownloadFinished, c,
                         [this](bool complete, const QString &error) {
                             m_buffer.close();
                             // A failed download leaves the bytes of the last complete one in
                             // downloaded.
                             if (!complete) {
                                 add(QStringLiteral("download failed ") + error);
                                 return;
                             }
                             downloaded = m_buffer.data();
                             add(QStringLiteral("download %1 %2")
                                         .arg(downloadName)
                                         .arg(downloaded.size()));
                         });
        QObject::connect(c, &VTLightControlAPI::signalFormatted, c, [this](bool ok) {
            add(QStringLiteral("formatted %1").arg(flag(ok)));
        });
    }

    // Lines that start with prefix.
    QStringList starting(const QString &prefix) const
    {
        // The prefix is case-sensitive and may cover several kinds of line: "download" finds
        // finished and failed downloads alike.
        QStringList found;
        for (const QString &event : events) {
            if (event.startsWith(prefix))
                found.append(event);
        }
        return found;
    }
    // Compares the whole line and gives its first place, or -1. Comparing two results shows which
    // event came first.
    int indexOf(const QString &event) const { return events.indexOf(event); }

    QStringList events;
    QList<QStringList> zoneNames;
    QList<QStringList> showNames;
    QByteArray downloaded;
    QString downloadName;
    bool acceptDownloads = true;

private:
    static QString flag(bool value) { return value ? QStringLiteral("true") : QStringLiteral("false"); }
    void add(const QString &event) { events.append(event); }

    QBuffer m_buffer;
};
