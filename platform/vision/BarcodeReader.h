#pragma once
// Bar-code and data-code models of the vision layer, read with ZXing-cpp ("2/5 Industrial", which
// ZXing lacks, with our own decoder). A model holds its parameters; a search returns the decoded
// strings, best first. Codes printed light on dark are read by a second pass on the inverted picture
// (bar codes always, data codes when the polarity allows it). A bar code must show light quiet
// zones inside the picture at both ends: a picture that cuts a symbol reads as nothing. Models are kept in
// TheModelRegistry() under kinds "BarCode" and "DataCode2D"; a model is not changed while a search runs on
// it.

#include "platform/vision/ModelRegistry.h"

#include <opencv2/core.hpp>

#include <mutex>
#include <string>
#include <variant>
#include <vector>

namespace VisionLib {

using CodeParamValue = std::variant<double, std::string>;

// Bar-code types: "2/5 Industrial", "2/5 Interleaved", "Code 39", "Code 128", "EAN-13", "EAN-8".
// Parameters: "element_size_min" (> 0, pixels), "element_size_max" (>= the minimum), "orientation_tol"
// (0 to 90 degrees: a code turned up to this far from the rows is read along its measured
// direction; 45 or more also reads codes turned by a quarter), "max_diff_orient" (0 to 90),
// "check_char" ("absent" or "present": check digits of 2/5 codes and Code 39 are verified).
class BarCodeModel : public VisionModel
{
public:
    // Raises VisionError for an unknown name or a value of the wrong kind or range.
    void SetParam(const std::string &name, const CodeParamValue &value);
    CodeParamValue GetParam(const std::string &name) const;
    // Raises VisionError for an unusable image or an unknown type.
    std::vector<std::string> Find(const cv::Mat &image, const std::string &codeType) const;

private:
    mutable std::mutex m_mutex;
    double m_elementSizeMin = 2, m_elementSizeMax = 8;
    double m_orientationTol = 90, m_maxDiffOrient = 10;
    bool m_checkChar = false;
};

// Data-code types: "Data Matrix ECC 200", "QR Code", "PDF417". Parameters: "symbol_cols_min",
// "symbol_cols_max", "symbol_rows_min", "symbol_rows_max", "symbol_size_min", "symbol_size_max",
// "version_min", "version_max" (numbers), "symbol_shape" ("any", "square", "rectangle"),
// "model_type" ("any", "1", "2"), "polarity" ("any", "dark_on_light", "light_on_dark"), "mirrored"
// ("no", "yes", "any"), "contrast_min" (grey levels the picture must span for a symbol to be read, 1 to 255),
// "small_modules_robustness" ("low", "high"), "default_parameters" ("standard_recognition",
// "enhanced_recognition", "maximum_recognition"; the standard set reads dark on light, the others
// either polarity and add a second binariser).
class DataCodeModel : public VisionModel
{
public:
    // Raises VisionError for an unknown type.
    explicit DataCodeModel(const std::string &codeType);
    void SetParam(const std::string &name, const CodeParamValue &value);
    CodeParamValue GetParam(const std::string &name) const;
    std::vector<std::string> Find(const cv::Mat &image) const;

private:
    mutable std::mutex m_mutex;
    std::string m_type;
    std::vector<std::pair<std::string, CodeParamValue>> m_params;
};

// The library calls on handles.
int CreateBarCodeModel();
void SetBarCodeParam(int handle, const std::string &name, const CodeParamValue &value);
std::vector<std::string> FindBarCode(const cv::Mat &image, int handle, const std::string &codeType);
void ClearBarCodeModel(int handle);

int CreateDataCode2dModel(const std::string &codeType);
void SetDataCode2dParam(int handle, const std::string &name, const CodeParamValue &value);
std::vector<std::string> FindDataCode2d(const cv::Mat &image, int handle);
void ClearDataCode2dModel(int handle);

} // namespace VisionLib
