#pragma once
// The code readers the code-window reader decodes with: the image object, the four readers (linear,
// Data Matrix, QR, PDF417) and their manager, with the settings they get once at creation. The hidden
// code form owns the program's set and registers it; without it decoding uses a set of its own.
// User-interface thread only.

#include "platform/vision/CProBarcodeCtrl.h"

struct CodeReaders
{
    VisionLib::CProImageCtrl image;
    VisionLib::CProBarcodeLinearCtrl linear;
    VisionLib::CProBarcodeMatrixCtrl matrix;
    VisionLib::CProBarcodeQRCtrl qr;
    VisionLib::CProBarcodePDF417Ctrl pdf417;
    VisionLib::CProErrorCtrl manager;

    // The reader of a reader type (CodeReaderType); null for any other.
    VisionLib::CProBarcodeCtrl *Reader(int readerType);
};

// The settings of every reader; an exception while setting them is ignored.
void ApplyCodeReaderSettings(CodeReaders &readers);

// The set decoding uses: the registered one, else one of this unit's own with the settings applied.
// Registering null goes back to the own set.
void SetCodeReaders(CodeReaders *readers);
CodeReaders &TheCodeReaders();
