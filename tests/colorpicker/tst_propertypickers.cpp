/*
 * Covers two ways of editing colours: a list picker that keeps its entries as one text joined with
 * '|', and a dialog that writes the picked colour into a property of an effect. For the dialog the
 * order matters: setTarget() binds object and property, the picker receives the colour, and
 * accepting writes it and lets go of the target. Button box signals are emitted directly, so the
 * dialog never has to be shown.
 */
#include "colorpicker/ColorPicker.h"
#include "colorpicker/PropertyColorPickers.h"

#include "show/effects/CustomRainbowEffect.h"
#include "show/effects/FixedColorEffect.h"

#include "PickerTestSupport.h"

#include <QDialogButtonBox>
#include <QSignalSpy>
#include <QtTest>

namespace {

// An unknown name gives index -1 and an invalid property rather than an error, so a misspelt name
// shows up only when the expected write is missing.
QMetaProperty propertyOf(const QObject &object, const char *name)
{
    return object.metaObject()->property(object.metaObject()->indexOfProperty(name));
}

// The times 2.0 and 1.0 differ from the 1.0 and 0.5 that the dialog gives a new entry, so kept and
// added entries can be told apart.
colorEntry entry(const VTColor &color)
{
    colorEntry e;
    e.color = color;
    e.duration = 2.0;
    e.fade = 1.0;
    return e;
}

} // namespace

class TestPropertyPickers : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        // Qt Test runs this slot once before all others, so the type is registered before any
        // property is read or written.
        registerColorEntryMetaType();
    }

    void listTextRoundTrip()
    {
        ColorListPicker list;
        const QString text = VTColor(Qt::red).name() + "|" + VTColor(Qt::green).name() + "|"
                + VTColor(Qt::blue).name();
        list.setText(text);
        QCOMPARE(list.colors().size(), 3);
        QCOMPARE(list.width(), list.cellSize() * 100 + 3);
        QCOMPARE(list.text(), text);
        QCOMPARE(list.property("text").toString(), text);
        // Empty text gives a list with one empty entry, not an empty list.
        list.setText(QString());
        QCOMPARE(list.colors(), QStringList{QString()});
    }

    void insertDeleteAndCancel()
    {
        ColorListPicker list;
        list.setEntryLimits(1, 3);
        // The list handles its entries as plain strings here, so short letters can stand in for
        // colour names.
        list.setText("a|b");
        QSignalSpy edit(&list, &ColorListPicker::editColor);
        QSignalSpy count(&list, &ColorListPicker::colorCountChanged);
        QSignalSpy deleted(&list, &ColorListPicker::deleteItemColorEntry);
        list.setContextIndex(1);
        // Inserting duplicates the entry at the context index, turning a|b into a|b|b, and asks
        // for the copy to be edited.
        list.onContextMenuInsert();
        QCOMPARE(list.colors(), (QStringList{"a", "b", "b"}));
        QCOMPARE(list.currentIndex(), 1);
        QCOMPARE(list.editState(), 5);
        QCOMPARE(edit.count(), 1);
        QCOMPARE(count.count(), 1);
        list.onContextMenuInsert(); // at the maximum
        QCOMPARE(list.colors().size(), 3);
        // Cancelling the edit of a fresh insert takes the inserted entry out again.
        list.onCancelledColor("b");
        QCOMPARE(list.colors(), (QStringList{"a", "b"}));

        list.setContextIndex(1);
        list.onContextMenuDelete();
        QCOMPARE(list.colors(), QStringList{"a"});
        QCOMPARE(deleted.count(), 1);
        // Entry 1 is gone, so the current index moves back to the remaining entry 0.
        QCOMPARE(list.currentIndex(), 0);
        list.setContextIndex(0);
        list.onContextMenuDelete(); // at the minimum
        QCOMPARE(list.colors(), QStringList{"a"});

        QSignalSpy changed(&list, &ColorListPicker::colorChanged);
        // The new text replaces the current entry, index 0 after the deletion above.
        list.editColorChanged("z");
        QCOMPARE(list.colors(), QStringList{"z"});
        QCOMPARE(changed.count(), 1);
    }

    // The dialog writes its own copy of the palette: the effect keeps its
    // entries, the new one is last, and nothing leaks or is freed twice.
    void dialogAppendsToARainbowPalette()
    {
        CustomRainbowEffect effect(nullptr, 0);
        const colorEntry first = entry(VTColor(Qt::red));
        const colorEntry second = entry(VTColor(Qt::green));
        // The entries live on the stack, so this works only as long as setPalette() does not take
        // ownership of the pointers.
        effect.setPalette({const_cast<colorEntry *>(&first), const_cast<colorEntry *>(&second)});
        ColorPickerDlg dialog;
        dialog.setTarget(&effect, propertyOf(effect, "m_palette"));
        dialog.picker()->setColor(VTColor(Qt::blue));
        QSignalSpy picked(&dialog, &ColorPickerDlg::signalSelectedColor);
        emit dialog.buttonBox()->accepted();
        const QList<colorEntry *> palette = effect.palette();
        QCOMPARE(palette.size(), 3);
        QCOMPARE(palette.at(0)->color, VTColor(Qt::red));
        QCOMPARE(palette.at(0)->duration, 2.0);
        QCOMPARE(palette.at(2)->color, VTColor(Qt::blue));
        // The appended entry takes only its colour from the picker; its times are the dialog's own
        // and are not copied from a neighbour.
        QCOMPARE(palette.at(2)->duration, 1.0);
        QCOMPARE(palette.at(2)->fade, 0.5);
        QCOMPARE(picked.count(), 1);
        QCOMPARE(dialog.target(), nullptr);
        QVERIFY(dialog.isHidden());
    }

    void dialogWritesAColour()
    {
        FixedColorEffect effect(nullptr, 0);
        ColorPickerDlg dialog;
        dialog.setTarget(&effect, propertyOf(effect, "m_color"));
        dialog.picker()->setColor(VTColor(Qt::cyan));
        emit dialog.buttonBox()->accepted();
        QCOMPARE(effect.color(), VTColor(Qt::cyan));

        QSignalSpy picked(&dialog, &ColorPickerDlg::signalSelectedColor);
        emit dialog.buttonBox()->accepted(); // no target: still reports
        QCOMPARE(picked.count(), 1);
        // Accepting cleared the target, so it has to be set again before the next edit.
        dialog.setTarget(&effect, propertyOf(effect, "m_color"));
        dialog.picker()->setColor(VTColor(Qt::yellow));
        emit dialog.buttonBox()->rejected();
        // Rejecting drops the yellow without writing it, and releases the target just as accepting
        // does.
        QCOMPARE(effect.color(), VTColor(Qt::cyan));
        QCOMPARE(dialog.target(), nullptr);
    }

    void filterBox()
    {
        VTWidgetsLib::FilterBox box;
        QCOMPARE(box.placeholderText(), QStringLiteral("Filter"));
        QVERIFY(box.isClearButtonEnabled());
    }
};

QTEST_MAIN(TestPropertyPickers)
#include "tst_propertypickers.moc"
