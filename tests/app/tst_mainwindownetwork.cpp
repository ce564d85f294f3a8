/*
 * Checks that upload and download explain a vanished controller in the same words. One test opens
 * the example map and show in a real main window, logs into a fake controller over loopback,
 * destroys that controller and then tries both transfers. The messages are read from the window's
 * status pop-ups. The network and its certificates are prepared once for the whole run, before any
 * window exists.
 */
#include "ControllerNetworkSetup.h"
#include "FakeControllerServer.h"
#include "LoopbackNetwork.h"
#include "MainWindowTestSupport.h"
#include "NetworkPageTestSupport.h"
#include "PatientWaits.h"
#include "TestCertificates.h"
#include "TrustDoubles.h"

#include "app/Lumaweave4Form.h"
#include "controllers/NetworkPage.h"
#include "controllers/UploadToController.h"
#include "controllers/VTLightControlAPI.h"
#include "network/NetworkManager.h"

#include <QPushButton>
#include <QSslSocket>
#include <QtTest>

#include <memory>

// The Network page as the user meets it in the main window, logged into a
// fake controller on loopback with the example map and show open.

namespace {

// The directory macro must expand to a plain string literal, since it is joined to the rest of the
// path at compile time.
const QString ExampleMap = QStringLiteral(LW_EXAMPLES_DIR "/stage/stage.map");
const QString ExampleShow = QStringLiteral(LW_EXAMPLES_DIR "/stage/stage.sho");
const QString Adapter = QStringLiteral("127.0.0.2");
const QString ControllerIp = QStringLiteral("127.0.0.1");
// Given both to the fake controller and to the scripted login, which have to agree for the login
// to succeed.
const QString User = QStringLiteral("operator");
const QString Password = QStringLiteral("secret");

// The texts of the errors the window's status pop-ups show.
QStringList statusErrors(const Lumaweave4 &window)
{
    return statusTexts(window, "error_message");
}

} // namespace

class TestMainWindowNetwork : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void failedUploadSaysWhyAsADownloadDoes();

private:
    std::unique_ptr<TestCertificates> m_certificates;
};

void TestMainWindowNetwork::initTestCase()
{
    QString why;
    // A null result means that the setup failed, and the reason then stands in the string. Failing
    // here keeps the test from running without certificates.
    m_certificates = prepareControllerNetwork(Adapter, &why);
    QVERIFY2(m_certificates, qPrintable(why));
}

void TestMainWindowNetwork::cleanupTestCase()
{
    // The test's window is a local variable, so it is already gone when the shared manager is
    // destroyed.
    NetworkManager::destroyInstance();
}

// The controller has gone: Download says that it cannot be reached and what
// to check, and Upload says so in the same words.
void TestMainWindowNetwork::failedUploadSaysWhyAsADownloadDoes()
{
    // Declared before the window so that the sandbox and the dialogs outlive it.
    SettingsSandbox sandbox;
    ScriptedDialogs dialogs;
    Lumaweave4 window(nullptr, &dialogs);
    window.show();
    dialogs.openAnswer = ExampleMap;
    window.ui()->actionLoad_Map->trigger();
    window.ui()->actionShow->trigger();
    dialogs.openAnswer = ExampleShow;
    window.ui()->actionOpen_show->trigger();
    window.ui()->actionNetwork->trigger();

    auto controller = std::make_unique<FakeControllerServer>(m_certificates->selfSignedA());
    controller->setCredentials(User, Password);
    controller->addZone(QStringLiteral("Lobby"));
    QVERIFY(controller->start());
    NetworkPage *page = window.ui()->networkWidget;
    ScriptedPageDialogs pageDialogs(page);
    MemoryTrustStore store;
    page->setDialogs(&pageDialogs);
    page->setTrustStore(&store);
    // The port is read only after start() has succeeded, and is handed to the page before it
    // connects.
    page->setControllerPort(controller->port());
    pageDialogs.answers.insert(QStringLiteral("Controller certificate"), true);
    page->selectNetwork(Adapter);
    page->handleDiscoveredHalvo(ControllerIp, 8081);
    // The login must be queued before the click, which may ask for it straight away.
    pageDialogs.nextLogins = {{User, Password}};
    page->handleLocalControllerClicked(ControllerIp);
    QVERIFY(page->controllerClient());
    // The client exists as soon as the click returns, but its zones come over the network and are
    // polled for.
    QTRY_VERIFY(page->controllerClient()->zones().size() == 1);
    auto *upload = page->findChild<QPushButton *>(QStringLiteral("uploadPushButton"));
    auto *download = page->findChild<QPushButton *>(QStringLiteral("downloadPushButton"));
    QVERIFY(upload && download);
    QTRY_VERIFY(upload->isEnabled());

    // Destroys the server while the page is still logged in, so both transfers start normally and
    // fail on the connection.
    controller.reset();
    const QString reason = QStringLiteral(
            "the controller cannot be reached. Check that it is switched on and connected to this "
            "network.");
    QTest::mouseClick(download, Qt::LeftButton);
    QTRY_VERIFY(statusErrors(window).contains(
            QStringLiteral("The controller files could not be downloaded: ") + reason));

    QTest::mouseClick(upload, Qt::LeftButton);
    UploadToController *dialog = page->uploadToController();
    // The dialog is filled in after the click has returned, so opening it must not block: a modal
    // loop inside the click would stop the test here.
    QTRY_VERIFY(dialog->isVisible());
    QTest::keyClicks(dialog->ui()->lineEditZone, QStringLiteral("Foyer"));
    dialog->ui()->buttonBox->button(QDialogButtonBox::Ok)->click();
    QTRY_VERIFY(statusErrors(window).contains(QStringLiteral("File upload unsuccessful: ") + reason));
    // The general wording must not appear beside the specific reason.
    QVERIFY(!statusErrors(window).contains(QStringLiteral("File upload unsuccessful. Please try again.")));
}

QTEST_MAIN(TestMainWindowNetwork)
#include "tst_mainwindownetwork.moc"
