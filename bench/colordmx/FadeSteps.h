#pragma once

// Prints, for every built-in colour profile, the largest step of any channel
// between adjacent steps of 256-step dim ramps and of cross-fades, 8- and
// 16-bit; the chromaticity drift along dims through the frame path (fade
// and master brightness, per dimming curve); and the steps of dims
// delivered as 8-bit colours.
void printFadeSteps();
