/*
 * Writes and reads the messages of the hand-over without touching a socket. On the sending side
 * encodeRequest builds the request and readReply interprets the answer; on the receiving side
 * RequestReader gathers the request and encodeRefusal words a rejection. The reader keeps its
 * buffer and position between calls to feed, so parse can stop at a missing byte and resume; once
 * refused, it stays refused.
 */
#include "app/desktop/HandoverProtocol.h"

#include "app/desktop/DesktopConstants.h"

#include <QStringDecoder>

namespace HandoverProtocol {

namespace {
constexpr qsizetype CountAt = Magic.size();
constexpr qsizetype PathsAt = CountAt + 1;
constexpr qsizetype LengthBytes = 2;

const char *const BadMagic = "not a request of this program";
const char *const TooManyPaths = "too many paths";
const char *const BadLength = "a path of no or too many bytes";
const char *const BadText = "a path that is not UTF-8 text";
const char *const ZeroByte = "a path with a zero byte";
const char *const Trailing = "bytes after the request";
const char *const TooLong = "longer than a request can be";
} // namespace

// No paths still give nine bytes, the magic and a zero count, so an empty result can only mean a
// broken limit.
QByteArray encodeRequest(const QStringList &paths)
{
    if (paths.size() > HandoverLimits::MaxPaths)
        return {};
    QByteArray request(Magic.data(), Magic.size());
    request.append(char(paths.size()));
    for (const QString &path : paths) {
        const QByteArray utf8 = path.toUtf8();
        if (utf8.isEmpty() || utf8.size() > HandoverLimits::MaxPathBytes || utf8.contains('\0'))
            return {};
        // High byte first: a path of 300 bytes has its length written as 1 and 44.
        request.append(char(utf8.size() >> 8));
        request.append(char(utf8.size() & 0xff));
        request.append(utf8);
    }
    return request;
}

QByteArray encodeRefusal(const QString &reason)
{
    // One line of bounded length, whatever the reason names.
    QByteArray line = RefusedPrefix.toByteArray() + reason.toUtf8();
    line.replace('\n', ' ');
    // One byte is kept for the line end, without which readReply would take the answer as
    // unfinished.
    line.truncate(HandoverLimits::MaxReplyBytes - 1);
    return line + '\n';
}

RequestReader::State RequestReader::refuse(const char *why)
{
    m_state = State::Refused;
    m_error = QString::fromLatin1(why);
    m_buffer.clear();
    m_paths.clear();
    return m_state;
}

RequestReader::State RequestReader::feed(QByteArrayView bytes)
{
    if (m_state == State::Refused || bytes.isEmpty())
        return m_state;
    if (m_state == State::Complete)
        return refuse(Trailing);
    // Tested before appending, so the buffer never grows past the limit.
    if (m_buffer.size() + bytes.size() > HandoverLimits::MaxRequestBytes)
        return refuse(TooLong);
    m_buffer.append(bytes);
    // The magic is checked as far as it has come, so that garbage is
    // refused at once rather than read up to the limit.
    const qsizetype magicSeen = std::min(m_buffer.size(), Magic.size());
    if (QByteArrayView(m_buffer).first(magicSeen) != Magic.first(magicSeen))
        return refuse(BadMagic);
    parse();
    return m_state;
}

void RequestReader::parse()
{
    if (m_buffer.size() <= CountAt)
        return;
    // Through quint8, as a signed char would turn 200 into -56 and pass the limit.
    const int count = quint8(m_buffer.at(CountAt));
    if (count > HandoverLimits::MaxPaths) {
        refuse(TooManyPaths);
        return;
    }
    // Each path is taken once whole; the next starts where it ended.
    qsizetype &at = m_at;
    at = std::max(at, PathsAt);
    while (m_paths.size() < count) {
        if (m_buffer.size() < at + LengthBytes)
            return;
        const int length = (quint8(m_buffer.at(at)) << 8) | quint8(m_buffer.at(at + 1));
        if (length == 0 || length > HandoverLimits::MaxPathBytes) {
            refuse(BadLength);
            return;
        }
        // The position has not moved, so the next call reads the same length again and waits for
        // the rest of the path.
        if (m_buffer.size() < at + LengthBytes + length)
            return;
        const QByteArrayView utf8 = QByteArrayView(m_buffer).sliced(at + LengthBytes, length);
        if (utf8.contains('\0')) {
            refuse(ZeroByte);
            return;
        }
        // Stateless, so that a character cut off at the path's end counts as an error instead of
        // being held for more input.
        QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
        const QString path = decoder.decode(utf8);
        if (decoder.hasError()) {
            refuse(BadText);
            return;
        }
        m_paths.append(path);
        at += LengthBytes + length;
    }
    if (m_buffer.size() > at) {
        refuse(Trailing);
        return;
    }
    m_buffer.clear();
    m_state = State::Complete;
}

std::optional<QString> readReply(const QByteArray &bytes)
{
    const qsizetype end = bytes.indexOf('\n');
    if (end < 0)
        return std::nullopt;
    const QByteArray line = bytes.left(end + 1);
    if (line == Accepted)
        return QString();
    // A refusal with no reason falls through and is returned as its bare prefix, since an empty
    // string would mean acceptance.
    if (line.startsWith(RefusedPrefix) && line.size() > RefusedPrefix.size() + 1)
        return QString::fromUtf8(line.mid(RefusedPrefix.size()).chopped(1));
    return QString::fromUtf8(line.chopped(1)).left(HandoverLimits::MaxReplyBytes);
}

} // namespace HandoverProtocol
