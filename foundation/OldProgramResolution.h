#pragma once
// The question the program data upgrade asks when an old program's standards lack their
// resolution: at which pixels per mm were they made. The machine's forms register the dialog; with
// none registered, or when the question is cancelled, the machine's own value is the answer.

#include <functional>

// Gets the machine's pixels per mm; returns true with the chosen value in chosen.
using OldProgramResolutionAsker = std::function<bool(double machinePixelsPerMm, double &chosen)>;
void SetOldProgramResolutionAsker(OldProgramResolutionAsker asker);

double AskOldProgramPixelsPerMm(double machinePixelsPerMm);
// The same question with its answer: false when it was cancelled (chosen is then the machine's
// value); with no question registered the machine's value is taken as answered.
bool AskOldProgramResolution(double machinePixelsPerMm, double &chosen);
