#pragma once

// Prints, for every built-in colour profile, the largest step of any channel
// between adjacent steps of a 256-step dim ramp, 8- and 16-bit.
void printFadeSteps();
