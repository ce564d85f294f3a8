#pragma once

// Channel levels as DMX bytes: 8-bit (bytesPerChannel 1) or 16-bit, high byte
// first (bytesPerChannel 2), through an output curve of the registry.

// Writes channelCount levels (0..1; anything outside, NaN included, is taken
// as the nearest bound so it never wraps) into dst, at most dstSize bytes,
// and returns the number of bytes written. Levels of a Yxy colour (kind
// VTColor::Yxy) are rounded without a curve, one byte per level for any width
// but 2. Other kinds go through curve `curveId` (the identity for an unknown
// id) and write nothing for a width other than 1 or 2.
int writeChannelDmx(int channelCount, int bytesPerChannel, const double *levels, char *dst,
                    int dstSize, int curveId, int kind);
