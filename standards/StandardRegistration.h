#pragma once
// Registering the standard of the registration editor into the open program: the checks that
// refuse it, the matching models of the OCV, OCR and EDGE windows, then the StandardM row, one
// StandardD row per working window and one StandardImg row per registered window (with the window
// picture, the learning seed of the learned kinds, the pin picture of CREST and the solder binary
// of SOLDER, SOLDER2 and BGA), and the linking of the component. Every row is prepared before the
// first one is written; an error while writing removes what this registration wrote, so the
// program's standard tables stay as they were. No widgets; user-interface thread only.

#include "foundation/StandardHelpers.h"

#include <QString>

#include <functional>

class StandardRegModel;
class TdsSnPara;

struct RegRequest
{
    double cameraPixelsPerMm = 50; // gPixelsPerMm
    int resolutionIndex = 0;       // the camera's resolution index
    QString compName;              // Edt_CompName
    QString item;                  // Edt_Item
    QString compTypeId;
    QString shownKind;             // the kind of the window shown
    QString ocrCharacters;         // the characters given for it
    TdsSnPara *solderSamples = nullptr;
    // S2415 "Replace all components of the previouse standard ...": true for Yes.
    std::function<bool()> askReplaceAll;
    // Called after each window's rows are written (StandardIDD from 1); may throw to stop.
    std::function<void(int standardIdd)> windowWritten;
};

struct RegOutcome
{
    int standardId = 0;    // the new standard; 0 when nothing was registered
    QString refusal;       // message id of a refusal (S3363, S2414, S2413, S3332)
    QString warning;       // a model-building message (nothing written)
    QString error;         // a write error (what was written removed again)
    QString checkButton;   // with S3363: the resolution button of the camera ("Rb20" ...)
    bool asked = false;    // S2415 was asked
    bool Registered() const { return standardId > 0; }
};

class StandardRegistration
{
public:
    // The resolution button of a camera resolution index: 0 Rb20, 1 Rb15, 2 Rb10, 3 Rb25.
    static QString CameraResolutionButton(int resolutionIndex);

    // Steps 1, 2, 4 to 9 of the registration; the caller saves the current window and brackets the
    // call (scroll handlers, buttons). The working tables of the model stay unchanged.
    static RegOutcome Register(StandardRegModel &model, const StandardTables &standards,
                               const CompTables &comps, IStandardHelperHost &host, const RegRequest &request);
};
