// A process that writes recovery copies, turn after turn, until it is
// killed: the program's recovery service and writer thread, given states
// of a map and a show from files in place of the main window's documents.
//   app_recovery_turns_writer FOLDER STATES
// STATES holds state-0.map, state-0.sho, state-1.map, ... Each turn takes
// the next state for both documents. Says "turn K" as a turn of state K is
// asked for and "wrote K" once it is in the folder, on unbuffered standard
// output.

#include "app/recovery/RecoveryService.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>

#include <cstdio>
#include <unistd.h>

namespace {

void say(const QByteArray &line)
{
    const QByteArray bytes = line + '\n';
    if (::write(STDOUT_FILENO, bytes.constData(), size_t(bytes.size())) != bytes.size())
        std::_Exit(2);
}

struct StateSource : RecoverySource
{
    const QList<QByteArray> *states = nullptr;
    const int *current = nullptr;
    QString path;

    bool isModified() const override { return true; }
    QString filePath() const override { return path; }
    std::unique_ptr<DocumentSnapshot> takeSnapshot() override
    {
        return std::make_unique<TextSnapshot>(states->at(*current));
    }
};

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication application(argc, argv);
    const QStringList arguments = QCoreApplication::arguments();
    if (arguments.size() != 3 || arguments.at(1) == QLatin1String("--help")) {
        std::puts("Usage: app_recovery_turns_writer FOLDER STATES");
        return arguments.value(1) == QLatin1String("--help") ? 0 : 1;
    }
    QList<QByteArray> maps;
    QList<QByteArray> shows;
    const QDir states(arguments.at(2));
    for (int k = 0;; ++k) {
        QFile map(states.filePath(QStringLiteral("state-%1.map").arg(k)));
        QFile show(states.filePath(QStringLiteral("state-%1.sho").arg(k)));
        if (!map.open(QIODevice::ReadOnly) || !show.open(QIODevice::ReadOnly))
            break;
        maps.append(map.readAll());
        shows.append(show.readAll());
    }
    if (maps.isEmpty())
        return 1;

    int current = 0;
    StateSource map;
    map.states = &maps;
    map.current = &current;
    map.path = states.filePath(QStringLiteral("stage.map"));
    StateSource show;
    show.states = &shows;
    show.current = &current;
    show.path = states.filePath(QStringLiteral("stage.sho"));
    const RecoveryFolder folder(arguments.at(1));
    RecoveryService service(folder, &map, &show);
    const std::optional<RecoveryManifest> kept = folder.manifest();
    service.setFirstTurn(kept ? kept->turn + 1 : 1);
    service.setTiming(0, 0);
    const auto next = [&] {
        say("turn " + QByteArray::number(current));
        service.noteChanged(RecoveryMap | RecoveryShow);
    };
    QObject::connect(&service, &RecoveryService::copiesWritten, [&] {
        say("wrote " + QByteArray::number(current));
        current = (current + 1) % int(maps.size());
        next();
    });
    QObject::connect(&service, &RecoveryService::copyFailed, [](const QString &message) {
        say("failed " + message.toUtf8());
        QCoreApplication::exit(1);
    });
    next();
    return application.exec();
}
