#include "Installation.h"
#include "ShowScript.h"

#include "app/recovery/RecoveryConstants.h"
#include "app/recovery/RecoveryFolder.h"
#include "model/Light.h"
#include "model/MapModel.h"
#include "model/MapSnapshot.h"
#include "show/ShowFile.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QtTest>

#include <csignal>
#include <thread>

// A process that writes copies is killed at random moments while it writes,
// again and again: every time, the folder's manifest names whole copies of
// one turn, map and show of the same state, each equal to a state written.
//
// The states are of the generated installation at 5,000 fixtures (a map of
// about 3 MB, a twentieth of the 100,000-fixture example's), so that the
// 200 kills, each of a process started anew, stay well within two minutes
// of a slow machine under the address checker; what a kill can tear does
// not depend on the size, and the kills fall anywhere in the turns.

namespace {

constexpr int Fixtures = 5000;
constexpr int States = 3;
constexpr int Kills = 200;

bool put(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

QByteArray contents(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace

class TestRecoveryKills : public QObject
{
    Q_OBJECT

private slots:
    void aKillAtAnyMomentLeavesWholeCopiesOfOneTurn();
};

void TestRecoveryKills::aKillAtAnyMomentLeavesWholeCopiesOfOneTurn()
{
    QTemporaryDir dir;
    const QString statesFolder = dir.filePath(QStringLiteral("states"));
    const QString recovery = dir.filePath(QStringLiteral("recovery"));
    QVERIFY(QDir().mkpath(statesFolder));

    // The states, as the program's save code writes them: a fixture moved
    // in the map, a fade changed in the show. Each opens.
    QList<QByteArray> maps;
    QList<QByteArray> shows;
    {
        const QString generated = dir.filePath(QStringLiteral("generated.map"));
        QVERIFY(put(generated, Installation::mapFile(Fixtures, nullptr)));
        MapModel model;
        QString error;
        QVERIFY2(model.loadMap(generated, QString(), QString(), &error), qPrintable(error));
        QString showError;
        const QByteArray show = ShowScript::showFile(dir.filePath(QStringLiteral("assets")), false, nullptr, &showError);
        QVERIFY2(!show.isEmpty(), qPrintable(showError));
        const QByteArray fade = "<fadein>0</fadein>";
        const qsizetype firstChildFade = show.indexOf(fade, show.indexOf(fade) + 1);
        QVERIFY(firstChildFade > 0);
        Light *moved = model.lights().begin().value();
        for (int k = 0; k < States; ++k) {
            Pose pose = moved->pose();
            pose.x += 10.0;
            moved->setPose(pose);
            maps.append(MapSnapshot::take(model, statesFolder).toByteArray());
            QByteArray state = show;
            state.replace(firstChildFade, fade.size(), "<fadein>" + QByteArray::number(100 * (k + 1)) + "</fadein>");
            shows.append(state);
            QVERIFY(put(QDir(statesFolder).filePath(QStringLiteral("state-%1.map").arg(k)), maps.last()));
            QVERIFY(put(QDir(statesFolder).filePath(QStringLiteral("state-%1.sho").arg(k)), shows.last()));

            MapModel reader;
            QVERIFY2(reader.loadMap(QDir(statesFolder).filePath(QStringLiteral("state-%1.map").arg(k)), QString(),
                                    QString(), &error),
                     qPrintable(error));
            QCOMPARE(reader.lights().size(), qsizetype(Fixtures));
            QDomDocument document;
            ShowFileContent content;
            QVERIFY2(ShowFile::parse(state, &document, &error), qPrintable(error));
            QVERIFY2(ShowFile::read(document.documentElement(), &reader, &content, &error), qPrintable(error));
        }
        QVERIFY(maps.at(0) != maps.at(1) && shows.at(0) != shows.at(1));
    }

    const auto start = [&](QProcess &writer) {
        writer.start(QStringLiteral(LW_TURNS_WRITER), {recovery, statesFolder});
        // Its first turn is asked for: from here on it writes.
        return writer.waitForStarted()
                && QTest::qWaitFor([&] { return writer.canReadLine() || writer.state() == QProcess::NotRunning; })
                && writer.state() == QProcess::Running;
    };
    // A first run writes for a second: how long a turn takes here.
    qint64 turnMs = 0;
    {
        QProcess writer;
        QVERIFY(start(writer));
        QTest::qWait(1000);
        writer.kill();
        writer.waitForFinished();
        const qsizetype written = writer.readAllStandardOutput().count("wrote");
        QVERIFY(written > 0);
        turnMs = std::max<qint64>(5, 1000 / written);
    }

    // The writer's lines up to the one awaited (false: it never came).
    const auto waitForLine = [](QProcess &writer, const QByteArray &awaited, QList<QByteArray> *said) {
        QElapsedTimer waited;
        waited.start();
        while (waited.elapsed() < 60000) {
            while (writer.canReadLine()) {
                said->append(writer.readLine().trimmed());
                if (said->constLast() == awaited)
                    return true;
            }
            if (writer.state() != QProcess::Running)
                return false;
            writer.waitForReadyRead(100);
        }
        return false;
    };

    // Each kill waits for a state chosen in turn to be asked for, or to be
    // in place, then falls at a random moment within about a turn: however
    // slow the machine is meanwhile, the kills reach every state.
    int midTurn = 0;
    QSet<qsizetype> found;
    for (int i = 0; i < Kills; ++i) {
        QProcess writer;
        QVERIFY(start(writer));
        QList<QByteArray> said;
        const QByteArray awaited = (i / States) % 2 == 0 ? "turn " : "wrote ";
        QVERIFY(waitForLine(writer, awaited + QByteArray::number(i % States), &said));
        std::this_thread::sleep_for(std::chrono::milliseconds(QRandomGenerator::global()->bounded(turnMs + 1)));
        ::kill(pid_t(writer.processId()), SIGKILL);
        QVERIFY(writer.waitForFinished());
        // Killed between a turn asked for and its copies in place.
        const QByteArray rest = writer.readAllStandardOutput().trimmed();
        if (!rest.isEmpty())
            said += rest.split('\n');
        if (said.constLast().startsWith("turn"))
            ++midTurn;

        const RecoveryFolder folder(recovery);
        const std::optional<RecoveryManifest> manifest = folder.manifest();
        QVERIFY2(manifest, qPrintable(QStringLiteral("kill %1: no manifest that reads").arg(i)));
        const RecoveryEntry *map = manifest->entry(RecoveryMap);
        const RecoveryEntry *show = manifest->entry(RecoveryShow);
        QVERIFY(map && show && !map->copy.isEmpty() && !show->copy.isEmpty());
        const qsizetype state = maps.indexOf(contents(folder.filePath(map->copy)));
        QVERIFY2(state >= 0, qPrintable(QStringLiteral("kill %1: the map's copy is no state written").arg(i)));
        QCOMPARE(shows.indexOf(contents(folder.filePath(show->copy))), state);
        found.insert(state);
    }
    qInfo("%d kills, a turn %lld ms long, a map copy %lld bytes; %d of them while a turn was under way; states "
          "found: %lld",
          Kills, turnMs, qint64(maps.first().size()), midTurn, qint64(found.size()));
    QVERIFY(midTurn >= Kills / 2);
    QCOMPARE(found.size(), qsizetype(States));
}

QTEST_GUILESS_MAIN(TestRecoveryKills)
#include "tst_recoverykills.moc"
