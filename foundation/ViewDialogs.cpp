/*
 * Carries tuning values into a modal form and back. Each view function copies its arguments into a
 * setup structure, passes it to ShowParamView with the factory method that makes the form, and
 * assigns its reference parameters only after that returns true. The factory pointer is the one
 * piece of shared state and has to be set before a view can appear. The short check view can also
 * run an inspection first, to give the form a starting value.
 */
#include "foundation/ViewDialogs.h"

#include "foundation/core/MessageTable.h"
#include "vision/ShortCheck.h"

namespace {
// Not owned and never deleted here, so whoever set it must keep the object alive until another
// pointer or null replaces it.
IParamViewFactory *g_factory = nullptr;
}

IParamViewFactory *TheParamViewFactory()
{
    return g_factory;
}

void SetParamViewFactory(IParamViewFactory *factory)
{
    g_factory = factory;
}

namespace ViewDialogs {

bool ShowShortView(const Bitmap24 &standardPicture, const Bitmap24 &windowPicture, int &value1, int &value2,
                   int &value3, bool run, const QString &name, int more1, int more2)
{
    // ShowParamView tests the factory too; leaving here also spares the picture copies and the
    // short check.
    if (!g_factory)
        return false;
    ShortViewSetup setup;
    setup.standardPicture = standardPicture;
    setup.windowPicture = windowPicture;
    setup.values[0] = value1;
    setup.values[1] = value2;
    setup.values[2] = value3;
    setup.moreValues[0] = more1;
    setup.moreValues[1] = more2;
    setup.caption = TheMessageTable().Text(QStringLiteral("S1706")) + name;
    setup.run = run;
    if (run) {
        // The automatic start: one check on copies (the caller's pictures stay as they are) against
        // an all-black picture of the standard's size, difference threshold 50 and the projection
        // threshold computed; that threshold is the one the form starts from.
        setup.checkedStandard = standardPicture;
        setup.checkedWindow = windowPicture;
        const Bitmap24 black(standardPicture.Width(), standardPicture.Height());
        int projection = value1;
        // With either picture empty the check is skipped: checkResult stays 0 and the form starts
        // from the caller's value1.
        if (!setup.checkedStandard.IsEmpty() && !setup.checkedWindow.IsEmpty()) {
            // The order turns round here: more2 (channel code) goes before more1 (colour mode),
            // while moreValues holds more1 first.
            setup.checkResult = InspectShort(setup.checkedStandard, black, setup.checkedWindow, more2, more1,
                                             true, 0, value3, 50, projection);
            // Only the setup receives the computed threshold, so a cancelled form leaves the
            // caller's value1 as it was.
            setup.values[0] = projection;
        }
    }
    ShortViewValues result;
    if (!ShowParamView(&IParamViewFactory::CreateShortView, setup, result))
        return false;
    value1 = result.values[0];
    value2 = result.values[1];
    value3 = result.values[2];
    return true;
}

bool ShowHoleView(const Bitmap24 &picture, int &threshold1, int &threshold2)
{
    if (!g_factory)
        return false;
    HoleViewSetup setup;
    setup.picture = picture;
    setup.thresholds[0] = threshold1;
    setup.thresholds[1] = threshold2;
    HoleViewValues result;
    if (!ShowParamView(&IParamViewFactory::CreateHoleView, setup, result))
        return false;
    threshold1 = result.ScbFgfz;
    threshold2 = result.ScbAreaFz;
    return true;
}

// value1 and value2 only feed the form; the three thresholds and the area factor are what come
// back.
bool ShowRedGlueView(const QString &kind, int value1, int value2, double &areaFactor, int &threshold1,
                     int &threshold2, int &threshold3, const Bitmap24 &picture1, const Bitmap24 &picture2)
{
    if (!g_factory)
        return false;
    RedGlueViewSetup setup;
    // The comparison is exact and case-sensitive: "rglue" leaves the mode off.
    setup.redGlueMode = kind == QLatin1String("RGLUE");
    setup.pictures[0] = picture1;
    setup.pictures[1] = picture2;
    setup.thresholds[0] = threshold1;
    setup.thresholds[1] = threshold2;
    setup.thresholds[2] = threshold3;
    setup.values[0] = value1;
    setup.values[1] = value2;
    setup.areaFactor = areaFactor;
    RedGlueViewValues result;
    if (!ShowParamView(&IParamViewFactory::CreateRedGlueView, setup, result))
        return false;
    threshold1 = result.ScbFgfzAdd;
    threshold2 = result.ScbPositionAdd;
    threshold3 = result.ScbMaskSizeAdd;
    // Dividing by 100.0 keeps the fraction: position 125 gives 1.25, where an integer division
    // would give 1.
    areaFactor = result.ScbAreaFzXs / 100.0;
    return true;
}

bool ShowCuImpurityView(const Bitmap24 &picture1, const Bitmap24 &picture2, int &areaAdd, int &elementAdd,
                        int &thresholdAdd)
{
    if (!g_factory)
        return false;
    CuImpurityViewSetup setup;
    setup.pictures[0] = picture1;
    setup.pictures[1] = picture2;
    setup.thresholds[0] = areaAdd;
    setup.thresholds[1] = elementAdd;
    setup.thresholds[2] = thresholdAdd;
    CuImpurityViewValues result;
    if (!ShowParamView(&IParamViewFactory::CreateCuImpurityView, setup, result))
        return false;
    // Copied by field name, since CuImpurityViewValues declares its fields in the reverse order of
    // these parameters.
    areaAdd = result.ScbCuAreaYzAdd;
    elementAdd = result.ScbCuCfyzAdd;
    thresholdAdd = result.ScbCuFgyzAdd;
    return true;
}

} // namespace ViewDialogs
