#pragma once

#include <QString>

// The per-user application-data folder under which programs keep their own
// folders: the platform's writable generic data location (created when
// missing), or the home directory when there is none or it cannot be made.
// Asked anew on every call; callers that need one answer per process keep it.
QString perUserApplicationDataFolder();
