#pragma once
// Reading board barcodes and component codes from pictures: one-dimensional bar codes and the
// two-dimensional Data Matrix ECC 200, QR Code and PDF417 symbols. Every reading makes a fresh model
// of the vision layer and releases it at its end, also when the layer raises an error, which then
// reaches the caller (VisionLib::VisionError). Any thread may read at once on pictures of its own.

#include "vision/Bitmap24.h"

#include <QString>

#include <array>

// The vision layer's code type names by index; the run engine's code type number is index + 1.
extern const std::array<const char *, 9> gCodeTypeNames;

// Data-code parameter sets, set on the model in this order.
void SetDataMatrixParams(int model);
void SetQrCodeParams(int model);
void SetCommonDataCodeParams(int model);

// Shrinks the bitmap in place so that neither side exceeds 500 pixels, keeping its proportions;
// no side becomes smaller than 1 pixel. Smaller pictures and empty ones are left alone.
void LimitBitmapSize(Bitmap24 &bitmap);

// Reads a bar code of type index 0 to 5 of gCodeTypeNames; true when a text was read (the first
// one when there are several). minElementSize below 1.5 counts as 1.5. With shrink the caller's
// bitmap is first limited in size (LimitBitmapSize), whether or not anything is read. An empty
// bitmap or an index outside gCodeTypeNames gives false without a reading.
bool ReadBarcode1D(Bitmap24 &bitmap, int codeType, QString &text, double minElementSize,
                   double maxElementSize, bool shrink);

// Reads a data code of type index 6 to 8 of gCodeTypeNames, as ReadBarcode1D does.
bool ReadDataCode2D(Bitmap24 &bitmap, int codeType, QString &text, bool shrink);
