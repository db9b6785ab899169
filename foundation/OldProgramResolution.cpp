#include "foundation/OldProgramResolution.h"

namespace {

OldProgramResolutionAsker &Asker()
{
    static OldProgramResolutionAsker asker;
    return asker;
}

} // namespace

void SetOldProgramResolutionAsker(OldProgramResolutionAsker asker)
{
    Asker() = std::move(asker);
}

double AskOldProgramPixelsPerMm(double machinePixelsPerMm)
{
    double chosen = machinePixelsPerMm;
    if (Asker() && Asker()(machinePixelsPerMm, chosen))
        return chosen;
    return machinePixelsPerMm;
}
