/*
 * Keeps a colour in one of four kinds (RGB, HSV, Yxy or N-channel), with `spec` telling which
 * components count, and moves it to and from numbers, text, streams and Qt's own colours. Levels
 * and alpha are held as 32-bit values, hue in hundredths of a degree, and Yxy components as reals.
 * Setters turn the colour invalid when a value they check is out of range, so a refused call does
 * not keep the old colour. Component getters read through a copy converted to the kind they need
 * and leave the colour itself unchanged. name() and setNamedColor() share one text layout, so a
 * change to either has to be matched in the other.
 */
#include "color/VTColor.h"

#include "color/ColorConstants.h"
#include "color/VTColorStorage.h"

#include <QDataStream>
#include <QDebug>
#include <QStringList>

#include <algorithm>
#include <cmath>
#include <cstring>

using namespace VTColorStorage;

namespace {

// The tests take signed values so that a negative, such as the -1 parseHexColor() leaves for a
// malformed text, is refused before a cast could wrap it to a large level.
bool in8(int v) { return v >= 0 && v <= 255; }
bool in16(int v) { return v >= 0 && v <= 65535; }

// Components of the text form: a level is an unsigned decimal, a fraction
// (luminance, chromaticity) a finite real in 0..1. A field that is neither
// is refused, so that no unbounded value reaches the scalings and
// conversions the colour goes through.
bool readLevel(const QString &field, quint32 *value)
{
    bool ok = false;
    *value = field.toUInt(&ok);
    return ok;
}

bool readFraction(const QString &field, double *value)
{
    bool ok = false;
    *value = field.toDouble(&ok);
    return ok && inUnit(*value);
}

// The colour read in the kind a getter needs: its own members when it
// already has that kind (or is invalid: zeroed members), else a converted copy.
VTColor rgbForm(const VTColor &c)
{
    return (c.spec == VTColor::Rgb || c.spec == VTColor::Invalid) ? c : c.toRgb();
}

VTColor hsvForm(const VTColor &c)
{
    return (c.spec == VTColor::Hsv || c.spec == VTColor::Invalid) ? c : c.toHsv();
}

VTColor yxyForm(const VTColor &c)
{
    return (c.spec == VTColor::Yxy || c.spec == VTColor::Invalid) ? c : c.toYxy(0, -1);
}

// Compares code units directly, so only ASCII digits and letters count; -1 stands for everything
// else.
int hexDigit(QChar c)
{
    const char16_t u = c.unicode();
    if (u >= '0' && u <= '9')
        return u - '0';
    if (u >= 'a' && u <= 'f')
        return u - 'a' + 10;
    if (u >= 'A' && u <= 'F')
        return u - 'A' + 10;
    return -1;
}

// "#RRGGBB", "#AARRGGBB", "#RRRRGGGGBBBB" or "#AAAARRRRGGGGBBBB" to four
// 16-bit values. False only for texts of 18 characters or more; a wrong
// length or a non-hex digit gives values out of range, which the RGB setter
// then reports.
bool parseHexColor(QStringView text, int *red, int *green, int *blue, int *alpha)
{
    if (text.size() >= 18)
        return false;
    *red = *green = *blue = *alpha = -1;
    // Drops the first character without looking at it: callers must have checked that it is '#'.
    const QStringView digits = text.mid(1);
    const qsizetype length = digits.size();
    if (length != 6 && length != 8 && length != 12 && length != 16)
        return true;
    const bool wide = length >= 12;
    const int groupLength = wide ? 4 : 2;
    // Gives 3 groups for 6 or 12 digits and 4 for 8 or 16, the fourth being the alpha.
    const int groups = int(length / groupLength);
    int values[4] = {0, 0, 0, 0};
    for (int g = 0; g < groups; ++g) {
        int v = 0;
        for (int i = 0; i < groupLength; ++i) {
            const int d = hexDigit(digits.at(g * groupLength + i));
            // The outputs are written only after the last digit, so leaving here keeps all four at
            // -1, which setRgb16() refuses.
            if (d < 0)
                return true;
            v = v * 16 + d;
        }
        // Multiplying by 257 repeats the byte in both halves, so that full stays full: ff becomes
        // 65535 and 80 (128) becomes 32896, which is 8080 in hex.
        values[g] = wide ? v : v * 257;
    }
    // The alpha group comes first when there is one, which shifts the colours by one place:
    // "#80ff0000" gives alpha 32896, red 65535, and green and blue 0.
    const bool hasAlpha = groups == 4;
    *alpha = hasAlpha ? values[0] : 65535;
    *red = values[hasAlpha ? 1 : 0];
    *green = values[hasAlpha ? 2 : 1];
    *blue = values[hasAlpha ? 3 : 2];
    return true;
}

} // namespace

// --- Construction ----------------------------------------------------------

VTColor::VTColor(const QColor &color)
{
    // QColor's integer getters return 0..255, so the setter's range test cannot fail here; finer
    // precision in the QColor is lost.
    setRgb8(color.red(), color.green(), color.blue(), color.alpha(), 0);
}

VTColor::VTColor(const QString &text)
{
    setNamedColor(text);
}

VTColor::VTColor(QRgb rgb)
{
    // The value's own alpha byte is ignored: such colours are always opaque.
    storeRgb(from8(qRed(rgb)), from8(qGreen(rgb)), from8(qBlue(rgb)), MaxStored, 0);
}

VTColor::VTColor(int red16, int green16, int blue16, int alpha16)
{
    setRgb16(red16, green16, blue16, alpha16, 0);
}

// Two reals mean a chromaticity, taken at full luminance and opaque, whereas four integers mean
// 16-bit RGB.
VTColor::VTColor(double chromaX, double chromaY)
{
    setYxyF(1.0, chromaX, chromaY, 1.0, 0);
}

VTColor::VTColor(Qt::GlobalColor color)
    : VTColor(QColor(color))
{
}

// Tests the ranges before the setter does, so that the warning names this function and the caller
// gets a default-constructed colour.
VTColor VTColor::fromRgb(int red, int green, int blue, int alpha, int profile)
{
    if (!in8(red) || !in8(green) || !in8(blue) || !in8(alpha)) {
        qWarning("VTColor::fromRgb: RGB parameters out of range");
        return VTColor();
    }
    VTColor c;
    c.setRgb8(red, green, blue, alpha, profile);
    return c;
}

VTColor VTColor::fromRgbF(double red, double green, double blue, double alpha, int profile)
{
    if (!inUnit(red) || !inUnit(green) || !inUnit(blue) || !inUnit(alpha)) {
        qWarning("VTColor::fromRgbF: RGB parameters out of range");
        return VTColor();
    }
    VTColor c;
    c.setRgbF(red, green, blue, alpha, profile);
    return c;
}

VTColor VTColor::fromHsv(int hue, int saturation, int value, int alpha, int profile)
{
    // A hue of -1 means no hue. Unlike setHsv8(), this takes -1 but not 360.
    if (hue < -1 || hue > 359 || !in8(saturation) || !in8(value) || !in8(alpha)) {
        qWarning("VTColor::fromHsv: HSV parameters out of range");
        return VTColor();
    }
    VTColor c;
    // The -1 is passed on unscaled because the getters compare the stored hue with exactly -1;
    // scaled to -100 it would read as an angle. A hue of 359 is stored as 35900.
    c.storeHsv(hue == -1 ? -1 : hue * 100, from8(saturation), from8(value), from8(alpha),
               profile);
    return c;
}

VTColor VTColor::fromHsvF(double hue, double saturation, double value, double alpha,
                          int profile)
{
    if ((!inUnit(hue) && hue != -1.0) || !inUnit(saturation) || !inUnit(value)
        || !inUnit(alpha)) {
        qWarning("VTColor::fromHsvF: HSV parameters out of range");
        return VTColor();
    }
    VTColor c;
    c.setHsvF(hue, saturation, value, alpha, profile);
    return c;
}

// Leaves all checking to the setter, so a refused list comes back as an invalid colour.
VTColor VTColor::fromNchannelF(const QList<double> &values, int colorType, int profile,
                               bool huelock)
{
    VTColor c;
    c.setNchannelF(values, colorType, profile, huelock);
    return c;
}

VTColor VTColor::fromGlobalColor(Qt::GlobalColor color)
{
    return VTColor(color);
}

// --- Setters -----------------------------------------------------------------

void VTColor::invalidate()
{
    *this = VTColor();
}

// Stores without checking: callers pass a hue in hundredths of a degree or -1, and the other
// values already in the stored scale. The colour-consistency flag is not touched.
void VTColor::storeHsv(qint32 hue, quint32 saturation, quint32 value, quint32 alphaValue,
                       int profile)
{
    colorType = 1;
    profileId = profile;
    spec = Hsv;
    alpha = alphaValue;
    ct.hsv.hue = hue;
    ct.hsv.saturation = saturation;
    ct.hsv.value = value;
}

void VTColor::setRgb8(int red, int green, int blue, int alphaValue, int profile)
{
    if (!in8(red) || !in8(green) || !in8(blue) || !in8(alphaValue)) {
        qWarning("VTColor::setRgb8: RGB parameters out of range");
        // The previous colour is given up as well: after a refused call the object is invalid, not
        // unchanged.
        invalidate();
        return;
    }
    storeRgb(from8(red), from8(green), from8(blue), from8(alphaValue), profile);
}

void VTColor::setRgb16(int red, int green, int blue, int alphaValue, int profile)
{
    if (!in16(red) || !in16(green) || !in16(blue) || !in16(alphaValue)) {
        qWarning("VTColor::setRgb16: RGB parameters out of range");
        invalidate();
        return;
    }
    storeRgb(from16(quint32(red)), from16(quint32(green)), from16(quint32(blue)),
             from16(quint32(alphaValue)), profile);
}

void VTColor::setHsv8(int hue, int saturation, int value, int alphaValue, int profile)
{
    if (hue < 0 || hue > 360 || !in8(saturation) || !in8(value) || !in8(alphaValue)) {
        qWarning("VTColor::setHsv8: HSV parameters out of range");
        invalidate();
        return;
    }
    // A hue of 360 is accepted and wraps to 0, so both ends of the circle store the same angle.
    storeHsv((hue % 360) * 100, from8(saturation), from8(value), from8(alphaValue), profile);
}

void VTColor::setHsv16(int hue, int saturation, int value, int alphaValue, int profile)
{
    if (hue < -1 || hue > 65535 || !in16(saturation) || !in16(value) || !in16(alphaValue)) {
        qWarning("VTColor::setHsv16: HSV parameters out of range");
        invalidate();
        return;
    }
    // Whole turns are removed before scaling, so 725 becomes 5 degrees and is stored as 500. The
    // -1 is set apart first, since the remainder would turn it into an angle of -100.
    storeHsv(hue == -1 ? -1 : (hue % 360) * 100, from16(quint32(saturation)),
             from16(quint32(value)), from16(quint32(alphaValue)), profile);
}

void VTColor::setHsvF(double hue, double saturation, double value, double alphaValue,
                      int profile)
{
    if ((!inUnit(hue) && hue != -1.0) || !inUnit(saturation) || !inUnit(value)
        || !inUnit(alphaValue)) {
        qWarning("VTColor::setHsvF: HSV parameters out of range");
        invalidate();
        return;
    }
    // Rounds to the nearest hundredth of a degree: 0.3333 gives 11998.8 and is stored as 11999. A
    // hue of 1.0 is stored as 36000 and not wrapped to 0; hue() caps it at 359.
    const qint32 storedHue = hue == -1.0 ? -1 : qint32(std::trunc(hue * 36000.0 + 0.5));
    storeHsv(storedHue, fromF(saturation), fromF(value), fromF(alphaValue), profile);
}

// An alpha out of range costs the whole colour, not just the alpha.
void VTColor::setAlpha8(int alphaValue)
{
    if (!in8(alphaValue)) {
        qWarning("VTColor::setAlpha8: alpha parameter out of range");
        invalidate();
        return;
    }
    alpha = from8(alphaValue);
}

void VTColor::setAlphaF(double alphaValue)
{
    // Unlike setAlpha8(), this invalidates the colour without a warning.
    if (!inUnit(alphaValue)) {
        invalidate();
        return;
    }
    alpha = fromF(alphaValue);
}

// Only the alpha is range-checked here; luminance and chromaticity are stored as given, so callers
// with unchecked numbers test them first, as setNamedColor() does.
void VTColor::setYxy16(double luminance, double x, double y, uint alpha16, int profile)
{
    if (alpha16 > 65535) {
        qWarning("%s", ColorConstants::Alpha16RangeMessage);
        invalidate();
    } else {
        spec = Yxy;
        alpha = from16(alpha16);
    }
    ct.yxy.luminance = luminance;
    ct.yxy.x = x;
    ct.yxy.y = y;
    profileId = profile;
}

void VTColor::setYxyF(double luminance, double x, double y, double alphaValue, int profile)
{
    // The alpha first goes through 16 bits so that setYxy16() can report a bad one; 65536 is the
    // smallest value it refuses.
    const double alpha16 = std::trunc(alphaValue * 65535.0);
    // Anything outside 0..65535 (also NaN) is handed on as an out-of-range value.
    setYxy16(luminance, x, y, (alpha16 >= 0.0 && alpha16 <= 65535.0) ? uint(alpha16) : 65536u,
             profile);
    // The 16-bit pass truncated the alpha (0.5 became 32767), so the exact value replaces it here.
    // The second test is also stricter: 1.000001 truncates to 65535 and passes the first, but is
    // refused now.
    if (inUnit(alphaValue))
        alpha = fromF(alphaValue);
    else
        invalidate();
}

// Shared by the three setters below; `member` is 0 for luminance, 1 for x and 2 for y, and indexes
// both arrays.
void VTColor::rewriteYxyMember(int member, double v)
{
    if (!inUnit(v)) {
        invalidate();
        return;
    }
    // A colour already in Yxy is changed in place, so its other members and its alpha keep their
    // full precision.
    if (spec == Yxy) {
        double *members[] = {&ct.yxy.luminance, &ct.yxy.x, &ct.yxy.y};
        *members[member] = v;
        return;
    }
    // All three components are read before setYxy16() overwrites the storage they come from. The
    // colour is Yxy from then on, whatever kind it was, and its alpha keeps only its upper 16
    // bits.
    double values[] = {luminance(), chromaX(), chromaY()};
    values[member] = v;
    setYxy16(values[0], values[1], values[2], alpha >> 16, profileId);
}

void VTColor::setLuminance(double luminance)
{
    rewriteYxyMember(0, luminance);
}

void VTColor::setChromaX(double x)
{
    rewriteYxyMember(1, x);
}

void VTColor::setChromaY(double y)
{
    rewriteYxyMember(2, y);
}

// The list starts with the intensity, followed by the channels: {1.0, 0.5, 0.25} is a two-channel
// colour at full intensity.
void VTColor::setNchannelF(const QList<double> &values, int type, int profile, bool huelock)
{
    // An empty list has no intensity: NaN fails the range test.
    storeNchannelF(values.isEmpty() ? qQNaN() : values.first(),
                   values.isEmpty() ? nullptr : values.constData() + 1,
                   int(values.size()) - 1, type, profile, huelock);
}

void VTColor::setNchannel16(const QList<quint32> &values, int type, int profile, bool huelock)
{
    spec = Nchannel;
    if (!values.isEmpty() && values.first() <= 65535) {
        alpha = from16(values.first());
    } else {
        qWarning("%s", ColorConstants::Alpha16RangeMessage);
        invalidate();
    }
    // The intensity is not a channel, hence the -1; an empty list clamps from -1 to 0, and
    // channels beyond MaxChannels are dropped.
    const int count = std::clamp(int(values.size()) - 1, 0, int(MaxChannels));
    ct.nchannel.channelCount = quint32(count);
    // Unused slots are cleared as well. The output-levels memo compares the whole component block,
    // so leftovers there would make two equal colours look different.
    for (int i = 0; i < MaxChannels; ++i)
        ct.nchannel.channels[i] = i < count ? from16(values.at(i + 1)) : 0;
    colorType = type;
    profileId = profile;
    huelockEnabled = huelock;
}

// --- Text form -------------------------------------------------------------------

QString VTColor::name() const
{
    using namespace ColorConstants;
    switch (spec) {
    case Rgb:
    case Hsv: {
        // HSV is written as RGB, so a colour read back from its text has the RGB kind and its hue
        // is no longer stored. The 16 hex digits hold alpha, red, green and blue, the order
        // parseHexColor() expects.
        const VTColor rgb = rgbForm(*this);
        return QString::asprintf("%s;%d;%d;#%04x%04x%04x%04x", RgbTag, colorType, profileId,
                                 to16(alpha), to16(rgb.ct.rgb.red), to16(rgb.ct.rgb.green),
                                 to16(rgb.ct.rgb.blue));
    }
    case Yxy:
        // The reals are written with six decimals, so luminance and chromaticity read back rounded
        // to that.
        return QString::asprintf("%s;%d;%d;%u;%f;%f;%f", YxyTag, colorType, profileId,
                                 alpha >> 16, ct.yxy.luminance, ct.yxy.x, ct.yxy.y);
    case Nchannel: {
        QString text = QString::asprintf("%s;%d;%d;%u", NchannelTag, colorType, profileId,
                                         alpha >> 16);
        // A colour holding fewer channels than its layout is padded with
        // zeros, so the reader (which expects the layout's count) never takes
        // the trailing flags for channels.
        const int held = heldChannels(*this);
        // Takes the larger of the two counts: three channels held in a five-channel layout are
        // written as five, and three held in a two-channel layout as three.
        const int written = std::max(held, std::min(channelCountForType(colorType),
                                                    int(MaxChannels)));
        for (int i = 0; i < written; ++i)
            text += QString::asprintf(";%u", i < held ? ct.nchannel.channels[i] >> 16 : 0u);
        text += QString::asprintf(";%u;%u", ct.nchannel.fromChromaticity,
                                  huelockEnabled ? 1u : 0u);
        return text;
    }
    case Invalid:
        break;
    }
    // An invalid colour gives an empty text, which setNamedColor() reads back as invalid.
    return QString();
}

// Expects colorType and profileId to be set from the text already, because the layout's channel
// count follows from the type. On false the caller invalidates the colour.
bool VTColor::parseNchannelText(const QStringList &fields)
{
    // Fields: tag, type, profile, intensity, channels..., fromChromaticity, huelock.
    // The count is the layout's; a text with more fields than the layout
    // explains was written from a colour holding more channels (a two-channel
    // white layout holding three, say) and carries them all.
    const int fieldCount = int(fields.size());
    const int layoutChannels = channelCountForType(colorType);
    // Four fields come before the channels, and the two flags at the end may be missing, so
    // layoutChannels + 4 is the shortest text accepted.
    if (fieldCount < layoutChannels + 4)
        return false;
    int count = layoutChannels;
    // With both flags a text has six fields besides its channels. For a two-channel layout, 8
    // fields are still two channels, while 9 mean 9 - 6 = 3.
    if (fieldCount > layoutChannels + 6) {
        count = fieldCount - 6;
        // Too many channels refuse the text; the setter would silently cut them off.
        if (count > MaxChannels)
            return false;
    }
    QList<quint32> values;
    values.reserve(count + 1);
    // Runs to count inclusive, because index 0 is the intensity in field 3 and the channels follow
    // from field 4.
    for (int i = 0; i <= count; ++i) {
        quint32 value = 0;
        // The intensity's range is the setter's, which reports it; a
        // channel beyond 16 bits would wrap when stored.
        if (!readLevel(fields.at(3 + i), &value) || (i > 0 && value > 65535u))
            return false;
        values.append(value);
    }
    // Colour consistency is assumed on, and replaced below only when the text carries the flag.
    setNchannel16(values, colorType, profileId, true);
    // The channels end at field count + 3, so this flag is field count + 4 and the next one count
    // + 5. Each is read only if the text is long enough to hold it.
    if (fieldCount >= count + 5)
        ct.nchannel.fromChromaticity = fields.at(count + 4).toUInt();
    if (fieldCount >= count + 6)
        huelockEnabled = fields.at(count + 5).toInt() != 0;
    return true;
}

// Tries the tagged form first, then a bare hex colour, then a colour name. The order matters
// because a tagged RGB text contains a hex colour too, but behind its tag.
void VTColor::setNamedColor(const QString &text)
{
    using namespace ColorConstants;
    if (text.isEmpty()) {
        invalidate();
        return;
    }
    if (text.contains(QLatin1Char(FieldSeparator))) {
        const QStringList fields = text.split(QLatin1Char(FieldSeparator), Qt::KeepEmptyParts);
        if (fields.size() < 4) {
            invalidate();
            return;
        }
        // Stored before the tag is examined, since parseNchannelText() relies on both. A field
        // that is not a number reads as 0.
        colorType = fields.at(1).toInt();
        profileId = fields.at(2).toInt();
        const QString &tag = fields.at(0);
        if (tag == QLatin1String(RgbTag)) {
            if (fields.size() != 4) {
                invalidate();
                return;
            }
            if (fields.at(3).startsWith(QLatin1Char('#'))) {
                // Left unset on purpose: parseHexColor() fills all four whenever it returns true,
                // and the other branch does not read them.
                int r, g, b, a;
                if (parseHexColor(fields.at(3), &r, &g, &b, &a))
                    setRgb16(r, g, b, a, 0);
                else
                    invalidate();
                return;
            }
        } else if (tag == QLatin1String(YxyTag)) {
            quint32 alpha16 = 0;
            double luminance = 0.0;
            double x = 0.0;
            double y = 0.0;
            // The alpha's range is the setter's, which reports it.
            if (fields.size() != 7 || !readLevel(fields.at(3), &alpha16)
                || !readFraction(fields.at(4), &luminance) || !readFraction(fields.at(5), &x)
                || !readFraction(fields.at(6), &y)) {
                invalidate();
                return;
            }
            setYxy16(luminance, x, y, alpha16, 0);
            return;
        } else if (tag == QLatin1String(NchannelTag)) {
            if (!parseNchannelText(fields))
                invalidate();
            return;
        }
    }
    if (text.startsWith(QLatin1Char('#'))) {
        int r, g, b, a;
        if (parseHexColor(text, &r, &g, &b, &a))
            setRgb16(r, g, b, a, 0);
        else
            invalidate();
        return;
    }
    // Tagged texts that matched none of the forms above also get this far; they are no colour
    // names, so they end as invalid, which also clears the type and profile stored from their
    // fields.
    const QColor named = QColor::fromString(text);
    if (named.isValid()) {
        setRgb8(named.red(), named.green(), named.blue(), named.alpha(), 0);
        return;
    }
    qWarning("VTColor::setNamedColor: Unknown color name '%s'", text.toLatin1().constData());
    invalidate();
}

// --- Getters -------------------------------------------------------------------

int VTColor::red8() const { return to8(rgbForm(*this).ct.rgb.red); }
// These single-component getters convert on each call. For a colour that is not RGB, getRgbF()
// fetches all components with one conversion.
int VTColor::green8() const { return to8(rgbForm(*this).ct.rgb.green); }
int VTColor::blue8() const { return to8(rgbForm(*this).ct.rgb.blue); }
int VTColor::red16() const { return to16(rgbForm(*this).ct.rgb.red); }
int VTColor::green16() const { return to16(rgbForm(*this).ct.rgb.green); }
int VTColor::blue16() const { return to16(rgbForm(*this).ct.rgb.blue); }
double VTColor::redF() const { return toF(rgbForm(*this).ct.rgb.red); }
double VTColor::greenF() const { return toF(rgbForm(*this).ct.rgb.green); }
double VTColor::blueF() const { return toF(rgbForm(*this).ct.rgb.blue); }

void VTColor::getRgbF(double *red, double *green, double *blue, double *alphaOut) const
{
    // If one of the three colour pointers is null, nothing is written, not even the alpha; only
    // the alpha pointer is optional.
    if (!red || !green || !blue)
        return;
    const VTColor c = rgbForm(*this);
    *red = toF(c.ct.rgb.red);
    *green = toF(c.ct.rgb.green);
    *blue = toF(c.ct.rgb.blue);
    if (alphaOut)
        *alphaOut = toF(c.alpha);
}

int VTColor::hue() const
{
    const qint32 h = hsvForm(*this).ct.hsv.hue;
    if (h == -1)
        return -1;
    // Rounds hundredths to whole degrees: 12380 gives 124. The cap keeps 35960, which would round
    // to 360, within 0..359.
    return std::min(int(std::lround(h / 100.0)), 359);
}

double VTColor::hueF() const
{
    const qint32 h = hsvForm(*this).ct.hsv.hue;
    // The missing hue stays exactly -1.0, the one value outside 0..1 that setHsvF() accepts as a
    // hue, so the result can be passed straight back.
    return h == -1 ? -1.0 : h / 36000.0;
}

int VTColor::saturation8() const { return to8(hsvForm(*this).ct.hsv.saturation); }
int VTColor::value8() const { return to8(hsvForm(*this).ct.hsv.value); }
double VTColor::saturationF() const { return toF(hsvForm(*this).ct.hsv.saturation); }
double VTColor::valueF() const { return toF(hsvForm(*this).ct.hsv.value); }

void VTColor::getHsv16(int *hue, int *saturation, int *value, int *alphaOut) const
{
    if (!hue || !saturation || !value)
        return;
    // One converted copy serves all outputs. The hue is cut to whole degrees here, where hue()
    // rounds: 12380 gives 123.
    const VTColor c = hsvForm(*this);
    *hue = c.ct.hsv.hue == -1 ? -1 : c.ct.hsv.hue / 100;
    *saturation = to16(c.ct.hsv.saturation);
    *value = to16(c.ct.hsv.value);
    if (alphaOut)
        *alphaOut = to16(c.alpha);
}

void VTColor::getHsvF(double *hue, double *saturation, double *value, double *alphaOut) const
{
    if (!hue || !saturation || !value)
        return;
    const VTColor c = hsvForm(*this);
    *hue = c.ct.hsv.hue == -1 ? -1.0 : c.ct.hsv.hue / 36000.0;
    *saturation = toF(c.ct.hsv.saturation);
    *value = toF(c.ct.hsv.value);
    if (alphaOut)
        *alphaOut = toF(c.alpha);
}

double VTColor::luminance() const { return yxyForm(*this).ct.yxy.luminance; }
double VTColor::chromaX() const { return yxyForm(*this).ct.yxy.x; }
double VTColor::chromaY() const { return yxyForm(*this).ct.yxy.y; }

void VTColor::getYxyF(double *luminance, double *x, double *y, int *alpha16) const
{
    double alphaF = 0.0;
    // The address of a double selects the overload below, which does the conversion.
    getYxyF(luminance, x, y, &alphaF);
    // With a null among the first three pointers the call above returned early and left alphaF at
    // 0, so the caller's alpha is not touched either.
    if (alpha16 && luminance && x && y)
        *alpha16 = to16(fromF(alphaF));   // the stored value comes back exactly
}

void VTColor::getYxyF(double *luminance, double *x, double *y, double *alphaOut) const
{
    if (!luminance || !x || !y)
        return;
    const VTColor c = yxyForm(*this);
    *luminance = c.ct.yxy.luminance;
    *x = c.ct.yxy.x;
    *y = c.ct.yxy.y;
    if (alphaOut)
        *alphaOut = toF(c.alpha);
}

QList<int> VTColor::nchannelValues8() const
{
    const int held = heldChannels(*this);
    QList<int> values;
    values.reserve(held + 1);
    // The intensity leads the list, so channel i is at index i + 1 and the list has one more entry
    // than the colour has channels.
    values.append(to8(alpha));
    for (int i = 0; i < held; ++i)
        values.append(to8(ct.nchannel.channels[i]));
    return values;
}

// Returns the order setNchannelF() takes: intensity first, then the channels held.
QList<double> VTColor::nchannelValuesF() const
{
    const int held = heldChannels(*this);
    QList<double> values;
    values.reserve(held + 1);
    values.append(toF(alpha));
    for (int i = 0; i < held; ++i)
        values.append(toF(ct.nchannel.channels[i]));
    return values;
}

// Gives the values of nchannelValuesF() without a heap allocation. Slots after the last held
// channel stay 0.0, so the array does not tell how many channels there are.
std::array<double, VTColor::MaxChannels + 1> VTColor::nchannelArrayF() const
{
    std::array<double, MaxChannels + 1> values {};
    values[0] = toF(alpha);
    const int held = heldChannels(*this);
    for (int i = 0; i < held; ++i)
        values[i + 1] = toF(ct.nchannel.channels[i]);
    return values;
}

QColor VTColor::toQColor() const
{
    const VTColor c = rgbForm(*this);
    return QColor(to8(c.ct.rgb.red), to8(c.ct.rgb.green), to8(c.ct.rgb.blue), to8(c.alpha));
}

QString VTColor::rgbName8() const
{
    // The alpha is left out of the result, here and in rgbName16(); name() is the form that keeps
    // it.
    const VTColor c = rgbForm(*this);
    return QString::asprintf("#%02x%02x%02x", to8(c.ct.rgb.red), to8(c.ct.rgb.green),
                             to8(c.ct.rgb.blue));
}

QString VTColor::rgbName16() const
{
    const VTColor c = rgbForm(*this);
    return QString::asprintf("#%04x%04x%04x", to16(c.ct.rgb.red), to16(c.ct.rgb.green),
                             to16(c.ct.rgb.blue));
}

QString VTColor::channelString() const
{
    QStringList parts;
    // The first number is the intensity, not a channel: a full-intensity colour with channels at 0
    // and 128 reads "255,0,128", followed by the suffix if it is colour consistent.
    for (int v : nchannelValues8())
        parts.append(QString::asprintf("%d", v));
    QString text = parts.join(QLatin1Char(','));
    if (huelockEnabled)
        text += QLatin1String(ColorConstants::HuelockSuffix);
    return text;
}

// Looks at the stored components only: the alpha plays no part, and a level just above 0 is not
// black even if it rounds to 0 at 8 bits. An invalid colour is not black.
bool VTColor::isBlack() const
{
    switch (spec) {
    case Rgb:
        return ct.rgb.red == 0 && ct.rgb.green == 0 && ct.rgb.blue == 0;
    case Hsv:
        // Without value there is no light, so hue and saturation do not matter.
        return ct.hsv.value == 0;
    case Yxy:
        return ct.yxy.luminance == 0.0;
    case Nchannel: {
        const quint32 *channels = ct.nchannel.channels;
        // A colour holding no channels counts as black, since all_of is true for an empty range.
        return std::all_of(channels, channels + heldChannels(*this),
                           [](quint32 v) { return v == 0; });
    }
    case Invalid:
        break;
    }
    return false;
}

// --- Comparison, hashing, streaming ----------------------------------------------

size_t qHash(const VTColor &color, size_t seed)
{
    // Takes the low byte of each component and of the alpha. Different colours can share a hash,
    // so a lookup still has to compare them.
    const auto pack = [&color](quint32 a, quint32 b, quint32 c) {
        return (a & 0xFF) << 24 | (b & 0xFF) << 16 | (c & 0xFF) << 8 | (color.alpha & 0xFF);
    };
    // Integer part of a real; values without one in 32 bits count as 0.
    const auto wholePart = [](double v) {
        // Converting a real that does not fit the integer type is undefined in C++, so the range
        // is tested before the cast.
        return (std::isfinite(v) && std::fabs(v) < 2147483648.0) ? quint32(qint32(v)) : 0u;
    };
    quint32 h = 0;
    switch (color.spec) {
    case VTColor::Rgb:
        h = pack(color.ct.rgb.red, color.ct.rgb.green, color.ct.rgb.blue);
        break;
    case VTColor::Hsv:
        h = pack(quint32(color.ct.hsv.hue), color.ct.hsv.saturation, color.ct.hsv.value);
        break;
    case VTColor::Yxy:
        h = pack(wholePart(color.ct.yxy.luminance), wholePart(color.ct.yxy.x),
                 wholePart(color.ct.yxy.y));
        break;
    case VTColor::Nchannel: {
        const quint32 count = color.ct.nchannel.channelCount;
        h = ((color.alpha & 0xF) << 4) | (count & 0xF);
        // Four bits per channel on top of the 8 already in use make at most 8 + 5 * 4 = 28 bits,
        // so nothing is shifted out. A count of 0 or above 4 reads five channels.
        const int m = (count >= 1 && count <= 4) ? int(count) : 5;
        // Counts down so that channel 0 ends up in the lowest four bits.
        for (int k = m - 1; k >= 0; --k)
            h = (h << 4) | (color.ct.nchannel.channels[k] & 0xF);
        break;
    }
    case VTColor::Invalid:
        qDebug("%s", ColorConstants::InvalidHashMessage);
        // Invalid colours share this one hash, and the seed is not mixed in.
        return 0;
    }
    return size_t(h) ^ seed;
}

QDataStream &operator<<(QDataStream &stream, const VTColor &color)
{
    qint32 words[3];
    std::memcpy(words, &color.ct, sizeof words);
    // The reader takes these five fields in the same order and widths; changing one side alone
    // makes existing streams unreadable. The alpha travels as a signed number with its bits
    // unchanged.
    stream << qint8(color.spec) << qint32(color.alpha) << words[0] << words[1] << words[2];
    return stream;
}

QDataStream &operator>>(QDataStream &stream, VTColor &color)
{
    // Reads into locals first, so that a short or broken stream leaves the caller's colour as it
    // was.
    qint8 spec = 0;
    qint32 alpha = 0;
    qint32 words[3] = {0, 0, 0};
    stream >> spec >> alpha >> words[0] >> words[1] >> words[2];
    if (stream.status() != QDataStream::Ok)
        return stream;
    // A kind this program does not know is read as no colour.
    color.spec = (spec >= VTColor::Invalid && spec <= VTColor::Nchannel) ? VTColor::Spec(spec)
                                                                          : VTColor::Invalid;
    // Undoes the writer's signed cast: an alpha in the upper half of the range arrives negative
    // and regains its bits here.
    color.alpha = quint32(alpha);
    std::memcpy(&color.ct, words, sizeof words);
    return stream;
}

QDebug operator<<(QDebug debug, const VTColor &color)
{
    debug.nospace();
    switch (color.spec) {
    case VTColor::Invalid:
        debug << "VTColor(Invalid)";
        break;
    case VTColor::Rgb:
    case VTColor::Hsv: {
        // Prints HSV colours as RGB, as name() does, with 16-bit levels.
        const VTColor rgb = rgbForm(color);
        debug << "VTColor(ARGB " << to16(color.alpha) << ", " << to16(rgb.ct.rgb.red) << ", "
              << to16(rgb.ct.rgb.green) << ", " << to16(rgb.ct.rgb.blue) << ')';
        break;
    }
    case VTColor::Yxy:
        debug << "VTColor(AYxy " << to16(color.alpha) << ", " << color.ct.yxy.luminance << ", "
              << color.ct.yxy.x << ", " << color.ct.yxy.y << ')';
        break;
    case VTColor::Nchannel:
        break;
    }
    return debug.space();   // writes the one trailing space
}

int registerVTColorMetaType()
{
    // Registering the type by name lets it be found by that name at run time, as queued signal
    // connections need; the result is Qt's id for the type.
    return qRegisterMetaType<VTColor>(ColorConstants::MetaTypeName);
}
