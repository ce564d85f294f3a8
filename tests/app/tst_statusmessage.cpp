/*
 * Drives the status pop-up inside a real, exposed window and checks its colours, place, stacking
 * and end of life. Each test gets a fresh window from init, and the pop-ups are created as its
 * children with short animation times. A graphics effect on a pop-up serves throughout as the sign
 * that it has begun to go, and a QPointer turned null as the sign that it has deleted itself.
 * Expected positions are in window coordinates and follow from a bar of 756 by 56 pixels with gaps
 * of 4 between stacked bars.
 */
#include "AppWidgetTestSupport.h"
#include "app/StatusMessage.h"

#include <QDockWidget>
#include <QFrame>
#include <QGraphicsOpacityEffect>
#include <QLabel>
#include <QPointer>
#include <QScreen>
#include <QTimer>
#include <QToolButton>
#include <QtTest>

namespace {

// Long enough to look at the pop-up in place, short to watch it go.
StatusMessage::Timing quickTiming(int showMs = 60000)
{
    // The default of a minute outlasts the checks, so a pop-up goes only when a test makes it.
    // Tests about expiry pass 20 or 100 ms instead.
    StatusMessage::Timing timing;
    timing.showIntervalMs = showMs;
    timing.fadeDurationMs = 40;
    timing.slideDurationMs = 30;
    return timing;
}

} // namespace

class TestStatusMessage : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void typeSetsItsPropertyAndColours_data();
    void typeSetsItsPropertyAndColours();
    void sitsAtTheBottomCentreAndFollowsResizes();
    void staysForFiveSecondsByDefault();
    void fadesSlidesDownAndDeletesItself();
    void closeButtonHidesAtOnceAndASecondClickStillEndsIt();
    void messagesShownAtOnceStackUp();
    void theOldestGoWhereTheWindowHoldsTooFew();
    void aWindowPartlyOffTheScreenShowsThemOnIt();
    void theyKeepClearOfAPanelFloatingOverTheWindow();
    void longMessageWrapsInsideTheBar();
    void screenshots();

private:
    QWidget *m_window = nullptr;
};

void TestStatusMessage::initTestCase()
{
    // The colour checks read painted pixels, so the application's look must be in place before a
    // pop-up is drawn.
    installApplicationLook();
}

void TestStatusMessage::init()
{
    m_window = new QWidget;
    m_window->resize(1000, 600);
    // Wholly on the screen: the pop-ups keep to the part of it there.
    m_window->move(m_window->screen()->availableGeometry().topLeft());
    m_window->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_window));
}

void TestStatusMessage::cleanup()
{
    // Deleting the window also deletes the pop-ups still in it, since they are its children. None
    // is left to take a place in the next test's stack.
    delete m_window;
    m_window = nullptr;
}

void TestStatusMessage::typeSetsItsPropertyAndColours_data()
{
    QTest::addColumn<int>("type");
    QTest::addColumn<QString>("property");
    QTest::addColumn<QColor>("background");
    QTest::addColumn<QColor>("border");
    QTest::addColumn<QString>("icon");
    QTest::newRow("success") << 0 << "success_message" << QColor("#e0f8d1") << QColor("#3c3c41")
                             << QString(AppResources::StatusSuccessIcon);
    QTest::newRow("error") << 1 << "error_message" << QColor("#f6f6f6") << QColor("#f6f6f6")
                           << QString(AppResources::StatusErrorWarningIcon);
    QTest::newRow("warning") << 2 << "warning_message" << QColor("#fffbd8") << QColor("#ffc107")
                             << QString(AppResources::StatusErrorWarningIcon);
    // No property name matches the empty string, so all three properties must be false. The
    // invalid background makes the test stop before it looks at pixels.
    QTest::newRow("unknown") << 7 << QString() << QColor() << QColor() << QString();
}

void TestStatusMessage::typeSetsItsPropertyAndColours()
{
    QFETCH(int, type);
    QFETCH(QString, property);
    QFETCH(QColor, background);
    QFETCH(QColor, border);
    QFETCH(QString, icon);

    auto *popup = new StatusMessage(QStringLiteral("Saved"), type, m_window, quickTiming());
    QCOMPARE(popup->message(), QStringLiteral("Saved"));
    QVERIFY(popup->isVisible());
    auto *frame = popup->findChild<QFrame *>(QStringLiteral("statusMessageFrame"));
    auto *indicator = popup->findChild<QLabel *>(QStringLiteral("m_statusMessageIndicator"));
    for (QWidget *target : { static_cast<QWidget *>(frame), static_cast<QWidget *>(indicator) }) {
        for (const char *name : { "success_message", "error_message", "warning_message" }) {
            const QVariant value = target->property(name);
            // A property that was never set also converts to false. Checking the type makes sure
            // that each was really set to a bool.
            QCOMPARE(value.typeId(), QMetaType::Bool);
            QCOMPARE(value.toBool(), property == QLatin1String(name));
        }
    }
    if (!background.isValid())
        return;

    // The style sheet keys the look on those properties.
    const QImage image = popup->grab().toImage();
    // Row 3 lies inside the bar and row 0 on its border. For an error both have the same colour.
    QCOMPARE(image.pixelColor(popup->width() / 2, 3), background);
    QCOMPARE(image.pixelColor(popup->width() / 2, 0), border);
    // A point inside the filled shape of either icon, drawn at full size.
    const QImage expectedIcon = QIcon(icon).pixmap(QSize(18, 18)).toImage();
    const QColor iconColour = expectedIcon.pixelColor(6, 13);
    // Only a fully opaque icon pixel can be compared directly, because a translucent one would be
    // blended with the bar behind it.
    QCOMPARE(iconColour.alpha(), 255);
    QCOMPARE(image.pixelColor(indicator->mapTo(popup, QPoint(6, 13))), iconColour);
}

void TestStatusMessage::sitsAtTheBottomCentreAndFollowsResizes()
{
    auto *popup = new StatusMessage(QStringLiteral("Map saved"), StatusMessageSuccess, m_window,
                                    quickTiming());
    QCOMPARE(popup->size(), QSize(756, 56));
    // In numbers this is (122, 544). After the resize below, integer division gives 1301 / 2 =
    // 650, so the place is (272, 745).
    QCOMPARE(popup->pos(), QPoint(1000 / 2 - 756 / 2, 600 - 56));
    m_window->resize(1301, 801);
    popup->handleResize();
    QCOMPARE(popup->pos(), QPoint(1301 / 2 - 756 / 2, 801 - 56));
    QVERIFY(popup->windowFlags() & Qt::WindowStaysOnTopHint);
    // The stay-on-top flag must not make the pop-up a window of its own, as its position would
    // then no longer be relative to the parent.
    QVERIFY(!popup->isWindow());
}

void TestStatusMessage::staysForFiveSecondsByDefault()
{
    auto *popup = new StatusMessage(QStringLiteral("Map saved"), StatusMessageSuccess, m_window);
    auto *timer = popup->findChild<QTimer *>();
    QVERIFY(timer && timer->isActive());
    QCOMPARE(timer->interval(), 5000);
    // No effect yet means that the fade has not begun while the timer runs.
    QVERIFY(!popup->graphicsEffect());
}

void TestStatusMessage::fadesSlidesDownAndDeletesItself()
{
    QPointer<StatusMessage> popup = new StatusMessage(QStringLiteral("Upload failed"),
                                                      StatusMessageWarning, m_window, quickTiming(20));
    const QPoint shownAt = popup->pos();
    // The animations last only tens of milliseconds, so on a slow machine the pop-up may be gone
    // before a check sees it. Each wait therefore also accepts a null pointer, and the pointer is
    // tested again before use.
    QTRY_VERIFY(popup.isNull() || popup->graphicsEffect());
    if (popup) {
        QVERIFY(qobject_cast<QGraphicsOpacityEffect *>(popup->graphicsEffect()));
        QTRY_VERIFY(popup.isNull() || popup->y() > shownAt.y());
        if (popup)
            QCOMPARE(popup->x(), shownAt.x());
    }
    QTRY_VERIFY(popup.isNull());
}

void TestStatusMessage::closeButtonHidesAtOnceAndASecondClickStillEndsIt()
{
    QPointer<StatusMessage> popup = new StatusMessage(QStringLiteral("Done"), StatusMessageSuccess,
                                                      m_window, quickTiming());
    auto *close = popup->findChild<QToolButton *>(QStringLiteral("m_closeStatusMessageToolButton"));
    QCOMPARE(close->size(), QSize(18, 18));
    QTest::mouseClick(close, Qt::LeftButton);
    QVERIFY(popup->graphicsEffect());
    // The second click lands while the pop-up is already fading and must not keep it from
    // finishing. The show time is a minute, so its end within the wait comes from the clicks.
    QTest::mouseClick(close, Qt::LeftButton);
    QTRY_VERIFY(popup.isNull());
}

// Shown at once, each can be read: the oldest lowest, each newer one above
// it; the others close up when one goes, each on its own clock.
void TestStatusMessage::messagesShownAtOnceStackUp()
{
    QPointer<StatusMessage> first = new StatusMessage(QStringLiteral("First"), StatusMessageSuccess,
                                                      m_window, quickTiming(100));
    QPointer<StatusMessage> second = new StatusMessage(QStringLiteral("Second"), StatusMessageError,
                                                       m_window, quickTiming(60000));
    QPointer<StatusMessage> third = new StatusMessage(QStringLiteral("Third"), StatusMessageWarning,
                                                      m_window, quickTiming(60000));
    // The bottom place is at y = 544. Each bar above it is 60 pixels higher, a height of 56 and a
    // gap of 4, which puts the second at 484 and the third at 424.
    const int bottom = 600 - 56;
    QCOMPARE(first->pos(), QPoint(1000 / 2 - 756 / 2, bottom));
    QCOMPARE(second->pos(), QPoint(first->x(), bottom - 56 - 4));
    QCOMPARE(third->pos(), QPoint(first->x(), bottom - 2 * (56 + 4)));
    for (StatusMessage *message : {first.data(), second.data(), third.data()}) {
        // childAt returns the topmost child at that point, which may be a label inside the pop-up.
        // Either way it shows that no other message covers this one's centre.
        QWidget *top = m_window->childAt(message->geometry().center());
        QVERIFY(top == message || message->isAncestorOf(top));
    }
    QTRY_VERIFY(first.isNull());
    // Compared without waiting: by the time the first is deleted, the others must already have
    // moved down, to 544 and 484.
    QCOMPARE(second->pos(), QPoint(1000 / 2 - 756 / 2, bottom));
    QCOMPARE(third->pos(), QPoint(second->x(), bottom - 56 - 4));
    QVERIFY(!second->graphicsEffect());
    QVERIFY(!third->graphicsEffect());
}

// A window too low for all of them sends the oldest away at once.
void TestStatusMessage::theOldestGoWhereTheWindowHoldsTooFew()
{
    // Three bars need 3 * 56 + 2 * 4 = 176 pixels and fit into 200, while four need 236.
    m_window->resize(1000, 200);
    QList<QPointer<StatusMessage>> shown;
    for (const char *text : {"One", "Two", "Three", "Four"})
        shown.append(new StatusMessage(QLatin1String(text), StatusMessageWarning, m_window, quickTiming()));
    // Nothing runs the event loop in between, so the oldest must have been sent away while the
    // fourth was being constructed.
    QVERIFY(shown.first()->graphicsEffect());
    for (int i = 1; i < shown.size(); ++i) {
        QVERIFY(!shown[i]->graphicsEffect());
        QVERIFY(m_window->rect().contains(shown[i]->geometry()));
    }
    // The second oldest takes the bottom place at once, although the first is still fading.
    QCOMPARE(shown[1]->y(), 200 - 56);
    QTRY_VERIFY(shown.first().isNull());
}

// Of a window partly off the screen, the pop-ups show on the part on it.
void TestStatusMessage::aWindowPartlyOffTheScreenShowsThemOnIt()
{
    const QRect screen = m_window->screen()->availableGeometry();
    // This leaves 801 columns and 401 rows of the window on the screen. Centred in the whole
    // window, the bar would span columns 122 to 877 and start at row 544, off the screen both
    // ways. The visible part is still wide enough for the full 756 pixels.
    m_window->move(screen.right() - 800, screen.bottom() - 400);
    // The window system may carry out the move later, and the pop-up's place depends on where the
    // window really is.
    QTRY_COMPARE(m_window->pos(), QPoint(screen.right() - 800, screen.bottom() - 400));
    auto *popup = new StatusMessage(QStringLiteral("Saved"), StatusMessageSuccess, m_window, quickTiming());
    const QRect global(popup->mapToGlobal(QPoint(0, 0)), popup->size());
    QVERIFY2(screen.contains(global), qPrintable(QStringLiteral("%1,%2").arg(global.x()).arg(global.y())));
    QCOMPARE(popup->width(), 756);
}

// A floating panel over the window's lower part puts them above it; moved to
// the top, it lets them back down.
void TestStatusMessage::theyKeepClearOfAPanelFloatingOverTheWindow()
{
    auto *panel = new QDockWidget(QStringLiteral("Timeline"), m_window);
    panel->setFloating(true);
    const QPoint origin = m_window->mapToGlobal(QPoint(0, 0));
    // The panel covers columns 100 to 899 and rows 400 to 599 of the window, and so the whole of
    // the pop-up's usual place.
    panel->setGeometry(QRect(origin + QPoint(100, 400), QSize(800, 200)));
    panel->show();
    QVERIFY(QTest::qWaitForWindowExposed(panel));
    // Its frame, title bar included, is what hides the window.
    const auto panelTop = [&] { return m_window->mapFromGlobal(panel->frameGeometry().topLeft()).y(); };
    // It stays for as long as the slowest of the waits below may take.
    auto *popup = new StatusMessage(QStringLiteral("Saved"), StatusMessageSuccess, m_window, quickTiming(3600000));
    QCOMPARE(popup->geometry().bottom(), panelTop() - 1);
    panel->move(origin + QPoint(100, 0));
    // Row 599 is the last of the window's 600. The wait is needed because the pop-up has to notice
    // the panel's move first.
    QTRY_COMPARE(popup->geometry().bottom(), 599);
    panel->move(origin + QPoint(100, 450));
    QTRY_COMPARE(popup->geometry().bottom(), panelTop() - 1);
    // Makes sure that the panel really went back down, with 10 pixels of leeway for its placement.
    QVERIFY(panelTop() > 440);
}

void TestStatusMessage::longMessageWrapsInsideTheBar()
{
    const QString text = QStringLiteral("The show could not be uploaded to the controller because "
                                        "the connection was closed before the transfer finished; "
                                        "check the network and try again.");
    auto *popup = new StatusMessage(text, StatusMessageError, m_window, quickTiming());
    auto *label = popup->findChild<QLabel *>(QStringLiteral("m_statusMessageLabel"));
    QVERIFY(label->wordWrap());
    // The wrapped text has to fit the usual height, since the bar does not grow with it.
    QCOMPARE(popup->height(), 56);
    QVERIFY(popup->width() <= 756);
    QVERIFY(label->geometry().right() < popup->width());
    renderWidget(popup, QStringLiteral("statusmessage_long"));
}

void TestStatusMessage::screenshots()
{
    const struct {
        int type;
        const char *text;
        const char *name;
    } cases[] = {
        { StatusMessageSuccess, "Map file saved", "statusmessage_success" },
        { StatusMessageError, "Could not open the show file", "statusmessage_error" },
        { StatusMessageWarning, "The controller did not answer; the show was not uploaded",
          "statusmessage_warning" },
    };
    for (const auto &c : cases) {
        auto *popup = new StatusMessage(QString::fromLatin1(c.text), c.type, m_window, quickTiming());
        renderWidget(popup, QLatin1String(c.name));
        // Deleted at once, so that the next pop-up is pictured alone in the bottom place and not
        // stacked above this one.
        delete popup;
    }
    auto *popup = new StatusMessage(QStringLiteral("Map file saved"), StatusMessageSuccess, m_window,
                                    quickTiming());
    Q_UNUSED(popup)
    renderWidget(m_window, QStringLiteral("statusmessage_in_window"));
}

QTEST_MAIN(TestStatusMessage)
#include "tst_statusmessage.moc"
