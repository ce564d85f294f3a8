#include <QtTest>

#include "model/DataSupply.h"
#include "model/Group.h"
#include "model/Light.h"
#include "model/MapModel.h"
#include "model/MapSnapshot.h"
#include "model/ModelConstants.h"

#include <QBuffer>
#include <QTemporaryDir>

#include <functional>
#include <thread>

// A snapshot of the map is written into the bytes a save of the map writes
// at the moment it was taken, on any thread, whatever happens to the model
// afterwards.
class tst_MapSnapshot : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void writesWhatASaveWrites();
    void keepsTheMapAsItWasTaken_data();
    void keepsTheMapAsItWasTaken();
    void writtenOnOtherThreadsWhileTheModelChanges();

private:
    QByteArray saved(const QString &name);

    QTemporaryDir m_dir;
    std::unique_ptr<MapModel> m_model;
};

namespace {

const QString FixturePath = QStringLiteral(LW_TEST_DATA_DIR "/map/stage.map");

QByteArray readAll(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

using Edit = std::function<void(MapModel &)>;

Light *anyLight(MapModel &model)
{
    return model.getLight(0x1F);
}

} // namespace

void tst_MapSnapshot::init()
{
    QVERIFY(m_dir.isValid());
    m_model = std::make_unique<MapModel>();
    QVERIFY(m_model->loadMap(FixturePath, "stage.map", ""));
    QVERIFY(anyLight(*m_model));
}

QByteArray tst_MapSnapshot::saved(const QString &name)
{
    const QString path = m_dir.filePath(name);
    return m_model->saveMap(path) ? readAll(path) : QByteArray();
}

void tst_MapSnapshot::writesWhatASaveWrites()
{
    const QByteArray file = saved("saved.map");
    QVERIFY(!file.isEmpty());
    const MapSnapshot snapshot = MapSnapshot::take(*m_model, m_dir.path());
    QCOMPARE(snapshot.toByteArray(), file);
    // Saved by the snapshot itself, and into another device.
    QVERIFY(snapshot.save(m_dir.filePath("again.map")));
    QCOMPARE(readAll(m_dir.filePath("again.map")), file);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    QVERIFY(buffer.open(QIODevice::WriteOnly));
    QVERIFY(snapshot.write(&buffer));
    QCOMPARE(bytes, file);
    // Snapshots one after another, in memory readied for them and in the
    // memory of those gone before: nothing of an earlier one is left in it.
    MapSnapshot::prepare(1000, 1000);
    QCOMPARE(MapSnapshot::take(*m_model, m_dir.path()).toByteArray(), file);
    for (int round = 0; round < 3; ++round) {
        m_model->getGroup(0x100)->setName(QStringLiteral("Round %1").arg(round));
        QCOMPARE(MapSnapshot::take(*m_model, m_dir.path()).toByteArray(), saved(QStringLiteral("round.map")));
    }
}

// Every kind of change the file shows, made after the snapshot: the
// snapshot still writes the map before it, a save the map after it.
void tst_MapSnapshot::keepsTheMapAsItWasTaken_data()
{
    QTest::addColumn<Edit>("edit");
    QTest::newRow("fixture's address") << Edit([](MapModel &model) {
        anyLight(model)->setProperty(PropertyNames::DmxAddress, "77");
    });
    QTest::newRow("fixture moved") << Edit([](MapModel &model) {
        Pose pose = anyLight(model)->pose();
        pose.x += 1000;
        anyLight(model)->setPose(pose);
    });
    QTest::newRow("property added") << Edit([](MapModel &model) {
        anyLight(model)->setProperty(PropertyNames::DimmingCurve, "2");
    });
    QTest::newRow("every fixture's properties") << Edit([](MapModel &model) {
        const auto lights = model.lights();
        for (Light *light : lights)
            light->setProperty(PropertyNames::DmxAddress, "300");
    });
    QTest::newRow("group renamed") << Edit([](MapModel &model) {
        model.getGroup(0x100)->setName("Renamed");
    });
    QTest::newRow("group's members") << Edit([](MapModel &model) {
        QVERIFY(model.getGroup(0x100)->setChildren({0x1F}));
    });
    QTest::newRow("group deleted") << Edit([](MapModel &model) { model.deleteGroup(0x100); });
    QTest::newRow("interface's property") << Edit([](MapModel &model) {
        model.getDataSupply(0xA80001)->setProperty("Base Light Number", "9");
    });
    QTest::newRow("picture") << Edit([](MapModel &model) { model.setImageFile("other.png"); });
    QTest::newRow("map cleared") << Edit([](MapModel &model) { model.clearMap(); });
}

void tst_MapSnapshot::keepsTheMapAsItWasTaken()
{
    QFETCH(Edit, edit);
    const QByteArray before = saved("before.map");
    const MapSnapshot snapshot = MapSnapshot::take(*m_model, m_dir.path());
    edit(*m_model);
    const QByteArray after = saved("after.map");
    QVERIFY(after != before);
    QCOMPARE(snapshot.toByteArray(), before);
}

// Written on threads of their own while the model's thread changes every
// fixture: each write is the map as it was taken (and, in the thread-checked
// build, nothing they read is written meanwhile).
void tst_MapSnapshot::writtenOnOtherThreadsWhileTheModelChanges()
{
    const QByteArray before = saved("before.map");
    const MapSnapshot snapshot = MapSnapshot::take(*m_model, m_dir.path());
    constexpr int Writers = 2;
    constexpr int Rounds = 10;
    std::vector<QByteArray> written(Writers * Rounds);
    std::vector<std::thread> writers;
    for (int w = 0; w < Writers; ++w) {
        writers.emplace_back([&written, snapshot, w] {
            for (int round = 0; round < Rounds; ++round)
                written[size_t(w * Rounds + round)] = snapshot.toByteArray();
        });
    }
    for (int round = 0; round < Rounds; ++round) {
        const auto lights = m_model->lights();
        for (Light *light : lights) {
            light->setProperty(PropertyNames::DmxAddress, QString::number(round + 2));
            light->setProperty(PropertyNames::DimmingCurve, QString::number(round % 3));
        }
        m_model->getGroup(0x100)->setName(QStringLiteral("Round %1").arg(round));
    }
    for (std::thread &writer : writers)
        writer.join();
    for (const QByteArray &bytes : written)
        QCOMPARE(bytes, before);
}

QTEST_MAIN(tst_MapSnapshot)
#include "tst_mapsnapshot.moc"
