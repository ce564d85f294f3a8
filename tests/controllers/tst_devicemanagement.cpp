/*
 * Drives the device management panel through its public calls and reads the outcome from its
 * form's labels, buttons and signals. The controller type picks the minimum firmware, the version
 * record is measured against it, and the result gates Upload and Download. Upload also waits until
 * both the map and the show are reported as saved. Panels are built afresh inside the slots and
 * never shown, so no type, version or saved flag carries over from one slot to another.
 */
#include "ControllerWidgetRecords.h"

#include "controllers/ControllerWidgetConstants.h"
#include "controllers/DeviceManagementWidget.h"
#include "controllers/DeviceManagementWidgetForm.h"
#include "controllers/UploadToControllerButton.h"
#include "controllers/UploadToControllerButtonToolTip.h"

#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <QtTest>

namespace {

using ControllerWidgetRecords::version;

// The type names are matched exactly, capitals included: pictureFollowsTheType() relies on halvo
// in small letters being no known type.
const QString Halvo = QStringLiteral("Halvo");
const QString Vistro4 = QStringLiteral("Vistro 4");
const QString Map = QStringLiteral("map");
const QString Show = QStringLiteral("show");

// Pictures are compared as QImage because it compares pixel by pixel, which QPixmap does not
// offer.
QImage shownPicture(const QLabel *label)
{
    return label->pixmap().toImage();
}

QImage picture(QLatin1String path)
{
    return QPixmap(path).toImage();
}

} // namespace

class TestDeviceManagement : public QObject
{
    Q_OBJECT

private slots:
    void freshPanel();
    void versionAtLeast_data();
    void versionAtLeast();
    void firmwareMinimumByType_data();
    void firmwareMinimumByType();
    void handAddedControllerKeepsItsType();
    void detailsFromARecord();
    void pictureFollowsTheType();
    void uploadNeedsSavedFilesAndFirmware();
    void buttonsSignal();
};

void TestDeviceManagement::freshPanel()
{
    DeviceManagementWidget panel;
    const DeviceManagementWidgetForm *ui = panel.ui();
    QCOMPARE(panel.objectName(), QStringLiteral("DeviceManagementWidget"));
    // The dashes stand for details not known until a version record or a type arrives, while the
    // two counts start at 0.
    for (const QLabel *value : {ui->m_controllerName, ui->m_deviceID, ui->m_macAddressesValue,
                                ui->m_softwareVersionValue, ui->m_nodesValue})
        QCOMPARE(value->text(), QStringLiteral("---"));
    QCOMPARE(ui->m_numberOfZones->text(), QStringLiteral("0"));
    QCOMPARE(ui->m_numberOfShows->text(), QStringLiteral("0"));
    QCOMPARE(ui->m_connectionStatus->text(), QStringLiteral("Connected"));
    QCOMPARE(ui->titleLabel_6->text(), QStringLiteral("Files on Device"));
    QCOMPARE(ui->formatDevicePushButton->text(), QStringLiteral("Format Device"));
    QCOMPARE(ui->uploadPushButton->text(), QStringLiteral("Upload"));
    QCOMPARE(ui->downloadPushButton->text(), QStringLiteral("Download"));
    // Without a version there is nothing to measure, so both transfers start disabled. Formatting
    // depends on neither firmware nor saved files.
    QVERIFY(!ui->uploadPushButton->isEnabled());
    QVERIFY(!ui->downloadPushButton->isEnabled());
    QVERIFY(ui->formatDevicePushButton->isEnabled());
    QCOMPARE(ui->uploadPushButton->objectName(), QStringLiteral("uploadPushButton"));
}

// Versions are compared part by part as numbers, and the first part that differs decides. The rows
// cover up to three parts that count, and what stands in for parts that are missing or unreadable.
void TestDeviceManagement::versionAtLeast_data()
{
    QTest::addColumn<QString>("have");
    QTest::addColumn<QString>("minimum");
    QTest::addColumn<bool>("meets");

    QTest::newRow("equal") << "2.4.0" << "2.4.0" << true;
    QTest::newRow("patch below") << "2.3.9" << "2.4.0" << false;
    // Compared as text, 10 would sort before 4 and this newer version would be refused.
    QTest::newRow("minor as a number") << "2.10.3" << "2.4.0" << true;
    QTest::newRow("patch as a number") << "4.0.10" << "4.0.9" << true;
    // Newer majors and minors with lower parts behind them meet it.
    QTest::newRow("newer major") << "3.0.0" << "2.4.0" << true;
    QTest::newRow("newer minor") << "4.1.0" << "4.0.1" << true;
    QTest::newRow("newer major, Vistro") << "5.0.0" << "4.0.1" << true;
    QTest::newRow("older major") << "1.9.9" << "2.4.0" << false;
    // Read as 4.1.0: the minor part, 1 over 0, decides before the patch is looked at. In the next
    // row 4.0 becomes 4.0.0 and falls short by the patch.
    QTest::newRow("patch missing is 0") << "4.1" << "4.0.1" << true;
    QTest::newRow("patch missing, below") << "4.0" << "4.0.1" << false;
    QTest::newRow("minimum part missing") << "2.4.0" << "2.4" << true;
    QTest::newRow("fourth part ignored") << "4.0.0.9" << "4.0.1" << false;
    // The whole part 1-beta fails to read as a number and counts as 0, so 4.0.0 is compared with
    // 4.0.1.
    QTest::newRow("not a number is 0") << "4.0.1-beta" << "4.0.1" << false;
    // The unreadable minor counts as 0 and the patch keeps its place: 4.0.5 is above 4.0.1.
    QTest::newRow("letters in the minor") << "4.x.5" << "4.0.1" << true;
    QTest::newRow("empty part") << "3..5" << "2.4.0" << true;
    // Only plain digits make a number. Were +1 read as 1, 4.1.0 would meet the minimum; as 0 it
    // gives 4.0.0, which does not.
    QTest::newRow("signed part is no number") << "4.+1.0" << "4.0.1" << false;
    // A lone major is refused outright. Filled up with zeros it would be 4.0.0 and pass 2.4.0, so
    // a missing minor is not treated like a missing patch.
    QTest::newRow("one part") << "4" << "2.4.0" << false;
    QTest::newRow("empty") << "" << "2.4.0" << false;
}

void TestDeviceManagement::versionAtLeast()
{
    QFETCH(QString, have);
    QFETCH(QString, minimum);
    QFETCH(bool, meets);
    QCOMPARE(DeviceManagementWidget::versionAtLeast(have, minimum), meets);
}

void TestDeviceManagement::firmwareMinimumByType_data()
{
    QTest::addColumn<QString>("type"); // empty: never set
    QTest::addColumn<QString>("firmware");
    QTest::addColumn<bool>("lower");

    QTest::newRow("Halvo at its minimum") << Halvo << "2.4.0" << false;
    QTest::newRow("Halvo below") << Halvo << "2.3.9" << true;
    QTest::newRow("Halvo, newer major") << Halvo << "3.0.0" << false;
    QTest::newRow("Vistro 4 at its minimum") << Vistro4 << "4.0.1" << false;
    QTest::newRow("Vistro 4 patch above") << Vistro4 << "4.0.2" << false;
    QTest::newRow("Vistro 4 newer minor") << Vistro4 << "4.1.0" << false;
    QTest::newRow("Vistro 4 newer major") << Vistro4 << "5.0.0" << false;
    QTest::newRow("Vistro 4 below") << Vistro4 << "4.0.0" << true;
    QTest::newRow("Vistro 4, one part") << Vistro4 << "4" << true;
    // 2.4.0 would be enough for a Halvo, so this row and the next show that the stricter minimum
    // holds for unknown and unset types.
    QTest::newRow("other type needs 4.0.1") << QStringLiteral("Gateway") << "2.4.0" << true;
    QTest::newRow("no type yet needs 4.0.1") << QString() << "2.4.0" << true;
}

void TestDeviceManagement::firmwareMinimumByType()
{
    QFETCH(QString, type);
    QFETCH(QString, firmware);
    QFETCH(bool, lower);
    DeviceManagementWidget panel;
    // Only the last row has a null type. Skipping the call leaves the panel as it is before it has
    // been told any type.
    if (!type.isNull())
        panel.setControllerType(type);
    // signalLowerVersion is expected once per setVersion() call and carries the verdict, so it
    // also comes, with false, when the firmware is new enough.
    QSignalSpy lowerVersion(&panel, &DeviceManagementWidget::signalLowerVersion);
    panel.setVersion(version(firmware));

    QCOMPARE(lowerVersion.size(), 1);
    QCOMPARE(lowerVersion.first().first().toBool(), lower);
    QCOMPARE(panel.ui()->uploadPushButton->lowerVersion(), lower);
    QCOMPARE(panel.ui()->downloadPushButton->isEnabled(), !lower);
    // Files are not saved yet: Upload waits for them either way.
    QVERIFY(!panel.ui()->uploadPushButton->isEnabled());
}

void TestDeviceManagement::handAddedControllerKeepsItsType()
{
    // A controller added by hand is shown under the user's name; its firmware
    // is still measured by the type chosen for it.
    DeviceManagementWidget panel;
    panel.setControllerType(Halvo, QStringLiteral("Lobby rack"));
    QCOMPARE(panel.ui()->m_controllerName->text(), QStringLiteral("Lobby rack"));
    QCOMPARE(shownPicture(panel.ui()->controllerImage),
             picture(ControllerWidgetIcons::HalvoImage));
    QSignalSpy lowerVersion(&panel, &DeviceManagementWidget::signalLowerVersion);
    // 2.5.0 lies between the two minimums: it passes for a Halvo and would fail against 4.0.1. The
    // check would therefore fail if the shown name were used in place of the type.
    panel.setVersion(version(QStringLiteral("2.5.0")));
    QCOMPARE(lowerVersion.first().first().toBool(), false);
    QVERIFY(panel.ui()->downloadPushButton->isEnabled());
}

void TestDeviceManagement::detailsFromARecord()
{
    DeviceManagementWidget panel;
    panel.setControllerType(Halvo);
    panel.setVersion(version(QStringLiteral("2.4.1"), QStringLiteral("HV-0042"),
                             {QStringLiteral("00:1A:2B:3C:4D:5E"), QStringLiteral("00:1A:2B:3C:4D:5F"),
                              QStringLiteral("00:1A:2B:3C:4D:60")},
                             12, 64));
    panel.setNumberOfZones(3);
    panel.setNumberOfShows(17);

    const DeviceManagementWidgetForm *ui = panel.ui();
    // The addresses are joined by single blanks, and the node field puts the licensed number, 64,
    // in brackets behind the count, 12. The tooltip must repeat the same text, and the text must
    // be selectable by mouse and by keyboard.
    const QList<QPair<const QLabel *, QString>> shown = {
            {ui->m_deviceID, QStringLiteral("HV-0042")},
            {ui->m_macAddressesValue,
             QStringLiteral("00:1A:2B:3C:4D:5E 00:1A:2B:3C:4D:5F 00:1A:2B:3C:4D:60")},
            {ui->m_softwareVersionValue, QStringLiteral("2.4.1")},
            {ui->m_nodesValue, QStringLiteral("12 (64 Licensed)")},
    };
    for (const auto &[label, text] : shown) {
        QCOMPARE(label->text(), text);
        QCOMPARE(label->toolTip(), text);
        QVERIFY(label->textInteractionFlags() & Qt::TextSelectableByMouse);
        QVERIFY(label->textInteractionFlags() & Qt::TextSelectableByKeyboard);
    }
    QCOMPARE(ui->m_controllerName->text(), Halvo);
    QCOMPARE(ui->m_numberOfZones->text(), QStringLiteral("3"));
    QCOMPARE(ui->m_numberOfShows->text(), QStringLiteral("17"));
}

void TestDeviceManagement::pictureFollowsTheType()
{
    DeviceManagementWidget panel;
    panel.setControllerType(Vistro4);
    QCOMPARE(panel.ui()->m_controllerName->text(), Vistro4);
    const QImage vistro = picture(ControllerWidgetIcons::Vistro4Image);
    // Two null images compare equal, so a picture that failed to load would otherwise pass the
    // comparison below.
    QVERIFY(!vistro.isNull());
    QCOMPARE(shownPicture(panel.ui()->controllerImage), vistro);
    // Another text is shown as the name and keeps the picture.
    panel.setControllerType(QStringLiteral("halvo"));
    QCOMPARE(panel.ui()->m_controllerName->text(), QStringLiteral("halvo"));
    QCOMPARE(shownPicture(panel.ui()->controllerImage), vistro);
    panel.setControllerType(Halvo);
    QCOMPARE(shownPicture(panel.ui()->controllerImage), picture(ControllerWidgetIcons::HalvoImage));
}

void TestDeviceManagement::uploadNeedsSavedFilesAndFirmware()
{
    DeviceManagementWidget panel;
    UploadToControllerButton *upload = panel.ui()->uploadPushButton;
    // The label is fetched once and read again later, so the button has to change the text of this
    // same label rather than replace it.
    const QLabel *balloon = upload->balloon()->label();
    panel.setControllerType(Halvo);
    // The firmware meets the minimum from here on, which leaves the unsaved files as the only
    // reason for Upload to be disabled.
    panel.setVersion(version(QStringLiteral("2.4.0")));
    QVERIFY(!upload->isEnabled());
    QCOMPARE(balloon->text(), QString::fromLatin1(ControllerWidgetTexts::FilesUnsaved));

    const QString path = QStringLiteral("/shows/Hall.map");
    panel.handleFilesChanged(path, true, Map);
    QVERIFY(!upload->isEnabled());
    panel.handleFilesChanged(path, true, Show);
    QVERIFY(upload->isEnabled());
    QVERIFY(!upload->filesUnsaved());
    // The flags work both ways: one file becoming unsaved takes Upload away again, although the
    // other is still saved.
    panel.handleFilesChanged(path, false, Map);
    QVERIFY(!upload->isEnabled());
    QVERIFY(upload->filesUnsaved());
    // Another kind changes no flag, but the button is looked at again.
    panel.handleFilesChanged(path, true, Map);
    // Disabled from outside on purpose. The call below brings no new flag, so Upload can only come
    // back if the panel works out its state anew on every report.
    upload->setEnabled(false);
    panel.handleFilesChanged(path, false, QStringLiteral("palette"));
    QVERIFY(upload->isEnabled());

    // Firmware below the minimum: saved files do not help.
    panel.setVersion(version(QStringLiteral("2.3.9")));
    QVERIFY(!upload->isEnabled());
    QVERIFY(!panel.ui()->downloadPushButton->isEnabled());
    // Map and show are both reported as saved, so the firmware alone now holds Upload back, and
    // the balloon must give that reason.
    panel.handleFilesChanged(path, true, Map);
    panel.handleFilesChanged(path, true, Show);
    QVERIFY(!upload->isEnabled());
    QVERIFY(balloon->text().contains(QLatin1String(ControllerWidgetTexts::FirmwareTooOld)));
    // Updated firmware with the files saved: Upload at once.
    panel.setVersion(version(QStringLiteral("3.0.0")));
    // No file is reported again after the update: the saved flags outlast a change of version.
    QVERIFY(upload->isEnabled());
}

void TestDeviceManagement::buttonsSignal()
{
    DeviceManagementWidget panel;
    // No type is set, so 4.0.1 is exactly the minimum. A disabled button emits no click, so the
    // firmware and both saved flags have to be in place before the mouse clicks.
    panel.setVersion(version(QStringLiteral("4.0.1")));
    panel.handleFilesChanged({}, true, Map);
    panel.handleFilesChanged({}, true, Show);
    QSignalSpy upload(&panel, &DeviceManagementWidget::signalUploadButtonClicked);
    QSignalSpy download(&panel, &DeviceManagementWidget::signalDownloadFromController);
    QSignalSpy format(&panel, &DeviceManagementWidget::signalFormatController);
    QTest::mouseClick(panel.ui()->uploadPushButton, Qt::LeftButton);
    QTest::mouseClick(panel.ui()->downloadPushButton, Qt::LeftButton);
    QTest::mouseClick(panel.ui()->formatDevicePushButton, Qt::LeftButton);
    // A second click must signal again: formatting does not disable its own button.
    QTest::mouseClick(panel.ui()->formatDevicePushButton, Qt::LeftButton);
    QCOMPARE(upload.size(), 1);
    QCOMPARE(download.size(), 1);
    QCOMPARE(format.size(), 2);
}

// Widgets and pixmaps need a full QApplication, which this macro creates.
QTEST_MAIN(TestDeviceManagement)
#include "tst_devicemanagement.moc"
