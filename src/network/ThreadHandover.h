#pragma once

#include <QObject>

#include <array>
#include <cstddef>
#include <functional>
#include <mutex>
#include <optional>
#include <tuple>
#include <type_traits>
#include <utility>
#include <vector>

class QColor;

// What the program's other threads (a frame's, a socket's, a writer's) hand
// to the GUI thread, and the check that keeps it so.
//
// The thread checker sees no access made inside Qt's libraries: its
// suppressions (tools/tsan.supp) must let Qt's own allocations and copies
// pass. A Qt implicitly shared type (QByteArray, QString, QList, QImage,
// QVariant...) shares its bytes when copied, so the other thread's bytes may
// first be read inside Qt (a copy, mid(), a conversion, a socket's write),
// where a race goes unreported; a pointer hands the memory itself over. So a
// hand-over carries values whose copies the program's own code makes:
// numbers, enums, QColor, the standard containers of values (vector, array,
// pair, tuple, optional) and plain structs whose fields are all values, up
// to MostFields of them. (Not std::string: its copies run partly in the
// standard library's compiled code, which the checker does not see either.)
//
// A hand-over is registered where it is made, with LW_HANDS_OVER_VALUES over
// the types it carries or over a signal that crosses: the build fails when
// one of them is no value. A ValueQueue is a hand-over that registers
// itself. A value type that is not a plain struct is made one by a
// specialisation of IsValue beside it, once it is known to hold no pointer
// and no Qt shared member.
//
// What the check cannot see: a hand-over nobody registered; a type
// registered by hand that holds a pointer or a Qt shared member after all;
// a receiver whose first read of what it took runs inside Qt (QColor's
// accessors are Qt's own code: the map's scene copies each colour into its
// item, in its own code, before it asks for the colour's value); a thread
// that keeps a pointer into what it handed over (the checker itself reports
// that one, since both sides are the program's code: the build's self-test
// plants one); and an object that two threads touch without any hand-over.
namespace ThreadHandover {

template<typename T>
struct IsValue;

template<typename T>
inline constexpr bool isValue = IsValue<std::remove_cv_t<T>>::value;

namespace Detail {

// Converts to any field's type; only ever named, never made.
struct AnyField {
    template<typename F>
    operator F() const;
};

template<typename T, typename Indices, typename = void>
struct TakesFields : std::false_type {};
template<typename T, std::size_t... I>
struct TakesFields<T, std::index_sequence<I...>, std::void_t<decltype(T {(void(I), AnyField {})...})>>
    : std::true_type {};

// A plain struct's fields: the most initialisers it takes.
template<typename T, std::size_t N>
constexpr std::size_t fieldCount()
{
    if constexpr (N == 0 || TakesFields<T, std::make_index_sequence<N>>::value)
        return N;
    else
        return fieldCount<T, N - 1>();
}

inline constexpr std::size_t MostFields = 8;

template<typename... F>
struct Fields {};
template<std::size_t N>
using Count = std::integral_constant<std::size_t, N>;

// The fields' types as the struct declares them; only named in decltype.
template<typename T>
auto fieldsOf(T &t, Count<1>)
{
    [[maybe_unused]] auto &[a] = t;
    return Fields<decltype(a)> {};
}
template<typename T>
auto fieldsOf(T &t, Count<2>)
{
    [[maybe_unused]] auto &[a, b] = t;
    return Fields<decltype(a), decltype(b)> {};
}
template<typename T>
auto fieldsOf(T &t, Count<3>)
{
    [[maybe_unused]] auto &[a, b, c] = t;
    return Fields<decltype(a), decltype(b), decltype(c)> {};
}
template<typename T>
auto fieldsOf(T &t, Count<4>)
{
    [[maybe_unused]] auto &[a, b, c, d] = t;
    return Fields<decltype(a), decltype(b), decltype(c), decltype(d)> {};
}
template<typename T>
auto fieldsOf(T &t, Count<5>)
{
    [[maybe_unused]] auto &[a, b, c, d, e] = t;
    return Fields<decltype(a), decltype(b), decltype(c), decltype(d), decltype(e)> {};
}
template<typename T>
auto fieldsOf(T &t, Count<6>)
{
    [[maybe_unused]] auto &[a, b, c, d, e, f] = t;
    return Fields<decltype(a), decltype(b), decltype(c), decltype(d), decltype(e), decltype(f)> {};
}
template<typename T>
auto fieldsOf(T &t, Count<7>)
{
    [[maybe_unused]] auto &[a, b, c, d, e, f, g] = t;
    return Fields<decltype(a), decltype(b), decltype(c), decltype(d), decltype(e), decltype(f),
                  decltype(g)> {};
}
template<typename T>
auto fieldsOf(T &t, Count<8>)
{
    [[maybe_unused]] auto &[a, b, c, d, e, f, g, h] = t;
    return Fields<decltype(a), decltype(b), decltype(c), decltype(d), decltype(e), decltype(f),
                  decltype(g), decltype(h)> {};
}

// A field that refers to memory elsewhere is no value, whatever it refers to.
template<typename... F>
constexpr bool allValues(Fields<F...>)
{
    return ((!std::is_reference_v<F> && isValue<F>) && ...);
}

template<typename T>
constexpr bool fieldsAreValues()
{
    constexpr std::size_t n = fieldCount<T, MostFields + 1>();
    static_assert(n <= MostFields, "a struct handed to the GUI thread has more fields than the check "
                                   "looks at (network/ThreadHandover.h)");
    if constexpr (n == 0)
        return true;
    else
        return allValues(decltype(fieldsOf(std::declval<T &>(), Count<n> {})) {});
}

template<typename T>
constexpr bool isValueByKind()
{
    if constexpr (std::is_arithmetic_v<T> || std::is_enum_v<T>)
        return true;
    else if constexpr (std::is_class_v<T> && std::is_aggregate_v<T>)
        return fieldsAreValues<T>();
    else
        return false;
}

} // namespace Detail

// Numbers, enums and plain structs of values; everything else (pointers,
// references, Qt's shared types, classes nobody looked at) is none unless
// specialised below or beside it.
template<typename T>
struct IsValue : std::bool_constant<Detail::isValueByKind<T>()> {};
// Copied inline, in the program's code; holds no pointer.
template<>
struct IsValue<QColor> : std::true_type {};
template<typename T, typename A>
struct IsValue<std::vector<T, A>> : IsValue<std::remove_cv_t<T>> {};
template<typename T, std::size_t N>
struct IsValue<std::array<T, N>> : IsValue<std::remove_cv_t<T>> {};
template<typename T>
struct IsValue<std::optional<T>> : IsValue<std::remove_cv_t<T>> {};
template<typename A, typename B>
struct IsValue<std::pair<A, B>> : std::bool_constant<isValue<A> && isValue<B>> {};
template<typename... T>
struct IsValue<std::tuple<T...>> : std::bool_constant<(isValue<T> && ...)> {};

// What one hand-over carries: a value, or a const reference to one, which a
// queued signal copies.
template<typename T>
inline constexpr bool passesAsValue =
        std::is_reference_v<T> ? std::is_const_v<std::remove_reference_t<T>> && isValue<std::remove_reference_t<T>>
                               : isValue<T>;

template<typename... T>
struct Carrying {};

// A text handed over as its characters: a QString's copies run inside Qt.
using Text = std::vector<char16_t>;
inline Text textOf(const QString &text)
{
    return Text(text.utf16(), text.utf16() + text.size());
}
inline QString stringOf(const Text &text)
{
    return QString::fromUtf16(text.data(), qsizetype(text.size()));
}

template<typename... T>
constexpr bool carriesValues(Carrying<T...>)
{
    return (passesAsValue<T> && ...);
}

// A signal or a call that crosses to the GUI thread: each of its arguments.
template<typename Class, typename... Args>
constexpr bool carriesValues(void (Class::*)(Args...))
{
    return (passesAsValue<Args> && ...);
}

// Wakes its thread (the one it was made on) with an event that carries
// nothing: only the wake-up goes through Qt's event queue, whose order the
// thread checker cannot see; what it wakes for passes under a lock of the
// program's own.
class Waker : public QObject
{
public:
    explicit Waker(std::function<void()> woken) : m_woken(std::move(woken)) {}
    // Any thread: woken runs on the waker's thread once the event reaches it.
    void wake();

protected:
    void customEvent(QEvent *) override;

private:
    std::function<void()> m_woken;
};

} // namespace ThreadHandover

// Registers a hand-over to the GUI thread where it is made: a signal that
// crosses (&Class::signal) or the types it carries
// (ThreadHandover::Carrying<T...> {}).
#define LW_HANDS_OVER_VALUES(...)                                                                  \
    static_assert(ThreadHandover::carriesValues(__VA_ARGS__),                                      \
                  "handed to the GUI thread in a form whose copies the thread checker cannot see " \
                  "(a pointer or a Qt shared type): hand values over (network/ThreadHandover.h)")

namespace ThreadHandover {

// Values put on any thread, taken on the thread the queue was made on:
// they pass under the queue's own lock, and one wake-up goes through Qt's
// event queue for whatever was put since the last take.
template<typename T>
class ValueQueue
{
    LW_HANDS_OVER_VALUES(Carrying<T> {});

public:
    // taken: on the queue's thread, with everything put since the last
    // take, in the order it was put.
    explicit ValueQueue(std::function<void(std::vector<T> &)> taken)
        : m_taken(std::move(taken)), m_waker([this] { takeAll(); })
    {
    }
    ValueQueue(const ValueQueue &) = delete;
    ValueQueue &operator=(const ValueQueue &) = delete;

    // Any thread. The value is made there, by the program's code.
    void put(T value)
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_values.push_back(std::move(value));
        if (m_values.size() == 1)
            m_waker.wake();
    }

private:
    // Touches nothing of the queue after taken runs: a receiver may run an
    // event loop, in which the queue takes again.
    void takeAll()
    {
        std::vector<T> values;
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            values.swap(m_values);
        }
        m_taken(values);
    }

    std::function<void(std::vector<T> &)> m_taken;
    std::mutex m_mutex;
    std::vector<T> m_values; // under m_mutex
    Waker m_waker;
};

} // namespace ThreadHandover
