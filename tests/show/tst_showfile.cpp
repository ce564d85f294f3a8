#include "tst_showfakes.h"

#include "ShowEditingSession.h"

#include "GrowthCheck.h"
#include "StorableTextRows.h"

#include "model/MapModel.h"
#include "show/EffectEngine.h"
#include "show/EffectFactory.h"
#include "show/EffectType.h"
#include "show/EffectXml.h"
#include "show/EffectXmlTag.h"
#include "show/ShowConstants.h"
#include "show/MetaEffect.h"
#include "show/RowData.h"
#include "show/Show.h"
#include "show/ShowFileConstants.h"
#include "show/ShowFileHandler.h"
#include "show/TimelineRows.h"

#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <sys/resource.h>

namespace {

const QString DataDir = QStringLiteral(LW_TEST_DATA_DIR);
const QString MapPath = DataDir + QStringLiteral("/show13_stage.map");
const QString BasicShow = DataDir + QStringLiteral("/show13_basic.sho");
const QString LinksShow = DataDir + QStringLiteral("/show13_links.sho");
// Group ids of the map fixture.
constexpr uint AllWashes = 0x200;
constexpr uint Port2Washes = 0x201;

// One effect as the show holds it, for comparisons across a reload.
QString describe(const Effect *e)
{
    return QStringLiteral("%1 %2 eid %3 gid %4 prio %5 [%6, %7) start %8/%9 end %10/%11")
            .arg(e->type(), e->name())
            .arg(e->eid())
            .arg(EffectXml::groupIdText(e->groupId()))
            .arg(e->priority())
            .arg(e->beginU())
            .arg(e->endU())
            .arg(e->startType())
            .arg(e->startFixedTime())
            .arg(e->endType())
            .arg(e->endFixedTime());
}

QStringList describeShow(const Show &show)
{
    QStringList lines;
    for (const Effect *e : show.rootEffect()->children())
        lines.append(describe(e));
    for (const RowData *row : std::as_const(timelineRows)) {
        QStringList eids;
        for (const Effect *e : row->effects())
            eids.append(QString::number(e->eid()));
        lines.append(QStringLiteral("row %1 %2 %3 %4 [%5]")
                             .arg(row->getRowId().toString(), row->getName())
                             .arg(EffectXml::groupIdText(row->getGroupId()))
                             .arg(row->getPriority())
                             .arg(eids.join(QLatin1Char(' '))));
    }
    return lines;
}

} // namespace

class TestShowFile : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void openShowOntoTheMap();
    void openedShowPlaysEveryFrameToTheSenders();
    void saveThenReopenGivesTheSameShow();
    void animationOpensWithoutPreload();
    void badFilesAreRefused_data();
    void badFilesAreRefused();
    void hostileXmlInLinearTime_data();
    void hostileXmlInLinearTime();
    void largeShowOpensInLinearTime();
    void extremeValuesInEveryEffect_data();
    void extremeValuesInEveryEffect();
    void extremeTimesPlayWithoutOverflow_data();
    void extremeTimesPlayWithoutOverflow();
    void savedOnlyAfterSuccessfulSaveOrOpen();
    void unsavedEditsAreNeverDroppedUnasked_data();
    void unsavedEditsAreNeverDroppedUnasked();
    void failedWriteKeepsTheOldFile();
    void fileNames_data();
    void fileNames();
    void newShowAndActivityButtons();
    void textsSaveIntoShowsThatReadBack_data();
    void textsSaveIntoShowsThatReadBack();
    void rowsOfMissingGroupsSurviveASave();
    void textsThatAreNoGroupIdsBindNoGroup_data();
    void textsThatAreNoGroupIdsBindNoGroup();
    void rowsThatShareAnIdGetIdsOfTheirOwn_data();
    void rowsThatShareAnIdGetIdsOfTheirOwn();
    void effectsThatShareAnIdGetIdsOfTheirOwn_data();
    void effectsThatShareAnIdGetIdsOfTheirOwn();
    void effectsOfUnknownTypesAreKeptWhole();
    void anEffectOfTwoTypesIsItsFirstOne();

private:
    // Opens the basic show's root with the given effects, loop set as given.
    bool openWithEffects(const QByteArray &effects, bool loop);

    QString m_startDirectory;
    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<ShowSession> m_session;
};

void TestShowFile::initTestCase()
{
    m_startDirectory = QDir::currentPath();
}

void TestShowFile::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
    m_session = std::make_unique<ShowSession>();
    QVERIFY(m_session->model.loadMap(MapPath, QStringLiteral("show13_stage.map"), QString()));
}

void TestShowFile::cleanup()
{
    m_session.reset();
    m_dir.reset();
    // Choosing a show file moves the working directory.
    QDir::setCurrent(m_startDirectory);
}

void TestShowFile::openShowOntoTheMap()
{
    ShowSession &s = *m_session;
    QSignalSpy cleared(&s.handler, &ShowFileHandler::signalClearTimeline);
    QSignalSpy loaded(&s.handler, &ShowFileHandler::signalShowLoaded);
    QSignalSpy changed(&s.handler, &ShowFileHandler::signalShowChanged);

    QVERIFY(s.open(BasicShow));
    QCOMPARE(s.dialogs.asked,
             QStringList{QStringLiteral("open|Select A Show File|Show Files (*.sho)")});
    QVERIFY(s.dialogs.errors.isEmpty());
    QCOMPARE(cleared.count(), 1);
    QCOMPARE(loaded.count(), 1);
    QCOMPARE(changed.last(), (QVariantList{BasicShow, true, QStringLiteral("show")}));
    QVERIFY(s.handler.isSaved());
    QCOMPARE(s.handler.showFilePath(), BasicShow);
    QCOMPARE(s.handler.getDisplayName(), BasicShow);
    QCOMPARE(QDir::currentPath(), QFileInfo(BasicShow).absolutePath());

    const QList<Effect *> effects = s.effects();
    QCOMPARE(effects.size(), 2);
    QCOMPARE(describe(effects[0]),
             QStringLiteral("Fixed Color Red Wash eid 1 gid 512 prio 0 [0, 10000) start 0/0 end 0/10000"));
    QCOMPARE(describe(effects[1]),
             QStringLiteral("Cross Fade Blue To Yellow eid 2 gid 512 prio 0 [5000, 15000) start 0/5000 end 0/10000"));
    QCOMPARE(s.show.getEndTime(), 15000u);

    QCOMPARE(timelineRows.size(), 1);
    const RowData *row = timelineRows.first();
    QCOMPARE(row->getRowId(), QUuid(QStringLiteral("{3f2a9c4e-1b7d-4e8a-9c61-5d0e2f7a8b13}")));
    QCOMPARE(row->getGroupId(), AllWashes);
    QCOMPARE(row->getName(), QStringLiteral("All Washes"));
    QCOMPARE(row->effects(), effects);
}

void TestShowFile::openedShowPlaysEveryFrameToTheSenders()
{
    ShowSession &s = *m_session;
    QVERIFY(s.open(BasicShow));
    s.playFrames(80);
    QCOMPARE(s.show.currentTime(), 2000LL);
    // One port-out frame per port and engine frame, to the supply's address.
    QCOMPARE(s.senders.countPortOut(1), 80);
    QCOMPARE(s.senders.countPortOut(2), 80);
    QCOMPARE(s.senders.frames.size(), 160);
    // Every engine frame is bracketed for the senders, with its two frames
    // inside; the bracket is closed once the frame is over.
    QCOMPARE(s.senders.begun, 80);
    QVERIFY(!s.senders.inside);
    for (int i = 0; i < s.senders.frames.size(); ++i) {
        QVERIFY(s.senders.frames[i].insideFrame);
        QCOMPARE(s.senders.frames[i].engineFrame, i / 2 + 1);
    }
    for (const RecordingSenders::Frame &frame : std::as_const(s.senders.frames)) {
        QCOMPARE(frame.ip, QStringLiteral("127.0.0.9"));
        QCOMPARE(frame.universe, 4294967295u);
        // Two three-channel fixtures per port: the shortest frame.
        QCOMPARE(frame.data.size(), 24);
    }
    // Until the cross fade begins the fixtures of both ports show the red
    // of the Fixed Color.
    const QByteArray red = QByteArray::fromHex("ff0000ff0000") + QByteArray(18, '\0');
    QCOMPARE(s.senders.frames.first().data, red);
    QCOMPARE(s.senders.frames.last().data, red);
}

void TestShowFile::saveThenReopenGivesTheSameShow()
{
    ShowSession &s = *m_session;
    QVERIFY(s.open(LinksShow));
    // Links and cycle counts became fixed times: the show differs from its file.
    QVERIFY(!s.handler.isSaved());
    QCOMPARE(s.handler.getDisplayName(), LinksShow + QLatin1Char('*'));
    const QStringList opened = describeShow(s.show);
    QVERIFY(opened.contains(QStringLiteral(
            "Cross Fade Blue To Yellow eid 2 gid 512 prio 0 [5000, 15000) start 0/5000 end 0/10000")));
    // The retired white type opens as Fixed Color.
    QVERIFY(opened.contains(QStringLiteral(
            "Fixed Color Old White eid 3 gid 513 prio -1 [2000, 8000) start 0/2000 end 0/6000")));

    const QString first = m_dir->filePath(QStringLiteral("first.sho"));
    QVERIFY(s.saveAs(first));
    QVERIFY(s.handler.isSaved());
    const QByteArray text = readAll(first);
    QVERIFY(text.startsWith("<effect>\n<type>Meta Effect</type>\n"));
    QVERIFY(!text.contains("White Fixed Color"));
    QVERIFY(text.contains("<version>2.3.1</version>\n<rows>\n<row>\n"));
    QVERIFY(text.contains(QStringLiteral("<rowID>{a71c05d2-6e3b-4f19-8d24-c9b8e1f40a66}</rowID>\n"
                                         "<gid>%1</gid>\n<priority>4294967295</priority>\n"
                                         "<effectID>3</effectID>\n")
                                  .arg(Port2Washes)
                                  .toUtf8()));
    QVERIFY(!text.contains("<starttype>1</starttype>"));
    QVERIFY(!text.contains("<endtype>2</endtype>"));

    QVERIFY(s.open(first));
    QVERIFY(s.handler.isSaved());
    QCOMPARE(describeShow(s.show), opened);
    QCOMPARE(timelineRows.size(), 2);
    QCOMPARE(timelineRows.first()->getPriority(), -1);

    const QString second = m_dir->filePath(QStringLiteral("second.sho"));
    QVERIFY(s.saveAs(second));
    QCOMPARE(readAll(second), text);
}

void TestShowFile::animationOpensWithoutPreload()
{
    QByteArray text = readAll(BasicShow);
    text.replace("<type>Cross Fade</type>", "<type>Animation</type>");
    text.replace("<time>5</time>\n", "<time>5</time>\n<preload>1</preload>\n");
    const QString path = m_dir->filePath(QStringLiteral("animation.sho"));
    QVERIFY(writeAll(path, text));

    ShowSession &s = *m_session;
    QVERIFY(s.open(path));
    Effect *animation = s.effects().at(1);
    QCOMPARE(animation->type(), QStringLiteral("Animation"));
    QCOMPARE(animation->property("m_preload").toBool(), false);

    // Its loading progress reaches the main window through the show.
    QSignalSpy started(&s.show, &Show::signalProgressStarted);
    QSignalSpy progress(&s.show, &Show::signalUpdateProgressDialog);
    QVERIFY(QMetaObject::invokeMethod(animation, "initializeProgressDialog", Q_ARG(int, 12)));
    QVERIFY(QMetaObject::invokeMethod(animation, "updateProgressDialog", Q_ARG(int, 3)));
    QCOMPARE(started.count(), 1);
    QCOMPARE(started.first(), (QVariantList{0, 12, QStringLiteral("Loading Animation frames...")}));
    QCOMPARE(progress.count(), 1);
    QCOMPARE(progress.first().first().toInt(), 3);
}

void TestShowFile::badFilesAreRefused_data()
{
    QTest::addColumn<QByteArray>("from");
    QTest::addColumn<QByteArray>("to");
    QTest::addColumn<QString>("reason");

    // Each row edits the basic show file; an empty `from` truncates it at `to`'s length.
    QTest::newRow("not XML") << QByteArray() << QByteArray(300, 'x')
                             << QStringLiteral("The file is not XML");
    QTest::newRow("empty file") << QByteArray() << QByteArray() << QStringLiteral("The file is not XML");
    // What the root holds is named.
    QTest::newRow("wrong root") << QByteArray("<type>Meta Effect</type>")
                                << QByteArray("<type>Fixed Color</type>")
                                << QStringLiteral("The file does not hold a show: its root effect begins with "
                                                  "<type> \"Fixed Color\", not the type \"Meta Effect\".");
    QTest::newRow("comment before another type")
            << QByteArray("<effect>\n<type>Meta Effect") << QByteArray("<effect>\n<!-- x -->\n<type>Fixed Color")
            << QStringLiteral("its root effect begins with <type> \"Fixed Color\"");
    QTest::newRow("text before the type")
            << QByteArray("<effect>\n<type>Meta") << QByteArray("<effect>\nshow\n<type>Meta")
            << QStringLiteral("its root effect begins with the text \"show\", not a type.");
    QTest::newRow("first element not the type")
            << QByteArray("<effect>\n<type>Meta") << QByteArray("<effect>\n<name>x</name>\n<type>Meta")
            << QStringLiteral("its root effect begins with <name> \"x\"");
    QTest::newRow("effect without type") << QByteArray("<type>Cross Fade</type>") << QByteArray()
                                         << QStringLiteral("Effect 2 has no type.");
    QTest::newRow("effect without end") << QByteArray("<end>10000</end>") << QByteArray()
                                        << QStringLiteral("Effect 1 (Fixed Color) has no \"end\" element.");
    // A stub that names itself a show: the root lacks its own elements.
    QTest::newRow("root without brightness")
            << QByteArray("<brightness>1</brightness>\n") << QByteArray()
            << QStringLiteral("The show's root has no \"brightness\" element.");
    QTest::newRow("root without loop") << QByteArray("<loop>1</loop>\n") << QByteArray()
                                       << QStringLiteral("The show's root has no \"loop\" element.");
    QTest::newRow("root without end") << QByteArray("<end>15000</end>") << QByteArray()
                                      << QStringLiteral("The show's root has no \"end\" element.");
    {
        const QByteArray basic = readAll(BasicShow);
        QByteArray stub = "<effect>\n<type>Meta Effect</type>\n<name>Meta Effect</name>\n<eid>4294967295</eid>\n"
                          "<gid>0</gid>\n<begin>0</begin>\n<end>0</end>\n<version>2.3.1</version>\n</effect>\n";
        QTest::newRow("stub root") << basic << stub
                                   << QStringLiteral("The show's root has no \"brightness\" element.");
        QByteArray wrongRoot = basic;
        wrongRoot.replace(0, int(qstrlen("<effect>")), "<show>");
        wrongRoot.replace(wrongRoot.lastIndexOf("</effect>"), int(qstrlen("</effect>")), "</show>");
        QTest::newRow("root element not an effect")
                << basic << wrongRoot << QStringLiteral("its root is <show>, not an effect.");
    }
    QTest::newRow("row without id")
            << QByteArray("<rowID>{3f2a9c4e-1b7d-4e8a-9c61-5d0e2f7a8b13}</rowID>") << QByteArray()
            << QStringLiteral("Row 1 has no \"rowID\" element.");
}

void TestShowFile::badFilesAreRefused()
{
    QFETCH(QByteArray, from);
    QFETCH(QByteArray, to);
    QFETCH(QString, reason);

    QByteArray text = readAll(BasicShow);
    if (from.isEmpty()) {
        text = to.isEmpty() ? QByteArray() : text.left(to.size());
    } else {
        QVERIFY(text.contains(from));
        text.replace(text.indexOf(from), from.size(), to);
    }
    const QString bad = m_dir->filePath(QStringLiteral("bad.sho"));
    QVERIFY(writeAll(bad, text));

    // A show with unsaved edits is in memory.
    ShowSession &s = *m_session;
    QVERIFY(s.open(LinksShow));
    QVERIFY(!s.handler.isSaved());
    const QStringList before = describeShow(s.show);
    const QList<Effect *> effects = s.effects();
    QSignalSpy cleared(&s.handler, &ShowFileHandler::signalClearTimeline);

    s.dialogs.unsavedAnswers.append(ShowFileDialogs::DiscardChanges); // Don't Save
    QVERIFY(!s.open(bad));

    QCOMPARE(s.dialogs.errors.size(), 1);
    QVERIFY2(s.dialogs.errors.first().startsWith(
                     QStringLiteral("Invalid File|This is not a valid show file.\n")),
             qPrintable(s.dialogs.errors.first()));
    QVERIFY2(s.dialogs.errors.first().contains(reason), qPrintable(s.dialogs.errors.first()));
    QVERIFY(s.handler.lastError().contains(reason));
    // The show in memory is untouched and keeps its name and state.
    QCOMPARE(cleared.count(), 0);
    QCOMPARE(s.effects(), effects);
    QCOMPARE(describeShow(s.show), before);
    QCOMPARE(s.handler.showFilePath(), LinksShow);
    QVERIFY(!s.handler.isSaved());
}

namespace {

// A show file of the basic show's root with the given effects and no rows.
QByteArray showWithEffects(const QByteArray &effects)
{
    const QByteArray basic = readAll(BasicShow);
    return basic.left(basic.indexOf("<rows>")) + effects + "</effect>\n";
}

// An effect of the type with only the elements every effect needs.
QByteArray plainEffect(int eid, const QByteArray &type)
{
    return "<effect>\n<type>" + type + "</type>\n<name>Plain</name>\n<eid>" + QByteArray::number(eid)
         + "</eid>\n<gid>512</gid>\n<begin>0</begin>\n<end>1000</end>\n</effect>\n";
}

QByteArray fixedColorEffect(int eid, const QByteArray &times)
{
    return "<effect>\n<type>Fixed Color</type>\n<name>Extreme</name>\n<eid>" + QByteArray::number(eid)
         + "</eid>\n<gid>512</gid>\n" + times + "<color>aRgb;1;0;#ffffffff00000000</color>\n</effect>\n";
}

// The rows and effects of a show of many rows, each row with its effects.
QByteArray largeShowRows(int rows, int perRow)
{
    QByteArray rowElements = "<rows>\n";
    QByteArray effects;
    for (int row = 0; row < rows; ++row) {
        rowElements += "<row>\n<rowID>" + QUuid::createUuid().toByteArray() + "</rowID>\n<gid>"
                       + QByteArray::number(AllWashes) + "</gid>\n<priority>"
                       + QByteArray::number(row % 7) + "</priority>\n";
        for (int i = 0; i < perRow; ++i) {
            const int eid = row * perRow + i + 1;
            rowElements += "<effectID>" + QByteArray::number(eid) + "</effectID>\n";
            effects += fixedColorEffect(eid, "<priority>" + QByteArray::number(row % 7)
                                                 + "</priority>\n<begin>" + QByteArray::number(i * 2000)
                                                 + "</begin>\n<end>" + QByteArray::number(i * 2000 + 1000)
                                                 + "</end>\n");
        }
        rowElements += "</row>\n";
    }
    return rowElements + "</rows>\n" + effects;
}

} // namespace

bool TestShowFile::openWithEffects(const QByteArray &effects, bool loop)
{
    const QString path = m_dir->filePath(QStringLiteral("extreme.sho"));
    if (!writeAll(path, showWithEffects(effects)) || !m_session->open(path))
        return false;
    m_session->show.handleLoopButtonPressed(loop);
    return true;
}

void TestShowFile::hostileXmlInLinearTime_data()
{
    // A file is head + open x levels + close x levels + tail; rows without
    // levels are files of a fixed size.
    QTest::addColumn<QByteArray>("head");
    QTest::addColumn<QByteArray>("open");
    QTest::addColumn<QByteArray>("close");
    QTest::addColumn<QByteArray>("tail");
    QTest::addColumn<QString>("reason");   // empty: the file opens

    const QByteArray basic = readAll(BasicShow);
    const int at = basic.indexOf("<effect>\n<type>Fixed Color");
    QTest::newRow("nested levels") << basic.left(at) << QByteArray("<effect>") << QByteArray("</effect>")
                                   << basic.mid(at)
                                   << QStringLiteral("The file nests elements deeper than 64 levels");
    QTest::newRow("unclosed levels") << basic.left(at) << QByteArray("<e>") << QByteArray() << QByteArray()
                                     << QStringLiteral("The file nests elements deeper than 64 levels");

    QByteArray laughs = "<!DOCTYPE effect [<!ENTITY a \"" + QByteArray(80, 'a') + "\">";
    for (char c = 'b'; c <= 'k'; ++c)
        laughs += QByteArray("<!ENTITY ") + c + " \"" + (QByteArray("&") + char(c - 1) + ";").repeated(10) + "\">";
    QByteArray named = basic;
    named.replace("<name>Red Wash</name>", "<name>&k;</name>");
    QTest::newRow("entities of a billion laughs")
            << laughs + "]>" + named << QByteArray() << QByteArray() << QByteArray()
            << QStringLiteral("The file is not XML");
    named = basic;
    named.replace("<name>Red Wash</name>", "<name>&x;</name>");
    QTest::newRow("entity of an outside file")
            << "<!DOCTYPE effect [<!ENTITY x SYSTEM \"file://SECRET\">]>" + named << QByteArray() << QByteArray()
            << QByteArray() << QString();
    QTest::newRow("entity of an outside file by relative path")
            << "<!DOCTYPE effect [<!ENTITY x SYSTEM \"secret.txt\">]>" + named << QByteArray() << QByteArray()
            << QByteArray() << QString();
}

// Nesting, entities and external references: each file is read or refused
// in time that grows with its size (50,000 levels against 800,000), and no
// other file is ever opened.
void TestShowFile::hostileXmlInLinearTime()
{
    QFETCH(QByteArray, head);
    QFETCH(QByteArray, open);
    QFETCH(QByteArray, close);
    QFETCH(QByteArray, tail);
    QFETCH(QString, reason);
    const QByteArray secret = "secret-5e0a";
    const QString secretPath = m_dir->filePath(QStringLiteral("secret.txt"));
    QVERIFY(writeAll(secretPath, secret));
    head.replace("SECRET", secretPath.toUtf8());

    ShowSession &s = *m_session;
    bool opened = false;
    const auto openAt = [&](int levels) {
        const QString path = m_dir->filePath(QStringLiteral("hostile%1.sho").arg(levels));
        if (!QFile::exists(path))
            writeAll(path, head + open.repeated(levels) + close.repeated(levels) + tail);
        return Growth::timeNs([&] { opened = s.open(path); });
    };
    if (open.isEmpty())
        openAt(0);
    else
        LW_VERIFY_LINEAR_GROWTH(Growth::measure(50000, 16, openAt));
    QCOMPARE(opened, reason.isEmpty());
    if (opened) {
        QCOMPARE(s.effects().size(), 2);
        for (const Effect *effect : s.effects())
            QVERIFY(!effect->name().contains(QString::fromUtf8(secret)));
    } else {
        QVERIFY2(s.handler.lastError().contains(reason), qPrintable(s.handler.lastError()));
        QVERIFY(s.effects().isEmpty());
    }
}

// Twenty thousand effects on two thousand rows: every effect and row goes
// into the show in time that grows with their number, not its square.
void TestShowFile::largeShowOpensInLinearTime()
{
    const int perRow = 10;
    const QByteArray basic = readAll(BasicShow);
    bool opened = true;
    const auto openRows = [&](int rows) {
        const QString path = m_dir->filePath(QStringLiteral("large%1.sho").arg(rows));
        if (!QFile::exists(path))
            writeAll(path, basic.left(basic.indexOf("<rows>")) + largeShowRows(rows, perRow) + "</effect>\n");
        // A fresh session: closing the last show is no part of the figure.
        m_session.reset();
        m_session = std::make_unique<ShowSession>();
        opened = m_session->model.loadMap(MapPath, QStringLiteral("show13_stage.map"), QString()) && opened;
        return Growth::timeNs([&] { opened = m_session->open(path) && opened; });
    };
    const Growth::Times growth = Growth::measure(125, 16, openRows);
    QVERIFY(opened);
    ShowSession &s = *m_session;
    // The last file opened is the large one.
    const int rows = 2000;
    QCOMPARE(s.effects().size(), rows * perRow);
    QCOMPARE(timelineRows.size(), rows);
    for (const RowData *row : std::as_const(timelineRows)) {
        QCOMPARE(row->effects().size(), perRow);
        QCOMPARE(row->effects().first()->eid() % perRow, 1);
    }
    LW_VERIFY_LINEAR_GROWTH(growth);
}

void TestShowFile::extremeValuesInEveryEffect_data()
{
    QTest::addColumn<QString>("type");
    QTest::addColumn<QByteArray>("value");
    const QList<QByteArray> values = {"4294967295", "2147483648", "-2147483648", "1e308", "-1e308", "nan", "inf", "0", "-1"};
    for (const QString &type : getEffectTypeNames()) {
        if (type == EffectTypeNames::Meta)
            continue;
        for (const QByteArray &value : values)
            QTest::newRow(qPrintable(type + QLatin1Char(' ') + QString::fromLatin1(value))) << type << value;
    }
}

// Every element an effect reads, at the ends of every range a file can
// carry, plays, seeks and loops without overflow (UBSan stops the test on
// one) and without hanging.
void TestShowFile::extremeValuesInEveryEffect()
{
    QFETCH(QString, type);
    QFETCH(QByteArray, value);
    QByteArray elements;
    for (int code = EffectXmlTag::Name; code <= EffectXmlTag::Count; ++code) {
        const QByteArray name = QByteArray(EffectXmlTag::name(code).data(), EffectXmlTag::name(code).size());
        elements += "<" + name + ">" + value + "</" + name + ">\n";
    }
    // Active from the start: the window last, so that it is what is read.
    const QByteArray effect = "<effect>\n<type>" + type.toUtf8() + "</type>\n" + elements
                            + "<eid>1</eid>\n<gid>512</gid>\n<begin>0</begin>\n<end>4294967295</end>\n</effect>\n";
    QVERIFY2(openWithEffects(effect, true), qPrintable(m_session->handler.lastError()));
    ShowSession &s = *m_session;
    s.playFrames(5);
    for (qint64 seek : {qint64(4294967294), qint64(2147483648), qint64(1)}) {
        s.show.setSeekTime(seek);
        s.playFrames(3);
    }
}

void TestShowFile::extremeTimesPlayWithoutOverflow_data()
{
    QTest::addColumn<QByteArray>("effects");
    QTest::addColumn<bool>("loop");

    QTest::newRow("no effect") << QByteArray() << false;
    QTest::newRow("no effect, looping") << QByteArray() << true;
    const QByteArray atTheEnd = fixedColorEffect(
            1, "<begin>4294967294</begin>\n<end>4294967295</end>\n<fadein>4294967295</fadein>\n"
               "<fadeout>4294967295</fadeout>\n<startfixedtime>4294967294</startfixedtime>\n"
               "<endfixedtime>1</endfixedtime>\n");
    QTest::newRow("effect at the end of time") << atTheEnd << false;
    QTest::newRow("effect at the end of time, looping") << atTheEnd << true;
    QTest::newRow("window upside down")
            << fixedColorEffect(1, "<begin>4294967295</begin>\n<end>0</end>\n<fadein>1</fadein>\n") << true;
    QTest::newRow("links and cycles beyond every range")
            << fixedColorEffect(1, "<begin>0</begin>\n<end>4294967295</end>\n")
                       + fixedColorEffect(2, "<begin>1</begin>\n<end>2</end>\n<starttype>1</starttype>\n"
                                             "<startlinkeid>1</startlinkeid>\n<startlinkstart>0</startlinkstart>\n"
                                             "<startlinkoffset>1e308</startlinkoffset>\n<endtype>2</endtype>\n"
                                             "<endcyclecount>4294967295</endcyclecount>\n")
                       + fixedColorEffect(3, "<begin>5</begin>\n<end>6</end>\n<endtype>1</endtype>\n"
                                             "<endlinkeid>2</endlinkeid>\n<endlinkoffset>-inf</endlinkoffset>\n")
            << false;
}

// Every time a file can carry plays, seeks, loops and skips without an
// overflow in the show's time arithmetic (UBSan stops the test on one).
void TestShowFile::extremeTimesPlayWithoutOverflow()
{
    QFETCH(QByteArray, effects);
    QFETCH(bool, loop);
    QVERIFY2(openWithEffects(effects, loop), qPrintable(m_session->handler.lastError()));
    ShowSession &s = *m_session;
    s.playFrames(10);
    QVERIFY(s.show.currentTime() >= 0);
    for (qint64 seek : {qint64(4294967294), qint64(4294967295), qint64(0)}) {
        s.show.setSeekTime(seek);
        s.playFrames(5);
        s.show.handleForwardButtonPressed(false);
        s.show.handleForwardButtonPressed(true);
        s.show.handleRewindButtonPressed(true);
        s.show.handleRewindButtonPressed(false);
        s.playFrames(3);
        s.show.handleForwardToEndButtonPressed();
        s.playFrames(3);
    }
    QVERIFY(s.show.currentTime() >= 0);
}

void TestShowFile::savedOnlyAfterSuccessfulSaveOrOpen()
{
    ShowSession &s = *m_session;
    QVERIFY(s.open(BasicShow));
    s.handler.setUnsaved();

    // Save As onto a folder: nothing is written, the show keeps its name and
    // stays unsaved, so closing still asks.
    const QString folder = m_dir->filePath(QStringLiteral("folder.sho"));
    QVERIFY(QDir().mkpath(folder));
    QVERIFY(!s.saveAs(folder));
    QVERIFY(!s.handler.isSaved());
    QCOMPARE(s.handler.showFilePath(), BasicShow);
    QCOMPARE(s.dialogs.errors.size(), 1);
    QVERIFY(s.dialogs.errors.first().startsWith(
            QStringLiteral("Show Not Saved|The show could not be saved to %1: ").arg(folder)));

    // A file that does not exist cannot be opened: the same.
    s.dialogs.unsavedAnswers.append(ShowFileDialogs::DiscardChanges);
    QVERIFY(!s.open(m_dir->filePath(QStringLiteral("missing.sho"))));
    QVERIFY(!s.handler.isSaved());
    QCOMPARE(s.handler.showFilePath(), BasicShow);
    QVERIFY(s.dialogs.errors.last().contains(QStringLiteral("cannot be read")));

    // Cancelling the dialog changes nothing and tells nothing.
    const int errors = s.dialogs.errors.size();
    QVERIFY(!s.handler.handleSaveAsShowAction());
    QVERIFY(!s.handler.isSaved());
    QCOMPARE(s.dialogs.errors.size(), errors);

    // While a new name is being written, the show is not yet saved under it.
    bool savedWhenNamed = true;
    QObject::connect(&s.handler, &ShowFileHandler::signalSaveStatusChanged, &s.handler, [&] {
        if (s.handler.showFilePath().endsWith(QStringLiteral("good.sho")) && savedWhenNamed)
            savedWhenNamed = s.handler.isSaved();
    });
    QVERIFY(s.saveAs(m_dir->filePath(QStringLiteral("good.sho"))));
    QVERIFY(!savedWhenNamed);
    QVERIFY(s.handler.isSaved());
}

void TestShowFile::unsavedEditsAreNeverDroppedUnasked_data()
{
    QTest::addColumn<int>("operation");
    QTest::addColumn<int>("answer");
    QTest::addColumn<bool>("nameGiven");
    QTest::addColumn<bool>("done");

    // A new show asks Yes or No (1, 0); opening a show or a map asks as the
    // window's close does: Save, Don't Save or Cancel.
    using D = ShowFileDialogs;
    QTest::newRow("new show, no") << 0 << 0 << false << false;
    QTest::newRow("new show, yes") << 0 << 1 << false << true;
    for (const int operation : {1, 2}) {
        const QByteArray what = operation == 1 ? "open show, " : "new map, ";
        QTest::newRow(what + "cancel") << operation << int(D::KeepChanges) << false << false;
        QTest::newRow(what + "don't save") << operation << int(D::DiscardChanges) << false << true;
        QTest::newRow(what + "save") << operation << int(D::SaveChanges) << true << true;
        QTest::newRow(what + "save, no name") << operation << int(D::SaveChanges) << false << false;
    }
}

void TestShowFile::unsavedEditsAreNeverDroppedUnasked()
{
    QFETCH(int, operation);
    QFETCH(int, answer);
    QFETCH(bool, nameGiven);
    QFETCH(bool, done);

    // A never-saved show with edits.
    ShowSession &s = *m_session;
    QCOMPARE(s.handler.showFilePath(), QStringLiteral("Default.sho"));
    s.handler.setUnsaved();
    QSignalSpy cleared(&s.handler, &ShowFileHandler::signalClearTimeline);
    const QString savedAs = m_dir->filePath(QStringLiteral("kept.sho"));
    if (operation == 0)
        s.dialogs.answers.append(answer == 1);
    else
        s.dialogs.unsavedAnswers.append(ShowFileDialogs::UnsavedAnswer(answer));
    // The save's name dialog answers first (cancelled: an empty name).
    if (operation != 0 && answer == int(ShowFileDialogs::SaveChanges))
        s.dialogs.fileNames.append(nameGiven ? savedAs : QString());

    bool finished = false;
    switch (operation) {
    case 0:
        s.handler.handleNewShowAction();
        finished = cleared.count() == 1;
        break;
    case 1:
        finished = s.open(BasicShow);
        break;
    default:
        finished = s.handler.clearTimelineForNewMap();
        break;
    }
    const QString title = QStringLiteral("Show file changes haven\u2019t been saved");
    QCOMPARE(s.dialogs.asked.first(),
             operation == 0 ? QStringLiteral("ask|") + title + QLatin1Char('|') + ShowFileTexts::NewShowQuestion
                            : QStringLiteral("unsaved|") + title + QLatin1Char('|')
                                      + ShowFileTexts::UnsavedText.toString());
    QCOMPARE(finished, done);
    QCOMPARE(s.handler.isSaved(), done);
    QCOMPARE(cleared.count(), done ? 1 : 0);
    // Save writes the show first; a save without a name keeps everything.
    QCOMPARE(QFile::exists(savedAs), nameGiven);
    if (!done && !nameGiven)
        QVERIFY(s.handler.showFilePath() == QStringLiteral("Default.sho"));

    // A saved show goes without a question.
    s.handler.setSaved();
    s.dialogs.asked.clear();
    QVERIFY(s.handler.clearTimelineForNewMap());
    QVERIFY(s.dialogs.asked.isEmpty());
}

void TestShowFile::failedWriteKeepsTheOldFile()
{
    ShowSession &s = *m_session;
    const QString path = m_dir->filePath(QStringLiteral("old.sho"));
    QVERIFY(s.open(BasicShow));
    QVERIFY(s.saveAs(path));
    const QByteArray old = readAll(path);
    QVERIFY(old.size() > 1000);

    // A write that fails half-way (the file size limit): the save answers
    // false with the system's reason and leaves the old file as it was, with
    // no temporary file beside it.
    s.handler.setUnsaved();
    std::signal(SIGXFSZ, SIG_IGN);
    rlimit saved {};
    QCOMPARE(getrlimit(RLIMIT_FSIZE, &saved), 0);
    rlimit small = saved;
    small.rlim_cur = 256;
    QCOMPARE(setrlimit(RLIMIT_FSIZE, &small), 0);
    const bool written = s.handler.saveTofile();
    QCOMPARE(setrlimit(RLIMIT_FSIZE, &saved), 0);

    QVERIFY(!written);
    const QString tooLarge = QString::fromLocal8Bit(std::strerror(EFBIG));
    QCOMPARE(s.handler.lastError(), tooLarge);
    QVERIFY(!s.handler.isSaved());
    QCOMPARE(readAll(path), old);
    QCOMPARE(QDir(m_dir->path()).entryList(QDir::Files), QStringList{QStringLiteral("old.sho")});

    // Through the Save action the user is told.
    QCOMPARE(setrlimit(RLIMIT_FSIZE, &small), 0);
    const bool savedByAction = s.handler.handleSaveShowAction();
    QCOMPARE(setrlimit(RLIMIT_FSIZE, &saved), 0);
    QVERIFY(!savedByAction);
    QCOMPARE(s.dialogs.errors,
             QStringList{QStringLiteral("Show Not Saved|The show could not be saved to %1: %2").arg(path, tooLarge)});
    QCOMPARE(readAll(path), old);
    QCOMPARE(s.handler.showFilePath(), path);
}

void TestShowFile::fileNames_data()
{
    QTest::addColumn<bool>("saveAs");
    QTest::addColumn<QString>("startPath");
    QTest::addColumn<QString>("chosen");
    QTest::addColumn<QString>("written");
    QTest::addColumn<bool>("dialogShown");

    QTest::newRow("save of a new show asks for a name")
            << false << "Default.sho" << "show.sho" << "show.sho" << true;
    QTest::newRow("the extension is appended") << true << "Default.sho" << "show" << "show.sho" << true;
    QTest::newRow("the extension test is case-sensitive")
            << true << "Default.sho" << "show.SHO" << "show.SHO.sho" << true;
    QTest::newRow("save of a named show writes at once")
            << false << "named.sho" << QString() << "named.sho" << false;
    QTest::newRow("save as of a named show asks") << true << "named.sho" << "other.sho" << "other.sho" << true;
}

void TestShowFile::fileNames()
{
    QFETCH(bool, saveAs);
    QFETCH(QString, startPath);
    QFETCH(QString, chosen);
    QFETCH(QString, written);
    QFETCH(bool, dialogShown);

    ShowSession &s = *m_session;
    if (startPath != QStringLiteral("Default.sho"))
        QVERIFY(s.saveAs(m_dir->filePath(startPath)));
    s.dialogs.asked.clear();
    s.handler.setUnsaved();
    if (!chosen.isEmpty())
        s.dialogs.fileNames.append(m_dir->filePath(chosen));
    QVERIFY(saveAs ? s.handler.handleSaveAsShowAction() : s.handler.handleSaveShowAction());

    QCOMPARE(s.dialogs.asked.size(), dialogShown ? 1 : 0);
    if (dialogShown)
        QCOMPARE(s.dialogs.asked.first(), QStringLiteral("save|Select A Show File|Show Files (*.sho)"));
    QCOMPARE(s.handler.showFilePath(), m_dir->filePath(written));
    QVERIFY(QFile::exists(m_dir->filePath(written)));
    QVERIFY(s.handler.isSaved());
    QCOMPARE(QDir::currentPath(), QDir(m_dir->path()).canonicalPath());
}

void TestShowFile::newShowAndActivityButtons()
{
    ShowSession &s = *m_session;
    QVERIFY(s.open(BasicShow));
    QSignalSpy cleared(&s.handler, &ShowFileHandler::signalClearTimeline);
    QSignalSpy info(&s.handler, &ShowFileHandler::signalSetPropertiesInfoPage);
    QSignalSpy changed(&s.handler, &ShowFileHandler::signalShowChanged);

    // Button 0: a new, empty show under the default name.
    s.handler.handleActivityToolButtonClicked(0);
    QCOMPARE(cleared.count(), 1);
    QCOMPARE(info.count(), 1);
    QVERIFY(s.effects().isEmpty());
    QVERIFY(timelineRows.isEmpty());
    QCOMPARE(s.handler.showFilePath(), QStringLiteral("Default.sho"));
    QVERIFY(s.handler.isSaved());
    QCOMPARE(changed.last(), (QVariantList{QStringLiteral("Default.sho"), false, QStringLiteral("show")}));

    // Button 2 opens, button 1 saves, other ids do nothing.
    s.dialogs.fileNames.append(BasicShow);
    s.handler.handleActivityToolButtonClicked(2);
    QCOMPARE(s.effects().size(), 2);
    const QString copy = m_dir->filePath(QStringLiteral("copy.sho"));
    s.handler.setDefaultShowFileName();
    s.dialogs.fileNames.append(copy);
    s.handler.handleActivityToolButtonClicked(1);
    QVERIFY(QFile::exists(copy));
    s.dialogs.asked.clear();
    s.handler.handleActivityToolButtonClicked(3);
    QVERIFY(s.dialogs.asked.isEmpty());
}

void TestShowFile::textsSaveIntoShowsThatReadBack_data()
{
    StorableTextRows::add(StorableTextRows::Controls::Kept);
}

// Whatever an effect's texts are set to (its name, a picture's file, an
// animation's folder), as the properties panel sets them: the effect keeps
// them without the characters a show file cannot carry, and the show saved
// with them opens again with the same texts. A name of blanks alone stays.
void TestShowFile::textsSaveIntoShowsThatReadBack()
{
    const StorableTextRows::Between text;
    QVERIFY(openWithEffects(plainEffect(1, "Image Scroll") + plainEffect(2, "Image Scroll")
                                    + plainEffect(3, "Animation"),
                            false));
    ShowSession &s = *m_session;
    QList<Effect *> effects = s.effects();
    QCOMPARE(effects.size(), 3);
    effects[0]->setName(text.made("Red", "Wash"));
    effects[1]->setName(QStringLiteral("  "));
    QVERIFY(effects[0]->setProperty("m_imageFile", text.made("/nonexistent/a", "b.png")));
    QVERIFY(effects[1]->setProperty("m_imageFile", text.made("", "/nonexistent/c.png")));
    QVERIFY(effects[2]->setProperty("m_animationDir", text.made("/nonexistent/", "frames")));
    const auto texts = [&s] {
        const QList<Effect *> effects = s.effects();
        return QStringList{effects[0]->name(), effects[1]->name(), effects[0]->property("m_imageFile").toString(),
                           effects[1]->property("m_imageFile").toString(),
                           effects[2]->property("m_animationDir").toString()};
    };
    const QStringList stored = {text.stored("Red", "Wash"), QStringLiteral("  "),
                                text.stored("/nonexistent/a", "b.png"), text.stored("", "/nonexistent/c.png"),
                                text.stored("/nonexistent/", "frames")};
    QCOMPARE(texts(), stored);

    const QString path = m_dir->filePath(QStringLiteral("texts.sho"));
    QVERIFY(s.saveAs(path));
    QVERIFY2(s.open(path), qPrintable(s.handler.lastError()));
    QCOMPARE(s.effects().size(), 3);
    QCOMPARE(texts(), stored);
}

// A show whose rows name a group the map does not hold keeps those rows,
// with their ids and effects, under the placeholder's label; saving it
// writes the file it came from, and saving that again the same bytes.
void TestShowFile::rowsOfMissingGroupsSurviveASave()
{
    QByteArray original = readAll(BasicShow);
    original.replace("<gid>512</gid>", "<gid>777777</gid>");
    const QString path = m_dir->filePath(QStringLiteral("missing.sho"));
    QVERIFY(writeAll(path, original));

    ShowSession &s = *m_session;
    QVERIFY(s.open(path));
    QCOMPARE(timelineRows.size(), 1);
    const RowData *row = timelineRows.first();
    QCOMPARE(row->getRowId(), QUuid(QStringLiteral("{3f2a9c4e-1b7d-4e8a-9c61-5d0e2f7a8b13}")));
    QCOMPARE(row->getGroupId(), 777777u);
    QCOMPARE(row->getName(), QStringLiteral("Dummy group "));
    QCOMPARE(row->effects(), s.effects());

    const QString first = m_dir->filePath(QStringLiteral("first.sho"));
    QVERIFY(s.saveAs(first));
    QCOMPARE(readAll(first), original);
    QVERIFY(s.open(first));
    const QString second = m_dir->filePath(QStringLiteral("second.sho"));
    QVERIFY(s.saveAs(second));
    QCOMPARE(readAll(second), original);
}

namespace {

// A red Fixed Color over the first ten seconds.
QByteArray redEffect(int eid, const QByteArray &gid, int priority)
{
    return "<effect>\n<type>Fixed Color</type>\n<name>Red</name>\n<eid>" + QByteArray::number(eid)
         + "</eid>\n<gid>" + gid + "</gid>\n<priority>" + QByteArray::number(priority)
         + "</priority>\n<begin>0</begin>\n<end>10000</end>\n<color>aRgb;1;0;#ffffffff00000000</color>\n"
           "</effect>\n";
}

QByteArray rowElement(const QByteArray &id, const QByteArray &gid, int priority, int eid)
{
    return "<row>\n<rowID>" + id + "</rowID>\n<gid>" + gid + "</gid>\n<priority>"
         + QByteArray::number(priority) + "</priority>\n<effectID>" + QByteArray::number(eid)
         + "</effectID>\n</row>\n";
}

// The texts of every element of that name, in document order.
QStringList elementTexts(const QByteArray &text, const QString &name)
{
    QDomDocument document;
    if (!document.setContent(text))
        return {QStringLiteral("not a document")};
    QStringList texts;
    const QDomNodeList elements = document.elementsByTagName(name);
    for (int i = 0; i < elements.size(); ++i)
        texts.append(elements.at(i).toElement().text());
    return texts;
}

// The fixtures (from 0) whose three channels are not all zero.
QList<int> litFixtures(const QByteArray &frame)
{
    QList<int> lit;
    for (int i = 0; 3 * i + 2 < frame.size(); ++i) {
        if (frame.mid(3 * i, 3) != QByteArray(3, '\0'))
            lit.append(i);
    }
    return lit;
}

} // namespace

void TestShowFile::textsThatAreNoGroupIdsBindNoGroup_data()
{
    QTest::addColumn<QByteArray>("gid");
    QTest::addColumn<QList<int>>("lit");
    QTest::addColumn<QString>("label");
    QTest::addColumn<QByteArray>("saved"); // the gid the row and the effect are saved with

    const QString none = QStringLiteral("Dummy group ");
    const QByteArray noGroup = "4294967295";
    QTest::newRow("-1") << QByteArray("-1") << QList<int>() << none << noGroup;
    QTest::newRow("-512") << QByteArray("-512") << QList<int>() << none << noGroup;
    QTest::newRow("2^64") << QByteArray("18446744073709551616") << QList<int>() << none << noGroup;
    QTest::newRow("the id of no group") << noGroup << QList<int>() << none << noGroup;
    QTest::newRow("letters") << QByteArray("abc") << QList<int>() << none << noGroup;
    QTest::newRow("empty") << QByteArray() << QList<int>() << none << noGroup;
    QTest::newRow("group 0") << QByteArray("0") << QList<int>{0} << QStringLiteral("Zero") << QByteArray("0");
    QTest::newRow("a 64-bit group") << QByteArray("4294967296") << QList<int>{2} << QStringLiteral("Wide")
                                    << QByteArray("4294967296");
}

// A row and its effect read the group id by one rule: a text that is no
// group id binds to no group, and an effect without a group lights nothing,
// even on a map that holds a group of the id a file writes for no group.
void TestShowFile::textsThatAreNoGroupIdsBindNoGroup()
{
    QFETCH(QByteArray, gid);
    QFETCH(QList<int>, lit);
    QFETCH(QString, label);
    QFETCH(QByteArray, saved);

    m_session = std::make_unique<ShowSession>();
    ShowSession &s = *m_session;
    // Fixture 0 in group 0, fixture 1 in group FFFFFFFF, fixture 2 in a group of 33 bits.
    QString map = ShowTestMap::mapXml(ShowTestMap::grid(3, 1, 10));
    map.replace(QStringLiteral("</map>"), QStringLiteral("<g><t>2</t><s>0</s><n>Zero</n><c>1</c></g>"
                                                         "<g><t>2</t><s>ffffffff</s><n>High</n><c>2</c></g>"
                                                         "<g><t>2</t><s>100000000</s><n>Wide</n><c>3</c></g>"
                                                         "</map>"));
    QDomDocument document;
    QVERIFY(document.setContent(map));
    QVERIFY(s.model.loadMapNode(document.documentElement(), QStringLiteral("groups.map"), QString()));
    QVERIFY(s.model.getGroup(0) && s.model.getGroup(0xFFFFFFFFu) && s.model.getGroup(0x100000000u));

    const QString path = m_dir->filePath(QStringLiteral("gids.sho"));
    const QByteArray rows = "<rows>\n" + rowElement(QUuid::createUuid().toByteArray(), gid, 0, 1) + "</rows>\n";
    QVERIFY(writeAll(path, showWithEffects(rows + redEffect(1, gid, 0))));
    QVERIFY(s.open(path));
    QCOMPARE(timelineRows.size(), 1);
    const RowData *row = timelineRows.first();
    QCOMPARE(row->effects(), s.effects());
    QVERIFY(row->getGroupId() == s.effects().first()->groupId());
    QCOMPARE(row->getName(), label);

    s.playFrames(1);
    QVERIFY(!s.senders.frames.isEmpty());
    QCOMPARE(litFixtures(s.senders.frames.last().data), lit);

    // What is written for no group is what a file without a group holds;
    // the show reads back as it was saved.
    const QString first = m_dir->filePath(QStringLiteral("first.sho"));
    QVERIFY(s.saveAs(first));
    const QByteArray text = readAll(first);
    QCOMPARE(elementTexts(text, QStringLiteral("gid")), (QStringList{QStringLiteral("0"), saved, saved}));
    QVERIFY(s.open(first));
    const QString second = m_dir->filePath(QStringLiteral("second.sho"));
    QVERIFY(s.saveAs(second));
    QCOMPARE(readAll(second), text);
}

void TestShowFile::rowsThatShareAnIdGetIdsOfTheirOwn_data()
{
    QTest::addColumn<bool>("groups"); // the map holds the rows' groups
    QTest::addColumn<QByteArrayList>("ids"); // the rows' ids, in file order
    QTest::addColumn<int>("renumbered");

    const QByteArray a = "{3f2a9c4e-1b7d-4e8a-9c61-5d0e2f7a8b13}";
    const QByteArray b = "{a71c05d2-6e3b-4f19-8d24-c9b8e1f40a66}";
    const QByteArray c = "{0d5e8f3a-92c4-4b71-a6e0-7f13c8d29b45}";
    const QByteArray d = "{c4b19e27-5a3f-4d8e-b072-e6a1f9034d8c}";
    const QByteArray e = "{71e0a9d5-3c8b-4f62-9d14-b5a8e2c07f39}";
    // The same id in capitals or without braces is the same id.
    const QList<std::tuple<const char *, QByteArrayList, int>> cases = {
        {"ids of their own", {a, b, c, d, e}, 0},
        {"one id", {a, a, a, a, a}, 4},
        {"repeated", {a, a, b, a, b}, 3},
        {"invalid", {a, "not an id", b, "", "{a71c05d2-6e3b-4f19-8d24-c9b8e1f40a6}"}, 3},
        {"spelled otherwise", {a, b, a.toUpper(), "a71c05d2-6e3b-4f19-8d24-c9b8e1f40a66", c}, 2},
    };
    for (bool groups : {true, false}) {
        const QString map = groups ? QStringLiteral(" on a map of the groups")
                                   : QStringLiteral(" on a map without them");
        for (const auto &[name, ids, renumbered] : cases)
            QTest::newRow(qPrintable(QLatin1String(name) + map)) << groups << ids << renumbered;
    }
}

// Every row of an opened show has an id of its own, so that every edit and
// its undo act on the row they name, whatever ids the file repeated.
void TestShowFile::rowsThatShareAnIdGetIdsOfTheirOwn()
{
    QFETCH(bool, groups);
    QFETCH(QByteArrayList, ids);
    QFETCH(int, renumbered);

    if (!groups)
        m_session = std::make_unique<ShowSession>();
    ShowSession &s = *m_session;
    TimelineStandIn timeline(s.show);
    UndoFramework *undo = UndoFramework::instance();
    undo->setActivePage(UndoFramework::ShowPage);
    const auto clearHistory = qScopeGuard([undo] { undo->clear(UndoFramework::ShowPage); });

    // Row i holds effect i + 1, on a group of the stage map, at priority i + 1.
    QByteArray rows;
    QByteArray effects;
    for (int i = 0; i < ids.size(); ++i) {
        const QByteArray gid = QByteArray::number(i % 2 ? Port2Washes : AllWashes);
        rows += rowElement(ids[i], gid, i + 1, i + 1);
        effects += redEffect(i + 1, gid, i + 1);
    }
    const QString path = m_dir->filePath(QStringLiteral("rows.sho"));
    QVERIFY(writeAll(path, showWithEffects("<rows>\n" + rows + "</rows>\n" + effects)));
    QVERIFY(s.open(path));
    // The open tells how many rows it renumbered; the show differs from its file.
    QCOMPARE(s.handler.renumberedRows(), renumbered);
    QCOMPARE(s.handler.isSaved(), renumbered == 0);

    // Each row as the effect it holds: "eid:priority", in eid order.
    const auto rowsByEffect = [] {
        QStringList described;
        for (const RowData *row : std::as_const(timelineRows)) {
            QStringList eids;
            for (const Effect *e : row->effects())
                eids.append(QString::number(e->eid()));
            described.append(eids.join(QLatin1Char(',')) + QLatin1Char(':')
                             + QString::number(row->getPriority()));
        }
        described.sort();
        return described;
    };
    const QStringList opened = rowsByEffect();
    QCOMPARE(opened, (QStringList{"1:1", "2:2", "3:3", "4:4", "5:5"}));
    QSet<QUuid> distinct;
    for (const RowData *row : std::as_const(timelineRows))
        distinct.insert(row->getRowId());
    QCOMPARE(distinct.size(), ids.size());
    QVERIFY(!distinct.contains(QUuid()));

    for (int eid = 1; eid <= ids.size(); ++eid) {
        const RowData *row = s.show.rowById(s.show.rowIdOfEffect(s.show.rootEffect()->childByEid(eid)));
        QVERIFY(row);
        const QUuid id = row->getRowId();
        QStringList without = opened;
        without.removeAll(QStringLiteral("%1:%1").arg(eid));

        s.show.handleRemoveRow(id);
        QCOMPARE(rowsByEffect(), without);
        ShowEditingSession::history()->undo();
        QCOMPARE(rowsByEffect(), opened);
        QCOMPARE(s.show.rowIdOfEffect(s.show.rootEffect()->childByEid(eid)), id);

        QStringList raised = opened;
        raised.replaceInStrings(QStringLiteral("%1:%1").arg(eid), QStringLiteral("%1:7").arg(eid));
        s.show.handleChangeRowPriority(id, 7);
        QCOMPARE(rowsByEffect(), raised);
        QCOMPARE(s.show.rootEffect()->childByEid(eid)->priority(), 7);
        ShowEditingSession::history()->undo();
        QCOMPARE(rowsByEffect(), opened);
    }

    const QString first = m_dir->filePath(QStringLiteral("first.sho"));
    QVERIFY(s.saveAs(first));
    QVERIFY(s.open(first));
    QCOMPARE(s.handler.renumberedRows(), 0);
    QVERIFY(s.handler.isSaved());
    QCOMPARE(rowsByEffect(), opened);
    const QString second = m_dir->filePath(QStringLiteral("second.sho"));
    QVERIFY(s.saveAs(second));
    QCOMPARE(readAll(second), readAll(first));
}

void TestShowFile::effectsThatShareAnIdGetIdsOfTheirOwn_data()
{
    QTest::addColumn<QByteArrayList>("eids"); // effect i's eid, named by row i
    QTest::addColumn<int>("renumbered");
    const QByteArray none = "4294967295";
    const QByteArray top = "4294967294";
    QTest::newRow("ids of their own") << QByteArrayList{"1", "2", "3", "4"} << 0;
    QTest::newRow("the second takes the first's id") << QByteArrayList{"1", "1", "3", "4"} << 1;
    QTest::newRow("one id three times") << QByteArrayList{"5", "5", "2", "5"} << 2;
    QTest::newRow("no ids") << QByteArrayList{none, "2", none, "0"} << 2;
    QTest::newRow("near the top of 32 bits") << QByteArrayList{top, "1", "2", "3"} << 0;
    QTest::newRow("the top of int, repeated")
            << QByteArrayList{"2147483647", top, "2147483647", none} << 2;
}

// Every effect of an opened show has an id of its own and stands on its
// row once, so that the timeline reaches it and every edit and undo acts on
// the effect it named; new effects take free, valid ids.
void TestShowFile::effectsThatShareAnIdGetIdsOfTheirOwn()
{
    QFETCH(QByteArrayList, eids);
    QFETCH(int, renumbered);

    ShowSession &s = *m_session;
    TimelineStandIn timeline(s.show);
    UndoFramework *undo = UndoFramework::instance();
    undo->setActivePage(UndoFramework::ShowPage);
    const auto clearHistory = qScopeGuard([undo] { undo->clear(UndoFramework::ShowPage); });

    // Effect "Ei" stands on row i, of its own priority i + 1; the first
    // row names its effect twice.
    QByteArray rows;
    QByteArray effects;
    for (int i = 0; i < eids.size(); ++i) {
        const QByteArray gid = QByteArray::number(i % 2 ? Port2Washes : AllWashes);
        QByteArray row = rowElement(QUuid::createUuid().toByteArray(), gid, i + 1, 0);
        const QByteArray entry = "<effectID>" + eids[i] + "</effectID>\n";
        row.replace("<effectID>0</effectID>\n", i == 0 ? entry + entry : entry);
        rows += row;
        effects += redEffect(0, gid, i + 1)
                           .replace("<eid>0</eid>", "<eid>" + eids[i] + "</eid>")
                           .replace("<name>Red</name>", "<name>E" + QByteArray::number(i) + "</name>");
    }
    const QString path = m_dir->filePath(QStringLiteral("eids.sho"));
    QVERIFY(writeAll(path, showWithEffects("<rows>\n" + rows + "</rows>\n" + effects)));
    QVERIFY(s.open(path));
    QCOMPARE(s.handler.renumberedEffects(), renumbered);
    // The first row's second entry was dropped: the file no longer matches.
    QVERIFY(!s.handler.isSaved());

    // Each row as "priority:names of its effects", sorted; and the ids.
    const auto rowsByPriority = [] {
        QStringList described;
        for (const RowData *row : std::as_const(timelineRows)) {
            QStringList names;
            for (const Effect *e : row->effects())
                names.append(e->name());
            names.sort();
            described.append(QString::number(row->getPriority()) + QLatin1Char(':')
                             + names.join(QLatin1Char(',')));
        }
        described.sort();
        return described;
    };
    const auto idsAreDistinctAndValid = [&s] {
        QSet<int> ids;
        for (const Effect *e : s.effects()) {
            if (e->eid() == EffectDefaults::NoEid || ids.contains(e->eid()))
                return false;
            ids.insert(e->eid());
        }
        return true;
    };
    QStringList expected;
    for (int i = 0; i < eids.size(); ++i)
        expected.append(QStringLiteral("%1:E%2").arg(i + 1).arg(i));
    QCOMPARE(rowsByPriority(), expected);
    QVERIFY(idsAreDistinctAndValid());
    // Ids the file gave once are kept.
    for (int i = 0; i < eids.size(); ++i) {
        if (eids.count(eids[i]) == 1 && eids[i] != "4294967295")
            QCOMPARE(quint32(s.show.rootEffect()->childByEid(int(eids[i].toUInt()))->eid()),
                     eids[i].toUInt());
    }

    // New effects take free, valid ids, and removing one removes that one.
    const QUuid row = timelineRows.first()->getRowId();
    for (int i = 0; i < 3; ++i) {
        Effect *added = createEffect(QStringLiteral("Fixed Color"), &s.model, nullptr);
        added->setName(QStringLiteral("N%1").arg(i));
        added->setGroupId(timelineRows.first()->getGroupId());
        added->setStartFixedTime(quint32(20000 + 2000 * i));
        added->setEndFixedTime(1000);
        added->setBegin(20000 + 2000 * i);
        added->setEnd(21000 + 2000 * i);
        added->resolveTargets();
        timeline.dropRow = row;
        s.show.handleAddEffectFromTimeline(added, row);
        QVERIFY(idsAreDistinctAndValid());
    }
    const QStringList withNew = rowsByPriority();
    QCOMPARE(s.effects().size(), eids.size() + 3);
    QStringList names;
    for (const Effect *e : s.effects())
        names.append(e->name());
    for (const QString &name : std::as_const(names)) {
        const QList<Effect *> all = s.effects();
        const auto named = std::find_if(all.cbegin(), all.cend(),
                                        [&name](const Effect *e) { return e->name() == name; });
        QVERIFY(named != all.cend());
        s.show.removeEffect(qulonglong(quint32((*named)->eid())));
        QCOMPARE(s.effects().size(), eids.size() + 2);
        for (const Effect *other : s.effects())
            QVERIFY2(other->name() != name, qPrintable(name));
        ShowEditingSession::history()->undo();
        QCOMPARE(rowsByPriority(), withNew);
    }
    for (int i = 0; i < 3; ++i)
        ShowEditingSession::history()->undo();
    QCOMPARE(rowsByPriority(), expected);

    // Saved and reopened, the show is as it was opened, and stays so.
    const QString first = m_dir->filePath(QStringLiteral("first.sho"));
    QVERIFY(s.saveAs(first));
    const QStringList opened = describeShow(s.show);
    QVERIFY(s.open(first));
    QCOMPARE(s.handler.renumberedEffects(), 0);
    QVERIFY(s.handler.isSaved());
    QCOMPARE(describeShow(s.show), opened);
    const QString second = m_dir->filePath(QStringLiteral("second.sho"));
    QVERIFY(s.saveAs(second));
    QCOMPARE(readAll(second), readAll(first));
}

namespace {

// An effect as a newer version may write one: a type this program does not
// know, the common elements, and elements of its own, nested, with an
// attribute, escaped text, an empty element and a comment.
QByteArray unknownEffect(int eid, const QByteArray &gid)
{
    return "<effect>\n<type>Bogus</type>\n<name>Newer</name>\n<eid>" + QByteArray::number(eid) + "</eid>\n<gid>"
         + gid + "</gid>\n<transparency>0</transparency>\n<priority>9</priority>\n<begin>0</begin>\n"
           "<end>10000</end>\n<fadein>0</fadein>\n<fadeout>0</fadeout>\n<starttype>0</starttype>\n"
           "<startfixedtime>0</startfixedtime>\n<endtype>0</endtype>\n<endfixedtime>10000</endfixedtime>\n"
           "<swirl mode=\"fast\">\n<level>0.50</level>\n<empty/>\n<!-- tuned by hand -->\n</swirl>\n"
           "<caption>a &lt; b &amp; c</caption>\n<color>aRgb;1;0;#ffff000000000000</color>\n</effect>\n";
}

// The text of the first element of a file that begins with `start`, up to
// its end tag: effect elements nest no effect here.
QByteArray elementFrom(const QByteArray &text, const QByteArray &start)
{
    const qsizetype at = text.indexOf(start);
    const QByteArray end = "</effect>\n";
    const qsizetype stop = at < 0 ? -1 : text.indexOf(end, at);
    return stop < 0 ? QByteArray() : text.mid(at, stop + end.size() - at);
}

} // namespace

// An effect of a type this program does not know does not refuse the show:
// it is kept whole, lights nothing, stands on its row, moves and goes as any
// effect, and is written back as it was read; its window, group, priority
// and id as the show holds them.
void TestShowFile::effectsOfUnknownTypesAreKeptWhole()
{
    ShowSession &s = *m_session;
    TimelineStandIn timeline(s.show);
    UndoFramework *undo = UndoFramework::instance();
    undo->setActivePage(UndoFramework::ShowPage);
    const auto clearHistory = qScopeGuard([undo] { undo->clear(UndoFramework::ShowPage); });

    const QByteArray gid = QByteArray::number(AllWashes);
    const QByteArray red = rowElement("{a71c05d2-6e3b-4f19-8d24-c9b8e1f40a66}", gid, 1, 1);
    const QByteArray rows =
            "<rows>\n" + rowElement("{3f2a9c4e-1b7d-4e8a-9c61-5d0e2f7a8b13}", gid, 9, 2) + red + "</rows>\n";
    // Without it, then with it: the show plays the same frames.
    const QString known = m_dir->filePath(QStringLiteral("known.sho"));
    QVERIFY(writeAll(known, showWithEffects("<rows>\n" + red + "</rows>\n" + redEffect(1, gid, 1))));
    QVERIFY(s.open(known));
    s.playFrames(2);
    QVERIFY(!s.senders.frames.isEmpty());
    const QByteArray frame = s.senders.frames.last().data;

    const QByteArray bogus = unknownEffect(2, gid);
    const QString path = m_dir->filePath(QStringLiteral("newer.sho"));
    QVERIFY(writeAll(path, showWithEffects(rows + redEffect(1, gid, 1) + bogus)));
    QVERIFY2(s.open(path), qPrintable(s.handler.lastError() + s.dialogs.errors.join(' ')));
    QCOMPARE(s.handler.unknownEffectTypes(), QStringList{QStringLiteral("Bogus")});
    QVERIFY(s.handler.isSaved());
    Effect *kept = s.show.rootEffect()->childByEid(2);
    QVERIFY(kept);
    QCOMPARE(kept->type(), QStringLiteral("Bogus"));
    QCOMPARE(kept->typeId(), UnknownEffectType);
    QCOMPARE(s.show.rowIdOfEffect(kept), QUuid(QStringLiteral("{3f2a9c4e-1b7d-4e8a-9c61-5d0e2f7a8b13}")));
    s.senders.frames.clear();
    s.playFrames(2);
    QVERIFY(!s.senders.frames.isEmpty());
    QCOMPARE(s.senders.frames.last().data, frame);

    const auto savedElement = [&](const QString &name) {
        const QString saved = m_dir->filePath(name);
        return s.saveAs(saved) ? elementFrom(readAll(saved), "<effect>\n<type>Bogus") : QByteArray("not saved");
    };
    QCOMPARE(savedElement(QStringLiteral("first.sho")), bogus);

    // Moved, it keeps every element but those of its place.
    s.show.handleEffectChangedInTimeline(2, 20000, 25000, 0);
    QByteArray moved = bogus;
    moved.replace("<begin>0</begin>", "<begin>20000</begin>")
            .replace("<end>10000</end>", "<end>25000</end>")
            .replace("<startfixedtime>0</startfixedtime>", "<startfixedtime>20000</startfixedtime>")
            .replace("<endfixedtime>10000</endfixedtime>", "<endfixedtime>5000</endfixedtime>");
    QCOMPARE(savedElement(QStringLiteral("moved.sho")), moved);
    ShowEditingSession::history()->undo();
    QCOMPARE(savedElement(QStringLiteral("back.sho")), bogus);

    // Removed and put back, through its copy.
    s.show.removeEffect(2);
    QVERIFY(!s.show.rootEffect()->childByEid(2));
    QVERIFY(savedElement(QStringLiteral("removed.sho")).isEmpty());
    ShowEditingSession::history()->undo();
    QCOMPARE(savedElement(QStringLiteral("restored.sho")), bogus);

    const QString restored = m_dir->filePath(QStringLiteral("restored.sho"));
    QVERIFY(s.open(restored));
    QCOMPARE(s.handler.unknownEffectTypes(), QStringList{QStringLiteral("Bogus")});
    const QString again = m_dir->filePath(QStringLiteral("again.sho"));
    QVERIFY(s.saveAs(again));
    QCOMPARE(readAll(again), readAll(restored));
}

// An element that names two types is the first type's effect, read so by
// the factory and by the effect's own reader: a copy through its element
// (a save and reopen) keeps the type and its settings; the open says which
// element it was.
void TestShowFile::anEffectOfTwoTypesIsItsFirstOne()
{
    ShowSession &s = *m_session;
    const QByteArray gid = QByteArray::number(AllWashes);
    QByteArray sparkle = redEffect(1, gid, 1);
    sparkle.replace("<type>Fixed Color</type>", "<type>Sparkle</type>\n<type>Fixed Color</type>")
            .replace("</effect>", "<density>17</density>\n</effect>");
    const QString path = m_dir->filePath(QStringLiteral("two.sho"));
    QVERIFY(writeAll(path, showWithEffects(redEffect(2, gid, 2) + sparkle)));
    QVERIFY(s.open(path));
    QCOMPARE(s.handler.ambiguousEffectTypes(), (QList<QPair<int, QString>>{{2, QStringLiteral("Sparkle")}}));
    // Saved, it keeps one type: the file no longer matches.
    QVERIFY(!s.handler.isSaved());
    const auto sparkleOf = [&s]() -> const Effect * { return s.show.rootEffect()->childByEid(1); };
    QCOMPARE(sparkleOf()->type(), QStringLiteral("Sparkle"));
    QCOMPARE(sparkleOf()->typeId(), int(EffectType::Sparkle));
    const QVariant density = sparkleOf()->property("m_density");
    QCOMPARE(density.toUInt(), 17u);

    const QString saved = m_dir->filePath(QStringLiteral("one.sho"));
    QVERIFY(s.saveAs(saved));
    QVERIFY(s.open(saved));
    QVERIFY(s.handler.ambiguousEffectTypes().isEmpty());
    QCOMPARE(sparkleOf()->type(), QStringLiteral("Sparkle"));
    QCOMPARE(sparkleOf()->typeId(), int(EffectType::Sparkle));
    QCOMPARE(sparkleOf()->property("m_density"), density);
}

QTEST_MAIN(TestShowFile)
#include "tst_showfile.moc"
