#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringList>

#include <optional>

// What a later start sends the running instance, and its answer.
//
// A request: the eight bytes "LW4OPEN1", the number of paths (one byte),
// then each path as its length in bytes (two bytes, big-endian) and its
// UTF-8 text. No path is empty or longer than HandoverLimits::MaxPathBytes,
// none holds a zero byte, and there are HandoverLimits::MaxPaths at most;
// none follows: an empty request only asks the instance to show itself.
// The answer is one line: "ok", or "refused: " and why.
namespace HandoverProtocol {

inline constexpr QByteArrayView Magic("LW4OPEN1");
inline constexpr QByteArrayView Accepted("ok\n");
inline constexpr QByteArrayView RefusedPrefix("refused: ");

// The request for the paths; empty when they break the limits above.
QByteArray encodeRequest(const QStringList &paths);

QByteArray encodeRefusal(const QString &reason);

// Reads a request as its bytes come, in pieces of any size: the same
// outcome whether it comes whole or split. Refuses at the first byte that
// breaks the format or the limits, and every byte after a whole request.
class RequestReader
{
public:
    enum class State { Reading, Complete, Refused };

    State feed(QByteArrayView bytes);
    State state() const { return m_state; }
    // The paths of a complete request.
    QStringList paths() const { return m_state == State::Complete ? m_paths : QStringList(); }
    QString error() const { return m_error; }

private:
    State refuse(const char *why);
    // Takes what the buffer holds of the request.
    void parse();

    QByteArray m_buffer;
    // Where the next path's length starts in the buffer.
    qsizetype m_at = 0;
    // Those read so far.
    QStringList m_paths;
    QString m_error;
    State m_state = State::Reading;
};

// The answer's line read: nothing when it is not whole yet, else empty for
// "ok" and the reason of a refusal (or of an answer that is neither).
std::optional<QString> readReply(const QByteArray &bytes);

} // namespace HandoverProtocol
