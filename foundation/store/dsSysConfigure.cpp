/*
 * Typed access to the settings row: each getter and setter pair names its columns and leaves the
 * transfer to GetFields and SetFields. Where a pair covers several columns, both sides share one
 * name array, so reading and writing cannot drift apart. Only the track settings are adjusted on
 * reading; the other values pass through as they are.
 */
#include "foundation/store/dsSysConfigure.h"

#include "foundation/store/DM.h"
#include "foundation/store/TableAccess.h"

namespace {
// Order matters: names are matched to the arguments by position, and each std::array of four takes
// four names in a row. Three single values plus 4 colour and 4 Ld layers make the 11 names here.
const char *const kResolutionAndLights[] = {
    "ResolvingPower", "LightGroup", "LightOpenLayers", "ColorLayer1", "ColorLayer2", "ColorLayer3",
    "ColorLayer4",    "LdLayer1",   "LdLayer2",        "LdLayer3",    "LdLayer4",
};
const char *const kSoftOrigin[] = {"SoftX0", "SoftY0"};
const char *const kTrackSettings[] = {"OrgmmPosTrackWidth", "ConveyorOrg"};
// Same order as the parameters of GetColors and SetColors. All seven are int, so a swapped pair
// would compile and silently exchange two colours.
const char *const kColors[] = {"NoJtColor", "NoBZColor",  "NgColor",  "OKColor",
                               "fqColor",   "CrossColor", "JtljColor"};
} // namespace

bool TdsSysConfigure::CreateTable()
{
    return CreateFromLayout(TheDM().CDSSysConfigure);
}

bool TdsSysConfigure::GetResolutionAndLights(int &resolvingPower, int &lightGroup, int &lightOpenLayers,
                                             std::array<int, 4> &colorLayers,
                                             std::array<int, 4> &ldLayers) const
{
    return GetFields(*this, kResolutionAndLights, resolvingPower, lightGroup, lightOpenLayers, colorLayers,
                     ldLayers);
}

bool TdsSysConfigure::SetResolutionAndLights(int resolvingPower, int lightGroup, int lightOpenLayers,
                                             const std::array<int, 4> &colorLayers,
                                             const std::array<int, 4> &ldLayers)
{
    return SetFields(*this, kResolutionAndLights, resolvingPower, lightGroup, lightOpenLayers, colorLayers,
                     ldLayers);
}

bool TdsSysConfigure::GetProductLine(QString &productLine) const
{
    return GetFields(*this, {"ProductLine"}, productLine);
}

bool TdsSysConfigure::SetProductLine(const QString &productLine)
{
    return SetFields(*this, {"ProductLine"}, productLine);
}

bool TdsSysConfigure::GetSoftOrigin(double &softX0, double &softY0) const
{
    return GetFields(*this, kSoftOrigin, softX0, softY0);
}

bool TdsSysConfigure::SetSoftOrigin(double softX0, double softY0)
{
    return SetFields(*this, kSoftOrigin, softX0, softY0);
}

bool TdsSysConfigure::GetTrackSettings(double &trackWidth, int &conveyorOrg) const
{
    // Zeroed before the read so that a failed one does not leave the caller's old width in place.
    // conveyorOrg gets no such default and keeps its value on failure.
    trackWidth = 0.0;
    int stored = 0;
    if (!GetFields(*this, kTrackSettings, trackWidth, stored))
        return false;
    // Folds whatever is stored into a sign: -1 stays -1, while 0, 1 or 5 all give 1.
    conveyorOrg = stored == -1 ? -1 : 1;
    return true;
}

bool TdsSysConfigure::SetTrackSettings(double trackWidth, int conveyorOrg)
{
    // Written without the folding done on reading, so a 0 passed here is stored as 0 but comes
    // back from GetTrackSettings as 1.
    return SetFields(*this, kTrackSettings, trackWidth, conveyorOrg);
}

bool TdsSysConfigure::GetColors(int &noJtColor, int &noBZColor, int &ngColor, int &okColor, int &fqColor,
                                int &crossColor, int &jtljColor) const
{
    return GetFields(*this, kColors, noJtColor, noBZColor, ngColor, okColor, fqColor, crossColor, jtljColor);
}

bool TdsSysConfigure::SetColors(int noJtColor, int noBZColor, int ngColor, int okColor, int fqColor,
                                int crossColor, int jtljColor)
{
    return SetFields(*this, kColors, noJtColor, noBZColor, ngColor, okColor, fqColor, crossColor, jtljColor);
}

bool TdsSysConfigure::GetBatchColor(int &batchColor) const
{
    return GetFields(*this, {"BatchColor"}, batchColor);
}

bool TdsSysConfigure::SetBatchColor(int batchColor)
{
    return SetFields(*this, {"BatchColor"}, batchColor);
}
