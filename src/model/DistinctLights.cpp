#include "model/DistinctLights.h"

#include <algorithm>

bool eachLightOnce(Light *const *lights, qsizetype count, std::vector<Light *> &scratch)
{
    scratch.clear();
    scratch.reserve(size_t(count));
    for (qsizetype i = 0; i < count; ++i) {
        if (lights[i])
            scratch.push_back(lights[i]);
    }
    std::sort(scratch.begin(), scratch.end());
    return std::adjacent_find(scratch.begin(), scratch.end()) == scratch.end();
}
