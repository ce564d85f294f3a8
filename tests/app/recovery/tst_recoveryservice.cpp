#include "app/recovery/RecoveryConstants.h"
#include "app/recovery/RecoveryService.h"

#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

#include <thread>

// When copies are taken and what each turn writes: a copy follows changes,
// an unchanged document keeps its copy, a saved one loses it, the text is
// made off the GUI thread, and a folder that cannot be written is told once.

namespace {

// Notes the threads its text is made and dropped on.
class ThreadNotingSnapshot : public DocumentSnapshot
{
public:
    ThreadNotingSnapshot(QByteArray text, std::thread::id *madeOn, std::thread::id *droppedOn)
        : m_text(std::move(text)), m_madeOn(madeOn), m_droppedOn(droppedOn)
    {
    }
    ~ThreadNotingSnapshot() override { *m_droppedOn = std::this_thread::get_id(); }
    bool writeTo(QIODevice &device, const std::atomic<bool> &cancelled) override
    {
        *m_madeOn = std::this_thread::get_id();
        return TextSnapshot::writeInParts(device, m_text, cancelled);
    }

private:
    QByteArray m_text;
    std::thread::id *m_madeOn;
    std::thread::id *m_droppedOn;
};

struct FakeDocument : RecoverySource
{
    bool modified = false;
    QString path;
    QByteArray text;
    int taken = 0;
    // Where the last snapshot's text was made and where it went; read once
    // the turn is written.
    std::thread::id madeOn;
    std::thread::id droppedOn;

    bool isModified() const override { return modified; }
    QString filePath() const override { return path; }
    std::unique_ptr<DocumentSnapshot> takeSnapshot() override
    {
        ++taken;
        return std::make_unique<ThreadNotingSnapshot>(text, &madeOn, &droppedOn);
    }
};

QByteArray contents(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("(missing)");
}

struct Service
{
    QTemporaryDir dir;
    RecoveryFolder folder {dir.filePath(QStringLiteral("recovery"))};
    FakeDocument map;
    FakeDocument show;
    RecoveryService service {folder, &map, &show};
    QSignalSpy written {&service, &RecoveryService::copiesWritten};
    QSignalSpy failed {&service, &RecoveryService::copyFailed};

    Service() { service.setTiming(0, 0); }

    // A change, and the turn it brings over, written or not.
    bool change(int documents)
    {
        const int taken = map.taken + show.taken;
        const qsizetype before = written.size();
        service.noteChanged(documents);
        return QTest::qWaitFor([&] {
            return (map.taken + show.taken > taken || written.size() > before) && !service.isWriting();
        });
    }
    QStringList files() const { return QDir(folder.path()).entryList(QDir::Files); }
    QString copyOf(RecoveryDocument document) const
    {
        const std::optional<RecoveryManifest> manifest = folder.manifest();
        const RecoveryEntry *entry = manifest ? manifest->entry(document) : nullptr;
        return entry ? entry->copy : QStringLiteral("(none)");
    }
};

} // namespace

class TestRecoveryService : public QObject
{
    Q_OBJECT

private slots:
    void aCopyIsDueOnAPauseOrAfterTheLongestWait_data();
    void aCopyIsDueOnAPauseOrAfterTheLongestWait();
    void eachTurnCopiesWhatChangedAndKeepsTheRest();
    void copiesAreMadeWhileChangesGoOn();
    void aFolderThatCannotBeWrittenIsToldOnce();
    void aCleanEndLeavesNoCopies();
};

void TestRecoveryService::aCopyIsDueOnAPauseOrAfterTheLongestWait_data()
{
    QTest::addColumn<qint64>("firstUncopied");
    QTest::addColumn<qint64>("lastChange");
    QTest::addColumn<qint64>("due");
    using namespace RecoveryTiming;
    QTest::newRow("one change") << qint64(500) << qint64(500) << qint64(500 + QuietMs);
    QTest::newRow("a pause after a burst") << qint64(0) << qint64(3000) << qint64(3000 + QuietMs);
    QTest::newRow("changes that go on") << qint64(0) << qint64(7900) << qint64(LongestWaitMs);
    QTest::newRow("the longest wait over") << qint64(0) << qint64(20000) << qint64(LongestWaitMs);
}

void TestRecoveryService::aCopyIsDueOnAPauseOrAfterTheLongestWait()
{
    QFETCH(qint64, firstUncopied);
    QFETCH(qint64, lastChange);
    QFETCH(qint64, due);
    using namespace RecoveryTiming;
    QCOMPARE(RecoveryService::dueAt(firstUncopied, lastChange, QuietMs, LongestWaitMs), due);
    // Copies follow the last change within 2 s, and the first change not
    // yet copied within 10 s, with time to spare for the writing.
    QVERIFY(QuietMs <= 1000 && LongestWaitMs <= 8000);
}

void TestRecoveryService::eachTurnCopiesWhatChangedAndKeepsTheRest()
{
    Service s;
    s.map.path = QStringLiteral("/shows/stage.map");
    s.show.path = QStringLiteral("/shows/stage.sho");
    s.map.modified = true;
    s.map.text = "map one";
    QVERIFY(s.change(RecoveryMap));
    QCOMPARE(s.failed.size(), 0);
    // The saved show is named, to be opened beside the map's copy.
    QCOMPARE(s.copyOf(RecoveryShow), QString());
    QCOMPARE(s.folder.manifest()->entry(RecoveryShow)->path, s.show.path);
    QCOMPARE(contents(s.folder.filePath(s.copyOf(RecoveryMap))), QByteArray("map one"));
    // Made and dropped on the writer's thread.
    QVERIFY(s.map.madeOn != std::thread::id());
    QVERIFY(s.map.madeOn != std::this_thread::get_id());
    QCOMPARE(s.map.droppedOn, s.map.madeOn);

    s.show.modified = true;
    s.show.text = "show one";
    const QString mapCopy = s.copyOf(RecoveryMap);
    QVERIFY(s.change(RecoveryShow));
    QCOMPARE(s.map.taken, 1);
    QCOMPARE(s.show.taken, 1);
    QCOMPARE(s.copyOf(RecoveryMap), mapCopy);
    QCOMPARE(s.files(), QStringList({RecoveryFiles::Manifest, mapCopy, s.copyOf(RecoveryShow)}));
    QCOMPARE(contents(s.folder.filePath(s.copyOf(RecoveryShow))), QByteArray("show one"));

    // Saved: the map's copy goes, the show keeps its own.
    s.map.modified = false;
    const QString showCopy = s.copyOf(RecoveryShow);
    QVERIFY(s.change(RecoveryMap));
    QCOMPARE(s.copyOf(RecoveryMap), QString());
    QCOMPARE(s.files(), QStringList({RecoveryFiles::Manifest, showCopy}));
    QCOMPARE(s.show.taken, 1);

    // Nothing unsaved: nothing is kept.
    s.show.modified = false;
    QVERIFY(s.change(RecoveryShow));
    QCOMPARE(s.files(), QStringList());
    QCOMPARE(s.failed.size(), 0);
}

void TestRecoveryService::copiesAreMadeWhileChangesGoOn()
{
    Service s;
    s.show.modified = true;
    s.show.text = "show";
    // Changes closer together than the quiet time, for longer than the
    // longest wait: copies come all the same.
    s.service.setTiming(200, 300);
    QElapsedTimer burst;
    burst.start();
    while (burst.elapsed() < 2000) {
        s.service.noteChanged(RecoveryShow);
        QTest::qWait(20);
    }
    QVERIFY(s.written.size() >= 1);
    QVERIFY(QTest::qWaitFor([&] { return s.service.isIdle(); }));
    QCOMPARE(s.failed.size(), 0);
}

void TestRecoveryService::aFolderThatCannotBeWrittenIsToldOnce()
{
    Service s;
    s.map.modified = true;
    s.map.text = "map";
    QFile blocker(s.folder.path());
    QVERIFY(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    for (int i = 0; i < 3; ++i)
        QVERIFY(s.change(RecoveryMap));
    QCOMPARE(s.map.taken, 3);
    QCOMPARE(s.failed.size(), 1);
    QCOMPARE(s.failed.at(0).at(0).toString(),
             QStringLiteral("Unsaved work cannot be kept: the recovery folder %1 cannot be written (not a folder).")
                     .arg(s.folder.path()));
    QCOMPARE(s.written.size(), 0);

    // Writable again: copies are written, and a later failure told anew.
    QVERIFY(QFile::remove(s.folder.path()));
    QVERIFY(s.change(RecoveryMap));
    QCOMPARE(s.written.size(), 1);
    QVERIFY(QDir(s.folder.path()).removeRecursively());
    QVERIFY(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    QVERIFY(s.change(RecoveryMap));
    QCOMPARE(s.failed.size(), 2);
}

void TestRecoveryService::aCleanEndLeavesNoCopies()
{
    Service s;
    s.map.modified = true;
    s.show.modified = true;
    QVERIFY(s.change(RecoveryMap | RecoveryShow));
    QCOMPARE(s.files().size(), 3);
    s.service.endCleanly();
    QCOMPARE(s.files(), QStringList());
    s.service.noteChanged(RecoveryMap);
    QTest::qWait(50);
    QCOMPARE(s.files(), QStringList());
    QCOMPARE(s.map.taken, 1);
}

QTEST_GUILESS_MAIN(TestRecoveryService)
#include "tst_recoveryservice.moc"
