#pragma once

// A large map is some 150 MB of small objects made at once as it opens, and
// every 4 KiB page of it new to the process costs a page fault, tens of
// microseconds each where the machine is virtual: more than reading the
// file. The C library backs its heap with huge pages on request, but reads
// that setting only as a process starts; so the program, first thing, starts
// itself again with it, once. Where the setting is given already, the system
// has no huge pages or the program cannot be started again, it goes on as it
// is.
namespace HugePageHeap {

// Returns only where the process goes on as it is; argv as main() got it.
void restartWithHugePages(char **argv);

} // namespace HugePageHeap
