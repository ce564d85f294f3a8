#pragma once

#include <functional>

// Work that may use whatever processor time is spare: it runs on a thread of
// its own at the lowest scheduling priority, and the call waits for it. On a
// machine of few processors it then never holds up the user's thread, yet
// it is never starved either (the lowest priority still gets its share).
namespace LowestPriority {
void run(const std::function<void()> &work);
}
