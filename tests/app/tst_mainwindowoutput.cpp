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

// The show's sACN streams through the real main window, as a receiver on
// loopback sees them: whatever ends the show's output ends its streams at
// once, with terminating packets, instead of leaving receivers to time out.

namespace {

const QHostAddress Supply(QStringLiteral("127.0.0.9"));
const QString BasicShow =
        QDir::cleanPath(QStringLiteral(LW_TEST_DATA_DIR "/../../show/data/show13_basic.sho"));
constexpr int SequenceOffset = 111;
constexpr int OptionsOffset = 112;
constexpr int UniverseOffset = 113;
constexpr int StreamTerminated = 0x40;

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

private:
    Lumaweave4Form *form() const { return m_window->ui(); }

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

void TestMainWindowOutput::endingOutputEndsStreams_data()
{
    QTest::addColumn<QString>("end");
    QTest::newRow("Live Preview unticked") << "live preview";
    QTest::newRow("the Layout page chosen") << "layout";
    // A new map is opened on the Layout page only: leaving the Show page
    // has ended the output by then.
    QTest::newRow("another show opened") << "show";
    QTest::newRow("the window closed") << "close";
}

// A seek while stopped sends its frame to both universes; then whatever
// ends the output sends three packets with the Stream_Terminated option per
// universe, numbered on from the stream's last, and nothing after them.
void TestMainWindowOutput::endingOutputEndsStreams()
{
    QFETCH(QString, end);
    LoopbackReceiver receiver {Supply, SocketConstants::SacnPort};
    QVERIFY(receiver.isBound());
    m_window->resize(1400, 750);
    m_window->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));
    m_window->timelineDock()->setLivePreview(true);
    const QString map = PerPortStageMap::write(stageMapPath(), PerPortStageMap::SacnPorts,
                                               m_sandbox->dir.filePath(QStringLiteral("sacn.map")));
    QVERIFY(!map.isEmpty());
    m_dialogs.openAnswer = map;
    form()->actionLoad_Map->trigger();
    form()->actionShow->trigger();
    m_dialogs.openAnswer = BasicShow;
    form()->actionOpen_show->trigger();
    m_window->currentShow()->setSeekTime(2000);

    if (end == QLatin1String("live preview")) {
        QCheckBox *livePreview = m_window->timelineDock()->titleBar()->livePreviewBox();
        QTest::mouseClick(livePreview, Qt::LeftButton, Qt::NoModifier,
                          QPoint(8, livePreview->height() / 2));
        QVERIFY(!m_window->timelineDock()->isLivePreview());
    } else if (end == QLatin1String("layout")) {
        form()->actionLayout->trigger();
    } else if (end == QLatin1String("show")) {
        m_dialogs.openAnswer = BasicShow;
        m_dialogs.unsavedAnswers = {ShowFileDialogs::DiscardChanges};
        form()->actionOpen_show->trigger();
        QCOMPARE(m_dialogs.asked.count(QStringLiteral("Select A Show File")), 2);
    } else {
        m_window.reset();
    }

    // Per universe: what came (the seek's frame, perhaps a keep-alive),
    // then the terminating packets, the last of everything.
    QMap<int, QList<QPair<int, int>>> streams;
    for (const auto &datagram : receiver.settle()) {
        const QByteArray &packet = datagram.data;
        QVERIFY(packet.size() > UniverseOffset + 1);
        streams[qFromBigEndian<quint16>(packet.constData() + UniverseOffset)].append(
                {quint8(packet.at(SequenceOffset)), quint8(packet.at(OptionsOffset))});
    }
    QCOMPARE(streams.keys(), QList<int>({150, 151}));
    for (const auto &stream : std::as_const(streams)) {
        QVERIFY2(stream.size() >= 4, qPrintable(QString::number(stream.size())));
        for (int i = 0; i < stream.size(); ++i) {
            QCOMPARE(stream.at(i).second, i < stream.size() - 3 ? 0 : StreamTerminated);
            if (i > 0)
                QCOMPARE(stream.at(i).first, stream.at(i - 1).first + 1);
        }
    }
}

QTEST_MAIN(TestMainWindowOutput)
#include "tst_mainwindowoutput.moc"
