/*
 * Covers the steps around an edge search: creating and configuring the objects, filling the image
 * object with grey bytes and picking the best result. The search itself is started by the caller,
 * after LoadCProImage and before ReadBestEdgeMatch. The caller's unique_ptr owns each object, and
 * creating a new one destroys the one it held.
 */
#include "vision/EdgeSearch.h"

#include "foundation/core/Rounding.h"
#include "platform/vision/VisionError.h"

#include <cmath>
#include <vector>

using namespace VisionLib;

void CreateCProImage(CProImageObject &object)
{
    object = std::make_unique<CProImageCtrl>();
}

void CreateCProEdgeSearch(CProSearchObject &object)
{
    // Configured in a local pointer first, so an exception from a setting leaves the caller's
    // object as it was.
    auto search = std::make_unique<CProSearchEdgeCtrl>();
    search->MaxMatches = 1;
    search->MinScore = 5.0;
    search->MinRotation = -15.0;
    search->MaxRotation = 15.0;
    search->MinScale = 0.88;
    search->MaxScale = 1.12;
    search->AccuracyEffort = 0;
    search->SearchEffort = 5;
    search->FineResolution = 1;
    search->CoarseResolution = 2;
    search->UseCoarseResolutionOnly = false;
    object = std::move(search);
}

void ReleaseCProObject(CProImageObject &object)
{
    object.reset();
}

void ReleaseCProObject(CProSearchObject &object)
{
    object.reset();
}

bool LoadCProImage(int channelSelector, int colourType, const Bitmap24 &bitmap, CProImageCtrl *image)
{
    const int width = bitmap.Width(), height = bitmap.Height();
    // Tested before the image object, so an empty bitmap gives false even when image is null.
    if (bitmap.IsEmpty())
        return false;
    if (!image)
        throw VisionError("LoadCProImage: no image object");
    int channel = channelSelector;
    // Types 1 to 3 name a single channel and become its byte index in the blue, green, red order;
    // -1 sends the other types to the mixing switch below.
    if (channelSelector == 3) {
        switch (colourType) {
        case 3:
            channel = 2;
            break;
        case 2:
            channel = 1;
            break;
        case 1:
            channel = 0;
            break;
        default:
            channel = -1;
            break;
        }
    }
    // Rows are packed without padding. The zero fill is what makes an unknown colour type black,
    // since the switch then writes nothing.
    std::vector<uint8_t> bytes(static_cast<size_t>(width) * static_cast<size_t>(height), 0);
    for (int y = 0; y < height; ++y) {
        const uint8_t *row = bitmap.Row(y);
        uint8_t *out = bytes.data() + static_cast<size_t>(y) * static_cast<size_t>(width);
        for (int x = 0; x < width; ++x) {
            const int b = row[3 * x], g = row[3 * x + 1], r = row[3 * x + 2];
            if (channel >= 0 && channel <= 2) {
                out[x] = row[3 * x + channel];
                continue;
            }
            switch (colourType) {
            case 0:
                out[x] = static_cast<uint8_t>(RoundHalfEven((b + g + r) * 0.333333));
                break;
            case 4:
                // Halves go to the even number: 100 and 101 give 100.5, stored as 100.
                out[x] = static_cast<uint8_t>(RoundHalfEven((b + g) * 0.5));
                break;
            case 5:
                out[x] = static_cast<uint8_t>(RoundHalfEven((b + r) * 0.5));
                break;
            case 6:
                out[x] = static_cast<uint8_t>(RoundHalfEven((g + r) * 0.5));
                break;
            default:
                break;
            }
        }
    }
    return image->SetImageData(width, height, CProImageCtrl::kFormatGrey8, bytes.data(), true);
}

void ReadBestEdgeMatch(const CProSearchEdgeCtrl &search, double &score, double &x, double &y,
                       double &rotation)
{
    const int n = search.NumMatches();
    // The outputs keep their old values here, so the caller should set them beforehand to
    // recognise an empty result.
    if (n < 1)
        return;
    int best = 0;
    for (int i = 1; i < n; ++i)
        if (search.MatchScore(i) > search.MatchScore(best))
            best = i;
    score = search.MatchScore(best);
    x = search.MatchX(best);
    y = search.MatchY(best);
    // A match rotation of 10 becomes -10 and then 350. For 1000, fmod keeps the sign and gives
    // -280, which ends as 80.
    double r = -search.MatchRotation(best);
    if (std::abs(r) > 720)
        r = std::fmod(r, 360); // a wild value cannot keep the loops below going
    while (r < 0)
        r += 360;
    // Exactly 360 is left standing, so the range includes both 0 and 360.
    while (r > 360)
        r -= 360;
    rotation = r;
}
