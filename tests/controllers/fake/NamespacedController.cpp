/*
 * Runs a controller program in its own network namespace and joins it to the test's namespace by a
 * veth pair. The child starts first, reports its namespace and waits; the parent then creates the
 * pair with one end in that namespace, addresses its own end and waits for the ready line. Output
 * gathers in m_lines, which waitForLine() searches from the beginning. In start(), obstacles up to
 * the making of the pair set m_skipReason and later ones set m_error; once the child has been
 * launched, each failure calls stop().
 */
#include "NamespacedController.h"

#include "LoopbackNetwork.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QStandardPaths>
#include <QThread>

namespace {

// The child's side: loopback up, "netns" once it has its own namespace,
// then its end of the pair (once the test has made it) on the controller's
// address, then the controller program in place of the shell.
const char *const ChildScript = R"(ip link set lo up || exit 3
echo netns
i=0
while ! ip link show "$1" >/dev/null 2>&1; do
    i=$((i+1)); [ $i -gt 200 ] && exit 4; sleep 0.05
done
ip addr add "$2" broadcast "$3" dev "$1" && ip link set "$1" up || exit 5
shift 3
exec "$@")";

// Also limits each ip command and the final wait for the link.
constexpr int StartTimeoutMs = 30000;
// The controller makes its certificates with the openssl program first.
constexpr int ReadyTimeoutMs = 60000;

} // namespace

NamespacedController::NamespacedController(const QString &runnerProgram)
    : m_runner(runnerProgram)
{
    // The process id keeps parallel test processes apart, and the remainder keeps names within
    // Linux's 15 characters: process 1234567 gives "lwc234567a" and "lwc234567b", ten each.
    const QString tag = QString::number(QCoreApplication::applicationPid() % 1000000);
    m_localName = QStringLiteral("lwc%1a").arg(tag);
    m_peerName = QStringLiteral("lwc%1b").arg(tag);
    m_child.setProcessChannelMode(QProcess::SeparateChannels);
    m_child.setReadChannel(QProcess::StandardOutput);
    QObject::connect(&m_child, &QProcess::readyReadStandardOutput, &m_child,
                     [this] { readLines(); });
}

NamespacedController::~NamespacedController()
{
    stop();
}

bool NamespacedController::start(const Options &options)
{
    // No interface but loopback has an address: a namespace of the test's own.
    if (!LoopbackNetwork::onlyLoopbackHasAddresses()) {
        m_skipReason = QStringLiteral("not in a private network namespace (run under unshare -rn)");
        return false;
    }
    for (const char *program : {"ip", "unshare"}) {
        if (QStandardPaths::findExecutable(QLatin1String(program)).isEmpty()) {
            m_skipReason = QStringLiteral("the %1 program is not installed").arg(QLatin1String(program));
            return false;
        }
    }

    // This list ends up as the command the script execs: after "sh" come the peer name, address
    // and broadcast as $1 to $3, and "shift 3" leaves the runner and its options in "$@".
    QStringList runner{m_runner,
                       QStringLiteral("--address"), QLatin1String(ControllerAddress),
                       QStringLiteral("--subnet"), QLatin1String(Subnet),
                       QStringLiteral("--type"), options.type};
    if (!options.user.isEmpty())
        runner << QStringLiteral("--user") << options.user << QStringLiteral("--password")
               << options.password;
    for (const QString &zone : options.zones)
        runner << QStringLiteral("--zone") << zone;
    const QString controllerCidr = QLatin1String(ControllerAddress) + QStringLiteral("/24");
    const QString broadcast = QStringLiteral("10.77.0.255");
    // Error output goes straight to the test's own, leaving standard output for the lines that
    // waitForLine() looks for.
    m_child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    m_child.start(QStringLiteral("unshare"),
                  QStringList{QStringLiteral("-n"), QStringLiteral("sh"), QStringLiteral("-c"),
                              QLatin1String(ChildScript), QStringLiteral("sh"), m_peerName,
                              controllerCidr, broadcast}
                          + runner);
    // The pair may only be made after this line: before it, the child's process id could still
    // stand for the test's own namespace.
    if (waitForLine(QStringLiteral("netns"), StartTimeoutMs).isNull()) {
        m_skipReason = QStringLiteral("no network namespace for the controller: exit %1")
                               .arg(m_child.exitCode());
        stop();
        return false;
    }

    QString output;
    // Without a fork option unshare execs the shell, and the shell later execs the controller, so
    // processId() names the process inside the new namespace throughout. The script polls for the
    // peer's name, up to 200 times at 0.05 s, about ten seconds, before it exits with 4.
    if (!runIp({QStringLiteral("link"), QStringLiteral("add"), m_localName, QStringLiteral("type"),
                QStringLiteral("veth"), QStringLiteral("peer"), QStringLiteral("name"), m_peerName,
                QStringLiteral("netns"), QString::number(m_child.processId())},
               &output)) {
        m_skipReason = QStringLiteral("no veth pair: ") + output.trimmed();
        stop();
        return false;
    }
    // Set before the addressing below, so that stop() removes the pair if that fails.
    m_pairMade = true;
    if (!runIp({QStringLiteral("addr"), QStringLiteral("add"),
                QLatin1String(LocalAddress) + QStringLiteral("/24"), QStringLiteral("broadcast"),
                broadcast, QStringLiteral("dev"), m_localName},
               &output)
        || !runIp({QStringLiteral("link"), QStringLiteral("set"), m_localName, QStringLiteral("up")},
                  &output)) {
        m_error = QStringLiteral("cannot set up %1: %2").arg(m_localName, output.trimmed());
        stop();
        return false;
    }

    const QString ready = waitForLine(QStringLiteral("ready"), ReadyTimeoutMs);
    if (ready.isNull()) {
        m_error = QStringLiteral("the controller did not start (exit %1): %2")
                          .arg(m_child.exitCode())
                          .arg(m_lines.join(QLatin1Char('\n')));
        stop();
        return false;
    }
    // Each value is the word after its label: in "ready fingerprint AB download CD", index 1 plus
    // 1 gives "AB".
    const QStringList words = ready.split(QLatin1Char(' '));
    m_fingerprint = words.value(words.indexOf(QStringLiteral("fingerprint")) + 1);
    m_downloadDigest = words.value(words.indexOf(QStringLiteral("download")) + 1);

    // The ready line tells about the controller only; this end must also be seen as running, with
    // its address, before a test uses it.
    QDeadlineTimer deadline(StartTimeoutMs);
    while (!linkIsRunning() && !deadline.hasExpired())
        QThread::msleep(20);
    if (!linkIsRunning()) {
        m_error = QStringLiteral("the link %1 does not come up").arg(m_localName);
        stop();
        return false;
    }
    return true;
}

QNetworkInterface NamespacedController::localInterface() const
{
    return QNetworkInterface::interfaceFromName(m_localName);
}

bool NamespacedController::linkIsRunning() const
{
    // The interface is looked up anew on each call, since a QNetworkInterface is a snapshot whose
    // flags and addresses do not change. A veth end reports running only while its peer is up too.
    const QNetworkInterface local = localInterface();
    return local.isValid() && local.flags().testFlag(QNetworkInterface::IsRunning)
            && !local.addressEntries().isEmpty();
}

QStringList NamespacedController::linesStarting(const QString &prefix) const
{
    QStringList found;
    for (const QString &line : m_lines) {
        if (line.startsWith(prefix))
            found.append(line);
    }
    return found;
}

// May be called repeatedly: a child that has ended and a pair already removed are passed over. The
// child gets three seconds to end by itself before it is killed.
void NamespacedController::stop()
{
    if (m_child.state() != QProcess::NotRunning) {
        m_child.terminate();
        if (!m_child.waitForFinished(3000)) {
            m_child.kill();
            m_child.waitForFinished(3000);
        }
    }
    // The pair goes with the controller's namespace; this is for the case
    // where the namespace outlives it.
    if (m_pairMade) {
        // Deleting one end of a veth pair removes the other as well.
        if (localInterface().isValid())
            runIp({QStringLiteral("link"), QStringLiteral("del"), m_localName});
        m_pairMade = false;
    }
}

void NamespacedController::readLines()
{
    m_pending += m_child.readAllStandardOutput();
    qsizetype end;
    // An unfinished line stays in m_pending as bytes until its newline arrives, so a UTF-8
    // character split between two reads is decoded whole. With "ab\ncd", "ab" is stored and "cd"
    // waits.
    while ((end = m_pending.indexOf('\n')) >= 0) {
        m_lines.append(QString::fromUtf8(m_pending.left(end)));
        m_pending.remove(0, end + 1);
    }
}

QString NamespacedController::waitForLine(const QString &prefix, int timeoutMs)
{
    QDeadlineTimer deadline(timeoutMs);
    for (;;) {
        // Stored lines are searched before the child's state is checked, so a line printed just
        // before it exited is still found. A null result means the child ended or time ran out.
        const QStringList found = linesStarting(prefix);
        if (!found.isEmpty())
            return found.constFirst();
        if (m_child.state() == QProcess::NotRunning || deadline.hasExpired())
            return QString();
        // The minimum of 1 keeps the timeout positive, as a negative one would wait without limit.
        m_child.waitForReadyRead(int(qMax<qint64>(1, deadline.remainingTime())));
        readLines();
    }
}

bool NamespacedController::runIp(const QStringList &arguments, QString *output)
{
    QProcess ip;
    // Merging the channels puts ip's error messages into the output that start() quotes.
    ip.setProcessChannelMode(QProcess::MergedChannels);
    ip.start(QStringLiteral("ip"), arguments);
    const bool finished = ip.waitForFinished(StartTimeoutMs);
    if (output)
        *output = QString::fromLocal8Bit(ip.readAll());
    return finished && ip.exitStatus() == QProcess::NormalExit && ip.exitCode() == 0;
}
