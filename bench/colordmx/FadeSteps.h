#pragma once

// Prints, for every built-in colour profile, the largest step of any channel
// between adjacent steps of 256-step dim ramps and of cross-fades, 8- and
// 16-bit.
void printFadeSteps();
