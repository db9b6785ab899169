/*
 * Turns a picture into the text of one code found in it. Both readers follow the same path: they
 * clear the text, check the input, shrink the picture if asked, convert it to grey, create a
 * model, set its parameters, search, and hand the found texts to TakeFirst. The model handle ties
 * these steps together, so parameters have to be set between creating the model and searching with
 * it.
 */
#include "vision/CodeReading.h"

#include "foundation/core/Rounding.h"
#include "platform/vision/BarcodeReader.h"
#include "vision/VisionWrapper.h"
#include "vision/WindowCutting.h"

#include <algorithm>
#include <string>

using namespace VisionLib;

const std::array<const char *, 9> gCodeTypeNames = {
    "2/5 Industrial", "2/5 Interleaved",     "Code 39", "Code 128", "EAN-13",
    "EAN-8",          "Data Matrix ECC 200", "QR Code", "PDF417"};

namespace {

constexpr int kMaxSide = 500;
constexpr double kMinElementSize = 1.5;
// Index of the first data code in gCodeTypeNames. The branches in ReadDataCode2D count on from it,
// so reordering that table means changing them too.
constexpr int kFirstDataCode = 6;

// Releases a model when the reading ends, however it ends.
class ModelGuard
{
public:
    ModelGuard(int handle, void (*clear)(int)) : m_handle(handle), m_clear(clear) {}
    ~ModelGuard()
    {
        try {
            m_clear(m_handle);
        } catch (...) {
            // Releasing a handle of our own cannot fail; nothing may escape a destructor.
        }
    }
    // A copy would clear the same handle a second time.
    ModelGuard(const ModelGuard &) = delete;
    ModelGuard &operator=(const ModelGuard &) = delete;

private:
    int m_handle;
    void (*m_clear)(int);
};

// Looks at the front entry alone: an empty first text gives false even if later entries hold
// something.
bool TakeFirst(const std::vector<std::string> &texts, QString &text)
{
    text = texts.empty() ? QString() : QString::fromStdString(texts.front());
    return !text.isEmpty();
}

} // namespace

void SetDataMatrixParams(int model)
{
    SetDataCode2dParam(model, "symbol_cols_min", 10.0);
    SetDataCode2dParam(model, "symbol_cols_max", 144.0);
    SetDataCode2dParam(model, "symbol_rows_min", 8.0);
    SetDataCode2dParam(model, "symbol_rows_max", 144.0);
    SetDataCode2dParam(model, "symbol_shape", std::string("any"));
}

// The version and size limits describe the same range: a QR symbol of version v has 17 + 4v
// modules per side, so 1 gives 21 and 40 gives 177. Change them together.
void SetQrCodeParams(int model)
{
    SetDataCode2dParam(model, "model_type", std::string("any"));
    SetDataCode2dParam(model, "version_min", 1.0);
    SetDataCode2dParam(model, "version_max", 40.0);
    SetDataCode2dParam(model, "symbol_size_min", 21.0);
    SetDataCode2dParam(model, "symbol_size_max", 177.0);
}

void SetCommonDataCodeParams(int model)
{
    SetDataCode2dParam(model, "polarity", std::string("any"));
    SetDataCode2dParam(model, "mirrored", std::string("no"));
    SetDataCode2dParam(model, "contrast_min", 10.0);
    SetDataCode2dParam(model, "small_modules_robustness", std::string("low"));
}

void LimitBitmapSize(Bitmap24 &bitmap)
{
    if (bitmap.IsEmpty())
        return;
    // The smaller ratio fits the longer side: 2000 x 1000 gives min(0.5, 0.25) = 0.25 and so 500 x
    // 250.
    const double x = std::min(double(kMaxSide) / bitmap.Height(), double(kMaxSide) / bitmap.Width());
    if (x >= 1)
        return;
    // A very long and thin picture would otherwise lose its short side altogether.
    const int width = std::max(1, RoundHalfEven(x * bitmap.Width()));
    const int height = std::max(1, RoundHalfEven(x * bitmap.Height()));
    Bitmap24 resized(width, height);
    ResampleBitmap(bitmap, resized);
    bitmap = std::move(resized);
}

bool ReadBarcode1D(Bitmap24 &bitmap, int codeType, QString &text, double minElementSize,
                   double maxElementSize, bool shrink)
{
    text.clear();
    if (bitmap.IsEmpty() || codeType < 0 || codeType >= int(gCodeTypeNames.size()))
        return false;
    if (shrink)
        LimitBitmapSize(bitmap);
    cv::Mat grey;
    BitmapToGreyImage(bitmap, grey);
    const int model = CreateBarCodeModel();
    // Stands directly after the creation so that an exception from a parameter call still releases
    // the model.
    const ModelGuard guard(model, ClearBarCodeModel);
    // The element sizes apply to the picture after any shrinking, because the grey image is made
    // from the reduced bitmap.
    SetBarCodeParam(model, "element_size_min", std::max(kMinElementSize, minElementSize));
    SetBarCodeParam(model, "element_size_max", maxElementSize);
    SetBarCodeParam(model, "orientation_tol", 90.0);
    SetBarCodeParam(model, "max_diff_orient", 10.0);
    SetBarCodeParam(model, "check_char", std::string("absent"));
    return TakeFirst(FindBarCode(grey, model, gCodeTypeNames[codeType]), text);
}

bool ReadDataCode2D(Bitmap24 &bitmap, int codeType, QString &text, bool shrink)
{
    text.clear();
    if (bitmap.IsEmpty() || codeType < 0 || codeType >= int(gCodeTypeNames.size()))
        return false;
    if (shrink)
        LimitBitmapSize(bitmap);
    cv::Mat grey;
    BitmapToGreyImage(bitmap, grey);
    const int model = CreateDataCode2dModel(gCodeTypeNames[codeType]);
    const ModelGuard guard(model, ClearDataCode2dModel);
    // Data Matrix and QR Code get their own limits and then the common set; PDF417 (index 8) gets
    // a preset instead of both.
    if (codeType == kFirstDataCode) {
        SetDataMatrixParams(model);
        SetCommonDataCodeParams(model);
    } else if (codeType == kFirstDataCode + 1) {
        SetQrCodeParams(model);
        SetCommonDataCodeParams(model);
    } else if (codeType == kFirstDataCode + 2) {
        SetDataCode2dParam(model, "default_parameters", std::string("enhanced_recognition"));
    }
    return TakeFirst(FindDataCode2d(grey, model), text);
}
