#pragma once
// The board records of one inspected board and their consolidation after the last camera position:
// one MQNG record per block of the panel (or per mark entry when one code serves the panel or the
// side has no blocks), the clean-up of component and window records that learning made OK, the
// bad-block rule and the per-record and per-board NG counts. The inputs are gathered by the run
// engine (tThreadManage::CreateBoardRecords, tThreadManage::CollectResults); the functions here
// only work on the tables they are given. User-interface thread only.

#include "foundation/core/DateTime.h"
#include "machine/BoardCodes.h"

#include <QString>

#include <vector>

class TdsBlock;
class TdsFrameNG;
class TdsJtImg;
class TdsMarkQuoteNG;
class TdsNcCompM;
class TdsNgYJ;
class TdsYJNG;

// The four result tables of a board.
struct BoardTables
{
    TdsMarkQuoteNG *mqng = nullptr;
    TdsJtImg *jtng = nullptr;
    TdsYJNG *yjng = nullptr;
    TdsFrameNG *frameNg = nullptr;
};

// A block of the side as the board records need it (board mm, far corner in x1, y1).
struct BoardBlock
{
    int id = 0;
    QString sideText;
    double x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    int ngRate = 0;
    int compQty = 0;
};

// The blocks of one side in table order (the block table's filter and current row stay as they
// were); none when the table is missing or closed.
std::vector<BoardBlock> SideBlocks(TdsBlock *blocks, const QString &side);

// A mark entry of the side in use: its area from the origin to origin + size (board mm).
struct BoardMarkArea
{
    int id = 0;
    double x0 = 0, y0 = 0, x1 = 0, y1 = 0;
};

// Block and mark numbers that key a record: the key adds 10 ms per number to the board time, so
// numbers from 100 on would repeat the key of a lower one.
inline constexpr int kMaxRecordNumber = 99;

struct BoardRecordInput
{
    TDateTime boardTime = 0; // whole seconds
    QString side;
    QString progType;
    QString progName;
    int machineId = 0;
    QString pcName;
    QString productLine;
    double sideWidthMm = 0;
    double pixelsPerMm = 0; // nominal
    bool notSaveToDb = false;
    int appliModelId = 0;
    bool oneCodeForPanel = false;
    QString enteredCode;              // typed before the test; empty: none
    std::vector<BoardBlock> blocks;   // the side's blocks in table order
    std::vector<BoardMarkArea> marks; // the side's mark entries in MarkID order
};

// The key of the record with this block or mark number: the board time plus 10 ms per number.
TDateTime BoardRecordKey(TDateTime boardTime, int number);
// The board time as the board code until a code is known: "yyyymmdd hhnnss".
QString BoardTimeCode(TDateTime boardTime);
// Empty when every number the records would take lies in 0..kMaxRecordNumber; else the message
// that refuses the board.
QString CheckRecordNumbers(const BoardRecordInput &input);
// Recreates MQNG empty and appends the records; the number made.
int CreateBoardRecordRows(const BoardRecordInput &input, TdsMarkQuoteNG &mqng);

struct ConsolidationInput
{
    int ngReviewMode = 0;
    int studyMode = 1;
    int pauseMode = 1;
    bool savePass = false;
    bool oneCodeForPanel = false;
    QString side;
    std::vector<BoardBlock> blocks; // the side's blocks
    double pixelsPerMm = 0;         // nominal
    // The board's codes: the code items asked from the operator through askBarcode (null: none), and
    // with readLastCode the list that carries codes between boards.
    BoardCodeItems *codeItems = nullptr;
    AskBarcodeCall askBarcode;
    bool readLastCode = false;
    std::vector<QString> *codeList = nullptr;
};

struct BoardNgCounts
{
    int components = 0;
    int windows = 0;
};

// True for "OK" in any letter case; a null or other text is not OK.
bool IsOkText(const QString &text);

// Consolidates the records of a board and gives the board's NG counts; with review the board codes
// are consolidated too (carried codes, code items, the panel code). Without review only the
// counts are taken and the program's NG statistics (ngStats, may be null) get one NG per component;
// runComponents is the run's component list. Leaves the YJNG and FrameNG filters off.
BoardNgCounts ConsolidateBoard(const ConsolidationInput &input, const BoardTables &tables,
                               TdsNcCompM &runComponents, TdsNgYJ *ngStats);
