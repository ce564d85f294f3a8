/*
 * Runs the legacy colour library browser through mouse, key, drop and clipboard actions and checks
 * the tree, the library behind it, the stored settings and the files written. Before each test
 * init empties the library, settings and clipboard and fillLibrary adds known lists, so the row
 * numbers and names in the tests refer to those. ShownBrowser puts recorders in place of the menu,
 * the save dialogue and the drag, which would otherwise wait for a user. The library is one
 * instance shared by the browsers, so a change made through it directly must show up in a tree
 * that is already open.
 */
#include "LegacyPickerTestSupport.h"

#include "../common/GrowthCheck.h"
#include "../common/TemporarySettings.h"

#include "color/ColorSwatch.h"
#include "colorpicker/ColorLibraryConstants.h"
#include "colorpicker/PropertyColorPickers.h"
#include "colorpicker/VTColorLibrary.h"
#include "colorpicker_legacy/ColorTreeAndFilterWidget.h"
#include "colorpicker_legacy/VTColorLibraryTreeView.h"
#include "colorpicker_legacy/VTColorPicker.h"

#include <QClipboard>
#include <QDir>
#include <QDomDocument>
#include <QDrag>
#include <QFile>
#include <QGuiApplication>
#include <QLineEdit>
#include <QMenu>
#include <QRegularExpression>
#include <QSettings>
#include <QSignalSpy>
#include <QToolButton>

using namespace VTColorPickerLib;

namespace {

const QString presetList = QStringLiteral("Tarnel Swatches");
const QString projectSwatches = QStringLiteral("Project Swatches");
const QString mine = QStringLiteral("My Colors");
const QString other = QStringLiteral("Other Colors");

// Fetched on each call instead of being kept, because one test destroys the instance and builds
// another; a stored pointer would dangle from then on.
VTColorLibrary *library()
{
    return VTColorLibrary::instance();
}

// Looked up by name each time, since a list's row shifts when lists are added or removed.
QModelIndex listOf(const QString &name)
{
    return library()->indexOfList(name);
}

QModelIndex colorAt(const QString &list, int row)
{
    return library()->index(row, 0, listOf(list));
}

QString uidAt(const QString &list, int row)
{
    return colorAt(list, row).data(VTColorLibraryItem::UidRole).toString();
}

int rowsOf(const QString &list)
{
    return library()->rowCount(listOf(list));
}

// The library as a first picker leaves it, plus two user lists and a
// colour in the project swatches.
void fillLibrary()
{
    library()->setIconProvider(colorSwatchIcon);
    VTColorPicker::initializeColorLibrary();
    // The tests count on this order: Sky, warm glow and Moss are rows 0 to 2 here, Deep and Sun
    // are rows 0 and 1 of the other list, and Pink is the only project swatch.
    library()->createColorList(mine, true);
    library()->addColor(VTColor(Qt::cyan), QStringLiteral("Sky"), {}, mine);
    library()->addColor(VTColor(0.33, 0.34), QStringLiteral("warm glow"), {}, mine);
    // Only Moss gets a colour id. Its name does not contain the id's text, so the filter test can
    // tell a match by id from a match by name.
    library()->addColor(VTColor(Qt::darkGreen), QStringLiteral("Moss"), {}, mine, {},
                        QStringLiteral("C-RED-7"));
    library()->createColorList(other, true);
    library()->addColor(VTColor(Qt::blue), QStringLiteral("Deep"), {}, other);
    library()->addColor(VTColor(Qt::yellow), QStringLiteral("Sun"), {}, other);
    library()->addColor(VTColor(Qt::magenta), QStringLiteral("Pink"), {}, projectSwatches);
}

struct ShownBrowser
{
    ColorTreeAndFilterWidget browser;
    QStringList menuEntries;
    // Counted apart from the entries, so that no menu at all can be told from a menu without
    // entries.
    int menus = 0;
    QString chosenExport;
    QString suggestedExport;
    // Each drag's colour keys, and whether it had a pixmap.
    QStringList dragKeys;
    QList<bool> dragPixmaps;

    ShownBrowser()
    {
        // Runs in place of showing the menu. The texts are copied out here because the menu
        // belongs to the caller and may be gone once the runner returns; an earlier menu's entries
        // are dropped first.
        tree()->setMenuRunner([this](QMenu &menu, const QPoint &) {
            ++menus;
            menuEntries.clear();
            for (QAction *action : menu.actions())
                menuEntries << action->text();
        });
        // Hands back whatever path the test put into chosenExport. Left empty, it stands for a
        // cancelled dialogue.
        tree()->setSaveFileChooser(
                [this](QWidget *, const QString &, const QString &startPath, const QString &) {
                    suggestedExport = startPath;
                    return chosenExport;
                });
        tree()->setDragRunner([this](QDrag *drag) {
            dragKeys << QString::fromUtf8(drag->mimeData()->data(QStringLiteral("data/x-vtcolor")));
            dragPixmaps << !drag->pixmap().isNull();
            // The drag is never started, so it has to be disposed of here; deferring the deletion
            // keeps the pointer valid for the code that called the runner.
            drag->deleteLater();
        });
        browser.resize(360, 700);
        showActive(&browser);
    }
    VTColorLibraryTreeView *tree() const { return browser.treeView(); }
    QWidget *viewport() const { return tree()->viewport(); }
    QPoint centreOf(const QModelIndex &index) const
    {
        return tree()->visualRect(index).center();
    }
    void click(const QModelIndex &index, Qt::MouseButton button = Qt::LeftButton)
    {
        // A row outside the visible part would get a position outside the viewport and the click
        // would miss it, so the row is scrolled into view before its centre is worked out.
        tree()->scrollTo(index);
        QTest::mouseClick(viewport(), button, {}, centreOf(index));
    }
    // Expands a list the way a user does.
    void open(const QString &list)
    {
        // A click toggles, so a list that is already open must be left alone or this would close
        // it.
        if (!tree()->isExpanded(listOf(list)))
            click(listOf(list));
    }
};

// Drags the data over the tree and drops it on an item; whether the drop
// was taken.
bool dropOnItem(VTColorLibraryTreeView *tree, const QModelIndex &item, const QMimeData *data)
{
    const QPointF pos = tree->visualRect(item).center();
    QDragEnterEvent enter(pos.toPoint(), Qt::CopyAction, data, Qt::LeftButton, Qt::NoModifier);
    // Drag events go to the viewport, which is the widget a scroll area receives them on, and the
    // item's rectangle is in the viewport's coordinates too.
    QCoreApplication::sendEvent(tree->viewport(), &enter);
    QDropEvent drop(pos, Qt::CopyAction, data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(tree->viewport(), &drop);
    return drop.isAccepted();
}

// The caller owns the result: the tests either wrap it in a unique_ptr or pass it to the
// clipboard, which takes it over. The order of the indexes matters to the drop tests.
QMimeData *copyOf(const QModelIndexList &indexes)
{
    return library()->mimeData(indexes);
}

// Colours from outside the library: bare colour keys with names.
std::unique_ptr<QMimeData> foreignColours(int count)
{
    QStringList keys;
    QStringList names;
    for (int i = 0; i < count; ++i) {
        // Red carries the low part of the number and green the high part, so the colours differ
        // from each other: 44 gives (44, 0, 128) and 300 gives (44, 1, 128).
        keys << VTColor::fromRgb(i % 256, i / 256, 128).name();
        names << QStringLiteral("Dropped %1").arg(i);
    }
    auto data = std::make_unique<QMimeData>();
    // Keys and names are joined in the same order, so the entry at a position in one list belongs
    // to the entry at that position in the other.
    data->setData(QStringLiteral("data/x-vtcolor"), keys.join(QLatin1Char(',')).toUtf8());
    data->setData(QStringLiteral("data/x-vtcolor-name"), names.join(QLatin1Char(',')).toUtf8());
    return data;
}

// The tree's delegate, counting the rows it is asked to measure.
class CountingDelegate : public VTColorLibraryTreeViewDelegate
{
public:
    explicit CountingDelegate(QTreeView *view) : VTColorLibraryTreeViewDelegate(view, view) {}
    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        ++sizeHints;
        return VTColorLibraryTreeViewDelegate::sizeHint(option, index);
    }
    // Mutable because sizeHint is const; the test sets it back to 0 just before the step it
    // measures.
    mutable int sizeHints = 0;
};

} // namespace

class tst_ColorLibraryBrowser : public QObject
{
    Q_OBJECT

    ColorLibraryTestHome m_home;
    TemporarySettings m_settings;
    // One folder serves all the tests and data rows of the run, so a test that depends on a file
    // being absent has to remove it itself.
    QTemporaryDir m_files;

private slots:
    void init()
    {
        // Qt Test calls this before every data row as well, so rows of one test do not see each
        // other's changes. The reset must come before the filling, or the fresh lists would be
        // thrown away again.
        ColorLibraryTestHome::reset();
        QSettings().clear();
        QGuiApplication::clipboard()->clear();
        fillLibrary();
    }
    void cleanupTestCase() { ColorLibraryTestHome::reset(); }

    void form()
    {
        ShownBrowser shown;
        QCOMPARE(shown.browser.newGroupButton()->text(), QStringLiteral("Create New User Group"));
        QCOMPARE(shown.browser.newGroupButton()->toolTip(),
                 QStringLiteral("Create a new User Group."));
        QCOMPARE(shown.browser.loadGroupButton()->text(), QStringLiteral("Import Group..."));
        QCOMPARE(shown.browser.loadGroupButton()->toolTip(),
                 QStringLiteral("Import swatches from a file to a new User Group."));
        QCOMPARE(shown.browser.exportButton()->text(), QStringLiteral("Export Swatches..."));
        QCOMPARE(shown.browser.exportButton()->toolTip(),
                 QStringLiteral("Export selected swatches to a file."));
        // Nothing has been selected yet, so there is nothing to export; the click on a colour
        // below is what enables the button.
        QVERIFY(!shown.browser.exportButton()->isEnabled());
        shown.open(mine);
        shown.click(colorAt(mine, 0));
        QVERIFY(shown.browser.exportButton()->isEnabled());
        // The hidden list stays hidden.
        QVERIFY(shown.tree()->isRowHidden(listOf(QStringLiteral("Explicit Colors")).row(),
                                          shown.tree()->rootIndex()));

        // Clicked twice to show that the second group does not clash with the first: it gets the
        // same name with " 2" added.
        shown.browser.newGroupButton()->click();
        shown.browser.newGroupButton()->click();
        QVERIFY(library()->isSavedList(listOf(QStringLiteral("New Color Group"))));
        QVERIFY(library()->isSavedList(listOf(QStringLiteral("New Color Group 2"))));
    }

    // A single click opens or closes a list, and the state is kept under
    // the list's name; a new tree comes up the same way.
    void clickTogglesAndRemembers()
    {
        {
            // This browser lives in its own block and is gone before the next one is built, so the
            // second can know the state only from what was stored.
            ShownBrowser shown;
            const QModelIndex presets = listOf(presetList);
            QVERIFY(!shown.tree()->isExpanded(presets));
            shown.click(presets);
            QVERIFY(shown.tree()->isExpanded(presets));
            // The key is the list's name with its spaces turned into underscores, followed by
            // "_expanded".
            QCOMPARE(QSettings().value(QStringLiteral("Tarnel_Swatches_expanded")), QVariant(true));
            // Opened and closed again, so that the stored value is an explicit false and not just
            // a missing key.
            shown.click(listOf(mine));
            shown.click(listOf(mine));
            QCOMPARE(QSettings().value(QStringLiteral("My_Colors_expanded")), QVariant(false));
        }
        ShownBrowser again;
        QVERIFY(again.tree()->isExpanded(listOf(presetList)));
        QVERIFY(!again.tree()->isExpanded(listOf(mine)));
        QVERIFY(!again.tree()->isExpanded(listOf(other)));
    }

    // Names and colour ids are searched without regard to case; a list is
    // shown (and opened) exactly when one of its colours matches, an empty
    // list when its own name does.
    void filter()
    {
        // An empty list has no colour that could match, so it can be found only by its own name.
        library()->createColorList(QStringLiteral("Warm Ideas"), true);
        ShownBrowser shown;
        VTColorLibraryTreeView *tree = shown.tree();
        const QModelIndex root = tree->rootIndex();
        // Opened before filtering to check that a list the filter hides comes back open once the
        // filter is cleared.
        shown.open(other);
        shown.browser.filterBox()->setText(QStringLiteral("WARM"));
        QVERIFY(!tree->isRowHidden(listOf(mine).row(), root));
        QVERIFY(tree->isExpanded(listOf(mine)));
        QVERIFY(!tree->isRowHidden(1, listOf(mine))); // "warm glow"
        QVERIFY(tree->isRowHidden(0, listOf(mine)));  // "Sky"
        QVERIFY(tree->isRowHidden(listOf(other).row(), root));
        QVERIFY(!tree->isRowHidden(listOf(QStringLiteral("Warm Ideas")).row(), root));
        QVERIFY(tree->isRowHidden(listOf(QStringLiteral("Explicit Colors")).row(), root));

        // The text is part of the id C-RED-7 of Moss, in another case. Warm glow, which matched
        // the text before, has to disappear again.
        shown.browser.filterBox()->setText(QStringLiteral("red-7"));
        QVERIFY(!tree->isRowHidden(2, listOf(mine))); // by its colour id
        QVERIFY(tree->isRowHidden(1, listOf(mine)));

        shown.browser.filterBox()->clear();
        for (const QString &list : {mine, other, presetList})
            QVERIFY(!tree->isRowHidden(listOf(list).row(), root));
        // Clearing the filter shows the ordinary lists again but must not bring up the list that
        // is hidden for good.
        QVERIFY(tree->isRowHidden(listOf(QStringLiteral("Explicit Colors")).row(), root));
        QVERIFY(!tree->isRowHidden(0, listOf(mine)));
        QVERIFY(tree->isExpanded(listOf(other)));
        // This list was opened by the filter and not by a click, and it stays open after the
        // filter is gone.
        QVERIFY(tree->isExpanded(listOf(mine)));
    }

    // The filter typed last comes back in every browser shown later.
    void filterIsSharedByBrowsers()
    {
        {
            ShownBrowser first;
            first.browser.filterBox()->setText(QStringLiteral("sun"));
        }
        ShownBrowser second;
        QCOMPARE(second.browser.filterBox()->text(), QStringLiteral("sun"));
        // Finding the text in the box is not enough: the new tree must also have been filtered by
        // it, and no colour of this list contains "sun".
        QVERIFY(second.tree()->isRowHidden(listOf(mine).row(), second.tree()->rootIndex()));
        // The text is shared with later browsers, so it is cleared here to keep it from hiding
        // their lists.
        second.browser.filterBox()->clear();
    }

    void contextMenus_data()
    {
        QTest::addColumn<QString>("list"); // empty: the empty space below the rows
        QTest::addColumn<int>("row");      // -1: the list itself
        QTest::addColumn<bool>("clipboardColors");
        QTest::addColumn<QStringList>("entries");
        // An empty list of entries means that no menu may be run at all, even with colours on the
        // clipboard.
        const QStringList none;
        QTest::newRow("empty space") << QString() << -1 << true << none;
        QTest::newRow("preset colour") << presetList << 3 << true
                                       << QStringList{"Copy", "Export..."};
        // The built-in list takes pasted colours but offers neither Rename nor Delete, unlike the
        // user list in the last row.
        QTest::newRow("project swatches") << projectSwatches << -1 << true
                                          << QStringList{"Paste", "Export..."};
        QTest::newRow("project swatches, no colours copied")
                << projectSwatches << -1 << false << QStringList{"Export..."};
        QTest::newRow("project swatch colour")
                << projectSwatches << 0 << true
                << QStringList{"Rename", "Paste", "Delete", "Copy", "Export..."};
        QTest::newRow("project swatch colour, no colours copied")
                << projectSwatches << 0 << false
                << QStringList{"Rename", "Delete", "Copy", "Export..."};
        QTest::newRow("user list") << mine << -1 << true
                                   << QStringList{"Rename", "Paste", "Delete", "Export..."};
    }
    void contextMenus()
    {
        QFETCH(QString, list);
        QFETCH(int, row);
        QFETCH(bool, clipboardColors);
        QFETCH(QStringList, entries);
        ShownBrowser shown;
        // In the other case the clipboard stays as init left it, emptied, and so Paste must be
        // missing from the menu.
        if (clipboardColors)
            QGuiApplication::clipboard()->setMimeData(copyOf({colorAt(other, 0)}));
        // The lists start closed, so a point 5 pixels above the viewport's lower edge lies below
        // the last row.
        QPoint pos(10, shown.viewport()->height() - 5);
        if (!list.isEmpty()) {
            shown.open(list);
            const QModelIndex item = row < 0 ? listOf(list) : colorAt(list, row);
            // Clicking a list here closes it again after open has expanded it. The position is
            // therefore taken only after the click, when the rows have settled.
            shown.click(item);
            pos = shown.centreOf(item);
        }
        shown.tree()->handleCustomContextMenuRequested(pos);
        QCOMPARE(shown.menus, entries.isEmpty() ? 0 : 1);
        QCOMPARE(shown.menuEntries, entries);
    }

    // Pasting back into the list copied from adds a copy with a new uid and
    // a unique name.
    void copyAndPasteIntoTheSameList()
    {
        ShownBrowser shown;
        shown.open(mine);
        shown.click(colorAt(mine, 0));
        QTest::keyClick(shown.tree(), Qt::Key_C, Qt::ControlModifier);
        // The clipboard keeps ownership of this data; it is only looked at here, before the paste.
        const QMimeData *copied = QGuiApplication::clipboard()->mimeData();
        QVERIFY(copied->hasFormat(QStringLiteral("data/x-vtcolor")));
        QVERIFY(copied->hasFormat(QStringLiteral("data/x-vtcolor-name")));
        QTest::keyClick(shown.tree(), Qt::Key_V, Qt::ControlModifier);
        // The list held three colours, so the pasted copy is the fourth, at row 3.
        QCOMPARE(rowsOf(mine), 4);
        QVERIFY(uidAt(mine, 3) != uidAt(mine, 0));
        QCOMPARE(colorAt(mine, 3).data(Qt::EditRole).toString(), QStringLiteral("Sky 2"));
        QCOMPARE(colorAt(mine, 3).data(VTColorLibraryItem::ColorRole).value<VTColor>(),
                 VTColor(Qt::cyan));
        // The copy remembers where it came from as list name, slash, colour name, and it names the
        // source colour "Sky", not the copy's own "Sky 2".
        QCOMPARE(colorAt(mine, 3).data(VTColorLibraryItem::OriginatingPresetRole).toString(),
                 QStringLiteral("My Colors/Sky"));
    }

    // A drop stops at the first colour that comes from the target list
    // itself; saving and the view's signals are back to normal afterwards.
    void dropStopsAtTheTargetsOwnColours()
    {
        ShownBrowser shown;
        shown.open(mine);
        // The middle colour belongs to the target list. Deep goes in, warm glow stops the drop,
        // and Sun, which would have been allowed, is never reached; the drop still counts as
        // taken.
        std::unique_ptr<QMimeData> data(
                copyOf({colorAt(other, 0), colorAt(mine, 1), colorAt(other, 1)}));
        QVERIFY(dropOnItem(shown.tree(), listOf(mine), data.get()));
        QCOMPARE(colorNames(library(), mine),
                 (QStringList{"Sky", "warm glow", "Moss", "Deep"}));
        QVERIFY(!shown.tree()->signalsBlocked());
        // Saving is immediate again: a rename reaches the user file at once.
        QVERIFY(library()->setData(colorAt(mine, 3), QStringLiteral("Abyss"), Qt::EditRole));
        QVERIFY(ColorLibraryTestHome::readUserFile().contains(QStringLiteral("Abyss")));

        // Here the very first colour is the target's own, so nothing goes in and the drop is
        // refused, even when it lands on a colour of the list instead of on the list.
        std::unique_ptr<QMimeData> own(copyOf({colorAt(mine, 0)}));
        QVERIFY(!dropOnItem(shown.tree(), colorAt(mine, 2), own.get()));
        // The same data that the user list took is refused by a preset list, whose 32 colours stay
        // as they are.
        QVERIFY(!dropOnItem(shown.tree(), listOf(presetList), data.get()));
        QCOMPARE(rowsOf(mine), 4);
        QCOMPARE(rowsOf(presetList), 32);
    }

    // Deleting makes the next colour current, or else the previous one,
    // and reports it; the only colour leaves nothing current.
    void deleteMakesTheNeighbourCurrent_data()
    {
        QTest::addColumn<QString>("list");
        QTest::addColumn<int>("row");
        QTest::addColumn<QString>("current"); // empty: none
        // After row 0 is deleted the next colour, warm glow, moves up and becomes current. After
        // row 2, the last, is deleted there is no next one, so the choice falls back to row 1,
        // which is warm glow again.
        QTest::newRow("first") << mine << 0 << "warm glow";
        QTest::newRow("last") << mine << 2 << "warm glow";
        QTest::newRow("only") << projectSwatches << 0 << QString();
    }
    void deleteMakesTheNeighbourCurrent()
    {
        QFETCH(QString, list);
        QFETCH(int, row);
        QFETCH(QString, current);
        ShownBrowser shown;
        shown.open(list);
        shown.click(colorAt(list, row));
        const int before = rowsOf(list);
        // Created after the click that selects the colour, so that it counts only what the
        // deletion reports.
        QSignalSpy clicked(shown.tree(), &VTColorLibraryTreeView::colorItemClicked);
        QTest::keyClick(shown.tree(), Qt::Key_Delete);
        QCOMPARE(rowsOf(list), before - 1);
        QCOMPARE(shown.tree()->currentIndex().data(Qt::EditRole).toString(), current);
        // With no neighbour left nothing is reported; otherwise exactly one signal arrives,
        // carrying the uid of the colour that is now current.
        QCOMPARE(clicked.count(), current.isEmpty() ? 0 : 1);
        if (!current.isEmpty())
            QCOMPARE(clicked.at(0).at(1).toString(),
                     shown.tree()->currentIndex().data(VTColorLibraryItem::UidRole).toString());
    }

    // The built-in lists are never deleted, nor colours of a preset list.
    void builtInListsStay()
    {
        ShownBrowser shown;
        for (const QString &list : {projectSwatches, presetList}) {
            // The click makes the list itself current, so Delete is aimed at the whole list and
            // not at a colour.
            shown.click(listOf(list));
            QTest::keyClick(shown.tree(), Qt::Key_Delete);
            QVERIFY(listOf(list).isValid());
        }
        // The click in the loop has opened the preset list, so its first colour is on screen and
        // can be clicked.
        shown.click(colorAt(presetList, 0));
        QTest::keyClick(shown.tree(), Qt::Key_Delete);
        QCOMPARE(rowsOf(presetList), 32);
    }

    // The item a delete made current may go as well (another browser, a
    // reload): a paste afterwards finds no target instead of a freed item.
    void pasteAfterTheNeighbourWent()
    {
        ShownBrowser shown;
        shown.open(other);
        shown.click(colorAt(other, 0));
        QTest::keyClick(shown.tree(), Qt::Key_Delete);
        QCOMPARE(shown.tree()->contextIndex().data(Qt::EditRole).toString(), QStringLiteral("Sun"));
        // Removes the item directly in the library, behind the tree's back, while the tree still
        // has it as the target for its next action.
        library()->removeRow(0, listOf(other));
        // The clipboard must hold a real colour, or the paste would do nothing for lack of data
        // and not for lack of a target.
        QGuiApplication::clipboard()->setMimeData(copyOf({colorAt(mine, 0)}));
        QTest::keyClick(shown.tree(), Qt::Key_V, Qt::ControlModifier);
        QVERIFY(!shown.tree()->contextIndex().isValid());
        QCOMPARE(rowsOf(other), 0);
        QCOMPARE(rowsOf(mine), 3);
    }

    // A selected list suggests its name, but the exported list is named
    // after the file; a colour suggests no name.
    void exportSelection_data()
    {
        QTest::addColumn<int>("row"); // -1: the whole list
        QTest::addColumn<QString>("suggested");
        QTest::addColumn<QStringList>("names");
        QTest::newRow("list") << -1 << "My Colors" << QStringList{"Sky", "warm glow", "Moss"};
        QTest::newRow("colour") << 1 << QString() << QStringList{"warm glow"};
    }
    void exportSelection()
    {
        QFETCH(int, row);
        QFETCH(QString, suggested);
        QFETCH(QStringList, names);
        // Sets the folder the save dialogue should start in. It differs from the folder chosen
        // below, so the two can be told apart afterwards.
        QSettings().setValue(QStringLiteral("colorPickerExportDir"), m_files.path());
        ShownBrowser shown;
        shown.open(mine);
        shown.click(row < 0 ? listOf(mine) : colorAt(mine, row));
        const QString folder = m_files.path() + QStringLiteral("/out");
        QVERIFY(QDir().mkpath(folder));
        shown.chosenExport = folder + QStringLiteral("/Chosen.vtcolors");
        shown.browser.exportButton()->click();
        // For the list this is the folder followed by "/My Colors"; for a single colour the path
        // ends with the slash, leaving the file name open.
        QCOMPARE(shown.suggestedExport, m_files.path() + QLatin1Char('/') + suggested);
        // The folder of the file actually chosen is kept for next time, not the one that was
        // suggested.
        QCOMPARE(QSettings().value(QStringLiteral("colorPickerExportDir")).toString(), folder);

        QFile file(shown.chosenExport);
        QVERIFY(file.open(QIODevice::ReadOnly));
        QDomDocument document;
        QVERIFY(document.setContent(&file));
        const QDomElement list = document.documentElement();
        QCOMPARE(list.tagName(), QStringLiteral("ColorLibrary"));
        // The name comes from the file Chosen.vtcolors and replaces "My Colors", the name the list
        // has in the library.
        QCOMPARE(list.attribute(QStringLiteral("name")), QStringLiteral("Chosen"));
        QStringList exported;
        for (QDomElement color = list.firstChildElement(); !color.isNull();
             color = color.nextSiblingElement())
            exported << color.attribute(QStringLiteral("name"));
        // The order is compared as well, so the file must list the colours as the library has
        // them.
        QCOMPARE(exported, names);
    }

    void cancelledExportWritesNothing()
    {
        ShownBrowser shown;
        shown.click(listOf(mine));
        // chosenExport was never set, so the chooser returns an empty path, which means cancelled.
        shown.tree()->handleExportRequest();
        QVERIFY(!QSettings().contains(QStringLiteral("colorPickerExportDir")));
        // With no folder stored, the dialogue starts from the user's home folder.
        QVERIFY(shown.suggestedExport.startsWith(QDir::homePath()));
    }

    // A file that cannot be written is reported; nothing half written is
    // left, and what was at the path stays.
    void failedExportIsReported_data()
    {
        QTest::addColumn<QString>("path");
        // The parent of this path is the ordinary file made below, so no folder can exist there;
        // in the next row a folder already sits at the target path itself.
        QTest::newRow("folder is a file") << QStringLiteral("/plain/List.vtcolors");
        QTest::newRow("path is a folder") << QStringLiteral("/folder.vtcolors");
    }
    void failedExportIsReported()
    {
        QFETCH(QString, path);
        const QString base = m_files.path() + QStringLiteral("/fail");
        // Both rows use the same base folder, so what the previous row left is removed before the
        // starting state is built.
        QDir(base).removeRecursively();
        QVERIFY(QDir().mkpath(base + QStringLiteral("/folder.vtcolors")));
        QFile plain(base + QStringLiteral("/plain"));
        QVERIFY(plain.open(QIODevice::WriteOnly));
        plain.write("kept");
        plain.close();

        ShownBrowser shown;
        QSignalSpy status(&shown.browser, &ColorTreeAndFilterWidget::signalSetStatusMessage);
        shown.click(listOf(mine));
        shown.chosenExport = base + path;
        // Has to be set up before the export. It also makes the test fail if the warning is never
        // logged.
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("could not export colours to"));
        shown.tree()->handleExportRequest();
        QCOMPARE(status.count(), 1);
        QVERIFY(status.at(0).at(0).toString().startsWith(
                QStringLiteral("Could not export the colours to ") + shown.chosenExport));
        QCOMPARE(status.at(0).at(1).value<StatusMessageType>(), StatusMessageError);
        // The listing is sorted by name and must hold just the two entries made above; a leftover
        // temporary file would show up here.
        QCOMPARE(QDir(base).entryList(QDir::NoDotAndDotDot | QDir::AllEntries),
                 (QStringList{"folder.vtcolors", "plain"}));
        QVERIFY(QDir(base + QStringLiteral("/folder.vtcolors")).isEmpty());
        // The file in the way must still have its old content, not merely exist.
        QVERIFY(plain.open(QIODevice::ReadOnly));
        QCOMPARE(plain.readAll(), QByteArray("kept"));
    }

    // An exported list comes back under its file's name.
    void importAnExport()
    {
        ShownBrowser shown;
        shown.click(listOf(other));
        shown.chosenExport = m_files.path() + QStringLiteral("/Round Trip.vtcolors");
        shown.tree()->handleExportRequest();
        QStringList asked;
        // The import chooser records what it was asked and answers with the file just exported, so
        // the list makes a full round trip.
        shown.browser.setOpenFileChooser([&](QWidget *, const QString &caption,
                                             const QString &start, const QString &filter) {
            asked << caption << start << filter;
            return shown.chosenExport;
        });
        shown.browser.loadGroupButton()->click();
        // The start folder is the one the export just stored, which shows that export and import
        // share that setting.
        QCOMPARE(asked, (QStringList{"Load Color Group From File", m_files.path(),
                                     "VT Color Files (*.vtcolors);;All Files (*.* *)"}));
        // The new list is called after the file, so it stands beside the list it was exported from
        // instead of merging with it.
        QCOMPARE(colorNames(library(), QStringLiteral("Round Trip")),
                 (QStringList{"Deep", "Sun"}));
        QCOMPARE(QSettings().value(QStringLiteral("colorPickerExportDir")).toString(),
                 m_files.path());

        // Cancelled: nothing loaded, nothing stored.
        QSettings().remove(QStringLiteral("colorPickerExportDir"));
        shown.browser.setOpenFileChooser(
                [](QWidget *, const QString &, const QString &, const QString &) {
                    return QString();
                });
        // Lists are counted just before the cancelled import, so that any list it added would be
        // noticed.
        const int lists = library()->rowCount(library()->getRootIndex());
        shown.browser.loadGroupButton()->click();
        QCOMPARE(library()->rowCount(library()->getRootIndex()), lists);
        QVERIFY(!QSettings().contains(QStringLiteral("colorPickerExportDir")));
    }

    // A colour named with a control character, dropped on a user list,
    // is stored without it: the library reads back after a restart, with
    // the list and the colour.
    void aNameWithAControlCharacterKeepsTheLibrary()
    {
        {
            ShownBrowser shown;
            auto data = std::make_unique<QMimeData>();
            data->setData(QStringLiteral("data/x-vtcolor"), "aRgb;1;0;#ffff0000ffff0000");
            // The escape ends after 01 only because "o" is not a hexadecimal digit; a letter from
            // a to f in its place would become part of the escape. XML 1.0 cannot hold this
            // character, so a file written with it would not read back.
            data->setData(QStringLiteral("data/x-vtcolor-name"), "Blue\x01one");
            QVERIFY(dropOnItem(shown.tree(), listOf(mine), data.get()));
        }
        // Stands in for a restart: the library in memory goes away and the next one has only the
        // user file to build from.
        VTColorLibrary::destroyInstance();
        // Runs the deletions still waiting in the event queue, so that nothing of the old instance
        // is left when the new one is set up.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        VTColorPicker::initializeColorLibrary();
        QVERIFY(!QFile::exists(VTColorLibrary::userFilePath() + QStringLiteral(".bak")));
        // The control character is dropped and the rest of the name closes up, while the other
        // colours of the list come back unchanged.
        QCOMPARE(colorNames(library(), mine), (QStringList{"Sky", "warm glow", "Moss", "Blueone"}));
    }

    // An export named by a file whose name holds a control character still
    // imports.
    void anExportNamedByAnyFileReadsBack()
    {
        ShownBrowser shown;
        shown.click(listOf(other));
        // The control character is in the file's name, and the export names the list after the
        // file. The imported list is then looked up without the character.
        shown.chosenExport = m_files.path() + QStringLiteral("/Odd\x01name.vtcolors");
        shown.tree()->handleExportRequest();
        library()->loadLibraryFile(shown.chosenExport);
        QCOMPARE(colorNames(library(), QStringLiteral("Oddname")), (QStringList{"Deep", "Sun"}));
    }

    // A list comes back named after its whole file name but the last
    // extension, dots and all; a file that names no list (one exported
    // under a name of only dots before) names it itself.
    void dottedFileNamesNameTheWholeList_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<bool>("exported"); // else written with an empty list name
        QTest::addColumn<QString>("list");
        QTest::newRow("dots inside") << "x-a.b.c.vtcolors" << true << "x-a.b.c";
        QTest::newRow("a version") << "my.list.v2.vtcolors" << true << "my.list.v2";
        QTest::newRow("a leading dot") << ".hidden.vtcolors" << true << ".hidden";
        // Cutting at the last dot would leave nothing here, so the whole file name serves as the
        // list's name.
        QTest::newRow("only the extension") << ".vtcolors" << true << ".vtcolors";
        QTest::newRow("an unnamed list") << "old.export.vtcolors" << false << "old.export";
    }
    void dottedFileNamesNameTheWholeList()
    {
        QFETCH(QString, file);
        QFETCH(bool, exported);
        QFETCH(QString, list);
        ShownBrowser shown;
        shown.chosenExport = m_files.filePath(QStringLiteral("dotted/") + file);
        QVERIFY(QDir().mkpath(QFileInfo(shown.chosenExport).absolutePath()));
        // An older file would let the check after the export pass without anything having been
        // written.
        QFile::remove(shown.chosenExport);
        shown.click(listOf(other));
        shown.browser.exportButton()->click();
        QVERIFY(QFile::exists(shown.chosenExport));
        if (!exported) {
            QFile written(shown.chosenExport);
            QVERIFY(written.open(QIODevice::ReadWrite));
            QByteArray text = written.readAll();
            // Cuts at the last dot, so "old.export.vtcolors" gives "old.export"; emptying each
            // place that text occurs turns the list's name into an empty one. The next line checks
            // that this really happened.
            text.replace(file.left(file.lastIndexOf(QLatin1Char('.'))).toUtf8(), QByteArray());
            QVERIFY(text.contains(" name=\"\""));
            // Shrinking the file to nothing also moves the position back to its start, so the new
            // text replaces the old instead of following it.
            QVERIFY(written.resize(0) && written.write(text) == text.size());
        }
        shown.browser.setOpenFileChooser([&](QWidget *, const QString &, const QString &,
                                             const QString &) { return shown.chosenExport; });
        shown.browser.loadGroupButton()->click();
        QCOMPARE(colorNames(library(), list), (QStringList{"Deep", "Sun"}));
        const QModelIndex root = library()->getRootIndex();
        // Whichever way the list got its name, no list in the library may end up with an empty
        // one.
        for (int row = 0; row < library()->rowCount(root); ++row)
            QVERIFY(!library()->index(row, 0, root).data(Qt::EditRole).toString().isEmpty());
    }

    // Dropping and pasting many colours, and exporting them, log one short
    // line each, never the data.
    void logLinesStayShort()
    {
        const int count = 300;
        // The 300 colours are only preparation, so they are added as one batch, and batch mode is
        // switched off again before the browser acts on the library.
        library()->setBatchMode(true);
        for (int i = 0; i < count; ++i)
            library()->addColor(VTColor(Qt::red), QStringLiteral("Red %1").arg(i), {}, other);
        library()->setBatchMode(false);
        ShownBrowser shown;
        QModelIndexList colours;
        for (int row = 0; row < rowsOf(other); ++row)
            colours << colorAt(other, row);
        std::unique_ptr<QMimeData> data(copyOf(colours));
        shown.click(listOf(other));
        shown.chosenExport = m_files.path() + QStringLiteral("/Many.vtcolors");

        // Static because a message handler is a plain function pointer: the lambda can capture
        // nothing and so can reach only a variable of static lifetime.
        static QStringList lines;
        lines.clear();
        // The handler is in place only for the three actions being measured. A failing check
        // leaves the test function at once, so the checks wait until the previous handler is back;
        // the drop's result is kept in a variable for that reason.
        const QtMessageHandler previous = qInstallMessageHandler(
                [](QtMsgType, const QMessageLogContext &, const QString &message) { lines << message; });
        const bool dropped = dropOnItem(shown.tree(), listOf(mine), data.get());
        QGuiApplication::clipboard()->setMimeData(copyOf(colours));
        shown.tree()->insertColors(QGuiApplication::clipboard()->mimeData(), listOf(mine), true);
        shown.tree()->handleExportRequest();
        qInstallMessageHandler(previous);

        QVERIFY(dropped);
        // The list had 3 colours, and the source has 300 plus its own Deep and Sun. The drop and
        // the paste each add 302, which makes 3 + 604 = 607.
        QCOMPARE(rowsOf(mine), 3 + 2 * (count + 2));
        QVERIFY(QFile::exists(shown.chosenExport));
        // The drop, the paste and the export each have to leave a line, otherwise the length check
        // could pass with nothing to look at.
        QVERIFY(lines.size() >= 3);
        for (const QString &line : std::as_const(lines))
            QVERIFY2(line.size() < 200, qPrintable(line.left(300)));
    }

    // A drop or paste fits the tree's column to its rows once, not once per
    // colour: the rows measured grow with the colours, not their square.
    void insertingManyColoursMeasuresTheRowsOnce()
    {
        ShownBrowser shown;
        // Setting a delegate does not hand over ownership; the tree frees this one because it is
        // the delegate's parent.
        auto *delegate = new CountingDelegate(shown.tree());
        shown.tree()->setItemDelegate(delegate);
        const auto measuresFor = [&](int count, const QString &target) {
            library()->createColorList(target, true);
            std::unique_ptr<QMimeData> data(foreignColours(count));
            // Reset after the list has been created, so the rows measured for that step are not
            // counted in.
            delegate->sizeHints = 0;
            const int inserted = shown.tree()->insertColors(data.get(), listOf(target), true);
            return inserted == count ? delegate->sizeHints : -1;
        };
        const int few = measuresFor(100, QStringLiteral("Few"));
        const int many = measuresFor(400, QStringLiteral("Many"));
        QVERIFY(few > 0);
        // Four times the colours should cost about four times the measuring, while a fit after
        // each colour would cost about sixteen times. The limit of six leaves room for fixed costs
        // and still tells the two apart.
        QVERIFY2(many < 6 * few, qPrintable(QStringLiteral("%1 rows measured for 100 colours, %2 for 400")
                                                    .arg(few).arg(many)));
    }

    // Colours coming into a list open in the shown browser one at a time,
    // from an imported colour file or from addColor calls, are handled in
    // time that grows with their count: the tree lays its rows out and fits
    // its column once for them all, not once per colour.
    void coloursAddedWhileShownGrowLinearly_data()
    {
        QTest::addColumn<bool>("import");
        QTest::newRow("imported file") << true;
        QTest::newRow("addColor calls") << false;
    }

    void coloursAddedWhileShownGrowLinearly()
    {
        QFETCH(bool, import);
        const QString list = QStringLiteral("Incoming");
        const auto addAt = [&](int count) {
            // Every run starts from the same small library, so the colours of an earlier run do
            // not add to the time of the next.
            ColorLibraryTestHome::reset();
            fillLibrary();
            const QString path = m_files.filePath(QStringLiteral("Incoming.vtcolors"));
            {
                QString text = QStringLiteral("<ColorLibraryList><ColorLibrary name=\"%1\" isUserLibrary=\"1\">")
                                       .arg(list);
                for (int i = 0; i < count; ++i)
                    text += QStringLiteral("<Color name=\"Incoming %1\" value=\"%2\"/>")
                                    .arg(i)
                                    .arg(VTColor::fromRgb(i % 256, i / 256, 64).name());
                text += QStringLiteral("</ColorLibrary></ColorLibraryList>");
                QFile file(path);
                if (file.open(QIODevice::WriteOnly | QIODevice::Truncate))
                    file.write(text.toUtf8());
            }
            // For direct calls the list must be there before the browser is shown, so that it can
            // be opened first; the imported list arrives with the file.
            if (!import)
                library()->createColorList(list, false);
            ShownBrowser shown;
            shown.browser.setOpenFileChooser(
                    [&](QWidget *, const QString &, const QString &, const QString &) { return path; });
            if (!import)
                shown.open(list);
            // Finishes the layout left over from showing the window and opening the list, so that
            // it is not counted in the measured time.
            QCoreApplication::processEvents();
            const qint64 ns = Growth::timeNs([&] {
                if (import) {
                    shown.browser.loadGroupButton()->click();
                } else {
                    for (int i = 0; i < count; ++i)
                        library()->addColor(VTColor::fromRgb(i % 256, i / 256, 64),
                                            QStringLiteral("Added %1").arg(i), {}, list);
                }
                // The tree may put its layout off until events are handled or it is painted, so
                // both belong inside the timed part; leaving them out would hide the very cost
                // being tested.
                QCoreApplication::processEvents();
                shown.browser.repaint();
            });
            // A time counts only if all the colours arrived and the list is open, since a closed
            // list would spare the tree the work. Otherwise -1 is returned, which the check on
            // both times below rejects.
            return rowsOf(list) == count && shown.tree()->isExpanded(listOf(list)) ? ns : -1;
        };
        const Growth::Times growth = Growth::measure(40, 16, addAt);
        QVERIFY(growth.smallNs > 0 && growth.largeNs > 0);
        LW_VERIFY_LINEAR_GROWTH(growth);
    }

    // A list or colour renamed in place to nothing keeps its name, shown as
    // before, and the user file is not written; a name it can keep is taken.
    void renamingInPlace_data()
    {
        QTest::addColumn<bool>("list"); // else its first colour
        QTest::addColumn<QString>("typed");
        QTest::addColumn<bool>("taken");
        for (const bool list : {true, false}) {
            const char *what = list ? "list" : "colour";
            QTest::addRow("%s, nothing", what) << list << QString() << false;
            QTest::addRow("%s, a new name", what) << list << QStringLiteral("Fresh") << true;
        }
    }

    void renamingInPlace()
    {
        QFETCH(bool, list);
        QFETCH(QString, typed);
        QFETCH(bool, taken);
        ShownBrowser shown;
        shown.open(mine);
        const QModelIndex item = list ? listOf(mine) : colorAt(mine, 0);
        const QString before = item.data(Qt::EditRole).toString();
        // Removing the file first turns its later existence into a sign that the rename was saved.
        // The check also makes sure that there was a file to remove.
        QVERIFY(QFile::remove(VTColorLibrary::userFilePath()));
        QTest::mouseDClick(shown.viewport(), Qt::LeftButton, {}, shown.centreOf(item));
        auto *editor = shown.tree()->findChild<QLineEdit *>();
        QVERIFY(editor);
        // The editor must start with the current name, because the emptied text is only then a
        // change made by the user.
        QCOMPARE(editor->text(), before);
        editor->selectAll();
        QTest::keyClick(editor, Qt::Key_Backspace);
        // With an empty text this types nothing, so Return is pressed on an empty editor.
        QTest::keyClicks(editor, typed);
        QTest::keyClick(editor, Qt::Key_Return);
        // The delegate commits and closes on a queued call.
        QTRY_VERIFY(!shown.tree()->findChild<QLineEdit *>());
        // Read through the tree's own model, because what counts is the name the user sees and not
        // only the one that is stored.
        const QString shownName = shown.tree()->model()->data(item, Qt::DisplayRole).toString();
        QCOMPARE(shownName, taken ? typed : before);
        QCOMPARE(QFile::exists(VTColorLibrary::userFilePath()), taken);
    }

    // C and V alone do nothing, not even a keyboard search; Return never
    // starts editing; Up and Down report the colour they reach.
    void keys()
    {
        ShownBrowser shown;
        shown.open(mine);
        shown.click(colorAt(mine, 0));
        const QModelIndex current = shown.tree()->currentIndex();
        QTest::keyClick(shown.tree(), Qt::Key_C);
        // With Control these keys copy and paste. Without it the row count must stay at 3 and the
        // current row must not jump as a keyboard search would make it.
        QTest::keyClick(shown.tree(), Qt::Key_V);
        QCOMPARE(shown.tree()->currentIndex(), current);
        QCOMPARE(rowsOf(mine), 3);
        QTest::keyClick(shown.tree(), Qt::Key_Return);
        QVERIFY(!shown.tree()->findChild<QLineEdit *>());
        // Starts counting after the opening click, so the single signal expected below can only
        // come from the Down key.
        QSignalSpy clicked(shown.tree(), &VTColorLibraryTreeView::colorItemClicked);
        QTest::keyClick(shown.tree(), Qt::Key_Down);
        QCOMPARE(clicked.count(), 1);
        QCOMPARE(clicked.at(0).at(1).toString(), uidAt(mine, 1));
        QCOMPARE(clicked.at(0).at(0).value<VTColor>(), VTColor(0.33, 0.34));
    }

    // A click on a colour reports it; on a list, nothing.
    void clicksReportColours()
    {
        ShownBrowser shown;
        shown.open(mine);
        QSignalSpy clicked(shown.tree(), &VTColorLibraryTreeView::colorItemClicked);
        // The click on the list still makes it current and opens it, but no colour is involved and
        // so the signal stays silent.
        shown.click(listOf(other));
        QCOMPARE(clicked.count(), 0);
        shown.click(colorAt(mine, 2));
        QCOMPARE(clicked.count(), 1);
        QCOMPARE(clicked.at(0).at(0).value<VTColor>(), VTColor(Qt::darkGreen));
        QCOMPARE(clicked.at(0).at(1).toString(), uidAt(mine, 2));
    }

    // A move with the button held drags the colour under the mouse.
    void dragStartsAtOnce()
    {
        ShownBrowser shown;
        shown.open(other);
        const QPoint pos = shown.centreOf(colorAt(other, 1));
        QTest::mousePress(shown.viewport(), Qt::LeftButton, {}, pos);
        // One pixel is less than the distance Qt normally asks for before a drag, so this shows
        // that the tree does not wait for it.
        QTest::mouseMove(shown.viewport(), pos + QPoint(1, 0));
        QTest::mouseRelease(shown.viewport(), Qt::LeftButton, {}, pos + QPoint(1, 0));
        QCOMPARE(shown.dragKeys.size(), 1);
        // The key begins with the uid, which identifies the colour at row 1 and not just one that
        // looks the same.
        QVERIFY(shown.dragKeys.first().startsWith(uidAt(other, 1)));
        QCOMPARE(shown.dragPixmaps, QList<bool>{true});
    }

    void screenshot()
    {
        ShownBrowser shown;
        for (const QString &list : {mine, projectSwatches, presetList})
            shown.open(list);
        // Selects a colour of the user list, which also scrolls that list into view for the first
        // picture; the second is taken from the top of the tree.
        shown.click(colorAt(mine, 1));
        saveScreenshot(&shown.browser, QStringLiteral("colour-library-browser-user-list"));
        shown.tree()->scrollToTop();
        saveScreenshot(&shown.browser, QStringLiteral("colour-library-browser"));
    }
};

QTEST_MAIN(tst_ColorLibraryBrowser)
#include "tst_colorlibrarybrowser.moc"
