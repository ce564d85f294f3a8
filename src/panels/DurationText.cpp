#include "panels/DurationText.h"

#include <QDebug>
#include <QRegularExpression>
#include <QTime>

#include <array>
#include <cmath>

namespace {

constexpr double SecondsPerDay = 86400.0;
constexpr double SecondsPerHour = 3600.0;
constexpr double SecondsPerMinute = 60.0;

// Longer unit words first, so "2days" is two days and not "2day" followed
// by an empty seconds field.
const QRegularExpression &unitForm()
{
    static const QRegularExpression re(
        QStringLiteral("^(\\d*\\.?\\d*(?:days|day|ds|d))?"
                       "(\\d*\\.?\\d*(?:hours|hour|hs|h))?"
                       "(\\d*\\.?\\d*(?:minutes|minute|mins|min|m))?"
                       "(\\d*\\.?\\d*(?:seconds|second|secs|sec|s))?$"),
        QRegularExpression::CaseInsensitiveOption);
    return re;
}

const QRegularExpression &clockForm()
{
    static const QRegularExpression re(
        QStringLiteral("^(\\d*[\\.,]?\\d*)?:?(\\d*[\\.,]?\\d*)?:?(\\d*[\\.,]?\\d*)?:?"
                       "(\\d*[\\.,]?\\d*)$"),
        QRegularExpression::CaseInsensitiveOption);
    return re;
}

const QRegularExpression &unitWord()
{
    static const QRegularExpression re(QStringLiteral("[a-z]+$"),
                                       QRegularExpression::CaseInsensitiveOption);
    return re;
}

// A plain decimal number in the C locale; a comma is a decimal point too.
bool toNumber(QString text, double *value)
{
    text.replace(QLatin1Char(','), QLatin1Char('.'));
    bool ok = false;
    *value = text.trimmed().toDouble(&ok);
    return ok && !text.trimmed().isEmpty();
}

// Seconds of one unit word's amount.
double unitSeconds(const QString &word)
{
    switch (word.at(0).toLower().toLatin1()) {
    case 'd':
        return SecondsPerDay;
    case 'h':
        return SecondsPerHour;
    case 'm':
        return SecondsPerMinute;
    default:
        return 1.0;
    }
}

double fail(bool *ok)
{
    *ok = false;
    return 0.0;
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
    edited.remove(QRegularExpression(QStringLiteral("\\s")));

    const QRegularExpressionMatch units = unitForm().match(edited);
    if (units.hasMatch()) {
        double total = 0.0;
        for (int i = 1; i <= 4; ++i) {
            const QString group = units.captured(i);
            if (group.isEmpty())
                continue;
            const QString word = unitWord().match(group).captured(0);
            double amount = 0.0;
            if (!toNumber(group.left(group.size() - word.size()), &amount))
                return fail(ok);
            total += amount * unitSeconds(word);
        }
        *ok = true;
        return total;
    }

    const QRegularExpressionMatch clock = clockForm().match(edited);
    if (clock.hasMatch()) {
        // From the last field back: seconds, minutes, hours, days.
        static constexpr std::array<double, 4> scale = {1.0, SecondsPerMinute, SecondsPerHour,
                                                        SecondsPerDay};
        double total = 0.0;
        size_t slot = 0;
        for (int i = 4; i >= 1; --i) {
            const QString field = clock.captured(i);
            if (field.isEmpty())
                continue;
            double amount = 0.0;
            if (!toNumber(field, &amount))
                return fail(ok);
            total += amount * scale[slot++];
        }
        *ok = true;
        return total;
    }

    qDebug().noquote() << DurationTexts::ParseFailed << edited << DurationTexts::ParseFailedOriginal
                       << text;
    return fail(ok);
}

QString formatTime(float seconds)
{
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
