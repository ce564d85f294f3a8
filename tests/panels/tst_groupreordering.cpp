/*
 * Checks how the lights of a group are put into rows, as seen from a starting point, and then
 * ordered by one of several options. Most tests pass light positions to calculatLightDistances,
 * give the resulting rows to reorderGroup with the same starting point, and compare them as short
 * strings of letters. The later tests run reorderInto on a loaded map and look at what the group
 * and the model hold afterwards. Tests with a `_data` partner run once per table row, and the
 * tests share no state.
 */
#include "ShowTestMap.h"

#include "model/Group.h"
#include "model/MapModel.h"
#include "panels/GroupDialogConstants.h"
#include "panels/GroupReordering.h"

#include <QtTest>

using namespace GroupReordering;

namespace {

// Lights a b c (top row, left to right), d e f, g h i on a 12-unit grid
// away from the origin, uids 1 to 9.
QList<LightPlace> nineLights()
{
    // Columns come from i % 3 and rows from the whole-number division i / 3. For i = 5 that gives
    // uid 6 at x = 36 + 24 = 60, y = 24 + 12 = 36, which the tables call "f".
    QList<LightPlace> places;
    for (int i = 0; i < 9; ++i)
        places.append({quint64(i + 1), 36.0 + 12 * (i % 3), 24.0 + 12 * (i / 3)});
    return places;
}

// Rows as letters, rows apart by blanks: "abc fed ghi".
QString rowsText(const LightRows &rows)
{
    // Uid 1 becomes "a", so only uids 1 to 26 read as letters. An empty row would still add an
    // empty word and show up as a doubled or outer blank, so comparing the text catches stray
    // empty rows too.
    QStringList words;
    for (const QList<quint64> &row : rows) {
        QString word;
        for (quint64 uid : row)
            word += QChar(char16_t(u'a' + uid - 1));
        words.append(word);
    }
    return words.join(QLatin1Char(' '));
}

// Uids follow the order of the list, not the positions: the first point is "a" wherever it lies.
// Expected texts therefore tell how positions were sorted, independently of the input order.
QList<LightPlace> placesAt(const QList<QPointF> &points)
{
    QList<LightPlace> places;
    for (int i = 0; i < points.size(); ++i)
        places.append({quint64(i + 1), points[i].x(), points[i].y()});
    return places;
}

// Takes its list by value, so sorting leaves the caller's row as it was.
QList<quint64> sorted(QList<quint64> uids)
{
    std::sort(uids.begin(), uids.end());
    return uids;
}

} // namespace

// Qt Test runs each private slot as a test and fills its table from the slot of the same name
// ending in `_data`. The names and types given to QFETCH must match those of addColumn, or the
// test stops at the fetch.
class TestGroupReordering : public QObject
{
    Q_OBJECT

private slots:
    void nineLightGrid_data();
    void nineLightGrid();
    void rowsOfFewLights_data();
    void rowsOfFewLights();
    void lightsAtOnePlaceShareARow();
    void transformsKeepEveryRowsLights();
    void offsetsRoundHalfUp_data();
    void offsetsRoundHalfUp();
    void subgroupNumbersAreAsWideAsTheRowCount_data();
    void subgroupNumbersAreAsWideAsTheRowCount();
    void fillingLeavesOutUnknownAndRepeatedLights();
    void synchronizedRowsBecomePlainSubgroups();
    void noKnownLightLeavesTheGroupEmpty();
};

void TestGroupReordering::nineLightGrid_data()
{
    QTest::addColumn<int>("startingPoint");
    QTest::addColumn<int>("option");
    QTest::addColumn<QString>("order");
    // Per starting point: options 0 to 4.
    const QList<QStringList> table = {
        {"abc fed ghi", "cba def ihg", "abc def ghi", "cba fed ihg", "abc def ghi"},
        {"c fb aei hd g", "c bf iea dh g", "c bf aei dh g", "c fb iea hd g", "c bf aei dh g"},
        {"cfi heb adg", "ifc beh gda", "cfi beh adg", "ifc heb gda", "cfi beh adg"},
        {"i fh gec bd a", "i hf ceg db a", "i hf gec db a", "i fh ceg bd a", "i fh ceg bd a"},
        {"ghi fed abc", "ihg def cba", "ghi def abc", "ihg fed cba", "ihg fed cba"},
        {"g dh iea bf c", "g hd aei fb c", "g hd iea fb c", "g dh aei bf c", "g hd iea fb c"},
        {"adg heb cfi", "gda beh ifc", "adg beh cfi", "gda heb ifc", "gda heb ifc"},
        {"a db ceg hf i", "a bd gec fh i", "a bd ceg fh i", "a db gec hf i", "a db gec hf i"},
    };
    // The table is indexed by the numeric values of starting point and option, so its lines must
    // stay in the order of those constants, and a new constant needs its own entry here.
    for (int point = 0; point < GroupOrdering::StartingPointCount; ++point) {
        for (int option = 0; option < GroupOrdering::OptionCount; ++option) {
            QTest::addRow("%s, option %d", GroupOrdering::startingPointNames[size_t(point)], option)
                    << point << option << table[point][option];
        }
    }
}

void TestGroupReordering::nineLightGrid()
{
    QFETCH(int, startingPoint);
    QFETCH(int, option);
    QFETCH(QString, order);
    // The starting point goes into both calls: it decides which lights form a row, and the
    // reordering takes it again along with the option.
    const LightRows rows = calculatLightDistances(nineLights(), startingPoint);
    QCOMPARE(rowsText(reorderGroup(rows, startingPoint, option)), order);
}

void TestGroupReordering::rowsOfFewLights_data()
{
    QTest::addColumn<QList<QPointF>>("points");
    QTest::addColumn<int>("startingPoint");
    QTest::addColumn<int>("option");
    QTest::addColumn<QString>("order");
    // A single light forms one row of one, which no starting point or option may change.
    const QList<QPointF> one = {{50, 50}};
    for (int point = 0; point < GroupOrdering::StartingPointCount; ++point) {
        for (int option = 0; option < GroupOrdering::OptionCount; ++option)
            QTest::addRow("one light, %d/%d", point, option) << one << point << option << "a";
    }
    // Given right to left, so the rows' order comes from the positions.
    const QList<QPointF> line = {{36, 24}, {24, 24}, {12, 24}, {0, 24}};
    using namespace GroupOrdering;
    // All four lights share y = 24, so from the top they are one row. "a" lies at x = 36 and "d"
    // at x = 0, so "dcba" reads left to right and "abcd" right to left.
    QTest::newRow("line from top, chasing 1") << line << int(Top) << int(Chasing1) << "dcba";
    QTest::newRow("line from top, chasing 2") << line << int(Top) << int(Chasing2) << "abcd";
    QTest::newRow("line from top, chasing 3") << line << int(Top) << int(Chasing3) << "dcba";
    QTest::newRow("line from top, chasing 4") << line << int(Top) << int(Chasing4) << "abcd";
    // From the side each light has a distance of its own and becomes a row of one. Turning such a
    // row changes nothing, so only the order of the rows is tested here.
    QTest::newRow("line from left, chasing 1") << line << int(Left) << int(Chasing1) << "d c b a";
    QTest::newRow("line from left, synchronized") << line << int(Left) << int(Synchronized) << "d c b a";
    QTest::newRow("line from right") << line << int(Right) << int(Chasing3) << "a b c d";
    // Rows need not be full: an L of lights from the top.
    const QList<QPointF> ell = {{0, 0}, {0, 12}, {0, 24}, {12, 24}, {24, 24}};
    QTest::newRow("L from top, chasing 1") << ell << int(Top) << int(Chasing1) << "a b cde";
    QTest::newRow("L from bottom, chasing 3") << ell << int(Bottom) << int(Chasing3) << "cde b a";
    QTest::newRow("L from bottom, chasing 4") << ell << int(Bottom) << int(Chasing4) << "edc b a";
    // Unevenly spread: gaps between rows leave no empty rows.
    const QList<QPointF> spread = {{0, 0}, {0, 100}, {5, 1000}};
    // Distances of 0, 100 and 1000 give three rows directly after one another. From the left, "a"
    // and "b" share x = 0 and form one row, with "c" at x = 5 in the next.
    QTest::newRow("spread from top") << spread << int(Top) << int(Chasing3) << "a b c";
    QTest::newRow("spread from left") << spread << int(Left) << int(Chasing4) << "ba c";
}

void TestGroupReordering::rowsOfFewLights()
{
    QFETCH(QList<QPointF>, points);
    QFETCH(int, startingPoint);
    QFETCH(int, option);
    QFETCH(QString, order);
    const LightRows rows = calculatLightDistances(placesAt(points), startingPoint);
    QCOMPARE(rowsText(reorderGroup(rows, startingPoint, option)), order);
}

void TestGroupReordering::lightsAtOnePlaceShareARow()
{
    const QList<QPointF> points = {{0, 0}, {12, 0}, {12, 0}, {24, 0}};
    const LightRows rows = calculatLightDistances(placesAt(points), GroupOrdering::Top);
    // The second and third light lie on the same spot. Their order between themselves is left
    // open, so both texts are accepted, while the outer two must stay at the ends.
    QCOMPARE(rows.size(), 1);
    const QString row = rowsText(rows);
    QVERIFY2(row == QLatin1String("abcd") || row == QLatin1String("acbd"), qPrintable(row));
}

void TestGroupReordering::transformsKeepEveryRowsLights()
{
    // Random places: every transform gives the same rows as sets, in place.
    QList<QPointF> points;
    // The places come from a formula, so a failure repeats on every run. 113 and 97 are different
    // primes, so the pair of remainders repeats only after 113 * 97 steps and all 200 places
    // differ.
    for (int i = 0; i < 200; ++i)
        points.append(QPointF((i * 37) % 113, (i * 53) % 97));
    for (int point = 0; point < GroupOrdering::StartingPointCount; ++point) {
        const LightRows rows = calculatLightDistances(placesAt(points), point);
        qsizetype total = 0;
        for (const QList<quint64> &row : rows)
            total += row.size();
        // The rows together must hold as many lights as went in, before any reordering is looked
        // at.
        QCOMPARE(total, points.size());
        for (int option = 0; option < GroupOrdering::OptionCount; ++option) {
            const LightRows done = reorderGroup(rows, point, option);
            // A failed QCOMPARE leaves the test function, so this check also keeps done[i] below
            // within range.
            QCOMPARE(done.size(), rows.size());
            for (qsizetype i = 0; i < rows.size(); ++i)
                QCOMPARE(sorted(done[i]), sorted(rows[i]));
        }
        // Both transforms must undo themselves when applied twice. Here the rows are compared
        // unsorted, so the order within each row counts as well.
        QCOMPARE(rotateColomnsOrRows(rotateColomnsOrRows(rows)), rows);
        QCOMPARE(transformIntoSnake(transformIntoSnake(rows)), rows);
    }
}

void TestGroupReordering::offsetsRoundHalfUp_data()
{
    QTest::addColumn<double>("y");
    QTest::addColumn<int>("rowCount");
    // The top row lies on y = 24; a light a little below joins it until its
    // distance reaches half a unit.
    QTest::newRow("24.4 joins the top row") << 24.4 << 1;
    // The distance from the top row is y - 24: 0.49 still rounds to 0, while 0.5 rounds to 1 and
    // opens a second row.
    QTest::newRow("24.49 joins the top row") << 24.49 << 1;
    QTest::newRow("24.5 starts the next row") << 24.5 << 2;
    QTest::newRow("24.6 starts the next row") << 24.6 << 2;
}

void TestGroupReordering::offsetsRoundHalfUp()
{
    QFETCH(double, y);
    QFETCH(int, rowCount);
    const QList<QPointF> points = {{0, 24}, {12, 24}, {24, 24}, {12, y}};
    const LightRows rows = calculatLightDistances(placesAt(points), GroupOrdering::Top);
    QCOMPARE(rows.size(), rowCount);
    // Uids 1 and 3 are the ends of the line on y = 24 and must be in the first row either way. Uid
    // 4 is the shifted light, which belongs there only when a single row is expected.
    QVERIFY(rows.first().contains(1) && rows.first().contains(3));
    QCOMPARE(rows.first().contains(4), rowCount == 1);

    // Offsets across the direction: from -1.5 up to 0.5 they read 0.
    const StartingFrame frame{0.0, 0.0, 1.5707963267948966};
    double distance = 0;
    double offset = 0;
    // In this frame y becomes the distance and x the offset. The expected offsets fit adding a
    // half and cutting off the fraction: -1.4 + 0.5 = -0.9 gives 0, where rounding down would give
    // -1, and -1.6 + 0.5 = -1.1 gives -1.
    calculateLightOffset(frame, -1.4, 3.0, &distance, &offset);
    QCOMPARE(distance, 3.0);
    QCOMPARE(offset, 0.0);
    calculateLightOffset(frame, 0.4, 0.0, &distance, &offset);
    QCOMPARE(offset, 0.0);
    calculateLightOffset(frame, 0.6, 0.0, &distance, &offset);
    QCOMPARE(offset, 1.0);
    calculateLightOffset(frame, -1.6, 0.0, &distance, &offset);
    QCOMPARE(offset, -1.0);
}

void TestGroupReordering::subgroupNumbersAreAsWideAsTheRowCount_data()
{
    QTest::addColumn<int>("number");
    QTest::addColumn<int>("rowCount");
    QTest::addColumn<QString>("name");
    // The pairs lie around the points where the row count gains a digit: 9 needs one digit, 12 and
    // 99 two, 100 three. Padding follows the row count, not the number itself, so 1 becomes "01"
    // among 99 rows and "001" among 100.
    QTest::newRow("1 of 1") << 1 << 1 << "Hall Subgroup 1";
    QTest::newRow("9 of 9") << 9 << 9 << "Hall Subgroup 9";
    QTest::newRow("1 of 12") << 1 << 12 << "Hall Subgroup 01";
    QTest::newRow("12 of 12") << 12 << 12 << "Hall Subgroup 12";
    QTest::newRow("1 of 99") << 1 << 99 << "Hall Subgroup 01";
    QTest::newRow("1 of 100") << 1 << 100 << "Hall Subgroup 001";
    QTest::newRow("100 of 100") << 100 << 100 << "Hall Subgroup 100";
}

void TestGroupReordering::subgroupNumbersAreAsWideAsTheRowCount()
{
    QFETCH(int, number);
    QFETCH(int, rowCount);
    QFETCH(QString, name);
    QCOMPARE(subgroupName(QStringLiteral("Hall"), number, rowCount), name);
    // A name holding a place marker stays as typed.
    QCOMPARE(subgroupName(QStringLiteral("%1 Hall"), 1, 1), QStringLiteral("%1 Hall Subgroup 1"));
}

void TestGroupReordering::fillingLeavesOutUnknownAndRepeatedLights()
{
    MapModel model;
    QVERIFY(ShowTestMap::load(model, ShowTestMap::grid(3, 3, 12)));
    auto *group = new Group(Group::Nested, model.newUid(), QStringLiteral("Hall"));
    QVERIFY(model.addGroup(group));
    const quint64 unknown = 0xABCDEF;
    // The unknown uid is dropped and the second 5 adds nothing. The rest come out in rows from the
    // top, {1, 3}, {5}, {7, 9}, and with this option the group holds the lights directly, one row
    // after the other.
    reorderInto(model, *group, {5, unknown, 1, 5, 9, 3, 7}, GroupOrdering::Top,
                GroupOrdering::Chasing3, group->getName());
    QCOMPARE(group->children(), (QList<quint64>{1, 3, 5, 7, 9}));
}

void TestGroupReordering::synchronizedRowsBecomePlainSubgroups()
{
    MapModel model;
    QVERIFY(ShowTestMap::load(model, ShowTestMap::grid(3, 3, 12)));
    auto *group = new Group(Group::Nested, model.newUid(), QStringLiteral("Hall"));
    QVERIFY(model.addGroup(group));
    // Starts listening after the parent was added and before the reordering, so the count covers
    // just the sub-groups.
    QSignalSpy added(&model, &MapModel::newGroup);
    QStringList parentHeld;
    // Whoever follows the model finds the parent already holding each one.
    connect(&model, &MapModel::newGroup, this, [&](qulonglong uid) {
        // The lambda runs inside the signal, while reorderInto is still at work. Asking after it
        // returned could not tell whether the parent held the sub-group in time.
        parentHeld.append(group->hasChild(uid) ? QStringLiteral("held") : QStringLiteral("alone"));
    });
    reorderInto(model, *group, {1, 2, 3, 4, 5, 6, 7, 8, 9}, GroupOrdering::TopLeft,
                GroupOrdering::Synchronized, QStringLiteral("Hall"));
    // Seen from a corner, the 3 by 3 grid falls into five diagonals of 1, 2, 3, 2 and 1 lights.
    QCOMPARE(group->children().size(), 5);
    QCOMPARE(added.size(), 5);
    QCOMPARE(parentHeld, QStringList(5, QStringLiteral("held")));
    const QStringList rows = {"a", "db", "gec", "hf", "i"};
    for (int i = 0; i < 5; ++i) {
        // The parent's children must be in row order, since the name, number and lights of each
        // are checked against the same index.
        const Group *subgroup = model.getGroup(group->children()[i]);
        QVERIFY(subgroup);
        QCOMPARE(subgroup->type(), int(Group::Plain));
        QCOMPARE(subgroup->getName(), QStringLiteral("Hall Subgroup %1").arg(i + 1));
        // The braces wrap the sub-group's lights into a list of one row, so that rowsText can
        // spell them: uids 4 and 2 read "db".
        QCOMPARE(rowsText({subgroup->children()}), rows[i]);
    }
}

void TestGroupReordering::noKnownLightLeavesTheGroupEmpty()
{
    MapModel model;
    QVERIFY(ShowTestMap::load(model, ShowTestMap::grid(2, 1, 12)));
    auto *group = new Group(Group::Nested, model.newUid(), QStringLiteral("Hall"));
    QVERIFY(model.addGroup(group));
    // Counted with the parent already in the model, so an equal count afterwards means that no
    // empty sub-group was added.
    const int groups = int(model.groups().size());
    reorderInto(model, *group, {0x777, 0x778}, GroupOrdering::Top, GroupOrdering::Synchronized,
                group->getName());
    QVERIFY(group->children().isEmpty());
    QCOMPARE(int(model.groups().size()), groups);
    QVERIFY(calculatLightDistances({}, GroupOrdering::Top).isEmpty());
}

// The class with Q_OBJECT is defined in this source file, so the generated moc code is included
// below it, where the class is already known.
QTEST_MAIN(TestGroupReordering)
#include "tst_groupreordering.moc"
