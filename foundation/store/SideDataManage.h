#pragma once
// The open inspection program: one document per program file (<gAppPath>/Data/<ProgName>.Dat),
// holding every table of the board program. The constructor opens and loads the file (converting
// files of format version 6 and older, which keep components, windows and camera positions per
// mark); SaveToFile writes the whole program into a new file under a temporary name, makes it
// durable and only then puts it in place, keeping the previous file as ProgBak.tmp; the destructor
// frees everything. Exactly one document, gSideDataManage, exists while a program is open.
// It also carries the operations on the current side: applying and recognising it, locating its
// mark blocks (foundation/store/MarkSearch.h), adding components and windows, assigning blocks.
// User-interface thread only; the saving flag tells the run engine a save is under way.
//
// The data sources, the component types and the hooks of the layers above the store are given
// through SetSideDataBindings at start-up; whatever is not given is left out (the document then
// links its tables through data sources of its own).

#include "foundation/store/MarkData.h"
#include "foundation/store/MarkSearch.h"
#include "vision/Bitmap24.h"
#include "vision/InspectionContext.h"

#include <QString>

#include <atomic>
#include <functional>
#include <memory>
#include <vector>

class TClientDataSet;
class TDataSetRW;
class TDataSource;
class TMulFile;
class TdsBlock;
class TdsJtData;
class TdsMarkData;
class TdsNameMaxID;
class TdsNcCompD;
class TdsNcCompM;
class TdsNgYJ;
class TdsProgMain;
class TdsProgSide;
class TdsShield;
class TdsSnPara;
class TdsStandardD;
class TdsStandardImg;
class TdsStandardM;

// The format version of program files written now.
inline constexpr int kCurrentProgDBver = 29;
// Highest MarkID a program may use; a file naming a higher one is refused as damaged.
inline constexpr int kMaxMarkID = 65535;

class TSideDataManage;
extern TSideDataManage *gSideDataManage;
extern std::atomic<bool> gProgramOpen; // a document is open and loaded
extern int gProgDBver;                 // format version of the open file (kept with the standard images)
extern QString gProgName;              // name of the open program, set by the program open
extern TMulFile *gProgFile;            // the container while a program file is opened or saved

// The program's tables that the rest of the system reaches as globals; null while no document
// exists. gdsNameMaxID holds the name counters built from the components (not stored).
extern TdsProgMain *gdsProgMain;
extern TdsStandardM *gdsStandardM;
extern TdsStandardD *gdsStandardD;
extern TdsStandardImg *gdsStandardImg;
extern TdsShield *gdsShield;
extern TdsBlock *gdsBlock;
extern TdsSnPara *gdsSnPara;
extern TdsNameMaxID *gdsNameMaxID;

struct SideDataBindings
{
    // The shared data sources the open program's tables are bound to.
    TDataSource *ProgSide = nullptr;
    TDataSource *StandardM = nullptr;
    TDataSource *StandardD = nullptr;
    TDataSource *NcCompM = nullptr;
    TDataSource *NcCompD = nullptr;
    TDataSource *JtData = nullptr;
    TDataSetRW *CompTypes = nullptr; // table CompType: prefixes of the component names
    TdsNgYJ *NgYJ = nullptr;         // NG counts, emptied when a program opens
    // The overview's side loader: after-scroll handler of ProgSide.
    std::function<void(TClientDataSet &)> LoadSideView;
    std::function<void()> StandardsBound;     // the helper object: the standard tables are bound
    std::function<void()> FreeShieldFrames;   // the overview, before the document goes
    std::function<void()> CloseOfflineTables; // the offline station, after the document went
    // Makes a folder and reports a failure itself; without it the folder is made silently.
    std::function<bool(const QString &folder)> ForceFolder;
};
void SetSideDataBindings(SideDataBindings bindings);
const SideDataBindings &TheSideDataBindings();

// Page limits of a save and of its retries.
void StartPageLimits();    // gStdPageRows 200, gImgPageMB 50
void LowerStdPageLimits(); // after a failed StandardM write: 100 rows, 30 MB
void LowerImgPageLimit();  // after a failed StandardImg write: 20 MB when at 30 or less, else 30
// Runs write; when it raises, runs lower and write once more (whose error then passes through).
void WriteWithRetry(const std::function<void()> &write, const std::function<void()> &lower);

// True when a save to this file name is a local save: its last 11 characters are "LOCALDB.DAT" in
// any case.
bool IsLocalSaveName(const QString &fileName);

class TSideDataManage
{
public:
    // Opens and loads the program file; success shows only in gProgramOpen. A missing file shows
    // S2367 and creates no table.
    explicit TSideDataManage(const QString &fileName);
    ~TSideDataManage();
    TSideDataManage(const TSideDataManage &) = delete;
    TSideDataManage &operator=(const TSideDataManage &) = delete;

    // Writes the whole program into fileName. On success the file holds the new program, the
    // previous file is ProgBak.tmp, and the change flag of the save (gLocalSaveModified for
    // "LocalDB.Dat", else gProgramModified) is cleared. On failure the file is as it was,
    // ProgBak.tmp is gone, the flags stay set and S2475 is shown.
    bool SaveToFile(const QString &fileName);
    bool Saving() const { return m_saving; }
    // Why the file could not be loaded (empty after a successful load).
    const QString &LoadError() const { return m_loadError; }

    // Highest window number (YJIDD) of NcCompD found when the program was opened.
    int MaxYJIDD() const { return m_maxYJIDD; }
    void SetMaxYJIDD(int yjidd) { m_maxYJIDD = yjidd; }

    // Current side and its geometry (applied by the side operations).
    QString SideName;
    Bitmap24 SidePicture;
    double MiniatureScale = 0;
    double zbx0 = 0;
    double zby0 = 0;
    double PcbWidthMm = 0;
    double PcbHeightMm = 0;
    bool JTInnerFlag = false;
    // Work record of the side flag search.
    TMarkPoint WorkMark;
    // Indexed by MarkID; unused entries have MarkID -1.
    std::vector<TMarkData> Marks;
    int CurrentMark = -1;

    // The document's own tables; null when the file was not found.
    std::unique_ptr<TdsProgSide> ProgSide;
    std::unique_ptr<TdsMarkData> MarkData;
    std::unique_ptr<TdsJtData> MarkJT0;
    std::unique_ptr<TdsNcCompM> NcCompM;
    std::unique_ptr<TdsNcCompD> NcCompD;

    // Side settings.
    int AppliModelID = 0;
    double RedFz = 0;
    int RedMaxYz = 0;
    double RedArea = 0;
    int WhitePara = 0;
    int OffsetPercent = 0;
    bool InputRelateCode = false;
    CopperReference CopperRef;
    BackgroundColors BackColors;
    int CodeLength = 0;

    // Fills the mark array entry of the current MarkData row (errors leave it unused).
    void LoadMarkFromTable();

    // Marks. AddMark grows the array for a new highest id and gives the entry empty pictures, the
    // current side and a new transform; DeleteMark (ignored past the highest id) makes the entry
    // unused and shrinks the array by one when it was the highest.
    void AddMark(int markId);
    void DeleteMark(int markId);
    bool IsMarkValid(int markId) const;
    // Index of the first entry of the current side; -1 when none.
    int FirstMarkOfSide() const;
    // The area's two corners, board to machine through the transform when the mark is found.
    bool GetMarkArea(int markId, double &x1, double &y1, double &x2, double &y2) const;
    // The hinted mark when it is valid, of the current side and holds the rectangle; else the first
    // such mark; -1 when none.
    int FindMarkContaining(int hintMarkId, double x, double y, double width, double height) const;
    // Locates a valid mark of the current side, the result shown on success and on failure.
    void FindMark(int markId);
    // Locates every mark of the current side, from the highest MarkID down (the MarkData filter stays
    // on the side); reset clears the found flags first. False at the first mark not found.
    bool FindSideMarks(bool reset, const MarkShowFlags &show = {});

    // Sides. ApplyCurrentSide makes the current ProgSide row the current side; CheckSideFlag
    // searches its side flag; RecognizeSide picks or checks the side in the machine by the
    // overview's side change mode.
    void ApplyCurrentSide();
    bool CheckSideFlag(bool showMessage, bool showFailure);
    bool RecognizeSide(bool check);
    // Camera positions, components and their windows of the current side (the camera-position
    // filter stays on the side).
    void CountSideItems(int &positions, int &components, int &windows);
    // Board codes to read: the side's blocks unless related codes are input or there are none, else
    // its marks (the MarkData filter stays on the side).
    int GetCodeCount();

    // Components, windows and blocks. Positions are machine mm, mapped to board mm through the
    // mark's transform when it is found. AddComponent gives the MarkID, or -1 (S2372 for a position
    // outside the mark's area); the new rows take the program's highest numbers, which callers raise
    // before.
    int AddComponent(const QString &compTypeId, int width, int height, int angle, int jt90,
                     const QString &name, const QString &cadBzName, int markId, double x, double y);
    void AddComponentWindow(int markId, int width, int height, int angle, int imgId, bool polarity,
                            const QString &inspectKind, bool needInspect, bool isBody, const QString &loc,
                            const QString &hint, double x, double y);
    // Every component of the side gets the BlockID of the first block holding its centre (-1 when
    // none) and every block its component count.
    void AssignBlocks(const QString &sideName);
    // Scans the current side into the side picture stored at the given scale. True when made.
    bool CreateMiniature(double scale);
    // A square window of size pixels plus margin mm on each side, grabbed at (x, y) of coordinate
    // mode 2. False when the move or the grab failed.
    bool GrabWindowAt(Bitmap24 &target, int size, double margin, double x, double y);

private:
    void CreateTables();
    void LoadTables();
    void ConvertOldProgram();
    void LinkTables();
    void FindHighestNumbers();
    void BuildMarkArray(int maxMarkId);
    void SetContainers(TMulFile *container);
    void WriteTables();
    TDataSource *Source(TDataSource *bound, std::unique_ptr<TDataSource> &own);
    QString SideFilter(const QString &sideName) const;
    void ReadSideSettings();
    bool LoadWorkMark();
    QString NewCompName(const QString &compTypeId);

    bool m_saving = false;
    QString m_loadError;

    int m_maxYJIDD = 0;
    int m_pendingMaxMarkId = -1; // highest MarkID of the file being opened
    // Used where no shared data source is bound.
    std::unique_ptr<TDataSource> m_ownProgSide, m_ownStandardM, m_ownStandardD, m_ownNcCompM, m_ownNcCompD,
        m_ownJtData;
};
