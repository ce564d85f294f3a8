#pragma once

// For every profile variant, 8 and 16 bit: cross-fades that hold a white by
// colour temperature (colour to white, white to colour, white to white),
// laid over a fixture as the cross-fade effects write them, whether they
// start and end on the bytes their ends get alone and how often a channel
// moves against the fade; and whites dimmed by their own brightness,
// whether the frame path sends what their direct conversion sends.
void printWhiteFades();
