/*
 * Checks the colour dialog from outside: its fixed size and buttons, the colour put in and read
 * back, the ways of ending it, and the hover ring of one swatch as the pointer and the gamut
 * filter change. Each test builds its own dialog, so no colour or filter state passes between them
 * through the object. The ending test runs once per row of its data function. The hover test sends
 * its input through the window handle, so it waits until the window is exposed and active.
 */
#include "colorpicker/ColorPicker.h"
#include "colorpicker/HexPickerWidget.h"
#include "panels/ColorPickerDialog.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QGraphicsEllipseItem>
#include <QGraphicsView>
#include <QPushButton>
#include <QSettings>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

#include "TemporarySettings.h"

class TestColorPickerDialog : public QObject
{
    Q_OBJECT

private:
    // Being a member, it is constructed before Qt Test calls a slot and outlives the dialogs the
    // tests build.
    TemporarySettings m_settings;

private slots:
    void initTestCase()
    {
        // A failure in initTestCase keeps Qt Test from running the test functions, so no dialog is
        // built without a valid directory.
        QVERIFY(m_settings.dir.isValid());
        initColorPickerResources();
    }

    void form()
    {
        ColorPickerDialog dialog;
        QCOMPARE(dialog.windowTitle(), QStringLiteral("Select a color..."));
        QCOMPARE(dialog.minimumSize(), QSize(410, 740));
        QCOMPARE(dialog.maximumSize(), QSize(410, 740));
        QVERIFY(!(dialog.windowFlags() & Qt::WindowContextHelpButtonHint));
        QVERIFY(dialog.windowFlags() & Qt::WindowCloseButtonHint);
        QCOMPARE(dialog.colorPicker()->parentWidget(), &dialog);
        QVERIFY(dialog.buttonBox()->button(QDialogButtonBox::Ok));
        QVERIFY(dialog.buttonBox()->button(QDialogButtonBox::Cancel));

        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        // Minimum and maximum are both 410 by 740, so Qt clamps this request and the size stays
        // put.
        dialog.resize(800, 1000);
        QCOMPARE(dialog.size(), QSize(410, 740));
    }

    void colourInAndOut()
    {
        ColorPickerDialog dialog;
        const VTColor colour = VTColor::fromRgb(12, 200, 99);
        dialog.setColor(colour);
        // The dialog is not shown here, so setColor and getColor must agree without a window.
        QCOMPARE(dialog.getColor(), colour);
        dialog.setFixtureTypes({1, 7});
    }

    // The column names and types must match the QFETCH lines in endings(), which look them up by
    // name at run time.
    void endings_data()
    {
        QTest::addColumn<QString>("how");
        QTest::addColumn<int>("result");
        QTest::newRow("ok") << "ok" << int(QDialog::Accepted);
        QTest::newRow("cancel") << "cancel" << int(QDialog::Rejected);
        QTest::newRow("escape") << "escape" << int(QDialog::Rejected);
        QTest::newRow("close button") << "close" << int(QDialog::Rejected);
    }

    void endings()
    {
        QFETCH(QString, how);
        QFETCH(int, result);
        ColorPickerDialog dialog;
        dialog.setColor(VTColor::fromRgb(1, 2, 3));
        QSignalSpy finished(&dialog, &QDialog::finished);
        // open() shows the dialog and returns at once; exec() would block in its own event loop
        // and the input below would not be sent.
        dialog.open();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        if (how == QLatin1String("ok"))
            QTest::mouseClick(dialog.buttonBox()->button(QDialogButtonBox::Ok), Qt::LeftButton);
        else if (how == QLatin1String("cancel"))
            QTest::mouseClick(dialog.buttonBox()->button(QDialogButtonBox::Cancel), Qt::LeftButton);
        else if (how == QLatin1String("escape"))
            QTest::keyClick(&dialog, Qt::Key_Escape);
        else
            dialog.close();
        // Exactly one signal: closing the window also rejects the dialog, and that must not be
        // announced twice.
        QCOMPARE(finished.count(), 1);
        QCOMPARE(dialog.result(), result);
        // The colour set at the start stays readable after every ending, rejection included.
        QCOMPARE(dialog.getColor(), VTColor::fromRgb(1, 2, 3));
    }

    // The pointer rests on the outermost red swatch, whose hover ring shows;
    // the gamut filter is ticked from the keyboard, the pointer moves away,
    // the filter is unticked: the dimmed swatch shows no ring, and the one
    // the pointer has left shows none either.
    void hoverRingFollowsThePointerAndTheFilter()
    {
        ColorPickerDialog dialog;
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        dialog.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&dialog));
        auto *hexagon = dialog.findChild<HexPickerWidget *>();
        QVERIFY(hexagon && hexagon->isVisible());
        SwatchItem *red = nullptr;
        for (SwatchItem *swatch : hexagon->swatches()) {
            // The swatch is recognised by its place, 145 units right of the origin, with 0.01 of
            // slack for rounding.
            if (QLineF(swatch->pos(), QPointF(145, 0)).length() < 0.01)
                red = swatch;
        }
        // Only a swatch outside the guaranteed gamut is dimmed by the filter, so another one would
        // prove nothing.
        QVERIFY(red && !red->isGamutGuaranteed());
        QGraphicsView *view = hexagon->view();
        auto pointerTo = [&](QPoint inView) {
            QTest::mouseMove(dialog.windowHandle(), view->viewport()->mapTo(&dialog, inView));
        };
        pointerTo(view->mapFromScene(red->pos()));
        // Polls while events are processed, because the opacity need not reach its end value at
        // once.
        QTRY_COMPARE(red->hoverOpacity(), 1.0);
        QVERIFY(red->ring()->isVisible());

        QCheckBox *filter = hexagon->guaranteedBox();
        // Focus moves by Tab so that the pointer stays on the swatch. The limit of 40 turns an
        // unreachable box into a failed check instead of an endless loop.
        for (int tab = 0; tab < 40 && !filter->hasFocus(); ++tab)
            QTest::keyClick(dialog.windowHandle(), Qt::Key_Tab);
        QVERIFY(filter->hasFocus());
        QTest::keyClick(dialog.windowHandle(), Qt::Key_Space);
        QVERIFY(filter->isChecked());
        // Dimmed under the pointer: no ring.
        QTRY_COMPARE(red->hoverOpacity(), 0.0);
        QVERIFY(!red->ring()->isVisible());

        // The pointer leaves before the filter is unticked, so the swatch is restored with nothing
        // hovering over it.
        pointerTo(QPoint(2, 2));
        QTest::keyClick(dialog.windowHandle(), Qt::Key_Space);
        QVERIFY(!filter->isChecked());
        // Waiting for full opacity first puts the ring checks after the dimming has ended.
        QTRY_COMPARE(red->opacity(), 1.0);
        QCOMPARE(red->hoverOpacity(), 0.0);
        QVERIFY(!red->ring()->isVisible());

        // Back on the swatch, the ring shows again.
        pointerTo(view->mapFromScene(red->pos()));
        QTRY_COMPARE(red->hoverOpacity(), 1.0);
        QVERIFY(red->ring()->isVisible());
    }
};

QTEST_MAIN(TestColorPickerDialog)
#include "tst_colorpickerdialog.moc"
