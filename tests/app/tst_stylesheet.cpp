#include "AppWidgetTestSupport.h"

#include "panels/ElementsWidget.h"
#include "panels/ElementsWidgetForm.h"

#include <QPushButton>
#include <QRegularExpression>
#include <QtTest>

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

} // namespace

// The application's style sheet as start-up installs it.
class TestStyleSheet : public QObject
{
    Q_OBJECT

private slots:
    void everyRuleIsClosed();
    void theChosenTabIsDrawnAsChosen();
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

QTEST_MAIN(TestStyleSheet)
#include "tst_stylesheet.moc"
