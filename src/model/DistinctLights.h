#pragma once

#include <QtGlobal>

#include <vector>

class Light;

// True when no fixture appears twice among the count entries (null entries
// aside): a frame may then write the entries side by side on several
// threads, each fixture by one. scratch is storage kept by the caller.
bool eachLightOnce(Light *const *lights, qsizetype count, std::vector<Light *> &scratch);
