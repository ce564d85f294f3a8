// The controller client against a hostile controller, through the real
// network page (offscreen): the page logs into a fake controller on
// loopback, which then answers with
//   zones   a zones list of --zones entries (100,000), each zone's shows empty,
//   json    a JSON answer to the zones request of --mib MiB (700), without a
//           length, until the client stops it,
//   header  an answer whose head never ends (up to --mib MiB),
//   download  the controller's content of --download-mib MiB (400), saved
//           through the page's save dialog into a temporary folder,
//   login   no hostile answer: the page logs into the controller --logins
//           times (5), a new client each time, trusting it through the
//           application's own trust store (pins in a temporary settings
//           folder, the system's certificate authorities), each login
//           until the controller's version, zones and shows are read.
// Figures per case: the longest time the page's event loop did not turn
// (what a key press would wait) and the longest stretch of the GUI
// thread's own processor time between two turns (the same without what the
// machine's load adds), the process's peak memory, the log lines
// the page wrote, the requests the controller received and how many were
// open at once, and what the controller managed to send. Each case runs in
// a process of its own so that the peaks do not mix; run inside
// `unshare -rn`:
//
//   bench_controllerclient [--case zones|json|header|download|login|all] [--zones N]
//                          [--mib M] [--download-mib M] [--logins N]

#include "../common/LoopProbe.h"
#include "../common/ProcessMemory.h"
#include "FakeControllerServer.h"
#include "LoopbackNetwork.h"
#include "NetworkPageTestSupport.h"
#include "TemporarySettings.h"
#include "TestCertificates.h"
#include "TrustDoubles.h"

#include "controllers/HalvoInterface.h"
#include "controllers/VTLightControlAPI.h"
#include "controllers/Vistro4Interface.h"
#include "network/NetworkManager.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QSemaphore>
#include <QTemporaryDir>
#include <QTextEdit>
#include <QTextStream>
#include <QThread>
#include <QTimer>

#include <algorithm>
#include <functional>

#include <time.h>

namespace {

const QString Adapter = QStringLiteral("127.0.0.2");
const QString ControllerIp = QStringLiteral("127.0.0.1");
const QString User = QStringLiteral("operator");
const QString Password = QStringLiteral("secret");

QTextStream &out()
{
    static QTextStream stream(stdout);
    return stream;
}

QString loadAverage()
{
    QFile file(QStringLiteral("/proc/loadavg"));
    if (!file.open(QIODevice::ReadOnly))
        return QStringLiteral("?");
    return QString::fromLatin1(file.readAll()).section(QLatin1Char(' '), 0, 2);
}

using ProcessMemory::statusKiB;

// The fake controller on a thread of its own, so that its work is not
// counted against the page's event loop.
class ControllerThread : public QThread
{
public:
    ControllerThread(const TestIdentity &identity,
                     std::function<void(FakeControllerServer &)> setup)
        : m_identity(identity), m_setup(std::move(setup))
    {
    }
    quint16 startAndWait()
    {
        start();
        m_ready.acquire();
        return m_port;
    }

    int requests = 0;
    int mostOpen = 0;
    int connections = 0;
    qint64 hostileBytes = 0;

protected:
    void run() override
    {
        FakeControllerServer server(m_identity);
        server.setCredentials(User, Password);
        m_setup(server);
        server.start();
        m_port = server.port();
        m_ready.release();
        exec();
        requests = int(server.requests().size());
        mostOpen = server.mostOpenRequests();
        connections = server.connectionCount();
        hostileBytes = server.hostileBytesWritten();
    }

private:
    TestIdentity m_identity;
    std::function<void(FakeControllerServer &)> m_setup;
    QSemaphore m_ready;
    quint16 m_port = 0;
};

// The page shown, its questions answered by the dialogs (the certificate
// trusted), the controller found on the adapter. Without a store the page
// keeps its own.
void showPage(NetworkPage &page, ScriptedPageDialogs &dialogs, quint16 port,
              ControllerTrustStore *store)
{
    page.setDialogs(&dialogs);
    if (store)
        page.setTrustStore(store);
    page.setControllerPort(port);
    dialogs.answers.insert(QStringLiteral("Controller certificate"), true);
    page.resize(1210, 596);
    page.show();
    page.selectNetwork(Adapter);
    page.handleDiscoveredHalvo(ControllerIp, 8081);
}

int logLines(const NetworkPage &page)
{
    return int(NetworkPageTest::logTexts(page).size());
}

int runCase(const QString &name, int zones, qint64 mib)
{
    TemporarySettings settings;
    const TestCertificates certificates;
    if (!certificates.isValid()) {
        out() << "error: " << certificates.error() << Qt::endl;
        return 1;
    }

    std::function<void(FakeControllerServer &)> setup;
    if (name == QLatin1String("zones")) {
        setup = [zones](FakeControllerServer &server) {
            QByteArray list = "[";
            for (int i = 1; i <= zones; ++i) {
                server.addZone(QStringLiteral("Z%1").arg(i));
                list += (i > 1 ? ",{\"id\":" : "{\"id\":") + QByteArray::number(i) + ",\"name\":\"Z"
                        + QByteArray::number(i) + "\"}";
            }
            list += ']';
            FakeControllerServer::Reply reply;
            reply.body = list;
            server.script("GET", "/api/v1/zones", reply);
        };
    } else if (name == QLatin1String("json")) {
        setup = [mib](FakeControllerServer &server) {
            FakeControllerServer::Reply reply;
            reply.raw = "HTTP/1.1 200 OK\r\nContent-Type: application/json\r\nConnection: close\r\n\r\n";
            reply.endless = QByteArray("{\"id\":1,\"name\":\"Zone of the endless list\"},").repeated(1500);
            reply.endlessBytes = mib * 1024 * 1024;
            server.script("GET", "/api/v1/zones", reply);
        };
    } else if (name == QLatin1String("header")) {
        setup = [mib](FakeControllerServer &server) {
            FakeControllerServer::Reply reply;
            reply.raw = "HTTP/1.1 200 OK\r\n";
            reply.endless = "X-Filler: " + QByteArray(1000, 'a') + "\r\n";
            reply.endlessBytes = mib * 1024 * 1024;
            server.script("GET", "/api/v1/zones", reply);
        };
    } else if (name == QLatin1String("download")) {
        setup = [mib](FakeControllerServer &server) {
            FakeControllerServer::Reply reply;
            reply.raw = "HTTP/1.1 200 OK\r\nContent-Type: application/zip\r\n"
                        "Content-Disposition: attachment; filename=\"Content.zip\"\r\n"
                        "Content-Length: "
                    + QByteArray::number(mib * 1024 * 1024) + "\r\n\r\n";
            reply.endless = QByteArray(64 * 1024, 'z');
            reply.endlessBytes = mib * 1024 * 1024;
            server.script("GET", "/api/v2/content/download", reply);
            server.addShow(server.addZone(QStringLiteral("Hall")), QStringLiteral("Evening"));
            server.addShow(server.addZone(QStringLiteral("Foyer")), QStringLiteral("Morning"));
        };
    } else {
        out() << "error: unknown case " << name << Qt::endl;
        return 2;
    }

    ControllerThread controller(certificates.selfSignedA(), setup);
    const quint16 port = controller.startAndWait();

    NetworkPage page;
    ScriptedPageDialogs dialogs(&page);
    MemoryTrustStore store;
    showPage(page, dialogs, port, &store);

    int showsReports = 0;
    LoopProbe probe;
    double loginWorst = 0;
    QObject::connect(&page, &NetworkPage::signalCredentialsCheck, &page, [&](bool accepted) {
        if (accepted && page.controllerClient())
            QObject::connect(page.controllerClient(), &VTLightControlAPI::signalShowsReceived,
                             &page, [&] { ++showsReports; });
        // The login's own dialogs apart.
        loginWorst = probe.worstMs();
        probe.reset();
    });

    const qint64 rssBefore = statusKiB("VmRSS:");
    const int linesBefore = logLines(page);
    QElapsedTimer clock;
    clock.start();
    probe.start();
    dialogs.nextLogins = {{User, Password}};
    page.handleLocalControllerClicked(ControllerIp);

    const int expectedShows = qMin(zones, 10000);
    QTemporaryDir saved;
    const QString savedFile = saved.filePath(QStringLiteral("Content.zip"));
    if (name == QLatin1String("download")) {
        // Once logged in and the lists read, the user downloads.
        QTest::qWaitFor([&] { return page.controllerClient() && showsReports >= 2; }, 60000);
        dialogs.saveAnswer = savedFile;
        page.handleDownloadFromController();
    }
    const auto done = [&] {
        const VTLightControlAPI *client = page.controllerClient();
        if (!client)
            return false;
        if (name == QLatin1String("zones"))
            return showsReports >= expectedShows && client->waitingRequests() == 0;
        if (name == QLatin1String("download")
            && QFileInfo(savedFile).size() == mib * 1024 * 1024)
            return true;
        return NetworkPageTest::logTexts(page).filter(QStringLiteral("Error: ")).size() > 0
                || !NetworkPageTest::logTexts(page).filter(QStringLiteral("could not be saved")).isEmpty();
    };
    const bool finished = QTest::qWaitFor(done, 900000);
    const double seconds = clock.elapsed() / 1000.0;
    // Anything that would still come.
    QTest::qWait(1000);
    const double worst = probe.worstMs();
    const qint64 peak = statusKiB("VmHWM:");
    const QStringList log = NetworkPageTest::logTexts(page).mid(linesBefore);
    controller.quit();
    controller.wait();

    out() << "case " << name << (finished ? "" : " (NOT FINISHED)") << Qt::endl;
    out() << "  load average          " << loadAverage() << Qt::endl;
    out() << "  time to the outcome   " << QString::number(seconds, 'f', 2) << " s" << Qt::endl;
    out() << "  longest loop gap      " << QString::number(worst, 'f', 1) << " ms (from "
          << QString::number(probe.worstAtS(), 'f', 2) << " s after the login; "
          << probe.over100() << " gaps over 100 ms; during the login "
          << QString::number(loginWorst, 'f', 1) << " ms)" << Qt::endl;
    // The clock counts what the load of the machine adds; this does not.
    out() << "  longest GUI work      " << QString::number(probe.worstCpuMs(), 'f', 1)
          << " ms of the GUI thread's processor time between two turns" << Qt::endl;
    out() << "  peak memory           " << peak / 1024 << " MiB (before the login "
          << rssBefore / 1024 << " MiB)" << Qt::endl;
    out() << "  log lines             " << log.size() << Qt::endl;
    for (const QString &line : log.mid(0, 6))
        out() << "    " << line.left(160) << Qt::endl;
    out() << "  requests received     " << controller.requests << " (at most "
          << controller.mostOpen << " open at once, " << controller.connections
          << " connections)" << Qt::endl;
    out() << "  hostile bytes sent    " << controller.hostileBytes << Qt::endl;
    out() << "  shows reports         " << showsReports << Qt::endl;
    if (name == QLatin1String("download"))
        out() << "  saved                 " << QFileInfo(savedFile).size() << " bytes" << Qt::endl;
    QJsonObject figures{{QStringLiteral("case"), name},
                        {QStringLiteral("finished"), finished},
                        {QStringLiteral("load"), loadAverage()},
                        {QStringLiteral("seconds"), seconds},
                        {QStringLiteral("worstLoopGapMs"), worst},
                        {QStringLiteral("worstLoopWorkMs"), probe.worstCpuMs()},
                        {QStringLiteral("gapsOver100ms"), probe.over100()},
                        {QStringLiteral("loginWorstLoopGapMs"), loginWorst},
                        {QStringLiteral("peakMiB"), double(peak) / 1024},
                        {QStringLiteral("logLines"), int(log.size())},
                        {QStringLiteral("requests"), controller.requests},
                        {QStringLiteral("mostOpen"), controller.mostOpen},
                        {QStringLiteral("hostileBytes"), double(controller.hostileBytes)}};
    out() << QJsonDocument(figures).toJson(QJsonDocument::Compact) << Qt::endl;
    Vistro4Interface::destroyInstance();
    NetworkManager::destroyInstance();
    return finished ? 0 : 3;
}

// Logins one after another, as a user logs into the controller again and
// again: per login the longest time the event loop did not turn, from the
// click until the controller's lists are read.
int runLoginCase(int logins)
{
    TemporarySettings settings;
    const TestCertificates certificates;
    if (!certificates.isValid()) {
        out() << "error: " << certificates.error() << Qt::endl;
        return 1;
    }
    ControllerThread controller(certificates.selfSignedA(), [](FakeControllerServer &server) {
        server.addShow(server.addZone(QStringLiteral("Hall")), QStringLiteral("Evening"));
        server.addShow(server.addZone(QStringLiteral("Foyer")), QStringLiteral("Morning"));
    });
    const quint16 port = controller.startAndWait();

    // The page's own trust store: pins in the settings, the system's
    // authorities.
    NetworkPage page;
    ScriptedPageDialogs dialogs(&page);
    showPage(page, dialogs, port, nullptr);

    LoopProbe probe;
    probe.start();
    QList<double> gaps;
    QList<double> work;
    QList<double> times;
    bool finished = true;
    for (int login = 0; login < logins && finished; ++login) {
        // Let the page settle between logins, as a user would.
        QTest::qWait(300);
        probe.reset();
        QElapsedTimer clock;
        clock.start();
        dialogs.nextLogins = {{User, Password}};
        page.handleLocalControllerClicked(ControllerIp);
        finished = QTest::qWaitFor(
                [&] {
                    const VTLightControlAPI *client = page.controllerClient();
                    return client && client->version().valid() && client->shows().size() == 2;
                },
                60000);
        times.append(clock.elapsed() / 1000.0);
        gaps.append(probe.worstMs());
        work.append(probe.worstCpuMs());
    }
    controller.quit();
    controller.wait();

    const auto listed = [](const QList<double> &values, int precision) {
        QStringList texts;
        for (double value : values)
            texts.append(QString::number(value, 'f', precision));
        return texts.join(QStringLiteral(", "));
    };
    const double worst = gaps.isEmpty() ? 0 : *std::max_element(gaps.cbegin(), gaps.cend());
    const double worstWork = work.isEmpty() ? 0 : *std::max_element(work.cbegin(), work.cend());
    out() << "case login" << (finished ? "" : " (NOT FINISHED)") << Qt::endl;
    out() << "  load average          " << loadAverage() << Qt::endl;
    out() << "  logins                " << gaps.size() << Qt::endl;
    out() << "  time to the lists     " << listed(times, 2) << " s" << Qt::endl;
    out() << "  longest loop gap      " << listed(gaps, 1) << " ms (worst " << QString::number(worst, 'f', 1)
          << " ms)" << Qt::endl;
    out() << "  longest GUI work      " << listed(work, 1)
          << " ms of the GUI thread's processor time between two turns" << Qt::endl;
    QJsonArray gapFigures;
    for (double gap : gaps)
        gapFigures.append(gap);
    QJsonObject figures{{QStringLiteral("case"), QStringLiteral("login")},
                        {QStringLiteral("finished"), finished},
                        {QStringLiteral("load"), loadAverage()},
                        {QStringLiteral("logins"), int(gaps.size())},
                        {QStringLiteral("loginLoopGapsMs"), gapFigures},
                        {QStringLiteral("worstLoopGapMs"), worst},
                        {QStringLiteral("worstLoopWorkMs"), worstWork}};
    out() << QJsonDocument(figures).toJson(QJsonDocument::Compact) << Qt::endl;
    Vistro4Interface::destroyInstance();
    NetworkManager::destroyInstance();
    return finished ? 0 : 3;
}

} // namespace

int main(int argc, char *argv[])
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QCommandLineParser parser;
    parser.addHelpOption();
    const QCommandLineOption caseOption(QStringLiteral("case"),
                                        QStringLiteral("zones, json, header, download, login or all"),
                                        QStringLiteral("case"), QStringLiteral("all"));
    const QCommandLineOption zonesOption(QStringLiteral("zones"), QStringLiteral("zones listed"),
                                         QStringLiteral("N"), QStringLiteral("100000"));
    const QCommandLineOption mibOption(QStringLiteral("mib"), QStringLiteral("MiB of the hostile answers"),
                                       QStringLiteral("M"), QStringLiteral("700"));
    const QCommandLineOption downloadOption(QStringLiteral("download-mib"),
                                            QStringLiteral("MiB of the download"), QStringLiteral("M"),
                                            QStringLiteral("400"));
    const QCommandLineOption loginsOption(QStringLiteral("logins"),
                                          QStringLiteral("logins of the login case"),
                                          QStringLiteral("N"), QStringLiteral("5"));
    parser.addOptions({caseOption, zonesOption, mibOption, downloadOption, loginsOption});
    parser.process(app);

    const QString which = parser.value(caseOption);
    if (which == QLatin1String("all")) {
        // One process per case: each its own peak.
        int result = 0;
        for (const QString &name : {QStringLiteral("zones"), QStringLiteral("json"),
                                    QStringLiteral("header"), QStringLiteral("download"),
                                    QStringLiteral("login")}) {
            QProcess child;
            child.setProcessChannelMode(QProcess::ForwardedChannels);
            child.start(QCoreApplication::applicationFilePath(),
                        {QStringLiteral("--case"), name, QStringLiteral("--zones"),
                         parser.value(zonesOption), QStringLiteral("--mib"), parser.value(mibOption),
                         QStringLiteral("--download-mib"), parser.value(downloadOption),
                         QStringLiteral("--logins"), parser.value(loginsOption)});
            child.waitForFinished(-1);
            result = qMax(result, child.exitCode());
        }
        return result;
    }

    LoopbackNetwork::restrictToLoopback();
    NetworkManager::setDefaultAdapterSource(
            LoopbackNetwork::source({LoopbackNetwork::adapter(Adapter, 24, QStringLiteral("Ethernet"))}));
    if (which == QLatin1String("login"))
        return runLoginCase(parser.value(loginsOption).toInt());
    const bool download = which == QLatin1String("download");
    return runCase(which, parser.value(zonesOption).toInt(),
                   parser.value(download ? downloadOption : mibOption).toLongLong());
}
