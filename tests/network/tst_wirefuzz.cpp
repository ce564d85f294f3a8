#include <QtTest>

#include <QRandomGenerator>

#include <cstring>
#include <memory>
#include <type_traits>

#include "network/ArtNetPacket.h"
#include "network/DravoMessageProcessor.h"
#include "network/NetworkConstants.h"
#include "network/RDMMsg.h"
#include "network/SACNPacket.h"

// Every byte of a received datagram is outside input. This feeds the
// receive path thousands of random and truncated datagrams of every
// message type (fixed seed, so a failure repeats) and exercises each parsed
// message: text and JSON forms, writing back and parsing the written form
// again. Run under AddressSanitizer, any read past a buffer fails the test.

#if defined(__SANITIZE_ADDRESS__)
// Every datagram frees its message and text forms a moment after making
// them, so a use after free is caught by a short quarantine as well as by
// the default 256 MB one; the default would hold over a gigabyte of freed
// blocks here, and on a busy machine the program spends most of its time on
// page faults and cache misses cycling through them.
extern "C" const char *__asan_default_options()
{
    return "quarantine_size_mb=16";
}
#endif

namespace {
constexpr quint32 kSeed = 0x4C573401;
constexpr int kRandomDatagramsPerType = 400;
constexpr int kSeedLength = 700;

const QList<quint16> kDravoTypes = {
    DravoType::Discovery,       DravoType::DiscoveryReply,   DravoType::SetIp,
    DravoType::SetUniverse,     DravoType::SetIdString,      DravoType::DiscoverPorts,
    DravoType::DiscoverPortsReply, DravoType::DiscoveryReplyV3, DravoType::DmxOut,
    DravoType::Ack,             DravoType::Set,              DravoType::Get,
    DravoType::GetReply,        DravoType::PortOut,          DravoType::PortOutSync,
    DravoType::BlinkScan,       DravoType::BlinkScanSNReply, DravoType::EERead,
    DravoType::EEReadReply,     DravoType::BlinkScanCAReply, DravoType::BlinkScan2,
    DravoType::BlinkScan2Reply, DravoType::RdmGet,           DravoType::RdmGetReply,
    DravoType::RdmSet,          DravoType::RdmSetReply,
    0x0000, 0x0104, 0xFFFF}; // and some that are not handled

QByteArray randomBytes(QRandomGenerator &rng, int size)
{
    QByteArray bytes(size, Qt::Uninitialized);
    for (char &byte : bytes)
        byte = char(rng.bounded(256));
    return bytes;
}

// The first `length` bytes in a heap block of exactly that size, without the
// terminating zero a QByteArray keeps behind its data: any read past the end
// of the datagram lands outside the block, where AddressSanitizer sees it.
class ExactBytes
{
public:
    ExactBytes(const QByteArray &bytes, int length)
        : m_block(new char[size_t(length)]), m_view(QByteArray::fromRawData(m_block.get(), length))
    {
        std::memcpy(m_block.get(), bytes.constData(), size_t(length));
    }
    const QByteArray &view() const { return m_view; }

private:
    std::unique_ptr<char[]> m_block;
    QByteArray m_view;
};

// Mostly short datagrams, where the boundaries are; some long ones.
int randomLength(QRandomGenerator &rng)
{
    const int pick = rng.bounded(10);
    if (pick < 5)
        return rng.bounded(64);
    if (pick < 8)
        return 64 + rng.bounded(600);
    return 664 + rng.bounded(1400);
}

void setType(QByteArray &datagram, quint16 type)
{
    if (datagram.size() > 6)
        datagram[6] = char(type & 0xFF);
    if (datagram.size() > 7)
        datagram[7] = char(type >> 8);
}

struct Findings
{
    int messages = 0;
    QStringList failures;

    void check(bool ok, const char *what, const QByteArray &datagram)
    {
        if (!ok && failures.size() < 10)
            failures.append(QString::fromLatin1(what) + QStringLiteral(" for ")
                            + QString::fromLatin1(datagram.left(48).toHex(' ')));
    }
};

template <typename Message>
void exercise(const Message &message, Findings &findings)
{
    const QByteArray written = message.toDatagram();
    findings.check(written.size() >= 12, "short write-back", message.rawDatagram());

    if constexpr (std::is_base_of_v<DravoDiscoveryReplyBase, Message>) {
        findings.check(message.idString().size() <= DravoDiscoveryReplyBase::kMaxStringLength,
                       "ID string too long", message.rawDatagram());
        findings.check(message.userDefinedNameBytes().size()
                           <= DravoDiscoveryReplyBase::kMaxStringLength,
                       "name too long", message.rawDatagram());
        (void)(message.manufacturer() + message.description() + message.partNumber()
               + message.firmwareVersion() + message.macAddressText() + message.ipAddressText());
    }
    if constexpr (std::is_same_v<DravoPortOut, Message>) {
        findings.check(message.length() <= kDravoPortOutSlots, "port-out length beyond buffer",
                       message.rawDatagram());
        findings.check(written.size() == 24 + message.length(), "port-out write-back size",
                       message.rawDatagram());
    }
    if constexpr (std::is_base_of_v<DravoRdmMessage, Message>) {
        findings.check(message.rdm().parameterData().size() == message.rdm().parameterDataLength(),
                       "RDM data not PDL bytes", message.rawDatagram());
    }
    if constexpr (std::is_same_v<DravoDMXOut, Message>) {
        findings.check(message.data().size() == qMax<qsizetype>(0, message.rawDatagram().size() - 20),
                       "DMX-out data size", message.rawDatagram());
    }
}

template <typename Message>
void hook(DravoMessageProcessor &processor,
          void (DravoMessageProcessor::*signal)(QSharedPointer<Message>, QString, ushort),
          Findings &findings)
{
    QObject::connect(&processor, signal, [&findings](QSharedPointer<Message> message) {
        ++findings.messages;
        exercise(*message, findings);
        const QString text = message->headerToString() + message->payloadToString();
        findings.check(!text.isEmpty(), "empty text", message->rawDatagram());
        findings.check(message->toJson().size() >= 4, "header keys missing", message->rawDatagram());
        // What a message writes must parse again just as safely.
        const Message again(message->toDatagram());
        exercise(again, findings);
    });
}

void hookAll(DravoMessageProcessor &processor, Findings &findings)
{
    using P = DravoMessageProcessor;
    hook(processor, &P::signalAck, findings);
    hook(processor, &P::signalDiscover, findings);
    hook(processor, &P::signalDiscoverReply, findings);
    hook(processor, &P::signalDiscoverReplyV3, findings);
    hook(processor, &P::signalDiscoverPorts, findings);
    hook(processor, &P::signalDiscoverPortsReply, findings);
    hook(processor, &P::signalBlinkScan, findings);
    hook(processor, &P::signalBlinkScanSNReply, findings);
    hook(processor, &P::signalBlinkScanCAReply, findings);
    hook(processor, &P::signalBlinkScan2, findings);
    hook(processor, &P::signalBlinkScan2Reply, findings);
    hook(processor, &P::signalEERead, findings);
    hook(processor, &P::signalEEReadReply, findings);
    hook(processor, &P::signalDGet, findings);
    hook(processor, &P::signalDGetReply, findings);
    hook(processor, &P::signalDSet, findings);
    hook(processor, &P::signalDSetIdString, findings);
    hook(processor, &P::signalDSetIp, findings);
    hook(processor, &P::signalDSetUniverse, findings);
    hook(processor, &P::signalPortOut, findings);
    hook(processor, &P::signalPortOutSync, findings);
    hook(processor, &P::signalDmxOut, findings);
    hook(processor, &P::signalDRdmGet, findings);
    hook(processor, &P::signalDRdmGetReply, findings);
    hook(processor, &P::signalDRdmSet, findings);
    hook(processor, &P::signalDRdmSetReply, findings);
}

// The parsers log bad RDM checksums and unhandled types; thousands of those
// lines would drown the test output.
void quietHandler(QtMsgType type, const QMessageLogContext &, const QString &message)
{
    if (type == QtFatalMsg)
        abort();
    if (type == QtWarningMsg)
        fprintf(stderr, "%s\n", qPrintable(message));
}
} // namespace

class tst_WireFuzz : public QObject
{
    Q_OBJECT

private slots:
    void init() { m_previousHandler = qInstallMessageHandler(quietHandler); }
    void cleanup() { qInstallMessageHandler(m_previousHandler); }

    void dravoDatagramsOfEveryType();
    void rdmPackets();
    void sacnAndArtNetPackets();

private:
    QtMessageHandler m_previousHandler = nullptr;
};

void tst_WireFuzz::dravoDatagramsOfEveryType()
{
    QRandomGenerator rng(kSeed);
    DravoMessageProcessor processor;
    Findings findings;
    hookAll(processor, findings);

    int datagrams = 0;
    // Nothing keeps a message past the call, so the block outlives every view of it.
    const auto feed = [&](const QByteArray &bytes, int length) {
        const ExactBytes datagram(bytes, length);
        processor.messageReceived(datagram.view(), QStringLiteral("127.0.0.1"), kDravoPort);
        ++datagrams;
    };

    for (const quint16 type : kDravoTypes) {
        // Random datagrams of random length carrying this type.
        for (int i = 0; i < kRandomDatagramsPerType; ++i) {
            QByteArray datagram = randomBytes(rng, randomLength(rng));
            setType(datagram, type);
            feed(datagram, int(datagram.size()));
        }
        // Every truncation of a random datagram and of one of all 0xFF
        // bytes (largest counts, lengths and PDLs, strings without end).
        QByteArray random = randomBytes(rng, kSeedLength);
        QByteArray saturated(kSeedLength, char(0xFF));
        setType(random, type);
        setType(saturated, type);
        for (int length = 0; length <= kSeedLength; ++length) {
            feed(random, length);
            feed(saturated, length);
        }
    }

    QVERIFY2(findings.failures.isEmpty(), qPrintable(findings.failures.join(QLatin1Char('\n'))));
    QVERIFY(datagrams > 40000);
    QVERIFY(findings.messages > 35000);
    qInstallMessageHandler(m_previousHandler);
    qInfo("%d datagrams, %d messages parsed", datagrams, findings.messages);
}

void tst_WireFuzz::rdmPackets()
{
    QRandomGenerator rng(kSeed + 1);
    int failures = 0;
    const auto unpackAndUse = [&](const QByteArray &bytes, int length) {
        const ExactBytes packet(bytes, length);
        RDMMsg message;
        message.unpack(packet.view());
        failures += message.parameterData().size() != message.parameterDataLength();
        failures += message.length() != RDMMsg::kFixedSize + message.parameterDataLength();
        const QByteArray packed = message.pack();
        failures += packed.size() != RDMMsg::kFixedSize + message.parameterDataLength();
        failures += message.toString().isEmpty();
    };
    for (int i = 0; i < 5000; ++i) {
        const int length = rng.bounded(300);
        unpackAndUse(randomBytes(rng, length), length);
    }
    QByteArray saturated(300, char(0xFF));
    for (int length = 0; length <= saturated.size(); ++length)
        unpackAndUse(saturated, length);

    // A message whose PDL and data disagree packs without reading past its data.
    for (int i = 0; i < 2000; ++i) {
        RDMMsg message;
        message.setParameterDataLength(quint8(rng.bounded(256)));
        message.setParameterData(randomBytes(rng, rng.bounded(300)));
        failures += message.pack().size() != RDMMsg::kFixedSize + message.parameterDataLength();
        failures += message.toString().isEmpty();
    }
    QCOMPARE(failures, 0);
}

void tst_WireFuzz::sacnAndArtNetPackets()
{
    QRandomGenerator rng(kSeed + 2);
    const QUuid cid = QUuid::createUuidV5(QUuid(), QStringLiteral("fuzz"));
    int failures = 0;
    for (int i = 0; i < 3000; ++i) {
        const QByteArray buffer = randomBytes(rng, rng.bounded(2000));
        const qsizetype values = 1 + qMin<qsizetype>(buffer.size(), kSACNDmxSlots);
        const QByteArray sacn = buildSACNDataPacket(buffer, quint8(i), cid, quint16(i));
        failures += sacn.size() != kSACNHeaderSize + values;
        const QByteArray artDmx = buildArtDmxPacket(buffer, quint8(i));
        failures += artDmx.size() != kArtDmxPacketSize;

        // Reading random and cut packets stays inside them.
        SACNData sacnRead;
        sacnRead.readPacket(ExactBytes(sacn, rng.bounded(int(sacn.size()) + 1)).view());
        sacnRead.readPacket(ExactBytes(buffer, int(buffer.size())).view());
        ArtNetDmxPkt artRead;
        artRead.readPacket(ExactBytes(artDmx, rng.bounded(int(artDmx.size()) + 1)).view());
        artRead.readPacket(ExactBytes(buffer, int(buffer.size())).view());
        failures += artRead.data().size() != kArtNetDmxSlots;
        ArtSyncPkt syncRead;
        syncRead.readPacket(ExactBytes(buffer, qMin(int(buffer.size()), rng.bounded(20))).view());
    }
    QCOMPARE(failures, 0);
}

QTEST_GUILESS_MAIN(tst_WireFuzz)
#include "tst_wirefuzz.moc"
