/*
 * Makes text from outside fit to be shown on one line by writing each character that would break
 * or reorder it as a backslash escape. Both forms of oneLine() decide by needsEscape(); the one
 * with a limit builds the whole line first and, if that is too long, walks the source text again
 * to find where it may be cut. fromController() only decodes, so its result still has to go
 * through oneLine().
 */
#include "controllers/ControllerDisplayText.h"

#include <QStringDecoder>

#include <algorithm>

namespace {

// Every such character lies in the basic plane, so a UTF-16 unit decides.
bool needsEscape(QChar c)
{
    const QChar::Category category = c.category();
    return category == QChar::Other_Control || category == QChar::Separator_Line
            || category == QChar::Separator_Paragraph || ControllerDisplayText::reordersText(c.unicode());
}

int escapeDigits(char16_t code)
{
    return code < 0x100 ? 2 : 4;
}

void appendEscape(QString &line, char16_t code)
{
    static constexpr char Digits[] = "0123456789ABCDEF";
    const int digits = escapeDigits(code);
    line.append(QLatin1Char('\\')).append(QLatin1Char(digits == 2 ? 'x' : 'u'));
    // Highest digit first: 0x202E has four digits, so the shifts are 12, 8, 4 and 0; 0x0A has two,
    // so 4 and 0.
    for (int shift = (digits - 1) * 4; shift >= 0; shift -= 4)
        line.append(QLatin1Char(Digits[(code >> shift) & 0xF]));
}

} // namespace

namespace ControllerDisplayText {

bool reordersText(char16_t code)
{
    return code == 0x061C || code == 0x200E || code == 0x200F || (code >= 0x202A && code <= 0x202E)
            || (code >= 0x2066 && code <= 0x2069);
}

QString oneLine(const QString &text)
{
    if (std::none_of(text.cbegin(), text.cend(), needsEscape))
        return text;
    QString line;
    line.reserve(text.size() + 16);
    for (const QChar c : text) {
        if (needsEscape(c))
            appendEscape(line, c.unicode());
        else
            line.append(c);
    }
    return line;
}

QString oneLine(const QString &text, qsizetype limit)
{
    QString line = oneLine(text);
    if (line.size() <= limit)
        return line;
    // Cut with room for the mark, never within an escape or a surrogate pair.
    const qsizetype room = qMax<qsizetype>(0, limit - 1);
    // Counts units of the escaped line while i counts those of the source: a line feed adds 4 here
    // and 1 to i.
    qsizetype kept = 0;
    for (qsizetype i = 0; i < text.size();) {
        const QChar c = text.at(i);
        qsizetype units = 1;
        qsizetype width = 1;
        if (needsEscape(c))
            width = 2 + escapeDigits(c.unicode());
        else if (c.isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate())
            units = width = 2;
        if (kept + width > room)
            break;
        kept += width;
        i += units;
    }
    line.truncate(kept);
    line.append(QChar(0x2026));
    return line;
}

QString fromController(const QByteArray &bytes)
{
    // Stateless makes a sequence cut off at the end an error instead of holding it back for more
    // input.
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString text = utf8.decode(bytes);
    return utf8.hasError() ? QString::fromLatin1(bytes) : text;
}

} // namespace ControllerDisplayText
