/*
 * Goes through the text once, counting digits and dots, and hands back the very same text when it
 * is four numbers, an empty string at the first character that breaks the form.
 */
#include "controllers/ControllerAddress.h"

#include <QStringView>

namespace ControllerAddress {

QString canonical(const QString &text)
{
    constexpr int Parts = 4;
    int parts = 0;
    int digits = 0;
    int value = 0;
    for (qsizetype i = 0; i <= text.size(); ++i) {
        // A dot is supplied past the end, so the last number is closed by the same branch as the
        // others: "10.0.0." fails there with digits 0.
        const QChar c = i < text.size() ? text.at(i) : QLatin1Char('.');
        if (c >= QLatin1Char('0') && c <= QLatin1Char('9')) {
            // No leading zeros: "012" is twelve to some and ten to others.
            if (digits == 1 && value == 0)
                return {};
            value = value * 10 + (c.unicode() - u'0');
            if (++digits > 3 || value > 255)
                return {};
        } else if (c == QLatin1Char('.')) {
            if (digits == 0 || ++parts > Parts)
                return {};
            digits = 0;
            value = 0;
        } else {
            return {};
        }
    }
    return parts == Parts ? text : QString();
}

} // namespace ControllerAddress
