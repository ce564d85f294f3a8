/*
 * Exercises the device tree's search, filters and sort bar through real widgets, and the search
 * expression, address comparison and small filter controls on their own. The tree tests load a
 * small map into a model, put text in the search field or trigger a sort, then read the outcome
 * back from the proxy model as an indented outline and from the result label. Many tests take
 * their cases from a table of rows. No state is shared between tests: each builds its own widgets
 * and models, so they can run alone or in another order.
 */
#include "DeviceTestMap.h"

#include "model/Light.h"
#include "model/MapModel.h"
#include "panels/DeviceModel.h"
#include "panels/DeviceSortFilterProxyModel.h"
#include "panels/DeviceTreeWidget.h"
#include "panels/DeviceTreeWidgetForm.h"
#include "panels/FilterWidget.h"
#include "panels/ItemRoles.h"
#include "panels/SearchExpression.h"
#include "panels/SearchFilterWidget.h"
#include "panels/SearchWidget.h"
#include "panels/SortDevicesWidget.h"

#include <QAbstractItemModelTester>
#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QSignalSpy>
#include <QStringListModel>
#include <QThread>
#include <QTreeView>
#include <QtTest>

#include <memory>

using namespace DeviceTestMap;
using namespace ItemRoles;

namespace {

// Names of the children of the row with the uid, in the proxy's order.
QStringList childNames(DeviceTreeWidget &tree, quint64 uid)
{
    // The uid lookup gives an index of the source model, which has to be mapped before the proxy
    // can use it. Rows are then counted in the proxy, so the names reflect its filter and sort
    // order.
    const QModelIndex parent = tree.proxyModel()->mapFromSource(tree.model()->findIndexByUid(uid));
    QStringList names;
    for (int row = 0; row < tree.proxyModel()->rowCount(parent); ++row)
        names.append(tree.proxyModel()->index(row, 0, parent).data().toString());
    return names;
}

// Reads the text off the label itself, so a test sees what a user would see, wording and plural
// included.
QString resultLabel(DeviceTreeWidget &tree)
{
    return tree.ui()->sortWidget->ui()->searchResultsLabel->text();
}

// The standard map as the tree shows it unfiltered: interfaces by IP
// address, fixtures by DMX address, ports by caption.
const QString AllSorted = QStringLiteral("test.map\n  Node C\n  Node B\n    Port 1\n      Beam\n      Wash\n"
                                         "  Node A\n    Port 1\n      fixture 3\n      Fixture 2\n"
                                         "    Port 10\n      Cove left\n");

// Sets the text as a whole instead of typing it letter by letter. QLineEdit reports a change only
// when the new text differs from the old, so searching for the same text twice in a row does
// nothing the second time.
void search(DeviceTreeWidget &tree, const QString &text)
{
    tree.ui()->searchWidget->lineEdit()->setText(text);
}

// The standard map in a tree widget.
struct Tree
{
    MapModel map;
    DeviceTreeWidget widget;

    Tree(const QList<Supply> &supplies = standardSupplies(), const QList<Fixture> &fixtures = standardFixtures())
    {
        // The model gets the map while it is still empty, so the tree is filled by following the
        // load, as it is when a map is opened with the window already there.
        widget.model()->setMapModel(&map);
        loaded = load(map, supplies, fixtures);
    }
    // Tests check this themselves because a failing QVERIFY merely returns from the function it
    // stands in: inside the constructor it would not stop the test. The initializer runs before
    // the constructor's body, so it does not overwrite the result of the load.
    bool loaded = false;
};

} // namespace

// Qt Test runs the private slots as tests. A slot ending in _data is not a test: it fills the
// table for the slot of the same name, which then runs once per row. Column names and types in
// QFETCH must agree with those given to addColumn, or the test aborts.
class TestDeviceSearch : public QObject
{
    Q_OBJECT

private slots:
    void searchKeepsMatchesAndTheirAncestors_data();
    void searchKeepsMatchesAndTheirAncestors();
    void searchBySerialNumber();
    void pathologicalPatternDoesNotFreeze();
    void expressionFromSearchText_data();
    void expressionFromSearchText();
    void passStepsBoundTheWholePass();
    void resultsDoNotDependOnTheClock();
    void extraFiltersByRole();
    void sortBarOrders_data();
    void sortBarOrders();
    void descendingReversesEveryLevel();
    void sortBarTexts();
    void resultCountTexts_data();
    void resultCountTexts();
    void ipLessThan_data();
    void ipLessThan();
    void testerPassesWhileSearchingAndSorting();
    void searchFilterWidget();
    void filterWidget();
};

void TestDeviceSearch::searchKeepsMatchesAndTheirAncestors_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("shown");
    QTest::addColumn<QString>("label");

    // The label counts matching rows, not the ancestors kept to show where they are: four rows are
    // shown here, yet the result is 1.
    QTest::newRow("name") << "Cove" << "test.map\n  Node A\n    Port 10\n      Cove left\n" << "1 result";
    QTest::newRow("regular expression anywhere, any case")
            << "ixture [23]" << "test.map\n  Node A\n    Port 1\n      fixture 3\n      Fixture 2\n"
            << "2 results";
    // An asterisk turns the text from a regular expression found anywhere into a wildcard for the
    // whole name. So "fix*" finds both fixtures, while "ixture*" below finds nothing, as no name
    // starts with it.
    QTest::newRow("wildcard matches whole names")
            << "fix*" << "test.map\n  Node A\n    Port 1\n      fixture 3\n      Fixture 2\n" << "2 results";
    QTest::newRow("wildcard not inside") << "ixture*" << "" << "No results";
    QTest::newRow("ip address") << "10\\.0\\.0\\.2" << "test.map\n  Node B\n" << "1 result";
    // The expression is not anchored, so "Port 1" also finds "Port 10", which makes three. The
    // fixtures below these ports do not match themselves and are hidden: a match keeps its
    // ancestors, not its children.
    QTest::newRow("port captions, not their fixtures")
            << "Port 1" << "test.map\n  Node B\n    Port 1\n  Node A\n    Port 1\n    Port 10\n" << "3 results";
    QTest::newRow("one character") << "W" << "test.map\n  Node B\n    Port 1\n      Wash\n" << "1 result";
    // The parenthesis is not closed, so the expression cannot compile. Such a text matches
    // nothing, unlike an empty one, which matches everything.
    QTest::newRow("invalid expression") << "(x" << "" << "No results";
    QTest::newRow("nothing matches") << "zzz" << "" << "No results";
}

void TestDeviceSearch::searchKeepsMatchesAndTheirAncestors()
{
    QFETCH(QString, text);
    QFETCH(QString, shown);
    QFETCH(QString, label);

    Tree tree;
    QVERIFY(tree.loaded);
    // Before the first search the label is empty, which is different from "No results".
    QCOMPARE(resultLabel(tree.widget), QString());
    search(tree.widget, text);
    QCOMPARE(outline(*tree.widget.proxyModel()), shown);
    QCOMPARE(resultLabel(tree.widget), label);
    QCOMPARE(tree.widget.searchText(), text);

    // Emptied, the search shows everything and the label nothing.
    search(tree.widget, QString());
    QCOMPARE(outline(*tree.widget.proxyModel()), AllSorted);
    QCOMPARE(resultLabel(tree.widget), QString());
}

void TestDeviceSearch::searchBySerialNumber()
{
    Tree tree;
    QVERIFY(tree.loaded);
    // The serial number is taken from the light as text, so the test does not depend on how it is
    // formatted. The one row found is the light's, though its caption does not show that number.
    search(tree.widget, tree.map.getLight(0x1004)->serialNumberText());
    QCOMPARE(outline(*tree.widget.proxyModel()), QStringLiteral("test.map\n  Node B\n    Port 1\n      Wash\n"));
    QCOMPARE(resultLabel(tree.widget), QStringLiteral("1 result"));
}

// A pattern that backtracks exponentially against long names must not hold
// the window: matching gives up, and the search shows no results.
void TestDeviceSearch::pathologicalPatternDoesNotFreeze()
{
    QList<Fixture> fixtures;
    for (int i = 0; i < 1000; ++i)
        fixtures.append({quint64(0x5000 + i), NodeA, 0, 3 * (i % 170), QString(40, QLatin1Char('a')) + QLatin1Char('!')});
    Tree tree({standardSupplies().first()}, fixtures);
    QVERIFY(tree.loaded);

    // The nested repeats can divide the 40 letters in 2^39 ways, and the end of the name is not
    // reached after any of them because of the exclamation mark. Without a bound, a single name
    // would hold up the window.
    search(tree.widget, QStringLiteral("(a+)+$"));
    tree.widget.grab(); // paints the rows' match colours with the same pattern
    // Giving up is recorded in the proxy's expression. Not even the map row is left, since a row
    // without a match stays only as the ancestor of one.
    QVERIFY(tree.widget.proxyModel()->searchExpression().isTooComplex());
    QCOMPARE(tree.widget.proxyModel()->rowCount(), 0);
    QCOMPARE(resultLabel(tree.widget), QStringLiteral("No results"));

    // The next keystroke starts afresh.
    search(tree.widget, QStringLiteral("a+!"));
    QCOMPARE(resultLabel(tree.widget), QStringLiteral("1000 results"));
}

void TestDeviceSearch::expressionFromSearchText_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("subject");
    QTest::addColumn<bool>("valid");
    QTest::addColumn<bool>("matches");
    QTest::addColumn<bool>("tooComplex");

    const QString letters = QStringLiteral("(a|b|c|d|e|f|g|h|i|j|k|l|m|n|o|p)+\\d");
    QString recursive;
    // The piece is 10 characters long, so the loop stops at exactly 3000. Each piece recurses into
    // the whole pattern, which is what makes it costly to compile.
    while (recursive.size() < 3000)
        recursive += QStringLiteral("(a|(?R))+b");
    const QString longest(SearchExpression::MaxPatternLength, QLatin1Char('a'));

    QTest::newRow("empty matches all") << "" << "anything" << true << true << false;
    QTest::newRow("anywhere") << "ove" << "Cove left" << true << true << false;
    QTest::newRow("ignores case") << "COVE" << "Cove left" << true << true << false;
    QTest::newRow("wildcard whole") << "Cove*" << "Cove left" << true << true << false;
    QTest::newRow("wildcard not partial") << "ove*" << "Cove left" << true << false << false;
    QTest::newRow("wildcard question mark") << "C?ve*" << "Cove left" << true << true << false;
    QTest::newRow("invalid") << "[a" << "[a" << false << false << false;
    // With its asterisk, a text that could lift a bound is a wildcard.
    QTest::newRow("no own match limit") << "(*LIMIT_MATCH=1000000000)(a+)+$"
                                        << "(x LIMIT_MATCH=1000000000)(a+)+$" << true << true << false;
    QTest::newRow("catastrophic") << "(a+)+$" << QString(40, QLatin1Char('a')) + QLatin1Char('!') << true << false
                                  << true;
    QTest::newRow("a name with a lone surrogate")
            << "ture" << QStringLiteral("Fix") + QChar(0xD800) + QStringLiteral("ture") << true << true << false;
    // Some patterns take longer to compile than their length would say.
    QTest::newRow("pattern beyond the bound, not compiled") << recursive << "ab" << true << false << true;
    QTest::newRow("pattern at the bound") << longest << longest << true << true << false;
    // Only the first MaxTextLength characters of a name are looked at. Here "x1" begins just after
    // them and is not found; in the row after next it takes up the last two of them and is.
    QTest::newRow("name matched over its first characters")
            << "x1" << QString(SearchExpression::MaxTextLength, QLatin1Char('a')) + QStringLiteral("x1") << true
            << false << false;
    QTest::newRow("a long name's first characters")
            << "x1" << QString(SearchExpression::MaxTextLength - 2, QLatin1Char('a')) + QStringLiteral("x1") << true
            << true << false;
    // There is no digit to end the match, so the letters are given back one by one from each
    // starting position. The work grows with the square of the length, enough to reach the bound
    // without nested repeats.
    QTest::newRow("backtracking over a name of 10,001 letters") << letters << QString(10001, QLatin1Char('a')) << true
                                                                << false << true;
}

void TestDeviceSearch::expressionFromSearchText()
{
    QFETCH(QString, text);
    QFETCH(QString, subject);
    QFETCH(bool, valid);
    QFETCH(bool, matches);
    QFETCH(bool, tooComplex);

    const SearchExpression expression(text);
    QCOMPARE(expression.isValid(), valid);
    QCOMPARE(expression.isEmpty(), text.isEmpty());
    QCOMPARE(expression.matches(subject), matches);
    // Asked after the match, because a pattern such as the catastrophic one is found too complex
    // only by trying it.
    QCOMPARE(expression.isTooComplex(), tooComplex);
}

// A pass gives up a pattern when its matches together take more steps than
// the pass's budget: exactly then, whatever the time it took.
void TestDeviceSearch::passStepsBoundTheWholePass()
{
    // Each match fails only after backtracking over the whole name.
    const QString pattern = QStringLiteral("(a|b)+\\d");
    const QString name(60, QLatin1Char('a'));
    const SearchExpression probe(pattern);
    // The probe measures what one failing match costs, so the test does not rely on a fixed figure
    // that could differ between versions of the regular expression library. The steps can still be
    // read after the pass has ended.
    probe.beginPass();
    QVERIFY(!probe.matches(name));
    probe.endPass();
    const qint64 steps = probe.passStepsTaken();
    QVERIFY(steps > 0 && steps <= SearchExpression::MatchSteps);
    // Rounded down, this is the number of matches that fit in a pass. With a budget of 1000 and
    // 300 steps a match it would be 3: they take 900, and the fourth would need 1200.
    const qint64 fit = SearchExpression::PassSteps / steps;

    const SearchExpression search(pattern);
    search.beginPass();
    search.beginPass(); // nested: the outer pass holds the budget
    // Ends the inner pass only. If it closed the outer one too, the matches below would each be
    // bounded alone and the pattern would not be given up.
    search.endPass();
    for (qint64 i = 0; i < fit; ++i)
        QVERIFY(!search.matches(name));
    QVERIFY(!search.isTooComplex());
    QCOMPARE(search.passStepsTaken(), fit * steps);
    // One match more than fits. It returns false like those before it, so only isTooComplex tells
    // a pattern given up from a name that does not match.
    QVERIFY(!search.matches(name));
    QVERIFY(search.isTooComplex());
    search.endPass();
    // The name does match the pattern, but an expression once given up stays so, even after its
    // pass has ended. Searching again takes a new expression.
    QVERIFY(!search.matches(QStringLiteral("a1")));

    // Every pass has a budget of its own, and a match outside a pass is
    // bounded by itself.
    const SearchExpression again(pattern);
    // Together the two passes take about twice what one allows. If the steps were not counted anew
    // at beginPass, the second would give the pattern up.
    for (int pass = 0; pass < 2; ++pass) {
        again.beginPass();
        for (qint64 i = 0; i < fit; ++i)
            again.matches(name);
        again.endPass();
    }
    // The same number of matches that broke the budget above, now outside a pass. Each stays
    // within MatchSteps, so none is given up.
    for (qint64 i = 0; i < fit + 1; ++i)
        QVERIFY(!again.matches(name));
    QVERIFY(!again.isTooComplex());
    QVERIFY(again.matches(QStringLiteral("a1")));
}

// The same search gives the same rows however long the pass takes, as on a
// busy machine where every name is slow to come.
void TestDeviceSearch::resultsDoNotDependOnTheClock()
{
    class SlowNames : public QStringListModel
    {
    public:
        using QStringListModel::QStringListModel;
        // Delays only the display text. With 192 names at 4 ms each, reading them once takes at
        // least 768 ms, which would trip a limit set by elapsed time.
        QVariant data(const QModelIndex &index, int role) const override
        {
            if (role == Qt::DisplayRole)
                QThread::msleep(4);
            return QStringListModel::data(index, role);
        }
    };
    QStringList names;
    for (int i = 1; i <= 192; ++i)
        names.append(QStringLiteral("Fixture %1").arg(i));
    SlowNames model(names);
    DeviceSortFilterProxyModel proxy;
    proxy.setSourceModel(&model);
    // Shown already, as in the tree: a new search filters them at once.
    QCOMPARE(proxy.rowCount(), 192);

    const SearchExpression search(QStringLiteral("Fixture 1"));
    search.beginPass();
    proxy.setSearchExpression(search);
    search.endPass();
    QVERIFY(!search.isTooComplex());
    // 1, 10 to 19 and 100 to 192.
    QCOMPARE(proxy.rowCount(), 104);
}

void TestDeviceSearch::extraFiltersByRole()
{
    Tree tree;
    QVERIFY(tree.loaded);
    DeviceSortFilterProxyModel *proxy = tree.widget.proxyModel();
    proxy->setFilters({{ItemTypeRole, DeviceItemTypes::DataSupplyItem}});
    QCOMPARE(proxy->filterCount(), 1);
    QCOMPARE(outline(*proxy), QStringLiteral("test.map\n  Node C\n  Node B\n  Node A\n"));
    // The filters were set straight on the proxy, so the label is brought up to date here. It
    // counts the three interfaces and not the map row kept above them.
    tree.widget.handleTreeCountChanged();
    QCOMPARE(resultLabel(tree.widget), QStringLiteral("3 results"));

    // The property is set before the filter, so that Beam has the value when the rows are tested.
    // Its port, interface and map row remain as ancestors.
    tree.map.getLight(0x1005)->setProperty(QStringLiteral("Firmware Version"), QStringLiteral("7.1"));
    proxy->setFilters({{FirmwareVersionRole, QStringLiteral("7.1")}});
    QCOMPARE(outline(*proxy), QStringLiteral("test.map\n  Node B\n    Port 1\n      Beam\n"));
    proxy->setFilters({});
    QCOMPARE(outline(*proxy), AllSorted);
}

void TestDeviceSearch::sortBarOrders_data()
{
    QTest::addColumn<QString>("action");
    QTest::addColumn<QStringList>("supplies");
    QTest::addColumn<QStringList>("fixtures");

    // Interfaces at 10.0.0.10 (A), 10.0.0.2 (B), 9.1.1.1 (C); serial texts
    // 1234ABCD, 00000022, 00000033. Fixtures of Node A's Port 1 in arrival
    // order: Fixture 2 (DMX 4), fixture 3 (DMX 1), Alpha (DMX 7).
    const QStringList byIp = {"Node C", "Node B", "Node A"};
    const QStringList byDmx = {"fixture 3", "Fixture 2", "Alpha"};
    // An empty action leaves the sort bar untouched, so this row checks the order the tree starts
    // with.
    QTest::newRow("start: IP address, DMX") << "" << byIp << byDmx;
    QTest::newRow("Ethernet Name") << "onSortEthernetName" << QStringList{"Node A", "Node B", "Node C"} << byDmx;
    // Serial numbers compare as the texts above: 00000022 (B), 00000033 (C), 1234ABCD (A).
    QTest::newRow("Ethernet Serial") << "onSortEthernetSerial" << QStringList{"Node B", "Node C", "Node A"} << byDmx;
    QTest::newRow("Ethernet IP Address") << "onSortEthernetIPAddress" << byIp << byDmx;
    QTest::newRow("Fixtures Name/Type, case-sensitive")
            << "onSortFixturesNameType" << byIp << QStringList{"Alpha", "Fixture 2", "fixture 3"};
    QTest::newRow("Fixtures Serial") << "onSortFixturesSerial" << byIp << QStringList{"Alpha", "fixture 3", "Fixture 2"};
    QTest::newRow("Fixtures Location keeps model order")
            << "onSortFixturesLocation" << byIp << QStringList{"Fixture 2", "fixture 3", "Alpha"};
    QTest::newRow("Fixtures DMX") << "onSortFixturesDMX" << byIp << byDmx;
}

void TestDeviceSearch::sortBarOrders()
{
    QFETCH(QString, action);
    QFETCH(QStringList, supplies);
    QFETCH(QStringList, fixtures);

    QList<Fixture> mapFixtures = standardFixtures();
    // The serials run against the order of arrival, so sorting by them gives an order of its own:
    // 0x10 for Alpha, 0x20 for fixture 3, 0x30 for Fixture 2. Alpha's address of 6 counts from
    // zero and is DMX 7 in the table.
    mapFixtures[1].serial = 0x30;
    mapFixtures[2].serial = 0x20;
    mapFixtures.append({0x1006, NodeA, 0, 6, QStringLiteral("Alpha"), 0x10});
    Tree tree(standardSupplies(), mapFixtures);
    QVERIFY(tree.loaded);
    if (!action.isEmpty())
        QVERIFY(QMetaObject::invokeMethod(tree.widget.ui()->sortWidget, action.toLatin1().constData()));
    QCOMPARE(childNames(tree.widget, 0), supplies); // uid 0: the map source row
    QCOMPARE(childNames(tree.widget, 0x1002 /* via its port */).size(), 0);
    // The port is reached as the parent of one of its fixtures. The parent is taken in the source
    // model and mapped afterwards.
    const QModelIndex port = tree.widget.model()->findIndexByUid(0x1002).parent();
    const QModelIndex proxyPort = tree.widget.proxyModel()->mapFromSource(port);
    QStringList names;
    for (int row = 0; row < tree.widget.proxyModel()->rowCount(proxyPort); ++row)
        names.append(tree.widget.proxyModel()->index(row, 0, proxyPort).data().toString());
    QCOMPARE(names, fixtures);
    // Port captions sort as text.
    QCOMPARE(childNames(tree.widget, NodeA), (QStringList{"Port 1", "Port 10"}));
}

void TestDeviceSearch::descendingReversesEveryLevel()
{
    Tree tree;
    QVERIFY(tree.loaded);
    QCheckBox *order = tree.widget.ui()->sortWidget->ui()->sortOrderCheckBox;
    QCOMPARE(order->toolTip(), QStringLiteral("Sort Ascending"));
    // The click toggles the check box, and its tooltip names the order now in force, not the one a
    // click would bring.
    order->click();
    QCOMPARE(order->toolTip(), QStringLiteral("Sort Descending"));
    QCOMPARE(tree.widget.proxyModel()->storedSortOrder(), Qt::DescendingOrder);
    QCOMPARE(childNames(tree.widget, 0), (QStringList{"Node A", "Node B", "Node C"}));
    QCOMPARE(childNames(tree.widget, NodeA), (QStringList{"Port 10", "Port 1"}));
    QCOMPARE(childNames(tree.widget, 0x1004 /* no children */), QStringList());
    const QModelIndex port = tree.widget.proxyModel()->mapFromSource(tree.widget.model()->findIndexByUid(0x1004).parent());
    // Beam comes before Wash when ascending, so the first row shows that fixtures are reversed as
    // well as interfaces and ports.
    QCOMPARE(tree.widget.proxyModel()->index(0, 0, port).data().toString(), QStringLiteral("Wash"));
    order->click();
    QCOMPARE(childNames(tree.widget, 0), (QStringList{"Node C", "Node B", "Node A"}));
}

void TestDeviceSearch::sortBarTexts()
{
    DeviceTreeWidget tree;
    SortDevicesWidget *sort = tree.ui()->sortWidget;
    QCOMPARE(tree.ui()->labelSortOptions->text(), QStringLiteral("IP Address, DMX"));
    QCOMPARE(sort->ui()->sortMenuPushButton->text(), QStringLiteral("Sort by"));
    QCOMPARE(sort->ethernetMenu()->title(), QStringLiteral("Ethernet (IP Address)"));
    QCOMPARE(sort->fixturesMenu()->title(), QStringLiteral("Fixtures (DMX)"));
    QStringList captions;
    for (QMenu *menu : {sort->ethernetMenu(), sort->fixturesMenu()}) {
        for (const QAction *action : menu->actions())
            captions.append(action->text());
    }
    QCOMPARE(captions, (QStringList{"IP Address", "Name", "Serial", "DMX", "Serial", "Name/Type", "Location"}));

    QSignalSpy roles(sort, &SortDevicesWidget::signalSortRoleChanged);
    // The fourth entry of the fixtures menu, Location. The signal carries 4 for the fixtures and
    // the new role; the interfaces go by 2.
    sort->fixturesMenu()->actions().at(3)->trigger();
    QCOMPARE(roles.count(), 1);
    QCOMPARE(roles.at(0), (QVariantList{4, int(LocationRole)}));
    QCOMPARE(tree.ui()->labelSortOptions->text(), QStringLiteral("IP Address, Location"));
    QCOMPARE(sort->fixturesMenu()->title(), QStringLiteral("Fixtures (Location)"));
    QCOMPARE(tree.proxyModel()->fixtureSortRole(), int(LocationRole));

    // Roles the bar does not know keep the captions; both signals go out.
    roles.clear();
    // The first role is for the interfaces and is known; 999 is not. The signal goes out for both,
    // but the fixtures keep Location in the caption and in the proxy.
    sort->setSortRoles(int(SerialNumberRole), 999);
    QCOMPARE(roles.count(), 2);
    QCOMPARE(sort->currentSortName(2), QStringLiteral("Serial"));
    QCOMPARE(sort->currentSortName(4), QStringLiteral("Location"));
    QCOMPARE(sort->currentSortName(3), QString());
    QCOMPARE(tree.proxyModel()->fixtureSortRole(), int(LocationRole));
    QCOMPARE(tree.proxyModel()->supplySortRole(), int(SerialNumberRole));
}

void TestDeviceSearch::resultCountTexts_data()
{
    QTest::addColumn<int>("count");
    QTest::addColumn<QString>("text");
    QTest::newRow("none yet") << -1 << "";
    QTest::newRow("no results") << 0 << "No results";
    QTest::newRow("one") << 1 << "1 result";
    QTest::newRow("two") << 2 << "2 results";
}

void TestDeviceSearch::resultCountTexts()
{
    QFETCH(int, count);
    QFETCH(QString, text);
    SortDevicesWidget sort;
    // Gives the label a text first. Otherwise the row for -1 would pass on a label that was empty
    // from the start, without showing that -1 clears it.
    sort.setResultCount(5);
    sort.setResultCount(count);
    QCOMPARE(sort.ui()->searchResultsLabel->text(), text);
}

void TestDeviceSearch::ipLessThan_data()
{
    QTest::addColumn<QString>("left");
    QTest::addColumn<QString>("right");
    QTest::addColumn<bool>("less");
    // Compared as numbers, 9 is less than 10. As text the order would be the other way round,
    // since "9" comes after "1".
    QTest::newRow("part by part") << "10.0.0.9" << "10.0.0.10" << true;
    QTest::newRow("not text order") << "10.0.0.10" << "10.0.0.9" << false;
    QTest::newRow("first part") << "9.1.1.1" << "10.0.0.2" << true;
    QTest::newRow("equal") << "10.0.0.2" << "10.0.0.2" << false;
    QTest::newRow("empty sorts last") << "10.0.0.2" << "" << true;
    QTest::newRow("empty after all") << "" << "10.0.0.2" << false;
    QTest::newRow("both empty") << "" << "" << true;
    QTest::newRow("USB equal to all") << "USB_Device" << "10.0.0.2" << false;
    QTest::newRow("all equal to USB") << "10.0.0.2" << "USB_Device" << false;
    // With x read as 0 the first three parts are equal, and 1 is less than 2 in the last.
    QTest::newRow("non-numeric part reads 0") << "10.x.0.1" << "10.0.0.2" << true;
}

void TestDeviceSearch::ipLessThan()
{
    QFETCH(QString, left);
    QFETCH(QString, right);
    QFETCH(bool, less);
    QCOMPARE(DeviceSortFilterProxyModel::ipLessThan(left, right), less);
}

void TestDeviceSearch::testerPassesWhileSearchingAndSorting()
{
    Tree tree;
    // The tester listens to the proxy's signals from here on and checks the model at each change.
    // In this mode a broken rule is reported as a failure of the running test.
    QAbstractItemModelTester tester(tree.widget.proxyModel(), QAbstractItemModelTester::FailureReportingMode::QtTest);
    QVERIFY(tree.loaded);
    search(tree.widget, QStringLiteral("Port"));
    tree.widget.ui()->sortWidget->ui()->sortOrderCheckBox->click();
    tree.widget.ui()->sortWidget->onSortFixturesNameType();
    // The wildcard matches every name, and it stays in the field while the map is cleared and
    // loaded again, so the new rows arrive under an active search.
    search(tree.widget, QStringLiteral("*"));
    QVERIFY(tree.map.clearMap());
    tree.widget.handleMapCleared();
    QCOMPARE(tree.widget.proxyModel()->rowCount(), 0);
    QVERIFY(loadStandard(tree.map));
    // Twelve is the map row, 3 interfaces, 3 ports and 5 fixtures: the map row counts here because
    // it matches itself. The comparison is retried while events are processed, so the label may
    // catch up after the load.
    QTRY_COMPARE(resultLabel(tree.widget), QStringLiteral("12 results"));
}

void TestDeviceSearch::searchFilterWidget()
{
    SearchFilterWidget field;
    QSignalSpy texts(&field, &SearchFilterWidget::signalSearchTextChanged);
    QSignalSpy added(&field, &SearchFilterWidget::signalFilterAdded);
    QCOMPARE(field.lineEdit()->placeholderText(), QStringLiteral("Search"));
    QCOMPARE(field.addFilterButton()->text(), QStringLiteral("Add filter"));
    // isHidden is used because the field is not on screen: isVisible would be false for its
    // children whatever their own state.
    QVERIFY(field.clearCheckBox()->isHidden());

    field.lineEdit()->setText(QStringLiteral("F"));
    field.lineEdit()->setText(QStringLiteral("Fi"));
    QCOMPARE(texts.count(), 2);
    // A single character is reported as an empty text, so this field starts searching at two. The
    // tree's own search field differs and already searches for one.
    QCOMPARE(texts.at(0).at(0).toString(), QString());
    QCOMPARE(texts.at(1).at(0).toString(), QStringLiteral("Fi"));
    QVERIFY(!field.clearCheckBox()->isHidden());
    field.clearCheckBox()->click();
    QCOMPARE(field.lineEdit()->text(), QString());
    QCOMPARE(texts.last().at(0).toString(), QString());
    QVERIFY(field.clearCheckBox()->isHidden());

    field.deviceTypeAction()->trigger();
    // Each kind of filter can be added once: its action disappears when used, and the button is
    // disabled when both are gone.
    QVERIFY(!field.deviceTypeAction()->isVisible());
    QVERIFY(field.addFilterButton()->isEnabled());
    field.firmwareVersionAction()->trigger();
    QVERIFY(!field.addFilterButton()->isEnabled());
    QCOMPARE(added.count(), 2);
    QCOMPARE(added.at(0).at(0).toInt(), int(ItemTypeRole));
    QCOMPARE(added.at(1).at(0).toInt(), int(FirmwareVersionRole));

    QVERIFY(!field.property("hasFocus").toBool());
    field.onFocus(true);
    QVERIFY(field.property("hasFocus").toBool());
}

void TestDeviceSearch::filterWidget()
{
    FilterWidget type(nullptr, ItemTypeRole);
    QCOMPARE(type.filterTypeLabel()->text(), QStringLiteral("Device type"));
    QCOMPARE(FilterWidget(nullptr, FirmwareVersionRole).filterTypeLabel()->text(), QStringLiteral("Firmware version"));

    QSignalSpy changed(&type, &FilterWidget::signalFilterChanged);
    QSignalSpy removed(&type, &FilterWidget::signalFilterRemoved);
    // The first item added to an empty combo box becomes the current one, so the signal goes out
    // without a choice by the user. Clearing the box leaves no current item, and the signal then
    // carries an invalid value.
    type.valuesComboBox()->addItem(QStringLiteral("Fixture"), DeviceItemTypes::FixtureItem);
    QCOMPARE(changed.count(), 1);
    QCOMPARE(changed.at(0), (QVariantList{int(ItemTypeRole), QVariant(DeviceItemTypes::FixtureItem)}));
    type.valuesComboBox()->clear();
    QCOMPARE(changed.count(), 2);
    QVERIFY(!changed.at(1).at(1).isValid());
    type.removeCheckBox()->click();
    // The second click unchecks the box again. Both report a removal, so the signal follows the
    // click and not the checked state.
    type.removeCheckBox()->click();
    QCOMPARE(removed.count(), 2);
    QCOMPARE(removed.at(1).at(0).toInt(), int(ItemTypeRole));

    // Made by its meta-object: no parent, role 0, an empty label.
    std::unique_ptr<QObject> made(FilterWidget::staticMetaObject.newInstance());
    auto *plain = qobject_cast<FilterWidget *>(made.get());
    QVERIFY(plain);
    QCOMPARE(plain->role(), 0);
    QCOMPARE(plain->filterTypeLabel()->text(), QString());
    QSignalSpy plainRemoved(plain, &FilterWidget::signalFilterRemoved);
    plain->removeCheckBox()->click();
    QCOMPARE(plainRemoved.at(0).at(0).toInt(), 0);
}

// Supplies main with the application object that widgets need. The moc output is included below
// because the Q_OBJECT class is declared in this source file and not in a header.
QTEST_MAIN(TestDeviceSearch)
#include "tst_devicesearch.moc"
