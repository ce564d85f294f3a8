/*
 * Drives a FixturePreviewPanel through its own combo boxes and buttons and checks the sorted type
 * list, the mixed preview colour, the limit of four previews and the placement of the panel
 * window. The profile ids come from the shared profile tables, through helpers that filter by
 * colour support and channel count, so most tests depend on what those tables hold rather than on
 * fixed ids. Each test builds a fresh panel and calls setFixtureTypes before it chooses a fixture,
 * because the choice is made by looking the id up in the filled box.
 */
#include "colorpicker/FixturePreview.h"
#include "PatientWaits.h"

#include "color/ColorTranslation.h"
#include "color/FixtureProfile.h"
#include "color/FixtureProfileDatabase.h"
#include "color/FixtureProfileInfoTable.h"

#include "PickerTestSupport.h"

#include <QComboBox>
#include <QFrame>
#include <QLabel>
#include <QSignalSpy>
#include <QStackedWidget>
#include <QStandardItemModel>
#include <QToolButton>
#include <QtTest>

using namespace ColorPickerLib;

namespace {

// The database lookup needs the colour type as well as the id, so the type is fetched from the
// info table first. A missing profile counts as 0 channels and so never matches a search for 3 or
// 5.
int channelCountOf(int id)
{
    const int type = FixtureProfileInfoTable::instance()->colorType(id);
    const FixtureProfile *profile = FixtureProfileDatabase::instance()->profile(id, type, 0);
    return profile ? int(profile->channelNames().size()) : 0;
}

// The first colour-capable profile with that many channels.
int colourProfileWith(int channels)
{
    // The first match in table order wins; -1 means that no colour profile has this many channels,
    // and callers have to test for it or supply a fallback.
    for (int id : FixtureProfileInfoTable::instance()->profileIds(false))
        if (profileSupportsColor(id) && channelCountOf(id) == channels)
            return id;
    return -1;
}

// The ids come back in table order, not sorted by name, so a test that needs display order has to
// read it from the panel.
QList<int> colourProfiles()
{
    QList<int> ids;
    for (int id : FixtureProfileInfoTable::instance()->profileIds(false))
        if (profileSupportsColor(id))
            ids << id;
    return ids;
}

// Setting the index sends the same change signal as a user's choice. An id that is not offered
// gives index -1 from findData and clears the selection instead, so pass only offered ids.
void choose(QComboBox *box, int profileId)
{
    box->setCurrentIndex(box->findData(profileId));
}

} // namespace

class TestFixturePreview : public QObject
{
    Q_OBJECT

private slots:
    void typeListIsSortedAndColourOnly()
    {
        FixturePreviewPanel panel;
        QList<int> ids = colourProfiles();
        QVERIFY(ids.size() >= 3);
        // Reversing hands the panel an order other than the table's, so a correct result has to
        // come from the panel's own sorting.
        std::reverse(ids.begin(), ids.end());
        ids << 4; // single channel: not offered
        panel.setFixtureTypes(ids);
        QComboBox *box = panel.typeBox();
        QCOMPARE(box->itemText(0), QStringLiteral("Choose a fixture"));
        QVERIFY(!qobject_cast<QStandardItemModel *>(box->model())->item(0)->isEnabled());
        // The sizes agree because the prompt in row 0 takes the place of the rejected id 4: ten
        // colour profiles would make eleven ids and eleven rows.
        QCOMPARE(box->count(), int(ids.size()));
        // Row 0 is the prompt and is not part of the sorting, so the first pair compared is rows 1
        // and 2. Equal names may follow each other, hence <= 0.
        for (int i = 2; i < box->count(); ++i)
            QVERIFY(box->itemText(i - 1).compare(box->itemText(i), Qt::CaseSensitive) <= 0);
        // Looks the name up again from the id stored in the row, which shows that text and id
        // moved together during the sort.
        for (int i = 1; i < box->count(); ++i)
            QCOMPARE(FixtureProfileInfoTable::instance()->profileName(box->itemData(i).toInt()),
                     box->itemText(i));
        QCOMPARE(box->findData(4), -1);

        // A second call replaces the earlier list; with nothing left to offer, only the prompt row
        // remains.
        panel.setFixtureTypes({4});
        QCOMPARE(box->count(), 1);
    }

    // Two profiles with one display name each keep their own id.
    void sharedNamesKeepTheirIds()
    {
        FixtureProfileInfoTable *table = FixtureProfileInfoTable::instance();
        int first = -1, second = -1;
        QList<int> candidates = colourProfiles();
        candidates << 999; // an id without a record answers with the record of id 0
        // The condition a < b takes each pair once and first < 0 keeps the first hit. Colour
        // support is tested again for b because 999 was added without that test.
        for (int a : candidates)
            for (int b : candidates)
                if (a < b && first < 0 && table->profileName(a) == table->profileName(b)
                    && profileSupportsColor(b)) {
                    first = a;
                    second = b;
                }
        if (first < 0)
            QSKIP("no two colour profiles share a name");
        FixturePreviewPanel panel;
        // The larger id goes in first. Since the names are equal, the sort must keep this order
        // and must not fall back to ordering by id.
        panel.setFixtureTypes({second, first});
        const FixtureTypeList &types = panel.fixtureTypes();
        QCOMPARE(types.size(), 2);
        QCOMPARE(types.at(0).first, types.at(1).first);
        QCOMPARE(types.at(0).second, second);
        QCOMPARE(types.at(1).second, first);
        // Box rows are one higher than list positions because of the prompt, so types.at(0) is row
        // 1.
        QCOMPARE(panel.typeBox()->itemData(1).toInt(), second);
        QCOMPARE(panel.typeBox()->itemData(2).toInt(), first);
    }

    void firstChoiceShowsThePreview()
    {
        const int three = colourProfileWith(3);
        QVERIFY(three >= 0);
        FixturePreviewPanel panel;
        panel.setFixtureTypes(colourProfiles());
        // The colour is set while no fixture is chosen yet; the preview that appears later must
        // still pick it up.
        panel.setColor(0.5, 0.5, 0.5, 0, 0);
        QCOMPARE(panel.stack()->currentIndex(), 0);
        choose(panel.typeBox(), three);
        QCOMPARE(panel.stack()->currentIndex(), 1);
        FixtureWidget *preview = panel.previews().first();
        QCOMPARE(preview->profileId(), three);
        QCOMPARE(preview->channelCount(), 3);
        // Half of 255 is 127.5, and the style sheet carries the fraction without rounding.
        QCOMPARE(preview->outputFrame()->styleSheet(),
                 QStringLiteral("QFrame {background: rgb(127.5, 127.5, 127.5);}"));
        // The panel is never shown, so isVisible() would be false for every cell; isVisibleTo()
        // asks whether a cell would show along with its preview. Three channels use cells 0 to 2.
        QVERIFY(preview->channelCells().at(2)->isVisibleTo(preview));
        QVERIFY(!preview->channelCells().at(3)->isVisibleTo(preview));
        QVERIFY(!preview->percentLabels().at(4)->isVisibleTo(preview));
        QVERIFY(!panel.addPreviewWidget()->isHidden());
        QCOMPARE(preview->frame()->size(), QSize(320, 132));

        panel.setColor(0, 0, 0, 1, 0);
        QCOMPARE(preview->outputFrame()->styleSheet(),
                 QStringLiteral("QFrame {background: rgb(255, 102, 0);}"));
        // The style sheet really paints: the frame shows the mix.
        preview->outputFrame()->ensurePolished();
        const QImage output = preview->outputFrame()->grab().toImage();
        // The centre pixel is sampled so that a frame border cannot affect the result.
        const QColor shown = output.pixelColor(output.width() / 2, output.height() / 2);
        QCOMPARE(shown.rgb(), qRgb(255, 102, 0));
        QVERIFY(preview->channelCells().at(0)->styleSheet().startsWith(
                QStringLiteral("QLabel {background: rgb(")));
        QVERIFY(preview->percentLabels().at(0)->text().endsWith(QLatin1Char('%')));
    }

    void atMostFourPreviews()
    {
        // The loop below reads ids.at(1) to ids.at(3), so this test needs at least four colour
        // profiles.
        const QList<int> ids = colourProfiles();
        FixturePreviewPanel panel;
        panel.setFixtureTypes(ids);
        choose(panel.typeBox(), ids.first());
        for (int i = 0; i < 3; ++i) {
            QTest::mouseClick(panel.addPreviewButton(), Qt::LeftButton);
            // The add control stays hidden while the newest preview has no fixture, so there is at
            // most one empty preview. Choosing a fixture brings it back, except at i == 2, when
            // the fourth preview fills the panel.
            QVERIFY(panel.addPreviewWidget()->isHidden());
            FixtureWidget *added = panel.previews().last();
            QCOMPARE(added->profileId(), -1);
            choose(added->typeBox(), ids.at(i + 1));
            QCOMPARE(panel.addPreviewWidget()->isHidden(), i == 2);
        }
        QCOMPARE(panel.previews().size(), 4);
        emit panel.previews().at(1)->removeButton()->clicked();
        QCOMPARE(panel.previews().size(), 3);
        QVERIFY(!panel.addPreviewWidget()->isHidden());
        // The list is read again on every pass because each removal changes it.
        while (panel.previews().size() > 1)
            emit panel.previews().last()->removeButton()->clicked();
        // Removing the only preview resets it to no fixture instead of deleting it. The stack
        // stays on page 1, and the add control hides because the preview is empty again.
        emit panel.previews().first()->removeButton()->clicked();
        QCOMPARE(panel.previews().size(), 1);
        QCOMPARE(panel.previews().first()->profileId(), -1);
        QCOMPARE(panel.previews().first()->typeBox()->currentIndex(), 0);
        QVERIFY(panel.addPreviewWidget()->isHidden());
        QCOMPARE(panel.stack()->currentIndex(), 1);
    }

    void showAndClose()
    {
        QWidget owner;
        owner.move(600, 120);
        // The owner deletes the panel. The owner itself is never shown, yet the panel becomes
        // visible, which works only because it is a window of its own.
        auto *panel = new FixturePreviewPanel(&owner);
        panel->setFadeDuration(10);
        QVERIFY(panel->isHidden());
        panel->showPanel();
        QVERIFY(panel->isVisible());
        QCOMPARE(panel->pos(), QPoint(600 - 363 - 10, 120));
        QVERIFY(panel->windowFlags() & Qt::FramelessWindowHint);
        QVERIFY(!(panel->windowFlags() & Qt::WindowStaysOnTopHint));
        QTest::mouseClick(panel->closeButton(), Qt::LeftButton);
        // Closing fades the panel out, so it is not hidden straight after the click and the test
        // has to poll.
        QTRY_VERIFY_WITH_TIMEOUT(panel->isHidden(), PatientWaitMs);
        // The owner moves while the panel is hidden: x must go from 227 to 327, so the position is
        // worked out at each showPanel() call.
        owner.move(700, 50);
        panel->showPanel();
        QCOMPARE(panel->pos(), QPoint(700 - 363 - 10, 50));
    }

    void screenshot()
    {
        FixturePreviewPanel panel;
        const QList<int> ids = colourProfiles();
        panel.setFixtureTypes(ids);
        panel.setColor(1.0, 0.4, 0.1, 0, 0);
        choose(panel.typeBox(), colourProfileWith(3));
        QTest::mouseClick(panel.addPreviewButton(), Qt::LeftButton);
        // A five-channel profile may be missing from the tables; the last colour profile then
        // fills the second preview.
        const int five = colourProfileWith(5);
        choose(panel.previews().last()->typeBox(), five >= 0 ? five : ids.last());
        QVERIFY(showOffscreen(&panel));
        saveScreenshot(&panel, QStringLiteral("fixturepreview"));
    }
};

// Supplies main() and runs the private slots in order of declaration. The class is declared in a
// .cpp file, so its moc output has to be included after it.
QTEST_MAIN(TestFixturePreview)
#include "tst_fixturepreview.moc"
