#pragma once
// The red glue check (kind RGLUE): the edge of the glue region is the strongest drop of a column
// brightness profile, and in the band right of it red-dominant pixels darker than a limit are
// counted. Free routines without state. Result colours (B, G, R): grey outside the band, pure blue
// where red is not the largest byte, black for counted dark red pixels, green for dark red pixels
// beyond the counted columns, pure red for bright red pixels.

#include "vision/Bitmap24.h"

// Counted dark red pixels of test (which becomes the result picture); 100 when standard is empty
// or its size differs from test's. shift is clamped to -15..15 and written back.
int InspectRedGlue(const Bitmap24 &standard, Bitmap24 &test, int darkLimit, int &shift, int rowOffset,
                   int ignored);

// Edge column of the glue region and the mean byte value right of it in the measured rows; the
// picture is not changed.
void FindGlueEdge(const Bitmap24 &picture, int shift, int rowOffset, int &column, double &mean);

// Marks picture as described above and returns the number of counted pixels.
int ClassifyGlueBand(Bitmap24 &picture, int firstColumn, int lastColumn, int topRow, int bottomRow,
                     int darkLimit);

// Colour preview in place: dark pixels yellow or black, others per byte against their grey value.
void BinarizeRedGlue(Bitmap24 &picture, int darkLimit, int brightLimit);
