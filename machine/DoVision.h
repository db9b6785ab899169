#pragma once
// One vision worker thread's inspection state, tDoVision: private copies of the run's components,
// windows and standard tables and its own inspection dispatcher, so several threads inspect at once
// without locks. The run engine owns one per vision thread and calls it from that thread; the
// copies are refreshed on the user-interface thread before each run.
//
// For every popped field picture ProcessField inspects each component whose first camera position
// is that field, window by window, and appends the component and window records of the board
// (YJNG, FrameNG) and the field picture (JtNG) on the user-interface thread through
// UiDispatcher::Synchronize. The record pictures are encoded here, before the hand-over, so the
// user-interface thread only appends rows.

#include "foundation/store/MarkData.h"
#include "machine/BoardCodes.h"
#include "machine/ColorRing.h"
#include "machine/LearnRecord.h"
#include "machine/NgNames.h"
#include "machine/RunLists.h"
#include "vision/Bitmap24.h"
#include "vision/dispatch/DctTest.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <atomic>
#include <memory>
#include <stop_token>
#include <vector>

class TSideDataManage;
class TdsNcCompM;
class TdsNcCompD;
class TdsStandardD;
class TdsStandardImg;
class TdsYJNG;
class TdsFrameNG;
class TdsJtImg;
class TdsMarkQuoteNG;
class BoardCodeItems;
class TdsLearn;
class TdsJt;
class tThreadManage;

// Review switch of section "Set": OK components and windows get records too.
extern std::atomic<bool> gSavePass;
// A debugging session of the offline station is linked to this machine: windows that are not OK
// are handed to its learn table.
extern std::atomic<bool> gDebugSessionActive;
// Where the learn files of an offline-debug session go (user-interface thread).
extern QString gDebugFolder;

// Verdict text of a window whose standard pictures cannot be loaded.
inline constexpr const char *kNoStandardVerdict = "NO STANDARD NG";

// A window handed to the learning side: what the learning window and the learn table need.
struct tLearnOffer
{
    int thread = 0;
    int jtId = 0;
    int yjid = 0;
    int yjidd = 0;
    int standardId = 0;
    int imgId = 0;
    QString loc;
    QString compName;
    QString kind;
    QString resultText;
    bool passed = false;
    int learnedPictures = 0; // different pictures the window's standard has learned from
    int standardCount = 0;   // standard images loaded for the window (the registered one and derived ones)
    tStdImgData rec;
    Bitmap24 window;
    Bitmap24 best;
    const Bitmap24 *field = nullptr; // the field picture, valid during the call
    int windowAngle = 0;
    int measuredAngle = 0;
    double jtX = 0, jtY = 0;                 // the camera position, machine mm
    double windowPx = 0, windowPy = 0;       // window centre in the field picture
    double componentPx = 0, componentPy = 0; // component centre in the field picture
    int windowWidth = 0, windowHeight = 0;
    double mmvsp1 = 0; // the component's registration pixels per mm
};

// The decisions taken per window, on the run mode and the window's result.
struct WindowDecisionInput
{
    int studyMode = 1;
    int pauseMode = 1;
    int positionMode = 0;
    int ngReviewMode = 0;
    int pauseErrorRange = 18;
    int studyQty = 0;         // gStudyQty
    int standardStudyQty = 0; // learned samples of the chosen standard picture
    QString resultText;
    bool passed = false;
    bool learnableKind = false; // TPublicFunc.IsBodyKind of the window's kind
    bool componentStudy = false;
    bool windowStudy = false;
    bool componentPause = false;
    bool windowPause = false;
    double errorRange = 0; // the window's limit
};
bool NeedsOperator(const WindowDecisionInput &in);
// The current side's state the checks read (copper reference, background colours, overhang, red
// glue) from the program document into context.
void TakeSideSettings(const TSideDataManage &doc, DctContext &context);
bool NeedsAutoLearn(const WindowDecisionInput &in);
bool CountsForPosition(const WindowDecisionInput &in);
bool IsWindowReported(const WindowDecisionInput &in);

class tDoVision
{
public:
    explicit tDoVision(int index);
    ~tDoVision();
    tDoVision(const tDoVision &) = delete;
    tDoVision &operator=(const tDoVision &) = delete;

    int Index() const { return m_index; }
    // User-interface thread, by tThreadManage::BuildComponentList: copies of the lists, and of the
    // program's standard tables when they changed; the side's marks, settings and dispatcher
    // context of the run.
    void TakeComponentLists(const TdsNcCompM &components, const TdsNcCompD &windows);
    // User-interface thread: where the records go (not owned); null tables: the run engine's.
    void SetResultTables(TdsYJNG *yjng, TdsFrameNG *frameNg, TdsJtImg *jtNg);
    // User-interface thread: where the board codes of CODE windows go (not owned); null: the run
    // engine's board records and code items.
    void SetCodeTables(TdsMarkQuoteNG *mqng, BoardCodeItems *items);
    // User-interface thread: the reference colours of a colour-ring side.
    void SetColorRingValues(std::vector<tColorRingValue> values) { m_ringValues = std::move(values); }
    // Vision thread: inspects every component whose first camera position is entry. stop ends a
    // wait for the learning window.
    void ProcessField(int field, const tJtEntry &entry, const Bitmap24 &picture, std::stop_token stop = {});
    // User-interface thread: the status text of a finished field and, in study mode 1 or 5 with
    // pause mode 1, the field picture with it (RunHooks::ShowFieldPictureAndStatus).
    QString ShowProgress(int positionsDone, int positions, const Bitmap24 &picture);

    // The learn record of an offered window: its standard data, names, ids, the four pictures,
    // the measured values, its place in the field picture and the values of its check.
    static void FillLearnRecord(const tLearnOffer &offer, tLearnElement &record);
    // User-interface thread: one learn row of the record; with debugRow also one field-picture row
    // (jt) for its camera position unless that position has one.
    static void AppendLearnRow(const tLearnElement &record, TdsLearn &learn, TdsJt *jt, bool debugRow,
                               double jtX, double jtY);
    // The learn slot protocol: offers the record to the engine's slot and tells the learning window,
    // every 1 ms until the slot accepts it or the thread is stopped. True: accepted.
    static bool HandOverLearnRecord(tThreadManage &engine, const tLearnElement &record, std::stop_token stop);

    TDctTest &Dispatcher() { return m_dct; }
    bool FieldMarkFound() const { return m_fieldMarkFound; }
    double FieldMarkDifference() const { return m_fieldMarkDifference; }

private:
    struct Component
    {
        int yjid = 0;
        int standardId = 0;
        int markId = 0;
        int blockId = 0;
        double mmvsp1 = 0;
        int width = 0;
        int height = 0;
        int angle = 0;
        QString loc;
        QString compName;
        QString compType;
        QString item;
        int padWidth = 0;
        int padHeight = 0;
        int codeType = 0;
        bool study = false;
        bool pause = false;
        bool masked = false;
        bool inGroup = false;
        double x = 0; // board mm
        double y = 0;
    };
    struct Window
    {
        int yjidd = 0;
        double x = 0; // board mm
        double y = 0;
        int width = 0;
        int height = 0;
        int angle = 0;
        int imgId = 0;
        QString kind;
        QString loc;
        bool body = false;
        bool study = false;
        bool pause = false;
        bool needInspect = true;
        bool jx = false;
    };
    // What a window record needs, filled on the vision thread.
    struct WindowRecord
    {
        int yjid = 0, yjidd = 0;
        QString loc, bzname, ngName, ngType;
        double wcfw = 0, cy = 0, xmm = 0, ymm = 0;
        int angle = 0, width = 0, height = 0;
        double dx = 0, dy = 0, dAngle = 0, dx0 = 0, dy0 = 0, dAngle0 = 0;
        double jtPx = 0, jtPy = 0;
        int na = 0, nb = 0;
        double xa = 0, xb = 0;
        int offsetPercent = 0;
        QByteArray bzJpeg, ngJpeg;
        bool ring = false;
    };

    void ProcessFieldSteps(const tJtEntry &entry, const Bitmap24 &picture, std::stop_token stop);
    void RelocateByFieldMark(const tJtEntry &entry, const Bitmap24 &picture);
    void InspectField(const tJtEntry &entry, const Bitmap24 &picture, std::stop_token stop);
    void InspectFieldWholeComponents(const tJtEntry &entry, const Bitmap24 &picture);
    bool ReadComponent(Component &c) const;
    // The reading settings of a CODE window's standard: code group SHORTFZ (reader kind), code type
    // OverflowLen (decoder kind), element sizes BGjz and BGfc, length SNID, colour NA, NB, XA, XB.
    static CodeWindow CodeWindowOf(const tStdImgData &standard);
    // User-interface thread: decodes a located CODE window and stores the code (a panel code for
    // CodeType 1) on the record of its mark id when one code serves the panel, else of its block
    // when the side has blocks, else of its mark.
    void StoreCodeWindow(const Bitmap24 &picture, const CodeWindow &window, const Component &c);
    bool ReadWindow(Window &w) const;
    void InspectComponent(const Component &c, const tJtEntry &entry, const Bitmap24 &picture,
                          std::stop_token stop);
    void InspectWindow(const Component &c, const Window &w, const tJtEntry &entry, const Bitmap24 &picture,
                       std::stop_token stop);
    void FinishWindow(const Component &c, const Window &w, const tJtEntry &entry, const Bitmap24 &picture,
                      bool passed, int measuredAngle, tStdImgData &rec, const Bitmap24 &window,
                      const Bitmap24 &best, double jtPx, double jtPy, std::stop_token stop);
    void RecordUnloadableWindow(const Component &c, const Window &w, const tJtEntry &entry,
                                const Bitmap24 &picture);
    void InspectRingComponent(const Component &c, const tJtEntry &entry, const Bitmap24 &picture);
    void InspectRingWindow(const Component &c, const Window &w, const tJtEntry &entry,
                           const Bitmap24 &picture, QString &componentResult);
    void ApplyPositionCorrection(int yjid, int markIndex);
    bool StandardsUnloadable(TdsStandardImg &table, int imgId) const;
    void WindowPixel(const Component &c, double x, double y, const tJtEntry &entry, const Bitmap24 &picture,
                     double &px, double &py) const;
    void BoardToMachine(double x, double y, double &mx, double &my) const;
    void WriteComponentRecord(const Component &c, const tJtEntry &entry, const Bitmap24 &picture, bool ring);
    void AppendWindowRecord(const WindowRecord &r);
    TdsYJNG *YJNGTable() const;
    TdsFrameNG *FrameNGTable() const;
    TdsJtImg *JtNGTable() const;

    int m_index;
    TNgNames m_ngNames;
    std::unique_ptr<TdsNcCompM> m_components;
    std::unique_ptr<TdsNcCompD> m_windows;
    std::unique_ptr<TdsStandardD> m_standardD;
    std::unique_ptr<TdsStandardImg> m_standardImg;
    TDctTest m_dct;

    // The run's side, copied on the user-interface thread.
    struct MarkEntry
    {
        bool used = false;
        Tzbzh transform;
    };
    std::vector<MarkEntry> m_marks; // at the start of the run; each field reads its entry again
    std::vector<tColorRingValue> m_ringValues;
    bool m_relocateByFieldMark = false;
    int m_applicationMode = 0;
    bool m_usePadSize = true;
    double m_pixelsPerMm = 50; // nominal
    double m_ppmX = 50;        // calibrated
    double m_ppmY = 50;
    double m_cameraAngle = 0;
    int m_cameraWidth = 0;
    int m_cameraHeight = 0;
    bool m_oneCodeForPanel = false;
    bool m_sideHasBlocks = false;
    TdsYJNG *m_yjng = nullptr;
    TdsMarkQuoteNG *m_codeMqng = nullptr;
    BoardCodeItems *m_codeItems = nullptr;
    TdsFrameNG *m_frameNg = nullptr;
    TdsJtImg *m_jtNg = nullptr;

    // Per field and component.
    MarkEntry m_mark;    // of the current field
    double m_relocX = 0; // pixels of the field picture
    double m_relocY = 0;
    bool m_fieldMarkFound = false;
    double m_fieldMarkDifference = 0;
    const Bitmap24 *m_field = nullptr;
    bool m_fieldReferenced = false;
    int m_jtId = 0;
    double m_sumDx0 = 0, m_sumDy0 = 0;
    int m_countD = 0;
    bool m_componentNg = false;
    bool m_badBlockFound = false;
    bool m_lastPass = false;
    int m_offsetPercent = 0;
    int m_windowsOfComponent = 0;
    QStringList m_windowNgNames;
    tLearnElement m_learnRecord; // this thread's own learn record
};
