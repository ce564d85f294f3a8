#include "colorpicker/ColorPicker.h"
#include "panels/ColorPickerDialog.h"

#include <QDialogButtonBox>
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
    TemporarySettings m_settings;

private slots:
    void initTestCase()
    {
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
        dialog.resize(800, 1000);
        QCOMPARE(dialog.size(), QSize(410, 740));
    }

    void colourInAndOut()
    {
        ColorPickerDialog dialog;
        const VTColor colour = VTColor::fromRgb(12, 200, 99);
        dialog.setColor(colour);
        QCOMPARE(dialog.getColor(), colour);
        dialog.setFixtureTypes({1, 7});
    }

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
        QCOMPARE(finished.count(), 1);
        QCOMPARE(dialog.result(), result);
        QCOMPARE(dialog.getColor(), VTColor::fromRgb(1, 2, 3));
    }
};

QTEST_MAIN(TestColorPickerDialog)
#include "tst_colorpickerdialog.moc"
