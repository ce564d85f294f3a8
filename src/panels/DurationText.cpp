#include "panels/DurationText.h"

#include <QDebug>
#include <QStringView>
#include <QTime>

#include <algorithm>
#include <array>
#include <cmath>
#include <iterator>

namespace {

constexpr double SecondsPerDay = 86400.0;
// 2^24: up to here a float holds every whole second.
constexpr float LongestFormattedSeconds = 16777216.0f;
constexpr double SecondsPerHour = 3600.0;
constexpr double SecondsPerMinute = 60.0;

// The unit form's fields in their order, each with its words, longer
// first so that "2days" is two days and not "2day" followed by a seconds
// field without a number.
constexpr QLatin1String DayWords[] = {QLatin1String("days"), QLatin1String("day"),
                                      QLatin1String("ds"), QLatin1String("d")};
constexpr QLatin1String HourWords[] = {QLatin1String("hours"), QLatin1String("hour"),
                                       QLatin1String("hs"), QLatin1String("h")};
constexpr QLatin1String MinuteWords[] = {QLatin1String("minutes"), QLatin1String("minute"),
                                         QLatin1String("mins"), QLatin1String("min"),
                                         QLatin1String("m")};
constexpr QLatin1String SecondWords[] = {QLatin1String("seconds"), QLatin1String("second"),
                                         QLatin1String("secs"), QLatin1String("sec"),
                                         QLatin1String("s")};

struct Unit
{
    double seconds;
    const QLatin1String *wordsBegin;
    const QLatin1String *wordsEnd;
};

constexpr std::array<Unit, 4> Units = {{
    {SecondsPerDay, std::begin(DayWords), std::end(DayWords)},
    {SecondsPerHour, std::begin(HourWords), std::end(HourWords)},
    {SecondsPerMinute, std::begin(MinuteWords), std::end(MinuteWords)},
    {1.0, std::begin(SecondWords), std::end(SecondWords)},
}};

bool isDigit(QChar c)
{
    return c >= QLatin1Char('0') && c <= QLatin1Char('9');
}

bool isPoint(QChar c, bool commaToo)
{
    return c == QLatin1Char('.') || (commaToo && c == QLatin1Char(','));
}

// End of the longest number from pos: digits, at most one point, digits.
// Any of the three may be missing, so the number may be empty.
qsizetype numberEnd(QStringView text, qsizetype pos, bool commaToo)
{
    while (pos < text.size() && isDigit(text[pos]))
        ++pos;
    if (pos < text.size() && isPoint(text[pos], commaToo)) {
        ++pos;
        while (pos < text.size() && isDigit(text[pos]))
            ++pos;
    }
    return pos;
}

// A plain decimal number in the C locale; a comma is a decimal point too.
bool toNumber(QStringView field, double *value)
{
    QString text = field.trimmed().toString();
    text.replace(QLatin1Char(','), QLatin1Char('.'));
    bool ok = false;
    *value = text.toDouble(&ok);
    return ok && !text.isEmpty() && std::isfinite(*value);
}

// The unit form: optional fields for days, hours, minutes and seconds, in
// this order, each a number and a unit word. Every field's number is
// fixed by where it starts (a unit word never begins with a digit or a
// point), so the search only tries each field's words and its absence:
// a bounded number of paths, each a single pass over the text.
using UnitNumbers = std::array<QStringView, 4>;

bool matchUnits(QStringView text, qsizetype pos, size_t field, UnitNumbers *numbers,
                std::array<bool, 4> *present)
{
    if (field == Units.size())
        return pos == text.size();
    const qsizetype wordStart = numberEnd(text, pos, false);
    const QStringView rest = text.mid(wordStart);
    for (auto word = Units[field].wordsBegin; word != Units[field].wordsEnd; ++word) {
        if (!rest.startsWith(*word, Qt::CaseInsensitive))
            continue;
        (*numbers)[field] = text.mid(pos, wordStart - pos);
        (*present)[field] = true;
        if (matchUnits(text, wordStart + word->size(), field + 1, numbers, present))
            return true;
    }
    (*present)[field] = false;
    return matchUnits(text, pos, field + 1, numbers, present);
}

// The clock form: up to four fields of digits with at most one point or
// comma each, a colon between two fields optional. Each field takes the
// longest number it can: no other split needs fewer fields.
bool matchClock(QStringView text, std::array<QStringView, 4> *fields)
{
    qsizetype pos = 0;
    for (size_t i = 0; i < fields->size(); ++i) {
        const qsizetype end = numberEnd(text, pos, true);
        (*fields)[i] = text.mid(pos, end - pos);
        pos = end;
        if (i + 1 < fields->size() && pos < text.size() && text[pos] == QLatin1Char(':'))
            ++pos;
    }
    return pos == text.size();
}

double fail(bool *ok)
{
    *ok = false;
    return 0.0;
}

// A sum of fields that each fit a double may still overflow it.
double done(double total, bool *ok)
{
    if (!std::isfinite(total))
        return fail(ok);
    *ok = true;
    return total;
}

} // namespace

double parseTime(const QString &text, bool *ok)
{
    const QString simplified = text.simplified();
    if (simplified.isEmpty()) {
        *ok = true;
        return 0.0;
    }
    QString edited = simplified;
    // An empty field after a colon reads as 0: "1:" is one minute.
    edited.replace(QLatin1String(":"), QLatin1String(":0"));
    edited.remove(QLatin1Char(' '));

    UnitNumbers numbers;
    std::array<bool, 4> present = {};
    if (matchUnits(edited, 0, 0, &numbers, &present)) {
        double total = 0.0;
        for (size_t i = 0; i < numbers.size(); ++i) {
            if (!present[i])
                continue;
            double amount = 0.0;
            if (!toNumber(numbers[i], &amount))
                return fail(ok);
            total += amount * Units[i].seconds;
        }
        return done(total, ok);
    }

    std::array<QStringView, 4> fields;
    if (matchClock(edited, &fields)) {
        // From the last field back: seconds, minutes, hours, days.
        static constexpr std::array<double, 4> scale = {1.0, SecondsPerMinute, SecondsPerHour,
                                                        SecondsPerDay};
        double total = 0.0;
        size_t slot = 0;
        for (auto field = fields.crbegin(); field != fields.crend(); ++field) {
            if (field->isEmpty())
                continue;
            double amount = 0.0;
            if (!toNumber(*field, &amount))
                return fail(ok);
            total += amount * scale[slot++];
        }
        return done(total, ok);
    }

    qDebug().noquote() << DurationTexts::ParseFailed << edited << DurationTexts::ParseFailedOriginal
                       << text;
    return fail(ok);
}

double boundedSeconds(double seconds)
{
    if (!(seconds > 0.0))
        return 0.0;
    return std::min(seconds, LongestTypedSeconds);
}

QString formatTime(float seconds)
{
    // Also keeps every conversion to an integer below within its range.
    if (!(seconds > 0.0f))
        seconds = 0.0f;
    seconds = std::min(seconds, LongestFormattedSeconds);
    float days = 0.0f;
    if (seconds >= 86400.0f) {
        days = std::floor(seconds / 86400.0f);
        seconds = seconds - days * 86400.0f;
    }
    const float whole = std::floor(seconds);
    const int ms = int(std::floor((seconds - whole) * 1000.0f));
    const QTime t = QTime(0, 0).addSecs(int(whole)).addMSecs(ms);
    QString pattern;
    if (days > 0)
        pattern = QStringLiteral("HH:mm:ss");
    else if (t.hour() > 0)
        pattern = QStringLiteral("H:mm:ss");
    else if (t.minute() > 0)
        pattern = QStringLiteral("m:ss");
    else
        pattern = QStringLiteral("0:ss");
    QString text = t.toString(pattern);
    if (t.msec() > 0)
        text = QStringLiteral("%1.%2").arg(text).arg(t.msec() / 10, 2, 10, QLatin1Char('0'));
    if (days > 0)
        text = QStringLiteral("%1:%2").arg(qint64(days)).arg(text);
    return text;
}
