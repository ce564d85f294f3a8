/*
 * Drives the older picker window against real effect objects and checks what ends up in their
 * properties and which signals come out. A test binds the window to one meta-property with
 * setTarget, edits through the list picker or colour picker, then emits the button box's clicked
 * signal by hand, so no window has to be shown. Colour library state is shared between tests and
 * is therefore reset before each one and after the last.
 */
#include "LegacyPickerTestSupport.h"

#include "../common/TemporarySettings.h"

#include "colorpicker/PropertyColorPickers.h"
#include "colorpicker_legacy/ColorPickerWindow.h"
#include "colorpicker_legacy/ColorViewWidget.h"
#include "colorpicker_legacy/VTColorPicker.h"
#include "colorpicker_legacy/VTColorPickerWidget.h"
#include "show/effects/CustomRainbowEffect.h"
#include "show/effects/FixedColorEffect.h"

#include <QDialogButtonBox>
#include <QPushButton>
#include <QSignalSpy>

using namespace VTColorPickerLib;

namespace {

// An unknown name gives index -1 and so an invalid QMetaProperty; a misspelt name shows up later,
// when the write fails, not here.
QMetaProperty propertyOf(const QObject &object, const char *name)
{
    return object.metaObject()->property(object.metaObject()->indexOfProperty(name));
}

} // namespace

class tst_ColorPickerWindow : public QObject
{
    Q_OBJECT

    ColorLibraryTestHome m_home;
    TemporarySettings m_settings;

private slots:
    void initTestCase() { registerColorEntryMetaType(); }
    void init() { ColorLibraryTestHome::reset(); }
    void cleanupTestCase() { ColorLibraryTestHome::reset(); }

    void windowWritesTheList()
    {
        CustomRainbowEffect effect(nullptr, 0);
        ColorPickerWindow window;
        window.setTarget(&effect, propertyOf(effect, "m_palette"));
        // Two names joined by "|" must arrive as two palette entries, in the same order.
        window.listPicker()->setText(VTColor(Qt::red).name() + "|" + VTColor(Qt::blue).name());
        QSignalSpy changed(&window, &ColorPickerWindow::colorChanged);
        // Has to be registered before the click. It also acts as a check, since QTest fails the
        // test if the message never arrives.
        QTest::ignoreMessage(QtDebugMsg, "Write to metaproperty = true");
        emit window.buttonBox()->clicked(window.buttonBox()->button(QDialogButtonBox::Ok));
        QCOMPARE(effect.palette().size(), 2);
        QCOMPARE(effect.palette().at(1)->color, VTColor(Qt::blue));
        QCOMPARE(effect.palette().at(1)->fade, 0.5);
        QCOMPARE(changed.count(), 1);
    }

    // The older picker itself: a colour given to it is the one written;
    // Cancel is known by its role, whatever its text says.
    void windowWritesThePickersColour()
    {
        FixedColorEffect effect(nullptr, 0);
        effect.setColor(VTColor(Qt::red));
        ColorPickerWindow window;
        QVERIFY(window.colorPicker()->body());
        window.setTarget(&effect, propertyOf(effect, "m_color"));
        QSignalSpy changed(&window, &ColorPickerWindow::colorChanged);
        window.colorPicker()->setColor(VTColor(Qt::green), QString());
        QCOMPARE(changed.count(), 1); // the main colour changed
        QPushButton *cancel = window.buttonBox()->button(QDialogButtonBox::Cancel);
        cancel->setText(QStringLiteral("&Abbrechen"));
        emit window.buttonBox()->clicked(cancel);
        // Green has already been announced through colorChanged, yet the effect still holds red:
        // the target is not written while editing. The count of 1 shows that Cancel announces
        // nothing further, and OK then brings it to 2.
        QCOMPARE(effect.color(), VTColor(Qt::red));
        QCOMPARE(changed.count(), 1);

        QTest::ignoreMessage(QtDebugMsg, "Write to metaproperty = true");
        emit window.buttonBox()->clicked(window.buttonBox()->button(QDialogButtonBox::Ok));
        QCOMPARE(effect.color(), VTColor(Qt::green));
        QCOMPARE(changed.count(), 2);
    }

    // A swatch's "Add to Project Swatches" reaches the window's inserter.
    void windowRelaysAndInserts()
    {
        ColorPickerWindow window;
        QSignalSpy changed(&window, &ColorPickerWindow::colorChanged);
        emit window.colorPicker()->comparisonColorChanged(VTColor(Qt::red), QString());
        QCOMPARE(changed.count(), 1);
        QList<VTColor> inserted;
        window.setFavoritesInserter([&inserted](const VTColor &c) { inserted << c; });
        window.handleAddToFavorites(VTColor(Qt::blue));
        ColorViewWidget *swatch = window.colorPicker()->body()->comparisonSwatch(2);
        swatch->onAddToFavorites();
        // Order matters: the direct call comes first, the swatch's own colour second.
        QCOMPARE(inserted, (QList<VTColor>{VTColor(Qt::blue), swatch->color()}));
        // Starts from text that is not empty, so the check below proves that red replaces the old
        // entry and is not added to it.
        window.listPicker()->setText("x");
        window.handleCustomWashColorChanged(VTColor(Qt::red));
        QCOMPARE(window.listPicker()->colors(), QStringList{VTColor(Qt::red).name()});
    }
};

QTEST_MAIN(tst_ColorPickerWindow)
#include "tst_colorpickerwindow.moc"
