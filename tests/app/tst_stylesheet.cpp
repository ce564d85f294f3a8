#include "AppWidgetTestSupport.h"

#include <QRegularExpression>
#include <QtTest>

// The application's style sheet as start-up installs it.
class TestStyleSheet : public QObject
{
    Q_OBJECT

private slots:
    void everyRuleIsClosed();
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
}

QTEST_MAIN(TestStyleSheet)
#include "tst_stylesheet.moc"
