/*
 * Checks the magnified grid of hue and saturation cells around a centre colour. Columns step the
 * hue and rows the saturation, with steps set by the zoom level, and cells are addressed as
 * offsets from the centre, so negative rows lie above it. The data-driven tests pin down the
 * arithmetic of layout, hit testing and steps; the others send clicks, keys and drags and compare
 * selection, centre and reports. ShownGrid supplies a grid of known size, and each test shows it
 * in the way it needs before sending input.
 */
#include "LegacyPickerTestSupport.h"

#include "colorpicker_legacy/HsbSpectrumZoomWidget.h"

#include <QSignalSpy>

using namespace VTColorPickerLib;

namespace {

// Side of a cell in pixels. It has to agree with the widget's own cell size, or the clicks would
// land in other cells than the tests name.
constexpr int Cell = 14;

// A grid of 13 columns and 5 rows, centred on the colour, shown.
struct ShownGrid
{
    HsbSpectrumZoomWidget grid;
    DragRecorder drags;

    explicit ShownGrid(const VTColor &center, QSize size = QSize(200, 100))
    {
        // Lets the grid take focus by click as well as by Tab, which the focus and arrow key tests
        // depend on.
        grid.setFocusPolicy(Qt::StrongFocus);
        // Drags are handed to the recorder, so the drag test can read the key and colour form of
        // each one.
        grid.setDragStarter(drags.starter());
        grid.resize(size);
        grid.setCenterColor(center);
    }

    // Gives the middle of a cell, as far from its borders as possible. Column 2, row -1 is 28 px
    // right of the centre point and 14 px above it.
    QPoint cellPoint(int column, int row) const
    {
        return grid.centerPoint() + QPoint(Cell * column, Cell * row);
    }

    void click(int column, int row, Qt::MouseButton button = Qt::LeftButton,
               Qt::KeyboardModifiers modifiers = {})
    {
        QTest::mouseClick(&grid, button, modifiers, cellPoint(column, row));
    }
};

} // namespace

class tst_ZoomGrid : public QObject
{
    Q_OBJECT

private slots:
    void geometry_data()
    {
        QTest::addColumn<QSize>("size");
        QTest::addColumn<int>("columns");
        QTest::addColumn<int>("rows");
        QTest::addColumn<QRect>("gridRect");
        // 188 / 14 = 13 columns; 88 / 14 = 6, made odd: 5 rows.
        QTest::newRow("200 x 100") << QSize(200, 100) << 13 << 5 << QRect(9, 15, 183, 71);
        // (53 - 12) / 14 = 2 is made odd by going down to 1; (54 - 12) / 14 is exactly 3. The
        // rectangle is one pixel larger than its cells: 1 * 14 + 1 = 15 wide, 3 * 14 + 1 = 43
        // high.
        QTest::newRow("narrow: one column") << QSize(53, 54) << 1 << 3 << QRect(19, 6, 15, 43);
        // There is at least one cell, even where it does not fit: 15 px centred on 5 starts at -2,
        // outside the widget.
        QTest::newRow("tiny") << QSize(10, 10) << 1 << 1 << QRect(-2, -2, 15, 15);
        // 1001 columns would fit and the number is odd already, so only the upper limit brings it
        // to 999. Half of 999 * 14 is 6993, taken from the centre at 7013.
        QTest::newRow("at most 999") << QSize(14 * 1001 + 12, 100) << 999 << 5
                                     << QRect(7013 - 6993, 15, 13987, 71);
    }

    void geometry()
    {
        QFETCH(QSize, size);
        QFETCH(int, columns);
        QFETCH(int, rows);
        QFETCH(QRect, gridRect);
        HsbSpectrumZoomWidget grid;
        grid.resize(size);
        QCOMPARE(grid.columnCount(), columns);
        QCOMPARE(grid.rowCount(), rows);
        QCOMPARE(grid.halfColumns(), columns / 2);
        QCOMPARE(grid.gridRect(), gridRect);
    }

    void cellAt_data()
    {
        QTest::addColumn<int>("offset");
        QTest::addColumn<int>("cell");
        QTest::newRow("centre") << 0 << 0;
        QTest::newRow("6 right") << 6 << 0;
        // Cells are centred on multiples of 14, so borders lie at 7, 21 and so on. A point exactly
        // on a border belongs to the cell farther from the centre, on both sides: 21 / 14 = 1.5
        // gives 2, and -21 gives -2.
        QTest::newRow("half a cell right: outward") << 7 << 1;
        QTest::newRow("half a cell left: outward") << -7 << -1;
        QTest::newRow("6 left") << -6 << 0;
        QTest::newRow("20 right") << 20 << 1;
        QTest::newRow("21 right") << 21 << 2;
        QTest::newRow("21 left") << -21 << -2;
    }

    void cellAt()
    {
        QFETCH(int, offset);
        QFETCH(int, cell);
        HsbSpectrumZoomWidget grid;
        grid.resize(200, 100);
        const QPoint centre = grid.centerPoint();
        // Each axis is tested with the other at 0; both must round in the same way.
        QCOMPARE(grid.cellAt(centre + QPoint(offset, 0)), QPoint(cell, 0));
        QCOMPARE(grid.cellAt(centre + QPoint(0, offset)), QPoint(0, cell));
    }

    void zoomSteps_data()
    {
        QTest::addColumn<int>("level");
        QTest::addColumn<int>("hueStep");
        QTest::addColumn<int>("saturationStep");
        // Pairs of hue step and saturation step for levels 1 to 9; a higher level means smaller
        // steps and so a closer view.
        const int steps[9][2] = {{13, 9}, {11, 8}, {9, 7}, {8, 6}, {7, 5},
                                 {6, 4},  {5, 3},  {3, 2}, {2, 1}};
        QTest::newRow("below: level 1's steps") << 0 << 13 << 9;
        for (int level = 1; level <= 9; ++level)
            QTest::addRow("level %d", level) << level << steps[level - 1][0] << steps[level - 1][1];
        QTest::newRow("above: level 9's steps") << 20 << 2 << 1;
    }

    void zoomSteps()
    {
        QFETCH(int, level);
        QFETCH(int, hueStep);
        QFETCH(int, saturationStep);
        HsbSpectrumZoomWidget grid;
        // A new grid stands at level 0, below its own minimum, and so uses the steps of level 1.
        QCOMPARE(grid.zoomLevel(), 0);
        QCOMPARE(grid.minZoomLevel(), 1);
        QCOMPARE(grid.maxZoomLevel(), 9);
        grid.setZoomLevel(level);
        // The level is stored as given, even 0 or 20; only the choice of steps is limited to 1 to
        // 9.
        QCOMPARE(grid.zoomLevel(), level);
        QCOMPARE(grid.hueStep(), hueStep);
        QCOMPARE(grid.saturationStep(), saturationStep);
    }

    // Only the first cell that reaches an end of a range can be picked;
    // those beyond repeat it and are drawn dark grey.
    void rangeEnds_data()
    {
        QTest::addColumn<VTColor>("center");
        QTest::addColumn<QPoint>("cell");
        QTest::addColumn<bool>("selectable");
        // The grid stays at level 0, with steps of 13 and 9. From hue 350, +1 gives 363, cut to
        // 359, and +2 gives 359 again. The hue does not wrap round to 0.
        const VTColor nearTopHue = VTColor::fromHsv(350, 128, 200);
        const VTColor nearZeroHue = VTColor::fromHsv(5, 128, 200);
        // 250 + 9 = 259 is cut to 255 one row up; likewise 5 - 9 is cut to 0 one row down.
        const VTColor nearFull = VTColor::fromHsv(100, 250, 200);
        const VTColor nearNone = VTColor::fromHsv(100, 5, 200);
        QTest::newRow("hue 350, +1 reaches 359") << nearTopHue << QPoint(1, 0) << true;
        QTest::newRow("hue 350, +2 repeats") << nearTopHue << QPoint(2, 0) << false;
        QTest::newRow("hue 5, -1 reaches 0") << nearZeroHue << QPoint(-1, 0) << true;
        QTest::newRow("hue 5, -2 repeats") << nearZeroHue << QPoint(-2, 1) << false;
        QTest::newRow("saturation 250, row above reaches 255") << nearFull << QPoint(3, -1) << true;
        QTest::newRow("saturation 250, two above repeat") << nearFull << QPoint(0, -2) << false;
        QTest::newRow("saturation 5, row below reaches 0") << nearNone << QPoint(0, 1) << true;
        QTest::newRow("saturation 5, two below repeat") << nearNone << QPoint(-4, 2) << false;
        // Thirteen columns reach 6 to either side, so column 7 has no cell.
        QTest::newRow("outside the grid") << nearNone << QPoint(7, 0) << false;
    }

    void rangeEnds()
    {
        QFETCH(VTColor, center);
        QFETCH(QPoint, cell);
        QFETCH(bool, selectable);
        ShownGrid shown(center);
        QVERIFY(showOffscreen(&shown.grid));
        const QPoint point = shown.cellPoint(cell.x(), cell.y());
        QCOMPARE(shown.grid.isSelectable(point), selectable);
        // Outside the grid there is no cell whose paint could be compared.
        if (!shown.grid.isInsideGrid(point))
            return;
        // Three pixels off the middle is still inside the cell, whose border is 7 px away.
        const QColor painted = rendered(&shown.grid).pixelColor(point + QPoint(3, 3));
        const QColor expected = selectable ? shown.grid.colorAt(cell.x(), cell.y()).toQColor()
                                           : QColor(Qt::darkGray);
        QVERIFY2(qAbs(painted.red() - expected.red()) <= 1
                         && qAbs(painted.green() - expected.green()) <= 1
                         && qAbs(painted.blue() - expected.blue()) <= 1,
                 qPrintable(painted.name() + QLatin1String(" != ") + expected.name()));
    }

    void zoomAreaFollowsCentreAndSize()
    {
        ShownGrid shown(VTColor::fromHsv(100, 128, 200));
        // The area is given as fractions of the whole spectrum, with full saturation at the top.
        // Six columns of 13 on each side of hue 100 span 22 / 359 to 178 / 359; two rows of 9
        // around saturation 128 span 109 / 255 to 145 / 255.
        QCOMPARE(shown.grid.zoomArea(),
                 QRectF(QPointF((100.0 - 6 * 13) / 359, (255.0 - 2 * 9 - 128) / 255),
                        QPointF((100.0 + 6 * 13) / 359, (2 * 9 - 128 + 255.0) / 255)));
        QWidget companion;
        shown.grid.setCompanionWidget(&companion);
        QVERIFY(showOffscreen(&shown.grid));
        // Created after the grid is shown, so only the resize below is counted.
        QSignalSpy areas(&shown.grid, &ColorZoomWidget::zoomAreaChanged);
        shown.grid.resize(200, 130); // 118 / 14 = 8, made odd: 7 rows
        QCOMPARE(areas.count(), 1);
        QCOMPARE(areas.at(0).at(0).toRectF(), shown.grid.zoomArea());
        // Minimum and maximum are equal, which fixes the companion's height at the 7 rows plus 5
        // px: 103.
        QCOMPARE(companion.minimumHeight(), 7 * 14 + 5);
        QCOMPARE(companion.maximumHeight(), 7 * 14 + 5);
    }

    void clickPicksTheCell()
    {
        ShownGrid shown(VTColor::fromHsv(100, 128, 200));
        QVERIFY(showActive(&shown.grid));
        QSignalSpy changed(&shown.grid, &HsbSpectrumZoomWidget::colorChanged);
        shown.click(2, -1);
        QCOMPARE(changed.count(), 1);
        QCOMPARE(shown.grid.selectedColumn(), 2);
        QCOMPARE(shown.grid.selectedRow(), -1);
        // Columns step the hue, rows above are more saturated.
        const VTColor picked = VTColor::fromHsv(126, 137, 200);
        QCOMPARE(shown.grid.selectedColor(), picked);
        QCOMPARE(changed.at(0).at(0).value<VTColor>(), picked);
        // The centre stays.
        QCOMPARE(shown.grid.centerColor(), VTColor::fromHsv(100, 128, 200));

        // A new zoom level keeps the selected cell and its colour.
        shown.grid.setZoomLevel(5);
        // Level 5 has steps of 7 and 5. To leave hue 126 and saturation 137 in cell (2, -1), the
        // centre moves to 126 - 2 * 7 = 112 and 137 - 5 = 132.
        QCOMPARE(shown.grid.centerColor(), VTColor::fromHsv(126 - 14, 137 - 5, 200));
        QCOMPARE(shown.grid.colorAt(2, -1), picked);
        QCOMPARE(changed.count(), 1);

        // Recentring selects the centre and reports nothing.
        shown.grid.setCenterColor(VTColor::fromRgb(0, 0, 255, 120));
        QCOMPARE(shown.grid.selectedColumn(), 0);
        QCOMPARE(shown.grid.selectedRow(), 0);
        // The alpha of 120 is not kept: the centre is always opaque here.
        QCOMPARE(shown.grid.centerColor(), VTColor::fromRgb(0, 0, 255, 255));
        QCOMPARE(changed.count(), 1);
    }

    void clickThatFocusesOnlyActivates_data()
    {
        QTest::addColumn<Qt::MouseButton>("button");
        QTest::addColumn<Qt::KeyboardModifiers>("modifiers");
        QTest::newRow("right click") << Qt::RightButton << Qt::KeyboardModifiers();
        QTest::newRow("control click") << Qt::LeftButton << Qt::KeyboardModifiers(Qt::ControlModifier);
    }

    // A right click or control click on a grid without focus must give it focus and leave the
    // colour alone; the next plain click then picks as usual.
    void clickThatFocusesOnlyActivates()
    {
        QFETCH(Qt::MouseButton, button);
        QFETCH(Qt::KeyboardModifiers, modifiers);
        QWidget window;
        auto *other = new QWidget(&window);
        other->setFocusPolicy(Qt::StrongFocus);
        // Must be declared after the window: the grid is a member on the stack that becomes the
        // window's child, so it has to be destroyed first and leave its parent. The other way
        // round, the window would try to delete it.
        ShownGrid shown(VTColor::fromHsv(100, 128, 200));
        shown.grid.setParent(&window);
        window.resize(200, 100);
        QVERIFY(showActive(&window));
        other->setFocus();
        QSignalSpy changed(&shown.grid, &HsbSpectrumZoomWidget::colorChanged);

        shown.click(1, 1, Qt::LeftButton); // move the press position onto a cell
        // The click above focused the grid, so focus is taken away again and any report it caused
        // is cleared.
        other->setFocus();
        changed.clear();
        shown.click(1, 0, button, modifiers);
        QVERIFY(shown.grid.hasFocus());
        QCOMPARE(changed.count(), 0);
        QVERIFY(shown.grid.selectionActive());
        shown.click(-1, 0);
        QCOMPARE(changed.count(), 1);
        QCOMPARE(shown.grid.selectedColumn(), -1);
    }

    // Arrows move the selection; past the edge the grid scrolls; at the
    // end of a range nothing happens and nothing is reported.
    void arrowKeys()
    {
        ShownGrid shown(VTColor::fromHsv(100, 100, 200));
        QVERIFY(showActive(&shown.grid));
        shown.grid.setFocus();
        QSignalSpy changed(&shown.grid, &HsbSpectrumZoomWidget::colorChanged);

        QTest::keyClick(&shown.grid, Qt::Key_Up);
        QTest::keyClick(&shown.grid, Qt::Key_Up);
        QCOMPARE(shown.grid.selectedRow(), -2);
        // Two rows up at 9 each: 100 + 18 = 118. This is the top row of five.
        QCOMPARE(shown.grid.selectedColor(), VTColor::fromHsv(100, 118, 200));
        // The top row: the grid scrolls instead.
        QTest::keyClick(&shown.grid, Qt::Key_Up);
        QCOMPARE(shown.grid.selectedRow(), -2);
        // Scrolling moves the centre by one step, from 100 to 109, so the selection stays in row
        // -2 but its colour goes from 118 to 127.
        QCOMPARE(shown.grid.centerColor(), VTColor::fromHsv(100, 109, 200));
        QCOMPARE(shown.grid.selectedColor(), VTColor::fromHsv(100, 127, 200));
        QTest::keyClick(&shown.grid, Qt::Key_Right);
        QCOMPARE(shown.grid.selectedColumn(), 1);
        QTest::keyClick(&shown.grid, Qt::Key_Left);
        QTest::keyClick(&shown.grid, Qt::Key_Down);
        // Six keys, six reports: the scrolling step counts like the others.
        QCOMPARE(changed.count(), 6);
        QCOMPARE(changed.last().at(0).value<VTColor>(), shown.grid.selectedColor());

        // Hue 0 and saturation 255 are both ends of their ranges, so neither Up nor Left has
        // anywhere to go.
        shown.grid.setCenterColor(VTColor::fromHsv(0, 255, 200));
        QTest::keyClick(&shown.grid, Qt::Key_Up);
        QTest::keyClick(&shown.grid, Qt::Key_Left);
        QCOMPARE(changed.count(), 6);
        QCOMPARE(shown.grid.selectedRow(), 0);
        // Disabled: no step.
        shown.grid.setEnabled(false);
        // Called directly, since a disabled widget gets no key input. Saturation could still go
        // down from 255, so only the disabled state holds the step back.
        shown.grid.stepDown();
        QCOMPARE(changed.count(), 6);
    }

    // A drag starts past the platform's start distance and carries the
    // colour of the pressed cell, whichever cell is selected.
    void dragCarriesThePressedCell()
    {
        ShownGrid shown(VTColor::fromHsv(100, 128, 200));
        QVERIFY(showActive(&shown.grid));
        // Selects a cell other than the one pressed below, so the two colours can be told apart.
        shown.click(-2, 0);
        const VTColor selected = shown.grid.selectedColor();

        const int distance = QApplication::startDragDistance();
        const QPoint press = shown.cellPoint(1, 1);
        QTest::mousePress(&shown.grid, Qt::LeftButton, {}, press);
        // One pixel short of the start distance: no drag yet.
        QTest::mouseMove(&shown.grid, press + QPoint(distance - 1, 0));
        QVERIFY(shown.drags.keys.isEmpty());
        // Exactly the start distance is enough. At a distance of 10 px the pointer has already
        // crossed into the row below, yet the key must be that of the pressed cell.
        QTest::mouseMove(&shown.grid, press + QPoint(0, distance));
        QCOMPARE(shown.drags.keys, QStringList {shown.grid.colorAt(1, 1).name()});
        // The key is the colour's text, whose form is RGB.
        QCOMPARE(shown.drags.specs, QList<int> {VTColor::Rgb});
        // Pressing and dragging leave the selection where it was.
        QCOMPARE(shown.grid.selectedColor(), selected);
        QTest::mouseRelease(&shown.grid, Qt::LeftButton, {}, press + QPoint(0, distance));
    }

    void screenshot()
    {
        // A centre near the top of both ranges brings dark grey cells into the picture: hue 340
        // reaches 359 at the second column to the right, and saturation 230 reaches 255 at the
        // third row up, while the grid extends 7 columns and 4 rows from its centre.
        ShownGrid shown(VTColor::fromHsv(340, 230, 220), QSize(240, 160));
        QVERIFY(showActive(&shown.grid));
        shown.grid.setFocus();
        QTest::keyClick(&shown.grid, Qt::Key_Right);
        QTest::keyClick(&shown.grid, Qt::Key_Up);
        saveScreenshot(&shown.grid, QStringLiteral("legacy-magnified-grid"));
        shown.grid.setEnabled(false);
        saveScreenshot(&shown.grid, QStringLiteral("legacy-magnified-grid-disabled"));
    }
};

QTEST_MAIN(tst_ZoomGrid)
#include "tst_zoomgrid.moc"
