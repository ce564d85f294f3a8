// The Network page under a flood of controller discovery replies, offscreen,
// on a loopback adapter 127.0.0.2/16: 100,000 identical replies of one
// controller, then replies of 20,000 distinct controllers. A thread hands
// the replies on as the discovery socket's thread does (one queued event
// each, through the network manager), as fast as it can; the page handles
// them on the main thread while a 1 ms timer there measures how long the
// event loop went unanswered.
//
// Figures per case: the time until the page has handled every reply, the
// longest event-loop gap, the activity log's entries and the controller
// rows; the machine's load beside them. Options: --identical N,
// --distinct N.

#include "../common/BenchSetup.h"
#include "../common/LoopProbe.h"
#include "LoopbackNetwork.h"

#include "controllers/DiscoveryInterface.h"
#include "controllers/HalvoInterface.h"
#include "controllers/LocalControllersModel.h"
#include "controllers/LocalControllersWidget.h"
#include "controllers/NetworkPage.h"
#include "controllers/NetworkPageForm.h"
#include "controllers/Vistro4Interface.h"
#include "network/NetworkManager.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QElapsedTimer>
#include <QTextEdit>

#include <cstdio>
#include <thread>

namespace {

const QString Adapter = QStringLiteral("127.0.0.2");

// A controller at 127.0.x.y, replying from its own address.
QString controllerAddress(int i)
{
    return QStringLiteral("127.0.%1.%2").arg(1 + i / 250).arg(1 + i % 250);
}

struct Figures {
    double drainMs = 0;
    double longestGapMs = 0;
    int logEntries = 0;
    int rows = 0;
};

Figures flood(int replies, bool distinct)
{
    NetworkPage page;
    page.resize(1210, 596);
    page.show();
    page.selectNetwork(Adapter);
    QCoreApplication::processEvents();
    const int entriesBefore = page.ui()->activityLog->document()->blockCount();

    int handled = 0;
    QObject::connect(HalvoInterface::instance(), &DiscoveryInterface::signalDiscoveredController,
                     &page, [&handled] { ++handled; });

    // The event loop's gaps: the longest time between two turns of a 1 ms timer.
    LoopProbe probe;
    probe.start();

    NetworkManager *manager = NetworkManager::instance();
    std::thread sender([=] {
        for (int i = 0; i < replies; ++i) {
            const QString address = distinct ? controllerAddress(i) : controllerAddress(0);
            emit manager->halvoMessageReceived(
                    "3166485691:1:" + address.toLatin1() + ":8081\n", address, 8081);
        }
    });
    QElapsedTimer drain;
    drain.start();
    while (handled < replies)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    Figures figures;
    figures.drainMs = double(drain.nsecsElapsed()) / 1e6;
    sender.join();
    figures.longestGapMs = probe.worstMs();
    // The log's view spaces its entries with an empty paragraph each.
    figures.logEntries = (page.ui()->activityLog->document()->blockCount() - entriesBefore) / 2;
    figures.rows = page.ui()->localControllersTreeWidget->treeWidgetModel()->rowCount();
    return figures;
}

void print(const char *name, int replies, const Figures &f)
{
    std::printf("%-34s %8d replies  %9.1f ms to handle  longest gap %8.1f ms  log entries %6d  "
                "rows %6d\n",
                name, replies, f.drainMs, f.longestGapMs, f.logEntries, f.rows);
}

} // namespace

int main(int argc, char *argv[])
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QCommandLineParser parser;
    const QCommandLineOption identicalOption(QStringLiteral("identical"),
                                             QStringLiteral("replies of one controller"),
                                             QStringLiteral("N"), QStringLiteral("100000"));
    const QCommandLineOption distinctOption(QStringLiteral("distinct"),
                                            QStringLiteral("replies of distinct controllers"),
                                            QStringLiteral("N"), QStringLiteral("20000"));
    parser.addHelpOption();
    parser.addOptions({identicalOption, distinctOption});
    parser.process(app);

    LoopbackNetwork::restrictToLoopback();
    NetworkManager::setDefaultAdapterSource(LoopbackNetwork::source(
            {LoopbackNetwork::adapter(Adapter, 16, QStringLiteral("Ethernet"))}));
    // The processor's debug line for every reply goes where the program's do.
    std::printf("load average %s\n", qPrintable(BenchSetup::loadAverage()));
    const int identical = parser.value(identicalOption).toInt();
    const int distinct = parser.value(distinctOption).toInt();
    print("one controller, identical replies", identical, flood(identical, false));
    print("distinct controllers", distinct, flood(distinct, true));
    std::printf("load average %s\n", qPrintable(BenchSetup::loadAverage()));
    Vistro4Interface::destroyInstance();
    NetworkManager::destroyInstance();
    return 0;
}
