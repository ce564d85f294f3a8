/*
 * Checks the list of local controllers from its model through painting and mouse handling to its
 * signals, and the dialog that adds a controller by hand. Rows are keyed by address, with the
 * newest on top. In the list, the right end of a row is a delete strip and the rest selects and
 * reports a click, one turn of the event loop later; checks that no click comes must therefore let
 * the loop run first. The dialog hands out an address only after it has been checked and
 * normalised. Painting is tested on an image without a view, so colours can be compared pixel by
 * pixel.
 */
#include "controllers/AddLocalControllerDialog.h"
#include "PatientWaits.h"
#include "controllers/ControllerWidgetConstants.h"
#include "controllers/LocalControllersModel.h"
#include "controllers/LocalControllersTreeViewDelegate.h"
#include "controllers/LocalControllersWidget.h"

#include <QAbstractItemModelTester>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QSignalSpy>
#include <QTreeView>
#include <QtTest>

namespace {

using namespace ControllerWidgetLayout;

// A shown list of three controllers: Halvo 10.0.0.3 on top, then 10.0.0.2,
// then 10.0.0.1.
struct ShownList {
    // New controllers go on top, so adding them in ascending order gives the descending order the
    // slots count on. The widget is sized before it is shown, which lays the rows out at their
    // final width.
    ShownList()
    {
        widget.resize(ListWidth, ListHeight);
        model()->addController(QStringLiteral("Vistro 4"), QStringLiteral("10.0.0.1"));
        model()->addController(QStringLiteral("Stage left"), QStringLiteral("10.0.0.2"));
        model()->addController(QStringLiteral("Halvo"), QStringLiteral("10.0.0.3"));
        widget.show();
    }
    LocalControllersModel *model() const { return widget.treeWidgetModel(); }
    QTreeView *view() const { return widget.treeView(); }
    QWidget *viewport() const { return widget.treeView()->viewport(); }
    // The rectangle is in viewport coordinates, so mouse events made from it have to be sent to
    // viewport() and not to the view. Ask again after a row is removed, since the rows below move
    // up.
    QRect rowRect(int row) const { return view()->visualRect(model()->index(row, 0)); }
    QStringList addresses() const
    {
        QStringList list;
        for (int row = 0; row < model()->rowCount(); ++row)
            list.append(model()->ipAddress(model()->index(row, 0)));
        return list;
    }

    LocalControllersWidget widget;
};

// One row painted by the delegate alone, 240 by 44 pixels.
QImage paintedRow(const QString &name, const QString &address, QStyle::State state)
{
    LocalControllersModel model;
    model.addController(name, address);
    LocalControllersTreeViewDelegate delegate;
    QImage image(ListWidth, RowHeight, QImage::Format_ARGB32);
    // Black is none of the expected row backgrounds, so a delegate that left the background
    // unpainted would be noticed.
    image.fill(Qt::black);
    QStyleOptionViewItem option;
    option.rect = image.rect();
    option.state = state;
    QPainter painter(&image);
    delegate.paint(&painter, option, model.index(0, 0));
    return image;
}

// Counts exact matches only; smoothed edges of letters are blends and do not count. The area must
// lie inside the image.
int pixelsOf(const QImage &image, const QRect &area, const QColor &color)
{
    int count = 0;
    // QRect::bottom() and right() name the last row and column inside the rectangle, hence the
    // closed bounds.
    for (int y = area.top(); y <= area.bottom(); ++y) {
        for (int x = area.left(); x <= area.right(); ++x)
            count += QColor(image.pixel(x, y)) == color ? 1 : 0;
    }
    return count;
}

// An empty area gives true, as 0 pixels of 0 match, so callers have to pass an area that has
// pixels.
bool areaHasOnly(const QImage &image, const QRect &area, const QColor &color)
{
    return pixelsOf(image, area, color) == area.width() * area.height();
}

bool areaHas(const QImage &image, const QRect &area, const QColor &color)
{
    return pixelsOf(image, area, color) > 0;
}

// click() runs the button's handlers before it returns, so callers can check the dialog and the
// spies at once. The box must hold the button asked for.
void clickButton(AddLocalControllerDialog &dialog, QDialogButtonBox::StandardButton which)
{
    dialog.ui()->buttonBox->button(which)->click();
}

} // namespace

class TestLocalControllers : public QObject
{
    Q_OBJECT

private slots:
    void modelRows();
    void listSetup();
    void rowPainting_data();
    void rowPainting();
    void longTextsAreElided();
    void deleteStripRemovesTheRow();
    void rightPressInTheStripRemovesNothing();
    void clickGivesTheAddressAfterThePress();
    void clickOnARowRemovedMeanwhileGivesNothing();
    void doubleClick();
    void selectControllerReportsNoClick();

    void addDialogForm();
    void addDialogOk_data();
    void addDialogOk();
    void addressTyping_data();
    void addressTyping();
    void addDialogCancel_data();
    void addDialogCancel();
};

void TestLocalControllers::modelRows()
{
    LocalControllersModel model;
    // Attached while the model is empty, so each insertion and removal below is also checked
    // against the rules for item models.
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
    model.addController(QStringLiteral("Halvo"), QStringLiteral("10.0.0.1"));
    model.addController(QStringLiteral("Vistro 4"), QStringLiteral("10.0.0.2"));
    // The address is already listed, so this adds no row, even under another name.
    model.addController(QStringLiteral("Again"), QStringLiteral("10.0.0.1"));
    QCOMPARE(model.rowCount(), 2);
    const QModelIndex top = model.index(0, 0);
    QCOMPARE(top.data().toString(), QStringLiteral("Vistro 4"));
    QCOMPARE(top.data(Qt::ToolTipRole).toString(), QStringLiteral("Vistro 4"));
    QCOMPARE(top.data(ControllerItemRoles::IpAddress).toString(), QStringLiteral("10.0.0.2"));
    QCOMPARE(top.data(ControllerItemRoles::ItemType).toInt(), 5);
    // Both roles lie above Qt::UserRole, which is 256. They are pinned as plain numbers so that
    // renumbering them shows up here.
    QCOMPARE(ControllerItemRoles::IpAddress, 265);
    QCOMPARE(ControllerItemRoles::ItemType, 257);
    // The first controller added has been pushed down to row 1 by the second.
    QCOMPARE(model.findIndexByIp(QStringLiteral("10.0.0.1")).row(), 1);
    QVERIFY(!model.findIndexByIp(QStringLiteral("10.0.0.9")).isValid());
    QVERIFY(model.removeRows(0, 1));
    // One row is left, at index 0, so a removal starting at 1 is out of range and has to be
    // refused.
    QVERIFY(!model.removeRows(1, 1));
    model.refresh();
    model.clear();
    QCOMPARE(model.rowCount(), 0);
}

void TestLocalControllers::listSetup()
{
    ShownList list;
    QCOMPARE(list.widget.objectName(), QStringLiteral("LocalControllersWidget"));
    QCOMPARE(list.view()->objectName(), QStringLiteral("treeViewControllers"));
    QVERIFY(list.view()->isHeaderHidden());
    QCOMPARE(list.view()->indentation(), 0);
    QCOMPARE(list.view()->selectionMode(), QAbstractItemView::ExtendedSelection);
    QVERIFY(!list.view()->expandsOnDoubleClick());
    QVERIFY(!list.view()->dragEnabled());
    QCOMPARE(list.view()->model(), list.model());
    QVERIFY(QTest::qWaitForWindowExposed(&list.widget));
    for (int row = 0; row < 3; ++row)
        QCOMPARE(list.rowRect(row).height(), 44);
}

void TestLocalControllers::rowPainting_data()
{
    // The state travels as an int and is turned back into QStyle::State when the row is painted.
    QTest::addColumn<int>("state");
    QTest::addColumn<QColor>("background");
    QTest::addColumn<QColor>("address");

    QTest::newRow("plain") << int(QStyle::State_None) << QColor("#222222") << QColor("#D2D2D2");
    QTest::newRow("under the pointer") << int(QStyle::State_MouseOver) << QColor("#237DD3")
                                       << QColor("#FFFFFF");
    QTest::newRow("selected") << int(QStyle::State_Selected) << QColor("#1E67AC")
                              << QColor("#FFFFFF");
    // Selection wins over the pointer: the background is the selected blue and not the lighter
    // one.
    QTest::newRow("selected under the pointer")
            << int(QStyle::State_Selected | QStyle::State_MouseOver) << QColor("#1E67AC")
            << QColor("#FFFFFF");
}

void TestLocalControllers::rowPainting()
{
    QFETCH(int, state);
    QFETCH(QColor, background);
    QFETCH(QColor, address);
    const QImage row = paintedRow(QStringLiteral("Halvo"), QStringLiteral("192.168.100.200"),
                                  QStyle::State(state));
    // Two opposite corners, clear of text, icon and cross, stand for the whole background.
    QCOMPARE(QColor(row.pixel(2, 2)), background);
    QCOMPARE(QColor(row.pixel(row.width() - 2, row.height() - 2)), background);
    // Name above in white, address below in its colour, both left of the cross.
    const QRect rowRect = row.rect();
    const QRect name = LocalControllersTreeViewDelegate::nameRect(rowRect);
    // The name's rectangle reaches down to 22 while the address's starts at 13, so the two
    // overlap. The bands searched below, 0 to 18 and 26 to 43, stay clear of the middle. This
    // matters for the states in which both texts are white.
    QCOMPARE(name.top(), 0);
    QCOMPARE(name.bottom(), 22);
    QCOMPARE(LocalControllersTreeViewDelegate::addressRect(rowRect).top(), 13);
    QVERIFY(areaHas(row, QRect(QPoint(44, 0), QPoint(row.width() - 33, 18)), QColor(Qt::white)));
    QVERIFY(areaHas(row, QRect(QPoint(44, 26), QPoint(row.width() - 33, 43)), address));
    // The icon at x 12, the delete cross at right - 24.
    QVERIFY(!areaHasOnly(row, QRect(12, 10, 24, 24), background));
    QVERIFY(!areaHasOnly(row, QRect(row.width() - 1 - 24, 17, 10, 10), background));
}

void TestLocalControllers::longTextsAreElided()
{
    // 200 wide letters cannot fit in a row of 240 pixels, so both texts have to be shortened.
    const QString longText(200, QLatin1Char('W'));
    const QImage row = paintedRow(longText, longText, QStyle::State_None);
    // Nothing is drawn between the text area's end and the delete cross.
    const int textEnd = row.width() - 1 - RowTextRightGap;
    const int crossStart = row.width() - 1 - DeleteIconRightGap;
    QVERIFY(areaHasOnly(row, QRect(QPoint(textEnd + 1, 0), QPoint(crossStart - 1, 43)),
                        QColor("#222222")));
    // Without this, a delegate that drew no text at all would pass the check above.
    QVERIFY(areaHas(row, QRect(QPoint(44, 0), QPoint(textEnd, 18)), QColor(Qt::white)));
}

void TestLocalControllers::deleteStripRemovesTheRow()
{
    ShownList list;
    QVERIFY(QTest::qWaitForWindowExposed(&list.widget));
    QSignalSpy removing(&list.widget, &LocalControllersWidget::signalRemovingController);
    QSignalSpy clicked(&list.widget, &LocalControllersWidget::signalControllerClicked);
    const QRect second = list.rowRect(1);
    // 20 pixels in from the right edge is inside the delete strip, so the press is taken as a
    // delete and not as a click on the row.
    QTest::mouseClick(list.viewport(), Qt::LeftButton, {},
                      QPoint(second.right() - 20, second.center().y()));
    QCOMPARE(removing.size(), 1);
    // The signal carries the address and not a row, so a receiver can still use it when the row is
    // gone.
    QCOMPARE(removing.first().first().toString(), QStringLiteral("10.0.0.2"));
    QCOMPARE(list.addresses(), (QStringList{QStringLiteral("10.0.0.3"), QStringLiteral("10.0.0.1")}));
    // The whole strip hears it: its left edge too.
    const QRect first = list.rowRect(0);
    QTest::mouseClick(list.viewport(), Qt::LeftButton, {},
                      QPoint(first.right() - RowTextRightGap, first.center().y()));
    QCOMPARE(list.addresses(), QStringList{QStringLiteral("10.0.0.1")});
    // A wrongly queued click would arrive only once the event loop runs; without the wait the
    // count would be 0 in either case.
    QTest::qWait(20);
    QCOMPARE(clicked.size(), 0);
    // The press must not select the row before it goes, nor may the selection pass to a neighbour.
    QVERIFY(list.view()->selectionModel()->selectedIndexes().isEmpty());
}

void TestLocalControllers::rightPressInTheStripRemovesNothing()
{
    ShownList list;
    QVERIFY(QTest::qWaitForWindowExposed(&list.widget));
    QSignalSpy right(&list.widget, &LocalControllersWidget::signalItemRightClicked);
    QSignalSpy removing(&list.widget, &LocalControllersWidget::signalRemovingController);
    const QRect second = list.rowRect(1);
    // The same spot that deletes with the left button, so only the button makes the difference
    // here.
    const QPoint at(second.right() - 20, second.center().y());
    QTest::mouseClick(list.viewport(), Qt::RightButton, {}, at);
    QCOMPARE(right.size(), 1);
    QCOMPARE(right.first().at(0).value<QModelIndex>().row(), 1);
    // The position is given in screen coordinates, the form in which a context menu is opened.
    QCOMPARE(right.first().at(1).toPoint(), list.viewport()->mapToGlobal(at));
    QCOMPARE(removing.size(), 0);
    QCOMPARE(list.model()->rowCount(), 3);
}

void TestLocalControllers::clickGivesTheAddressAfterThePress()
{
    ShownList list;
    QVERIFY(QTest::qWaitForWindowExposed(&list.widget));
    QSignalSpy clicked(&list.widget, &LocalControllersWidget::signalControllerClicked);
    const QRect second = list.rowRect(1);
    // The middle of the row lies well left of the delete strip, so this is an ordinary click.
    QTest::mousePress(list.viewport(), Qt::LeftButton, {}, second.center());
    // Not from within the press: the view has selected the row first.
    QCOMPARE(clicked.size(), 0);
    QVERIFY(list.view()->selectionModel()->isRowSelected(1, QModelIndex()));
    QTest::mouseRelease(list.viewport(), Qt::LeftButton, {}, second.center());
    // Waits by running the event loop, which is what delivers the delayed report.
    QTRY_COMPARE(clicked.size(), 1);
    QCOMPARE(clicked.first().first().toString(), QStringLiteral("10.0.0.2"));
    QCOMPARE(list.model()->rowCount(), 3);
}

void TestLocalControllers::clickOnARowRemovedMeanwhileGivesNothing()
{
    // The click is reported a turn later; a row gone by then (the page
    // cleared the list meanwhile) is not read.
    ShownList list;
    QVERIFY(QTest::qWaitForWindowExposed(&list.widget));
    QSignalSpy clicked(&list.widget, &LocalControllersWidget::signalControllerClicked);
    QTest::mousePress(list.viewport(), Qt::LeftButton, {}, list.rowRect(2).center());
    // Follows the press directly, before the event loop can turn, so the row is gone by the time a
    // queued report would run.
    list.model()->clear();
    // Gives a queued report the time to run; only then does an empty spy prove that the lost row
    // was skipped.
    QTest::qWait(50);
    QCOMPARE(clicked.size(), 0);
}

void TestLocalControllers::doubleClick()
{
    ShownList list;
    QVERIFY(QTest::qWaitForWindowExposed(&list.widget));
    QSignalSpy doubled(&list.widget, &LocalControllersWidget::signalTreeItemDblClicked);
    QSignalSpy clicked(&list.widget, &LocalControllersWidget::signalControllerClicked);
    // As a mouse sends it: press and release, then the second press as a
    // double click, and its release.
    const QPoint at = list.rowRect(0).center();
    QTest::mouseClick(list.viewport(), Qt::LeftButton, {}, at);
    QTest::mouseDClick(list.viewport(), Qt::LeftButton, {}, at);
    // Checked without waiting, so the double click has to be reported while the event is handled,
    // unlike the single click below.
    QCOMPARE(doubled.size(), 1);
    QCOMPARE(doubled.first().first().value<QModelIndex>().row(), 0);
    // How many clicks are reported is left open: one has to arrive, and the first must name the
    // top row.
    QTRY_VERIFY(!clicked.isEmpty());
    QCOMPARE(clicked.first().first().toString(), QStringLiteral("10.0.0.3"));
}

void TestLocalControllers::selectControllerReportsNoClick()
{
    ShownList list;
    QSignalSpy clicked(&list.widget, &LocalControllersWidget::signalControllerClicked);
    list.widget.selectController(QStringLiteral("10.0.0.1"));
    QCOMPARE(list.view()->selectionModel()->selectedRows().size(), 1);
    QCOMPARE(list.view()->selectionModel()->selectedRows().first().row(), 2);
    // The list allows several selected rows, so a second call must replace the first selection and
    // not add to it.
    list.widget.selectController(QStringLiteral("10.0.0.2"));
    QCOMPARE(list.view()->selectionModel()->selectedRows().first().row(), 1);
    QCOMPARE(list.view()->selectionModel()->selectedRows().size(), 1);
    QTest::qWait(20);
    QCOMPARE(clicked.size(), 0);
}

void TestLocalControllers::addDialogForm()
{
    AddLocalControllerDialog dialog;
    const AddLocalControllerDialogForm *ui = dialog.ui();
    QCOMPARE(dialog.objectName(), QStringLiteral("AddLocalControllerDialog"));
    QCOMPARE(dialog.windowTitle(), QStringLiteral("Add a local controller"));
    QCOMPARE(dialog.size(), QSize(322, 214));
    QVERIFY(!(dialog.windowFlags() & Qt::WindowContextHelpButtonHint));
    QVERIFY(dialog.windowFlags() & Qt::WindowCloseButtonHint);
    // isHidden() asks about the label itself. The dialog is not shown yet, so isVisible() would be
    // false for each of its children and prove nothing.
    QVERIFY(ui->ipValidationInfoLabel->isHidden());
    QCOMPARE(ui->ipValidationInfoLabel->text(), QStringLiteral("Please enter a valid IP address."));
    QCOMPARE(ui->IPAddressLineEdit->placeholderText(), QStringLiteral("IP Address"));
    QCOMPARE(ui->controllerNameLineEdit->placeholderText(), QStringLiteral("Name"));
    QComboBox *type = ui->typeOfControllerComboBox;
    // An editable box has a line edit, whose placeholder can show while nothing is chosen; making
    // it read-only keeps the user from typing a type of their own.
    QVERIFY(type->isEditable());
    QVERIFY(type->lineEdit()->isReadOnly());
    QCOMPARE(type->lineEdit()->placeholderText(), QStringLiteral("Type of Controller"));
    QCOMPARE(type->count(), 2);
    QCOMPARE(type->itemText(0), QStringLiteral("Halvo"));
    QCOMPARE(type->itemText(1), QStringLiteral("Vistro 4"));
    // No type is preselected, so a dialog confirmed without a choice hands on an empty type.
    QCOMPARE(type->currentIndex(), -1);
    QCOMPARE(type->currentText(), QString());
}

void TestLocalControllers::addDialogOk_data()
{
    QTest::addColumn<QString>("address");
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("type"); // -1: never chosen
    // The strings stand in the order of the signal's arguments: address, name, type. A refused row
    // has an empty list, which differs from a list holding empty strings.
    QTest::addColumn<QStringList>("added"); // empty: refused

    QTest::newRow("whole address") << "192.168.1.20" << "Lobby" << 1
                                   << QStringList{"192.168.1.20", "Lobby", "Vistro 4"};
    // Leading zeros are decimal: the page gets the address that was meant.
    QTest::newRow("leading zeros") << "010.001.000.255" << "Stage" << 0
                                   << QStringList{"10.1.0.255", "Stage", "Halvo"};
    // Only the address is required. The missing name and type are passed on as empty strings.
    QTest::newRow("no name, no type") << "10.0.0.7" << "" << -1
                                      << QStringList{"10.0.0.7", "", ""};
    // A partial address can be left in the field, so the check on OK has to refuse it.
    QTest::newRow("three parts") << "192.168.1" << "Lobby" << 0 << QStringList();
    QTest::newRow("empty address") << "" << "Lobby" << 0 << QStringList();
    // One above the highest octet, 255. setText() puts it in as it stands, whereas typed keys are
    // filtered; see addressTyping().
    QTest::newRow("octet 256") << "10.0.0.256" << "Lobby" << 0 << QStringList();
}

void TestLocalControllers::addDialogOk()
{
    QFETCH(QString, address);
    QFETCH(QString, name);
    QFETCH(int, type);
    QFETCH(QStringList, added);
    AddLocalControllerDialog dialog;
    QSignalSpy spy(&dialog, &AddLocalControllerDialog::signalManuallyAddController);
    // open() returns at once, unlike exec(), so the test can fill in the fields and press the
    // buttons itself.
    dialog.open();
    dialog.ui()->IPAddressLineEdit->setText(address);
    dialog.ui()->controllerNameLineEdit->setText(name);
    dialog.ui()->typeOfControllerComboBox->setCurrentIndex(type);
    clickButton(dialog, QDialogButtonBox::Ok);

    QLineEdit *field = dialog.ui()->IPAddressLineEdit;
    // A refusal must leave the dialog open, with the hint and the mark on the field, and send
    // nothing.
    if (added.isEmpty()) {
        QCOMPARE(spy.size(), 0);
        QVERIFY(dialog.isVisible());
        QVERIFY(dialog.ui()->ipValidationInfoLabel->isVisible());
        QCOMPARE(field->property(ControllerWidgetProperties::InvalidIp).toBool(), true);
        // The mark stays while the address is corrected, until the dialog closes.
        field->setText(QStringLiteral("192.168.1.30"));
        QVERIFY(dialog.ui()->ipValidationInfoLabel->isVisible());
        // The second OK is judged by the text now in the field; the leftover mark does not block
        // it. The signal count of 1 shows that the refused attempt sent none.
        clickButton(dialog, QDialogButtonBox::Ok);
        QCOMPARE(spy.size(), 1);
        QVERIFY(!dialog.isVisible());
        // The comparison below expects the row's own strings, and a refused row has none.
        return;
    }
    QCOMPARE(spy.size(), 1);
    QStringList arguments;
    for (const QVariant &argument : spy.first())
        arguments.append(argument.toString());
    QCOMPARE(arguments, added);
    QVERIFY(!dialog.isVisible());
    // A property that was never set also reads as false here, so an unmarked field passes as well
    // as one marked false.
    QVERIFY(!field->property(ControllerWidgetProperties::InvalidIp).toBool());
}

// Keys arrive one by one, and a key that could not lead to an address is refused while the text
// before it stays.
void TestLocalControllers::addressTyping_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("kept");

    // Zeros are kept as typed. They are dropped only when OK is pressed, as addDialogOk_data()
    // shows.
    QTest::newRow("leading zeros") << "010.001.000.255" << "010.001.000.255";
    // The 6 would make 256, so it is refused and 25 stays.
    QTest::newRow("octet 256") << "192.168.1.256" << "192.168.1.25";
    QTest::newRow("octet 300") << "300" << "30";
    // The fourth dot is refused, so the 5 after it joins the 4 and makes 45.
    QTest::newRow("fifth part") << "1.2.3.4.5" << "1.2.3.45";
    QTest::newRow("letters") << "10.a0.0.1" << "10.0.0.1";
    // Unfinished text has to be allowed, or no address could be typed at all; OK is what refuses
    // it.
    QTest::newRow("incomplete") << "192.168." << "192.168.";
}

void TestLocalControllers::addressTyping()
{
    QFETCH(QString, typed);
    QFETCH(QString, kept);
    AddLocalControllerDialog dialog;
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    QTest::keyClicks(dialog.ui()->IPAddressLineEdit, typed);
    QCOMPARE(dialog.ui()->IPAddressLineEdit->text(), kept);
}

void TestLocalControllers::addDialogCancel_data()
{
    // Both ways of leaving the dialog have to end alike: hidden, rejected and without a signal.
    QTest::addColumn<bool>("closeButton");
    QTest::newRow("Cancel") << false;
    QTest::newRow("close button") << true;
}

void TestLocalControllers::addDialogCancel()
{
    QFETCH(bool, closeButton);
    AddLocalControllerDialog dialog;
    QSignalSpy spy(&dialog, &AddLocalControllerDialog::signalManuallyAddController);
    dialog.open();
    // The address is valid, so the missing signal is due to cancelling and not to a failed address
    // check.
    dialog.ui()->IPAddressLineEdit->setText(QStringLiteral("10.0.0.1"));
    if (closeButton)
        dialog.close();
    else
        clickButton(dialog, QDialogButtonBox::Cancel);
    QVERIFY(!dialog.isVisible());
    QCOMPARE(dialog.result(), int(QDialog::Rejected));
    QCOMPARE(spy.size(), 0);
}

QTEST_MAIN(TestLocalControllers)
#include "tst_localcontrollers.moc"
