#pragma once
// What the registration editor's code, wave-solder and bridge tools decide, apart from their widgets:
// reading the code of a CODE window on either of its sheets, the pin picture of the wave-solder view
// and the pin rectangles of the bridge view. User-interface thread.

#include "vision/Bitmap24.h"

#include <QString>

#include <array>
#include <optional>

namespace RegEditorTools {

// The sheet of the detail pages the code is read on: TSOther (a code group and the reader of the
// run) or TsCode (the nine symbologies one by one); on any other sheet nothing is read.
enum class CodeSheet { Other, Code, Elsewhere };

struct CodeReadInput
{
    CodeSheet sheet = CodeSheet::Elsewhere;
    int codeGroup = 0;           // SHORTFZ: 0 Linear, 1 Matrix, 2 QR, 3 PDF417
    int codeType = 0;            // OverflowLen: 1..9, 0 none chosen
    double minElementSize = 1.5; // BGjz
    double maxElementSize = 15;  // BGfc
    int na = 0, nb = 0, xa = 100, xb = 0; // colour pre-processing of TSOther
};

struct CodeReadOutcome
{
    QString refusal; // S2410 (no code group on TSOther) or S2411 (no window picture); nothing read
    bool read = false;
    // The texts for Lbl0..Lbl8 that this reading set; the others stay as they are.
    std::array<std::optional<QString>, 9> labels;
    double maxElementSize = 0; // the maximum used: raised to 15 when below the minimum
    QString result;            // the caption's text after S1402
    // The window's code length (SNID) from this reading; none when a failed decoding on TSOther
    // must not become the expected length.
    std::optional<int> codeLength;
};

// Reads the code of the window picture as the sheet asks. A failed decoding on TSOther shows
// "Error" but leaves the code length alone.
CodeReadOutcome ReadWindowCode(const CodeReadInput &input, const Bitmap24 &windowPicture);

// The pin picture of the wave-solder view: the window LocatePin cuts around the pin (SHORTFZ, BGjz,
// RectArea, profile factor 0.75) with automatic pick-up on, else a copy of the whole shown picture.
Bitmap24 WavePinPicture(const Bitmap24 &shown, bool autoPickup, int shortFz, int bgjz, int rectArea);

// A pin rectangle of the bridge view: a CAF or CREST window at DLeft/DTop (x, y) of Width1 x Height1
// (exchanged when its angle is not a multiple of 180), its centre relative to the SHORT2 window's
// DLeft/DTop (x0, y0).
struct PinRectangle
{
    int centreX = 0;
    int centreY = 0;
    int width = 0;
    int height = 0;
};
PinRectangle Short2PinRectangle(int x, int y, int width1, int height1, int jd, int x0, int y0);

} // namespace RegEditorTools
