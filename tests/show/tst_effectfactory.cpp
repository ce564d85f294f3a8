/*
 * Tests the table that ties each effect type's name to a number and an icon, and the factory that
 * builds effects from a name or an XML element. The table tests fix the numbers, and the creation
 * tests then use them to check that an effect reports the type it was asked for. Creation from XML
 * picks the class by the type element and lets the new effect read the rest itself. The factory
 * returns raw pointers that the caller owns, so the tests hold them in unique_ptr.
 */
#include <QtTest>

#include "show/Effect.h"
#include "show/EffectFactory.h"
#include "show/EffectType.h"

#include <QDomDocument>
#include <QFile>

#include <memory>

class tst_EffectFactory : public QObject
{
    Q_OBJECT
private slots:
    void typeTable_data();
    void typeTable();
    void everyNameCreatesItsClass();
    void unknownNames();
    void createFromElement_data();
    void createFromElement();
    void elementValuesAreRead();
};

void tst_EffectFactory::typeTable_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("type");
    QTest::addColumn<QString>("icon");
    // The position in this list is the expected type number, from 0 for "Fixed Color" to 17 for
    // "Selection". Inserting a row anywhere but at the end renumbers those after it.
    const QList<std::tuple<const char *, const char *>> rows = {
        {"Fixed Color", ":/icons/fixedColor.svg"},
        {"Chasing Rainbow", ":/icons/chase.svg"},
        {"Cross Fade", ":/icons/crossFade.svg"},
        {"Custom Rainbow", ":/icons/chasingNodeEffect.svg"},
        {"White Fixed Color", ":/icons/whiteWash.svg"},
        {"Animation", ":/icons/videoEffect.svg"},
        {"Image Scroll", ":/icons/imageFade.svg"},
        {"Meta Effect", ":/icons/sparkle.svg"},
        {"Random Color", ":/icons/randomColor.svg"},
        {"Sparkle", ":/icons/sparkle.svg"},
        {"Sparkle Group", ":/icons/sparkle.svg"},
        {"Streak", ":/icons/streak.svg"},
        {"Sweep", ":/icons/sweep.svg"},
        {"White Cross Fade", ":/icons/sparkle.svg"},
        {"XYBurst", ":/icons/burst.svg"},
        {"XYSpiral", ":/icons/spiral.svg"},
        {"Text", ":/icons/text.svg"},
        {"Selection", ":/icons/sparkle.svg"},
    };
    for (int type = 0; type < rows.size(); ++type) {
        const auto [name, icon] = rows[type];
        QTest::newRow(name) << QString(name) << type << QString(icon);
    }
}

void tst_EffectFactory::typeTable()
{
    QFETCH(QString, name);
    QFETCH(int, type);
    QFETCH(QString, icon);
    QCOMPARE(getEffectTypeFromName(name), type);
    QCOMPARE(getEffectTypeIcon(type), icon);
    QVERIFY(getEffectTypeNames().contains(name));
    // Every icon is a built-in SVG.
    QFile file(icon);
    // The paths starting with ":/" live in Qt's resource system, so this fails if the icons are
    // not built into the test binary.
    QVERIFY2(file.open(QIODevice::ReadOnly), qPrintable(icon));
    QVERIFY(file.readAll().contains("<svg"));
}

// Name, number and class have to agree for each type that can be created. A null result is
// skipped, so this test alone does not show that a type has a class.
void tst_EffectFactory::everyNameCreatesItsClass()
{
    QCOMPARE(getEffectTypeNames().size(), 18);
    for (const QString &name : getEffectTypeNames()) {
        // Types whose classes are not built in yet give null (and say so).
        std::unique_ptr<Effect> effect(createEffect(name, nullptr, nullptr));
        if (!effect)
            continue;
        QCOMPARE(effect->typeId(), getEffectTypeFromName(name));
        QCOMPARE(effect->type(), name);
        QVERIFY(!effect->groupId());
        QCOMPARE(effect->eid(), -1);
        QCOMPARE(effect->begin(), 0);
        QCOMPARE(effect->end(), 0);
    }
}

void tst_EffectFactory::unknownNames()
{
    // Has to be set up before the call, and the test fails if the message does not appear. The
    // lower-case name shows that matching is case-sensitive.
    QTest::ignoreMessage(QtDebugMsg, "Unsupported Effect Type: meta effect");
    QCOMPARE(createEffect("meta effect", nullptr, nullptr), nullptr);
    // An unknown name gives 0, which is also the number of "Fixed Color". A caller that must tell
    // them apart has to look in getEffectTypeNames().
    QCOMPARE(getEffectTypeFromName("Nothing"), 0);
    // 18 is one past the last type, so both ends of the range are covered.
    QVERIFY(getEffectTypeIcon(18).isEmpty());
    QVERIFY(getEffectTypeIcon(-1).isEmpty());
}

// The name column does two jobs: it says whether an effect is expected at all and, if so, which
// name it must have read. A row that expects an effect therefore needs a name element that is not
// empty.
void tst_EffectFactory::createFromElement_data()
{
    QTest::addColumn<QString>("xml");
    QTest::addColumn<QString>("name");   // empty: nothing is created
    QTest::newRow("type first") << "<effect><type>Meta Effect</type><name>a</name></effect>"
                                << "a";
    // The type is found wherever it stands among the children, and elements before it are still
    // read.
    QTest::newRow("type second") << "<effect><name>b</name><type>Meta Effect</type></effect>"
                                 << "b";
    QTest::newRow("no type") << "<effect><name>c</name></effect>" << "";
    // As a newer version may write: kept whole, lighting nothing.
    QTest::newRow("unknown type") << "<effect><type>Bogus</type><name>d</name></effect>" << "d";
    // The type is valid here, so it is the root's tag alone that makes the factory refuse.
    QTest::newRow("other element") << "<effekt><type>Meta Effect</type></effekt>" << "";
    QTest::newRow("type is case-sensitive") << "<effect><Type>Meta Effect</Type></effect>" << "";
}

void tst_EffectFactory::createFromElement()
{
    QFETCH(QString, xml);
    QFETCH(QString, name);
    QDomDocument document;
    QVERIFY(bool(document.setContent(xml)));
    const QDomElement element = document.documentElement();
    std::unique_ptr<Effect> effect(createEffectFromXml(&element, nullptr));
    // Compared as two bools, so an effect that should not exist fails just as a missing one does.
    QCOMPARE(bool(effect), !name.isEmpty());
    if (effect)
        QCOMPARE(effect->name(), name);
    QCOMPARE(createEffectFromXml(nullptr, nullptr), nullptr);
}

void tst_EffectFactory::elementValuesAreRead()
{
    QDomDocument document;
    // The gid is 2^32, the first value that no longer fits in 32 bits, and the second type is
    // there to be ignored.
    QVERIFY(bool(document.setContent(QStringLiteral(
        "<effect><type>Meta Effect</type><gid>4294967296</gid><eid>3</eid>"
        "<type>Renamed</type></effect>"))));
    const QDomElement element = document.documentElement();
    std::unique_ptr<Effect> effect(createEffectFromXml(&element, nullptr));
    QVERIFY(effect);
    QCOMPARE(effect->groupId(), quint64(4294967296ULL));
    QCOMPARE(effect->eid(), 3);
    // One type, read one way: the effect's own reader takes the first, as
    // the factory does, so that a copy through its element is the same type.
    QCOMPARE(effect->type(), QStringLiteral("Meta Effect"));
    // "Meta Effect" stands at index 7 of the table above.
    QCOMPARE(effect->typeId(), 7);
    QDomDocument copyDocument;
    // Writes the effect and creates another from the result. Had the reader taken "Renamed", the
    // copy would have been built from that name and its type would no longer match.
    const QDomElement written = effect->toXml(copyDocument);
    std::unique_ptr<Effect> copy(createEffectFromXml(&written, nullptr));
    QVERIFY(copy);
    QCOMPARE(copy->type(), QStringLiteral("Meta Effect"));
    QCOMPARE(copy->typeId(), 7);
}

QTEST_GUILESS_MAIN(tst_EffectFactory)
#include "tst_effectfactory.moc"
