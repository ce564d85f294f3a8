/*
 * Exercises a palette table model through its Qt model interface: inserting, appending, typing
 * times, moving rows and dropping them. Each slot ending in _data supplies the rows for the slot
 * of the same name without that ending. The models are built inside each test, so no state passes
 * from one test to the next. fill() loads four known colours and order() reduces the rows to
 * letters, which lets an expected order be written as "gbyr". Rows are checked field by field as
 * well, since an order that looks right could still hide entries rebuilt from rounded cell texts.
 */
#include "PaletteTestSupport.h"

#include "panels/DurationText.h"
#include "panels/PaletteModel.h"
#include "show/ColorEntry.h"

#include <QMimeData>
#include <QSignalSpy>
#include <QtTest>

#include <memory>

namespace {
// The doubles are compared exactly on purpose: a value that went through a displayed text,
// 1.234567 becoming 1.23, must count as different.
bool sameFields(const colorEntry &a, const colorEntry &b)
{
    return a.color == b.color && a.duration == b.duration && a.fade == b.fade
            && a.white == b.white && a.trans == b.trans;
}

// The rows as the letters of their colours: r, g, b, y.
QString order(const PaletteModel &model)
{
    QString letters;
    for (const colorEntry *e : model.entries()) {
        // Any colour other than pure red, green or blue falls through to 'y', so the letters are
        // meaningful only for the colours that fill() uses.
        const QString name = e->color.rgbName8();
        letters += name == QLatin1String("#ff0000")   ? QLatin1Char('r')
                : name == QLatin1String("#00ff00") ? QLatin1Char('g')
                : name == QLatin1String("#0000ff") ? QLatin1Char('b')
                                                   : QLatin1Char('y');
    }
    return letters;
}

// Collects one index per column, the way a view hands a wholly selected row to mimeData().
QModelIndexList rowCells(const PaletteModel &model, int row)
{
    QModelIndexList cells;
    for (int column = 0; column < PaletteModel::ColumnCount; ++column)
        cells.append(model.index(row, column));
    return cells;
}
} // namespace

class TestPaletteModel : public QObject
{
    Q_OBJECT

private slots:
    void newRowsAndTheirCells();
    void appendedEntriesAreWholeCopies();
    void appendedTimesAreHeld();
    void timeTexts_data();
    void timeTexts();
    void moveRows_data();
    void moveRows();
    void dropOfOwnRowKeepsTheEntry_data();
    void dropOfOwnRowKeepsTheEntry();
    void dropFromElsewhereReadsTheTexts();

private:
    // Red 1.234567 s, green, blue, yellow; red also carries white and trans.
    void fill(PaletteModel &model);
};

void TestPaletteModel::fill(PaletteModel &model)
{
    // Red gets more decimals than a cell displays, plus white and trans values. A move or drop
    // that rebuilt the entry from its texts would therefore lose something the tests can see.
    const colorEntry entries[] = {paletteEntry(Qt::red, 1.234567, 0.3333, 200, 0.25), paletteEntry(Qt::green, 2, 1),
                                  paletteEntry(Qt::blue, 3, 0.5), paletteEntry(Qt::yellow, 4, 0)};
    for (const colorEntry &e : entries)
        model.appendEntry(&e);
}

void TestPaletteModel::newRowsAndTheirCells()
{
    PaletteModel model;
    QCOMPARE(model.rowCount(), 0);
    QCOMPARE(model.columnCount(), 5);
    QVERIFY(model.insertRows(0, 2));
    // Two rows allow insert positions 0 to 2, so 3 is refused.
    QVERIFY(!model.insertRows(3, 1));

    const colorEntry *made = model.entries().first();
    QVERIFY(sameFields(*made, paletteEntry(Qt::red, 4.0, 1.0)));
    // A cell has no child rows: the model is a flat table, not a tree.
    QCOMPARE(model.rowCount(model.index(0, 0)), 0);

    // Expected texts by column. The display, edit and tooltip roles must agree on them, and the
    // two outer columns give no text.
    const QStringList texts {QString(), VTColor(Qt::red).name(), QStringLiteral("0:04"),
                             QStringLiteral("0:01"), QString()};
    for (int column = 0; column < 5; ++column) {
        const QModelIndex cell = model.index(1, column);
        for (int role : {Qt::DisplayRole, Qt::EditRole, Qt::ToolTipRole})
            QCOMPARE(cell.data(role).toString(), texts.at(column));
        QVERIFY(!cell.data(Qt::DecorationRole).isValid());
        QVERIFY(!cell.data(Qt::StatusTipRole).isValid());
        // Hold and fade are typed in place, whereas the colour cell refuses an in-place editor.
        const bool editable = column == PaletteModel::HoldColumn || column == PaletteModel::FadeColumn;
        QCOMPARE(bool(model.flags(cell) & Qt::ItemIsEditable), editable);
        QVERIFY(model.flags(cell) & Qt::ItemIsDragEnabled);
        QVERIFY(!(model.flags(cell) & Qt::ItemIsDropEnabled));
    }
    // Drops land between rows only.
    QVERIFY(model.flags(QModelIndex()) & Qt::ItemIsDropEnabled);
    QCOMPARE(model.supportedDropActions(), Qt::MoveAction);

    QStringList headers;
    for (int column = 0; column < 5; ++column)
        headers.append(model.headerData(column, Qt::Horizontal).toString());
    QCOMPARE(headers, (QStringList {"", "Color", "Hold", "Fade", ""}));
    QVERIFY(!model.headerData(1, Qt::Vertical).isValid());
    QVERIFY(!model.headerData(1, Qt::Horizontal, Qt::ToolTipRole).isValid());

    QVERIFY(model.removeRows(0, 2));
    // The removal before has emptied the model, so row 0 no longer exists and the same kind of
    // call is refused.
    QVERIFY(!model.removeRows(0, 1));
}

void TestPaletteModel::appendedEntriesAreWholeCopies()
{
    colorEntry given = paletteEntry(Qt::blue, 1.234567, 0.3333, 120, 0.4);
    PaletteModel model;
    model.appendEntry(&given);
    // A null entry is ignored, which the row count of 1 confirms.
    model.appendEntry(nullptr);
    QCOMPARE(model.rowCount(), 1);
    colorEntry *copy = model.entries().first();
    QVERIFY(copy != &given);
    // White and transparency come back as they were given.
    QVERIFY(sameFields(*copy, given));
    // Writing to the model's entry must leave the caller's alone, which equal field values by
    // themselves would not prove.
    copy->white = 0;
    QCOMPARE(given.white, 120);
}

// A palette saved before its times were held to what can be typed comes
// into the editor held.
void TestPaletteModel::appendedTimesAreHeld()
{
    // One time lies far above the limit and the other below zero, so both ends of the range are
    // tested: hold comes down to LongestTypedSeconds and fade comes up to 0.
    const colorEntry given = paletteEntry(Qt::blue, 8.64e24, -1.0);
    PaletteModel model;
    model.appendEntry(&given);
    QCOMPARE(model.entries().first()->duration, LongestTypedSeconds);
    QCOMPARE(model.entries().first()->fade, 0.0);
    QCOMPARE(model.index(0, PaletteModel::HoldColumn).data().toString(), formatTime(float(LongestTypedSeconds)));
}

void TestPaletteModel::timeTexts_data()
{
    // "taken" is the expected result of setData() and "seconds" the value stored afterwards. For a
    // refused text that is the starting value set in timeTexts(): 2.0 for hold, 1.0 for fade.
    QTest::addColumn<int>("column");
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("taken");
    QTest::addColumn<double>("seconds");
    QTest::newRow("hold 1:30") << int(PaletteModel::HoldColumn) << "1:30" << true << 90.0;
    QTest::newRow("fade 2.5") << int(PaletteModel::FadeColumn) << "2.5" << true << 2.5;
    // An emptied cell is a valid entry meaning zero, not an unreadable one.
    QTest::newRow("hold cleared") << int(PaletteModel::HoldColumn) << "" << true << 0.0;
    QTest::newRow("hold abc") << int(PaletteModel::HoldColumn) << "abc" << false << 2.0;
    QTest::newRow("fade abc") << int(PaletteModel::FadeColumn) << "abc" << false << 1.0;
    // About 1e20 days is some 8.64e24 seconds, which a double still holds, so the text is accepted
    // and cut to the longest time.
    QTest::newRow("hold of 20 digits of days: the longest")
            << int(PaletteModel::HoldColumn) << "99999999999999999999d" << true << LongestTypedSeconds;
    // 1e308 fits in a double, but multiplied by 86400 seconds a day it overflows. Such a text is
    // refused instead of being cut, and the old fade of 1.0 stays.
    QTest::newRow("fade of more days than a double holds")
            << int(PaletteModel::FadeColumn) << QStringLiteral("1") + QString(308, QLatin1Char('0')) + QStringLiteral("d")
            << false << 1.0;
}

void TestPaletteModel::timeTexts()
{
    QFETCH(int, column);
    QFETCH(QString, text);
    QFETCH(bool, taken);
    QFETCH(double, seconds);
    PaletteModel model;
    const colorEntry green = paletteEntry(Qt::green, 2.0, 1.0);
    model.appendEntry(&green);
    QSignalSpy times(&model, &PaletteModel::signalTimeChanged);
    const QModelIndex cell = model.index(0, column);
    // Reads the entry afresh at each call, so the same lambda serves before and after the second
    // edit.
    const auto stored = [&] {
        const colorEntry *e = model.entries().first();
        return column == PaletteModel::HoldColumn ? e->duration : e->fade;
    };

    QCOMPARE(model.setData(cell, text), taken);
    QCOMPARE(stored(), seconds);
    // A refused text must not announce a change.
    QCOMPARE(times.size(), taken ? 1 : 0);
    // A refused text leaves the cell marked until a readable one comes.
    QCOMPARE(model.hasUnreadableTime(cell), !taken);
    QVERIFY(!model.hasUnreadableTime(model.index(0, PaletteModel::ColorColumn)));
    QVERIFY(model.setData(cell, QStringLiteral("0:03")));
    QCOMPARE(stored(), 3.0);
    QVERIFY(!model.hasUnreadableTime(cell));
}

void TestPaletteModel::moveRows_data()
{
    QTest::addColumn<int>("source");
    QTest::addColumn<int>("count");
    QTest::addColumn<int>("destination");
    QTest::addColumn<QString>("result");
    // The destination is the gap in front of a row, counted before the move, so 4 means after the
    // last of four rows. Moving row 0 to gap 2 lifts red out of r g b y and puts it before blue: g
    // r b y.
    QTest::newRow("first below the last") << 0 << 1 << 4 << "gbyr";
    QTest::newRow("last to the top") << 3 << 1 << 0 << "yrgb";
    QTest::newRow("first between the others") << 0 << 1 << 2 << "grby";
    QTest::newRow("a block to the end") << 1 << 2 << 4 << "rygb";
    // A gap directly before or after the moved row changes nothing, and the model reports it as no
    // move.
    QTest::newRow("onto itself") << 1 << 1 << 1 << "rgby";
    QTest::newRow("right after itself") << 1 << 1 << 2 << "rgby";
    QTest::newRow("past the end") << 0 << 1 << 5 << "rgby";
    // Rows 3 and 4 are asked for but 4 does not exist, so the whole block is refused, not
    // shortened.
    QTest::newRow("block past the rows") << 3 << 2 << 0 << "rgby";
}

void TestPaletteModel::moveRows()
{
    QFETCH(int, source);
    QFETCH(int, count);
    QFETCH(int, destination);
    QFETCH(QString, result);
    PaletteModel model;
    fill(model);
    // The pointers are noted before the move so that identity, not just equal content, can be
    // checked afterwards.
    const QList<colorEntry *> before = model.entries();

    // "rgby" is the starting order, so the call must return true exactly when the expected order
    // differs from it.
    QCOMPARE(model.moveRows(QModelIndex(), source, count, QModelIndex(), destination),
             result != QLatin1String("rgby"));
    QCOMPARE(order(model), result);
    // The entries themselves move: nothing is rebuilt.
    for (colorEntry *e : before)
        QVERIFY(model.entries().contains(e));
    QCOMPARE(model.entries().at(result.indexOf(QLatin1Char('r')))->duration, 1.234567);
}

void TestPaletteModel::dropOfOwnRowKeepsTheEntry_data()
{
    // "selected" is the final row, after the source is gone. Dropping row 0 at 2 first gives r g r
    // b y; removing row 0 leaves g r b y, with red in row 1.
    QTest::addColumn<int>("source");
    QTest::addColumn<int>("dropRow");
    QTest::addColumn<QString>("result");
    QTest::addColumn<int>("selected");
    QTest::newRow("first below the last") << 0 << 4 << "gbyr" << 3;
    QTest::newRow("first between green and blue") << 0 << 2 << "grby" << 1;
    QTest::newRow("dropped at -1 ends up last") << 0 << -1 << "gbyr" << 3;
    QTest::newRow("last to the top") << 3 << 0 << "yrgb" << 0;
}

void TestPaletteModel::dropOfOwnRowKeepsTheEntry()
{
    QFETCH(int, source);
    QFETCH(int, dropRow);
    QFETCH(QString, result);
    QFETCH(int, selected);
    PaletteModel model;
    fill(model);
    QSignalSpy select(&model, &PaletteModel::signalSelectRowAfterDrop);
    // Copied by value, because the entry at the source row is removed further down.
    const colorEntry dragged = *model.entries().at(source);

    // The standard drop: the model inserts, then the view removes the source.
    std::unique_ptr<QMimeData> data(model.mimeData(rowCells(model, source)));
    QVERIFY(model.dropMimeData(data.get(), Qt::MoveAction, dropRow, 3, QModelIndex()));
    // A drop row of -1 means after the last row, which is gap 4 here.
    const int target = dropRow < 0 ? 4 : dropRow;
    // Inserting at or above the source pushes it down by one. With source 3 and target 0 the row
    // to remove is 4; with source 0 and target 4 it is still 0.
    QVERIFY(model.removeRows(source < target ? source : source + 1, 1));

    QCOMPARE(order(model), result);
    // Every field as it was, not the hundredths of the displayed texts.
    QVERIFY(sameFields(*model.entries().at(selected), dragged));
    // The dropped row is selected once the view has removed the source.
    QVERIFY(select.isEmpty());
    // The signal arrives once the event loop runs, hence the waiting comparison.
    QTRY_COMPARE(select.size(), 1);
    QCOMPARE(select.first().first().toInt(), selected);
}

void TestPaletteModel::dropFromElsewhereReadsTheTexts()
{
    PaletteModel other;
    fill(other);
    std::unique_ptr<QMimeData> data(other.mimeData(rowCells(other, 0)));

    PaletteModel model;
    QSignalSpy select(&model, &PaletteModel::signalSelectRowAfterDrop);
    // The data comes from another model, so the entry is rebuilt from the texts. Row -1 on an
    // empty model yields row 0.
    QVERIFY(model.dropMimeData(data.get(), Qt::MoveAction, -1, -1, QModelIndex()));
    QCOMPARE(model.rowCount(), 1);
    const colorEntry *taken = model.entries().first();
    QCOMPARE(taken->color.rgbName8(), QStringLiteral("#ff0000"));
    // Only what the cells show travels.
    QCOMPARE(taken->duration, 1.23);
    QCOMPARE(taken->fade, 0.33);
    QCOMPARE(taken->white, 0);
    QTRY_COMPARE(select.size(), 1);
    QCOMPARE(select.first().first().toInt(), 0);
}

// The class with Q_OBJECT is defined in this .cpp, so its moc output has to be included here,
// after the definition.
QTEST_MAIN(TestPaletteModel)
#include "tst_palettemodel.moc"
