#pragma once

#include <QUuid>

class QSettings;

// The sACN CID (component identifier) of this installation: a random UUID
// made once and kept in the settings, so every packet of every run carries
// the same source identity, and two installations are never taken by a
// receiver for one source.

// Reads the CID from `settings`; when none is stored yet, or the stored text
// is not a UUID, makes a new random one and stores it.
QUuid loadOrCreateSACNCid(QSettings &settings);

// The CID kept in the application's settings store; read once per process.
QUuid installationSACNCid();
