/*
 * Tests the upload button and the balloon that explains why it is disabled: which text the balloon
 * holds, when and where it shows, which links it opens and how it is painted. A test builds a
 * button, drives it through setters or mouse and focus events, and reads the result from the
 * balloon's label, geometry or grabbed pixels. Settings are replaced before each test and data
 * row, and a test that needs a firmware address writes it before building its button.
 */
#include "TemporarySettings.h"
#include "PatientWaits.h"

#include "controllers/ControllerWidgetConstants.h"
#include "controllers/UploadToControllerButton.h"
#include "controllers/UploadToControllerButtonToolTip.h"
#include "guicommon/SettingsKeys.h"

#include <QLabel>
#include <QSettings>
#include <QVBoxLayout>
#include <QtTest>

#include <memory>

namespace {

const QString FilesUnsaved = QString::fromLatin1(ControllerWidgetTexts::FilesUnsaved);

// Both conditions count: the right words in a plain text label give false. The text is searched
// rather than compared, because it also holds a link whose address depends on the settings.
bool showsFirmwareText(const UploadToControllerButton &button)
{
    const QLabel *label = button.balloon()->label();
    return label->textFormat() == Qt::RichText
            && label->text().contains(QLatin1String(ControllerWidgetTexts::FirmwareTooOld));
}

// The button low in a window, with room above it for the balloon.
struct ButtonInWindow {
    // The stretch takes the spare height, which pushes the button and the widget under it to the
    // bottom of the window. The window owns the layout and both widgets, so the raw pointers are
    // not deleted here.
    ButtonInWindow()
    {
        window.resize(400, 300);
        auto *layout = new QVBoxLayout(&window);
        layout->addStretch();
        button = new UploadToControllerButton(&window);
        button->setText(QStringLiteral("Upload"));
        layout->addWidget(button);
        // A second place for the pointer and the focus to go. It lies below the button, where the
        // balloon does not cover it.
        other = new QWidget(&window);
        other->setFixedHeight(40);
        layout->addWidget(other);
    }
    QWidget window;
    UploadToControllerButton *button;
    QWidget *other;
};

void setFirmwareUrl(const QString &url)
{
    QSettings settings(QLatin1String(AppSettings::Organization),
                       QLatin1String(AppSettings::Application));
    settings.setValue(QLatin1String(AppSettings::FirmwareUpdateUrl), url);
}

} // namespace

class TestUploadButton : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void balloonText_data();
    void balloonText();
    void balloonShowsOnlyWhenItExplains_data();
    void balloonShowsOnlyWhenItExplains();
    void balloonFollowsThePointer();
    void firmwareLinkOpensOnlyHttps_data();
    void firmwareLinkOpensOnlyHttps();
    void balloonIsPaintedAsABubble();

private:
    std::unique_ptr<TemporarySettings> m_settings;
};

void TestUploadButton::init()
{
    // Qt Test calls init() before each data row too. From the second call on, the new object is
    // built before the assignment destroys the old one, so the two overlap for a moment.
    m_settings = std::make_unique<TemporarySettings>();
}

void TestUploadButton::balloonText_data()
{
    // Steps run in the listed order, since the text depends on the history and not just on the
    // final state.
    QTest::addColumn<QList<int>>("steps"); // 0/1: lower version false/true, 2/3: unsaved false/true
    QTest::addColumn<bool>("firmwareText");

    // A new button holds the firmware text although lowerVersion() is still false.
    QTest::newRow("new button") << QList<int>{} << true;
    QTest::newRow("firmware fine, files unsaved") << QList<int>{0} << false;
    QTest::newRow("firmware low wins over unsaved") << QList<int>{0, 1} << true;
    QTest::newRow("firmware low, files saved") << QList<int>{0, 2, 1} << true;
    // With neither reason left the label is not rewritten. Steps 0, 2 end on the files text and
    // steps 1, 2, 0 on the firmware text, though both leave the same two flags.
    QTest::newRow("both fine keeps the unsaved text") << QList<int>{0, 2} << false;
    QTest::newRow("both fine keeps the firmware text") << QList<int>{1, 2, 0} << true;
}

void TestUploadButton::balloonText()
{
    QFETCH(QList<int>, steps);
    QFETCH(bool, firmwareText);
    UploadToControllerButton button;
    QCOMPARE(button.objectName(), QStringLiteral("UploadToControllerButton"));
    QVERIFY(!button.lowerVersion());
    QVERIFY(button.filesUnsaved());
    for (int step : steps) {
        if (step < 2)
            button.handleLowerVersion(step == 1);
        else
            button.setFilesUnsaved(step == 3);
    }
    QCOMPARE(showsFirmwareText(button), firmwareText);
    if (!firmwareText) {
        QCOMPARE(button.balloon()->label()->text(), FilesUnsaved);
        QCOMPARE(button.balloon()->label()->textFormat(), Qt::PlainText);
    }
}

void TestUploadButton::balloonShowsOnlyWhenItExplains_data()
{
    QTest::addColumn<bool>("enabled");
    QTest::addColumn<bool>("lowerVersion");
    QTest::addColumn<bool>("filesUnsaved");
    QTest::addColumn<bool>("shown");

    QTest::newRow("disabled, firmware low") << false << true << false << true;
    QTest::newRow("disabled, files unsaved") << false << false << true << true;
    // A disabled button without a reason has nothing to explain, so the balloon stays hidden. In
    // the next row both reasons hold, but being enabled outweighs them.
    QTest::newRow("disabled for no known reason") << false << false << false << false;
    QTest::newRow("enabled") << true << true << true << false;
}

void TestUploadButton::balloonShowsOnlyWhenItExplains()
{
    QFETCH(bool, enabled);
    QFETCH(bool, lowerVersion);
    QFETCH(bool, filesUnsaved);
    QFETCH(bool, shown);
    ButtonInWindow ui;
    ui.window.show();
    // The geometry compared below is settled only once the window is up and its layout has run.
    QVERIFY(QTest::qWaitForWindowExposed(&ui.window));
    ui.button->setEnabled(enabled);
    ui.button->handleLowerVersion(lowerVersion);
    ui.button->setFilesUnsaved(filesUnsaved);
    ui.button->showBalloon();

    UploadToControllerButtonToolTip *balloon = ui.button->balloon();
    QCOMPARE(balloon->isVisible(), shown);
    // A child of the button's parent, not a window of its own.
    QCOMPARE(balloon->parentWidget(), &ui.window);
    QVERIFY(!balloon->isWindow());
    QCOMPARE(balloon->size(), QSize(274, 91));
    if (shown) {
        const QRect button = ui.button->geometry();
        // Button and balloon share a parent, so their coordinates compare directly. A button at x
        // 10 and 380 wide puts the balloon at 10 + 190 - 137 = 63, with its lower edge on the
        // button's top.
        QCOMPARE(balloon->x(), button.x() + button.width() / 2 - balloon->width() / 2);
        QCOMPARE(balloon->y(), button.y() - balloon->height());
    }
}

void TestUploadButton::balloonFollowsThePointer()
{
    ButtonInWindow ui;
    ui.window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&ui.window));
    ui.button->setEnabled(false);
    UploadToControllerButtonToolTip *balloon = ui.button->balloon();

    // Resting on the disabled button shows why it is disabled.
    QTest::mouseMove(ui.other, ui.other->rect().center());
    // The pointer was parked on the other widget first, so this move really enters the button.
    QTest::mouseMove(ui.button, ui.button->rect().center());
    QTRY_VERIFY(balloon->isVisible());
    // Over to the balloon, to follow its link: it stays.
    QTest::mouseMove(balloon, balloon->rect().center());
    // Twice the hide delay gives a hide started on leaving the button time to happen, so a visible
    // balloon proves that the pointer on it prevents that.
    QTest::qWait(2 * ControllerWidgetLayout::BalloonHideDelayMs);
    QVERIFY(balloon->isVisible());
    // Away from both: it goes.
    QTest::mouseMove(ui.other, ui.other->rect().center());
    QTRY_VERIFY(!balloon->isVisible());

    // An enabled button shows nothing.
    ui.button->setEnabled(true);
    QTest::mouseMove(ui.button, ui.button->rect().center());
    // There is no event to wait for when nothing should happen, so a short fixed wait gives a
    // wrong show its chance.
    QTest::qWait(50);
    QVERIFY(!balloon->isVisible());

    // Losing the focus hides it too.
    balloon->show();
    ui.button->setFocus();
    ui.other->setFocusPolicy(Qt::StrongFocus);
    ui.other->setFocus();
    // Checked without waiting: the balloon has to hide while the focus moves.
    QVERIFY(!balloon->isVisible());
}

void TestUploadButton::firmwareLinkOpensOnlyHttps_data()
{
    QTest::addColumn<QString>("setting"); // null: never set
    QTest::addColumn<QString>("activated"); // empty: the balloon's own link
    QTest::addColumn<QString>("opened");    // empty: nothing

    const QString fallback = QLatin1String(AppSettings::DefaultFirmwareUpdateUrl);
    QTest::newRow("built-in address") << QString() << QString() << fallback;
    QTest::newRow("https setting") << "https://updates.example/fw?model=4" << QString()
                                   << "https://updates.example/fw?model=4";
    QTest::newRow("file setting") << "file:///etc/passwd" << QString() << fallback;
    QTest::newRow("plain http setting") << "http://updates.example/fw" << QString() << fallback;
    QTest::newRow("script setting") << "javascript:alert(1)" << QString() << fallback;
    // The scheme is right but the host is empty, so checking the scheme alone would not pass this
    // row.
    QTest::newRow("https without host") << "https:///fw" << QString() << fallback;
    // These rows hand the label a link that is not its own. It is dropped, not replaced by the
    // built-in address.
    QTest::newRow("other link is refused") << QString() << "file:///etc/passwd" << QString();
    QTest::newRow("command link is refused") << QString() << "smb://host/share" << QString();
}

void TestUploadButton::firmwareLinkOpensOnlyHttps()
{
    QFETCH(QString, setting);
    QFETCH(QString, activated);
    QFETCH(QString, opened);
    if (!setting.isNull())
        setFirmwareUrl(setting);
    UploadToControllerButton button;
    QList<QUrl> openedUrls;
    // Records the address instead of opening it, so no browser starts during the test.
    button.balloon()->setLinkOpener([&](const QUrl &url) { openedUrls.append(url); });
    QLabel *label = button.balloon()->label();
    // With this property on, QLabel opens links itself and does not emit linkActivated, which
    // would bypass the check under test.
    QVERIFY(!label->openExternalLinks());

    QString link = activated;
    if (link.isEmpty()) {
        // Takes the raw attribute text without decoding HTML entities. A new row whose address
        // holds an ampersand would need decoding first.
        const QRegularExpression href(QStringLiteral("href=\"([^\"]*)\""));
        const QRegularExpressionMatch match = href.match(label->text());
        QVERIFY(match.hasMatch());
        link = match.captured(1);
    }
    emit label->linkActivated(link);
    if (opened.isEmpty()) {
        QVERIFY(openedUrls.isEmpty());
    } else {
        QCOMPARE(openedUrls.size(), 1);
        QCOMPARE(openedUrls.first(), QUrl(opened));
    }
}

void TestUploadButton::balloonIsPaintedAsABubble()
{
    // A setting cannot add markup to the balloon: the address is encoded.
    setFirmwareUrl(QStringLiteral("https://updates.example/\"><img src=x>"));
    UploadToControllerButton button;
    // Inserted as it is, the quote in the address would end the href attribute and the rest would
    // become an image tag.
    QVERIFY(!button.balloon()->label()->text().contains(QLatin1String("<img")));

    UploadToControllerButtonToolTip *balloon = button.balloon();
    const QImage image = balloon->grab().toImage();
    // For an image of 274 by 91 the samples fall at (137, 41) and (137, 87), both white, and at
    // (68, 88), fully transparent.
    const int w = image.width();
    const int h = image.height();
    // White face, a pointer at the bottom centre, clear beside the pointer.
    QCOMPARE(QColor(image.pixel(w / 2, (h - 8) / 2)), QColor(Qt::white));
    QCOMPARE(QColor(image.pixel(w / 2, h - 4)), QColor(Qt::white));
    QCOMPARE(qAlpha(image.pixel(w / 4, h - 3)), 0);
}

QTEST_MAIN(TestUploadButton)
#include "tst_uploadbutton.moc"
