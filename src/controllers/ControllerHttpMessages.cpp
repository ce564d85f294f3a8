/*
 * Builds the head of an HTTP/1.1 request, maps answer status codes to Qt network errors, and
 * parses an HTTP/1.0 or 1.1 answer piece by piece as bytes arrive. The parser is a state machine:
 * feed() takes lines or body bytes according to m_state, headDone() settles from the headers how
 * the body is framed, and close() decides what the end of the connection means. An unfinished line
 * waits in m_line between calls, so an answer may be cut at any byte. feed() stops once at the end
 * of the head, so the caller must feed the unconsumed rest again. The first failure is final.
 */
#include "controllers/ControllerHttpMessages.h"

#include "controllers/ControllerConstants.h"
#include "controllers/ControllerDisplayText.h"

#include <cstring>

using namespace ControllerConstants;

namespace ControllerHttp {

namespace {

// Chunk-size lines carry a hexadecimal number and perhaps an extension.
constexpr qint64 ChunkLineLimit = 1024;
// More hex digits than this cannot be a size.
constexpr int MaximumChunkSizeDigits = 15;
// Eighteen decimal digits stay below the largest qint64, about 9.2e18, so toLongLong() cannot
// overflow on a length that passed this check.
constexpr int MaximumLengthDigits = 18;

// Compares whole list elements, ignoring case: "Keep-Alive, Upgrade" holds "keep-alive", but
// "closed" does not hold "close".
bool hasToken(const QByteArray &value, const char *token)
{
    for (const QByteArray &part : value.split(',')) {
        if (part.trimmed().compare(token, Qt::CaseInsensitive) == 0)
            return true;
    }
    return false;
}

// The codings of the list; empty list elements count for nothing.
QByteArrayList codingsOf(const QByteArray &list)
{
    QByteArrayList codings;
    for (const QByteArray &part : list.split(',')) {
        const QByteArray coding = part.trimmed();
        if (!coding.isEmpty())
            codings.append(coding);
    }
    return codings;
}

// The one transfer coding read: chunked, alone.
bool isChunkedAlone(const QByteArray &list)
{
    // Empty elements are dropped before counting, so ", chunked" passes, while "gzip, chunked" and
    // an empty list do not.
    const QByteArrayList codings = codingsOf(list);
    return codings.size() == 1 && codings.first().compare("chunked", Qt::CaseInsensitive) == 0;
}

// The list as the controller sent it, fit for a reason text: its control
// characters escaped, and named as empty when it holds no coding.
QString codingsText(const QByteArray &list)
{
    if (codingsOf(list).isEmpty())
        return QString::fromLatin1(EmptyTransferCodingText);
    // Latin-1 turns each byte into one character, so no byte the controller sent is lost before
    // escaping.
    return ControllerDisplayText::oneLine(QString::fromLatin1(list));
}

bool isHexDigit(char c)
{
    // Setting bit 0x20 maps 'A' to 'F' onto 'a' to 'f', so one range test covers both cases.
    const char lower = char(c | 0x20);
    return (c >= '0' && c <= '9') || (lower >= 'a' && lower <= 'f');
}

// A chunk-size line: hexadecimal digits, then perhaps white space and an
// extension after ';'. The size, or -1 when the line is no such line (a
// sign or a "0x" is not part of a size).
qint64 chunkSizeOf(const QByteArray &line)
{
    qsizetype digits = 0;
    while (digits < line.size() && isHexDigit(line.at(digits)))
        ++digits;
    // Fifteen hex digits give at most 2^60 - 1, which fits a qint64. Leading zeros count as digits
    // too, so sixteen zeros are refused.
    if (digits == 0 || digits > MaximumChunkSizeDigits)
        return -1;
    qsizetype at = digits;
    while (at < line.size() && (line.at(at) == ' ' || line.at(at) == '\t'))
        ++at;
    // "1A;x=1" has two digits and gives 26; "0x10" stops after its first 0, meets 'x' here and
    // gives -1.
    if (at < line.size() && line.at(at) != ';')
        return -1;
    return line.left(digits).toLongLong(nullptr, 16);
}

bool isDigits(const QByteArray &text)
{
    // Empty text is refused, so callers may convert what passes without a check of their own.
    if (text.isEmpty())
        return false;
    for (const char c : text) {
        if (c < '0' || c > '9')
            return false;
    }
    return true;
}

} // namespace

QByteArray requestHead(const QByteArray &method, const QByteArray &target, const QByteArray &host,
                       const Headers &headers)
{
    QByteArray head = method + ' ' + target + " HTTP/1.1\r\nHost: " + host + "\r\n";
    for (const auto &header : headers)
        head += header.first + ": " + header.second + "\r\n";
    head += "\r\n";
    return head;
}

// Relies on the exact text close() gives for an answer that ended early; other reasons for a
// closed connection carry the same error code, so the code alone would not tell them apart.
bool isCutShort(QNetworkReply::NetworkError error, const QString &errorString)
{
    return error == QNetworkReply::RemoteHostClosedError
            && errorString == QLatin1String(AnswerCutShortText);
}

QNetworkReply::NetworkError errorForStatus(int status)
{
    switch (status) {
    case 400:
    case 418:
        return QNetworkReply::ProtocolInvalidOperationError;
    case 401:
        return QNetworkReply::AuthenticationRequiredError;
    case 403:
        return QNetworkReply::ContentAccessDenied;
    case 404:
        return QNetworkReply::ContentNotFoundError;
    case 405:
        return QNetworkReply::ContentOperationNotPermittedError;
    case 407:
        return QNetworkReply::ProxyAuthenticationRequiredError;
    case 409:
        return QNetworkReply::ContentConflictError;
    case 410:
        return QNetworkReply::ContentGoneError;
    case 500:
        return QNetworkReply::InternalServerError;
    case 501:
        return QNetworkReply::OperationNotImplementedError;
    case 503:
        return QNetworkReply::ServiceUnavailableError;
    default:
        // Codes without a case of their own: 502 becomes UnknownServerError, 429
        // UnknownContentError, and a redirect such as 302 counts as no error.
        if (status > 500)
            return QNetworkReply::UnknownServerError;
        if (status >= 400)
            return QNetworkReply::UnknownContentError;
        return QNetworkReply::NoError;
    }
}

ResponseParser::ResponseParser(bool headRequest, qint64 headLimit)
    : m_headRequest(headRequest), m_headLimit(headLimit)
{
}

QByteArray ResponseParser::header(const QByteArray &name) const
{
    // Searches from the back, so the last of several lines with the same name wins. A header that
    // is absent and one with an empty value both give empty bytes.
    for (auto it = m_headers.crbegin(); it != m_headers.crend(); ++it) {
        if (it->first.compare(name, Qt::CaseInsensitive) == 0)
            return it->second;
    }
    return {};
}

// The Error state is sticky: later calls of feed() and close() return Failed again and the first
// reason stays. Keep-alive is dropped because the place where a next answer would begin is no
// longer known.
ResponseParser::Progress ResponseParser::fail(const QString &why)
{
    m_state = Error;
    m_failure = why;
    m_keepAlive = false;
    return Failed;
}

// Moves p past what it took. Without a newline the bytes are stored in m_line and Partial is
// returned; the next call adds to them.
ResponseParser::Line ResponseParser::takeLine(const char *&p, const char *end, qint64 limit,
                                              QByteArray *line)
{
    const char *feed = static_cast<const char *>(std::memchr(p, '\n', size_t(end - p)));
    const char *stop = feed ? feed + 1 : end;
    // Tested before appending, so m_line cannot grow past the limit. The line end counts: with a
    // limit of 10 and 6 bytes stored, 4 more are accepted and 5 are TooLong.
    if (m_line.size() + (stop - p) > limit) {
        m_line.clear();
        return TooLong;
    }
    m_line.append(p, stop - p);
    p = stop;
    if (!feed)
        return Partial;
    *line = std::exchange(m_line, {});
    // Drops the newline and at most one '\r' before it, so lines ended by a bare newline are read
    // as well.
    line->chop(1);
    if (line->endsWith('\r'))
        line->chop(1);
    return Whole;
}

bool ResponseParser::parseStatusLine(const QByteArray &line)
{
    // "HTTP/1.x SSS reason"
    if (line.size() < 12 || !line.startsWith("HTTP/1.") || line.at(8) != ' ')
        return false;
    // The size check above makes these fixed positions valid: the minor version is at 7, the code
    // at 9 to 11, and the reason starts at 13.
    const char minor = line.at(7);
    if (minor != '0' && minor != '1')
        return false;
    m_minorVersion = minor - '0';
    const QByteArray code = line.mid(9, 3);
    if (!isDigits(code) || (line.size() > 12 && line.at(12) != ' '))
        return false;
    m_status = code.toInt();
    // Empty when the line ends right after the code, as in "HTTP/1.1 200".
    m_reason = line.mid(13);
    return m_status >= 100;
}

bool ResponseParser::addHeaderLine(const QByteArray &line)
{
    if (line.startsWith(' ') || line.startsWith('\t')) {
        // A folded line continues the header before it.
        if (m_headers.isEmpty())
            return false;
        m_headers.last().second += ' ' + line.trimmed();
        return true;
    }
    const qsizetype colon = line.indexOf(':');
    // Refuses a line without a colon and one whose name is empty.
    if (colon <= 0)
        return false;
    m_headers.append({line.left(colon).trimmed(), line.mid(colon + 1).trimmed()});
    return true;
}

// Runs at the blank line after the headers. Returns NeedMore after an interim answer, otherwise
// HeadComplete or Failed, with m_state set for what follows.
ResponseParser::Progress ResponseParser::headDone()
{
    // An interim answer (100 Continue and the like) is followed by the real one.
    if (m_status < 200) {
        if (m_status == 101)
            return fail(QString::fromLatin1(UnexpectedAnswerText));
        // Its head counts against the same budget.
        m_headers.clear();
        m_state = StatusLine;
        return NeedMore;
    }
    m_headComplete = true;
    const QByteArray connection = header("Connection");
    // HTTP/1.1 keeps the connection unless told "close"; HTTP/1.0 closes it unless told
    // "keep-alive".
    m_keepAlive = m_minorVersion == 1 ? !hasToken(connection, "close")
                                      : hasToken(connection, "keep-alive");

    // Every Transfer-Encoding line counts, as one list: read by its last
    // line alone, an answer could be framed otherwise than the controller
    // framed it. With any coding, the length frames nothing.
    bool coded = false;
    QByteArray codings;
    for (const auto &field : std::as_const(m_headers)) {
        if (field.first.compare("Transfer-Encoding", Qt::CaseInsensitive) != 0)
            continue;
        // Two lines "gzip" and "chunked" become "gzip, chunked", which is refused below as more
        // than one coding.
        if (coded)
            codings += ", ";
        codings += field.second;
        coded = true;
    }
    if (coded && m_minorVersion == 0)
        return fail(QString::fromLatin1(Http10TransferCodingText).arg(codingsText(codings)));
    if (coded && !isChunkedAlone(codings))
        return fail(QString::fromLatin1(TransferCodingText).arg(codingsText(codings)));

    QByteArray length;
    for (const auto &field : std::as_const(m_headers)) {
        if (field.first.compare("Content-Length", Qt::CaseInsensitive) != 0)
            continue;
        // Repeated lengths must match as text: "5" twice passes, "5" and "05" fail. The check runs
        // even when the body is chunked and the length is then discarded.
        if (!isDigits(field.second) || field.second.size() > MaximumLengthDigits
            || (!length.isEmpty() && length != field.second))
            return fail(QString::fromLatin1(UnexpectedAnswerText));
        length = field.second;
    }
    if (!length.isEmpty())
        m_contentLength = length.toLongLong();

    // Such answers have no body whatever their headers say, so this test comes before the framing
    // ones. A Content-Length on a HEAD answer stays in m_contentLength as information.
    if (m_headRequest || m_status == 204 || m_status == 304) {
        m_state = Done;
    } else if (coded) {
        m_contentLength = -1;
        m_headBytes = 0; // the trailers have a budget of their own
        m_state = ChunkSize;
    } else if (m_contentLength >= 0) {
        m_remaining = m_contentLength;
        m_state = m_remaining > 0 ? FixedBody : Done;
    } else {
        // With neither coding nor length, the body ends where the connection does, so it cannot
        // carry another request.
        m_keepAlive = false;
        m_state = UntilClose;
    }
    return HeadComplete;
}

// Runs until the data is used up, the head is complete, or the answer ends or fails. Body bytes
// are appended to *body, and *consumed tells how far it got; bytes after the end of the answer are
// left unconsumed.
ResponseParser::Progress ResponseParser::feed(const char *data, qint64 size, qint64 *consumed,
                                              QByteArray *body)
{
    const char *p = data;
    const char *end = data + size;
    const auto result = [&](Progress progress) {
        *consumed = p - data;
        return progress;
    };
    while (true) {
        switch (m_state) {
        // Tested before looking for data, so an answer without a body completes even when fed zero
        // bytes.
        case Done:
            return result(Complete);
        case Error:
            return result(Failed);
        case StatusLine:
        case HeaderLines:
        case Trailers: {
            if (p == end)
                return result(NeedMore);
            // A line counts once it is whole, with what came of it in
            // earlier pieces: the budget holds however the answer is cut.
            const qint64 earlier = m_line.size();
            const char *start = p;
            QByteArray line;
            const Line taken = takeLine(p, end, m_headLimit - m_headBytes, &line);
            if (taken == TooLong)
                return result(fail(QString::fromLatin1(HeadTooLargeText).arg(m_headLimit)));
            if (taken == Partial)
                return result(NeedMore);
            // The stored part was read before takeLine() emptied m_line: 6 bytes from an earlier
            // piece and 4 from this one charge 10 for the line.
            m_headBytes += earlier + (p - start);
            if (m_state == StatusLine) {
                // Blank lines before the status line are tolerated (within the budget).
                if (line.isEmpty())
                    continue;
                if (!parseStatusLine(line))
                    return result(fail(QString::fromLatin1(UnexpectedAnswerText)));
                m_state = HeaderLines;
            } else if (m_state == HeaderLines) {
                if (line.isEmpty()) {
                    const Progress progress = headDone();
                    if (progress == NeedMore)
                        continue;
                    // Returns here even if data is left, so the caller can act on the head before
                    // any body byte is delivered.
                    return result(progress);
                }
                if (!addHeaderLine(line))
                    return result(fail(QString::fromLatin1(UnexpectedAnswerText)));
            } else if (line.isEmpty()) {
                // The blank line ends the trailers; other trailer lines are counted against the
                // budget and dropped.
                m_state = Done;
            }
            break;
        }
        case ChunkSize: {
            if (p == end)
                return result(NeedMore);
            QByteArray line;
            const Line taken = takeLine(p, end, ChunkLineLimit, &line);
            if (taken == TooLong)
                return result(fail(QString::fromLatin1(UnexpectedAnswerText)));
            if (taken == Partial)
                return result(NeedMore);
            const qint64 chunk = chunkSizeOf(line);
            if (chunk < 0)
                return result(fail(QString::fromLatin1(UnexpectedAnswerText)));
            m_remaining = chunk;
            // A chunk of size 0 is the last one; the trailers follow it.
            m_state = chunk > 0 ? ChunkData : Trailers;
            break;
        }
        case ChunkData:
        case FixedBody: {
            if (p == end)
                return result(NeedMore);
            // Takes no more than the current chunk or body has left: with 10 remaining and a piece
            // of 4, it appends 4 and waits for 6.
            const qint64 take = qMin<qint64>(m_remaining, end - p);
            body->append(p, take);
            p += take;
            m_remaining -= take;
            if (m_remaining == 0)
                m_state = m_state == FixedBody ? Done : ChunkEnd;
            break;
        }
        case ChunkEnd: {
            if (p == end)
                return result(NeedMore);
            QByteArray line;
            // Two bytes leave room for just the line end after the chunk's data; anything else
            // means the data did not match its announced size.
            const Line taken = takeLine(p, end, 2, &line);
            if (taken == TooLong || (taken == Whole && !line.isEmpty()))
                return result(fail(QString::fromLatin1(UnexpectedAnswerText)));
            if (taken == Partial)
                return result(NeedMore);
            m_state = ChunkSize;
            break;
        }
        case UntilClose:
            body->append(p, end - p);
            p = end;
            // More may come at any time, so Complete has to come from close().
            return result(NeedMore);
        }
    }
}

ResponseParser::Progress ResponseParser::close(bool clean)
{
    // The end of the connection completes a body of this kind when it was clean; in any other
    // unfinished state the answer was cut short.
    if (m_state == UntilClose && clean)
        m_state = Done;
    if (m_state == Done)
        return Complete;
    if (m_state == Error)
        return Failed;
    return fail(QString::fromLatin1(AnswerCutShortText));
}

} // namespace ControllerHttp
