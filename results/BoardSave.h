#pragma once
// The save of one reviewed board: per block the SPC rows (PCBInfoD, PCBInfoM), the NG pictures, the
// export buffers and the block's review fields; after the blocks the .link file, the program change
// notice, the rewritten .NG file with its copies and the repeat-defect warnings. The review window
// owns one and hands it the board tables it shows; the state kept between saves (last program sent,
// last .link board time, alarm flag, warning tables) lives here. A block's database rows are
// replaced in one transaction, so a failed save leaves the rows of the save before. Names read from
// the board (barcode, machine, program) never lead a path out of its folder. User-interface thread
// only.

#include "foundation/core/DateTime.h"
#include "platform/dataset/ClientDataSet.h"
#include "results/ReviewSettings.h"
#include "results/SpcStore.h"
#include "vision/Bitmap24.h"

#include <QDateTime>
#include <QSqlRecord>
#include <QString>

#include <memory>
#include <vector>

class TdsFrameNG;
class TdsJtImg;
class TdsMarkQuoteNG;
class TdsYJNG;

// The tables of the board on screen and the review list.
struct ReviewBoardTables
{
    TdsMarkQuoteNG *reviewList = nullptr; // its current row is the board saved
    TdsMarkQuoteNG *mqng = nullptr;
    TdsYJNG *yjng = nullptr;
    TdsFrameNG *frameNg = nullptr;
    TdsJtImg *jtng = nullptr;
};

// What the window knows at the time of a save besides the tables.
struct BoardSaveInputs
{
    QString FalseCallName = QStringLiteral("误判"); // a component classed so (or not at all) is no defect
    QString OperatorName, ShiftName, ComputerName, WorkOrder;
    bool RepairChecked = false;              // CB_Repair
    int BoardCompQty = 0, BoardFrameQty = 0; // the board totals, for MultiBlockSaveOne
    // For the export files: the NgName rows and the language of their names, the height over the
    // width of the board picture (0 without one), the present time (invalid: the clock's).
    std::vector<QSqlRecord> NgNames;
    int Language = 1;
    double BoardPictureRatio = 0;
    QDateTime Now;
};

class BoardResultSave
{
public:
    // settings stays owned by the caller and is read at every save. sql: the statements' target,
    // null for the connection TDM::AC.
    BoardResultSave(const ReviewSettings &settings, ReviewBoardTables tables,
                    std::shared_ptr<ISpcSql> sql = nullptr);

    // Stores the board of the review list's current row; see the header comment. ngFolder is the root
    // of the board's .NG file (the NG folder and the machine). ngCount and repairedCount get the
    // confirmed NG components and those repaired. False when a block's rows could not be stored (the
    // rows of the save before stay, "save to db fail!" was shown once) or the .NG file could not be
    // written ("Save File fail!"); the rest of the save still ran.
    bool SaveBoardResult(int sid, const QString &ngFolder, const QString &barcode, bool forceNgFile,
                         bool singleBlock, int blockId, int &ngCount, int &repairedCount, bool copyToShare);

    // Opens a run of consecutive defects in CdsWarningTotal from the current CdsWarningD row.
    void UpdateRepeatDefectCounts();

    // The component of the current YJNG row cut out of its field picture: width x height window
    // pixels plus a margin of 0.4 mm on each side, turned by DctJd and scaled from the field's to the
    // window's resolution. Empty when the field or the size is missing.
    Bitmap24 CropComponentImage(const Bitmap24 &field, int width, int height) const;

    BoardSaveInputs Inputs;
    // Export buffers (one board row, one row per written NG component) and warning tables.
    TClientDataSet CdsSaveM, CdsSaveD;
    TClientDataSet CdsWarningD, CdsWarningTotal, CdsWarningDisp;
    // State kept across saves.
    QString LastProgSent;
    QString LastLinkTime; // board time "yyyy-mm-dd hh:nn:ss" of the last .link file
    bool Alarm = false;   // a warning limit was passed by the last save

private:
    struct Block;
    // The export file of a block in the format CsvFormat chooses.
    bool DispatchExport(const Block &block, const QString &folder);
    bool StoreBlockRows(const Block &block, bool deleteOnly);
    void ShowDbFailure();
    bool SaveNgPicture(const Block &block, int yjid, Bitmap24 &work, int &workField);
    bool WriteLinkFile(const QString &folder, TDateTime pcbId);
    bool RewriteNgFile(const QString &ngFolder, bool copyToShare);
    void CountRepeatDefects(int sid);
    void CreateExportBuffers();
    void CreateWarningTables();

    const ReviewSettings &m_settings;
    ReviewBoardTables m_tables;
    SpcStore m_store;
    bool m_dbMessageShown = false;
};

// Writes the board, component and window tables as the streams MQNG, YJNG and FrameNG of fileName:
// the new file is built under a temporary name from a copy of the old one (its other streams, such
// as the field pictures JtNG, stay) and renamed over it when complete. False with the reason; the
// old file is then as it was.
bool WriteReviewedNgFile(const QString &fileName, TdsMarkQuoteNG &mqng, TdsYJNG &yjng, TdsFrameNG &frameNg,
                         QString *error = nullptr);
// With SavePubNg on and the folder "<PubNgPath><machine>/" there: fileName copied, overwriting, to
// "<PubNgPath><machine>/<relative>.NG" (its folders made). A machine name that could leave the
// folder gets no copy (logged).
void CopyNgFileToPub(const ReviewSettings &settings, const QString &machine, const QString &relative,
                     const QString &fileName);

// A barcode or panel code used as a file name stem: the code itself, or the board time
// "yyyymmddhhmmss" when it is empty or could leave its folder.
QString SafeCodeStem(const QString &code, TDateTime pcbId);
// The folder of a machine's share that receives copies of its .NG files, ending in "/": [ShareMap]
// <machine> of the settings file, else "<program folder>/Share/<machine>/". Empty for a machine name
// that could leave the folder.
QString MachineShareFolder(const ReviewSettings &settings, const QString &machine);
