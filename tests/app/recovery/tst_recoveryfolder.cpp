/*
 * Writes turns of copies into a temporary folder and compares the manifest and the file list with
 * what each turn should leave. entry() and turn() build the input, and later turns go into the
 * same folder, so their checks rest on the writes before them. A cancel flag shared by the test,
 * the snapshot or device, and the writing code stops a copy at a known byte rather than by timing.
 * Other tests give the reader manifests made by hand, and compare a map snapshot's bytes with
 * those of a save.
 */
#include "Installation.h"

#include "app/recovery/MapDocumentSnapshot.h"
#include "app/recovery/RecoveryConstants.h"
#include "app/recovery/RecoveryFolder.h"
#include "model/MapModel.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

// The folder of copies: whenever writing stops, its manifest names whole
// copies of one turn, and nothing else of the folder's is left behind.

namespace {

QByteArray contents(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("(missing)");
}

// A failing QVERIFY here returns from this helper only: the failure is recorded, but the calling
// test goes on.
void put(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

// Folder and time are fixed, so entries made from the same arguments hold the same values. An
// empty copy names a document that has no copy in the folder, as after its save; an empty path is
// one without a file.
RecoveryEntry entry(RecoveryDocument document, const QString &copy, const QString &path)
{
    RecoveryEntry made;
    made.document = document;
    made.copy = copy;
    made.path = path;
    made.namesFolder = QStringLiteral("/shows");
    made.copied = QDateTime(QDate(2026, 3, 1), QTime(20, 15, 7, 250), Qt::UTC);
    return made;
}

// A turn of both documents, each given where its copy is new.
RecoveryTurn turn(quint64 number, const QList<RecoveryEntry> &entries, const QByteArray &map,
                  const QByteArray &show)
{
    // A null array, not merely an empty one, means no new copy: the snapshot stays unset, and the
    // entry may go on naming the copy of an earlier turn.
    RecoveryTurn made;
    made.manifest.turn = number;
    made.manifest.entries = entries;
    if (!map.isNull())
        made.map = std::make_unique<TextSnapshot>(map);
    if (!show.isNull())
        made.show = std::make_unique<TextSnapshot>(show);
    return made;
}

// Sets the flag once the text has reached the copy half way.
class StoppedHalfWay : public DocumentSnapshot
{
public:
    explicit StoppedHalfWay(std::atomic<bool> &cancel) : m_cancel(cancel) {}
    bool writeTo(QIODevice &device, const std::atomic<bool> &cancelled) override
    {
        device.write(QByteArray(100, 'x'));
        // Set between the two halves, so writeInParts meets a flag already raised: 100 bytes are
        // out and 100 are to come. It has to be the same flag that the folder's write was given,
        // or nothing would be stopped.
        m_cancel.store(true);
        return TextSnapshot::writeInParts(device, QByteArray(100, 'y'), cancelled);
    }

private:
    // Held by reference, so the flag has to outlive the snapshot.
    std::atomic<bool> &m_cancel;
};

// Cancels the copy once it has been given that many bytes.
class CancelledOnTheWay : public QBuffer
{
public:
    CancelledOnTheWay(std::atomic<bool> &cancel, qint64 bytes) : m_cancel(cancel), m_bytes(bytes) {}

protected:
    qint64 writeData(const char *data, qint64 size) override
    {
        // The bytes go in first and are counted after, so the write that reaches the limit is
        // itself kept whole.
        const qint64 written = QBuffer::writeData(data, size);
        // this->size() is the buffer's size so far; the bare name is the parameter, the size of
        // this one write.
        if (this->size() >= m_bytes)
            m_cancel.store(true);
        return written;
    }

private:
    std::atomic<bool> &m_cancel;
    qint64 m_bytes;
};

} // namespace

class TestRecoveryFolder : public QObject
{
    Q_OBJECT

private slots:
    void turnsReplaceCopiesOnlyOnceWhole();
    void whatStoppedWritesLeftGoesWithTheNextTurn();
    void aFailedTurnLeavesThePreviousOne_data();
    void aFailedTurnLeavesThePreviousOne();
    void manifestsReadBackAndStrangeOnesAreRefused_data();
    void manifestsReadBackAndStrangeOnesAreRefused();
    void theMapsCopyIsItsSaveUntilCancelled();
};

void TestRecoveryFolder::turnsReplaceCopiesOnlyOnceWhole()
{
    QTemporaryDir dir;
    // Neither "deep" nor "recovery" exists yet; the first write has to make both.
    const RecoveryFolder folder(dir.filePath(QStringLiteral("deep/recovery")));
    std::atomic<bool> cancelled(false);
    QString error;

    const QString map1 = RecoveryFolder::copyName(RecoveryMap, 1);
    const QString show1 = RecoveryFolder::copyName(RecoveryShow, 1);
    QCOMPARE(map1, QStringLiteral("map-1.map"));
    QCOMPARE(show1, QStringLiteral("show-1.sho"));
    // Both documents are new here: a map of 3 << 20 = 3145728 bytes and a show without a path.
    RecoveryTurn first = turn(1, {entry(RecoveryMap, map1, QStringLiteral("/shows/stage.map")),
                                  entry(RecoveryShow, show1, QString())},
                              QByteArray(3 << 20, 'm'), "<show/>");
    QVERIFY2(folder.write(first, cancelled, &error), qPrintable(error));
    QCOMPARE(folder.manifest()->entries, first.manifest.entries);
    QCOMPARE(folder.manifest()->turn, quint64(1));
    QCOMPARE(contents(folder.filePath(map1)), QByteArray(3 << 20, 'm'));
    QCOMPARE(contents(folder.filePath(show1)), QByteArray("<show/>"));

    // The map unchanged keeps its copy; the show's is new, the old one goes.
    const QString show2 = RecoveryFolder::copyName(RecoveryShow, 2);
    // The map's entry is taken over from the first turn and its bytes are null, so map-1.map has
    // to survive a turn numbered 2.
    RecoveryTurn second = turn(2, {first.manifest.entries.at(0), entry(RecoveryShow, show2, QString())},
                               QByteArray(), "<show>2</show>");
    QVERIFY2(folder.write(second, cancelled, &error), qPrintable(error));
    QCOMPARE(folder.manifest()->entries, second.manifest.entries);
    // entryList sorts by name, so the expected names stand in that order. show-1.sho is gone
    // because the new manifest no longer names it.
    QCOMPARE(QDir(folder.path()).entryList(QDir::Files),
             QStringList({RecoveryFiles::Manifest, map1, show2}));
    QCOMPARE(contents(folder.filePath(show2)), QByteArray("<show>2</show>"));

    // The map saved, the show's copy still named beside the map's file.
    RecoveryTurn third = turn(3, {entry(RecoveryMap, QString(), QStringLiteral("/shows/stage.map")),
                                  second.manifest.entries.at(1)},
                              QByteArray(), QByteArray());
    // Writes no copy at all, yet the manifest is replaced and map-1.map goes with its last
    // mention.
    QVERIFY2(folder.write(third, cancelled, &error), qPrintable(error));
    QCOMPARE(QDir(folder.path()).entryList(QDir::Files), QStringList({RecoveryFiles::Manifest, show2}));

    // Nothing unsaved: nothing is left.
    RecoveryTurn none = turn(4, {}, QByteArray(), QByteArray());
    QVERIFY2(folder.write(none, cancelled, &error), qPrintable(error));
    QCOMPARE(QDir(folder.path()).entryList(QDir::Files), QStringList());
    // The manifest itself goes too, so a reader finds nothing to offer.
    QVERIFY(!folder.manifest());
}

void TestRecoveryFolder::whatStoppedWritesLeftGoesWithTheNextTurn()
{
    QTemporaryDir dir;
    const RecoveryFolder folder(dir.path());
    // Temporary files of writes a kill stopped, a copy no manifest names,
    // and a file that is not the folder's own.
    for (const char *name : {"map-7.map.AbC123", "show-3.sho", "copies.json.Qx81aa", "notes.txt"})
        put(dir.filePath(QLatin1String(name)), "left");
    std::atomic<bool> cancelled(false);
    QString error;
    const QString map8 = RecoveryFolder::copyName(RecoveryMap, 8);
    // The turn has no entry for the show, so the show-3.sho put there above belongs to nothing.
    RecoveryTurn eighth = turn(8, {entry(RecoveryMap, map8, QString())}, "<map/>", QByteArray());
    QVERIFY2(folder.write(eighth, cancelled, &error), qPrintable(error));
    QCOMPARE(QDir(folder.path()).entryList(QDir::Files),
             QStringList({RecoveryFiles::Manifest, map8, QStringLiteral("notes.txt")}));
    // Takes the manifest and the map's copy, but neither the folder nor the foreign file.
    QVERIFY(folder.removeCopies());
    QCOMPARE(QDir(folder.path()).entryList(QDir::Files), QStringList({QStringLiteral("notes.txt")}));
}

// Qt Test calls this first and then runs the test of the same name once for each row.
void TestRecoveryFolder::aFailedTurnLeavesThePreviousOne_data()
{
    QTest::addColumn<QString>("failure");
    QTest::newRow("stopped half way") << "cancel";
    QTest::newRow("folder replaced by a file") << "file";
}

void TestRecoveryFolder::aFailedTurnLeavesThePreviousOne()
{
    QFETCH(QString, failure);
    QTemporaryDir dir;
    const RecoveryFolder folder(dir.filePath(QStringLiteral("recovery")));
    std::atomic<bool> cancelled(false);
    QString error;
    const QString map1 = RecoveryFolder::copyName(RecoveryMap, 1);
    RecoveryTurn first = turn(1, {entry(RecoveryMap, map1, QString())}, "<map>1</map>", QByteArray());
    QVERIFY2(folder.write(first, cancelled, &error), qPrintable(error));

    const QString map2 = RecoveryFolder::copyName(RecoveryMap, 2);
    // Both snapshots are left unset here, because each failure puts in a map of its own below.
    RecoveryTurn second = turn(2, {entry(RecoveryMap, map2, QString())}, QByteArray(), QByteArray());
    if (failure == QLatin1String("cancel")) {
        // Raises the very flag that write() is given, from within the copying.
        second.map = std::make_unique<StoppedHalfWay>(cancelled);
        QVERIFY(!folder.write(second, cancelled, &error));
        QCOMPARE(error, QStringLiteral("the program is quitting"));
        // The manifest still names the first turn, and the file list shows that the half-written
        // second copy was cleared away.
        QCOMPARE(folder.manifest()->entries, first.manifest.entries);
        QCOMPARE(QDir(folder.path()).entryList(QDir::Files), QStringList({RecoveryFiles::Manifest, map1}));
        return;
    }
    second.map = std::make_unique<TextSnapshot>("<map>2</map>");
    QVERIFY(QDir(folder.path()).removeRecursively());
    put(folder.path(), "a file where the folder was");
    // The flag is still down in this row, so the file at the folder's path is what makes the write
    // fail.
    QVERIFY(!folder.write(second, cancelled, &error));
    QCOMPARE(error, QStringLiteral("not a folder"));
    // The write must not clear the way by removing a file it did not make.
    QCOMPARE(contents(folder.path()), QByteArray("a file where the folder was"));
}

void TestRecoveryFolder::manifestsReadBackAndStrangeOnesAreRefused_data()
{
    QTest::addColumn<QByteArray>("json");
    QTest::addColumn<bool>("read");
    // Made by toJson itself, with a map that has a copy and a show that has none; the cut row
    // below is the first half of the same text.
    const QByteArray good = turn(5, {entry(RecoveryMap, QStringLiteral("map-5.map"), QStringLiteral("/s/a.map")),
                                     entry(RecoveryShow, QString(), QStringLiteral("/s/a.sho"))},
                                 QByteArray(), QByteArray())
                                    .manifest.toJson();
    QTest::newRow("as written") << good << true;
    // Path, folder and time may be absent; turn, kind and copy are enough to read.
    QTest::newRow("by hand, without names") << QByteArray(R"({"turn":"2","documents":[{"kind":"show","copy":"show-2.sho"}]})") << true;
    QTest::newRow("not json") << QByteArray("turn 5") << false;
    QTest::newRow("cut short") << good.left(good.size() / 2) << false;
    QTest::newRow("no turn") << QByteArray(R"({"documents":[]})") << false;
    QTest::newRow("unknown kind") << QByteArray(R"({"turn":"1","documents":[{"kind":"plan","copy":"map-1.map"}]})") << false;
    // In this row and the next two the copy's name leads out of the folder, into a subfolder, or
    // to the other document's file. Refusing them keeps a manifest from passing off such a file as
    // the copy.
    QTest::newRow("copy elsewhere") << QByteArray(R"({"turn":"1","documents":[{"kind":"map","copy":"../stage.map"}]})") << false;
    QTest::newRow("copy in a folder") << QByteArray(R"({"turn":"1","documents":[{"kind":"map","copy":"map-1/x.map"}]})") << false;
    QTest::newRow("copy of the other kind") << QByteArray(R"({"turn":"1","documents":[{"kind":"show","copy":"map-1.map"}]})") << false;
    // One entry for each document at most, or it would be open which of the two counts.
    QTest::newRow("a document twice") << QByteArray(R"({"turn":"1","documents":[{"kind":"map"},{"kind":"map"}]})") << false;
}

void TestRecoveryFolder::manifestsReadBackAndStrangeOnesAreRefused()
{
    QFETCH(QByteArray, json);
    QFETCH(bool, read);
    QTemporaryDir dir;
    const RecoveryFolder folder(dir.path());
    // Put in place directly, since write() would not produce the broken texts.
    put(folder.filePath(RecoveryFiles::Manifest), json);
    const std::optional<RecoveryManifest> manifest = folder.manifest();
    QCOMPARE(bool(manifest), read);
    // What was read has to survive being written and read again, the entry without names included.
    if (manifest)
        QCOMPARE(RecoveryManifest::fromJson(manifest->toJson())->entries, manifest->entries);
}

// The map's copy is written from a snapshot, byte for byte as its Save
// writes, also where the snapshot was taken over the frame threads as the
// window's are; and a quit that cancels it stops it part way, not at the
// end.
void TestRecoveryFolder::theMapsCopyIsItsSaveUntilCancelled()
{
    QTemporaryDir dir;
    const QString mapPath = dir.filePath(QStringLiteral("generated.map"));
    put(mapPath, Installation::mapFile(5000, nullptr));
    MapModel model;
    QString error;
    QVERIFY2(model.loadMap(mapPath, QString(), QString(), &error), qPrintable(error));
    // Saved once over the generated file, so the bytes compared below come from saveMap and not
    // from the generator.
    QVERIFY2(model.saveMap(mapPath, &error), qPrintable(error));
    const QByteArray saved = contents(mapPath);
    // Set after the save and before the snapshot, so that the snapshot alone is taken with four
    // threads.
    model.setOutputThreads(4);
    MapDocumentSnapshot copy(MapSnapshot::take(model, dir.path()));
    // More than 3145728 bytes: a stop before the half can then be told from one at the end.
    QVERIFY(saved.size() > 3 * (1 << 20));

    std::atomic<bool> cancelled(false);
    QBuffer whole;
    QVERIFY(whole.open(QIODevice::WriteOnly));
    QVERIFY(copy.writeTo(whole, cancelled));
    QCOMPARE(whole.data(), saved);

    // A limit of 1 byte raises the flag at the first write that brings any data. The flag has to
    // be down until then, since the whole copy above was written with the same one.
    CancelledOnTheWay stopped(cancelled, 1);
    QVERIFY(stopped.open(QIODevice::WriteOnly));
    QVERIFY(!copy.writeTo(stopped, cancelled));
    // For a save of 3200000 bytes the copy has to stop before 1600000, so the flag must be looked
    // at while writing and not just before or after.
    QVERIFY(stopped.size() < saved.size() / 2);
}

QTEST_GUILESS_MAIN(TestRecoveryFolder)
#include "tst_recoveryfolder.moc"
