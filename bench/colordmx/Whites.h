#pragma once

// For every profile variant: how far whites by colour temperature (2,000 to
// 10,000 K on the black-body locus) come out from the temperature's
// chromaticity, 8 and 16 bit, through the frame path and converted
// directly, with the emitted light computed from the profile's emitters;
// and how far dims of colours drift on 8-bit fixtures of a linear curve,
// which hold their colours in their own layout where their translation
// passes through.
void printWhites();
