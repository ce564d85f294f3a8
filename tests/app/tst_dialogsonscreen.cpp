#include "MainWindowTestSupport.h"

#include "app/AboutDialog.h"
#include "app/Lumaweave4Form.h"
#include "app/MainWindowDialogs.h"
#include "app/WidgetShowFileDialogs.h"
#include "app/recovery/RecoveryQuestion.h"
#include "controllers/AddLocalControllerDialog.h"
#include "controllers/LoginToController.h"
#include "controllers/UploadToController.h"
#include "guicommon/ScreenFit.h"
#include "mapeditor/CloningSelectionDialog.h"
#include "mapeditor/FormGridDialog.h"
#include "mapeditor/RotateDevicesDialog.h"
#include "model/MapModel.h"
#include "panels/ColorPickerDialog.h"
#include "panels/CreateGroupDialog.h"
#include "panels/CreateGroupDialogForm.h"
#include "panels/GenerateGroupsDialog.h"
#include "panels/PaletteDialog.h"
#include "panels/PaletteModel.h"
#include "panels/PropertiesWidget.h"
#include "panels/PropertiesWidgetDialogs.h"
#include "panels/SelectGroupDialog.h"
#include "show/MetaEffect.h"
#include "show/Show.h"
#include "timeline/TimelineDockWidget.h"
#include "timeline/TimelineTitleWidget.h"

#include <QDialogButtonBox>
#include <QDockWidget>
#include <QFileDialog>
#include <QLabel>
#include <QMainWindow>
#include <QMessageBox>
#include <QProgressDialog>
#include <QRadioButton>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>
#include <QtTest>

#include <functional>
#include <memory>

// Every dialog and pop-up the program opens lies within the available area
// of its screen, its frame and title bar included. CTest runs this offscreen
// on a screen of 1366 x 768 and on one of 1920 x 1080, and under a real
// window manager on X screens of 1366 x 768 and 1024 x 600 (LW_SCREEN_SIZE
// names the size, CMakeLists.txt sets the runs up). Only a window manager
// frames a window, and only once it is mapped: there each window is noted
// once its frame is known. The window's map sends its frames through the
// NetworkManager to loopback fixtures, so the test holds the lighting ports
// as the network tests do.

// Makes one of the program's dialogs, over the window and its map.
using DialogFactory = std::function<QDialog *(Lumaweave4 *, MapModel *)>;
Q_DECLARE_METATYPE(DialogFactory)

namespace {

const QString LinksShow = QDir::cleanPath(QStringLiteral(LW_TEST_DATA_DIR "/../../show/data/show13_links.sho"));
const QString PaletteShow = QStringLiteral(LW_TEST_DATA_DIR "/palette.sho");
constexpr int ColorEid = 1; // a Fixed Color effect in the links show
constexpr int PaletteEid = 1; // a Custom Rainbow in the palette show

QRect available()
{
    return QGuiApplication::primaryScreen()->availableGeometry();
}

// Where a shown window lies, and whether its OK (or first) button can be
// reached: on screen and not scrolled out of view.
struct Placement
{
    QString name;
    QRect frame;
    bool buttonReachable = true;
    // Under a window manager: whether the frame it gave was known in time.
    bool framed = true;

    // Whole within the available area, frame and title bar included.
    bool inside() const { return framed && available().contains(frame); }

    QString describe() const
    {
        const QRect a = available();
        return QStringLiteral("%1 at %2,%3 %4x%5 on %6x%7%8")
                .arg(name)
                .arg(frame.x())
                .arg(frame.y())
                .arg(frame.width())
                .arg(frame.height())
                .arg(a.width())
                .arg(a.height())
                .arg(framed ? QString() : QStringLiteral(", never framed"));
    }
};

// Whether a window manager frames the windows (the offscreen platform has
// none).
bool underWindowManager()
{
    return QGuiApplication::platformName() == QLatin1String("xcb");
}

// Whether the window manager gives the window a frame: not to pop-ups and
// windows that draw their own title bar.
bool getsFrame(const QWidget *window)
{
    return !window->windowFlags().testFlag(Qt::FramelessWindowHint) && window->windowType() != Qt::Popup;
}

// Whether the frame the window manager gave is known to the widget.
bool frameKnown(const QWidget *window)
{
    return !getsFrame(window) || window->frameGeometry() != window->geometry();
}

bool buttonInView(const QDialog *dialog)
{
    const auto *box = dialog->findChild<QDialogButtonBox *>();
    if (!box || box->buttons().isEmpty())
        return true;
    const QPushButton *ok = box->button(QDialogButtonBox::Ok);
    const QAbstractButton *button = ok ? ok : box->buttons().first();
    const QRect global(button->mapToGlobal(QPoint(0, 0)), button->size());
    return button->isVisible() && available().contains(global)
            && button->visibleRegion().boundingRect().size() == button->size();
}

// Shown, waited for until its window is on screen, framed by the window
// manager where there is one, and every widget moved on the way is shown,
// then noted.
Placement shownPlacement(QWidget *window)
{
    const QString name = QString::fromLatin1(window->metaObject()->className());
    if (!window->isVisible())
        window->show();
    if (!QTest::qWaitForWindowExposed(window))
        return {name, {}, false};
    const bool framed = !underWindowManager()
            || QTest::qWaitFor([window] { return frameKnown(window); }, PatientWaitMs);
    // What the frame's arrival set going (the program's event loop would run
    // it next), then the rest.
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents();
    const auto *dialog = qobject_cast<QDialog *>(window);
    return {name, window->frameGeometry(), !dialog || buttonInView(dialog), framed};
}

// The panel's colour and palette dialogs shown where the program places
// them, noted and declined; in the palette dialog, its own colour dialog is
// opened too.
class ShowingPropertiesDialogs : public PropertiesWidgetDialogs
{
public:
    bool runColorDialog(ColorPickerDialog *dialog) override
    {
        shown.append(shownPlacement(dialog));
        dialog->reject();
        return false;
    }
    bool runPaletteDialog(PaletteDialog *dialog) override
    {
        shown.append(shownPlacement(dialog));
        dialog->handleEditColor(dialog->model()->index(0, 1));
        dialog->reject();
        return false;
    }
    bool askYesNo(QWidget *, const QString &, const QString &) override { return false; }
    QString getExistingDirectory(QWidget *, const QString &, const QString &) override { return {}; }
    QString getOpenFileName(QWidget *, const QString &, const QString &, const QString &) override
    {
        return {};
    }
    bool chooseMenuAction(QWidget *, const QString &, const QPoint &) override { return false; }

    QList<Placement> shown;
};

} // namespace

class TestDialogsOnScreen : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void propertyDialogs_data();
    void propertyDialogs();
    void dialogsOpenedAtTheScreensCorner_data();
    void dialogsOpenedAtTheScreensCorner();
    void aDialogTallerThanTheScreenScrolls();
    void aShownDialogThatGrowsStaysOnScreen();
    void aDialogThatFitsOpensWhereItIsAskedFor();
    void theUndockedTimelineStaysOnScreen();
    void aFloatingPanelLargerThanTheScreenStaysWhole();

private:
    // The window maximized on the Show page with the show open; the
    // properties panel's dialogs shown by the returned script.
    ShowingPropertiesDialogs *openShow(const QString &show);
    void clickProperty(const QString &caption);

    std::unique_ptr<SettingsSandbox> m_sandbox;
    ScriptedDialogs m_dialogs;
    std::unique_ptr<Lumaweave4> m_window;
};

void TestDialogsOnScreen::initTestCase()
{
    const QString size = qEnvironmentVariable("LW_SCREEN_SIZE");
    QVERIFY2(!size.isEmpty(), "LW_SCREEN_SIZE names the screen size the test runs on");
    const QSize screen = QGuiApplication::primaryScreen()->size();
    QCOMPARE(QStringLiteral("%1x%2").arg(screen.width()).arg(screen.height()), size);
}

void TestDialogsOnScreen::init()
{
    m_sandbox = std::make_unique<SettingsSandbox>();
    m_dialogs = ScriptedDialogs();
}

void TestDialogsOnScreen::cleanup()
{
    m_window.reset();
    m_sandbox.reset();
}

ShowingPropertiesDialogs *TestDialogsOnScreen::openShow(const QString &show)
{
    m_window = openOnShowPage(m_dialogs, stageMapPath());
    m_dialogs.openAnswer = show;
    m_window->ui()->actionOpen_show->trigger();
    auto script = std::make_unique<ShowingPropertiesDialogs>();
    ShowingPropertiesDialogs *dialogs = script.get();
    m_window->propertiesWidget()->setDialogs(std::move(script));
    m_window->showMaximized();
    if (!QTest::qWaitForWindowExposed(m_window.get()))
        return nullptr;
    return dialogs;
}

void TestDialogsOnScreen::clickProperty(const QString &caption)
{
    QTableView *table = m_window->propertiesWidget()->tableView();
    const QAbstractItemModel *model = table->model();
    for (int row = 0; row < model->rowCount(); ++row) {
        if (model->index(row, 0).data().toString() != caption)
            continue;
        const QModelIndex cell = model->index(row, 1);
        table->scrollTo(cell);
        const QPoint centre = table->visualRect(cell).center();
        QTest::mousePress(table->viewport(), Qt::LeftButton, {}, centre);
        QTest::mouseRelease(table->viewport(), Qt::LeftButton, {}, centre);
        return;
    }
    QFAIL(qPrintable(QStringLiteral("no property %1").arg(caption)));
}

void TestDialogsOnScreen::propertyDialogs_data()
{
    QTest::addColumn<QString>("show");
    QTest::addColumn<int>("eid");
    QTest::addColumn<QString>("property");
    QTest::addColumn<int>("dialogs");
    QTest::newRow("colour dialog of a Color property") << LinksShow << ColorEid << "Color" << 1;
    // The palette editor, and the colour dialog it opens beside itself.
    QTest::newRow("palette dialog") << PaletteShow << PaletteEid << "Palette" << 2;
}

// The properties panel opens its dialogs beside itself, at its own height:
// on a low screen they are moved up into it, and OK stays in reach.
void TestDialogsOnScreen::propertyDialogs()
{
    QFETCH(QString, show);
    QFETCH(int, eid);
    QFETCH(QString, property);
    QFETCH(int, dialogs);
    ShowingPropertiesDialogs *script = openShow(show);
    QVERIFY(script);
    m_window->currentShow()->handleEffectItemSelected(eid);
    clickProperty(property);
    QCOMPARE(script->shown.size(), dialogs);
    for (const Placement &placement : std::as_const(script->shown)) {
        QVERIFY2(placement.inside(), qPrintable(placement.describe()));
        QVERIFY2(placement.buttonReachable, qPrintable(placement.describe()));
    }
}

void TestDialogsOnScreen::dialogsOpenedAtTheScreensCorner_data()
{
    using Factory = DialogFactory;
    QTest::addColumn<Factory>("make");
    const QString text = QStringLiteral("A message long enough to take a few lines in its box. ").repeated(6);
    QTest::newRow("error box") << Factory([text](Lumaweave4 *w, MapModel *) {
        return WidgetShowFileDialogs::createErrorBox(w, QStringLiteral("Error"), text).release();
    });
    QTest::newRow("question box") << Factory([text](Lumaweave4 *w, MapModel *) {
        return WidgetShowFileDialogs::createQuestionBox(w, QStringLiteral("Question"), text).release();
    });
    QTest::newRow("close box") << Factory([text](Lumaweave4 *w, MapModel *) {
        return WidgetMainWindowDialogs::createCloseBox(w, QStringLiteral("Close"), text).release();
    });
    // The question at start after an unclean end, naming long paths.
    QTest::newRow("recovery question") << Factory([](Lumaweave4 *w, MapModel *) {
        const QString folder = QStringLiteral("/home/designer/projects/2026/festival-main-stage/lighting/final-versions/");
        RecoveryManifest kept;
        kept.entries.append({RecoveryMap, QStringLiteral("map-1.map"), folder + QStringLiteral("stage-design-v12.map"),
                             folder, QDateTime::currentDateTimeUtc()});
        kept.entries.append({RecoveryShow, QStringLiteral("show-1.sho"), folder + QStringLiteral("opening-night.sho"),
                             QString(), QDateTime::currentDateTimeUtc()});
        return RecoveryMessageBox::createBox(w, QStringLiteral("Recover unsaved work"), RecoveryQuestion::offerText(kept))
                .release();
    });
    QTest::newRow("file dialog") << Factory([](Lumaweave4 *w, MapModel *) {
        return WidgetShowFileDialogs::createFileDialog(w, QStringLiteral("Save map"), QDir::tempPath(),
                                                       QStringLiteral("Map(*.map)"), QFileDialog::AcceptSave)
                .release();
    });
    QTest::newRow("progress dialog") << Factory([](Lumaweave4 *w, MapModel *) {
        auto *progress = new QProgressDialog(w);
        progress->setMinimumDuration(0);
        return progress;
    });
    QTest::newRow("colour dialog") << Factory([](Lumaweave4 *w, MapModel *) {
        return new ColorPickerDialog(w);
    });
    QTest::newRow("palette dialog") << Factory([](Lumaweave4 *w, MapModel *) {
        return new PaletteDialog(w);
    });
    QTest::newRow("create group dialog") << Factory([](Lumaweave4 *w, MapModel *model) {
        return new CreateGroupDialog(model, model->lights().keys(), w);
    });
    QTest::newRow("generate groups dialog") << Factory([](Lumaweave4 *w, MapModel *) {
        return new GenerateGroupsDialog(w);
    });
    QTest::newRow("select group dialog") << Factory([](Lumaweave4 *w, MapModel *model) {
        return new SelectGroupDialog(model, w);
    });
    QTest::newRow("upload dialog") << Factory([](Lumaweave4 *w, MapModel *) {
        return new UploadToController(w);
    });
    QTest::newRow("login dialog") << Factory([](Lumaweave4 *w, MapModel *) {
        return new LoginToController(QStringLiteral("Halvo"), w);
    });
    QTest::newRow("add controller dialog") << Factory([](Lumaweave4 *w, MapModel *) {
        return new AddLocalControllerDialog(w);
    });
    QTest::newRow("about box") << Factory([](Lumaweave4 *w, MapModel *) {
        return new AboutDialog(w);
    });
    QTest::newRow("form grid dialog") << Factory([](Lumaweave4 *w, MapModel *) {
        return new FormGridDialog(w);
    });
    QTest::newRow("rotate dialog") << Factory([](Lumaweave4 *w, MapModel *) {
        return new RotateDevicesDialog(w);
    });
    QTest::newRow("cloning dialog") << Factory([](Lumaweave4 *w, MapModel *) {
        return new CloningSelectionDialog(w);
    });
    // A window manager leaves a tool window where the program asks for it:
    // its frame, known only once it is framed, must be made room for then.
    QTest::newRow("tool window") << Factory([](Lumaweave4 *w, MapModel *) {
        auto *tool = new QDialog(w, Qt::Tool);
        auto *layout = new QVBoxLayout(tool);
        layout->addWidget(new QLabel(QStringLiteral("Tool"), tool));
        layout->addWidget(new QDialogButtonBox(QDialogButtonBox::Close, tool));
        return tool;
    });
}

// A dialog asked for at the screen's bottom right corner (as one placed
// beside a control at the edge is) opens within the screen, whole.
void TestDialogsOnScreen::dialogsOpenedAtTheScreensCorner()
{
    QFETCH(DialogFactory, make);
    m_window = openOnShowPage(m_dialogs, stageMapPath());
    m_window->showMaximized();
    QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));
    std::unique_ptr<QDialog> dialog(make(m_window.get(), m_window->mapModel()));
    dialog->move(available().bottomRight() - QPoint(40, 40));
    const Placement placement = shownPlacement(dialog.get());
    QVERIFY2(placement.inside(), qPrintable(placement.describe()));
    QVERIFY2(placement.buttonReachable, qPrintable(placement.describe()));
}

// A dialog that cannot be made smaller than the screen scrolls within it,
// as tall as the available area with its frame, its buttons staying in view
// below what scrolls.
void TestDialogsOnScreen::aDialogTallerThanTheScreenScrolls()
{
    m_window = openOnShowPage(m_dialogs, stageMapPath());
    m_window->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));
    QDialog dialog(m_window.get());
    auto *layout = new QVBoxLayout(&dialog);
    auto *tall = new QLabel(QStringLiteral("Tall"), &dialog);
    tall->setMinimumHeight(available().height() + 100);
    layout->addWidget(tall);
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &dialog);
    layout->addWidget(buttons);
    dialog.setFixedSize(400, available().height() + 200);
    dialog.move(available().topLeft() + QPoint(100, 50));

    const Placement placement = shownPlacement(&dialog);
    QVERIFY2(placement.inside(), qPrintable(placement.describe()));
    QVERIFY2(placement.frame.height() == available().height(), qPrintable(placement.describe()));
    QVERIFY2(placement.buttonReachable, qPrintable(placement.describe()));
    auto *area = dialog.findChild<QScrollArea *>();
    QVERIFY(area);
    QVERIFY(area->isAncestorOf(tall));
    QVERIFY(!area->isAncestorOf(buttons));
    // All of it can be scrolled to.
    QCOMPARE(area->verticalScrollBar()->maximum(),
             tall->parentWidget()->height() - area->viewport()->height());
    QVERIFY(area->verticalScrollBar()->maximum() > 0);
}

// The group dialog opened low on the screen grows by its re-order panel
// when Re-order is chosen: it moves up to stay whole on the screen.
void TestDialogsOnScreen::aShownDialogThatGrowsStaysOnScreen()
{
    m_window = openOnShowPage(m_dialogs, stageMapPath());
    m_window->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));
    MapModel *model = m_window->mapModel();
    CreateGroupDialog dialog(model, model->lights().keys(), m_window.get());
    dialog.move(available().bottomLeft() - QPoint(0, 300));
    const int before = shownPlacement(&dialog).frame.height();
    dialog.ui()->reorderRadioButton->click();
    const Placement grown = shownPlacement(&dialog);
    QVERIFY2(grown.frame.height() > before, qPrintable(grown.describe()));
    QVERIFY2(grown.inside(), qPrintable(grown.describe()));
    QVERIFY2(grown.buttonReachable, qPrintable(grown.describe()));
}

// A dialog asked for where it fits whole opens exactly there: the fitting
// leaves it alone, before a window manager frames it and after.
void TestDialogsOnScreen::aDialogThatFitsOpensWhereItIsAskedFor()
{
    m_window = openOnShowPage(m_dialogs, stageMapPath());
    m_window->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));
    RotateDevicesDialog dialog(m_window.get());
    const QPoint asked = available().center() - QPoint(100, 100);
    dialog.move(asked);
    const Placement placement = shownPlacement(&dialog);
    QVERIFY2(placement.frame.topLeft() == asked, qPrintable(placement.describe()));
}

// The timeline undocked with its own button floats where it was docked, at
// the bottom of the window, and grows to its undocked height: it stays whole
// on the screen.
void TestDialogsOnScreen::theUndockedTimelineStaysOnScreen()
{
    QVERIFY(openShow(LinksShow));
    TimelineDockWidget *dock = m_window->timelineDock();
    QVERIFY(dock->isVisible());
    QVERIFY(!dock->isFloating());
    QTest::mouseClick(dock->titleBar()->undockButton(), Qt::LeftButton);
    QVERIFY(dock->isFloating());
    const Placement placement = shownPlacement(dock);
    QVERIFY2(placement.inside(), qPrintable(placement.describe()));
}

// A panel floating larger than the screen, as the timeline floats on a
// screen smaller than its window, keeps its own layout when it is brought
// onto the screen: moved onto a scrolling page, the dock read it no more.
void TestDialogsOnScreen::aFloatingPanelLargerThanTheScreenStaysWhole()
{
    QMainWindow window;
    auto *dock = new QDockWidget(QStringLiteral("Panel"), &window);
    auto *contents = new QLabel(QStringLiteral("contents"));
    contents->setMinimumSize(available().size() + QSize(200, 200));
    dock->setWidget(contents);
    window.addDockWidget(Qt::BottomDockWidgetArea, dock);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    dock->setFloating(true);
    QVERIFY(QTest::qWaitForWindowExposed(dock));
    ScreenFit::fitToScreen(dock);
    QCOMPARE(dock->widget(), contents);
    QVERIFY(!dock->findChild<QScrollArea *>());
    QVERIFY(dock->sizeHint().isValid());
    dock->setFloating(false);
    QVERIFY(!dock->isWindow());
}

QTEST_MAIN(TestDialogsOnScreen)
#include "tst_dialogsonscreen.moc"
