#include "tst_showfakes.h"

#include "model/DataSupply.h"
#include "model/Group.h"
#include "model/Light.h"
#include "model/MapModel.h"
#include "model/MapXml.h"

#include <QDir>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QtTest>

#include <functional>
#include <memory>
#include <optional>

// The example map and show as other tools, scripts and hand edits write them.
// Each variant opens through the real reader and, saved, gives the bytes the
// example gives saved; or opens and tells what it repaired; or is refused
// with a reason that names what the file holds.

namespace {

const QString ExampleDir = QStringLiteral(LW_EXAMPLES_DIR "/stage");

QByteArray example(const char *name)
{
    return readAll(QDir(ExampleDir).filePath(QLatin1String(name)));
}

// Rewrites the value of every element that holds only a value, in a file
// written one element to a line as this program writes it: f(parent, tag,
// value) gives the new content (markup), or nothing to keep it.
using Rewrite = std::function<std::optional<QByteArray>(const QByteArray &parent, const QByteArray &tag,
                                                        const QByteArray &value)>;
QByteArray rewriteValues(const QByteArray &text, const Rewrite &f)
{
    static const QRegularExpression open(QStringLiteral("^\\s*<([\\w.-]+)>$"));
    static const QRegularExpression close(QStringLiteral("^\\s*</([\\w.-]+)>$"));
    static const QRegularExpression leaf(QStringLiteral("^(\\s*)<([\\w.-]+)>(.*)</\\2>$"));
    QList<QByteArray> parents;
    QByteArrayList lines = text.split('\n');
    for (QByteArray &line : lines) {
        const QString string = QString::fromUtf8(line);
        if (const auto m = open.match(string); m.hasMatch()) {
            parents.append(m.captured(1).toUtf8());
        } else if (close.match(string).hasMatch()) {
            if (!parents.isEmpty())
                parents.removeLast();
        } else if (const auto m = leaf.match(string); m.hasMatch()) {
            const QByteArray tag = m.captured(2).toUtf8();
            const std::optional<QByteArray> value =
                    f(parents.isEmpty() ? QByteArray() : parents.last(), tag, m.captured(3).toUtf8());
            if (value)
                line = m.captured(1).toUtf8() + '<' + tag + '>' + *value + "</" + tag + '>';
        }
    }
    return lines.join('\n');
}

// The markup before every value.
Rewrite before(const QByteArray &markup)
{
    return [markup](const QByteArray &, const QByteArray &, const QByteArray &value) -> std::optional<QByteArray> {
        return markup + value;
    };
}

// The value split after its first character by the markup (before it when
// the value begins with an entity, which must stay whole).
Rewrite splitBy(const QByteArray &markup)
{
    return [markup](const QByteArray &, const QByteArray &, const QByteArray &value) -> std::optional<QByteArray> {
        if (value.isEmpty() || value.startsWith('&'))
            return markup + value;
        return value.left(1) + markup + value.mid(1);
    };
}

// The first character of the value in a CDATA section.
std::optional<QByteArray> firstInCData(const QByteArray &, const QByteArray &, const QByteArray &value)
{
    if (value.isEmpty() || value.startsWith('&'))
        return std::nullopt;
    return "<![CDATA[" + value.left(1) + "]]>" + value.mid(1);
}

// The map's fields that hold a whole number in decimal, by their element.
bool mapWholeNumber(const QByteArray &parent, const QByteArray &tag)
{
    static const QHash<QByteArray, QList<QByteArray>> fields = {
        {"c", {"t", "u", "d", "v", "m"}},
        {"p", {"pn", "pt"}},
        {"l", {"pn", "ln", "ch", "sn", "huelockprofileid", "huelockiomode"}},
        {"g", {"t", "o"}},
    };
    return fields.value(parent).contains(tag);
}

// A show holds whole numbers in its every value of digits alone, but for
// its texts.
bool showWholeNumber(const QByteArray &, const QByteArray &tag)
{
    static const QList<QByteArray> texts = {"name", "text", "font", "imagefile", "animationdir"};
    return !texts.contains(tag);
}

// Every whole number a field of the kind holds, written in another form.
Rewrite wholeNumbersAs(bool (*field)(const QByteArray &, const QByteArray &), const QByteArray &suffix)
{
    static const QRegularExpression digits(QStringLiteral("^-?\\d+$"));
    return [field, suffix](const QByteArray &parent, const QByteArray &tag,
                           const QByteArray &value) -> std::optional<QByteArray> {
        if (!field(parent, tag) || !digits.match(QString::fromLatin1(value)).hasMatch())
            return std::nullopt;
        return value + suffix;
    };
}

// The text with the first `count` occurrences of `from` replaced.
QByteArray replaced(QByteArray text, const QByteArray &from, const QByteArray &to, int count = 1)
{
    qsizetype at = 0;
    for (int i = 0; i < count; ++i) {
        at = text.indexOf(from, at);
        if (at < 0)
            return QByteArray();
        text.replace(at, from.size(), to);
        at += to.size();
    }
    return text;
}

// The text with each pair's first text replaced by its second, once.
QByteArray edited(QByteArray text, const QByteArrayList &pairs)
{
    for (qsizetype i = 0; i + 1 < pairs.size(); i += 2) {
        const QByteArray next = replaced(text, pairs[i], pairs[i + 1]);
        if (next.isEmpty())
            qWarning() << "not in the text:" << pairs[i];
        text = next;
    }
    return text;
}

// The line, from 1, of the first occurrence.
int lineOf(const QByteArray &text, const QByteArray &what)
{
    const qsizetype at = text.indexOf(what);
    return at < 0 ? 0 : int(text.left(at).count('\n')) + 1;
}

// The element (from its line `open` to its line `close`) around the first
// occurrence of `inside`, repeated right after itself.
QByteArray elementRepeated(const QByteArray &text, const QByteArray &inside, const QByteArray &open,
                           const QByteArray &close)
{
    const qsizetype from = text.lastIndexOf(open, text.indexOf(inside));
    const qsizetype to = text.indexOf(close, from) + close.size();
    return text.left(to) + text.mid(from, to - from) + text.mid(to);
}

// The Custom Rainbow's palette elements in reverse order.
QByteArray paletteReversed(const QByteArray &show)
{
    static const QRegularExpression entry(QStringLiteral("^<(color|duration|fade|white|trans)_\\d+>"));
    QByteArrayList lines = show.split('\n');
    QList<qsizetype> at;
    for (qsizetype i = 0; i < lines.size(); ++i) {
        if (entry.match(QString::fromLatin1(lines[i])).hasMatch())
            at.append(i);
    }
    QByteArrayList palette;
    for (qsizetype i : std::as_const(at))
        palette.prepend(lines[i]);
    for (qsizetype k = 0; k < at.size(); ++k)
        lines[at[k]] = palette[k];
    return lines.join('\n');
}

// What a read told of entities whose text it did not read.
void tellEntities(const XmlText::UnreadEntities &entities, QStringList &told)
{
    if (entities.count > 0)
        told << QStringLiteral("entities %1, first &%2; in <%3> on line %4")
                        .arg(entities.count)
                        .arg(entities.firstName, entities.firstElement)
                        .arg(entities.firstLine);
}

// What a map read told, a line per kind; with the numbers of its objects.
QStringList toldOf(const MapModel &model)
{
    const MapReadReport &report = model.readReport();
    QStringList told;
    if (report.unreadable.count() > 0)
        told << QStringLiteral("unreadable %1, first <%2> on line %3")
                        .arg(report.unreadable.count())
                        .arg(report.unreadable.firstElement())
                        .arg(report.unreadable.firstLine());
    const auto repeats = [&told](const char *what, const MapReadReport::Repeats &repeats) {
        if (repeats.count > 0)
            told << QStringLiteral("%1 %2, first %3").arg(QLatin1String(what)).arg(repeats.count).arg(
                    MapXml::hexText(repeats.first));
    };
    repeats("fixtures merged", report.fixturesMerged);
    repeats("interfaces kept", report.interfacesKept);
    repeats("interfaces merged", report.interfacesMerged);
    repeats("groups kept", report.groupsKept);
    repeats("groups left out", report.groupsLeftOut);
    const auto dangling = [&told](const char *what, const MapReadReport::Dangling &dangling) {
        if (dangling.count > 0)
            told << QStringLiteral("%1 %2, first %3 naming %4, placed on %5")
                            .arg(QLatin1String(what))
                            .arg(dangling.count)
                            .arg(MapXml::hexText(dangling.firstHolder), MapXml::hexText(dangling.firstMissing),
                                 MapXml::hexText(dangling.firstPlacedOn));
    };
    dangling("fixtures off interfaces", report.fixturesOffInterfaces);
    dangling("interface entries left out", report.interfaceEntriesLeftOut);
    dangling("group members left out", report.groupMembersLeftOut);
    tellEntities(report.unreadEntities, told);
    told << QStringLiteral("%1 fixtures, %2 interfaces, %3 groups")
                    .arg(model.lights().size())
                    .arg(model.dataSupplies().size())
                    .arg(model.groups().size());
    return told;
}

QStringList toldOf(const ShowFileHandler &handler)
{
    QStringList told;
    const XmlText::UnreadableValues unreadable = handler.unreadableValues();
    if (unreadable.count() > 0)
        told << QStringLiteral("unreadable %1, first <%2> on line %3")
                        .arg(unreadable.count())
                        .arg(unreadable.firstElement())
                        .arg(unreadable.firstLine());
    tellEntities(handler.unreadEntities(), told);
    return told;
}

// Every fixture names an interface the map holds, which lists it: it plays.
// Or it names none, and no interface lists it.
QStringList fixturesOffTheirInterfaces(const MapModel &model)
{
    QSet<quint64> listed;
    for (const DataSupply *supply : model.dataSupplies()) {
        const QList<quint64> uids = supply->lightUids();
        listed.unite(QSet<quint64>(uids.cbegin(), uids.cend()));
    }
    QStringList off;
    for (const Light *light : model.lights()) {
        const DataSupply *supply = model.getDataSupply(light->dataSupplyUid());
        const bool onNone = light->dataSupplyUid() == 0 && !supply;
        if (onNone ? listed.contains(light->uid()) : !supply || !supply->lightUids().contains(light->uid()))
            off.append(MapXml::hexText(light->uid()));
    }
    return off;
}

// The rows of a table of variants of one file: each one differs from it.
struct VariantRows
{
    // The variant; what reading it told; for a refused file, a part of the
    // reason.
    static void addColumns()
    {
        QTest::addColumn<QByteArray>("variant");
        QTest::addColumn<QStringList>("told");
        QTest::addColumn<QString>("refusal");
        // Whether what the variant saves as is checked, and what: the
        // original saved, with these pairs of texts replaced.
        QTest::addColumn<bool>("checkSaved");
        QTest::addColumn<QByteArrayList>("savedAs");
    }

    QByteArray original;
    // What the read of a variant that saves as the original tells.
    QStringList toldOfSame;

    void same(const char *name, const QByteArray &variant) const
    {
        add(name, variant, toldOfSame, QString(), QByteArrayList());
    }
    void told(const char *name, const QByteArray &variant, const QStringList &told,
              const std::optional<QByteArrayList> &savedAs = std::nullopt) const
    {
        add(name, variant, told, QString(), savedAs);
    }
    void refused(const char *name, const QByteArray &variant, const QString &reason) const
    {
        add(name, variant, QStringList(), reason);
    }
    // Every value split by comments, processing instructions and CDATA;
    // every whole number of the fields that hold one in decimal forms.
    void valuesAsOthersWriteThem(bool (*wholeNumber)(const QByteArray &, const QByteArray &)) const
    {
        same("a comment before every value", rewriteValues(original, before("<!-- by hand -->")));
        same("a comment inside every value", rewriteValues(original, splitBy("<!---->")));
        same("a processing instruction inside every value", rewriteValues(original, splitBy("<?editor keep?>")));
        same("CDATA in every value", rewriteValues(original, firstInCData));
        for (const char *form : {".0", ".000", "e0", "0e-1"})
            same(qPrintable(QStringLiteral("whole numbers as n%1").arg(QLatin1String(form))),
                 rewriteValues(original, wholeNumbersAs(wholeNumber, form)));
    }
    void add(const char *name, const QByteArray &variant, const QStringList &told, const QString &reason,
             const std::optional<QByteArrayList> &savedAs = std::nullopt) const
    {
        QVERIFY2(!variant.isEmpty() && variant != original, name);
        QTest::newRow(name) << variant << told << reason << savedAs.has_value() << savedAs.value_or(QByteArrayList());
    }
};

} // namespace

class TestOtherWriters : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void mapVariants_data();
    void mapVariants();
    void showVariants_data();
    void showVariants();

private:
    std::unique_ptr<QTemporaryDir> m_dir;
    QString m_startDirectory;
    QString path(const char *name) const { return m_dir->filePath(QLatin1String(name)); }
    // The example map and its picture beside it in the row's folder, so that
    // every map saved there names the picture alike.
    QString exampleMap();
};

void TestOtherWriters::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
    m_startDirectory = QDir::currentPath();
}

void TestOtherWriters::cleanup()
{
    m_dir.reset();
    // Choosing a show file moves the working directory.
    QDir::setCurrent(m_startDirectory);
}

QString TestOtherWriters::exampleMap()
{
    const QString map = path("stage.map");
    if (!QFile::exists(map)) {
        writeAll(map, example("stage.map"));
        QFile::copy(QDir(ExampleDir).filePath(QStringLiteral("stage-plan.png")), path("stage-plan.png"));
    }
    return map;
}

void TestOtherWriters::mapVariants_data()
{
    // What the read told is the map's objects alone for a variant that
    // saves as the example saves.
    VariantRows::addColumns();
    const QByteArray map = example("stage.map");
    QVERIFY(!map.isEmpty());
    const QString all = QStringLiteral("216 fixtures, 3 interfaces, 234 groups");
    const VariantRows rows{map, {all}};
    rows.valuesAsOthersWriteThem(mapWholeNumber);

    const QByteArray unreadable = replaced(replaced(map, "<u>0</u>", "<u>zero</u>"), "<ch>4</ch>", "<ch>4.5</ch>");
    rows.told("values that are no numbers", unreadable,
              {QStringLiteral("unreadable 2, first <u> on line %1").arg(lineOf(unreadable, "<u>zero")), all});
    const QByteArray commented = rewriteValues(unreadable, before("<!-- by hand -->"));
    rows.told("values that are no numbers, among comments", commented,
              {QStringLiteral("unreadable 2, first <u> on line %1")
                       .arg(lineOf(commented, "<u><!-- by hand -->zero")),
               all});
    rows.told("a fixture repeating another's uid", replaced(map, " <l>\n  <s>2</s>", " <l>\n  <s>1</s>"),
              {QStringLiteral("fixtures merged 1, first 1"),
               QStringLiteral("interface entries left out 1, first 5A0001 naming 2, placed on 0"),
               QStringLiteral("215 fixtures, 3 interfaces, 234 groups")});
    rows.told("an interface repeating another's uid", replaced(map, "<s>5A0002</s>", "<s>5A0001</s>"),
              {QStringLiteral("interfaces kept 1, first 5A0001"), all});
    rows.told("an interface and its fixtures repeating another's uid",
              replaced(replaced(map, "<s>5A0002</s>", "<s>5A0001</s>"), "<c>5A0002</c>", "<c>5A0001</c>", 128),
              {QStringLiteral("interfaces kept 1, first 5A0001"), all});
    rows.told("an interface repeated whole", elementRepeated(map, "<s>5A0002</s>", " <c>\n", " </c>\n"),
              {QStringLiteral("interfaces merged 1, first 5A0002"), all});
    // The group that held the one whose uid is gone holds nothing there.
    rows.told("a group repeating another's uid", replaced(map, "<s>2001</s>", "<s>2000</s>"),
              {QStringLiteral("groups kept 1, first 2000"),
               QStringLiteral("group members left out 1, first 2003 naming 2001, placed on 0"), all});
    rows.told("a fixture's own group repeating another's uid",
              replaced(map, " <g>\n  <t>3</t>\n  <s>2</s>", " <g>\n  <t>3</t>\n  <s>1</s>"),
              {QStringLiteral("groups left out 1, first 1"), QStringLiteral("216 fixtures, 3 interfaces, 233 groups")});
    rows.told("a group repeated whole", elementRepeated(map, "<s>2000</s>", " <g>\n", " </g>\n"),
              {QStringLiteral("groups left out 1, first 2000"), all});

    // Entries that name what the map does not hold: a fixture stands where
    // an interface lists it, or on no interface, and the entries of
    // interfaces and groups are left out.
    const QByteArray firstFixture = " <l>\n  <s>1</s>\n  <n>Front Wash 1</n>\n  <pn>0</pn>\n  <ln>1</ln>\n  <c>5A0001</c>";
    const QByteArray onGoneInterface = replaced(firstFixture, "<c>5A0001</c>", "<c>5A0009</c>");
    rows.told("a fixture on an interface the map does not hold, which another lists it in",
              replaced(map, firstFixture, onGoneInterface),
              {QStringLiteral("fixtures off interfaces 1, first 1 naming 5A0009, placed on 5A0001"), all},
              QByteArrayList());
    rows.told("a fixture on an interface the map does not hold, which none lists",
              replaced(replaced(map, firstFixture, onGoneInterface), "  <l>1</l>\n", ""),
              {QStringLiteral("fixtures off interfaces 1, first 1 naming 5A0009, placed on 0"), all},
              QByteArrayList{"  <l>1</l>\n", "", "<n>Front Wash 1</n>\n  <pn>0</pn>\n  <ln>1</ln>\n  <f>0</f>\n  <c>5A0001</c>",
                             "<n>Front Wash 1</n>\n  <pn>0</pn>\n  <ln>1</ln>\n  <f>0</f>\n  <c>0</c>"});
    rows.told("an interface listing a fixture the map does not hold", replaced(map, "<l>1</l>", "<l>1</l>\n  <l>FFFF</l>"),
              {QStringLiteral("interface entries left out 1, first 5A0001 naming FFFF, placed on 0"), all},
              QByteArrayList());
    rows.told("a group holding a member the map does not hold",
              replaced(map, "<s>2000</s>\n  <n>Front Washes</n>\n  <o>40</o>",
                       "<s>2000</s>\n  <n>Front Washes</n>\n  <o>40</o>\n  <c>FFFF</c>"),
              {QStringLiteral("group members left out 1, first 2000 naming FFFF, placed on 0"), all},
              QByteArrayList());

    // Markup inside the document type is no node beside the map.
    rows.same("a comment and a processing instruction inside the document type",
              "<!DOCTYPE map [\n<!-- written by a tool -->\n<?tool keep?>\n<!ELEMENT map ANY>\n]>\n" + map);
    // An external entity is never read: the text it stands in reads
    // without it, and that is told.
    const QByteArray entity = "<!DOCTYPE map [\n<!ENTITY maker SYSTEM \"maker.txt\">\n]>\n"
            + replaced(map, "<n>Front Wash 1</n>", "<n>Front &maker;Wash 1</n>");
    rows.told("an external entity in a name", entity,
              {QStringLiteral("entities 1, first &maker; in <n> on line %1").arg(lineOf(entity, "&maker;")), all},
              QByteArrayList());
    // Bytes that are not UTF-8 are told where they stand.
    const QByteArray overlong = replaced(map, "<n>Front Wash 1</n>", "<n>Front\xC0\xAF Wash 1</n>");
    rows.refused("an overlong UTF-8 sequence in a name", overlong,
                 QStringLiteral("line %1, column 11: bytes that are not UTF-8 (C0 AF)").arg(lineOf(overlong, "\xC0")));
    const QByteArray surrogate = replaced(map, "<n>Front Wash 1</n>", "<n>Front\xED\xA0\x80 Wash 1</n>");
    rows.refused("an encoded surrogate in a name", surrogate,
                 QStringLiteral("line %1, column 11: bytes that are not UTF-8 (ED A0 80)")
                         .arg(lineOf(surrogate, "\xED")));

    rows.refused("a control character in a name", replaced(map, "<n>Front Wash 1</n>", "<n>Front\x01Wash 1</n>"),
                 QStringLiteral("U+0001"));
    rows.refused("a root that is not a map", replaced(replaced(map, "<map>", "<plan>"), "</map>", "</plan>"),
                 QStringLiteral("\"plan\""));
}

void TestOtherWriters::mapVariants()
{
    QFETCH(QByteArray, variant);
    QFETCH(QStringList, told);
    QFETCH(QString, refusal);
    QFETCH(bool, checkSaved);
    QFETCH(QByteArrayList, savedAs);
    const QString original = exampleMap();
    const QString file = path("variant.map");
    QVERIFY(writeAll(file, variant));
    MapModel model;
    QString reason;
    const bool loaded = model.loadMap(file, QStringLiteral("variant.map"), QString(), &reason);
    if (!refusal.isEmpty()) {
        QVERIFY(!loaded);
        QVERIFY2(reason.contains(refusal), qPrintable(reason));
        return;
    }
    QVERIFY2(loaded, qPrintable(reason));
    QCOMPARE(fixturesOffTheirInterfaces(model), QStringList());
    QCOMPARE(toldOf(model), told);
    // What is told is what the file holds and the map does not.
    QCOMPARE(model.readReport().changesFile(), told.size() > 1);
    if (!checkSaved)
        return;

    MapModel exampleModel;
    QVERIFY2(exampleModel.loadMap(original, QStringLiteral("stage.map"), QString(), &reason), qPrintable(reason));
    QVERIFY(exampleModel.saveMap(path("example-saved.map"), &reason));
    QVERIFY(model.saveMap(path("variant-saved.map"), &reason));
    QCOMPARE(readAll(path("variant-saved.map")), edited(readAll(path("example-saved.map")), savedAs));
}

void TestOtherWriters::showVariants_data()
{
    // Nothing is told of a variant that saves as the example saves.
    VariantRows::addColumns();
    const QByteArray show = example("stage.sho");
    QVERIFY(!show.isEmpty());
    const VariantRows rows{show, {}};
    rows.valuesAsOthersWriteThem(showWholeNumber);
    rows.same("a root beginning with a comment",
              replaced(show, "<effect>\n<type>", "<effect>\n<!-- written by a script -->\n<type>"));
    rows.same("a root beginning with a processing instruction",
              replaced(show, "<effect>\n<type>", "<effect>\n<?editor keep?>\n<type>"));
    // As the map reader reads it: the two readers give one answer.
    rows.same("a declaration naming UTF-16 on UTF-8 text", "<?xml version=\"1.0\" encoding=\"UTF-16\"?>\n" + show);
    rows.same("a comment and a processing instruction inside the document type",
              "<!DOCTYPE effect [\n<!-- written by a tool -->\n<?tool keep?>\n<!ELEMENT effect ANY>\n]>\n" + show);
    rows.same("the Custom Rainbow's palette in reverse order", paletteReversed(show));
    rows.same("the Custom Rainbow's entries numbered with a gap",
              replaced(replaced(show, "_3>", "_7>", 10), "_2>", "_5>", 10));

    const QByteArray unreadable =
            replaced(replaced(show, "<begin>17000</begin>", "<begin>soon</begin>"), "<effectID>2</effectID>",
                     "<effectID>two</effectID>");
    rows.told("values that are no numbers", unreadable,
              {QStringLiteral("unreadable 2, first <effectID> on line %1").arg(lineOf(unreadable, "<effectID>two"))});

    // A colour text that gives no colour leaves the effect's own colour, and
    // a palette entry's the entry's; a colour with white space around it,
    // as a pretty-printer lays it out, is that colour.
    const QByteArray fixedColor = "<color>aRgb;1;0;#ffffffff8c8c2828</color>";
    const QByteArrayList keepsGreen = {fixedColor, "<color>aRgb;1;0;#ffff0000ffff0000</color>"};
    const struct
    {
        const char *name;
        QByteArray color;
    } unreadableColors[] = {
        {"a colour of no colour text", "<color>not a colour</color>"},
        {"a colour of five hex digits", "<color>#12345</color>"},
        {"a colour of bad hex digits", "<color>aRgb;1;0;#ffffffff8c8c28zz</color>"},
        {"an empty colour", "<color></color>"},
        {"a colour cut off", "<color>aRgb;1;0;#ffffffff8c8c28</color>"},
    };
    for (const auto &row : unreadableColors) {
        const QByteArray variant = replaced(show, fixedColor, row.color);
        rows.told(row.name, variant,
                  {QStringLiteral("unreadable 1, first <color> on line %1").arg(lineOf(variant, row.color))},
                  keepsGreen);
    }
    const QByteArray paletteColor = replaced(show, "<color_1>aRgb;1;0;#ffffffff96961414", "<color_1>#12345");
    rows.told("a palette colour of five hex digits", paletteColor,
              {QStringLiteral("unreadable 1, first <color_1> on line %1").arg(lineOf(paletteColor, "<color_1>"))},
              QByteArrayList{"<color_1>aRgb;1;0;#ffffffff96961414", "<color_1>aRgb;1;0;#ffffffff00000000"});
    rows.same("a colour with white space around it",
              replaced(show, fixedColor, "<color>\n  aRgb;1;0;#ffffffff8c8c2828\n</color>"));
    rows.same("a palette colour with white space around it",
              replaced(show, "<color_1>aRgb;1;0;#ffffffff96961414", "<color_1> \taRgb;1;0;#ffffffff96961414\r\n"));

    // An external entity is never read: the text it stands in reads
    // without it, and that is told.
    const QByteArray entity = "<!DOCTYPE effect [\n<!ENTITY maker SYSTEM \"maker.txt\">\n]>\n"
            + replaced(show, "<name>XYSpiral</name>", "<name>XY&maker;Spiral</name>");
    rows.told("an external entity in a name", entity,
              {QStringLiteral("entities 1, first &maker; in <name> on line %1").arg(lineOf(entity, "&maker;"))},
              QByteArrayList());
    // Bytes that are not UTF-8 are told where they stand.
    const QByteArray overlong = replaced(show, "<name>XYSpiral</name>", "<name>XY\xC0\xAFSpiral</name>");
    rows.refused("an overlong UTF-8 sequence in a name", overlong,
                 QStringLiteral("bytes that are not UTF-8 (C0 AF) (line %1, column 9)")
                         .arg(lineOf(overlong, "XY\xC0")));
    const QByteArray surrogate = replaced(show, "<name>XYSpiral</name>", "<name>XY\xED\xA0\x80Spiral</name>");
    rows.refused("an encoded surrogate in a name", surrogate,
                 QStringLiteral("bytes that are not UTF-8 (ED A0 80) (line %1, column 9)")
                         .arg(lineOf(surrogate, "XY\xED")));

    rows.refused("a root of another type", replaced(show, "<type>Meta Effect</type>", "<type>Fixed Color</type>"),
                 QStringLiteral("<type> \"Fixed Color\""));
    rows.refused("a control character in a name",
                 replaced(show, "<name>XYSpiral</name>", "<name>XY\x01Spiral</name>"), QStringLiteral("U+0001"));
}

void TestOtherWriters::showVariants()
{
    QFETCH(QByteArray, variant);
    QFETCH(QStringList, told);
    QFETCH(QString, refusal);
    QFETCH(bool, checkSaved);
    QFETCH(QByteArrayList, savedAs);
    const QString map = exampleMap();
    const QString file = path("variant.sho");
    QVERIFY(writeAll(file, variant));
    ShowSession session;
    QString reason;
    QVERIFY2(session.model.loadMap(map, QStringLiteral("stage.map"), QString(), &reason), qPrintable(reason));
    const bool opened = session.open(file);
    if (!refusal.isEmpty()) {
        QVERIFY(!opened);
        QVERIFY2(session.handler.lastError().contains(refusal), qPrintable(session.handler.lastError()));
        return;
    }
    QVERIFY2(opened, qPrintable(session.handler.lastError()));
    QCOMPARE(toldOf(session.handler), told);
    // A file that was told of is not what it opened as.
    QCOMPARE(session.handler.isSaved(), told.isEmpty());
    if (!checkSaved)
        return;

    ShowSession exampleSession;
    QVERIFY(exampleSession.model.loadMap(map, QStringLiteral("stage.map"), QString()));
    QVERIFY(exampleSession.open(QDir(ExampleDir).filePath(QStringLiteral("stage.sho"))));
    QVERIFY(exampleSession.handler.isSaved());
    QVERIFY(exampleSession.saveAs(path("example-saved.sho")));
    QVERIFY(session.saveAs(path("variant-saved.sho")));
    QCOMPARE(readAll(path("variant-saved.sho")), edited(readAll(path("example-saved.sho")), savedAs));
}

QTEST_MAIN(TestOtherWriters)
#include "tst_otherwriters.moc"
