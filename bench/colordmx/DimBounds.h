#pragma once

// For every profile variant, 8 and 16 bit: whether any conversion of the
// colours below full, with every colour at full converted as now, lets
// every dim delivered as 8-bit colours step by at most 3 levels (3 x 257 at
// 16 bit) with no channel moving against the dim. Exact, over every colour
// at full and every colour its dim passes; takes minutes on all processors.
void printDimBounds();
