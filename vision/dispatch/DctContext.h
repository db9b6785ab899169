#pragma once
// What a dispatcher reads of the program and the machine besides the window picture: the side state
// of the feature checks, the run mode, the current side's offset and red-glue settings, and the
// standard image table whose caches hold the pictures, prepared templates and matching models. The
// run engine fills one at the start of a run on the user-interface thread and hands a copy to every
// vision thread, so nothing a check reads changes under it while the run lasts.

#include "vision/InspectionContext.h"

class TdsStandardImg;

// The run-mode settings the dispatcher reads (never writes).
struct DctRunMode
{
    int studyMode = 1; // 1: no study
    int pauseMode = 1; // 1: no pause
    bool inspectAgain = false;
    bool deriveFirst = false;
};

// Settings of the current side.
struct DctSideSettings
{
    int offsetPercent = 0;    // allowed body overhang in percent (0: not checked)
    double redArea = 5.0;     // RedArea: the limit factor of red-glue windows
    double redGlueFz = 150.0; // FZ: the dark limit of the red-glue check
};

struct DctContext
{
    InspectionContext inspection; // copper reference, background colours, pixels per mm
    DctRunMode runMode;
    DctSideSettings side;
    // The open program's standard image table; only its caches are read (by image id), which vision
    // threads may do at once. Null: the table a standard is loaded from provides the caches too.
    const TdsStandardImg *imageCache = nullptr;
};
