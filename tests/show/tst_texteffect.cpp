#include <QtTest>

#include "GrowthCheck.h"
#include "ShowTestElements.h"
#include "ShowTestMap.h"

#include "show/EffectFactory.h"
#include "show/EffectType.h"
#include "show/ShowConstants.h"
#include "show/ShowFile.h"
#include "show/effects/TextDrawBudget.h"
#include "show/effects/XYTextEffect.h"

#include <QFontInfo>
#include <QFontMetrics>
#include <QPainter>

#include <algorithm>
#include <cmath>
#include <memory>

using namespace ShowTestMap;
using ShowTestElements::ownElements;
using ShowTestElements::readEffect;

namespace {

constexpr qint64 Start = 1700000000000;
constexpr int Columns = 20;
constexpr int Rows = 5;


std::unique_ptr<XYTextEffect> onAll(MapModel &model, const QString &children)
{
    auto effect = readEffect<XYTextEffect>(QStringLiteral("<gid>%1</gid>").arg(AllGroup) + children, &model);
    if (effect)
        effect->setStartTimeMs(Start);
    return effect;
}

// Red of the raster at (x, y), or of the 3 x 3 block around it; -1 outside.
int rasterRed(const QImage &raster, int x, int y, bool smooth)
{
    if (!raster.valid(x, y))
        return -1;
    if (!smooth || !raster.valid(x - 1, y - 1) || !raster.valid(x + 1, y + 1))
        return qRed(raster.pixel(x, y));
    int sum = 0;
    for (int dy = -1; dy <= 1; ++dy) {
        for (int dx = -1; dx <= 1; ++dx)
            sum += qRed(raster.pixel(x + dx, y + dy));
    }
    return sum / 9;
}

// The raster as the effect drew it in one call before it drew long texts in
// time linear in their length: the reference it must match pixel for pixel.
QImage drawnInOneCall(const QString &text, const QFont &font, int fontSize)
{
    QImage raster(QFontMetrics(font).horizontalAdvance(text), fontSize, QImage::Format_RGB32);
    raster.fill(Qt::black);
    QPainter painter(&raster);
    painter.setFont(font);
    painter.setPen(Qt::white);
    painter.drawText(raster.rect(), Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, text);
    return raster;
}

// Where two rasters of one size part: the count of differing pixels and the
// first of them.
QString differences(const QImage &actual, const QImage &expected)
{
    int count = 0;
    QPoint first(-1, -1);
    for (int y = 0; y < expected.height(); ++y) {
        for (int x = 0; x < expected.width(); ++x) {
            if (actual.pixel(x, y) != expected.pixel(x, y) && count++ == 0)
                first = QPoint(x, y);
        }
    }
    return QStringLiteral("%1 of %2 x %3 pixels differ, the first at (%4, %5)")
            .arg(count)
            .arg(expected.width())
            .arg(expected.height())
            .arg(first.x())
            .arg(first.y());
}

QString elements(const QString &text, const QString &font, int fontSize, bool bold, bool italic)
{
    return QStringLiteral("<text>%1</text><font>%2</font><fontsize>%3</fontsize><bold>%4</bold><italic>%5</italic>")
            .arg(text.toHtmlEscaped(), font)
            .arg(fontSize)
            .arg(bold ? 1 : 0)
            .arg(italic ? 1 : 0);
}

// A show file of `count` Text effects of the given text, font size 1, on the
// group of all fixtures.
QByteArray showOfTexts(int count, const QString &text)
{
    QString effects;
    for (int i = 0; i < count; ++i) {
        effects += QStringLiteral("<effect><type>%1</type><eid>%2</eid><gid>%3</gid><begin>0</begin><end>1000</end>"
                                  "<text>%4</text><fontsize>1</fontsize></effect>")
                           .arg(EffectTypeNames::Text)
                           .arg(i + 1)
                           .arg(AllGroup)
                           .arg(text);
    }
    return QStringLiteral("<effect><type>%1</type><eid>0</eid><gid>0</gid><begin>0</begin><end>1000</end>"
                          "<brightness>1</brightness><loop>0</loop><version>2.3.1</version>%2</effect>")
            .arg(EffectTypeNames::Meta, effects)
            .toUtf8();
}

// The elapsed time at which the window's left edge lies `column` columns
// into a raster, for a cycle of `cycleMs`.
qint64 elapsedForScroll(double column, const QImage &raster, qint64 cycleMs)
{
    const double w = raster.width();
    const double h = raster.height();
    return qint64(std::ceil((column + h) / (w + h) * cycleMs));
}

} // namespace

class tst_TextEffect : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void raster();
    void rasterAsOneCallDrawsIt_data();
    void rasterAsOneCallDrawsIt();
    void rasterDrawnOncePerRead();
    void drawingGrowsWithTheLength();
    void tooLargeTextsAreRefused_data();
    void tooLargeTextsAreRefused();
    void textsShareTheOpenBudget_data();
    void textsShareTheOpenBudget();
    void textsOfAShowCostAtMostTheLongestText_data();
    void textsOfAShowCostAtMostTheLongestText();
    void lightsUnderTheGlyphs_data();
    void lightsUnderTheGlyphs();
    void emptyRasterPaintsBackground();
    void scroll_data();
    void scroll();
    void transparencyFlags_data();
    void transparencyFlags();
    void oneColumnOfLights();
    void noGroupWritesNothing();
    void xml();
    void unparsableValues();
    void followsGroupMembership();
};

void tst_TextEffect::initTestCase()
{
    // The effect draws with this packaged family when a show names none.
    QCOMPARE(QFontInfo(QFont(QString(XYTextEffect::DefaultFontFamily))).family(),
             QString(XYTextEffect::DefaultFontFamily));
}

void tst_TextEffect::raster()
{
    MapModel model;
    QVERIFY(load(model, grid(Columns, Rows, 12)));
    auto effect = onAll(model, "<text>Hi</text><fontsize>20</fontsize>");
    QVERIFY(effect);
    const QImage &raster = effect->textImage();
    QCOMPARE(raster.height(), 20);
    QVERIFY(raster.width() > 5);
    int ink = 0;
    for (int y = 0; y < raster.height(); ++y) {
        for (int x = 0; x < raster.width(); ++x)
            ink += qRed(raster.pixel(x, y)) > XYTextEffect::InkThreshold;
    }
    QVERIFY2(ink > 20 && ink < raster.width() * raster.height() / 2, qPrintable(QString::number(ink)));
    // Longer text, wider raster; bold, more ink.
    auto longer = onAll(model, "<text>Hi there</text><fontsize>20</fontsize>");
    QVERIFY(longer->textImage().width() > raster.width());
    QCOMPARE(effect->font().family(), QString(XYTextEffect::DefaultFontFamily));
    auto named = onAll(model, "<text>Hi</text><fontsize>20</fontsize><font>Liberation Sans</font><bold>1</bold>");
    QCOMPARE(named->font().family(), QString("Liberation Sans"));
    QVERIFY(named->font().bold());
}

void tst_TextEffect::rasterAsOneCallDrawsIt_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("font");
    QTest::addColumn<int>("fontSize");
    QTest::addColumn<bool>("bold");
    QTest::addColumn<bool>("italic");
    const QString sans = QString(XYTextEffect::DefaultFontFamily);
    const QString serif = QStringLiteral("Liberation Serif");
    // A family with one face only: bold and italic are made from it.
    const QString oneFace = QStringLiteral("Droid Sans Fallback");
    const QString kerning = QStringLiteral("AVAVAV WAWA To Ty Yo LT");
    const QString accented = QStringLiteral("\u00c7a d\u00e9j\u00e0 vu, na\u00efve fa\u00e7ade \u2013 \u00ab\u00e9lan\u00bb");
    const QString scripts = QStringLiteral("Mixed: English \u0395\u03bb\u03bb\u03b7\u03bd\u03b9\u03ba\u03ac "
                                           "\u0420\u0443\u0441\u0441\u043a\u0438\u0439 \u05e2\u05d1\u05e8\u05d9\u05ea "
                                           "\u0627\u0644\u0639\u0631\u0628\u064a\u0629 \u4e2d\u6587 "
                                           "\u65e5\u672c\u8a9e \ud55c\uad6d\uc5b4 \u2713");
    QString mixed;
    while (mixed.size() < 1000)
        mixed += QStringLiteral("AV Wo Ty \u00e7a \u00e9t\u00e9 \u0627\u0644\u0639\u0631\u0628\u064a\u0629 \u4e2d\u6587 ");
    mixed.truncate(1000);
    // Below 64 pixels the toolkit draws cached glyph images, from 64 on it
    // fills the glyphs' outlines.
    QTest::newRow("1 letter") << "A" << sans << 10 << false << false;
    QTest::newRow("10 letters") << "Lumaweave!" << sans << 24 << false << false;
    QTest::newRow("kerning pairs, 10") << kerning << sans << 10 << false << false;
    QTest::newRow("kerning pairs, 100") << kerning << sans << 100 << false << false;
    QTest::newRow("kerning pairs, serif 150") << kerning << serif << 150 << false << false;
    QTest::newRow("accented, 24") << accented << sans << 24 << false << false;
    QTest::newRow("accented, italic 100") << accented << sans << 100 << false << true;
    QTest::newRow("accented, serif bold 7") << accented << serif << 7 << true << false;
    QTest::newRow("mixed scripts, 24") << scripts << sans << 24 << false << false;
    QTest::newRow("mixed scripts, bold 100") << scripts << sans << 100 << true << false;
    QTest::newRow("mixed scripts, serif italic 63") << scripts << serif << 63 << false << true;
    QTest::newRow("one face, bold italic 48") << QStringLiteral("Slanted \u4e2d\u6587 W") << oneFace << 48 << true
                                              << true;
    QTest::newRow("one face, bold italic 100") << QStringLiteral("Slanted \u4e2d\u6587 W") << oneFace << 100
                                               << true << true;
    QTest::newRow("right to left first") << QStringLiteral("\u0627\u0644\u0639\u0631\u0628\u064a\u0629 123 abc")
                                         << sans << 40 << false << false;
    QTest::newRow("spaces") << "   spaces   between   " << sans << 30 << false << false;
    QTest::newRow("ligatures") << "ffi ffl fi fl" << serif << 64 << false << false;
    QTest::newRow("combining marks") << QStringLiteral("e\u0301\u0301\u0301a\u0308") << sans << 100 << false << false;
    QTest::newRow("tab and line end") << "a\tb\nc" << sans << 20 << false << false;
    QTest::newRow("line separator") << QStringLiteral("ab\u2028cd") << sans << 24 << false << false;
    QTest::newRow("length variants") << QStringLiteral("Short\u009cA longer variant\u009cLast") << sans << 20 << false
                                     << false;
    QTest::newRow("touching glyphs") << QString(300, QLatin1Char('_')) << sans << 150 << false << false;
    QTest::newRow("100 letters") << QString(100, QLatin1Char('W')) << serif << 100 << false << true;
    QTest::newRow("1000 letters, 10") << QString(1000, QLatin1Char('N')) << sans << 10 << false << false;
    QTest::newRow("1000 letters, 100") << QString(1000, QLatin1Char('N')) << sans << 100 << false << false;
    QTest::newRow("1000 mixed, 10") << mixed << sans << 10 << false << false;
    QTest::newRow("1000 mixed, bold 40") << mixed << serif << 40 << true << false;
}

// However long the text, the raster is the one a single drawText call makes.
void tst_TextEffect::rasterAsOneCallDrawsIt()
{
    QFETCH(QString, text);
    QFETCH(QString, font);
    QFETCH(int, fontSize);
    QFETCH(bool, bold);
    QFETCH(bool, italic);
    auto effect = readEffect<XYTextEffect>(elements(text, font, fontSize, bold, italic));
    QVERIFY(effect);
    const QImage &raster = effect->textImage();
    const QImage expected = drawnInOneCall(effect->text(), effect->font(), fontSize);
    QVERIFY(!expected.isNull());
    QCOMPARE(raster.size(), expected.size());
    QVERIFY2(raster == expected, qPrintable(differences(raster, expected)));
}

// However many of its settings an effect's element holds, its text is
// drawn once, from all of them, and its fixtures placed in the window as
// often as for one setting; resolving the targets again draws nothing.
void tst_TextEffect::rasterDrawnOncePerRead()
{
    MapModel model;
    QVERIFY(load(model, grid(Columns, Rows, 12)));
    auto effect = onAll(model, elements(QStringLiteral("Once"), QStringLiteral("Liberation Sans"), 20, true, true)
                                       + "<fgcolor>#00ff00</fgcolor><bgcolor>#000080</bgcolor>"
                                         "<fgtrans>0</fgtrans><bgtrans>0</bgtrans>");
    QVERIFY(effect);
    QCOMPARE(effect->rasterDraws(), 1);
    const auto textOnly = onAll(model, QStringLiteral("<text>Once</text>"));
    QCOMPARE(effect->gridPasses(), textOnly->gridPasses());
    QCOMPARE(effect->textImage().height(), 20);
    const std::vector<int> placed = effect->gridY();
    effect->resolveTargets();
    QCOMPARE(effect->gridY(), placed);
    frame(model, *effect, Start, 1000);
    QCOMPARE(effect->rasterDraws(), 1);

    // A read that changes the text draws it again, once; one that changes
    // nothing drawn does not.
    QDomDocument document;
    document.setContent(QStringLiteral("<effect><text>Twice</text><fontsize>30</fontsize><cycletime>4</cycletime></effect>"));
    const QDomElement changed = document.documentElement();
    effect->fromXml(&changed);
    QCOMPARE(effect->rasterDraws(), 2);
    QCOMPARE(effect->textImage().height(), 30);
    document.setContent(QStringLiteral("<effect><cycletime>3</cycletime><fgcolor>#ff0000</fgcolor></effect>"));
    const QDomElement unchanged = document.documentElement();
    effect->fromXml(&unchanged);
    QCOMPARE(effect->rasterDraws(), 2);
}

// A long text at the default size, whose glyphs the toolkit fills as
// outlines: drawing it takes time in proportion to its length.
void tst_TextEffect::drawingGrowsWithTheLength()
{
    bool drawn = true;
    auto read = [&drawn](int letters) {
        const QString children = QStringLiteral("<text>%1</text>").arg(QString(letters, QLatin1Char('N')));
        std::unique_ptr<XYTextEffect> effect;
        const qint64 ns = Growth::timeNs([&] { effect = readEffect<XYTextEffect>(children); });
        drawn = drawn && effect->textImage().height() == XYTextEffect::DefaultFontSize;
        return ns;
    };
    const Growth::Times growth = Growth::measure(64, 16, read);
    QVERIFY(drawn);
    LW_VERIFY_LINEAR_GROWTH(growth);
}

void tst_TextEffect::tooLargeTextsAreRefused_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("fontSize");
    QTest::addColumn<bool>("refused");
    const QString longest(XYTextEffect::MaxTextLength, QLatin1Char('W'));
    QTest::newRow("empty") << QString() << 10 << false;
    QTest::newRow("font size 0") << QString(10, QLatin1Char('W')) << 0 << false;
    QTest::newRow("longest") << longest << 1 << false;
    QTest::newRow("one letter longer") << longest + QLatin1Char('W') << 1 << true;
    // Each mark is placed on the ones before it: laid out, this text alone
    // held up a show's opening for seconds.
    QTest::newRow("a letter and 262,143 combining marks")
            << QLatin1Char('a') + QString(262143, QChar(0x0301)) << 10 << true;
    QTest::newRow("raster too large") << QString(2000, QLatin1Char('W')) << 1000 << true;
}

// A text too long, or whose raster would hold too many pixels, is not
// drawn: the effect shows its background and says it refused the text.
void tst_TextEffect::tooLargeTextsAreRefused()
{
    QFETCH(QString, text);
    QFETCH(int, fontSize);
    QFETCH(bool, refused);
    auto effect = readEffect<XYTextEffect>(QStringLiteral("<text>%1</text><fontsize>%2</fontsize>").arg(text).arg(fontSize));
    QVERIFY(effect);
    QCOMPARE(effect->rasterRefused(), refused);
    QCOMPARE(effect->text(), text);
    const bool drawable = !text.isEmpty() && fontSize > 0 && !refused;
    QCOMPARE(effect->textImage().isNull(), !drawable);
    QCOMPARE(effect->rasterDraws(), 1);
}

void tst_TextEffect::textsShareTheOpenBudget_data()
{
    QTest::addColumn<int>("textsByCharacters");
    QTest::addColumn<int>("textsByPixels");
    QTest::addColumn<int>("drawn");
    QTest::newRow("room for all") << 4 << 4 << 4;
    QTest::newRow("characters for two") << 2 << 4 << 2;
    QTest::newRow("pixels for two") << 4 << 2 << 2;
    QTest::newRow("room for none") << 0 << 4 << 0;
}

// Texts read while a budget is open share it: from the first that does not
// fit what the ones before it left, they are refused as too large, and once
// it is closed a text is bounded by its own limits only.
void tst_TextEffect::textsShareTheOpenBudget()
{
    QFETCH(int, textsByCharacters);
    QFETCH(int, textsByPixels);
    QFETCH(int, drawn);
    const QString children = QStringLiteral("<text>Ten glyphs</text><fontsize>12</fontsize>");
    const QImage alone = readEffect<XYTextEffect>(children)->textImage();
    QVERIFY(!alone.isNull());
    const qsizetype characters = QStringLiteral("Ten glyphs").size() + XYTextEffect::DrawOverhead;
    const qint64 pixels = qint64(alone.width()) * alone.height();
    QList<bool> refused;
    {
        const TextDrawBudget budget(characters * textsByCharacters, pixels * textsByPixels);
        for (int i = 0; i < 4; ++i) {
            auto effect = readEffect<XYTextEffect>(children);
            QCOMPARE(effect->textImage(), effect->rasterRefused() ? QImage() : alone);
            refused.append(effect->rasterRefused());
        }
    }
    QList<bool> expected(4, true);
    std::fill_n(expected.begin(), drawn, false);
    QCOMPARE(refused, expected);
    QVERIFY(!readEffect<XYTextEffect>(children)->rasterRefused());
    QCOMPARE(TextDrawBudget::current(), nullptr);
}

void tst_TextEffect::textsOfAShowCostAtMostTheLongestText_data()
{
    QTest::addColumn<int>("texts");
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("drawn");
    // A quarter of the longest text: 31 of plain letters fit in what the
    // costliest text may cost, 4 of stacked marks.
    const QString letters(XYTextEffect::MaxTextLength / 4, QLatin1Char('W'));
    const QString marks = QStringLiteral("a") + QString(XYTextEffect::MaxTextLength / 4 - 1, QChar(0x0301));
    QTest::newRow("2 texts of letters") << 2 << letters << 2;
    QTest::newRow("64 texts of letters") << 64 << letters << 31;
    QTest::newRow("3 texts of marks") << 3 << marks << 3;
    QTest::newRow("64 texts of marks") << 64 << marks << 4;
}

// A show file may hold any number of Text effects: read together, they cost
// no more to draw than the costliest text alone, however many there are, so
// that the file opens in time bounded by its size. Those past that are
// refused as too large to draw.
void tst_TextEffect::textsOfAShowCostAtMostTheLongestText()
{
    QFETCH(int, texts);
    QFETCH(QString, text);
    QFETCH(int, drawn);
    MapModel model;
    QVERIFY(load(model, grid(Columns, Rows, 12)));
    QDomDocument document;
    QString error;
    QVERIFY2(ShowFile::parse(showOfTexts(texts, text), &document, &error), qPrintable(error));
    ShowFileContent content;
    QVERIFY2(ShowFile::read(document.documentElement(), &model, &content, &error), qPrintable(error));
    QCOMPARE(int(content.effects.size()), texts);
    QList<bool> refused;
    for (const std::unique_ptr<Effect> &effect : content.effects) {
        const auto *textEffect = qobject_cast<const XYTextEffect *>(effect.get());
        QVERIFY(textEffect);
        refused.append(textEffect->rasterRefused());
    }
    QList<bool> expected(texts, true);
    std::fill_n(expected.begin(), drawn, false);
    QCOMPARE(refused, expected);
    QCOMPARE(TextDrawBudget::current(), nullptr);
}

void tst_TextEffect::lightsUnderTheGlyphs_data()
{
    QTest::addColumn<bool>("smooth");
    QTest::addColumn<double>("column");
    QTest::newRow("sharp") << false << 3.0;
    QTest::newRow("smooth") << true << 3.0;
    QTest::newRow("further along") << false << 9.5;
}

void tst_TextEffect::lightsUnderTheGlyphs()
{
    QFETCH(bool, smooth);
    QFETCH(double, column);
    // 20 x 5 fixtures: the window is 20 x 20 sample points over the raster,
    // which is 20 pixels tall.
    MapModel model;
    QVERIFY(load(model, grid(Columns, Rows, 12)));
    auto effect = onAll(model, QStringLiteral("<text>HI</text><fontsize>20</fontsize><cycletime>10</cycletime>"
                                              "<fgcolor>#00ff00</fgcolor><bgcolor>#000080</bgcolor>"
                                              "<smooth>%1</smooth>")
                                   .arg(smooth ? 1 : 0));
    QVERIFY(effect);
    const QImage &raster = effect->textImage();
    QCOMPARE(raster.height(), 20);
    frame(model, *effect, Start, elapsedForScroll(column, raster, 10000));
    const double scroll = effect->scroll();
    QVERIFY(scroll > 0);
    QVERIFY(qAbs(scroll - column) < 0.1);

    int lit = 0;
    for (int row = 0; row < Rows; ++row) {
        for (int col = 0; col < Columns; ++col) {
            const int i = row * Columns + col;
            const int gridX = int(col / double(Columns - 1) * 19);
            const int gridY = int(row / double(Rows - 1) * 19);
            QCOMPARE(effect->gridX()[size_t(i)], gridX);
            QCOMPARE(effect->gridY()[size_t(i)], gridY);
            const int red = rasterRed(raster, int(gridX + scroll), gridY, smooth);
            const bool ink = red > XYTextEffect::InkThreshold;
            const QColor expected = ink ? QColor(0, 255, 0) : QColor(0, 0, 128);
            QVERIFY2(rgbOf(light(model, i)) == expected,
                     qPrintable(QStringLiteral("light %1,%2: %3").arg(col).arg(row).arg(rgbOf(light(model, i)).name())));
            QCOMPARE(alphaOf(light(model, i)), 1.0);
            lit += ink;
        }
    }
    // The text really shows: some fixtures lie under the glyphs, most not.
    QVERIFY2(lit >= 5 && lit <= Columns * Rows / 2, qPrintable(QString::number(lit)));
}

void tst_TextEffect::emptyRasterPaintsBackground()
{
    MapModel model;
    QVERIFY(load(model, grid(4, 2, 12)));
    auto effect = onAll(model, "<text></text><priority>7</priority><fgcolor>#ffffff</fgcolor>");
    QVERIFY(effect->textImage().isNull());
    for (qint64 ms : {0, 1000, 4999}) {
        frame(model, *effect, Start, ms);
        for (int i = 0; i < 8; ++i) {
            QCOMPARE(rgbOf(light(model, i)), QColor(Qt::black));
            QCOMPARE(alphaOf(light(model, i)), 1.0);
        }
    }
    // The text writes no display colour.
    QCOMPARE(light(model, 0)->displayColor(), QColor(Qt::black));
}

void tst_TextEffect::scroll_data()
{
    QTest::addColumn<QString>("cycle");
    QTest::addColumn<qint64>("elapsed");
    QTest::addColumn<double>("fraction");
    // Over one cycle the window moves from H columns before the raster to
    // its end: scroll = fraction x (W + H) - H.
    QTest::newRow("start") << "5" << qint64(0) << 0.0;
    QTest::newRow("middle") << "5" << qint64(2500) << 0.5;
    QTest::newRow("next cycle") << "5" << qint64(6000) << 0.2;
    QTest::newRow("negative cycle") << "-1" << qint64(2500) << 0.0;
    QTest::newRow("cycle 0") << "0" << qint64(2500) << 0.0;
    QTest::newRow("below a millisecond") << "0.0004" << qint64(2500) << 0.0;
}

void tst_TextEffect::scroll()
{
    QFETCH(QString, cycle);
    QFETCH(qint64, elapsed);
    QFETCH(double, fraction);
    MapModel model;
    QVERIFY(load(model, grid(Columns, Rows, 12)));
    auto effect = onAll(model, QStringLiteral("<text>HI</text><fontsize>20</fontsize><cycletime>%1</cycletime>").arg(cycle));
    const double w = effect->textImage().width();
    const double h = effect->textImage().height();
    frame(model, *effect, Start, elapsed);
    QVERIFY2(qAbs(effect->scroll() - (fraction * (w + h) - h)) < 1e-9, qPrintable(QString::number(effect->scroll())));
    // The window before the raster shows only background, one column more to
    // the left while the scroll is not past 0.
    if (fraction == 0.0) {
        for (int i = 0; i < Columns * Rows; ++i)
            QCOMPARE(rgbOf(light(model, i)), QColor(Qt::black));
    }
}

void tst_TextEffect::transparencyFlags_data()
{
    QTest::addColumn<bool>("fgTrans");
    QTest::addColumn<bool>("bgTrans");
    QTest::addColumn<double>("t");
    QTest::addColumn<double>("inkAlpha");
    QTest::addColumn<double>("paperAlpha");
    QTest::newRow("opaque") << false << false << 0.0 << 1.0 << 1.0;
    QTest::newRow("effect transparency") << false << false << 0.25 << 0.75 << 0.75;
    QTest::newRow("ink transparent") << true << false << 0.25 << 0.0 << 0.75;
    QTest::newRow("background transparent") << false << true << 0.25 << 0.75 << 0.0;
    QTest::newRow("both") << true << true << 0.0 << 0.0 << 0.0;
}

void tst_TextEffect::transparencyFlags()
{
    QFETCH(bool, fgTrans);
    QFETCH(bool, bgTrans);
    QFETCH(double, t);
    QFETCH(double, inkAlpha);
    QFETCH(double, paperAlpha);
    MapModel model;
    QVERIFY(load(model, grid(Columns, Rows, 12)));
    auto effect = onAll(model, QStringLiteral("<text>HI</text><fontsize>20</fontsize><cycletime>10</cycletime>"
                                              "<fgtrans>%1</fgtrans><bgtrans>%2</bgtrans>")
                                   .arg(fgTrans ? 1 : 0)
                                   .arg(bgTrans ? 1 : 0));
    effect->setTransparency(t);
    const QImage &raster = effect->textImage();
    frame(model, *effect, Start, elapsedForScroll(3.0, raster, 10000));
    int inkSeen = 0;
    int paperSeen = 0;
    for (int i = 0; i < Columns * Rows; ++i) {
        const int red = rasterRed(raster, int(effect->gridX()[size_t(i)] + effect->scroll()),
                                  effect->gridY()[size_t(i)], false);
        const bool ink = red > XYTextEffect::InkThreshold;
        // Off the raster the background shows with the effect's transparency
        // alone.
        const double expected = red < 0 ? 1.0 - t : ink ? inkAlpha : paperAlpha;
        if (red >= 0)
            (ink ? inkSeen : paperSeen)++;
        QVERIFY2(qAbs(Effect::alphaF(light(model, i)->color()) - expected) < 1e-6, qPrintable(QString::number(i)));
    }
    QVERIFY(inkSeen > 0 && paperSeen > 0);
}

void tst_TextEffect::oneColumnOfLights()
{
    // Fixtures that all share one column sample the middle column of the
    // window; fixtures on one row the middle row.
    MapModel model;
    QVERIFY(load(model, {{30, 0}, {30, 12}, {30.7, 24}}));
    auto effect = onAll(model, "<text>HI</text><fontsize>21</fontsize>");
    for (int i = 0; i < 3; ++i)
        QCOMPARE(effect->gridX()[size_t(i)], 10);
    QCOMPARE(effect->gridY()[0], 0);
    QCOMPARE(effect->gridY()[2], 20);
    frame(model, *effect, Start, 1000);
    QVERIFY(light(model, 0)->hasColor());
}

void tst_TextEffect::noGroupWritesNothing()
{
    MapModel model;
    QVERIFY(load(model, grid(2, 1, 12)));
    auto effect = readEffect<XYTextEffect>("<gid>777</gid><text>HI</text>", &model);
    QCOMPARE(effect->lightCount(), 0);
    frame(model, *effect, Start, 1000);
    QCOMPARE(alphaOf(light(model, 0)), 0.0);
}

void tst_TextEffect::xml()
{
    MapModel model;
    QVERIFY(load(model, grid(2, 1, 12)));
    const QStringList elements = {"text=Hello world", "font=Liberation Sans", "fontsize=24", "bold=1",
                                  "italic=0", "smooth=1", "fgcolor=#12ab34", "fgtrans=0",
                                  "bgcolor=#000000", "bgtrans=1", "cycletime=7.5"};
    QString children = QStringLiteral("<gid>%1</gid>").arg(AllGroup);
    for (const QString &e : elements) {
        const int eq = int(e.indexOf('='));
        children += QStringLiteral("<%1>%2</%1>").arg(e.left(eq), e.mid(eq + 1));
    }
    auto effect = readEffect<XYTextEffect>(children, &model);
    QVERIFY(effect);
    QCOMPARE(effect->typeId(), int(EffectType::Text));
    QCOMPARE(effect->type(), QString("Text"));
    QCOMPARE(effect->cycleTimeMs(), 7500u);
    QCOMPARE(effect->textImage().height(), 24);
    QCOMPARE(effect->lightCount(), 2);
    QCOMPARE(ownElements(*effect), elements);
    // No properties of its own: the properties panel cannot edit it.
    QCOMPARE(effect->metaObject()->propertyCount(), effect->metaObject()->propertyOffset());
}

void tst_TextEffect::unparsableValues()
{
    auto effect = readEffect<XYTextEffect>("<fontsize>x</fontsize><cycletime>x</cycletime><fgcolor>nonsense</fgcolor>"
                       "<bgcolor>nonsense</bgcolor><bold>x</bold><smooth>x</smooth>",
                       nullptr);
    QVERIFY(effect);
    QCOMPARE(effect->fontSize(), 100);
    QCOMPARE(effect->cycleTime(), 5.0);
    QCOMPARE(effect->fgColor(), QColor(Qt::red));
    QCOMPARE(effect->bgColor(), QColor(Qt::black));
    QCOMPARE(effect->bold(), false);
    QCOMPARE(effect->smooth(), false);
    QCOMPARE(effect->text(), QString("Hello"));
    // A size below 1 draws nothing, and neither does one whose raster would
    // not fit in memory.
    auto none = readEffect<XYTextEffect>("<fontsize>0</fontsize>", nullptr);
    QVERIFY(none->textImage().isNull());
    auto huge = readEffect<XYTextEffect>(
        QStringLiteral("<fontsize>1000</fontsize><text>%1</text>").arg(QString(2000, QLatin1Char('W'))), nullptr);
    QVERIFY(huge->textImage().isNull());
    QCOMPARE(huge->fontSize(), 1000);
}

void tst_TextEffect::followsGroupMembership()
{
    MapModel model;
    QVERIFY(load(model, grid(3, 1, 12)));
    model.getGroup(AllGroup)->removeChild(FirstLight + 2);
    auto effect = onAll(model, "<text>HI</text><fontsize>20</fontsize>");
    QCOMPARE(effect->lightCount(), 2);
    model.getGroup(AllGroup)->addChild(FirstLight + 2);
    frame(model, *effect, Start, 0);
    QCOMPARE(effect->lightCount(), 3);
    QVERIFY(light(model, 2)->hasColor());
    QCOMPARE(alphaOf(light(model, 2)), 1.0);
    model.clearMap();
    effect->tickAt(Start + 40);
    QCOMPARE(effect->lightCount(), 0);
}

QTEST_MAIN(tst_TextEffect)
#include "tst_texteffect.moc"
