#include "vision/InspectLimit.h"

#include "vision/LearnedImage.h"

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
    // The body kinds: the allowed error of the learned figures, 0 with fewer than two samples.
    double allowed = 0;
    CalcAllowedError(allowed, e, d, sampleCount, t);
    return allowed * 100;
}
