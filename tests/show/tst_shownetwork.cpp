#include "LoopbackSenders.h"
#include "tst_showfakes.h"

#include "network/SocketConstants.h"

#include <QStandardPaths>
#include <QtTest>

#include <memory>

using namespace SocketConstants;

namespace {

const QHostAddress Supply(QStringLiteral("127.0.0.9"));
const QString SupplyText = QStringLiteral("127.0.0.9");
const QString DataDir = QStringLiteral(LW_TEST_DATA_DIR);

} // namespace

// The show's frames on the wire: the light-data interfaces over a network
// manager on a loopback adapter, received at the supply's address.
class TestShowNetwork : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void modelFramesReachTheSupply();
    void playingShowSendsEveryFramePerPort();

private:
    std::unique_ptr<LoopbackSenders> m_output;
};

void TestShowNetwork::initTestCase()
{
    LoopbackNetwork::restrictToLoopback();
    // The sACN sender keeps its source identity in the settings store.
    QStandardPaths::setTestModeEnabled(true);
}

void TestShowNetwork::init()
{
    m_output = std::make_unique<LoopbackSenders>();
}

void TestShowNetwork::cleanup()
{
    m_output.reset();
}

void TestShowNetwork::modelFramesReachTheSupply()
{
    LoopbackReceiver dravo {Supply, DravoPort};
    LoopbackReceiver sacn {Supply, SacnPort};
    LoopbackReceiver artNet {Supply, ArtNetPort};
    QVERIFY(dravo.isBound() && sacn.isBound() && artNet.isBound());

    ShowSession s(m_output->senders.get());
    const QByteArray frame(24, char(0x7F));
    emit s.model.signalSendPortOut(SupplyText, 0xFFFFFFFF, 1, 0, 0, frame);
    emit s.model.signalSendDmxFrame(SupplyText, 0, 0, frame);
    emit s.model.signalSendSACNData(SupplyText, frame);
    emit s.model.signalSendArtNetData(SupplyText, frame);

    const auto dravoDatagrams = dravo.waitFor(2);
    QCOMPARE(dravoDatagrams.size(), 2);
    for (const auto &datagram : dravoDatagrams)
        QVERIFY(datagram.data.endsWith(frame));
    QCOMPARE(sacn.waitFor(1).size(), 1);
    const auto artNetDatagrams = artNet.waitFor(1);
    QCOMPARE(artNetDatagrams.size(), 1);
    QVERIFY(artNetDatagrams.first().data.startsWith(QByteArray("Art-Net\0", 8)));
}

void TestShowNetwork::playingShowSendsEveryFramePerPort()
{
    LoopbackReceiver dravo {Supply, DravoPort};
    QVERIFY(dravo.isBound());

    ShowSession s(m_output->senders.get());
    QVERIFY(s.model.loadMap(DataDir + QStringLiteral("/show13_stage.map"),
                            QStringLiteral("show13_stage.map"), QString()));
    QVERIFY(s.open(DataDir + QStringLiteral("/show13_basic.sho")));
    s.playFrames(80);

    // One port-out datagram per port and frame.
    QCOMPARE(dravo.waitFor(160).size(), 160);
}

QTEST_GUILESS_MAIN(TestShowNetwork)
#include "tst_shownetwork.moc"
