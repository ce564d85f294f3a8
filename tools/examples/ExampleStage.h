#pragma once

#include <QByteArray>
#include <QImage>
#include <QString>

// A small installation a designer would recognise: a stage with front washes
// and side floods, a cove of tunable whites, an LED wall of 16 x 8 pixels, a
// pixel strip along the truss and four uplights, on one output interface of
// each protocol (Dravo, sACN, Art-Net), all on loopback addresses. And a
// one-minute looping show for it, several rows with fades over most of the
// effect types.
namespace ExampleStage {

inline constexpr const char *MapFileName = "stage.map";
inline constexpr const char *ShowFileName = "stage.sho";
inline constexpr const char *BackgroundFileName = "stage-plan.png";

// The map file text; the background picture is named relative to the map.
QByteArray mapFile();
// The stage plan drawn under the fixtures.
QImage backgroundImage();
// The show file text, or empty with the reason in *error.
QByteArray showFile(QString *error);

} // namespace ExampleStage
