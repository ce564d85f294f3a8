/*
 * Tests the favourites page, which keeps named colours in named palettes and stores the palettes
 * through QSettings. The tests call the page's handlers directly; the page asks for names and for
 * confirmation through callbacks, which are replaced here by scripted answers. Edits stay in the
 * page until a save writes them, so many tests look at both: palettes() for what the page holds
 * and a settings object of their own for what is stored. The store is cleared before each test.
 * The later tests start from a store written by hand, with odd keys, gaps or sizes that do not
 * match the entries.
 */
#include "colorpicker/FavoritesWidget.h"

#include "GrowthCheck.h"
#include "PickerTestSupport.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSettings>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QToolButton>
#include <QtTest>

#include "TemporarySettings.h"

#include <memory>

using namespace ColorPickerLib;

namespace {

// Answers the name dialogs from a queue; an empty queue cancels.
struct ScriptedNames {
    // Taken from the front, one for each dialog, whether it asks for a colour or a palette. A test
    // has to list them in the order in which its calls ask.
    QStringList answers;
    // This list and the two below gain one entry for each question, cancelled ones included, so
    // last() is always about the latest dialog.
    QStringList titles;
    QStringList proposals;
    QStringList okTexts;
    // The page keeps a callback that points to this object, so the object has to live for as long
    // as the page may still ask for a name.
    void install(FavoritesWidget &page)
    {
        page.setNameAsker([this](QWidget *, const QString &title, const QString &text,
                                 const QString &okText, QString *name) {
            // Recorded before the check for an empty queue, so that a cancelled dialog can be
            // examined as well.
            titles << title;
            proposals << text;
            okTexts << okText;
            if (answers.isEmpty())
                return false;
            *name = answers.takeFirst();
            return true;
        });
    }
};

std::unique_ptr<QSettings> store()
{
    // The two names have to match those the page uses, or the tests would read and clear a
    // different store.
    return std::make_unique<QSettings>(QStringLiteral("Vantrell"), QStringLiteral("ColorPicker"));
}

// Names in the order of the rows on the page, which palettes() cannot give because its keys have
// no fixed order.
QStringList rowNames(const FavoritesWidget &page)
{
    QStringList names;
    for (FavoriteColorWidget *row : page.rows())
        names << row->name();
    return names;
}

// Replaces the store with a file as a hand or another program wrote it.
void writeStore(const QByteArray &ini)
{
    // Asks QSettings for the path instead of building it, so this follows the temporary location.
    // The settings object is gone at the end of the statement, before the file is overwritten.
    const QString path = store()->fileName();
    // Nothing may have been saved yet, in which case the directory does not exist and opening the
    // file would fail.
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    // The file is closed when the function returns, so the text is complete before the caller
    // reads the store.
    file.write(ini);
}

// Every key of the store with its value as text, those under one palette left out.
QMap<QString, QString> storedExcept(const QString &palette)
{
    QMap<QString, QString> values;
    auto settings = store();
    // The closing slash limits the prefix to this one palette: with "Cool" left out, the keys of
    // "Cooler" would still be listed.
    const QString prefix = QStringLiteral("Palettes/%1/").arg(palette);
    for (const QString &key : settings->allKeys()) {
        if (!key.startsWith(prefix))
            values.insert(key, settings->value(key).toString());
    }
    return values;
}

void rename(FavoriteColorWidget *row, const QString &name)
{
    // setText() does not emit editingFinished(), which comes from Return or from losing the focus.
    // It is emitted by hand so that the page handles the new name as if it had been typed.
    row->nameEdit()->setText(name);
    emit row->nameEdit()->editingFinished();
}

} // namespace

class TestFavorites : public QObject
{
    Q_OBJECT

private:
    // Constructed with the test object, so it is in place before the first page or settings object
    // is made.
    TemporarySettings m_settings;

private slots:
    void initTestCase()
    {
        QVERIFY(m_settings.dir.isValid());
    }

    void init()
    {
        // Palettes saved by one test would otherwise be loaded by the page of the next and change
        // its counts and its unique names.
        store()->clear();
    }

    void emptyStore()
    {
        FavoritesWidget page;
        QCOMPARE(page.paletteBox()->count(), 1);
        // The unsaved palette is there even when nothing is stored. It cannot be deleted, so the
        // page always has a palette to fall back on.
        QCOMPARE(page.paletteBox()->itemText(0), QStringLiteral("Unsaved Palette"));
        QVERIFY(!page.deletePaletteButton()->isEnabled());
        QVERIFY(page.rows().isEmpty());
        QCOMPARE(page.addPaletteButton()->toolTip(), QStringLiteral("Add Palette"));
        QCOMPARE(page.savePaletteButton()->toolTip(), QStringLiteral("Save Palette"));
        QCOMPARE(page.deletePaletteButton()->toolTip(), QStringLiteral("Delete Palette"));
    }

    void addingFavouritesMakesNamesUnique()
    {
        FavoritesWidget page;
        ScriptedNames names;
        // The third "Color" finds both "Color" and "Color 2" in use and becomes "Color 3". For the
        // fourth, the typed "Color 2" is taken as a whole and gets its own number, which gives
        // "Color 2 2" and not "Color 4".
        names.answers = {"Color", "Color", "Color", "Color 2"};
        names.install(page);
        QSignalSpy picked(&page, &FavoritesWidget::signalSelectedFavoriteColor);
        QSignalSpy data(&page, &FavoritesWidget::signalSetColorData);
        QSignalSpy favourite(&page, &FavoritesWidget::signalSelectedFavorite);
        const VTColor colours[] = {VTColor(Qt::red), VTColor(Qt::green), VTColor(Qt::blue),
                                   VTColor(Qt::white)};
        for (const VTColor &colour : colours)
            page.handleAddFavorite(colour);
        QCOMPARE(names.titles.first(), QStringLiteral("Name your color"));
        QCOMPARE(names.proposals.first(), QStringLiteral("Color"));
        QCOMPARE(names.okTexts.first(), QStringLiteral("Save"));
        QCOMPARE(rowNames(page), (QStringList{"Color", "Color 2", "Color 3", "Color 2 2"}));
        QCOMPARE(page.selectedRow(), page.rows().last());
        QVERIFY(!page.rows().first()->isSelected());
        // Each of the four new rows is selected as it is added, and each selection reports its
        // colour.
        QCOMPARE(picked.count(), 4);
        QCOMPARE(picked.last().at(0).value<VTColor>(), VTColor(Qt::white));
        QCOMPARE(data.count(), 4);
        QCOMPARE(favourite.count(), 8); // one for the new row, one for its selection

        // All four answers are used up, so the callback returns false and no row may appear.
        page.handleAddFavorite(VTColor(Qt::cyan)); // the dialog is cancelled
        QCOMPARE(page.rows().size(), 4);
    }

    void selectingARowEmitsInOrder()
    {
        FavoritesWidget page;
        ScriptedNames names;
        names.answers = {"A", "B"};
        names.install(page);
        page.handleAddFavorite(VTColor::fromRgbF(1, 0.5, 0));
        page.handleAddFavorite(VTColor(Qt::blue));
        // The page has to be shown for the click to arrive and for isVisible() on the delete
        // button to be true; a child of a hidden page is never visible.
        QVERIFY(showOffscreen(&page));
        QStringList order;
        connect(&page, &FavoritesWidget::signalSelectedFavoriteColor, this,
                [&order] { order << "colour"; });
        connect(&page, &FavoritesWidget::signalSetColorData, this, [&order](double r, double g) {
            order << QStringLiteral("data %1 %2").arg(r).arg(g);
        });
        connect(&page, &FavoritesWidget::signalSelectedFavorite, this,
                [&order] { order << "favourite"; });
        FavoriteColorWidget *first = page.rows().first();
        QTest::mouseClick(first->colorLabel(), Qt::LeftButton);
        // One click gives three signals in a fixed order. The data signal carries two numbers,
        // here the red and green parts of the first colour: 1 and 0.5.
        QCOMPARE(order, (QStringList{"colour", "data 1 0.5", "favourite"}));
        QVERIFY(first->isSelected());
        QVERIFY(first->deleteButton()->isVisible());
        QVERIFY(!page.rows().last()->isSelected());
        // The green part is 0.5 * 255 = 127.5, which the label rounds up to 128.
        QCOMPARE(first->colorLabel()->text(), QStringLiteral("R (255) | G (128) | B (0)"));

        order.clear();
        page.clearSelection();
        // Clearing from code is silent, so the picker can drop the favourite without being sent a
        // colour in return.
        QVERIFY(order.isEmpty());
        QVERIFY(!first->isSelected());
    }

    void savingUnsavedPaletteWritesTheKeys()
    {
        FavoritesWidget page;
        ScriptedNames names;
        // The first answer names the colour, the second the palette, which is asked for because
        // the unsaved palette has no name to be stored under.
        names.answers = {"Red", "P"};
        names.install(page);
        page.handleAddFavorite(VTColor(Qt::red));
        page.handleSavePalette();
        QCOMPARE(names.titles.last(), QStringLiteral("Name your palette"));
        QCOMPARE(names.proposals.last(), QStringLiteral("My Custom Palette"));
        QCOMPARE(page.currentPalette(), QStringLiteral("P"));
        QCOMPARE(page.paletteBox()->currentText(), QStringLiteral("P"));
        // Saving moves the colours: they now belong to "P", and the unsaved palette is left empty
        // for the next ones.
        QVERIFY(page.palettes().value(QStringLiteral("Unsaved Palette")).isEmpty());
        QVERIFY(page.deletePaletteButton()->isEnabled());
        QCOMPARE(rowNames(page), QStringList{"Red"});

        auto settings = store();
        QCOMPARE(settings->value("Palettes/P/size").toInt(), 1);
        // Written in the layout of a QSettings array, where entries count from 1: the first colour
        // is P/1, and size holds their number.
        QCOMPARE(settings->value("Palettes/P/1/ColorName").toString(), QStringLiteral("Red"));
        QCOMPARE(settings->value("Palettes/P/1/ColorValue").toString(), VTColor(Qt::red).name());
        QVERIFY(!settings->childGroups().isEmpty());
        settings->beginGroup("Palettes");
        // "P" is the only group, so the unsaved palette is not written to the store.
        QCOMPARE(settings->childGroups(), QStringList{"P"});
    }

    void cancelledSaveWritesNothing()
    {
        FavoritesWidget page;
        ScriptedNames names;
        // Only the colour gets a name. The question for the palette name finds the queue empty,
        // and that cancels the save.
        names.answers = {"Red"};
        names.install(page);
        page.handleAddFavorite(VTColor(Qt::red));
        page.handleSavePalette();
        QCOMPARE(page.currentPalette(), QStringLiteral("Unsaved Palette"));
        QVERIFY(store()->allKeys().isEmpty());
    }

    void paletteNamesAreMadeUnique_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("given");
        // The name of the unsaved palette counts as taken although it is not in the store.
        QTest::newRow("reserved") << "Unsaved Palette" << "Unsaved Palette 2";
        QTest::newRow("existing") << "Mine" << "Mine 2";
    }

    void paletteNamesAreMadeUnique()
    {
        QFETCH(QString, typed);
        QFETCH(QString, given);
        FavoritesWidget page;
        ScriptedNames names;
        // The first palette is always "Mine", so that the second row has something to collide
        // with. In the first row the collision is with the built-in name.
        names.answers = {"Mine", typed};
        names.install(page);
        page.handleAddPalette();
        page.handleAddPalette();
        QCOMPARE(page.currentPalette(), given);
        QCOMPARE(page.paletteBox()->currentText(), given);
    }

    void percentSignsInNamesAreText_data()
    {
        QTest::addColumn<bool>("palette");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QStringList>("given");
        // The same names are tried for palettes and for favourites, since both have to be made
        // unique. In the row titles %%1 is the printf spelling of a plain %1.
        for (const bool palette : {false, true}) {
            const char *what = palette ? "palette" : "favourite";
            QTest::addRow("%s named Red %%1", what)
                    << palette << "Red %1" << QStringList{"Red %1", "Red %1 2", "Red %1 3"};
            QTest::addRow("%s named %%2 %%1", what)
                    << palette << "%2 %1" << QStringList{"%2 %1", "%2 %1 2", "%2 %1 3"};
        }
    }

    // A name that holds "%1" or "%2" is text: the number that makes it
    // unique is added to it, never put in its place.
    void percentSignsInNamesAreText()
    {
        QFETCH(bool, palette);
        QFETCH(QString, typed);
        QFETCH(QStringList, given);
        FavoritesWidget page;
        ScriptedNames names;
        names.answers = {typed, typed, typed};
        names.install(page);
        QStringList made;
        // A new palette becomes the current one, so its name is noted after each round. Favourites
        // all stay on the page and are read together at the end.
        for (int i = 0; i < 3; ++i) {
            if (palette) {
                page.handleAddPalette();
                made << page.currentPalette();
            } else {
                page.handleAddFavorite(VTColor(Qt::red));
            }
        }
        QCOMPARE(palette ? made : rowNames(page), given);
    }

    // A "/" or "\" in a palette name must not open keys of other palettes.
    void separatorsInPaletteNamesStayInOneKey()
    {
        {
            FavoritesWidget page;
            ScriptedNames names;
            // Used in this order: a colour, the name for the first save, the new palette, its
            // colour. The last save asks nothing because "Stage" already has a name.
            names.answers = {"Blue", "Stage/Left\\Wing", "Stage", "Red"};
            names.install(page);
            page.handleAddFavorite(VTColor(Qt::blue));
            page.handleSavePalette();
            page.handleAddPalette();
            page.handleAddFavorite(VTColor(Qt::red));
            page.handleSavePalette();
        }
        auto settings = store();
        settings->beginGroup("Palettes");
        QStringList groups = settings->childGroups();
        groups.sort();
        // QSettings takes a raw slash as a group separator. Left unescaped, the first palette
        // would end up inside the group "Stage", and one top-level group would remain instead of
        // two.
        QCOMPARE(groups.size(), 2);
        QVERIFY(groups.contains("Stage"));
        QCOMPARE(settings->value("Stage/size").toInt(), 1);
        QVERIFY(settings->childGroups().size() == 2);
        settings->endGroup();

        FavoritesWidget again;
        // The two stored palettes and the unsaved one.
        QCOMPARE(again.palettes().size(), 3);
        const auto odd = again.palettes().value(QStringLiteral("Stage/Left\\Wing"));
        QCOMPARE(odd.size(), 1);
        QCOMPARE(odd.value("Blue"), VTColor(Qt::blue));
        QCOMPARE(again.palettes().value(QStringLiteral("Stage")).value("Red"), VTColor(Qt::red));
        // Turning a name into a key and back has to give the same name. The "%2F" at the end was
        // typed by the user and must not come back as a slash, so percent signs need escaping too.
        QCOMPARE(FavoritesWidget::paletteName(FavoritesWidget::paletteKey("50%/x\\y%2F")),
                 QStringLiteral("50%/x\\y%2F"));
    }

    void rewritingAPaletteDropsOldEntries()
    {
        FavoritesWidget page;
        ScriptedNames names;
        names.answers = {"a", "b", "c", "d", "e", "P"};
        names.install(page);
        const VTColor colours[] = {VTColor(Qt::red), VTColor(Qt::green), VTColor(Qt::blue),
                                   VTColor(Qt::cyan), VTColor(Qt::magenta)};
        for (const VTColor &colour : colours)
            page.handleAddFavorite(colour);
        page.handleSavePalette();
        QCOMPARE(store()->value("Palettes/P/size").toInt(), 5);
        // rows() is asked again in each round, because deleting a row changes the list and the
        // first row is then another one.
        for (int i = 0; i < 2; ++i)
            emit page.rows().first()->deleteButton()->clicked();
        QCOMPARE(rowNames(page).size(), 3);
        QVERIFY(store()->contains("Palettes/P/5/ColorName")); // not written until a save
        // "P" has a name, so no dialog comes up. The answers are used up by now, and a question
        // would cancel the save.
        page.handleSavePalette();
        auto settings = store();
        // The new array is shorter than the old one. Unless the old keys are removed first,
        // entries 4 and 5 would stay in the store below a size of 3.
        QCOMPARE(settings->value("Palettes/P/size").toInt(), 3);
        QVERIFY(!settings->contains("Palettes/P/4/ColorName"));
        QVERIFY(!settings->contains("Palettes/P/5/ColorValue"));
        FavoritesWidget again;
        QCOMPARE(again.palettes().value("P").size(), 3);
    }

    void renameKeepsTheStoredColour()
    {
        {
            auto settings = store();
            settings->beginGroup("Palettes");
            settings->beginWriteArray("Broken");
            // Index 0 is stored as entry 1.
            settings->setArrayIndex(0);
            settings->setValue("ColorName", "Odd");
            settings->setValue("ColorValue", "not a colour");
            settings->endArray();
        }
        FavoritesWidget page;
        page.handlePaletteChanged(page.paletteBox()->findText("Broken"));
        QCOMPARE(page.rows().size(), 1);
        FavoriteColorWidget *row = page.rows().first();
        // An unreadable value is loaded as an invalid colour, which the label shows with the same
        // numbers as black.
        QCOMPARE(row->colorLabel()->text(), QStringLiteral("R (0) | G (0) | B (0)"));
        // The rename has to carry the stored colour over. Rebuilding it from the three numbers on
        // the label would turn the invalid colour into a real black. The spaces at the front of
        // the name are kept.
        rename(row, QStringLiteral("  Blue"));
        QCOMPARE(row->name(), QStringLiteral("  Blue"));
        const auto palette = page.palettes().value("Broken");
        QVERIFY(!palette.contains("Odd"));
        QCOMPARE(palette.value("  Blue").spec, VTColor::Invalid);
        QVERIFY(palette.value("  Blue") != VTColor(Qt::black));
    }

    void renameRules()
    {
        FavoritesWidget page;
        ScriptedNames names;
        names.answers = {"One", "Two"};
        names.install(page);
        page.handleAddFavorite(VTColor(Qt::red));
        page.handleAddFavorite(VTColor(Qt::green));
        FavoriteColorWidget *first = page.rows().first();
        // "Two" belongs to the other row. The rename is refused and the edit field goes back to
        // the old name, so the field does not show a name that was not accepted.
        rename(first, QStringLiteral("Two"));
        QCOMPARE(first->name(), QStringLiteral("One"));
        QCOMPARE(first->nameEdit()->text(), QStringLiteral("One"));
        // A name of spaces only is refused in the same way.
        rename(first, QStringLiteral("   "));
        QCOMPARE(first->nameEdit()->text(), QStringLiteral("One"));
        rename(first, QStringLiteral("Three"));
        QCOMPARE(page.palettes().value("Unsaved Palette").value("Three"), VTColor(Qt::red));
        QVERIFY(!page.palettes().value("Unsaved Palette").contains("One"));
    }

    void switchingAndDeletingPalettes()
    {
        FavoritesWidget page;
        ScriptedNames names;
        names.answers = {"Red", "P", "Green"};
        names.install(page);
        page.handleAddFavorite(VTColor(Qt::red));
        page.handleSavePalette();
        const int pIndex = page.paletteBox()->currentIndex();
        // Index 0 is the unsaved palette, empty since its red went into "P" with the save.
        page.handlePaletteChanged(0);
        QCOMPARE(page.currentPalette(), QStringLiteral("Unsaved Palette"));
        QVERIFY(page.rows().isEmpty());
        page.handleAddFavorite(VTColor(Qt::green));
        // Created after the colours were added, so it counts only what the switches below send.
        QSignalSpy picked(&page, &FavoritesWidget::signalSelectedFavoriteColor);
        page.handlePaletteChanged(pIndex); // a row is selected: it is let go first
        QCOMPARE(picked.count(), 1);
        // The signal comes from the green row as it is let go, before the rows of "P" replace it.
        QCOMPARE(picked.at(0).at(0).value<VTColor>(), VTColor(Qt::green));
        QCOMPARE(rowNames(page), QStringList{"Red"});
        // The rows were just loaded and none is selected, so there is nothing to let go and no
        // further signal.
        page.handlePaletteChanged(pIndex);
        QCOMPARE(picked.count(), 1);

        bool asked = false;
        page.setDeleteConfirmer([&asked](QWidget *) {
            asked = true;
            // Declining the question keeps the palette; the check below expects "P" to be current
            // still.
            return false;
        });
        page.handleDeletePalette();
        QVERIFY(asked);
        QCOMPARE(page.currentPalette(), QStringLiteral("P"));
        page.setDeleteConfirmer([](QWidget *) { return true; });
        page.handleDeletePalette();
        QCOMPARE(page.currentPalette(), QStringLiteral("Unsaved Palette"));
        QCOMPARE(page.paletteBox()->count(), 1);
        QVERIFY(!page.deletePaletteButton()->isEnabled());
        // Green was never saved but is still there: the unsaved palette is kept in the page while
        // another palette is shown.
        QCOMPARE(rowNames(page), QStringList{"Green"});
        auto settings = store();
        settings->beginGroup("Palettes");
        // Deleting takes effect in the store at once, without a save.
        QVERIFY(settings->childGroups().isEmpty());
    }

    // Keys that no palette name is written under (the empty one is the
    // whole "Palettes" group) are no palettes: saving another palette leaves
    // every stored key as it was.
    void keysNoPaletteNameWritesAreLeftAlone_data()
    {
        QTest::addColumn<QByteArray>("ini");
        QTest::addColumn<QStringList>("loaded");
        // A valid palette that each row shares. In an INI file QSettings writes the group
        // separator as a backslash, so these lines are the keys Warm/1/ColorName,
        // Warm/1/ColorValue and Warm/size.
        const QByteArray warm = "Warm\\1\\ColorName=Amber\n"
                                "Warm\\1\\ColorValue=\"aRgb;1;0;#ffffffffbfff0000\"\n"
                                "Warm\\size=1\n";
        QTest::newRow("empty name") << "[Palettes]\n" + warm + "\\size=0\n"
                                    << QStringList{"Unsaved Palette", "Warm"};
        // The same keys in the opposite order, so that the result does not depend on whether the
        // empty name is met before or after a valid palette.
        QTest::newRow("empty name first") << "[Palettes]\n\\size=0\n" + warm
                                          << QStringList{"Unsaved Palette", "Warm"};
        // Both would read as "a/b"; saving it would rewrite the other one.
        QTest::newRow("two spellings of one name")
            << "[Palettes]\n" + warm + "a%252fb\\size=0\na%252Fb\\1\\ColorName=Red\n"
                   "a%252Fb\\1\\ColorValue=\"aRgb;1;0;#ffffffff00000000\"\na%252Fb\\size=1\n"
            << QStringList{"Unsaved Palette", "Warm", "a/b"};
    }

    // In the last row, %25 is the INI escape for a percent sign, so the stored names are "a%2fb"
    // and "a%2Fb". They differ only in the case of one letter, and just one of them may be loaded
    // as "a/b".
    void keysNoPaletteNameWritesAreLeftAlone()
    {
        QFETCH(QByteArray, ini);
        QFETCH(QStringList, loaded);
        writeStore(ini);
        // Taken before any page exists. "Cool" is left out because it is the palette that the test
        // itself will add.
        const QMap<QString, QString> before = storedExcept(QStringLiteral("Cool"));
        // Makes sure the hand-written file was really read. Otherwise two empty maps would compare
        // equal and the test would prove nothing.
        QVERIFY(before.contains(QStringLiteral("Palettes/Warm/1/ColorName")));
        // Hash order decides which palette a save writes first: try a few.
        for (int run = 0; run < 4; ++run) {
            FavoritesWidget page;
            QStringList names = page.palettes().keys();
            names.sort();
            QCOMPARE(names, loaded);
            QCOMPARE(page.palettes().value("Warm").value("Amber").red8(), 255);
            ScriptedNames answers;
            // "Ice" names the colour and "Cool" the palette it is saved as.
            answers.answers = {"Ice", "Cool"};
            answers.install(page);
            page.handleAddFavorite(VTColor(Qt::cyan));
            page.handleSavePalette();
            QCOMPARE(storedExcept(QStringLiteral("Cool")), before);
            QCOMPARE(store()->value("Palettes/Cool/1/ColorName").toString(), QStringLiteral("Ice"));
            // Puts the store back as it was for the next round. If "Cool" were still there, the
            // next save would have to give its palette another name, "Cool 2".
            store()->remove(QStringLiteral("Palettes/Cool"));
        }
    }

    // A stored size says how far to read, not how many entries there are:
    // reading takes as long whether it says 3 or a million.
    void storedSizesAreBoundedByTheEntries()
    {
        // Entries 1 and 3 exist and 2 is missing, while only the size changes between runs. The
        // number of keys stays the same, so a difference in time can only come from the size.
        const auto readSized = [](int size) {
            writeStore("[Palettes]\n"
                       "Huge\\1\\ColorName=Amber\nHuge\\1\\ColorValue=\"aRgb;1;0;#ffffffffbfff0000\"\n"
                       "Huge\\3\\ColorName=Red\nHuge\\3\\ColorValue=\"aRgb;1;0;#ffffffff00000000\"\n"
                       "Huge\\size=" + QByteArray::number(size) + "\n");
            // Times the building and destroying of one page. Writing the file is done before and
            // is not counted.
            return Growth::timeNs([] { FavoritesWidget page; });
        };
        // The second argument is a factor: 3 * 333333 = 999999, so the larger run claims about a
        // million entries for the same two colours.
        LW_VERIFY_NO_GROWTH(Growth::measure(3, 1000000 / 3, readSized));

        // 2147483647 is the largest 32-bit int. Counting up to it would take very long, and one
        // step further would overflow. "Short" is the opposite case: it has two entries but a size
        // of 1.
        writeStore("[Palettes]\n"
                   "Huge\\1\\ColorName=Amber\nHuge\\1\\ColorValue=\"aRgb;1;0;#ffffffffbfff0000\"\n"
                   "Huge\\3\\ColorName=Red\nHuge\\3\\ColorValue=\"aRgb;1;0;#ffffffff00000000\"\n"
                   "Huge\\size=2147483647\n"
                   "Short\\1\\ColorName=Red\nShort\\1\\ColorValue=\"aRgb;1;0;#ffffffff00000000\"\n"
                   "Short\\2\\ColorName=Blue\nShort\\2\\ColorValue=\"aRgb;1;0;#ffff00000000ffff\"\n"
                   "Short\\size=1\n");
        FavoritesWidget page;
        QStringList huge = page.palettes().value("Huge").keys();
        huge.sort();
        // The gap at entry 2 neither ends the reading nor adds an empty colour.
        QCOMPARE(huge, (QStringList{"Amber", "Red"}));
        // Entries above the size stay in the store but are not read.
        QCOMPARE(page.palettes().value("Short").keys(), QStringList{"Red"});
    }

    void lineEditDialog()
    {
        LineEditDialog dialog;
        QCOMPARE(dialog.windowTitle(), QStringLiteral("Dialog"));
        QPushButton *ok = dialog.buttonBox()->button(QDialogButtonBox::Ok);
        QVERIFY(ok->isEnabled());
        // The button is enabled for the fresh dialog and is switched off once the text is spaces
        // only. The "x" typed next makes the text "  x", which has something besides spaces and
        // enables it again.
        QTest::keyClicks(dialog.lineEdit(), QStringLiteral("  "));
        QVERIFY(!ok->isEnabled());
        QTest::keyClicks(dialog.lineEdit(), QStringLiteral("x"));
        QVERIFY(ok->isEnabled());
        dialog.setOkButtonText(QStringLiteral("Save"));
        QCOMPARE(ok->text(), QStringLiteral("Save"));
        QVERIFY(!(dialog.windowFlags() & Qt::WindowContextHelpButtonHint));
    }

    void screenshot()
    {
        FavoritesWidget page;
        ScriptedNames names;
        names.answers = {"Sunset", "Ocean"};
        names.install(page);
        page.handleAddFavorite(VTColor::fromRgbF(1, 0.45, 0.1));
        page.handleAddFavorite(VTColor::fromRgbF(0.1, 0.4, 0.9));
        // A fixed size keeps the saved pictures comparable from run to run.
        page.resize(363, 400);
        QVERIFY(showOffscreen(&page));
        saveScreenshot(&page, QStringLiteral("favorites"));
    }
};

QTEST_MAIN(TestFavorites)
#include "tst_favorites.moc"
