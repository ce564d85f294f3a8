/*
 * Checks that the compiled-in fonts load and that the font names asked for resolve to them. One
 * test compares the files and the families they register, the other resolves names row by row.
 */
#include "app/AppConstants.h"
#include "app/ApplicationFonts.h"

#include <QDir>
#include <QFontDatabase>
#include <QFontInfo>
#include <QRegularExpression>
#include <QtTest>

class TestApplicationFonts : public QObject
{
    Q_OBJECT

private slots:
    void registersEveryCompiledInFont();
    void namedFamiliesResolveToOpenFonts_data();
    void namedFamiliesResolveToOpenFonts();
};

void TestApplicationFonts::registersEveryCompiledInFont()
{
    const QStringList files = QDir(AppResources::FontFolder).entryList(QDir::Files);
    // entryList() sorts by name, so the expected list must be alphabetical. Adding a font means
    // changing this list and the count below.
    QCOMPARE(files, (QStringList{ "DejaVu Sans.ttf", "Open Sans regular.ttf",
                                  "Open Sans semibold.ttf", "URW Gothic demi.otf" }));
    QCOMPARE(loadApplicationFonts(), 4);
    const QStringList families = QFontDatabase::families();
    // Accepts the plain name or one with a foundry suffix, such as "Open Sans [...]".
    for (const char *family : { "Open Sans", "URW Gothic", "DejaVu Sans" })
        QVERIFY2(families.contains(QLatin1String(family))
                         || !families.filter(QRegularExpression(QStringLiteral("^%1 \\[").arg(
                                    QLatin1String(family)))).isEmpty(),
                 family);
    // Regular and semibold are separate files of one family, hence at least two styles.
    QVERIFY(QFontDatabase::styles(QStringLiteral("Open Sans")).size() >= 2);
}

void TestApplicationFonts::namedFamiliesResolveToOpenFonts_data()
{
    QTest::addColumn<QString>("asked");
    QTest::addColumn<QString>("given");
    QTest::newRow("Open Sans") << "Open Sans" << "Open Sans";
    QTest::newRow("Poppins") << "Poppins" << "URW Gothic";
    QTest::newRow("Poppins semibold") << "Poppins semibold" << "URW Gothic";
    QTest::newRow("Verdana") << "Verdana" << "DejaVu Sans";
}

void TestApplicationFonts::namedFamiliesResolveToOpenFonts()
{
    QFETCH(QString, asked);
    QFETCH(QString, given);
    loadApplicationFonts();
    // An installed Poppins would be used itself, so the replacement can't be observed. The Open
    // Sans row asks for what it expects and is never skipped.
    if (asked != given && QFontDatabase::families().contains(asked))
        QSKIP("the system has the family itself");
    // Where the system has the same family too, the font database tells the
    // two apart by their foundry: "URW Gothic [UKWN]".
    const QString family = QFontInfo(QFont(asked)).family();
    QVERIFY2(family == given || family.startsWith(given + QLatin1String(" [")), qPrintable(family));
}

QTEST_MAIN(TestApplicationFonts)
#include "tst_applicationfonts.moc"
