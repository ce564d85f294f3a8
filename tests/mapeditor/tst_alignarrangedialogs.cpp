/*
 * Checks the grid, clone and rotate dialogs on their own, without a map. Where input is tested,
 * the fields are found by object name and typed into key by key, and the getters are compared with
 * what the fields should have let through. Titles, labels, sizes and window flags are pinned down
 * as well. The dialogs are shown rather than executed, so a test goes on typing and reading
 * without a nested event loop.
 */
#include "ArrangeDialogInput.h"

#include "guicommon/DialogWindowFlags.h"
#include "mapeditor/CloningSelectionDialog.h"
#include "mapeditor/FormGridDialog.h"
#include "mapeditor/RotateDevicesDialog.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTest>

class TestAlignArrangeDialogs : public QObject
{
    Q_OBJECT
private slots:
    void formGridTakesValuesUnchanged();
    void cloneFields_data();
    void cloneFields();
    void cloneLabels();
    void rotateAngle();
};

namespace {

// Stops the whole run with the missing name, as going on would dereference a null pointer; a field
// renamed in a dialog shows up here.
template <class T>
T *child(const QWidget &parent, const char *name)
{
    T *found = parent.findChild<T *>(QLatin1String(name));
    if (!found)
        qFatal("missing %s", name);
    return found;
}

// The toolkit adds the system menu hint to a close button; no help button.
bool hasDialogFlags(const QDialog &dialog)
{
    const Qt::WindowFlags flags = dialog.windowFlags();
    // The whole mask is compared because a plain bit test would pass with only some of the flags
    // set.
    return (flags & DialogWindowFlags) == DialogWindowFlags && !(flags & Qt::WindowContextHelpButtonHint);
}

void clickOk(const QDialog &dialog)
{
    clickButton(dialog, QDialogButtonBox::Ok);
}

} // namespace

void TestAlignArrangeDialogs::formGridTakesValuesUnchanged()
{
    FormGridDialog dialog;
    dialog.show();
    QCOMPARE(dialog.windowTitle(), QStringLiteral("Distribute to Grid"));
    QVERIFY(hasDialogFlags(dialog));
    QCOMPARE(dialog.size(), QSize(266, 224));
    QCOMPARE(dialog.minimumSize(), QSize(230, 180));
    QCOMPARE(child<QLabel>(dialog, "label")->text(), QStringLiteral("Rows:"));
    QCOMPARE(child<QLabel>(dialog, "label_2")->text(), QStringLiteral("Columns:"));
    QCOMPARE(child<QLabel>(dialog, "label_3")->text(), QStringLiteral("Spacing:"));
    for (const char *name : {"rowsSpinBox", "columnsSpinBox", "spacingSpinBox"}) {
        auto *box = child<QSpinBox>(dialog, name);
        QCOMPARE(box->minimum(), 0);
        QCOMPARE(box->maximum(), 99);
        QCOMPARE(box->height(), 36);
    }
    // Accepted untouched: zeros pass on.
    QCOMPARE(dialog.getRows(), 0);
    QCOMPARE(dialog.getColumns(), 0);
    QCOMPARE(dialog.getSpacing(), 0);

    typeInto(child<QSpinBox>(dialog, "rowsSpinBox"), QStringLiteral("3"));
    // The third key would make 250, above the maximum of 99, so the box refuses it.
    typeInto(child<QSpinBox>(dialog, "columnsSpinBox"), QStringLiteral("250")); // stops at 25
    typeInto(child<QSpinBox>(dialog, "spacingSpinBox"), QStringLiteral("2"));
    clickOk(dialog);
    QCOMPARE(dialog.result(), int(QDialog::Accepted));
    // OK only hides the dialog, so its getters can still be read.
    QCOMPARE(dialog.getRows(), 3);
    QCOMPARE(dialog.getColumns(), 25);
    QCOMPARE(dialog.getSpacing(), 2);
}

// Supplies the rows for cloneFields, which runs once per row; the column names must match those it
// fetches.
void TestAlignArrangeDialogs::cloneFields_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<int>("value");
    QTest::newRow("in range") << "12" << 12;
    QTest::newRow("two digits at most") << "123" << 12;
    QTest::newRow("empty reads 0") << "" << 0;
    QTest::newRow("0 passes") << "0" << 0;
    QTest::newRow("above 50 passes") << "75" << 75;
    QTest::newRow("no letters") << "x4" << 4;
}

// The validator shapes typing, OK does not look at it.
void TestAlignArrangeDialogs::cloneFields()
{
    QFETCH(QString, typed);
    QFETCH(int, value);
    CloningSelectionDialog dialog;
    dialog.show();
    const char *names[] = {"rowsLineEdit", "columnsLineEdit", "rowsSpaceLineEdit", "columnsSpaceLineEdit"};
    for (const char *name : names)
        QCOMPARE(child<QLineEdit>(dialog, name)->text(), QStringLiteral("1"));
    typeInto(child<QLineEdit>(dialog, "columnsLineEdit"), typed);
    typeInto(child<QLineEdit>(dialog, "rowsSpaceLineEdit"), QStringLiteral("3"));
    clickOk(dialog);
    QCOMPARE(dialog.result(), int(QDialog::Accepted));
    // Two fields were typed into and two left at 1, so a getter that read the other field of its
    // pair would show.
    QCOMPARE(dialog.getRows(), 1);
    QCOMPARE(dialog.getColumns(), value);
    QCOMPARE(dialog.getRowsSpace(), 3);
    QCOMPARE(dialog.getColumnsSpace(), 1);
}

void TestAlignArrangeDialogs::cloneLabels()
{
    CloningSelectionDialog dialog;
    QCOMPARE(dialog.windowTitle(), QStringLiteral("Clone"));
    QVERIFY(hasDialogFlags(dialog));
    QCOMPARE(dialog.size(), QSize(393, 240));
    const QList<QPair<const char *, QString>> labels {{"rowsLabel", "Rows"},
                                                      {"columnsLabel", "Columns"},
                                                      {"rowsSpaceLabel", "Space between"},
                                                      {"columnsSpaceLabel", "Space between"}};
    for (const auto &[name, text] : labels) {
        auto *label = child<QLabel>(dialog, name);
        QCOMPARE(label->text(), text);
        // Alignment is a set of flags; only the right bit is required, whatever the vertical one
        // is.
        QVERIFY(label->alignment() & Qt::AlignRight);
    }
}

void TestAlignArrangeDialogs::rotateAngle()
{
    {
        RotateDevicesDialog dialog;
        dialog.show();
        QCOMPARE(dialog.windowTitle(), QStringLiteral("Rotate by custom angle"));
        QVERIFY(hasDialogFlags(dialog));
        QCOMPARE(child<QLabel>(dialog, "angleLabel")->text(), QStringLiteral("Angle:"));
        auto *box = child<QSpinBox>(dialog, "spinBox");
        QCOMPARE(box->suffix(), QString(QChar(0x00B0)));
        QCOMPARE(box->size(), QSize(76, 36));
        QCOMPARE(box->minimum(), -360);
        QCOMPARE(box->maximum(), 360);
        clickOk(dialog); // untouched
        QCOMPARE(dialog.result(), int(QDialog::Accepted));
        QCOMPARE(dialog.getAngle(), 0);
    }
    RotateDevicesDialog dialog;
    dialog.show();
    auto *box = child<QSpinBox>(dialog, "spinBox");
    typeInto(box, QStringLiteral("45"));
    // Read before any OK: the getter follows the box at once.
    QCOMPARE(dialog.getAngle(), 45);
    // Below the minimum, so the box clamps to -360; stepping down from there stays put rather than
    // wrapping round to 360.
    box->setValue(-400);
    QCOMPARE(dialog.getAngle(), -360);
    box->stepDown();
    QCOMPARE(dialog.getAngle(), -360);
}

// The widgets need an application object, which QTEST_MAIN creates. The moc output is included
// below because the class is declared in this source file.
QTEST_MAIN(TestAlignArrangeDialogs)
#include "tst_alignarrangedialogs.moc"
