#pragma once

#include <QString>

// Debug-log lines shared by the readers of the built-in JSON resources.
void logMalformedFile(const QString &path);
