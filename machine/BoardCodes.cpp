/*
 * Moves board and panel codes from their sources (typed texts, a scanner list, decoded camera
 * windows, an operator's answer) into the board records of the MQNG table. On the camera path
 * ReadCodeWindows fetches each window's settings, has DecodeCodeWindow produce text and picture,
 * and lets StoreBoardCode write the record or queue a code item. AskRecordCode works off queued
 * items record by record, and the panel code it hands out goes to FinishPanelCode, which therefore
 * has to run last. The table's current row is shared state: functions that walk the records leave
 * it elsewhere, so a caller must position it again before relying on it.
 */
#include "machine/BoardCodes.h"

#include "foundation/StartupData.h"
#include "foundation/core/DateTime.h"
#include "foundation/core/Rounding.h"
#include "foundation/store/MarkData.h"
#include "foundation/store/dsMarkData.h"
#include "foundation/store/dsMarkQuoteNG.h"
#include "foundation/store/dsProgSide.h"
#include "foundation/store/dsYJNG.h"
#include "machine/BoardRecords.h"
#include "machine/CodeWindowReader.h"
#include "machine/RunState.h"
#include "machine/ThreadManage.h"
#include "vision/BitmapPrimitives.h"
#include "vision/CodeReading.h"
#include "vision/VisionWrapper.h"

#include <QDateTime>
#include <QLoggingCategory>

#include <algorithm>
#include <cmath>
#include <exception>

Q_LOGGING_CATEGORY(lcBoardCodes, "aoi.machine.codes")

std::vector<QString> gCodeList;
std::atomic<bool> gCodesReceived{false};
std::atomic<int> gBarcodeMode{kCodesFromWindows};
std::atomic<bool> gManualCodeEntry{false};
std::atomic<int> gSideCodeType{0};
std::atomic<int> gSideCodeLength{0};
std::atomic<int> gSideCodeStep{0};
bool gReadLastCode = false;

namespace {

const QString kTimeCodeFormat = QStringLiteral("yyyymmdd hhnnss");
const QString kBarcodeFailure = QStringLiteral("Barcode");
// WriteBoardCsv skips component ids below -1, so a failure record with this id still passes its
// filter.
constexpr int kCodeFailureId = -1;
constexpr int kMaxTypedCodes = 20;
constexpr int kCodePictureFit = 600;

// One board record as the code steps see it.
struct BoardRecord
{
    TDateTime pcbId = 0;
    QString side;
    QString code;
    int lineId = 0;
};

BoardRecord ReadRecord(const TdsMarkQuoteNG &mqng)
{
    BoardRecord r;
    mqng.GetBoard(r.pcbId, r.side, r.code, r.lineId);
    return r;
}

// Works on the current row and leaves the cursor to Edit and Post. SetBoard takes all four values
// at once, so the record is read first and the other three are handed back unchanged.
void SetRecordCode(TdsMarkQuoteNG &mqng, const QString &code)
{
    const BoardRecord r = ReadRecord(mqng);
    mqng.Edit();
    mqng.SetBoard(r.pcbId, r.side, code, r.lineId);
    mqng.Post();
}

// Takes a snapshot of the rows before anything is edited, so a caller's loop does not depend on
// where Edit and Post leave the cursor. The table stands at its end afterwards.
std::vector<TBookmark> RecordBookmarks(TdsMarkQuoteNG &mqng)
{
    std::vector<TBookmark> rows;
    mqng.First();
    while (!mqng.Eof()) {
        rows.push_back(mqng.GetBookmark());
        mqng.Next();
    }
    return rows;
}

// A row whose bookmark can no longer be reached is skipped; the remaining rows still get the code.
void SetPanelCodeOnAll(TdsMarkQuoteNG &mqng, const QString &code)
{
    for (TBookmark &row : RecordBookmarks(mqng)) {
        if (!mqng.GotoBookmark(row, true))
            continue;
        mqng.Edit();
        mqng.SetRelateCode(code, QString(), 0);
        mqng.Post();
    }
}

// Window settings count decoder kinds from 1 while the decoder counts from 0, so kinds 1 to 6 go
// in as 0 to 5. An exception counts as "not read", which keeps one bad picture from ending the
// run.
bool Read1D(Bitmap24 &picture, const CodeWindow &w, QString &text)
{
    try {
        return ReadBarcode1D(picture, w.decoderKind - 1, text, w.scaleX, w.scaleY, true);
    } catch (const std::exception &e) {
        qCWarning(lcBoardCodes) << "Reading a bar code failed:" << e.what();
        return false;
    }
}

// The matrix kinds continue the same numbering: 7 to 9 go in as 6 to 8 and do not restart at 0.
bool Read2D(Bitmap24 &picture, const CodeWindow &w, QString &text)
{
    try {
        return ReadDataCode2D(picture, w.decoderKind - 1, text, true);
    } catch (const std::exception &e) {
        qCWarning(lcBoardCodes) << "Reading a data code failed:" << e.what();
        return false;
    }
}

// The code picture scaled to fit a square of kCodePictureFit pixels; an empty one stays empty.
Bitmap24 FittedPicture(const Bitmap24 &picture)
{
    if (picture.IsEmpty())
        return picture;
    // The smaller factor wins so that both sides fit: 1200 x 300 gives min(2, 0.5) = 0.5 and
    // becomes 600 x 150. Small pictures are enlarged the same way, 100 x 50 to 600 x 300.
    const double scale = std::min(static_cast<double>(kCodePictureFit) / picture.Height(),
                                  static_cast<double>(kCodePictureFit) / picture.Width());
    // A very flat picture could round to nothing: at 3000 x 2 the factor is 0.2 and the height 0.4
    // rounds to 0, so each side is held at 1 or more.
    const int width = std::max(1, static_cast<int>(RoundHalfEven(picture.Width() * scale)));
    const int height = std::max(1, static_cast<int>(RoundHalfEven(picture.Height() * scale)));
    Bitmap24 fitted(width, height);
    StretchBitmap(picture, fitted);
    return fitted;
}

} // namespace

void ApplySideCodeSettings(const TdsProgSide &side)
{
    int mode = 0, step = 0, type = 0, length = 0;
    // Type and length are published only if their own read succeeded; otherwise the globals keep
    // the previous values. If GetCodeLength throws after GetCodeType succeeded, the new type is
    // still taken, while source and step fall back to 0.
    bool typeRead = false, lengthRead = false;
    try {
        if (!side.GetCodeNaBmJd(mode, step))
            mode = step = 0;
        typeRead = side.GetCodeType(type);
        lengthRead = side.GetCodeLength(length);
    } catch (const std::exception &e) {
        qCWarning(lcBoardCodes) << "The side's code settings could not be read:" << e.what();
        mode = step = 0;
    }
    // The serial scanner is not a source of its own here; the line camera only with its switch.
    if (mode == kCodesFromScanner || (mode == kCodesFromLineCamera && !gOpenCameraScanCode.load()))
        mode = kCodesFromWindows;
    gBarcodeMode = mode;
    gSideCodeStep = step;
    if (typeRead)
        gSideCodeType = type;
    if (lengthRead)
        gSideCodeLength = length;
    gManualCodeEntry = mode == kCodesByHand;
}

// Reuses an entry left from an earlier run before growing the vector. Growing may move the
// entries, so references and pointers from Add, Item or the First... searches must not be kept
// across a further Add.
tBarcode &BoardCodeItems::Add()
{
    if (static_cast<size_t>(m_count) >= m_items.size())
        m_items.emplace_back();
    tBarcode &item = m_items[static_cast<size_t>(m_count++)];
    // The picture is moved out before the reset and back in afterwards, which keeps its buffer.
    // The new item thus starts with the old picture, and the caller has to assign its own.
    Bitmap24 picture = std::move(item.picture);
    item = tBarcode{};
    item.picture = std::move(picture);
    return item;
}

// Searches the first m_count entries, because those behind them are leftovers of earlier runs.
// With duplicate ids the one added first is found.
tBarcode *BoardCodeItems::FirstWithId(int id)
{
    for (int i = 0; i < m_count; ++i)
        if (m_items[static_cast<size_t>(i)].id == id)
            return &m_items[static_cast<size_t>(i)];
    return nullptr;
}

tBarcode *BoardCodeItems::FirstPanelItem()
{
    for (int i = 0; i < m_count; ++i)
        if (m_items[static_cast<size_t>(i)].kind == kPanelCodeItem)
            return &m_items[static_cast<size_t>(i)];
    return nullptr;
}

bool ReadCodeWindow(TdsMarkData &marks, int markId, CodeWindow &window)
{
    if (!marks.Active())
        return false;
    const QString filter = marks.GetFilter();
    TBookmark current = marks.GetBookmark();
    // Locate must be able to find a mark that the current filter hides, so the filter is lifted
    // for the search.
    marks.SetFilter(QString());
    bool ok = false;
    try {
        // Filled as a local and copied out on success, so the caller's window stays untouched when
        // any of the reads fails.
        CodeWindow w;
        w.markId = markId;
        ok =
            marks.Locate(QStringLiteral("MarkID"), markId) &&
            marks.GetCodeParams(w.readerKind, w.decoderKind, w.angle, w.colorMode, w.colorSubMode, w.contrast,
                                w.brightness, w.scaleX, w.scaleY, w.x0, w.y0, w.width, w.height) &&
            marks.GetCodeLength(w.length);
        if (ok)
            window = w;
    } catch (const std::exception &e) {
        qCWarning(lcBoardCodes) << "The code window of mark" << markId << "could not be read:" << e.what();
        ok = false;
    }
    // The filter goes back first, since the bookmark was taken under it. Both lines also run after
    // an exception, which was caught above.
    marks.SetFilter(filter);
    marks.GotoBookmark(current, true);
    return ok;
}

bool DecodeCodeWindow(const Bitmap24 *given, const CodeWindow &w, double x0, double y0, double width,
                      double height, QString &code, Bitmap24 &picture)
{
    // Preset so that each early return below already leaves the caller a code to store.
    code = FormatDateTime(kTimeCodeFormat, QDateTime::currentDateTime());
    // Defined() accepts any decoder kind above 0, but here 10 without a valid reader kind matches
    // no group and returns before the camera is used.
    const bool reader = w.readerKind >= kReaderLinear && w.readerKind <= kReaderPdf417;
    const bool linear = w.decoderKind >= 1 && w.decoderKind <= 6;
    const bool matrix = w.decoderKind >= 7 && w.decoderKind <= 9;
    if (!reader && !linear && !matrix)
        return false;
    if (given) {
        picture = *given;
    } else {
        picture = Bitmap24();
        if (!CutCodeWindow(picture, x0, y0, width, height))
            return false;
    }

    QString text;
    bool read = false;
    // Evaluated afresh at each call. With a required length of 10 and a text of 8 characters, read
    // is true but fits() is false, so the next decoder is tried.
    const auto fits = [&] { return read && (w.length <= 0 || text.length() == w.length); };
    if (reader)
        read = DecodeWithPreprocess(picture, w.colorMode, true, text, w.readerKind, w.brightness, w.contrast,
                                    w.colorSubMode);
    // The linear reader and the 1-D decoder get a second try on a prepared copy.
    const bool secondTry = w.readerKind == kReaderLinear || linear;
    Bitmap24 copy;
    if (!fits()) {
        // Copied before the image decoder gets the picture. The copy stays empty if the first
        // reading fits or no second try applies, and the block below is then skipped.
        if (secondTry)
            copy = picture;
        if (linear)
            read = Read1D(picture, w, text);
        else if (matrix)
            read = Read2D(picture, w, text);
    }
    if (!fits() && secondTry && !copy.IsEmpty()) {
        // Upright pictures are turned before the dark runs are cleared: 100 wide and 130 high is
        // turned, 100 by 115 is not.
        if (copy.Height() > 1.2 * copy.Width())
            RotateBy90(copy, 90);
        ClearLongDarkRuns(copy);
        if (w.readerKind == kReaderLinear)
            read = DecodeWithPreprocess(copy, w.colorMode, false, text, kReaderLinear, w.brightness,
                                        w.contrast, w.colorSubMode);
        if (!fits() && linear)
            read = Read1D(copy, w, text);
    }
    // read belongs to the last attempt made. A wrong-length text is passed on as the code, but if
    // a later attempt reads nothing, the time text stays.
    if (read)
        code = text;
    if (fits())
        return true;
    picture = FittedPicture(picture);
    return false;
}

void StoreBoardCode(BoardCodeTarget &target, bool ok, const QString &code, const Bitmap24 &picture, int kind,
                    int id, int length, double centreX, double centreY)
{
    TdsMarkQuoteNG &mqng = target.mqng;
    // With errInputCode the length is checked again here, so a 10-character code for a window
    // requiring 12 becomes an item even when ok is true. Without the switch, ok alone decides.
    const bool stored = ok && !(target.errInputCode && length > 0 && code.length() != length);
    if (stored)
        target.items.lastCode = code;
    tBarcode *item = nullptr;
    if (target.errInputCode && !stored) {
        item = &target.items.Add();
        item->id = id;
        item->kind = kind == 1 ? kPanelCodeItem : 0;
        item->length = length;
        item->code = code;
        item->picture = picture;
        // An item with a given id is complete. A negative id must still be replaced by the first
        // record's LineId below, or AskRecordCode would not find the item.
        if (id >= 0)
            return;
    }
    if (kind == 1 && stored)
        SetPanelCodeOnAll(mqng, code);

    // Ends as the LineId of the matching record, of the last record if none matches, or -1 for an
    // empty table; the failure record is linked with it.
    int lastLineId = -1;
    mqng.First();
    while (!mqng.Eof()) {
        const BoardRecord r = ReadRecord(mqng);
        lastLineId = r.lineId;
        if (id < 0 || r.lineId == id) {
            if (item)
                item->id = r.lineId;
            else
                SetRecordCode(mqng, code);
            // Leaving at once also means that the walk does not continue from a row that was just
            // posted.
            break;
        }
        mqng.Next();
    }
    if (item || stored)
        return;

    TdsYJNG &yjng = target.yjng;
    yjng.Append();
    yjng.SetComponent(kCodeFailureId, -1, -1, kBarcodeFailure, kBarcodeFailure, kBarcodeFailure);
    yjng.SetImages(picture, QByteArray());
    yjng.SetPosition(-1, centreX, centreY);
    yjng.SetMQJD(lastLineId);
    yjng.Post();
}

void SetTypedBoardCodes(TdsMarkQuoteNG &mqng, const QStringList &codes)
{
    struct Row
    {
        int lineId;
        TBookmark bookmark;
    };
    std::vector<Row> rows;
    mqng.First();
    while (!mqng.Eof()) {
        rows.push_back({ReadRecord(mqng).lineId, mqng.GetBookmark()});
        mqng.Next();
    }
    // Texts are assigned by LineId, not by table order: LineIds 3, 1, 2 with texts A, B give 1 =
    // A, 2 = B, and 3 its time text. Equal ids keep their table order.
    std::stable_sort(rows.begin(), rows.end(),
                     [](const Row &a, const Row &b) { return a.lineId < b.lineId; });
    const size_t count = std::min(rows.size(), static_cast<size_t>(kMaxTypedCodes));
    for (size_t i = 0; i < count; ++i) {
        if (!mqng.GotoBookmark(rows[i].bookmark, true))
            continue;
        // value() returns an empty string past the end of the list, so missing texts act like
        // empty ones.
        QString code = codes.value(static_cast<int>(i)).trimmed();
        if (code.isEmpty())
            code = BoardTimeCode(ReadRecord(mqng).pcbId);
        SetRecordCode(mqng, code);
    }
}

void TakeScannedCodes(TdsMarkQuoteNG &mqng, std::vector<QString> &list)
{
    std::vector<TBookmark> rows = RecordBookmarks(mqng);
    for (size_t k = 0; k < rows.size() && k < list.size(); ++k) {
        // Pairs the list with the records backwards: with three records and the list A, B, the
        // last record takes A, the middle one B, and the first keeps its code.
        if (!mqng.GotoBookmark(rows[rows.size() - 1 - k], true))
            continue;
        QString code = list[k].trimmed();
        // Emptied but not removed, so the later entries keep their index. An entry whose record
        // cannot be reached is not cleared.
        list[k].clear();
        if (code.isEmpty())
            code = BoardTimeCode(ReadRecord(mqng).pcbId);
        SetRecordCode(mqng, code);
    }
}

void ReadCodeWindows(BoardCodeTarget &target, TdsMarkData &markTable, const std::vector<TMarkData> &marks,
                     const QString &side, bool sideHasBlocks)
{
    // Each scan ends with the run kind idle; the run goes on as the run it was.
    const int runKind = gActivity.load();
    // The mark array is indexed by MarkID, so it is walked in MarkID order.
    for (const TMarkData &mark : marks) {
        if (!mark.Used() || mark.SideName != side)
            continue;
        CodeWindow w;
        if (!ReadCodeWindow(markTable, mark.MarkID, w) || !w.Defined())
            continue;
        double ax = 0, ay = 0, bx = 0, by = 0;
        mark.Transform.BoardToMachine(w.x0, w.y0, ax, ay);
        mark.Transform.BoardToMachine(w.x0 + w.width, w.y0 + w.height, bx, by);
        QString code;
        Bitmap24 picture;
        // The transform may swap the corners, so the rectangle is rebuilt from both: (110, 80) and
        // (90, 75) give corner (90, 75) and size 20 x 5.
        const bool ok = DecodeCodeWindow(nullptr, w, std::min(ax, bx), std::min(ay, by), std::abs(bx - ax),
                                         std::abs(by - ay), code, picture);
        // Turned after decoding, so the angle affects the stored picture and not the text.
        if (w.angle != 0 && !picture.IsEmpty())
            RotateBitmap(picture, w.angle);
        StoreBoardCode(target, ok, code, picture, 0, sideHasBlocks ? -1 : mark.MarkID, w.length,
                       w.x0 + w.width / 2, w.y0 + w.height / 2);
    }
    if (gActivity.load() != runKind)
        SetRunKind(runKind);
}

bool CodesFromScannerList()
{
    const int mode = gBarcodeMode.load();
    return mode == kCodesFromScanner || mode == kCodesFromLineCamera ||
           (gAutoLoadProg.load() && gAutoLoadCodeAsProg.load());
}

// Runs in one of two directions, chosen by whether the list is empty on entry. Records with codes
// A and none leave the list as A, empty; on the next board record 0 takes A if it has no code of
// its own, and the list is cleared. gReadLastCode is not tested here.
void CarryBoardCodes(TdsMarkQuoteNG &mqng, std::vector<QString> &list)
{
    const bool fromPrevious = !list.empty();
    bool carried = false;
    bool stored = false;
    std::vector<TBookmark> rows = RecordBookmarks(mqng);
    for (size_t j = 0; j < rows.size(); ++j) {
        if (!mqng.GotoBookmark(rows[j], true))
            continue;
        const BoardRecord r = ReadRecord(mqng);
        // A record counts as having no code while it still carries the time text of its own PCBID.
        const bool timeCode = r.code == BoardTimeCode(r.pcbId);
        if (fromPrevious) {
            if (timeCode && j < list.size() && !list[j].isEmpty()) {
                SetRecordCode(mqng, list[j]);
                carried = true;
            }
            continue;
        }
        // Grown for records without a code too, so that list index and record position stay equal.
        if (list.size() < j + 1)
            list.resize(j + 1);
        if (!timeCode) {
            list[j] = r.code;
            stored = true;
        }
    }
    // stored stays false when the list came from the previous board, so such a list is dropped
    // here whether or not it was used.
    if (carried || !stored)
        list.clear();
}

// Works on the current row, which the caller must have set; a record without an item is left
// alone.
void AskRecordCode(BoardCodeItems &items, TdsMarkQuoteNG &mqng, const AskBarcodeCall &ask,
                   std::optional<QString> &panelCode)
{
    tBarcode *item = items.FirstWithId(ReadRecord(mqng).lineId);
    if (!item)
        return;
    QString code = item->code;
    const bool confirmed = ask && ask(item->picture, item->length, item->code, code);
    // A cancelled dialog may have changed code, so the item's text is restored. The record then
    // takes this unconfirmed text.
    if (!confirmed)
        code = item->code;
    items.lastCode = code;
    SetRecordCode(mqng, items.lastCode);
    if (item->kind == kPanelCodeItem && confirmed)
        panelCode = items.lastCode;
}

void FinishPanelCode(BoardCodeItems &items, TdsMarkQuoteNG &mqng, const AskBarcodeCall &ask,
                     const std::optional<QString> &panelCode)
{
    if (panelCode) {
        SetPanelCodeOnAll(mqng, *panelCode);
        return;
    }
    // Reached when no panel code was confirmed during the record pass. The panel item is asked
    // once more, and a cancel leaves the records' panel codes as they are.
    tBarcode *item = items.FirstPanelItem();
    if (!item || !ask)
        return;
    QString code = item->code;
    if (ask(item->picture, item->length, item->code, code))
        SetPanelCodeOnAll(mqng, code);
}
