/*
 * Drives a PaletteDialog through its public accessors and through mouse, key, hover and drag
 * events, then checks its entries, labels, table geometry and painted pixels. Most tests go
 * through open(), which shows a fresh dialog on copies of the given entries and replaces the modal
 * colour dialog with a callback, so nothing waits for a user. Events go to the table's viewport at
 * points taken from visualRect(), and the results are read back from the model, from
 * colorEntries() or from grabbed images. Settings and dialog are set up anew around each test and
 * each of its data rows. The last two tests use PaletteProxyStyle directly, without a dialog.
 */
#include "PaletteTestSupport.h"
#include "TemporarySettings.h"

#include "colorpicker/ColorPicker.h"
#include "guicommon/SettingsKeys.h"
#include "panels/ColorPickerDialog.h"
#include "panels/DurationText.h"
#include "panels/PaletteDialog.h"
#include "panels/PaletteItemDelegate.h"
#include "panels/PaletteModel.h"
#include "panels/PaletteProxyStyle.h"
#include "panels/PaletteTableView.h"
#include "show/ColorEntry.h"

#include <QDialogButtonBox>
#include <QFrame>
#include <QHoverEvent>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMimeData>
#include <QPainter>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QStyleFactory>
#include <QtTest>

#include <memory>

namespace {
// The pointers lead into the caller's list, so that list must outlive their use and must not be
// resized meanwhile. The parameter is a non-const reference for this reason: a copy would leave
// the pointers dangling on return.
QList<colorEntry *> pointers(QList<colorEntry> &entries)
{
    QList<colorEntry *> list;
    for (colorEntry &e : entries)
        list.append(&e);
    return list;
}

// Reads the saved position through a new QSettings object. With no stored value toPoint() gives
// QPoint(0, 0), which the placement test takes to mean that nothing has been saved.
QPoint storedColorDialogPlace()
{
    using namespace AppSettings;
    QSettings settings {QString::fromLatin1(Organization), QString::fromLatin1(Application)};
    return settings.value(QLatin1String(ColorDialogLocation)).toPoint();
}
} // namespace

// Qt Test runs the private slots in the order of their declaration. A slot named with the suffix
// _data fills the table for the test of the same name, which then runs once for each row, with
// init() and cleanup() around every run.
class TestPaletteDialog : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void form();
    void emptyPaletteAddAndDeleteTheOnlyRow();
    void tableHeightFollowsTheRows_data();
    void tableHeightFollowsTheRows();
    void givenEntriesComeBackWhole();
    void releasesOnTheCells_data();
    void releasesOnTheCells();
    void colourEditThroughTheColourDialog_data();
    void colourEditThroughTheColourDialog();
    void colourDialogPlacement();
    void holdTextsTypedIntoTheTable();
    void dragMovesTheRowItself_data();
    void dragMovesTheRowItself();
    void standardDropOfARow();
    void rowsPainting();
    void dropBand_data();
    void dropBand();
    void proxyLeavesTheGivenStyleAlone();

private:
    // A shown dialog with the given entries.
    PaletteDialog *open(QList<colorEntry> entries);
    // The point is in viewport coordinates, so clicks at it must be sent to viewport() and not to
    // the view, whose own origin lies above the header.
    QPoint cellCentre(int row, int column) const;
    QWidget *viewport() const { return m_dialog->tableView()->viewport(); }
    // Spells the entries' colours from top to bottom, as in "rgb", so a whole row order can be
    // compared as one string.
    QString order() const;

    // Declared before the dialog, so that it is also destroyed after it if cleanup() has not
    // already released both.
    std::unique_ptr<TemporarySettings> m_settings;
    std::unique_ptr<PaletteDialog> m_dialog;
    // Counts the runs of the default runner set in open(). A test that sets its own runner no
    // longer adds to it.
    int m_colourDialogs = 0;
};

void TestPaletteDialog::initTestCase()
{
    initColorPickerResources();
    registerVTColorMetaType();
    registerColorEntryMetaType();
}

void TestPaletteDialog::init()
{
    // Made before any dialog exists, so that a dialog never starts without it.
    m_settings = std::make_unique<TemporarySettings>();
    m_colourDialogs = 0;
}

void TestPaletteDialog::cleanup()
{
    // The dialog goes first, so that its destructor still runs with the temporary settings in
    // place.
    m_dialog.reset();
    m_settings.reset();
}

// Replaces any earlier dialog, so a test may call it twice within one run and keep the same
// settings. It returns null if the window is not exposed in time; callers wrap it in QVERIFY to
// stop before they use cell geometry.
PaletteDialog *TestPaletteDialog::open(QList<colorEntry> entries)
{
    m_dialog = std::make_unique<PaletteDialog>();
    // The pointers lead into this function's own parameter and die with it. That is enough because
    // the dialog keeps its own copies, as givenEntriesComeBackWhole() checks.
    m_dialog->setColorEntries(pointers(entries));
    // Without a script the colour dialog is counted and cancelled.
    m_dialog->setColorDialogRunner([this](ColorPickerDialog *) {
        ++m_colourDialogs;
        return false;
    });
    m_dialog->show();
    // Row rectangles and grabbed pixels are only dependable once the window has been shown and
    // laid out.
    if (!QTest::qWaitForWindowExposed(m_dialog.get()))
        return nullptr;
    return m_dialog.get();
}

QPoint TestPaletteDialog::cellCentre(int row, int column) const
{
    PaletteTableView *view = m_dialog->tableView();
    return view->visualRect(view->model()->index(row, column)).center();
}

// Only pure red and pure green are recognised and everything else counts as 'b', so tests that use
// it must stay with red, green and blue entries.
QString TestPaletteDialog::order() const
{
    QString letters;
    for (const colorEntry *e : m_dialog->colorEntries())
        letters += e->color.rgbName8() == QLatin1String("#ff0000")   ? QLatin1Char('r')
                : e->color.rgbName8() == QLatin1String("#00ff00") ? QLatin1Char('g')
                                                                  : QLatin1Char('b');
    return letters;
}

void TestPaletteDialog::form()
{
    PaletteDialog dialog;
    QCOMPARE(dialog.objectName(), QStringLiteral("PaletteDialog"));
    QCOMPARE(dialog.windowTitle(), QStringLiteral("Create a palette..."));
    // Equal minimum and maximum sizes fix the dialog's size, so the table has to grow and scroll
    // inside it.
    QCOMPARE(dialog.minimumSize(), QSize(379, 740));
    QCOMPARE(dialog.maximumSize(), QSize(379, 740));
    QVERIFY(!(dialog.windowFlags() & Qt::WindowContextHelpButtonHint));
    QVERIFY(dialog.windowFlags() & Qt::WindowCloseButtonHint);
    QCOMPARE(dialog.findChild<QLabel *>(QStringLiteral("labelTitle"))->text(), QStringLiteral("Palette Creator"));
    QCOMPARE(dialog.cycleTimeLabel()->objectName(), QStringLiteral("labelCycleTime"));
    // This is the text before any entries are set. After setColorEntries(), even with an empty
    // list, the label changes to the short form "0:00".
    QCOMPARE(dialog.cycleTimeLabel()->text(), QStringLiteral("Cycle time: 00:00:00.00"));
    QCOMPARE(dialog.durationLabel()->text(), QStringLiteral("Effect duration: 00:00:00.00"));
    dialog.setEffectDuration(8);
    QCOMPARE(dialog.durationLabel()->text(), QStringLiteral("Effect duration: 0:08"));

    QPushButton *add = dialog.addButton();
    QCOMPARE(add->objectName(), QStringLiteral("buttonAddColorEntry"));
    QCOMPARE(add->text(), QStringLiteral("Add another color"));
    QCOMPARE(add->iconSize(), QSize(16, 16));
    QCOMPARE(add->focusPolicy(), Qt::NoFocus);
    QVERIFY(add->isFlat());
    QVERIFY(!add->icon().isNull());

    PaletteTableView *view = dialog.tableView();
    QCOMPARE(view->objectName(), QStringLiteral("tableView"));
    QCOMPARE(view->model(), dialog.model());
    QCOMPARE(view->itemDelegate(), dialog.delegate());
    QVERIFY(qobject_cast<PaletteProxyStyle *>(view->style()));
    QCOMPARE(view->selectionMode(), QAbstractItemView::SingleSelection);
    QCOMPARE(view->selectionBehavior(), QAbstractItemView::SelectRows);
    QCOMPARE(view->editTriggers(), QAbstractItemView::DoubleClicked);
    QCOMPARE(view->dragDropMode(), QAbstractItemView::InternalMove);
    QCOMPARE(view->defaultDropAction(), Qt::MoveAction);
    QVERIFY(view->verticalHeader()->isHidden());
    QCOMPARE(view->horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
    QCOMPARE(view->horizontalHeader()->height(), 32);
    QVERIFY(view->horizontalHeader()->stretchLastSection());
    QCOMPARE(view->horizontalHeader()->sectionResizeMode(0), QHeaderView::Fixed);
    // The first four columns have set widths, 273 px together. The fifth, with the trash, takes
    // what is left because the last section stretches, so only a lower limit is checked for it.
    const QList<int> widths {35, 46, 96, 96};
    for (int column = 0; column < widths.size(); ++column)
        QCOMPARE(view->columnWidth(column), widths.at(column));
    QVERIFY(view->columnWidth(4) >= 36);

    // 42 px is the height of a table that has not had rows yet. The frame around it is 66 px
    // higher, a difference that the other tests expect at every height.
    QCOMPARE(view->height(), 42);
    QCOMPARE(dialog.tableFrame()->height(), 42 + 66);
    QCOMPARE(dialog.buttonBox()->standardButtons(), QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
}

void TestPaletteDialog::emptyPaletteAddAndDeleteTheOnlyRow()
{
    QVERIFY(open({}));
    PaletteTableView *view = m_dialog->tableView();
    QCOMPARE(view->model()->rowCount(), 0);
    QCOMPARE(m_dialog->cycleTimeLabel()->text(), QStringLiteral("Cycle time: 0:00"));
    QCOMPARE(view->height(), 42);

    QTest::mouseClick(m_dialog->addButton(), Qt::LeftButton);
    QCOMPARE(view->model()->rowCount(), 1);
    // A new row starts as red with a hold of 4 s and a fade of 1 s, which gives the cycle of 0:05
    // checked below.
    QCOMPARE(view->model()->index(0, PaletteModel::ColorColumn).data().toString(), VTColor(Qt::red).name());
    QCOMPARE(view->model()->index(0, PaletteModel::HoldColumn).data().toString(), QStringLiteral("0:04"));
    QCOMPARE(view->model()->index(0, PaletteModel::FadeColumn).data().toString(), QStringLiteral("0:01"));
    QCOMPARE(view->rowHeight(0), 40);
    // With rows the height is 34 + 40 per row, here 34 + 40 = 74.
    QCOMPARE(view->height(), 74);
    QCOMPARE(m_dialog->tableFrame()->height(), 74 + 66);
    QCOMPARE(m_dialog->cycleTimeLabel()->text(), QStringLiteral("Cycle time: 0:05"));

    QTest::mouseClick(viewport(), Qt::LeftButton, {}, cellCentre(0, PaletteModel::DeleteColumn));
    QCOMPARE(view->model()->rowCount(), 0);
    // Deleting the last row applies the same sum with no rows, 34 + 0 × 40 = 34, and does not
    // bring back the initial 42.
    QCOMPARE(view->height(), 34);
    QCOMPARE(m_dialog->cycleTimeLabel()->text(), QStringLiteral("Cycle time: 0:00"));
    // The dialog keeps its size whatever the table does.
    QCOMPARE(m_dialog->size(), QSize(379, 740));
}

void TestPaletteDialog::tableHeightFollowsTheRows_data()
{
    QTest::addColumn<int>("rows");
    QTest::addColumn<int>("height");
    QTest::addColumn<QString>("cycle");
    // Each entry lasts 4 + 1 = 5 s. Heights follow 34 + 40 × rows up to 13 rows, so 12 rows give
    // 514 px and 60 s, shown as 1:00. Twenty rows stay at the 554 px of 13 while the cycle still
    // counts them all, 100 s or 1:40.
    QTest::newRow("one") << 1 << 74 << "0:05";
    QTest::newRow("twelve fit") << 12 << 514 << "1:00";
    QTest::newRow("thirteen fit") << 13 << 554 << "1:05";
    QTest::newRow("twenty scroll") << 20 << 554 << "1:40";
}

void TestPaletteDialog::tableHeightFollowsTheRows()
{
    QFETCH(int, rows);
    QFETCH(int, height);
    QFETCH(QString, cycle);
    QVERIFY(open(QList<colorEntry>(rows, paletteEntry(Qt::green, 4, 1))));
    PaletteTableView *view = m_dialog->tableView();
    QCOMPARE(view->model()->rowCount(), rows);
    QCOMPARE(view->height(), height);
    QCOMPARE(m_dialog->tableFrame()->height(), height + 66);
    QCOMPARE(view->rowHeight(rows - 1), 40);
    QCOMPARE(m_dialog->cycleTimeLabel()->text(), QStringLiteral("Cycle time: ") + cycle);
    // Up to 13 rows fit exactly and leave nothing to scroll; the bar gets a range from the 14th
    // row on.
    QCOMPARE(view->verticalScrollBar()->maximum() > 0, rows > 13);
}

void TestPaletteDialog::givenEntriesComeBackWhole()
{
    // The numbers after the colour are hold, fade, white and trans. The hold has more digits than
    // the table displays, so a value that had passed through its text would come back changed.
    QList<colorEntry> given {paletteEntry(Qt::blue, 1.234567, 0.5, 120, 0.4), paletteEntry(Qt::green, 2, 1)};
    PaletteDialog dialog;
    dialog.setColorEntries(pointers(given));
    const QList<colorEntry *> back = dialog.colorEntries();
    QCOMPARE(back.size(), 2);
    // The dialog must hand back its own copies, not the caller's objects.
    QVERIFY(back.first() != &given.first());
    QCOMPARE(back.first()->white, 120);
    QCOMPARE(back.first()->trans, 0.4);
    QCOMPARE(back.first()->duration, 1.234567);
    QCOMPARE(back.first()->color, given.first().color);
    // 1.234567 + 0.5 + 2 + 1 = 4.734567 s, shown with two decimals as 0:04.73.
    QCOMPARE(dialog.cycleTimeLabel()->text(), QStringLiteral("Cycle time: 0:04.73"));
}

void TestPaletteDialog::releasesOnTheCells_data()
{
    QTest::addColumn<int>("column");
    QTest::addColumn<int>("button");
    // Where in the cell: its centre, the top-left pixel of the trash's
    // square, the pixel right of that square, or near the cell's corner.
    QTest::addColumn<QString>("where");
    QTest::addColumn<bool>("deleted");
    QTest::addColumn<bool>("colourDialog");
    // The trash reacts to the left button only, and only inside its square. The colour cell reacts
    // to either button over its whole area, including the corner outside the painted swatch.
    QTest::newRow("left on the trash") << 4 << int(Qt::LeftButton) << "centre" << true << false;
    QTest::newRow("left on the trash's corner") << 4 << int(Qt::LeftButton) << "square" << true << false;
    QTest::newRow("right on the trash") << 4 << int(Qt::RightButton) << "centre" << false << false;
    QTest::newRow("left just off the trash") << 4 << int(Qt::LeftButton) << "beside" << false << false;
    QTest::newRow("left in the trash cell's corner") << 4 << int(Qt::LeftButton) << "corner" << false << false;
    QTest::newRow("left on the colour") << 1 << int(Qt::LeftButton) << "centre" << false << true;
    QTest::newRow("right in the colour cell's corner") << 1 << int(Qt::RightButton) << "corner" << false << true;
    QTest::newRow("left on the hold") << 2 << int(Qt::LeftButton) << "centre" << false << false;
}

void TestPaletteDialog::releasesOnTheCells()
{
    QFETCH(int, column);
    QFETCH(int, button);
    QFETCH(QString, where);
    QFETCH(bool, deleted);
    QFETCH(bool, colourDialog);
    // The clicks go to the second row, so a deletion must leave "r". Deleting the wrong row would
    // leave "g".
    QVERIFY(open({paletteEntry(Qt::red, 1, 1), paletteEntry(Qt::green, 1, 1)}));
    const QRect cell = m_dialog->tableView()->visualRect(m_dialog->model()->index(1, column));
    // The trash's hit square is 16 x 16 in the middle of its cell.
    const QRect square = PaletteItemDelegate::trashHitArea(cell);
    QCOMPARE(square.size(), QSize(16, 16));
    // A 16 px square has no middle pixel, so the two centres may differ by one through rounding.
    QVERIFY(qAbs(square.center().x() - cell.center().x()) <= 1);
    QVERIFY(qAbs(square.center().y() - cell.center().y()) <= 1);
    // right() is the last pixel inside a QRect, so right() + 1 is the first one outside the
    // square.
    const QPoint at = where == QLatin1String("square") ? square.topLeft()
            : where == QLatin1String("beside")        ? QPoint(square.right() + 1, square.top())
            : where == QLatin1String("corner")        ? cell.topLeft() + QPoint(2, 2)
                                                      : cell.center();
    QVERIFY(cell.contains(at));

    QTest::mouseClick(viewport(), Qt::MouseButton(button), {}, at);
    QCOMPARE(m_dialog->model()->rowCount(), deleted ? 1 : 2);
    QCOMPARE(order(), deleted ? QStringLiteral("r") : QStringLiteral("rg"));
    QCOMPARE(m_colourDialogs, colourDialog ? 1 : 0);
}

void TestPaletteDialog::colourEditThroughTheColourDialog_data()
{
    QTest::addColumn<bool>("accepted");
    QTest::newRow("accepted") << true;
    QTest::newRow("cancelled") << false;
}

void TestPaletteDialog::colourEditThroughTheColourDialog()
{
    QFETCH(bool, accepted);
    QVERIFY(open({paletteEntry(Qt::red, 1, 1), paletteEntry(Qt::green, 2.345678, 0.5, 77, 0.3)}));
    const VTColor picked = VTColor::fromRgb(10, 200, 30);
    VTColor offered;
    // Starts as true so that the check below fails if the runner is never called.
    bool buttonsWhileOpen = true;
    // Replaces the runner from open(), so this must come after that call. It runs while the colour
    // dialog counts as open, which is the only moment to see that OK and Cancel of the palette
    // dialog are disabled.
    m_dialog->setColorDialogRunner([&](ColorPickerDialog *dialog) {
        offered = dialog->getColor();
        buttonsWhileOpen = m_dialog->buttonBox()->button(QDialogButtonBox::Ok)->isEnabled()
                || m_dialog->buttonBox()->button(QDialogButtonBox::Cancel)->isEnabled();
        // The new colour is set in both cases, so the cancelled run shows that it is dropped and
        // not merely that nothing was picked.
        dialog->setColor(picked);
        return accepted;
    });
    QTest::mouseClick(viewport(), Qt::LeftButton, {}, cellCentre(1, PaletteModel::ColorColumn));

    QCOMPARE(offered, VTColor(Qt::green));
    QVERIFY(!buttonsWhileOpen);
    QVERIFY(m_dialog->buttonBox()->button(QDialogButtonBox::Ok)->isEnabled());
    QVERIFY(m_dialog->buttonBox()->button(QDialogButtonBox::Cancel)->isEnabled());
    const colorEntry *edited = m_dialog->colorEntries().at(1);
    QCOMPARE(edited->color, accepted ? picked : VTColor(Qt::green));
    // Only the colour changes.
    QCOMPARE(edited->duration, 2.345678);
    QCOMPARE(edited->white, 77);
    QCOMPARE(m_dialog->colorEntries().at(0)->color, VTColor(Qt::red));
}

void TestPaletteDialog::colourDialogPlacement()
{
    QVERIFY(open({paletteEntry(Qt::red, 1, 1)}));
    const QRect screen = m_dialog->screen()->geometry();
    QList<QPoint> openedAt;
    QPoint moveTo;
    m_dialog->setColorDialogRunner([&](ColorPickerDialog *dialog) {
        openedAt.append(dialog->pos());
        // A null point stands for a user who leaves the dialog where it opened, so (0, 0) cannot
        // be used as a target here.
        if (!moveTo.isNull())
            dialog->move(moveTo);
        return false;
    });
    // Calls the edit directly, without a click, so the test does not depend on where the moved
    // window lies under the pointer.
    const auto edit = [this] { m_dialog->handleEditColor(m_dialog->model()->index(0, 1)); };
    // Where the first colour dialog of a run opens: beside this dialog,
    // tops level (the top moved up when the dialog reaches below the screen).
    const auto expectedTop = [&] {
        const QRect frame = m_dialog->frameGeometry();
        // On a screen 750 px high, a dialog at 20 reaches at least to 759, so the expected top is
        // (750 - 740) / 2 = 5. On one 1080 px high it fits, and the tops are level at 20.
        return frame.bottom() > screen.height() ? (screen.height() - 740) / 2 : frame.top();
    };

    // Room on the left: the colour dialog opens there.
    m_dialog->move(screen.left() + 500, 20);
    // The frame starts 500 px from the screen's left edge, so 410 px to its left still leaves 90
    // px.
    edit();
    QCOMPARE(openedAt.last(), QPoint(m_dialog->frameGeometry().left() - 410, expectedTop()));
    // No room: on the right.
    m_dialog->move(screen.left() + 100, 20);
    // From 100 px the left place would begin at -310, off the screen, so the right edge of the
    // frame is used.
    edit();
    QCOMPARE(openedAt.last(), QPoint(m_dialog->frameGeometry().right(), expectedTop()));
    // Neither run moved the colour dialog, so its automatic places must not have been saved.
    QCOMPARE(storedColorDialogPlace(), QPoint());

    // Moved by the user, even when cancelled: later colour dialogs of the
    // run, also from another palette dialog, open there.
    moveTo = QPoint(123, 45);
    edit();
    QCOMPARE(storedColorDialogPlace(), QPoint(123, 45));
    moveTo = QPoint();
    QVERIFY(open({paletteEntry(Qt::blue, 1, 1)}));
    // open() has just installed its counting runner on the new dialog, so the recording one has to
    // be set again before the edit.
    m_dialog->setColorDialogRunner([&](ColorPickerDialog *dialog) {
        openedAt.append(dialog->pos());
        return false;
    });
    edit();
    QCOMPARE(openedAt.last(), QPoint(123, 45));
}

void TestPaletteDialog::holdTextsTypedIntoTheTable()
{
    QVERIFY(open({paletteEntry(Qt::red, 4, 1), paletteEntry(Qt::green, 2, 1)}));
    PaletteTableView *view = m_dialog->tableView();
    const QModelIndex hold = view->model()->index(0, PaletteModel::HoldColumn);
    // Edits the first row's hold as a user would: a double click opens the editor, the text is
    // replaced and Return commits it.
    const auto type = [&](const QString &text) {
        QTest::mouseClick(viewport(), Qt::LeftButton, {}, cellCentre(0, PaletteModel::HoldColumn));
        QTest::mouseDClick(viewport(), Qt::LeftButton, {}, cellCentre(0, PaletteModel::HoldColumn));
        auto *editor = view->findChild<QLineEdit *>();
        QVERIFY(editor);
        QCOMPARE(editor->text(), hold.data().toString());
        editor->setText(text);
        QTest::keyClick(editor, Qt::Key_Return);
        // The delegate commits after the key, then the editor goes.
        QCoreApplication::processEvents();
        // processEvents() does not carry out deletions requested with deleteLater() at this level,
        // so they are delivered explicitly. Otherwise the next call's findChild() could return the
        // old editor.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    };
    const QColor marked(0xFF, 0x00, 0x19);
    // Samples the leftmost pixel of the hold cell at half height, where the frame of a marked cell
    // runs.
    const auto holdFramePixel = [&] {
        const QRect cell = view->visualRect(hold);
        return view->viewport()->grab().toImage().pixelColor(cell.left(), cell.center().y());
    };
    QVERIFY(holdFramePixel() != marked);

    // Unreadable: refused, the old time kept, the cell marked.
    type(QStringLiteral("abc"));
    QCOMPARE(m_dialog->colorEntries().first()->duration, 4.0);
    QCOMPARE(hold.data().toString(), QStringLiteral("0:04"));
    // The sum still uses the old hold: 4 + 1 + 2 + 1 = 8.
    QCOMPARE(m_dialog->cycleTimeLabel()->text(), QStringLiteral("Cycle time: 0:08"));
    QVERIFY(m_dialog->model()->hasUnreadableTime(hold));
    QCOMPARE(holdFramePixel(), marked);

    // Cleared: 0, and the mark goes.
    type(QString());
    QCOMPARE(m_dialog->colorEntries().first()->duration, 0.0);
    QCOMPARE(m_dialog->cycleTimeLabel()->text(), QStringLiteral("Cycle time: 0:04"));
    QVERIFY(!m_dialog->model()->hasUnreadableTime(hold));
    QVERIFY(holdFramePixel() != marked);

    type(QStringLiteral("2.5"));
    QCOMPARE(m_dialog->colorEntries().first()->duration, 2.5);
    // 2.5 + 1 + 2 + 1 = 6.5 s; a cycle with a fraction is shown with two decimals.
    QCOMPARE(m_dialog->cycleTimeLabel()->text(), QStringLiteral("Cycle time: 0:06.50"));
}

void TestPaletteDialog::dragMovesTheRowItself_data()
{
    QTest::addColumn<int>("source");
    // The row dropped on, and whether in its lower half.
    QTest::addColumn<int>("target");
    QTest::addColumn<bool>("lowerHalf");
    QTest::addColumn<QString>("result");
    // The half of the target row decides the side. Red dropped on the lower half of blue lands
    // after it, "gbr", and on the upper half before it, "grb". A target of -1 means the space
    // below the rows, which also gives the last place.
    QTest::newRow("first below the last") << 0 << 2 << true << "gbr";
    QTest::newRow("first between green and blue") << 0 << 2 << false << "grb";
    QTest::newRow("last to the top") << 2 << 0 << false << "brg";
    QTest::newRow("onto itself") << 1 << 1 << true << "rgb";
    QTest::newRow("below the rows") << 0 << -1 << true << "gbr";
}

void TestPaletteDialog::dragMovesTheRowItself()
{
    QFETCH(int, source);
    QFETCH(int, target);
    QFETCH(bool, lowerHalf);
    QFETCH(QString, result);
    QVERIFY(open({paletteEntry(Qt::red, 1.234567, 0.3333, 200, 0.25), paletteEntry(Qt::green, 2, 1), paletteEntry(Qt::blue, 3, 1)}));
    PaletteTableView *view = m_dialog->tableView();
    const colorEntry *dragged = m_dialog->colorEntries().at(source);
    // A copy, because the pointer leads to the dialog's live entry and comparing that with itself
    // would prove nothing.
    const colorEntry before = *dragged;

    QPoint dropAt;
    if (target < 0) {
        // Empty table space below the last row.
        dropAt = view->visualRect(view->model()->index(2, 1)).bottomLeft() + QPoint(4, 2);
    } else {
        const QRect row = view->visualRect(view->model()->index(target, 2));
        dropAt = QPoint(row.center().x(), lowerHalf ? row.bottom() - 2 : row.top() + 2);
    }
    const QStringList carried = dragPaletteRow(view, source, dropAt);

    QCOMPARE(carried, QStringList {QStringLiteral("application/x-qabstractitemmodeldatalist")});
    QCOMPARE(order(), result);
    // The entry itself moved, every field as it was; it stays selected.
    const int at = int(m_dialog->colorEntries().indexOf(dragged));
    QVERIFY(at >= 0);
    QCOMPARE(dragged->duration, before.duration);
    QCOMPARE(dragged->white, before.white);
    QCOMPARE(dragged->trans, before.trans);
    QCOMPARE(view->selectionModel()->selectedRows(), QModelIndexList {view->model()->index(at, 0)});
    QCOMPARE(m_dialog->model()->rowCount(), 3);
    // The sum is 8.567867 s, so this also shows that the hundredths are cut off and not rounded to
    // 8.57.
    QCOMPARE(m_dialog->cycleTimeLabel()->text(), QStringLiteral("Cycle time: 0:08.56"));
}

void TestPaletteDialog::standardDropOfARow()
{
    // The toolkit's own way: the model inserts the dropped row, the view
    // then removes the source row.
    QVERIFY(open({paletteEntry(Qt::red, 1, 1), paletteEntry(Qt::green, 2, 1), paletteEntry(Qt::blue, 3, 1)}));
    PaletteModel *model = m_dialog->model();
    QModelIndexList cells;
    for (int column = 0; column < PaletteModel::ColumnCount; ++column)
        cells.append(model->index(0, column));
    // mimeData() gives a new object to the caller, who has to delete it.
    std::unique_ptr<QMimeData> data(model->mimeData(cells));
    // Dropping before row 2 turns "rgb" into "rgrb" for a moment. Removing row 0 then leaves
    // "grb", with the dropped row at index 1.
    QVERIFY(model->dropMimeData(data.get(), Qt::MoveAction, 2, 0, QModelIndex()));
    QVERIFY(model->removeRows(0, 1));

    QCOMPARE(order(), QStringLiteral("grb"));
    QCOMPARE(m_dialog->tableView()->height(), 3 * 40 + 34);
    // The cycle does not count the dropped row twice.
    QCOMPARE(m_dialog->cycleTimeLabel()->text(), QStringLiteral("Cycle time: 0:09"));
    // The dropped row is selected once the source is gone.
    QTRY_COMPARE(m_dialog->tableView()->selectionModel()->selectedRows(),
                 QModelIndexList {model->index(1, 0)});
}

void TestPaletteDialog::rowsPainting()
{
    QVERIFY(open({paletteEntry(Qt::blue, 4, 1), paletteEntry(Qt::green, 2, 1)}));
    PaletteTableView *view = m_dialog->tableView();
    // One row selected and one not, so that a single image shows both backgrounds.
    view->selectRow(1);
    const QImage image = view->viewport()->grab().toImage();
    const auto at = [&](int row, int column, QPoint offset = {}) {
        return image.pixelColor(cellCentre(row, column) + offset);
    };
    const auto textCellBackground = [&](int row) {
        const QRect cell = view->visualRect(view->model()->index(row, PaletteModel::FadeColumn));
        return image.pixelColor(cell.left() + 4, cell.top() + 4);
    };
    // A 24 px swatch in the entry's colour, on the row's background.
    QCOMPARE(at(0, 1), QColor(Qt::blue));
    QCOMPARE(at(1, 1), QColor(Qt::green));
    // The swatch reaches 12 px from the centre, so 10 px to the side is still inside it. 14 px
    // down is outside, yet within the 40 px row, and shows the background.
    QCOMPARE(at(0, 1, QPoint(10, 0)), QColor(Qt::blue));
    QCOMPARE(at(0, 1, QPoint(0, 14)), QColor(0x22, 0x22, 0x22));
    QCOMPARE(textCellBackground(0), QColor(0x22, 0x22, 0x22));
    QCOMPARE(textCellBackground(1), QColor(0x1E, 0x67, 0xAC));
    // The handle and the trash icon are drawn in the middle of their cells.
    const auto drawnIn = [&](int column) {
        const QRect square = PaletteItemDelegate::trashHitArea(view->visualRect(view->model()->index(0, column)));
        for (int y = square.top(); y <= square.bottom(); ++y) {
            for (int x = square.left(); x <= square.right(); ++x) {
                if (image.pixelColor(x, y) != QColor(0x22, 0x22, 0x22))
                    return true;
            }
        }
        return false;
    };
    QVERIFY(drawnIn(PaletteModel::HandleColumn));
    QVERIFY(drawnIn(PaletteModel::DeleteColumn));

    // The mouse over any cell of a row lights the whole row.
    const QPoint over = cellCentre(0, PaletteModel::HandleColumn);
    // Sent straight to the viewport, so the result does not depend on the real pointer. The old
    // position (-1, -1) lies outside the viewport, as when the mouse has just entered.
    QHoverEvent hover(QEvent::HoverMove, over, view->viewport()->mapToGlobal(over), QPointF(-1, -1));
    QCoreApplication::sendEvent(view->viewport(), &hover);
    QCOMPARE(view->hoveredRow(), 0);
    const QImage hovered = view->viewport()->grab().toImage();
    const QRect fade = view->visualRect(view->model()->index(0, PaletteModel::FadeColumn));
    QCOMPARE(hovered.pixelColor(fade.left() + 4, fade.top() + 4), QColor(0x23, 0x7D, 0xD3));
}

void TestPaletteDialog::dropBand_data()
{
    QTest::addColumn<int>("line");
    QTest::addColumn<int>("top");
    QTest::addColumn<int>("bottom");
    QTest::newRow("between rows") << 72 << 70 << 74;
    QTest::newRow("at the very top") << 0 << 0 << 4;
}

void TestPaletteDialog::dropBand()
{
    QFETCH(int, line);
    QFETCH(int, top);
    QFETCH(int, bottom);
    PaletteProxyStyle style(QApplication::style());
    QWidget table;
    table.resize(300, 120);
    QImage image(table.size(), QImage::Format_RGB32);
    image.fill(Qt::black);
    QPainter painter(&image);
    QStyleOption option;
    // The view's indicator covers one cell only; the band spans the table.
    option.rect = QRect(40, line, 46, 0);
    style.drawPrimitive(QStyle::PE_IndicatorItemViewItemDrop, &option, &painter, &table);
    // Ends the painting before the image's pixels are read.
    painter.end();

    const QColor orange(0xFF, 0x96, 0x00);
    // The left edge, the middle and the right edge of the 300 px table; 0 and 299 lie well outside
    // the option's rectangle, which covers 40 to 85.
    for (int x : {0, 150, 299}) {
        for (int y = top; y <= bottom; ++y)
            QCOMPARE(image.pixelColor(x, y), orange);
        // At the very top there is no pixel above the band to check.
        if (top > 0)
            QCOMPARE(image.pixelColor(x, top - 1), QColor(Qt::black));
        QCOMPARE(image.pixelColor(x, bottom + 1), QColor(Qt::black));
    }
}

// A plain QProxyStyle takes ownership of the style it is given and deletes it with itself. This
// one must leave a style that belongs to someone else, such as the application's, as it was.
void TestPaletteDialog::proxyLeavesTheGivenStyleAlone()
{
    QObject owner;
    QStyle *given = QStyleFactory::create(QStringLiteral("Fusion"));
    // The parent deletes the style at the end, and it makes a change of ownership visible in the
    // check of parent().
    given->setParent(&owner);
    const int margin = given->pixelMetric(QStyle::PM_ButtonMargin);
    {
        PaletteProxyStyle proxy(given);
        QCOMPARE(given->parent(), &owner);
        // The proxy works on a separate instance of the same kind, which it can own without
        // touching the given one.
        QVERIFY(proxy.baseStyle() != given);
        QCOMPARE(proxy.baseStyle()->name(), given->name());
    }
    // Still whole and its own proxy after the palette's proxy is gone.
    QCOMPARE(given->proxy(), given);
    QCOMPARE(given->pixelMetric(QStyle::PM_ButtonMargin), margin);
}

QTEST_MAIN(TestPaletteDialog)
#include "tst_palettedialog.moc"
