#include "vision/InspectLimit.h"

#include "vision/LearnedImage.h"

#include <numbers>

namespace {

// DP and DDP after a picture is learned twice from no figures (AddLearnSample: the second, equal
// sample scores 0, so both figures become 1 / sqrt 2).
constexpr double kOnePictureFigure = std::numbers::sqrt2 / 2;

} // namespace

double GetInspectLimit(const QString &kind, int sampleCount, double b, double t, double d, double e,
                       double redArea)
{
    if (kind == QLatin1String("OCV") || kind == QLatin1String("EDGE") || kind == QLatin1String("CHIP"))
        return t * 10;
    if (kind == QLatin1String("OCR"))
        return t * 15;
    if (kind == QLatin1String("SILK") || kind == QLatin1String("HOLE"))
        return t * 13;
    if (kind == QLatin1String("SHORT") || kind == QLatin1String("SOLDER") ||
        kind == QLatin1String("SOLDER2") || kind == QLatin1String("BGA"))
        return 0.1;
    if (kind == QLatin1String("RGLUE"))
        return t * redArea;
    if (kind == QLatin1String("CuImpurity"))
        return t * (b + 5);
    if (kind == QLatin1String("BADBLOCK"))
        return t * 30;
    if (kind == QLatin1String("CREST"))
        return 10.0;
    // The body kinds: the allowed error of the learned figures. One sample has no spread of its own
    // (a newly registered standard): it is allowed what a second learning of the same picture gives,
    // the figures of two equal samples, so it is judged as a standard learned twice from one picture
    // is. Without samples the limit is 0.
    if (sampleCount == 1) {
        d = kOnePictureFigure;
        e = kOnePictureFigure;
        sampleCount = 2;
    }
    double allowed = 0;
    CalcAllowedError(allowed, e, d, sampleCount, t);
    return allowed * 100;
}
