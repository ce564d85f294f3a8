// The background balloon: its start state, the browse, remove, scaling and
// opacity signals, the colour swatch and its dialog, the relays and the
// speech-bubble shape.

#include "NavigationLook.h"

#include "color/VTColor.h"
#include "mapeditor/BackgroundCustomToolButtonToolTip.h"
#include "mapeditor/BackgroundToolTipBodyWidget.h"
#include "panels/ColorPickerDialog.h"

#include <QComboBox>
#include <QDialog>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QSlider>
#include <QStandardPaths>
#include <QTest>
#include <QToolButton>

#include <optional>

namespace {

// What the swatch's colour dialog saw, and how it was answered.
struct DialogAnswer
{
    std::optional<VTColor> pick; // none: cancelled
    int runs = 0;
    QString startColour;
    QWidget *parent = nullptr;
    QPoint topLeft;
    int height = 0;

    // Stands in for running the dialog, so no test waits for a user. The lambda holds this
    // object's address, so the DialogAnswer must outlive the body's use of the runner and must not
    // be moved elsewhere.
    BackgroundToolTipBodyWidget::ColorDialogRunner runner()
    {
        return [this](ColorPickerDialog &dialog) {
            ++runs;
            // Colour, parent and place are read before any answer is given, so they show how the
            // body prepared the dialog.
            startColour = dialog.getColor().rgbName8();
            parent = dialog.parentWidget();
            topLeft = dialog.pos();
            height = dialog.height();
            if (!pick)
                return int(QDialog::Rejected);
            // The pick is put into the dialog before Accepted is returned, as a user's choice
            // would be, so the body can read it from there.
            dialog.setColor(*pick);
            return int(QDialog::Accepted);
        };
    }
};

} // namespace

// Every test runs on a new host, balloon and body made by init, so slider values, names and
// colours never carry over. The helpers look inside the body by object name and widget type.
class TestBalloon : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void startsHiddenWithThePlaceholderAndNoFile();
    void browseChoosesFillOnceAndFullOpacity();
    void removeResetsTheNameAndScalingThenBrowseFillsAgain();
    void opacitySliderAndItsButtons_data();
    void opacitySliderAndItsButtons();
    void swatchOpensTheColourDialogBesideTheBalloon();
    void imageNameShowsAsGiven();
    void balloonRelaysTheBodyAndCloses();
    void pointerIsCentredForAnyWidth();
    void styledLook();

private:
    // Parent of the balloon and so its owner: deleting the host in cleanup also deletes the
    // balloon and the body, and the two pointers below are valid only until then.
    QWidget *m_host = nullptr;
    BackgroundCustomToolButtonToolTip *m_balloon = nullptr;
    BackgroundToolTipBodyWidget *m_body = nullptr;
    // A member rather than a local, because the runner given to the body keeps its address for the
    // whole test.
    DialogAnswer m_dialog;

    // Gives null when either the name or the type does not match.
    template<typename T>
    T *child(QLatin1String name) const
    {
        return m_body->findChild<T *>(name);
    }
    QComboBox *scaling() const { return child<QComboBox>(QLatin1String("scalingComboBox")); }
    QSlider *slider() const { return child<QSlider>(QLatin1String("opacityHorizontalSlider")); }
    QLabel *nameLabel() const { return child<QLabel>(QLatin1String("imageNameLabel")); }
    QToolButton *removeButton() const
    {
        return child<QToolButton>(QLatin1String("removeBackgroundToolButton"));
    }
    void browse() const
    {
        QTest::mouseClick(child<QPushButton>(QLatin1String("browseBackgroundImagePushButton")), Qt::LeftButton);
    }
};

void TestBalloon::initTestCase()
{
    // Sends the standard paths to test locations, so a run does not touch the user's own settings
    // or data. It must come before the first widget is made.
    QStandardPaths::setTestModeEnabled(true);
}

void TestBalloon::init()
{
    m_host = new QWidget;
    m_host->resize(500, 400);
    m_balloon = new BackgroundCustomToolButtonToolTip(m_host);
    m_balloon->setObjectName(QStringLiteral("backgroundCustomToolButtonToolTip"));
    // Leaves room on every side: at 287 by 194 the balloon ends at 387, 294, inside the 500 by 400
    // host.
    m_balloon->move(100, 100);
    m_body = m_balloon->body();
    // Clears the counts and the pick of the test before, while the object stays at the address the
    // runner captures.
    m_dialog = DialogAnswer();
    m_body->setColorDialogRunner(m_dialog.runner());
    // The balloon is a child of a host that is not shown yet, so it appears on screen only
    // together with the host below.
    m_balloon->showBackgroundToolTip();
    m_host->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_host));
}

void TestBalloon::cleanup()
{
    delete m_host;
    m_host = nullptr;
}

void TestBalloon::startsHiddenWithThePlaceholderAndNoFile()
{
    // The shared balloon has already been shown by init, so the hidden start needs a new one.
    // Being a local, it is destroyed before cleanup deletes the host and is not deleted twice.
    const BackgroundCustomToolButtonToolTip fresh(m_host);
    QVERIFY(fresh.isHidden());
    QCOMPARE(m_balloon->size(), QSize(287, 194));
    // The body is 6 pixels shorter than the balloon, which leaves the bottom rows free for the tip
    // of the pointer.
    QCOMPARE(m_body->geometry(), QRect(0, 0, 287, 188));
    QCOMPARE(m_body->minimumSize(), QSize(287, 188));
    QCOMPARE(m_body->maximumSize(), QSize(287, 188));
    QCOMPARE(m_body->windowTitle(), QStringLiteral("Form"));
    QCOMPARE(child<QLabel>(QLatin1String("backgroundImageLabel"))->text(), QStringLiteral("Background Image"));
    QCOMPARE(child<QLabel>(QLatin1String("backGroundColorLabel"))->text(), QStringLiteral("Background Color:"));
    QCOMPARE(child<QPushButton>(QLatin1String("browseBackgroundImagePushButton"))->text(),
             QStringLiteral("Browse"));
    QCOMPARE(nameLabel()->text(), QStringLiteral("Choose a file..."));
    // isHidden tests the button's own flag, so the result does not depend on whether the balloon
    // or host is on screen.
    QVERIFY(removeButton()->isHidden());

    QComboBox *combo = scaling();
    // The combo box is editable only so that its line can show a placeholder; the read-only line
    // edit keeps the user from typing. With index -1 the text is empty and the placeholder
    // appears.
    QVERIFY(combo->isEditable());
    QCOMPARE(combo->count(), 2);
    QCOMPARE(combo->itemText(0), QStringLiteral("Fill"));
    QCOMPARE(combo->itemText(1), QStringLiteral("Actual size"));
    QCOMPARE(combo->currentIndex(), -1);
    QVERIFY(combo->lineEdit()->isReadOnly());
    QVERIFY(combo->lineEdit()->text().isEmpty());
    QCOMPARE(combo->lineEdit()->placeholderText(), QStringLiteral("Scaling: Fit to screen"));

    QCOMPARE(slider()->minimum(), 1);
    QCOMPARE(slider()->maximum(), 100);
    // The slider rests at its minimum until the first browse raises it to 100.
    QCOMPARE(slider()->value(), 1);
    QCOMPARE(m_body->backgroundColor(), QStringLiteral("#000000"));
    QCOMPARE(child<QToolButton>(QLatin1String("colorPickerToolButton"))->styleSheet(),
             QStringLiteral("border: 1px solid #FFFFFF; background: #000000;"));
    QCOMPARE(child<QToolButton>(QLatin1String("colorPickerToolButton"))->size(), QSize(24, 24));
}

void TestBalloon::browseChoosesFillOnceAndFullOpacity()
{
    // The order matters: the main window's file dialog runs inside the
    // browse signal, before the defaults follow.
    QStringList order;
    // All three signals write to one list, because separate spies would count them but could not
    // show which came first.
    connect(m_body, &BackgroundToolTipBodyWidget::signalBrowseBackgroundImagePushButtonClicked, this,
            [&order] { order << QStringLiteral("browse"); });
    connect(m_body, &BackgroundToolTipBodyWidget::signalScalingBackgroundImageOptionChanged, this,
            [&order](int index) { order << QStringLiteral("scaling %1").arg(index); });
    // The number is formatted without trailing zeros, so full opacity reads "opacity 1".
    connect(m_body, &BackgroundToolTipBodyWidget::signalBackgroundImageOpacityChanged, this,
            [&order](double opacity) { order << QStringLiteral("opacity %1").arg(opacity); });

    browse();
    QCOMPARE(order, QStringList({"browse", "scaling 0", "opacity 1"}));
    QCOMPARE(scaling()->currentText(), QStringLiteral("Fill"));
    QCOMPARE(slider()->value(), 100);

    // Later browses leave a chosen scaling and a full slider alone.
    order.clear();
    // Going from 0 to 1 emits on its own, so "scaling 1" enters the list before the browse does.
    scaling()->setCurrentIndex(1);
    browse();
    // The browse adds just its own entry: a scaling is already chosen, and the slider already
    // stands at 100, so setting it again would change nothing.
    QCOMPARE(order, QStringList({"scaling 1", "browse"}));
    QCOMPARE(scaling()->currentIndex(), 1);
}

void TestBalloon::removeResetsTheNameAndScalingThenBrowseFillsAgain()
{
    QSignalSpy scalingSpy(m_body, &BackgroundToolTipBodyWidget::signalScalingBackgroundImageOptionChanged);
    QSignalSpy removed(m_body, &BackgroundToolTipBodyWidget::signalRemoveBackgroundImage);
    browse();
    // A browse click does not name the file by itself. The name comes through this setter, which
    // also brings up the remove button needed below.
    m_body->setBackgroundImageName(QStringLiteral("plan.png"));
    // Neither 1 nor 100, so a reset to either end by the removal would be noticed.
    slider()->setValue(40);
    QVERIFY(!removeButton()->isHidden());

    QTest::mouseClick(removeButton(), Qt::LeftButton);
    QCOMPARE(nameLabel()->text(), QStringLiteral("Choose a file..."));
    QVERIFY(removeButton()->isHidden());
    QCOMPARE(scaling()->currentIndex(), -1);
    QCOMPARE(removed.count(), 1);
    QCOMPARE(slider()->value(), 40); // the opacity stays

    browse();
    // Three changes: 0 from the first browse, -1 from the removal, and 0 again because the removal
    // left no scaling chosen.
    QCOMPARE(scalingSpy.count(), 3);
    QCOMPARE(scalingSpy.at(0).at(0).toInt(), 0);
    QCOMPARE(scalingSpy.at(1).at(0).toInt(), -1);
    QCOMPARE(scalingSpy.at(2).at(0).toInt(), 0);
}

void TestBalloon::opacitySliderAndItsButtons_data()
{
    QTest::addColumn<int>("start");
    QTest::addColumn<QString>("button"); // empty: move the slider to 37
    QTest::addColumn<QList<double>>("emitted");
    QTest::addColumn<int>("end");
    // The division is done in single precision and then widened, as the emitted values are. A
    // plain 0.01 is a slightly different double and would not compare equal.
    const double min = double(1.0f / 100.0f);
    const double mid = double(37.0f / 100.0f);
    QTest::newRow("slider") << 1 << QString() << QList<double>{mid} << 37;
    // From 50 the button gives two signals, one from the slider's move and one of its own. When
    // the slider is already at that end it does not move, so only the button's own signal remains.
    QTest::newRow("minimum from elsewhere") << 50 << "opacityMinToolButton" << QList<double>{min, min} << 1;
    QTest::newRow("minimum at minimum") << 1 << "opacityMinToolButton" << QList<double>{min} << 1;
    QTest::newRow("maximum from elsewhere") << 50 << "opacityMaxToolButton" << QList<double>{1.0, 1.0} << 100;
    QTest::newRow("maximum at maximum") << 100 << "opacityMaxToolButton" << QList<double>{1.0} << 100;
}

void TestBalloon::opacitySliderAndItsButtons()
{
    QFETCH(int, start);
    QFETCH(QString, button);
    QFETCH(QList<double>, emitted);
    QFETCH(int, end);
    slider()->setValue(start);
    // Created after the start value is set, so that move is not counted among the emitted values.
    QSignalSpy spy(m_body, &BackgroundToolTipBodyWidget::signalBackgroundImageOpacityChanged);
    if (button.isEmpty())
        slider()->setValue(37);
    else
        QTest::mouseClick(m_body->findChild<QToolButton *>(button), Qt::LeftButton);
    QList<double> got;
    // A spy is a list of emissions, each holding its arguments; the opacity is the first one.
    for (const QList<QVariant> &arguments : spy)
        got.append(arguments.at(0).toDouble());
    QCOMPARE(got, emitted); // single precision widened: exactly these doubles
    QCOMPARE(slider()->value(), end);
    // When start equals end the slider does not move during the test, so there is no new tooltip
    // to check.
    if (start != end) // the tooltip follows the slider's own moves
        QCOMPARE(slider()->toolTip(), QString::number(end));
}

void TestBalloon::swatchOpensTheColourDialogBesideTheBalloon()
{
    auto *swatch = child<QToolButton>(QLatin1String("colorPickerToolButton"));
    QSignalSpy spy(m_body, &BackgroundToolTipBodyWidget::signalBackgroundColorChanged);
    m_balloon->showBackgroundToolTip();

    // Cancelled: nothing changes.
    QTest::mousePress(swatch, Qt::LeftButton);
    // The dialog runs inside the press handler. The release must not open it again, hence the same
    // count after it.
    QCOMPARE(m_dialog.runs, 1); // on the press, not the release
    QTest::mouseRelease(swatch, Qt::LeftButton);
    QCOMPARE(m_dialog.runs, 1);
    QCOMPARE(spy.count(), 0);
    QCOMPARE(m_dialog.startColour, QStringLiteral("#000000"));
    // The parent is the balloon, not the body that holds the swatch.
    QCOMPARE(m_dialog.parent, m_balloon);
    // geometry() is in the balloon's coordinates, but the body sits at 0, 0 there, so its corner
    // 286, 187 is also right in the body's own coordinates.
    const QPoint corner = m_body->mapToGlobal(m_body->geometry().bottomRight());
    // The dialog starts 20 pixels to the right of that corner, and its height is taken off the y
    // value so that its lower edge is level with the body's bottom.
    QCOMPARE(m_dialog.topLeft, QPoint(corner.x() + 20, corner.y() - m_dialog.height));

    // Accepted pure red: lower-case text, swatch painted, signal once.
    m_dialog.pick = VTColor::fromRgb(255, 0, 0);
    QTest::mouseClick(swatch, Qt::LeftButton);
    QCOMPARE(spy.count(), 1);
    QCOMPARE(spy.at(0).at(0).toString(), QStringLiteral("#ff0000"));
    QCOMPARE(m_body->backgroundColor(), QStringLiteral("#ff0000"));
    QCOMPARE(swatch->styleSheet(), QStringLiteral("border: 1px solid #FFFFFF; background: #ff0000;"));

    // The next pick starts from the colour chosen.
    m_dialog.pick.reset();
    // Without a pick the runner cancels, so this click only reads the start colour and the signal
    // count stays at 1.
    QTest::mouseClick(swatch, Qt::LeftButton);
    QCOMPARE(m_dialog.startColour, QStringLiteral("#ff0000"));
    QCOMPARE(spy.count(), 1);
}

void TestBalloon::imageNameShowsAsGiven()
{
    m_balloon->setBackgroundImageName(QStringLiteral("floor plan 2.png"));
    QCOMPARE(nameLabel()->text(), QStringLiteral("floor plan 2.png"));
    QVERIFY(!removeButton()->isHidden());
    // An empty name means no picture: the placeholder returns and the remove button goes, without
    // the remove signal being needed.
    m_balloon->setBackgroundImageName(QString());
    QCOMPARE(nameLabel()->text(), QStringLiteral("Choose a file..."));
    QVERIFY(removeButton()->isHidden());
}

void TestBalloon::balloonRelaysTheBodyAndCloses()
{
    // The spies listen to the balloon while the clicks go to the body's widgets, so a count rises
    // only if the balloon passes the signal on.
    QSignalSpy browsed(m_balloon, &BackgroundCustomToolButtonToolTip::signalBrowseBackgroundImagePushButtonClicked);
    QSignalSpy scaled(m_balloon, &BackgroundCustomToolButtonToolTip::signalScalingBackgroundImageOptionChanged);
    QSignalSpy opacity(m_balloon, &BackgroundCustomToolButtonToolTip::signalBackgroundImageOpacityChanged);
    QSignalSpy removed(m_balloon, &BackgroundCustomToolButtonToolTip::signalRemoveBackgroundImage);
    QSignalSpy coloured(m_balloon, &BackgroundCustomToolButtonToolTip::signalBackgroundColorChanged);
    m_balloon->showBackgroundToolTip();
    QVERIFY(m_balloon->isVisible());

    browse();
    m_balloon->setBackgroundImageName(QStringLiteral("a.png"));
    QTest::mouseClick(removeButton(), Qt::LeftButton);
    m_dialog.pick = VTColor::fromRgb(0, 0, 255);
    QTest::mouseClick(child<QToolButton>(QLatin1String("colorPickerToolButton")), Qt::LeftButton);
    QCOMPARE(browsed.count(), 1);
    // One from the browse, which chooses Fill, and one from the removal, which clears the choice.
    QCOMPARE(scaled.count(), 2);
    // Only the browse moves the slider, from 1 to 100; naming and removing the picture leave it
    // alone.
    QCOMPARE(opacity.count(), 1);
    QCOMPARE(opacity.at(0).at(0).toDouble(), 1.0);
    QCOMPARE(removed.count(), 1);
    QCOMPARE(coloured.count(), 1);
    QCOMPARE(coloured.at(0).at(0).toString(), QStringLiteral("#0000ff"));

    // Closing and showing again keeps what was set.
    QTest::mouseClick(child<QToolButton>(QLatin1String("closeButton")), Qt::LeftButton);
    QVERIFY(m_balloon->isHidden());
    // Closing only hides the balloon, so colour and opacity are still there when it is shown
    // again.
    m_balloon->showBackgroundToolTip();
    QCOMPARE(m_body->backgroundColor(), QStringLiteral("#0000ff"));
    QCOMPARE(slider()->value(), 100);
}

void TestBalloon::pointerIsCentredForAnyWidth()
{
    // The tip is at half the width, rounded down: 287 / 2 gives 143. The base reaches 8 pixels to
    // each side, 135 and 151, and lies 8 above the tip, 194 - 8 = 186.
    QCOMPARE(BackgroundCustomToolButtonToolTip::pointerShape(287, 194),
             QPolygon({QPoint(135, 186), QPoint(151, 186), QPoint(143, 194)}));
    QCOMPARE(BackgroundCustomToolButtonToolTip::pointerShape(100, 50),
             QPolygon({QPoint(42, 42), QPoint(58, 42), QPoint(50, 50)}));

    // Painted: the tip's column is the face colour just above the tip, the
    // corners beside the pointer are not.
    m_balloon->showBackgroundToolTip();
    const QImage image = m_balloon->grab().toImage();
    const QColor face(QStringLiteral("#3C3C41"));
    // Row 190 is below the body, which ends at 187, so only the pointer can paint here. It is 4
    // rows above the tip, where the pointer reaches about 4 pixels to each side of 143; columns
    // 130 and 156 lie well outside.
    QCOMPARE(image.pixelColor(143, 190), face);
    QVERIFY(image.pixelColor(130, 190) != face);
    QVERIFY(image.pixelColor(156, 190) != face);
    QCOMPARE(image.pixelColor(5, 100), face);
}

void TestBalloon::styledLook()
{
    const NavigationLook look;
    QVERIFY(NavigationLook::applied());
    m_balloon->setBackgroundImageName(QStringLiteral("stage-floor-plan.png"));
    m_balloon->showBackgroundToolTip();
    // Lets pending layout and paint events run first, so the picture shows the finished state.
    QApplication::processEvents();
    const QImage image = m_balloon->grab().toImage();
    look.save(image, "balloon");

    auto *browseButton = child<QPushButton>(QLatin1String("browseBackgroundImagePushButton"));
    // The picture covers the balloon, so the button's place is mapped up to the balloon before a
    // pixel is read.
    const QRect browseRect(browseButton->mapTo(m_balloon, QPoint(0, 0)), browseButton->size());
    // Three pixels in from the corner, to read the fill and not the border.
    QCOMPARE(image.pixelColor(browseRect.left() + 3, browseRect.top() + 3).name(), QStringLiteral("#1e67ac"));
    auto *frame = child<QFrame>(QLatin1String("backgroundImageFrame"));
    const QPoint inFrame = frame->mapTo(m_balloon, QPoint(3, 3));
    QCOMPARE(image.pixelColor(inFrame).name(), QStringLiteral("#ffffff"));
    // The body shows the face through it.
    QCOMPARE(image.pixelColor(5, 100), QColor(QStringLiteral("#3C3C41")));
    // The file name and the button caption fit their places.
    QVERIFY(nameLabel()->fontMetrics().horizontalAdvance(nameLabel()->text()) <= nameLabel()->contentsRect().width());
    // Strictly less, because the button needs some width around its caption, while the file name
    // may fill its contents area exactly.
    QVERIFY(browseButton->fontMetrics().horizontalAdvance(browseButton->text()) < browseButton->width());
}

QTEST_MAIN(TestBalloon)
#include "tst_balloon.moc"
