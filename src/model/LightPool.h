#pragma once

#include <cstddef>

// Storage for fixtures, handed out from large blocks in creation order, so
// the fixtures of a map lie next to each other in memory: a frame walks them
// all, twice (effects, then output), and neighbours in memory stream in
// where scattered objects would each wait for memory.
namespace LightPool {

void *allocate(std::size_t size);
void release(void *pointer, std::size_t size);

}
