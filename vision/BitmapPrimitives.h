#pragma once
// The basic operations on 24-bit pictures: row access, block copy, paste with clipping, rotation,
// stretching, rectangle inversion and clearing. Free routines without state; several threads may
// call them at once as long as no two touch the same bitmap. An empty bitmap is left alone.

#include "vision/Bitmap24.h"

#include <cstdint>
#include <span>
#include <vector>

// Signed step from one row to the next row down in the bottom-up, 4-byte-padded layout of a
// bitmap's own stream: minus (3 x width rounded up to a multiple of 4).
int RowStride24(int width);

// One span per row, top row first, each 3 x width bytes long.
using RowTable = std::vector<std::span<uint8_t>>;

// Fills entry y with row y. The table must have exactly one entry per row: a table of another
// length is a programming error (asserted in debug builds) and gives false with nothing written.
bool BuildRowTable(Bitmap24 &bitmap, std::span<std::span<uint8_t>> rows);
// A table sized for the bitmap and filled.
RowTable RowTableOf(Bitmap24 &bitmap);

// destination becomes a copy of source (same size, same pixels).
void CopyBitmap24(const Bitmap24 &source, Bitmap24 &destination);

// Pastes source into destination with its top-left corner at (x, y), clipped to the destination.
void CopyPicture24(const Bitmap24 &source, Bitmap24 &destination, int x, int y);

// A new picture of width x height holding the overlap with picture at the top left, black
// elsewhere. The picture passed in is never changed, so shared or cached pictures stay intact.
Bitmap24 ResizedKeepingOverlap(const Bitmap24 &picture, int width, int height);

void Rotate180(Bitmap24 &bitmap);

// code 90: a quarter turn counter-clockwise as displayed; any other code: a quarter turn clockwise.
void RotateBy90(Bitmap24 &bitmap, int angleCode);

// Rotates in place by angle degrees (counter-clockwise as displayed for a positive angle); the
// bitmap takes the size of the rotated picture's bounding box. Multiples of 90 are exact turns,
// every other angle (0 included) is resampled bilinearly in fixed point, black outside the source.
void RotateBitmap(Bitmap24 &bitmap, double angle);
// The same rotation walked one pixel at a time: what RotateBitmap must give byte for byte.
void RotateBitmapScalar(Bitmap24 &bitmap, double angle);

// Fills destination black and stretches the whole source onto it with area averaging; the
// destination keeps its size.
void StretchBitmap(const Bitmap24 &source, Bitmap24 &destination);

// Inverts every byte in the inclusive rectangle, clipped to the picture.
void InvertRect(Bitmap24 &bitmap, int left, int top, int right, int bottom);

// Paints black the inclusive rectangle from (x, y) to (x + width, y + height), clipped.
void ClearRect(int x, int y, int width, int height, Bitmap24 &bitmap);
