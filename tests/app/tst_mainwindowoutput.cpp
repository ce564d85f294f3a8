#include "LoopbackNetwork.h"
#include "MainWindowTestSupport.h"
#include "PerPortStageMap.h"

#include "app/Lumaweave4Form.h"
#include "network/NetworkManager.h"
#include "network/SocketConstants.h"
#include "show/Show.h"
#include "show/ShowFileDialogs.h"
#include "timeline/TimelineDockWidget.h"
#include "timeline/TimelineTitleWidget.h"

#include <QCheckBox>
#include <QMap>
#include <QtEndian>
#include <QtTest>

// The show's light-data streams through the real main window, as a receiver
// on loopback sees them: whatever ends the output ends its sACN streams at
// once, with terminating packets, instead of leaving receivers to time out;
// where another page sends frames on, the streams go on.

namespace {

const QHostAddress Supply(QStringLiteral("127.0.0.9"));
const QString BasicShow =
        QDir::cleanPath(QStringLiteral(LW_TEST_DATA_DIR "/../../show/data/show13_basic.sho"));
constexpr int StreamTerminated = 0x40;
// Layout page frames (a packet per universe each) the test waits for.
constexpr int LayoutFrames = 8;

using PerPortStageMap::Wire;
using PerPortStageMap::wireOf;

// Per universe, the (sequence, options) of its packets in arrival order.
using Streams = QMap<int, QList<QPair<int, int>>>;

Streams streamsOf(const QList<LoopbackReceiver::Datagram> &datagrams, const Wire &wire)
{
    Streams streams;
    for (const auto &datagram : datagrams) {
        const QByteArray &packet = datagram.data;
        if (packet.size() <= wire.slotsOffset)
            streams[-1].append({-1, -1});
        else
            streams[wire.universe(packet)].append({wire.sequence(packet), wire.options(packet)});
    }
    return streams;
}

} // namespace

class TestMainWindowOutput : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void endingOutputEndsStreams_data();
    void endingOutputEndsStreams();
    void layoutPageCarriesStreamsOn_data();
    void layoutPageCarriesStreamsOn();

private:
    Lumaweave4Form *form() const { return m_window->ui(); }
    // The window shown, with the stage map's ports sending that protocol.
    bool openStage(const Wire &wire);
    // The basic show on the Show page with Live Preview on, and a seek
    // while stopped, which sends its frame to both universes.
    void seekOnShowPage();
    void clickLivePreview();

    std::unique_ptr<SettingsSandbox> m_sandbox;
    ScriptedDialogs m_dialogs;
    std::unique_ptr<Lumaweave4> m_window;
};

void TestMainWindowOutput::initTestCase()
{
    // The process-wide network manager sends through a loopback adapter.
    LoopbackNetwork::restrictToLoopback();
    NetworkManager::setDefaultAdapterSource(
            LoopbackNetwork::source({LoopbackNetwork::adapter(QStringLiteral("127.0.0.2"), 16)}));
}

void TestMainWindowOutput::init()
{
    m_sandbox = std::make_unique<SettingsSandbox>();
    m_dialogs = ScriptedDialogs();
    m_window = std::make_unique<Lumaweave4>(nullptr, &m_dialogs);
}

void TestMainWindowOutput::cleanup()
{
    m_window.reset();
    m_sandbox.reset();
}

bool TestMainWindowOutput::openStage(const Wire &wire)
{
    m_window->resize(1400, 750);
    m_window->show();
    if (!QTest::qWaitForWindowExposed(m_window.get()))
        return false;
    const QString map = PerPortStageMap::write(stageMapPath(), wire.portType,
                                               m_sandbox->dir.filePath(QStringLiteral("stage.map")));
    if (map.isEmpty())
        return false;
    m_dialogs.openAnswer = map;
    form()->actionLoad_Map->trigger();
    return form()->actionShow->isEnabled();
}

void TestMainWindowOutput::seekOnShowPage()
{
    m_window->timelineDock()->setLivePreview(true);
    form()->actionShow->trigger();
    m_dialogs.openAnswer = BasicShow;
    form()->actionOpen_show->trigger();
    m_window->currentShow()->setSeekTime(2000);
}

void TestMainWindowOutput::clickLivePreview()
{
    QCheckBox *livePreview = m_window->timelineDock()->titleBar()->livePreviewBox();
    QTest::mouseClick(livePreview, Qt::LeftButton, Qt::NoModifier,
                      QPoint(8, livePreview->height() / 2));
}

void TestMainWindowOutput::endingOutputEndsStreams_data()
{
    QTest::addColumn<QString>("from");
    QTest::addColumn<QString>("end");
    QTest::newRow("Live Preview unticked") << "show" << "live preview";
    QTest::newRow("the Network page chosen") << "show" << "network";
    // A new map is opened on the Layout page only: the Layout page's own
    // frames end with the old map, below.
    QTest::newRow("another show opened") << "show" << "show";
    QTest::newRow("the window closed") << "show" << "close";
    QTest::newRow("the Layout page left for the Network page") << "layout" << "network";
    QTest::newRow("the Layout page left for the Show page, Live Preview off")
            << "layout" << "show page, no live preview";
    QTest::newRow("another map opened on the Layout page") << "layout" << "map";
    QTest::newRow("the window closed on the Layout page") << "layout" << "close";
}

// What the Show page (a seek while stopped) or the Layout page (its frames)
// sent to both universes; then whatever ends the output sends three packets
// with the Stream_Terminated option per universe, numbered on from the
// stream's last, and nothing after them.
void TestMainWindowOutput::endingOutputEndsStreams()
{
    QFETCH(QString, from);
    QFETCH(QString, end);
    const Wire wire = wireOf(QStringLiteral("sACN"));
    LoopbackReceiver receiver {Supply, wire.port};
    QVERIFY(receiver.isBound());
    if (end == QLatin1String("show page, no live preview"))
        m_window->timelineDock()->setLivePreview(false);
    QVERIFY(openStage(wire));
    if (from == QLatin1String("show"))
        seekOnShowPage();
    else
        QTRY_VERIFY(receiver.count() >= 2 * LayoutFrames);

    if (end == QLatin1String("live preview")) {
        clickLivePreview();
        QVERIFY(!m_window->timelineDock()->isLivePreview());
    } else if (end == QLatin1String("network")) {
        form()->actionNetwork->setEnabled(true);
        form()->actionNetwork->trigger();
    } else if (end == QLatin1String("show")) {
        m_dialogs.openAnswer = BasicShow;
        m_dialogs.unsavedAnswers = {ShowFileDialogs::DiscardChanges};
        form()->actionOpen_show->trigger();
        QCOMPARE(m_dialogs.asked.count(QStringLiteral("Select A Show File")), 2);
    } else if (end == QLatin1String("show page, no live preview")) {
        form()->actionShow->trigger();
    } else if (end == QLatin1String("map")) {
        // The same map again: its streams end with the old model's lights.
        form()->actionLoad_Map->trigger();
        QCOMPARE(m_dialogs.asked.count(QStringLiteral("Select a Map")), 2);
    } else {
        m_window.reset();
    }

    // Per universe: what came, then the terminating packets, the last of
    // everything.
    const Streams streams = streamsOf(receiver.settle(), wire);
    QCOMPARE(streams.keys(), QList<int>({150, 151}));
    for (const auto &stream : streams) {
        QVERIFY2(stream.size() >= 4, qPrintable(QString::number(stream.size())));
        for (int i = 0; i < stream.size(); ++i) {
            QCOMPARE(stream.at(i).second, i < stream.size() - 3 ? 0 : StreamTerminated);
            if (i > 0)
                QCOMPARE(stream.at(i).first, (stream.at(i - 1).first + 1) % 256);
        }
    }
}

void TestMainWindowOutput::layoutPageCarriesStreamsOn_data()
{
    QTest::addColumn<QString>("protocol");
    QTest::newRow("sACN") << QStringLiteral("sACN");
    QTest::newRow("Art-Net") << QStringLiteral("Art-Net");
}

// From the Show page to the Layout page the output goes on: the Layout
// page's frames carry each universe on, numbered on from the Show page's
// last packet, and no packet says the stream ended. Leaving the Layout page
// for the Network page then ends the output: three terminating sACN packets
// per universe (an Art-Net stream just stops), and nothing after them.
void TestMainWindowOutput::layoutPageCarriesStreamsOn()
{
    QFETCH(QString, protocol);
    const Wire wire = wireOf(protocol);
    LoopbackReceiver receiver {Supply, wire.port};
    QVERIFY(receiver.isBound());
    QVERIFY(openStage(wire));
    seekOnShowPage();
    const Streams shown = streamsOf(receiver.settle(), wire);
    QCOMPARE(shown.keys(), QList<int>({150, 151}));

    form()->actionLayout->trigger();
    QTRY_VERIFY(receiver.count() >= 2 * LayoutFrames);
    const Streams layout = streamsOf(receiver.settle(), wire);
    QCOMPARE(layout.keys(), QList<int>({150, 151}));
    for (auto it = layout.cbegin(); it != layout.cend(); ++it) {
        int sequence = shown.value(it.key()).last().first;
        QVERIFY(it->size() >= 2);
        for (const auto &packet : *it) {
            QCOMPARE(packet.second, 0);
            QCOMPARE(packet.first, ++sequence % 256);
        }
    }

    form()->actionNetwork->setEnabled(true);
    form()->actionNetwork->trigger();
    const Streams ended = streamsOf(receiver.settle(), wire);
    QCOMPARE(ended.keys(), wire.sacn ? QList<int>({150, 151}) : QList<int>());
    for (auto it = ended.cbegin(); it != ended.cend(); ++it) {
        int sequence = layout.value(it.key()).last().first;
        QCOMPARE(it->size(), 3);
        for (const auto &packet : *it) {
            QCOMPARE(packet.second, StreamTerminated);
            QCOMPARE(packet.first, ++sequence % 256);
        }
    }
}

QTEST_MAIN(TestMainWindowOutput)
#include "tst_mainwindowoutput.moc"
