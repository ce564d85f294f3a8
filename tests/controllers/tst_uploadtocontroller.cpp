/*
 * Tests the dialog that uploads a map and a show file to a controller zone, from its zone list and
 * name checks to the request and the final message. Paths enter through setFiles(), zones through
 * openWith() and a choice through pick(); a click on Upload then opens a busy window and emits the
 * request, until handleUploadZoneStatus() or a cancel ends it. An upload fails at once when
 * nothing is connected to the request signal, so a spy on it also serves as the listener. The last
 * test replaces the spy with a real client and a fake local server.
 */
#include "ClientRecorder.h"
#include "PatientWaits.h"
#include "ControllerWidgetRecords.h"
#include "FakeControllerServer.h"
#include "TestCertificates.h"
#include "TrustDoubles.h"

#include "controllers/ControllerWidgetConstants.h"
#include "controllers/UploadToController.h"
#include "controllers/VTLightControlAPI.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QProgressDialog>
#include <QPushButton>
#include <QSignalSpy>
#include <QSslSocket>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

namespace {

using ControllerWidgetRecords::zones;

// Plain strings, with no files behind them. The tests that use them connect no client that would
// read the files.
const QString MapPath = QStringLiteral("C:/maps/Hall.map");
const QString ShowPath = QStringLiteral("C:/shows/Evening.sho");
// The expected messages are spelled out, so a change of wording in the dialog fails these tests.
const QString Failed = QStringLiteral("File upload unsuccessful. Please try again.");
const QString Succeeded = QStringLiteral("Files uploaded successfully");

QStringList itemTexts(const QComboBox *box)
{
    QStringList texts;
    for (int item = 0; item < box->count(); ++item)
        texts.append(box->itemText(item));
    return texts;
}

// The dialog as the Network page opens it: zones given, shown, reset.
void openWith(UploadToController &dialog, const QList<ZoneInfo> &list)
{
    // Also serves to reopen a dialog that was used before: the zone list is replaced and the typed
    // name cleared, while the file paths stay. The second show() has no effect if the dialog is
    // still visible.
    dialog.handleZonesReceived(list);
    dialog.show();
    dialog.resetInputs();
    dialog.show();
}

// QComboBox emits activated() for a user's choice but not for setCurrentIndex(), so it is emitted
// by hand. Item 0 creates a zone, item 1 is the separator, and zones start at item 2.
void pick(UploadToController &dialog, int item)
{
    QComboBox *box = dialog.ui()->zonesComboBox;
    box->setCurrentIndex(item);
    emit box->activated(item);
}

QPushButton *uploadButton(const UploadToController &dialog)
{
    // The dialog relabels the standard Ok button as "Upload", so it is found by its role and not
    // by its text.
    return dialog.ui()->buttonBox->button(QDialogButtonBox::Ok);
}

void setFiles(UploadToController &dialog, const QString &map, const QString &show)
{
    // The last argument tells the dialog which of its two paths to replace. A null path stands for
    // a file that is not there.
    dialog.handleFilesChanged(map, true, QStringLiteral("map"));
    dialog.handleFilesChanged(show, true, QStringLiteral("show"));
}

// The Network page's wiring of a dialog to a controller client.
void wire(UploadToController &dialog, VTLightControlAPI &client)
{
    // The three connections close a loop: the request goes to the client, a cancel aborts it, and
    // the client's result comes back to the dialog, which then reports it.
    QObject::connect(&dialog, &UploadToController::signalUploadToController, &client,
                     &VTLightControlAPI::handleUploadToController);
    QObject::connect(&dialog, &UploadToController::signalCancelUpload, &client,
                     &VTLightControlAPI::abortUpload);
    QObject::connect(&client, &VTLightControlAPI::signalUploadZoneStatus, &dialog,
                     &UploadToController::handleUploadZoneStatus);
}

// Null when no upload is running. QProgressDialog has no getter for its cancel button, but it is
// the push button found among its children.
QPushButton *busyCancelButton(const UploadToController &dialog)
{
    return dialog.busyWindow() ? dialog.busyWindow()->findChild<QPushButton *>() : nullptr;
}

} // namespace

class TestUploadToController : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void form();
    void zoneItems_data();
    void zoneItems();
    void sameNameZonesCanEachBeChosen();
    void emptyZoneListAsksForAName();
    void pickingAZoneOrANewOne();
    void requestArguments_data();
    void requestArguments();
    void fileNames();
    void finishedZoneNames_data();
    void finishedZoneNames();
    void refusedKeystrokes();
    void outcome_data();
    void outcome();
    void busyWindowCanBeCancelled_data();
    void busyWindowCanBeCancelled();
    void cancelledAsTheBusyWindowOpensSendsNothing();
    void nothingToSendFailsAtOnce_data();
    void nothingToSendFailsAtOnce();
    void againstAController_data();
    void againstAController();

private:
    // Null until the first row of againstAController() needs it, then shared by the later rows, so
    // the certificates are made once.
    std::unique_ptr<TestCertificates> m_certificates;
    QTemporaryDir m_files;
};

void TestUploadToController::initTestCase()
{
    // When initTestCase() fails, Qt Test runs none of the test functions, so none of them meets a
    // missing directory.
    QVERIFY(m_files.isValid());
}

void TestUploadToController::form()
{
    UploadToController dialog;
    const UploadToControllerForm *ui = dialog.ui();
    QCOMPARE(dialog.objectName(), QStringLiteral("UploadToController"));
    QCOMPARE(dialog.windowTitle(), QStringLiteral("Upload Project to Controller"));
    QCOMPARE(dialog.size(), QSize(404, 370));
    QVERIFY(dialog.isModal());
    QVERIFY(!(dialog.windowFlags() & Qt::WindowContextHelpButtonHint));
    QCOMPARE(ui->uploadFilesLabel->text(),
             QStringLiteral("Do you want to overwrite existing content or create new?"));
    QCOMPARE(ui->fileAssociateZonelabel->text(), QStringLiteral("Files associated with this zone:"));
    // The dialog is not shown in this test, so isVisible() would be false for every child.
    // isHidden() is true just for widgets that were hidden explicitly.
    QVERIFY(ui->lineEditZone->isHidden());
    QCOMPARE(ui->lineEditZone->maxLength(), 20);
    QVERIFY(ui->labelZoneError->isHidden());
    QCOMPARE(uploadButton(dialog)->text(), QStringLiteral("Upload"));
    QVERIFY(uploadButton(dialog)->isDefault());
    QVERIFY(!uploadButton(dialog)->isEnabled());
}

void TestUploadToController::zoneItems_data()
{
    QTest::addColumn<QList<ZoneInfo>>("list");
    QTest::addColumn<QStringList>("texts");
    QTest::addColumn<QList<int>>("ids"); // of the zone items, from index 2

    // Capitals sort before small letters: A is 65, B is 66 and a is 97, which gives the ids 3, 1,
    // 2.
    QTest::newRow("by character code") << zones({{1, "B"}, {2, "a"}, {3, "A"}})
                                       << QStringList{"Create new zone", "", "A", "B", "a"}
                                       << QList<int>{3, 1, 2};
    // Both can be chosen, told apart by id, in the controller's order.
    QTest::newRow("one name twice") << zones({{4, "A"}, {2, "A"}, {3, "B"}})
                                    << QStringList{"Create new zone", "", "A (ID 4)", "A (ID 2)", "B"}
                                    << QList<int>{4, 2, 3};
    // The create item and the separator stay even without zones.
    QTest::newRow("none") << QList<ZoneInfo>() << QStringList{"Create new zone", ""}
                          << QList<int>();
}

void TestUploadToController::zoneItems()
{
    QFETCH(QList<ZoneInfo>, list);
    QFETCH(QStringList, texts);
    QFETCH(QList<int>, ids);
    UploadToController dialog;
    // A first list that the second must replace completely. If "Old" survived, the item texts and
    // the count would both be wrong.
    dialog.handleZonesReceived(zones({{9, "Old"}}));
    dialog.handleZonesReceived(list);
    const QComboBox *box = dialog.ui()->zonesComboBox;
    QCOMPARE(itemTexts(box), texts);
    QCOMPARE(box->currentIndex(), 0);
    // The create item carries no id, which sets it apart from the zone items.
    QVERIFY(!box->itemData(0).isValid());
    // QComboBox marks its separators with this description, so the check shows that item 1 is a
    // real separator and not just an item with an empty text.
    QCOMPARE(box->itemData(1, Qt::AccessibleDescriptionRole).toString(), QStringLiteral("separator"));
    QCOMPARE(dialog.zoneCount(), int(list.size()));
    for (int i = 0; i < ids.size(); ++i) {
        QCOMPARE(box->itemData(i + 2).toInt(), ids.at(i));
        // The tooltip is the bare zone name: "A (ID 4)" is cut at the first blank to "A". This
        // works only while the names in the rows contain no blanks.
        QCOMPARE(box->itemData(i + 2, Qt::ToolTipRole).toString(), texts.at(i + 2).section(' ', 0, 0));
    }
}

void TestUploadToController::sameNameZonesCanEachBeChosen()
{
    UploadToController dialog;
    setFiles(dialog, MapPath, ShowPath);
    QSignalSpy request(&dialog, &UploadToController::signalUploadToController);
    // The list puts id 4 at item 2 and id 2 at item 3. Picking item 3 first must therefore send id
    // 2, then id 4, both with the plain name and no id suffix.
    for (int item : {3, 2}) {
        openWith(dialog, zones({{4, "Foyer"}, {2, "Foyer"}}));
        pick(dialog, item);
        QVERIFY(uploadButton(dialog)->isEnabled());
        uploadButton(dialog)->click();
        // Plays the client's answer, which ends this upload before the dialog is opened for the
        // next round.
        dialog.handleUploadZoneStatus(true);
    }
    QCOMPARE(request.size(), 2);
    QCOMPARE(request.at(0).at(2).toString(), QStringLiteral("Foyer"));
    QCOMPARE(request.at(0).at(3).toInt(), 2);
    QCOMPARE(request.at(1).at(2).toString(), QStringLiteral("Foyer"));
    QCOMPARE(request.at(1).at(3).toInt(), 4);
}

void TestUploadToController::emptyZoneListAsksForAName()
{
    UploadToController dialog;
    openWith(dialog, {});
    QCOMPARE(dialog.ui()->zonesComboBox->count(), 2);
    QVERIFY(dialog.ui()->lineEditZone->isVisible());
    QVERIFY(!uploadButton(dialog)->isEnabled());
    QTest::keyClicks(dialog.ui()->lineEditZone, QStringLiteral("Lobby"));
    // No files were set, so the button depends on the name alone. Missing files are dealt with at
    // the click, as nothingToSendFailsAtOnce() shows.
    QVERIFY(uploadButton(dialog)->isEnabled());
    // Opened again: the name is gone, Upload waits for a new one.
    openWith(dialog, {});
    QCOMPARE(dialog.ui()->lineEditZone->text(), QString());
    QVERIFY(!uploadButton(dialog)->isEnabled());
}

void TestUploadToController::pickingAZoneOrANewOne()
{
    UploadToController dialog;
    openWith(dialog, zones({{1, "Stage"}, {2, "Bar"}}));
    // Opened on "Create new zone", which asks for the name.
    QVERIFY(dialog.ui()->lineEditZone->isVisible());
    QVERIFY(dialog.ui()->labelZoneName->isVisible());
    QVERIFY(!uploadButton(dialog)->isEnabled());
    // Zones are sorted by name, so "Bar" is item 2 and "Stage" is item 3.
    pick(dialog, 3);
    QVERIFY(uploadButton(dialog)->isEnabled());
    QVERIFY(dialog.ui()->lineEditZone->isHidden());
    QVERIFY(dialog.ui()->labelZoneName->isHidden());
    pick(dialog, 0);
    QVERIFY(dialog.ui()->lineEditZone->isVisible());
    // Going back to the create item starts with an empty name, so Upload is disabled again
    // although a zone was chosen just before.
    QCOMPARE(dialog.ui()->lineEditZone->text(), QString());
    QVERIFY(!uploadButton(dialog)->isEnabled());
    QCOMPARE(dialog.ui()->zonesComboBox->currentIndex(), 0);
}

void TestUploadToController::requestArguments_data()
{
    QTest::addColumn<QString>("typed"); // empty: the zone "Stage" is picked
    QTest::addColumn<QString>("zoneName");
    QTest::addColumn<int>("zoneId");

    // A new zone is requested with id 0, an existing one with the id from the list.
    QTest::newRow("new zone") << "Lobby" << "Lobby" << 0;
    QTest::newRow("blank inside") << "Main Hall" << "Main Hall" << 0;
    QTest::newRow("existing zone") << "" << "Stage" << 7;
}

void TestUploadToController::requestArguments()
{
    QFETCH(QString, typed);
    QFETCH(QString, zoneName);
    QFETCH(int, zoneId);
    UploadToController dialog;
    setFiles(dialog, MapPath, ShowPath);
    QSignalSpy request(&dialog, &UploadToController::signalUploadToController);
    openWith(dialog, zones({{7, "Stage"}}));
    if (typed.isEmpty()) {
        pick(dialog, 2);
    } else {
        pick(dialog, 0);
        QTest::keyClicks(dialog.ui()->lineEditZone, typed);
    }
    uploadButton(dialog)->click();
    QCOMPARE(request.size(), 1);
    // The arguments are map path, show path, zone name, zone id and show name. The show name is
    // the file name without its folder and suffix, so Evening.sho gives "Evening".
    QCOMPARE(request.first(), (QList<QVariant>{MapPath, ShowPath, zoneName, zoneId,
                                               QStringLiteral("Evening")}));
    QVERIFY(!dialog.isVisible());
    // The busy window has taken the dialog's place. No answer is given in this test, so it is
    // still open here.
    QVERIFY(dialog.busyWindow() && dialog.busyWindow()->isVisible());
}

void TestUploadToController::fileNames()
{
    UploadToController dialog;
    setFiles(dialog, MapPath, ShowPath);
    QCOMPARE(dialog.ui()->mapNamelabel->text(), QStringLiteral("Hall.map"));
    QCOMPARE(dialog.ui()->mapNamelabel->toolTip(), QStringLiteral("Hall"));
    QCOMPARE(dialog.ui()->showNamelabel->text(), QStringLiteral("Evening.sho"));
    QCOMPARE(dialog.ui()->showNamelabel->toolTip(), QStringLiteral("Evening"));
    // Other kinds change nothing; the paths stay for the next opening.
    dialog.handleFilesChanged(QStringLiteral("/x/Other.map"), false, QStringLiteral("palette"));
    // The unknown kind "palette" came with a path of its own, which must end up in neither of the
    // two stored paths.
    QCOMPARE(dialog.mapPath(), MapPath);
    QCOMPARE(dialog.showPath(), ShowPath);
}

void TestUploadToController::finishedZoneNames_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("error"); // empty: none, and Enter uploads

    const QString whitespace = QStringLiteral("Whitespace at the end of zone names is not allowed.");
    const QString unique =
            QStringLiteral("Please provide a unique zone name.\nZone names are not case-sensitive.");
    QTest::newRow("trailing blank") << "Zone 1 " << whitespace;
    // The create item's own text is reserved as a zone name, also in other letter case.
    QTest::newRow("the create item") << "create NEW zone" << unique;
    QTest::newRow("a zone in another case") << "stage" << unique;
    // Only a whole name counts as a duplicate, so a name that merely starts with "Stage" is
    // accepted.
    QTest::newRow("a new name") << "Stage 2" << QString();
}

void TestUploadToController::finishedZoneNames()
{
    QFETCH(QString, typed);
    QFETCH(QString, error);
    UploadToController dialog;
    setFiles(dialog, MapPath, ShowPath);
    QSignalSpy request(&dialog, &UploadToController::signalUploadToController);
    openWith(dialog, zones({{7, "Stage"}}));
    // The key events below go to a window that is really on screen.
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    pick(dialog, 0);
    QLineEdit *name = dialog.ui()->lineEditZone;
    QTest::keyClicks(name, typed);
    // Return completes the name and has it checked. A good name goes straight on to the upload, as
    // if Upload had been clicked; a bad one keeps the dialog open with an error.
    QTest::keyClick(name, Qt::Key_Return);

    if (error.isEmpty()) {
        QCOMPARE(request.size(), 1);
        QCOMPARE(request.first().at(2).toString(), typed);
        return;
    }
    QCOMPARE(request.size(), 0);
    QVERIFY(dialog.isVisible());
    QVERIFY(dialog.ui()->labelZoneError->isVisible());
    QCOMPARE(dialog.ui()->labelZoneError->text(), error);
    // An unset property would give an invalid QVariant, so this also proves that the dialog has
    // set it to false.
    QCOMPARE(name->property(ControllerWidgetProperties::ValidZoneName), QVariant(false));
    QVERIFY(!uploadButton(dialog)->isEnabled());
    // A further character clears the error and allows Upload again.
    QTest::keyClick(name, Qt::Key_X);
    QVERIFY(dialog.ui()->labelZoneError->isHidden());
    QCOMPARE(name->property(ControllerWidgetProperties::ValidZoneName), QVariant(true));
    QVERIFY(uploadButton(dialog)->isEnabled());
    // Cancel leaves the field clean for the next opening.
    QTest::keyClick(name, Qt::Key_Backspace);
    QTest::keyClick(name, Qt::Key_Return);
    QCOMPARE(name->property(ControllerWidgetProperties::ValidZoneName), QVariant(false));
    dialog.ui()->buttonBox->button(QDialogButtonBox::Cancel)->click();
    QVERIFY(!dialog.isVisible());
    QCOMPARE(name->property(ControllerWidgetProperties::ValidZoneName), QVariant(true));
    QCOMPARE(request.size(), 0);
}

void TestUploadToController::refusedKeystrokes()
{
    UploadToController dialog;
    openWith(dialog, {});
    QLineEdit *name = dialog.ui()->lineEditZone;
    // The leading blank is refused as it is typed, while the letters after it are accepted.
    QTest::keyClicks(name, QStringLiteral(" Lobby"));
    QCOMPARE(name->text(), QStringLiteral("Lobby"));
    name->clear();
    // 21 letters, one more than the field holds, so the final u is dropped and the name ends in t.
    QTest::keyClicks(name, QStringLiteral("abcdefghijklmnopqrstu"));
    QCOMPARE(name->text(), QStringLiteral("abcdefghijklmnopqrst"));
    QVERIFY(uploadButton(dialog)->isEnabled());
}

void TestUploadToController::outcome_data()
{
    QTest::addColumn<bool>("ok");
    QTest::addColumn<QString>("message");
    // The enum travels through the table as an int and is turned back for the comparison in
    // outcome().
    QTest::addColumn<int>("type");
    QTest::newRow("uploaded") << true << Succeeded << int(StatusMessageSuccess);
    QTest::newRow("failed") << false << Failed << int(StatusMessageError);
}

void TestUploadToController::outcome()
{
    QFETCH(bool, ok);
    QFETCH(QString, message);
    QFETCH(int, type);
    UploadToController dialog;
    setFiles(dialog, MapPath, ShowPath);
    // Not read below, but needed: without a listener on this signal the upload would fail at once
    // and no busy window would open.
    QSignalSpy request(&dialog, &UploadToController::signalUploadToController);
    QSignalSpy status(&dialog, &UploadToController::signalSetStatusMessage);
    openWith(dialog, zones({{7, "Stage"}}));
    pick(dialog, 2);
    uploadButton(dialog)->click();

    // The dialog may delete the window when the upload ends. QPointer then turns null, which is
    // why the later check accepts either a null or a hidden window.
    QPointer<QProgressDialog> busy = dialog.busyWindow();
    QVERIFY(busy);
    QVERIFY(busy->isVisible());
    QCOMPARE(busy->windowTitle(), QStringLiteral("Uploading..."));
    QVERIFY(busy->isModal());
    // With minimum and maximum both 0, QProgressDialog shows a moving bar without a percentage,
    // since no progress is known.
    QCOMPARE(busy->minimum(), 0);
    QCOMPARE(busy->maximum(), 0);
    QVERIFY(!(busy->windowFlags() & Qt::WindowCloseButtonHint));
    QVERIFY(busyCancelButton(dialog));
    // Nothing is reported until the result arrives. Then exactly one message follows.
    QCOMPARE(status.size(), 0);

    dialog.handleUploadZoneStatus(ok);
    QCOMPARE(status.size(), 1);
    QCOMPARE(status.first().at(0).toString(), message);
    QCOMPARE(status.first().at(1).value<StatusMessageType>(), StatusMessageType(type));
    QVERIFY(!busy || !busy->isVisible());
    QVERIFY(!dialog.busyWindow());
}

void TestUploadToController::busyWindowCanBeCancelled_data()
{
    QTest::addColumn<bool>("escape");
    QTest::newRow("Cancel button") << false;
    QTest::newRow("Escape") << true;
}

void TestUploadToController::busyWindowCanBeCancelled()
{
    QFETCH(bool, escape);
    UploadToController dialog;
    setFiles(dialog, MapPath, ShowPath);
    // Serves as the listener without which no busy window would open.
    QSignalSpy request(&dialog, &UploadToController::signalUploadToController);
    QSignalSpy cancel(&dialog, &UploadToController::signalCancelUpload);
    openWith(dialog, zones({{7, "Stage"}}));
    pick(dialog, 2);
    uploadButton(dialog)->click();
    QPointer<QProgressDialog> busy = dialog.busyWindow();
    QVERIFY(busy);
    // QProgressDialog treats Escape like its cancel button, so both rows must lead to the same
    // single signal.
    if (escape)
        QTest::keyClick(busy, Qt::Key_Escape);
    else
        busyCancelButton(dialog)->click();
    QCOMPARE(cancel.size(), 1);
    QVERIFY(!busy || !busy->isVisible());
    // No result is passed to the dialog in this test, so it is the cancel itself that closes the
    // window, without waiting for the client.
    QVERIFY(!dialog.busyWindow());
    // The next upload opens a new busy window.
    openWith(dialog, zones({{7, "Stage"}}));
    pick(dialog, 2);
    uploadButton(dialog)->click();
    QVERIFY(dialog.busyWindow() && dialog.busyWindow()->isVisible());
    // Still one: neither closing the first window nor opening the second may emit another cancel.
    QCOMPARE(cancel.size(), 1);
}

void TestUploadToController::cancelledAsTheBusyWindowOpensSendsNothing()
{
    // The busy window is drawn before the request goes out; a cancel handled
    // meanwhile stops the request.
    UploadToController dialog;
    setFiles(dialog, MapPath, ShowPath);
    QSignalSpy request(&dialog, &UploadToController::signalUploadToController);
    QSignalSpy cancel(&dialog, &UploadToController::signalCancelUpload);
    openWith(dialog, zones({{7, "Stage"}}));
    pick(dialog, 2);
    // The queued call runs only when events are processed. The test itself does not do so before
    // the click, so the call runs inside click(), once the busy window is open and before the
    // request is emitted. If it ran without a window, nothing would be pressed and the cancel
    // count would stay 0.
    QMetaObject::invokeMethod(
            &dialog,
            [&dialog] {
                if (QPushButton *button = busyCancelButton(dialog))
                    button->click();
            },
            Qt::QueuedConnection);
    uploadButton(dialog)->click();
    QCOMPARE(cancel.size(), 1);
    QCOMPARE(request.size(), 0);
    QVERIFY(!dialog.busyWindow());
    QVERIFY(!dialog.isVisible());
}

void TestUploadToController::nothingToSendFailsAtOnce_data()
{
    QTest::addColumn<bool>("listener");
    QTest::addColumn<QString>("map");
    // Each row lacks one of the two things an upload needs: the first has a map but no listener,
    // the second a listener but no map.
    QTest::newRow("no client listens") << false << MapPath;
    QTest::newRow("no map file") << true << QString();
}

void TestUploadToController::nothingToSendFailsAtOnce()
{
    QFETCH(bool, listener);
    QFETCH(QString, map);
    UploadToController dialog;
    setFiles(dialog, map, ShowPath);
    QSignalSpy status(&dialog, &UploadToController::signalSetStatusMessage);
    int requests = 0;
    // Requests are counted by a connection made in one row only. A QSignalSpy on this signal would
    // itself be a listener and spoil the other row.
    if (listener)
        connect(&dialog, &UploadToController::signalUploadToController, this, [&] { ++requests; });
    openWith(dialog, zones({{7, "Stage"}}));
    pick(dialog, 2);
    uploadButton(dialog)->click();
    QCOMPARE(requests, 0);
    QVERIFY(!dialog.busyWindow());
    // The message is already there when click() returns, so no event loop has to run.
    QCOMPARE(status.size(), 1);
    QCOMPARE(status.first().at(0).toString(), Failed);
}

void TestUploadToController::againstAController_data()
{
    QTest::addColumn<QString>("how");
    QTest::addColumn<QString>("message");
    QTest::newRow("uploaded") << "upload" << Succeeded;
    QTest::newRow("controller silent") << "time-out" << Failed;
    // A cancelled upload ends with the same message as a failed one.
    QTest::newRow("cancelled") << "cancel" << Failed;
    QTest::newRow("map unreadable") << "unreadable" << Failed;
}

void TestUploadToController::againstAController()
{
    QFETCH(QString, how);
    QFETCH(QString, message);
    if (!m_certificates) {
        QVERIFY2(QSslSocket::supportsSsl(), "Qt has no TLS backend");
        m_certificates = std::make_unique<TestCertificates>();
    }
    QVERIFY2(m_certificates->isValid(), qPrintable(m_certificates->error()));
    FakeControllerServer server(m_certificates->authorityLeaf());
    QVERIFY(server.start());
    // The rest of the test takes this zone to be number 1: in the delayed path, in the dialog's
    // zone list and in showNames().
    server.addZone(QStringLiteral("Stage"));
    // Holds the authority behind the server's certificate, so the client can accept the
    // connection. The client gets a pointer to the store, which is declared first and therefore
    // destroyed after it.
    MemoryTrustStore store({m_certificates->authority()});
    HalvoAPI client(QHostAddress(QHostAddress::LocalHost), QStringLiteral("operator"),
                    QStringLiteral("secret"));
    client.setPort(server.port());
    client.setTrustStore(&store);
    ClientRecorder recorder(&client);
    if (how == QLatin1String("time-out")) {
        // The client gives up after 300 ms, long before the answer due after 5000 ms, so the row
        // ends by time-out.
        server.setDelay("/api/v1/zones/1", 5000);
        client.setRequestTimeout(300);
    } else if (how == QLatin1String("cancel")) {
        // Keeps the request open long enough for the cancel to arrive while it is pending.
        server.setDelay("/api/v1/zones/1", 5000);
    }

    QFile map(m_files.filePath(QStringLiteral("Hall.map")));
    QFile show(m_files.filePath(QStringLiteral("Evening.sho")));
    // Here the client reads the files, so they must exist with some content. Opening for writing
    // truncates them, so each row starts afresh.
    QVERIFY(map.open(QIODevice::WriteOnly) && map.write("<map/>") > 0);
    QVERIFY(show.open(QIODevice::WriteOnly) && show.write("<show/>") > 0);
    // Closing flushes the buffered text to disk before the client opens the file.
    map.close();
    show.close();
    UploadToController dialog;
    wire(dialog, client);
    // None.map is never created, so the dialog holds a path that looks valid and the upload fails
    // when the client tries to read it.
    setFiles(dialog,
             how == QLatin1String("unreadable") ? m_files.filePath(QStringLiteral("None.map"))
                                                : map.fileName(),
             show.fileName());
    QSignalSpy status(&dialog, &UploadToController::signalSetStatusMessage);
    openWith(dialog, zones({{1, "Stage"}}));
    pick(dialog, 2);
    uploadButton(dialog)->click();

    if (how == QLatin1String("cancel")) {
        // Waits until the server has the request, so the cancel hits one that is under way and not
        // one still to be sent.
        QTRY_VERIFY(!server.requestsTo("/api/v1/zones/1").isEmpty());
        QVERIFY(busyCancelButton(dialog));
        busyCancelButton(dialog)->click();
        // Read straight after the click: abortUpload() reports the failed upload once and does not
        // wait for the server.
        QCOMPARE(recorder.starting(QStringLiteral("upload")), QStringList{"upload false"});
    }
    // The busy window never outlives the request.
    QTRY_COMPARE_WITH_TIMEOUT(status.size(), 1, PatientWaitMs);
    QVERIFY(!dialog.busyWindow());
    QCOMPARE(status.first().at(0).toString(), message);
    // Only the completed upload may leave a show on the server, named after the show file. After a
    // time-out, a cancel or an unreadable map the zone must still be empty.
    if (how == QLatin1String("upload"))
        QCOMPARE(server.showNames(1), QStringList{"Evening"});
    else
        QCOMPARE(server.showNames(1), QStringList());
}

QTEST_MAIN(TestUploadToController)
#include "tst_uploadtocontroller.moc"
