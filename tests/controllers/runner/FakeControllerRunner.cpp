// A fake show controller as a program of its own, for tests and trials that
// run it in a network namespace of theirs: it answers one family's discovery
// requests on the default ports and serves the HTTPS interface on the given
// address (port 443 by default), with a certificate of its own that nothing
// trusts yet. It prints "ready ..." once it listens, then one line per
// discovery request and per HTTPS request, and ends when its parent does.
//
//   lw_fakecontroller_runner --address 10.77.0.2 --subnet 10.77.0.0/24
//       [--type halvo|vistro4] [--port 443] [--user U --password P] [--zone NAME]...

#include "FakeControllerServer.h"
#include "FakeDiscoveryResponder.h"
#include "TestCertificates.h"

#include "controllers/ControllerConstants.h"
#include "network/SocketConstants.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QCryptographicHash>
#include <QTextStream>

#include <csignal>
#include <sys/prctl.h>

namespace {

QTextStream &out()
{
    static QTextStream stream(stdout);
    return stream;
}

void print(const QString &line)
{
    out() << line << Qt::endl;
}

QString digest(const QByteArray &bytes)
{
    return QString::fromLatin1(QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex());
}

} // namespace

int main(int argc, char *argv[])
{
    // Never outlive the test (or the shell) that started it.
    prctl(PR_SET_PDEATHSIG, SIGTERM);
    QCoreApplication app(argc, argv);
    QCommandLineParser parser;
    parser.addHelpOption();
    const QCommandLineOption addressOption(QStringLiteral("address"), QStringLiteral("address"),
                                           QStringLiteral("address"));
    const QCommandLineOption subnetOption(QStringLiteral("subnet"),
                                          QStringLiteral("where replies may go"),
                                          QStringLiteral("subnet"));
    const QCommandLineOption typeOption(QStringLiteral("type"), QStringLiteral("halvo or vistro4"),
                                        QStringLiteral("type"), QStringLiteral("halvo"));
    const QCommandLineOption portOption(QStringLiteral("port"), QStringLiteral("HTTPS port"),
                                        QStringLiteral("port"), QStringLiteral("443"));
    const QCommandLineOption userOption(QStringLiteral("user"), QStringLiteral("user name"),
                                        QStringLiteral("user"));
    const QCommandLineOption passwordOption(QStringLiteral("password"), QStringLiteral("password"),
                                            QStringLiteral("password"));
    const QCommandLineOption zoneOption(QStringLiteral("zone"), QStringLiteral("a zone"),
                                        QStringLiteral("name"));
    parser.addOptions({addressOption, subnetOption, typeOption, portOption, userOption,
                       passwordOption, zoneOption});
    parser.process(app);

    const QHostAddress address(parser.value(addressOption));
    const QPair<QHostAddress, int> subnet = QHostAddress::parseSubnet(parser.value(subnetOption));
    if (address.protocol() != QAbstractSocket::IPv4Protocol || subnet.second < 0) {
        print(QStringLiteral("error: --address and --subnet are needed"));
        return 2;
    }
    const TestCertificates certificates;
    if (!certificates.isValid()) {
        print(QStringLiteral("error: ") + certificates.error());
        return 1;
    }

    const bool vistro4 = parser.value(typeOption) == QLatin1String("vistro4");
    FakeControllerServer server(certificates.selfSignedA());
    // Firmware that meets the family's minimum for uploads.
    if (vistro4)
        server.setAbout(R"({"machine_id":"V4-0007","version":"4.2.0","mac_addesses":)"
                        R"(["00:11:22:33:44:66"],"nodes_available":50,"nodes_licensed":1024,)"
                        R"("nodes_used":974})");
    if (parser.isSet(userOption))
        server.setCredentials(parser.value(userOption), parser.value(passwordOption));
    for (const QString &zone : parser.values(zoneOption))
        server.addShow(server.addZone(zone), zone + QStringLiteral(" show"));
    const QByteArray content("PK\x03\x04 content of a fake controller");
    server.setDownload(content, R"(attachment; filename="Controller content.zip")");
    const quint16 port = quint16(parser.value(portOption).toUInt());
    if (!server.start(address, port)) {
        print(QStringLiteral("error: cannot listen on %1:%2: %3")
                      .arg(address.toString())
                      .arg(port)
                      .arg(server.errorString()));
        return 1;
    }
    QObject::connect(&server, &FakeControllerServer::requestReceived, &server, [&server] {
        const FakeControllerServer::Request request = server.requests().constLast();
        QString line = QStringLiteral("request %1 %2")
                               .arg(QString::fromLatin1(request.method),
                                    QString::fromLatin1(request.path));
        for (const FakeControllerServer::Part &part : request.parts)
            line += QStringLiteral(" part %1 %2")
                            .arg(QString::fromLatin1(part.header("Content-Disposition"))
                                         .remove(QLatin1Char(' ')),
                                 digest(part.body));
        print(line);
    });

    // One family's discovery: a Halvo controller names itself in its reply,
    // a Vistro 4 one is known by the address its reply comes from.
    FakeDiscoveryResponder responder(QHostAddress(QHostAddress::AnyIPv4),
                                     vistro4 ? SocketConstants::Vistro4DiscoveryPort
                                             : SocketConstants::HalvoDiscoveryPort);
    if (!responder.isListening()) {
        print(QStringLiteral("error: cannot listen for discovery requests"));
        return 1;
    }
    responder.allowReplySubnet(subnet);
    FakeDiscoveryResponder::Reply reply;
    reply.text = QStringLiteral("%1:%2:%3:%4\n")
                         .arg(ControllerConstants::DiscoveryMagic)
                         .arg(ControllerConstants::DiscoveryVersion)
                         .arg(address.toString())
                         .arg(port)
                         .toLatin1();
    reply.from = address;
    responder.setReplies({reply});
    QObject::connect(&responder, &FakeDiscoveryResponder::requestReceived, &responder,
                     [&responder] {
                         print(QStringLiteral("discovery ")
                               + QString::fromLatin1(responder.requests().constLast().data.trimmed()));
                     });

    print(QStringLiteral("ready fingerprint %1 download %2")
                  .arg(QString::fromLatin1(certificates.selfSignedA().fingerprint().toHex()),
                       digest(content)));
    return app.exec();
}
