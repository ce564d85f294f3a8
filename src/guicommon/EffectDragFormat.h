#pragma once

#include <QLatin1String>

// The drag format of an effect type from the effect library to the timeline
// and the map. Its payload is empty: the type name travels as the drag's
// plain text.
namespace EffectDrag {
inline constexpr QLatin1String MimeType("data/x-effect-type");
}
