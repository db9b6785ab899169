#pragma once
// The board codes of a run. Every board record (MQNG) carries a board code (PcbBarcode) and the
// panel may carry one panel code (BigPCBCode). They are typed in after the run, taken from the list
// the serial scanner or the line camera fill, or decoded from the code windows of the board
// picture; codes that could not be read are kept as code items and asked from the operator at the
// end of the board. User-interface thread only, unless a line says otherwise.

#include "vision/Bitmap24.h"

#include <QString>
#include <QStringList>

#include <atomic>
#include <functional>
#include <optional>
#include <vector>

class TdsMarkData;
class TdsMarkQuoteNG;
class TdsProgSide;
class TdsYJNG;
struct TMarkData;

// Code sources of a side (gBarcodeMode).
enum BarcodeMode { kCodesFromWindows = 0, kCodesFromScanner = 1, kCodesByHand = 2, kCodesFromLineCamera = 3 };

// One text per code window of the side, filled by the code readers; gCodesReceived tells that they
// put codes into it. With gReadLastCode the list also carries codes from one board to the next.
extern std::vector<QString> gCodeList;
extern std::atomic<bool> gCodesReceived;

// The current side's code settings, taken when a side becomes the current side.
extern std::atomic<int> gBarcodeMode;
extern std::atomic<bool> gManualCodeEntry;
extern std::atomic<int> gSideCodeType;
extern std::atomic<int> gSideCodeLength;
extern std::atomic<int> gSideCodeStep;

// The board overview's box "读取上一块板条码": a board without a code takes the code the board before
// left in gCodeList. Off until the overview sets it.
extern bool gReadLastCode;

// Takes the code settings of the ProgSide row the table stands on: CodeNA is the code source,
// CodeBmJD the code step, CodeType and CodeLength the code type and length. A scanner source reads
// as code windows, and a line-camera source too unless [Set] "OpenCameraScanCode" is on; source 2
// is manual entry. A row whose settings cannot be read gives source 0 and step 0.
void ApplySideCodeSettings(const TdsProgSide &side);

// Kind of a code item that holds a panel code; board codes are kind 0.
inline constexpr int kPanelCodeItem = 100;

// A code that could not be read, waiting for the operator at the end of the board.
struct tBarcode
{
    int id = -1;      // board record (block or mark id)
    int kind = 0;     // kPanelCodeItem or 0
    int length = 0;   // required length, 0 any
    QString code;     // as read
    Bitmap24 picture; // the code picture, kept between runs for reuse
};

// The code items of a run and the code last stored or entered. Reset at every run start; the
// entries' pictures stay allocated.
class BoardCodeItems
{
public:
    void Reset() { m_count = 0; }
    tBarcode &Add();
    int Count() const { return m_count; }
    tBarcode &Item(int i) { return m_items[static_cast<size_t>(i)]; }
    // The first used item with this id, or of panel kind; null when there is none.
    tBarcode *FirstWithId(int id);
    tBarcode *FirstPanelItem();

    QString lastCode;

private:
    std::vector<tBarcode> m_items;
    int m_count = 0;
};

// The code window of a mark entry (board mm, lower-left corner and size) with its reading settings.
struct CodeWindow
{
    int markId = -1;
    int readerKind = -1;  // code reader 0..3, else none
    int decoderKind = 0;  // image decoder 1..9, else none
    int angle = 0;        // CodeBmJD: turn of the code picture, degrees
    int colorMode = 0;    // CodeNA
    int colorSubMode = 1; // CodeNB
    int contrast = 100;   // CodeXA, percent
    int brightness = 0;   // CodeXB
    double scaleX = 1.5;  // element sizes of the 1-D decoder
    double scaleY = 15;
    double x0 = 0, y0 = 0, width = 0, height = 0;
    int length = 0; // required length, 0 any

    bool Defined() const { return (readerKind >= 0 && readerKind <= 3) || decoderKind > 0; }
};

// The code window of the mark entry with this id in the mark table (its filter and current row stay
// as they were); false when the entry is not in the table or its settings cannot be read.
bool ReadCodeWindow(TdsMarkData &marks, int markId, CodeWindow &window);

// Decodes a code window: the given picture, or (given null) the window scanned with the camera from
// the rectangle in machine mm (x0, y0 lower-left corner). The code reader of the window's reader
// kind is tried first, then the image decoder of its decoder kind, then a prepared copy once more.
// A text of another length than a required length above 0 counts as not read. True when read:
// code is the text. Otherwise code is the read text of a wrong length, or the current time as
// "yyyymmdd hhnnss", and picture is the code picture scaled to fit 600 x 600 pixels.
bool DecodeCodeWindow(const Bitmap24 *given, const CodeWindow &window, double x0, double y0, double width,
                      double height, QString &code, Bitmap24 &picture);

// Where StoreBoardCode stores: the board records, the board's component records and the code items.
struct BoardCodeTarget
{
    TdsMarkQuoteNG &mqng;
    TdsYJNG &yjng;
    BoardCodeItems &items;
    bool errInputCode = false; // [Set] "ErrInputCode": unread codes are asked at the end of the board
};

// Stores a decoded code on the board record with LineId id (id < 0: the first record); kind 1 is a
// panel code, set on every record. With errInputCode a code that was not read (or is of another
// length than a length above 0) becomes a code item instead; without it the record takes the code
// text all the same and a "Barcode" failure record (YJID -1) at the window centre (board mm) goes
// to YJNG.
void StoreBoardCode(BoardCodeTarget &target, bool ok, const QString &code, const Bitmap24 &picture, int kind,
                    int id, int length, double centreX, double centreY);

// Codes typed in for the board records: the first 20 records in LineId order take codes[i] trimmed;
// an empty text gives the record's PCBID as "yyyymmdd hhnnss".
void SetTypedBoardCodes(TdsMarkQuoteNG &mqng, const QStringList &codes);

// The scanners' codes: record k from the end takes list[k], which is cleared; an empty entry gives
// the record's PCBID text. Records beyond the list keep their code.
void TakeScannedCodes(TdsMarkQuoteNG &mqng, std::vector<QString> &list);

// Reads the code windows of the side's mark entries in use (ordered by MarkID): each window is
// transformed to machine mm with its mark's transform, scanned, decoded, turned by its angle and
// stored on the record of its mark id, or on the first record when the side has blocks. The run
// kind is the same afterwards.
void ReadCodeWindows(BoardCodeTarget &target, TdsMarkData &markTable, const std::vector<TMarkData> &marks,
                     const QString &side, bool sideHasBlocks);

// The run takes the scanners' list: the side's source is the serial scanner or the line camera, or
// [Set] "AutoLoadProg" and "AutoLoadCodeAsProg" are both on.
bool CodesFromScannerList();

// The operator's entry of one code: picture, required length, old code, in/out code; true on OK.
using AskBarcodeCall =
    std::function<bool(const Bitmap24 &picture, int length, const QString &oldCode, QString &code)>;

// The consolidation of a board's codes, with review on. CarryBoardCodes applies gReadLastCode's rule
// to all records; AskRecordCode asks the first code item of the current record (not a bad block)
// and stores the last code on it, giving a confirmed panel code; FinishPanelCode sets the panel
// code, or asks the first panel item, on every record.
void CarryBoardCodes(TdsMarkQuoteNG &mqng, std::vector<QString> &list);
void AskRecordCode(BoardCodeItems &items, TdsMarkQuoteNG &mqng, const AskBarcodeCall &ask,
                   std::optional<QString> &panelCode);
void FinishPanelCode(BoardCodeItems &items, TdsMarkQuoteNG &mqng, const AskBarcodeCall &ask,
                     const std::optional<QString> &panelCode);
