/*
 * Checks the timeline's row records and the ordering and clearing of lists of them. The sorting
 * test turns text specs into records, sorts a local list of pointers in place and compares the
 * resulting names, so its records stay owned by the test. The clearing test fills the shared list
 * timelineRows instead and hands its records over, because clearTimelineRows deletes them.
 */
#include "show/RowData.h"
#include "show/TimelineRows.h"

#include <QtTest>

#include <memory>
#include <vector>

// Rows are given as "name:group:priority" separated by blanks.
using RowSpecs = QStringList;

class TestRows : public QObject
{
    Q_OBJECT

private slots:
    void newRowHasIdentityAndEmptyEffects();
    void sortOrdersByPriorityAndGathersGroups_data();
    void sortOrdersByPriorityAndGathersGroups();
    void clearDeletesEveryRecord();
};

void TestRows::newRowHasIdentityAndEmptyEffects()
{
    RowData a(7, -1, QStringLiteral("Stage"));
    RowData b(7, -1, QStringLiteral("Stage"));
    QVERIFY(!a.getRowId().isNull());
    // Group, priority and name are the same on purpose: the ids must differ even when nothing else
    // does.
    QVERIFY(a.getRowId() != b.getRowId());
    QCOMPARE(a.getGroupId(), 7u);
    QCOMPARE(a.getPriority(), -1);
    QCOMPARE(a.getName(), QStringLiteral("Stage"));
    QVERIFY(a.getEffects() && a.getEffects()->isEmpty());

    // The timeline's add-row entry: no id, no label.
    RowData entry;
    QVERIFY(entry.getRowId().isNull());
    QVERIFY(entry.getName().isEmpty());

    const QUuid restored = QUuid::createUuid();
    a.setRowId(restored);
    QCOMPARE(a.getRowId(), restored);
}

void TestRows::sortOrdersByPriorityAndGathersGroups_data()
{
    QTest::addColumn<RowSpecs>("rows");
    QTest::addColumn<QString>("sorted");

    QTest::newRow("worked example")
            << RowSpecs{"A:1:30", "B:2:20", "C:1:10", "D:3:5"} << "A C B D";
    QTest::newRow("already sorted input order does not matter")
            << RowSpecs{"D:3:5", "C:1:10", "B:2:20", "A:1:30"} << "A C B D";
    QTest::newRow("-1 sorts above every non-negative priority")
            << RowSpecs{"A:1:2147483647", "B:2:-1", "C:3:0"} << "B A C";
    // Priority alone gives E 60, B 50, D 45, C 40, A 1. Group 1 takes its place from E, its
    // highest row, so C and A move up behind it and B and D follow.
    QTest::newRow("a group's rows follow its first row, in priority order")
            << RowSpecs{"A:1:1", "B:2:50", "C:1:40", "D:3:45", "E:1:60"} << "E C A B D";
    QTest::newRow("rows in between keep their order")
            << RowSpecs{"A:1:90", "B:2:80", "C:3:70", "D:2:60", "E:1:50"} << "A E B D C";
    QTest::newRow("one row") << RowSpecs{"A:4:0"} << "A";
    QTest::newRow("no rows") << RowSpecs{} << "";
}

void TestRows::sortOrdersByPriorityAndGathersGroups()
{
    QFETCH(RowSpecs, rows);
    QFETCH(QString, sorted);

    // The vector owns the records; the list being sorted holds bare pointers to them.
    std::vector<std::unique_ptr<RowData>> owned;
    QList<RowData *> list;
    for (const QString &spec : rows) {
        const QStringList parts = spec.split(QLatin1Char(':'));
        owned.push_back(std::make_unique<RowData>(parts[1].toUInt(), parts[2].toInt(), parts[0]));
        list.append(owned.back().get());
    }
    sortTimelineRows(list);

    QStringList names;
    for (const RowData *row : list)
        names.append(row->getName());
    QCOMPARE(names.join(QLatin1Char(' ')), sorted);
}

void TestRows::clearDeletesEveryRecord()
{
    // QPointer turns null when its object is destroyed, which is how the deletion is seen once the
    // list has dropped its pointers.
    QPointer<RowData> first = new RowData(1, 0, QStringLiteral("a"));
    QPointer<RowData> second = new RowData(2, 0, QStringLiteral("b"));
    timelineRows = {first.data(), second.data()};
    sortTimelineRows();
    clearTimelineRows();
    QVERIFY(timelineRows.isEmpty());
    QVERIFY(first.isNull());
    QVERIFY(second.isNull());
}

QTEST_GUILESS_MAIN(TestRows)
#include "tst_rows.moc"
