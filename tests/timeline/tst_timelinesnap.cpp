#include "TimelineTestBench.h"

#include "timeline/DragPos.h"
#include "timeline/TimelineSnap.h"
#include "timeline/TimelineStripWidget.h"

#include <QSignalSpy>
#include <QtTest>

// Times picked with the mouse on the timeline (blocks moved and resized, a
// library effect dropped, the playhead) land on the snap marks the music's
// beats give, within 8 pixels, and on whole seconds without them, exactly
// as before there was music; Alt places them freely.
class TestTimelineSnap : public QObject
{
    Q_OBJECT

private slots:
    void blockDrags_data();
    void blockDrags();
    void aTouchedNeighbourWinsOverAMark();
    void drops_data();
    void drops();
    void playhead_data();
    void playhead();
    void blocksStandOnTheirExactTimesWithMarks();
};

namespace {

enum Grab { Middle, LeftEnd, RightEnd };
enum Marks { NoMusic, Beats, BeatsWithAlt };

// At the widest zoom: 24 pixels a second, so a mark within 8 pixels lies
// within 333 ms.
constexpr int WidestZoom = 9;

// A beat every 2 s from 0.3 s to 28.3 s.
std::vector<qint64> beats()
{
    std::vector<qint64> times;
    for (qint64 t = 300; t <= 28300; t += 2000)
        times.push_back(t);
    return times;
}

void useMarks(TimelineTestBench &t, Marks marks)
{
    t.slider->setValue(WidestZoom);
    if (marks != NoMusic)
        t.location->snap()->setTimes(beats());
}

Qt::KeyboardModifiers keysFor(Marks marks)
{
    return marks == BeatsWithAlt ? Qt::AltModifier : Qt::NoModifier;
}

} // namespace

void TestTimelineSnap::blockDrags_data()
{
    QTest::addColumn<int>("grab");
    QTest::addColumn<int>("dx");
    QTest::addColumn<int>("marks");
    QTest::addColumn<quint32>("begin");
    QTest::addColumn<quint32>("end");
    // The block of 10 s to 19 s; a pixel is 41.7 ms. Moved 55 px its ends
    // lie at 12.29 s and 21.29 s, moved 31 px at 11.29 s and 20.29 s,
    // moved 43 px at 11.79 s and 20.79 s.
    QTest::newRow("moved, no music: whole seconds") << int(Middle) << 55 << int(NoMusic) << 12000u << 21000u;
    QTest::newRow("moved: its start onto a beat") << int(Middle) << 55 << int(Beats) << 12300u << 21300u;
    QTest::newRow("moved: its end onto a beat") << int(Middle) << 31 << int(Beats) << 11300u << 20300u;
    QTest::newRow("moved: no beat within 8 px") << int(Middle) << 43 << int(Beats) << 11792u << 20792u;
    QTest::newRow("moved with Alt: free") << int(Middle) << 55 << int(BeatsWithAlt) << 12292u << 21292u;
    // The dragged end follows the mouse; the other stays exact.
    QTest::newRow("end dragged, no music") << int(RightEnd) << 33 << int(NoMusic) << 10000u << 20000u;
    QTest::newRow("end dragged onto a beat") << int(RightEnd) << 33 << int(Beats) << 10000u << 20300u;
    QTest::newRow("end dragged with Alt") << int(RightEnd) << 33 << int(BeatsWithAlt) << 10000u << 20292u;
    QTest::newRow("start dragged, no music") << int(LeftEnd) << -44 << int(NoMusic) << 8000u << 19000u;
    QTest::newRow("start dragged onto a beat") << int(LeftEnd) << -44 << int(Beats) << 8300u << 19000u;
    QTest::newRow("start dragged with Alt") << int(LeftEnd) << -44 << int(BeatsWithAlt) << 8292u << 19000u;
}

void TestTimelineSnap::blockDrags()
{
    QFETCH(int, grab);
    QFETCH(int, dx);
    QFETCH(int, marks);
    QFETCH(quint32, begin);
    QFETCH(quint32, end);
    TimelineTestBench t;
    t.addRows({{1, 0}});
    useMarks(t, Marks(marks));
    Effect *e = t.place(0, 10000, 19000);
    const QRectF r = t.block(e)->sceneBlockRect();
    const int y = t.at(0, 0).y();
    const QPoint from = grab == Middle ? t.at(14000, 0)
        : grab == LeftEnd              ? QPoint(int(r.left()) + 3, y)
                                       : QPoint(int(r.right()) - 3, y);
    const int before = t.undoCount();
    drag(t.viewport(), from, from + QPoint(dx, 0), keysFor(Marks(marks)));
    QCOMPARE(e->beginU(), begin);
    QCOMPARE(e->endU(), end);
    QCOMPARE(t.undoCount(), before + 1);
    // The block stands where its effect now is.
    QCOMPARE(t.widget->view()->mapFromScene(t.block(e)->sceneBlockRect().topLeft()).x(),
             int(t.widget->msToX(begin)));
}

void TestTimelineSnap::aTouchedNeighbourWinsOverAMark()
{
    TimelineTestBench t;
    t.addRows({{1, 0}});
    useMarks(t, Beats);
    Effect *a = t.place(0, 10000, 19000);
    Effect *b = t.place(0, 21400, 25000);
    // Moved 57 px, a's start lies 75 ms after the beat of 12.3 s and its end
    // then 2.4 px short of b, which it is drawn to: it ends where b begins,
    // not on the beat, so that the two never overlap.
    drag(t.viewport(), t.at(14000, 0), t.at(14000, 0) + QPoint(57, 0));
    QCOMPARE(a->beginU(), 12400u);
    QCOMPARE(a->endU(), 21400u);
    QCOMPARE(b->beginU(), 21400u);
}

void TestTimelineSnap::drops_data()
{
    QTest::addColumn<int>("at");
    QTest::addColumn<int>("marks");
    QTest::addColumn<quint32>("begin");
    QTest::addColumn<QString>("why");
    QTest::newRow("no music") << 13400 << int(NoMusic) << 13000u << "the nearest whole second";
    QTest::newRow("beats") << 13400 << int(Beats) << 14300u << "the nearest beat, 900 ms on";
    QTest::newRow("beats, Alt") << 13400 << int(BeatsWithAlt) << 13417u << "where dropped (its pixel)";
    QTest::newRow("beyond the beats") << 31000 << int(Beats) << 31000u << "where dropped";
}

void TestTimelineSnap::drops()
{
    QFETCH(int, at);
    QFETCH(int, marks);
    QFETCH(quint32, begin);
    QFETCH(QString, why);
    TimelineTestBench t;
    t.addRows({{1, 0}});
    useMarks(t, Marks(marks));
    // Exactly where the mouse lets go: not on a whole second's pixel.
    const double x = t.location->msToExactX(at);
    const QPointF p = t.widget->view()->mapToScene(QPoint(int(std::lround(x)), t.at(0, 0).y()));
    sceneDrop(t.widget->scene(), p, QStringLiteral("Sweep"), keysFor(Marks(marks)));
    QCOMPARE(timelineRows.at(0)->effects().size(), 1);
    const Effect *e = timelineRows.at(0)->effects().first();
    QVERIFY2(e->beginU() == begin, qPrintable(QStringLiteral("%1 instead of %2, %3").arg(e->beginU()).arg(begin).arg(why)));
    QCOMPARE(e->endU(), begin + 15000u);
    // The preview showed where it would land.
    QCOMPARE(int(t.widget->view()->mapFromScene(t.widget->scene()->dragTracker()->current()).x()),
             int(t.widget->msToX(begin)));
}

void TestTimelineSnap::playhead_data()
{
    QTest::addColumn<int>("marks");
    QTest::addColumn<int>("pressAt");
    QTest::addColumn<int>("dragTo");
    QTest::addColumn<QList<qlonglong>>("seeks");
    // The press, the move and the release each seek.
    QTest::newRow("no music") << int(NoMusic) << 14250 << 8200 << QList<qlonglong> {14000, 8000, 8000};
    QTest::newRow("beats") << int(Beats) << 14250 << 8200 << QList<qlonglong> {14300, 8300, 8300};
    QTest::newRow("beats beyond reach") << int(Beats) << 5000 << 5000 << QList<qlonglong> {5000, 5000, 5000};
    QTest::newRow("beats, Alt") << int(BeatsWithAlt) << 14250 << 8200 << QList<qlonglong> {14250, 8208, 8208};
}

void TestTimelineSnap::playhead()
{
    QFETCH(int, marks);
    QFETCH(int, pressAt);
    QFETCH(int, dragTo);
    QFETCH(QList<qlonglong>, seeks);
    TimelineTestBench t;
    useMarks(t, Marks(marks));
    TimelineStripWidget ruler(t.location);
    ruler.resize(t.widget->width(), 30);
    ruler.show();
    QVERIFY(QTest::qWaitForWindowExposed(&ruler));
    QSignalSpy seek(&ruler, &TimelineStripWidget::currentTimeChanged);
    const Qt::KeyboardModifiers keys = keysFor(Marks(marks));
    const auto xOf = [&](int ms) { return QPoint(int(std::lround(t.location->msToExactX(ms))), 15); };
    QTest::mousePress(&ruler, Qt::LeftButton, keys, xOf(pressAt));
    mouseMoveHeld(&ruler, xOf(dragTo), keys);
    QTest::mouseRelease(&ruler, Qt::LeftButton, keys, xOf(dragTo));
    QList<qlonglong> told;
    for (const QList<QVariant> &args : std::as_const(seek))
        told << args.first().toLongLong();
    QCOMPARE(told, seeks);
    QCOMPARE(ruler.playhead()->currentTime(), seeks.last());
}

void TestTimelineSnap::blocksStandOnTheirExactTimesWithMarks()
{
    TimelineTestBench t;
    t.addRows({{1, 0}});
    t.slider->setValue(WidestZoom);
    Effect *e = t.place(0, 2900, 17900);
    const auto left = [&] { return t.widget->view()->mapFromScene(t.block(e)->sceneBlockRect().topLeft()).x(); };
    // On whole seconds without music, at 2.9 s with it, and back when the
    // music goes.
    QCOMPARE(left(), int(t.location->frameToX(80)));
    t.location->snap()->setTimes(beats());
    QCOMPARE(left(), int(std::lround(t.location->msToExactX(2900))));
    t.location->snap()->setTimes({});
    QCOMPARE(left(), int(t.location->frameToX(80)));
}

QTEST_MAIN(TestTimelineSnap)
#include "tst_timelinesnap.moc"
