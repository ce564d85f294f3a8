#include "ExampleMapWindow.h"
#include "PopupMenuDriver.h"

#include "app/Lumaweave4Form.h"
#include "model/Group.h"
#include "model/MapModel.h"
#include "show/Show.h"
#include "timeline/EffectWidgetGraphicItem.h"
#include "timeline/TimelineConstants.h"
#include "timeline/TimelineDockWidget.h"
#include "timeline/TimelineRowWidget.h"
#include "timeline/TimelineWidget.h"
#include "undo/UndoFramework.h"

#include <QAction>
#include <QGraphicsView>
#include <QLabel>
#include <QListWidget>
#include <QPaintEvent>
#include <QRandomGenerator>
#include <QScrollBar>
#include <QToolButton>
#include <QtTest>

namespace {

// The area that paint events cover in the widgets below a root while it is
// installed.
class PaintedArea : public QObject
{
public:
    explicit PaintedArea(const QWidget *root)
        : m_root(root)
    {
        qApp->installEventFilter(this);
    }
    ~PaintedArea() override { qApp->removeEventFilter(this); }

    qint64 area = 0;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        auto *widget = qobject_cast<QWidget *>(watched);
        if (event->type() != QEvent::Paint || !widget || !(widget == m_root || m_root->isAncestorOf(widget)))
            return false;
        for (const QRect &rect : static_cast<QPaintEvent *>(event)->region())
            area += qint64(rect.width()) * rect.height();
        return false;
    }

private:
    const QWidget *m_root;
};

// What a page costs: the widgets it shows and the area a whole paint of
// the window covers, each widget painting what of it is in sight (within
// all its parents).
struct PageCount
{
    int shownWidgets = 0;
    qint64 paintedArea = 0;
};

QRect inSight(const QWidget *widget, const QWidget *window)
{
    QRect rect(widget->mapTo(window, QPoint()), widget->size());
    for (const QWidget *parent = widget->parentWidget(); parent && parent != window; parent = parent->parentWidget())
        rect &= QRect(parent->mapTo(window, QPoint()), parent->size());
    return rect & window->rect();
}

// The widgets alive: the row entries' and all others.
struct Alive
{
    int entries = 0;
    int others = 0;
};

Alive alive()
{
    Alive counted;
    for (const QWidget *widget : QApplication::allWidgets()) {
        const QWidget *entry = widget;
        while (entry && !qobject_cast<const TimelineRowEntryWidget *>(entry))
            entry = entry->parentWidget();
        if (entry == widget)
            ++counted.entries;
        else if (!entry)
            ++counted.others;
    }
    return counted;
}

// The steps a held drag of the row list would have scrolled it, and more.
constexpr int AutoScrollWaitMs = 600;
// Rows the designer's day has built up (clones and added rows).
constexpr int RowsBuiltUp = 300;
constexpr int SessionSteps = 600;
constexpr int WarmUpSteps = 100;
constexpr int CheckEvery = 100;
constexpr int PanelWidgets = 24;
constexpr int MessageWidgets = 6;

} // namespace

// A designer's long session through the real window on a netbook's screen,
// with a show of many rows: rows clicked and dragged off the window's left
// edge, row menus, rows added, blocks dragged off the timeline's edge, undo
// and redo in bursts and page switches. What it leaves behind stays flat:
// the widgets alive, the widgets each page shows and the area a paint of
// each page covers; and once a drag is released nothing goes on painting.
class TestMainWindowLongSession : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void aDragReleasedBeyondTheRowsScrollsNoFurther();
    void theCountsStayFlatOverALongSession();

private:
    TimelineDockWidget *dock() const { return m_window->timelineDock(); }
    TimelineRowWidget *rows() const { return dock()->rowList(); }
    QList<quint64> treeGroups() const
    {
        QList<quint64> uids;
        for (const Group *group : m_window->mapModel()->groups()) {
            if (group->type() == Group::Plain || group->type() == Group::Nested)
                uids.append(group->uid());
        }
        std::sort(uids.begin(), uids.end());
        return uids;
    }
    // The entry's label in sight, or null.
    QLabel *shownLabel(int index) const
    {
        TimelineRowListWidgetItem *entry = rows()->entry(index);
        if (!entry)
            return nullptr;
        rows()->list()->scrollToItem(entry);
        QCoreApplication::processEvents();
        QLabel *label = entry->label();
        return label->isVisible() ? label : nullptr;
    }
    // Pressed on the label, dragged through the window to `end` (window
    // coordinates), held there a moment and released, as the pointer does.
    void dragLabel(QLabel *label, QPoint end, int holdMs) const
    {
        QWindow *handle = m_window->windowHandle();
        const QPoint press = label->mapTo(m_window.get(), label->rect().center());
        QTest::mousePress(handle, Qt::LeftButton, {}, press);
        for (int i = 1; i <= 5; ++i)
            QTest::mouseMove(handle, press + (end - press) * i / 5);
        // Where the view looks for the pointer while it scrolls.
        QCursor::setPos(m_window->mapToGlobal(end));
        QTest::qWait(holdMs);
        QTest::mouseRelease(handle, Qt::LeftButton, {}, end);
    }
    // Whether the timeline paints while nobody does anything, once what
    // was asked for before has been painted: an entry whose look follows
    // the pointer gone may paint again, the rows and blocks scrolling paint
    // the dock over and over.
    bool paintsWhileIdle() const
    {
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents();
        const PaintedArea painted(dock());
        QTest::qWait(AutoScrollWaitMs);
        return painted.area >= qint64(dock()->width()) * dock()->height();
    }
    PageCount count(QAction *page) const;
    void randomStep(QRandomGenerator &random, QStringList &idlePainting);

    std::unique_ptr<SettingsSandbox> m_sandbox;
    ScriptedDialogs m_dialogs;
    std::unique_ptr<Lumaweave4> m_window;
};

void TestMainWindowLongSession::init()
{
    m_sandbox = std::make_unique<SettingsSandbox>();
    QVERIFY(ExampleMap::copyInto(*m_sandbox));
    m_dialogs = ScriptedDialogs();
    m_window = ExampleMap::openWindow(m_dialogs, *m_sandbox, QSize(1024, 600));
    QVERIFY(m_window);
    Lumaweave4Form *form = m_window->ui();
    form->actionShow->trigger();
    m_dialogs.openAnswer = m_sandbox->dir.filePath(QStringLiteral("stage.sho"));
    form->actionOpen_show->trigger();
    const QList<quint64> groups = treeGroups();
    QVERIFY(!groups.isEmpty());
    for (int i = 0; i < RowsBuiltUp; ++i)
        m_window->currentShow()->handleAddRow(groups.at(i % groups.size()));
    QCoreApplication::processEvents();
    QVERIFY(rows()->list()->count() > RowsBuiltUp);
    // A first paint of everything, before anything is counted.
    QTest::qWait(50);
}

void TestMainWindowLongSession::cleanup()
{
    m_window.reset();
    m_sandbox.reset();
}

// Held below the list the drag scrolls the rows; released there, the list
// and the timeline beside it stay as they are.
void TestMainWindowLongSession::aDragReleasedBeyondTheRowsScrollsNoFurther()
{
    QScrollBar *bar = rows()->list()->verticalScrollBar();
    QLabel *label = shownLabel(rows()->list()->count() / 2);
    QVERIFY(label);
    const QWidget *viewport = rows()->list()->viewport();
    const int edge = viewport->mapTo(m_window.get(), viewport->rect().bottomLeft()).y() + 2;
    QScrollBar *timelineBar = dock()->effectView()->view()->verticalScrollBar();
    dragLabel(label, QPoint(-2, edge), 200);
    const int released = bar->value();
    const int timelineReleased = timelineBar->value();
    QVERIFY(released > bar->minimum() && released < bar->maximum());

    QVERIFY(!paintsWhileIdle());
    QCOMPARE(bar->value(), released);
    QCOMPARE(timelineBar->value(), timelineReleased);
}

PageCount TestMainWindowLongSession::count(QAction *page) const
{
    page->trigger();
    QTest::qWait(20);
    PageCount counted;
    const QList<QWidget *> widgets = m_window->findChildren<QWidget *>();
    for (const QWidget *widget : widgets) {
        if (!widget->isVisible() || widget->isWindow())
            continue;
        ++counted.shownWidgets;
        const QRect rect = inSight(widget, m_window.get());
        counted.paintedArea += qint64(rect.width()) * rect.height();
    }
    return counted;
}

void TestMainWindowLongSession::randomStep(QRandomGenerator &random, QStringList &idlePainting)
{
    Lumaweave4Form *form = m_window->ui();
    const bool onShow = form->actionShow->isChecked();
    const int listed = rows()->list()->count();
    switch (random.bounded(8)) {
    case 0: {
        QAction *pages[] = {form->actionLayout, form->actionShow, form->actionNetwork};
        pages[random.bounded(3)]->trigger();
        break;
    }
    case 1:
    case 2: {
        // A row label clicked, then dragged off the window's left edge.
        QLabel *label = onShow ? shownLabel(random.bounded(listed)) : nullptr;
        if (!label)
            break;
        QTest::mouseClick(m_window->windowHandle(), Qt::LeftButton, {},
                          label->mapTo(m_window.get(), label->rect().center()));
        const QPoint end(-2, random.bounded(m_window->height() + 4) - 2);
        dragLabel(label, end, random.bounded(100));
        if (paintsWhileIdle())
            idlePainting.append(QStringLiteral("after a drag to (%1, %2)").arg(end.x()).arg(end.y()));
        break;
    }
    case 3: {
        QAction *step = UndoFramework::instance()->actions().at(random.bounded(2));
        for (int i = random.bounded(1, 8); i > 0; --i)
            step->trigger();
        break;
    }
    case 4: {
        // Clone, remove or change the group of a row, from its menu.
        QLabel *label = onShow && listed > 1 ? shownLabel(random.bounded(listed - 1)) : nullptr;
        if (!label)
            break;
        const QList<quint64> groups = treeGroups();
        m_dialogs.chosenGroup = groups.at(random.bounded(int(groups.size())));
        PopupMenus::run([label] { PopupMenus::rightClick(label); }, QList<int> {random.bounded(3)});
        break;
    }
    case 5: {
        if (!onShow)
            break;
        const QList<quint64> groups = treeGroups();
        m_dialogs.chosenGroup = groups.at(random.bounded(int(groups.size())));
        rows()->addRowButton()->click();
        break;
    }
    case 6: {
        // A block dragged off the timeline's left or right edge.
        const QList<EffectWidgetGraphicItem *> blocks = dock()->effectView()->allBlocks();
        if (!onShow || blocks.isEmpty())
            break;
        QGraphicsView *view = dock()->effectView()->view();
        const QPoint at = view->mapFromScene(blocks.at(random.bounded(int(blocks.size())))->sceneBlockRect().center());
        if (!view->viewport()->rect().contains(at))
            break;
        QWindow *handle = m_window->windowHandle();
        const QPoint press = view->viewport()->mapTo(m_window.get(), at);
        const QPoint end(random.bounded(2) ? -2 : m_window->width() + 2, press.y());
        QTest::mousePress(handle, Qt::LeftButton, {}, press);
        for (int i = 1; i <= 5; ++i)
            QTest::mouseMove(handle, press + (end - press) * i / 5);
        QTest::mouseRelease(handle, Qt::LeftButton, {}, end);
        break;
    }
    default:
        QTest::qWait(random.bounded(20));
        break;
    }
    QCoreApplication::processEvents();
}

void TestMainWindowLongSession::theCountsStayFlatOverALongSession()
{
    Lumaweave4Form *form = m_window->ui();
    QAction *pages[] = {form->actionLayout, form->actionShow, form->actionNetwork};
    QRandomGenerator random(106);
    QStringList idlePainting;
    int mostWidgets = 0;
    using namespace TimelineGeometry;
    const int entriesNear = rows()->list()->viewport()->height() / RowPitch + 2 + 2 * OffScreenRows;
    PageCount most[3];
    for (int step = 1; step <= SessionSteps; ++step) {
        randomStep(random, idlePainting);
        if (step % CheckEvery != 0)
            continue;
        QAction *wasOn = form->actionShow->isChecked() ? form->actionShow : form->actionLayout;
        const Alive widgets = alive();
        PageCount counts[3];
        for (int page = 0; page < 3; ++page)
            counts[page] = count(pages[page]);
        wasOn->trigger();
        qInfo("after %d steps: %d row entries and %d other widgets alive; shown and painted (px): "
              "Layout %d, %lld; Show %d, %lld; Network %d, %lld",
              step, widgets.entries, widgets.others, counts[0].shownWidgets, counts[0].paintedArea, counts[1].shownWidgets,
              counts[1].paintedArea, counts[2].shownWidgets, counts[2].paintedArea);
        if (step <= WarmUpSteps) {
            // What the session holds once every kind of step has come.
            mostWidgets = std::max(mostWidgets, widgets.others);
            for (int page = 0; page < 3; ++page) {
                most[page].shownWidgets = std::max(most[page].shownWidgets, counts[page].shownWidgets);
                most[page].paintedArea = std::max(most[page].paintedArea, counts[page].paintedArea);
            }
            continue;
        }
        // Entries for the rows on screen and those a few rows away, and as
        // many kept for the next; a status message's widgets of slack.
        QVERIFY2(widgets.entries <= 2 * entriesNear, qPrintable(QString::number(widgets.entries)));
        QVERIFY2(widgets.others <= mostWidgets + MessageWidgets, qPrintable(QString::number(widgets.others)));
        // A panel of slack, which the page shows or not (the properties),
        // its widgets nested in each other and each painted whole.
        for (int page = 0; page < 3; ++page) {
            const QString what = pages[page]->text();
            QVERIFY2(counts[page].shownWidgets <= most[page].shownWidgets + PanelWidgets, qPrintable(what));
            QVERIFY2(counts[page].paintedArea <= most[page].paintedArea + qint64(m_window->width()) * m_window->height(),
                     qPrintable(what));
        }
    }
    QVERIFY2(idlePainting.isEmpty(), qPrintable(idlePainting.join(QLatin1String("; "))));
}

QTEST_MAIN(TestMainWindowLongSession)
#include "tst_mainwindowlongsession.moc"
