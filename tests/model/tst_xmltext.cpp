#include <QtTest>

#include "model/XmlText.h"

#include <QDomDocument>

#include <limits>
#include <optional>

// Values as XML means them and as other tools write them, at the edges the
// example files do not reach: numbers beyond what a double holds exactly,
// bases, widths, and encodings that the bytes and the declaration tell
// differently.

class tst_XmlText : public QObject
{
    Q_OBJECT

private slots:
    void wholeNumbers_data();
    void wholeNumbers();
    void elementText_data();
    void elementText();
    void encodings_data();
    void encodings();
    void badBytes_data();
    void badBytes();
    void documentTypeNotes_data();
    void documentTypeNotes();
    void parserMessagesShowTheCharacter();
};

namespace {
QString shown(const std::optional<quint64> &value)
{
    return value ? QString::number(*value) : QStringLiteral("none");
}
} // namespace

void tst_XmlText::wholeNumbers_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("base");
    QTest::addColumn<QString>("asUInt64"); // "none": no number
    QTest::addColumn<QString>("asUInt8");
    QTest::addColumn<QString>("asInt");

    QTest::newRow("plain") << "17000" << 10 << "17000" << "none" << "17000";
    QTest::newRow("one decimal") << "17000.0" << 10 << "17000" << "none" << "17000";
    QTest::newRow("three decimals") << "4.000" << 10 << "4" << "4" << "4";
    QTest::newRow("exponent") << "1e3" << 10 << "1000" << "none" << "1000";
    QTest::newRow("negative exponent") << "40e-1" << 10 << "4" << "4" << "4";
    QTest::newRow("signed and spaced") << " +5.0 " << 10 << "5" << "5" << "5";
    QTest::newRow("negative") << "-3.0" << 10 << "none" << "none" << "-3";
    QTest::newRow("negative zero") << "-0.0" << 10 << "0" << "0" << "0";
    QTest::newRow("a fraction") << "4.5" << 10 << "none" << "none" << "none";
    QTest::newRow("almost whole") << "4.0000001" << 10 << "none" << "none" << "none";
    QTest::newRow("below one") << "1e-3" << 10 << "none" << "none" << "none";
    // Beyond what a double holds exactly, only the digits say the number.
    QTest::newRow("largest, with a decimal") << "18446744073709551615.0" << 10 << "18446744073709551615" << "none"
                                             << "none";
    QTest::newRow("odd beyond 2^53") << "9007199254740993.00" << 10 << "9007199254740993" << "none" << "none";
    QTest::newRow("exponent beyond 2^53") << "1e19" << 10 << "none" << "none" << "none";
    QTest::newRow("beyond the type") << "256.0" << 10 << "256" << "none" << "256";
    QTest::newRow("beyond 64 bits") << "18446744073709551616.0" << 10 << "none" << "none" << "none";
    QTest::newRow("not a number") << "nan" << 10 << "none" << "none" << "none";
    QTest::newRow("infinite") << "inf" << 10 << "none" << "none" << "none";
    QTest::newRow("empty") << "" << 10 << "none" << "none" << "none";
    // Hexadecimal has no decimal form: "1e3" is a hexadecimal number.
    QTest::newRow("hexadecimal") << "1e3" << 16 << "483" << "none" << "483";
    QTest::newRow("hexadecimal with a point") << "FF.0" << 16 << "none" << "none" << "none";
}

void tst_XmlText::wholeNumbers()
{
    QFETCH(QString, text);
    QFETCH(int, base);
    QFETCH(QString, asUInt64);
    QFETCH(QString, asUInt8);
    QFETCH(QString, asInt);
    QCOMPARE(shown(XmlText::whole<quint64>(text, base)), asUInt64);
    QCOMPARE(shown(XmlText::whole<quint8>(text, base)), asUInt8);
    const std::optional<int> signedValue = XmlText::whole<int>(text, base);
    QCOMPARE(signedValue ? QString::number(*signedValue) : QStringLiteral("none"), asInt);
}

void tst_XmlText::elementText_data()
{
    QTest::addColumn<QString>("element");
    QTest::addColumn<QString>("text");
    QTest::newRow("text") << "<n>Front Wash 1</n>" << "Front Wash 1";
    QTest::newRow("a comment first") << "<n><!-- name -->Front Wash 1</n>" << "Front Wash 1";
    QTest::newRow("a comment inside") << "<x>259<!---->.2</x>" << "259.2";
    QTest::newRow("an instruction") << "<ch><?editor v?>3</ch>" << "3";
    QTest::newRow("CDATA") << "<n>Front <![CDATA[Wash]]> 1</n>" << "Front Wash 1";
    QTest::newRow("references") << "<n>A&amp;B&#x41;</n>" << "A&BA";
    QTest::newRow("an element inside is no part of it") << "<n>Front<b>bold</b> Wash</n>" << "Front Wash";
    QTest::newRow("empty") << "<n/>" << "";
    QTest::newRow("a comment alone") << "<n><!-- none --></n>" << "";
}

// The same for an element read through QDom and through the map's own tree
// where it reads it (plain text and elements alone).
void tst_XmlText::elementText()
{
    QFETCH(QString, element);
    QFETCH(QString, text);
    QDomDocument document;
    QVERIFY(document.setContent(element));
    QCOMPARE(XmlText::content(document.documentElement()), text);
    MapTree tree;
    if (tree.parse(element.toUtf8()))
        QCOMPARE(XmlText::content(tree.root()), text);
}

void tst_XmlText::encodings_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("read"); // "parser": left to the parser, by its declaration

    const QByteArray map = "<map>B\xC3\xBChne</map>";
    QTest::newRow("UTF-8") << map << QString::fromUtf8(map);
    QTest::newRow("UTF-8 with a mark") << "\xEF\xBB\xBF" + map << QString::fromUtf8(map);
    // A declaration blanked out keeps its lines.
    QTest::newRow("declared UTF-16, in UTF-8")
            << "<?xml version=\"1.0\"\nencoding=\"UTF-16\"?>" + map
            << QString(19, QLatin1Char(' ')) + "\n" + QString(19, QLatin1Char(' ')) + QString::fromUtf8(map);
    QTest::newRow("declared UTF-32, in UTF-8")
            << "<?xml version='1.0' encoding='utf-32'?>" + map
            << QString(39, QLatin1Char(' ')) + QString::fromUtf8(map);
    // Bytes that are UTF-8 too are read in the 8-bit encoding declared.
    QTest::newRow("declared Latin-1") << "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>" + map << "parser";
    QTest::newRow("not UTF-8, undeclared") << QByteArray("<map>B\xFChne</map>") << "parser";
    QStringEncoder utf16(QStringConverter::Utf16LE);
    QTest::newRow("UTF-16 with a mark") << QByteArray(utf16(QChar(QChar::ByteOrderMark) + QString::fromUtf8(map)))
                                        << QString::fromUtf8(map);
}

void tst_XmlText::encodings()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, read);
    const std::optional<QByteArray> text = XmlText::asUtf8(bytes);
    QCOMPARE(text ? QString::fromUtf8(*text) : QStringLiteral("parser"), read);
}

void tst_XmlText::badBytes_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("found"); // "line:column bytes", or "none"

    QTest::newRow("UTF-8") << QByteArray("<map>\n<n>B\xC3\xBChne \xF0\x9F\x98\x80</n>") << "none";
    QTest::newRow("an overlong form") << QByteArray("<map>\n<n>a\xC0\xAF</n>") << "2:5 C0 AF";
    QTest::newRow("an encoded surrogate") << QByteArray("<map>\n<n>a\xED\xA0\x80</n>") << "2:5 ED A0 80";
    QTest::newRow("beyond U+10FFFF") << QByteArray("<n>\xF4\x90\x80\x80</n>") << "1:4 F4 90 80 80";
    QTest::newRow("cut off at the end") << QByteArray("<map>\xE2\x82") << "1:6 E2 82";
    // A character beyond U+FFFF is two in a parser's columns.
    QTest::newRow("after a character beyond U+FFFF") << QByteArray("<n>\xF0\x9F\x98\x80\xFF") << "1:6 FF";
    QTest::newRow("after a byte-order mark") << QByteArray("\xEF\xBB\xBF<map>\xFF") << "1:6 FF";
    QTest::newRow("declared Latin-1") << QByteArray("<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?><n>\xFF</n>")
                                      << "none";
}

// Where bytes that are to be UTF-8 are not, as a parser counts lines and
// columns.
void tst_XmlText::badBytes()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, found);
    const std::optional<XmlText::BadBytes> bad = XmlText::misencoded(bytes);
    QCOMPARE(bad ? QStringLiteral("%1:%2 %3").arg(bad->line).arg(bad->column).arg(
                           QString::fromLatin1(bad->bytes.toHex(' ').toUpper()))
                 : QStringLiteral("none"),
             found);
}

void tst_XmlText::documentTypeNotes_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<QByteArray>("parsed");

    QTest::newRow("no document type") << QByteArray("<!-- c --><map/>") << QByteArray("<!-- c --><map/>");
    QTest::newRow("a comment and an instruction inside")
            << QByteArray("<!DOCTYPE map [ <!-- a\nb --> <?t x?> <!ELEMENT map ANY> ]>\n<map/>")
            << "<!DOCTYPE map [ " + QByteArray(6, ' ') + "\n" + QByteArray(5, ' ') + " " + QByteArray(7, ' ')
                       + " <!ELEMENT map ANY> ]>\n<map/>";
    QTest::newRow("comment markup inside a literal")
            << QByteArray("<!DOCTYPE map [ <!ENTITY e '<!-- kept -->'> ]><map/>")
            << QByteArray("<!DOCTYPE map [ <!ENTITY e '<!-- kept -->'> ]><map/>");
    QTest::newRow("comments around the document type")
            << QByteArray("<!-- before --><!DOCTYPE map SYSTEM 'm[ap].dtd'><!-- after --><map/>")
            << QByteArray("<!-- before --><!DOCTYPE map SYSTEM 'm[ap].dtd'><!-- after --><map/>");
    // A character of several bytes is one column.
    QTest::newRow("a comment of several-byte characters")
            << QByteArray("<!DOCTYPE map [<!--\xC3\xBC-->]><map/>") << QByteArray("<!DOCTYPE map [        ]><map/>");
}

// Comments and instructions inside the document type are no nodes of the
// document: blanked out, lines and columns kept.
void tst_XmlText::documentTypeNotes()
{
    QFETCH(QByteArray, text);
    QFETCH(QByteArray, parsed);
    QCOMPARE(XmlText::withoutDocumentTypeNotes(text), parsed);
}

// The parser names a character XML forbids by an empty quote: the message
// shows it, as every control character of a message is shown.
void tst_XmlText::parserMessagesShowTheCharacter()
{
    const QByteArray text = "<map>\n <n>Front\x01Wash</n>\n</map>";
    QDomDocument document;
    QString message;
    int line = 0;
    int column = 0;
    QVERIFY(!document.setContent(text, &message, &line, &column));
    QCOMPARE(XmlText::parserMessage(message, text, line, column), QStringLiteral("Unexpected 'U+0001'."));
    QCOMPARE(XmlText::visible(QStringLiteral("a\tb\x7F")), QStringLiteral("aU+0009bU+007F"));
}

QTEST_MAIN(tst_XmlText)
#include "tst_xmltext.moc"
