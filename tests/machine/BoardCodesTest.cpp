// The board codes of a run on real tables: storing decoded codes and their failures, code items
// asked at the end of the board, typed and scanned codes, codes carried to the next board, the
// side's code settings, decoding given pictures, and code windows scanned on the simulated machine.

#include "machine/BoardCodes.h"

#include "foundation/AoiSys.h"
#include "foundation/RunMode.h"
#include "foundation/StartupData.h"
#include "foundation/core/DateTime.h"
#include "foundation/core/MessageTable.h"
#include "foundation/store/MarkData.h"
#include "foundation/store/dsMarkData.h"
#include "foundation/store/dsMarkQuoteNG.h"
#include "foundation/store/dsProgSide.h"
#include "foundation/store/dsYJNG.h"
#include "machine/BoardRecords.h"
#include "machine/CodeWindowReader.h"
#include "machine/CreateSLT.h"
#include "machine/RunState.h"
#include "machine/ThreadManage.h"
#include "machine/devices/MachineState.h"
#include "machine/devices/SimCamera.h"
#include "machine/devices/SimMotion.h"
#include "platform/devices/SimWorld.h"
#include "tests/machine/BoardResultTables.h"
#include "tests/machine/BoardScanFixture.h"
#include "tests/support/ScriptedDialogs.h"
#include "tools/demo_generator/DemoProgram.h"

#include <ZXing/BitMatrix.h>
#include <ZXing/MultiFormatWriter.h>

#include <QDateTime>
#include <QRegularExpression>

#include <opencv2/imgproc.hpp>

#include <gtest/gtest.h>

#include <memory>

using boardtables::BoardFixture;
using boardtables::Int;
using boardtables::Str;
using boardscan::StartSimMachine;
using boardscan::StopSimMachine;

namespace {

// A function, not a constant: the day-number conversion is set up with the other statics.
TDateTime BoardTime()
{
    return DateTimeFromQt(QDateTime(QDate(2026, 3, 14), QTime(9, 26, 53)));
}
const QString kTimeCode = QStringLiteral("20260314 092653");

// The records of side A at the board time, one per block id, in this order.
BoardRecordInput BlockRecords(const std::vector<int> &ids)
{
    BoardRecordInput in;
    in.boardTime = BoardTime();
    in.side = QStringLiteral("A");
    for (int id : ids)
        in.blocks.push_back({id, QString(), 0, 0, 10, 10, 0, 0});
    return in;
}

// Board records keyed by these mark numbers (no blocks), in this table order.
void MarkRecords(TdsMarkQuoteNG &mqng, const std::vector<int> &ids)
{
    BoardRecordInput in = BlockRecords({});
    for (int id : ids)
        in.marks.push_back({id, 0, 0, 10, 10});
    ASSERT_EQ(CreateBoardRecordRows(in, mqng), static_cast<int>(ids.size()));
}

// PcbBarcode and BigPCBCode of each record in table order.
std::vector<QString> Codes(TdsMarkQuoteNG &mqng, const char *field = "PcbBarcode")
{
    std::vector<QString> codes;
    for (mqng.First(); !mqng.Eof(); mqng.Next())
        codes.push_back(Str(mqng, field));
    return codes;
}

bool IsTimeCode(const QString &code)
{
    static const QRegularExpression pattern(QStringLiteral("^\\d{8} \\d{6}$"));
    return pattern.match(code).hasMatch();
}

// A light picture with a symbol of the format drawn at `module` pixels per module.
Bitmap24 SymbolPicture(ZXing::BarcodeFormat format, const std::string &text, int module)
{
    const ZXing::BitMatrix bits = ZXing::MultiFormatWriter(format).setMargin(0).encode(text, 0, 0);
    cv::Mat small(bits.height(), bits.width(), CV_8UC1);
    for (int y = 0; y < bits.height(); ++y)
        for (int x = 0; x < bits.width(); ++x)
            small.at<uint8_t>(y, x) = bits.get(x, y) ? 25 : 230;
    const int height = format == ZXing::BarcodeFormat::Code128 ? 80 : small.rows * module;
    cv::Mat big;
    cv::resize(small, big, cv::Size(small.cols * module, height), 0, 0, cv::INTER_NEAREST);
    cv::Mat grey(big.rows + 40, big.cols + 40, CV_8UC1, cv::Scalar(230));
    big.copyTo(grey(cv::Rect(20, 20, big.cols, big.rows)));
    cv::Mat bgr;
    cv::cvtColor(grey, bgr, cv::COLOR_GRAY2BGR);
    return Bitmap24(bgr);
}

class BoardCodesTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        gErrInputCode = false;
        gReadLastCode = false;
        gCodeList.clear();
    }
    void TearDown() override
    {
        gErrInputCode = false;
        gReadLastCode = false;
        gCodeList.clear();
        gOpenCameraScanCode = false;
    }
    BoardFixture board;
    BoardCodeItems items;
};

} // namespace

// A code read or not lands on the record of its id (the first record for id -1); without
// "ErrInputCode" a failure also leaves a "Barcode" record at the window centre on the record it
// reached, and with it the failure (or a code of another length) waits as a code item instead.
TEST_F(BoardCodesTest, StoreBoardCode)
{
    const QString t = kTimeCode;
    const std::vector<QString> none(3);
    const struct
    {
        const char *name;
        bool errInputCode;
        bool ok;
        const char *code;
        int kind, id, length;
        std::vector<QString> codes;    // PcbBarcode of the records 2, 5, 7 afterwards
        std::vector<QString> bigCodes; // BigPCBCode
        int failureMqjd;               // -2: no failure record
        int itemId, itemKind;          // itemId -2: no code item
    } cases[] = {
        // clang-format off
        {"read", false, true, "SN-5", 0, 5, 4, {t, "SN-5", t}, none, -2, -2, 0},
        {"first record", false, true, "SN-1", 0, -1, 0, {"SN-1", t, t}, none, -2, -2, 0},
        {"panel code", false, true, "PANEL", 1, 7, 0, {t, t, "PANEL"}, {"PANEL", "PANEL", "PANEL"}, -2, -2,
         0},
        {"not read", false, false, "20260314 100000", 0, 5, 0, {t, "20260314 100000", t}, none, 5, -2, 0},
        {"not read, no such record", false, false, "X", 0, 9, 0, {t, t, t}, none, 7, -2, 0},
        {"wrong length without ErrInputCode", false, true, "123456789012", 0, 5, 13, {t, "123456789012", t},
         none, -2, -2, 0},
        {"wrong length with ErrInputCode", true, true, "123456789012", 0, 5, 13, {t, t, t}, none, -2, 5, 0},
        {"not read with ErrInputCode, first record", true, false, "X", 0, -1, 0, {t, t, t}, none, -2, 2, 0},
        {"panel code not read with ErrInputCode", true, false, "X", 1, 7, 0, {t, t, t}, none, -2, 7,
         kPanelCodeItem},
        {"right length with ErrInputCode", true, true, "1234567890123", 0, 2, 13, {"1234567890123", t, t},
         none, -2, -2, 0},
        // clang-format on
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        BoardFixture b;
        BoardCodeItems codeItems;
        codeItems.lastCode = QStringLiteral("before");
        MarkRecords(b.mqng, {2, 5, 7});
        BoardCodeTarget target{b.mqng, b.yjng, codeItems, c.errInputCode};
        StoreBoardCode(target, c.ok, QString::fromLatin1(c.code), Bitmap24(30, 20), c.kind, c.id, c.length,
                       12.5, -3.25);
        EXPECT_EQ(Codes(b.mqng), c.codes);
        EXPECT_EQ(Codes(b.mqng, "BigPCBCode"), c.bigCodes);
        const bool stored = c.ok && !(c.errInputCode && c.length > 0 && QString(c.code).length() != c.length);
        EXPECT_EQ(codeItems.lastCode, stored ? QString::fromLatin1(c.code) : QStringLiteral("before"));

        ASSERT_EQ(b.yjng.RecordCount(), c.failureMqjd == -2 ? 0 : 1);
        if (c.failureMqjd != -2) {
            b.yjng.First();
            int yjid = 0, standardId = 0, txJd = 0, jt = 0, mqjd = 0;
            QString loc, compName, item;
            b.yjng.GetComponent(yjid, standardId, txJd, loc, compName, item);
            EXPECT_EQ(std::vector<int>({yjid, standardId, txJd}), std::vector<int>({-1, -1, -1}));
            EXPECT_EQ(QStringList({loc, compName, item}), QStringList({"Barcode", "Barcode", "Barcode"}));
            double x = 0, y = 0;
            b.yjng.GetPosition(x, y);
            b.yjng.GetJt(jt);
            b.yjng.GetMQJD(mqjd);
            EXPECT_EQ(x, 12.5);
            EXPECT_EQ(y, -3.25);
            EXPECT_EQ(jt, -1);
            EXPECT_EQ(mqjd, c.failureMqjd);
            Bitmap24 base, bzm;
            b.yjng.GetImages(base, bzm);
            EXPECT_EQ(base.Width(), 30);
        }

        ASSERT_EQ(codeItems.Count(), c.itemId == -2 ? 0 : 1);
        if (c.itemId != -2) {
            const tBarcode &item = codeItems.Item(0);
            EXPECT_EQ(item.id, c.itemId);
            EXPECT_EQ(item.kind, c.itemKind);
            EXPECT_EQ(item.length, c.length);
            EXPECT_EQ(item.code, QString::fromLatin1(c.code));
            EXPECT_EQ(item.picture.Width(), 30);
        }
    }
}

// The code items: a run start empties them but keeps the entries' pictures for reuse; the first
// item with an id, and the first panel item, are found among the used ones only.
TEST_F(BoardCodesTest, CodeItems)
{
    items.Add() = {3, 0, 0, QStringLiteral("a"), Bitmap24(4, 4)};
    items.Add() = {4, kPanelCodeItem, 0, QStringLiteral("b"), Bitmap24(5, 5)};
    items.Add() = {3, 0, 0, QStringLiteral("c"), Bitmap24()};
    ASSERT_EQ(items.Count(), 3);
    EXPECT_EQ(items.FirstWithId(3)->code, QStringLiteral("a"));
    EXPECT_EQ(items.FirstPanelItem()->code, QStringLiteral("b"));
    EXPECT_EQ(items.FirstWithId(9), nullptr);
    items.Reset();
    EXPECT_EQ(items.Count(), 0);
    EXPECT_EQ(items.FirstWithId(3), nullptr);
    EXPECT_EQ(items.FirstPanelItem(), nullptr);
    tBarcode &reused = items.Add();
    EXPECT_EQ(reused.id, -1);
    EXPECT_TRUE(reused.code.isEmpty());
    EXPECT_EQ(reused.picture.Width(), 4);
}

// Codes typed in: the records in LineId order take the trimmed texts, an empty text gives the
// record's time text, and only the first 20 records are filled.
TEST_F(BoardCodesTest, TypedCodes)
{
    const BoardRecordInput in = BlockRecords({3, 1, 2});
    CreateBoardRecordRows(in, board.mqng);
    SetTypedBoardCodes(board.mqng, {QStringLiteral(" A1 "), QStringLiteral("  "), QStringLiteral("C3")});
    EXPECT_EQ(Codes(board.mqng), (std::vector<QString>{"C3", "A1", kTimeCode}));

    BoardFixture many;
    BoardRecordInput wide = in;
    wide.blocks.clear();
    QStringList typed;
    for (int id = 1; id <= 21; ++id) {
        wide.blocks.push_back({id, QString(), 0, 0, 10, 10, 0, 0});
        typed << QStringLiteral("T%1").arg(id);
    }
    CreateBoardRecordRows(wide, many.mqng);
    SetTypedBoardCodes(many.mqng, typed);
    const std::vector<QString> codes = Codes(many.mqng);
    EXPECT_EQ(codes[19], QStringLiteral("T20"));
    EXPECT_EQ(codes[20], kTimeCode);
}

// Scanned codes A and B on a panel of three records: the last record gets A, the middle one B, the
// first keeps its time text; the list entries taken are cleared, and a blank entry gives the time.
TEST_F(BoardCodesTest, ScannedCodes)
{
    MarkRecords(board.mqng, {0, 1, 2});
    std::vector<QString> list{QStringLiteral("A"), QStringLiteral(" B ")};
    TakeScannedCodes(board.mqng, list);
    EXPECT_EQ(Codes(board.mqng), (std::vector<QString>{kTimeCode, "B", "A"}));
    EXPECT_EQ(list, (std::vector<QString>{"", ""}));

    std::vector<QString> blank{QStringLiteral("   "), QStringLiteral("X"), QStringLiteral("Y"),
                               QStringLiteral("Z")};
    TakeScannedCodes(board.mqng, blank);
    EXPECT_EQ(Codes(board.mqng), (std::vector<QString>{"Y", "X", kTimeCode}));
    EXPECT_EQ(blank[3], QStringLiteral("Z"));
}

// With the box for the previous board's code: a board with real codes leaves them in the list by
// record position; the next board's records without a code take them, and the list is emptied.
TEST_F(BoardCodesTest, CarriedCodes)
{
    std::vector<QString> list;
    MarkRecords(board.mqng, {0, 1, 2});
    BoardCodeTarget target{board.mqng, board.yjng, items, false};
    StoreBoardCode(target, true, QStringLiteral("P0"), Bitmap24(), 0, 0, 0, 0, 0);
    StoreBoardCode(target, true, QStringLiteral("P2"), Bitmap24(), 0, 2, 0, 0, 0);
    CarryBoardCodes(board.mqng, list);
    EXPECT_EQ(list, (std::vector<QString>{"P0", "", "P2"}));

    BoardFixture next;
    MarkRecords(next.mqng, {0, 1, 2, 3});
    BoardCodeTarget nextTarget{next.mqng, next.yjng, items, false};
    StoreBoardCode(nextTarget, true, QStringLiteral("N2"), Bitmap24(), 0, 2, 0, 0, 0);
    CarryBoardCodes(next.mqng, list);
    EXPECT_EQ(Codes(next.mqng), (std::vector<QString>{"P0", kTimeCode, "N2", kTimeCode}));
    EXPECT_TRUE(list.empty());

    // A board without any real code leaves nothing to carry.
    BoardFixture none;
    MarkRecords(none.mqng, {0, 1});
    CarryBoardCodes(none.mqng, list);
    EXPECT_TRUE(list.empty());
    EXPECT_EQ(Codes(none.mqng), (std::vector<QString>{kTimeCode, kTimeCode}));
}

// The consolidation with review takes the carried codes only while the box is checked.
TEST_F(BoardCodesTest, CarriedCodesThroughConsolidation)
{
    for (bool checked : {false, true}) {
        SCOPED_TRACE(checked);
        BoardFixture b;
        MarkRecords(b.mqng, {0, 1});
        std::vector<QString> list{QStringLiteral("C0"), QStringLiteral("C1")};
        ConsolidationInput in;
        in.ngReviewMode = 2;
        in.studyMode = 0;
        in.side = QStringLiteral("A");
        in.readLastCode = checked;
        in.codeList = &list;
        ConsolidateBoard(in, b.Tables(), b.components, nullptr);
        const std::vector<QString> expected =
            checked ? std::vector<QString>{"C0", "C1"} : std::vector<QString>{kTimeCode, kTimeCode};
        EXPECT_EQ(Codes(b.mqng), expected);
        EXPECT_EQ(list.empty(), checked);
    }
}

// With "ErrInputCode" the code items are asked at the end of the board: each record (not a bad
// block) takes what the operator typed, or the code as read on cancel; a confirmed panel-code
// item sets BigPCBCode on every record; a panel item not asked with a record is asked last.
TEST_F(BoardCodesTest, CodeItemsAskedAtTheEnd)
{
    const struct
    {
        const char *name;
        std::vector<std::pair<bool, QString>> answers; // per question: OK, typed text
        std::vector<QString> codes;
        QString bigCode;
        int questions;
    } cases[] = {
        {"all confirmed", {{true, "T1"}, {true, "PANEL-T"}}, {"T1", kTimeCode, "PANEL-T"}, "PANEL-T", 2},
        {"board code cancelled",
         {{false, "ignored"}, {true, "PANEL-T"}},
         {"R1", kTimeCode, "PANEL-T"},
         "PANEL-T",
         2},
        {"panel item cancelled, asked again",
         {{true, "T1"}, {false, ""}, {true, "LAST"}},
         {"T1", kTimeCode, "RP"},
         "LAST",
         3},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        BoardFixture b;
        BoardCodeItems codeItems;
        BoardRecordInput in = BlockRecords({1, 2, 3});
        CreateBoardRecordRows(in, b.mqng);
        BoardCodeTarget target{b.mqng, b.yjng, codeItems, true};
        const Bitmap24 picture(40, 10);
        StoreBoardCode(target, false, QStringLiteral("R1"), picture, 0, 1, 8, 0, 0);
        StoreBoardCode(target, false, QStringLiteral("RP"), picture, 1, 3, 0, 0, 0);
        // Block 2 is a bad block: its item is never asked.
        StoreBoardCode(target, false, QStringLiteral("R2"), picture, 0, 2, 0, 0, 0);
        for (int k = 0; k < 5; ++k)
            b.AddRecord(200 + k, 2, 0, QStringLiteral("Offset"), {QStringLiteral("OFFSET NG")});
        in.blocks[1].ngRate = 10;
        in.blocks[1].compQty = 10;

        std::vector<int> askedLengths;
        size_t next = 0;
        ConsolidationInput con;
        con.ngReviewMode = 2;
        con.studyMode = 0;
        con.side = QStringLiteral("A");
        con.blocks = in.blocks;
        con.codeItems = &codeItems;
        con.askBarcode = [&](const Bitmap24 &shown, int length, const QString &oldCode, QString &code) {
            EXPECT_EQ(shown.Width(), 40);
            EXPECT_EQ(code, oldCode);
            askedLengths.push_back(length);
            if (next >= c.answers.size())
                return false;
            const auto &[ok, typed] = c.answers[next++];
            code = ok ? typed : oldCode;
            return ok;
        };
        ConsolidateBoard(con, b.Tables(), b.components, nullptr);
        EXPECT_EQ(Codes(b.mqng), c.codes);
        EXPECT_EQ(Codes(b.mqng, "BigPCBCode"), std::vector<QString>(3, c.bigCode));
        EXPECT_EQ(static_cast<int>(askedLengths.size()), c.questions);
        EXPECT_EQ(askedLengths.front(), 8);
    }
}

// The side's code settings: the scanner source reads as code windows, the line camera only with
// "OpenCameraScanCode"; manual entry is source 2; settings that cannot be read give source 0.
TEST_F(BoardCodesTest, SideCodeSettings)
{
    const struct
    {
        int codeNa;
        bool cameraSwitch;
        int mode;
    } cases[] = {{0, false, 0}, {1, true, 0}, {2, false, 2}, {3, false, 0}, {3, true, 3}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.codeNa * 10 + c.cameraSwitch);
        TdsProgSide side;
        side.CreateTable();
        side.Append();
        side.SetFieldValue(QStringLiteral("SideName"), QStringLiteral("A"));
        side.SetCodeNaBmJd(c.codeNa, 90);
        side.SetCodeType(4);
        side.SetCodeLength(13);
        side.Post();
        gOpenCameraScanCode = c.cameraSwitch;
        ApplySideCodeSettings(side);
        EXPECT_EQ(gBarcodeMode.load(), c.mode);
        EXPECT_EQ(gManualCodeEntry.load(), c.mode == kCodesByHand);
        EXPECT_EQ(gSideCodeStep.load(), 90);
        EXPECT_EQ(gSideCodeType.load(), 4);
        EXPECT_EQ(gSideCodeLength.load(), 13);
    }
    TdsProgSide empty;
    empty.CreateTable();
    gBarcodeMode = kCodesByHand;
    ApplySideCodeSettings(empty);
    EXPECT_EQ(gBarcodeMode.load(), 0);
    EXPECT_EQ(gSideCodeStep.load(), 0);
    EXPECT_FALSE(gManualCodeEntry.load());
}

// Decoding a given picture: a decoder kind alone (2-D kind 9, 1-D kind 4) or a code reader kind
// alone reads; a text of another length than the required one counts as not read and the picture
// comes back scaled to fit 600 pixels; without any kind nothing is tried.
TEST_F(BoardCodesTest, DecodeGivenPicture)
{
    const Bitmap24 pdf = SymbolPicture(ZXing::BarcodeFormat::PDF417, "LOT 7781 PANEL 3", 3);
    const Bitmap24 code128 = SymbolPicture(ZXing::BarcodeFormat::Code128, "123456789012", 3);
    const Bitmap24 matrix = SymbolPicture(ZXing::BarcodeFormat::DataMatrix, "DM-42", 8);
    const struct
    {
        const char *name;
        const Bitmap24 *picture;
        int readerKind, decoderKind, length;
        bool ok;
        const char *code; // null: a time text
    } cases[] = {
        {"decoder kind 9", &pdf, -1, 9, 0, true, "LOT 7781 PANEL 3"},
        {"decoder kind 4", &code128, -1, 4, 12, true, "123456789012"},
        {"12 characters where 13 are required", &code128, -1, 4, 13, false, "123456789012"},
        {"reader kind 1", &matrix, 1, 0, 0, true, "DM-42"},
        {"linear reader, then decoder", &code128, 0, 4, 0, true, "123456789012"},
        {"wrong decoder kind", &code128, -1, 7, 0, false, nullptr},
        {"no kind", &code128, -1, 0, 0, false, nullptr},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        CodeWindow w;
        w.readerKind = c.readerKind;
        w.decoderKind = c.decoderKind;
        w.length = c.length;
        QString code;
        Bitmap24 picture;
        EXPECT_EQ(DecodeCodeWindow(c.picture, w, 0, 0, 0, 0, code, picture), c.ok);
        if (c.code)
            EXPECT_EQ(code, QString::fromLatin1(c.code));
        else
            EXPECT_TRUE(IsTimeCode(code)) << code.toStdString();
        if (!c.ok && c.decoderKind + c.readerKind > -1) {
            EXPECT_EQ(std::max(picture.Width(), picture.Height()), 600);
        }
    }
}

namespace {

// The simulated card and camera on the real clock with moves at once, the demonstration board at
// its power-up place and the board's (0, 0) at the origin of coordinate mode 2, and a run engine.
class CodeWindowScanTest : public BoardCodesTest
{
protected:
    void SetUp() override
    {
        BoardCodesTest::SetUp();
        ASSERT_NO_FATAL_FAILURE(StartSimMachine(card, camera));
        SetRunHooks({});
        engine = std::make_unique<tThreadManage>(1);
        gThreadManage = engine.get();
        setup = DefaultDemoSetup();
        marks.CreateTable();
    }
    void TearDown() override
    {
        gThreadManage = nullptr;
        engine.reset();
        SetRunHooks({});
        gManualCodeEntry = false;
        gBarcodeMode = kCodesFromWindows;
        SetInputBoardCodesForm({});
        StopSimMachine(card, camera);
        BoardCodesTest::TearDown();
    }

    // Mark entry id of side A with a code window over the board's code symbol (decoder kind of its
    // symbol), or over the given rectangle with decoder kind 7 when symbol is negative.
    void AddMark(int id, int symbol, double x0 = 0, double y0 = 0)
    {
        DemoCodeWindow w;
        if (symbol >= 0) {
            ASSERT_TRUE(AddCodeWindow(setup, static_cast<size_t>(symbol)));
            w = setup.codeWindow;
        } else {
            w.decoderKind = 7;
            w.x0 = x0;
            w.y0 = y0;
            w.width = 6;
            w.height = 6;
        }
        marks.Append();
        marks.SetMarkID(id);
        marks.SetSideName(QStringLiteral("A"));
        marks.SetCodeParams(-1, w.decoderKind, 0, 0, 1, 100, 0, 1.5, 15, w.x0, w.y0, w.width, w.height);
        marks.SetCodeLength(w.length);
        ASSERT_TRUE(marks.Post());
        if (entries.size() <= static_cast<size_t>(id))
            entries.resize(static_cast<size_t>(id) + 1);
        TMarkData &entry = entries[static_cast<size_t>(id)];
        entry.MarkID = id;
        entry.SideName = QStringLiteral("A");
        entry.Transform.SetIdentity();
    }
    QString Symbol(size_t i) const { return QString::fromStdString(setup.board.codes[i].content); }

    DemoSetup setup;
    ScriptedDialogs dialogs;
    std::unique_ptr<tSimMotion> card;
    std::unique_ptr<tSimCamera> camera;
    std::unique_ptr<tThreadManage> engine;
    TdsMarkData marks;
    std::vector<TMarkData> entries;
};

} // namespace

// Code windows scanned and decoded per mark entry: on a side without blocks each code goes to its
// mark's record; on a side with blocks each decoded code is stored on the first record. The run
// goes on as a test run.
TEST_F(CodeWindowScanTest, CodeWindowsPerMark)
{
    ASSERT_EQ(setup.board.codes.size(), 2u);
    AddMark(0, 0);
    AddMark(1, 1);
    for (bool blocks : {false, true}) {
        SCOPED_TRACE(blocks);
        BoardFixture b;
        MarkRecords(b.mqng, {0, 1});
        BoardCodeTarget target{b.mqng, b.yjng, items, false};
        gActivity = kActivityTest;
        ReadCodeWindows(target, marks, entries, QStringLiteral("A"), blocks);
        EXPECT_EQ(gActivity.load(), kActivityTest);
        const std::vector<QString> expected =
            blocks ? std::vector<QString>{Symbol(1), kTimeCode} : std::vector<QString>{Symbol(0), Symbol(1)};
        EXPECT_EQ(Codes(b.mqng), expected);
        EXPECT_EQ(items.lastCode, Symbol(1));
        EXPECT_EQ(b.yjng.RecordCount(), 0);
    }
}

// A code window without a code: the record takes a time text, and the "Barcode" record carries
// the window's centre and the scaled code picture. With "ErrInputCode" a code item is kept instead.
// Entries not in use, of another side or without a code window are not scanned.
TEST_F(CodeWindowScanTest, UnreadableCodeWindow)
{
    AddMark(2, -1, 40, 30);
    AddMark(0, 0);
    entries[0].MarkID = -1;
    AddMark(1, 1);
    entries[1].SideName = QStringLiteral("B");
    for (bool errInputCode : {false, true}) {
        SCOPED_TRACE(errInputCode);
        BoardFixture b;
        BoardCodeItems codeItems;
        MarkRecords(b.mqng, {0, 1, 2});
        TheSimWorld().Io().ClearLog();
        BoardCodeTarget target{b.mqng, b.yjng, codeItems, errInputCode};
        ReadCodeWindows(target, marks, entries, QStringLiteral("A"), false);
        const std::vector<QString> codes = Codes(b.mqng);
        EXPECT_EQ(codes[0], kTimeCode);
        EXPECT_EQ(codes[1], kTimeCode);
        if (errInputCode) {
            EXPECT_EQ(codes[2], kTimeCode);
            ASSERT_EQ(codeItems.Count(), 1);
            EXPECT_EQ(codeItems.Item(0).id, 2);
            EXPECT_EQ(std::max(codeItems.Item(0).picture.Width(), codeItems.Item(0).picture.Height()), 600);
            EXPECT_EQ(b.yjng.RecordCount(), 0);
            continue;
        }
        EXPECT_TRUE(IsTimeCode(codes[2])) << codes[2].toStdString();
        ASSERT_EQ(b.yjng.RecordCount(), 1);
        b.yjng.First();
        EXPECT_EQ(Int(b.yjng, "YJID"), -1);
        EXPECT_EQ(Str(b.yjng, "LOC"), QStringLiteral("Barcode"));
        EXPECT_EQ(Int(b.yjng, "MQJD"), 2);
        double x = 0, y = 0;
        b.yjng.GetPosition(x, y);
        EXPECT_DOUBLE_EQ(x, 43);
        EXPECT_DOUBLE_EQ(y, 33);
        Bitmap24 base, bzm;
        b.yjng.GetImages(base, bzm);
        EXPECT_EQ(base.Width(), 600);
    }
}

// The engine's code step: typed codes through the manual entry form with the number of records
// (cancel changes nothing), and the scanners' list for a line-camera side.
TEST_F(CodeWindowScanTest, EngineReadsTypedAndScannedCodes)
{
    MarkRecords(engine->MQNG(), {0, 1, 2});
    int boards = 0;
    bool confirm = false;
    SetInputBoardCodesForm([&](int n, QStringList &codes) {
        boards = n;
        codes = {QStringLiteral("K0"), QString(), QStringLiteral("K2")};
        return confirm;
    });
    gManualCodeEntry = true;
    engine->ReadBoardCodes();
    EXPECT_EQ(boards, 3);
    EXPECT_EQ(Codes(engine->MQNG()), std::vector<QString>(3, kTimeCode));
    confirm = true;
    engine->ReadBoardCodes();
    EXPECT_EQ(Codes(engine->MQNG()), (std::vector<QString>{"K0", kTimeCode, "K2"}));

    gManualCodeEntry = false;
    gBarcodeMode = kCodesFromLineCamera;
    gCodeList = {QStringLiteral("L-A"), QStringLiteral("L-B")};
    gCodesReceived = true;
    engine->ReadBoardCodes();
    EXPECT_EQ(Codes(engine->MQNG()), (std::vector<QString>{"K0", "L-B", "L-A"}));
    EXPECT_FALSE(gCodesReceived.load());
}

// The engine's board end with "ErrInputCode": a code item kept during the run is asked through the
// run hook, and its answer becomes the record's code.
TEST_F(CodeWindowScanTest, EngineAsksCodeItemsAtTheEnd)
{
    gErrInputCode = true;
    gNgReviewMode = 2;
    MarkRecords(engine->MQNG(), {0, 1});
    engine->StoreBoardCode(false, QStringLiteral("?"), Bitmap24(8, 8), 0, 1, 6, 0, 0);
    EXPECT_EQ(engine->CodeItems().Count(), 1);
    RunHooks &hooks = TheRunHooks();
    int asked = 0;
    hooks.AskBarcode = [&](const Bitmap24 &, int length, const QString &, QString &code) {
        ++asked;
        EXPECT_EQ(length, 6);
        code = QStringLiteral("ABC123");
        return true;
    };
    engine->CollectResults();
    EXPECT_EQ(asked, 1);
    EXPECT_EQ(Codes(engine->MQNG()), (std::vector<QString>{kTimeCode, "ABC123"}));
    EXPECT_EQ(engine->CodeItems().lastCode, QStringLiteral("ABC123"));
    hooks.AskBarcode = nullptr;
    gNgReviewMode = 2;
}
