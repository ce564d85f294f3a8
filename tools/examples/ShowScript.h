#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

// A synthetic show for the installation: every effect type on rows of four
// priorities over the whole map, its nested groups and its zones. Rows of one
// priority hand over with overlapping fades, so that for most of the show
// every fixture receives writes of several priorities and of equal ones in
// each frame. The show is ShowScript::LengthMs long and loops.
namespace ShowScript {

inline constexpr int LengthMs = 50000;

struct Summary
{
    int effects = 0;      // top-level effects (the nested meta effect counts once)
    int rows = 0;
    QStringList types;    // the type names written, in show order
};

// Writes the pictures the image and animation effects play into assetDir
// and returns the show file's text; empty with the reason in *error when an
// effect cannot be built. Without wall-clock effects the show leaves out the
// Sparkle Group effect, which times its sparkles by the real clock, so that
// its frames depend only on the frame times.
QByteArray showFile(const QString &assetDir, bool wallClockEffects, Summary *summary, QString *error);

} // namespace ShowScript
