#include "MainWindowTestSupport.h"
#include "PatientWaits.h"

#include "ExampleStage.h"
#include "Installation.h"
#include "ShowScript.h"

#include "app/Lumaweave4Form.h"
#include "mapeditor/BackgroundImageSettings.h"
#include "mapeditor/MapGraphicsScene.h"
#include "mapeditor/MapView.h"
#include "mapeditor/SimLight.h"
#include "model/DataSupply.h"
#include "model/Group.h"
#include "model/Light.h"
#include "model/MapModel.h"
#include "model/MapXml.h"
#include "panels/ElementsWidget.h"
#include "show/Effect.h"
#include "show/MetaEffect.h"
#include "show/RowData.h"
#include "show/Show.h"
#include "show/TimelineRows.h"
#include "timeline/TimelineDockWidget.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QSet>
#include <QSignalSpy>
#include <QtTest>

// The example installation and show that ship with the program open and play
// in the window as a new user would open them. The map's output interfaces
// are on loopback addresses, and the frames sent there hold the lighting
// ports like the network tests do (NetworkManager).

namespace {

QString exampleFile(const char *name)
{
    return QDir(QStringLiteral(LW_EXAMPLES_DIR "/stage")).filePath(QLatin1String(name));
}

QByteArray fileBytes(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace

class TestExamples : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void stageOpensAndPlaysOnEveryProtocol();
    void committedStageIsWhatTheGeneratorMakes();
    void largeExampleOpensAndPlaysOnEveryProtocol();
    void houseLightsSparkleOnTheMap();
    void anInterfaceRepeatingAUidIsToldAndPlays();

private:
    std::unique_ptr<SettingsSandbox> m_sandbox;
    ScriptedDialogs m_dialogs;
    std::unique_ptr<Lumaweave4> m_window;

    Lumaweave4Form *form() const { return m_window->ui(); }
    void openShowOnShowPage(const QString &path);
    void playsOnEveryProtocol(qint64 fromMs);
};

void TestExamples::init()
{
    m_sandbox = std::make_unique<SettingsSandbox>();
    m_dialogs = ScriptedDialogs();
    m_window = std::make_unique<Lumaweave4>(nullptr, &m_dialogs);
}

void TestExamples::cleanup()
{
    m_window.reset();
    m_sandbox.reset();
}

void TestExamples::stageOpensAndPlaysOnEveryProtocol()
{
    m_dialogs.openAnswer = exampleFile(ExampleStage::MapFileName);
    form()->actionLoad_Map->trigger();
    QCOMPARE(m_dialogs.asked, QStringList({"Select a Map"}));
    MapModel *model = m_window->mapModel();
    QCOMPARE(form()->MapViewWidget->lightItemCount(), 216);
    QStringList groupNames;
    for (const Group *group : model->groups()) {
        if (group->type() != 3)
            groupNames.append(group->getName());
    }
    for (const char *name : {"Front Washes", "Side Floods", "LED Wall", "LED Wall Rows", "Wall Row 8",
                             "Truss Pixels", "Cove Whites", "Uplights"})
        QVERIFY2(groupNames.contains(QLatin1String(name)), name);
    // The stage plan is named relative to the map and found beside it.
    QVERIFY(form()->MapViewWidget->scene()->backgroundSettings().image());

    openShowOnShowPage(exampleFile(ExampleStage::ShowFileName));
    Show *show = m_window->currentShow();
    QCOMPARE(show->rootEffect()->children().size(), 15);
    QCOMPARE(timelineRows.size(), 13);
    // No row fell back to a stand-in group.
    for (const RowData *row : std::as_const(timelineRows))
        QVERIFY(row->getGroupId() && model->groups().contains(*row->getGroupId()));
    // Effects on one row never overlap, as the timeline keeps them.
    for (const RowData *row : std::as_const(timelineRows)) {
        for (const Effect *a : row->effects()) {
            for (const Effect *b : row->effects())
                QVERIFY(a == b || !Show::windowsOverlap(a->beginU(), a->endU(), b->beginU(), b->endU()));
        }
    }

    playsOnEveryProtocol(20000);
}

void TestExamples::committedStageIsWhatTheGeneratorMakes()
{
    QCOMPARE(fileBytes(exampleFile(ExampleStage::MapFileName)), ExampleStage::mapFile());
    QString error;
    QCOMPARE(fileBytes(exampleFile(ExampleStage::ShowFileName)), ExampleStage::showFile(&error));
    QVERIFY(error.isEmpty());
    // Antialiased edges may round apart between builds: a level or two.
    const QImage committed = QImage(exampleFile(ExampleStage::BackgroundFileName)).convertToFormat(QImage::Format_RGB32);
    const QImage made = ExampleStage::backgroundImage();
    QCOMPARE(committed.size(), made.size());
    int apart = 0;
    for (int y = 0; y < made.height(); ++y) {
        for (int x = 0; x < made.width(); ++x) {
            const QRgb a = committed.pixel(x, y);
            const QRgb b = made.pixel(x, y);
            if (qAbs(qRed(a) - qRed(b)) > 2 || qAbs(qGreen(a) - qGreen(b)) > 2 || qAbs(qBlue(a) - qBlue(b)) > 2)
                ++apart;
        }
    }
    QVERIFY2(apart < made.width() * made.height() / 1000, qPrintable(QString::number(apart)));
}

void TestExamples::openShowOnShowPage(const QString &path)
{
    form()->actionShow->trigger();
    m_dialogs.openAnswer = path;
    QVERIFY(m_window->currentShow());
    form()->actionOpen_show->trigger();
    QVERIFY2(m_dialogs.errors.isEmpty(), qPrintable(m_dialogs.errors.join(QLatin1Char('\n'))));
}

// With Live Preview on, frames from the given show time reach the fixtures of
// every protocol, carrying many levels: several effects paint. Sparkles glint
// at random, so the levels are waited for rather than read off the first
// frames.
void TestExamples::playsOnEveryProtocol(qint64 fromMs)
{
    MapModel *model = m_window->mapModel();
    Show *show = m_window->currentShow();
    QSignalSpy dravo(model, &MapModel::signalSendPortOut);
    QSignalSpy sacn(model, &MapModel::signalSendSACNData);
    QSignalSpy artNet(model, &MapModel::signalSendArtNetData);
    m_window->timelineDock()->setLivePreview(true);
    QVERIFY(show->setSeekTime(fromMs));
    QVERIFY(show->play());
    QTRY_VERIFY_WITH_TIMEOUT(dravo.size() > 10 && sacn.size() > 10 && artNet.size() > 10, PatientWaitMs);

    const auto levels = [](const QSignalSpy &spy, int payloadArgument) {
        QSet<int> seen;
        for (const QList<QVariant> &frame : spy) {
            for (char byte : frame.at(payloadArgument).toByteArray())
                seen.insert(quint8(byte));
        }
        return seen.size();
    };
    QTRY_VERIFY2_WITH_TIMEOUT(levels(dravo, 5) > 10, "Dravo", PatientWaitMs);
    QTRY_VERIFY2_WITH_TIMEOUT(levels(sacn, 1) > 10, "sACN", PatientWaitMs);
    QTRY_VERIFY2_WITH_TIMEOUT(levels(artNet, 1) > 10, "Art-Net", PatientWaitMs);
    show->pause();
}

void TestExamples::largeExampleOpensAndPlaysOnEveryProtocol()
{
    // The generator of tools/make-examples.sh --large, at a size a test affords.
    const QDir dir(m_sandbox->dir.path());
    QFile map(dir.filePath(QStringLiteral("large.map")));
    QVERIFY(map.open(QIODevice::WriteOnly));
    map.write(Installation::mapFile(2000, nullptr));
    map.close();
    QString error;
    const QByteArray showText = ShowScript::showFile(dir.filePath(QStringLiteral("assets")), true, nullptr, &error);
    QVERIFY2(!showText.isEmpty(), qPrintable(error));
    QFile showFile(dir.filePath(QStringLiteral("large.sho")));
    QVERIFY(showFile.open(QIODevice::WriteOnly));
    showFile.write(showText);
    showFile.close();

    m_dialogs.openAnswer = map.fileName();
    form()->actionLoad_Map->trigger();
    QCOMPARE(form()->MapViewWidget->lightItemCount(), 2000);
    openShowOnShowPage(showFile.fileName());
    QVERIFY(m_window->currentShow()->rootEffect()->children().size() > 15);
    playsOnEveryProtocol(12000);
}

// The "House" row lights the four uplights one by one: on the map, as the
// designer previews the show, some are lit while others are dark.
void TestExamples::houseLightsSparkleOnTheMap()
{
    m_dialogs.openAnswer = exampleFile(ExampleStage::MapFileName);
    form()->actionLoad_Map->trigger();
    openShowOnShowPage(exampleFile(ExampleStage::ShowFileName));
    QList<const SimLight *> uplights;
    for (const Light *light : m_window->mapModel()->lights()) {
        if (light->name().startsWith(QLatin1String("Uplight")))
            uplights.append(form()->MapViewWidget->lightItem(light->uid()));
    }
    QCOMPARE(uplights.size(), 4);
    QVERIFY(!uplights.contains(nullptr));

    Show *show = m_window->currentShow();
    QVERIFY(show->setSeekTime(1000));
    QVERIFY(show->play());
    bool lit = false;
    bool litBesideDark = false;
    const auto sample = [&] {
        int shining = 0;
        for (const SimLight *item : std::as_const(uplights))
            shining += item->color().value() > 64 ? 1 : 0;
        lit = lit || shining > 0;
        litBesideDark = litBesideDark || (shining > 0 && shining < uplights.size());
        return lit && litBesideDark;
    };
    QTRY_VERIFY_WITH_TIMEOUT(sample(), 30000);
    show->pause();
}

// A map whose sACN interface was given the Dravo interface's uid, by hand
// or by a script, opens with both: the window says so, the map opens
// modified, and the sACN interface's fixtures play on it.
void TestExamples::anInterfaceRepeatingAUidIsToldAndPlays()
{
    const QByteArray map = fileBytes(exampleFile(ExampleStage::MapFileName));
    const QByteArray repeated = QByteArray(map).replace("<s>5A0002</s>", "<s>5A0001</s>");
    QCOMPARE(repeated.size(), map.size());
    const QDir dir(m_sandbox->dir.path());
    QFile file(dir.filePath(QStringLiteral("repeated.map")));
    QVERIFY(file.open(QIODevice::WriteOnly) && file.write(repeated) == repeated.size());
    file.close();
    QVERIFY(QFile::copy(exampleFile(ExampleStage::BackgroundFileName), dir.filePath(QStringLiteral("stage-plan.png"))));

    m_dialogs.openAnswer = file.fileName();
    form()->actionLoad_Map->trigger();
    QCOMPARE(m_window->mapFilePath(), file.fileName());
    const MapModel *model = m_window->mapModel();
    QCOMPARE(model->dataSupplies().size(), 3);
    const DataSupply *wall = nullptr;
    for (const DataSupply *supply : model->dataSupplies()) {
        if (supply->name() == QLatin1String("Wall sACN"))
            wall = supply;
    }
    QVERIFY(wall);
    QVERIFY(wall->uid() != 0x5A0001 && wall->uid() != 0x5A0002);
    QCOMPARE(statusWarnings(*m_window),
             QStringList{QStringLiteral("1 interface of this map repeated the uid 5A0001 of an earlier interface: it "
                                        "was kept under the new uid %1, with its fixtures.")
                                 .arg(MapXml::hexText(wall->uid()))});
    QVERIFY(!m_window->isMapSaved());

    // Every fixture names an interface the map holds, which lists it.
    int onTheWall = 0;
    for (const Light *light : model->lights()) {
        const DataSupply *supply = model->getDataSupply(light->dataSupplyUid());
        QVERIFY2(supply && supply->lightUids().contains(light->uid()), qPrintable(light->name()));
        onTheWall += supply == wall;
    }
    QCOMPARE(onTheWall, 128);

    // The sACN frames are the wall's, the only sACN interface: it plays.
    openShowOnShowPage(exampleFile(ExampleStage::ShowFileName));
    playsOnEveryProtocol(20000);
}

QTEST_MAIN(TestExamples)
#include "tst_examples.moc"
