/*
 * Decodes bar codes and two-dimensional codes from byte images and offers this through integer
 * handles. The handle functions fetch a model from TheModelRegistry() under its kind and forward
 * to it. The models check and keep named parameters, and their searches turn these into ZXing
 * hints or into options for the 2/5 Industrial reader. A search tries one reading after another
 * and stops at the first that gives a text. The mutex of a model guards its parameters, not the
 * decoding, so it is held only while they are copied or updated. Unknown names and unfit values
 * are raised as VisionError.
 */
#include "platform/vision/BarcodeReader.h"

#include "platform/vision/CodeDirection.h"
#include "platform/vision/ImageOps.h"
#include "platform/vision/Industrial25.h"
#include "platform/vision/VisionError.h"
#include "platform/vision/ZXingRead.h"

#include <ZXing/ReadBarcode.h>

#include <opencv2/imgproc.hpp>

#include <algorithm>
#include <cmath>
#include <initializer_list>

namespace VisionLib {

namespace {

// The same constant goes to Add, Acquire and Free, so a handle is looked up under the kind it was
// stored with.
constexpr const char *kBarCodeKind = "BarCode";
constexpr const char *kDataCodeKind = "DataCode2D";
// Bar codes within this many degrees of the rows or columns are read as they lie; ones further
// turned are read along their measured direction when the edges agree on one.
constexpr double kAxisSlack = 3;
// Compared with >=, so a coherence of exactly 0.3 still counts as an agreed direction.
constexpr double kMinCoherence = 0.3;
// Light space a symbol read by ZXing needs inside the picture at either end, in narrow elements:
// more than the widest space inside a symbol, so a picture cutting a symbol never passes.
constexpr double kQuietNarrows = 5;

// Gives channel 0 as the grey picture; colours are not weighted into a luminance. A one-channel
// image without gaps between its rows comes back uncopied and shares its pixels with the caller's
// image, while a view into a larger picture is cloned, which packs its rows.
cv::Mat GreyOf(const cv::Mat &image, const char *operatorName)
{
    RequireByteImage(image, operatorName);
    cv::Mat grey;
    if (image.channels() == 1)
        grey = image.isContinuous() ? image : image.clone();
    else
        cv::extractChannel(image, grey, 0);
    return grey;
}

// Both limits are allowed values. A text makes get_if return null and is refused like a number out
// of range; NaN needs the isfinite test, because it would pass both comparisons.
double NumberOf(const std::string &name, const CodeParamValue &value, double min, double max)
{
    const double *number = std::get_if<double>(&value);
    if (!number || !std::isfinite(*number) || *number < min || *number > max)
        throw VisionError("parameter " + name + ": needs a number from " + std::to_string(min) + " to " +
                          std::to_string(max));
    return *number;
}

// Returns a reference into value, so it holds only as long as the caller's variant does. The match
// is exact, including case.
const std::string &TextOf(const std::string &name, const CodeParamValue &value,
                          std::initializer_list<const char *> allowed)
{
    const std::string *text = std::get_if<std::string>(&value);
    if (!text || std::none_of(allowed.begin(), allowed.end(), [&](const char *a) { return *text == a; }))
        throw VisionError("parameter " + name + ": value not allowed");
    return *text;
}

cv::Mat Inverted(const cv::Mat &grey)
{
    cv::Mat out;
    cv::bitwise_not(grey, out);
    return out;
}

struct BarCodeType
{
    const char *name;
    ZXing::BarcodeFormat format; // None for our own reader
};
// Find compares codeType with these names exactly; a new ZXing symbology needs only a row here,
// while None sends the picture to the 2/5 Industrial reader.
constexpr BarCodeType kBarCodeTypes[] = {
    {"2/5 Industrial", ZXing::BarcodeFormat::None}, {"2/5 Interleaved", ZXing::BarcodeFormat::ITF},
    {"Code 39", ZXing::BarcodeFormat::Code39},      {"Code 128", ZXing::BarcodeFormat::Code128},
    {"EAN-13", ZXing::BarcodeFormat::EAN13},        {"EAN-8", ZXing::BarcodeFormat::EAN8},
};

struct DataCodeType
{
    const char *name;
    ZXing::BarcodeFormat format;
};
// The DataCodeModel constructor accepts just these names, and its Find relies on that when it
// looks up the format.
constexpr DataCodeType kDataCodeTypes[] = {
    {"Data Matrix ECC 200", ZXing::BarcodeFormat::DataMatrix},
    {"QR Code", ZXing::BarcodeFormat::QRCode},
    {"PDF417", ZXing::BarcodeFormat::PDF417},
};

// Names that share one rule in DataCodeModel::SetParam: a number from 1 to 1000.
bool IsDataCodeNumber(const std::string &name)
{
    static const char *const names[] = {"symbol_cols_min", "symbol_cols_max", "symbol_rows_min",
                                        "symbol_rows_max", "symbol_size_min", "symbol_size_max",
                                        "version_min",     "version_max"};
    return std::any_of(std::begin(names), std::end(names), [&](const char *n) { return name == n; });
}

} // namespace

// Each value is checked before it is assigned, so a call that throws leaves the model as it was.
void BarCodeModel::SetParam(const std::string &name, const CodeParamValue &value)
{
    std::lock_guard lock(m_mutex);
    if (name == "element_size_min") {
        m_elementSizeMin = NumberOf(name, value, 0.1, 1e6);
        // Keeps minimum <= maximum by lifting the maximum. From the initial 2 and 8, a minimum of
        // 10 makes both 10; a maximum of 9 is then refused, since its lower limit is the current
        // minimum.
        m_elementSizeMax = std::max(m_elementSizeMax, m_elementSizeMin);
    } else if (name == "element_size_max") {
        m_elementSizeMax = NumberOf(name, value, m_elementSizeMin, 1e6);
    } else if (name == "orientation_tol") {
        m_orientationTol = NumberOf(name, value, 0, 90);
    } else if (name == "max_diff_orient") {
        m_maxDiffOrient = NumberOf(name, value, 0, 90);
    } else if (name == "check_char") {
        m_checkChar = TextOf(name, value, {"absent", "present"}) == "present";
    } else {
        throw VisionError("bar-code model: unknown parameter " + name);
    }
}

CodeParamValue BarCodeModel::GetParam(const std::string &name) const
{
    std::lock_guard lock(m_mutex);
    if (name == "element_size_min")
        return m_elementSizeMin;
    if (name == "element_size_max")
        return m_elementSizeMax;
    if (name == "orientation_tol")
        return m_orientationTol;
    if (name == "max_diff_orient")
        return m_maxDiffOrient;
    if (name == "check_char")
        return std::string(m_checkChar ? "present" : "absent");
    throw VisionError("bar-code model: unknown parameter " + name);
}

std::vector<std::string> BarCodeModel::Find(const cv::Mat &image, const std::string &codeType) const
{
    // The type is looked up before the image is examined, so an unknown name is reported first.
    const auto type = std::find_if(std::begin(kBarCodeTypes), std::end(kBarCodeTypes),
                                   [&](const BarCodeType &t) { return codeType == t.name; });
    if (type == std::end(kBarCodeTypes))
        throw VisionError("FindBarCode: unknown code type " + codeType);
    const cv::Mat grey = GreyOf(image, "FindBarCode");
    double tolerance = 0;
    bool check = false;
    {
        // Copies the settings and lets go of the mutex before the slow decoding; a parameter set
        // during the search takes effect with the next one.
        std::lock_guard lock(m_mutex);
        tolerance = m_orientationTol;
        check = m_checkChar;
    }
    // Reads one polarity of a picture; a picture with spans is a turned copy, read along its rows.
    auto read = [&](const ScanPicture &picture, bool turned) {
        Industrial25Options options;
        options.tryTurned = turned;
        options.checkDigit = check;
        // The spans decide which decoder fits: without them the picture is an ordinary upright
        // one, with them it comes from TurnPicture and only its rows are scanned.
        if (type->format == ZXing::BarcodeFormat::None)
            return picture.spans.empty() ? ReadIndustrial25(picture.grey, options)
                                         : ReadIndustrial25Rows(picture, options);
        ZXing::DecodeHints hints;
        hints.setFormats(type->format);
        hints.setTryHarder(true);
        hints.setTryRotate(turned);
        // Downscaled copies (of pictures from 500 pixels a side on) add nothing at the element sizes
        // read here, and ZXing 1.4 aborts on merging a bar code found in two of them.
        hints.setTryDownscale(false);
        hints.setValidateITFCheckSum(check);
        hints.setValidateCode39CheckSum(check);
        // ZXing takes the picture border for a quiet zone; a symbol must have real ones.
        std::vector<std::string> texts;
        for (const ZXing::Result &result : ReadZXingResults(picture.grey, hints)) {
            const ZXing::Position &p = result.position();
            // Midpoints of the symbol's two end edges, between which the quiet zones are checked.
            // Dividing by 2.f keeps half pixels: corner heights 20 and 61 give 40.5.
            const cv::Point2f start((p.topLeft().x + p.bottomLeft().x) / 2.f,
                                    (p.topLeft().y + p.bottomLeft().y) / 2.f);
            const cv::Point2f stop((p.topRight().x + p.bottomRight().x) / 2.f,
                                   (p.topRight().y + p.bottomRight().y) / 2.f);
            if (HasQuietZones(picture, start, stop, kQuietNarrows))
                texts.push_back(result.text());
        }
        return texts;
    };
    // Takes the picture by value, so swapping in the inverted grey leaves the caller's copy alone
    // and keeps the spans. The inverted pass runs only when the first gave no accepted text, so
    // one result list never mixes both polarities.
    auto readBoth = [&](ScanPicture picture, bool turned) {
        std::vector<std::string> texts = read(picture, turned);
        if (texts.empty()) {
            picture.grey = Inverted(picture.grey);
            texts = read(picture, turned);
        }
        return texts;
    };
    // Along the rows (and the columns from 45 degrees on) first, as most codes lie; a code turned off
    // the rows and columns is then read along its measured direction when that lies within the
    // tolerance.
    std::vector<std::string> texts = readBoth(ScanPicture{grey, {}}, tolerance >= 45);
    if (!texts.empty())
        return texts;
    const CodeDirection direction = FindCodeDirection(grey);
    // A direction has no sign, so 170 degrees is 10 off the rows. offAxes folds once more at 45:
    // 100 degrees is 80 off the rows but only 10 off the columns.
    const double offRows = std::min(direction.angle, 180 - direction.angle);
    const double offAxes = std::min(offRows, 90 - offRows);
    // Within kAxisSlack the first pass has to do, so 92 degrees (2 off the columns) is not turned.
    // The tolerance is measured from the rows: at 100 degrees the code is turned and read with a
    // tolerance of 90, but not with 45.
    if (direction.coherence >= kMinCoherence && offAxes > kAxisSlack && offRows <= tolerance)
        texts = readBoth(TurnPicture(grey, direction.angle), false);
    return texts;
}

// Find reads polarity, mirrored, contrast_min and default_parameters without asking whether they
// are set, so these must stay among the defaults and keep their types. Parameters not listed here
// make GetParam throw until they are set.
DataCodeModel::DataCodeModel(const std::string &codeType) : m_type(codeType)
{
    if (std::none_of(std::begin(kDataCodeTypes), std::end(kDataCodeTypes),
                     [&](const DataCodeType &t) { return codeType == t.name; }))
        throw VisionError("CreateDataCode2dModel: unknown code type " + codeType);
    m_params = {{"polarity", std::string("dark_on_light")},
                {"mirrored", std::string("any")},
                {"contrast_min", 30.0},
                {"small_modules_robustness", std::string("low")},
                {"default_parameters", std::string("standard_recognition")}};
}

// The value is checked in full before the mutex is taken, so a refused one changes nothing.
void DataCodeModel::SetParam(const std::string &name, const CodeParamValue &value)
{
    CodeParamValue checked;
    if (IsDataCodeNumber(name))
        checked = NumberOf(name, value, 1, 1000);
    else if (name == "contrast_min")
        checked = NumberOf(name, value, 1, 255);
    else if (name == "symbol_shape")
        checked = TextOf(name, value, {"any", "square", "rectangle"});
    else if (name == "model_type")
        checked = TextOf(name, value, {"any", "1", "2"});
    else if (name == "polarity")
        checked = TextOf(name, value, {"any", "dark_on_light", "light_on_dark"});
    else if (name == "mirrored")
        checked = TextOf(name, value, {"no", "yes", "any"});
    else if (name == "small_modules_robustness")
        checked = TextOf(name, value, {"low", "high"});
    else if (name == "default_parameters")
        checked =
            TextOf(name, value, {"standard_recognition", "enhanced_recognition", "maximum_recognition"});
    else
        throw VisionError("data-code model: unknown parameter " + name);
    std::lock_guard lock(m_mutex);
    // Overwrites an existing entry or appends a new one, which keeps every name unique in
    // m_params. The caller must hold m_mutex.
    auto store = [this](const std::string &key, const CodeParamValue &v) {
        const auto it =
            std::find_if(m_params.begin(), m_params.end(), [&](const auto &p) { return p.first == key; });
        if (it == m_params.end())
            m_params.emplace_back(key, v);
        else
            it->second = v;
    };
    // This store and the one for polarity happen under one lock, so GetParam cannot run between
    // them. A polarity set earlier is lost: light_on_dark followed by enhanced_recognition ends as
    // any.
    store(name, checked);
    // A default set fixes the polarity as well: the standard one reads dark on light, the others
    // either polarity (parameters set afterwards still override it).
    if (name == "default_parameters")
        store(
            "polarity",
            std::string(std::get<std::string>(checked) == "standard_recognition" ? "dark_on_light" : "any"));
}

// Takes m_mutex itself, and std::mutex is not recursive, so it must not be called with the lock
// held. The value is returned as a copy.
CodeParamValue DataCodeModel::GetParam(const std::string &name) const
{
    std::lock_guard lock(m_mutex);
    const auto it =
        std::find_if(m_params.begin(), m_params.end(), [&](const auto &p) { return p.first == name; });
    if (it == m_params.end())
        throw VisionError("data-code model: parameter " + name + " is not set");
    return it->second;
}

std::vector<std::string> DataCodeModel::Find(const cv::Mat &image) const
{
    const cv::Mat grey = GreyOf(image, "FindDataCode2d");
    const ZXing::BarcodeFormat format =
        std::find_if(std::begin(kDataCodeTypes), std::end(kDataCodeTypes), [&](const DataCodeType &t) {
            // The constructor has refused types outside the table, so the search finds a row and
            // the iterator can be dereferenced.
            return m_type == t.name;
        })->format;
    // std::get throws when the variant holds the other type; SetParam keeps these entries text or
    // number as the constructor made them.
    const std::string polarity = std::get<std::string>(GetParam("polarity"));
    const std::string mirrored = std::get<std::string>(GetParam("mirrored"));
    const double contrastMin = std::get<double>(GetParam("contrast_min"));
    const bool enhanced = std::get<std::string>(GetParam("default_parameters")) != "standard_recognition";

    // The lists hold the variants to try, the plain one first where it is allowed. The defaults
    // give one polarity, two mirrorings and one binariser, so at most two attempts; any, any and
    // an enhanced set give eight.
    std::vector<bool> inversions, mirrors;
    if (polarity != "light_on_dark")
        inversions.push_back(false);
    if (polarity != "dark_on_light")
        inversions.push_back(true);
    if (mirrored != "yes")
        mirrors.push_back(false);
    if (mirrored != "no")
        mirrors.push_back(true);
    std::vector<ZXing::Binarizer> binarizers{ZXing::Binarizer::LocalAverage};
    if (enhanced)
        binarizers.push_back(ZXing::Binarizer::GlobalHistogram);

    // Symbols of too little contrast are not taken; the contrast is measured on a slightly smoothed
    // copy so that single noisy pixels do not count.
    cv::Mat smooth;
    cv::blur(grey, smooth, cv::Size(3, 3));
    double low = 0, high = 0;
    cv::minMaxLoc(smooth, &low, &high);
    // The span is that of the whole picture, not of a symbol. A lone 255 pixel inside a black
    // picture is averaged over nine pixels to about 28, which stays under the default of 30, so
    // nothing is decoded.
    if (high - low < contrastMin)
        return {};

    // The first attempt that yields a text ends the search, so codes readable only with a later
    // combination are not added to it.
    for (const bool invert : inversions)
        for (const bool mirror : mirrors)
            for (const ZXing::Binarizer binarizer : binarizers) {
                cv::Mat picture = invert ? Inverted(grey) : grey;
                if (mirror)
                    cv::flip(picture, picture, 1);
                ZXing::DecodeHints hints;
                hints.setFormats(format);
                hints.setTryHarder(true);
                hints.setTryRotate(true);
                hints.setBinarizer(binarizer);
                std::vector<std::string> texts = ReadWithZXing(picture, hints);
                if (!texts.empty())
                    return texts;
            }
    return {};
}

int CreateBarCodeModel()
{
    return TheModelRegistry().Add(kBarCodeKind, std::make_shared<BarCodeModel>());
}

void SetBarCodeParam(int handle, const std::string &name, const CodeParamValue &value)
{
    TheModelRegistry().Acquire<BarCodeModel>(kBarCodeKind, handle)->SetParam(name, value);
}

std::vector<std::string> FindBarCode(const cv::Mat &image, int handle, const std::string &codeType)
{
    return TheModelRegistry().Acquire<BarCodeModel>(kBarCodeKind, handle)->Find(image, codeType);
}

void ClearBarCodeModel(int handle)
{
    TheModelRegistry().Free(kBarCodeKind, handle);
}

// An unknown type throws in the model's constructor before Add runs, so no handle is given out for
// it.
int CreateDataCode2dModel(const std::string &codeType)
{
    return TheModelRegistry().Add(kDataCodeKind, std::make_shared<DataCodeModel>(codeType));
}

void SetDataCode2dParam(int handle, const std::string &name, const CodeParamValue &value)
{
    TheModelRegistry().Acquire<DataCodeModel>(kDataCodeKind, handle)->SetParam(name, value);
}

std::vector<std::string> FindDataCode2d(const cv::Mat &image, int handle)
{
    return TheModelRegistry().Acquire<DataCodeModel>(kDataCodeKind, handle)->Find(image);
}

void ClearDataCode2dModel(int handle)
{
    TheModelRegistry().Free(kDataCodeKind, handle);
}

} // namespace VisionLib
