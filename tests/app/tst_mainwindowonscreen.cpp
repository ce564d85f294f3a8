#include "AppWidgetTestSupport.h"
#include "ControllerNetworkSetup.h"
#include "FakeControllerServer.h"
#include "LoopbackNetwork.h"
#include "MainWindowTestSupport.h"
#include "NetworkPageTestSupport.h"
#include "TestCertificates.h"
#include "TrustDoubles.h"

#include "app/ActivityToolsWidget.h"
#include "app/Lumaweave4Form.h"
#include "app/MainWindowConstants.h"
#include "app/MainWindowDialogs.h"
#include "app/MenuStyle.h"
#include "app/StatusMessage.h"
#include "controllers/CertificateTrustQuestion.h"
#include "controllers/DeviceManagementWidget.h"
#include "controllers/NetworkPage.h"
#include "controllers/NetworkPageDialogs.h"
#include "controllers/NetworkPageForm.h"
#include "controllers/RetiredClients.h"
#include "controllers/VTLightControlAPI.h"
#include "network/NetworkManager.h"
#include "timeline/TimelineDockWidget.h"
#include "timeline/TimelineRowWidget.h"
#include "timeline/TimelineTitleWidget.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAbstractSlider>
#include <QAbstractSpinBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenuBar>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QSpinBox>
#include <QStackedWidget>
#include <QSslSocket>
#include <QStyleFactory>
#include <QTabBar>
#include <QToolButton>
#include <QTimer>
#include <QToolBar>
#include <QtTest>

#include <functional>
#include <memory>

// The main window on a laptop's screen: its frame, every control of every
// page, its status pop-ups and its questions lie within the available area
// of the screen. CTest runs this under a real window manager on X screens of
// 1366 x 768 and 1024 x 600, and offscreen on 1920 x 1080, where the window
// keeps the size of its form (LW_SCREEN_SIZE names the size, CMakeLists.txt
// sets the runs up). Only a window manager frames a window, and only once it
// is mapped: each window is looked at once its frame is known. With
// LW_SCREENSHOT_DIR set, the screen is written there as each check sees it.

// Asks one of the window's questions the way the program does.
using Question = std::function<void(Lumaweave4 *)>;
Q_DECLARE_METATYPE(Question)

namespace {

// How long a question waits for its frame before it is looked at anyway.
constexpr int FrameWaitMs = 3000;

// Centred as the frames allow: a title bar's height.
bool centredOver(const QRect &box, const QRect &window)
{
    const QPoint off = box.center() - window.center();
    return qAbs(off.x()) <= 30 && qAbs(off.y()) <= 30;
}

const QString LinksShow = QDir::cleanPath(QStringLiteral(LW_TEST_DATA_DIR "/../../show/data/show13_links.sho"));

enum class Page { Layout, Show, ShowUndocked, Network, NetworkLoggedIn };

const QString Adapter = QStringLiteral("127.0.0.2");
const QString ControllerIp = QStringLiteral("127.0.0.1");
const QString User = QStringLiteral("operator");
const QString Password = QStringLiteral("secret");

QRect available()
{
    return QGuiApplication::primaryScreen()->availableGeometry();
}

bool underWindowManager()
{
    return QGuiApplication::platformName() == QLatin1String("xcb");
}

QString describe(const QRect &rect)
{
    return QStringLiteral("%1,%2 %3x%4").arg(rect.x()).arg(rect.y()).arg(rect.width()).arg(rect.height());
}

// The whole screen as the user sees it, frames included; written by name
// into LW_SCREENSHOT_DIR when that is set.
void grabScreen(const QString &name)
{
    const QByteArray dir = qgetenv("LW_SCREENSHOT_DIR");
    if (dir.isEmpty())
        return;
    const QString size = qEnvironmentVariable("LW_SCREEN_SIZE");
    QGuiApplication::primaryScreen()->grabWindow(0).save(
            QStringLiteral("%1/%2-%3.png").arg(QString::fromLocal8Bit(dir), size, name));
}

// Waits until a window manager has framed the window and it has kept its
// frame for a moment (a maximized window is framed first, sized after).
bool settled(QWidget *window)
{
    if (!QTest::qWaitForWindowExposed(window)) {
        qWarning() << "not exposed" << window;
        return false;
    }
    // Pop-ups and windows that draw their own title bar get no frame.
    const bool getsFrame = !window->windowFlags().testFlag(Qt::FramelessWindowHint)
            && window->windowType() != Qt::Popup;
    if (underWindowManager() && getsFrame
        && !QTest::qWaitFor([window] { return window->frameGeometry() != window->geometry(); },
                            PatientWaitMs)) {
        qWarning() << "not framed" << window << window->geometry();
        return false;
    }
    QRect last;
    int steady = 0;
    const bool still = QTest::qWaitFor(
            [&] {
                const QRect now = window->frameGeometry();
                steady = now == last ? steady + 1 : 0;
                last = now;
                return steady >= 5;
            },
            PatientWaitMs);
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents();
    return still;
}

// What a designer clicks, drags or types into. Parts of a control (a combo
// box's line edit, a view's header) go with it.
bool isControl(const QWidget *widget)
{
    if (qobject_cast<const QScrollBar *>(widget))
        return false;
    return qobject_cast<const QAbstractButton *>(widget) || qobject_cast<const QComboBox *>(widget)
            || qobject_cast<const QAbstractSpinBox *>(widget) || qobject_cast<const QLineEdit *>(widget)
            || qobject_cast<const QAbstractSlider *>(widget)
            || qobject_cast<const QAbstractItemView *>(widget) || qobject_cast<const QMenuBar *>(widget)
            || qobject_cast<const QTabBar *>(widget);
}

bool insideControl(const QWidget *widget)
{
    for (const QWidget *parent = widget->parentWidget(); parent && !parent->isWindow();
         parent = parent->parentWidget()) {
        if (isControl(parent))
            return true;
    }
    return false;
}

QString nameOf(const QWidget *widget)
{
    QString name = QString::fromLatin1(widget->metaObject()->className());
    if (!widget->objectName().isEmpty())
        name += QLatin1Char(' ') + widget->objectName();
    if (const auto *button = qobject_cast<const QAbstractButton *>(widget); button && !button->text().isEmpty())
        name += QStringLiteral(" \"%1\"").arg(button->text());
    return name;
}

// Empty when the control can be seen whole on the screen (scrolled to, where
// it sits in something that scrolls); else what keeps it out of reach.
QString unreachable(QWidget *control)
{
    QWidget *window = control->window();
    for (QWidget *parent = control->parentWidget(); parent && parent != window; parent = parent->parentWidget()) {
        if (auto *area = qobject_cast<QScrollArea *>(parent))
            area->ensureWidgetVisible(control, 0, 0);
    }
    const QRect whole(control->mapTo(window, QPoint(0, 0)), control->size());
    QRect seen = whole;
    for (QWidget *parent = control->parentWidget(); parent; parent = parent->parentWidget()) {
        seen &= QRect(parent->mapTo(window, QPoint(0, 0)), parent->size());
        if (parent == window)
            break;
    }
    const QRect global(window->mapToGlobal(whole.topLeft()), whole.size());
    // A control or a text laid over it by hand hides it.
    const QObjectList siblings = control->parentWidget()->children();
    for (qsizetype i = siblings.indexOf(control) + 1; i < siblings.size(); ++i) {
        const auto *above = qobject_cast<const QWidget *>(siblings.at(i));
        if (above && above->isVisible() && !above->isWindow()
            && (isControl(above) || qobject_cast<const QLabel *>(above))
            && above->geometry().intersects(control->geometry()))
            return QStringLiteral("%1 at %2 under %3").arg(nameOf(control), describe(global), nameOf(above));
    }
    if (seen == whole && available().contains(global))
        return {};
    return QStringLiteral("%1 at %2, seen %3 of its window at %4")
            .arg(nameOf(control), describe(global), describe(seen), describe(window->frameGeometry()));
}

// Every shown control of the window and of its floating panels that cannot
// be reached, and every tool bar action pushed into an overflow menu.
QStringList unreachableControls(QWidget *window)
{
    QStringList faults;
    QList<QWidget *> windows{window};
    for (QWidget *child : window->findChildren<QWidget *>()) {
        if (child->isWindow() && child->isVisible())
            windows.append(child);
    }
    for (QWidget *top : std::as_const(windows)) {
        for (QWidget *widget : top->findChildren<QWidget *>()) {
            if (widget->window() != top || !widget->isVisible() || !isControl(widget)
                || insideControl(widget))
                continue;
            const QString fault = unreachable(widget);
            if (!fault.isEmpty())
                faults.append(fault);
        }
        for (const QToolBar *bar : top->findChildren<QToolBar *>()) {
            for (QAction *action : bar->actions()) {
                const QWidget *button = bar->widgetForAction(action);
                if (action->isVisible() && button && !button->isVisible())
                    faults.append(QStringLiteral("tool bar action %1 not shown").arg(action->text()));
            }
        }
    }
    return faults;
}

// Empty when the widget is seen whole where it stands, nothing scrolled, and
// shows its whole caption; else what is cut off.
QString cutOff(const QWidget *widget)
{
    const QWidget *window = widget->window();
    const QRect whole(widget->mapTo(window, QPoint(0, 0)), widget->size());
    QRect seen = whole;
    for (const QWidget *parent = widget->parentWidget(); parent && parent != window; parent = parent->parentWidget())
        seen &= QRect(parent->mapTo(window, QPoint(0, 0)), parent->size());
    const QRect global(window->mapToGlobal(whole.topLeft()), whole.size());
    if (seen != whole || !available().contains(global))
        return QStringLiteral("%1 at %2, seen %3").arg(nameOf(widget), describe(global), describe(seen));
    // A caption needs a button's or a label's full text, a box its text and arrows.
    QSize needed = widget->minimumSizeHint();
    const auto *label = qobject_cast<const QLabel *>(widget);
    if (qobject_cast<const QAbstractButton *>(widget))
        needed = widget->sizeHint();
    else if (label && label->text().isEmpty())
        needed = QSize(); // a picture
    else if (label && label->wordWrap())
        needed = QSize(0, label->heightForWidth(label->width()));
    if (widget->width() < needed.width() || widget->height() < needed.height())
        return QStringLiteral("%1 \"%2\" %3x%4, needs %5x%6")
                .arg(nameOf(widget), label ? label->text() : QString())
                .arg(widget->width())
                .arg(widget->height())
                .arg(needed.width())
                .arg(needed.height());
    return {};
}

// The part of the window that can be seen: on its screen, and not under a
// panel floating over it.
QRect visiblePart(const Lumaweave4 *window)
{
    const QRect inside(window->mapToGlobal(QPoint(0, 0)), window->size());
    return inside & available();
}

} // namespace

class TestMainWindowOnScreen : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void cleanup();
    void theWindowFitsTheScreen_data();
    void theWindowFitsTheScreen();
    void everyControlOfEveryPageCanBeReached_data();
    void everyControlOfEveryPageCanBeReached();
    void statusMessagesShownAtOnceCanAllBeRead_data();
    void statusMessagesShownAtOnceCanAllBeRead();
    void questionsOpenCentredOverTheWindow_data();
    void questionsOpenCentredOverTheWindow();
    void theControllersPanelIsSeenWithoutScrolling_data();
    void theControllersPanelIsSeenWithoutScrolling();
    void rowListEntriesKeepTheirControlsWhole_data();
    void rowListEntriesKeepTheirControlsWhole();

private:
    // The window shown as the program shows it (or maximized) with the
    // stage map open, on the page asked for.
    bool showWindow(bool maximized, Page page = Page::Layout);

    // The Network page logged into a fake controller on loopback, where
    // it shows the controller's panel with Upload and Download.
    bool logIn();

    std::unique_ptr<TestCertificates> m_certificates;
    std::unique_ptr<SettingsSandbox> m_sandbox;
    ScriptedDialogs m_dialogs;
    std::unique_ptr<Lumaweave4> m_window;
    std::unique_ptr<FakeControllerServer> m_controller;
    std::unique_ptr<ScriptedPageDialogs> m_pageDialogs;
    MemoryTrustStore m_trustStore;
};

void TestMainWindowOnScreen::initTestCase()
{
    const QString size = qEnvironmentVariable("LW_SCREEN_SIZE");
    QVERIFY2(!size.isEmpty(), "LW_SCREEN_SIZE names the screen size the test runs on");
    const QSize screen = QGuiApplication::primaryScreen()->size();
    QCOMPARE(QStringLiteral("%1x%2").arg(screen.width()).arg(screen.height()), size);
    // The program's look, which sets how large everything is.
    installApplicationLook();
    QApplication::setStyle(new MenuStyle(QStyleFactory::create(QLatin1String(StartupConstants::BaseStyle))));
    QString why;
    m_certificates = prepareControllerNetwork(Adapter, &why);
    QVERIFY2(m_certificates, qPrintable(why));
}

void TestMainWindowOnScreen::cleanupTestCase()
{
    NetworkManager::destroyInstance();
}

void TestMainWindowOnScreen::init()
{
    m_sandbox = std::make_unique<SettingsSandbox>();
    m_dialogs = ScriptedDialogs();
}

void TestMainWindowOnScreen::cleanup()
{
    m_window.reset();
    m_pageDialogs.reset();
    m_controller.reset();
    m_sandbox.reset();
}

bool TestMainWindowOnScreen::showWindow(bool maximized, Page page)
{
    m_window = std::make_unique<Lumaweave4>(nullptr, &m_dialogs);
    if (maximized)
        m_window->showMaximized();
    else
        m_window->show();
    if (!settled(m_window.get()))
        return false;
    m_dialogs.openAnswer = stageMapPath();
    m_window->ui()->actionLoad_Map->trigger();
    switch (page) {
    case Page::Layout:
        // With the properties pane and the free selection's slider shown.
        m_window->ui()->propertiesCollapsedButton->click();
        m_window->findChild<ActivityToolsWidget *>()->button(ActivityTools::FreeSelection)->click();
        break;
    case Page::Show:
    case Page::ShowUndocked:
        m_window->ui()->actionShow->trigger();
        m_dialogs.openAnswer = LinksShow;
        m_window->ui()->actionOpen_show->trigger();
        if (page == Page::ShowUndocked) {
            QTest::mouseClick(m_window->timelineDock()->titleBar()->undockButton(), Qt::LeftButton);
            if (!settled(m_window->timelineDock()))
                return false;
        }
        break;
    case Page::Network:
        m_window->ui()->actionNetwork->trigger();
        break;
    case Page::NetworkLoggedIn:
        // A show open, so that there is something to upload.
        m_window->ui()->actionShow->trigger();
        m_dialogs.openAnswer = LinksShow;
        m_window->ui()->actionOpen_show->trigger();
        m_window->ui()->actionNetwork->trigger();
        if (!logIn())
            return false;
        break;
    }
    return settled(m_window.get());
}

bool TestMainWindowOnScreen::logIn()
{
    m_controller = std::make_unique<FakeControllerServer>(m_certificates->selfSignedA());
    m_controller->setCredentials(User, Password);
    m_controller->addZone(QStringLiteral("Lobby"));
    if (!m_controller->start())
        return false;
    NetworkPage *page = m_window->ui()->networkWidget;
    m_pageDialogs = std::make_unique<ScriptedPageDialogs>(page);
    page->setDialogs(m_pageDialogs.get());
    page->setTrustStore(&m_trustStore);
    page->setControllerPort(m_controller->port());
    m_pageDialogs->answers.insert(QStringLiteral("Controller certificate"), true);
    page->selectNetwork(Adapter);
    page->handleDiscoveredHalvo(ControllerIp, 8081);
    m_pageDialogs->nextLogins = {{User, Password}};
    page->handleLocalControllerClicked(ControllerIp);
    // Upload and Download are shown once the controller's zones are known
    // (enabled or not: what is shown must be in reach).
    return page->controllerClient()
            && QTest::qWaitFor([page] { return page->controllerClient()->zones().size() == 1; }, PatientWaitMs);
}

void TestMainWindowOnScreen::theWindowFitsTheScreen_data()
{
    QTest::addColumn<bool>("maximized");
    QTest::newRow("shown") << false;
    QTest::newRow("maximized") << true;
}

// The window opens whole within the screen, and can be made no larger than
// the screen holds; on a screen with room for the form, at the form's sizes.
void TestMainWindowOnScreen::theWindowFitsTheScreen()
{
    QFETCH(bool, maximized);
    QVERIFY(showWindow(maximized));
    grabScreen(QStringLiteral("window-%1").arg(QString::fromLatin1(QTest::currentDataTag())));
    const QRect frame = m_window->frameGeometry();
    const QMargins margins(m_window->geometry().left() - frame.left(), m_window->geometry().top() - frame.top(),
                           frame.right() - m_window->geometry().right(),
                           frame.bottom() - m_window->geometry().bottom());
    const QString where = QStringLiteral("frame %1, minimum %2x%3, on %4")
                                  .arg(describe(frame))
                                  .arg(m_window->minimumWidth())
                                  .arg(m_window->minimumHeight())
                                  .arg(describe(available()));
    QVERIFY2(available().contains(frame), qPrintable(where));
    const QSize smallest = m_window->minimumSize().grownBy(margins);
    QVERIFY2(smallest.width() <= available().width() && smallest.height() <= available().height(),
             qPrintable(where));
    const QSize form = MainWindowLayout::WindowSize.grownBy(margins);
    if (!maximized && form.width() <= available().width() && form.height() <= available().height()) {
        QCOMPARE(m_window->size(), MainWindowLayout::WindowSize);
        QCOMPARE(m_window->minimumSize(), MainWindowLayout::MinimumSize);
    }
}

void TestMainWindowOnScreen::everyControlOfEveryPageCanBeReached_data()
{
    QTest::addColumn<bool>("maximized");
    QTest::addColumn<Page>("page");
    for (const bool maximized : {false, true}) {
        const char *how = maximized ? "maximized" : "shown";
        QTest::addRow("Layout page, %s", how) << maximized << Page::Layout;
        QTest::addRow("Show page, %s", how) << maximized << Page::Show;
        QTest::addRow("Show page, timeline undocked, %s", how) << maximized << Page::ShowUndocked;
        QTest::addRow("Network page, %s", how) << maximized << Page::Network;
        QTest::addRow("Network page, logged in, %s", how) << maximized << Page::NetworkLoggedIn;
    }
}

// Menus, tool bars, panels, the timeline's buttons and the network page's
// buttons can all be seen and clicked without moving the window: whole on
// the screen, or scrolled to where a panel has too little room.
void TestMainWindowOnScreen::everyControlOfEveryPageCanBeReached()
{
    QFETCH(bool, maximized);
    QFETCH(Page, page);
    QVERIFY(showWindow(maximized, page));
    grabScreen(QString::fromLatin1(QTest::currentDataTag()).replace(QLatin1String(", "), QLatin1String("-")));
    const QStringList faults = unreachableControls(m_window.get());
    QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QLatin1Char('\n'))));
}

void TestMainWindowOnScreen::statusMessagesShownAtOnceCanAllBeRead_data()
{
    QTest::addColumn<bool>("maximized");
    QTest::addColumn<Page>("page");
    QTest::newRow("shown") << false << Page::Show;
    QTest::newRow("maximized") << true << Page::Show;
    QTest::newRow("timeline undocked") << false << Page::ShowUndocked;
}

// Three messages raised at once (as opening a show can) each show whole in
// the visible part of the window, none over another, none under a panel
// floating over the window.
void TestMainWindowOnScreen::statusMessagesShownAtOnceCanAllBeRead()
{
    QFETCH(bool, maximized);
    QFETCH(Page, page);
    QVERIFY(showWindow(maximized, page));
    const QStringList texts{QStringLiteral("1 group of this show is not in the open map."),
                            QStringLiteral("1 text effect of this show is too large to draw."),
                            QStringLiteral("1 row of this show repeated the id of an earlier row.")};
    for (const QString &text : texts)
        m_window->showStatusMessage(text, StatusMessageWarning);
    QCoreApplication::processEvents();
    grabScreen(QStringLiteral("messages-%1").arg(QString::fromLatin1(QTest::currentDataTag()).replace(QLatin1Char(' '), QLatin1Char('-'))));

    const QList<StatusMessage *> shown = m_window->findChildren<StatusMessage *>();
    QCOMPARE(shown.size(), texts.size());
    const QRect visible = visiblePart(m_window.get());
    const TimelineDockWidget *dock = m_window->timelineDock();
    const QRect floating = dock->isFloating() ? dock->frameGeometry() : QRect();
    QList<QRect> taken;
    for (const StatusMessage *message : shown) {
        const QRect global(message->mapToGlobal(QPoint(0, 0)), message->size());
        const QString where = QStringLiteral("\"%1\" at %2 in %3").arg(message->message(), describe(global), describe(visible));
        QVERIFY2(message->isVisible(), qPrintable(where));
        QVERIFY2(visible.contains(global), qPrintable(where));
        QVERIFY2(!global.intersects(floating), qPrintable(where + QStringLiteral(", under the timeline at ") + describe(floating)));
        for (const QRect &other : std::as_const(taken))
            QVERIFY2(!global.intersects(other), qPrintable(where + QStringLiteral(" over another at ") + describe(other)));
        taken.append(global);
    }
}

void TestMainWindowOnScreen::questionsOpenCentredOverTheWindow_data()
{
    QTest::addColumn<Question>("ask");
    QTest::newRow("unsaved show") << Question([](Lumaweave4 *window) {
        WidgetMainWindowDialogs(window).askUnsavedChanges(QStringLiteral("Unsaved changes"),
                                                          QStringLiteral("The show has changes."));
    });
    QTest::newRow("close") << Question([](Lumaweave4 *window) {
        WidgetMainWindowDialogs(window).askCloseQuestion(QStringLiteral("Exit"),
                                                         QStringLiteral("The map has changes."));
    });
    QTest::newRow("delete group") << Question([](Lumaweave4 *window) {
        WidgetMainWindowDialogs(window).askDeleteQuestion(QStringLiteral("Delete Group"),
                                                          QStringLiteral("Delete it?"), QStringLiteral("Delete"));
    });
    QTest::newRow("error") << Question([](Lumaweave4 *window) {
        WidgetMainWindowDialogs(window).showError(QStringLiteral("Error"), QStringLiteral("It failed."));
    });
    QTest::newRow("controller certificate") << Question([](Lumaweave4 *window) {
        WidgetNetworkPageDialogs dialogs;
        RetiredClients clients;
        CertificateTrustQuestion question(window->ui()->networkWidget, clients);
        question.setDialogs(&dialogs);
        ControllerCertificate certificate;
        certificate.controller = QStringLiteral("127.0.0.2");
        certificate.subject = QStringLiteral("CN=halvo");
        certificate.fingerprint = QByteArray(32, '\x5a');
        question.trustNewCertificate(certificate);
    });
}

// Each question opens over the middle of the window it belongs to, on every
// page, wherever the window stands, its buttons as wide as their texts.
void TestMainWindowOnScreen::questionsOpenCentredOverTheWindow()
{
    QFETCH(Question, ask);
    QVERIFY(showWindow(false));
    QRect box;
    bool shown = false;
    // Buttons narrower than their texts.
    QStringList clipped;
    QTimer::singleShot(0, this, [&] {
        QWidget *modal = nullptr;
        QTest::qWaitFor([&] { return (modal = QApplication::activeModalWidget()) != nullptr; }, PatientWaitMs);
        if (!modal)
            return;
        // Placed when shown; a window manager's frame, where it comes,
        // moves nothing.
        shown = QTest::qWaitForWindowExposed(modal);
        QTest::qWaitFor([modal] { return modal->frameGeometry() != modal->geometry(); }, FrameWaitMs);
        // A busy window manager may frame the box before it moves it to
        // where it was asked: looked at once it is centred, or at the end
        // of a patient wait.
        QTest::qWaitFor([&] { return centredOver(modal->geometry(), m_window->geometry()); }, PatientWaitMs);
        box = modal->geometry();
        const QList<QPushButton *> buttons = modal->findChildren<QPushButton *>();
        for (const QPushButton *button : buttons) {
            if (button->isVisible() && button->width() < button->sizeHint().width())
                clipped.append(button->text());
        }
        grabScreen(QStringLiteral("question-%1").arg(QString::fromLatin1(QTest::currentDataTag()).replace(QLatin1Char(' '), QLatin1Char('-'))));
        modal->close();
    });
    ask(m_window.get());
    const QRect window = m_window->geometry();
    const QString where = QStringLiteral("box at %1 over the window at %2").arg(describe(box), describe(window));
    QVERIFY2(shown, qPrintable(where));
    QVERIFY2(centredOver(box, window), qPrintable(where));
    QVERIFY2(clipped.isEmpty(), qPrintable(clipped.join(QLatin1String(", "))));
}

void TestMainWindowOnScreen::theControllersPanelIsSeenWithoutScrolling_data()
{
    theWindowFitsTheScreen_data(); // shown, and maximized
}

// Logged into a controller, the Network page's columns share the window's
// width: Device Management's title, the controller's details, Format Device,
// Upload and Download are all on screen with their captions, without
// scrolling sideways, and the controller list takes no more than its share.
void TestMainWindowOnScreen::theControllersPanelIsSeenWithoutScrolling()
{
    QFETCH(bool, maximized);
    QVERIFY(showWindow(maximized, Page::NetworkLoggedIn));
    grabScreen(QStringLiteral("network-columns-%1").arg(QString::fromLatin1(QTest::currentDataTag())));
    const auto *area = m_window->findChild<QScrollArea *>(QStringLiteral("networkScrollArea"));
    QVERIFY(area);
    QCOMPARE(area->horizontalScrollBar()->maximum(), 0);
    const NetworkPageForm *page = m_window->ui()->networkWidget->ui();
    QCOMPARE(page->deviceManagementStackedWidget->currentWidget(), page->page_18);
    QStringList faults;
    QList<QWidget *> shown{page->titleLabel_5};
    for (QWidget *widget : page->deviceManagementWidget->findChildren<QWidget *>()) {
        if (widget->isVisible() && (qobject_cast<QLabel *>(widget) || qobject_cast<QAbstractButton *>(widget)))
            shown.append(widget);
    }
    for (const char *name : {"controllerFrame", "m_controllerName", "formatDevicePushButton", "uploadPushButton",
                             "downloadPushButton"}) {
        QWidget *widget = page->deviceManagementWidget->findChild<QWidget *>(QLatin1String(name));
        QVERIFY2(widget && widget->isVisible(), name);
        if (!shown.contains(widget))
            shown.append(widget);
    }
    for (const QWidget *widget : std::as_const(shown)) {
        if (const QString fault = cutOff(widget); !fault.isEmpty())
            faults.append(fault);
    }
    QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QLatin1Char('\n'))));
    // Equal shares may differ by a pixel of rounding.
    QVERIFY2(page->controllersFrame->width() <= page->deviceMengementFrame->width() + 1,
             qPrintable(QStringLiteral("controllers %1 wide, device management %2")
                                .arg(page->controllersFrame->width())
                                .arg(page->deviceMengementFrame->width())));
}

void TestMainWindowOnScreen::rowListEntriesKeepTheirControlsWhole_data()
{
    theWindowFitsTheScreen_data(); // shown, and maximized
}

// The timeline's row list is wide enough for its entries: each entry's
// name and priority box, with its up and down arrows, are seen whole.
void TestMainWindowOnScreen::rowListEntriesKeepTheirControlsWhole()
{
    QFETCH(bool, maximized);
    QVERIFY(showWindow(maximized, Page::Show));
    grabScreen(QStringLiteral("row-list-%1").arg(QString::fromLatin1(QTest::currentDataTag())));
    const QListWidget *list = m_window->timelineDock()->rowList()->list();
    QStringList faults;
    int boxes = 0;
    for (QSpinBox *box : list->findChildren<QSpinBox *>()) {
        if (!box->isVisible())
            continue;
        ++boxes;
        if (const QString fault = cutOff(box); !fault.isEmpty())
            faults.append(fault);
    }
    QVERIFY(boxes > 0);
    QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QLatin1Char('\n'))));
}

QTEST_MAIN(TestMainWindowOnScreen)
#include "tst_mainwindowonscreen.moc"
