/*
 * Keeps one registered callback and asks it for the resolution, with the machine's own pixels per
 * mm as the fallback.
 */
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

bool AskOldProgramResolution(double machinePixelsPerMm, double &chosen)
{
    chosen = machinePixelsPerMm;
    if (!Asker())
        return true;
    if (Asker()(machinePixelsPerMm, chosen))
        return true;
    // The callback may have written to chosen before it was cancelled, so the machine's value is
    // put back.
    chosen = machinePixelsPerMm;
    return false;
}

double AskOldProgramPixelsPerMm(double machinePixelsPerMm)
{
    double chosen = machinePixelsPerMm;
    AskOldProgramResolution(machinePixelsPerMm, chosen);
    return chosen;
}
