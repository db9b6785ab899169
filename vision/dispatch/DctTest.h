#pragma once
// The inspection of one component window against the standard images registered for it: loading
// the window's standards, the search extent of the window cut, the kind's check of each standard in
// the fixed order with the run mode's choice of the body standard, the verdict text, teaching a
// window picture into its standard, and the SHORT2 pins and BGA pads of a component.
//
// Each vision thread owns one instance (created with its number), the learning windows one each
// (number 9). An instance is used by one thread at a time; instances share only the read-only image
// cache and the context. LearnStandardImage edits the program's table: user-interface thread only.

#include "vision/Bitmap24.h"
#include "vision/EdgeSearch.h"
#include "vision/PinBridgeCheck.h"
#include "vision/dispatch/DctContext.h"
#include "vision/dispatch/StdImgData.h"
#include "vision/dispatch/WindowChecks.h"

#include <QString>

#include <memory>
#include <vector>

class PreparedTemplate;
class TDataSetRW;
class TdsSnPara;
class TdsStandardD;
class TdsStandardImg;

class TDctTest
{
public:
    explicit TDctTest(int ownerNumber, const DctContext &context = DctContext());
    ~TDctTest();
    TDctTest(const TDctTest &) = delete;
    TDctTest &operator=(const TDctTest &) = delete;

    // A new run's context (copied).
    void SetContext(const DctContext &context) { m_context = context; }
    const DctContext &Context() const { return m_context; }
    // Replaces the per-kind checks (not owned; null restores the built-in ones).
    void SetChecks(const TWindowChecks *checks);

    int OwnerNumber() const { return m_owner; }
    int Best() const { return m_best; }
    int High() const { return m_high; }

    // Loads the standards of the window's image from table (rows) and the context's image cache
    // (pictures); true when at least one standard to inspect was loaded. Leaves table without filter.
    bool LoadStandardImages(TdsStandardImg &table, int imgId, double pixelsPerMm);
    bool GetStdImgData(int imgId, tStdImgData &rec) const;
    // Largest standard picture size and largest allowed offsets, each at most 3.0 mm.
    void GetSearchExtent(int &maxWidth, int &maxHeight, double &maxDx, double &maxDy) const;

    // Inspects the window picture against the loaded standards. angle: in, the component angle; out,
    // plus the found rotation. rec: in, the body frame size; out, the chosen standard's record.
    // tried: the number of standards loaded. bestPicture receives the chosen standard's prepared window.
    void InspectWindow(int &angle, const Bitmap24 &window, bool offsetCheck, const QString &subKind,
                       bool &pass, tStdImgData &rec, int &tried, Bitmap24 &bestPicture);
    void GetVerdictText(int angle, tStdImgData &rec, bool offsetCheck, int frameWidth, int frameHeight) const;

    // Teaches window into the standard of rec in the program's table. maxSamples <= 0: the standard's
    // StudyQty. With ask, a limit above 17 after learning needs the user's yes.
    bool LearnStandardImage(TdsStandardImg &table, const Bitmap24 &window, tStdImgData &rec, int maxSamples,
                            bool ask);

    void CollectShort2Pins(TDataSetRW &windows, int standardId, TdsStandardImg &images,
                           TdsStandardD &placements, int windowId);
    void ClearShort2Images();
    void CollectBgaPads(TDataSetRW &windows, int standardId, TdsStandardImg &images, TdsStandardD &placements,
                        int windowId);
    void ClearBgaList();
    // Copies the program's solder-paste samples; nothing for an owner number above 9.
    void ReloadSnPara(TdsSnPara &program);

    const std::vector<PinPoint> &Short2Pins() const { return m_pins; }
    const std::vector<Bitmap24> &Short2Backgrounds() const { return m_backgrounds; }
    const std::vector<BgaPad> &BgaPads() const { return m_pads; }
    const std::vector<SolderSample> &SolderSamples() const { return m_samples; }

private:
    const TdsStandardImg &CacheFor(const TdsStandardImg &table) const;
    void ReadRow(TdsStandardImg &table, const TdsStandardImg &cache, tStdImgData &rec, double pixelsPerMm,
                 std::shared_ptr<const PreparedTemplate> &prepared) const;
    bool RunCheck(TInspectKind kind, int index, int angle, const Bitmap24 &window, Bitmap24 &bestPicture);
    bool RunSequence(TInspectKind kind, int angle, const Bitmap24 &window, Bitmap24 &bestPicture);
    double ComparedScore(TInspectKind kind, const tStdImgData &rec) const;
    void FindComponent(Bitmap24 &bestPicture);
    template <typename Visit>
    void WalkComponentWindows(TDataSetRW &windows, int standardId, TdsStandardImg &images,
                              TdsStandardD &placements, int windowId, Visit visit);

    int m_owner;
    DctContext m_context;
    TWindowChecks m_builtInChecks;
    const TWindowChecks *m_checks;
    CProImageObject m_cproImage;
    CProSearchObject m_cproSearch;
    int m_best = 0;
    int m_high = -1;
    std::vector<tStdImgData> m_std;
    std::vector<std::shared_ptr<const PreparedTemplate>> m_prepared;
    std::vector<Bitmap24> m_backgrounds; // SHORT2: six pictures, the first five used
    std::vector<PinPoint> m_pins;
    std::vector<BgaPad> m_pads;
    std::vector<SolderSample> m_samples; // the own copy of the solder-paste samples
};

// (dx / ppm, -dy / ppm) turned by angle degrees; ppm not above 0 is replaced by fallbackPixelsPerMm.
void PixelOffsetToMm(double dx, double dy, double &pixelsPerMm, double angle, double fallbackPixelsPerMm,
                     double &xMm, double &yMm);
