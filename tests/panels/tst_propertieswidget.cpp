/*
 * Drives the properties panel against a real editing session: effects are dropped into a show,
 * displayed through a property model, edited by mouse, keyboard or direct handler calls, and then
 * checked on the effect and in the undo history. init() builds fresh settings, session and panel
 * for each test, and cleanup() takes them down in reverse. ScriptedPropertiesDialogs stands in for
 * the modal dialogs, answering at once and recording what the panel asked. dropEffect() is the
 * usual entry: it connects the model's change signal to the show, the route by which an edit in a
 * cell becomes a change of the effect.
 */
#include "ShowEditingSession.h"
#include "TemporarySettings.h"

#include "guicommon/SettingsKeys.h"
#include "colorpicker/ColorPicker.h"
#include "panels/ColorPickerDialog.h"
#include "panels/EffectItemDelegate.h"
#include "panels/EffectPropertyModel.h"
#include "panels/PaletteDialog.h"
#include "panels/PaletteModel.h"
#include "panels/GroupPropertyModel.h"
#include "panels/PropertiesWidget.h"
#include "panels/PropertiesWidgetDialogs.h"
#include "panels/PropertySortFilterProxyModel.h"
#include "show/effects/CustomRainbowEffect.h"

#include <QDoubleSpinBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QSpinBox>
#include <QStandardItemModel>
#include <QPainter>
#include <QTableView>
#include <QToolButton>
#include <QtTest>

#include <functional>

// Every modal step of the panel answered from the test.
class ScriptedPropertiesDialogs : public PropertiesWidgetDialogs
{
public:
    // The position is noted before the callback runs, so openedAt holds where the panel placed the
    // dialog even if the callback moves it. Without a callback the dialog counts as rejected.
    bool runColorDialog(ColorPickerDialog *dialog) override
    {
        openedAt.append(dialog->pos());
        return onColorDialog ? onColorDialog(dialog) : false;
    }
    // The label text and the position are copied out here because the tests look at them after the
    // call has returned, when they hold no pointer to the dialog.
    bool runPaletteDialog(PaletteDialog *dialog) override
    {
        paletteDuration = dialog->durationLabel()->text();
        paletteAt = dialog->pos();
        return onPalette ? onPalette(dialog) : false;
    }
    // Title and text are joined with '|' so that a single string comparison covers both.
    // getOpenFileName() does the same with caption and filter.
    bool askYesNo(QWidget *, const QString &title, const QString &text) override
    {
        asked.append(title + QLatin1Char('|') + text);
        return yes;
    }
    // An answer left unset is an empty string, which is also what Qt's own folder dialog returns
    // when it is cancelled.
    QString getExistingDirectory(QWidget *, const QString &caption, const QString &start) override
    {
        asked.append(caption);
        startedIn.append(start);
        return folderAnswer;
    }
    QString getOpenFileName(QWidget *, const QString &caption, const QString &start,
                            const QString &filter) override
    {
        asked.append(caption + QLatin1Char('|') + filter);
        startedIn.append(start);
        return fileAnswer;
    }
    bool chooseMenuAction(QWidget *, const QString &action, const QPoint &) override
    {
        asked.append(action);
        return menuChosen;
    }

    // Tests set these to act on the open dialog; the returned bool is the accept or reject result.
    std::function<bool(ColorPickerDialog *)> onColorDialog;
    std::function<bool(PaletteDialog *)> onPalette;
    QList<QPoint> openedAt;
    QString paletteDuration;
    QPoint paletteAt;
    bool yes = true;
    bool menuChosen = true;
    QString folderAnswer;
    QString fileAnswer;
    // Questions, captions and menu actions share this list in the order of the calls, so first()
    // and last() depend on what a test did before. startedIn grows only with folder and file
    // choices.
    QStringList asked;
    QStringList startedIn;
};

class TestPropertiesWidget : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void infoPageAndReset();
    void effectPage();
    void replacedModelsAreDeletedOnce();
    void groupPage();
    void colourCellThroughTheDialog_data();
    void colourCellThroughTheDialog();
    void colourDialogPlacement();
    void loadQuestions_data();
    void loadQuestions();
    void folderAndFileChoices();
    void paletteEditAndDelete();
    void delegateActionsNeedPressAndReleaseOnOneRow();
    void delegateEditors();
    void typedTimes_data();
    void typedTimes();
    void delegatePaintsPalettes_data();
    void delegatePaintsPalettes();

private:
    // The view row of a caption, -1 when not shown.
    int viewRow(const QString &caption) const;
    // Gives viewport coordinates of the value column, which is what simulated mouse events on the
    // viewport need. The row is one of the view's model, as viewRow() returns it.
    QPoint cellCentre(int row) const;
    // Times are in milliseconds, so the default effect runs from 2.5 s to just under 11 s.
    Effect *dropEffect(const QString &type, quint32 begin = 2500, quint32 end = 10999);

    std::unique_ptr<TemporarySettings> m_settings;
    std::unique_ptr<ShowEditingSession> m_session;
    std::unique_ptr<PropertiesWidget> m_panel;
    // Borrowed: the panel owns the object after setDialogs(), so the pointer is good only from
    // init() until cleanup() destroys the panel.
    ScriptedPropertiesDialogs *m_dialogs = nullptr;
    // The row that init() adds to the show for the AllGroup group; dropped effects land on it.
    QUuid m_row;
};

// Runs once before the first test. Type registration holds for the whole process, so init() need
// not repeat it.
void TestPropertiesWidget::initTestCase()
{
    initColorPickerResources();
    registerVTColorMetaType();
    qRegisterMetaType<Effect *>();
}

void TestPropertiesWidget::init()
{
    // The temporary settings are created first and destroyed last, so the session and the panel
    // exist only while they are in place.
    m_settings = std::make_unique<TemporarySettings>();
    m_session = std::make_unique<ShowEditingSession>();
    m_row = m_session->show.handleAddRow(ShowTestMap::AllGroup);
    m_panel = std::make_unique<PropertiesWidget>();
    auto dialogs = std::make_unique<ScriptedPropertiesDialogs>();
    // The raw pointer must be taken before the move, which leaves the unique_ptr empty.
    m_dialogs = dialogs.get();
    m_panel->setDialogs(std::move(dialogs));
    m_panel->resize(300, 600);
}

void TestPropertiesWidget::cleanup()
{
    // The panel goes first, while the session whose effects and models it may be showing still
    // exists.
    m_panel.reset();
    m_session.reset();
    m_settings.reset();
}

Effect *TestPropertiesWidget::dropEffect(const QString &type, quint32 begin, quint32 end)
{
    Effect *effect = m_session->drop(m_session->make(type, ShowTestMap::AllGroup, begin, end), m_row);
    auto *model = new EffectPropertyModel(effect);
    // Carries edits made in the panel to the show, where they reach the effect and the undo
    // history. Tests that merely look at the table can display a model without this connection, as
    // effectPage() does with its second effect.
    connect(model, &EffectPropertyModel::signalPropertyChanged, &m_session->show,
            &Show::handleEffectPropertyChanged);
    m_panel->showEffectProperties(model);
    return effect;
}

int TestPropertiesWidget::viewRow(const QString &caption) const
{
    const QAbstractItemModel *model = m_panel->tableView()->model();
    for (int row = 0; row < model->rowCount(); ++row) {
        // A caption that exists in a hidden row counts as absent, which lets tests use -1 to prove
        // that a row is hidden. With equal captions the first visible one wins.
        if (model->index(row, 0).data().toString() == caption && !m_panel->tableView()->isRowHidden(row))
            return row;
    }
    return -1;
}

QPoint TestPropertiesWidget::cellCentre(int row) const
{
    QTableView *view = m_panel->tableView();
    return view->visualRect(view->model()->index(row, 1)).center();
}

void TestPropertiesWidget::infoPageAndReset()
{
    QCOMPARE(m_panel->currentPage(), PropertiesWidget::InfoPage);
    QCOMPARE(m_panel->minimumWidth(), 260);
    QVERIFY(!m_panel->isHintVisible());
    m_panel->setHintVisible(true);
    QVERIFY(m_panel->isHintVisible());
    QCOMPARE(m_panel->findChild<QLabel *>(QStringLiteral("propertiesLabel_1"))->text(), QStringLiteral(" Properties"));
    QCOMPARE(m_panel->findChild<QLabel *>(QStringLiteral("propertiesLabel"))->text(), QStringLiteral("Properties"));
    QCOMPARE(m_panel->findChild<QLabel *>(QStringLiteral("label"))->text(),
             QStringLiteral("Drag and drop an effect to the timeline or choose a group to add to the timeline below."));
    QCOMPARE(m_panel->deleteGroupButton()->text(), QStringLiteral("Delete group"));
    QCOMPARE(m_panel->deleteGroupButton()->toolTip(), QStringLiteral("Delete group"));

    // The spy is set up before the first page change, so the count of 4 at the end covers the
    // whole sequence of page changes, shown effect, deleted group and reset.
    QSignalSpy resets(m_panel.get(), &PropertiesWidget::signalPropertyTableResets);
    m_panel->setPropertiesPage(PropertiesWidget::PropertiesPage);
    QCOMPARE(m_panel->currentPage(), PropertiesWidget::PropertiesPage);
    dropEffect(QStringLiteral("Fixed Color"));
    // Both a deleted group and a reset must lead back from the properties page to the info page,
    // hence the switch to the properties page in between.
    m_panel->handleDeletedGroup();
    QCOMPARE(m_panel->currentPage(), PropertiesWidget::InfoPage);
    m_panel->setPropertiesPage(PropertiesWidget::PropertiesPage);
    m_panel->handleReset();
    QCOMPARE(m_panel->currentPage(), PropertiesWidget::InfoPage);
    QCOMPARE(resets.size(), 4);
}

void TestPropertiesWidget::effectPage()
{
    dropEffect(QStringLiteral("Cross Fade"));
    QTableView *view = m_panel->tableView();
    QCOMPARE(m_panel->currentPage(), PropertiesWidget::PropertiesPage);
    // isHidden() tells whether the button was hidden explicitly. The panel itself is not shown in
    // this test, so isVisible() would be false in either case.
    QVERIFY(m_panel->deleteGroupButton()->isHidden());
    QCOMPARE(view->itemDelegateForColumn(1), m_panel->effectDelegate());
    QVERIFY(view->columnWidth(0) <= 125);
    // The fixed order, the object name hidden.
    QStringList shown;
    for (int row = 0; row < view->model()->rowCount(); ++row) {
        if (!view->isRowHidden(row))
            shown.append(view->model()->index(row, 0).data().toString());
    }
    QCOMPARE(shown, (QStringList{"Effect Type", "Start time", "End time", "Cycle Time", "Fade in", "Fade out",
                                 "Start Color", "Start Transparency", "End Color", "End Transparency"}));
    // One row more than the ten captions above: the object name is still in the model, the view
    // merely hides it.
    QCOMPARE(view->model()->rowCount(), 11);

    // A second effect with its object name set: the name row stays hidden.
    Effect *second = m_session->drop(m_session->make(QStringLiteral("Fixed Color"), ShowTestMap::AllGroup, 20000, 25000), m_row);
    second->setObjectName(QStringLiteral("Zzz"));
    m_panel->showEffectProperties(new EffectPropertyModel(second));
    QCOMPARE(viewRow(QStringLiteral("Zzz")), -1);
    // viewRow() counts hidden rows too, so 5 is the row in the view's model, not the position on
    // screen.
    QCOMPARE(viewRow(QStringLiteral("Color")), 5);
}

void TestPropertiesWidget::replacedModelsAreDeletedOnce()
{
    Effect *first = dropEffect(QStringLiteral("Fixed Color"));
    // A QPointer turns null when its object is destroyed, so deletion can be checked without
    // touching freed memory.
    QPointer<QAbstractItemModel> firstModel = m_panel->proxyModel()->sourceModel();
    Effect *second = dropEffect(QStringLiteral("Fixed Color"), 20000, 25000);
    QPointer<QAbstractItemModel> secondModel = m_panel->proxyModel()->sourceModel();
    // Objects released with deleteLater() wait for a DeferredDelete event. No event loop is
    // running here, so the test delivers those events itself.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(!firstModel);
    // The replaced model must not remain behind as a child of the effect it described.
    QVERIFY(first->children().isEmpty());

    // The shown model goes with its effect; the next one finds nothing to delete.
    m_session->show.removeEffect(quint64(second->eid()));
    // No deferred events are delivered before this check, so the model has to be gone as soon as
    // the effect is removed.
    QVERIFY(!secondModel);
    // The proxy's former source is already destroyed at this point; showing another effect must
    // cope with that and still list its 11 rows.
    dropEffect(QStringLiteral("Cross Fade"), 30000, 35000);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCOMPARE(m_panel->proxyModel()->rowCount(), 11);
}

void TestPropertiesWidget::groupPage()
{
    dropEffect(QStringLiteral("Cross Fade"));
    Group *group = m_session->model.getGroup(ShowTestMap::AllGroup);
    // Created after the effect is shown, so the count of 1 belongs to the switch to the group.
    QSignalSpy resets(m_panel.get(), &PropertiesWidget::signalPropertyTableResets);
    m_panel->showGroupProperties(new GroupPropertyModel(group, false));
    QCOMPARE(resets.size(), 1);
    QTableView *view = m_panel->tableView();
    QCOMPARE(m_panel->currentPage(), PropertiesWidget::PropertiesPage);
    QVERIFY(!m_panel->deleteGroupButton()->isHidden());
    // Showing an effect hides the object name row; that hiding must not carry over to the first
    // row of the group.
    QVERIFY(!view->isRowHidden(0));
    QCOMPARE(view->itemDelegate(), view->itemDelegate(QModelIndex()));
    QStringList shown;
    for (int row = 0; row < view->model()->rowCount(); ++row)
        shown.append(view->model()->index(row, 0).data().toString());
    QCOMPARE(shown, (QStringList{"Name", "Group Type", "Total Nodes", "Node Order"}));

    QSignalSpy deleteClicked(m_panel.get(), &PropertiesWidget::signalDeleteGroupButtonClicked);
    m_panel->show();
    // Simulated clicks need a window that is really on screen, so the tests that use the mouse
    // wait for exposure first.
    QVERIFY(QTest::qWaitForWindowExposed(m_panel.get()));
    QTest::mouseClick(m_panel->deleteGroupButton(), Qt::LeftButton);
    QCOMPARE(deleteClicked.size(), 1);
    // Still 1: the click sends the delete request without resetting the table.
    QCOMPARE(resets.size(), 1);

    // The name is edited in place through the view.
    view->edit(view->model()->index(0, 1));
    // The view creates the editor as one of its descendants when editing starts, which is why it
    // can be found by type.
    auto *editor = view->findChild<QLineEdit *>();
    QVERIFY(editor);
    editor->setText(QStringLiteral("Front"));
    QTest::keyClick(editor, Qt::Key_Return);
    // Return commits through a queued call of the delegate, so the new name shows up only after
    // events have run.
    QTRY_COMPARE(group->getName(), QStringLiteral("Front"));
}

void TestPropertiesWidget::colourCellThroughTheDialog_data()
{
    QTest::addColumn<bool>("accepted");
    QTest::newRow("accepted writes") << true;
    QTest::newRow("rejected leaves") << false;
}

void TestPropertiesWidget::colourCellThroughTheDialog()
{
    QFETCH(bool, accepted);
    Effect *effect = dropEffect(QStringLiteral("Fixed Color"));
    const VTColor before = effect->property("m_color").value<VTColor>();
    const VTColor picked = VTColor::fromRgb(10, 200, 30, 255, 0);
    VTColor offered;
    // The colour is set in the dialog whether it is accepted or not, so the rejected case proves
    // that the panel discards it.
    m_dialogs->onColorDialog = [&](ColorPickerDialog *dialog) {
        offered = dialog->getColor();
        dialog->setColor(picked);
        return accepted;
    };
    m_panel->setMapModel(&m_session->model);
    m_panel->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_panel.get()));
    const int row = viewRow(QStringLiteral("Color"));
    QVERIFY(row >= 0);
    // Dropping the effect may have filled the history already, so steps are counted relative to
    // this point.
    const int steps = m_session->history()->count();
    // The press itself opens the dialog.
    QTest::mousePress(m_panel->tableView()->viewport(), Qt::LeftButton, {}, cellCentre(row));
    QTest::mouseRelease(m_panel->tableView()->viewport(), Qt::LeftButton, {}, cellCentre(row));
    // One press and one release must give one dialog: the release must not open a second.
    QCOMPARE(m_dialogs->openedAt.size(), 1);
    QCOMPARE(offered.rgbName8(), before.rgbName8());
    QCOMPARE(effect->property("m_color").value<VTColor>(), accepted ? picked : before);
    // An accepted colour is a single undo step, a rejected one leaves no trace in the history.
    QCOMPARE(m_session->history()->count(), steps + (accepted ? 1 : 0));
    if (accepted) {
        m_session->history()->undo();
        QCOMPARE(effect->property("m_color").value<VTColor>(), before);
    }
}

void TestPropertiesWidget::colourDialogPlacement()
{
    dropEffect(QStringLiteral("Fixed Color"));
    // As a child of a larger window the panel sits away from the window's origin, so a placement
    // that ignored the mapping to global coordinates would be noticed.
    auto *host = new QWidget;
    host->resize(1200, 800);
    m_panel->setParent(host);
    m_panel->move(700, 40);
    host->show();
    QVERIFY(QTest::qWaitForWindowExposed(host));
    const QModelIndex colour = m_panel->tableView()->model()->index(viewRow(QStringLiteral("Color")), 1);
    // Before any position is stored, the dialog opens 410 pixels left of the panel's top left
    // corner.
    const QPoint firstDefault = m_panel->mapToGlobal(QPoint(0, 0)) - QPoint(410, 0);
    // Opens the settings anew at each call, so it reads what was really stored. A missing key
    // gives QPoint().
    const auto stored = [] {
        using namespace AppSettings;
        QSettings settings{QString::fromLatin1(Organization), QString::fromLatin1(Application)};
        return settings.value(QLatin1String(ColorDialogLocation)).toPoint();
    };

    m_dialogs->onColorDialog = [](ColorPickerDialog *) { return false; };
    m_panel->handleEditColor(colour);
    QCOMPARE(m_dialogs->openedAt.last(), firstDefault);
    // A dialog that was not moved stores nothing, so the default place stays in effect.
    QCOMPARE(stored(), QPoint());

    // Moved and cancelled: the place is kept, and the next dialog opens there.
    m_dialogs->onColorDialog = [](ColorPickerDialog *dialog) {
        dialog->move(123, 45);
        return false;
    };
    m_panel->handleEditColor(colour);
    QCOMPARE(stored(), QPoint(123, 45));
    m_dialogs->onColorDialog = [](ColorPickerDialog *) { return false; };
    m_panel->handleEditColor(colour);
    QCOMPARE(m_dialogs->openedAt.last(), QPoint(123, 45));

    // The panel must leave the host before the host is deleted. A QWidget deletes its children,
    // and m_panel would then delete the same panel again in cleanup().
    m_panel->setParent(nullptr);
    delete host;
}

void TestPropertiesWidget::loadQuestions_data()
{
    QTest::addColumn<QString>("type");
    QTest::addColumn<bool>("yes");
    QTest::addColumn<QString>("question");
    // The question joins title and text with '|', as askYesNo() records them.
    QTest::newRow("animation, yes") << "Animation" << true << "Load Files|Do you want to load the animation files?";
    QTest::newRow("animation, no") << "Animation" << false << "Load Files|Do you want to load the animation files?";
    QTest::newRow("image, yes") << "Image Scroll" << true << "Load Image|Do you want to load the image?";
}

void TestPropertiesWidget::loadQuestions()
{
    QFETCH(QString, type);
    QFETCH(bool, yes);
    QFETCH(QString, question);
    dropEffect(type);
    // The view shows a proxy; the change signal is emitted by the property model behind it.
    auto *model = qobject_cast<EffectPropertyModel *>(m_panel->proxyModel()->sourceModel());
    QSignalSpy sent(model, &EffectPropertyModel::signalPropertyChanged);
    m_dialogs->yes = yes;
    m_panel->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_panel.get()));
    const QPoint centre = cellCentre(viewRow(QStringLiteral("Click to load")));
    QTest::mouseClick(m_panel->tableView()->viewport(), Qt::LeftButton, {}, centre);
    QCOMPARE(m_dialogs->asked, QStringList{question});
    // The answer decides whether the change is sent: yes sends it once, no sends nothing.
    QCOMPARE(sent.size(), yes ? 1 : 0);
    if (yes) {
        // Argument 1 of the signal is the new value, here a plain true that triggers the loading.
        QCOMPARE(sent.at(0).at(1).value<QVariant>(), QVariant(true));
        QCOMPARE(sent.at(0).at(2).toInt(), 34);
    }
}

void TestPropertiesWidget::folderAndFileChoices()
{
    // Used for its temporary directory, which keeps the folders of this test apart from the
    // settings made in init().
    TemporarySettings scratch;
    // The current directory belongs to the whole process and both handlers change it, so it is
    // saved here and put back in the last step.
    const QString home = QDir::currentPath();
    QDir(scratch.dir.path()).mkpath(QStringLiteral("frames"));
    QDir::setCurrent(scratch.dir.path());
    const QString frames = scratch.dir.filePath(QStringLiteral("frames"));

    dropEffect(QStringLiteral("Animation"));
    auto *model = qobject_cast<EffectPropertyModel *>(m_panel->proxyModel()->sourceModel());
    QSignalSpy sent(model, &EffectPropertyModel::signalPropertyChanged);
    const QModelIndex folder = m_panel->tableView()->model()->index(viewRow(QStringLiteral("Animation Directory")), 1);
    // The scripted answer is still empty, so this call counts as a cancelled choice and must send
    // nothing.
    m_panel->handleSelectDirectory(folder); // cancelled
    QCOMPARE(sent.size(), 0);
    m_dialogs->folderAnswer = frames;
    m_panel->handleSelectDirectory(folder);
    QCOMPARE(m_dialogs->asked.first(), QStringLiteral("Select an Animation Directory."));
    // This start folder was recorded by the cancelled call, when the current directory was still
    // the scratch directory.
    QCOMPARE(m_dialogs->startedIn.first(), scratch.dir.path());
    // Accepting a folder makes it the current directory, and the file choice below starts from
    // there.
    QCOMPARE(QDir::currentPath(), frames);
    QCOMPARE(sent.size(), 1);
    QCOMPARE(sent.at(0).at(1).toString(), frames);
    // Argument 3 is the name of the changed property, argument 1 its new value.
    QCOMPARE(sent.at(0).at(3).toString(), QStringLiteral("m_animationDir"));

    dropEffect(QStringLiteral("Image Scroll"), 20000, 25000);
    model = qobject_cast<EffectPropertyModel *>(m_panel->proxyModel()->sourceModel());
    QSignalSpy sentFile(model, &EffectPropertyModel::signalPropertyChanged);
    // No such file is created: the handler passes on the path without needing the image to exist.
    m_dialogs->fileAnswer = scratch.dir.filePath(QStringLiteral("logo.png"));
    m_panel->handleSelectFile(m_panel->tableView()->model()->index(viewRow(QStringLiteral("Image File")), 1));
    QCOMPARE(m_dialogs->asked.last(), QStringLiteral("Select an image file|Image Files (*.png *.jpg *.jpeg)"));
    // The folder chosen last is where the next choice starts.
    QCOMPARE(m_dialogs->startedIn.last(), frames);
    // Choosing a file moves the current directory to the folder that contains it.
    QCOMPARE(QDir::currentPath(), scratch.dir.path());
    QCOMPARE(sentFile.at(0).at(1).toString(), m_dialogs->fileAnswer);
    QDir::setCurrent(home);
}

void TestPropertiesWidget::paletteEditAndDelete()
{
    auto *rainbow = qobject_cast<CustomRainbowEffect *>(dropEffect(QStringLiteral("Custom Rainbow")));
    QVERIFY(rainbow);
    colorEntry red, green, blue;
    red.color = VTColor(Qt::red);
    green.color = VTColor(Qt::green);
    blue.color = VTColor(Qt::blue);
    rainbow->setPalette({&red, &green, &blue});
    // Reads the colours from the effect at each call, so the names reflect edits and undo steps
    // made in between.
    const auto palette = [rainbow] {
        QStringList names;
        for (const colorEntry *entry : rainbow->palette())
            names.append(entry->color.rgbName8());
        return names;
    };
    QCOMPARE(palette(), (QStringList{"#ff0000", "#00ff00", "#0000ff"}));
    const QModelIndex cell = m_panel->tableView()->model()->index(viewRow(QStringLiteral("Palette")), 1);

    // Each accepted run appends one white entry, so two openings take the palette from three
    // colours to five. The move gives the second opening a place to return to.
    m_dialogs->onPalette = [](PaletteDialog *dialog) {
        colorEntry white;
        white.color = VTColor(Qt::white);
        dialog->model()->appendEntry(&white);
        dialog->move(50, 60);
        return true;
    };
    m_panel->handleEditColorPalette(cell);
    // The default effect lasts 10999 - 2500 = 8499 ms; the label shows this in whole seconds, cut
    // down to 8.
    QCOMPARE(m_dialogs->paletteDuration, QStringLiteral("Effect duration: 0:08"));
    // First opened with its right edge at the panel's left, tops level.
    QCOMPARE(m_dialogs->paletteAt, m_panel->mapToGlobal(QPoint(0, 0)) - QPoint(379, 0));
    QCOMPARE(palette(), (QStringList{"#ff0000", "#00ff00", "#0000ff", "#ffffff"}));
    m_panel->handleEditColorPalette(cell);
    QCOMPARE(m_dialogs->paletteAt, QPoint(50, 60));
    QCOMPARE(palette().size(), 5);

    // Index 1 of red, green, blue, white, white is green, and the neighbours keep their order.
    m_panel->handleDeleteColor(cell, 1, QPoint(10, 10));
    QCOMPARE(m_dialogs->asked.last(), QStringLiteral("Delete Color"));
    QCOMPARE(palette(), (QStringList{"#ff0000", "#0000ff", "#ffffff", "#ffffff"}));
    // With four colours left, index 7 names none and the palette stays as it is.
    m_panel->handleDeleteColor(cell, 7, QPoint(10, 10));
    QCOMPARE(palette().size(), 4);
    m_dialogs->menuChosen = false;
    // Index 0 is valid, but the menu entry was not chosen, so nothing is deleted.
    m_panel->handleDeleteColor(cell, 0, QPoint(10, 10));
    QCOMPARE(palette().size(), 4);
    // Each change is one undo step; the delete that found no colour, which
    // changed nothing, is none.
    m_session->history()->undo();
    // The latest step on the history is the deletion of green, so undoing it brings the fifth
    // colour back.
    QCOMPARE(palette().size(), 5);
    m_session->history()->undo();
    // The next step back is the second white added through the dialog, which leaves the three
    // original colours and one white.
    QCOMPARE(palette().size(), 4);
}

void TestPropertiesWidget::delegateActionsNeedPressAndReleaseOnOneRow()
{
    dropEffect(QStringLiteral("Image Scroll"));
    m_panel->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_panel.get()));
    EffectItemDelegate *delegate = m_panel->effectDelegate();
    QSignalSpy load(delegate, &EffectItemDelegate::signalLoadImage);
    QSignalSpy file(delegate, &EffectItemDelegate::signalSelectFile);
    QWidget *viewport = m_panel->tableView()->viewport();
    const QPoint loadCell = cellCentre(viewRow(QStringLiteral("Click to load")));
    const QPoint fileCell = cellCentre(viewRow(QStringLiteral("Image File")));
    const QPoint otherCell = cellCentre(viewRow(QStringLiteral("Start time")));

    // Press and release on different rows are tried in both directions. Neither the row pressed
    // nor the row released on may trigger its action.
    QTest::mousePress(viewport, Qt::LeftButton, {}, loadCell);
    QTest::mouseRelease(viewport, Qt::LeftButton, {}, otherCell);
    QTest::mousePress(viewport, Qt::LeftButton, {}, otherCell);
    QTest::mouseRelease(viewport, Qt::LeftButton, {}, loadCell);
    QCOMPARE(load.size(), 0);
    QTest::mousePress(viewport, Qt::LeftButton, {}, fileCell);
    QTest::mouseRelease(viewport, Qt::LeftButton, {}, fileCell);
    // A complete click on the file row sends that row's signal once and leaves the load signal
    // silent. This differs from colour cells, which act on the press alone.
    QCOMPARE(file.size(), 1);
    QCOMPARE(load.size(), 0);
}

void TestPropertiesWidget::delegateEditors()
{
    dropEffect(QStringLiteral("Sparkle"));
    QTableView *view = m_panel->tableView();
    m_panel->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_panel.get()));
    view->edit(view->model()->index(viewRow(QStringLiteral("Density")), 1));
    auto *spin = view->findChild<QSpinBox *>();
    QVERIFY(spin);
    QVERIFY(spin->styleSheet().startsWith(QStringLiteral("QSpinBox::up-arrow { image: url(:/Lumaweave4/Resources/spinUpArrowWhite.svg)")));
    view->closePersistentEditor(view->currentIndex());
    // Ends the first edit, so that the next one starts without an open editor.
    QTest::keyClick(spin, Qt::Key_Escape);

    view->edit(view->model()->index(viewRow(QStringLiteral("Fade in")), 1));
    auto *line = view->findChild<QLineEdit *>();
    QVERIFY(line);
    // The arrow styling belongs to the spin box; the line editor for a time is left unstyled.
    QVERIFY(line->styleSheet().isEmpty());
}

void TestPropertiesWidget::typedTimes_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<int>("begin");
    QTest::addColumn<QString>("shown");
    // Plain digits are seconds: "5" becomes a start of 5000 ms and is displayed as 0:05.
    QTest::newRow("a time") << "5" << 5000 << "0:05";
    // Refused input must leave the start at 2500 ms, displayed as 0:02.50 with hundredths because
    // it is not a whole second.
    QTest::newRow("unreadable: refused, not 0") << "abc" << 2500 << "0:02.50";
    // 25 days are 2,160,000,000 ms. That is far beyond the effect's end at 10999 and also above
    // the largest signed 32-bit value, 2,147,483,647.
    QTest::newRow("beyond the effect's end") << "25d" << 2500 << "0:02.50";
}

// A time typed into its cell: what is no time leaves the effect and the cell as they were.
void TestPropertiesWidget::typedTimes()
{
    QFETCH(QString, typed);
    QFETCH(int, begin);
    QFETCH(QString, shown);
    Effect *effect = dropEffect(QStringLiteral("Fixed Color"));
    QTableView *view = m_panel->tableView();
    m_panel->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_panel.get()));
    const QModelIndex cell = view->model()->index(viewRow(QStringLiteral("Start time")), 1);
    const int steps = m_session->history()->count();
    view->edit(cell);
    auto *line = view->findChild<QLineEdit *>();
    QVERIFY(line);
    // Selecting the old text makes the typed keys replace it instead of adding to it.
    line->selectAll();
    // A message announced with ignoreMessage() has to appear or the test fails, so it is announced
    // only for the text that causes it.
    if (typed == QLatin1String("abc"))
        QTest::ignoreMessage(QtDebugMsg, QRegularExpression("^Failed to parse simplified time string: "));
    QTest::keyClicks(line, typed);
    QTest::keyClick(line, Qt::Key_Return);
    QCoreApplication::processEvents(); // the delegate commits by a queued call
    QCOMPARE(effect->begin(), begin);
    QCOMPARE(cell.data().toString(), shown);
    // A refused time leaves the history alone; an accepted one adds a single step.
    QCOMPARE(m_session->history()->count(), steps + (begin != 2500 ? 1 : 0));
}

void TestPropertiesWidget::delegatePaintsPalettes_data()
{
    QTest::addColumn<int>("count");
    QTest::newRow("empty: the add icon first") << 0;
    QTest::newRow("three and the add icon") << 3;
    QTest::newRow("six and more dots") << 6;
    QTest::newRow("ten look like six") << 10;
}

void TestPropertiesWidget::delegatePaintsPalettes()
{
    QFETCH(int, count);
    const QList<QColor> colours {Qt::red, Qt::green, Qt::blue, Qt::yellow, Qt::cyan, Qt::magenta};
    // Paints one palette cell into an off-screen image, without a view or a window. The lambda
    // captures nothing and so carries its own list of colours.
    const auto render = [](int entries) {
        // The palette holds pointers into this list. It gets its full size before the first
        // address is taken and lives until painting is done, so the pointers stay valid.
        QList<colorEntry> store(entries);
        QList<colorEntry *> palette;
        const QList<QColor> cycle {Qt::red, Qt::green, Qt::blue, Qt::yellow, Qt::cyan, Qt::magenta};
        for (int i = 0; i < entries; ++i) {
            // Beyond six entries the colours start over, so entry 6 is red again.
            store[i].color = VTColor(cycle.at(i % cycle.size()));
            palette.append(&store[i]);
        }
        QStandardItemModel model(1, 1);
        model.setData(model.index(0, 0), QVariant::fromValue(palette), Qt::DisplayRole);
        QImage image(200, 24, QImage::Format_RGB32);
        // A known black background lets the checks below tell painted pixels from untouched ones.
        image.fill(Qt::black);
        QPainter painter(&image);
        QStyleOptionViewItem option;
        option.rect = image.rect();
        EffectItemDelegate delegate;
        delegate.paint(&painter, option, model.index(0, 0));
        return image;
    };
    const QImage image = render(count);
    // Slot i is 19 pixels on from slot i - 1; the row is 24 high, so the
    // swatches sit 3 pixels down.
    const auto centre = [&image](int slot) { return image.pixelColor(19 * slot + 9, 3 + 9); };
    // At most six swatches are drawn, however long the palette is.
    const int swatches = std::min(count, 6);
    for (int i = 0; i < swatches; ++i)
        QCOMPARE(centre(i), colours.at(i));
    // With fewer than six colours the add icon takes the slot after the last swatch. For an empty
    // palette that is slot 0, for three colours slot 3, with its centre at x = 19 * 3 + 9 = 66.
    if (count < 6) {
        QCOMPARE(centre(count), QColor(Qt::white)); // the plus of the add icon
        return;
    }
    // "..." in the seventh slot, nothing after it; ten colours look like six.
    bool dots = false;
    // The seventh slot covers x from 114 to 132. It is searched for any light pixel, so the test
    // does not depend on where exactly the dots are drawn.
    for (int x = 19 * 6; x < 19 * 7; ++x) {
        for (int y = 0; y < 24; ++y)
            dots = dots || image.pixelColor(x, y).lightness() > 128;
    }
    QVERIFY(dots);
    // Slot 7 is the eighth one, centred at x = 142; still black there means that neither a swatch
    // nor the add icon follows the dots.
    QCOMPARE(centre(7), QColor(Qt::black));
    // The whole image is compared, so no pixel may give away how many colours lie beyond the
    // sixth.
    QCOMPARE(image, render(6));
}

// Supplies main(), so this source builds into a test program of its own, separate from the palette
// model's.
QTEST_MAIN(TestPropertiesWidget)
#include "tst_propertieswidget.moc"
