/*
 * Selects effects and groups in a real main window, types values into its properties panel and
 * palette editor, and compares the effect, the shown text and the undo history afterwards. init
 * opens the links show on the stage map; the palette tests then replace it through
 * openPaletteShow, which also gives the panel a PaletteScript. A click on the Palette cell reaches
 * that script's runPaletteDialog, whose work callback operates the editor and presses its button.
 * Effects are read through their Qt properties (m_time, m_fadeout, m_palette), so that a check
 * does not rest on the panel's text alone.
 */
#include "MainWindowTestSupport.h"
#include "PaletteTestSupport.h"

#include "app/Lumaweave4Form.h"
#include "undo/UndoFramework.h"
#include "color/VTColor.h"
#include "model/Group.h"
#include "model/MapModel.h"
#include "panels/EffectPropertyModel.h"
#include "panels/ColorPickerDialog.h"
#include "panels/DurationText.h"
#include "panels/GroupPropertyModel.h"
#include "panels/PaletteDialog.h"
#include "panels/PaletteModel.h"
#include "panels/PaletteTableView.h"
#include "panels/PropertiesWidget.h"
#include "panels/PropertiesWidgetDialogs.h"
#include "panels/PropertySortFilterProxyModel.h"
#include "show/ColorEntry.h"
#include "show/Effect.h"
#include "show/MetaEffect.h"
#include "show/Show.h"
#include "timeline/EffectWidgetGraphicItem.h"
#include "timeline/TimelineDockWidget.h"
#include "timeline/TimelineWidget.h"

#include <QDialogButtonBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QSignalSpy>
#include <QPushButton>
#include <QRegularExpression>
#include <QTableView>
#include <QUndoStack>
#include <QtTest>

// The window's map sends its frames through the process-wide NetworkManager
// to loopback fixtures, so these tests hold the lighting ports like the
// network tests do.

namespace {
const QString LinksShow = QDir::cleanPath(QStringLiteral(LW_TEST_DATA_DIR "/../../show/data/show13_links.sho"));
// One Custom Rainbow (eid 1) from 2500 to 14999 ms: white (hold 1.234 s,
// fade 0.5 s, white level 40, transparency 0.25), green, blue.
const QString PaletteShow = QStringLiteral(LW_TEST_DATA_DIR "/palette.sho");
// An eid counts within one show: 2 is looked up in the links show, 1 in the palette show.
constexpr int CrossFadeEid = 2;
constexpr int RainbowEid = 1;

// The palette editor worked as a user would, its colour dialog answered
// from the script; the panel's other questions are declined.
class PaletteScript : public PropertiesWidgetDialogs
{
public:
    // The colour dialog is never run: it is given the picked colour and reported as accepted at
    // once.
    bool runColorDialog(ColorPickerDialog *dialog) override
    {
        dialog->setColor(picked);
        return true;
    }
    // The dialog is not executed here; work has to show it if it needs it on screen, and press OK
    // or Cancel. The button pressed decides the result returned. work must be set before the
    // editor opens, since calling an empty std::function throws.
    bool runPaletteDialog(PaletteDialog *dialog) override
    {
        ++opened;
        work(dialog);
        return dialog->result() == QDialog::Accepted;
    }
    bool askYesNo(QWidget *, const QString &, const QString &) override { return false; }
    QString getExistingDirectory(QWidget *, const QString &, const QString &) override { return {}; }
    QString getOpenFileName(QWidget *, const QString &, const QString &, const QString &) override
    {
        return {};
    }
    bool chooseMenuAction(QWidget *, const QString &, const QPoint &) override { return false; }

    std::function<void(PaletteDialog *)> work;
    // Yellow turns the blue entry into #ffff00 in the editing test.
    VTColor picked {Qt::yellow};
    // Lets a test tell that its click opened the editor exactly once; without that, a work
    // callback that was not called would go unnoticed.
    int opened = 0;
};

// "name hold fade white trans" of every entry.
QStringList describe(const QList<colorEntry *> &palette)
{
    // Text makes a snapshot that stays good when an edit replaces the entries behind the pointers.
    // Numbers are written in their short form, so a hold of 3 with a fade of 1.5 reads "3 1.5",
    // and the first entry of the palette show gives "#ffffff 1.234 0.5 40 0.25".
    QStringList lines;
    for (const colorEntry *e : palette)
        lines.append(QStringLiteral("%1 %2 %3 %4 %5")
                             .arg(e->color.rgbName8())
                             .arg(e->duration)
                             .arg(e->fade)
                             .arg(e->white)
                             .arg(e->trans));
    return lines;
}
} // namespace

// Selecting an effect block shows its properties in the panel, and an edit
// in the panel is an undoable change of the effect.
class TestMainWindowProperties : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void selectingAnEffectShowsItsPropertiesAndAnEditIsUndoable();
    void selectionOffTheShowPageLeavesThePanel();
    void aSelectedGroupShowsItsProperties();
    void singleGroupFlagSwitchesThePage_data();
    void singleGroupFlagSwitchesThePage();
    void paletteEditedInItsDialog_data();
    void paletteEditedInItsDialog();
    void typedTimes_data();
    void typedTimes();
    void paletteTimesAreHeldWhereTyped_data();
    void paletteTimesAreHeldWhereTyped();
    void panelShowsTheEditedPaletteAtOnce();

private:
    QString shownValue(const QString &caption) const;
    int rowOf(const QString &caption) const;
    // The palette show opened in the shown window, the panel's dialogs
    // answered by the script returned.
    PaletteScript *openPaletteShow();
    // A press and release on the palette cell, which opens the editor.
    void clickPalette();

    std::unique_ptr<SettingsSandbox> m_sandbox;
    ScriptedDialogs m_dialogs;
    std::unique_ptr<Lumaweave4> m_window;
};

void TestMainWindowProperties::init()
{
    m_sandbox = std::make_unique<SettingsSandbox>();
    // Drops the answers and recorded questions of the test before. It comes before the window is
    // made, as the window is opened with these dialogs.
    m_dialogs = ScriptedDialogs();
    m_window = openOnShowPage(m_dialogs, stageMapPath());
    // The answer has to be in place before the action is triggered, because the file dialog is
    // answered during the trigger.
    m_dialogs.openAnswer = LinksShow;
    m_window->ui()->actionOpen_show->trigger();
    // Finding the effect proves that the show was loaded; the tests use the result of the same
    // lookup without a null check.
    QVERIFY(m_window->currentShow()->rootEffect()->childByEid(CrossFadeEid));
}

void TestMainWindowProperties::cleanup()
{
    // The window goes first, while the settings sandbox and the dialogs it works with still exist.
    m_window.reset();
    m_sandbox.reset();
}

QString TestMainWindowProperties::shownValue(const QString &caption) const
{
    const int row = rowOf(caption);
    if (row < 0)
        return QStringLiteral("<none>");
    return m_window->propertiesWidget()->tableView()->model()->index(row, 1).data().toString();
}

int TestMainWindowProperties::rowOf(const QString &caption) const
{
    // Captions stand in column 0 and values in column 1. Rows are found by caption, so the tests
    // do not depend on the panel's order; -1 means there is no such row.
    const QAbstractItemModel *model = m_window->propertiesWidget()->tableView()->model();
    for (int row = 0; row < model->rowCount(); ++row) {
        if (model->index(row, 0).data().toString() == caption)
            return row;
    }
    return -1;
}

PaletteScript *TestMainWindowProperties::openPaletteShow()
{
    // The show opened first differs from its file (its linked times became
    // fixed ones): the question before it goes is answered.
    m_dialogs.unsavedAnswers = {ShowFileDialogs::DiscardChanges};
    m_dialogs.openAnswer = PaletteShow;
    m_window->ui()->actionOpen_show->trigger();
    auto script = std::make_unique<PaletteScript>();
    // The bare pointer is taken before the script is moved into the panel. It is good for as long
    // as the panel keeps these dialogs, so a test must not use it after the window is gone.
    PaletteScript *dialogs = script.get();
    m_window->propertiesWidget()->setDialogs(std::move(script));
    // The clicks are aimed at cell positions, so the window gets a fixed size and has to be on
    // screen first. If it does not appear, the null result fails the caller's QVERIFY.
    m_window->resize(1400, 900);
    m_window->show();
    if (!QTest::qWaitForWindowExposed(m_window.get()))
        return nullptr;
    return dialogs;
}

void TestMainWindowProperties::clickPalette()
{
    QTableView *table = m_window->propertiesWidget()->tableView();
    // An effect with a palette must be selected, or there is no such row and the rectangle is
    // empty. visualRect is in viewport coordinates, which is why the events go to the viewport and
    // not to the table.
    const QPoint centre = table->visualRect(table->model()->index(rowOf(QStringLiteral("Palette")), 1)).center();
    QTest::mousePress(table->viewport(), Qt::LeftButton, {}, centre);
    QTest::mouseRelease(table->viewport(), Qt::LeftButton, {}, centre);
}

void TestMainWindowProperties::selectingAnEffectShowsItsPropertiesAndAnEditIsUndoable()
{
    Show *show = m_window->currentShow();
    Effect *effect = show->rootEffect()->childByEid(CrossFadeEid);
    PropertiesWidget *panel = m_window->propertiesWidget();
    // The spy is set up before the selection, so it catches the name sent with it: the effect's
    // type, or an empty string when there is no effect.
    QSignalSpy highlighted(m_window.get(), &Lumaweave4::signalSelectEffect);

    show->handleEffectItemSelected(CrossFadeEid);
    QCOMPARE(panel->currentPage(), PropertiesWidget::PropertiesPage);
    // The view shows a proxy; the model that knows the effect is the proxy's source.
    auto *model = qobject_cast<EffectPropertyModel *>(panel->proxyModel()->sourceModel());
    QVERIFY(model);
    QCOMPARE(model->effect(), effect);
    QCOMPARE(shownValue(QStringLiteral("Effect Type")), QStringLiteral("Cross Fade"));
    QCOMPARE(highlighted.last().at(0).toString(), QStringLiteral("Cross Fade"));

    // An edit typed into the table goes through the show's history.
    QUndoStack *history = UndoFramework::instance()->history(UndoFramework::ShowPage);
    const int steps = history->count();
    const double before = effect->property("m_time").toDouble();
    QTableView *view = panel->tableView();
    // "0:07.5" is a time in minutes and seconds: the effect stores 7.5, and the panel writes it
    // back as "0:07.50". setData on the view's model is the call an editor makes when it commits,
    // so it takes the same way to the effect.
    for (int row = 0; row < view->model()->rowCount(); ++row) {
        if (view->model()->index(row, 0).data().toString() == QLatin1String("Cycle Time"))
            QVERIFY(view->model()->setData(view->model()->index(row, 1), QStringLiteral("0:07.5")));
    }
    QCOMPARE(effect->property("m_time").toDouble(), 7.5);
    // One typed value is one undo step.
    QCOMPARE(history->count(), steps + 1);
    QCOMPARE(shownValue(QStringLiteral("Cycle Time")), QStringLiteral("0:07.50"));
    // Deletes what is waiting in deleteLater, which would otherwise wait for an event loop. The
    // undo then runs as it does for a user, after such objects are gone.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    history->undo();
    QCOMPARE(effect->property("m_time").toDouble(), before);

    // No effect selected: the info page.
    show->handleEffectItemSelected(999);
    QCOMPARE(panel->currentPage(), PropertiesWidget::InfoPage);
    // The empty name tells listeners to highlight no effect.
    QCOMPARE(highlighted.last().at(0).toString(), QString());
}

void TestMainWindowProperties::selectionOffTheShowPageLeavesThePanel()
{
    m_window->ui()->actionLayout->trigger();
    PropertiesWidget *panel = m_window->propertiesWidget();
    // The page is set by hand first, so a properties page found afterwards could come from nothing
    // but the selection.
    panel->setPropertiesPage(PropertiesWidget::InfoPage);
    m_window->currentShow()->handleEffectItemSelected(CrossFadeEid);
    QCOMPARE(panel->currentPage(), PropertiesWidget::InfoPage);
    // Either no model at all or one of another kind will do; what must not happen is that the
    // panel took over the effect.
    QVERIFY(!panel->proxyModel()->sourceModel()
            || !qobject_cast<EffectPropertyModel *>(panel->proxyModel()->sourceModel()));
}

void TestMainWindowProperties::aSelectedGroupShowsItsProperties()
{
    // Takes the map's first group, so the stage map needs at least one.
    Group *group = m_window->mapModel()->groups().begin().value();
    PropertiesWidget *panel = m_window->propertiesWidget();
    QSignalSpy highlighted(m_window.get(), &Lumaweave4::signalSelectEffect);
    m_window->handleGroupSelection(new GroupPropertyModel(group, false));
    QCOMPARE(panel->currentPage(), PropertiesWidget::PropertiesPage);
    // isHidden asks about the button itself, so it gives the right answer even if the window
    // around it is not on screen, where isVisible would be false.
    QVERIFY(!panel->deleteGroupButton()->isHidden());
    QCOMPARE(panel->tableView()->model()->index(0, 1).data().toString(), group->getName());
    QCOMPARE(highlighted.last().at(0).toString(), QString());

    // The map deleting any group sends the panel back to its info page.
    emit m_window->mapModel()->deletedGroup(quint64(0x7777));
    QCOMPARE(panel->currentPage(), PropertiesWidget::InfoPage);
}

void TestMainWindowProperties::singleGroupFlagSwitchesThePage_data()
{
    QTest::addColumn<bool>("single");
    QTest::addColumn<int>("page");
    QTest::newRow("one group") << true << int(PropertiesWidget::PropertiesPage);
    QTest::newRow("none or several") << false << int(PropertiesWidget::InfoPage);
}

void TestMainWindowProperties::singleGroupFlagSwitchesThePage()
{
    QFETCH(bool, single);
    QFETCH(int, page);
    // The slot gets a flag and no group, so it decides on the page alone and leaves the contents
    // to the group selection.
    m_window->handleSingleGroupSelected(single);
    QCOMPARE(int(m_window->propertiesWidget()->currentPage()), page);
}

void TestMainWindowProperties::paletteEditedInItsDialog_data()
{
    QTest::addColumn<bool>("accepted");
    QTest::newRow("OK") << true;
    QTest::newRow("Cancel") << false;
}

void TestMainWindowProperties::paletteEditedInItsDialog()
{
    QFETCH(bool, accepted);
    PaletteScript *dialogs = openPaletteShow();
    QVERIFY(dialogs);
    Show *show = m_window->currentShow();
    Effect *rainbow = show->rootEffect()->childByEid(RainbowEid);
    QVERIFY(rainbow);
    // Reads the property anew on each call, so the same lambda serves before the edit, after it
    // and after the undo.
    const auto palette = [rainbow] { return describe(rainbow->property("m_palette").value<QList<colorEntry *>>()); };
    const QStringList before = palette();
    QCOMPARE(before, (QStringList {"#ffffff 1.234 0.5 40 0.25", "#00ff00 2 1 0 0", "#0000ff 3 1.5 0 0"}));

    show->handleEffectItemSelected(RainbowEid);
    QVERIFY(rowOf(QStringLiteral("Palette")) >= 0);

    QString duration;
    // The callback runs inside clickPalette, while the locals it captures by reference are alive.
    // A QVERIFY failing in it returns from the lambda only, leaving the dialog without its OK or
    // Cancel.
    dialogs->work = [&](PaletteDialog *dialog) {
        dialog->show();
        QVERIFY(QTest::qWaitForWindowExposed(dialog));
        duration = dialog->durationLabel()->text();
        PaletteTableView *view = dialog->tableView();
        QWidget *viewport = view->viewport();
        // Positions are worked out at each use, since adding, dragging and deleting move the rows.
        const auto cell = [view](int row, int column) {
            return view->visualRect(view->model()->index(row, column)).center();
        };

        // Add: a red row at the end.
        QTest::mouseClick(dialog->addButton(), Qt::LeftButton);
        // The rows are now white, green, blue, red.
        QCOMPARE(view->model()->rowCount(), 4);

        // Drag the white row below the last one.
        const QRect last = view->visualRect(view->model()->index(3, 2));
        // Two pixels above the bottom edge lies in the lower half of the last row, so the drop
        // goes below that row and not above it. The order becomes green, blue, red, white.
        QVERIFY(!dragPaletteRow(view, 0, QPoint(last.center().x(), last.bottom() - 2)).isEmpty());

        // Delete green, now the first row.
        QTest::mouseClick(viewport, Qt::LeftButton, {}, cell(0, PaletteModel::DeleteColumn));
        // Leaves blue, red, white, so blue is row 0 and red is row 1 in the steps below.
        QCOMPARE(view->model()->rowCount(), 3);

        // Blue becomes yellow; the red row is held 2.5 s.
        QTest::mouseClick(viewport, Qt::LeftButton, {}, cell(0, PaletteModel::ColorColumn));
        QTest::mouseClick(viewport, Qt::LeftButton, {}, cell(1, PaletteModel::HoldColumn));
        QTest::mouseDClick(viewport, Qt::LeftButton, {}, cell(1, PaletteModel::HoldColumn));
        // The double click has opened the cell's line edit, which is a descendant of the view and
        // can be found there.
        auto *editor = view->findChild<QLineEdit *>();
        QVERIFY(editor);
        editor->setText(QStringLiteral("2.5"));
        QTest::keyClick(editor, Qt::Key_Return);
        // Qt's item delegates commit a line edit on Return through a queued call. Without
        // processing events here, the dialog could be closed before the 2.5 is stored.
        QCoreApplication::processEvents();

        QTest::mouseClick(dialog->buttonBox()->button(accepted ? QDialogButtonBox::Ok : QDialogButtonBox::Cancel),
                          Qt::LeftButton);
    };

    QUndoStack *history = UndoFramework::instance()->history(UndoFramework::ShowPage);
    const int steps = history->count();
    clickPalette();
    QCOMPARE(dialogs->opened, 1);
    // The effect lasts from 2500 to 14999 ms, 12.499 s, and the label shows it in whole seconds.
    QCOMPARE(duration, QStringLiteral("Effect duration: 0:12"));

    if (!accepted) {
        // Cancel comes after the very same edits, so this shows that the editor works on its own
        // copy until OK.
        QCOMPARE(palette(), before);
        QCOMPARE(history->count(), steps);
        return;
    }
    // The moved white entry keeps every field; one undo step brings the old
    // palette back.
    QCOMPARE(palette(), (QStringList {"#ffff00 3 1.5 0 0", "#ff0000 2.5 1 0 0", "#ffffff 1.234 0.5 40 0.25"}));
    // Five edits in the dialog (add, drag, delete, colour, hold) reach the history as a single
    // step.
    QCOMPARE(history->count(), steps + 1);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    history->undo();
    QCOMPARE(palette(), before);
}

void TestMainWindowProperties::typedTimes_data()
{
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("property");
    QTest::addColumn<QVariant>("value"); // invalid: refused, the effect as it was
    QTest::newRow("no time: refused, not 0") << "Cycle Time" << "abc" << "m_time" << QVariant();
    // 50 days are 4,320,000,000 ms, more than the 2147483647 the field is held at. They do not fit
    // 32 unsigned bits either: a value that wrapped round would come out as 25,032,704.
    QTest::newRow("50 days: held at the longest time") << "Fade out" << "50d" << "m_fadeout"
                                                       << QVariant(2147483647u);
}

// A time typed into the panel of the running window: what is no time
// changes nothing; what is longer than an effect can hold is held.
void TestMainWindowProperties::typedTimes()
{
    QFETCH(QString, caption);
    QFETCH(QString, typed);
    QFETCH(QString, property);
    QFETCH(QVariant, value);
    Show *show = m_window->currentShow();
    Effect *effect = show->rootEffect()->childByEid(CrossFadeEid);
    show->handleEffectItemSelected(CrossFadeEid);
    QUndoStack *history = UndoFramework::instance()->history(UndoFramework::ShowPage);
    const int steps = history->count();
    // Kept as a QVariant because the rows name properties of different types.
    const QVariant before = effect->property(qPrintable(property));
    QTableView *view = m_window->propertiesWidget()->tableView();
    const QString shownBefore = shownValue(caption);
    // The message has to be announced before the edit. ignoreMessage also fails the test if it
    // does not arrive, so the refused row proves that the text reached the parser.
    if (!value.isValid())
        QTest::ignoreMessage(QtDebugMsg, QRegularExpression("^Failed to parse simplified time string: "));
    for (int row = 0; row < view->model()->rowCount(); ++row) {
        // setData returns false for a refused text, so its result must agree with whether the row
        // expects a value.
        if (view->model()->index(row, 0).data().toString() == caption)
            QCOMPARE(view->model()->setData(view->model()->index(row, 1), typed), value.isValid());
    }
    if (value.isValid()) {
        QCOMPARE(effect->property(qPrintable(property)).toUInt(), value.toUInt());
        QCOMPARE(history->count(), steps + 1);
    } else {
        QCOMPARE(effect->property(qPrintable(property)), before);
        // A refused text must not leave an empty undo step behind.
        QCOMPARE(history->count(), steps);
        QCOMPARE(shownValue(caption), shownBefore);
    }
}

void TestMainWindowProperties::paletteTimesAreHeldWhereTyped_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<double>("hold"); // of the first entry, 1.234 s before
    QTest::newRow("a time") << "2.5" << 2.5;
    QTest::newRow("50 days: held at the longest time") << "50d" << LongestTypedSeconds;
    // The number is above the largest 64-bit integer, about 1.8e19, so it tests the reading of the
    // digits as well as the limit on the time.
    QTest::newRow("20 digits of days: held at the longest time") << "99999999999999999999d" << LongestTypedSeconds;
    // A 1 with 308 zeros is 1e308, which a double still holds, its limit being about 1.8e308. As
    // seconds, 86400 times as many, it does not fit, so the entry keeps its 1.234.
    QTest::newRow("more days than a double holds: refused")
            << QStringLiteral("1") + QString(308, QLatin1Char('0')) + QStringLiteral("d") << 1.234;
}

// A hold typed into the palette editor of the running window is stored,
// shown and saved within what the effect can hold, never beyond.
void TestMainWindowProperties::paletteTimesAreHeldWhereTyped()
{
    QFETCH(QString, typed);
    QFETCH(double, hold);
    PaletteScript *dialogs = openPaletteShow();
    QVERIFY(dialogs);
    Show *show = m_window->currentShow();
    Effect *rainbow = show->rootEffect()->childByEid(RainbowEid);
    QVERIFY(rainbow);
    show->handleEffectItemSelected(RainbowEid);

    QString cell;
    QString cycle;
    dialogs->work = [&](PaletteDialog *dialog) {
        dialog->show();
        QVERIFY(QTest::qWaitForWindowExposed(dialog));
        PaletteTableView *view = dialog->tableView();
        const QModelIndex index = view->model()->index(0, PaletteModel::HoldColumn);
        const QPoint at = view->visualRect(index).center();
        QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, at);
        QTest::mouseDClick(view->viewport(), Qt::LeftButton, {}, at);
        auto *editor = view->findChild<QLineEdit *>();
        QVERIFY(editor);
        editor->setText(typed);
        QTest::keyClick(editor, Qt::Key_Return);
        QCoreApplication::processEvents();
        // Cell and label are read before OK, while the dialog is open, and kept in strings of the
        // test. The index made earlier still fits, as typing a hold moves no rows.
        cell = index.data().toString();
        cycle = dialog->cycleTimeLabel()->text();
        QTest::mouseClick(dialog->buttonBox()->button(QDialogButtonBox::Ok), Qt::LeftButton);
    };
    clickPalette();
    QCOMPARE(dialogs->opened, 1);

    const QList<colorEntry *> palette = rainbow->property("m_palette").value<QList<colorEntry *>>();
    QCOMPARE(palette.size(), 3);
    // The stored hold is compared by itself, so a text that merely looks right in the editor would
    // not pass.
    QCOMPARE(palette.first()->duration, hold);
    // The narrowing to float belongs to the expected text: formatTime is given the hold in that
    // precision here and for the cycle time below.
    QCOMPARE(cell, formatTime(float(hold)));
    // Fades 0.5, 1 and 1.5 s, holds of 2 and 3 s.
    QCOMPARE(cycle, QStringLiteral("Cycle time: %1").arg(formatTime(float(hold + 8.0))));
}

// The panel shows the palette the editor gave, and its cycle time, as soon
// as the editor closes, and again after an undo: while the effect stays
// selected, as after a click on its block, its rows are told they changed.
void TestMainWindowProperties::panelShowsTheEditedPaletteAtOnce()
{
    PaletteScript *dialogs = openPaletteShow();
    QVERIFY(dialogs);
    // Focuses the effect through the timeline's view instead of calling the show directly, so the
    // panel gets its effect the way a block click gives it.
    m_window->timelineDock()->effectView()->handleEffectFocused(RainbowEid);
    PropertiesWidget *panel = m_window->propertiesWidget();
    QVERIFY(qobject_cast<EffectPropertyModel *>(panel->proxyModel()->sourceModel()));
    QCOMPARE(qobject_cast<EffectPropertyModel *>(panel->proxyModel()->sourceModel())->effect(),
             m_window->currentShow()->rootEffect()->childByEid(RainbowEid));
    const int paletteRow = rowOf(QStringLiteral("Palette"));
    const int cycleRow = rowOf(QStringLiteral("Cycle Time"));
    QVERIFY(paletteRow >= 0 && cycleRow >= 0);
    const QString cycleBefore = shownValue(QStringLiteral("Cycle Time"));

    // Listens to the proxy, the model the view draws from: a change reported by the source alone
    // would not repaint the panel.
    QSignalSpy changed(panel->tableView()->model(), &QAbstractItemModel::dataChanged);
    // True if one signal's range covers the row and the value column. A change from row 3, column
    // 0 to row 7, column 1 covers row 5; one limited to column 0 does not.
    const auto told = [&changed](int row) {
        return std::any_of(changed.cbegin(), changed.cend(), [row](const QList<QVariant> &signal) {
            const auto from = signal.at(0).value<QModelIndex>();
            const auto to = signal.at(1).value<QModelIndex>();
            return from.row() <= row && row <= to.row() && from.column() <= 1 && 1 <= to.column();
        });
    };
    // A new entry brings its own fade, so the cycle time has to change along with the palette.
    dialogs->work = [](PaletteDialog *dialog) {
        QTest::mouseClick(dialog->addButton(), Qt::LeftButton);
        QTest::mouseClick(dialog->buttonBox()->button(QDialogButtonBox::Ok), Qt::LeftButton);
    };
    clickPalette();
    QCOMPARE(dialogs->opened, 1);
    QVERIFY(told(paletteRow));
    QVERIFY(told(cycleRow));
    QVERIFY(shownValue(QStringLiteral("Cycle Time")) != cycleBefore);

    // Without this, the signals from the edit would still be in the list and satisfy the check
    // after the undo.
    changed.clear();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    UndoFramework::instance()->history(UndoFramework::ShowPage)->undo();
    QVERIFY(told(paletteRow));
    // The old text is back without the effect being selected again, so the undo alone refreshed
    // the panel.
    QCOMPARE(shownValue(QStringLiteral("Cycle Time")), cycleBefore);
}

QTEST_MAIN(TestMainWindowProperties)
#include "tst_mainwindowproperties.moc"
