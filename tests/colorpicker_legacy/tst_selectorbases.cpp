/*
 * Tests what the gradient colour selectors share: when focus makes one active, how its focus frame
 * is drawn, where its gradient area lies, and how presses, drags and keys become picks or hue and
 * saturation steps. The activation rule and the painting are checked by direct calls, while layout
 * and input need a shown widget, because contentRect() is null before that. Input tests send
 * simulated events to a ProbeSelector, then read its picks, its components and its colorChanged
 * count. Qt Test runs a _data function first, then the test of the same name once per row.
 */
#include "LegacyPickerTestSupport.h"

#include "colorpicker_legacy/ColorSelectorWidget.h"
#include "colorpicker_legacy/GradientColorSelectorWidget.h"
#include "colorpicker_legacy/HsbSpectrumZoomWidget.h"

#include <QPainter>
#include <QSignalSpy>
#include <QVBoxLayout>

using namespace VTColorPickerLib;

namespace {

// The smallest concrete gradient selector: it records where it was asked
// to pick and steps the hue left and right.
class ProbeSelector : public GradientColorSelectorWidget
{
public:
    using GradientColorSelectorWidget::GradientColorSelectorWidget;

    // Positions in the order they arrived. A pick leaves the colour alone, so the tests can tell
    // picking from stepping.
    QList<QPoint> picks;

    // Does nothing: the tests here set the colour through setHsb() and the single setters.
    void setColor(const VTColor &) override {}
    // Going through setHsb() means that a step past an end is clamped and still emits
    // colorChanged: from hue 0.0 the request is -0.01 and the result 0.0.
    void stepLeft() override { setHsb(hue() - 0.01, saturation(), brightness()); }
    void stepRight() override { setHsb(hue() + 0.01, saturation(), brightness()); }
    void selectAt(const QPoint &pos) override { picks << pos; }
};

// A parent that records the key and mouse events its child passed on.
class RecordingParent : public QWidget
{
public:
    QList<int> keys;
    int mousePresses = 0;

protected:
    // Neither handler ignores the event, so what arrives here stops here. Qt offers a key or mouse
    // press to the parent when the child leaves it unaccepted, so an entry here shows that the
    // selector passed the event on.
    void keyPressEvent(QKeyEvent *event) override { keys << event->key(); }
    void mousePressEvent(QMouseEvent *) override { ++mousePresses; }
};

// A window with another focusable widget above a selector.
struct FocusWindow
{
    // Must come first, because the initialisers below take its address. Its destructor deletes
    // both children, so the raw pointers need no delete.
    QWidget window;
    // Created before the selector and therefore earlier in the tab order: Tab from here leads to
    // the selector.
    QWidget *other = new QWidget(&window);
    ProbeSelector *selector = new ProbeSelector(&window);

    FocusWindow()
    {
        auto *layout = new QVBoxLayout(&window);
        other->setFocusPolicy(Qt::StrongFocus);
        // Strong focus takes both Tab and clicks; with less, the click test or the Tab test could
        // not bring the focus here.
        selector->setFocusPolicy(Qt::StrongFocus);
        selector->setMinimumSize(120, 80);
        layout->addWidget(other);
        layout->addWidget(selector);
    }
};

// Drops the alpha byte, so that an opaque white pixel, 0xFFFFFFFF, compares equal to 0xFFFFFF.
QRgb pixelAt(const QImage &image, int x, int y)
{
    return image.pixel(x, y) & RGB_MASK;
}

} // namespace

// The class has no data members; each test builds its own widgets, so no state passes from one to
// the next.
class tst_SelectorBases : public QObject
{
    Q_OBJECT

private slots:
    void activationRule_data()
    {
        QTest::addColumn<Qt::FocusReason>("reason");
        QTest::addColumn<Qt::MouseButtons>("buttons");
        QTest::addColumn<Qt::KeyboardModifiers>("modifiers");
        QTest::addColumn<bool>("activates");
        // Qt Test rejects a value whose type differs from its column's, so the flags are held as
        // flag sets rather than bare enumerators.
        const Qt::MouseButtons left = Qt::LeftButton;
        const Qt::MouseButtons right = Qt::RightButton;
        const Qt::KeyboardModifiers none = Qt::NoModifier;
        const Qt::KeyboardModifiers control = Qt::ControlModifier;
        // Right button and Control each stop a mouse focus further down. Here they do not matter,
        // which shows that the keyboard reason decides by itself.
        QTest::newRow("tab") << Qt::TabFocusReason << right << control << true;
        QTest::newRow("left click") << Qt::MouseFocusReason << left << none << true;
        QTest::newRow("right click") << Qt::MouseFocusReason << right << none << false;
        // The left button has only to be among the buttons held.
        QTest::newRow("left and right") << Qt::MouseFocusReason << (left | right) << none << true;
        QTest::newRow("control click") << Qt::MouseFocusReason << left << control << false;
        // Control alone blocks a left click, but Control with Shift does not, so a plain test for
        // the Control bit would fail this row.
        QTest::newRow("control shift click")
                << Qt::MouseFocusReason << left << (control | Qt::ShiftModifier) << true;
    }

    void activationRule()
    {
        QFETCH(Qt::FocusReason, reason);
        QFETCH(Qt::MouseButtons, buttons);
        QFETCH(Qt::KeyboardModifiers, modifiers);
        QFETCH(bool, activates);
        QCOMPARE(ColorSelectorWidget::activatesOnFocusIn(reason, buttons, modifiers), activates);
    }

    // The offset moves all four rings outwards. With the rectangle's left edge at 10 they lie at x
    // = 10, 9, 8 and 7 for offset 0, and at 9, 8, 7 and 6 for offset 1.
    void focusFrameRings_data()
    {
        QTest::addColumn<bool>("grid");
        QTest::addColumn<int>("offset");
        QTest::newRow("selector") << false << 0;
        QTest::newRow("magnified grid") << true << 1;
    }

    // Inside out: the rectangle's own border and the ring outside white,
    // then dark grey, then black; the grid's frame lies a pixel further out.
    void focusFrameRings()
    {
        QFETCH(bool, grid);
        QFETCH(int, offset);
        std::unique_ptr<ColorSelectorWidget> widget;
        if (grid)
            widget = std::make_unique<HsbSpectrumZoomWidget>();
        else
            widget = std::make_unique<ColorSelectorWidget>();
        const QRect rect(10, 10, 20, 20);
        // Differs from every ring colour, so an untouched pixel cannot pass for a painted one.
        const QRgb background = qRgb(10, 200, 10);

        // With the frame disabled the same call must leave all the sampled pixels in the
        // background colour.
        for (const bool enabled : {true, false}) {
            widget->setFocusFrameEnabled(enabled);
            QImage image(40, 40, QImage::Format_ARGB32);
            image.fill(background);
            QPainter painter(&image);
            widget->drawFocusFrame(&painter, rect);
            painter.end();

            // Ordered from the inside out, so that the loop index is also the distance in pixels
            // from the innermost ring.
            const QList<QRgb> expected = {0xFFFFFFu, 0xFFFFFFu,
                                          QColor(Qt::darkGray).rgb() & RGB_MASK, 0x000000u};
            // Sampling at the middle of each side keeps clear of the corners, where the rings of
            // two sides meet.
            const int y = rect.center().y();
            for (int ring = 0; ring < 4; ++ring) {
                const QRgb want = enabled ? expected[ring] : background & RGB_MASK;
                QCOMPARE(pixelAt(image, rect.left() - offset - ring, y), want);
                QCOMPARE(pixelAt(image, rect.right() + offset + ring, y), want);
                QCOMPARE(pixelAt(image, rect.center().x(), rect.top() - offset - ring), want);
                QCOMPARE(pixelAt(image, rect.center().x(), rect.bottom() + offset + ring), want);
            }
            // Checks that the frame ends where it should on the left side: for offset 0, x = 6 is
            // just outside the black ring and x = 11 just inside the white border.
            QCOMPARE(pixelAt(image, rect.left() - offset - 4, y), background & RGB_MASK);
            QCOMPARE(pixelAt(image, rect.left() - offset + 1, y), background & RGB_MASK);
        }
    }

    // The width is what the margins leave, 200 - 2 * 6 = 188. The height is an odd number of whole
    // cells plus one pixel, so it can be well short of the space available, and the area is then
    // centred vertically.
    void contentRect_data()
    {
        QTest::addColumn<QSize>("size");
        QTest::addColumn<int>("margin");
        QTest::addColumn<int>("cellSize");
        QTest::addColumn<bool>("frame");
        QTest::addColumn<QRect>("expected");
        // 88 / 1 = 88 cells, made odd: 87 cells, 88 pixels high.
        QTest::newRow("cells of one pixel") << QSize(200, 100) << 6 << 1 << true
                                            << QRect(6, 6, 188, 88);
        // 88 / 14 = 6, made odd: 5 cells, 71 pixels high.
        QTest::newRow("cells of 14") << QSize(200, 100) << 6 << 14 << true
                                     << QRect(6, 15, 188, 71);
        // 101 - 12 = 89 and 89 / 14 = 6, made odd: 5 cells, again 71 pixels. The width needs no
        // rounding, 201 - 12 = 189.
        QTest::newRow("odd width and height") << QSize(201, 101) << 6 << 14 << true
                                              << QRect(6, 15, 189, 71);
        // Without a frame the margin is 2 whatever is stored.
        QTest::newRow("no focus frame") << QSize(200, 100) << 9 << 1 << false
                                        << QRect(2, 2, 196, 96);
        // 101 - 12 = 89 cells is odd already, so the height is 89 + 1 = 90. That is a pixel more
        // than the margins leave, and the area starts at y = 5 instead of 6.
        QTest::newRow("odd cell count kept") << QSize(200, 101) << 6 << 1 << true
                                             << QRect(6, 5, 188, 90);
    }

    void contentRect()
    {
        QFETCH(QSize, size);
        QFETCH(int, margin);
        QFETCH(int, cellSize);
        QFETCH(bool, frame);
        QFETCH(QRect, expected);
        ProbeSelector selector;
        // The constructor lays nothing out, so there is no area yet.
        QVERIFY(selector.contentRect().isNull());
        selector.setFocusFrameEnabled(frame);
        selector.setMargin(margin);
        selector.setCellSize(cellSize);
        // A hidden widget gets its resize event when it is shown, by which time frame, margin and
        // cell size are all in place.
        selector.resize(size);
        QVERIFY(showOffscreen(&selector));
        QCOMPARE(selector.contentRect(), expected);
        // The whole widget maps onto the gradient area.
        QCOMPARE(selector.contentTransform().mapRect(QRectF(selector.rect())), QRectF(expected));
    }

    void equalMarginOrCellSizeKeepsLayout()
    {
        ProbeSelector selector;
        selector.resize(200, 100);
        QVERIFY(showOffscreen(&selector));
        const QRect framed = selector.contentRect();
        // Switching the frame off does not lay out by itself; neither does
        // setting a value already stored.
        selector.setFocusFrameEnabled(false);
        // Both setters get the value they already hold and skip the layout, so the rectangle made
        // for the framed margin stays although the frame is now off.
        selector.setMargin(selector.margin());
        selector.setCellSize(selector.cellSize());
        QCOMPARE(selector.contentRect(), framed);
        // A new value does lay out, and only now does the frameless margin of 2 take effect: 96 /
        // 2 = 48, made odd 47, and 47 * 2 + 1 = 95 rows.
        selector.setCellSize(2);
        QCOMPARE(selector.contentRect(), QRect(2, 3, 196, 95));
    }

    void setHsbClampsAndAlwaysReports()
    {
        ProbeSelector selector;
        QSignalSpy changed(&selector, &GradientColorSelectorWidget::colorChanged);
        // 1.5 becomes 1.0 and -0.2 becomes 0.0; the signal carries the clamped values, not the
        // ones passed in.
        selector.setHsb(1.5, -0.2, 0.5);
        QCOMPARE(selector.hue(), 1.0);
        QCOMPARE(selector.saturation(), 0.0);
        QCOMPARE(selector.brightness(), 0.5);
        QCOMPARE(changed.count(), 1);
        QCOMPARE(changed.at(0).at(0).value<VTColor>(), VTColor::fromHsvF(1.0, 0.0, 0.5, 1.0, 0));
        // The same values again still emit the signal, so a listener cannot take it as proof of a
        // change.
        selector.setHsb(1.0, 0.0, 0.5);
        QCOMPARE(changed.count(), 2);

        // Arrow steps stop at the ends instead of wrapping round.
        selector.stepRight();
        QCOMPARE(selector.hue(), 1.0);
        selector.setHsb(0.0, 0.995, 1.0);
        selector.stepLeft();
        QCOMPARE(selector.hue(), 0.0);
        // 0.995 plus a step of 0.01 would pass 1.0 and is clamped.
        selector.stepUp();
        QCOMPARE(selector.saturation(), 1.0);
        // The setters store as given and report nothing.
        const int reported = changed.count();
        // Unlike setHsb(), these leave both the range and the notification to the caller.
        selector.setHue(-1.0);
        selector.setSaturation(2.0);
        QCOMPARE(selector.hue(), -1.0);
        QCOMPARE(selector.saturation(), 2.0);
        QCOMPARE(changed.count(), reported);
    }

    // picksAtOnce tells whether the very press that brings the focus also picks. With the frame
    // off a selector picks without being active, so the last row picks despite Control.
    void clickThatFocusesPicksOnlyWhenItActivates_data()
    {
        QTest::addColumn<Qt::MouseButton>("button");
        QTest::addColumn<Qt::KeyboardModifiers>("modifiers");
        QTest::addColumn<bool>("frame");
        QTest::addColumn<bool>("picksAtOnce");
        QTest::newRow("left click") << Qt::LeftButton << Qt::KeyboardModifiers() << true << true;
        QTest::newRow("right click") << Qt::RightButton << Qt::KeyboardModifiers() << true << false;
        QTest::newRow("control click")
                << Qt::LeftButton << Qt::KeyboardModifiers(Qt::ControlModifier) << true << false;
        QTest::newRow("control click, no frame")
                << Qt::LeftButton << Qt::KeyboardModifiers(Qt::ControlModifier) << false << true;
    }

    void clickThatFocusesPicksOnlyWhenItActivates()
    {
        QFETCH(Qt::MouseButton, button);
        QFETCH(Qt::KeyboardModifiers, modifiers);
        QFETCH(bool, frame);
        QFETCH(bool, picksAtOnce);
        FocusWindow focus;
        QWidget *other = focus.other;
        ProbeSelector *selector = focus.selector;
        selector->setFocusFrameEnabled(frame);
        // hasFocus() is true only in an active window, so the window is activated first.
        QVERIFY(showActive(&focus.window));
        // The focus has to start elsewhere, or the press would cause no focus-in and the
        // activation rule would not be consulted.
        other->setFocus();
        QVERIFY(!selector->hasFocus());

        const QPoint inside = selector->contentRect().center();
        // Qt moves the focus before it delivers the press, so activation is settled by the time
        // the selector handles the click.
        QTest::mousePress(selector, button, modifiers, inside);
        QVERIFY(selector->hasFocus());
        QCOMPARE(selector->picks.size(), picksAtOnce ? 1 : 0);
        QTest::mouseRelease(selector, button, modifiers, inside);
        // The release inside the area activates: the next press picks.
        QVERIFY(selector->selectionActive() || !frame);
        // A plain left press whatever the row used, adding one pick: 1 becomes 2, or 0 becomes 1.
        QTest::mousePress(selector, Qt::LeftButton, {}, inside);
        QCOMPARE(selector->picks.size(), picksAtOnce ? 2 : 1);
        QCOMPARE(selector->picks.last(), inside);
        QTest::mouseRelease(selector, Qt::LeftButton, {}, inside);

        // Focus-out deactivates.
        other->setFocus();
        QVERIFY(!selector->selectionActive());
    }

    // Focus by keyboard activates: then even a right-button press picks.
    void tabFocusActivates()
    {
        FocusWindow focus;
        QWidget *other = focus.other;
        ProbeSelector *selector = focus.selector;
        QVERIFY(showActive(&focus.window));
        other->setFocus();
        // A real Tab key gives the focus-in its keyboard reason; calling setFocus() on the
        // selector would give a different one.
        QTest::keyClick(other, Qt::Key_Tab);
        QVERIFY(selector->hasFocus());
        QVERIFY(selector->selectionActive());
        QTest::mousePress(selector, Qt::RightButton, {}, selector->contentRect().center());
        QCOMPARE(selector->picks.size(), 1);
        QTest::mouseRelease(selector, Qt::RightButton, {}, selector->contentRect().center());
    }

    void pressHitTestAndDragWithoutOne()
    {
        ProbeSelector selector;
        // Without the frame a press needs no activation, so the hit test alone decides here.
        selector.setFocusFrameEnabled(false);
        selector.resize(200, 100);
        QVERIFY(showActive(&selector));
        const QRect area = selector.contentRect();
        // The hit rectangle leaves out the last column and row.
        QTest::mousePress(&selector, Qt::LeftButton, {}, area.bottomRight());
        QVERIFY(selector.picks.isEmpty());
        QTest::mouseRelease(&selector, Qt::LeftButton, {}, area.bottomRight());
        QTest::mousePress(&selector, Qt::LeftButton, {}, area.bottomRight() - QPoint(1, 1));
        QCOMPARE(selector.picks.size(), 1);
        // A drag picks wherever it goes, outside the area too.
        const QPoint outside(area.right() + 4, area.top() - 3);
        // The area's right edge is 197, so x = 201 is outside even the 200 pixel wide widget. The
        // pressed widget keeps receiving moves until the release, and the position is not clamped.
        QTest::mouseMove(&selector, outside);
        QCOMPARE(selector.picks.last(), outside);
        QTest::mouseRelease(&selector, Qt::LeftButton, {}, outside);
        // Moving with no button held picks nothing.
        const int picks = selector.picks.size();
        QTest::mouseMove(&selector, area.center());
        QCOMPARE(selector.picks.size(), picks);
    }

    void arrowKeysStepOtherKeysAndMouseGoToParent()
    {
        RecordingParent parent;
        auto *selector = new ProbeSelector(&parent);
        selector->setFocusPolicy(Qt::StrongFocus);
        selector->setFocusFrameEnabled(false);
        parent.resize(200, 100);
        // There is no layout here, so the selector is given the parent's size by hand.
        selector->resize(200, 100);
        QVERIFY(showActive(&parent));
        selector->setFocus();
        selector->setHsb(0.5, 0.5, 0.5);
        QSignalSpy changed(selector, &GradientColorSelectorWidget::colorChanged);

        QTest::keyClick(selector, Qt::Key_Up);
        QCOMPARE(selector->saturation(), 0.51);
        QTest::keyClick(selector, Qt::Key_Down);
        // Two steps down from 0.51 pass the start value and end at 0.49.
        QTest::keyClick(selector, Qt::Key_Down);
        QCOMPARE(selector->saturation(), 0.49);
        QTest::keyClick(selector, Qt::Key_Right);
        QCOMPARE(selector->hue(), 0.51);
        QTest::keyClick(selector, Qt::Key_Left);
        QCOMPARE(selector->hue(), 0.5);
        // One signal for each of the five arrow keys, and none of those keys went on to the
        // parent.
        QCOMPARE(changed.count(), 5);
        QVERIFY(parent.keys.isEmpty());

        QTest::keyClick(selector, Qt::Key_A);
        QTest::keyClick(selector, Qt::Key_PageUp);
        QCOMPARE(parent.keys, (QList<int> {Qt::Key_A, Qt::Key_PageUp}));
        QCOMPARE(changed.count(), 5);

        QTest::mousePress(selector, Qt::LeftButton, {}, selector->contentRect().center());
        QCOMPARE(selector->picks.size(), 1);
        // The press picks and still travels on to the parent, unlike an arrow key, which stops at
        // the selector.
        QCOMPARE(parent.mousePresses, 1);
        QTest::mouseRelease(selector, Qt::LeftButton, {}, selector->contentRect().center());
    }
};

// The class with Q_OBJECT is defined in this .cpp, so the moc output has to be included after it.
QTEST_MAIN(tst_SelectorBases)
#include "tst_selectorbases.moc"
