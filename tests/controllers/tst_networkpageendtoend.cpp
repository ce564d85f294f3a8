// The network page against a fake controller on the default ports, in a
// network namespace of its own joined to the test's by a veth pair: the
// page finds it by its discovery broadcast, logs in over HTTPS on port 443
// after the trust question, uploads a map and show and downloads the
// controller's content. Skipped where namespaces or veth pairs are not
// allowed.

#include "NamespacedController.h"
#include "PatientWaits.h"
#include "NetworkPageTestSupport.h"
#include "TemporarySettings.h"

#include "controllers/ControllerTrust.h"
#include "controllers/DeviceManagementWidget.h"
#include "controllers/LocalControllersModel.h"
#include "controllers/LocalControllersWidget.h"
#include "controllers/UploadToController.h"
#include "controllers/Vistro4Interface.h"
#include "network/NetworkAdapterSource.h"
#include "network/NetworkManager.h"
#include "panels/ItemRoles.h"

#include <QComboBox>
#include <QCryptographicHash>
#include <QLabel>
#include <QSslSocket>
#include <QTemporaryDir>
#include <QTreeView>
#include <QtTest>


using namespace NetworkPageTest;

namespace {

const QString User = QStringLiteral("installer");
// The password holds a character outside ASCII, so the login also covers how text is encoded on
// its way to the controller.
const QString Password = QString::fromUtf8("Bühne-7");

// Gives the SHA-256 as lower-case hex, the form in which it is compared with the controller's
// request lines and its download digest.
QString digest(const QByteArray &bytes)
{
    return QString::fromLatin1(QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex());
}

// A file that can't be opened reads as empty, so it shows up as a digest mismatch in the
// comparisons below instead of as an error of its own.
QByteArray readAll(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace

// QtTest finds the private slots by name: initTestCase() runs once before the others, and the slot
// ending in _data supplies the rows for its namesake.
class TestNetworkPageEndToEnd : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void discoverLoginUploadDownload_data();
    void discoverLoginUploadDownload();

};

void TestNetworkPageEndToEnd::initTestCase()
{
    // A failure here makes QtTest skip the rows, which need HTTPS.
    QVERIFY2(QSslSocket::supportsSsl(), "Qt has no TLS backend");
    // Only the test's end of the pair is an adapter to this process.
    NetworkAdapters::setAllowedSubnets(
            {QHostAddress::parseSubnet(QLatin1String(NamespacedController::Subnet))});
}

// The column names must match the variables in the QFETCH calls. The family selects what the fake
// controller plays, the type is the text expected in the page's list.
void TestNetworkPageEndToEnd::discoverLoginUploadDownload_data()
{
    QTest::addColumn<QString>("family");
    QTest::addColumn<QString>("type");
    QTest::newRow("Halvo") << QStringLiteral("halvo") << QStringLiteral("Halvo");
    QTest::newRow("Vistro 4") << QStringLiteral("vistro4") << QStringLiteral("Vistro 4");
}

// Runs once per row, with a new controller, settings, directory and page each time. The steps
// build on each other: the login needs the discovered row, and upload and download need the login.
void TestNetworkPageEndToEnd::discoverLoginUploadDownload()
{
    QFETCH(QString, family);
    QFETCH(QString, type);
    NamespacedController controller(QStringLiteral(LW_FAKE_CONTROLLER_RUNNER));
    NamespacedController::Options options;
    options.type = family;
    options.user = User;
    options.password = Password;
    options.zones = {QStringLiteral("Lobby")};
    // A start that fails with a skip reason skips the row; without one it is a real failure.
    if (!controller.start(options)) {
        if (!controller.skipReason().isEmpty())
            QSKIP(qPrintable(controller.skipReason()));
        QFAIL(qPrintable(controller.error()));
    }
    // Settings of their own: nothing trusted yet.
    const TemporarySettings settings;
    const QString local = QLatin1String(NamespacedController::LocalAddress);
    const QString address = QLatin1String(NamespacedController::ControllerAddress);
    QTemporaryDir files;
    QVERIFY(files.isValid());
    // The save dialog's suggested path, checked at the end, is expected to start with this
    // directory.
    QDir::setCurrent(files.path());

    {
        auto page = std::make_unique<NetworkPage>();
        ScriptedPageDialogs dialogs(page.get());
        page->setDialogs(&dialogs);
        // The answer is looked up by the question's title and has to be in place before the login
        // click raises it.
        dialogs.answers.insert(QStringLiteral("Controller certificate"), true);
        QSignalSpy statuses(page.get(), &NetworkPage::signalSetStatusMessage);
        page->resize(1210, 596);
        page->show();

        // The adapter: the test's end of the pair.
        QCOMPARE(page->selectedNetwork(), local);
        QVERIFY(logTexts(*page).contains(
                QStringLiteral("Network %1 with IP %2 found")
                        .arg(controller.localInterface().humanReadableName(), local)));

        // Discovery by broadcast on the default ports.
        QTest::mouseClick(page->ui()->discoverLocalControllerPushButton, Qt::LeftButton);
        LocalControllersModel *rows = page->ui()->localControllersTreeWidget->treeWidgetModel();
        // The reply arrives through the event loop, so the row has to be waited for.
        QTRY_COMPARE(rows->rowCount(), 1);
        QCOMPARE(rows->index(0, 0).data().toString(), type);
        QCOMPARE(rows->index(0, 0).data(ItemRoles::IpAddressRole).toString(), address);
        QCOMPARE(controller.linesStarting(QStringLiteral("discovery")).size(), 1);

        // Login on port 443, after the certificate was trusted.
        dialogs.nextLogins = {{User, Password}};
        QTreeView *list = page->ui()->localControllersTreeWidget->findChild<QTreeView *>();
        const QRect rect = list->visualRect(list->model()->index(0, 0));
        // The rectangle from visualRect() is in viewport coordinates, so the click goes to the
        // viewport and not to the tree view itself.
        QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::NoModifier,
                          QPoint(rect.left() + 60, rect.center().y()));
        // The whole list is compared, so a rejected attempt before the accepted one would fail
        // too.
        QTRY_COMPARE(dialogs.loginResults, QList<int>{QDialog::Accepted});
        QCOMPARE(dialogs.questions.size(), 1);
        // The controller reports its fingerprint as hex; it is turned back into bytes and
        // formatted by the page's own helper to match the question's text.
        QVERIFY(dialogs.questions.first().text.contains(ControllerCertificate::fingerprintText(
                QByteArray::fromHex(controller.fingerprint().toLatin1()))));
        QCOMPARE(statuses.constLast().at(0).toString(), QStringLiteral("Controller added successfully"));
        DeviceManagementWidget *details = page->ui()->deviceManagementWidget;
        // The details are filled in some time after the login. Only the show count is waited for,
        // so the zone count must be there by then.
        QTRY_COMPARE(details->findChild<QLabel *>(QStringLiteral("m_numberOfShows"))->text(),
                     QStringLiteral("1"));
        QCOMPARE(details->findChild<QLabel *>(QStringLiteral("m_numberOfZones"))->text(),
                 QStringLiteral("1"));

        // Upload of the open map and show to the existing zone.
        const QString mapPath = files.filePath(QStringLiteral("Hall.map"));
        const QString showPath = files.filePath(QStringLiteral("Evening.sho"));
        // Each file contains its own path, so map and show have different digests and a mix-up
        // would be noticed. The QFile closes at the end of each pass, which flushes the content
        // before the upload reads it.
        for (const QString &path : {mapPath, showPath}) {
            QFile file(path);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write("<xml of " + path.toUtf8() + ">");
        }
        emit page->signalFilesChanged(mapPath, true, QStringLiteral("map"));
        emit page->signalFilesChanged(showPath, true, QStringLiteral("show"));
        auto *upload = details->findChild<QPushButton *>(QStringLiteral("uploadPushButton"));
        // A click on a disabled button does nothing, so this is checked first; the signals above
        // must have enabled it without delay.
        QVERIFY(upload->isEnabled());
        QTest::mouseClick(upload, Qt::LeftButton);
        UploadToController *dialog = page->uploadToController();
        QTRY_VERIFY(dialog->isVisible());
        auto *zones = dialog->findChild<QComboBox *>(QStringLiteral("zonesComboBox"));
        const int lobby = zones->findText(QStringLiteral("Lobby"));
        // findText() gives -1 for a missing zone, and this also rules out the first two entries:
        // Lobby has to be at index 2 or later.
        QVERIFY(lobby > 1);
        zones->setCurrentIndex(lobby);
        // setCurrentIndex() doesn't emit activated(), which a combo box sends only for a user's
        // choice, so it is emitted by hand.
        emit zones->activated(lobby);
        dialog->findChild<QDialogButtonBox *>(QStringLiteral("buttonBox"))
                ->button(QDialogButtonBox::Ok)
                ->click();
        QTRY_COMPARE(statuses.constLast().at(0).toString(),
                     QStringLiteral("Files uploaded successfully"));
        // The space at the end of the prefix keeps out longer paths such as /zones/1/shows or
        // /zones/10.
        const QStringList mapRequests = controller.linesStarting(QStringLiteral("request PUT /api/v1/zones/1 "));
        QCOMPARE(mapRequests.size(), 1);
        QVERIFY(mapRequests.first().contains(digest(readAll(mapPath))));
        const QStringList showRequests =
                controller.linesStarting(QStringLiteral("request POST /api/v1/zones/1/shows "));
        QCOMPARE(showRequests.size(), 1);
        QVERIFY(showRequests.first().contains(digest(readAll(showPath))));

        // Download of the controller's content, saved where the user chose.
        dialogs.saveAnswer = files.filePath(QStringLiteral("content.zip"));
        QTest::mouseClick(details->findChild<QPushButton *>(QStringLiteral("downloadPushButton")),
                          Qt::LeftButton);
        QTRY_VERIFY(QFile::exists(dialogs.saveAnswer));
        // The suggestion is compared literally, including its double slash.
        QCOMPARE(dialogs.saves.first().text,
                 files.path() + QStringLiteral("//Controller content.zip"));
        QCOMPARE(digest(readAll(dialogs.saveAnswer)), controller.downloadDigest());
    }
    // The page is gone by now, so nothing of it still uses the two singletons. Destroying them
    // keeps one row's state out of the next.
    NetworkManager::destroyInstance();
    Vistro4Interface::destroyInstance();
    // Leaves the temporary directory before it is removed at the end of the function.
    QDir::setCurrent(QDir::tempPath());
    controller.stop();
    // Once the controller has stopped, the test's end of the pair must no longer exist.
    QVERIFY(!controller.localInterface().isValid());
}

QTEST_MAIN(TestNetworkPageEndToEnd)
#include "tst_networkpageendtoend.moc"
