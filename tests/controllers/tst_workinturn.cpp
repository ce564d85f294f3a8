#include "controllers/LowestPriority.h"
#include "controllers/WorkInTurn.h"

#include <QThread>
#include <QtTest>

#include <atomic>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>
#include <memory>

// Work handed off the GUI thread: what each piece hands back runs on the
// owner's thread in the order the pieces came, also once the thread has run
// dry and starts again; an owner that goes while a piece runs waits for it
// and runs nothing of it.
class TestWorkInTurn : public QObject
{
    Q_OBJECT

private slots:
    void finishesRunOnTheOwnersThreadInTurn();
    void anOwnerThatGoesRunsNothingMore();
    void finishNowWaitsForEveryPiece();
    void lowestPriorityWorkRunsWhole();
};

void TestWorkInTurn::finishesRunOnTheOwnersThreadInTurn()
{
    WorkInTurn work;
    QList<int> finished;
    QThread *const owner = QThread::currentThread();
    QList<QThread *> finishedOn;
    const auto piece = [&](int n) {
        work.start([n, &finished, &finishedOn] {
            // The earlier pieces take longer: the order is still theirs.
            QThread::msleep(n < 3 ? 20 - 5 * n : 0);
            return WorkInTurn::Finish([n, &finished, &finishedOn] {
                finished.append(n);
                finishedOn.append(QThread::currentThread());
            });
        });
    };
    for (int n = 0; n < 5; ++n)
        piece(n);
    QTRY_COMPARE(finished, (QList<int>{0, 1, 2, 3, 4}));
    // Long idle: the thread has ended and the next piece starts another.
    QTest::qWait(50);
    piece(5);
    QTRY_COMPARE(finished.size(), 6);
    QCOMPARE(finished.last(), 5);
    QCOMPARE(finishedOn, QList<QThread *>(6, owner));
}

void TestWorkInTurn::anOwnerThatGoesRunsNothingMore()
{
    auto finishes = std::make_shared<std::atomic<int>>(0);
    auto begun = std::make_shared<std::atomic<bool>>(false);
    auto open = std::make_shared<std::atomic<bool>>(false);
    {
        WorkInTurn work;
        for (int n = 0; n < 3; ++n) {
            work.start([finishes, begun, open] {
                begun->store(true);
                while (!open->load())
                    QThread::msleep(1);
                return WorkInTurn::Finish([finishes] { ++*finishes; });
            });
        }
        QTRY_VERIFY(begun->load());
        open->store(true);
    }
    QTest::qWait(50);
    QCOMPARE(finishes->load(), 0);
}

// An owner that needs the outcomes waits for them: every piece started,
// the slow ones too, has finished on its thread when finishNow returns, and
// nothing runs twice when the thread's own wake-up comes after.
void TestWorkInTurn::finishNowWaitsForEveryPiece()
{
    WorkInTurn work;
    QList<int> finished;
    for (int n = 0; n < 3; ++n) {
        work.start([n, &finished] {
            QThread::msleep(n == 0 ? 30 : 0);
            return WorkInTurn::Finish([n, &finished] { finished.append(n); });
        });
    }
    work.finishNow();
    QCOMPARE(finished, (QList<int>{0, 1, 2}));
    QTest::qWait(20);
    QCOMPARE(finished, (QList<int>{0, 1, 2}));
    work.finishNow();
    QCOMPARE(finished.size(), 3);
}

// The work runs to its end before the call returns, on another thread, at
// the lowest priority; the calling thread keeps its own.
void TestWorkInTurn::lowestPriorityWorkRunsWhole()
{
    QThread *ranOn = nullptr;
    int niceThere = 0;
    const int niceHere = getpriority(PRIO_PROCESS, id_t(syscall(SYS_gettid)));
    LowestPriority::run([&] {
        ranOn = QThread::currentThread();
        niceThere = getpriority(PRIO_PROCESS, id_t(syscall(SYS_gettid)));
    });
    QVERIFY(ranOn && ranOn != QThread::currentThread());
    QCOMPARE(niceThere, 19);
    QCOMPARE(getpriority(PRIO_PROCESS, id_t(syscall(SYS_gettid))), niceHere);
}

QTEST_MAIN(TestWorkInTurn)
#include "tst_workinturn.moc"
