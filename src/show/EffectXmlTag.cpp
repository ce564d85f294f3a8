/*
 * Translates between element names and their codes through one array: name() indexes it directly,
 * while code() looks in a hash built from it on first use. A name's position in the array is its
 * code, so the array has to follow the order of the enum; a name inserted into one alone shifts
 * every later code against its name.
 */
#include "show/EffectXmlTag.h"

#include <QHash>

#include <array>

namespace {

// Indexed by code; entry 0 stands for Unknown.
constexpr std::array<const char *, EffectXmlTag::Count + 1> Names = {
    "",
    "effect", "type", "name", "eid", "gid", "transparency", "priority", "begin", "end",
    "fadein", "fadeout", "starttype", "startfixedtime", "startlinkeid", "startlinkstart",
    "startlinkoffset", "endtype", "endfixedtime", "endlinkeid", "endlinkstart",
    "endlinkoffset", "endcyclecount",
    "brightness", "loop", "color", "groupoffset", "reversedir", "reversecolor", "startcolor",
    "endcolor", "starttrans", "endtrans", "time", "temperature", "intensity",
    "inputType", "warm", "cool", "animationdir", "preload",
    "fps", "xoffset", "yoffset", "scale", "transcolor",
    "transenabled", "smooth", "imagefile", "cycletime", "startx",
    "starty", "endx", "endy", "startscale", "endscale",
    "fadetime", "cyclecount", "offset", "fgcolor", "bgcolor",
    "decay", "density", "sparklecolor", "sparkletrans", "fgtrans",
    "bgtrans", "width", "fwdtail", "revtail", "reverse",
    "wrap", "temperatureStart", "intensityStart", "inputTypeStart", "warmStart",
    "coolStart", "temperatureEnd", "intensityEnd", "inputTypeEnd", "warmEnd",
    "coolEnd", "centerx", "centery", "cycledir", "rainbowdir",
    "twist", "number", "clockwise", "text", "font",
    "fontsize", "bold", "italic",
};

const QHash<QString, int> &table()
{
    // Built on the first call; threads that arrive together wait for it, and afterwards it is only
    // read.
    static const QHash<QString, int> codes = [] {
        QHash<QString, int> hash;
        hash.reserve(EffectXmlTag::Count);
        // Entry 0 is left out: Unknown is what code() returns for a lookup that misses.
        for (int code = 1; code <= EffectXmlTag::Count; ++code)
            hash.insert(QLatin1String(Names[code]), code);
        return hash;
    }();
    return codes;
}

} // namespace

int EffectXmlTag::code(const QString &name)
{
    return table().value(name, Unknown);
}

QLatin1String EffectXmlTag::name(int code)
{
    // Count itself is valid, the array having one entry more: 93 gives "italic", 94 and -1 give
    // entry 0.
    if (code <= Unknown || code > Count)
        return QLatin1String(Names[0]);
    return QLatin1String(Names[code]);
}

int EffectXmlTag::size()
{
    return table().size();
}
