#pragma once

#include "color/ColorUtils.h"
#include "color/VTColorStorage.h"

#include <QColor>
#include <QList>
#include <QMetaType>
#include <QString>

#include <algorithm>
#include <array>
#include <cstring>
#include <type_traits>

class ColorInLayouts;
class QDataStream;
class QDebug;

// Intensity and CIE 1931 chromaticity of a colour.
struct CieXyY
{
    double Y = 0.0;
    double x = 0.0;
    double y = 0.0;
};

// The colour value passed around the whole system: one of five kinds plus
// the fixture context (colour type, profile id, colour-consistency flag)
// that gives fixture-specific kinds their meaning. Plain data of fixed size,
// copied by value on every frame, so it must stay trivially copyable.
//
// Components and alpha are stored as 32-bit values spanning 0..4294967295
// whatever width they were given in (8-bit v as v * 0x01010101, 16-bit v as
// v * 0x00010001, real f as trunc(f * 4294967295 + 0.5)).
class VTColor
{
public:
    enum Spec : qint32 { Invalid = 0, Rgb = 1, Hsv = 2, Yxy = 3, Nchannel = 4 };
    static constexpr int MaxChannels = 8;

    // --- Construction -----------------------------------------------------
    VTColor() = default;
    VTColor(const QColor &color);
    VTColor(const QString &text);
    VTColor(QRgb rgb);
    VTColor(int red16, int green16, int blue16, int alpha16);
    VTColor(double chromaX, double chromaY);
    VTColor(Qt::GlobalColor color);

    static VTColor fromRgb(int red, int green, int blue, int alpha = 255, int profile = 0);
    static VTColor fromRgbF(double red, double green, double blue, double alpha = 1.0,
                            int profile = 0);
    static VTColor fromHsv(int hue, int saturation, int value, int alpha = 255, int profile = 0);
    static VTColor fromHsvF(double hue, double saturation, double value, double alpha = 1.0,
                            int profile = 0);
    static VTColor fromNchannelF(const QList<double> &values, int colorType, int profile,
                                 bool huelock);
    static VTColor fromGlobalColor(Qt::GlobalColor color);

    // --- Setters ----------------------------------------------------------
    void setRgb8(int red, int green, int blue, int alpha = 255, int profile = 0);
    void setRgb16(int red, int green, int blue, int alpha = 65535, int profile = 0);
    void setRgbF(double red, double green, double blue, double alpha = 1.0, int profile = 0);
    void setHsv8(int hue, int saturation, int value, int alpha = 255, int profile = 0);
    void setHsv16(int hue, int saturation, int value, int alpha = 65535, int profile = 0);
    void setHsvF(double hue, double saturation, double value, double alpha = 1.0,
                 int profile = 0);
    void setAlpha8(int alpha);
    void setAlphaF(double alpha);
    void setYxy16(double luminance, double x, double y, uint alpha16 = 65535, int profile = 0);
    void setYxyF(double luminance, double x, double y, double alpha = 1.0, int profile = 0);
    void setLuminance(double luminance);
    void setChromaX(double x);
    void setChromaY(double y);
    // values = [intensity, channel 1 .. channel n]
    void setNchannelF(const QList<double> &values, int colorType, int profile, bool huelock);
    void setNchannel16(const QList<quint32> &values, int colorType, int profile, bool huelock);
    void setNamedColor(const QString &text);

    // --- Getters (convert on the fly; the colour itself never changes) -----
    int red8() const;
    int green8() const;
    int blue8() const;
    int red16() const;
    int green16() const;
    int blue16() const;
    double redF() const;
    double greenF() const;
    double blueF() const;
    void getRgbF(double *red, double *green, double *blue, double *alpha = nullptr) const;

    int hue() const;
    double hueF() const;
    int saturation8() const;
    int value8() const;
    double saturationF() const;
    double valueF() const;
    void getHsv16(int *hue, int *saturation, int *value, int *alpha = nullptr) const;
    void getHsvF(double *hue, double *saturation, double *value, double *alpha = nullptr) const;

    double luminance() const;
    double chromaX() const;
    double chromaY() const;
    void getYxyF(double *luminance, double *x, double *y, int *alpha16 = nullptr) const;
    void getYxyF(double *luminance, double *x, double *y, double *alpha) const;

    // N-channel members as stored; meaningful for Nchannel colours only.
    quint32 channelCount() const { return ct.nchannel.channelCount; }
    quint32 fromChromaticity() const { return ct.nchannel.fromChromaticity; }
    void setFromChromaticity(quint32 flag) { ct.nchannel.fromChromaticity = flag; }
    QList<int> nchannelValues8() const;
    QList<double> nchannelValuesF() const;
    std::array<double, MaxChannels + 1> nchannelArrayF() const;

    QColor toQColor() const;
    QString rgbName8() const;
    QString rgbName16() const;
    QString channelString() const;
    bool isBlack() const;
    QString name() const;

    bool operator==(const VTColor &other) const;
    bool operator!=(const VTColor &other) const { return !(*this == other); }

    // --- Conversions between kinds (each returns a new colour) ------------
    VTColor toRgb() const;
    VTColor toHsv() const;
    // colorType 0 keeps the colour's own, profile -1 keeps the colour's own.
    VTColor toYxy(int colorType = 0, int profile = -1) const;
    // Intensity (level of the brightest channel after the dimming curve) and
    // chromaticity of the colour's levels in its own fixture profile.
    CieXyY toXyY() const;
    // The colour as the levels of a fixture layout (colour type, profile id,
    // profile variant 0 calibrated / 1 nominal).
    VTColor toNchannel(int colorType, int profile, int variant) const;
    // The colour in kind `kind` (a Spec value); the white and single-intensity
    // layouts (colour types 7 to 11) always give Nchannel.
    VTColor convertTo(int kind, int colorType, int profile, int variant) const;

    // --- Compositing ------------------------------------------------------------
    // Normal compositing, the only blend mode there is.
    static constexpr int NormalBlendMode = 24;
    // top laid over bottom with weight (top alpha * amount), in the bottom's
    // kind; an invalid bottom gives the invalid colour. `mode` is always
    // NormalBlendMode.
    static VTColor blend(const VTColor &top, const VTColor &bottom, int mode, double amount);
    // The same blend of top.color(), whose conversions into the bottom's
    // layout top keeps: one conversion per layout for a colour laid over
    // many fixtures.
    static VTColor blend(const ColorInLayouts &top, const VTColor &bottom, double amount);
    // The same blends with the result left in `bottom` itself (the frame's
    // writes into a fixture's colour): bit for bit what blend gives, without
    // a temporary colour copied over it.
    static void blendOver(const VTColor &top, VTColor &bottom, double amount);
    static void blendOver(const ColorInLayouts &top, VTColor &bottom, double amount);
    // blend(b, a, NormalBlendMode, amount): amount 0 gives a, 1 gives an opaque b.
    static VTColor mix(const VTColor &a, const VTColor &b, double amount)
    {
        return blend(b, a, NormalBlendMode, amount);
    }

    // Master brightness: every level (or component; an HSV colour's value,
    // a chromaticity's luminance) scaled by the factor, kind, channels and
    // alpha kept, so that the whites and amber of a wide layout keep their
    // share. Output levels held as light dim their light
    // (OutputLevels::dim).
    void scaleBrightness(double factor);

    // *this = VTColor(), member by member, for a colour whose members are
    // stored right after (the frame's blends): a whole default colour built
    // and copied first makes the processor wait on those stores.
    void clear()
    {
        colorType = 1;
        profileId = 0;
        huelockEnabled = false;
        spec = Invalid;
        alpha = 0xFFFFFFFFu;
        std::memset(&ct, 0, sizeof ct);
    }

    // --- DMX output (frame path: no allocation) --------------------------------
    // Writes the colour's own channel levels as 8-bit (bytesPerChannel 1) or
    // 16-bit big-endian values into dst, at most dstSize bytes; returns the
    // number of bytes written. The dimming curve is not applied here.
    int toDmx(char *dst, int dstSize, int bytesPerChannel, int dimmingCurve) const;
    // Writes the colour translated into a target fixture (profile, its
    // colour-consistency flag, resolution, dimming curve, DMX channel count);
    // at most dstSize bytes, returns the number written. A colour below full
    // shows the mix of its colour at full scaled by its own intensity, so
    // that every step of a fade shows one mix.
    int toProfileDmx(char *dst, int dstSize, int targetProfile, bool targetHuelock,
                     int bytesPerChannel, int targetDimmingCurve, int targetChannelCount) const;

    // --- Fields -------------------------------------------------------------
    qint32 colorType = 1;                  // channel layout code, 1..11
    ColorUtils::HuelockProfileID profileId = 0;
    bool huelockEnabled = false;           // set: calibrated variant 0
    Spec spec = Invalid;
    quint32 alpha = 0xFFFFFFFFu;           // Nchannel: the intensity

    // The largest member comes first so that value-initialising the union
    // zeroes all of it.
    union Components {
        struct {
            quint32 channelCount;
            quint32 fromChromaticity;
            quint32 channels[MaxChannels];
        } nchannel;
        struct { quint32 red, green, blue; } rgb;
        struct { qint32 hue; quint32 saturation, value; } hsv;   // hue in 1/100 degree, -1 grey
        struct { double luminance, x, y; } yxy;
    } ct {};

private:
    void invalidate();
    void storeRgb(quint32 red, quint32 green, quint32 blue, quint32 alphaValue, int profile)
    {
        colorType = 1;
        profileId = profile;
        spec = Rgb;
        alpha = alphaValue;
        ct.rgb.red = red;
        ct.rgb.green = green;
        ct.rgb.blue = blue;
    }
    void storeHsv(qint32 hue, quint32 saturation, quint32 value, quint32 alpha, int profile);
    // blend into `result`, with convert(kind, type, profile, variant) giving
    // the top's conversions into the bottom's layout. `result` is neither
    // `top` nor `bottom`.
    template <typename Convert>
    static void blendWith(const VTColor &top, const VTColor &bottom, double amount,
                          const Convert &convert, VTColor &result);
    void rewriteYxyMember(int member, double value);
    // setNchannelF without a list: intensity, then `count` channel levels.
    void storeNchannelF(double intensity, const double *levels, int count, int type,
                        int profile, bool huelock);
    bool parseNchannelText(const QStringList &fields);
    // convertTo for the layouts without special levels (colour types other
    // than 7 to 11).
    VTColor convertToKind(int kind, int type, int profile, int variant) const;
    // A Yxy colour as the red, green and blue of a fixture profile (the
    // variant's), made from its channels as toRgb makes it from the generic
    // profile's: the values that show its chromaticity on such a fixture.
    // toRgb for the generic profile and for profiles that show no colour.
    VTColor yxyToRgbOf(int profile, int variant) const;
};

// Whether N-channel levels of the same profile and flag pair up as they
// are: both levels of the profile's layout, or both output levels of one
// fixture layout (see OutputLevels.h), never one of each.
inline bool sameLevelsForm(const VTColor &a, const VTColor &b)
{
    return a.colorType == b.colorType || !(isOutputLevelsType(a.colorType) || isOutputLevelsType(b.colorType));
}

// An N-channel colour's level slots actually held: its count, guarded
// against counts read from a stream.
inline int heldChannels(const VTColor &c)
{
    return int(std::min<quint32>(c.ct.nchannel.channelCount, VTColor::MaxChannels));
}

inline bool VTColor::operator==(const VTColor &other) const
{
    if (spec != other.spec || profileId != other.profileId || colorType != other.colorType
        || huelockEnabled != other.huelockEnabled)
        return false;
    switch (spec) {
    case Rgb:
        return alpha == other.alpha && ct.rgb.red == other.ct.rgb.red
                && ct.rgb.green == other.ct.rgb.green && ct.rgb.blue == other.ct.rgb.blue;
    case Hsv:
        return alpha == other.alpha && ct.hsv.hue == other.ct.hsv.hue
                && ct.hsv.saturation == other.ct.hsv.saturation
                && ct.hsv.value == other.ct.hsv.value;
    case Yxy:
        return alpha == other.alpha && ct.yxy.luminance == other.ct.yxy.luminance
                && ct.yxy.x == other.ct.yxy.x && ct.yxy.y == other.ct.yxy.y;
    case Nchannel: {
        if (alpha != other.alpha || ct.nchannel.channelCount != other.ct.nchannel.channelCount
            || ct.nchannel.fromChromaticity != other.ct.nchannel.fromChromaticity)
            return false;
        // Every frame's output compares each fixture's colour with the last
        // one converted: a few levels, compared here (inline), not by a
        // library call.
        const quint32 *mine = ct.nchannel.channels;
        const quint32 *theirs = other.ct.nchannel.channels;
        quint32 differing = 0;
        for (int i = 0, held = heldChannels(*this); i < held; ++i)
            differing |= mine[i] ^ theirs[i];
        return differing == 0;
    }
    case Invalid:
        break;
    }
    return false;
}

// Defined here: the blends of every frame store through them.
inline void VTColor::setRgbF(double red, double green, double blue, double alphaValue, int profile)
{
    using namespace VTColorStorage;
    if (!inUnit(red) || !inUnit(green) || !inUnit(blue) || !inUnit(alphaValue)) {
        qWarning("VTColor::setRgbF: RGB parameters out of range");
        invalidate();
        return;
    }
    storeRgb(fromF(red), fromF(green), fromF(blue), fromF(alphaValue), profile);
}

inline void VTColor::storeNchannelF(double intensity, const double *levels, int count, int type,
                                    int profile, bool huelock)
{
    using namespace VTColorStorage;
    spec = Nchannel;
    if (inUnit(intensity))
        alpha = fromF(intensity);
    else
        invalidate();
    count = std::clamp(count, 0, int(MaxChannels));
    ct.nchannel.channelCount = quint32(count);
    for (int i = 0; i < MaxChannels; ++i)
        ct.nchannel.channels[i] = i < count ? fromF(levels[i]) : 0;
    colorType = type;
    profileId = profile;
    huelockEnabled = huelock;
}

static_assert(std::is_trivially_copyable_v<VTColor>, "VTColor is copied by value on every frame");

size_t qHash(const VTColor &color, size_t seed = 0);
QDataStream &operator<<(QDataStream &stream, const VTColor &color);
QDataStream &operator>>(QDataStream &stream, VTColor &color);
QDebug operator<<(QDebug debug, const VTColor &color);

// Registers VTColor (with its stream and debug operators) under the name
// "VTColor" for QVariant and queued connections; returns the type id.
int registerVTColorMetaType();

Q_DECLARE_METATYPE(VTColor)
