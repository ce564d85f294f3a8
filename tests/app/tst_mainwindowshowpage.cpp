/*
 * Tests the Show page through the whole main window: a map and a show are opened by the window's
 * own actions with scripted file dialogs, then the page is worked with clicks, keys, menu entries
 * and edits of the property table. Results are read from the fixtures' colours on the map, the
 * light data the model emits, the warnings in the status bar, the undo history and the written
 * show. Several tests first write an altered copy of an example map or show into the sandbox, so
 * the example files are only read. Tests with rows take their input and expected messages from the
 * matching _data slot.
 */
#include "AppWidgetTestSupport.h"
#include "MainWindowTestSupport.h"
#include "PopupMenuDriver.h"
#include "TreeRows.h"

#include "app/ActivityToolsConstants.h"
#include "app/ActivityToolsWidget.h"
#include "app/Lumaweave4Form.h"
#include "mapeditor/MapEditorConstants.h"
#include "mapeditor/MapView.h"
#include "mapeditor/SimLight.h"
#include "model/Group.h"
#include "model/MapModel.h"
#include "panels/EffectPropertyModel.h"
#include "panels/ElementsWidget.h"
#include "panels/PropertiesWidget.h"
#include "panels/PropertySortFilterProxyModel.h"
#include "panels/SelectGroupDialog.h"
#include "panels/TreeViewWidget.h"
#include "show/Effect.h"
#include "show/EffectEngine.h"
#include "show/EngineClock.h"
#include "show/MetaEffect.h"
#include "show/RowData.h"
#include "show/Show.h"
#include "show/ShowFile.h"
#include "show/ShowFileHandler.h"
#include "show/ShowPlaybackConstants.h"
#include "show/TimelineRows.h"
#include "show/effects/XYTextEffect.h"
#include "timeline/TimelineDockWidget.h"
#include "timeline/TimelineLocation.h"
#include "timeline/TimelineRowWidget.h"
#include "timeline/TimelineStripWidget.h"
#include "undo/UndoFramework.h"

#include <QDialogButtonBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QUuid>
#include <QPushButton>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QSplitter>
#include <QUndoStack>
#include <QTableView>
#include <QToolButton>
#include <QTreeView>
#include <QtTest>

// The Show page as a designer meets it: the map follows the playhead while
// the show is stopped, Ctrl+P toggles the properties pane at once, refused
// edits and missing groups are told, and the Layout page never shows an
// effect's properties.

namespace {
// LW_TEST_DATA_DIR is set by the build; cleanPath folds the "../.." away, leaving a plain path to
// the example data.
const QString StageMap = QDir::cleanPath(QStringLiteral(LW_TEST_DATA_DIR "/../../show/data/show13_stage.map"));
const QString BasicShow = QDir::cleanPath(QStringLiteral(LW_TEST_DATA_DIR "/../../show/data/show13_basic.sho"));
const QString LinksShow = QDir::cleanPath(QStringLiteral(LW_TEST_DATA_DIR "/../../show/data/show13_links.sho"));
// In the basic show, on group 512: "Red Wash" from 0 to 10 s, "Blue To
// Yellow" from 5 to 15 s.
constexpr quint64 WashedGroup = 512;
// The effects' ids in the basic show, as childByEid and handleEffectItemSelected take them.
constexpr int RedWash = 1;
constexpr int BlueToYellow = 2;

// Every light-data emission of the model.
int framesSent(const QSignalSpy &dmx, const QSignalSpy &portOut, const QSignalSpy &sacn, const QSignalSpy &artNet)
{
    // Only the sum counts: the tests ask whether anything went out, not by which of the four ways.
    return int(dmx.size() + portOut.size() + sacn.size() + artNet.size());
}
} // namespace

// QtTest runs a slot ending in _data before its namesake and then calls init, the test and cleanup
// for each row, so no row sees the window, dialogs or sandbox of the one before.
class TestMainWindowShowPage : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void aSeekWhileStoppedShowsThatMoment_data();
    void aSeekWhileStoppedShowsThatMoment();
    void aShowThatGoesSendsNoFrameOfItself();
    void ctrlPTogglesOnTheFirstPress_data();
    void ctrlPTogglesOnTheFirstPress();
    void theLayoutPageNeverShowsAnEffectsProperties();
    void theLayoutToolsStayOnTheLayoutPage();
    void aRefusedEndTimeIsTold();
    void missingGroupsAndRenumberedRowsAreTold_data();
    void missingGroupsAndRenumberedRowsAreTold();
    void effectsTheOpenChangedOrCannotPlayAreTold_data();
    void effectsTheOpenChangedOrCannotPlayAreTold();
    void groupZeroIsChosenInTheRealChooser();
    void textsTooLargeToDrawAreTold_data();
    void textsTooLargeToDrawAreTold();
    void transportButtonsHaveHoverAndPressedPictures_data();
    void transportButtonsHaveHoverAndPressedPictures();
    void aRowsMenuEditsTheRowInOneStep_data();
    void aRowsMenuEditsTheRowInOneStep();

private:
    Lumaweave4Form *form() const { return m_window->ui(); }
    void open(const QString &map, const QString &show)
    {
        // The one openAnswer serves both file dialogs, so it has to be set just before each
        // action. The map comes first because the show's groups are looked up in it. The window is
        // left on the Show page.
        m_dialogs.openAnswer = map;
        form()->actionLoad_Map->trigger();
        form()->actionShow->trigger();
        m_dialogs.openAnswer = show;
        form()->actionOpen_show->trigger();
    }
    QToolButton *transport(const char *name) const
    {
        // Found by object name; a name no button has gives null.
        return m_window->timelineDock()->findChild<QToolButton *>(QLatin1String(name));
    }
    // The colours the map shows the washed group's fixtures in.
    QSet<QRgb> washedColours() const
    {
        // A set, so that fixtures which all have one colour give exactly one element and a test
        // can compare with a single expected colour.
        QSet<QRgb> colours;
        // The group is used without a check: this is only for maps that have group 512, as the
        // stage map does.
        const QList<quint64> ids = m_window->mapModel()->getGroup(WashedGroup)->lightIds();
        for (quint64 id : ids)
            colours.insert(form()->MapViewWidget->lightItem(id)->color().rgb());
        return colours;
    }
    QStringList warnings() const { return statusWarnings(*m_window); }
    // The basic show with `count` Text effects more, each on a row of its
    // own on the washed group, their texts `letters` long at the font size.
    QString writeTextShow(int count, int fontSize, int letters) const
    {
        // An empty result means a file could not be read or written; the caller checks for it
        // before opening.
        QFile basic(BasicShow);
        if (!basic.open(QIODevice::ReadOnly))
            return {};
        QString show = QString::fromUtf8(basic.readAll());
        QString rows;
        QString effects;
        for (int i = 0; i < count; ++i) {
            // Ids start at 10 to keep clear of the basic show's effects 1 and 2: seventeen texts
            // get 10 to 26. The same id goes into the row's effectID, which is what ties the
            // effect to its row.
            const int eid = 10 + i;
            rows += QStringLiteral("<row><rowID>%1</rowID><gid>%2</gid><priority>%3</priority>"
                                   "<effectID>%4</effectID></row>")
                            .arg(QUuid::createUuid().toString())
                            .arg(WashedGroup)
                            .arg(i + 1)
                            .arg(eid);
            // The numbered markers decide where a value goes, not their order in the text: the
            // fourth argument, the letters, lands before the third, the font size. Each text runs
            // from 0 to 10 s.
            effects += QStringLiteral(
                    "<effect><type>Text</type><name>Text %1</name><eid>%1</eid><gid>%2</gid>"
                    "<transparency>0</transparency><priority>0</priority><begin>0</begin><end>10000</end>"
                    "<fadein>0</fadein><fadeout>0</fadeout><starttype>0</starttype>"
                    "<startfixedtime>0</startfixedtime><startlinkeid>4294967295</startlinkeid>"
                    "<startlinkstart>1</startlinkstart><startlinkoffset>0</startlinkoffset><endtype>0</endtype>"
                    "<endfixedtime>10000</endfixedtime><endlinkeid>4294967295</endlinkeid>"
                    "<endlinkstart>1</endlinkstart><endlinkoffset>0</endlinkoffset>"
                    "<endcyclecount>1</endcyclecount><text>%4</text><font></font>"
                    "<fontsize>%3</fontsize></effect>")
                               .arg(eid)
                               .arg(WashedGroup)
                               .arg(fontSize)
                               .arg(QString(letters, QLatin1Char('W')));
        }
        show.replace(QStringLiteral("</rows>"), rows + QStringLiteral("</rows>"));
        // The last closing tag is that of the outermost effect, so inserting before it makes the
        // texts its children, beside the two effects already there. Appending after it would put
        // them outside the root.
        show.insert(show.lastIndexOf(QStringLiteral("</effect>")), effects);
        const QString path = m_sandbox->dir.filePath(QStringLiteral("texts.sho"));
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly) || file.write(show.toUtf8()) < 0)
            return {};
        // The file is closed as the function returns, so its contents are on disk before the
        // caller opens the path.
        return path;
    }
    QModelIndex propertyCell(const QString &caption) const
    {
        // The view's own model is searched, not the source model behind it, so the returned cell
        // can be edited as the table would edit it. Column 0 holds the caption and column 1 the
        // value; an unknown caption gives an invalid index.
        const QAbstractItemModel *model = m_window->propertiesWidget()->tableView()->model();
        for (int row = 0; row < model->rowCount(); ++row) {
            if (model->index(row, 0).data().toString() == caption)
                return model->index(row, 1);
        }
        return {};
    }

    std::unique_ptr<SettingsSandbox> m_sandbox;
    // Held by value and declared before the window, which keeps a pointer to it: it must be
    // destroyed after the window.
    ScriptedDialogs m_dialogs;
    std::unique_ptr<Lumaweave4> m_window;
};

void TestMainWindowShowPage::init()
{
    m_sandbox = std::make_unique<SettingsSandbox>();
    // A fresh object drops the answers and recorded messages of the previous test or row.
    m_dialogs = ScriptedDialogs();
    m_window = std::make_unique<Lumaweave4>(nullptr, &m_dialogs);
}

void TestMainWindowShowPage::cleanup()
{
    m_window.reset();
    m_sandbox.reset();
}

void TestMainWindowShowPage::aSeekWhileStoppedShowsThatMoment_data()
{
    QTest::addColumn<QString>("seek");
    QTest::addColumn<bool>("livePreview");
    // Whether Red Wash alone runs at the target. The jumps to 0 s and to 12 - 10 = 2 s land before
    // Blue To Yellow starts at 5 s; the end lies after Red Wash is over at 10 s.
    QTest::addColumn<bool>("red");
    // From 12 s, where only the cross fade runs.
    QTest::newRow("jump to start") << "restart" << false << true;
    QTest::newRow("ruler at 2 s") << "ruler" << false << true;
    QTest::newRow("jump back 10 s") << "rewind" << false << true;
    QTest::newRow("ruler at 2 s, live preview") << "ruler" << true << true;
    QTest::newRow("jump to the end") << "end" << false << false;
}

void TestMainWindowShowPage::aSeekWhileStoppedShowsThatMoment()
{
    QFETCH(QString, seek);
    QFETCH(bool, livePreview);
    QFETCH(bool, red);
    // The ruler is clicked at computed positions, so the window needs a real layout, wide enough
    // for 12 s to be on it.
    m_window->resize(1400, 750);
    m_window->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));
    m_window->timelineDock()->setLivePreview(livePreview);
    open(StageMap, BasicShow);
    Show *show = m_window->currentShow();
    QVERIFY(show->rootEffect()->childByEid(RedWash));
    // Opening a show lights nothing yet: the fixtures keep their rest colour until the first seek.
    QCOMPARE(washedColours(), QSet<QRgb>({QColor(MapColors::LightRest).rgb()}));

    // The ruler's first click: the show stops at 12 s, where only the cross
    // fade runs, and the map shows it there.
    TimelineLocation *location = m_window->timelineDock()->location();
    QWidget *ruler = m_window->timelineDock()->ruler();
    const double fps = show->getFrameRate();
    // Turns a time into a frame and the frame into a pixel; at 20 frames a second, for example,
    // 12000 ms would be frame 240. The position is cut to a whole pixel, so one is added to keep
    // the click from falling into the frame before.
    auto clickRuler = [&](qint64 ms) {
        const int x = int(location->frameToX(quint64(ms * fps / 1000)));
        QTest::mouseClick(ruler, Qt::LeftButton, Qt::NoModifier, QPoint(x + 1, ruler->height() / 2));
    };
    clickRuler(12000);
    QCOMPARE(show->currentTime(), 12000);
    const QSet<QRgb> fading = washedColours();
    // Red Wash ended at 10 s, so pure red must be gone; the rest colour must be gone too, or the
    // seek lit nothing.
    QVERIFY(!fading.contains(QColor(Qt::red).rgb()));
    QVERIFY(!fading.contains(QColor(MapColors::LightRest).rgb()));

    // The spies are set up after the click at 12 s, so they count only what the seek under test
    // sends.
    QSignalSpy dmx(m_window->mapModel(), &MapModel::signalSendDmxFrame);
    QSignalSpy portOut(m_window->mapModel(), &MapModel::signalSendPortOut);
    QSignalSpy sacn(m_window->mapModel(), &MapModel::signalSendSACNData);
    QSignalSpy artNet(m_window->mapModel(), &MapModel::signalSendArtNetData);
    if (seek == QLatin1String("ruler"))
        clickRuler(2000);
    else if (seek == QLatin1String("end"))
        QTest::mouseClick(transport("forwardToEndButton"), Qt::LeftButton);
    else
        QTest::mouseClick(transport(seek == QLatin1String("restart") ? "restartButton" : "rewindButton"),
                          Qt::LeftButton);

    QVERIFY(!show->isPlaying());
    // The frame must come from the seek itself: neither playback nor the clock may have been
    // started to draw it.
    QVERIFY(!show->engine()->clock()->isActive());
    const QSet<QRgb> shown = washedColours();
    // At 0 s and 2 s the exact colour is known. For the end it is enough that the map no longer
    // shows the picture of 12 s.
    if (red)
        QCOMPARE(shown, QSet<QRgb>({QColor(Qt::red).rgb()}));
    else
        QVERIFY(shown != fading);
    // The fixtures see the frame only with Live Preview on.
    QCOMPARE(framesSent(dmx, portOut, sacn, artNet) > 0, livePreview);

    // Off the Show page a seek moves the time and nothing else.
    form()->actionLayout->trigger();
    // Taken after the page change, so only the seek that follows can make a difference.
    const QSet<QRgb> onLayout = washedColours();
    show->setSeekTime(12000);
    QCOMPARE(washedColours(), onLayout);
}

// Clearing the show seeks to its start; the show that goes shows nothing
// more there, on the map or on the fixtures: they go dark.
void TestMainWindowShowPage::aShowThatGoesSendsNoFrameOfItself()
{
    // Without Live Preview no show frame would reach the outputs, and the check that the old show
    // sends none would prove nothing.
    m_window->timelineDock()->setLivePreview(true);
    open(StageMap, BasicShow);
    m_window->currentShow()->setSeekTime(2000);
    // The show must really be lit before it goes, so that a late frame of it would have bytes
    // other than zero.
    QCOMPARE(washedColours(), QSet<QRgb>({QColor(Qt::red).rgb()}));
    QSignalSpy dmx(m_window->mapModel(), &MapModel::signalSendDmxFrame);
    QSignalSpy portOut(m_window->mapModel(), &MapModel::signalSendPortOut);
    form()->actionNew_show->trigger();
    QVERIFY(m_window->currentShow()->rootEffect()->children().isEmpty());
    QVERIFY(dmx.size() + portOut.size() > 0); // the lights-off frames
    // Both signals carry the frame's bytes as their last argument, so one loop reads either. A
    // frame is dark when its count of zero bytes equals its size; otherwise the failure prints the
    // bytes in hex.
    for (const QSignalSpy *spy : {&dmx, &portOut}) {
        for (const QList<QVariant> &frame : *spy) {
            const QByteArray bytes = frame.last().toByteArray();
            QVERIFY2(bytes.count('\0') == bytes.size(), bytes.toHex().constData());
        }
    }
    QVERIFY(!washedColours().contains(QColor(Qt::red).rgb()));
}

void TestMainWindowShowPage::ctrlPTogglesOnTheFirstPress_data()
{
    // The pages visited, in order, before the key is pressed. The empty list leaves the window on
    // the page the map was loaded on.
    QTest::addColumn<QStringList>("pages");
    QTest::newRow("show") << QStringList {"show"};
    QTest::newRow("show, layout") << QStringList {"show", "layout"};
    QTest::newRow("show, layout, show") << QStringList {"show", "layout", "show"};
    QTest::newRow("show, network, show") << QStringList {"show", "network", "show"};
    QTest::newRow("layout only") << QStringList {};
}

void TestMainWindowShowPage::ctrlPTogglesOnTheFirstPress()
{
    QFETCH(QStringList, pages);
    m_window->show();
    m_dialogs.openAnswer = m_sandbox->writeMap(3);
    form()->actionLoad_Map->trigger();
    // Triggering a disabled action does nothing, so the Network page is enabled by hand for the
    // row that visits it.
    form()->actionNetwork->setEnabled(true);
    m_window->activateWindow();
    // Keyboard shortcuts work only in the active window, so the key must not be sent before it is.
    QVERIFY(QTest::qWaitForWindowActive(m_window.get()));
    QWidget *pane = form()->splitter->widget(2);
    auto press = [&] {
        // The state is read straight after the key, with no event loop in between: a toggle that
        // came late or needed a second press would show here.
        QTest::keyClick(m_window.get(), Qt::Key_P, Qt::ControlModifier);

        return !pane->isHidden();
    };
    // The action's text names what the next press will do, so a shown pane goes with "Hide
    // properties".
    auto texts = [&](bool shown) {
        return form()->actionToggleProperties->text()
                == QLatin1String(shown ? "Hide properties" : "Show properties");
    };
    // Each round presses twice, which restores the pane, and the first round presses once more.
    // The second round therefore repeats the page changes with the pane in the opposite state.
    for (int round = 0; round < 2; ++round) {
        for (const QString &page : pages) {
            QAction *action = page == QLatin1String("show") ? form()->actionShow
                    : page == QLatin1String("layout")       ? form()->actionLayout
                                                            : form()->actionNetwork;
            action->trigger();
        }
        // What is checked below is meant for the Show and Layout pages. The present rows all end
        // on one of those; Network is only passed through.
        if (Lumaweave4::currentPage == NetworkPageId)
            continue;
        const bool shown = !pane->isHidden();
        QVERIFY(texts(shown));
        QCOMPARE(press(), !shown);
        QVERIFY(texts(!shown));
        QCOMPARE(press(), shown);
        // The pane's own button says what the pane does.
        QCOMPARE(form()->propertiesCollapsedButton->isChecked(), shown);
        if (round == 0)
            press(); // the next round starts from the other state
    }
}

void TestMainWindowShowPage::theLayoutPageNeverShowsAnEffectsProperties()
{
    open(StageMap, BasicShow);
    PropertiesWidget *panel = m_window->propertiesWidget();
    auto showsAnEffect = [&] {
        // Models released with deleteLater are really deleted first, so the check sees what the
        // panel is left with and not an object about to go.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        return panel->currentPage() == PropertiesWidget::PropertiesPage
                && qobject_cast<EffectPropertyModel *>(panel->proxyModel()->sourceModel());
    };
    // On the Show page the check must succeed once; otherwise its failing on the Layout page would
    // mean nothing.
    m_window->currentShow()->handleEffectItemSelected(RedWash);
    QVERIFY(showsAnEffect());

    form()->actionLayout->trigger();
    QCOMPARE(panel->currentPage(), PropertiesWidget::InfoPage);
    QVERIFY(!showsAnEffect());
    // A single group chosen on this page shows the group, never the effect.
    m_window->handleSingleGroupSelected(true);
    QVERIFY(!showsAnEffect());
}

// The free selection's slider belongs to the Layout page: buttons of the
// Show page never bring it over the map there.
void TestMainWindowShowPage::theLayoutToolsStayOnTheLayoutPage()
{
    open(StageMap, BasicShow);
    m_window->show();
    QWidget *slider = form()->freeSelectionSliderWidget;
    ActivityToolsWidget *tools = m_window->activityToolsWidget();
    form()->actionLayout->trigger();
    QTest::mouseClick(tools->button(ActivityTools::FreeSelection), Qt::LeftButton);
    // Asks whether the slider would be visible whenever the window is, so the result does not
    // depend on the window having reached the screen.
    QVERIFY(slider->isVisibleTo(m_window.get()));

    form()->actionShow->trigger();
    QVERIFY(slider->isHidden());
    // Stands ready in case New Show asks about unsaved changes; the click must get through to the
    // new show either way.
    m_dialogs.unsavedAnswers = {ShowFileDialogs::DiscardChanges};
    QTest::mouseClick(tools->button(ActivityTools::NewShow), Qt::LeftButton);
    QVERIFY(slider->isHidden());

    form()->actionLayout->trigger();
    // The tool is still the chosen one after the detour, so its slider comes back without another
    // click.
    QVERIFY(slider->isVisibleTo(m_window.get()));
}

void TestMainWindowShowPage::aRefusedEndTimeIsTold()
{
    open(StageMap, BasicShow);
    Show *show = m_window->currentShow();
    Effect *red = show->rootEffect()->childByEid(RedWash);
    Effect *fade = show->rootEffect()->childByEid(BlueToYellow);
    // Selects the effect first, since the panel holds the properties of the selected one, then
    // sets the text through the table's model. Whether the value was taken is left to the caller,
    // who looks at the effect. The QVERIFY leaves only this lambda, not the test.
    auto type = [&](int eid, const QString &caption, const QString &text) {
        show->handleEffectItemSelected(quint64(eid));
        const QModelIndex cell = propertyCell(caption);
        QVERIFY(cell.isValid());
        m_window->propertiesWidget()->tableView()->model()->setData(cell, text);
    };
    // Room on the row first: accepted without a word.
    type(BlueToYellow, QStringLiteral("Start time"), QStringLiteral("0:12"));
    // The start moved from 5 s to 12 s with the end kept at 15 s, which ends the overlap with Red
    // Wash.
    QCOMPARE(fade->beginU(), 12000u);
    // Red Wash now ends at 11 s, one second before the other effect starts, so both edits are
    // valid and no warning may appear.
    type(RedWash, QStringLiteral("End time"), QStringLiteral("0:11"));
    QCOMPARE(red->endU(), 11000u);
    QVERIFY(warnings().isEmpty());

    // Into the next effect: refused, and the user hears which effects, told
    // apart by type and times even where they share a name, on which row.
    type(RedWash, QStringLiteral("End time"), QStringLiteral("0:13"));
    // An end at 13 s would pass the neighbour's start at 12 s; the effect keeps the 11 s it had.
    QCOMPARE(red->endU(), 11000u);
    QCOMPARE(warnings(), QStringList({QStringLiteral("End time not changed: \"Red Wash\" (Fixed Color, 00:00:00 to "
                                                     "00:00:11) would overlap \"Blue To Yellow\" (Cross Fade, 00:00:12 "
                                                     "to 00:00:15) on row 1 (\"All Washes\").")}));
    // With one name for both, only the type and the times in the message still tell them apart.
    // The next edit tries the overlap from the other side: a start at 10 s, before Red Wash ends
    // at 11 s.
    red->setName(fade->name());
    type(BlueToYellow, QStringLiteral("Start time"), QStringLiteral("0:10"));
    QCOMPARE(fade->beginU(), 12000u);
    // Warnings are kept in order, so the first refusal is still there and the new one is last.
    QCOMPARE(warnings().size(), 2);
    QCOMPARE(warnings().last(), QStringLiteral("Start time not changed: \"Blue To Yellow\" (Cross Fade, 00:00:12 to "
                                               "00:00:15) would overlap \"Blue To Yellow\" (Fixed Color, 00:00:00 "
                                               "to 00:00:11) on row 1 (\"All Washes\")."));
}

void TestMainWindowShowPage::missingGroupsAndRenumberedRowsAreTold_data()
{
    // True opens the stage map, which has the groups of both shows; false opens a small generated
    // map that has none of them.
    QTest::addColumn<bool>("stage");
    QTest::addColumn<QString>("show");
    QTest::addColumn<QString>("rowIds"); // given to every row; empty: the file's
    QTest::addColumn<QStringList>("expected");
    const QString twoMissing = QStringLiteral("2 groups of this show are not in the open map: their rows "
                                              "show as \"Dummy group\".");
    const QString oneRenumbered =
            QStringLiteral("1 row of this show repeated the id of an earlier row: it was given a new one.");
    // Given to both rows of the links show. The first row keeps it and only the second is
    // renumbered, hence "1 row" in the message.
    const QString repeated = QStringLiteral("{3f2a9c4e-1b7d-4e8a-9c61-5d0e2f7a8b13}");
    QTest::newRow("every group there") << true << BasicShow << QString() << QStringList();
    QTest::newRow("one missing") << false << BasicShow << QString()
                                 << QStringList({"1 group of this show is not in the open map: its rows "
                                                 "show as \"Dummy group\"."});
    QTest::newRow("two missing") << false << LinksShow << QString() << QStringList{twoMissing};
    QTest::newRow("a repeated row id") << true << LinksShow << repeated << QStringList{oneRenumbered};
    // "none" cannot be read as an id, so unlike a repeated one it is replaced in both rows.
    QTest::newRow("row ids that are no ids")
            << true << LinksShow << QStringLiteral("none")
            << QStringList({"2 rows of this show had no id: they were given new ones."});
    // Fixes the order of the two messages as well: groups first, then row ids.
    QTest::newRow("both") << false << LinksShow << repeated << QStringList{twoMissing, oneRenumbered};
}

void TestMainWindowShowPage::missingGroupsAndRenumberedRowsAreTold()
{
    QFETCH(bool, stage);
    QFETCH(QString, show);
    QFETCH(QString, rowIds);
    QFETCH(QStringList, expected);
    if (!rowIds.isEmpty()) {
        QFile file(show);
        QVERIFY(file.open(QIODevice::ReadOnly));
        // Every rowID element is replaced, whatever it held, and from here on the name stands for
        // the altered copy in the sandbox. The copy is closed at the end of this block, before the
        // show is opened.
        const QString text = QString::fromUtf8(file.readAll())
                                     .replace(QRegularExpression(QStringLiteral("<rowID>[^<]*</rowID>")),
                                              QStringLiteral("<rowID>%1</rowID>").arg(rowIds));
        show = m_sandbox->dir.filePath(QStringLiteral("rows.sho"));
        QFile copy(show);
        QVERIFY(copy.open(QIODevice::WriteOnly) && copy.write(text.toUtf8()) > 0);
    }
    open(stage ? StageMap : m_sandbox->writeMap(3), show);
    // Shows that the file was read: an open that failed could also leave no warnings, which is
    // what the first row expects.
    QVERIFY(!m_window->currentShow()->rootEffect()->children().isEmpty());
    QCOMPARE(warnings(), expected);
}

void TestMainWindowShowPage::effectsTheOpenChangedOrCannotPlayAreTold_data()
{
    QTest::addColumn<QByteArrayList>("edits"); // pairs of texts of the basic show and their replacements
    QTest::addColumn<QStringList>("expected");
    // Whether the show still counts as saved after the open: false where reading replaced
    // something, so that saving would write a different file.
    QTest::addColumn<bool>("saved");
    QTest::newRow("as saved") << QByteArrayList() << QStringList() << true;
    // Both effects then have id 1 and the row names id 1 twice. The later effect gets a new id,
    // and the test still wants both on the row, neither lost nor doubled.
    QTest::newRow("an effect id repeated")
            << QByteArrayList{"<eid>2</eid>", "<eid>1</eid>", "<effectID>2</effectID>", "<effectID>1</effectID>"}
            << QStringList{"1 effect of this show repeated the id of an earlier effect or had none: it was given "
                           "a new one."}
            << false;
    // Nothing is replaced here: the effect is carried along unchanged, so the user is told but the
    // show still matches its file.
    QTest::newRow("a type unknown here")
            << QByteArrayList{"<type>Cross Fade</type>", "<type>Bogus</type>"}
            << QStringList{"1 effect of this show is of a type this version does not know (\"Bogus\"): it is kept "
                           "and saved as it is, but lights nothing."}
            << true;
    QTest::newRow("two types")
            << QByteArrayList{"<type>Cross Fade</type>", "<type>Cross Fade</type>\n<type>Fixed Color</type>"}
            << QStringList{"Effect 2 of this show names more than one type: it was read as its first, "
                           "\"Cross Fade\"."}
            << false;
    // This is the start of Blue To Yellow, 5 s in the file.
    QTest::newRow("a value that is no number")
            << QByteArrayList{"<startfixedtime>5000</startfixedtime>", "<startfixedtime>five</startfixedtime>"}
            << QStringList{"1 value of this show could not be read: <startfixedtime> on line 71 was given its "
                           "default."}
            << false;
    QTest::newRow("values that are no numbers")
            << QByteArrayList{"<startfixedtime>5000</startfixedtime>", "<startfixedtime>five</startfixedtime>",
                              "<endcyclecount>1</endcyclecount>\n<color>",
                              "<endcyclecount>once</endcyclecount>\n<color>"}
            << QStringList{"2 values of this show could not be read, the first <endcyclecount> on line 56: each "
                           "was given its default."}
            << false;
    QTest::newRow("a colour that is no colour")
            << QByteArrayList{"<color>aRgb;1;0;#ffffffff00000000</color>", "<color>#12345</color>"}
            << QStringList{"1 value of this show could not be read: <color> on line 57 was given its default."}
            << false;
    // The first pair declares the entity that the second then uses in a name; a reference without
    // a declaration would make the XML itself invalid. The name is read without the reference, so
    // the show differs from its file.
    QTest::newRow("a name of an external entity")
            << QByteArrayList{"<effect>\n<type>Meta Effect</type>",
                              "<!DOCTYPE effect [<!ENTITY maker SYSTEM \"maker.txt\">]>\n<effect>\n<type>Meta "
                              "Effect</type>",
                              "<name>Red Wash</name>", "<name>Red &maker;Wash</name>"}
            << QStringList{"1 reference of this show names an external entity, which is not read: &maker; in <name> "
                           "on line 38 was left out."}
            << false;
}

// The open says what it changed of the file and what it cannot play, and
// a show that no longer matches its file opens modified.
void TestMainWindowShowPage::effectsTheOpenChangedOrCannotPlayAreTold()
{
    QFETCH(QByteArrayList, edits);
    QFETCH(QStringList, expected);
    QFETCH(bool, saved);
    QFile basic(BasicShow);
    QVERIFY(basic.open(QIODevice::ReadOnly));
    QByteArray text = basic.readAll();
    // Takes the edits two by two, each working on the text the earlier ones left, and replaces
    // only the first match. A text that is not found fails the test, since otherwise the file
    // would be opened unaltered.
    for (qsizetype i = 0; i + 1 < edits.size(); i += 2) {
        QVERIFY(text.contains(edits[i]));
        text.replace(text.indexOf(edits[i]), edits[i].size(), edits[i + 1]);
    }
    const QString show = m_sandbox->dir.filePath(QStringLiteral("edited.sho"));
    QFile copy(show);
    QVERIFY(copy.open(QIODevice::WriteOnly) && copy.write(text) == text.size());
    // Closed by hand because the object lives on to the end of the test, and the bytes must be on
    // disk before the show is opened.
    copy.close();
    open(StageMap, show);
    QCOMPARE(m_window->showFileHandler()->showFilePath(), show);
    QCOMPARE(m_window->currentShow()->rootEffect()->children().size(), 2);
    QCOMPARE(warnings(), expected);
    QCOMPARE(m_window->showFileHandler()->isSaved(), saved);
    // Both effects stand on the row, each once.
    QCOMPARE(timelineRows.size(), 1);
    // The set folds repeated pointers together, so its size is 2 only if two different effects
    // stand on the row.
    QCOMPARE(QSet<Effect *>(timelineRows.first()->effects().cbegin(), timelineRows.first()->effects().cend()).size(),
             2);
}

// A group whose id is 0 is a group like any other: the chooser lists it
// beside the others, and choosing it is a choice, not a cancel.
void TestMainWindowShowPage::groupZeroIsChosenInTheRealChooser()
{
    QFile stage(StageMap);
    QVERIFY(stage.open(QIODevice::ReadOnly));
    QByteArray text = stage.readAll();
    // A replace that finds nothing changes nothing and says nothing, so the closing tag is checked
    // for first.
    QVERIFY(text.contains("</map>"));
    text.replace("</map>", "<g>\n<t>2</t>\n<s>0</s>\n<n>Zero</n>\n<c>FF</c>\n<c>100</c>\n</g>\n</map>");
    const QString map = m_sandbox->dir.filePath(QStringLiteral("zero.map"));
    QFile copy(map);
    QVERIFY(copy.open(QIODevice::WriteOnly) && copy.write(text) == text.size());
    copy.close();
    open(map, BasicShow);
    // Without this the chooser could not list the group, and the checks below would fail for the
    // wrong reason.
    QVERIFY(m_window->mapModel()->getGroup(0));

    QStringList listed;
    const auto choose = [&](const QString &row) {
        // Takes the place of the user at the real dialog: an empty row name presses Cancel, any
        // other clicks that row and presses OK. The tree is expanded first so that nested groups
        // are listed and have a place to click. The answer is the dialog's own result, not the id
        // chosen, so an id of 0 cannot be taken for a cancel here.
        m_dialogs.chooseInDialog = [&listed, row](SelectGroupDialog *dialog) {
            dialog->show();
            QTreeView *view = dialog->ui()->treeViewWidget->getTreeView();
            view->expandAll();
            listed = TreeRows::shown(view);
            if (row.isEmpty()) {
                dialog->ui()->buttonBox->button(QDialogButtonBox::Cancel)->click();
            } else {
                QTest::mouseClick(view->viewport(), Qt::LeftButton, Qt::NoModifier, TreeRows::centre(view, row));
                dialog->ui()->buttonBox->button(QDialogButtonBox::Ok)->click();
            }
            return dialog->result() == QDialog::Accepted;
        };
        // Called by name, as a slot can be without access to it. The window lives in this thread,
        // so the call runs at once and the dialog is done when it returns; the captured list is
        // still alive then.
        QMetaObject::invokeMethod(m_window.get(), "handleAddNewRow");
    };
    Show *show = m_window->currentShow();
    // Cancelled first: the list is filled all the same, and group 0 must get no row. That makes
    // the one row after the second choice the work of that choice.
    choose(QString());
    QVERIFY(listed.contains(QStringLiteral("Zero")));
    QVERIFY(listed.contains(QStringLiteral("All Washes")));
    QVERIFY(show->getRowIdsForGroup(0).isEmpty());

    choose(QStringLiteral("Zero"));
    QCOMPARE(show->getRowIdsForGroup(0).size(), 1);
    QCOMPARE(show->rowById(show->getRowIdsForGroup(0).first())->getName(), QStringLiteral("Zero"));
}

void TestMainWindowShowPage::textsTooLargeToDrawAreTold_data()
{
    QTest::addColumn<int>("texts");
    QTest::addColumn<int>("fontSize");
    QTest::addColumn<int>("letters");
    QTest::addColumn<QStringList>("expected");
    const QString one = QStringLiteral("1 text effect of this show is too large to draw: it shows only its background "
                                       "color.");
    const QString two = QStringLiteral("2 text effects of this show are too large to draw: they show only their "
                                       "background color.");
    QTest::newRow("drawn") << 2 << 20 << 4 << QStringList();
    // Four letters are enough at this font size: here the size alone makes the text too large, not
    // its length.
    QTest::newRow("one too large") << 1 << 30000 << 4 << QStringList({one});
    QTest::newRow("two too large") << 2 << 30000 << 4 << QStringList({two});
    // Each of them alone could be drawn, but not all of them in one show.
    // 15 of them fit in what the costliest text may cost.
    QTest::newRow("too long together") << 17 << 1 << int(XYTextEffect::MaxTextLength / 2) << QStringList({two});
}

// A text whose raster would not fit in memory, or that does not fit in what
// the show's texts may cost together, still opens, without its raster, and
// the user hears of it.
void TestMainWindowShowPage::textsTooLargeToDrawAreTold()
{
    QFETCH(int, texts);
    QFETCH(int, fontSize);
    QFETCH(int, letters);
    QFETCH(QStringList, expected);
    const QString show = writeTextShow(texts, fontSize, letters);
    QVERIFY(!show.isEmpty());
    open(StageMap, show);
    // Texts that cannot be drawn stay in the show: 17 of them and the two washes make 19 children.
    QCOMPARE(m_window->currentShow()->rootEffect()->children().size(), 2 + texts);
    QCOMPARE(warnings(), expected);
}

void TestMainWindowShowPage::transportButtonsHaveHoverAndPressedPictures_data()
{
    QTest::addColumn<QString>("button");
    QTest::addColumn<bool>("checked");
    for (const char *name : {"restartButton", "rewindButton", "playButton", "forwardButton",
                             "forwardToEndButton", "loopButton"})
        QTest::newRow(name) << QString::fromLatin1(name) << false;
    // Playing is imitated by checking the button, without starting the show.
    QTest::newRow("playButton, playing") << QStringLiteral("playButton") << true;
}

// Each state its own picture: white at rest, light blue under the pointer,
// dark blue while pressed (a checked loop shows pressed), grey disabled.
void TestMainWindowShowPage::transportButtonsHaveHoverAndPressedPictures()
{
    QFETCH(QString, button);
    QFETCH(bool, checked);
    // Puts the application's style sheet in place, from which the buttons get their pictures; the
    // test takes it off again at its end.
    installApplicationLook();
    m_window->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));
    open(StageMap, BasicShow);
    QCoreApplication::processEvents();
    QToolButton *tool = transport(button.toLatin1().constData());
    // The icon must be empty: the pictures come from the style, and an icon of the button's own
    // would be drawn whatever the state.
    QVERIFY(tool && tool->isEnabled() && tool->icon().isNull());
    // The picture at rest is looked for first, so the loop must not be on.
    if (button == QLatin1String("loopButton"))
        tool->setChecked(false);
    if (checked) {
        // With its signals blocked the button only looks checked; otherwise this could start the
        // playback.
        const QSignalBlocker quiet(tool);
        tool->setChecked(true);
    }
    // Looks for one pixel close to the colour, adding up the differences of red, green and blue
    // and accepting less than 12, so blended or rounded pixels do no harm. For #4ca8ff, which is
    // 76, 168, 255, a pixel of 80, 170, 250 differs by 4 + 2 + 5 = 11 and counts; a sum of 12 does
    // not.
    auto shows = [&](const char *colour) {
        const QImage picture = renderWidget(tool, button + QLatin1String("-") + QLatin1String(colour));
        const QColor wanted = QColor::fromString(QLatin1String(colour));
        for (int y = 0; y < picture.height(); ++y) {
            for (int x = 0; x < picture.width(); ++x) {
                const QColor c = picture.pixelColor(x, y);
                if (std::abs(c.red() - wanted.red()) + std::abs(c.green() - wanted.green())
                            + std::abs(c.blue() - wanted.blue()) < 12)
                    return true;
            }
        }
        return false;
    };
    QVERIFY(shows("#ffffff"));
    // Each step also checks that another state's colour is absent, so a picture that mixed two
    // states would fail.
    QVERIFY(!shows("#4ca8ff"));
    // Set by hand instead of moving the pointer, so the result does not depend on where the real
    // pointer is.
    tool->setAttribute(Qt::WA_UnderMouse, true);
    QVERIFY(shows("#4ca8ff"));
    QVERIFY(!shows("#ffffff"));
    // setDown changes the look alone; no pressed or clicked signal is sent, so the button's action
    // does not run.
    tool->setDown(true);
    QVERIFY(shows("#1e67ac"));
    QVERIFY(!shows("#4ca8ff"));
    // Pressed and hover are taken back first, so the disabled picture is seen by itself.
    tool->setDown(false);
    tool->setAttribute(Qt::WA_UnderMouse, false);
    tool->setEnabled(false);
    QVERIFY(shows("#5a5a5f"));
    QVERIFY(!shows("#ffffff"));
    // The style sheet belongs to the whole application and would otherwise change the look in the
    // tests that follow.
    qApp->setStyleSheet(QString());
}

void TestMainWindowShowPage::aRowsMenuEditsTheRowInOneStep_data()
{
    QTest::addColumn<bool>("groupInMap");
    QTest::addColumn<QString>("entry");
    // The change from the single row of the basic show, and the undo steps it takes: removing
    // leaves 0 rows, cloning gives 2, and an entry that cannot be chosen leaves 1 row with no
    // step.
    QTest::addColumn<int>("rowsAdded");
    QTest::addColumn<int>("steps");
    QTest::newRow("remove row") << true << "Remove row" << -1 << 1;
    QTest::newRow("clone group") << true << "Clone group" << 1 << 1;
    // A row can be removed even though its group is not in the open map.
    QTest::newRow("remove a Dummy group row") << false << "Remove row" << -1 << 1;
    // Nothing to clone: the entry is there but cannot be chosen.
    QTest::newRow("clone a Dummy group row") << false << "Clone group" << 0 << 0;
}

// The row's own menu, shown and clicked as a designer does: the entry runs
// while the menu is still on screen, and the menu never goes with the row.
void TestMainWindowShowPage::aRowsMenuEditsTheRowInOneStep()
{
    QFETCH(bool, groupInMap);
    QFETCH(QString, entry);
    QFETCH(int, rowsAdded);
    QFETCH(int, steps);
    m_window->resize(1400, 750);
    m_window->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));
    open(groupInMap ? StageMap : m_sandbox->writeMap(3), BasicShow);
    QCOMPARE(timelineRows.size(), 1);
    // Checks the starting point both ways: the row has the placeholder name exactly when the map
    // lacks its group.
    QCOMPARE(timelineRows.at(0)->getName() == ShowTexts::PlaceholderRowLabel, !groupInMap);
    ShowFileHandler *file = m_window->showFileHandler();
    QVERIFY(file->isSaved());
    QUndoStack *history = UndoFramework::instance()->history(UndoFramework::ShowPage);
    const int before = history->count();
    // The show as it would be saved. Comparing these bytes covers the rows and the effects
    // together, so undo and redo are checked on the whole show and not just on a row count.
    auto written = [&] { return ShowFile::write(*m_window->currentShow()->rootEffect(), timelineRows); };
    const QByteArray opened = written();

    TimelineRowWidget *rows = m_window->timelineDock()->rowList();
    // The lambda opens the menu with a right click on the row's label; the named entry is then
    // clicked while the menu is up. The result tells apart a menu that was shown and an entry that
    // could be clicked.
    const PopupMenus::Visit visit =
            PopupMenus::run([&] { PopupMenus::rightClick(rows->entry(0)->label()); }, entry);
    QVERIFY(visit.shown);
    QCOMPARE(timelineRows.size(), 1 + rowsAdded);
    // The list has one item more than there are rows, but none at all without rows: 3 after
    // cloning, 0 after removing.
    QCOMPARE(rows->list()->count(), timelineRows.isEmpty() ? 0 : int(timelineRows.size()) + 1);
    QCOMPARE(history->count(), before + steps);
    QCOMPARE(file->isSaved(), steps == 0);
    QCOMPARE(visit.clicked, steps > 0);
    // With no step made there is nothing to undo, and the comparisons below would have no edit to
    // work on.
    if (steps == 0)
        return;
    const QByteArray edited = written();
    history->undo();
    // One undo must bring back exactly the bytes of the opened show, so the whole edit was a
    // single step; the one row gives 2 list items again.
    QCOMPARE(written(), opened);
    QCOMPARE(rows->list()->count(), 2);
    history->redo();
    QCOMPARE(written(), edited);
    QCOMPARE(timelineRows.size(), 1 + rowsAdded);
}

QTEST_MAIN(TestMainWindowShowPage)
#include "tst_mainwindowshowpage.moc"
