/*
 * Reads the code of a window picture and derives the pin pictures and rectangles of two other
 * views, keeping no state between calls. ReadWindowCode refuses unusable input first, then either
 * tries a whole family of symbologies or runs a single decode with pre-processing. WavePinPicture
 * hands the search to the shared gWSSolder, while Short2PinRectangle is plain arithmetic.
 */
#include "standards/RegEditorTools.h"

#include "foundation/core/Rounding.h"
#include "machine/CodeWindowReader.h"
#include "vision/CodeReading.h"
#include "vision/WaveSolderCheck.h"

namespace RegEditorTools {

namespace {

const QString kDecodeError = QStringLiteral("Error");

} // namespace

CodeReadOutcome ReadWindowCode(const CodeReadInput &input, const Bitmap24 &windowPicture)
{
    CodeReadOutcome out;
    out.maxElementSize = input.maxElementSize;
    if (input.sheet == CodeSheet::Other && (input.codeGroup < 0 || input.codeGroup > 3)) {
        out.refusal = QStringLiteral("S2410");
        return out;
    }
    if (windowPicture.Width() < 1 || windowPicture.Height() < 1) {
        out.refusal = QStringLiteral("S2411");
        return out;
    }
    if (input.sheet == CodeSheet::Elsewhere)
        return out;
    Bitmap24 copy = windowPicture;
    out.read = true;
    if (input.sheet == CodeSheet::Code) {
        // Types 1 to 6 are read by the 1D reader as indexes 0 to 5, types 7 to 9 by the 2D reader
        // as 6 to 8. With codeType 0 the linear labels are still filled, but no index equals -1,
        // so the result stays empty and the length is 0.
        const bool linear = input.codeType <= 6;
        if (linear && out.maxElementSize < input.minElementSize)
            out.maxElementSize = 15;
        const int first = linear ? 0 : 6, last = linear ? 5 : 8;
        for (int index = first; index <= last; ++index) {
            // Each reader gets the window picture as it was.
            Bitmap24 picture = copy;
            QString text;
            if (linear)
                ReadBarcode1D(picture, index, text, input.minElementSize, out.maxElementSize, true);
            else
                ReadDataCode2D(picture, index, text, true);
            out.labels[index] = text;
            if (index == input.codeType - 1)
                out.result = text;
        }
        out.codeLength = static_cast<int>(out.result.toLocal8Bit().size());
        return out;
    }
    QString text;
    const bool decoded =
        DecodeWithPreprocess(copy, input.na, true, text, input.codeGroup, input.xb, input.xa, input.nb);
    out.result = decoded ? text : kDecodeError;
    // "Error" is no code: five characters would become the length the inspection expects.
    if (decoded)
        out.codeLength = static_cast<int>(out.result.toLocal8Bit().size());
    return out;
}

Bitmap24 WavePinPicture(const Bitmap24 &shown, bool autoPickup, int shortFz, int bgjz, int rectArea)
{
    if (!autoPickup)
        return shown;
    Bitmap24 pin;
    int left = 0, top = 0;
    gWSSolder.LocatePin(shown, pin, shortFz, bgjz, rectArea, 0.75, left, top);
    return pin;
}

// The centre is rounded half to even before the origin is subtracted: x 10, y 20, size 5 x 2,
// angle 90, origin 0, 0 gives size 2 x 5 and centre 11, 22 (from 22.5).
PinRectangle Short2PinRectangle(int x, int y, int width1, int height1, int jd, int x0, int y0)
{
    int w = width1, h = height1;
    if (jd % 180 != 0)
        std::swap(w, h);
    return {RoundHalfEven(x + w / 2.0) - x0, RoundHalfEven(y + h / 2.0) - y0, w, h};
}

} // namespace RegEditorTools
