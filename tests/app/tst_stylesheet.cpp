#include "AppWidgetTestSupport.h"

#include "colorpicker/FavoritesWidget.h"
#include "controllers/UploadToController.h"
#include "model/MapModel.h"
#include "panels/ElementsWidget.h"
#include "panels/ElementsWidgetForm.h"
#include "panels/PaletteDialog.h"
#include "panels/SelectGroupDialog.h"

#include <QDialogButtonBox>
#include <QMessageBox>
#include <QPushButton>
#include <QRegularExpression>
#include <QtTest>

#include <functional>
#include <memory>

namespace {

// Pixels of about the accent colour in the widget as painted.
int accentPixels(QWidget *widget)
{
    const QImage image = widget->grab().toImage();
    const QColor accent(QStringLiteral("#0091FF"));
    int count = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const QColor c = image.pixelColor(x, y);
            count += std::abs(c.red() - accent.red()) + std::abs(c.green() - accent.green())
                            + std::abs(c.blue() - accent.blue()) < 30;
        }
    }
    return count;
}

// The colour a button's text is drawn in: of the pixels farthest from its
// background, the one most often seen, so that the edges of the letters,
// blended into the background, count for little.
QRgb inkOf(const QImage &image)
{
    const QHash<QRgb, int> counts = colourCounts(image);
    const QRgb background = backgroundOf(counts);
    int farthest = 0;
    for (auto it = counts.cbegin(); it != counts.cend(); ++it)
        farthest = std::max(farthest, colourDistance(it.key(), background));
    QRgb ink = background;
    int seen = 0;
    for (auto it = counts.cbegin(); it != counts.cend(); ++it) {
        if (colourDistance(it.key(), background) >= farthest - 24 && it.value() > seen) {
            ink = it.key();
            seen = it.value();
        }
    }
    return ink;
}

// Makes one of the program's dialogs whose buttons can be disabled.
using DialogFactory = std::function<QDialog *()>;

} // namespace

Q_DECLARE_METATYPE(DialogFactory)

// The application's style sheet as start-up installs it.
class TestStyleSheet : public QObject
{
    Q_OBJECT

private slots:
    void everyRuleIsClosed();
    void theChosenTabIsDrawnAsChosen();
    void aDisabledDialogButtonLooksDisabled_data();
    void aDisabledDialogButtonLooksDisabled();

private:
    MapModel m_model;
};

// A rule left open swallows every rule after it, silently.
void TestStyleSheet::everyRuleIsClosed()
{
    QFile file(AppResources::StyleSheet);
    QVERIFY(file.open(QIODevice::ReadOnly | QIODevice::Text));
    QString sheet = QString::fromUtf8(file.readAll());
    sheet.remove(QRegularExpression(QStringLiteral("/\\*.*?\\*/"),
                                    QRegularExpression::DotMatchesEverythingOption));
    int depth = 0;
    int line = 1;
    for (const QChar c : std::as_const(sheet)) {
        if (c == QLatin1Char('\n'))
            ++line;
        else if (c == QLatin1Char('{'))
            ++depth;
        else if (c == QLatin1Char('}'))
            --depth;
        QVERIFY2(depth == 0 || depth == 1, qPrintable(QStringLiteral("line %1").arg(line)));
    }
    QCOMPARE(depth, 0);

    // And Qt reads all of it: it only warns about what it cannot parse.
    QTest::failOnWarning(QRegularExpression(QStringLiteral("Could not parse")));
    qApp->setStyleSheet(sheet);
    QWidget widget;
    widget.ensurePolished();
    qApp->setStyleSheet(QString());
}

void TestStyleSheet::theChosenTabIsDrawnAsChosen()
{
    installApplicationLook();
    ElementsWidget panel;
    panel.resize(300, 600);
    panel.show();
    QVERIFY(QTest::qWaitForWindowExposed(&panel));
    panel.setElementsButtonsEnabled(true);
    QPushButton *groups = panel.ui()->groupsButton;
    QPushButton *devices = panel.ui()->devicesButton;
    QVERIFY(accentPixels(groups) > 0);
    QCOMPARE(accentPixels(devices), 0);
    devices->click();
    QCOMPARE(accentPixels(groups), 0);
    QVERIFY(accentPixels(devices) > 0);
    qApp->setStyleSheet(QString());
}

void TestStyleSheet::aDisabledDialogButtonLooksDisabled_data()
{
    QTest::addColumn<DialogFactory>("make");
    QTest::addColumn<int>("which");
    QTest::addColumn<bool>("isDefault");
    const int ok = QDialogButtonBox::Ok;
    const int cancel = QDialogButtonBox::Cancel;
    // OK waits for a group, a name or the end of a colour edit.
    QTest::newRow("group chooser OK") << DialogFactory([this] { return new SelectGroupDialog(&m_model); })
                                      << ok << true;
    QTest::newRow("name dialog OK") << DialogFactory([] { return new ColorPickerLib::LineEditDialog; })
                                    << ok << true;
    QTest::newRow("palette dialog OK") << DialogFactory([] { return new PaletteDialog; }) << ok << true;
    QTest::newRow("palette dialog Cancel") << DialogFactory([] { return new PaletteDialog; }) << cancel
                                           << false;
    // Upload waits for a zone.
    QTest::newRow("upload dialog Upload") << DialogFactory([] { return new UploadToController; }) << ok
                                          << true;
    const DialogFactory box = [] {
        auto *question = new QMessageBox(QMessageBox::NoIcon, QStringLiteral("Question"),
                                         QStringLiteral("Go on?"), QMessageBox::Ok | QMessageBox::Cancel);
        question->setDefaultButton(QMessageBox::Ok);
        return question;
    };
    QTest::newRow("message box default button") << box << ok << true;
    QTest::newRow("message box other button") << box << cancel << false;
}

// A button that is disabled is drawn so, its text in the colour of every
// disabled widget, whether or not it is its dialog's default button.
void TestStyleSheet::aDisabledDialogButtonLooksDisabled()
{
    QFETCH(DialogFactory, make);
    QFETCH(int, which);
    QFETCH(bool, isDefault);
    installApplicationLook();
    const std::unique_ptr<QDialog> dialog(make());
    dialog->show();
    QVERIFY(QTest::qWaitForWindowExposed(dialog.get()));
    QPushButton *button = dialog->findChild<QDialogButtonBox *>()->button(QDialogButtonBox::StandardButton(which));
    QVERIFY(button);
    QCOMPARE(button->isDefault(), isDefault);
    button->setEnabled(true);
    const QImage enabled = renderWidget(button, QStringLiteral("%1-enabled").arg(QTest::currentDataTag()));
    button->setEnabled(false);
    const QImage disabled = renderWidget(button, QStringLiteral("%1-disabled").arg(QTest::currentDataTag()));
    qApp->setStyleSheet(QString());
    QVERIFY2(enabled != disabled, "drawn alike enabled and disabled");
    const QRgb ink = inkOf(disabled);
    QVERIFY2(colourDistance(ink, QColor(QStringLiteral("#787878")).rgb()) <= 24, qPrintable(QColor(ink).name()));
}

QTEST_MAIN(TestStyleSheet)
#include "tst_stylesheet.moc"
