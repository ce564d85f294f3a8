/*
 * Drives a whole NetworkPage against fake HTTPS controllers on loopback addresses, with scripted
 * dialogs and a trust store in memory. A typical test starts a Controller, builds a Page on its
 * port, lists the controller with discovered(), logs in with login() and then clicks as a user
 * would. The outcome is read from three sides: the statuses and connection signals the page sent,
 * its activity log, and the requests the fake controller received. The adapters a scan finds come
 * from one shared list, so a test that changes it has to do so before it makes its Page. Answers
 * for a dialog must be scripted before the action that opens it, because several of these calls
 * return only after the dialog has closed.
 */
#include "FakeControllerServer.h"
#include "PatientWaits.h"
#include "FakeDiscoveryResponder.h"
#include "LoopbackNetwork.h"
#include "NetworkPageTestSupport.h"
#include "TemporarySettings.h"
#include "TestCertificates.h"
#include "TrustDoubles.h"

#include "controllers/CertificateTrustQuestion.h"
#include "controllers/ControllerConstants.h"
#include "controllers/DeviceManagementWidget.h"
#include "controllers/HalvoInterface.h"
#include "controllers/LocalControllersModel.h"
#include "controllers/LocalControllersWidget.h"
#include "controllers/UploadToController.h"
#include "controllers/VTLightControlAPI.h"
#include "controllers/Vistro4Interface.h"
#include "network/NetworkManager.h"
#include "network/SocketConstants.h"
#include "panels/DeviceModel.h"
#include "panels/DeviceSortFilterProxyModel.h"
#include "panels/DeviceTreeWidget.h"
#include "panels/ItemRoles.h"

#include <QComboBox>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QPointer>
#include <QSaveFile>
#include <QSslSocket>
#include <QStackedWidget>
#include <QTemporaryDir>
#include <QTextDocument>
#include <QTimer>
#include <QToolButton>
#include <QTreeView>
#include <QtTest>

#include <memory>

using Reply = FakeControllerServer::Reply;
using namespace NetworkPageTest;
Q_DECLARE_METATYPE(FakeControllerServer::Reply)

namespace {

const QString User = QStringLiteral("operator");
const QString Password = QStringLiteral("secret");
// Two adapters on loopback, and the controllers on the first one's network.
const QString Ethernet = QStringLiteral("127.0.0.2");
const QString WiFi = QStringLiteral("127.0.1.2");
const QString ControllerA = QStringLiteral("127.0.0.1");
const QString ControllerB = QStringLiteral("127.0.0.3");
const QString Halvo = QStringLiteral("Halvo");

// Indexes of the page's stacked widgets: the hint is shown while there is nothing to list or
// manage, the other index once there is.
constexpr int Hint = 0;
constexpr int List = 1;
// Waits for what a controller or the network does.
constexpr int Patience = 30000;

// A download whose answer did not arrive whole, as the user is told it.
const QString CutShortDownload = QStringLiteral(
        "The controller files could not be downloaded: the controller's answer was cut short.");
// What the activity log holds for the same failure. The status message and the log word it
// differently, so the tests check the two texts separately.
const QString CutShortLogLine = QStringLiteral("Error: The controller closed the connection "
                                               "before its answer was complete");

// The adapters a scan finds; a test may change them for the pages it makes.
QList<NetworkAdapter> &scannedAdapters()
{
    // Handed out by reference, and read again by the source set in initTestCase() whenever it is
    // called, so a new value counts from the next scan on and needs no new source.
    static QList<NetworkAdapter> adapters;
    return adapters;
}

// While it lives, scans find these adapters in place of the usual two.
struct ScannedAdapters {
    // std::exchange puts the new list in place and keeps the old one in a single step. Declared
    // before the Page, this object outlives it, so every scan of that page sees the changed list.
    explicit ScannedAdapters(const QList<NetworkAdapter> &adapters)
        : saved(std::exchange(scannedAdapters(), adapters))
    {
    }
    // Restoring in the destructor also covers a failed QVERIFY, which leaves the test function
    // early; the next test would otherwise scan the wrong adapters.
    ~ScannedAdapters() { scannedAdapters() = saved; }
    QList<NetworkAdapter> saved;
};

// What a label or tool tip shows of a text: markup is taken as markup.
QString shownText(const QString &text)
{
    // The same guess Qt makes for texts whose format is left automatic. A text passed on
    // unescaped, such as "<b>M-1</b>", would lose its tags here and fail the comparison, while an
    // escaped one comes back as it was sent.
    if (!Qt::mightBeRichText(text))
        return text;
    QTextDocument document;
    document.setHtml(text);
    return document.toPlainText();
}

// A file that cannot be opened gives the same empty array as an empty file, so a comparison with
// some content fails for both.
QByteArray readFile(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Typed key by key, any characters (as a keyboard layout or input method
// gives them).
void typeText(QWidget *widget, const QString &text)
{
    // QTest::keyClicks turns each character into a Latin-1 key code, which would lose characters
    // such as 日. Sent with an unknown key, the event carries the character as its text, and the
    // line edit inserts that.
    for (const QChar c : text)
        QTest::sendKeyEvent(QTest::Click, widget, Qt::Key_unknown, QString(c), Qt::NoModifier);
}

// An existing file is cut to nothing first, so tests may use the same name again. True is returned
// only if write() took every byte; the file is closed when the function returns.
bool writeFile(const QString &path, const QByteArray &content)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(content) == content.size();
}

// A fake controller on a loopback address; with a port, on that port.
struct Controller {
    Controller(const TestIdentity &identity, const QString &address, quint16 port = 0)
        : server(identity)
    {
        server.setCredentials(User, Password);
        // Lobby becomes zone 1 with one show and Stage zone 2 with two. The rest of the tests
        // count on it: login() waits for 2 zones and 3 shows, and a zone uploaded as new gets id
        // 3.
        server.addShow(server.addZone(QStringLiteral("Lobby")), QStringLiteral("Morning"));
        const int stage = server.addZone(QStringLiteral("Stage"));
        server.addShow(stage, QStringLiteral("Evening"));
        server.addShow(stage, QStringLiteral("Night"));
        // Started last, so the credentials and zones are there before anything can connect. Port 0
        // lets the system pick a free one, which the test then reads with server.port().
        started = server.start(QHostAddress(address), port);
    }
    FakeControllerServer server;
    // A constructor cannot return a failure, so tests check this before they go on; otherwise a
    // port already taken would look like a page that cannot log in.
    bool started = false;
};

// Two controllers on the first adapter's network, on one port.
struct TwoControllers {
    // Both have to listen on one port because a page uses a single controller port for all its
    // clients. They differ in address and certificate, which is what the page must tell them apart
    // by.
    explicit TwoControllers(const TestCertificates &certificates)
        : a(certificates.selfSignedA(), ControllerA),
          b(certificates.selfSignedB(), ControllerB, a.server.port())
    {
    }
    bool started() const { return a.started && b.started; }
    // Must stay declared before b: members are initialised in the order of their declaration, and
    // b asks this one for its port.
    Controller a;
    Controller b;
};

// A page over scripted dialogs and an in-memory trust store (or the
// application's own, in the test's settings folder), its clients on the
// given HTTPS port.
struct Page {
    // ApplicationStore simply leaves the page with the store it has by itself, so the certificate
    // checks run as they do in the application.
    enum Trust { InMemory, ApplicationStore };
    explicit Page(quint16 port = 0, Trust trust = InMemory)
        : dialogs(&page), statuses(&page, &NetworkPage::signalSetStatusMessage),
          connection(&page, &NetworkPage::signalNetworkConnectionsStatusChanged)
    {
        // The doubles are put in place before the page is shown, so that no real dialog can open
        // and block the run.
        page.setDialogs(&dialogs);
        if (trust == InMemory)
            page.setTrustStore(&store);
        page.setControllerPort(port);
        // Agrees to the question about a certificate met for the first time, so that plain logins
        // go through. The question about a changed certificate has another title and is not
        // answered by this entry.
        dialogs.answers.insert(QStringLiteral("Controller certificate"), true);
        page.resize(1210, 596);
        page.show();
    }

    const NetworkPageForm *ui() const { return page.ui(); }
    // Ethernet selected, with these Halvo controllers found on it.
    void discovered(const QStringList &controllers)
    {
        // Found controllers are listed for the adapter selected at that moment, so the selection
        // has to come first. The 8081 below is only the port named in a discovery reply; clients
        // connect to the port given to setControllerPort().
        page.selectNetwork(Ethernet);
        for (const QString &ip : controllers)
            page.handleDiscoveredHalvo(ip, 8081);
    }
    LocalControllersModel *controllerRows() const
    {
        return ui()->localControllersTreeWidget->treeWidgetModel();
    }
    QStringList statusTexts() const
    {
        QStringList texts;
        // The first argument of the signal is the text; the second is its StatusMessageType, which
        // the tests read from the spy directly.
        for (const QList<QVariant> &status : statuses)
            texts.append(status.at(0).toString());
        return texts;
    }
    QStringList lastConnection() const
    {
        QStringList texts;
        for (const QVariant &value : connection.constLast())
            texts.append(value.toString());
        return texts;
    }
    QLabel *detail(const char *name) const
    {
        // Found by object name, as the label is no member of the form at hand; a label renamed in
        // the widget gives a null pointer here and not a compile error.
        return ui()->deviceManagementWidget->findChild<QLabel *>(QLatin1String(name));
    }
    QPushButton *button(const char *name) const
    {
        return ui()->deviceManagementWidget->findChild<QPushButton *>(QLatin1String(name));
    }
    // A saved map and show of these names in the folder, as the main window
    // tells the page of them, then the upload dialog opened by its button;
    // none when it does not open.
    UploadToController *openUploadDialog(const QString &folder,
                                         const QString &showName = QStringLiteral("Evening.sho"))
    {
        const QString mapPath = QDir(folder).filePath(QStringLiteral("Hall.map"));
        const QString showPath = QDir(folder).filePath(showName);
        // Both files have to exist before the page hears of them, as the upload reads them from
        // disk later.
        if (!writeFile(mapPath, "<map/>") || !writeFile(showPath, "<show/>"))
            return nullptr;
        emit page.signalFilesChanged(mapPath, true, QStringLiteral("map"));
        emit page.signalFilesChanged(showPath, true, QStringLiteral("show"));
        // The button is enabled only after a map and a show have both been told, so this click
        // does nothing if one of the two signals is missing.
        QTest::mouseClick(button("uploadPushButton"), Qt::LeftButton);
        UploadToController *dialog = page.uploadToController();
        // The dialog need not be up when the click returns. After the timeout the caller gets a
        // null pointer and can fail on it, where a blocked wait would say nothing.
        return QTest::qWaitFor([dialog] { return dialog->isVisible(); }, Patience) ? dialog
                                                                                 : nullptr;
    }
    // Logs into a controller through the login dialog and waits until its
    // client has read the version, the zones and every zone's shows.
    bool login(const QString &ip, int zoneCount = 2, int showCount = 3)
    {
        const QString added = QStringLiteral("Controller added successfully");
        // Counted before and after, since a test may log in several times on one page and the
        // earlier messages are still in the spy.
        const qsizetype before = statusTexts().count(added);
        // Replaces any credentials left from before; the login dialog opened by the click below
        // takes its answer from here.
        dialogs.nextLogins = {{User, Password}};
        page.handleLocalControllerClicked(ip);
        // No waiting is needed: the click returns only when the login dialog has closed, so the
        // success message is either there by now or will not come from this login.
        if (statusTexts().count(added) != before + 1)
            return false;
        const VTLightControlAPI *client = page.controllerClient();
        // The login is done before the details are read. Without this wait a test could clear its
        // statuses, or count requests, while the version, zones and shows are still on their way.
        return QTest::qWaitFor([=] { return client->version().valid()
                                            && client->zones().size() == zoneCount
                                            && client->shows().size() == showCount; },
                               30000);
    }

    // Logged into controller A, found on the first adapter, with the save
    // dialog to answer target and no status told yet.
    bool loginToDownload(const QString &target)
    {
        discovered({ControllerA});
        if (!login(ControllerA))
            return false;
        // Set ahead of the click on the download button, because the save dialog is answered as
        // soon as the controller's reply begins.
        dialogs.saveAnswer = target;
        // Drops the login's success message, so the tests can compare the whole list with what the
        // download alone has told.
        statuses.clear();
        return true;
    }

    // Has to be the first data member: the dialogs and both spies are constructed with its address
    // and connect to it.
    NetworkPage page;
    ScriptedPageDialogs dialogs;
    MemoryTrustStore store;
    QSignalSpy statuses;
    QSignalSpy connection;
};

} // namespace

// Each row of data runs with its own Page and controllers, so pages share nothing but the adapter
// list, the singletons behind them, the temporary settings and the files in m_files.
class TestNetworkPage : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void scanListsTheAdaptersInTheLog();
    void selectNetwork_data();
    void selectNetwork();
    void goneAdapterGivesWayToTheFirstListed();
    void noUsableAdapterKeepsItsHint();
    void deselectingTheAdapterSelectsItAgain();
    void discoveryListsControllersOfTheSelectedAdapter();
    void clickingAControllerLogsInAfterTheTrustQuestion();
    void secondClickLogsInWithoutDialogOnlyForTheSameController_data();
    void secondClickLogsInWithoutDialogOnlyForTheSameController();
    void controllerAddedByHandAlwaysAsks();
    void uploadReportsSuccessOnlyAfterBothParts_data();
    void uploadReportsSuccessOnlyAfterBothParts();
    void downloadSavesWhereTheUserChose_data();
    void downloadSavesWhereTheUserChose();
    void formatOnlyAfterConfirmation_data();
    void formatOnlyAfterConfirmation();
    void saveLogWritesEachLineOnceAndReplaces();
    void replacingTheClientInsideItsOwnHandler();
    void downloadStreamsBesideTheChosenFile_data();
    void downloadStreamsBesideTheChosenFile();
    void downloadUntilTheCloseNeedsACleanClose_data();
    void downloadUntilTheCloseNeedsACleanClose();
    void downloadOfNoContentIsNotOffered_data();
    void downloadOfNoContentIsNotOffered();
    void downloadOnAConnectionClosedAsItIsReused_data();
    void downloadOnAConnectionClosedAsItIsReused();
    void uploadWhoseMapWentBeforeItWasSentAgainFails();
    void trustQuestionShowsCertificateTextsOnOneLine();
    void controllerTextsShowAsPlainText();
    void namesOutsideLatin1AreRefusedBeforeSending_data();
    void namesOutsideLatin1AreRefusedBeforeSending();
    void discoveryFloodListsEachControllerOnce_data();
    void discoveryFloodListsEachControllerOnce();
    void onlyDecimalAddressesAreListed_data();
    void onlyDecimalAddressesAreListed();
    void changedCertificateCanBeTrustedInstead_data();
    void changedCertificateCanBeTrustedInstead();
    void removingAHandAddedControllerForgetsItsTrust();
    void uploadDialogOpensReadyForANewZone();
    void controllerGoneTurnsTheStatusToNotConnected();
    void systemsAuthoritiesAreReadOnceOffTheGuiThread();
    void failedUploadSaysWhyAsADownloadDoes_data();
    void failedUploadSaysWhyAsADownloadDoes();

private:
    // Made in initTestCase() and not with the object, so that a missing TLS backend is reported
    // before any key or certificate is asked for.
    std::unique_ptr<TestCertificates> m_certificates;
    // Has to live as long as the pages do, since the application's own trust store reads and
    // writes these settings.
    std::unique_ptr<TemporarySettings> m_settings;
    // One folder for the whole run: what a test writes is still there for the next. Checks that a
    // file does not exist therefore use names of their own, such as "never.zip" or "cut.zip".
    QTemporaryDir m_files;
};

void TestNetworkPage::initTestCase()
{
    // A failure here stops the run before the first test. Without TLS every login would time out,
    // with a far less helpful message.
    QVERIFY2(QSslSocket::supportsSsl(), "Qt has no TLS backend");
    m_certificates = std::make_unique<TestCertificates>();
    QVERIFY2(m_certificates->isValid(), qPrintable(m_certificates->error()));
    QVERIFY(m_files.isValid());
    m_settings = std::make_unique<TemporarySettings>();
    LoopbackNetwork::restrictToLoopback();
    scannedAdapters() = {LoopbackNetwork::adapter(Ethernet, 24, QStringLiteral("Ethernet")),
                         LoopbackNetwork::adapter(WiFi, 24, QStringLiteral("Wi-Fi"))};
    // The function is kept and called at scan time, so it has to return the current list; a copy
    // captured here would make ScannedAdapters useless.
    NetworkManager::setDefaultAdapterSource([] { return scannedAdapters(); });
}

void TestNetworkPage::cleanupTestCase()
{
    // These singletons outlive the single pages. They are destroyed here, while the application
    // object still exists, and not at program exit.
    Vistro4Interface::destroyInstance();
    NetworkManager::destroyInstance();
}

void TestNetworkPage::init()
{
    // Runs before every test and every data row. Saving moves the current folder to the one the
    // user chose, which may have been a temporary folder that is gone by now.
    QDir::setCurrent(m_files.path());
}

void TestNetworkPage::scanListsTheAdaptersInTheLog()
{
    Page f;
    QCOMPARE(logTexts(f.page).mid(0, 3),
             (QStringList{QStringLiteral("Discovering network adapters"),
                          QStringLiteral("Network Ethernet with IP 127.0.0.2 found"),
                          QStringLiteral("Network Wi-Fi with IP 127.0.1.2 found")}));
    QCOMPARE(f.ui()->downstreamConnectionStackedWidget->currentIndex(), List);
    QCOMPARE(f.ui()->networkTreeWidget->model()->rowCount(), 2);
    // The adapter in the list's first row is selected.
    const QTreeView *adapters = f.ui()->networkTreeWidget->getTreeView();
    // Compared with the view's own first row, which is the sorted order the user sees and not the
    // order in which the scan delivered the adapters.
    QCOMPARE(f.page.selectedNetwork(),
             adapters->model()->index(0, 0).data(ItemRoles::IpAddressRole).toString());
    QVERIFY(adapters->selectionModel()->isRowSelected(0, QModelIndex()));
    QCOMPARE(f.ui()->selectLocalControllerStackedWidget->currentIndex(), Hint);
    QCOMPARE(f.ui()->deviceManagementStackedWidget->currentIndex(), Hint);

    // A new scan starts over: the same two adapters, one selected.
    QTest::mouseClick(f.ui()->refreshNICButton, Qt::LeftButton);
    // One entry from the page's first scan and one from the button. The row count below must stay
    // at two: a scan that added to the old list would show four.
    QCOMPARE(logTexts(f.page).count(QStringLiteral("Discovering network adapters")), 2);
    QCOMPARE(f.ui()->networkTreeWidget->model()->rowCount(), 2);
    QVERIFY(!f.page.selectedNetwork().isEmpty());
    QVERIFY(!f.connection.isEmpty());
    // mid(1, 1) cuts out the adapter's address alone, as a list of one text.
    QCOMPARE(f.lastConnection().mid(1, 1), QStringList{f.page.selectedNetwork()});
}

void TestNetworkPage::selectNetwork_data()
{
    QTest::addColumn<QString>("saved");
    QTest::addColumn<QStringList>("expected"); // any of these
    QTest::newRow("saved adapter present") << WiFi << QStringList{WiFi};
    // No adapter has this address, so the page has to choose for itself; this test accepts either
    // one, and the exact choice is checked in goneAdapterGivesWayToTheFirstListed().
    QTest::newRow("saved adapter gone") << QStringLiteral("10.9.9.9") << QStringList{Ethernet, WiFi};
    QTest::newRow("nothing saved") << QString() << QStringList{Ethernet, WiFi};
}

void TestNetworkPage::selectNetwork()
{
    QFETCH(QString, saved);
    QFETCH(QStringList, expected);
    Page f;
    // Called at start with the saved address: the selection is told, also
    // when the page's own scan chose that adapter already.
    f.page.selectNetwork(saved);
    QVERIFY2(expected.contains(f.page.selectedNetwork()), qPrintable(f.page.selectedNetwork()));
    QVERIFY(!f.connection.isEmpty());
    const QStringList status = f.lastConnection();
    // The signal has to agree with the page's own state, in address and in name, and not merely
    // have been sent.
    QCOMPARE(status.at(1), f.page.selectedNetwork());
    QCOMPARE(status.at(0), f.page.selectedNetwork() == WiFi ? QStringLiteral("Wi-Fi")
                                                            : QStringLiteral("Ethernet"));
}

void TestNetworkPage::goneAdapterGivesWayToTheFirstListed()
{
    // Listed by name; as texts, the second one's address sorts first.
    const QString nine = QStringLiteral("127.0.0.9");
    const QString ten = QStringLiteral("127.0.0.10");
    ScannedAdapters scanned({LoopbackNetwork::adapter(nine, 24, QStringLiteral("Ethernet")),
                             LoopbackNetwork::adapter(ten, 24, QStringLiteral("Wi-Fi"))});
    Page f;
    const QAbstractItemModel *rows = f.ui()->networkTreeWidget->getTreeView()->model();
    QCOMPARE(rows->rowCount(), 2);
    QCOMPARE(rows->index(0, 0).data(ItemRoles::IpAddressRole).toString(), nine);
    // Moves the selection off the first row, so that finding it there again after the next call
    // can only come from the fallback.
    f.page.selectNetwork(ten);
    QCOMPARE(f.page.selectedNetwork(), ten);

    f.page.selectNetwork(QStringLiteral("10.9.9.9"));
    QCOMPARE(f.page.selectedNetwork(), nine);
    QCOMPARE(f.lastConnection().mid(0, 2), (QStringList{QStringLiteral("Ethernet"), nine}));
}

void TestNetworkPage::noUsableAdapterKeepsItsHint()
{
    ScannedAdapters scanned({});
    Page f;
    QCOMPARE(f.ui()->networkTreeWidget->model()->rowCount(), 0);
    QCOMPARE(f.ui()->downstreamConnectionStackedWidget->currentIndex(), Hint);
    // A discovery reply that arrives all the same lists nothing.
    f.page.handleDiscoveredHalvo(ControllerA, 8081);
    // The reply must neither switch a page of the stacks nor add a row: with no adapter selected
    // there is no network the controller could belong to.
    QCOMPARE(f.ui()->downstreamConnectionStackedWidget->currentIndex(), Hint);
    QCOMPARE(f.ui()->selectLocalControllerStackedWidget->currentIndex(), Hint);
    QCOMPARE(f.controllerRows()->rowCount(), 0);
    QVERIFY(!logTexts(f.page).contains(
            QStringLiteral("Halvo discovered.  IP: 127.0.0.1, port: 8081")));
}

void TestNetworkPage::deselectingTheAdapterSelectsItAgain()
{
    Page f;
    f.page.selectNetwork(WiFi);
    QTreeView *adapters = f.ui()->networkTreeWidget->getTreeView();
    // The index is found in the source model, but the view shows the sorted proxy, so it must be
    // mapped before visualRect() and isSelected() can use it.
    const QModelIndex row = f.ui()->networkTreeWidget->proxyModel()->mapFromSource(
            f.ui()->networkTreeWidget->model()->findIndexByIp(WiFi));
    const QRect rect = adapters->visualRect(row);
    // A click with Ctrl held toggles a row, which would leave no adapter selected. The page has to
    // undo this, as the controller list depends on a selected network.
    QTest::mouseClick(adapters->viewport(), Qt::LeftButton, Qt::ControlModifier,
                      QPoint(rect.left() + 60, rect.center().y()));
    QVERIFY(adapters->selectionModel()->isSelected(row));
    QCOMPARE(f.page.selectedNetwork(), WiFi);
}

void TestNetworkPage::discoveryListsControllersOfTheSelectedAdapter()
{
    FakeDiscoveryResponder responder(QHostAddress(QStringLiteral("127.0.0.255")),
                                     SocketConstants::HalvoDiscoveryPort);
    QVERIFY(responder.isListening());
    // Late, and twice: the controller answers after the page has settled.
    responder.setReplies({{"A:B:127.0.0.1:8081", QHostAddress(QStringLiteral("127.0.0.7")), 100, 2}});
    Page f;
    f.page.selectNetwork(Ethernet);
    // Counts the replies that came through discovery, including those the page drops as already
    // known.
    QSignalSpy replies(HalvoInterface::instance(), &DiscoveryInterface::signalDiscoveredController);

    QTest::mouseClick(f.ui()->discoverLocalControllerPushButton, Qt::LeftButton);
    const QStringList log = logTexts(f.page);
    QVERIFY(log.contains(QStringLiteral("Searching for Halvos on network: 127.0.0.2")));
    QVERIFY(log.contains(QStringLiteral("Searching for Vistro 4s on network: 127.0.0.2")));
    // No timer: without an answer yet the information page shows at once.
    QCOMPARE(f.ui()->selectLocalControllerStackedWidget->currentIndex(), Hint);

    // Both replies arrive; the controller is listed and told once.
    QTRY_COMPARE(replies.size(), 2);
    // Only meaningful because both replies were waited for: checked after the first, a double
    // entry from the second would go unseen.
    QCOMPARE(logTexts(f.page).count(QStringLiteral("Halvo discovered.  IP: 127.0.0.1, port: 8081")),
             1);
    QCOMPARE(f.controllerRows()->rowCount(), 1);
    const QModelIndex row = f.controllerRows()->index(0, 0);
    QCOMPARE(row.data(Qt::DisplayRole).toString(), Halvo);
    QCOMPARE(row.data(ItemRoles::IpAddressRole).toString(), ControllerA);
    QCOMPARE(f.ui()->selectLocalControllerStackedWidget->currentIndex(), List);

    // Another adapter has its own controllers; back on the first its
    // controller is listed again without a new discovery.
    f.page.selectNetwork(WiFi);
    QCOMPARE(f.controllerRows()->rowCount(), 0);
    QCOMPARE(f.ui()->selectLocalControllerStackedWidget->currentIndex(), Hint);
    f.page.selectNetwork(Ethernet);
    QCOMPARE(f.controllerRows()->rowCount(), 1);
    // Still the one request from the button: the controller came back from what the page remembers
    // for Ethernet, not from a second search.
    QCOMPARE(responder.requests().size(), 1);

    // A controller added by hand is listed on every adapter, under its name.
    f.page.handleManuallyAddController(QStringLiteral("127.0.0.9"), QStringLiteral("Roof"),
                                       QStringLiteral("Vistro 4"));
    f.page.selectNetwork(WiFi);
    // Nothing was ever discovered on Wi-Fi, so this single row can only be the one added by hand.
    QCOMPARE(f.controllerRows()->rowCount(), 1);
    QCOMPARE(f.controllerRows()->index(0, 0).data().toString(), QStringLiteral("Roof"));
    QCOMPARE(f.ui()->selectLocalControllerStackedWidget->currentIndex(), List);
}

void TestNetworkPage::clickingAControllerLogsInAfterTheTrustQuestion()
{
    // A controller whose certificate nothing pins yet, as they come.
    Controller a(m_certificates->selfSignedA(), ControllerA);
    QVERIFY(a.started);
    Page f(a.server.port());
    f.discovered({ControllerA});
    // The first pair is refused and the second accepted, within one dialog: a refusal keeps it
    // open for another try.
    f.dialogs.nextLogins = {{User, QStringLiteral("wrong")}, {User, Password}};

    QTreeView *list = f.ui()->localControllersTreeWidget->findChild<QTreeView *>();
    QVERIFY(list);
    const QRect rect = list->visualRect(list->model()->index(0, 0));
    // A real click on the row, 60 pixels in from its left edge, so the path from the view to the
    // login is covered and not just the slot behind it.
    QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::NoModifier,
                      QPoint(rect.left() + 60, rect.center().y()));
    QTRY_COMPARE(f.dialogs.loginResults, QList<int>{QDialog::Accepted});
    // Two entries for one dialog, as each try hands on the controller's type again, while
    // loginResults above holds a single result.
    QCOMPARE(f.dialogs.loginTypes, (QStringList{Halvo, Halvo}));

    // Asked once, with what identifies the certificate.
    QCOMPARE(f.dialogs.questions.size(), 1);
    const QString question = f.dialogs.questions.first().text;
    QVERIFY(question.contains(ControllerA));
    QVERIFY(question.contains(QStringLiteral("controller-a")));
    QVERIFY(question.contains(
            ControllerCertificate::fingerprintText(m_certificates->selfSignedA().fingerprint())));
    QCOMPARE(f.dialogs.questions.first().okText, QStringLiteral("Trust and connect"));

    QCOMPARE(f.statusTexts(),
             (QStringList{QString::fromUtf8("Sorry, we didn’t recognize that username and password "
                                            "combination. Please try again."),
                          QStringLiteral("Controller added successfully")}));
    QCOMPARE(f.statuses.at(0).at(1).value<StatusMessageType>(), StatusMessageError);
    QCOMPARE(f.statuses.at(1).at(1).value<StatusMessageType>(), StatusMessageSuccess);
    const QStringList log = logTexts(f.page);
    QVERIFY(log.indexOf(QStringLiteral("Authentication failed!"))
            < log.indexOf(QStringLiteral("Logged onto controller with IP 127.0.0.1")));
    QCOMPARE(f.ui()->deviceManagementStackedWidget->currentIndex(), List);

    // The details: version, zones and the shows of every zone.
    QTRY_COMPARE(f.detail("m_numberOfShows")->text(), QStringLiteral("3"));
    QCOMPARE(f.detail("m_numberOfZones")->text(), QStringLiteral("2"));
    QCOMPARE(f.detail("m_softwareVersionValue")->text(), QStringLiteral("2.4.0"));
    QCOMPARE(f.detail("m_deviceID")->text(), QStringLiteral("HV-0042"));
    // The device id is part of the controller's details, so this last signal must have come after
    // they were read and not only at the login.
    QCOMPARE(f.lastConnection(),
             (QStringList{QStringLiteral("Ethernet"), Ethernet, Halvo, QStringLiteral("HV-0042"),
                          ControllerA}));
}

void TestNetworkPage::secondClickLogsInWithoutDialogOnlyForTheSameController_data()
{
    QTest::addColumn<QString>("between");
    // Whether the second click has to open the login dialog again.
    QTest::addColumn<bool>("dialog");
    QTest::newRow("same controller") << QString() << false;
    QTest::newRow("another certificate pinned since") << QStringLiteral("repin") << true;
    QTest::newRow("another controller logged into since") << QStringLiteral("other") << true;
    QTest::newRow("credentials refused since") << QStringLiteral("refused") << true;
}

void TestNetworkPage::secondClickLogsInWithoutDialogOnlyForTheSameController()
{
    QFETCH(QString, between);
    QFETCH(bool, dialog);
    TwoControllers controllers(*m_certificates);
    QVERIFY(controllers.started());
    Controller &a = controllers.a;
    Page f(a.server.port());
    f.discovered({ControllerA, ControllerB});
    QVERIFY(f.login(ControllerA));

    if (between == QLatin1String("repin")) {
        // Changes the pin behind the page's back. The remembered credentials were given to the
        // controller with the old certificate and must not go to another one by themselves.
        f.store.pin(ControllerA, m_certificates->selfSignedB().fingerprint());
    } else if (between == QLatin1String("other")) {
        QVERIFY(f.login(ControllerB));
    } else if (between == QLatin1String("refused")) {
        // The remembered password is now wrong. The click still uses it without a dialog, so
        // loginResults stays at one; the refusal has to make the page forget it, which the next
        // click shows.
        a.server.setCredentials(User, QStringLiteral("changed"));
        f.page.handleLocalControllerClicked(ControllerA);
        QTRY_VERIFY(logTexts(f.page).contains(QStringLiteral("Authentication failed!")));
        QCOMPARE(f.dialogs.loginResults.size(), 1);
    }

    // A QPointer turns null when the old client is deleted, so a new client that happens to get
    // the same memory address cannot be taken for the old one below.
    const QPointer<VTLightControlAPI> before = f.page.controllerClient();
    const int logins = int(a.server.requestsTo("/api/v1").size());
    f.page.handleLocalControllerClicked(ControllerA);
    // The "other" row has been through two dialogs by now, one for each controller, and the rest
    // through one. With the dialog expected this gives 3 for "other", 2 for "repin" and "refused",
    // and 1 for the same controller.
    const int dialogsBefore = between == QLatin1String("other") ? 2 : 1;
    QCOMPARE(f.dialogs.loginResults.size(), dialogsBefore + (dialog ? 1 : 0));
    if (dialog) {
        // Cancelled: nothing is sent, nothing stays selected.
        QCOMPARE(f.dialogs.loginResults.constLast(), int(QDialog::Rejected));
        QVERIFY(f.page.selectedController().isEmpty());
        QCOMPARE(a.server.requestsTo("/api/v1").size(), logins);
        return;
    }
    // Even with the credentials at hand a new client is made for the login; the old one is not
    // used again.
    QVERIFY(f.page.controllerClient() != before);
    QCOMPARE(f.page.controllerClient()->address().toString(), ControllerA);
    QCOMPARE(logTexts(f.page).constLast(),
             QStringLiteral("Already logged onto controller with IP 127.0.0.1"));
    QCOMPARE(f.ui()->deviceManagementStackedWidget->currentIndex(), List);
    // The new client logs in and reads the details again.
    QTRY_COMPARE(a.server.requestsTo("/api/v1").size(), logins + 1);
    // Two in all: one from login() at the start and one from the click without a dialog.
    QTRY_COMPARE(f.statusTexts().count(QStringLiteral("Controller added successfully")), 2);
}

void TestNetworkPage::controllerAddedByHandAlwaysAsks()
{
    Controller a(m_certificates->selfSignedA(), ControllerA);
    QVERIFY(a.started);
    Page f(a.server.port());
    f.page.selectNetwork(Ethernet);
    f.page.handleManuallyAddController(ControllerA, QStringLiteral("Roof"),
                                       QStringLiteral("Vistro 4"));
    QCOMPARE(f.controllerRows()->index(0, 0).data().toString(), QStringLiteral("Roof"));

    QVERIFY(f.login(ControllerA));
    // Logged into with the type chosen for it.
    QCOMPARE(f.dialogs.loginTypes, QStringList{QStringLiteral("Vistro 4")});
    // The type given when the controller was added decides which client class talks to it; a
    // discovered one in the other tests is a Halvo.
    QVERIFY(qobject_cast<Vistro4API *>(f.page.controllerClient()));
    QCOMPARE(f.lastConnection().mid(2),
             (QStringList{QStringLiteral("Roof"), QStringLiteral("HV-0042"), ControllerA}));

    // Never without the dialog; cancelling it forgets the selection.
    f.page.handleLocalControllerClicked(ControllerA);
    // The second dialog opens although the login before it succeeded on the same page: credentials
    // for a controller added by hand are not used again.
    QCOMPARE(f.dialogs.loginResults, (QList<int>{QDialog::Accepted, QDialog::Rejected}));
    QVERIFY(f.page.selectedController().isEmpty());
    QCOMPARE(f.lastConnection().mid(2), (QStringList{QString(), QString(), QString()}));
    QCOMPARE(f.ui()->deviceManagementStackedWidget->currentIndex(), Hint);
}

void TestNetworkPage::uploadReportsSuccessOnlyAfterBothParts_data()
{
    QTest::addColumn<bool>("showRefused");
    QTest::newRow("both parts arrive") << false;
    QTest::newRow("show part refused") << true;
}

void TestNetworkPage::uploadReportsSuccessOnlyAfterBothParts()
{
    QFETCH(bool, showRefused);
    Controller a(m_certificates->selfSignedA(), ControllerA);
    QVERIFY(a.started);
    Page f(a.server.port());
    f.discovered({ControllerA});
    QVERIFY(f.login(ControllerA));

    const QString mapPath = m_files.filePath(QStringLiteral("Hall.map"));
    const QString showPath = m_files.filePath(QStringLiteral("Evening.sho"));
    for (const QString &path : {mapPath, showPath}) {
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        // Each file holds its own path, so the check of the stored zone map also proves that the
        // map was sent as the map and not the show.
        file.write("<content of " + path.toUtf8() + ">");
    }
    QPushButton *upload = f.button("uploadPushButton");
    // With the login done but no files known there is nothing to upload, so being logged in is not
    // enough to enable the button.
    QVERIFY(!upload->isEnabled());
    emit f.page.signalFilesChanged(mapPath, true, QStringLiteral("map"));
    emit f.page.signalFilesChanged(showPath, true, QStringLiteral("show"));
    QVERIFY(upload->isEnabled());
    // The new zone will be the third.
    if (showRefused) {
        // The zone itself is created normally and only its show fails, so a page that reported
        // success after the first of the two requests would be caught.
        Reply refused;
        refused.status = 500;
        a.server.script("POST", "/api/v1/zones/3/shows", refused);
    }
    // What the controller had received when the outcome was told.
    QList<QByteArray> receivedAtOutcome;
    // The handler runs while the page is sending the message, so the list is exactly what had
    // arrived at that moment. Looking only after the wait would also count a request sent after a
    // success told too early.
    connect(&f.page, &NetworkPage::signalSetStatusMessage, this, [&] {
        if (receivedAtOutcome.isEmpty())
            for (const FakeControllerServer::Request &request : a.server.requests())
                receivedAtOutcome.append(request.method + ' ' + request.path);
    });
    f.statuses.clear();

    QTest::mouseClick(upload, Qt::LeftButton);
    UploadToController *dialog = f.page.uploadToController();
    QTRY_VERIFY(dialog->isVisible());
    auto *zones = dialog->findChild<QComboBox *>(QStringLiteral("zonesComboBox"));
    QCOMPARE(zones->count(), 4); // "Create new zone", a separator, Lobby, Stage
    // Setting the index from code does not send activated(), which stands for a choice made by the
    // user, so it is sent by hand here.
    emit zones->activated(0);
    auto *zoneName = dialog->findChild<QLineEdit *>(QStringLiteral("lineEditZone"));
    QVERIFY(zoneName->isVisible());
    QTest::keyClicks(zoneName, QStringLiteral("Foyer"));
    dialog->findChild<QDialogButtonBox *>(QStringLiteral("buttonBox"))
            ->button(QDialogButtonBox::Ok)
            ->click();

    QTRY_COMPARE(f.statuses.size(), 1);
    if (showRefused) {
        QCOMPARE(f.statusTexts(),
                 QStringList{QStringLiteral("File upload unsuccessful: the controller could not "
                                            "carry out the request.")});
        QVERIFY(receivedAtOutcome.contains("POST /api/v1/zones/3/shows"));
        // Leaves time for a second message to turn up: a failure followed by a success, or told
        // twice, would make the size 2.
        QTest::qWait(200);
        QCOMPARE(f.statuses.size(), 1);
        return;
    }
    QCOMPARE(f.statusTexts(), QStringList{QStringLiteral("Files uploaded successfully")});
    QVERIFY(receivedAtOutcome.contains("POST /api/v1/zones"));
    QVERIFY(receivedAtOutcome.contains("POST /api/v1/zones/3/shows"));
    QCOMPARE(a.server.zoneMap(3), "<content of " + mapPath.toUtf8() + ">");
    // The show is named after its file without the ending: Evening.sho becomes "Evening".
    QCOMPARE(a.server.showNames(3), QStringList{QStringLiteral("Evening")});
    QVERIFY(logTexts(f.page).contains(QStringLiteral("Uploaded show: Evening")));
}

void TestNetworkPage::downloadSavesWhereTheUserChose_data()
{
    QTest::addColumn<QByteArray>("disposition");
    QTest::addColumn<QString>("answer"); // relative to the test's folder; empty: cancelled
    QTest::addColumn<QString>("proposedName");
    QTest::addColumn<bool>("saved");
    QTest::newRow("saved") << QByteArray(R"(attachment; filename="Content.zip")")
                           << QStringLiteral("out/Content.zip") << QStringLiteral("Content.zip")
                           << true;
    // Only the last part of the path is taken, and its leading dot dropped, so ".profile" is
    // proposed as "profile.zip" and cannot lead out of the folder or become a hidden file.
    QTest::newRow("name with path parts")
            << QByteArray(R"(attachment; filename="../../home/.profile")")
            << QStringLiteral("out/mine.zip") << QStringLiteral("profile.zip") << true;
    // With no name sent by the controller the page proposes one of its own.
    QTest::newRow("cancelled") << QByteArray() << QString()
                               << QStringLiteral("Map_and_Show_files.zip") << false;
    QTest::newRow("folder missing") << QByteArray() << QStringLiteral("missing/x.zip")
                                    << QStringLiteral("Map_and_Show_files.zip") << false;
    // What the file system takes: 83 characters of three bytes and ".zip".
    const QString cjk = QString::fromUtf8("舞台");
    // The controller's name has 120 characters, or 360 bytes in UTF-8 before the ending. Common
    // file systems take 255 bytes: 83 characters make 249, and ".zip" brings it to 253, while one
    // more character would need 256. The cut falls between characters, never inside one, and the
    // ending is kept.
    QTest::newRow("long name") << "attachment; filename=\"" + cjk.repeated(60).toUtf8() + ".zip\""
                               << QStringLiteral("out/") + cjk.repeated(41) + QString::fromUtf8("舞.zip")
                               << cjk.repeated(41) + QString::fromUtf8("舞.zip") << true;
}

void TestNetworkPage::downloadSavesWhereTheUserChose()
{
    QFETCH(QByteArray, disposition);
    QFETCH(QString, answer);
    QFETCH(QString, proposedName);
    QFETCH(bool, saved);
    Controller a(m_certificates->selfSignedA(), ControllerA);
    QVERIFY(a.started);
    a.server.setDownload("PK\x03\x04 zone files", disposition);
    QTemporaryDir folder;
    QVERIFY(QDir(folder.path()).mkpath(QStringLiteral("out")));
    // The save dialog starts in the current folder, so this decides the path expected in its text
    // below.
    QDir::setCurrent(folder.path());
    Page f(a.server.port());
    f.discovered({ControllerA});
    QVERIFY(f.login(ControllerA));
    f.dialogs.saveAnswer = answer.isEmpty() ? QString() : folder.filePath(answer);
    f.statuses.clear();

    QPushButton *download = f.button("downloadPushButton");
    QVERIFY(download->isEnabled());
    QTest::mouseClick(download, Qt::LeftButton);
    QTRY_COMPARE(f.dialogs.saves.size(), 1);
    QCOMPARE(f.dialogs.saves.first().title, QStringLiteral("Save controller files to zip file"));
    // The proposal is the current folder, two slashes and the name; the answer scripted above is
    // what the file is really saved as.
    QCOMPARE(f.dialogs.saves.first().text, folder.path() + QStringLiteral("//") + proposedName);
    QCOMPARE(f.dialogs.saves.first().okText, QStringLiteral("Zip(*.zip)"));

    if (saved) {
        // Told where it went, once the download has ended: the file is
        // there only from then on.
        const QString told = QStringLiteral("Controller files saved to %1").arg(f.dialogs.saveAnswer);
        QTRY_COMPARE(f.statusTexts(), QStringList{told});
        QFile file(f.dialogs.saveAnswer);
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(file.readAll(), QByteArray("PK\x03\x04 zone files"));
        // The folder chosen becomes the current one, so that the next save dialog starts there.
        QCOMPARE(QDir::currentPath(), folder.filePath(QStringLiteral("out")));
        QCOMPARE(f.statuses.first().at(1).value<StatusMessageType>(), StatusMessageSuccess);
        QCOMPARE(logTexts(f.page).constLast(), told);
    } else if (answer.isEmpty()) {
        // Cancelled is no failure: no file, and no message either.
        QCOMPARE(QDir(folder.filePath(QStringLiteral("out"))).entryList(QDir::Files), QStringList());
        QVERIFY(f.statuses.isEmpty());
    } else {
        // The status message stays short; the path and the system's reason go to the log, which is
        // checked by its beginning because the reason depends on the system.
        QCOMPARE(f.statusTexts(), QStringList{QStringLiteral("The controller files could not be saved")});
        QCOMPARE(f.statuses.first().at(1).value<StatusMessageType>(), StatusMessageError);
        QVERIFY(logTexts(f.page).constLast().startsWith(
                QStringLiteral("The controller files could not be saved to %1: ")
                        .arg(f.dialogs.saveAnswer)));
    }
}

void TestNetworkPage::formatOnlyAfterConfirmation_data()
{
    QTest::addColumn<bool>("confirmed");
    QTest::addColumn<int>("status"); // the controller's answer
    // Counted in bytes of the body. The announced length stays at 100, so the client can tell that
    // something is missing.
    QTest::addColumn<int>("cutAfter"); // body bytes it sends of the 100 announced; -1: all
    QTest::addColumn<QString>("message");
    QTest::newRow("cancelled") << false << 200 << -1 << QString();
    QTest::newRow("formatted") << true << 200 << -1
                               << QStringLiteral("Controller formatted successfully");
    QTest::newRow("refused") << true << 500 << -1 << QStringLiteral("Controller format failed!");
    QTest::newRow("answer cut short")
            << true << 200 << 21
            << QStringLiteral("Controller format failed: the controller's answer was cut short.");
}

void TestNetworkPage::formatOnlyAfterConfirmation()
{
    QFETCH(bool, confirmed);
    QFETCH(int, status);
    QFETCH(int, cutAfter);
    QFETCH(QString, message);
    Controller a(m_certificates->selfSignedA(), ControllerA);
    QVERIFY(a.started);
    Page f(a.server.port());
    f.discovered({ControllerA});
    QVERIFY(f.login(ControllerA));
    f.dialogs.answers.insert(QStringLiteral("Format Device"), confirmed);
    Reply answer;
    answer.status = status;
    if (cutAfter >= 0) {
        // 2 + 98 = 100 bytes. Cut after 21, the "{}" has arrived and would parse, so only the
        // missing length can show that the answer is not complete.
        answer.body = "{}" + QByteArray(98, ' ');
        answer.bodyCutAfter = cutAfter;
    }
    a.server.script("POST", "/api/v1/system/format", answer);
    f.statuses.clear();

    QTest::mouseClick(f.button("formatDevicePushButton"), Qt::LeftButton);
    // Both questions are answered by the time the click returns, so there is nothing to wait for
    // here.
    QCOMPARE(f.dialogs.questions.size(), 2); // the certificate, then the format
    const ScriptedPageDialogs::Question question = f.dialogs.questions.constLast();
    QCOMPARE(question.title, QStringLiteral("Format Device"));
    QCOMPARE(question.text,
             QStringLiteral("Are you sure you want to delete all the files on the device at this time?"));
    QCOMPARE(question.okText, QStringLiteral("Yes, I'm sure"));
    if (!confirmed) {
        // Time enough for a request sent by mistake to arrive; checked at once, the empty list
        // would prove little.
        QTest::qWait(200);
        QVERIFY(a.server.requestsTo("/api/v1/system/format").isEmpty());
        QVERIFY(f.statuses.isEmpty());
        return;
    }
    QTRY_COMPARE(f.statuses.size(), 1);
    QCOMPARE(f.statusTexts(), QStringList{message});
    // Status 200 alone does not count as success: the row with the cut answer has it too and must
    // still be told as failed.
    const bool formatted = status == 200 && cutAfter < 0;
    QCOMPARE(f.statuses.first().at(1).value<StatusMessageType>(),
             formatted ? StatusMessageSuccess : StatusMessageError);
    // A failed format keeps the controller's zones and shows as they were read.
    QCOMPARE(f.detail("m_numberOfZones")->text(),
             formatted ? QStringLiteral("0") : QStringLiteral("2"));
}

void TestNetworkPage::saveLogWritesEachLineOnceAndReplaces()
{
    Page f;
    const QString path = m_files.filePath(QStringLiteral("activity.txt"));
    {
        QFile old(path);
        QVERIFY(old.open(QIODevice::WriteOnly));
        old.write("an older log that is replaced\n");
    }
    f.dialogs.saveAnswer = path;
    // Makes the first proposal differ from the second, which has to start in m_files. The root
    // path is "/" on Unix, so the text expected there is "///Lumaweave4Log".
    QDir::setCurrent(QDir::rootPath());
    QToolButton *save = f.ui()->downloadToolButton;
    QCOMPARE(save->toolTip(), QStringLiteral("Download logs"));
    QTest::mouseClick(save, Qt::LeftButton);
    // Saved twice to the same file on purpose: appending would leave each line in it twice, and
    // the older content would remain in front.
    QTest::mouseClick(save, Qt::LeftButton);
    QCOMPARE(f.dialogs.saves.size(), 2);
    QCOMPARE(f.dialogs.saves.first().title, QStringLiteral("Save Log file"));
    QCOMPARE(f.dialogs.saves.first().text, QDir::rootPath() + QStringLiteral("//Lumaweave4Log"));
    QCOMPARE(f.dialogs.saves.first().okText, QStringLiteral("Text(*.txt)"));
    // The second dialog starts in the folder the first one chose.
    QCOMPARE(f.dialogs.saves.last().text, m_files.path() + QStringLiteral("//Lumaweave4Log"));

    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QStringList lines = QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'));
    // Read after both saves, so the comparison also shows that a successful save adds no entry to
    // the log.
    QStringList logged;
    for (const QString &line : f.ui()->activityLog->toPlainText().split(QLatin1Char('\n'))) {
        if (!line.isEmpty())
            logged.append(line);
    }
    // The scan alone writes three lines; this keeps the comparison below from passing with next to
    // nothing in it.
    QVERIFY(logged.size() >= 3);
    // The empty text at the end comes from splitting after the last line break, so a file without
    // that final break fails.
    QCOMPARE(lines, logged + QStringList{QString()}); // each once, each ending the line

    // A file that cannot be written is reported, and the log goes on.
    f.dialogs.saveAnswer = m_files.filePath(QStringLiteral("missing/activity.txt"));
    QTest::mouseClick(save, Qt::LeftButton);
    // The only message so far: the two saves that worked have told nothing in the status.
    QCOMPARE(f.statusTexts(), QStringList{QStringLiteral("The log could not be saved")});
    QVERIFY(logTexts(f.page).constLast().startsWith(
            QStringLiteral("The log could not be saved to %1: ").arg(f.dialogs.saveAnswer)));
}

void TestNetworkPage::replacingTheClientInsideItsOwnHandler()
{
    // The user clicks another controller while the save dialog of the first
    // one's download is open, and logs into it: the first client's download
    // handler is still running under the dialog.
    TwoControllers controllers(*m_certificates);
    QVERIFY(controllers.started());
    Controller &a = controllers.a;
    Page f(a.server.port());
    f.discovered({ControllerA, ControllerB});
    QVERIFY(f.login(ControllerA));
    // Watches the life of the first client: it must still exist while its handler is on the stack,
    // and be gone soon after.
    const QPointer<VTLightControlAPI> first = f.page.controllerClient();
    f.dialogs.saveAnswer = m_files.filePath(QStringLiteral("first.zip"));
    f.dialogs.whileSaveDialogShown = [&] {
        f.dialogs.whileSaveDialogShown = nullptr;
        // The dialog's own event loop, as a modal file dialog runs one.
        QEventLoop dialogLoop;
        // Started from inside the loop, as a click delivered to the page while a modal dialog is
        // open. A direct call would not run under the dialog's loop.
        QTimer::singleShot(0, &f.page, [&] {
            f.dialogs.nextLogins = {{User, Password}};
            f.page.handleLocalControllerClicked(ControllerB);
            // The loop keeps turning a little after the second login, so a client deleted too
            // early would really be gone before the check that follows.
            QTimer::singleShot(100, &dialogLoop, &QEventLoop::quit);
        });
        dialogLoop.exec();
        QVERIFY(first); // still there while its handler runs
    };

    QTest::mouseClick(f.button("downloadPushButton"), Qt::LeftButton);
    // Deleted only after the handler has returned, and so waited for; a client that stays forever
    // would time out here.
    QTRY_VERIFY(first.isNull());
    QCOMPARE(f.page.controllerClient()->address().toString(), ControllerB);
    QCOMPARE(f.dialogs.loginResults.constLast(), int(QDialog::Accepted));
    // The download went with the first client: nothing is written, and the
    // user is told.
    QVERIFY(!QFile::exists(f.dialogs.saveAnswer));
    // The pattern also catches the file under a temporary name beside the target, which must not
    // be left behind either.
    QCOMPARE(QDir(m_files.path()).entryList({QStringLiteral("first.zip*")}, QDir::Files),
             QStringList());
    QTRY_VERIFY(f.statusTexts().contains(QStringLiteral("The controller files could not be saved")));
}

void TestNetworkPage::downloadStreamsBesideTheChosenFile_data()
{
    QTest::addColumn<bool>("cutShort");
    QTest::newRow("whole") << false;
    QTest::newRow("cut short") << true;
}

void TestNetworkPage::downloadStreamsBesideTheChosenFile()
{
    // The chosen file is asked for as soon as the controller answers; the
    // content goes to a file beside it as it comes, and replaces it only
    // once it is whole.
    QFETCH(bool, cutShort);
    Controller a(m_certificates->selfSignedA(), ControllerA);
    QVERIFY(a.started);
    // Four bytes and 2 MiB: large enough that it cannot arrive in one piece, so the writing can be
    // watched half way.
    const QByteArray content = "PK\x03\x04" + QByteArray(2 * 1024 * 1024, 'z');
    a.server.setDownload(content, R"(attachment; filename="Content.zip")");
    QTemporaryDir folder;
    const QString target = folder.filePath(QStringLiteral("Content.zip"));
    {
        QFile old(target);
        // The older file gives the test something to lose: it must survive untouched until the new
        // content is complete, and for good if it never is.
        QVERIFY(old.open(QIODevice::WriteOnly));
        old.write("the files saved last week");
    }
    Page f(a.server.port());
    QVERIFY(f.loginToDownload(target));
    Reply part;
    part.body = content;
    part.headers.append({QByteArray("Content-Disposition"),
                         QByteArray(R"(attachment; filename="Content.zip")")});
    (cutShort ? part.dropAfter : part.holdAfter) = content.size() / 2;
    a.server.script("GET", "/api/v2/content/download", part);

    QTest::mouseClick(f.button("downloadPushButton"), Qt::LeftButton);
    QTRY_COMPARE(f.dialogs.saves.size(), 1);
    // "?*" asks for at least one more character after the name, so this lists temporary files
    // beside the target but not the target itself.
    const auto besides = [&] {
        return QDir(folder.path()).entryInfoList({QStringLiteral("Content.zip?*")}, QDir::Files);
    };
    if (!cutShort) {
        // Half is on disk in the file that will replace the old one, which
        // is untouched meanwhile.
        const auto written = [&] {
            // The QSaveFile is found as a child of the page. Its fileName() is the final name,
            // while size() is that of the temporary file it writes to; -1 stands for no such file
            // yet.
            const QSaveFile *file = f.page.findChild<QSaveFile *>();
            return file && file->fileName() == target ? file->size() : qint64(-1);
        };
        // The controller holds back after half. Waiting for a quarter leaves room for bytes that
        // are still in buffers, and yet proves that content reaches the disk before the download
        // ends.
        QTRY_VERIFY2(written() >= content.size() / 4, qPrintable(QString::number(written())));
        QFile old(target);
        QVERIFY(old.open(QIODevice::ReadOnly));
        QCOMPARE(old.readAll(), QByteArray("the files saved last week"));
        // Sends the second half; called only after the old file was checked, as the replacement
        // may follow at any time from here on.
        a.server.release();
        // The old file has 25 bytes, so the size changes in one jump when the finished file takes
        // its place.
        QTRY_COMPARE(QFileInfo(target).size(), content.size());
        QFile saved(target);
        QVERIFY(saved.open(QIODevice::ReadOnly));
        QCOMPARE(saved.readAll(), content);
        QCOMPARE(f.statusTexts(),
                 QStringList{QStringLiteral("Controller files saved to %1")
                                     .arg(QDir::toNativeSeparators(target))});
    } else {
        // The controller's answer failed, not the disk.
        QTRY_COMPARE(f.statusTexts(), QStringList{CutShortDownload});
        QFile old(target);
        QVERIFY(old.open(QIODevice::ReadOnly));
        QCOMPARE(old.readAll(), QByteArray("the files saved last week"));
        QVERIFY(logTexts(f.page).contains(CutShortLogLine));
        // A broken answer must not be blamed on the user's disk, which the save message would do.
        QCOMPARE(logTexts(f.page).filter(QStringLiteral("could not be saved")), QStringList());
    }
    // Holds for both rows: the temporary file has been renamed after a whole download and removed
    // after a broken one.
    QCOMPARE(besides(), QFileInfoList());
}

void TestNetworkPage::downloadUntilTheCloseNeedsACleanClose_data()
{
    QTest::addColumn<int>("drop");
    QTest::addColumn<bool>("saved");
    QTest::newRow("close_notify") << int(FakeControllerServer::Drop::CloseNotify) << true;
    QTest::newRow("TCP close") << int(FakeControllerServer::Drop::TcpClose) << false;
    QTest::newRow("TCP reset") << int(FakeControllerServer::Drop::TcpReset) << false;
}

void TestNetworkPage::downloadUntilTheCloseNeedsACleanClose()
{
    // Content without a length ends where the controller ends the
    // connection, which only a TLS close tells apart from a connection cut.
    QFETCH(int, drop);
    QFETCH(bool, saved);
    Controller a(m_certificates->selfSignedA(), ControllerA);
    QVERIFY(a.started);
    QTemporaryDir folder;
    const QString target = folder.filePath(QStringLiteral("c.zip"));
    Page f(a.server.port());
    QVERIFY(f.loginToDownload(target));
    // 5000 bytes, the same in each row, so that the rows differ in nothing but the way the
    // connection ends.
    const QByteArray content = "PK\x03\x04" + QByteArray(4996, 'z');
    Reply untilClose;
    // Written by hand to leave out Content-Length, which an ordinary reply would announce and
    // which would settle the matter without looking at the close.
    untilClose.raw = "HTTP/1.1 200 OK\r\nContent-Disposition: attachment; filename=\"c.zip\"\r\n\r\n"
            + content;
    // The connection ends only after the last byte, so the content is complete in all three rows;
    // still, without a proper close the client cannot know that and must not save it.
    untilClose.dropAfter = untilClose.raw.size();
    untilClose.dropAs = FakeControllerServer::Drop(drop);
    a.server.script("GET", "/api/v2/content/download", untilClose);

    QTest::mouseClick(f.button("downloadPushButton"), Qt::LeftButton);
    QTRY_COMPARE(f.statusTexts().size(), 1);
    // The dialog appears in the failing rows too, because the headers were fine and the break came
    // only later.
    QCOMPARE(f.dialogs.saves.size(), 1);
    const QString savedText =
            QStringLiteral("Controller files saved to %1").arg(QDir::toNativeSeparators(target));
    if (saved) {
        QCOMPARE(f.statusTexts(), QStringList{savedText});
        QCOMPARE(readFile(target), content);
        return;
    }
    QCOMPARE(f.statusTexts(), QStringList{CutShortDownload});
    QVERIFY(logTexts(f.page).contains(CutShortLogLine));
    QCOMPARE(logTexts(f.page).filter(QStringLiteral("could not be saved")), QStringList());
    QVERIFY(!logTexts(f.page).contains(savedText));
    // Nothing is left as if it were the controller's files.
    QCOMPARE(QDir(folder.path()).entryList(QDir::Files | QDir::Hidden), QStringList());
}

void TestNetworkPage::downloadOfNoContentIsNotOffered_data()
{
    QTest::addColumn<int>("status");
    QTest::addColumn<QByteArray>("body");
    // These statuses report no error of the 4xx or 5xx kind, and two of them even bring a body,
    // yet none of them carries the whole content.
    QTest::newRow("204") << 204 << QByteArray();
    QTest::newRow("206") << 206 << QByteArray("PK\x03\x04 first part");
    QTest::newRow("302") << 302 << QByteArray("<html>moved</html>");
}

void TestNetworkPage::downloadOfNoContentIsNotOffered()
{
    QFETCH(int, status);
    QFETCH(QByteArray, body);
    Controller a(m_certificates->selfSignedA(), ControllerA);
    QVERIFY(a.started);
    Page f(a.server.port());
    f.discovered({ControllerA});
    QVERIFY(f.login(ControllerA));
    // Should the dialog open by mistake, it would be answered and the file written, so both checks
    // at the end can really fail.
    f.dialogs.saveAnswer = m_files.filePath(QStringLiteral("never.zip"));
    Reply answer;
    answer.status = status;
    answer.body = body;
    // The reply is dressed as a proper download, with a file name, so that the status alone can
    // give it away.
    answer.headers.append({QByteArray("Content-Disposition"),
                           QByteArray(R"(attachment; filename="Content.zip")")});
    a.server.script("GET", "/api/v2/content/download", answer);

    QTest::mouseClick(f.button("downloadPushButton"), Qt::LeftButton);
    const QString line = QStringLiteral("Error: The controller answered the download with status "
                                        "%1, not with content")
                                 .arg(status);
    QTRY_VERIFY(logTexts(f.page).contains(line));
    // The log line might come before a dialog opened by mistake, so the page gets a moment more.
    QTest::qWait(100);
    QCOMPARE(f.dialogs.saves.size(), 0);
    QVERIFY(!QFile::exists(f.dialogs.saveAnswer));
}

void TestNetworkPage::downloadOnAConnectionClosedAsItIsReused_data()
{
    // Which kept connections the controller closes as the next request
    // arrives on them, as one does whose keep-alive time runs out just then.
    QTest::addColumn<QString>("expired"); // "login", "others" or "all"
    QTest::addColumn<bool>("newOneCloses"); // the new connection closes so too
    QTest::addColumn<int>("downloads"); // download requests that reach the controller
    QTest::addColumn<QString>("reason"); // why the download failed; empty: saved
    // Two requests: the one lost with the kept connection, and the same one again on a new
    // connection.
    QTest::newRow("the login's connection") << "login" << false << 2 << QString();
    QTest::newRow("every kept connection") << "all" << false << 2 << QString();
    QTest::newRow("all but the login's, which carries it")
            << "others" << false << 1 << QString();
    // The controller answered the login: it is there, and it is not told
    // as out of reach.
    QTest::newRow("every kept connection and the new one")
            << "all" << true << 2 << "the controller could not carry out the request.";
}

void TestNetworkPage::downloadOnAConnectionClosedAsItIsReused()
{
    QFETCH(QString, expired);
    QFETCH(bool, newOneCloses);
    QFETCH(int, downloads);
    QFETCH(QString, reason);
    Controller a(m_certificates->selfSignedA(), ControllerA);
    QVERIFY(a.started);
    const QByteArray content = "PK\x03\x04" + QByteArray(3000, 'k');
    a.server.setDownload(content, R"(attachment; filename="Content.zip")");
    QTemporaryDir folder;
    const QString target = folder.filePath(QStringLiteral("Content.zip"));
    Page f(a.server.port());
    QVERIFY(f.loginToDownload(target));

    // Connections are numbered by the fake controller, and the last request to this path was the
    // login, so this is the one it travelled on.
    const int login = a.server.requestsTo("/api/v1").constLast().connection;
    QList<int> others;
    for (const FakeControllerServer::Request &request : a.server.requests()) {
        // Gathers the number of each other connection once; several requests may share a
        // connection.
        if (request.connection != login && !others.contains(request.connection))
            others.append(request.connection);
    }
    // Without a second connection the "others" row would expire nothing and pass without testing
    // anything.
    QVERIFY(!others.isEmpty());
    if (expired == QLatin1String("login"))
        a.server.expireKeptConnections({login});
    else if (expired == QLatin1String("others"))
        a.server.expireKeptConnections(others);
    else
        a.server.expireKeptConnections();
    if (newOneCloses) {
        Reply closes;
        closes.drop = true;
        a.server.script("GET", "/api/v2/content/download", closes);
    }
    // Taken right before the click, to tell a connection opened for the download from those kept
    // since the login.
    const int connectionsBefore = a.server.connectionCount();

    QTest::mouseClick(f.button("downloadPushButton"), Qt::LeftButton);
    QTRY_COMPARE(f.statuses.size(), 1);
    QLabel *connection = f.detail("m_connectionStatus");
    if (reason.isEmpty()) {
        QCOMPARE(f.statusTexts(),
                 QStringList{QStringLiteral("Controller files saved to %1")
                                     .arg(QDir::toNativeSeparators(target))});
        QCOMPARE(f.statuses.first().at(1).value<StatusMessageType>(), StatusMessageSuccess);
        QCOMPARE(readFile(target), content);
    } else {
        QCOMPARE(f.statusTexts(),
                 QStringList{QStringLiteral("The controller files could not be downloaded: ")
                             + reason});
        QCOMPARE(f.statuses.first().at(1).value<StatusMessageType>(), StatusMessageError);
        // No answer ever began, so the user is not asked for a file name that would then stay
        // unused.
        QCOMPARE(f.dialogs.saves.size(), 0);
        QVERIFY(!logTexts(f.page).contains(
                QStringLiteral("Lost the connection to the controller with IP 127.0.0.1")));
    }
    // Expected in every row, also the failed one: a dropped download is no proof that the
    // controller has gone.
    QCOMPARE(connection->text(), QStringLiteral("Connected"));

    // Sent once more only on a new connection, never on another kept one.
    const QList<FakeControllerServer::Request> asked =
            a.server.requestsTo("/api/v2/content/download");
    QCOMPARE(asked.size(), downloads);
    const FakeControllerServer::Request &last = asked.constLast();
    if (downloads > 1) {
        QCOMPARE(last.earlier, 0);
        // Connections are numbered in the order they come, so a number above the earlier count
        // belongs to one that was opened after the click.
        QVERIFY(last.connection > connectionsBefore);
    } else {
        QCOMPARE(last.connection, login);
        // The login's connection was still good, so the download used it and nothing new was
        // opened.
        QCOMPARE(a.server.connectionCount(), connectionsBefore);
    }
}

void TestNetworkPage::uploadWhoseMapWentBeforeItWasSentAgainFails()
{
    // The controller challenges the upload; the map is deleted before it is
    // sent again. The upload fails and says why; nothing empty goes out.
    Controller a(m_certificates->selfSignedA(), ControllerA);
    QVERIFY(a.started);
    Page f(a.server.port());
    f.discovered({ControllerA});
    QVERIFY(f.login(ControllerA));
    const QString mapPath = m_files.filePath(QStringLiteral("Going.map"));
    const QString showPath = m_files.filePath(QStringLiteral("Staying.sho"));
    for (const QString &path : {mapPath, showPath}) {
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("<content>");
    }
    emit f.page.signalFilesChanged(mapPath, true, QStringLiteral("map"));
    emit f.page.signalFilesChanged(showPath, true, QStringLiteral("show"));
    Reply challenge;
    // A 401 with this header makes Qt's network classes ask for credentials and send the request
    // once more, for which the content of the map is needed a second time.
    challenge.status = 401;
    challenge.headers.append({QByteArray("WWW-Authenticate"), QByteArray(R"(Basic realm="c")")});
    // Zone 1 is Lobby, chosen below. A map for an existing zone goes out as a PUT to that zone,
    // where a new zone would be a POST.
    a.server.script("PUT", "/api/v1/zones/1", challenge);
    // Whatever came after it would be taken.
    Reply taken;
    taken.body = R"({"id":1,"name":"Lobby"})";
    a.server.script("PUT", "/api/v1/zones/1", taken, 2);
    // Deletes the map when the first PUT has arrived, which is after it was read once and before
    // it can be read for the second try.
    connect(&a.server, &FakeControllerServer::requestReceived, this, [&] {
        if (a.server.requests().constLast().method == "PUT")
            QFile::remove(mapPath);
    });
    f.statuses.clear();

    QTest::mouseClick(f.button("uploadPushButton"), Qt::LeftButton);
    UploadToController *dialog = f.page.uploadToController();
    QTRY_VERIFY(dialog->isVisible());
    auto *zones = dialog->findChild<QComboBox *>(QStringLiteral("zonesComboBox"));
    // The index has to be set as well as activated() sent: the signal alone would leave the box
    // showing another zone.
    zones->setCurrentIndex(zones->findText(QStringLiteral("Lobby")));
    emit zones->activated(zones->currentIndex());
    dialog->findChild<QDialogButtonBox *>(QStringLiteral("buttonBox"))
            ->button(QDialogButtonBox::Ok)
            ->click();

    QTRY_COMPARE(f.statuses.size(), 1);
    QCOMPARE(f.statusTexts(),
             QStringList{QStringLiteral("File upload unsuccessful: cannot open %1: No such file or "
                                        "directory")
                                 .arg(mapPath)});
    QVERIFY(logTexts(f.page).contains(
            QStringLiteral("Upload failed: cannot open %1: No such file or directory").arg(mapPath)));
    // Just the challenged request. The script would have accepted a second one, so an empty map
    // sent in its place would have looked like a success.
    QCOMPARE(a.server.requestsTo("/api/v1/zones/1").size(), 1);
    // A late second message, such as one for the show that was never sent, would make the size 2.
    QTest::qWait(200);
    QCOMPARE(f.statuses.size(), 1);
}

void TestNetworkPage::trustQuestionShowsCertificateTextsOnOneLine()
{
    // A certificate whose name imitates the fingerprint line above the real
    // one, and turns what follows right to left.
    const QString forged = QStringLiteral("ctl\nSHA-256 fingerprint:\n00:11:22:33 (verified)\n")
            + QChar(0x202E) + QStringLiteral("evil");
    const TestIdentity hostile = m_certificates->selfSigned(forged);
    QVERIFY2(!hostile.certificate.isNull(), qPrintable(m_certificates->error()));
    Controller a(hostile, ControllerA);
    QVERIFY(a.started);
    Page f(a.server.port());
    f.discovered({ControllerA});
    QVERIFY(f.login(ControllerA));
    QCOMPARE(f.dialogs.questions.size(), 1);

    const QStringList lines = f.dialogs.questions.first().text.split(QLatin1Char('\n'));
    QList<int> fingerprintLines;
    // Checks every line: the false fingerprint must not start one, and U+202E, which reverses the
    // text after it on screen, must not appear as it is.
    for (int i = 0; i < lines.size(); ++i) {
        if (lines.at(i).startsWith(QLatin1String("SHA-256 fingerprint")))
            fingerprintLines.append(i);
        QVERIFY2(!lines.at(i).startsWith(QLatin1String("00:11")), qPrintable(lines.at(i)));
        QVERIFY2(!lines.at(i).contains(QChar(0x202E)), qPrintable(lines.at(i)));
    }
    // The heading imitated in the name must not count as a second one; if it did, a reader could
    // compare the wrong fingerprint.
    QCOMPARE(fingerprintLines.size(), 1);
    // The true fingerprint stands on the line right after its heading. value() gives an empty text
    // if there is no such line, which then fails the comparison.
    QCOMPARE(lines.value(fingerprintLines.first() + 1),
             ControllerCertificate::fingerprintText(hostile.fingerprint()));
    // Subject and issuer (the same, it signed itself) each on their line,
    // quoted, with the breaks shown.
    const QString shown = QStringLiteral(R"("ctl\x0ASHA-256 fingerprint:\x0A00:11:22:33 (verified)\x0A)");
    for (const QString &field : {QStringLiteral("Subject: "), QStringLiteral("Issuer: ")}) {
        const auto line = std::find_if(lines.cbegin(), lines.cend(),
                                       [&](const QString &l) { return l.startsWith(field); });
        QVERIFY2(line != lines.cend(), qPrintable(field));
        // Each line break in the name is expected as the four characters \x0A, so the name stays
        // within its line. The comparison ends just before the place of U+202E, which the loop
        // above has covered.
        QVERIFY2(line->startsWith(field + shown), qPrintable(*line));
        QVERIFY(line->endsWith(QLatin1Char('"')));
    }
}

void TestNetworkPage::controllerTextsShowAsPlainText()
{
    const QString machineId = QStringLiteral(R"(<b>M-1</b><img src="file:///etc/hostname">)");
    const QString zoneName = QStringLiteral("Foyer\n<i>x</i>");
    const QByteArray reason = "<b>x</b><br>00:00: Logged onto controller with IP 10.66.0.99";
    Controller a(m_certificates->selfSignedA(), ControllerA);
    QVERIFY(a.started);
    a.server.setAbout(QJsonDocument(QJsonObject{{QStringLiteral("machine_id"), machineId},
                                                {QStringLiteral("version"), QStringLiteral("2.4.0")}})
                              .toJson());
    a.server.addZone(zoneName);
    Page f(a.server.port());
    f.discovered({ControllerA});
    // The added zone makes three; it has no shows, so the number of shows stays at the default of
    // 3.
    QVERIFY(f.login(ControllerA, 3));

    // The details show the id as the controller sent it, as plain text,
    // also in the tool tip.
    QLabel *id = f.detail("m_deviceID");
    QCOMPARE(id->textFormat(), Qt::PlainText);
    QCOMPARE(id->text(), machineId);
    // A label can be set to plain text but a tool tip cannot, so markup in it has to be escaped.
    // shownText() gives back what the user would read.
    QCOMPARE(shownText(id->toolTip()), machineId);

    // A zone's name on one line in the upload dialog, its tool tip as well.
    f.page.handleUploadToControllerDialog();
    const QComboBox *zones = f.page.uploadToController()->findChild<QComboBox *>(
            QStringLiteral("zonesComboBox"));
    const QString oneLine = QStringLiteral(R"(Foyer\x0A<i>x</i>)");
    const int item = zones->findText(oneLine);
    // Entries 0 and 1 are "Create new zone" and the separator, so a zone comes after them;
    // findText() returns -1 if the name is shown in another way, which fails as well.
    QVERIFY2(item > 1, qPrintable(zones->itemText(zones->count() - 1)));
    QCOMPARE(shownText(zones->itemData(item, Qt::ToolTipRole).toString()), oneLine);
    f.page.uploadToController()->reject();

    // A failure whose reason phrase holds markup and a line of the log's
    // own: one entry, as it was sent.
    Reply refused;
    refused.status = 500;
    refused.reason = reason;
    a.server.script("POST", "/api/v1/system/format", refused);
    f.dialogs.answers.insert(QStringLiteral("Format Device"), true);
    // Counted before the failure, to see that it adds exactly one entry even though its reason
    // holds a <br> and something that looks like a log line.
    const int entries = int(logTexts(f.page).size());
    QTest::mouseClick(f.button("formatDevicePushButton"), Qt::LeftButton);
    QTRY_VERIFY_WITH_TIMEOUT(f.statusTexts().contains(QStringLiteral("Controller format failed!")),
                             Patience);
    const QStringList log = logTexts(f.page);
    QCOMPARE(log.size(), entries + 1);
    QVERIFY2(log.constLast().contains(QString::fromLatin1(reason)), qPrintable(log.constLast()));
    QVERIFY(!log.contains(QStringLiteral("Logged onto controller with IP 10.66.0.99")));

    // "Save log" writes the same: a line an entry.
    f.dialogs.saveAnswer = m_files.filePath(QStringLiteral("hostile-log.txt"));
    QTest::mouseClick(f.ui()->downloadToolButton, Qt::LeftButton);
    const QList<QByteArray> saved = readFile(f.dialogs.saveAnswer).split('\n');
    // One line for each entry, and the empty piece after the final line break.
    QCOMPARE(saved.size(), log.size() + 1);
    // The imitated entry must not begin a line, or the saved file would show a login that never
    // took place.
    for (const QByteArray &line : saved)
        QVERIFY2(!line.startsWith("00:00:"), line.constData());
}

void TestNetworkPage::namesOutsideLatin1AreRefusedBeforeSending_data()
{
    QTest::addColumn<QString>("zone");  // typed for a new zone
    QTest::addColumn<QString>("show");  // the show file's name
    QTest::addColumn<QString>("error"); // empty: sent
    const QString zoneError =
            QStringLiteral("Zone names can only use Western European letters, digits and punctuation.");
    // The ü is within Latin-1 and would pass; it is the two Japanese characters that make the name
    // impossible to send.
    QTest::newRow("zone name") << QString::fromUtf8("Bühne 日本") << QStringLiteral("Evening.sho")
                               << zoneError;
    QTest::newRow("show name")
            << QStringLiteral("Foyer") << QString::fromUtf8("Bühne 日本.sho")
            << QString::fromUtf8("The show name “Bühne 日本” cannot be sent: show names can only use "
                                 "Western European letters, digits and punctuation. Save the show "
                                 "under another name.");
    // Letters outside ASCII but within Latin-1 have to go through, so that the check is not
    // stricter than it needs to be.
    QTest::newRow("Latin-1 names") << QString::fromUtf8("Bühne") << QString::fromUtf8("Évening.sho")
                                   << QString();
}

void TestNetworkPage::namesOutsideLatin1AreRefusedBeforeSending()
{
    QFETCH(QString, zone);
    QFETCH(QString, show);
    QFETCH(QString, error);
    Controller a(m_certificates->selfSignedA(), ControllerA);
    QVERIFY(a.started);
    Page f(a.server.port());
    f.discovered({ControllerA});
    QVERIFY(f.login(ControllerA));
    f.statuses.clear();
    UploadToController *dialog = f.openUploadDialog(m_files.path(), show);
    QVERIFY(dialog);
    // Attached before Ok is clicked: in the refused rows the dialog must stop the upload itself,
    // without this signal.
    QSignalSpy sent(dialog, &UploadToController::signalUploadToController);
    emit dialog->ui()->zonesComboBox->activated(0);
    // Typed with typeText() because QTest::keyClicks could not enter the Japanese characters.
    typeText(dialog->ui()->lineEditZone, zone);
    dialog->ui()->buttonBox->button(QDialogButtonBox::Ok)->click();

    if (!error.isEmpty()) {
        QCOMPARE(sent.size(), 0);
        QVERIFY(dialog->isVisible());
        const QLabel *told = dialog->ui()->labelZoneError;
        QVERIFY(told->isVisible());
        QCOMPARE(told->text(), error);
        // Nothing but the login's reads.
        for (const FakeControllerServer::Request &request : a.server.requests())
            QVERIFY2(request.method == "GET" || request.method == "HEAD", request.method.constData());
        return;
    }
    QTRY_COMPARE_WITH_TIMEOUT(f.statusTexts(), QStringList{QStringLiteral("Files uploaded successfully")},
                              Patience);
    QList<FakeControllerServer::Request> uploads = a.server.requestsTo("/api/v1/zones");
    // The login reads the same path with GET to list the zones; only the POST is the upload.
    uploads.removeIf([](const auto &request) { return request.method != "POST"; });
    QCOMPARE(uploads.size(), 1);
    // The ü is sent as the single Latin-1 byte FC; in UTF-8 it would be the two bytes C3 BC. The É
    // of the show below is C9 in the same way.
    QCOMPARE(uploads.first().part("name")->body, QByteArray("B\xfchne"));
    QCOMPARE(a.server.requestsTo("/api/v1/zones/3/shows").first().part("name")->body,
             QByteArray("\xc9vening"));
}

void TestNetworkPage::discoveryFloodListsEachControllerOnce_data()
{
    QTest::addColumn<int>("replies");
    QTest::addColumn<bool>("distinct");
    QTest::addColumn<int>("rows");
    QTest::newRow("one controller answering again and again") << 2000 << false << 1;
    // The list stops at 1000 controllers, so the last 200 of these are dropped.
    QTest::newRow("more controllers than the list takes") << 1200 << true << 1000;
}

void TestNetworkPage::discoveryFloodListsEachControllerOnce()
{
    QFETCH(int, replies);
    QFETCH(bool, distinct);
    QFETCH(int, rows);
    Page f;
    f.page.selectNetwork(Ethernet);
    NetworkManager *manager = NetworkManager::instance();
    for (int i = 0; i < replies; ++i) {
        if (distinct)
            f.page.handleDiscoveredHalvo(QStringLiteral("10.66.%1.%2").arg(i / 200).arg(i % 200 + 1),
                                         8081);
        else // through the discovery processor, as the socket hands replies on
            emit manager->halvoMessageReceived("A:B:127.0.0.5:8081\n", QStringLiteral("127.0.0.5"),
                                               8081);
    }
    QCOMPARE(f.controllerRows()->rowCount(), rows);
    const QStringList log = logTexts(f.page);
    int discovered = 0;
    for (const QString &line : log)
        discovered += line.startsWith(QLatin1String("Halvo discovered.")) ? 1 : 0;
    // As many entries as rows: 2000 replies from one controller must not fill the log with 2000
    // lines.
    QCOMPARE(discovered, rows);
    // Told once and not for each of the 200 controllers beyond the limit, and not at all when the
    // limit is never reached.
    QCOMPARE(log.count(QStringLiteral("1000 controllers are listed; further controllers found on "
                                      "this network are not listed")),
             distinct ? 1 : 0);
}

void TestNetworkPage::onlyDecimalAddressesAreListed_data()
{
    // Each names the controller at 127.0.0.5 to an address parser.
    QTest::addColumn<QString>("spelling");
    QTest::newRow("hexadecimal") << QStringLiteral("0x7f.0.0.5");
    // A leading zero means octal to many parsers: 0177 is 127.
    QTest::newRow("octal") << QStringLiteral("0177.0.0.05");
    QTest::newRow("leading zeros") << QStringLiteral("127.000.000.005");
    // The whole address as one number: 127 × 16777216 + 5 = 2130706437.
    QTest::newRow("one number") << QStringLiteral("2130706437");
    QTest::newRow("blanks around") << QStringLiteral(" 127.0.0.5 ");
    // With three parts the last one fills two bytes, so 5 stands for 0.5.
    QTest::newRow("three parts") << QStringLiteral("127.0.5");
}

void TestNetworkPage::onlyDecimalAddressesAreListed()
{
    QFETCH(QString, spelling);
    Page f;
    f.page.selectNetwork(Ethernet);
    NetworkManager *manager = NetworkManager::instance();
    const QString sender = QStringLiteral("127.0.0.5");
    // The plain spelling goes first and makes the one row expected. The other spelling then tries
    // all three ways in: through discovery, the page's own slot, and added by hand.
    emit manager->halvoMessageReceived("A:B:127.0.0.5:8081", sender, 8081);
    emit manager->halvoMessageReceived("A:B:" + spelling.toLatin1() + ":8081", sender, 8081);
    f.page.handleDiscoveredHalvo(spelling, 8081);
    f.page.handleManuallyAddController(spelling, QStringLiteral("Roof"), Halvo);
    // A second row would mean the same controller listed twice, with its own login and its own pin
    // under another spelling.
    QCOMPARE(f.controllerRows()->rowCount(), 1);
    QCOMPARE(f.controllerRows()->index(0, 0).data(ItemRoles::IpAddressRole).toString(), sender);
    // The last entry comes from the try by hand, where the user is waiting for an answer and is
    // told why nothing was added.
    QCOMPARE(logTexts(f.page).constLast(),
             QStringLiteral("Not added: %1 is no IPv4 address written as four decimal numbers")
                     .arg(spelling));
}

void TestNetworkPage::changedCertificateCanBeTrustedInstead_data()
{
    QTest::addColumn<bool>("trusted");
    QTest::newRow("kept, the default") << false;
    QTest::newRow("trusted instead") << true;
}

void TestNetworkPage::changedCertificateCanBeTrustedInstead()
{
    QFETCH(bool, trusted);
    // The controller was replaced: the pin is the old one's.
    Controller a(m_certificates->selfSignedA(), ControllerA);
    QVERIFY(a.started);
    Page f(a.server.port());
    // The certificate of the other identity plays the old controller; the server itself presents
    // the first one's.
    const QByteArray old = m_certificates->selfSignedB().fingerprint();
    const QByteArray presented = m_certificates->selfSignedA().fingerprint();
    f.store.pin(ControllerA, old);
    f.discovered({ControllerA});
    const QString title = QStringLiteral("Controller certificate changed");
    if (trusted)
        f.dialogs.answers.insert(title, true);
    // Two pairs, as the first try always fails on the certificate and only a second one can
    // succeed, once the new certificate is trusted.
    f.dialogs.nextLogins = {{User, Password}, {User, Password}};
    f.page.handleLocalControllerClicked(ControllerA);

    // A warning with both fingerprints, asked as a question.
    const auto warning = std::find_if(f.dialogs.questions.cbegin(), f.dialogs.questions.cend(),
                                      [&](const auto &q) { return q.title == title; });
    QVERIFY(warning != f.dialogs.questions.cend());
    QVERIFY(warning->text.contains(ControllerCertificate::fingerprintText(old)));
    QVERIFY(warning->text.contains(ControllerCertificate::fingerprintText(presented)));
    QCOMPARE(warning->okText, QStringLiteral("Trust the new certificate"));
    QVERIFY(f.dialogs.warnings.isEmpty());
    // The failure is the first thing told, in both rows; trusting the certificate does not turn
    // the failed try into a success after the fact.
    QCOMPARE(f.statusTexts().constFirst(),
             QStringLiteral("Could not log into the controller: its certificate is not trusted."));
    if (!trusted) {
        QCOMPARE(f.dialogs.loginResults, QList<int>{QDialog::Rejected});
        // A refusal leaves the old pin in place, so the next login will warn again.
        QCOMPARE(f.store.pinnedFingerprint(ControllerA), old);
        // No request at all arrived, so the user name and password were never sent to the
        // controller with the unexpected certificate.
        QVERIFY(a.server.requests().isEmpty());
        return;
    }
    // The second try goes to the controller now trusted.
    QCOMPARE(f.dialogs.loginResults, QList<int>{QDialog::Accepted});
    QCOMPARE(f.store.pinnedFingerprint(ControllerA), presented);
    QVERIFY(f.statusTexts().contains(QStringLiteral("Controller added successfully")));
}

void TestNetworkPage::removingAHandAddedControllerForgetsItsTrust()
{
    Controller a(m_certificates->selfSignedA(), ControllerA);
    QVERIFY(a.started);
    Page f(a.server.port());
    f.page.selectNetwork(Ethernet);
    f.page.handleManuallyAddController(ControllerA, QStringLiteral("Roof"), Halvo);
    QVERIFY(f.login(ControllerA));
    QCOMPARE(f.dialogs.questions.size(), 1);
    // The answer to the question was stored by the login. This makes sure there is a pin to forget
    // before the controller is removed.
    QCOMPARE(f.store.pinnedFingerprint(ControllerA), m_certificates->selfSignedA().fingerprint());

    // Removed by the cross of its row.
    QTreeView *list = f.ui()->localControllersTreeWidget->findChild<QTreeView *>();
    const QRect rect = list->visualRect(list->model()->index(0, 0));
    // 20 pixels in from the right edge lies the cross; the click near the left edge in the other
    // test selects the row.
    QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::NoModifier,
                      QPoint(rect.right() - 20, rect.center().y()));
    QCOMPARE(f.controllerRows()->rowCount(), 0);
    // The pin goes with the row. Left behind, it would make a new controller at this address look
    // like one whose certificate had changed.
    QVERIFY(f.store.pinnedFingerprint(ControllerA).isEmpty());

    // Added again, it is asked about as a controller met for the first time.
    f.page.handleManuallyAddController(ControllerA, QStringLiteral("Roof"), Halvo);
    QVERIFY(f.login(ControllerA));
    // One question for each time the controller was added, so the second login really started
    // without a pin.
    QCOMPARE(f.dialogs.questions.size(), 2);
    QCOMPARE(f.dialogs.loginResults, (QList<int>{QDialog::Accepted, QDialog::Accepted}));
}

void TestNetworkPage::uploadDialogOpensReadyForANewZone()
{
    Controller a(m_certificates->selfSignedA(), ControllerA);
    QVERIFY(a.started);
    Page f(a.server.port());
    f.discovered({ControllerA});
    QVERIFY(f.login(ControllerA));
    UploadToController *dialog = f.openUploadDialog(m_files.path());
    QVERIFY(dialog);
    QComboBox *zones = dialog->ui()->zonesComboBox;
    QLineEdit *name = dialog->ui()->lineEditZone;
    QLabel *caption = dialog->ui()->labelZoneName;
    // Fetched by role from the button box; it is the button that starts the upload.
    QPushButton *upload = dialog->ui()->buttonBox->button(QDialogButtonBox::Ok);
    // Opened on "Create new zone", with the field for its name and the
    // field's caption.
    QCOMPARE(zones->currentIndex(), 0);
    QVERIFY(name->isVisible());
    QVERIFY(caption->isVisible());
    QCOMPARE(caption->text(), QStringLiteral("Name of the new zone:"));
    // A new zone needs a name, so the button waits for one to be typed.
    QVERIFY(!upload->isEnabled());
    QTest::keyClicks(name, QStringLiteral("Foyer"));
    QVERIFY(upload->isEnabled());

    // Chosen by the keyboard: a zone hides the field, "Create new zone" shows it.
    zones->setFocus();
    QTest::keyClick(zones, Qt::Key_Down);
    // One key press goes from 0 to 2: index 1 is the separator, which cannot be selected and is
    // stepped over.
    QCOMPARE(zones->currentIndex(), 2);
    // isHidden() tells that the two were hidden themselves, which the visible dialog around them
    // would not explain otherwise.
    QVERIFY(name->isHidden() && caption->isHidden());
    QTest::keyClick(zones, Qt::Key_Up);
    QCOMPARE(zones->currentIndex(), 0);
    QVERIFY(name->isVisible() && caption->isVisible());
    dialog->reject();
}

void TestNetworkPage::controllerGoneTurnsTheStatusToNotConnected()
{
    // Held by pointer so that the controller can be destroyed in the middle of the test while the
    // page lives on.
    auto a = std::make_unique<Controller>(m_certificates->selfSignedA(), ControllerA);
    QVERIFY(a->started);
    // Kept because the page goes on using this port; the controller that comes back later has to
    // listen on the same one.
    const quint16 port = a->server.port();
    a->server.setDownload("PK\x03\x04 zone files", {});
    Page f(port);
    f.discovered({ControllerA});
    QVERIFY(f.login(ControllerA));
    QLabel *connection = f.detail("m_connectionStatus");
    QCOMPARE(connection->text(), QStringLiteral("Connected"));

    // The controller goes; the user asks for its files.
    a.reset();
    f.statuses.clear();
    QTest::mouseClick(f.button("downloadPushButton"), Qt::LeftButton);
    // Begins in lower case because it follows a colon in the messages; the login dialog shows the
    // same reason as a sentence of its own.
    const QString unreachable = QStringLiteral(
            "the controller cannot be reached. Check that it is switched on and connected to this "
            "network.");
    QTRY_COMPARE_WITH_TIMEOUT(f.statusTexts(),
                              QStringList{QStringLiteral("The controller files could not be "
                                                         "downloaded: ")
                                          + unreachable},
                              Patience);
    QCOMPARE(f.statuses.first().at(1).value<StatusMessageType>(), StatusMessageError);
    QCOMPARE(connection->text(), QStringLiteral("Not Connected"));
    // The three texts of the controller are cleared, while the adapter's name and address remain,
    // as the network itself is still selected.
    QCOMPARE(f.lastConnection().mid(2), (QStringList{QString(), QString(), QString()}));
    QVERIFY(logTexts(f.page).contains(
            QStringLiteral("Lost the connection to the controller with IP 127.0.0.1")));

    // Logging in again is told as what it is, not as refused credentials:
    // without the dialog, then in it.
    QSignalSpy problems(&f.page, &NetworkPage::signalLoginProblem);
    // Uses the credentials remembered from the first login, so it fails without a dialog. The
    // click after it opens the dialog, which needs the scripted credentials.
    f.page.handleLocalControllerClicked(ControllerA);
    // The download's message and this one.
    QTRY_COMPARE_WITH_TIMEOUT(f.statusTexts().size(), 2, Patience);
    QCOMPARE(f.statusTexts().constLast(),
             QStringLiteral("Could not log into the controller: ") + unreachable);
    f.dialogs.nextLogins = {{User, Password}};
    f.page.handleLocalControllerClicked(ControllerA);
    QCOMPARE(f.dialogs.loginResults.constLast(), int(QDialog::Rejected));
    // One signal for each of the two tries, the one without the dialog and the one in it.
    QCOMPARE(problems.size(), 2);
    // The same reason with its first letter in upper case: "the controller..." becomes "The
    // controller...".
    QCOMPARE(problems.constLast().at(0).toString(), QStringLiteral("T") + unreachable.mid(1));
    QVERIFY(!logTexts(f.page).contains(QStringLiteral("Authentication failed!")));

    // Back again: logged in, connected, and a download says where it went.
    Controller back(m_certificates->selfSignedA(), ControllerA, port);
    QVERIFY(back.started);
    back.server.setDownload("PK\x03\x04 zone files", {});
    QVERIFY(f.login(ControllerA));
    QCOMPARE(connection->text(), QStringLiteral("Connected"));
    // The fifth text is the controller's address, which was empty while it was gone.
    QCOMPARE(f.lastConnection().at(4), ControllerA);
    f.dialogs.saveAnswer = m_files.filePath(QStringLiteral("back.zip"));
    QTest::mouseClick(f.button("downloadPushButton"), Qt::LeftButton);
    QTRY_VERIFY_WITH_TIMEOUT(
            f.statusTexts().contains(
                    QStringLiteral("Controller files saved to %1").arg(f.dialogs.saveAnswer)),
            Patience);
    QCOMPARE(readFile(f.dialogs.saveAnswer), QByteArray("PK\x03\x04 zone files"));
}

void TestNetworkPage::systemsAuthoritiesAreReadOnceOffTheGuiThread()
{
    // The page's own trust store: the system's authorities (here the test
    // authority, whose leaf the controller presents) are read once for
    // every login, off the GUI thread. The first login comes while they
    // are still being read: it waits for them with the event loop turning,
    // and nothing reaches the controller before they are there.
    ScriptedSystemAuthorities system({m_certificates->authority()}, true);
    // Presents a certificate signed by the test authority, where the other tests use one that
    // signed itself and so has to be asked about.
    Controller a(m_certificates->authorityLeaf(), ControllerA);
    QVERIFY(a.started);
    Page f(a.server.port(), Page::ApplicationStore);
    f.discovered({ControllerA});
    // -1 marks that the timer never fired, which would otherwise look the same as no connection.
    int connectionsWhileReading = -1;
    // Fires while login() below is waiting, which is possible only if that wait lets events
    // through. A login blocking the GUI thread would never reach system.open(), and so never end.
    QTimer::singleShot(50, &f.page, [&] {
        connectionsWhileReading = a.server.connectionCount();
        system.open();
    });
    QVERIFY(f.login(ControllerA));
    // Nothing had connected while the authorities were still unknown: the client could not yet
    // have judged the certificate.
    QCOMPARE(connectionsWhileReading, 0);

    // Logged into again, without the dialog and through it: new clients,
    // no new read.
    const QString added = QStringLiteral("Controller added successfully");
    f.page.handleLocalControllerClicked(ControllerA);
    QTRY_COMPARE(f.statusTexts().count(added), 2);
    // Removing the controller and finding it again makes the next login a new one through the
    // dialog, as if it had never been logged into.
    f.page.handleControllerRemoved(ControllerA);
    f.discovered({ControllerA});
    QVERIFY(f.login(ControllerA));
    QCOMPARE(f.statusTexts().count(added), 3);
    // One read for three logins, each with a client of its own.
    QCOMPARE(system.reads(), 1);
    QCOMPARE(system.readsOnGuiThread(), 0);
    // The authority verified the controller: no question, nothing pinned.
    QVERIFY(f.dialogs.questions.isEmpty());
    // A new store object reads the same temporary settings, so this sees what the page's own store
    // would have written there.
    QVERIFY(SettingsTrustStore().pinnedFingerprint(ControllerA).isEmpty());
}

void TestNetworkPage::failedUploadSaysWhyAsADownloadDoes_data()
{
    QTest::addColumn<QString>("how");
    QTest::addColumn<QString>("reason");
    QTest::newRow("controller gone")
            << "gone"
            << "the controller cannot be reached. Check that it is switched on and connected to "
               "this network.";
    QTest::newRow("controller refuses")
            << "refuses" << "the controller could not carry out the request.";
    QTest::newRow("controller's answers cut short")
            << "cuts" << "the controller's answer was cut short.";
}

void TestNetworkPage::failedUploadSaysWhyAsADownloadDoes()
{
    QFETCH(QString, how);
    QFETCH(QString, reason);
    auto a = std::make_unique<Controller>(m_certificates->selfSignedA(), ControllerA);
    QVERIFY(a->started);
    Page f(a->server.port());
    f.discovered({ControllerA});
    QVERIFY(f.login(ControllerA));
    if (how == QLatin1String("refuses")) {
        Reply refused;
        refused.status = 500;
        a->server.script("POST", "/api/v1/zones", refused);
        // The same failure is prepared for both ways, so any difference in the reason comes from
        // the page and not from the controller.
        a->server.script("GET", "/api/v2/content/download", refused);
    } else if (how == QLatin1String("cuts")) {
        Reply cut;
        // The JSON is 21 characters long and the blanks make it 100. Cut after 21 it is a complete
        // and valid object, so only the missing length shows that the answer must not be used.
        cut.body = R"({"id":7,"name":"CUT"})" + QByteArray(79, ' ');
        cut.bodyCutAfter = 21;
        a->server.script("POST", "/api/v1/zones", cut);
        a->server.script("GET", "/api/v2/content/download", cut);
        f.dialogs.saveAnswer = m_files.filePath(QStringLiteral("cut.zip"));
    } else {
        // Destroying the controller closes its port, so later connections find nobody there.
        a.reset();
    }

    // The download says why in the same state...
    f.statuses.clear();
    QTest::mouseClick(f.button("downloadPushButton"), Qt::LeftButton);
    QTRY_COMPARE_WITH_TIMEOUT(f.statuses.size(), 1, Patience);
    // The page uses one wording for each cause and puts a different beginning before it for
    // downloads and uploads.
    QCOMPARE(f.statusTexts().constLast(),
             QStringLiteral("The controller files could not be downloaded: ") + reason);

    // ...and so does the upload, in the same words.
    UploadToController *dialog = f.openUploadDialog(m_files.path());
    QVERIFY(dialog);
    QVERIFY(dialog->ui()->lineEditZone->isVisible());
    QTest::keyClicks(dialog->ui()->lineEditZone, QStringLiteral("Foyer"));
    dialog->ui()->buttonBox->button(QDialogButtonBox::Ok)->click();
    // The download's message and the upload's. The spy was cleared only before the download.
    QTRY_COMPARE_WITH_TIMEOUT(f.statuses.size(), 2, Patience);
    QCOMPARE(f.statusTexts().constLast(), QStringLiteral("File upload unsuccessful: ") + reason);
    QCOMPARE(f.statuses.constLast().at(1).value<StatusMessageType>(), StatusMessageError);
    // The busy window must be gone after a failure too, or the user would be left in front of it.
    QVERIFY(!dialog->busyWindow());
    QTest::qWait(200);
    QCOMPARE(f.statuses.size(), 2);
    if (how == QLatin1String("cuts")) {
        // Nothing was taken from the cut answers: no file, no show sent on.
        QCOMPARE(QDir(m_files.path()).entryList({QStringLiteral("cut.zip*")}, QDir::Files),
                 QStringList());
        // Zone 7 exists only in the cut answer. A page that had read it anyway would have sent the
        // show to that zone. The controller still exists here, as only the "gone" row destroys it.
        QVERIFY(a->server.requestsTo("/api/v1/zones/7/shows").isEmpty());
        QVERIFY(!logTexts(f.page).contains(QStringLiteral("Uploaded zone: CUT")));
    }
}

QTEST_MAIN(TestNetworkPage)
#include "tst_networkpage.moc"
