/*
 * Scans a code window into a bitmap and decodes it with the shared code readers. Decoding has two
 * steps: the bitmap is loaded into the image object of the reader set, then DecodeLoaded reads
 * that object and resets it. Scanning and loading failures are logged and come back as false or as
 * the error text. The view and the manual entry form are registered from outside and may be
 * absent.
 */
#include "machine/CodeWindowReader.h"

#include "foundation/AoiSys.h"
#include "machine/CodeReaders.h"
#include "machine/CreateSLT.h"
#include "machine/RunState.h"
#include "machine/ThreadManage.h"
#include "vision/BitmapFilters.h"
#include "vision/BitmapStatistics.h"
#include "vision/ColorModes.h"
#include "vision/EdgeSearch.h"

#include <QLoggingCategory>

Q_DECLARE_LOGGING_CATEGORY(lcEngine)

namespace {

const QString kErrorText = QStringLiteral("Error");

// Channel selector of LoadCProImage that takes the channel from the colour type.
constexpr int kChannelByColourType = 3;

IScanView *gCodeWindowView = nullptr;
InputBoardCodesForm gInputBoardCodesForm;

// Decodes the picture in the readers' image object; the object is released afterwards.
void DecodeLoaded(const Bitmap24 &bitmap, int readerType, QString &text)
{
    text.clear();
    if (bitmap.IsEmpty())
        return;
    CodeReaders &readers = TheCodeReaders();
    try {
        readers.manager.ResetError();
        VisionLib::CProBarcodeCtrl *reader = readers.Reader(readerType);
        // Set before the reader is used, so an unknown reader type or a decode without results
        // leaves the error text.
        text = kErrorText;
        if (reader) {
            reader->ClearResults();
            reader->Decode(readers.image);
            if (reader->NumResults() > 0)
                text = QString::fromStdString(reader->ResultText(0));
        }
        // A result with an empty text counts as not read, which keeps the empty text reserved for
        // an empty bitmap.
        if (text.isEmpty())
            text = kErrorText;
    } catch (const std::exception &e) {
        readers.manager.SetError(e.what());
        text = kErrorText;
    }
    readers.image.Reset();
}

// The run kind while a code window is scanned, back to idle on every way out.
struct BarcodeRunKind
{
    // A scope object, so that early returns and exceptions in the scan also set the run kind back.
    BarcodeRunKind() { SetRunKind(kActivityBarcodeImage); }
    ~BarcodeRunKind() { SetRunKind(kActivityIdle); }
};

} // namespace

void SetCodeWindowView(IScanView *view)
{
    gCodeWindowView = view;
}

bool CutCodeWindow(Bitmap24 &target, double x0, double y0, double width, double height)
{
    BarcodeRunKind runKind;
    try {
        // The area has to be accepted before the scan starts; if it is refused, target keeps its
        // old picture.
        TCreateSLT scan(gCodeWindowView);
        if (!scan.SetScanArea(x0, y0, width, height))
            return false;
        target = Bitmap24();
        return scan.ScanCodeWindow(target, gAoiSys.PixelsPerMmX, gAoiSys.PixelsPerMmY);
    } catch (const std::exception &e) {
        qCWarning(lcEngine) << "code window scan failed:" << e.what();
        return false;
    }
}

bool DecodeWithPreprocess(Bitmap24 &bitmap, int colorMode, bool preprocess, QString &text, int readerType,
                          int brightnessOffset, int contrastPercent, int colorSubMode)
{
    // Preset so that an exception while preprocessing or loading ends as not read.
    text = kErrorText;
    try {
        // With all four values at zero the picture is decoded unchanged, even if preprocess is
        // set.
        if (preprocess && !bitmap.IsEmpty() &&
            (contrastPercent != 0 || brightnessOffset != 0 || colorMode != 0 || colorSubMode != 0)) {
            ApplyColorMode(bitmap, colorMode, colorSubMode);
            // Measured after the colour mode, since the offset below must fit the picture as it is
            // now.
            const double mean = MeanBrightness(bitmap);
            const double contrast = contrastPercent / 100.0;
            // The offset grows as the contrast falls: 80 percent, mean 100 and brightness 5 give
            // 0.8 and 0.2 x 100 + 15 = 35. The caller's own bitmap is passed, not a copy.
            AdjustBrightnessContrast(bitmap, contrast, (1 - contrast) * mean + 3.0 * brightnessOffset);
        }
        CodeReaders &readers = TheCodeReaders();
        LoadCProImage(kChannelByColourType, colorMode, bitmap, &readers.image);
        DecodeLoaded(bitmap, readerType, text);
    } catch (const std::exception &e) {
        qCWarning(lcEngine) << "code decoding failed:" << e.what();
    }
    // An empty bitmap leaves an empty text, so it returns true; callers must test the text as
    // well.
    return text != kErrorText;
}

void DecodeCode(const Bitmap24 &bitmap, int readerType, QString &text)
{
    text.clear();
    if (bitmap.IsEmpty())
        return;
    try {
        LoadCProImage(kChannelByColourType, 0, bitmap, &TheCodeReaders().image);
    } catch (const std::exception &e) {
        qCWarning(lcEngine) << "code picture not loaded:" << e.what();
    }
    DecodeLoaded(bitmap, readerType, text);
}

void SetInputBoardCodesForm(InputBoardCodesForm form)
{
    gInputBoardCodesForm = std::move(form);
}

bool InputBoardCodes(int boards, QStringList &codes)
{
    // The form is tested first because calling an empty std::function throws.
    return gInputBoardCodesForm && gInputBoardCodesForm(boards, codes);
}
