/*
 * Drives the whole colour picker and checks how its pages stay in step. A colour can enter through
 * setColor(), through a control on one of the pages or through the favourites; the picker then
 * keeps it as its own, emits signalSetColor and passes it on to the other pages. The tests count
 * that signal to make sure that a page which receives a colour does not send it back. Temporary
 * settings stand in for the stored ones, and name dialogs are answered by a callback, so no test
 * waits for a user.
 */
#include "colorpicker/ChannelControlWidget.h"
#include "colorpicker/ColorControlWidget.h"
#include "colorpicker/ColorPicker.h"
#include "colorpicker/FavoritesWidget.h"
#include "colorpicker/FixturePreview.h"
#include "colorpicker/HexPickerWidget.h"
#include "colorpicker/RGBWidget.h"
#include "colorpicker/SelectedColorWidget.h"
#include "colorpicker/SliderWidget.h"

#include "PickerTestSupport.h"

#include <QLabel>
#include <QPushButton>
#include <QSettings>
#include <QSignalSpy>
#include <QSpinBox>
#include <QStackedWidget>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QToolButton>
#include <QtTest>

#include "TemporarySettings.h"

using namespace ColorPickerLib;

namespace {

// The lambda holds its own copy of the list and is mutable so that it can take answers off the
// front. Installing new answers therefore starts a new queue. Once the queue is empty it returns
// false, as for a cancelled dialog, and leaves the name untouched.
void answerNames(FavoritesWidget *page, QStringList answers)
{
    page->setNameAsker([answers](QWidget *, const QString &, const QString &, const QString &,
                                 QString *name) mutable {
        if (answers.isEmpty())
            return false;
        *name = answers.takeFirst();
        return true;
    });
}

} // namespace

class TestColorPicker : public QObject
{
    Q_OBJECT

private:
    TemporarySettings m_settings;

private slots:
    void initTestCase()
    {
        // Qt Test skips all the other slots when initTestCase() fails, so no picker is built
        // without a usable settings directory.
        QVERIFY(m_settings.dir.isValid());
        QCOMPARE(initColorPickerResources(), 1);
    }

    void startState()
    {
        ColorPicker picker;
        // Until something is set the picker has no colour at all; Invalid is different from black
        // or white.
        QCOMPARE(picker.color().spec, VTColor::Invalid);
        QCOMPARE(picker.stack()->currentIndex(), 0);
        QCOMPARE(picker.titleBar()->titleLabel()->text(), QStringLiteral("Color Control"));
        QVERIFY(picker.titleBar()->button(0)->isChecked());
        QCOMPARE(picker.titleBar()->button(1)->toolTip(), QStringLiteral("Channel Control"));
        QCOMPARE(picker.titleBar()->button(2)->toolTip(), QStringLiteral("Favorites"));
        QVERIFY(picker.previewPanel()->isHidden());
    }

    // One row for each way of setting a colour: RGB, HSV and Yxy. Each has to come through the
    // picker unchanged.
    void setColorThenColor_data()
    {
        QTest::addColumn<VTColor>("color");
        VTColor yxy;
        yxy.setYxyF(0.8, 0.33, 0.34);
        VTColor hsv;
        hsv.setHsvF(0.7, 0.5, 0.9);
        QTest::newRow("rgb") << VTColor::fromRgbF(0.2, 0.4, 0.6);
        QTest::newRow("hsv") << hsv;
        QTest::newRow("yxy") << yxy;
    }

    void setColorThenColor()
    {
        QFETCH(VTColor, color);
        ColorPicker picker;
        // The picker has to be on screen before setColor(), since the simple sub-page keeps its
        // old colour only while it is showing.
        QVERIFY(showOffscreen(&picker));
        SimplePickerWidget *simple = picker.colorControlPage()->simplePage();
        const VTColor simpleBefore = simple->header()->color();
        QSignalSpy broadcast(&picker, &ColorPicker::signalSetColor);
        picker.setColor(color);
        QCOMPARE(picker.color(), color);
        // Exactly one signal: a page that answered the new colour with a pick of its own would
        // raise the count.
        QCOMPARE(broadcast.count(), 1);
        // On screen, the simple sub-page keeps what it shows; the others follow.
        QCOMPARE(simple->header()->color(), simpleBefore);
        QCOMPARE(picker.colorControlPage()->advancedPage()->header()->color(), color);
        QCOMPARE(picker.channelControlPage()->header()->color(), color);
        // The picker's colour stays the one that was set: nothing echoes back.
        QCOMPARE(picker.color(), color);
    }

    void pagePicksBecomeTheColour()
    {
        ColorPicker picker;
        QVERIFY(showOffscreen(&picker));
        QTest::mouseClick(picker.titleBar()->button(1), Qt::LeftButton);
        QCOMPARE(picker.stack()->currentIndex(), 1);
        QCOMPARE(picker.titleBar()->titleLabel()->text(), QStringLiteral("Channel Control"));
        QSignalSpy broadcast(&picker, &ColorPicker::signalSetColor);
        // Only the first channel is moved. The picker had no colour before, and the result below
        // is pure red, so the other two channels count as 0.
        picker.channelControlPage()->channels()->sliders().at(0)->spinBox()->setValue(255);
        QCOMPARE(broadcast.count(), 1);
        QCOMPARE(picker.color(), VTColor::fromRgbF(1, 0, 0));
        // The hidden colour-control pages took it over.
        QCOMPARE(picker.colorControlPage()->advancedPage()->rgbTab()->color(), picker.color());

        QSignalSpy page(picker.titleBar(), &TitleBar::signalChangePage);
        // Page 1 is already the current one; its button still sends the signal, with the same
        // index.
        QTest::mouseClick(picker.titleBar()->button(1), Qt::LeftButton);
        QCOMPARE(page.count(), 1);
        QCOMPARE(page.at(0).at(0).toInt(), 1);

        // Goes back to the first page but keeps the colour, so reset() concerns the view and not
        // the value.
        picker.reset();
        QCOMPARE(picker.stack()->currentIndex(), 0);
        QCOMPARE(picker.color(), VTColor::fromRgbF(1, 0, 0));
    }

    void favouritesFlow()
    {
        ColorPicker picker;
        FavoritesWidget *favorites = picker.favoritesPage();
        // One answer is enough for one favourite. A second question would count as cancelled and
        // add nothing.
        answerNames(favorites, {"Mine"});
        picker.setColor(VTColor(Qt::magenta));
        // The header's favourite button offers the colour to the favourites page.
        picker.colorControlPage()->advancedPage()->header()->handleFavorite();
        QCOMPARE(favorites->rows().size(), 1);
        QCOMPARE(favorites->rows().first()->color(), VTColor(Qt::magenta));
        // Adding also selects the new row, and the headers of both control pages take over that
        // state.
        QCOMPARE(favorites->selectedRow(), favorites->rows().first());
        QVERIFY(picker.colorControlPage()->advancedPage()->header()->isFavoriteSelected());
        QVERIFY(picker.channelControlPage()->header()->isFavoriteSelected());

        // A pick on a control page lets the favourite go, silently.
        QSignalSpy broadcast(&picker, &ColorPicker::signalSetColor);
        picker.channelControlPage()->channels()->sliders().at(2)->spinBox()->setValue(100);
        QCOMPARE(favorites->selectedRow(), nullptr);
        // The one signal is for the picked colour. Letting the favourite go must not send another,
        // or listeners would get a second colour for one action.
        QCOMPARE(broadcast.count(), 1);
        QVERIFY(!picker.channelControlPage()->header()->isFavoriteSelected());
    }

    void previewFollowsAndOpensOnce()
    {
        QWidget owner;
        owner.move(500, 100);
        // Created with new because the owner on the stack is its parent and deletes it. The
        // preview panel hangs on that same owner, beside the picker rather than inside it.
        auto *picker = new ColorPicker(&owner);
        FixturePreviewPanel *panel = picker->previewPanel();
        QCOMPARE(panel->parentWidget(), &owner);
        panel->setFadeDuration(10);
        picker->handleFixturePreview();
        QVERIFY(panel->isVisible());
        const QPoint placed = panel->pos();
        // Moving the owner gives the second call a reason to place the panel anew. An unchanged
        // position shows that it is placed only when it opens.
        owner.move(800, 300);
        picker->handleFixturePreview(); // already shown: stays where it is
        QCOMPARE(panel->pos(), placed);
    }

    void screenshot()
    {
        ColorPicker picker;
        picker.resize(363, 760);
        QVERIFY(showOffscreen(&picker));
        picker.setColor(VTColor::fromRgbF(0.95, 0.55, 0.1));
        picker.colorControlPage()->simplePage()->hexPicker()->swatches().at(33)->setSelected(true);
        // Lets the event loop run so that pending paint and timer events are handled before the
        // first picture.
        QTest::qWait(350);
        saveScreenshot(&picker, QStringLiteral("colorpicker"));
        QTest::mouseClick(picker.colorControlPage()->advancedButton(), Qt::LeftButton);
        saveScreenshot(&picker, QStringLiteral("colorpicker-advanced"));
        QTest::mouseClick(picker.titleBar()->button(1), Qt::LeftButton);
        saveScreenshot(&picker, QStringLiteral("colorpicker-channels"));
    }
};

QTEST_MAIN(TestColorPicker)
#include "tst_colorpicker.moc"
