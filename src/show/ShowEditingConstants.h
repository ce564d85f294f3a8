#pragma once

#include <QtGlobal>

// Fixed values of the show's editing operations.
namespace ShowEditing {
// The shortest block the timeline can leave behind.
inline constexpr quint64 MinEffectLengthMs = 1000;
// Times of the show are unsigned 32-bit milliseconds.
inline constexpr quint64 MaxTimeMs = 0xFFFFFFFFu;
// Keys of the properties panel's property list that edit the effect's
// window or reload its content instead of setting a value.
inline constexpr int BeginPropertyKey = 4;
inline constexpr int EndPropertyKey = 6;
inline constexpr int LoadButtonPropertyKey = 34;
}
