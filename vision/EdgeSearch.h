#pragma once
// The image and edge-search objects every inspection dispatcher keeps for the silk-print search: their
// creation with the fixed search settings, loading a picture's grey channel into the image object and
// reading out the best match. The objects belong to the thread of their dispatcher.

#include "platform/vision/CProControls.h"
#include "vision/Bitmap24.h"

#include <memory>

using CProImageObject = std::unique_ptr<VisionLib::CProImageCtrl>;
using CProSearchObject = std::unique_ptr<VisionLib::CProSearchEdgeCtrl>;

void CreateCProImage(CProImageObject &object);
// Creates the search object and sets, in this order: MaxMatches 1, MinScore 5.0, rotation -15..15,
// scale 0.88..1.12, AccuracyEffort 0, SearchEffort 5, FineResolution 1, CoarseResolution 2,
// UseCoarseResolutionOnly false.
void CreateCProEdgeSearch(CProSearchObject &object);
void ReleaseCProObject(CProImageObject &object);
void ReleaseCProObject(CProSearchObject &object);

// Loads one grey channel of the bitmap into the image object: selector 0, 1, 2 takes the blue, green or
// red byte; selector 3 takes the channel from the colour type (3 red, 2 green, 1 blue; 0 the mean of
// the three, 4 blue and green, 5 blue and red, 6 green and red, halves to even; any other type black).
// False for an empty bitmap, otherwise the image object's result. Raises VisionError without an image
// object.
bool LoadCProImage(int channelSelector, int colourType, const Bitmap24 &bitmap,
                   VisionLib::CProImageCtrl *image);

// The best match of the last search (highest score, the lower index on equal scores) with its rotation
// negated and brought into 0..360; nothing is written when the search found nothing.
void ReadBestEdgeMatch(const VisionLib::CProSearchEdgeCtrl &search, double &score, double &x, double &y,
                       double &rotation);
