/*
 * Checks the labels and arrow pictures of the connection status widget against the five strings
 * given to handleStatusChanged: adapter name, adapter address, controller name, controller id and
 * controller address. Each test builds its own widget and finds the labels by object name. The
 * table of rows fixes which missing strings turn a side red, and the remaining tests cover the
 * state before any report, the return to that state, and the rendered look.
 */
#include "AppWidgetTestSupport.h"
#include "app/NetworkConnectionsStatusWidget.h"

#include <QLabel>
#include <QPixmap>
#include <QtTest>

class TestNetworkConnectionsStatusWidget : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void startsNotConnected();
    void statusChanged_data();
    void statusChanged();
    void aLaterReportReplacesAnEarlierOne();
    void screenshot();

private:
    static QLabel *label(QWidget *widget, const char *name)
    {
        // The name must match the form's object name letter for letter, including the spelling of
        // "contorllerIPAdressLabel"; otherwise the result is null.
        return widget->findChild<QLabel *>(QLatin1String(name));
    }
    static bool shows(QLabel *indicator, QLatin1String picture)
    {
        // QPixmap has no comparison of its own, so the pixels are compared as images. Two null
        // images are equal as well, so a picture that failed to load could match an empty label.
        return indicator->pixmap().toImage() == QPixmap(picture).toImage();
    }
};

void TestNetworkConnectionsStatusWidget::initTestCase()
{
    installApplicationLook();
}

void TestNetworkConnectionsStatusWidget::startsNotConnected()
{
    NetworkConnectionsStatusWidget widget;
    widget.show();
    QCOMPARE(widget.windowTitle(), QStringLiteral("Form"));
    QCOMPARE(label(&widget, "NICNameLabel")->text(), QStringLiteral("Not Connected"));
    QCOMPARE(label(&widget, "controllerDeviceIDLabel")->text(), QStringLiteral("Not Connected"));
    // isHidden() reports the label's own state, whether or not its parent is on screen.
    QVERIFY(label(&widget, "NICIPAddress")->isHidden());
    QVERIFY(label(&widget, "contorllerIPAdressLabel")->isHidden());
    QVERIFY(shows(label(&widget, "NICStatusIndicator"), AppResources::NicRedArrow));
    QVERIFY(shows(label(&widget, "controllerStatusIndicator"), AppResources::ControllerRedArrow));
    // Makes sure that the comparisons above had a real picture to work with, and that red and
    // green can be told apart at all.
    QVERIFY(!QPixmap(AppResources::NicRedArrow).isNull());
    QVERIFY(QPixmap(AppResources::NicRedArrow).toImage() != QPixmap(AppResources::NicGreenArrow).toImage());
}

void TestNetworkConnectionsStatusWidget::statusChanged_data()
{
    QTest::addColumn<QStringList>("input");
    QTest::addColumn<bool>("adapterGreen");
    QTest::addColumn<QString>("adapterText");
    QTest::addColumn<bool>("controllerGreen");
    QTest::addColumn<QString>("controllerText");

    const QString none = QStringLiteral("Not Connected");
    // Every row needs all five entries, as the test reads indexes 0 to 4 unchecked.
    QTest::newRow("nothing") << QStringList{ {}, {}, {}, {}, {} } << false << none << false << none;
    QTest::newRow("adapter only")
            << QStringList{ "eth0", "127.0.0.5", {}, {}, {} } << true << "eth0" << false << none;
    QTest::newRow("adapter and controller")
            << QStringList{ "eth0", "127.0.0.5", "Halvo", "00A1", "127.0.0.9" } << true << "eth0"
            << true << "Halvo: 00A1";
    // The adapter counts only with both name and address. Without it the controller is red too,
    // even though its own three strings are filled in.
    QTest::newRow("adapter address missing")
            << QStringList{ "eth0", {}, "Halvo", "00A1", "127.0.0.9" } << false << none << false
            << none;
    QTest::newRow("adapter name missing")
            << QStringList{ {}, "127.0.0.5", "Halvo", "00A1", "127.0.0.9" } << false << none
            << false << none;
    // A controller stays green without its name or, in the next row, its address. The separator is
    // kept, so an empty name gives ": 00A1".
    QTest::newRow("controller name missing")
            << QStringList{ "eth0", "127.0.0.5", {}, "00A1", "127.0.0.9" } << true << "eth0" << true
            << ": 00A1";
    QTest::newRow("controller address missing")
            << QStringList{ "eth0", "127.0.0.5", "Halvo", "00A1", {} } << true << "eth0" << true
            << "Halvo: 00A1";
}

void TestNetworkConnectionsStatusWidget::statusChanged()
{
    QFETCH(QStringList, input);
    QFETCH(bool, adapterGreen);
    QFETCH(QString, adapterText);
    QFETCH(bool, controllerGreen);
    QFETCH(QString, controllerText);

    NetworkConnectionsStatusWidget widget;
    // Needed for the isVisible() checks below, which are false for any child of a widget that is
    // not shown.
    widget.show();
    widget.handleStatusChanged(input[0], input[1], input[2], input[3], input[4]);

    QVERIFY(shows(label(&widget, "NICStatusIndicator"),
                  adapterGreen ? AppResources::NicGreenArrow : AppResources::NicRedArrow));
    QCOMPARE(label(&widget, "NICNameLabel")->text(), adapterText);
    QCOMPARE(label(&widget, "NICIPAddress")->isVisible(), adapterGreen);
    if (adapterGreen)
        QCOMPARE(label(&widget, "NICIPAddress")->text(), input[1]);

    QVERIFY(shows(label(&widget, "controllerStatusIndicator"),
                  controllerGreen ? AppResources::ControllerGreenArrow
                                  : AppResources::ControllerRedArrow));
    QCOMPARE(label(&widget, "controllerDeviceIDLabel")->text(), controllerText);
    QCOMPARE(label(&widget, "contorllerIPAdressLabel")->isVisible(), controllerGreen);
    // In the row without a controller address the label is visible but empty.
    if (controllerGreen)
        QCOMPARE(label(&widget, "contorllerIPAdressLabel")->text(), input[4]);
}

void TestNetworkConnectionsStatusWidget::aLaterReportReplacesAnEarlierOne()
{
    NetworkConnectionsStatusWidget widget;
    widget.show();
    widget.handleStatusChanged(QStringLiteral("eth0"), QStringLiteral("127.0.0.5"),
                               QStringLiteral("Halvo"), QStringLiteral("1"), QStringLiteral("127.0.0.9"));
    // Five empty strings stand for a lost connection and must undo everything that the first
    // report set.
    widget.handleStatusChanged(QString(), QString(), QString(), QString(), QString());
    QCOMPARE(label(&widget, "NICNameLabel")->text(), QStringLiteral("Not Connected"));
    QCOMPARE(label(&widget, "controllerDeviceIDLabel")->text(), QStringLiteral("Not Connected"));
    QVERIFY(label(&widget, "NICIPAddress")->isHidden());
    QVERIFY(label(&widget, "contorllerIPAdressLabel")->isHidden());
    QVERIFY(shows(label(&widget, "controllerStatusIndicator"), AppResources::ControllerRedArrow));
}

void TestNetworkConnectionsStatusWidget::screenshot()
{
    NetworkConnectionsStatusWidget widget;
    widget.show();
    QVERIFY(QTest::qWaitForWindowExposed(&widget));
    renderWidget(&widget, QStringLiteral("networkstatus_notconnected"));
    widget.handleStatusChanged(QStringLiteral("Ethernet 2"), QStringLiteral("127.0.0.5"),
                               QStringLiteral("Halvo"), QStringLiteral("HV-0042"),
                               QStringLiteral("127.0.0.9"));
    // Grows to fit the longer texts but never shrinks below the present size.
    widget.resize(widget.sizeHint().expandedTo(widget.size()));
    const QImage image = renderWidget(&widget, QStringLiteral("networkstatus_connected"));
    // A pixel just inside the corner shows the plain background, whose colour comes from the look
    // installed in initTestCase.
    QCOMPARE(image.pixelColor(1, 1), QColor(QStringLiteral("#222222")));
}

QTEST_MAIN(TestNetworkConnectionsStatusWidget)
#include "tst_networkconnectionsstatuswidget.moc"
