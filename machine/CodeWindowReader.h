#pragma once
// Reading board codes from the board itself: a code window (a rectangle of the side holding a
// printed bar code or data code) is scanned with the camera at 40 pixels per mm and decoded with the
// code readers. When codes cannot be read the operator types them into the manual entry form, which
// the forms layer registers at start-up. User-interface thread only.

#include "vision/Bitmap24.h"

#include <QString>
#include <QStringList>

#include <functional>

class IScanView;

// Reader types of the code readers.
enum CodeReaderType { kReaderLinear = 0, kReaderDataMatrix = 1, kReaderQr = 2, kReaderPdf417 = 3 };

// Scans the rectangle (machine mm of coordinate mode 2: lower-left corner x0, y0, width, height)
// into target at 40 pixels per mm. False when the scan is refused (soft limits, no calibration,
// no or too large a window: the scan shows its own message) or stopped by the operator.
bool CutCodeWindow(Bitmap24 &target, double x0, double y0, double width, double height);
// What the code-window scans show (the field view); null: nothing.
void SetCodeWindowView(IScanView *view);

// Optional preprocessing (colour mode with its sub-mode, brightness and contrast), then decoding
// with the reader of readerType. text is "Error" when nothing is read; an empty bitmap gives an
// empty text. True unless the text is "Error". Never throws.
bool DecodeWithPreprocess(Bitmap24 &bitmap, int colorMode, bool preprocess, QString &text, int readerType,
                          int brightnessOffset, int contrastPercent, int colorSubMode);

// Decodes with one reader; text is empty for an empty bitmap, "Error" when nothing is read.
void DecodeCode(const Bitmap24 &bitmap, int readerType, QString &text);

// The manual entry form of a run: shows it modally for `boards` boards (at most 20 edits) and, on OK,
// gives the texts of its edits Edit1..Edit<n> in order. False on cancel or without a form.
using InputBoardCodesForm = std::function<bool(int boards, QStringList &codes)>;
void SetInputBoardCodesForm(InputBoardCodesForm form);
bool InputBoardCodes(int boards, QStringList &codes);
