/*
 * Qt Test cases for the tables that present an effect's or a group's properties as caption and
 * value columns, and for the proxy that puts the rows in order. The effect and group tests build a
 * fresh ShowEditingSession, put a model over one object and read or edit cells found by caption.
 * An effect edit leaves the model as signalPropertyChanged and reaches the effect only where a
 * test connects that signal to the Show, which then also records the undo step. A group edit is
 * written by setData itself. Most cases come from data tables whose column names and types must
 * match the QFETCH lines.
 */
#include "ShowEditingSession.h"

#include "color/VTColor.h"
#include "panels/EffectPropertyModel.h"
#include "panels/GroupPropertyModel.h"
#include "panels/PropertySortFilterProxyModel.h"
#include "show/effects/CustomRainbowEffect.h"
#include "show/effects/FlashEffect.h"

#include <QColor>
#include <QSignalSpy>
#include <QStandardItemModel>
#include <QtTest>

// The property tables of an effect and of a group, and the fixed row order.
class TestPropertyModels : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test finds these slots by name. A slot ending in _data fills the table for the slot
    // without that suffix, which then runs once per table row, so the two must be renamed
    // together.
    void initTestCase();
    void rowsPerEffectType_data();
    void rowsPerEffectType();
    void editsAreConvertedAndClamped_data();
    void editsAreConvertedAndClamped();
    void unreadableTimesAreRefused_data();
    void unreadableTimesAreRefused();
    void longCycleTimesShowWithoutOverflow();
    void anEditChangesTheEffectAndIsOneUndoStep();
    void timesTheShowRefusesLeaveTheEffect_data();
    void timesTheShowRefusesLeaveTheEffect();
    void flagsAndTips();
    void qColorPropertiesShowAndTakeVTColor();
    void groupRows_data();
    void groupRows();
    void groupRenaming_data();
    void groupRenaming();
    void rowOrder_data();
    void rowOrder();

private:
    // Kept out of the slots section, or Qt Test would take it for a test.
    static int rowOf(const QAbstractItemModel &model, const QString &caption);
};

// Qt Test runs this once before the first test. QSignalSpy keeps signal arguments as QVariants, so
// Effect * has to be a known metatype before a spy can hand it back.
void TestPropertyModels::initTestCase()
{
    registerVTColorMetaType();
    registerColorEntryMetaType();
    qRegisterMetaType<Effect *>();
}

// Scans the display text of column 0 and returns the first exact, case-sensitive match. The result
// is -1 when no row has the caption, and an index made from that names no cell, so check it where
// a mistyped caption could go unnoticed.
int TestPropertyModels::rowOf(const QAbstractItemModel &model, const QString &caption)
{
    for (int row = 0; row < model.rowCount(); ++row) {
        if (model.index(row, 0).data().toString() == caption)
            return row;
    }
    return -1;
}

// Each row names an effect type, its expected row count, and one value cell with the role to read
// and the value to expect. The effects run from 1000 to 11000 ms, hence "0:01" for the start and
// "0:11" for the end.
void TestPropertyModels::rowsPerEffectType_data()
{
    QTest::addColumn<QString>("type");
    QTest::addColumn<int>("rows");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<int>("role");
    QTest::addColumn<QVariant>("value");

    // Held as int because the role column is declared int. Qt Test checks the streamed type, and a
    // bare Qt::ItemDataRole would not match.
    const int D = Qt::DisplayRole, E = Qt::EditRole, T = Qt::ToolTipRole;
    QTest::newRow("fixed colour: start") << "Fixed Color" << 7 << "Start time" << D << QVariant("0:01");
    QTest::newRow("fixed colour: type") << "Fixed Color" << 7 << "Effect Type" << D << QVariant("Fixed Color");
    QTest::newRow("cross fade: end") << "Cross Fade" << 11 << "End time" << E << QVariant("0:11");
    // The empty QVariant demands that no value comes back at all; an empty string would fail the
    // comparison.
    QTest::newRow("cross fade: switch has no text") << "Cross Fade" << 11 << "Start Transparency" << D << QVariant();
    QTest::newRow("image: load") << "Image Scroll" << 21 << "Click to load" << D << QVariant("Load image");
    QTest::newRow("image: load tip") << "Image Scroll" << 21 << "Click to load" << T << QVariant("Click to load");
    // For file and folder rows the edit role returns a marker text, not the property's value,
    // while the display role returns the button-like caption.
    QTest::newRow("image: file marker") << "Image Scroll" << 21 << "Image File" << E << QVariant("ImageType");
    QTest::newRow("animation: folder") << "Animation" << 19 << "Animation Directory" << D << QVariant("Browse...");
    QTest::newRow("animation: folder tip") << "Animation" << 19 << "Animation Directory" << T << QVariant("Browse...");
    QTest::newRow("animation: folder marker") << "Animation" << 19 << "Animation Directory" << E << QVariant("AnimationType");
    QTest::newRow("animation: load marker") << "Animation" << 19 << "Click to load" << E << QVariant("Load animation");
    QTest::newRow("rainbow: cycle count of no colours") << "Custom Rainbow" << 10 << "Cycle Time" << D << QVariant("0:00");
    // The shortest table here: six rows against seven for a Fixed Color.
    QTest::newRow("meta: base only") << "Meta Effect" << 6 << "Fade out" << D << QVariant("0:00");
}

void TestPropertyModels::rowsPerEffectType()
{
    QFETCH(QString, type);
    QFETCH(int, rows);
    QFETCH(QString, caption);
    QFETCH(int, role);
    QFETCH(QVariant, value);
    ShowEditingSession session;
    Effect *effect = session.make(type, ShowTestMap::AllGroup, 1000, 11000);
    QVERIFY(effect);
    // The model is the effect's child and goes with it.
    EffectPropertyModel &model = *new EffectPropertyModel(effect);
    // The count is compared before the caption is looked up, so an added or dropped property shows
    // up even if the cell under test is unaffected.
    QCOMPARE(model.rowCount(), rows);
    QCOMPARE(model.columnCount(), 2);
    const int row = rowOf(model, caption);
    QVERIFY2(row >= 0, qPrintable(caption));
    QCOMPARE(model.index(row, 1).data(role), value);
    QCOMPARE(model.index(row, 1).data(Qt::TextAlignmentRole).toInt(), int(Qt::AlignLeft | Qt::AlignVCenter));
    // Value cells supply no font of their own, which leaves the choice to the view.
    QVERIFY(!model.index(row, 1).data(Qt::FontRole).isValid());
    delete effect;
}

// "typed" is what an editor hands to setData. "sent", "key" and "name" are the second to fourth
// arguments the signal must then carry; the first is the effect.
void TestPropertyModels::editsAreConvertedAndClamped_data()
{
    QTest::addColumn<QString>("type");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QVariant>("typed");
    QTest::addColumn<QVariant>("sent");
    QTest::addColumn<int>("key");
    QTest::addColumn<QString>("name");

    // Begin, end and fades are sent as int milliseconds in whole seconds: "1.5" is cut to 1 s and
    // sent as 1000, and "1m30s" is 90 s, sent as 90000.
    QTest::newRow("start: fraction dropped") << "Fixed Color" << "Start time" << QVariant("1.5") << QVariant(1000) << 4 << "m_begin";
    QTest::newRow("start: units") << "Fixed Color" << "Start time" << QVariant("1m30s") << QVariant(90000) << 4 << "m_begin";
    QTest::newRow("fade in: empty is 0") << "Fixed Color" << "Fade in" << QVariant("") << QVariant(0) << 7 << "m_fadein";
    // Beyond what an int holds: held at the longest time, never wrapped.
    QTest::newRow("start: 25 days") << "Fixed Color" << "Start time" << QVariant("25d") << QVariant(2147483647) << 4 << "m_begin";
    // 50 days are 4320000000 ms and 25 days 2160000000 ms, both above the int limit of 2147483647.
    // The 24 days of the next row are 2073600000 ms and pass unchanged.
    QTest::newRow("end: 50 days") << "Fixed Color" << "End time" << QVariant("50d") << QVariant(2147483647) << 6 << "m_end";
    QTest::newRow("fade out: 24 days fits") << "Fixed Color" << "Fade out" << QVariant("24d") << QVariant(2073600000) << 8 << "m_fadeout";
    QTest::newRow("cycle time keeps fraction") << "Cross Fade" << "Cycle Time" << QVariant("1.5") << QVariant(1.5) << 13 << "m_time";
    // Cycle times are sent as a double in seconds, so their limit differs. 50 days would be
    // 4320000 s, but the value stops at 4294967.295 s, which is the largest unsigned 32-bit number
    // taken as milliseconds.
    QTest::newRow("cycle time: 50 days") << "Cross Fade" << "Cycle Time" << QVariant("50d") << QVariant(4294967.295) << 13 << "m_time";
    QTest::newRow("fps low") << "Animation" << "Frames Per Second" << QVariant(0) << QVariant(1) << 37 << "m_fps";
    QTest::newRow("fps high") << "Animation" << "Frames Per Second" << QVariant(55) << QVariant(40) << 37 << "m_fps";
    QTest::newRow("density low") << "Sparkle" << "Density" << QVariant(0) << QVariant(1) << 29 << "m_density";
    QTest::newRow("density high") << "Sparkle" << "Density" << QVariant(250) << QVariant(100) << 29 << "m_density";
    // The editor gives an int and the signal must carry a double, limited to 9999 on either side
    // of zero.
    QTest::newRow("center high") << "XYBurst" << "Center X" << QVariant(12000) << QVariant(9999.0) << 43 << "m_centerX";
    QTest::newRow("center low") << "XYBurst" << "Center X" << QVariant(-20000) << QVariant(-9999.0) << 43 << "m_centerX";
    // 2 is Qt::Checked. The check state is passed on as that int and not turned into a bool.
    QTest::newRow("switch as check state") << "Cross Fade" << "Start Transparency" << QVariant(2) << QVariant(2) << 18 << "m_starttrans";
    // A property without a caption has no key, so -1 is sent and the receiver has only the name to
    // go by.
    QTest::newRow("unlabelled: key -1") << "White Cross Fade" << "m_temperatureStart" << QVariant(3000) << QVariant(3000) << -1 << "m_temperatureStart";
}

void TestPropertyModels::editsAreConvertedAndClamped()
{
    QFETCH(QString, type);
    QFETCH(QString, caption);
    QFETCH(QVariant, typed);
    QFETCH(QVariant, sent);
    QFETCH(int, key);
    QFETCH(QString, name);
    ShowEditingSession session;
    Effect *effect = session.make(type, ShowTestMap::AllGroup, 1000, 11000);
    EffectPropertyModel &model = *new EffectPropertyModel(effect);
    // The spy must exist before setData, as it records only what is emitted after its
    // construction.
    QSignalSpy changed(&model, &EffectPropertyModel::signalPropertyChanged);

    int row = rowOf(model, caption);
    // The fallback takes the metaobject's property index, inherited properties included, as the
    // row number. It holds only while the model lists its rows in that same order.
    if (row < 0) // an unlabelled property shows its value in both columns
        row = effect->metaObject()->indexOfProperty(qPrintable(caption));
    QVERIFY(row >= 0);
    const QVariant before = effect->property(qPrintable(name));
    QVERIFY(model.setData(model.index(row, 1), typed, Qt::EditRole));
    QCOMPARE(changed.size(), 1);
    QCOMPARE(changed.at(0).at(0).value<Effect *>(), effect);
    QCOMPARE(changed.at(0).at(1).value<QVariant>(), sent);
    // The comparison above converts between number types, so an int 9999 would equal a double
    // 9999.0. The type therefore needs its own check.
    QCOMPARE(changed.at(0).at(1).value<QVariant>().metaType(), sent.metaType());
    QCOMPARE(changed.at(0).at(2).toInt(), key);
    QCOMPARE(changed.at(0).at(3).toString(), name);
    // The model asks; it never writes the effect itself.
    QCOMPARE(effect->property(qPrintable(name)), before);
    // An invalid index is refused, so the caller can tell that nothing was taken.
    QVERIFY(!model.setData(QModelIndex(), typed));
    delete effect;
}

// Three kinds of bad input: no number at all, a comma as decimal sign, and a negative time.
void TestPropertyModels::unreadableTimesAreRefused_data()
{
    QTest::addColumn<QString>("type");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QString>("typed");
    QTest::newRow("start") << "Fixed Color" << "Start time" << "abc";
    QTest::newRow("fade in") << "Fixed Color" << "Fade in" << "1,5h";
    QTest::newRow("cycle time") << "Cross Fade" << "Cycle Time" << "-5";
}

// An unreadable time is no 0: nothing is sent and the cell keeps its text.
void TestPropertyModels::unreadableTimesAreRefused()
{
    QFETCH(QString, type);
    QFETCH(QString, caption);
    QFETCH(QString, typed);
    ShowEditingSession session;
    Effect *effect = session.make(type, ShowTestMap::AllGroup, 1000, 11000);
    EffectPropertyModel &model = *new EffectPropertyModel(effect);
    QSignalSpy changed(&model, &EffectPropertyModel::signalPropertyChanged);
    const QModelIndex cell = model.index(rowOf(model, caption), 1);
    const QString before = cell.data().toString();
    // The parser's debug message is required as well as hidden: Qt Test fails the test if an
    // announced message never arrives. The pattern fixes only the beginning, as the rest varies
    // with the input.
    QTest::ignoreMessage(QtDebugMsg, QRegularExpression("^Failed to parse simplified time string: "));
    QVERIFY(!model.setData(cell, typed));
    QCOMPARE(changed.size(), 0);
    QCOMPARE(cell.data().toString(), before);
    delete effect;
}

// A cycle time longer than an int of milliseconds still reads as its days.
void TestPropertyModels::longCycleTimesShowWithoutOverflow()
{
    ShowEditingSession session;
    Effect *effect = session.make(QStringLiteral("Cross Fade"), ShowTestMap::AllGroup, 1000, 11000);
    EffectPropertyModel &model = *new EffectPropertyModel(effect);
    // setProperty returns true only for a declared property that took the value. Without the
    // check, a renamed m_time would silently become a dynamic property. In milliseconds the value
    // is 2500000000, more than an int holds.
    QVERIFY(effect->setProperty("m_time", 2500000.0));
    // 2500000 s are 28 days (2419200 s), then 22 hours (79200 s), 26 minutes (1560 s) and 40 s.
    QCOMPARE(model.index(rowOf(model, QStringLiteral("Cycle Time")), 1).data().toString(),
             QStringLiteral("28:22:26:40"));
    delete effect;
}

// Runs the whole loop: the model emits, the Show changes the effect and records the step, and the
// model then reads the new value back from the effect.
void TestPropertyModels::anEditChangesTheEffectAndIsOneUndoStep()
{
    ShowEditingSession session;
    const QUuid row = session.show.handleAddRow(ShowTestMap::AllGroup);
    Effect *effect = session.drop(session.make(QStringLiteral("Cross Fade"), ShowTestMap::AllGroup, 1000, 11000), row);
    auto *model = new EffectPropertyModel(effect);
    connect(model, &EffectPropertyModel::signalPropertyChanged, &session.show,
            &Show::handleEffectPropertyChanged);
    // Counted after the row and the effect are in place, so that any steps from the setup stay out
    // of the sum.
    const int steps = session.history()->count();

    QVERIFY(model->setData(model->index(rowOf(*model, QStringLiteral("Cycle Time")), 1), QStringLiteral("2.5")));
    QCOMPARE(effect->property("m_time").toDouble(), 2.5);
    const VTColor blue(Qt::blue);
    QVERIFY(model->setData(model->index(rowOf(*model, QStringLiteral("Start Color")), 1), QVariant::fromValue(blue)));
    QCOMPARE(effect->property("m_startcolor").value<VTColor>(), blue);
    QVERIFY(model->setData(model->index(rowOf(*model, QStringLiteral("End time")), 1), QStringLiteral("0:20")));
    QCOMPARE(effect->end(), 20000);
    QCOMPARE(model->index(rowOf(*model, QStringLiteral("End time")), 1).data().toString(), QStringLiteral("0:20"));
    // Three edits must give three separate steps. If they were merged, the single undos below
    // would take back more than one property.
    QCOMPARE(session.history()->count(), steps + 3);

    // Undo runs backwards through the edits: first the end time, then the colour, then the cycle
    // time.
    session.history()->undo();
    QCOMPARE(effect->end(), 11000);
    session.history()->undo();
    // The starting colour is not spelled out here, so the test only asks that the edited one is
    // gone; the cycle time below is treated the same way.
    QVERIFY(effect->property("m_startcolor").value<VTColor>() != blue);
    session.history()->undo();
    QVERIFY(effect->property("m_time").toDouble() != 2.5);
}

// The effect lies at 1 to 11 s and its neighbour at 20 to 30 s. An end at 0:00 falls before the
// begin, a start at 0:30 after the end, and an end at 0:25 inside the neighbour.
void TestPropertyModels::timesTheShowRefusesLeaveTheEffect_data()
{
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QString>("typed");
    QTest::newRow("end before begin") << "End time" << "0:00";
    QTest::newRow("begin after end") << "Start time" << "0:30";
    QTest::newRow("end into the neighbour") << "End time" << "0:25";
}

void TestPropertyModels::timesTheShowRefusesLeaveTheEffect()
{
    QFETCH(QString, caption);
    QFETCH(QString, typed);
    ShowEditingSession session;
    const QUuid row = session.show.handleAddRow(ShowTestMap::AllGroup);
    Effect *effect = session.drop(session.make(QStringLiteral("Fixed Color"), ShowTestMap::AllGroup, 1000, 11000), row);
    // Dropped into the same row, since the overlap case needs a neighbour there.
    session.drop(session.make(QStringLiteral("Fixed Color"), ShowTestMap::AllGroup, 20000, 30000), row);
    // Declared after the session and so destroyed before it. A QObject that goes first takes
    // itself off its parent's list of children, so it is not deleted a second time.
    EffectPropertyModel model(effect);
    connect(&model, &EffectPropertyModel::signalPropertyChanged, &session.show,
            &Show::handleEffectPropertyChanged);
    const int steps = session.history()->count();
    // setData still returns true: the text is a readable time and the model has sent it. The
    // refusal comes later in the Show, so it can be seen only in the unchanged effect and history.
    QVERIFY(model.setData(model.index(rowOf(model, caption), 1), typed));
    QCOMPARE(effect->begin(), 1000);
    QCOMPARE(effect->end(), 11000);
    QCOMPARE(session.history()->count(), steps);
}

void TestPropertyModels::flagsAndTips()
{
    ShowEditingSession session;
    Effect *animation = session.make(QStringLiteral("Animation"), ShowTestMap::AllGroup, 0, 5000);
    Effect *rainbow = session.make(QStringLiteral("Custom Rainbow"), ShowTestMap::AllGroup, 0, 5000);
    Effect *random = session.make(QStringLiteral("Random Color"), ShowTestMap::AllGroup, 0, 5000);
    Effect *fixed = session.make(QStringLiteral("Fixed Color"), ShowTestMap::AllGroup, 0, 5000);
    fixed->setProperty("m_color", QVariant::fromValue(VTColor(Qt::red)));
    // Set on the effect directly, past the model's limit of 40, to give the reading check further
    // down a value that is too high. The cast relies on an Animation being a FlashEffect.
    qobject_cast<FlashEffect *>(animation)->setFps(60);
    EffectPropertyModel &a = *new EffectPropertyModel(animation);
    EffectPropertyModel &c = *new EffectPropertyModel(rainbow);
    EffectPropertyModel &r = *new EffectPropertyModel(random);
    EffectPropertyModel &f = *new EffectPropertyModel(fixed);

    // Looks at the value column only; captions are checked by hand with column 0.
    const auto flags = [](const EffectPropertyModel &m, const char *caption) {
        return int(m.flags(m.index(rowOf(m, QLatin1String(caption)), 1)));
    };
    // Flags of 0 mean the cell is not even enabled. The effect type is addressed by its fixed
    // place, row 1.
    QCOMPARE(int(a.flags(a.index(1, 1))), 0);                      // the effect type
    QCOMPARE(int(a.flags(a.index(rowOf(a, QStringLiteral("Preload")), 0))), 0); // a caption
    for (const char *none : {"Click to load", "Frame Count", "Image Size", "Output Size"})
        QCOMPARE(flags(a, none), 0);
    QCOMPARE(flags(c, "Palette"), 0);
    QCOMPARE(int(c.flags(c.index(c.rowCount() - 2, 1))), 0);          // total time, unlabelled by caption search
    QCOMPARE(flags(a, "Animation Directory"), int(Qt::ItemIsEditable | Qt::ItemIsEnabled));
    // Switches are ticked in place through the check state role and are not editable, so no text
    // editor opens for them.
    QCOMPARE(flags(a, "Preload"), int(Qt::ItemIsUserCheckable | Qt::ItemIsEnabled));
    QCOMPARE(a.index(rowOf(a, QStringLiteral("Preload")), 1).data(Qt::CheckStateRole).toInt(), int(Qt::Unchecked));

    // A stored rate above the limit reads as the limit.
    QCOMPARE(a.index(rowOf(a, QStringLiteral("Frames Per Second")), 1).data().toInt(), 40);
    QCOMPARE(r.index(rowOf(r, QStringLiteral("Cycle Count")), 0).data(Qt::ToolTipRole).toString(),
             QStringLiteral("Cycle after this many colors"));
    const QModelIndex colour = f.index(rowOf(f, QStringLiteral("Color")), 1);
    QCOMPARE(colour.data(Qt::ToolTipRole).toString(), QStringLiteral("#ff0000"));
    QCOMPARE(colour.data().value<VTColor>(), VTColor(Qt::red));

    QCOMPARE(f.headerData(0, Qt::Horizontal).toString(), QStringLiteral("Property"));
    QCOMPARE(f.headerData(1, Qt::Horizontal).toString(), QStringLiteral("Value"));
    QVERIFY(f.headerData(0, Qt::Vertical).isNull());
    QCOMPARE(f.headerData(3, Qt::Vertical, Qt::FontRole).value<QFont>().weight(), QFont::Bold);
    // 129 is Qt::AlignLeft (1) plus Qt::AlignVCenter (128).
    QCOMPARE(f.headerData(1, Qt::Horizontal, Qt::TextAlignmentRole).toInt(), 129);
    // Deleting the effects also deletes the four models, which are their children.
    qDeleteAll(QList<Effect *>{animation, rainbow, random, fixed});
}

// The property holds a QColor while the table works in VTColor. The model converts on reading and
// back again on editing, so the receiver gets the type the property is declared with.
void TestPropertyModels::qColorPropertiesShowAndTakeVTColor()
{
    ShowEditingSession session;
    Effect *sparkle = session.make(QStringLiteral("Sparkle Group"), ShowTestMap::AllGroup, 0, 5000);
    sparkle->setProperty("m_sparkleColor", QColor(Qt::green));
    EffectPropertyModel &model = *new EffectPropertyModel(sparkle);
    const QModelIndex cell = model.index(rowOf(model, QStringLiteral("Sparkle Color")), 1);
    QCOMPARE(cell.data().value<VTColor>().toQColor(), QColor(Qt::green));
    QCOMPARE(cell.data(Qt::ToolTipRole).toString(), QStringLiteral("#00ff00"));
    QSignalSpy changed(&model, &EffectPropertyModel::signalPropertyChanged);
    model.setData(cell, QVariant::fromValue(VTColor(Qt::blue)));
    QCOMPARE(changed.at(0).at(1).value<QVariant>(), QVariant(QColor(Qt::blue)));
    delete sparkle;
}

// -2 in orderCode is this test's own sign for leaving the group's order as it is; other numbers
// are set before the model is built. 9999 has no name and must read "Undefined".
void TestPropertyModels::groupRows_data()
{
    QTest::addColumn<quint64>("group");
    QTest::addColumn<QString>("type");
    QTest::addColumn<qint64>("nodes");
    QTest::addColumn<int>("orderCode");
    QTest::addColumn<QString>("order");
    QTest::newRow("one light") << quint64(2) << "Synchronized" << qint64(1) << -2 << "Click order";
    QTest::newRow("plain, order without a name") << ShowTestMap::AllGroup << "Synchronized" << qint64(4) << 9999 << "Undefined";
    QTest::newRow("nested") << quint64(77) << "Chasing" << qint64(3) << -2 << "Click order";
}

void TestPropertyModels::groupRows()
{
    QFETCH(quint64, group);
    QFETCH(QString, type);
    QFETCH(qint64, nodes);
    QFETCH(int, orderCode);
    QFETCH(QString, order);
    ShowEditingSession session;
    auto *nested = new Group(Group::Nested, 77, QStringLiteral("Chase"));
    // The three children are the 3 nodes expected for group 77.
    nested->setChildren({1, 2, 3});
    session.model.addGroup(nested);
    Group *shown = session.model.getGroup(group);
    QVERIFY(shown);
    if (orderCode != -2)
        shown->setOrder(orderCode);
    GroupPropertyModel model(shown, false);
    QCOMPARE(model.rowCount(), 4);
    QCOMPARE(model.columnCount(), 2);
    const QStringList captions {"Name", "Group Type", "Total Nodes", "Node Order"};
    for (int row = 0; row < 4; ++row) {
        QCOMPARE(model.index(row, 0).data().toString(), captions.at(row));
        QCOMPARE(model.index(row, 0).data(Qt::ToolTipRole).toString(), captions.at(row));
        // Unlike the effect table, the group table leaves the alignment of its values to the view.
        QVERIFY(!model.index(row, 1).data(Qt::TextAlignmentRole).isValid());
    }
    QCOMPARE(model.index(0, 1).data().toString(), shown->getName());
    QCOMPARE(model.index(1, 1).data().toString(), type);
    QCOMPARE(model.index(2, 1).data().value<qint64>(), nodes);
    QCOMPARE(model.index(3, 1).data().toString(), order);
    // Row 4 lies just past the last one and must give an invalid value, not a repeated or default
    // text.
    QVERIFY(!model.index(4, 1).data().isValid());
    QCOMPARE(model.headerData(0, Qt::Vertical, Qt::TextAlignmentRole).toInt(), 129);
    QCOMPARE(model.headerData(1, Qt::Horizontal).toString(), QStringLiteral("Value"));
}

// "taken" is the expected result of setData and also decides which name the group must have
// afterwards.
void TestPropertyModels::groupRenaming_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<bool>("locked");
    QTest::addColumn<bool>("taken");
    QTest::newRow("empty") << "" << false << false;
    QTest::newRow("blanks") << "   " << false << false;
    // Blanks alone are refused, but blanks before other text are stored as typed and not trimmed.
    QTest::newRow("leading blanks kept") << "  Front" << false << true;
    QTest::newRow("only what a map cannot hold") << QStringLiteral("\x01 \x0b") << false << false;
    // The lock removes only the editable flag, which keeps views from opening an editor. A direct
    // setData call still renames the group, so "taken" is true.
    QTest::newRow("sub-group: not editable") << "Front" << true << true;
}

void TestPropertyModels::groupRenaming()
{
    QFETCH(QString, typed);
    QFETCH(bool, locked);
    QFETCH(bool, taken);
    ShowEditingSession session;
    Group *group = session.model.getGroup(ShowTestMap::AllGroup);
    GroupPropertyModel model(group, locked);
    const QModelIndex name = model.index(0, 1);
    QCOMPARE(bool(model.flags(name) & Qt::ItemIsEditable), !locked);
    QCOMPARE(model.flags(model.index(1, 1)), Qt::ItemIsSelectable | Qt::ItemIsEnabled);
    // Only the name can be written; the group type refuses even a text that is a known type.
    QVERIFY(!model.setData(model.index(1, 1), QStringLiteral("Chasing")));
    QCOMPARE(model.setData(name, typed), taken);
    QCOMPARE(group->getName(), taken ? typed : QStringLiteral("All"));
}

void TestPropertyModels::rowOrder_data()
{
    QTest::addColumn<QStringList>("captions");
    QTest::addColumn<QStringList>("sorted");
    QTest::newRow("timing first") << QStringList{"Cycle Time", "End time", "Start time"}
                                  << QStringList{"Start time", "End time", "Cycle Time"};
    // "Start Time" with a capital T is not the listed "Start time", so it sorts with the unlisted
    // captions, after "Duration". Listed captions match by exact case.
    QTest::newRow("unlisted after listed") << QStringList{"Duration", "Smooth", "Start Time", "Color"}
                                           << QStringList{"Color", "Smooth", "Duration", "Start Time"};
    // By code unit "Z" is 90 and "a" is 97, so capitals come before small letters; a locale-aware
    // comparison would give the reverse order.
    QTest::newRow("unlisted by code unit") << QStringList{"apple", "Zebra"} << QStringList{"Zebra", "apple"};
    QTest::newRow("empty by value") << QStringList{"b", "", "a"} << QStringList{"", "a", "b"};
}

void TestPropertyModels::rowOrder()
{
    QFETCH(QStringList, captions);
    QFETCH(QStringList, sorted);
    // Declared before the proxy so that it outlives it. The source takes ownership of the items
    // appended below.
    QStandardItemModel source;
    for (const QString &caption : captions)
        source.appendRow(new QStandardItem(caption));
    PropertySortFilterProxyModel proxy;
    proxy.setSourceModel(&source);
    proxy.sort(0, Qt::AscendingOrder);
    QStringList shown;
    // Rows are read through the proxy, as the source keeps its own order and would not show the
    // sorting.
    for (int row = 0; row < proxy.rowCount(); ++row)
        shown.append(proxy.index(row, 0).data().toString());
    QCOMPARE(shown, sorted);
}

// The generated moc code is included below because the Q_OBJECT class is declared in this source
// file and not in a header.
QTEST_MAIN(TestPropertyModels)
#include "tst_propertymodels.moc"
