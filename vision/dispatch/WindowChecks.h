#pragma once
// The per-kind checks of a component window against one standard image: each aligns the window to
// the standard, calls the feature check of its kind, writes the scores and the found position into
// the standard's record and hands back the prepared window. TWindowChecks dispatches by kind; the
// dispatcher owns one and keeps the choice of the best standard itself. Tests replace it to script
// scores. The checks read only the call, the dispatcher's collections and the context.

#include "vision/Bitmap24.h"
#include "vision/EdgeSearch.h"
#include "vision/PinBridgeCheck.h"
#include "vision/SolderFunctions.h"
#include "vision/dispatch/DctContext.h"
#include "vision/dispatch/StdImgData.h"

#include <vector>

class PreparedTemplate;
class CharVerificationEngine;
class CharReadingEngine;

// One pad of a BGA component, relative to the BGA window's placement.
struct BgaPad
{
    double centreX = 0, centreY = 0;
    int left = 0, top = 0, width = 0, height = 0;
    double rectArea = 0;
    double bgjz = 0;
    double cuArea = 0;
    double dp = 0, ddp = 0, dpxs = 0;
    bool ng = false;
};

// One solder-paste sample: its id, colour range and area.
struct SolderSample
{
    int snId = 0;
    SolderColorRange range;
    double area = 0;
};

// The dispatcher's state a check reads.
struct DctCheckState
{
    const DctContext *context = nullptr;
    int owner = 0;
    CProImageObject *cproImage = nullptr;
    CProSearchObject *cproSearch = nullptr;
    const std::vector<Bitmap24> *backgrounds = nullptr; // SHORT2: the component's background pictures
    const std::vector<PinPoint> *pins = nullptr;        // SHORT2: the component's pins
    const std::vector<BgaPad> *pads = nullptr;          // BGA: the component's pads
    const std::vector<SolderSample> *samples = nullptr; // SOLDER, SOLDER2, BGA
};

struct CheckCall
{
    TInspectKind kind;
    int angle = 0;  // component angle, degrees
    int index = 0;  // standard index in the window's group
    int loaded = 0; // standards loaded for the window
    tStdImgData &rec;
    const Bitmap24 &window;
    const PreparedTemplate *prepared = nullptr; // the standard picture prepared for search, if cached
    DctCheckState &state;
    Bitmap24 result; // out: the prepared window of this standard
};

class TWindowChecks
{
public:
    // Null engines: the program's vision layer.
    explicit TWindowChecks(const CharVerificationEngine *verification = nullptr,
                           const CharReadingEngine *reading = nullptr);
    virtual ~TWindowChecks() = default;

    // Runs the check of call.kind on a standard whose picture is not empty; true when it passed.
    // SILK, OCV, EDGE and OCR errors reach the caller, which counts them as a failure.
    virtual bool Check(CheckCall &call) const;
    // 100 x the mean absolute difference of the located window and the standard, used only to
    // choose the body standard to check.
    virtual double MeanDifferenceScore(CheckCall &call) const;
    // The second, colour-based look at a failed chip window; true when it passed.
    virtual bool ChipBodyRecheck(const Bitmap24 &standard, const Bitmap24 &window) const;
    virtual bool ChipEndRecheck(const Bitmap24 &standard, const Bitmap24 &window, int percent) const;

    bool CheckSilk(CheckCall &call) const;
    bool CheckOcv(CheckCall &call) const;
    bool CheckEdge(CheckCall &call) const;
    bool CheckOcr(CheckCall &call) const;
    bool CheckShort(CheckCall &call) const;
    bool CheckBody(CheckCall &call) const;
    bool CheckHole(CheckCall &call) const;
    bool CheckBadBlock(CheckCall &call) const;
    bool CheckCuImpurity(CheckCall &call) const;
    bool CheckRedGlue(CheckCall &call) const;
    bool CheckChip(CheckCall &call) const;
    bool CheckCrest(CheckCall &call) const;
    bool CheckShort2(CheckCall &call) const;
    bool CheckSolder(CheckCall &call) const;
    bool CheckSolder2(CheckCall &call) const;
    bool CheckBga(CheckCall &call) const;

private:
    const CharVerificationEngine &m_verification;
    const CharReadingEngine &m_reading;
};

// The compared body area of a standard-sized picture (see CheckBody): inside a 5 % margin, or for
// kind "IC" the right IcInspectLength % of the body.
cv::Rect BodyCompareRect(const tStdImgData &rec, int width, int height);

// The solder sample of a standard: the one whose id is SNID when SNID > 0 and it exists, else the
// first; -1 without samples.
int ChosenSampleIndex(const std::vector<SolderSample> &samples, int snid);

// The pads as the solder check judges them: placement and taught area.
std::vector<SolderPad> SolderPadsOf(const std::vector<BgaPad> &pads);

// |measured - taught| x 100 / max(taught, measured), 4 decimals, at most 100; 100 when taught is 0.
double SolderAreaDifference(double measured, double taught);
