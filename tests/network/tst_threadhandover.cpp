// What may be handed to the GUI thread (the build refuses the rest where a
// hand-over is registered), and the queue that hands values over.

#include "network/ThreadHandover.h"

#include <QByteArray>
#include <QColor>
#include <QImage>
#include <QList>
#include <QString>
#include <QVariant>
#include <QtTest>

#include <array>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <tuple>
#include <vector>

using ThreadHandover::carriesValues;
using ThreadHandover::isValue;

namespace {

enum class Mode { On, Off };
struct Datagram {
    int relay;
    std::vector<char> bytes;
    std::vector<char16_t> sender;
    quint16 port;
};
struct Nested {
    Datagram datagram;
    std::array<QColor, 2> ends;
    std::optional<int> limit;
};
struct Nothing {};
struct WithPointer {
    int size;
    const char *bytes;
};
struct WithQtBytes {
    int size;
    QByteArray bytes;
};
struct WithReference {
    const std::vector<char> &bytes;
};
struct WithSharedBuffer {
    std::shared_ptr<std::vector<char>> bytes;
};
struct WithNestedPointer {
    Datagram datagram;
    std::vector<const QColor *> colors;
};

// Copied by the program's own code, holding no pointer.
static_assert(isValue<int> && isValue<const double> && isValue<Mode> && isValue<QColor>);
static_assert(isValue<std::vector<QColor>> && isValue<std::array<quint8, 4>>
              && isValue<std::pair<int, QColor>> && isValue<std::tuple<int, std::vector<char>>>);
static_assert(isValue<Datagram> && isValue<Nested> && isValue<Nothing>);
// Qt's shared types, whose copies share the bytes and run inside Qt; the
// standard string, whose copies run in the standard library's own code.
static_assert(!isValue<QByteArray> && !isValue<QString> && !isValue<QList<QColor>>
              && !isValue<QImage> && !isValue<QVariant> && !isValue<std::string>);
// Whatever hands memory over, and whatever holds any of the above.
static_assert(!isValue<const char *> && !isValue<QColor *> && !isValue<std::shared_ptr<int>>);
static_assert(!isValue<WithPointer> && !isValue<WithQtBytes> && !isValue<WithReference>
              && !isValue<WithSharedBuffer> && !isValue<WithNestedPointer>);
static_assert(!isValue<std::vector<QByteArray>> && !isValue<std::pair<int, char *>>
              && !isValue<std::optional<QString>>);

// Signals as a class declares them: by value or by const reference (a
// queued signal copies), never a reference the receiver could write through.
struct Crossing {
    void colors(std::vector<QColor>, quint64) {}
    void colorsByReference(const std::vector<QColor> &, const Nested &) {}
    void nothing() {}
    void datagram(QByteArray, QString, ushort) {}
    void buffer(const char *, int) {}
    void writable(std::vector<QColor> &) {}
};
static_assert(carriesValues(&Crossing::colors) && carriesValues(&Crossing::colorsByReference)
              && carriesValues(&Crossing::nothing));
static_assert(!carriesValues(&Crossing::datagram) && !carriesValues(&Crossing::buffer)
              && !carriesValues(&Crossing::writable));
static_assert(carriesValues(ThreadHandover::Carrying<Datagram, QColor> {})
              && !carriesValues(ThreadHandover::Carrying<Datagram, QString> {}));

using Entry = std::pair<int, int>;

} // namespace

class tst_ThreadHandover : public QObject
{
    Q_OBJECT

private slots:
    void queueHandsOverOnItsThread();
    void queueTakesInsideItsReceiver();
    void queueGoesWithValuesUntaken();
};

// Values put by other threads arrive on the queue's thread, each thread's in
// the order it put them, none lost: one wake-up for all that came before the
// take, and a new one for what comes after.
void tst_ThreadHandover::queueHandsOverOnItsThread()
{
    constexpr int Putters = 3;
    constexpr int PerPutter = 1000;
    QList<QThread *> takenOn;
    std::vector<Entry> taken;
    ThreadHandover::ValueQueue<Entry> queue([&](std::vector<Entry> &values) {
        takenOn.append(QThread::currentThread());
        taken.insert(taken.end(), values.begin(), values.end());
    });
    std::vector<std::thread> putters;
    for (int p = 0; p < Putters; ++p) {
        putters.emplace_back([&queue, p] {
            for (int i = 0; i < PerPutter; ++i)
                queue.put({p, i});
        });
    }
    for (std::thread &putter : putters)
        putter.join();
    QVERIFY(taken.empty());
    QTRY_COMPARE(taken.size(), size_t(Putters * PerPutter));
    QCOMPARE(takenOn, QList<QThread *> {QThread::currentThread()});
    std::array<int, Putters> next {};
    for (const Entry &entry : taken)
        QCOMPARE(entry.second, next[size_t(entry.first)]++);

    std::thread([&] { queue.put({0, PerPutter}); }).join();
    QTRY_COMPARE(takenOn.size(), 2);
    QCOMPARE(taken.back(), Entry(0, PerPutter));
}

// A receiver that runs an event loop (a question it asks) meets what was put
// meanwhile there, and goes on with what it was given: each value once.
void tst_ThreadHandover::queueTakesInsideItsReceiver()
{
    std::vector<Entry> taken;
    std::unique_ptr<ThreadHandover::ValueQueue<Entry>> queue;
    queue = std::make_unique<ThreadHandover::ValueQueue<Entry>>([&](std::vector<Entry> &values) {
        for (const Entry &entry : values) {
            taken.push_back(entry);
            if (entry.second == 0) {
                std::thread([&queue] { queue->put({0, 1}); }).join();
                QCoreApplication::processEvents();
            }
        }
    });
    std::thread([&queue] {
        queue->put({0, 0});
        queue->put({0, 2});
    }).join();
    QTRY_COMPARE(taken.size(), size_t(3));
    QCOMPARE(taken, (std::vector<Entry> {{0, 0}, {0, 1}, {0, 2}}));
    // Nothing of the first take is left behind for the next.
    std::thread([&queue] { queue->put({0, 3}); }).join();
    QTRY_COMPARE(taken.size(), size_t(4));
    QCOMPARE(taken.back(), Entry(0, 3));
}

// A queue that goes before its thread took what was put takes nothing later.
void tst_ThreadHandover::queueGoesWithValuesUntaken()
{
    int takes = 0;
    {
        ThreadHandover::ValueQueue<Entry> queue([&takes](std::vector<Entry> &) { ++takes; });
        std::thread([&queue] { queue.put({0, 0}); }).join();
    }
    QCoreApplication::processEvents();
    QCOMPARE(takes, 0);
}

QTEST_GUILESS_MAIN(tst_ThreadHandover)
#include "tst_threadhandover.moc"
