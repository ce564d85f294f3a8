#include "ExampleMapWindow.h"
#include "PopupMenuDriver.h"

#include "app/Lumaweave4Form.h"
#include "guicommon/EffectDragFormat.h"
#include "mapeditor/AlignToolbar.h"
#include "mapeditor/ArrangeConstants.h"
#include "mapeditor/BackgroundCustomToolButtonToolTip.h"
#include "mapeditor/MapEditorConstants.h"
#include "mapeditor/MapGraphicsView.h"
#include "mapeditor/MapView.h"
#include "mapeditor/MapViewNavigation.h"
#include "mapeditor/MapViewNavigationConstants.h"
#include "mapeditor/SimLight.h"
#include "model/MapModel.h"
#include "panels/DeviceModel.h"
#include "panels/DeviceSortFilterProxyModel.h"
#include "panels/DeviceTreeWidget.h"
#include "panels/EffectsTreeView.h"
#include "panels/ElementsWidget.h"
#include "panels/ElementsWidgetForm.h"
#include "panels/PropertiesWidget.h"
#include "panels/TreeViewFilterProxyModel.h"
#include "panels/TreeViewModel.h"
#include "panels/TreeViewWidget.h"
#include "show/Effect.h"
#include "show/MetaEffect.h"
#include "show/Show.h"
#include "show/ShowFileHandler.h"
#include "timeline/EffectWidgetGraphicItem.h"
#include "timeline/TimelineDockWidget.h"
#include "timeline/TimelineWidget.h"
#include "undo/UndoFramework.h"

#include <QDialog>
#include <QDrag>
#include <QDropEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QPainter>
#include <QPushButton>
#include <QScreen>
#include <QSpinBox>
#include <QSplitter>
#include <QTableView>
#include <QToolBar>
#include <QToolButton>
#include <QTreeView>
#include <QUndoStack>
#include <QtTest>

// What the main window shows is the state of the program, on the example
// installation: the colour of a selected fixture after drags over the map,
// the background picture after undo and redo, fixtures moved by an arrange
// command, and the marks after an edit that changes nothing. What is
// compared is what the window has on screen (its backing store) once the
// events posted by the step itself have run, and nothing more.

namespace {

using ExampleMap::Cove1;
constexpr int CoveRow = 10;

QUndoStack *history(int page)
{
    return UndoFramework::instance()->history(page == ShowPageId ? UndoFramework::ShowPage
                                                                 : UndoFramework::LayoutPage);
}

} // namespace

class TestMainWindowShown : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void aSelectedFixtureStaysShownSelectedAfterDrags();
    void undoAndRedoShowThePictureTheyRestore();
    void arrangedFixturesAreDrawnAtOnce();
    void aPropertyTypedAsItIsRecordsNothing_data();
    void aPropertyTypedAsItIsRecordsNothing();
    void aGroupNameTypedAsItIsMarksNothing();

private:
    Lumaweave4Form *form() const { return m_window->ui(); }
    MapView *map() const { return form()->MapViewWidget; }
    QGraphicsView *graphics() const { return map()->graphicsView(); }
    QWindow *window() const { return m_window->windowHandle(); }
    QPoint inWindow(const QWidget *widget, QPoint pos) const { return widget->mapTo(m_window.get(), pos); }
    QPoint onMap(QPointF scenePoint) const
    {
        return inWindow(graphics()->viewport(), graphics()->mapFromScene(scenePoint));
    }
    void click(const QWidget *widget, QPoint pos)
    {
        QTest::mouseClick(window(), Qt::LeftButton, {}, inWindow(widget, pos));
    }
    void click(const QWidget *widget) { click(widget, widget->rect().center()); }
    void dragOnMap(const QList<QPointF> &points);
    // The window's contents as they are on screen, once what is posted has
    // run: the part of the widget.
    QImage shown(const QWidget *widget) const;
    QImage shownMap() const;
    QColor shownAt(QPointF scenePoint) const;
    std::unique_ptr<QMimeData> dragFromLibrary(const QString &type);
    // The example map opened in a window of 1024 x 600, on the Layout page.
    void openExample();
    void showPropertiesPanel();
    // The cell's own text typed into it, key by key, and Return.
    void retype(QTableView *table, const QModelIndex &cell);

    std::unique_ptr<SettingsSandbox> m_sandbox;
    ScriptedDialogs m_dialogs;
    std::unique_ptr<Lumaweave4> m_window;
};

void TestMainWindowShown::init()
{
    m_sandbox = std::make_unique<SettingsSandbox>();
    QVERIFY(ExampleMap::copyInto(*m_sandbox));
    m_dialogs = ScriptedDialogs();
}

void TestMainWindowShown::cleanup()
{
    m_window.reset();
    m_sandbox.reset();
}

void TestMainWindowShown::openExample()
{
    m_window = ExampleMap::openWindow(m_dialogs, *m_sandbox, QSize(1024, 600));
    QVERIFY(m_window);
    QCOMPARE(map()->lightItem(Cove1)->pos(), ExampleMap::Cove1Position);
}

void TestMainWindowShown::showPropertiesPanel()
{
    // The properties pane, the splitter's third.
    if (form()->splitter->widget(2)->isHidden())
        form()->actionToggleProperties->trigger();
    QVERIFY(m_window->propertiesWidget()->isVisible());
    QCoreApplication::processEvents();
}

void TestMainWindowShown::dragOnMap(const QList<QPointF> &points)
{
    QTest::mousePress(window(), Qt::LeftButton, {}, onMap(points.first()));
    for (const QPointF &p : points.mid(1))
        QTest::mouseMove(window(), onMap(p));
    QTest::mouseRelease(window(), Qt::LeftButton, {}, onMap(points.last()));
}

QImage TestMainWindowShown::shown(const QWidget *widget) const
{
    QCoreApplication::sendPostedEvents();
    const QRect area(inWindow(widget, QPoint(0, 0)), widget->size());
    return m_window->screen()->grabWindow(m_window->winId(), area.x(), area.y(), area.width(), area.height())
            .toImage();
}

QImage TestMainWindowShown::shownMap() const
{
    // The bars, buttons and the balloon laid over the map are left out:
    // the map's own picture is compared.
    QImage image = shown(graphics()->viewport());
    QPainter painter(&image);
    for (const QWidget *overlay : map()->findChildren<QWidget *>(Qt::FindDirectChildrenOnly)) {
        if (overlay->isVisible() && !overlay->isAncestorOf(graphics())) {
            const QPoint corner = graphics()->viewport()->mapFromGlobal(overlay->mapToGlobal(QPoint(0, 0)));
            painter.fillRect(QRect(corner, overlay->size()), Qt::black);
        }
    }
    return image;
}

QColor TestMainWindowShown::shownAt(QPointF scenePoint) const
{
    return shown(graphics()->viewport()).pixelColor(graphics()->mapFromScene(scenePoint));
}

std::unique_ptr<QMimeData> TestMainWindowShown::dragFromLibrary(const QString &type)
{
    EffectsTreeView *library = m_window->elementsWidget()->effectsTreeView();
    auto carried = std::make_unique<QMimeData>();
    library->setDragRunner([&carried](QDrag *drag) {
        for (const QString &format : drag->mimeData()->formats())
            carried->setData(format, drag->mimeData()->data(format));
    });
    click(m_window->elementsWidget()->ui()->effectsButton);
    QWidget *viewport = library->viewport();
    const QPoint from = library->visualRect(library->getProxyModel()->mapFromSource(
                                                    library->getModel()->findIndexByName(type)))
                                .center();
    QTest::mousePress(window(), Qt::LeftButton, {}, inWindow(viewport, from));
    QTest::mouseMove(window(), inWindow(viewport, from + QPoint(QApplication::startDragDistance() + 3, 0)));
    QTest::mouseRelease(window(), Qt::LeftButton, {}, inWindow(viewport, from));
    return carried;
}

// An effect dropped on a fixture, then a rectangle around its row, then a
// press on the installation's row of the device tree and its drag dropped
// on an empty part of the map: the fixture the effect went to is selected
// and shown as selected, on top of the others.
void TestMainWindowShown::aSelectedFixtureStaysShownSelectedAfterDrags()
{
    openExample();
    QToolBar *pages = form()->mainToolBar;
    click(pages->widgetForAction(form()->actionShow));
    QCOMPARE(Lumaweave4::currentPage, int(ShowPageId));
    const std::unique_ptr<QMimeData> effect = dragFromLibrary(QStringLiteral("Fixed Color"));
    QVERIFY(effect->hasFormat(EffectDrag::MimeType));
    m_dialogs.chosenGroup = Cove1;
    const QPointF cove1 = map()->lightItem(Cove1)->sceneBoundingRect().center();
    dropAt(graphics()->viewport(), graphics()->mapFromScene(cove1), effect.get());
    QCOMPARE(m_window->currentShow()->rootEffect()->children().size(), 1);

    click(pages->widgetForAction(form()->actionLayout));
    QCOMPARE(Lumaweave4::currentPage, int(LayoutPageId));
    dragOnMap({QPointF(200, 258), QPointF(300, 270), QPointF(572, 284)});
    QCOMPARE(map()->selectedCount(), CoveRow);
    QCOMPARE(map()->lightItem(Cove1)->color(), QColor(MapColors::LightSelected));

    click(m_window->elementsWidget()->ui()->devicesButton);
    DeviceTreeWidget *devices = m_window->elementsWidget()->deviceTree();
    QTreeView *tree = devices->getTreeView();
    const QModelIndex installation = tree->model()->index(0, 0);
    QCOMPARE(installation.data().toString(), QStringLiteral("stage.map"));
    click(tree->viewport(), tree->visualRect(installation).center());
    const int all = int(m_window->mapModel()->lights().size());
    QCOMPARE(map()->selectedCount(), all);
    const std::unique_ptr<QMimeData> rows(tree->model()->mimeData(tree->selectionModel()->selectedIndexes()));
    QVERIFY(rows);
    dropAt(graphics()->viewport(), graphics()->mapFromScene(QPointF(400, 310)), rows.get());

    QCOMPARE(map()->selectedCount(), all);
    SimLight *item = map()->lightItem(Cove1);
    QCOMPARE(item->color(), QColor(MapColors::LightSelected));
    QCOMPARE(item->zValue(), MapItems::RaisedZ);
    QCOMPARE(shownAt(cove1), QColor(MapColors::LightSelected));
}

// The picture removed from the balloon, then the removal undone and done
// again with the keys: each time the map shows what the step gives back.
void TestMainWindowShown::undoAndRedoShowThePictureTheyRestore()
{
    openExample();
    click(form()->mapViewNavigationWidget->backgroundButton());
    BackgroundCustomToolButtonToolTip *balloon = form()->backgroundCustomToolButtonToolTip;
    QVERIFY(balloon->isVisible());
    const QImage withPicture = shownMap();
    click(balloon->findChild<QAbstractButton *>(BalloonNames::Remove));
    const QImage withoutPicture = shownMap();
    QVERIFY(withoutPicture != withPicture);
    QCOMPARE(form()->fileName->text(), QStringLiteral("stage.map*"));

    QTest::keyClick(window(), Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(m_window->mapModel()->imageFile(), QStringLiteral("stage-plan.png"));
    QCOMPARE(form()->fileName->text(), QStringLiteral("stage.map"));
    QVERIFY(shownMap() == withPicture);

    QTest::keyClick(window(), Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
    QVERIFY(m_window->mapModel()->imageFile().isEmpty());
    QVERIFY(shownMap() == withoutPicture);
    QTest::keyClick(window(), Qt::Key_Z, Qt::ControlModifier);
    QVERIFY(shownMap() == withPicture);
}

// On a small screen with the properties panel open, a block of twelve
// fixtures distributed to a grid of two rows and three columns: the map
// shows them at their new places at once.
void TestMainWindowShown::arrangedFixturesAreDrawnAtOnce()
{
    openExample();
    showPropertiesPanel();

    // Four by three of the rows of sixteen (x 240 to 528, 19.2 apart; y
    // 115.2, 134.4 and 153.6).
    dragOnMap({QPointF(236, 110), QPointF(250, 130), QPointF(300, 160)});
    QCOMPARE(map()->selectedCount(), 12);
    const QList<quint64> block = map()->selectedLightIds();
    QHash<quint64, QPointF> before;
    for (quint64 id : block)
        before.insert(id, map()->lightItem(id)->sceneBoundingRect().center());

    map()->setDialogRunner([](QDialog &dialog) {
        const QList<QSpinBox *> fields = dialog.findChildren<QSpinBox *>();
        for (QSpinBox *field : fields) {
            const QString name = field->objectName();
            field->setValue(name.startsWith(QLatin1String("rows")) ? 2
                                    : name.startsWith(QLatin1String("columns")) ? 3
                                                                                 : 2);
        }
        dialog.accept();
        return int(QDialog::Accepted);
    });
    auto *distribute = form()->alignToolbar->findChild<QToolButton *>(QString(AlignToolbarNames::Distribute));
    QVERIFY(distribute && distribute->isVisible());
    // On a screen the button the menu came from redraws released, and the
    // part of the map under it with it, before the event loop comes round
    // (under a window manager at 1024 x 600 that paint comes first): here
    // it is redrawn just after the entry's own work, at that moment.
    QAction *toGrid = nullptr;
    for (QAction *entry : form()->alignToolbar->distributeMenu()->actions()) {
        if (entry->text() == AlignToolbarTexts::DistributeToGrid)
            toGrid = entry;
    }
    QVERIFY(toGrid);
    connect(toGrid, &QAction::triggered, distribute, [distribute] { distribute->repaint(); });
    // The button's menu opens from its arrow as it is pressed; the button
    // is let go over the menu's entry.
    const QPoint arrow = inWindow(distribute, QPoint(distribute->width() - 3, distribute->height() / 2));
    const PopupMenus::Visit visit = PopupMenus::run(
            [&] { QTest::mousePress(window(), Qt::LeftButton, {}, arrow); }, QString(AlignToolbarTexts::DistributeToGrid));
    QVERIFY(visit.clicked);
    QCOMPARE(history(LayoutPageId)->count(), 2);

    const QImage image = shown(graphics()->viewport());
    int moved = 0;
    for (quint64 id : block) {
        const QPointF now = map()->lightItem(id)->sceneBoundingRect().center();
        if (now == before.value(id))
            continue;
        ++moved;
        QCOMPARE(image.pixelColor(graphics()->mapFromScene(now)), QColor(MapColors::LightSelected));
    }
    QVERIFY(moved > 0);
    // Where a fixture stood and none stands now, the map shows none.
    for (quint64 id : block) {
        const QPoint old = graphics()->mapFromScene(before.value(id));
        if (graphics()->items(old).isEmpty())
            QVERIFY(image.pixelColor(old) != QColor(MapColors::LightSelected));
    }
}

void TestMainWindowShown::aPropertyTypedAsItIsRecordsNothing_data()
{
    QTest::addColumn<QString>("caption");
    QTest::newRow("end time") << "End time";
    QTest::newRow("start time") << "Start time";
    QTest::newRow("fade in") << "Fade in";
}

// The value a property has, typed into its cell of the properties panel:
// no step, no mark on the show.
void TestMainWindowShown::aPropertyTypedAsItIsRecordsNothing()
{
    QFETCH(QString, caption);
    openExample();
    m_dialogs.openAnswer = m_sandbox->dir.filePath(QStringLiteral("stage.sho"));
    click(form()->mainToolBar->widgetForAction(form()->actionShow));
    form()->actionOpen_show->trigger();
    QCoreApplication::processEvents();
    QVERIFY(!UndoFramework::instance()->isModified(UndoFramework::ShowDocument));

    // The first block on screen, clicked.
    TimelineWidget *timeline = m_window->timelineDock()->effectView();
    QGraphicsView *view = timeline->view();
    const EffectWidgetGraphicItem *block = nullptr;
    for (const EffectWidgetGraphicItem *candidate : timeline->allBlocks()) {
        const QPoint at = view->mapFromScene(candidate->sceneBlockRect().center());
        if (view->viewport()->rect().contains(at)
            && m_window->childAt(inWindow(view->viewport(), at)) == view->viewport()) {
            block = candidate;
            break;
        }
    }
    QVERIFY(block);
    click(view->viewport(), view->mapFromScene(block->sceneBlockRect().center()));
    QTableView *table = m_window->propertiesWidget()->tableView();
    QTRY_VERIFY(table->isVisible() && table->model()->rowCount() > 0);
    int row = -1;
    for (int r = 0; r < table->model()->rowCount(); ++r) {
        if (table->model()->index(r, 0).data().toString() == caption)
            row = r;
    }
    QVERIFY(row >= 0);
    const QModelIndex cell = table->model()->index(row, 1);
    const QString value = cell.data().toString();
    QVERIFY(!value.isEmpty());
    const int steps = history(ShowPageId)->count();

    retype(table, cell);

    QCOMPARE(table->model()->index(row, 1).data().toString(), value);
    QCOMPARE(history(ShowPageId)->count(), steps);
    QVERIFY(!UndoFramework::instance()->isModified(UndoFramework::ShowDocument));
    QVERIFY(m_window->showFileHandler()->isSaved());
}

void TestMainWindowShown::retype(QTableView *table, const QModelIndex &cell)
{
    const QString value = cell.data().toString();
    table->scrollTo(cell);
    const QPoint at = table->visualRect(cell).center();
    click(table->viewport(), at);
    QTest::mouseDClick(window(), Qt::LeftButton, {}, inWindow(table->viewport(), at));
    auto *editor = qobject_cast<QLineEdit *>(QApplication::focusWidget());
    QVERIFY(editor);
    QTest::keyClick(window(), Qt::Key_A, Qt::ControlModifier);
    for (const QChar c : value)
        QTest::keyClick(window(), c.toLatin1());
    QTest::keyClick(window(), Qt::Key_Return);
}

// A group's own name typed into its cell: the map stays unmarked.
void TestMainWindowShown::aGroupNameTypedAsItIsMarksNothing()
{
    openExample();
    showPropertiesPanel();
    click(m_window->elementsWidget()->ui()->groupsButton);
    QTreeView *groups = m_window->elementsWidget()->groupsTree()->getTreeView();
    const QModelIndex first = groups->model()->index(0, 0);
    QVERIFY(first.isValid());
    click(groups->viewport(), groups->visualRect(first).center());
    QTableView *table = m_window->propertiesWidget()->tableView();
    QTRY_VERIFY(table->isVisible() && table->model()->rowCount() > 0);
    const QModelIndex name = table->model()->index(0, 1);
    const QString before = name.data().toString();
    QVERIFY(!before.isEmpty());
    const int steps = history(LayoutPageId)->count();

    retype(table, name);

    QCOMPARE(table->model()->index(0, 1).data().toString(), before);
    QCOMPARE(history(LayoutPageId)->count(), steps);
    QVERIFY(!UndoFramework::instance()->isModified(UndoFramework::MapDocument));
    QCOMPARE(form()->fileName->text(), QStringLiteral("stage.map"));
}

QTEST_MAIN(TestMainWindowShown)
#include "tst_mainwindowshown.moc"
