#pragma once
// The template search in its plainest form: one scalar loop per step, the product table for the
// correlation, the block-mean pyramid built afresh on every call. MatchTemplate must give exactly
// what this gives (position, offsets and score, the first best position on ties); tests and the
// benchmark compare the two.

#include "vision/Bitmap24.h"

#include <cstdint>

void MatchTemplateReference(const Bitmap24 &image, const Bitmap24 &templ, uint32_t &score, int &x, int &y,
                            double &dx, double &dy, bool useCorrelation, int levels);

// Block means one byte at a time; DownsampleBlocks must give the same pictures.
void DownsampleBlocksReference(const Bitmap24 &source, Bitmap24 &destination, int factorX, int factorY);
