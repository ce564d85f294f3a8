// The arrange operations as a user starts them: from the align tool bar,
// the activity bar's clone tool and the "Rotate by angle" action, with the
// dialogs filled in and confirmed.

#include "ArrangeDialogInput.h"
#include "LoadedMapView.h"

#include "guicommon/ActivityToolButtonId.h"
#include "mapeditor/AlignToolbar.h"

#include <QAction>
#include <QDialog>
#include <QDialogButtonBox>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QSpinBox>
#include <QTest>
#include <QToolButton>
#include <QTransform>

#include <cmath>
#include <functional>

// Each test builds its own view, selects fixtures by uid, starts an operation and checks the
// outcome in the items, the selection, the model or the undo history. Items are indexed from 0 and
// uids start at 1: item(1) and getLight(2) are the same fixture.
class TestAlignMapView : public QObject
{
    Q_OBJECT
private slots:
    void toolbarDistributesAndAligns();
    void gridFromToolbarDialog();
    void gridDialogNeedsSelectionAndCancelChangesNothing();
    void rotateByAngleTwiceKeepsCentre();
    void toolbarRotationPastTheEdgeRefused();
    void cloneFromActivityBar();
    void cloneNeedsSelectionAndCancelChangesNothing();
    void gridStartsAtTheSelectionFarOut();
    void rotationAfterSelectAllTurnsAboutAll();
    void rotationAfterCloneTurnsAboutTheCopies();
};

namespace {

// The tool bar over a loaded view, connected as the main window does.
struct ToolbarOverView : LoadedView
{
    AlignToolbar toolbar {&view};
    int dialogsRun = 0;

    explicit ToolbarOverView(const QList<QPointF> &positions)
        : LoadedView(positions)
    {
        QObject::connect(&toolbar, &AlignToolbar::signalAlignFixtures, &view, &MapView::handleAlignSelectedFixtures);
        QObject::connect(&toolbar, &AlignToolbar::signalDistributeFixtures, &view,
                         &MapView::handleDistributeSelectedFixtures);
        QObject::connect(&toolbar, &AlignToolbar::signalFormGridOfSelectedFixtures, &view,
                         &MapView::handleFormGridOfSelectedFixtures);
        QObject::connect(&toolbar, &AlignToolbar::signalClockWiseRotation, &view,
                         &MapView::handleClockwiseRotationAction);
        QObject::connect(&toolbar, &AlignToolbar::signalCounterClockwiseRotation, &view,
                         &MapView::handleCounterClockwiseRotationAction);
        toolbar.show();
    }

    void click(const char *name)
    {
        auto *button = toolbar.findChild<QToolButton *>(QLatin1String(name));
        // Near the left edge, to hit the main part of a button that has a menu arrow at its right;
        // a click on the arrow would open the menu instead.
        QTest::mouseClick(button, Qt::LeftButton, Qt::NoModifier, QPoint(4, button->height() / 2));
    }

    // Each dialog the view runs is shown, filled by `fill`, and confirmed
    // with OK (or cancelled).
    void answerDialogs(std::function<void(QDialog &)> fill, bool ok = true)
    {
        // The view calls this later, after answerDialogs has returned, so `fill` and `ok` are
        // captured by value. The runner stays in place until the next answerDialogs call and
        // answers whatever dialogs come until then.
        view.setDialogRunner([this, fill, ok](QDialog &dialog) {
            ++dialogsRun;
            dialog.show();
            fill(dialog);
            clickButton(dialog, ok ? QDialogButtonBox::Ok : QDialogButtonBox::Cancel);
            return dialog.result();
        });
    }

    // The grid dialog answered with two rows and two columns, no spacing.
    void answerGridDialog()
    {
        answerDialogs([](QDialog &dialog) {
            // On a mismatch QCOMPARE leaves just this lambda; the failure is recorded and the
            // runner goes on to press the button.
            QCOMPARE(dialog.windowTitle(), QStringLiteral("Distribute to Grid"));
            typeInto(dialog, "rowsSpinBox", QStringLiteral("2"));
            typeInto(dialog, "columnsSpinBox", QStringLiteral("2"));
            typeInto(dialog, "spacingSpinBox", QStringLiteral("0"));
        });
    }
};

// Where a quarter turn clockwise about the middle of the fixtures'
// bounding box takes each of them.
QList<QPointF> quarterTurnAboutTheirCentre(const LoadedView &map, const QList<int> &indexes)
{
    // Starts as a null rectangle, which united() ignores, so the first fixture alone sets the
    // initial bounds.
    QRectF bounds;
    for (int i : indexes)
        bounds = bounds.united(map.item(i)->sceneBoundingRect());
    const QPointF centre = bounds.center();
    // The steps apply to a point in reverse order of the calls: centre to the origin, quarter
    // turn, back again. With y pointing down, the turn takes an offset (x, y) to (-y, x). Call
    // this before the rotation, as it reads the present positions.
    QTransform turn;
    turn.translate(centre.x(), centre.y());
    turn.rotate(90);
    turn.translate(-centre.x(), -centre.y());
    QList<QPointF> places;
    for (int i : indexes)
        places.append(turn.map(map.item(i)->pos()));
    return places;
}

// Expects places in the same order as indexes. The tolerance of 1e-6 absorbs the rounding that the
// rotation arithmetic leaves.
bool standAt(const LoadedView &map, const QList<int> &indexes, const QList<QPointF> &places)
{
    for (int k = 0; k < indexes.size(); ++k) {
        const QPointF d = map.item(indexes[k])->pos() - places[k];
        if (std::abs(d.x()) > 1e-6 || std::abs(d.y()) > 1e-6) {
            qWarning() << "fixture" << indexes[k] << "at" << map.item(indexes[k])->pos() << "not" << places[k];
            return false;
        }
    }
    return true;
}

QSet<quint64> selected(const MapView &view)
{
    const QList<quint64> ids = view.selectedLightIds();
    return QSet<quint64>(ids.begin(), ids.end());
}

} // namespace

void TestAlignMapView::toolbarDistributesAndAligns()
{
    ToolbarOverView map({QPointF(0, 0), QPointF(10, 30), QPointF(100, 60)});
    map.view.setLightsSelected({1, 2, 3}, true, false);
    map.toolbar.distributeMenu()->actions().at(1)->trigger(); // "Distribute horizontally"
    // The outer two keep x 0 and 100 and the middle one goes half-way, from 10 to 50.
    QCOMPARE(map.item(1)->x(), 50.0);
    QCOMPARE(map.model.getLight(2)->pose().x, 50.0);
    QCOMPARE(map.item(0)->x(), 0.0);
    QCOMPARE(map.item(2)->x(), 100.0);
    QCOMPARE(mapHistory()->count(), 1);

    map.click("toolButtonAlignTop");
    for (int i = 0; i < 3; ++i)
        QCOMPARE(map.item(i)->y(), 0.0);
    // The selection spans x 0 to 108 with fixtures 8 wide; its middle is 54, which puts their left
    // edges at 50.
    map.click("toolButtonAlignVCenter"); // one vertical line: x only
    for (int i = 0; i < 3; ++i)
        QCOMPARE(map.item(i)->pos(), QPointF(50, 0));
    QCOMPARE(mapHistory()->count(), 3);
    mapHistory()->undo();
    mapHistory()->undo();
    QCOMPARE(map.item(2)->pos(), QPointF(100, 60));
}

void TestAlignMapView::gridFromToolbarDialog()
{
    // DMX channels follow the fixture index; the fifth stays where it was.
    ToolbarOverView map({QPointF(300, 300), QPointF(100, 200), QPointF(500, 100), QPointF(50, 400),
                         QPointF(700, 700)});
    // The selection order is scrambled, yet the grid below fills by fixture index, row by row.
    map.view.setLightsSelected({5, 3, 1, 4, 2}, true, false);
    map.answerGridDialog();
    map.click("toolButtonSpacing"); // main part: "Distribute to Grid" at start
    QCOMPARE(map.dialogsRun, 1);
    // The grid's corner is the smallest x, 50 from fixture 4, and the smallest y, 100 from fixture
    // 3. Neighbours come 12 apart even with spacing 0, and two by two leaves no place for the
    // fifth.
    QCOMPARE(map.item(0)->pos(), QPointF(50, 100));
    QCOMPARE(map.item(1)->pos(), QPointF(62, 100));
    QCOMPARE(map.item(2)->pos(), QPointF(50, 112));
    QCOMPARE(map.item(3)->pos(), QPointF(62, 112));
    QCOMPARE(map.model.getLight(4)->pose().y, 112.0);
    QCOMPARE(map.item(4)->pos(), QPointF(700, 700));
    QCOMPARE(mapHistory()->count(), 1);
}

void TestAlignMapView::gridDialogNeedsSelectionAndCancelChangesNothing()
{
    ToolbarOverView map({QPointF(300, 300), QPointF(100, 200)});
    map.answerDialogs([](QDialog &dialog) { typeInto(dialog, "columnsSpinBox", QStringLiteral("2")); }, false);
    map.click("toolButtonSpacing");
    QCOMPARE(map.dialogsRun, 0); // nothing selected: no dialog
    map.view.setLightsSelected({1, 2}, true, false);
    map.click("toolButtonSpacing");
    QCOMPARE(map.dialogsRun, 1);
    QCOMPARE(map.item(0)->pos(), QPointF(300, 300));
    QCOMPARE(map.item(1)->pos(), QPointF(100, 200));
    QCOMPARE(mapHistory()->count(), 0);
}

void TestAlignMapView::rotateByAngleTwiceKeepsCentre()
{
    ToolbarOverView map({QPointF(100, 100), QPointF(200, 100)});
    map.view.setLightsSelected({1, 2}, true, false);
    map.answerDialogs([](QDialog &dialog) {
        QCOMPARE(dialog.windowTitle(), QStringLiteral("Rotate by custom angle"));
        typeInto(dialog, "spinBox", QStringLiteral("45"));
    });
    QAction *byAngle = map.view.editActions().at(2);
    QCOMPARE(byAngle->text(), QStringLiteral("Rotate by angle"));
    byAngle->trigger();
    const QRectF bounds = map.view.selectionBounds();
    byAngle->trigger();
    QCOMPARE(map.dialogsRun, 2);
    // A box worked out afresh from the turned fixtures would differ between 45 and 90 degrees.
    // Equal bounds show that the view keeps them across the turns, so repeated turns share one
    // centre.
    QCOMPARE(map.view.selectionBounds(), bounds);
    // Two eighths about (154, 104): a quarter turn.
    QVERIFY(std::abs(map.item(0)->x() - 158) < 1e-6);
    // The offset from that centre was (-54, -4); turned by 90 degrees it is (4, -54), which gives
    // (158, 50).
    QVERIFY(std::abs(map.item(0)->y() - 50) < 1e-6);
    QVERIFY(std::abs(map.item(0)->rotation() - 90) < 1e-6);
    QCOMPARE(mapHistory()->count(), 2);

    // Cancelled: nothing turns.
    map.answerDialogs([](QDialog &dialog) { typeInto(dialog, "spinBox", QStringLiteral("90")); }, false);
    byAngle->trigger();
    QCOMPARE(mapHistory()->count(), 2);
}

void TestAlignMapView::toolbarRotationPastTheEdgeRefused()
{
    ToolbarOverView map({QPointF(0, 10), QPointF(200, 10)});
    QStringList shown;
    // The handler collects title and text in turn, so a second message would make the comparison
    // below fail.
    map.view.setMessageHandler([&](QWidget *parent, const QString &title, const QString &text) {
        QCOMPARE(parent, map.view.parentWidget());
        shown << title << text;
    });
    map.view.setLightsSelected({1, 2}, true, false);
    // The selection is 208 wide and centred on y 14, so upright it would reach from y -90 to 118,
    // past the top of the map.
    map.click("rotateDevicesToolButton");
    QCOMPARE(shown, (QStringList {QStringLiteral("Unable to complete rotation."),
                                  QStringLiteral("The selection would go outside of the boundaries of the map. "
                                                 "Move your selection away from the edge and try again.")}));
    QCOMPARE(map.item(0)->pos(), QPointF(0, 10));
    QCOMPARE(map.item(0)->rotation(), 0.0);
    QCOMPARE(mapHistory()->count(), 0);
}

void TestAlignMapView::cloneFromActivityBar()
{
    // Four copies of a pair, 40 apart, and one fixture elsewhere.
    QList<QPointF> positions;
    // Fixtures 1 and 2 stand at x 0 and 12, 3 and 4 at 40 and 52, and so on to 7 and 8 at 120 and
    // 132.
    for (int copy = 0; copy < 4; ++copy)
        positions << QPointF(copy * 40, 0) << QPointF(copy * 40 + 12, 0);
    positions << QPointF(0, 200);
    ToolbarOverView map(positions);
    map.view.setLightsSelected({1, 2}, true, false);
    mapHistory()->clear();
    map.answerDialogs([](QDialog &dialog) {
        QCOMPARE(dialog.windowTitle(), QStringLiteral("Clone"));
        typeInto(dialog, "columnsLineEdit", QStringLiteral("3"));
        typeInto(dialog, "columnsSpaceLineEdit", QStringLiteral("0"));
    });
    map.view.handleActivityToolButtonClicked(CloneSelectionButtonId);
    QCOMPARE(map.dialogsRun, 1);
    // Cloning here selects fixtures that already stand where copies would fall. Three columns, the
    // selected pair included, reach fixture 6; the fourth pair stays out.
    QCOMPARE(selected(map.view), (QSet<quint64> {1, 2, 3, 4, 5, 6}));
    QCOMPARE(mapHistory()->count(), 1);
    mapHistory()->undo();
    // The selection is part of the undo step, so undo brings back the original pair.
    QCOMPARE(selected(map.view), (QSet<quint64> {1, 2}));
}

void TestAlignMapView::cloneNeedsSelectionAndCancelChangesNothing()
{
    ToolbarOverView map({QPointF(0, 0), QPointF(40, 0), QPointF(80, 0)});
    map.answerDialogs([](QDialog &dialog) { typeInto(dialog, "columnsLineEdit", QStringLiteral("3")); }, false);
    map.view.handleActivityToolButtonClicked(CloneSelectionButtonId);
    QCOMPARE(map.dialogsRun, 0);
    map.view.setLightsSelected({1}, true, false);
    mapHistory()->clear();
    map.view.handleActivityToolButtonClicked(CloneSelectionButtonId);
    QCOMPARE(map.dialogsRun, 1);
    QCOMPARE(selected(map.view), (QSet<quint64> {1}));
    QCOMPARE(mapHistory()->count(), 0);
}

void TestAlignMapView::gridStartsAtTheSelectionFarOut()
{
    // A map wider than 20,000 units: the grid forms where the selection is.
    ToolbarOverView map({QPointF(0, 0), QPointF(25100, 200), QPointF(25000, 100), QPointF(25050, 300)});
    // Makes sure loading kept the far position before the grid is judged by it.
    QCOMPARE(map.item(2)->pos(), QPointF(25000, 100));
    map.view.setLightsSelected({2, 3, 4}, true, false);
    map.answerGridDialog();
    map.click("toolButtonSpacing");
    QCOMPARE(map.dialogsRun, 1);
    // Smallest x 25000 and smallest y 100 give the corner. Three fixtures fill the first row of
    // two and begin the second, leaving the last place empty.
    QCOMPARE(map.item(1)->pos(), QPointF(25000, 100));
    QCOMPARE(map.item(2)->pos(), QPointF(25012, 100));
    QCOMPARE(map.item(3)->pos(), QPointF(25000, 112));
    QCOMPARE(map.model.getLight(4)->pose().x, 25000.0);
    QCOMPARE(map.item(0)->pos(), QPointF(0, 0));
    QCOMPARE(mapHistory()->count(), 1);
}

void TestAlignMapView::rotationAfterSelectAllTurnsAboutAll()
{
    // Far from the top and left edges, so the turns are not refused as in
    // toolbarRotationPastTheEdgeRefused.
    ToolbarOverView map({QPointF(4000, 4000), QPointF(4100, 4000), QPointF(6000, 5000)});
    map.view.setLightsSelected({1, 2}, true, false);
    map.click("rotateDevicesToolButton");
    QCOMPARE(mapHistory()->count(), 1);
    QTest::keyClick(&map.view, Qt::Key_A, Qt::ControlModifier);
    QCOMPARE(map.view.selectedCount(), 3);
    // Taken after the first turn and the new selection: the second turn must use the box around
    // three fixtures, not the one kept from the pair.
    const QList<QPointF> places = quarterTurnAboutTheirCentre(map, {0, 1, 2});
    map.click("rotateDevicesToolButton");
    QVERIFY(standAt(map, {0, 1, 2}, places));
}

void TestAlignMapView::rotationAfterCloneTurnsAboutTheCopies()
{
    // One fixture turned about itself, then its two copies to the right
    // found by the clone: the next turn is about all three.
    ToolbarOverView map({QPointF(4000, 4000), QPointF(4040, 4000), QPointF(4080, 4000), QPointF(4000, 4200)});
    map.view.setLightsSelected({1}, true, false);
    map.click("rotateDevicesToolButton");
    // A lone fixture turns within its own box. Its pos goes from one corner to the next, from
    // (4000, 4000) to (4008, 4000), which is why the box is compared.
    QCOMPARE(map.item(0)->sceneBoundingRect(), QRectF(4000, 4000, 8, 8));
    map.answerDialogs([](QDialog &dialog) {
        typeInto(dialog, "columnsLineEdit", QStringLiteral("3"));
        typeInto(dialog, "columnsSpaceLineEdit", QStringLiteral("0"));
    });
    map.view.handleActivityToolButtonClicked(CloneSelectionButtonId);
    QCOMPARE(selected(map.view), (QSet<quint64> {1, 2, 3}));
    const QList<QPointF> places = quarterTurnAboutTheirCentre(map, {0, 1, 2});
    map.click("rotateDevicesToolButton");
    QVERIFY(standAt(map, {0, 1, 2}, places));
}

QTEST_MAIN(TestAlignMapView)
#include "tst_alignmapview.moc"
