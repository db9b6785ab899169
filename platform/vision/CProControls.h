#pragma once
// Stand-ins for the image and edge-based pattern search controls: an image object holding one 8-bit
// grey picture, and a search object that teaches named models from image objects and searches an
// image object for the selected model with the shape matcher, over the rotation and scale ranges of
// its properties. Properties and methods keep the dispatch ids callers know them by. Errors (a bad
// argument, a match index out of range) raise VisionError. An object is used by one thread at a time.

#include "platform/vision/ShapeMatcher.h"

#include <opencv2/core.hpp>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace VisionLib {

class CProImageCtrl
{
public:
    static constexpr int kSetImageDataId = 10;
    static constexpr int kResetId = 11;
    static constexpr int kFormatGrey8 = 10; // the only format the object holds

    // Copies width x height bytes (rows top first) during the call; the caller may free them at once.
    // False for another format, a size below 1 or no data; copy = false is refused as well (the object
    // never keeps a caller's buffer).
    bool SetImageData(int width, int height, int format, const uint8_t *data, bool copy);
    // Drops the picture; true.
    bool Reset();
    const cv::Mat &Image() const { return m_image; }

private:
    cv::Mat m_image; // CV_8UC1
};

class CProSearchEdgeCtrl
{
public:
    // Dispatch ids of the properties, methods and indexed results.
    static constexpr int kFineResolutionId = 4, kCoarseResolutionId = 3, kSearchEffortId = 10,
                         kAccuracyEffortId = 11, kUseCoarseResolutionOnlyId = 7, kMinScaleId = 12,
                         kMaxScaleId = 13, kMinRotationId = 14, kMaxRotationId = 15, kNumModelsId = 65539,
                         kMaxMatchesId = 65540, kMinScoreId = 65541, kNumMatchesId = 65542,
                         kTrainModelId = 65551, kSelectModelId = 65552, kRemoveModelId = 65554,
                         kSearchId = 65557, kRemoveAllModelsId = 65569, kMatchRotationId = 65561,
                         kMatchXId = 65562, kMatchYId = 65563, kMatchScoreId = 65566;

    virtual ~CProSearchEdgeCtrl() = default;

    // Search settings. Rotations in degrees, scores 0..100. The resolutions and efforts are kept for
    // the callers; the shape matcher picks its pyramid itself and always refines to full resolution.
    int MaxMatches = 1;
    double MinScore = 50;
    double MinRotation = 0, MaxRotation = 0;
    double MinScale = 1, MaxScale = 1;
    int AccuracyEffort = 0, SearchEffort = 0;
    int FineResolution = 1, CoarseResolution = 1;
    bool UseCoarseResolutionOnly = false;

    // Removes every model and the results; true.
    bool RemoveAllModels();
    int NumModels() const { return static_cast<int>(m_models.size()); }
    // Teaches a model from the object's picture; its index, or -1 when the picture has no edges.
    int TrainModel(const std::string &name, const CProImageCtrl &image);
    // Makes the model the one a search looks for; false for an unknown index.
    bool SelectModel(int index);
    // Removes one model; false for an unknown index.
    bool RemoveModel(int index);
    // Searches the picture for the selected model, best first; false without a selected model or
    // picture. The results replace those of the last search.
    bool Search(const CProImageCtrl &image);

    // Results of the last search: position of the model's centre (x = column, y = row), rotation in
    // degrees, positive clockwise as displayed, score 0..100.
    virtual int NumMatches() const { return static_cast<int>(m_matches.size()); }
    virtual double MatchScore(int index) const;
    virtual double MatchX(int index) const;
    virtual double MatchY(int index) const;
    virtual double MatchRotation(int index) const;

private:
    struct Model
    {
        std::string name;
        std::shared_ptr<ShapeModel> shape;
    };
    const ShapeMatch &MatchAt(int index) const;
    std::vector<Model> m_models;
    int m_selected = -1;
    std::vector<ShapeMatch> m_matches;
};

} // namespace VisionLib
