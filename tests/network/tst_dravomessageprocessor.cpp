/*
 * Hands datagrams to DravoMessageProcessor::messageReceived and observes which signal comes out,
 * what it carries and how long the message object lives. Dispatch tests put a spy on each signal
 * the processor declares, so they can show that the others stayed silent. Lifetime tests connect
 * lambdas instead and watch the object through weak pointers. Except in the last test, receivers
 * live on the calling thread and have run by the time messageReceived returns, so results are
 * checked right after the call. The last test queues the message to a receiver on a second thread.
 */
#include <QtTest>

#include <QThread>

#include "DravoDatagram.h"
#include "PatientWaits.h"
#include "network/DravoMessageProcessor.h"
#include "network/NetworkConstants.h"

namespace {
// Address and port given to messageReceived, which passes them on as the second and third signal
// arguments.
const QString kSender = QStringLiteral("127.0.0.1");
constexpr ushort kSenderPort = 6038;

// One spy on every signal of the processor, to see which fired.
class AllSignals
{
public:
    // Walks the meta-object, so a newly declared signal is spied on without a change here.
    // Starting at methodOffset() leaves out the signals inherited from QObject, such as destroyed.
    // The tests declare this object after the processor, so the spies go away first.
    explicit AllSignals(DravoMessageProcessor *processor)
    {
        const QMetaObject *meta = processor->metaObject();
        for (int i = meta->methodOffset(); i < meta->methodCount(); ++i) {
            // The meta-object lists slots and invokable methods too, and a QSignalSpy works on
            // signals only.
            const QMetaMethod method = meta->method(i);
            if (method.methodType() == QMetaMethod::Signal)
                m_spies.emplace_back(method.name(), std::make_unique<QSignalSpy>(processor, method));
        }
    }

    int signalCount() const { return int(m_spies.size()); }

    // Names of the signals that fired, once per emission.
    QList<QByteArray> fired() const
    {
        // Names come in the order in which the signals are declared, not in which they fired. The
        // list tells which signals fired and how often; a test about sequence has to record
        // arrivals itself.
        QList<QByteArray> names;
        for (const auto &[name, spy] : m_spies) {
            for (int i = 0; i < spy->count(); ++i)
                names.append(name);
        }
        return names;
    }

    // The returned reference belongs to this object and must not outlive it. An unknown name ends
    // the whole test program, because qFatal does not return; that is also why no return statement
    // follows it.
    const QSignalSpy &spy(const QByteArray &name) const
    {
        for (const auto &[spyName, spy] : m_spies) {
            if (spyName == name)
                return *spy;
        }
        qFatal("no such signal");
    }

private:
    // A QSignalSpy can be neither copied nor moved, so the vector holds pointers that it can move
    // when it grows.
    std::vector<std::pair<QByteArray, std::unique_ptr<QSignalSpy>>> m_spies;
};

// A receiver on another thread that reads the message when it arrives.
class DmxReceiver : public QObject
{
    Q_OBJECT
public:
    // Atomic because the receiver's thread writes these two while the test thread polls them. The
    // -1 tells a slot that has not run from one that saw empty data, which would give 0.
    QAtomicInt received = 0;
    QAtomicInt dataSize = -1;

public slots:
    void onDmxOut(QSharedPointer<DravoDMXOut> message, const QString &, ushort)
    {
        // The size is stored before the counter goes up. The test waits for the counter and then
        // reads the size, so with the reverse order it could still see -1.
        dataSize = int(message->data().size());
        // Reading and writing back are two separate steps, which is enough because a single thread
        // writes the counter.
        received = received + 1;
    }
};
} // namespace

// Dispatch of received datagrams by their type field, and who frees the
// messages the signals carry.
class tst_DravoMessageProcessor : public QObject
{
    Q_OBJECT

private slots:
    void dispatchByType_data();
    void dispatchByType();
    void shortDmxOutHasEmptyData();
    void magicIsNotChecked();
    void unhandledTypes_data();
    void unhandledTypes();
    void orderAndDistinctObjects();
    void messageFreedWhenNoReceiverKeepsIt();
    void messageSharedBySeveralReceivers();
    void queuedReceiverOnAnotherThread();
};

void tst_DravoMessageProcessor::dispatchByType_data()
{
    QTest::addColumn<quint16>("type");
    // The bare method name, without parameters, as QMetaMethod::name() returns it. It cannot be
    // derived from the type name: DiscoveryReply goes to signalDiscoverReply and Get to
    // signalDGet.
    QTest::addColumn<QByteArray>("signalName");

    QTest::newRow("ack") << DravoType::Ack << QByteArray("signalAck");
    QTest::newRow("discovery") << DravoType::Discovery << QByteArray("signalDiscover");
    QTest::newRow("discovery reply") << DravoType::DiscoveryReply << QByteArray("signalDiscoverReply");
    QTest::newRow("discovery reply V3") << DravoType::DiscoveryReplyV3
                                        << QByteArray("signalDiscoverReplyV3");
    QTest::newRow("discover ports") << DravoType::DiscoverPorts << QByteArray("signalDiscoverPorts");
    QTest::newRow("discover ports reply") << DravoType::DiscoverPortsReply
                                          << QByteArray("signalDiscoverPortsReply");
    QTest::newRow("blink scan") << DravoType::BlinkScan << QByteArray("signalBlinkScan");
    QTest::newRow("blink scan SN reply") << DravoType::BlinkScanSNReply
                                         << QByteArray("signalBlinkScanSNReply");
    QTest::newRow("blink scan CA reply") << DravoType::BlinkScanCAReply
                                         << QByteArray("signalBlinkScanCAReply");
    QTest::newRow("blink scan 2") << DravoType::BlinkScan2 << QByteArray("signalBlinkScan2");
    QTest::newRow("blink scan 2 reply") << DravoType::BlinkScan2Reply
                                        << QByteArray("signalBlinkScan2Reply");
    QTest::newRow("EE read") << DravoType::EERead << QByteArray("signalEERead");
    QTest::newRow("EE read reply") << DravoType::EEReadReply << QByteArray("signalEEReadReply");
    QTest::newRow("get") << DravoType::Get << QByteArray("signalDGet");
    QTest::newRow("get reply") << DravoType::GetReply << QByteArray("signalDGetReply");
    QTest::newRow("set") << DravoType::Set << QByteArray("signalDSet");
    QTest::newRow("set ID string") << DravoType::SetIdString << QByteArray("signalDSetIdString");
    QTest::newRow("set IP") << DravoType::SetIp << QByteArray("signalDSetIp");
    QTest::newRow("set universe") << DravoType::SetUniverse << QByteArray("signalDSetUniverse");
    QTest::newRow("port-out") << DravoType::PortOut << QByteArray("signalPortOut");
    QTest::newRow("port-out sync") << DravoType::PortOutSync << QByteArray("signalPortOutSync");
    QTest::newRow("DMX-out") << DravoType::DmxOut << QByteArray("signalDmxOut");
    QTest::newRow("RDM get") << DravoType::RdmGet << QByteArray("signalDRdmGet");
    QTest::newRow("RDM get reply") << DravoType::RdmGetReply << QByteArray("signalDRdmGetReply");
    QTest::newRow("RDM set") << DravoType::RdmSet << QByteArray("signalDRdmSet");
    QTest::newRow("RDM set reply") << DravoType::RdmSetReply << QByteArray("signalDRdmSetReply");
}

void tst_DravoMessageProcessor::dispatchByType()
{
    QFETCH(quint16, type);
    QFETCH(QByteArray, signalName);

    DravoMessageProcessor processor;
    AllSignals signalSpies(&processor);
    // One signal for each of the 26 rows. A signal added to the processor makes this fail until
    // the number, and with it the table, is brought up to date. It also shows that the spies are
    // really in place before silence is taken as a result.
    QCOMPARE(signalSpies.signalCount(), 26);

    // Eight zero bytes after the header make 20 bytes, less than some messages need: port-out has
    // 24 bytes of fixed fields. The signal still has to come, since the type alone decides the
    // dispatch.
    processor.messageReceived(dravoDatagram(type, QByteArray(8, '\0')), kSender, kSenderPort);

    // Comparing the whole list checks three things at once: the right signal fired, it fired once,
    // and no other did.
    QCOMPARE(signalSpies.fired(), QList<QByteArray>{signalName});
    const QList<QVariant> arguments = signalSpies.spy(signalName).first();
    QCOMPARE(arguments.size(), 3);
    QCOMPARE(arguments.at(1).toString(), kSender);
    QCOMPARE(arguments.at(2).value<ushort>(), kSenderPort);
    // The message is of the row's class: its own parse ran over the datagram.
    const QMetaType argumentType = arguments.at(0).metaType();
    QVERIFY2(QByteArray(argumentType.name()).contains("QSharedPointer<Dravo"), argumentType.name());
}

void tst_DravoMessageProcessor::shortDmxOutHasEmptyData()
{
    DravoMessageProcessor processor;
    QSharedPointer<DravoDMXOut> received;
    // The lambda takes only the first argument; Qt drops the trailing ones. Sender and receiver
    // are on the same thread, so the lambda runs inside messageReceived.
    connect(&processor, &DravoMessageProcessor::signalDmxOut, this,
            [&](QSharedPointer<DravoDMXOut> message) { received = message; });
    // Port 1, flags 0, timer 0 and universe 0x96, which is 150. With the header that is exactly
    // the fixed part of a DMX-out, leaving no data.
    const QByteArray datagram = dravoDatagram(DravoType::DmxOut, QByteArray::fromHex("01 00 0000 96000000"));
    QCOMPARE(datagram.size(), 20);
    processor.messageReceived(datagram, kSender, kSenderPort);
    QVERIFY(received);
    QVERIFY(received->data().isEmpty());
    QCOMPARE(received->port(), quint8(1));
    QCOMPARE(received->universe(), 150u);
    // A parsed message keeps the bytes it came from, whereas one built from field values has an
    // empty raw datagram.
    QCOMPARE(received->rawDatagram(), datagram);
}

void tst_DravoMessageProcessor::magicIsNotChecked()
{
    DravoMessageProcessor processor;
    QSignalSpy ack(&processor, &DravoMessageProcessor::signalAck);
    // Written out by hand to get a zero magic: then version 1, type 0x0102 (ack), sequence 5 and
    // status 0.
    processor.messageReceived(QByteArray::fromHex("00000000 0100 0201 05000000 00000000"), kSender,
                              kSenderPort);
    QCOMPARE(ack.count(), 1);
    // The foreign magic stays readable in the message, so a receiver that cares about it can look
    // there.
    QCOMPARE(ack.first().at(0).value<QSharedPointer<DravoAck>>()->magic(), 0u);
}

void tst_DravoMessageProcessor::unhandledTypes_data()
{
    QTest::addColumn<QByteArray>("datagram");
    QTest::addColumn<int>("type");

    // The last column is the type in decimal, as the log line prints it: 0x0104 is 260 and 0x0205
    // is 517.
    QTest::newRow("0x0104") << dravoDatagram(0x0104, le32(1)) << 260;
    QTest::newRow("0x0004") << dravoDatagram(0x0004) << 4;
    QTest::newRow("0x0205") << dravoDatagram(0x0205) << 517;
    QTest::newRow("empty datagram") << QByteArray() << 0;
    // Seven bytes hold only the low half of the type. It counts as missing, so the log names type
    // 0 and not 1.
    QTest::newRow("too short for a type") << QByteArray::fromHex("04 01 DC 4A 01 00 01") << 0;
}

void tst_DravoMessageProcessor::unhandledTypes()
{
    QFETCH(QByteArray, datagram);
    QFETCH(int, type);

    DravoMessageProcessor processor;
    AllSignals signalSpies(&processor);
    // This has to be set up before the call that logs. It also makes the test fail if the line
    // does not appear, and the text must match character for character.
    QTest::ignoreMessage(QtDebugMsg,
                         qPrintable(QStringLiteral("Recieved Unhandled Dravo Message with type: %1").arg(type)));
    processor.messageReceived(datagram, kSender, kSenderPort);
    QVERIFY(signalSpies.fired().isEmpty());
}

void tst_DravoMessageProcessor::orderAndDistinctObjects()
{
    DravoMessageProcessor processor;
    // Pointers to the base class let both kinds of message go into one list in order of arrival.
    // The conversion shares the reference count, so the list keeps the messages alive.
    QList<QSharedPointer<DravoHeader>> received;
    connect(&processor, &DravoMessageProcessor::signalAck, this,
            [&](QSharedPointer<DravoAck> message) { received.append(message); });
    connect(&processor, &DravoMessageProcessor::signalDmxOut, this,
            [&](QSharedPointer<DravoDMXOut> message) { received.append(message); });

    processor.messageReceived(dravoDatagram(DravoType::DmxOut, QByteArray(21, '\1')), kSender, 1);
    processor.messageReceived(dravoDatagram(DravoType::Ack, le32(3)), kSender, 2);
    processor.messageReceived(dravoDatagram(DravoType::Ack, le32(4)), kSender, 3);

    QCOMPARE(received.size(), 3);
    QCOMPARE(received.at(0)->type(), DravoType::DmxOut);
    // staticCast does no check at run time; it relies on the order of the calls above, which puts
    // the two acks at indexes 1 and 2.
    QCOMPARE(received.at(1).staticCast<DravoAck>()->status(), 3u);
    QCOMPARE(received.at(2).staticCast<DravoAck>()->status(), 4u);
    // Both acks are still held by the list, so equal addresses would really mean one reused
    // object. Had the first been freed, a new one could have landed at the same address.
    QVERIFY(received.at(1).data() != received.at(2).data());
}

// Nothing holds the message after the signal: it is freed at once.
void tst_DravoMessageProcessor::messageFreedWhenNoReceiverKeepsIt()
{
    DravoMessageProcessor processor;
    // A weak pointer watches the object without keeping it alive. A QSignalSpy would not do here:
    // it stores the signal's arguments and so holds a reference itself.
    QWeakPointer<DravoAck> seen;
    connect(&processor, &DravoMessageProcessor::signalAck, this,
            [&](QSharedPointer<DravoAck> message) { seen = message; });
    processor.messageReceived(dravoDatagram(DravoType::Ack, le32(1)), kSender, kSenderPort);
    QVERIFY(seen.isNull());

    // Without any receiver the message is made and freed inside the call
    // (LeakSanitizer would report it otherwise).
    DravoMessageProcessor idle;
    idle.messageReceived(dravoDatagram(DravoType::DiscoveryReply, QByteArray(40, 'x')), kSender,
                         kSenderPort);
}

// Several receivers see the same object; it lives as long as any keeps it
// and is freed once.
void tst_DravoMessageProcessor::messageSharedBySeveralReceivers()
{
    DravoMessageProcessor processor;
    QSharedPointer<DravoPortOut> kept;
    QWeakPointer<DravoPortOut> seenBySecond;
    connect(&processor, &DravoMessageProcessor::signalPortOut, this,
            [&](QSharedPointer<DravoPortOut> message) { kept = message; });
    connect(&processor, &DravoMessageProcessor::signalPortOut, this,
            [&](QSharedPointer<DravoPortOut> message) { seenBySecond = message; });
    // The arguments are sequence 1, port 2, flags 3, universe 4, start code 0 and three slots.
    processor.messageReceived(DravoMessageProcessor::buildPortOut(1, 2, 3, 4, 0, "abc"), kSender,
                              kSenderPort);
    QVERIFY(kept);
    // The strong reference made here is a temporary that ends with the comparison, so kept is
    // again the only owner when it is reset below.
    QCOMPARE(seenBySecond.toStrongRef().data(), kept.data());
    QCOMPARE(kept->data().left(3), QByteArray("abc"));
    kept.reset();
    QVERIFY(seenBySecond.isNull());
}

// A queued receiver on another thread gets a live message after the
// processor's call has returned.
void tst_DravoMessageProcessor::queuedReceiverOnAnotherThread()
{
    QThread thread;
    DmxReceiver receiver;
    // Moving the receiver makes its queued slot calls run in the new thread's event loop. Locals
    // are destroyed in reverse order, so the receiver goes before the thread object, after the
    // thread has been stopped below.
    receiver.moveToThread(&thread);

    DravoMessageProcessor processor;
    // A queued connection copies the arguments into an event. The copied shared pointer keeps the
    // message alive after messageReceived has dropped its own, and the event waits in the queue
    // until the thread runs.
    connect(&processor, &DravoMessageProcessor::signalDmxOut, &receiver, &DmxReceiver::onDmxOut,
            Qt::QueuedConnection);
    processor.messageReceived(DravoMessageProcessor::buildDmxOut(1, 0, 0, 0, 1, QByteArray(513, '\0')),
                              kSender, kSenderPort);
    // Started only now, so that the receiver runs once the call is over
    // (and the thread checker sees the message handed over with the start,
    // not through the event queue, whose lock is Qt's and out of its sight).
    thread.start();
    // Checks repeatedly while processing events until the value is 1 or the timeout of the macro
    // is reached.
    QTRY_COMPARE(int(receiver.received), 1);
    QCOMPARE(int(receiver.dataSize), 513);

    thread.quit();
    // The thread must have ended before its QThread object is destroyed, since Qt aborts the
    // program otherwise. The bounded wait turns a thread that hangs into a failed check.
    QVERIFY(thread.wait(PatientWaitMs));
}

// The moc output has to be included in this same source file: DmxReceiver lives in an unnamed
// namespace and cannot be reached from another one.
QTEST_GUILESS_MAIN(tst_DravoMessageProcessor)
#include "tst_dravomessageprocessor.moc"
