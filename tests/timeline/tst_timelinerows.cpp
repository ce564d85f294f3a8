/*
 * Checks that the row list follows the rows of the show: their order, their undo steps, the
 * placeholder at the end and the widgets made for entries on screen. The shared list timelineRows
 * holds the row records, and each entry of the row list has to point at the record with the same
 * index. Rows come in through the bench, the show or the loading of effects, and changes go
 * through spin boxes, menu actions or the undo history. The checks then compare both lists, since
 * a wrong order in one would make an entry act on another row.
 */
#include "DockTestBench.h"
#include "GrowthCheck.h"

#include <QLabel>
#include <QListWidget>
#include <QScrollBar>
#include <QSignalSpy>
#include <QSpinBox>
#include <QtTest>

#include <memory>

class TestTimelineRows : public QObject
{
    Q_OBJECT

private slots:
    void groupsStayTogether();
    void equalPrioritiesKeepTheirOrder();
    void spinBoxStepsAreUndoSteps();
    void placeholderStaysLast();
    void entriesLineUpWithBlocks();
    void removedRowsAreFreedOnce();
    void anUndoneRemovalPutsTheRowBackWhereItStood();
    void menuActionsNeedARow();
    void longNamesAreElided();
    void manyRowsShowOnlyTheEntriesOnScreen();
};

void TestTimelineRows::groupsStayTogether()
{
    DockTestBench t;
    // Groups "Light 1" (A) and "Light 2" (B).
    t.addRow(1, 50);
    t.addRow(2, 30);
    t.addRow(1, 10);
    t.addRow(2, 20);
    // A name is followed directly by its priority: "Light 150" is Light 1 at 50. Light 1 leads
    // because its 50 beats the 30 of Light 2, and its row of 10 stays with it although 30 and 20
    // are higher.
    QCOMPARE(t.rowNames(), QStringList({"Light 150", "Light 110", "Light 230", "Light 220"}));
    TimelineRowWidget *rows = t.dock->rowList();
    for (int i = 0; i < 4; ++i) {
        QCOMPARE(rows->entry(i)->row(), timelineRows.at(i));
        QCOMPARE(rows->entry(i)->prioritySpinBox()->value(), timelineRows.at(i)->getPriority());
    }
    // A new row of priority 0 joins the end of its group's run.
    t.addRow(1, 0);
    // "Light 10" is Light 1 at priority 0. It goes ahead of both Light 2 rows, since a row first
    // follows its group and then its priority.
    QCOMPARE(t.rowNames(),
             QStringList({"Light 150", "Light 110", "Light 10", "Light 230", "Light 220"}));
    QCOMPARE(rows->entry(2)->row(), timelineRows.at(2));
}

void TestTimelineRows::equalPrioritiesKeepTheirOrder()
{
    DockTestBench t;
    const QUuid first = t.addRow(1, 5);
    const QUuid second = t.addRow(2, 5);
    t.addRow(3, 9);
    // The row of priority 9 takes place 0 and pushes both others down by one; between equals, the
    // one added first stays first.
    QCOMPARE(timelineRows.at(1)->getRowId(), first);
    QCOMPARE(timelineRows.at(2)->getRowId(), second);
}

void TestTimelineRows::spinBoxStepsAreUndoSteps()
{
    DockTestBench t;
    t.addRow(1, 5);
    t.addRow(2, 6);
    QCOMPARE(t.rowNames(), QStringList({"Light 26", "Light 15"}));
    // Later counts are relative to this, so steps left by the setup do not matter.
    const int before = ShowEditingSession::history()->count();
    QSpinBox *spin = t.dock->rowList()->entry(1)->prioritySpinBox();
    spin->stepUp();
    QCOMPARE(ShowEditingSession::history()->count(), before + 1);
    // At 6 against 6 the row stays where it was; a tie is no reason to move up.
    QCOMPARE(t.rowNames(), QStringList({"Light 26", "Light 16"}));
    t.dock->rowList()->entry(1)->prioritySpinBox()->stepUp();
    // Two steps on the same spin box stay two entries in the history and are not merged into one.
    QCOMPARE(ShowEditingSession::history()->count(), before + 2);
    // 7 now beats 6, so the row moves from place 1 to place 0 and its entry with it.
    QCOMPARE(t.rowNames(), QStringList({"Light 17", "Light 26"}));
    QCOMPARE(t.dock->rowList()->entry(0)->prioritySpinBox()->value(), 7);

    // Back to 6: the rows stand where they stood at 6.
    ShowEditingSession::history()->undo();
    // Sorting alone would not give this: with both rows at 6, a stable sort would leave Light 1 on
    // top, where it stood at 7. Undo has to restore the old places as well as the value.
    QCOMPARE(t.rowNames(), QStringList({"Light 26", "Light 16"}));
    QCOMPARE(t.dock->rowList()->entry(1)->prioritySpinBox()->value(), 6);
    for (int i = 0; i < 2; ++i)
        QCOMPARE(t.dock->rowList()->entry(i)->row(), timelineRows.at(i));
}

void TestTimelineRows::placeholderStaysLast()
{
    DockTestBench t;
    TimelineRowWidget *rows = t.dock->rowList();
    // An empty list has no placeholder; it comes with the rows, which is why two rows make three
    // entries.
    QCOMPARE(rows->list()->count(), 0);
    t.addRow(1, 0);
    t.addRow(2, 3);
    QCOMPARE(rows->list()->count(), 3);
    TimelineRowListWidgetItem *last = rows->entry(2);
    QVERIFY(last->isPlaceholder());
    QVERIFY(!last->prioritySpinBox());

    QSignalSpy group(rows, &TimelineRowWidget::signalListViewGroupsSelectionChanged);
    QSignalSpy current(rows, &TimelineRowWidget::signalCurrentRowChanged);
    QListWidget *list = rows->list();
    QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::NoModifier,
                      list->visualItemRect(last).center());
    QCOMPARE(group.count(), 1);
    // The placeholder answers a click with group 0, which stands for no group, and reports no
    // current row, so a listener never gets an index past the last row.
    QCOMPARE(group.at(0).at(0).toULongLong(), 0ull);
    QCOMPARE(current.count(), 0);
    QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::NoModifier,
                      list->visualItemRect(rows->entry(1)).center() - QPoint(60, 0));
    // Group 2 has priority 3 and stands first, so the entry at place 1 is the row of group 1.
    QCOMPARE(group.last().at(0).toULongLong(), 1ull);
    QCOMPARE(current.last().at(0).toInt(), 1);
}

void TestTimelineRows::entriesLineUpWithBlocks()
{
    DockTestBench t;
    for (int i = 0; i < 30; ++i)
        t.addRow(quint64(1 + i % 4), 0);
    TimelineRowWidget *rows = t.dock->rowList();
    QListWidget *list = rows->list();
    TimelineLocation *location = t.dock->location();
    // At 25 px per row, 130 px is a little over five rows, so a row cut off at the top is covered
    // too. Scrolling the list has to move the location's rows with it.
    for (int scroll : {0, 130, 400}) {
        list->verticalScrollBar()->setValue(scroll);
        for (int i : {0, 5, 29}) {
            const QRect r = list->visualItemRect(rows->entry(i));
            // The tolerance is the same for row 29 as for row 0, so the two pitches must be equal:
            // 1 px of difference per row would add up to 29 px.
            QVERIFY2(qAbs(r.top() - int(location->rowToY(i))) <= 3,
                     qPrintable(QStringLiteral("row %1 at scroll %2: entry %3, blocks %4")
                                    .arg(i).arg(scroll).arg(r.top()).arg(location->rowToY(i))));
        }
    }
}

void TestTimelineRows::removedRowsAreFreedOnce()
{
    DockTestBench t;
    const QUuid a = t.addRow(1, 0);
    t.addRow(2, 0);
    t.place(0, 0, 5000);
    t.session.show.handleRemoveRow(a);
    QCOMPARE(timelineRows.size(), 1);
    // One row and the placeholder are left, and the effect went with its row.
    QCOMPARE(t.dock->rowList()->list()->count(), 2);
    QCOMPARE(t.dock->effectView()->allBlocks().size(), 0);
    // Undo brings a new record of the row and its effect.
    ShowEditingSession::history()->undo();
    QCOMPARE(timelineRows.size(), 2);
    QCOMPARE(t.dock->effectView()->allBlocks().size(), 1);
    // Redo has to work on the record that undo made, because the one removed first no longer
    // exists.
    ShowEditingSession::history()->redo();
    QCOMPARE(timelineRows.size(), 1);
    // Clearing frees the rest; the sanitizer checks nothing is freed twice
    // or left behind.
    t.dock->clearTimeline();
    QVERIFY(timelineRows.isEmpty());
}

// Rows and effects of one priority keep the order they had: the row comes
// back among them where it stood, its entry with it, and its effect plays in
// its old turn among the show's.
void TestTimelineRows::anUndoneRemovalPutsTheRowBackWhereItStood()
{
    DockTestBench t;
    // The position in this list is the number by which a row is known in the strings below,
    // wherever it stands later.
    const QList<QUuid> rows = {t.addRow(1, 0), t.addRow(2, 0), t.addRow(3, 0)};
    for (int row = 0; row < 3; ++row)
        t.place(row, 0, 5000);
    // Writes the state as one string: for each place the row in timelineRows and the row its entry
    // points at, then the effect ids in the order of the root effect's children. "2:2" at the
    // second place means that row 2 moved up and its entry moved along.
    auto order = [&] {
        QStringList shown;
        for (int i = 0; i < timelineRows.size(); ++i) {
            shown.append(QStringLiteral("%1:%2").arg(rows.indexOf(timelineRows.at(i)->getRowId()))
                                 .arg(rows.indexOf(t.dock->rowList()->entry(i)->row()->getRowId())));
        }
        for (const Effect *effect : t.session.show.rootEffect()->children())
            shown.append(QString::number(effect->eid()));
        return shown.join(QLatin1Char(' '));
    };
    const QString before = order();
    QCOMPARE(before, QStringLiteral("0:0 1:1 2:2 1 2 3"));
    t.session.show.handleRemoveRow(rows.at(1));
    // Row 1 and its effect 2 are gone, and the others have closed up.
    QCOMPARE(order(), QStringLiteral("0:0 2:2 1 3"));
    ShowEditingSession::history()->undo();
    QCOMPARE(order(), before);
    // A second round shows that redo leaves enough behind for the next undo to find the old places
    // again.
    ShowEditingSession::history()->redo();
    ShowEditingSession::history()->undo();
    QCOMPARE(order(), before);
}

void TestTimelineRows::menuActionsNeedARow()
{
    DockTestBench t;
    t.addRow(1, 0);
    TimelineRowWidget *rows = t.dock->rowList();
    QSignalSpy clone(rows, &TimelineRowWidget::signalCloneRow);
    QSignalSpy remove(rows, &TimelineRowWidget::signalRemoveRow);
    QSignalSpy change(rows, &TimelineRowWidget::signalChangeRowGroup);
    rows->list()->setCurrentRow(1); // the placeholder
    rows->cloneRow();
    rows->removeRowAction();
    rows->changeGroupAction();
    // With the placeholder current there is no row to act on, so none of the three actions may
    // send its signal.
    QCOMPARE(clone.count() + remove.count() + change.count(), 0);
    rows->list()->setCurrentRow(0);
    rows->cloneRow();
    QCOMPARE(clone.count(), 1);
    // The signal is answered at once: a second row of the same group stands right after the first.
    QCOMPARE(timelineRows.size(), 2);
    QCOMPARE(timelineRows.at(1)->getGroupId(), quint64(1));
    rows->changeGroupAction();
    QCOMPARE(change.at(0).at(0).toUuid(), timelineRows.at(0)->getRowId());
}

void TestTimelineRows::longNamesAreElided()
{
    DockTestBench t;
    const QString name = QStringLiteral("A group with a very long name indeed, far too wide");
    // Renamed before the row is added, so the entry is made with the long name.
    t.session.model.getGroup(1)->setName(name);
    t.addRow(1, 0);
    TimelineRowListWidgetItem *entry = t.dock->rowList()->entry(0);
    // 0x2026 is the single ellipsis character, not three dots. The tooltip keeps the name in full.
    QVERIFY(entry->label()->text().endsWith(QChar(0x2026)));
    QVERIFY(entry->label()->text().size() < name.size());
    QCOMPARE(entry->widget()->toolTip(), name);
}

// A show file's effects on groups the map lacks, each on a row of its own:
// the rows come at once, and only the entries on screen show their widgets,
// so the first paint does not weigh thousands of widgets against each other.
void TestTimelineRows::manyRowsShowOnlyTheEntriesOnScreen()
{
    std::unique_ptr<DockTestBench> bench;
    const auto showRows = [&](int count) {
        // The old bench has to be gone before the next is built, because both would use the same
        // timelineRows. Assigning the new one directly would build it while the old one still
        // lived.
        bench.reset();
        bench = std::make_unique<DockTestBench>();
        for (int i = 0; i < count; ++i)
            bench->session.show.addLoadedEffect(
                    bench->session.make(QStringLiteral("Fixed Color"), quint64(100000 + i), 0, 1000));
        // Loading the effects stays outside the measured time; making the rows, the first paint
        // and the events that follow are inside it.
        return Growth::timeNs([&] {
            bench->session.show.processEffectPriorities();
            bench->window.repaint();
            QCoreApplication::processEvents();
        });
    };
    // Compares the time for 125 rows with that for 16 times as many, 125 * 16 = 2000, the count
    // used below.
    const Growth::Times growth = Growth::measure(125, 16, showRows);
    // The last rows shown are the many.
    const int count = 2000;
    DockTestBench &t = *bench;

    TimelineRowWidget *rows = t.dock->rowList();
    QListWidget *list = rows->list();
    QCOMPARE(list->count(), count + 1);
    for (int i : {0, count / 2, count - 1})
        QCOMPARE(rows->entry(i)->row(), timelineRows.at(i));
    const auto shown = [&] {
        QList<int> entries;
        for (int i = 0; i < list->count(); ++i) {
            // isVisible is also true for a widget scrolled out of view, so an entry off screen
            // passes as not shown only if its widget was hidden or not made.
            if (rows->entry(i)->widget() && rows->entry(i)->widget()->isVisible())
                entries << i;
        }
        return entries;
    };
    const int pitch = list->visualItemRect(rows->entry(1)).top() - list->visualItemRect(rows->entry(0)).top();
    QVERIFY(pitch > 0);
    // Two more than fit, for entries cut off at the top and the bottom: 250 px at a pitch of 25
    // give 12.
    const int onScreen = list->viewport()->height() / pitch + 2;
    QList<int> visible = shown();
    QVERIFY2(visible.size() <= onScreen, qPrintable(QString::number(visible.size())));
    QVERIFY(visible.contains(0));
    // Nor are the others' label and spin box made: each costs its styling,
    // and a show file's ten thousand rows took seconds to open.
    const auto spinBoxes = [&] { return int(list->findChildren<QSpinBox *>().size()); };
    QVERIFY2(spinBoxes() <= onScreen, qPrintable(QString::number(spinBoxes())));

    // Scrolled to the end: the last entries show, on their places; the
    // first no longer.
    list->verticalScrollBar()->setValue(list->verticalScrollBar()->maximum());
    visible = shown();
    QVERIFY2(visible.size() <= onScreen, qPrintable(QString::number(visible.size())));
    QVERIFY(!visible.contains(0));
    QVERIFY(visible.contains(count - 1));
    const QRect place = list->visualItemRect(rows->entry(count - 1));
    // Guards against a widget that was made on scrolling but left at a wrong place: its centre
    // must lie in the rectangle of its own entry.
    QVERIFY(place.contains(rows->entry(count - 1)->widget()->geometry().center()));
    // Twice the number on screen, since the entries made at the top may still have theirs.
    QVERIFY2(spinBoxes() <= 2 * onScreen, qPrintable(QString::number(spinBoxes())));
    // An entry made on screen is a working one.
    QSpinBox *last = rows->entry(count - 1)->prioritySpinBox();
    QVERIFY(last->isVisible());
    QCOMPARE(last->value(), timelineRows.at(count - 1)->getPriority());
    // Checked last, so that a wrong list is reported before a slow one.
    LW_VERIFY_LINEAR_GROWTH(growth);
}

QTEST_MAIN(TestTimelineRows)
#include "tst_timelinerows.moc"
